// The special barcode definitions: the list and its modal card over a real company
// database, checked against what other connections see committed.

#include "app_context.h"
#include "application.h"
#include "data_grid.h"
#include "datamodul.h"
#include "message_recorder.h"
#include "modal_runner.h"
#include "ozel_barkod.h"
#include "ozelbarkod_kart.h"
#include "query.h"
#include "test_databases.h"
#include "transaction.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace kasiva;

namespace {

// Definitions are written as "ISARET_KODU FIYAT_MIKTAR PLU FM ONDALIK", "-" for NULL; the
// card's fields the same way, with "Miktar" or "Fiyat" for the kind.
const QString kDecimalsTooLong = "Ondalık uzunluğu, fiyat/miktar uzunluğundan büyük olamaz.";
// Expected message texts, compared verbatim; titledTexts prefixes each with its title, so wording
// on the form must match these exactly.
const QString kSameFlagCode = "Aynı işaret kodlu kayıt mevcut.";
const QString kNoFlagCode = "İşaret kodu seçiniz.";
// Asked under the "Dikkat" title. The answer comes from what the recorder has queued, not from a
// real dialog.
const QString kDeleteQuestion = "Seçili kaydı silmek istiyor musunuz ?";

// Keeps every field present in the space-joined rows, so a NULL or empty value still takes one
// slot. For example, a definition with only a flag code reads "29 - - - -".
QString cell(const QString &text)
{
    return text.isEmpty() ? "-" : text;
}

// Inverse of cell: "-" becomes an empty string. QStringList::value also returns an empty string
// past the end, so a short definition gives empty trailing fields.
QString field(const QStringList &fields, int i)
{
    return fields.value(i) == "-" ? QString() : fields.value(i);
}

// All definitions go in through one transaction on the company database. Each field becomes a
// bound integer, or a NULL QVariant when it is "-".
void seed(const QStringList &definitions)
{
    Transaction tr(&test::TestDatabases::instance().company(), "seed");
    for (const QString &definition : definitions) {
        const QStringList v = definition.split(' ');
        // Same order as the definition's fields and as the placeholders :K :F :P :M :O below.
        const QStringList names {"K", "F", "P", "M", "O"};
        QVariantHash params;
        for (int i = 0; i < names.size(); ++i)
            params.insert(names.at(i), field(v, i).isEmpty() ? QVariant() : QVariant(field(v, i).toInt()));
        Query::exec(&tr,
                    "insert into OZEL_BARKOD (ISARET_KODU, FIYAT_MIKTAR, PLU_UZUNLUK, FM_UZUNLUK, ONDALIK_UZUNLUK) "
                    "values (:K, :F, :P, :M, :O)",
                    params);
    }
    // Without the commit, the rows would stay in this transaction and neither the list nor
    // committed() would be guaranteed to see them.
    tr.commit();
}

// What another connection sees: committed definitions only.
QStringList committed()
{
    // Opened afresh on every call, so comparisons can be made while the card is still open with
    // uncommitted writes pending.
    Transaction tr(&test::TestDatabases::instance().company(), "check");
    Query query(&tr,
                "select ISARET_KODU, FIYAT_MIKTAR, PLU_UZUNLUK, FM_UZUNLUK, ONDALIK_UZUNLUK from OZEL_BARKOD "
                "order by ISARET_KODU, ID");
    // Ordering by ISARET_KODU then ID makes the result comparable to the fixed expected lists.
    // FIYAT_MIKTAR comes back as its stored number (1 or 2), not as the grid's text.
    query.execute();
    QStringList rows;
    while (query.next()) {
        QStringList cells;
        for (int i = 0; i < 5; ++i)
            cells << cell(query.value(i).isNull() ? QString() : query.value(i).toString());
        rows << cells.join(' ');
    }
    return rows;
}

void fill(TFrm_OzelBarkod_Kart &card, const QString &definition)
{
    const QStringList v = definition.split(' ');
    // Items are chosen by their text. A text not among the items makes findText return -1, and
    // setting index -1 leaves the combo with no selection; this is how "-" gives an empty flag
    // code or kind in these tests.
    card.cb_isaret_kodu->setCurrentIndex(card.cb_isaret_kodu->findText(field(v, 0)));
    card.cb_fiyat_miktar->setCurrentIndex(card.cb_fiyat_miktar->findText(field(v, 1)));
    card.ed_plu_uzunluk->setText(field(v, 2));
    card.ed_fm_uzunluk->setText(field(v, 3));
    card.ed_ondalik_uzunluk->setText(field(v, 4));
}

QString shown(const TFrm_OzelBarkod_Kart &card)
{
    // Reads back what the card currently displays, in fill's format, so a loaded record can be
    // compared with a single string.
    return QStringList {cell(card.cb_isaret_kodu->currentText()), cell(card.cb_fiyat_miktar->currentText()),
                        cell(card.ed_plu_uzunluk->text()), cell(card.ed_fm_uzunluk->text()),
                        cell(card.ed_ondalik_uzunluk->text())}
        .join(' ');
}

// Walks the header in visual order and maps each position to its logical column. Hidden columns
// are skipped, so the result follows what the user sees left to right, even if columns were moved.
QList<int> shownColumns(const DataGrid &grid)
{
    QList<int> columns;
    const QHeaderView *header = grid.horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        if (!grid.isColumnHidden(header->logicalIndex(visual)))
            columns << header->logicalIndex(visual);
    }
    return columns;
}

