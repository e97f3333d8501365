// "Ürün Hızlı Güncelleme" over a real company database: each accepted cell writes its own
// column alone, whatever other users changed meanwhile; a cell left without a change writes
// nothing; a barcode that is empty or another product's is refused; closing rebuilds the
// sale screen.

#include "ana_form.h"
#include "application.h"
#include "coklu_gunceleme.h"
#include "data_grid.h"
#include "main_window_fixture.h"
#include "message_recorder.h"
#include "number_edit.h"
#include "query.h"
#include "single_instance.h"
#include "test_databases.h"
#include "transaction.h"
#include "urun_arama_paneli.h"
#include "urun_butonlari.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace kasiva;

namespace {

// Reads product 1's six editable columns. The expected strings join them with '|', prices with
// four decimals.
const QString kRow("select STOK_ADI, BARKOD, KATEGORI_ID, KISAYOL, ALIS_FIYAT, SATIS_FIYAT from STOK where ID = 1");

// Commits through a separate transaction on the company database, standing for another user. It
// runs after the window read its list, so the window's grid still holds the older values.
void otherUser(const QString &sql)
{
    Transaction other(&test::TestDatabases::instance().company(), "other");
    Query::exec(&other, sql);
    other.commit();
}

} // namespace

class TestCokluGunceleme : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void nameEditLeavesConcurrentPrice();
    void cellWritesItsColumnOnly_data();
    void cellWritesItsColumnOnly();
    void untouchedCellKeepsNewerValue_data();
    void untouchedCellKeepsNewerValue();
    void barcodeRefused_data();
    void barcodeRefused();
    void closingRebuildsSaleButtons();
    void cashierMayNotOpen();

private:
    void openStandalone();
    QModelIndex cell(int row, const QString &field) const;
    QModelIndex productCell(int id, const QString &field);
    void typeInto(const QModelIndex &index, const QString &text);

    // Logged-in context used by the standalone window in openStandalone.
    std::unique_ptr<test::LoggedIn> m_program;
    std::unique_ptr<TFrm_Coklu_Gunceleme> m_window;
    // Full main window, used only by the tests that open the form through its command.
    test::MainWindow m_main;
    // Counts calls of the callback handed to the window, reset to 0 in init.
    int m_rebuilt = 0;
};

void TestCokluGunceleme::initTestCase()
{
    test::LoggedIn::prepareCatalogue();
}

void TestCokluGunceleme::init()
{
    // Each test starts from an emptied company with three categories and three products: Simit (ID
    // 1, category 10, shortcut 1), Poğaça (ID 2, category 10, shortcut 0) and Çay (ID 3, category
    // 20, shortcut 1). TANIMLAR gets 2 decimals for money and 3 for quantities.
    auto &databases = test::TestDatabases::instance();
    databases.clearCompany();
    Transaction tr(&databases.company(), "setup");
    Query::exec(&tr, "insert into KATEGORI (ID, KATEGORI) values (10, 'Fırın')");
    Query::exec(&tr, "insert into KATEGORI (ID, KATEGORI) values (20, 'İçecek')");
    Query::exec(&tr, "insert into KATEGORI (ID, KATEGORI) values (30, 'Manav')");
    Query::exec(&tr,
                "insert into STOK (ID, STOK_ADI, BARKOD, KATEGORI_ID, KISAYOL, ALIS_FIYAT, SATIS_FIYAT) "
                "values (1, 'Simit', '111', 10, 1, 8, 12.5)");
    Query::exec(&tr,
                "insert into STOK (ID, STOK_ADI, BARKOD, KATEGORI_ID, KISAYOL, ALIS_FIYAT, SATIS_FIYAT) "
                "values (2, 'Poğaça', '222', 10, 0, 6, 10)");
    Query::exec(&tr,
                "insert into STOK (ID, STOK_ADI, BARKOD, KATEGORI_ID, KISAYOL, ALIS_FIYAT, SATIS_FIYAT) "
                "values (3, 'Çay', '333', 20, 1, 2, 5)");
    Query::exec(&tr, "insert into TANIMLAR (PARA_ONDALIK, MIKTAR_ONDALIK, FIS_NO) values (2, 3, '000007')");
    tr.commit();
    m_rebuilt = 0;
}

