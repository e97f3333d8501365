// The group and unit windows over a real company database, opened from the main window
// (groups) and on their own (units, as the product card opens them).

#include "ana_form.h"
#include "application.h"
#include "birim.h"
#include "data_grid.h"
#include "kategori.h"
#include "main_window_fixture.h"
#include "message_recorder.h"
#include "modal_runner.h"
#include "query.h"
#include "test_databases.h"
#include "transaction.h"
#include "urun_butonlari.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace kasiva;

// Tests of the group window (opened through the main window's command) and the units window
// (opened on its own). init seeds each test afresh with three groups, two units and two products:
// Simit in group 10 and Domates in group 20, so group 30 is the only group no product uses. Group
// tests call start() themselves, while unit and chooser tests log in through their own
// test::LoggedIn and never start the main window.
class TestKategori : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void renameRebuildsSaleButtons();
    void addThenVazgecLeavesGroupsAndRebuildsButtons();
    void deleteGroup_data();
    void deleteGroup();
    void productSavedMeanwhileKeepsDeletedGroup();
    void chooserGivesNewGroup();
    void choosersStartOnTheCardsChoice();
    void unitAddTypeSave();
    void unitDeleteKeepsProductsText();
    void unitDeleteWithNoUnitsWarns();
    void unitDownPastLastAppends();
    void unitIptalUndoes();

private:
    // Logs in as "yonetici" on a 1300×800 main window. Only the tests that need the main window's
    // command and its sale buttons call it.
    void start();
    // Runs the group window from the main window's command with the steps on it.
    void runGroupWindow(const std::function<void(TFrm_Kategori &)> &steps);
    // Scans the window's own dataset, not the database, so a row deleted but not yet saved is
    // already gone here. Returns an invalid index when no row has the name.
    static QModelIndex groupIndex(TFrm_Kategori &window, const QString &name);
    // Shared by both windows: it edits one cell of the given view and commits that cell to the
    // view's dataset only.
    static void typeInto(QAbstractItemView *view, const QModelIndex &index, const QString &text);
    // Reads the captions of the sale buttons' group panels, so tests can check whether the buttons
    // were rebuilt after the window closed.
    QStringList groupButtonCaptions() const;

    test::MainWindow m_main;
};

void TestKategori::initTestCase()
{
    test::LoggedIn::prepareCatalogue();
}

// Runs before every test and rebuilds the company data from scratch, so no test sees another's
// saves. Units are inserted without an ID, and units() orders by ID, so they always read back as
// ADET then KG.
void TestKategori::init()
{
    auto &databases = test::TestDatabases::instance();
    databases.clearCompany();
    Transaction tr(&databases.company(), "setup");
    Query::exec(&tr, "insert into KATEGORI (ID, KATEGORI) values (10, 'Fırın')");
    Query::exec(&tr, "insert into KATEGORI (ID, KATEGORI) values (20, 'Manav')");
    Query::exec(&tr, "insert into KATEGORI (ID, KATEGORI) values (30, 'Boş Grup')");
    Query::exec(&tr,
                "insert into STOK (ID, STOK_ADI, BARKOD, BIRIM, SATIS_FIYAT, KATEGORI_ID, KISAYOL) values "
                "(1, 'Simit', '111', 'ADET', 7, 10, 1)");
    Query::exec(&tr,
                "insert into STOK (ID, STOK_ADI, BARKOD, BIRIM, SATIS_FIYAT, KATEGORI_ID, KISAYOL) values "
                "(2, 'Domates', '222', 'KG', 29.9, 20, 1)");
    Query::exec(&tr, "insert into BIRIM (BIRIM) values ('ADET')");
    Query::exec(&tr, "insert into BIRIM (BIRIM) values ('KG')");
    Query::exec(&tr, "insert into TANIMLAR (PARA_ONDALIK, MIKTAR_ONDALIK, FIS_NO) values (2, 3, '000007')");
    tr.commit();
}

void TestKategori::cleanup()
{
    m_main.stop();
}

void TestKategori::start()
{
    // QVERIFY returns only from this helper. The calling test is marked failed but still runs its
    // next line.
    QVERIFY(m_main.start("yonetici", {1300, 800}));
}