// The grid's rows as the user reads them, cells through the columns' delegates.
QStringList gridRows(const DataGrid &grid)
{
    QStringList rows;
    for (int row = 0; row < grid.model()->rowCount(); ++row) {
        QStringList cells;
        for (int column : shownColumns(grid)) {
            // Going through the column's delegate is what turns a stored FIYAT_MIKTAR of 1 into
            // "Miktar" and 2 into "Fiyat", as gridShowsDefinitions expects.
            auto *delegate = qobject_cast<QStyledItemDelegate *>(grid.itemDelegateForColumn(column));
            cells << cell(delegate->displayText(grid.model()->index(row, column).data(), QLocale()));
        }
        rows << cells.join(' ');
    }
    return rows;
}

// Title and text are joined, e.g. "Bilgi: İşaret kodu seçiniz.", so one comparison checks both.
QStringList titledTexts(const test::MessageRecorder &recorder)
{
    QStringList result;
    for (const messages::Message &message : recorder.messages())
        result << message.title + ": " + message.text;
    return result;
}

using CardRun = test::ModalRun;

// The list opens the card modally; the steps act on it once it is open.
CardRun runCard(QWidget *, const std::function<void()> &action,
                const std::function<void(TFrm_OzelBarkod_Kart &)> &steps = {})
{
    // action makes the list open the card; steps then run against the open card. The returned
    // ModalRun reports whether the card opened and whether the run went well.
    return test::runModal<TFrm_OzelBarkod_Kart>(action, steps);
}

} // namespace

// Every case seeds the company database, opens a fresh list through openList, and checks both the
// form and what committed() reads. init resets the shared state between cases.
class TestOzelBarkod : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void gridShowsDefinitions();
    void saving_data();
    void saving();
    void sameFlagCodeThenAnotherOneSaves();
    void editing_data();
    void editing();
    void editOnEmptyListStartsANewDefinition();
    void cancelLeavesNothing_data();
    void cancelLeavesNothing();
    void deleting_data();
    void deleting();
    void cardKeys();
    void listKeys();

private:
    TFrm_Ozel_Barkod &openList(const QStringList &definitions = {});
    // The dataset behind both the list and the card. Its state shows whether an insert or edit is
    // still pending.
    Dataset &tbl() { return m_ctx->dm->Tbl_Ozel_Barkod; }

    // Serves as the program directory for AppContext; QTemporaryDir removes it when the test
    // object is destroyed.
    QTemporaryDir m_programDir;
    std::unique_ptr<AppContext> m_ctx;
    // Owned here and reset in init, so no case sees a list left over from the one before.
    std::unique_ptr<TFrm_Ozel_Barkod> m_list;
};

void TestOzelBarkod::initTestCase()
{
    m_ctx = std::make_unique<AppContext>(m_programDir.path());
    m_ctx->createDataModules();
    // Opened once for the whole run on the TEST.Fdb company database; each case only clears its
    // data.
    m_ctx->dm->open(test::TestDatabases::instance().params("TEST.Fdb"));
}

