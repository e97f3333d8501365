#pragma once

#include "database.h"
#include "dataset.h"
#include "transaction.h"

#include <QObject>

namespace kasiva {

// The company catalogue: the companies and the users. After login the cursor of
// Tbl_Firmalar stands on the current company and that of Tbl_Kullanicilar on the
// current user; nothing moves them afterwards.
class TFrm_DataModule_Firma : public QObject {
    Q_OBJECT

public:
    explicit TFrm_DataModule_Firma(QObject *parent = nullptr);
    ~TFrm_DataModule_Firma() override;

    Database IBDatabase;
    Transaction IBTransaction {&IBDatabase, QStringLiteral("IBTransaction")};

    Dataset Tbl_Firma_Tanim {&IBTransaction};
    Dataset Tbl_Kullanici {&IBTransaction};
    Dataset Tbl_Firmalar {&IBTransaction};
    Dataset Tbl_Kullanicilar {&IBTransaction};

    // The current user record's full name, stamped on basket lines and movements.
    QString currentUserFullName() const;
    // True only when the current user's YONETICI is exactly "True".
    bool isAdministrator() const;

    // Opens the catalogue at another place (the server again after it was away, or a
    // till's local copy) with the cursors back on the current company and user.
    void reattach(const ConnectionParams &params);
};

} // namespace kasiva
