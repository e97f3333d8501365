#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace kasiva {

class AppContext;

// The first start of a program without Db_Ayar.ini: where the data goes, then either a
// new data folder on this computer with the shop's first company and its administrator
// (the setup tool's own work), or the data folder of the main machine's server, which the
// window only checks answers. On "Tamam" it writes Db_Ayar.ini where the program writes
// its settings; the login follows.
class TFrm_Ilk_Acilis : public QDialog {
    Q_OBJECT

public:
    explicit TFrm_Ilk_Acilis(AppContext &context, QWidget *parent = nullptr);

    // Where a new data folder goes unless the user says otherwise: under the system's
    // folder when this user may write there, else under the user's own data folder.
    static QString varsayilanVeriKlasoru(const QString &systemFolder = QStringLiteral("/var/lib/kasiva"));

    // The company and administrator just made, for the login to offer (empty otherwise).
    const QString &firmaKodu() const { return m_firmaKodu; }
    const QString &yonetici() const { return m_yonetici; }

    QRadioButton *rb_yerel = nullptr;
    QRadioButton *rb_sunucu = nullptr;
    QLineEdit *ed_klasor = nullptr;
    QPushButton *bt_klasor = nullptr;
    QLineEdit *ed_sunucu = nullptr;
    QLineEdit *ed_db_kullanici = nullptr;
    QLineEdit *ed_db_sifre = nullptr;
    QSpinBox *ed_kasa_no = nullptr;
    QLineEdit *ed_firma_kodu = nullptr;
    QLineEdit *ed_unvan = nullptr;
    QLineEdit *ed_yonetici = nullptr;
    QLineEdit *ed_sifre = nullptr;
    QLineEdit *ed_sifre_tekrar = nullptr;
    QPushButton *bt_tamam = nullptr;
    QPushButton *bt_iptal = nullptr;

private:
    QWidget *buildPlace();
    QWidget *buildShop();
    void placeChanged();
    void chooseFolder();
    void Tamam();
    bool yerelKur(const QString &folder);
    bool sunucuyaBaglan(const QString &folder);
    bool ayarYaz(const QString &folder, bool server);

    AppContext &m_ctx;
    QWidget *m_shop = nullptr;
    QList<QWidget *> m_serverFields;
    QList<QWidget *> m_localFields;
    QString m_firmaKodu;
    QString m_yonetici;
};

} // namespace kasiva
