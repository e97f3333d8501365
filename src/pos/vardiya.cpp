/*
 * Opens a till's cash shift, records cash put in or taken out, and closes the shift, and also
 * reads the shift's figures. Each write runs in a ShiftWrite transaction of its own. It checks its
 * input and the open shift before writing and commits in full as its last step. For an open shift,
 * readShift sums the figures from FIS_ODEME and KASA_PARA through sumFigures. Closing takes the
 * row first, sums the figures again and stores them with BEKLENEN, whose non-null value then makes
 * readShift take the stored figures instead. money and stored keep every amount at scale 2.
 */
#include "vardiya.h"

#include "app_error.h"
#include "datamodul.h"
#include "db_error.h"
#include "number_format.h"
#include "query.h"
#include "transaction.h"

namespace kasiva {

namespace {

// shiftOf reads each of these columns by name, and readShift also reads BEKLENEN, so both selects
// that use this list must keep them.
const QString kShiftColumns
    = QStringLiteral("ID, KASA_NO, ACILIS, ACAN, ACILIS_TUTARI, KAPANIS, KAPATAN, NAKIT_SATIS, "
                     "NAKIT_IADE, KART_SATIS, KART_IADE, PARA_GIRIS, PARA_CIKIS, BEKLENEN, SAYILAN, SAYIM");
// The payments of a shift's receipts per kind (1 cash, 2 card) and side (2 sale, 1 return).
const QString kPayments = QStringLiteral("SELECT ODEME, GIRIS_CIKIS, SUM(TUTAR) FROM FIS_ODEME WHERE VARDIYA_ID = :ID "
                                         "GROUP BY ODEME, GIRIS_CIKIS");
// One sum per GIRIS_CIKIS value of the shift's KASA_PARA rows, which sumFigures sorts into cash in
// and cash out.
const QString kCash = QStringLiteral("SELECT GIRIS_CIKIS, SUM(TUTAR) FROM KASA_PARA WHERE VARDIYA_ID = :ID "
                                     "GROUP BY GIRIS_CIKIS");

// Turns a database value into an amount of scale 2. A null or invalid value gives 0,00, a Decimal
// is rescaled, and anything else is parsed from its text, falling back to 0,00 when it does not
// parse.
Decimal money(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return Decimal(0, 2);
    if (value.userType() == qMetaTypeId<Decimal>())
        return value.value<Decimal>().rescaled(2);
    return Decimal::fromString(value.toString()).value_or(Decimal(0, 2)).rescaled(2);
}

// Every amount written goes through here, so every stored amount carries two decimals.
QVariant stored(const Decimal &value)
{
    return QVariant::fromValue(value.rescaled(2));
}

// The money columns pass through money, so a null one becomes 0,00. SAYILAN stays empty when null,
// so fark() stays empty for a shift that was never counted.
Vardiya shiftOf(const Query &row)
{
    Vardiya shift;
    shift.id = row.value(QStringLiteral("ID"));
    shift.kasaNo = row.value(QStringLiteral("KASA_NO")).toInt();
    shift.acilis = row.value(QStringLiteral("ACILIS")).toDateTime();
    shift.acan = row.value(QStringLiteral("ACAN")).toString();
    shift.acilisTutari = money(row.value(QStringLiteral("ACILIS_TUTARI")));
    shift.kapanis = row.value(QStringLiteral("KAPANIS")).toDateTime();
    shift.kapatan = row.value(QStringLiteral("KAPATAN")).toString();
    shift.nakitSatis = money(row.value(QStringLiteral("NAKIT_SATIS")));
    shift.nakitIade = money(row.value(QStringLiteral("NAKIT_IADE")));
    shift.kartSatis = money(row.value(QStringLiteral("KART_SATIS")));
    shift.kartIade = money(row.value(QStringLiteral("KART_IADE")));
    shift.paraGiris = money(row.value(QStringLiteral("PARA_GIRIS")));
    shift.paraCikis = money(row.value(QStringLiteral("PARA_CIKIS")));
    const QVariant counted = row.value(QStringLiteral("SAYILAN"));
    if (!counted.isNull())
        shift.sayilan = money(counted);
    shift.sayim = row.value(QStringLiteral("SAYIM")).toString();
    return shift;
}

// The figures of an open shift, summed from its payments and its cash in and out as
// `tr` sees them now.
void sumFigures(Transaction &tr, Vardiya &shift)
{
    const QVariantHash key {{QStringLiteral("ID"), shift.id}};
    Query &payments = tr.kept(kPayments);
    payments.run(key);
    // Each row is one (ODEME, GIRIS_CIKIS) group. Kind 1 is cash and kind 2 is card, and
    // GIRIS_CIKIS 2 is a sale while any other value is a return; any other payment kind goes into
    // no figure. Example: rows (1, 2, 500,00) and (1, 1, 20,00) add 500,00 to nakitSatis and 20,00
    // to nakitIade, on top of what shiftOf read.
    while (payments.next()) {
        const int kind = payments.value(0).toInt();
        const bool sale = payments.value(1).toInt() == 2;
        const Decimal sum = money(payments.value(2));
        if (kind == 1)
            (sale ? shift.nakitSatis : shift.nakitIade) += sum;
        else if (kind == 2)
            (sale ? shift.kartSatis : shift.kartIade) += sum;
    }
    payments.close();
    Query &cash = tr.kept(kCash);
    cash.run(key);
    // A value equal to ParaYonu::Giris (1) adds to paraGiris, and any other value adds to
    // paraCikis.
    while (cash.next())
        (cash.value(0).toInt() == int(ParaYonu::Giris) ? shift.paraGiris : shift.paraCikis) += money(cash.value(1));
    cash.close();
}

// The writes of the shifts run in a transaction of their own, committed in full: they
// are few, and none of them may carry another window's pending work along.
struct ShiftWrite {
    // Members are built in declaration order, so tr exists before guard binds to it, and guard is
    // destroyed before tr.
    explicit ShiftWrite(TFrm_DataModule &dm)
        : tr(&dm.IBDatabase, QStringLiteral("Tr_Vardiya"))
        , guard(tr)
    {
    }
    Transaction tr;
    TransactionGuard guard;
};

// A shift read by the condition, with its figures: an open shift's summed from its
// payments and cash in and out, a closed one's as its closing stored them.
std::optional<Vardiya> readShift(Transaction &tr, const QString &condition, const QVariantHash &params)
{
    // The condition is spliced into the SQL text, and its values are passed separately as named
    // parameters in params.
    Query &row = tr.kept(QStringLiteral("SELECT %1 FROM KASA_VARDIYA WHERE %2").arg(kShiftColumns, condition));
    row.run(params);
    if (!row.next()) {
        row.close();
        return std::nullopt;
    }
    Vardiya shift = shiftOf(row);
    // vardiyaKapat writes BEKLENEN together with the other figures, so a null BEKLENEN means the
    // figures still have to be summed. In vardiyaKapat this read comes after KAPANIS is set but
    // before BEKLENEN is written, so the figures are still summed there.
    const bool summed = !row.value(QStringLiteral("BEKLENEN")).isNull();
    row.close();
    if (!summed)
        sumFigures(tr, shift);
    return shift;
}

// Both writes that need an open shift call this first, so the acikYok refusal is thrown before
// anything is written.
QVariant openShiftOrRefuse(Transaction &tr, int kasaNo)
{
    const QVariant id = acikVardiya(tr, kasaNo);
    if (!id.isValid())
        throw AppError(vardiyaMesaji::acikYok);
    return id;
}

} // namespace

QString vardiyaMesaji::sayiDegil(const QString &neyi)
{
    return QStringLiteral("%1 bir sayı değil: rakamla girin (örneğin 250,00).").arg(neyi);
}

// Example: float 100,00 + cash sales 500,00 - cash returns 20,00 + in 50,00 - out 30,00 = 600,00.
Decimal Vardiya::beklenen() const
{
    return acilisTutari + nakitSatis - nakitIade + paraGiris - paraCikis;
}

Decimal Vardiya::kartToplami() const
{
    return kartSatis - kartIade;
}

// Example: 590,00 counted against 600,00 expected gives -10,00; a negative difference means the
// drawer is short.
std::optional<Decimal> Vardiya::fark() const
{
    if (!sayilan)
        return std::nullopt;
    return *sayilan - beklenen();
}

// A function-local static, built on the first call and shared after. The indexes of adetler in
// sayimToplami and sayimMetni refer to this largest-first order.
const QList<Kupur> &kupurler()
{
    static const QList<Kupur> all {
        {QStringLiteral("200 TL"), Decimal(20000, 2)}, {QStringLiteral("100 TL"), Decimal(10000, 2)},
        {QStringLiteral("50 TL"), Decimal(5000, 2)},   {QStringLiteral("20 TL"), Decimal(2000, 2)},
        {QStringLiteral("10 TL"), Decimal(1000, 2)},   {QStringLiteral("5 TL"), Decimal(500, 2)},
        {QStringLiteral("1 TL"), Decimal(100, 2)},     {QStringLiteral("50 Kr"), Decimal(50, 2)},
        {QStringLiteral("25 Kr"), Decimal(25, 2)},     {QStringLiteral("10 Kr"), Decimal(10, 2)},
        {QStringLiteral("5 Kr"), Decimal(5, 2)},       {QStringLiteral("1 Kr"), Decimal(1, 2)},
    };
    return all;
}

Decimal sayimToplami(const QList<int> &adetler)
{
    Decimal total(0, 2);
    // Only the first min(counts, denominations) entries are used, so extra counts are ignored and
    // missing ones count as zero. Example: {3, 0, 1} gives 3 x 200,00 + 1 x 50,00 = 650,00.
    for (int i = 0; i < qMin(adetler.size(), kupurler().size()); ++i)
        total += kupurler().at(i).deger.multiplied(Decimal::fromInt(adetler.at(i)), 2);
    return total;
}

QString sayimMetni(const QList<int> &adetler)
{
    QStringList lines;
    for (int i = 0; i < qMin(adetler.size(), kupurler().size()); ++i) {
        // A denomination with a zero count gets no line. An all-zero count gives an empty text,
        // which vardiyaKapat stores as null.
        if (adetler.at(i) == 0)
            continue;
        const Kupur &kupur = kupurler().at(i);
        lines << QStringLiteral("%1 x %2 = %3")
                     .arg(kupur.ad)
                     .arg(adetler.at(i))
                     .arg(numbers::format(kupur.deger.multiplied(Decimal::fromInt(adetler.at(i)), 2),
                                          QStringLiteral(",0.00;-,0.00")));
    }
    return lines.join(u'\n');
}

QVariant acikVardiya(Transaction &tr, int kasaNo)
{
    Query &query = tr.kept(QStringLiteral("SELECT ID FROM KASA_VARDIYA WHERE ACIK_KASA_NO = :KASA"));
    query.run({{QStringLiteral("KASA"), kasaNo}});
    // With no row the result is an invalid QVariant, which every caller here tests with isValid.
    const QVariant id = query.next() ? query.value(0) : QVariant();
    query.close();
    return id;
}

bool vardiyaAcikMi(TFrm_DataModule &dm, int kasaNo)
{
    return acikVardiya(dm.Tr_List, kasaNo).isValid();
}

bool sepetteSatisVar(Transaction &tr, int kasaNo)
{
    // FIRST 1 stops at the first basket line, and the scalar is valid only when a row came back.
    return Query::scalar(&tr, QStringLiteral("SELECT FIRST 1 1 FROM TMP_SATIS WHERE KASA_NO = :KASA"),
                         {{QStringLiteral("KASA"), kasaNo}})
        .isValid();
}

QVariant vardiyaAc(TFrm_DataModule &dm, int kasaNo, const QString &kullanici, const Decimal &acilisTutari)
{
    // Checked before the transaction exists, so a negative float never reaches the database.
    if (acilisTutari.isNegative())
        throw AppError(vardiyaMesaji::acilisEksi);
    ShiftWrite write(dm);
    QVariant id;
    try {
        id = Query::scalar(
            &write.tr,
            QStringLiteral("INSERT INTO KASA_VARDIYA (KASA_NO, ACIK_KASA_NO, ACILIS, ACAN, ACILIS_TUTARI) "
                           "VALUES (:KASA, :KASA, :ACILIS, :ACAN, :TUTAR) RETURNING ID"),
            {{QStringLiteral("KASA"), kasaNo},
             {QStringLiteral("ACILIS"), QDateTime::currentDateTime()},
             {QStringLiteral("ACAN"), kullanici},
             {QStringLiteral("TUTAR"), stored(acilisTutari)}});
    } catch (const DbError &) {
        // The unique index on ACIK_KASA_NO: the till has a shift open, perhaps opened by
        // another program a moment ago.
        if (acikVardiya(write.tr, kasaNo).isValid())
            throw AppError(vardiyaMesaji::acikVar);
        // Any other database failure, or one with no open shift behind it, is rethrown unchanged.
        throw;
    }
    write.guard.commitFully();
    return id;
}

void paraGirisCikis(TFrm_DataModule &dm, int kasaNo, const QString &kullanici, ParaYonu yon, const Decimal &tutar,
                    const QString &aciklama)
{
    // Zero or below is refused. A reason made only of spaces counts as empty, and the reason is
    // stored trimmed.
    if (tutar <= Decimal(0, 2))
        throw AppError(vardiyaMesaji::tutarSifir);
    if (aciklama.trimmed().isEmpty())
        throw AppError(vardiyaMesaji::aciklamaYok);
    ShiftWrite write(dm);
    const QVariant id = openShiftOrRefuse(write.tr, kasaNo);
    Query::exec(&write.tr,
                QStringLiteral("INSERT INTO KASA_PARA (VARDIYA_ID, KASA_NO, ZAMAN, KULLANICI, GIRIS_CIKIS, TUTAR, "
                               "ACIKLAMA) VALUES (:ID, :KASA, :ZAMAN, :KULLANICI, :YON, :TUTAR, :ACIKLAMA)"),
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("KASA"), kasaNo},
                 {QStringLiteral("ZAMAN"), QDateTime::currentDateTime()},
                 {QStringLiteral("KULLANICI"), kullanici},
                 {QStringLiteral("YON"), int(yon)},
                 {QStringLiteral("TUTAR"), stored(tutar)},
                 {QStringLiteral("ACIKLAMA"), aciklama.trimmed()}});
    write.guard.commitFully();
}