void TestCokluGunceleme::cleanup()
{
    // The window goes before the program context it was built with.
    m_window.reset();
    m_program.reset();
    m_main.stop();
}

void TestCokluGunceleme::openStandalone()
{
    m_program = std::make_unique<test::LoggedIn>();
    m_window = std::make_unique<TFrm_Coklu_Gunceleme>(m_program->context(), [this] { ++m_rebuilt; });
    m_window->show();
    // Pressing the query button fills the list; all three seeded products must appear.
    QTest::mouseClick(m_window->panel->bt_sorgula, Qt::LeftButton);
    QCOMPARE(m_window->Tbl_Stok_Liste.rowCount(), 3);
}

QModelIndex TestCokluGunceleme::cell(int row, const QString &field) const
{
    return m_window->Tbl_Stok_Liste.index(row, m_window->Tbl_Stok_Liste.fieldIndex(field));
}

QModelIndex TestCokluGunceleme::productCell(int id, const QString &field)
{
    Dataset &list = m_window->Tbl_Stok_Liste;
    // Fetches every row first, so locate can reach any product. A missing ID gives an invalid
    // index.
    list.fetchAll();
    return list.locate("ID", id) ? cell(list.currentRow(), field) : QModelIndex();
}

void TestCokluGunceleme::typeInto(const QModelIndex &index, const QString &text)
{
    DataGrid *grid = m_window->grid;
    grid->setCurrentIndex(index);
    // Opens the cell's editor and replaces its whole text. Enter commits the edit.
    grid->edit(index);
    auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(index));
    QVERIFY(editor);
    editor->selectAll();
    editor->insert(text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor is removed once the edit is done, so checks after typeInto see its result.
    QTRY_VERIFY(!grid->indexWidget(index));
}

void TestCokluGunceleme::nameEditLeavesConcurrentPrice()
{
    openStandalone();
    // Another user changes the price after the list was read; the grid still shows 12,50.
    otherUser("update STOK set SATIS_FIYAT = 14.75 where ID = 1");
    QCOMPARE(m_window->Tbl_Stok_Liste.value(0, "SATIS_FIYAT").toString(), QString("12.5000"));
    typeInto(cell(0, "STOK_ADI"), "Susamlı Simit");
    // The name is written and the price stays 14.75, so the edit updated STOK_ADI alone.
    QCOMPARE(test::TestDatabases::instance().rows(kRow), QString("Susamlı Simit|111|10|1|8.0000|14.7500"));
    // The row is read again: the grid shows the other user's price too.
    QCOMPARE(m_window->Tbl_Stok_Liste.value(0, "SATIS_FIYAT").toString(), QString("14.7500"));
    QCOMPARE(m_window->Tbl_Stok_Liste.value(0, "STOK_ADI").toString(), QString("Susamlı Simit"));
}

// Each row edits one field while another user has set every other column. The expected row takes
// the other user's values except in the edited column.
void TestCokluGunceleme::cellWritesItsColumnOnly_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed"); // text typed, a group's name, or empty for a click on the tick box
    QTest::addColumn<QString>("stored"); // the row after the edit

    // Meanwhile another user changes every column but the edited one.
    QTest::newRow("Ürün Adı") << "STOK_ADI"
                              << "SİMİT XL"
                              << "SİMİT XL|999|20|0|1.0000|2.0000";
    QTest::newRow("Barkod") << "BARKOD"
                            << "444"
                            << "BAŞKA|444|20|0|1.0000|2.0000";
    QTest::newRow("Kategori") << "KATEGORI"
                              << "Manav"
                              << "BAŞKA|999|30|0|1.0000|2.0000";
    // Clicking the tick box flips Simit's seeded shortcut of 1 to 0. The other user leaves this
    // column alone, so the 0 can only come from the click.
    QTest::newRow("Kısayol cleared") << "KISAYOL"
                                     << ""
                                     << "BAŞKA|999|20|0|1.0000|2.0000";
    // Typed with a comma decimal; stored as 7.2500.
    QTest::newRow("Alış Fiyatı") << "ALIS_FIYAT"
                                 << "7,25"
                                 << "BAŞKA|999|20|0|7.2500|2.0000";
    // A negative sale price is stored as typed, with no message.
    QTest::newRow("Satış Fiyatı below 0") << "SATIS_FIYAT"
                                          << "-3"
                                          << "BAŞKA|999|20|0|1.0000|-3.0000";
}