void TestKategori::runGroupWindow(const std::function<void(TFrm_Kategori &)> &steps)
{
    // The command is looked up by its caption. A missing or disabled command fails the test before
    // anything opens.
    QAction *command = m_main.window()->command("Kategori Tanımları");
    QVERIFY(command && command->isEnabled());
    // The trigger opens the window modally; runModal runs the steps on it and reports through ok()
    // whether they ran.
    const test::ModalRun run = test::runModal<TFrm_Kategori>([command] { command->trigger(); }, steps);
    QVERIFY(run.ok());
}

QModelIndex TestKategori::groupIndex(TFrm_Kategori &window, const QString &name)
{
    Dataset &groups = window.Tbl_Stok_Grup;
    const int column = groups.fieldIndex("KATEGORI");
    for (int row = 0; row < groups.rowCount(); ++row) {
        // Matches on the whole text. For example, "Boş Grup" matches the row with ID 30 and no
        // other row.
        if (groups.value(row, "KATEGORI").toString() == name)
            return groups.index(row, column);
    }
    return {};
}

void TestKategori::typeInto(QAbstractItemView *view, const QModelIndex &index, const QString &text)
{
    view->setCurrentIndex(index);
    // The current index is set first so that the row being edited is also the window's selected
    // row.
    view->edit(index);
    auto *editor = qobject_cast<QLineEdit *>(view->indexWidget(index));
    QVERIFY(editor);
    // Selecting all before inserting replaces the cell's text: "Fırın" becomes "Ekmek", not
    // "FırınEkmek". Return then closes the editor and writes the value into the model.
    editor->selectAll();
    editor->insert(text);
    QTest::keyClick(editor, Qt::Key_Return);
}

QStringList TestKategori::groupButtonCaptions() const
{
    QStringList captions;
    // Collects every QLabel in each panel, one panel after another, in the order gruppaneller
    // returns them.
    for (DokunmaPaneli *panel : m_main.buttons()->gruppaneller()) {
        for (QLabel *label : panel->findChildren<QLabel *>())
            captions << label->text();
    }
    return captions;
}

void TestKategori::renameRebuildsSaleButtons()
{
    start();
    QCOMPARE(groupButtonCaptions(), QStringList({"Fırın", "Manav", "Boş Grup"}));
    runGroupWindow([&](TFrm_Kategori &window) {
        QCOMPARE(window.windowTitle(), QString("Kategori - İşlemler"));
        typeInto(window.tree, groupIndex(window, "Fırın"), "Ekmek");
        // Checked inside the window: the rename sits in the window's dataset until Kaydet is
        // clicked, so the database still holds the old name.
        QCOMPARE(test::TestDatabases::instance().rows("select KATEGORI from KATEGORI where ID = 10"),
                 QString("Fırın")); // pending until Kaydet
        QTest::mouseClick(window.bt_kaydet, Qt::LeftButton);
    });
    QCOMPARE(test::TestDatabases::instance().rows("select KATEGORI from KATEGORI where ID = 10"), QString("Ekmek"));
    // Once the window has closed with a save, the buttons show the new name in the same position.
    QCOMPARE(groupButtonCaptions(), QStringList({"Ekmek", "Manav", "Boş Grup"}));
    QVERIFY(m_main.context().events.lastGroupEditSaved());
}

void TestKategori::addThenVazgecLeavesGroupsAndRebuildsButtons()
{
    start();
    // This snapshot is compared after Vazgeç, with the other user's group left out.
    const QString before = test::TestDatabases::instance().rows("select ID, KATEGORI from KATEGORI order by ID");
    test::MessageRecorder recorder;
    runGroupWindow([&](TFrm_Kategori &window) {
        window.Kategori_Ekle->trigger();
        QVERIFY2(recorder.texts().isEmpty(), qPrintable(recorder.texts().join(u'\n')));
        auto *editor = qobject_cast<QLineEdit *>(window.tree->indexWidget(window.tree->currentIndex()));
        QVERIFY(editor);
        editor->insert("Şarküteri");
        QTest::keyClick(editor, Qt::Key_Return);
        // Shows three seeded groups plus the new one. The new group exists only in the window's
        // dataset.
        QCOMPARE(window.Tbl_Stok_Grup.rowCount(), 4);
        // Another user adds a group meanwhile: the buttons show it after Vazgeç all the same.
        Transaction other(&test::TestDatabases::instance().company(), "other");
        // ID 40 is committed through a separate transaction while the window is still open,
        // standing in for a second user.
        Query::exec(&other, "insert into KATEGORI (ID, KATEGORI) values (40, 'İçecek')");
        other.commit();
        QTest::mouseClick(window.bt_vazgec, Qt::LeftButton);
    });
    QCOMPARE(test::TestDatabases::instance().rows("select ID, KATEGORI from KATEGORI where ID <> 40 order by ID"),
             before);
    // İçecek appears even though the window was cancelled, which shows the buttons are rebuilt
    // from the database after Vazgeç too.
    QCOMPARE(groupButtonCaptions(), QStringList({"Fırın", "Manav", "Boş Grup", "İçecek"}));
    QVERIFY(!m_main.context().events.lastGroupEditSaved());
}

