#pragma once

#include "keyed_dialog.h"

#include <functional>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeView;

namespace kasiva {

class AppContext;

// "Çıktı Tasarla": the template files of a folder, opened in the report designer or
// previewed. In label mode the folder is Rapor/Barkod and the label list is bound
// (through the caller's function) before each use; in report mode it is Rapor and
// the channels stay as they were last bound. An installed program's templates folder
// lists the user's own copies too, which are opened in place of the installed ones
// and where the designer saves.
class TFrm_Cikti_Tasarla : public KeyedDialog {
    Q_OBJECT

public:
    enum class Mod { Etiket = 1, Rapor = 2 };

    // bindLabels (label mode): re-reads the label list and binds Fr_FU and Fr_FT.
    TFrm_Cikti_Tasarla(AppContext &context, Mod mod, QWidget *parent = nullptr, std::function<void()> bindLabels = {});

    Mod mod() const { return m_mod; }
    QString folder() const { return m_folder; }
    // The chosen file's path, empty when the folder has none.
    QString selectedFile() const;
    void setFolder(const QString &folder);

    QComboBox *cb_surucu = nullptr;
    QTreeView *tv_klasor = nullptr;
    QListWidget *lb_dosyalar = nullptr;
    QPushButton *bt_tasarla = nullptr;
    QPushButton *bt_yazdir = nullptr;
    QPushButton *bt_kapat = nullptr;

    void Tasarla();
    void Yazdir();

private:
    void prepare();
    void fillFiles();
    // The folder shown, relative to the program's templates folder ("." or "Barkod");
    // empty when it lies elsewhere.
    QString templatesSubfolder() const;

    AppContext &m_ctx;
    Mod m_mod;
    std::function<void()> m_bindLabels;
    QString m_folder;
    QFileSystemModel *m_folders = nullptr;
    // The tree keeps the chosen folder in sight while its parents are read, until the user scrolls.
    bool m_followFolder = true;
};

} // namespace kasiva