void TestOzelBarkod::init()
{
    // The list is dropped first, then the dataset is closed and pending work rolled back, and only
    // then is the data cleared.
    m_list.reset();
    // A failed case may have left a definition half written on Tr_Edit1.
    tbl().close();
    m_ctx->dm->Tr_Edit1.rollback();
    // Empties the company data so each case starts from exactly the definitions it seeds.
    test::TestDatabases::instance().clearCompany();
}

TFrm_Ozel_Barkod &TestOzelBarkod::openList(const QStringList &definitions)
{
    // Seeding and committing come before the form is built, so the definitions exist when the list
    // loads.
    seed(definitions);
    m_list = std::make_unique<TFrm_Ozel_Barkod>(*m_ctx);
    m_list->show();
    return *m_list;
}

void TestOzelBarkod::gridShowsDefinitions()
{
    TFrm_Ozel_Barkod &list = openList({"27 1 3 3 2", "28 2 5 4 1"});
    QCOMPARE(list.windowTitle(), "Özel Barkod Tanımları");
    QStringList captions;
    // Captions are collected in the visual order of the shown columns, matching gridRows.
    for (int column : shownColumns(*list.grid))
        captions << list.grid->model()->headerData(column, Qt::Horizontal).toString();
    QCOMPARE(captions,
             (QStringList {"İşaret Kodu", "Fiyat/Miktar", "PLU Uzunluk", "Fiyat Miktar Uzunluk", "Ondalık Uzunluk"}));
    QCOMPARE(gridRows(*list.grid), (QStringList {"27 Miktar 3 3 2", "28 Fiyat 5 4 1"}));
}

void TestOzelBarkod::saving_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("input");
    // When set, the save is expected to be refused with this text and the card to stay open.
    QTest::addColumn<QString>("message"); // empty: saved and closed
    // "isaret" expects focus on the flag-code combo; any other value expects the decimals edit.
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QStringList>("committedAfter");
    QTest::newRow("new") << QStringList {} << "27 Miktar 3 3 2"
                         << ""
                         << "" << QStringList {"27 1 3 3 2"};
    QTest::newRow("beside another flag code") << QStringList {"20 2 5 5 2"} << "27 Miktar 3 3 2"
                                              << ""
                                              << "" << QStringList {"20 2 5 5 2", "27 1 3 3 2"};
    // Decimals equal to the price/quantity length (3 and 3) are accepted; only a longer one is
    // refused, as in the "3 2 3" rows.
    QTest::newRow("decimals as long as the value") << QStringList {} << "21 Fiyat 5 3 3"
                                                   << ""
                                                   << "" << QStringList {"21 2 5 3 3"};
    QTest::newRow("lengths and kind left empty") << QStringList {} << "29 - - - -"
                                                 << ""
                                                 << "" << QStringList {"29 - - - -"};
    QTest::newRow("no flag code") << QStringList {"27 1 3 3 2"} << "- Miktar 3 3 2" << kNoFlagCode << "isaret"
                                  << QStringList {"27 1 3 3 2"};
    QTest::newRow("same flag code") << QStringList {"27 1 3 3 2"} << "27 Fiyat 4 4 2" << kSameFlagCode << "isaret"
                                    << QStringList {"27 1 3 3 2"};
    QTest::newRow("decimals longer than the value")
        << QStringList {} << "27 Miktar 3 2 3" << kDecimalsTooLong << "ondalik" << QStringList {};
    // Both faults at once, missing flag code and decimals 3 > 2. Only the flag-code message is
    // expected, so that check runs first.
    QTest::newRow("no flag code comes first")
        << QStringList {} << "- Miktar 3 2 3" << kNoFlagCode << "isaret" << QStringList {};
}