std::optional<Vardiya> acikVardiyaRakamlari(Transaction &tr, int kasaNo)
{
    return readShift(tr, QStringLiteral("ACIK_KASA_NO = :KASA"), {{QStringLiteral("KASA"), kasaNo}});
}

Vardiya vardiyaKapat(TFrm_DataModule &dm, int kasaNo, const QString &kullanici, const Decimal &sayilan,
                     const QString &sayim)
{
    if (sayilan.isNegative())
        throw AppError(vardiyaMesaji::sayilanEksi);
    ShiftWrite write(dm);
    Transaction &tr = write.tr;
    // The open shift is checked before the basket, so a till without a shift gets acikYok even
    // while its basket holds lines.
    const QVariant id = openShiftOrRefuse(tr, kasaNo);
    if (sepetteSatisVar(tr, kasaNo))
        throw AppError(vardiyaMesaji::sepetDolu);
    // The row is taken before anything is summed: another program closing the same
    // shift at this moment fails here, and the figures are read after the lock.
    if (Query::exec(&tr,
                    QStringLiteral("UPDATE KASA_VARDIYA SET ACIK_KASA_NO = NULL, KAPANIS = :KAPANIS, "
                                   "KAPATAN = :KAPATAN WHERE ID = :ID AND ACIK_KASA_NO IS NOT NULL"),
                    {{QStringLiteral("ID"), id},
                     {QStringLiteral("KAPANIS"), QDateTime::currentDateTime()},
                     {QStringLiteral("KAPATAN"), kullanici}})
        == 0)
        throw AppError(vardiyaMesaji::acikYok);
    // Summed again here, not taken from the window: a sale committed while the window
    // was showing belongs to this shift and is counted.
    Vardiya shift = *readShift(tr, QStringLiteral("ID = :ID"), {{QStringLiteral("ID"), id}});
    // The counted amount is rescaled so that it and the difference share the stored scale. Setting
    // it makes fark() non-empty, which the FARK parameter below dereferences.
    shift.sayilan = sayilan.rescaled(2);
    shift.sayim = sayim;
    Query::exec(&tr,
                QStringLiteral("UPDATE KASA_VARDIYA SET NAKIT_SATIS = :NAKIT_SATIS, NAKIT_IADE = :NAKIT_IADE, "
                               "KART_SATIS = :KART_SATIS, KART_IADE = :KART_IADE, PARA_GIRIS = :PARA_GIRIS, "
                               "PARA_CIKIS = :PARA_CIKIS, BEKLENEN = :BEKLENEN, SAYILAN = :SAYILAN, FARK = :FARK, "
                               "SAYIM = :SAYIM WHERE ID = :ID"),
                {{QStringLiteral("ID"), id},
                 {QStringLiteral("NAKIT_SATIS"), stored(shift.nakitSatis)},
                 {QStringLiteral("NAKIT_IADE"), stored(shift.nakitIade)},
                 {QStringLiteral("KART_SATIS"), stored(shift.kartSatis)},
                 {QStringLiteral("KART_IADE"), stored(shift.kartIade)},
                 {QStringLiteral("PARA_GIRIS"), stored(shift.paraGiris)},
                 {QStringLiteral("PARA_CIKIS"), stored(shift.paraCikis)},
                 {QStringLiteral("BEKLENEN"), stored(shift.beklenen())},
                 {QStringLiteral("SAYILAN"), stored(*shift.sayilan)},
                 {QStringLiteral("FARK"), stored(*shift.fark())},
                 {QStringLiteral("SAYIM"), sayim.isEmpty() ? QVariant() : QVariant(sayim)}});
    // Both updates commit together, so a throw anywhere above leaves this transaction uncommitted.
    write.guard.commitFully();
    // readShift ran after the first UPDATE in the same transaction, so the returned shift already
    // carries the KAPANIS and KAPATAN just written.
    return shift;
}

