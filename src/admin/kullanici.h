#pragma once

#include "kayit_editoru.h"

class QCheckBox;
class QLineEdit;

namespace kasiva {

// "Kullanıcı Bilgisi": the users of the company catalogue, one list for every company.
// Users are added, changed and deleted in the window's own transaction; each save or
// confirmed deletion is committed at once. Passwords are kept only as hashes: the
// editor never shows one, an empty password box keeps the old password.
class TFrm_Kullanici : public KayitPenceresi {
    Q_OBJECT

public:
    explicit TFrm_Kullanici(AppContext &context, QWidget *parent = nullptr);

    QLineEdit *ed_kullanici_adi = nullptr;
    QLineEdit *ed_sifre = nullptr;
    QCheckBox *cb_yonetici = nullptr;

    void KullaniciSil();

protected:
    void prepareNewRow(Dataset &row) override;
    void editingStarted() override;
    void editingLeft() override;
    bool saveRow() override;
    // The list is never left without a user.
    bool mayClose() override;

private:
    // Another row than id with this login name.
    bool nameTaken(const QString &name, const QVariant &id);
    // Administrators other than id.
    int otherAdministrators(const QVariant &id);

    bool m_wasAdministrator = false;
};

} // namespace kasiva