void TestKategori::deleteGroup_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("left");

    // Simit uses group 10, so deletion is refused with one message and no question is asked. The
    // queued answer goes unused and all three groups remain.
    QTest::newRow("used by a product") << "Fırın" << true << QStringList {"Bu grup silinemez !"}
                                       << "Fırın\nManav\nBoş Grup";
    // Each row's expected groups are listed in ID order and joined by newlines, the way rows()
    // returns them.
    QTest::newRow("unused, Evet") << "Boş Grup" << true << QStringList {"Bu kaydı silmek istiyor musunuz?"}
                                  << "Fırın\nManav";
    QTest::newRow("unused, Hayır") << "Boş Grup" << false << QStringList {"Bu kaydı silmek istiyor musunuz?"}
                                   << "Fırın\nManav\nBoş Grup";
}

void TestKategori::deleteGroup()
{
    QFETCH(QString, group);
    QFETCH(bool, answer);
    QFETCH(QStringList, messages);
    QFETCH(QString, left);
    start();
    test::MessageRecorder recorder;
    // The queued answer is returned to the confirmation question in place of a user's click.
    recorder.queueAnswer(answer);
    runGroupWindow([&](TFrm_Kategori &window) {
        window.tree->setCurrentIndex(groupIndex(window, group));
        window.Kategori_Sil->trigger();
        QCOMPARE(recorder.texts(), messages);
        // The refusal is only information. The question defaults to No, so Enter alone never
        // confirms a deletion.
        if (group == "Fırın")
            QCOMPARE(recorder.messages().first().kind, messages::Kind::Information);
        else
            QCOMPARE(recorder.messages().first().defaultButton, messages::Default::No);
        // Kaydet is clicked in every row, so the final check shows what a save does with each
        // outcome.
        QTest::mouseClick(window.bt_kaydet, Qt::LeftButton);
    });
    QCOMPARE(test::TestDatabases::instance().rows("select KATEGORI from KATEGORI order by ID"), left);
}

void TestKategori::productSavedMeanwhileKeepsDeletedGroup()
{
    start();
    test::MessageRecorder recorder;
    runGroupWindow([&](TFrm_Kategori &window) {
        window.tree->setCurrentIndex(groupIndex(window, "Boş Grup"));
        window.Kategori_Sil->trigger();
        // After Sil the row is gone from the window's dataset at once, while the database still
        // holds it.
        QVERIFY(!groupIndex(window, "Boş Grup").isValid());
        // While the deletion is pending, another user saves a product under that group.
        Transaction other(&test::TestDatabases::instance().company(), "other");
        // The product is committed from another connection while the deletion is still pending in
        // the window.
        Query::exec(&other, "insert into STOK (ID, STOK_ADI, KATEGORI_ID) values (3, 'Yeni', 30)");
        other.commit();
        // Clears the messages recorded so far, so the next check compares only what Kaydet
        // reports.
        recorder.clear();
        QTest::mouseClick(window.bt_kaydet, Qt::LeftButton);
        // Kaydet checks whether the group is in use again at save time, so the product saved in
        // the meantime blocks the deletion.
        QCOMPARE(recorder.texts(), QStringList {"Bu grup silinemez !"});
    });
    QCOMPARE(test::TestDatabases::instance().rows("select ID, KATEGORI from KATEGORI where ID = 30"),
             QString("30|Boş Grup"));
    // The group row survives the refused save, and so does its sale button.
    QVERIFY(groupButtonCaptions().contains("Boş Grup"));
}

