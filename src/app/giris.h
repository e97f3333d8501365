#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kasiva {

class AppContext;
class TFrm_Ana_Form;

// The login window: company, user name and password; optionally remembers the
// company, the name and a login token (never the password) in Ayarlar/Acilis.ini.
class TFrm_Giris : public QDialog {
    Q_OBJECT

public:
    explicit TFrm_Giris(AppContext &context, QWidget *parent = nullptr);

    // Opens the catalogue, fills the company list and the remembered login. False
    // (after saying why) when the catalogue cannot be opened: the program then ends.
    // First warns when Db_Ayar.ini holds the server password and others can read it.
    bool prepare();

    // Fills in the company and user just made at the first start; the password is typed.
    void offer(const QString &company, const QString &user);

    // The main window the login created, or null when nobody logged in.
    TFrm_Ana_Form *mainWindow() const { return m_mainWindow; }

    QComboBox *cb_firma = nullptr;
    QLineEdit *ed_kullanici = nullptr;
    QLineEdit *ed_sifre = nullptr;
    QCheckBox *cb_animsa = nullptr;
    // Shown only while the demonstration's administrator opens with its published password.
    QLabel *lb_ornek = nullptr;
    QPushButton *bt_tamam = nullptr;
    QPushButton *bt_iptal = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void readRememberedLogin();
    bool tokenMatches(const QString &userName, const QString &token);
    bool demoLoginWorks();
    void Tamam();
    bool checkPassword();
    bool openCompany();
    void rememberLogin();
    void pressTamam();

    AppContext &m_ctx;
    QString m_token;
    QWidget *m_firstFocus = nullptr;
    TFrm_Ana_Form *m_mainWindow = nullptr;
};

} // namespace kasiva
