#pragma once

#include "database.h"
#include "dataset.h"
#include "query.h"
#include "transaction.h"

#include <QObject>

namespace kasiva {

// A money or quantity format that every box and grid column of its kind uses.
struct NumberFormatItem {
    int decimals;
    QString displayFormat;
    QString editFormat;
};

// The company database: its connection, the program's named transactions, the
// datasets several windows share, the two number formats and the pending receipt number.
class TFrm_DataModule : public QObject {
    Q_OBJECT

public:
    explicit TFrm_DataModule(QObject *parent = nullptr);
    ~TFrm_DataModule() override;

    Database IBDatabase;

    Transaction Tr_Satis {&IBDatabase, QStringLiteral("Tr_Satis")};
    // Lists and reports only read: their transaction never holds back garbage collection.
    Transaction Tr_List {&IBDatabase, QStringLiteral("Tr_List"), Transaction::Mode::ReadOnly};
    Transaction Tr_Tmp {&IBDatabase, QStringLiteral("Tr_Tmp")};
    Transaction Tr_Edit {&IBDatabase, QStringLiteral("Tr_Edit")};
    Transaction Tr_Edit1 {&IBDatabase, QStringLiteral("Tr_Edit1")};
    Transaction Tr_Tanim {&IBDatabase, QStringLiteral("Tr_Tanim")};
    // The posting of a sale: the only transaction that waits (briefly) for a lock, on
    // the receipt number that the tills of a company share.
    Transaction Tr_Fis {&IBDatabase, QStringLiteral("Tr_Fis")};
    static constexpr int kReceiptLockSeconds = 5;

    Dataset Tbl_Birim {&Tr_Tanim};
    Dataset Tbl_Stok_Grup {&Tr_Tanim};
    Dataset Tbl_Tanimlar {&Tr_Tanim};
    Dataset Tbl_Stok_Kart {&Tr_Edit1};
    Dataset Tbl_StokKontrol {&Tr_Edit1};
    Dataset Tbl_StokTus {&Tr_Edit1};
    Dataset Tbl_Islem {&Tr_Edit1};
    Dataset Tbl_Barkod {&Tr_Edit1};
    Dataset Tbl_Kur {&Tr_Edit1};
    Dataset Tbl_Rapor11 {&Tr_Edit1};
    Dataset Tbl_Ozel_Barkod {&Tr_Edit1};
    Dataset Tbl_Beklet {&Tr_List};
    Dataset Tbl_Beklet_Stok {&Tr_List};
    // Statement holders for short look-ups; callers set the statement.
    Query Tbl_Tmp {&Tr_List};
    Query Tbl_Genel {&Tr_Edit};

    NumberFormatItem para_ondalik_format {3, QString(), QString()};
    NumberFormatItem miktar_ondalik_format {0, QString(), QString()};

    // The exchange-rate statements of Tbl_Kur, for a window that keeps rates of its own.
    static void defineKur(Dataset &rates);

    // Opens the company database, closing the one open before.
    void open(const ConnectionParams &params);
    // Opens the company database at another place (the server again after it was away,
    // or a till's local copy), dropping the old attachment without committing (a lost
    // connection has nothing left to commit). Datasets open again when next used.
    void reattach(const ConnectionParams &params);
    // Starts the six company transactions. The till no longer calls it: a transaction
    // starts when first used, since one left idle holds back garbage collection.
    void startTransactions();
    // The till's quiet point (a sale posted, parked or cancelled): every company
    // transaction ends with a full commit, so that the record versions the sale left
    // behind can be collected. Open datasets keep their rows; the next statement
    // starts a new transaction.
    void quietPoint();

    // Money decimals from PARA_ONDALIK (0 to 6) of the current settings row; other values leave the format.
    void Para_Ondalik();
    // Quantity decimals from MIKTAR_ONDALIK (0 to 4); other values leave the format.
    void Miktar_Ondalik();
    // The pending receipt number: the successor of FIS_NO, which is set to "000000" when null.
    QString Fis_No();
    const QString &pendingReceiptNumber() const { return m_fisNo; }

Q_SIGNALS:
    void formatsChanged();

private:
    // Writes the first receipt number ("000000") into the settings row, committed at
    // once; false when another till is doing the same at this moment.
    bool startReceiptCounter();
    bool applyDecimals(NumberFormatItem &item, const char *field, int maximum);

    QString m_fisNo;
};

} // namespace kasiva