void TestKategori::chooserGivesNewGroup()
{
    test::LoggedIn program;
    // The window is created on the stack and shown with exec(), as a chooser is. Its result and
    // choice can be read after it closes.
    TFrm_Kategori window(program.context());
    const test::ModalRun run = test::runModal<TFrm_Kategori>(
        [&] { window.exec(); },
        [&](TFrm_Kategori &shown) {
            shown.Kategori_Ekle->trigger();
            auto *editor = qobject_cast<QLineEdit *>(shown.tree->indexWidget(shown.tree->currentIndex()));
            QVERIFY(editor);
            editor->insert("Kasap");
            QTest::keyClick(editor, Qt::Key_Return);
            QTest::mouseClick(shown.bt_kaydet, Qt::LeftButton);
        });
    QVERIFY(run.ok());
    // After Kaydet the chooser reports Accepted and kaydedildi(). secilenId() gives the new row's
    // ID, which the database maps to "Kasap".
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QVERIFY(window.kaydedildi());
    QCOMPARE(test::TestDatabases::instance().rows(
                 QString("select KATEGORI from KATEGORI where ID = %1").arg(window.secilenId().toInt())),
             QString("Kasap"));
}

void TestKategori::choosersStartOnTheCardsChoice()
{
    // The card's buttons open these windows on the product's own group and unit: looking
    // and pressing "Kaydet" leaves the product's choice as it was, not the first in the list.
    test::LoggedIn program;
    TFrm_Kategori groups(program.context());
    // Called before exec(): group 20 is Manav, and the window must open with that row current
    // rather than the first row.
    groups.kategoriSec(20);
    test::ModalRun run
        = test::runModal<TFrm_Kategori>([&] { groups.exec(); },
                                        [&](TFrm_Kategori &shown) {
                                            QCOMPARE(shown.tree->currentIndex().data().toString(), QString("Manav"));
                                            QTest::mouseClick(shown.bt_kaydet, Qt::LeftButton);
                                        });
    QVERIFY(run.ok());
    QCOMPARE(groups.secilenId().toInt(), 20);

    TFrm_Birim units(program.context());
    // The same check for units: "KG" must be current when the window opens, and it is still the
    // choice after Kaydet.
    units.birimSec("KG");
    run = test::runModal<TFrm_Birim>([&] { units.exec(); },
                                     [&](TFrm_Birim &shown) {
                                         QCOMPARE(shown.grid->currentIndex().data().toString(), QString("KG"));
                                         QTest::mouseClick(shown.bt_kaydet, Qt::LeftButton);
                                     });
    QVERIFY(run.ok());
    QCOMPARE(units.secilenBirim(), QString("KG"));
}

namespace {

// Runs a units window of its own, as the product card opens it.
void runUnits(test::LoggedIn &program, const std::function<void(TFrm_Birim &)> &steps)
{
    TFrm_Birim window(program.context());
    // exec() blocks until the window closes, and runModal runs the steps while it is open.
    const test::ModalRun run = test::runModal<TFrm_Birim>([&] { window.exec(); }, steps);
    QVERIFY(run.ok());
}

QString units()
{
    // Returns the committed units in ID order, joined by newlines, for example "ADET\nKG".
    return test::TestDatabases::instance().rows("select BIRIM from BIRIM order by ID");
}

} // namespace

void TestKategori::unitAddTypeSave()
{
    test::LoggedIn program;
    QString chosen;
    runUnits(program, [&](TFrm_Birim &window) {
        QCOMPARE(window.windowTitle(), QString("Birim Tanımları"));
        // The BIRIM footer shows the row count: 2 seeded rows, then 3 after the added row is
        // written.
        QCOMPARE(window.grid->footerText("BIRIM"), QString("2"));
        QTest::mouseClick(window.bt_kayit_ekle, Qt::LeftButton);
        auto *editor = qobject_cast<QLineEdit *>(window.grid->indexWidget(window.grid->currentIndex()));
        QVERIFY(editor);
        editor->insert("PAKET");
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(window.grid->footerText("BIRIM"), QString("3"));
        // The new unit exists only in the window's dataset until Kaydet.
        QCOMPARE(units(), QString("ADET\nKG"));
        QTest::mouseClick(window.bt_kaydet, Qt::LeftButton);
        // Read after Kaydet inside the steps: the chosen unit is the row just added.
        chosen = window.secilenBirim();
    });
    QCOMPARE(units(), QString("ADET\nKG\nPAKET"));
    QCOMPARE(chosen, QString("PAKET"));
}

