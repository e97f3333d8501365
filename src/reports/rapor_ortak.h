#pragma once

#include "keyed_dialog.h"
#include "report_source.h"

#include <QDateTime>
#include <QString>
#include <QVariantHash>
#include <QWidget>

#include <memory>
#include <optional>

class QComboBox;
class QDateTimeEdit;
class QPushButton;

namespace kasiva {

class AppContext;
class Transaction;

// The criteria the till's reports share: a time range, both ends inclusive to the
// second, and optionally one user's movements or one payment kind's.
struct RaporKriteri {
    QDateTime baslangic;
    QDateTime bitis;
    QString kullanici; // ADI_SOYADI as stamped on the movements; empty: every user
    std::optional<int> odeme; // 1 cash, 2 card; none: both
};

// The WHERE conditions of the till's movements (ISLEM_YERI = 2) under the criteria, on
// the movement table named `alias`, with their parameters added to `params`. The
// range filters TARIH on its own as well, so that the TARIH index is used; the rows
// are the same. Either end missing: no range at all. A payment kind takes the receipts
// split between card and cash as well, whose lines both kinds paid.
QString hareketKosulu(const RaporKriteri &kriter, const QString &alias, QVariantHash &params);

// The range and user conditions alone, each beginning with " AND ", on a table with
// TARIH, SAAT and KULLANICI: the movements' or the receipts' payments (FIS_ODEME).
QString donemKosulu(const RaporKriteri &kriter, const QString &alias, QVariantHash &params);

// Runs a select on `tr` and keeps every row in memory, for a report channel that
// stays as it was read while the preview is open.
std::shared_ptr<reports::MemorySource> sorguKaynagi(Transaction &tr, const QString &sql, const QVariantHash &params);

// The same, with the period asked for as two more columns of every row, ILK_TRH and SON_TRH
// (null where an end is missing): the templates print it as "Dönem", which the rows' own
// dates cannot give when the first or last days of the period had no sales.
std::shared_ptr<reports::MemorySource> donemliKaynak(Transaction &tr, const QString &sql, const QVariantHash &params,
                                                     const RaporKriteri &kriter);

// The users' full names from the catalogue, in name order, for the user drop-downs.
QStringList kullaniciAdlari(AppContext &ctx);

// Loads Rapor/<name> (or a path) into the report engine and shows its preview. A
// template that is not there is said so in a message instead of an empty preview.
bool raporOnizle(AppContext &ctx, QWidget *parent, const QString &path);

// A date-time box of the report windows: typed through its mask, Delete clears it,
// with buttons beside it that clear it, set it to now, or set it to today at 00:00.
class TarihSaatKutusu : public QWidget {
    Q_OBJECT

public:
    explicit TarihSaatKutusu(QWidget *parent = nullptr, bool dugmeler = true);

    // Invalid when cleared.
    QDateTime value() const;
    void setValue(const QDateTime &value);
    void clear() { setValue({}); }
    QDateTimeEdit *edit() const { return m_edit; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QDateTimeEdit *m_edit;
};

// The range a report window opens with, today from 00:00 to now, and the range its two
// boxes show.
void bugununAraligi(TarihSaatKutusu *ilk, TarihSaatKutusu *son);
RaporKriteri gosterilenAralik(const TarihSaatKutusu *ilk, const TarihSaatKutusu *son);

// A drop-down of the users' names with an empty first entry (every user); Delete
// empties it.
class KullaniciSecimi : public QObject {
    Q_OBJECT

public:
    KullaniciSecimi(AppContext &ctx, QComboBox *box);
    QString secili() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *m_box;
};

// The criteria window of a report over the till's movements: the range, the user, one
// choice of the report's own from a drop-down, "Raporla" and "İptal". "Raporla" reads
// the criteria and, when both ends of the range are given, lays the report out and
// previews it; either way the window has then done its work and closes.
class RaporKriterPenceresi : public KeyedDialog {
    Q_OBJECT

public:
    TarihSaatKutusu *ed_ftarih = nullptr;
    TarihSaatKutusu *ed_etarih = nullptr;
    QComboBox *cb_kullanici = nullptr;
    QPushButton *bt_raporla = nullptr;
    QPushButton *bt_iptal = nullptr;

    void Raporla();

protected:
    // The choice's row: its caption and its entries.
    RaporKriterPenceresi(AppContext &context, const QString &title, const QString &secimBasligi,
                         const QStringList &secenekler, QWidget *parent);

    QComboBox *secimKutusu() const { return m_secim; }
    // Lays out and previews the report of complete criteria.
    virtual void raporla(const RaporKriteri &kriter) = 0;

    AppContext &m_ctx;

private:
    QComboBox *m_secim = nullptr;
    KullaniciSecimi *m_kullanici = nullptr;
};

} // namespace kasiva
