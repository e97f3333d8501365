// A test run leaves nothing in the temporary folder: not when its checks pass, not when
// one fails, and what a killed run left is gone after the next run. The cases start this
// program again as a test run of its own (KASIVA_GECICI_COCUK set) and look at what it left.

#include "message_recorder.h"
#include "query.h"
#include "test_databases.h"
#include "transaction.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace kasiva;

// The child run: a test run of its own that makes the test databases with a row and a
// folder with a file, then passes, fails a check, or waits to be killed.
class GeciciCocuk : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void run()
    {
        const QString how = qEnvironmentVariable("KASIVA_GECICI_COCUK");
        auto &databases = test::TestDatabases::instance();
        Transaction tr(&databases.company(), QStringLiteral("yaz"));
        Query::exec(&tr, QStringLiteral("insert into BIRIM (BIRIM) values ('ADET')"));
        tr.commit();
        QTemporaryDir backups;
        QFile(backups.filePath(QStringLiteral("yedek.fbk"))).open(QIODevice::WriteOnly);
        // Waits to be killed, as a test that hangs is by CTest.
        if (how == QStringLiteral("kalir"))
            QTest::qWait(60000);
        if (how == QStringLiteral("basarisiz"))
            QFAIL("a check that fails");
    }
};

class TestGeciciKlasorler : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nothingLeftBehind_data();
    void nothingLeftBehind();

private:
    static QStringList leftBy(qint64 pid, const QString &temp);
};

QStringList TestGeciciKlasorler::leftBy(qint64 pid, const QString &temp)
{
    return QDir(temp).entryList({QStringLiteral("kasiva-test-%1-*").arg(pid)}, QDir::Dirs | QDir::NoDotAndDotDot);
}

void TestGeciciKlasorler::nothingLeftBehind_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("checks pass") << "gecer";
    QTest::newRow("a check fails") << "basarisiz";
    QTest::newRow("killed") << "kalir";
}

void TestGeciciKlasorler::nothingLeftBehind()
{
    QFETCH(QString, how);
    // The children's temporary folder is one of this run's, so that nothing else is looked at.
    QTemporaryDir temp;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temp.path());
    environment.insert(QStringLiteral("KASIVA_GECICI_COCUK"), how);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForStarted());
    const qint64 pid = child.processId();
    if (how == QStringLiteral("kalir")) {
        QTRY_VERIFY_WITH_TIMEOUT(!leftBy(pid, temp.path()).isEmpty(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(temp.path() + QLatin1Char('/') + leftBy(pid, temp.path()).value(0))
                                      .entryList({QStringLiteral("*")}, QDir::AllEntries | QDir::NoDotAndDotDot)
                                      .isEmpty(),
                                 30000);
        child.kill();
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(leftBy(pid, temp.path()).size(), 1);
        // The next run removes what the killed one left.
        QProcess next;
        environment.insert(QStringLiteral("KASIVA_GECICI_COCUK"), QStringLiteral("gecer"));
        next.setProcessEnvironment(environment);
        next.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(next.waitForFinished(60000));
    } else {
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), how == QStringLiteral("basarisiz") ? 1 : 0);
    }
    QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

int main(int argc, char *argv[])
{
    kasiva::Application app(argc, argv);
    if (!qEnvironmentVariableIsEmpty("KASIVA_GECICI_COCUK")) {
        GeciciCocuk child;
        return QTest::qExec(&child, argc, argv);
    }
    TestGeciciKlasorler test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_gecici_klasorler.moc"