void TestKategori::unitDeleteKeepsProductsText()
{
    test::LoggedIn program;
    test::MessageRecorder recorder;
    runUnits(program, [&](TFrm_Birim &window) {
        // Row 1 is KG, the second seeded unit.
        window.grid->setCurrentIndex(window.Tbl_Birim.index(1, window.Tbl_Birim.fieldIndex("BIRIM")));
        QTest::mouseClick(window.bt_kayit_sil, Qt::LeftButton);
        QCOMPARE(recorder.texts(), QStringList {"Seçili kaydı silmek istiyor musunuz?"});
        QCOMPARE(recorder.messages().first().defaultButton, messages::Default::No);
        QTest::mouseClick(window.bt_kaydet, Qt::LeftButton);
    });
    QCOMPARE(units(), QString("ADET"));
    // STOK.BIRIM holds the unit's text, so Domates keeps "KG" after the KG row is deleted.
    QCOMPARE(test::TestDatabases::instance().rows("select BIRIM from STOK where ID = 2"), QString("KG"));
}

void TestKategori::unitDeleteWithNoUnitsWarns()
{
    {
        // Empties the unit table before login, so the window opens with no rows to delete.
        Transaction tr(&test::TestDatabases::instance().company(), "setup");
        Query::exec(&tr, "delete from BIRIM");
        tr.commit();
    }
    test::LoggedIn program;
    test::MessageRecorder recorder;
    runUnits(program, [&](TFrm_Birim &window) {
        QTest::mouseClick(window.bt_kayit_sil, Qt::LeftButton);
        QCOMPARE(recorder.texts(), QStringList {"Silinecek kayıt bulunamadı !"});
        QCOMPARE(recorder.messages().first().title, QString("Uyarı"));
        QTest::mouseClick(window.bt_iptal, Qt::LeftButton);
    });
}

void TestKategori::unitDownPastLastAppends()
{
    test::LoggedIn program;
    runUnits(program, [&](TFrm_Birim &window) {
        const int column = window.Tbl_Birim.fieldIndex("BIRIM");
        window.grid->setFocus();
        window.grid->setCurrentIndex(window.Tbl_Birim.index(0, column));
        // The first Down only moves from row 0 to row 1. The second Down, past the last row,
        // appends a third row and opens an editor on it.
        QTest::keyClick(window.grid, Qt::Key_Down);
        QCOMPARE(window.Tbl_Birim.rowCount(), 2);
        QTest::keyClick(window.grid, Qt::Key_Down);
        QCOMPARE(window.Tbl_Birim.rowCount(), 3);
        auto *editor = qobject_cast<QLineEdit *>(window.grid->indexWidget(window.grid->currentIndex()));
        QVERIFY(editor);
        editor->insert("LİTRE");
        QTest::keyClick(editor, Qt::Key_Return);
        QTest::mouseClick(window.bt_kaydet, Qt::LeftButton);
    });
    QCOMPARE(units(), QString("ADET\nKG\nLİTRE"));
}

void TestKategori::unitIptalUndoes()
{
    test::LoggedIn program;
    test::MessageRecorder recorder;
    runUnits(program, [&](TFrm_Birim &window) {
        // A rename, an added row and a deletion are all pending when İptal is clicked. None of
        // them reaches the database, and the window closes as Rejected.
        typeInto(window.grid, window.Tbl_Birim.index(0, window.Tbl_Birim.fieldIndex("BIRIM")), "TANE");
        QTest::mouseClick(window.bt_kayit_ekle, Qt::LeftButton);
        window.grid->setCurrentIndex(window.Tbl_Birim.index(1, window.Tbl_Birim.fieldIndex("BIRIM")));
        QTest::mouseClick(window.bt_kayit_sil, Qt::LeftButton);
        QTest::mouseClick(window.bt_iptal, Qt::LeftButton);
        QCOMPARE(window.result(), int(QDialog::Rejected));
    });
    QCOMPARE(units(), QString("ADET\nKG"));
}

KASIVA_TEST_MAIN(TestKategori)
#include "tst_kategori.moc"