void TestOzelBarkod::saving()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, input);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QStringList, committedAfter);
    test::MessageRecorder recorder;
    TFrm_Ozel_Barkod &list = openList(existing);

    const CardRun run = runCard(
        &list, [&] { list.bt_kayit_ekle->click(); },
        [&](TFrm_OzelBarkod_Kart &card) {
            fill(card, input);
            // As a mouse click would, the button takes the focus.
            card.bt_kaydet->setFocus();
            // On a successful save the card closes, and the remaining steps are skipped.
            card.bt_kaydet->click();
            if (message.isEmpty())
                return;
            QCOMPARE(titledTexts(recorder), QStringList {"Bilgi: " + message});
            QVERIFY(card.isVisible());
            // After a refusal, focus goes to the field at fault, so the user can correct it
            // directly.
            QCOMPARE(card.focusWidget(),
                     focus == "isaret" ? static_cast<QWidget *>(card.cb_isaret_kodu)
                                       : static_cast<QWidget *>(card.ed_ondalik_uzunluk));
            // Written but not committed while the card waits.
            QCOMPARE(committed(), committedAfter);
            // Closes the refused card so runModal can return. Per cancelLeavesNothing, this also
            // discards what the refused save wrote.
            card.bt_iptal->click();
        });
    QVERIFY(run.ok());
    if (message.isEmpty())
        QCOMPARE(recorder.texts(), QStringList {});
    QCOMPARE(committed(), committedAfter);
    // The grid's row count must follow the committed rows, so the list is refreshed after the card
    // closes either way.
    QCOMPARE(list.grid->model()->rowCount(), int(committedAfter.size()));
}

void TestOzelBarkod::sameFlagCodeThenAnotherOneSaves()
{
    test::MessageRecorder recorder;
    TFrm_Ozel_Barkod &list = openList({"27 1 3 3 2"});
    const CardRun run = runCard(
        &list, [&] { list.bt_kayit_ekle->click(); },
        [&](TFrm_OzelBarkod_Kart &card) {
            // 27 is already taken, so this first save is refused and the card stays open in the
            // same insert.
            fill(card, "27 Fiyat 4 4 2");
            card.bt_kaydet->click();
            QVERIFY(card.isVisible());
            // Only the flag code changes. The second save keeps the other fields from the first
            // try, which gives "28 2 4 4 2".
            card.cb_isaret_kodu->setCurrentText("28");
            card.bt_kaydet->click();
        });
    QVERIFY(run.ok());
    // Exactly one message over both saves, so the successful second save shows nothing.
    QCOMPARE(recorder.texts(), QStringList {kSameFlagCode});
    QCOMPARE(committed(), (QStringList {"27 1 3 3 2", "28 2 4 4 2"}));
    QCOMPARE(gridRows(*list.grid), (QStringList {"27 Miktar 3 3 2", "28 Fiyat 4 4 2"}));
}

void TestOzelBarkod::editing_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("committedAfter");
    // The edited row is 28. Keeping its own code must not count as a duplicate of itself.
    QTest::newRow("own flag code kept") << "28 Miktar 6 5 2"
                                        << "" << QStringList {"27 1 3 3 2", "28 1 6 5 2"};
    QTest::newRow("free flag code") << "22 Fiyat 5 5 2"
                                    << "" << QStringList {"22 2 5 5 2", "27 1 3 3 2"};
    // Taking the other row's code is refused, and both rows stay as seeded.
    QTest::newRow("flag code of the other one")
        << "27 Fiyat 5 5 2" << kSameFlagCode << QStringList {"27 1 3 3 2", "28 2 5 5 2"};
}

void TestOzelBarkod::editing()
{
    QFETCH(QString, input);
    QFETCH(QString, message);
    QFETCH(QStringList, committedAfter);
    test::MessageRecorder recorder;
    TFrm_Ozel_Barkod &list = openList({"27 1 3 3 2", "28 2 5 5 2"});
    // Row 1 is the "28" definition, so the edit button should load that record.
    list.grid->setCurrentIndex(list.grid->model()->index(1, tbl().fieldIndex("ISARET_KODU")));

    const CardRun run = runCard(
        &list, [&] { list.bt_duzenle->click(); },
        [&](TFrm_OzelBarkod_Kart &card) {
            QCOMPARE(shown(card), "28 Fiyat 5 5 2");
            fill(card, input);
            card.bt_kaydet->click();
            // A refused edit leaves the card open; İptal closes it and drops the change.
            if (!message.isEmpty())
                card.bt_iptal->click();
        });
    QVERIFY(run.ok());
    QCOMPARE(recorder.texts(), message.isEmpty() ? QStringList {} : QStringList {message});
    QCOMPARE(committed(), committedAfter);
}