void TestCokluGunceleme::cellWritesItsColumnOnly()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    openStandalone();
    const QStringList others {"STOK_ADI = 'BAŞKA'", "BARKOD = '999'", "KATEGORI_ID = 20",
                              "KISAYOL = 0",        "ALIS_FIYAT = 1", "SATIS_FIYAT = 2"};
    // The grid shows the category under KATEGORI, while the table stores its ID in KATEGORI_ID.
    const QString column = field == "KATEGORI" ? QString("KATEGORI_ID") : field;
    QStringList changes;
    for (const QString &other : others) {
        // Matches the column name followed by a blank. For BARKOD this drops "BARKOD = '999'" and
        // keeps the other five changes.
        if (!other.startsWith(column + ' '))
            changes << other;
    }
    otherUser("update STOK set " + changes.join(", ") + " where ID = 1");

    test::MessageRecorder recorder;
    const QModelIndex index = cell(0, field);
    DataGrid *grid = m_window->grid;
    if (field == "KISAYOL") {
        grid->setCurrentIndex(index);
        // A click on the tick box toggles the value directly; no editor opens.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
    } else if (field == "KATEGORI") {
        grid->setCurrentIndex(index);
        grid->edit(index);
        auto *box = qobject_cast<QComboBox *>(grid->indexWidget(index));
        QVERIFY(box);
        // The editor starts from the value the grid read (10, Fırın), not the 20 the other user
        // stored since.
        QCOMPARE(box->currentText(), QString("Fırın")); // the group the grid's row has
        box->setCurrentIndex(box->findText(typed));
        QTest::keyClick(box, Qt::Key_Return);
        QTRY_VERIFY(!grid->indexWidget(index));
    } else if (field.endsWith("FIYAT")) {
        grid->setCurrentIndex(index);
        grid->edit(index);
        auto *editor = qobject_cast<NumberEdit *>(grid->indexWidget(index));
        QVERIFY(editor);
        editor->selectAll();
        // Number editors get the text key by key, unlike the line editor in typeInto.
        QTest::keyClicks(editor, typed);
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_VERIFY(!grid->indexWidget(index));
    } else {
        typeInto(index, typed);
    }
    // An accepted edit shows no message.
    QCOMPARE(recorder.texts(), QStringList());
    QCOMPARE(test::TestDatabases::instance().rows(kRow), stored);
    // The other products are untouched.
    QCOMPARE(test::TestDatabases::instance().rows("select STOK_ADI, BARKOD, KATEGORI_ID, KISAYOL from STOK "
                                                  "where ID <> 1 order by ID"),
             QString("Poğaça|222|10|0\nÇay|333|20|1"));
}

void TestCokluGunceleme::untouchedCellKeepsNewerValue_data()
{
    QTest::addColumn<QString>("field");
    // A non-empty value is applied before the list is read. For example, "STOK_ADI = null" makes
    // the grid read an empty name.
    QTest::addColumn<QString>("before"); // Simit as the list reads it ("" keeps the seed)
    QTest::addColumn<QString>("newer"); // what another user stores after the list was read
    QTest::addColumn<QString>("stored"); // the column afterwards

    QTest::newRow("Ürün Adı") << "STOK_ADI"
                              << ""
                              << "STOK_ADI = 'SUSAMLI SİMİT'"
                              << "SUSAMLI SİMİT";
    QTest::newRow("Ürün Adı, empty when read") << "STOK_ADI"
                                               << "STOK_ADI = null"
                                               << "STOK_ADI = 'SİMİT'"
                                               << "SİMİT";
    QTest::newRow("Barkod") << "BARKOD"
                            << ""
                            << "BARKOD = '8690000000019'"
                            << "8690000000019";
    QTest::newRow("Barkod, empty when read") << "BARKOD"
                                             << "BARKOD = null"
                                             << "BARKOD = '444'"
                                             << "444";
    QTest::newRow("Kategori") << "KATEGORI"
                              << ""
                              << "KATEGORI_ID = 30"
                              << "30";
    QTest::newRow("Kategori, none when read") << "KATEGORI"
                                              << "KATEGORI_ID = null"
                                              << "KATEGORI_ID = 20"
                                              << "20";
    QTest::newRow("Alış Fiyatı") << "ALIS_FIYAT"
                                 << ""
                                 << "ALIS_FIYAT = 9.25"
                                 << "9.2500";
    // The list reads a price with four decimals, more than the two set for money. Leaving the cell
    // unchanged must still write nothing.
    QTest::newRow("Satış Fiyatı of 4 decimals") << "SATIS_FIYAT"
                                                << "SATIS_FIYAT = 3.3333"
                                                << "SATIS_FIYAT = 14.75"
                                                << "14.7500";
}

