#pragma once

#include "keyed_dialog.h"

#include <QFrame>
#include <QHash>
#include <QList>

#include <memory>

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLineEdit;
class QTabWidget;
class QVBoxLayout;

namespace kasiva {

class AppContext;
class DataGrid;
class Dataset;
class EditSession;

// The one-record editor of the administration windows: a caption and a value per
// row, top to bottom, for the current row of a dataset. It never moves to another
// record; the window loads it when editing starts and stores it when saving.
class KayitEditoru : public QFrame {
    Q_OBJECT

public:
    // Required rows have red captions; read-only rows grey ones and take no focus.
    enum class Baslik { Normal, Zorunlu, SaltOkunur };

    explicit KayitEditoru(QWidget *parent = nullptr);

    QLineEdit *addText(const QString &field, const QString &caption, Baslik baslik = Baslik::Normal);
    // A check box stored as the text "True" or "False".
    QCheckBox *addCheck(const QString &field, const QString &caption, Baslik baslik = Baslik::Normal);
    // Long text: a line showing its start and a button that opens it in a pop-up memo.
    QLineEdit *addMemo(const QString &field, const QString &caption);
    // A row of the window's own that is no column of the dataset (a password box).
    void addWidget(const QString &caption, QWidget *widget, Baslik baslik = Baslik::Normal);
    // A row that is shown nowhere but still loaded and stored (spare columns).
    void addHidden(const QString &field);

    // Fills the rows from the dataset's current row.
    void load(const Dataset &dataset);
    // Writes the editable rows into the dataset's current row (which must be editing).
    void store(Dataset &dataset) const;
    // A row's text as typed (checks: "True" / "False").
    QString text(const QString &field) const;
    void setText(const QString &field, const QString &text);
    QWidget *editor(const QString &field) const { return m_editors.value(field); }
    // The editor of the top row, where editing starts.
    QWidget *firstEditor() const { return m_rows.isEmpty() ? nullptr : m_rows.constFirst().editor; }

    void setEditing(bool editing);
    bool isEditing() const { return m_editing; }

private:
    struct Row {
        QString field;
        QWidget *editor = nullptr;
        bool readOnly = false;
    };
    void addRow(const QString &field, const QString &caption, QWidget *editor, Baslik baslik);
    void editMemo(const QString &field);

    QGridLayout *m_grid = nullptr;
    QList<Row> m_rows;
    QHash<QString, QWidget *> m_editors;
    QHash<QString, QString> m_memos;
    QHash<QString, QString> m_hidden;
    bool m_editing = false;
};

// The list-plus-editor window of the administration ("Firma Bilgisi", "Kullanıcı Bilgisi"):
// a list page of the catalogue's rows and an editor page for one of them, in an edit
// session of the window's own. Each save is committed at once, and the row the program
// is using (the logged-in company or user) is read again after it.
//
// A window builds its editor's rows in its constructor and then calls finishPages(),
// so that the fields come before "Kaydet" in the focus order.
class KayitPenceresi : public KeyedDialog {
    Q_OBJECT

public:
    enum class Mode { Browsing, Adding, Changing };
    Q_ENUM(Mode)

    ~KayitPenceresi() override;

    Mode mode() const { return m_mode; }

    QTabWidget *sayfalar = nullptr;
    DataGrid *grid = nullptr;
    KayitEditoru *editor = nullptr;
    QPushButton *bt_ekle = nullptr;
    QPushButton *bt_degistir = nullptr;
    QPushButton *bt_sil = nullptr; // only where rows are deleted
    QPushButton *bt_kaydet = nullptr;
    QPushButton *bt_vazgec = nullptr;
    QPushButton *bt_kapat = nullptr;

    void Ekle();
    void Degistir();
    // False when the row was refused and editing goes on.
    bool Kaydet();
    void Vazgec();
    // Leaves the window, first asking whether to save a row being edited.
    void Kapat();

protected:
    struct Tanim {
        // "Firma", "Kullanıcı": the title, the pages and the commands are named after it.
        QString kayit;
        QString oturum; // the edit session's transaction
        Dataset &liste; // the rows edited
        Dataset &kullanilan; // the row the program is using
        QString bulunamadi; // said when there is no row to change
        bool silinir = false;
    };

    KayitPenceresi(AppContext &context, const Tanim &tanim, QWidget *parent);

    // Lays out the editor page and the closing row and connects the commands.
    void finishPages();

    // The new row's values before the editor shows it.
    virtual void prepareNewRow(Dataset &) { }
    // The window's own state around an edit (the password box, the administrator flag).
    virtual void editingStarted() { }
    virtual void editingLeft() { }
    // Checks the edited row and writes it in the session; false when it was refused.
    virtual bool saveRow() = 0;
    bool mayClose() override;
    void showEvent(QShowEvent *event) override;

    bool refused(const QString &text, QWidget *focus);
    Undo undo() const;
    EditSession &session() { return *m_session; }
    Dataset &liste() { return m_liste; }
    void refreshRowInUse();

    AppContext &m_ctx;
    QVBoxLayout *m_editLayout = nullptr;
    QHBoxLayout *m_editButtons = nullptr;

private:
    void startEditing(Mode mode);
    void leaveEditing();

    Dataset &m_liste;
    Dataset &m_kullanilan;
    QString m_bulunamadi;
    std::unique_ptr<EditSession> m_session;
    QWidget *m_editPage = nullptr;
    Mode m_mode = Mode::Browsing;
};

} // namespace kasiva
