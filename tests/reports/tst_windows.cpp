// The preview and designer windows, driven offscreen, and printing on a machine
// whose CUPS has no printer (CTest points CUPS_SERVER at a socket nobody listens on).

#include "report_designer.h"
#include "report_engine.h"
#include "report_fixtures.h"
#include "report_preview.h"
#include "report_ui.h"
#include "sample_data.h"
#include "template_editor.h"
#include "template_reader.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

using namespace kasiva::reports;
using namespace kasiva::reports::fixtures;

namespace {

// Replaces the whole source the way typing does, leaving the document modified.
void retype(TemplateEditor *editor, const QString &text)
{
    // The cursor selects the whole document and inserts the new text as a single edit, so the
    // editor's own change signals fire as they would for typed text.
    QTextCursor cursor(editor->document());
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
}

} // namespace

class TestWindows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void previewPagesAndExports();
    void designerShowsProblemsByLineAndSaves();
    void designerUsesSampleRowsWhereBoundOnesDoNotFit();
    void designerAsksBeforeDroppingChanges_data();
    void designerAsksBeforeDroppingChanges();
    void designerStartsNewReportForMissingFile();
    void printingWithoutPrinterSaysSo();
    void windowsFitTheScreen();

private:
    QString copyTemplate(const QString &name);
    void bindReceiptRows(ReportEngine &engine);

    // One temporary folder serves the whole run and holds the template copies and the exports. It
    // is removed along with the test object.
    QTemporaryDir m_dir;
    // Holds the text of every message the windows show. The handler installed in initTestCase
    // gathers them, and init clears them before each test.
    QStringList m_messages;
    // The button the message handler returns, so a test decides the user's answer before the
    // question comes.
    QMessageBox::StandardButton m_answer = QMessageBox::Ok;
    // The path the save-file handler returns. An empty path stands for a cancelled file dialog.
    QString m_savePath;
};

// Replaces the message boxes and the save dialog with handlers, so nothing waits for a user in an
// offscreen run and each test can see what was asked.
void TestWindows::initTestCase()
{
    setMessageHandler([this](const ReportMessage &message) {
        m_messages << message.text;
        return m_answer;
    });
    // The parent and the dialog's texts are ignored; only m_savePath decides the answer.
    setSaveFileHandler([this](QWidget *, const QString &, const QString &, const QString &) { return m_savePath; });
}

// Runs before each test function and each data row, so the answers and messages of one test never
// reach the next.
void TestWindows::init()
{
    m_messages.clear();
    m_answer = QMessageBox::Ok;
    m_savePath.clear();
}

QString TestWindows::copyTemplate(const QString &name)
{
    const QString path = m_dir.filePath(name);
    // QFile::copy does not overwrite an existing file, so a copy left by an earlier test is
    // removed first.
    QFile::remove(path);
    // An empty path tells the caller the copy failed; callers check for it.
    if (!QFile::copy(templatePath(name), path))
        return {};
    // The copy keeps the permissions of the shipped file. Giving the owner read and write lets the
    // designer save over it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

void TestWindows::bindReceiptRows(ReportEngine &engine)
{
    // company and threeLineBasket give the rows that the receipt template reads.
    engine.bind(QStringLiteral("Fr_Firma"), company());
    engine.bind(QStringLiteral("Fr_Rapor"), threeLineBasket());
}

void TestWindows::previewPagesAndExports()
{
    ReportEngine engine;
    QVERIFY(engine.loadFromFile(templatePath(QStringLiteral("RpHS2.fr3"))));
    const SourceMap samples = sampleSources(engine.reportTemplate());
    for (auto it = samples.begin(); it != samples.end(); ++it)
        engine.bind(it.key(), it.value());

    // The window is handed pages that prepare has already laid out.
    ReportPreview window(&engine, engine.prepare().pages);
    window.show();
    // The preview widget fills its pages after it is shown, so the count is retried until it
    // reaches 2 or the wait times out.
    QTRY_COMPARE(window.previewWidget()->pageCount(), 2);
    // Controls and actions are found by object name, so renaming one in the window breaks these
    // lookups.
    auto *pageLabel = window.findChild<QLabel *>(QStringLiteral("sayfa"));
    QCOMPARE(pageLabel->text(), QStringLiteral("Sayfa 1 / 2"));
    window.action(QStringLiteral("sonSayfa"))->trigger();
    QCOMPARE(pageLabel->text(), QStringLiteral("Sayfa 2 / 2"));

    m_savePath = m_dir.filePath(QStringLiteral("hareketler.png"));
    window.action(QStringLiteral("disaPng"))->trigger();
    // The PNG export writes one file per page and numbers the chosen name, so "hareketler.png"
    // gives "hareketler-1.png" and "hareketler-2.png". A width above 500 shows that a page was
    // really drawn.
    QVERIFY(QImage(m_dir.filePath(QStringLiteral("hareketler-1.png"))).width() > 500);
    QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("hareketler-2.png"))));

    m_savePath = m_dir.filePath(QStringLiteral("hareketler.csv"));
    window.action(QStringLiteral("disaCsv"))->trigger();
    QFile csv(m_savePath);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    // A header and one line per movement of the sample rows.
    QCOMPARE(csv.readAll().count('\n'), 1 + samples.value(QStringLiteral("R1"))->rowCount());

    m_savePath = m_dir.filePath(QStringLiteral("hareketler.pdf"));
    window.action(QStringLiteral("pdf"))->trigger();
    // A size over 1000 bytes rules out an empty or broken file.
    QVERIFY(QFileInfo(m_savePath).size() > 1000);

    // Cancelling the file dialog writes nothing and says nothing.
    m_savePath.clear();
    window.action(QStringLiteral("disaPdf"))->trigger();
    QVERIFY(m_messages.isEmpty());
}