void TestCokluGunceleme::untouchedCellKeepsNewerValue()
{
    // A cell opened and left with Enter, nothing typed, writes nothing: the value it was
    // read with must not go over what another user stored since.
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(QString, newer);
    QFETCH(QString, stored);
    // Applied before openStandalone, so the list reads this value.
    if (!before.isEmpty())
        otherUser("update STOK set " + before + " where ID = 1");
    openStandalone();
    // Applied after the list is read, so only the database holds it.
    otherUser("update STOK set " + newer + " where ID = 1");

    test::MessageRecorder recorder;
    const QModelIndex index = productCell(1, field);
    QVERIFY(index.isValid());
    DataGrid *grid = m_window->grid;
    grid->setCurrentIndex(index);
    grid->edit(index);
    QWidget *editor = grid->indexWidget(index);
    QVERIFY(editor);
    // Enter with nothing typed.
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!grid->indexWidget(index));
    QCOMPARE(recorder.texts(), QStringList());
    const QString column = field == "KATEGORI" ? QString("KATEGORI_ID") : field;
    // The column still holds the other user's value, not the one the grid read.
    QCOMPARE(test::TestDatabases::instance().rows("select " + column + " from STOK where ID = 1"), stored);
}

void TestCokluGunceleme::barcodeRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("meanwhile"); // another user's change after the list was read
    QTest::addColumn<QString>("message"); // empty: accepted
    QTest::addColumn<QString>("barcodes"); // of Simit, Poğaça and Çay afterwards

    // The two message texts the barcode check shows.
    const QString taken = "Ürün Barkod Kodu Mevcut !";
    const QString empty = "Barkod Kodu Boş Olamaz !";
    QTest::newRow("another product's") << "222"
                                       << "" << taken << "111|222|333";
    // The database compares barcodes without trailing blanks.
    QTest::newRow("another's with a blank after") << "333 "
                                                  << "" << taken << "111|222|333";
    QTest::newRow("empty") << ""
                           << "" << empty << "111|222|333";
    QTest::newRow("blanks only") << "   "
                                 << "" << empty << "111|222|333";
    // The check reads the products as stored, not the list as it was read.
    QTest::newRow("taken since the list was read")
        << "777"
        << "update STOK set BARKOD = '777' where ID = 3" << taken << "111|222|777";
    // Poğaça's 222 is released before the edit, so Simit may take it. Afterwards the barcodes are
    // 222|999|333.
    QTest::newRow("freed since the list was read") << "222"
                                                   << "update STOK set BARKOD = '999' where ID = 2"
                                                   << ""
                                                   << "222|999|333";
}

