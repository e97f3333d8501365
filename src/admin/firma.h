#pragma once

#include "keyed_dialog.h"

#include <QDateTime>

#include <memory>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kasiva {

class AppContext;
class DataGrid;
class EditSession;
class KayitEditoru;
struct DbSettings;

// "Firma Bilgisi": the companies of the catalogue. A new company gets a database of
// its own, made before its row is saved and never over another file; a company that
// is changed keeps its database. Companies are not deleted.
class TFrm_Firma : public KeyedDialog {
    Q_OBJECT

public:
    explicit TFrm_Firma(AppContext &context, QWidget *parent = nullptr);
    ~TFrm_Firma() override;

    int mode() const { return m_mode; }

    QTabWidget *sayfalar = nullptr;
    DataGrid *grid = nullptr;
    KayitEditoru *editor = nullptr;
    QLineEdit *ed_firma_kodu = nullptr;
    QPushButton *bt_ekle = nullptr;
    QPushButton *bt_degistir = nullptr;
    QPushButton *bt_kaydet = nullptr;
    QPushButton *bt_vazgec = nullptr;
    QPushButton *bt_kapat = nullptr;

    void FirmaEkle();
    void FirmaDegistir();
    bool Kaydet();
    void Vazgec();
    void Kapat();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void startEditing(int mode);
    void leaveEditing();
    bool refused(const QString &text);
    // The current company record read again and found by its key, so that receipts
    // and reports show the details just saved.
    void refreshCurrentCompany();

    AppContext &m_ctx;
    std::unique_ptr<EditSession> m_session;
    int m_mode = 0;
};

// The database name of a company made at a moment: year, hours, minutes, seconds
// ("2024_14_05_09").
QString firmaVeritabaniAdi(const QDateTime &when);

// Makes the database of a new company in the data folder and returns its name (the
// DATA_YOL value). The name is the moment's name, or that name with "_2", "_3", ...
// when a file of that name exists or another company already uses it. A local folder
// gets a copy of its template file; a server folder ("host:/path") gets a database
// created through the server from the setup tool's script, since the program cannot
// copy files on the server's host. Throws AppError (nothing left behind) on failure.
QString yeniFirmaVeritabani(const DbSettings &settings, const QDateTime &when, const QStringList &usedNames);

} // namespace kasiva