void TestWindows::designerShowsProblemsByLineAndSaves()
{
    // Works on a copy, so saving leaves the shipped template untouched.
    const QString path = copyTemplate(QStringLiteral("Satis_Fisi.fr3"));
    QVERIFY(!path.isEmpty());
    ReportEngine engine;
    // Rows are bound before the template is loaded, so the designer lays out with them from the
    // start.
    bindReceiptRows(engine);
    QVERIFY(engine.loadFromFile(path));

    ReportDesigner designer(&engine);
    designer.show();
    QCOMPARE(designer.issueList()->count(), 0);
    QCOMPARE(designer.layout().pages.size(), 1);

    const QString original = designer.editor()->toPlainText();
    const int nameLine = int(original.left(original.indexOf(QStringLiteral("[Fr_Rapor.STOK_ADI]"))).count(u'\n')) + 1;
    QString broken = original;
    // Removing one letter makes a field that no bound row has, which gives exactly one issue.
    broken.replace(QStringLiteral("[Fr_Rapor.STOK_ADI]"), QStringLiteral("[Fr_Rapor.STOK_AD]"));
    retype(designer.editor(), broken);
    // Laid out again by itself shortly after the edit.
    QTRY_COMPARE(designer.issueList()->count(), 1);
    QCOMPARE(designer.issueList()->item(0)->text(),
             QStringLiteral("Satır %1: Bilinmeyen alan: Fr_Rapor.STOK_AD").arg(nameLine));
    // The trailing " *" in the title marks unsaved changes.
    QVERIFY(designer.windowTitle().endsWith(QLatin1String(" *")));

    QString edited = original;
    edited.replace(QStringLiteral("Bizi tercih ettiğiniz için teşekkür ederiz."), QStringLiteral("Yine bekleriz."));
    retype(designer.editor(), edited);
    // refresh lays the template out at once instead of waiting for the delayed layout.
    designer.refresh();
    QCOMPARE(designer.issueList()->count(), 0);
    QVERIFY(designer.findChild<QAction *>(QStringLiteral("kaydet")));
    designer.findChild<QAction *>(QStringLiteral("kaydet"))->trigger();

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file holds the editor's text exactly, character for character.
    QCOMPARE(QString::fromUtf8(file.readAll()), edited);
    // The engine prints the saved template from now on.
    QCOMPARE(engine.templateText(), edited);
    QVERIFY(findText(engine.prepare().pages.first(), QStringLiteral("Yine bekleriz.")));
    QVERIFY(!designer.windowTitle().endsWith(QLatin1String(" *")));
}

void TestWindows::designerUsesSampleRowsWhereBoundOnesDoNotFit()
{
    // Fr_Rapor last carried the date-range rows; the receipt opened next in the
    // designer still shows basket rows instead of a list of unknown fields.
    ReportEngine engine;
    engine.bind(QStringLiteral("Fr_Rapor"),
                std::make_shared<MemorySource>(QStringList {QStringLiteral("TARIH"), QStringLiteral("CIRO")},
                                               QList<QVariantList> {{QDate(2024, 12, 10), dec("10.00")}}));
    QVERIFY(engine.loadFromFile(templatePath(QStringLiteral("Satis_Fisi.fr3"))));
    ReportDesigner designer(&engine);
    QCOMPARE(designer.issueList()->count(), 0);
    // "Çay 500 g" is a row of the sample basket, so finding it shows that sample rows took the
    // place of the bound rows that did not fit.
    QVERIFY(findText(designer.layout().pages.first(), QStringLiteral("Çay 500 g")));
}