void TestCokluGunceleme::barcodeRefused()
{
    // Two products with one barcode: the till would sell the first it finds, and the other
    // could no longer be scanned. Refused with the card's message; the old barcode stays.
    QFETCH(QString, typed);
    QFETCH(QString, meanwhile);
    QFETCH(QString, message);
    QFETCH(QString, barcodes);
    openStandalone();
    if (!meanwhile.isEmpty())
        otherUser(meanwhile);
    test::MessageRecorder recorder;
    const QModelIndex index = productCell(1, "BARKOD");
    typeInto(index, typed);
    // A refused barcode shows exactly the one expected message; an accepted one shows none.
    QCOMPARE(recorder.texts(), message.isEmpty() ? QStringList() : QStringList {message});
    if (!message.isEmpty()) {
        // The refusal is shown as an information message titled "Bilgi".
        QCOMPARE(recorder.messages().first().title, "Bilgi");
        QCOMPARE(recorder.messages().first().kind, messages::Kind::Information);
    }
    auto &databases = test::TestDatabases::instance();
    // Joins the three barcodes in ID order, with '<null>' standing for a missing one.
    QCOMPARE(databases.rows("select list(coalesce(BARKOD, '<null>'), '|') from (select BARKOD from STOK order by ID)"),
             barcodes);
    // The grid shows the barcode the product holds.
    QCOMPARE(productCell(1, "BARKOD").data().toString(), barcodes.section('|', 0, 0));
    // The cell takes a free barcode afterwards.
    recorder.clear();
    // After a refusal the same cell still accepts a free barcode.
    typeInto(productCell(1, "BARKOD"), "8690000000019");
    QCOMPARE(recorder.texts(), QStringList());
    QCOMPARE(databases.rows("select BARKOD from STOK where ID = 1"), "8690000000019");
}

void TestCokluGunceleme::closingRebuildsSaleButtons()
{
    // Logs in as yonetici; this user may open the form.
    QVERIFY(m_main.start("yonetici", {1300, 800}));
    QAction *command = m_main.window()->command("Ürün Hızlı Güncelleme");
    QVERIFY(command && command->isEnabled());
    command->trigger();
    // The form opened by the command is found as the single open instance.
    TFrm_Coklu_Gunceleme *window = SingleInstance<TFrm_Coklu_Gunceleme>::current();
    QVERIFY(window);
    m_window.reset();
    QTest::mouseClick(window->panel->bt_sorgula, Qt::LeftButton);
    Dataset &list = window->Tbl_Stok_Liste;
    QVERIFY(list.locate("ID", 2));
    const QModelIndex mark = list.index(list.currentRow(), list.fieldIndex("KISAYOL"));
    window->grid->setCurrentIndex(mark);
    // Space toggles Poğaça's shortcut from 0 to 1, and it is written at once.
    QTest::keyClick(window->grid, Qt::Key_Space);
    QCOMPARE(test::TestDatabases::instance().rows("select KISAYOL from STOK where ID = 2"), QString("1"));

    // Collects the texts of the sale button labels, skipping empty ones and those starting with a
    // blank.
    const auto names = [this] {
        QStringList shown;
        for (DokunmaPaneli *panel : m_main.buttons()->ServerPanelleri()) {
            for (QLabel *label : panel->findChildren<QLabel *>()) {
                if (!label->text().isEmpty() && !label->text().startsWith(' '))
                    shown << label->text();
            }
        }
        return shown;
    };
    // The stored shortcut is already 1, but the sale buttons are not rebuilt until the form
    // closes.
    QVERIFY(!names().contains("Poğaça"));
    QTest::mouseClick(window->bt_kapat, Qt::LeftButton);
    // Closing the form rebuilds the sale buttons, so Poğaça now has one.
    QVERIFY(names().contains("Poğaça"));
    // The form is closed and no longer open.
    QTRY_VERIFY(!SingleInstance<TFrm_Coklu_Gunceleme>::isOpen());
}

void TestCokluGunceleme::cashierMayNotOpen()
{
    // Logs in as kasiyer, who lacks the right to open this form.
    QVERIFY(m_main.start("kasiyer", {1300, 800}));
    test::MessageRecorder recorder;
    m_main.window()->command("Ürün Hızlı Güncelleme")->trigger();
    // The command shows "Yetkiniz Yok !", and no form opens.
    QCOMPARE(recorder.texts(), QStringList {"Yetkiniz Yok !"});
    QVERIFY(!SingleInstance<TFrm_Coklu_Gunceleme>::isOpen());
}

KASIVA_TEST_MAIN(TestCokluGunceleme)
#include "tst_coklu_gunceleme.moc"