void TestOzelBarkod::editOnEmptyListStartsANewDefinition()
{
    TFrm_Ozel_Barkod &list = openList();
    const CardRun run = runCard(
        &list, [&] { list.bt_duzenle->click(); },
        [&](TFrm_OzelBarkod_Kart &card) {
            // With no rows to edit, the edit button starts an insert instead, and the card opens
            // empty.
            QCOMPARE(tbl().state(), Dataset::State::Insert);
            QCOMPARE(shown(card), "- - - - -");
            fill(card, "27 Miktar 3 3 2");
            card.bt_kaydet->click();
        });
    QVERIFY(run.ok());
    QCOMPARE(committed(), QStringList {"27 1 3 3 2"});
}

void TestOzelBarkod::cancelLeavesNothing_data()
{
    QTest::addColumn<bool>("editExisting");
    QTest::addColumn<QString>("input");
    // Row 3 duplicates the seeded 27. Row 4 keeps its own code 27 but has decimals 3 > 2, so both
    // saves are refused.
    QTest::addColumn<bool>("saveFirst"); // a refused save writes the row before "İptal"
    QTest::newRow("new") << false << "28 Miktar 3 3 2" << false;
    QTest::newRow("changed") << true << "29 Fiyat 5 5 1" << false;
    QTest::newRow("new, after a refused save") << false << "27 Miktar 3 3 2" << true;
    QTest::newRow("changed, after a refused save") << true << "27 Miktar 3 2 3" << true;
}

void TestOzelBarkod::cancelLeavesNothing()
{
    QFETCH(bool, editExisting);
    QFETCH(QString, input);
    QFETCH(bool, saveFirst);
    test::MessageRecorder recorder;
    TFrm_Ozel_Barkod &list = openList({"27 1 3 3 2"});
    QPushButton *button = editExisting ? list.bt_duzenle : list.bt_kayit_ekle;

    const CardRun run = runCard(
        &list, [&] { button->click(); },
        [&](TFrm_OzelBarkod_Kart &card) {
            fill(card, input);
            if (saveFirst)
                card.bt_kaydet->click();
            card.bt_iptal->click();
        });
    QVERIFY(run.ok());
    // A message appears only when a refused save came before the cancel.
    QCOMPARE(recorder.messages().size(), saveFirst ? 1 : 0);
    QCOMPARE(committed(), QStringList {"27 1 3 3 2"});
    // Cancelling must also leave the dataset in Browse, not in Insert or Edit.
    QCOMPARE(tbl().state(), Dataset::State::Browse);
    QCOMPARE(gridRows(*list.grid), QStringList {"27 Miktar 3 3 2"});
}

void TestOzelBarkod::deleting_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("shownMessages");
    QTest::addColumn<QStringList>("committedAfter");
    // With nothing to delete, an information message appears instead of the question, and the
    // queued answer goes unused.
    QTest::newRow("empty list") << QStringList {} << true << QStringList {"Bilgi: Kayıt bulunumadı !"}
                                << QStringList {};
    QTest::newRow("answered No") << QStringList {"27 1 3 3 2"} << false << QStringList {"Dikkat: " + kDeleteQuestion}
                                 << QStringList {"27 1 3 3 2"};
    // The current row after opening is the first, 27, so answering Yes leaves only 28.
    QTest::newRow("answered Yes") << QStringList {"27 1 3 3 2", "28 2 5 5 2"} << true
                                  << QStringList {"Dikkat: " + kDeleteQuestion} << QStringList {"28 2 5 5 2"};
}

void TestOzelBarkod::deleting()
{
    QFETCH(QStringList, existing);
    QFETCH(bool, answer);
    QFETCH(QStringList, shownMessages);
    QFETCH(QStringList, committedAfter);
    test::MessageRecorder recorder;
    // Queued before the click, because the question is asked while the delete button's click is
    // being handled.
    recorder.queueAnswer(answer);
    TFrm_Ozel_Barkod &list = openList(existing);

    list.bt_kayit_sil->click();
    QCOMPARE(titledTexts(recorder), shownMessages);
    // Distinguishes the information notice for an empty list from the warning used for the
    // question.
    QCOMPARE(recorder.messages().first().icon,
             existing.isEmpty() ? messages::Kind::Information : messages::Kind::Warning);
    QCOMPARE(committed(), committedAfter);
    QCOMPARE(list.grid->model()->rowCount(), int(committedAfter.size()));
}