void TestWindows::designerAsksBeforeDroppingChanges_data()
{
    // answer is the button returned to the close question. closed and saved say whether the window
    // went away and whether the edit reached the file.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Evet") << int(QMessageBox::Yes) << true << true;
    QTest::newRow("Hayır") << int(QMessageBox::No) << true << false;
    QTest::newRow("İptal") << int(QMessageBox::Cancel) << false << false;
}

void TestWindows::designerAsksBeforeDroppingChanges()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(bool, saved);

    const QString path = copyTemplate(QStringLiteral("Rp1.fr3"));
    ReportEngine engine;
    QVERIFY(engine.loadFromFile(path));
    ReportDesigner designer(&engine);
    designer.show();
    // appendPlainText adds to the end, so the document now differs from the file.
    designer.editor()->appendPlainText(QStringLiteral("<!-- not yet saved -->"));

    m_answer = QMessageBox::StandardButton(answer);
    designer.findChild<QAction *>(QStringLiteral("kapat"))->trigger();
    // Closing with changes asks exactly once, whatever the answer.
    QCOMPARE(m_messages.size(), 1);
    // Cancel keeps the window open, while Yes and No both close it.
    QCOMPARE(designer.isVisible(), !closed);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll().contains("not yet saved"), saved);
}

void TestWindows::designerStartsNewReportForMissingFile()
{
    // The file is never created, so loading it fails.
    const QString path = m_dir.filePath(QStringLiteral("Benim_Raporum.fr3"));
    ReportEngine engine;
    QVERIFY(!engine.loadFromFile(path));
    ReportDesigner designer(&engine);
    // When the engine holds no template, the designer starts from newTemplateText.
    QCOMPARE(designer.editor()->toPlainText(), newTemplateText());
    const ReportTemplate report = readTemplate(newTemplateText()).report;
    QCOMPARE(report.pageWidth, 210.0);
    QCOMPARE(report.pageHeight, 297.0);
    QCOMPARE(report.marginLeft, 10.0);
    QCOMPARE(report.font.family(), QStringLiteral("Arial"));
    // Even with no rows bound, the new template lays out one page.
    QCOMPARE(designer.layout().pages.size(), 1);

    // save writes to the path the engine failed to load, and that file then loads.
    QVERIFY(designer.save());
    QVERIFY(QFile::exists(path));
    QVERIFY(engine.loadFromFile(path));
}

void TestWindows::printingWithoutPrinterSaysSo()
{
    ReportEngine engine;
    bindReceiptRows(engine);
    // No template, nothing to print, nothing to say.
    QVERIFY(!engine.loadFromFile(m_dir.filePath(QStringLiteral("Yok.fr3"))));
    // With no template, print returns true without a message, since nothing is printed.
    QVERIFY(engine.print());
    QVERIFY(m_messages.isEmpty());

    QVERIFY(engine.loadFromFile(templatePath(QStringLiteral("Satis_Fisi.fr3"))));
    // With a template and no reachable printer, print fails and says so once.
    QVERIFY(!engine.print());
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.first().startsWith(QStringLiteral("Varsayılan yazıcı bulunamadı")),
             qPrintable(m_messages.first()));
}

void TestWindows::windowsFitTheScreen()
{
    // The offscreen screen is 800 × 600, smaller than the 1366 × 768 of many shop computers:
    // neither window may reach past it, or its lower part (the designer's problem list) is lost.
    ReportEngine engine;
    bindReceiptRows(engine);
    QVERIFY(engine.loadFromFile(templatePath(QStringLiteral("Satis_Fisi.fr3"))));
    ReportDesigner designer(&engine);
    ReportPreview preview(&engine, engine.prepare().pages);
    // Both windows are QDialogs, so one loop checks each of them the same way.
    for (QDialog *window : std::initializer_list<QDialog *> {&designer, &preview}) {
        window->show();
        // Waits until the window is exposed, so its geometry is final before it is measured.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const QRect available = window->screen()->availableGeometry();
        // frameGeometry includes the window frame, and availableGeometry leaves out the desktop
        // panels, so the whole window must fit the usable area. The failure message gives the
        // window's name, size and position and the area's size.
        QVERIFY2(available.contains(window->frameGeometry()),
                 qPrintable(QStringLiteral("%1: %2×%3 at %4,%5 on %6×%7")
                                .arg(window->objectName())
                                .arg(window->frameGeometry().width())
                                .arg(window->frameGeometry().height())
                                .arg(window->frameGeometry().x())
                                .arg(window->frameGeometry().y())
                                .arg(available.width())
                                .arg(available.height())));
    }
}

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