QList<Vardiya> kapanmisVardiyalar(Transaction &tr, const QDate &ilk, const QDate &son, std::optional<int> kasaNo)
{
    // The range is half-open, from midnight of ilk to midnight after son. Example: with ilk = son
    // = one day, the range runs from 00:00 of that day to 00:00 of the next, so a closing at
    // 23:59:59 is included.
    QVariantHash params {{QStringLiteral("ILK"), QDateTime(ilk, QTime(0, 0))},
                         {QStringLiteral("SON"), QDateTime(son.addDays(1), QTime(0, 0))}};
    QString sql = QStringLiteral("SELECT %1 FROM KASA_VARDIYA WHERE ACIK_KASA_NO IS NULL AND KAPANIS >= :ILK "
                                 "AND KAPANIS < :SON")
                      .arg(kShiftColumns);
    // The till filter and its parameter are added only when a till is given; without one, shifts
    // of every till are listed.
    if (kasaNo) {
        sql += QStringLiteral(" AND KASA_NO = :KASA");
        params.insert(QStringLiteral("KASA"), *kasaNo);
    }
    // ID DESC orders shifts closed at the same moment.
    sql += QStringLiteral(" ORDER BY KAPANIS DESC, ID DESC");
    Query rows(&tr, sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        rows.setParam(it.key(), it.value());
    rows.execute();
    QList<Vardiya> shifts;
    // Only shiftOf is used here, so the figures are the ones stored at closing; ACIK_KASA_NO IS
    // NULL admits only closed shifts.
    while (rows.next())
        shifts << shiftOf(rows);
    return shifts;
}

} // namespace kasiva
