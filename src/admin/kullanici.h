#pragma once

#include "keyed_dialog.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace kasiva {

class AppContext;
class DataGrid;
class EditSession;
class KayitEditoru;

// "Kullanıcı Bilgisi": the users of the company catalogue, one list for every company.
// Users are added, changed and deleted in the window's own transaction; each save or
// confirmed deletion is committed at once. Passwords are kept only as hashes: the
// editor never shows one, an empty password box keeps the old password.
class TFrm_Kullanici : public KeyedDialog {
    Q_OBJECT

public:
    explicit TFrm_Kullanici(AppContext &context, QWidget *parent = nullptr);
    ~TFrm_Kullanici() override;

    // 0 while browsing, 1 while adding, 2 while changing.
    int mode() const { return m_mode; }

    QTabWidget *sayfalar = nullptr;
    DataGrid *grid = nullptr;
    KayitEditoru *editor = nullptr;
    QLineEdit *ed_kullanici_adi = nullptr;
    QLineEdit *ed_sifre = nullptr;
    QCheckBox *cb_yonetici = nullptr;
    QPushButton *bt_ekle = nullptr;
    QPushButton *bt_degistir = nullptr;
    QPushButton *bt_sil = nullptr;
    QPushButton *bt_kaydet = nullptr;
    QPushButton *bt_vazgec = nullptr;
    QPushButton *bt_kapat = nullptr;

    void KullaniciEkle();
    void KullaniciDegistir();
    // False when the row was refused and editing goes on.
    bool Kaydet();
    void Vazgec();
    void KullaniciSil();
    void Kapat();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void startEditing(int mode);
    void leaveEditing();
    bool refused(const QString &text, QWidget *focus);
    // Another row than id with this login name.
    bool nameTaken(const QString &name, const QVariant &id);
    // Administrators other than id.
    int otherAdministrators(const QVariant &id);
    // The current user record read again and found by its key, so that the right
    // check reads the logged-in user's own flag, whatever else changed in the list.
    void refreshCurrentUser();

    AppContext &m_ctx;
    std::unique_ptr<EditSession> m_session;
    int m_mode = 0;
    bool m_wasAdministrator = false;
};

} // namespace kasiva