void TestOzelBarkod::cardKeys()
{
    TFrm_Ozel_Barkod &list = openList();
    CardRun run = runCard(
        &list, [&] { list.bt_kayit_ekle->click(); },
        [&](TFrm_OzelBarkod_Kart &card) {
            QCOMPARE(card.windowTitle(), "Özel Barkod");
            QVERIFY(!(card.windowFlags() & Qt::WindowCloseButtonHint));
            QCOMPARE(card.focusWidget(), card.cb_isaret_kodu);
            const QList<QWidget *> order {card.cb_fiyat_miktar, card.ed_plu_uzunluk, card.ed_fm_uzunluk,
                                          card.ed_ondalik_uzunluk, card.bt_kaydet};
            // Entry 0 is never typed, because the first focus stop, the kind combo, takes a Down
            // key instead. "04" leaves 4, and "42" leaves 2, as shown below.
            const QStringList typed {"", "04", "5", "42"}; // 0 and 4 are out of range
            // Down moves the empty flag-code combo to its first item, which the result shows as
            // 20.
            QTest::keyClick(card.cb_isaret_kodu, Qt::Key_Down);
            for (int i = 0; i < order.size(); ++i) {
                // Return advances focus in the order listed, ending on the save button; no text is
                // typed there.
                QTest::keyClick(card.focusWidget(), Qt::Key_Return);
                QCOMPARE(card.focusWidget(), order.at(i));
                if (i == 0)
                    QTest::keyClick(card.focusWidget(), Qt::Key_Down);
                else if (i < typed.size())
                    QTest::keyClicks(card.focusWidget(), typed.at(i));
            }
            QCOMPARE(shown(card), "20 Miktar 4 5 2");
            // Escape must not close the card, and there is no close button either; F2 from any
            // field then saves.
            QTest::keyClick(card.focusWidget(), Qt::Key_Escape);
            QVERIFY(card.isVisible());
            QTest::keyClick(card.ed_plu_uzunluk, Qt::Key_F2);
        });
    QVERIFY(run.ok());
    QCOMPARE(committed(), QStringList {"20 1 4 5 2"});

    run = runCard(
        &list, [&] { list.bt_kayit_ekle->click(); },
        [&](TFrm_OzelBarkod_Kart &card) {
            fill(card, "21 Fiyat 5 5 2");
            // F3 leaves the card without saving, so the committed rows stay as after the first
            // run.
            QTest::keyClick(card.ed_fm_uzunluk, Qt::Key_F3);
        });
    QVERIFY(run.ok());
    QCOMPARE(committed(), QStringList {"20 1 4 5 2"});
}

void TestOzelBarkod::listKeys()
{
    TFrm_Ozel_Barkod &list = openList({"27 1 3 3 2"});
    list.grid->setFocus();
    // Enter on a button moves on; it must not open the card.
    const CardRun run = runCard(&list, [&] {
        // Return on each button only moves focus to the next widget, wrapping from the close
        // button back to the grid.
        for (QWidget *next : {static_cast<QWidget *>(list.bt_kayit_ekle), static_cast<QWidget *>(list.bt_duzenle),
                              static_cast<QWidget *>(list.bt_kayit_sil), static_cast<QWidget *>(list.bt_kapat),
                              static_cast<QWidget *>(list.grid)}) {
            QTest::keyClick(list.focusWidget(), Qt::Key_Return);
            QCOMPARE(list.focusWidget(), next);
        }
    });
    QVERIFY(!run.opened);
    QVERIFY(list.isVisible());
    // Escape on the grid closes the list as a rejected dialog.
    QTest::keyClick(list.grid, Qt::Key_Escape);
    QVERIFY(!list.isVisible());
    QCOMPARE(list.result(), int(QDialog::Rejected));
}

KASIVA_TEST_MAIN(TestOzelBarkod)
#include "tst_ozel_barkod.moc"
