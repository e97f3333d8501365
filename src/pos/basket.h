#pragma once

#include "dataset.h"
#include "decimal.h"
#include "query.h"
#include "satis_kaydi.h"
#include "user_action.h"

#include <QDateTime>
#include <QObject>

#include <functional>
#include <optional>

namespace kasiva {

class AppContext;

// What a line takes from its product: the key and sale price it is written with, and
// the name, unit and barcode the grid shows beside it.
struct BasketProduct {
    QVariant id;
    QVariant salePrice;
    QVariant name;
    QVariant unit;
    QVariant barcode;

    // From a row of STOK (select * from stok), read or listed.
    static BasketProduct fromRow(const Query &row);
    static BasketProduct fromRow(const Dataset &row);
};

// Refuses, before anything is written, a line whose amounts the database could not
// compute: quantity and price must fit their NUMERIC(18,4) columns, and the products
// and quotients the basket trigger forms (quantity × price at 8 decimals, the amount
// × discount rate at 6, the net amount ÷ quantity at 6) must fit its 64-bit numbers.
// Throws AppError with the Turkish message.
void checkLineFits(const Decimal &quantity, const Decimal &price, const Decimal &rate = Decimal(0, 0));

// The sale in progress: the basket lines (TMP_SATIS), the sale direction, the pending
// receipt number, the date and time the screen shows, and the totals. Every window
// of the till that adds, changes, posts, parks or recalls lines goes through it.
// Each write is committed the moment it is made, so a crash never loses a line. An
// error leaves through the caller's action, never through a signal: a write tells of
// its change after its commit, except a new line, which is shown while its commit waits
// for the disk and, should the commit fail, taken out again by the caller's undo.
class Basket : public QObject {
    Q_OBJECT

public:
    explicit Basket(AppContext &context);
    ~Basket() override;
    // The context's basket, made on first use; it goes before the company module.
    static Basket &of(AppContext &context);

    Dataset Tbl_TmpSatis;

    // First showing of the till: transactions, number formats, the total and the receipt number.
    void prepare();
    void open();
    bool hasLines() const;

    // 2 sale, 1 return (0 once the till has closed).
    int direction() const { return m_direction; }
    void setDirection(int direction);

    // The date and time on the screen, which new lines take.
    void setClock(const QDateTime &now) { m_clock = now; }
    const QDateTime &clock() const { return m_clock; }
    // The receipt number on the screen, which new lines take.
    const QString &receiptNumber() const { return m_receiptNumber; }

    // Sums of the basket: gross, discount and net. Toplam reads them from the database
    // (the payment windows do, on opening); after each write the basket adds up the
    // lines it holds, which are the rows as the database stored them.
    const Decimal &grossTotal() const { return m_gross; }
    const Decimal &discountTotal() const { return m_discount; }
    const Decimal &netTotal() const { return m_net; }
    void Toplam();

    // A new line of the product at this quantity and unit price, committed at once. A line
    // the database refuses never reaches the grid. The grid and the totals take the stored
    // line, and `whileStoring` runs, while the commit waits for the disk: the screen shows
    // the line meanwhile. A failed commit is thrown afterwards; the caller's undo re-reads
    // the basket, and with it the totals.
    void addLine(const BasketProduct &product, const QVariant &quantity, const QVariant &price,
                 const std::function<void()> &whileStoring = {});
    // Writes the current line after a window has changed it in place.
    void writeCurrentLine();
    void removeCurrentLine();
    // "SATIŞ İPTAL": every line goes.
    void clear();
    // One discount rate on every line.
    void setDiscountRate(const QVariant &rate);

    // Posting, paid as given. Throws AppError, with nothing paid, when this till's lines
    // are gone (posted or parked elsewhere meanwhile) or the till has no open shift.
    std::optional<KayitliSatis> post(const OdemeSekli &odeme);
    // "BEKLET": the basket becomes a parked sale.
    bool park();
    // Recalls a parked sale into the basket.
    bool recall(const QVariant &bekletId);
    // Reads the basket again after another transaction emptied or filled it.
    void reload();
    // The company database was attached elsewhere (the server again, or the till's local
    // copy): lines, totals and the pending receipt number are read there.
    void reattached();
    // The closing step of the till: direction 0. An unpaid basket stays for the next start.
    void close();

    // What a failed basket action leaves to undo: the line not written, the basket re-read.
    Undo undo();

    // The identity of the sale in the basket, given at its first payment and kept until the
    // lines change or a payment goes through. A payment whose commit the server may or may
    // not have received before the connection went is paid again under it, from the local
    // copy, and is then recorded once (KASA_GUNLUK).
    const QString &satisKimligi() const { return m_satisKimligi; }
    // The line shown while its commit waited, when that commit failed: the database may
    // or may not hold it (-1 when there is none).
    int uncertainRow() const { return m_uncertainRow; }

Q_SIGNALS:
    // Lines or totals changed; the screen shows them again. Receivers must not throw.
    void changed();
    void directionChanged(int direction);
    void receiptNumberChanged(const QString &number);

private:
    void sumLines();
    void addToTotals(int row);
    void deleteLines();
    // Records what is done to the current line in the basket's transaction (ISLEM_KAYDI).
    void record(const QString &kind, const QVariant &amount, const QString &note = {});
    void showStoredLines();
    void setReceiptNumber(const QString &number);

    AppContext &m_ctx;
    Query m_sums;
    int m_direction = 2;
    QDateTime m_clock;
    QString m_receiptNumber;
    QString m_satisKimligi;
    int m_uncertainRow = -1;
    Decimal m_gross {0, 2};
    Decimal m_discount {0, 2};
    Decimal m_net {0, 2};
};

} // namespace kasiva
