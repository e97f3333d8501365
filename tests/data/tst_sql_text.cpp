// Statement text handling that needs no database.

#include "sql_text.h"

#include <QTest>

using namespace kasiva;

// Qt Test case for the sql helpers that work on statement text alone: named parameters, script
// splitting and adding a refresh condition.
class TestSqlText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void namedParameters_data();
    void namedParameters();
    void scriptSplitting();
    void refreshCondition_data();
    void refreshCondition();
};

void TestSqlText::namedParameters_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("positional");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("two names") << "update T set A = :a where ID = :OLD_ID"
                               << "update T set A = ? where ID = ?" << QStringList {"A", "OLD_ID"};
    QTest::newRow("repeated name") << "select 1 from T where a = :P or b = :p"
                                   << "select 1 from T where a = ? or b = ?" << QStringList {"P", "P"};
    QTest::newRow("inside quotes and comments")
        << "select ':x', \":y\" from T -- :z\n where a = :w /* :v */"
        << "select ':x', \":y\" from T -- :z\n where a = ? /* :v */" << QStringList {"W"};
    QTest::newRow("doubled quote") << "select 'it''s :a' from T where b = :b"
                                   << "select 'it''s :a' from T where b = ?" << QStringList {"B"};
    QTest::newRow("Turkish letters in a name") << "where a = :ÜRÜN"
                                               << "where a = ?" << QStringList {"ÜRÜN"};
}

void TestSqlText::namedParameters()
{
    QFETCH(QString, statement);
    QFETCH(QString, positional);
    QFETCH(QStringList, names);
    const sql::ParsedStatement parsed = sql::parseNamedParameters(statement);
    QCOMPARE(parsed.positional, positional);
    QCOMPARE(parsed.names, names);
}

// The splitter must drop comments and ignore semicolons inside comments and strings. It also
// leaves out COMMIT and SET TERM. After SET TERM ^ it ends statements at ^, so the trigger keeps
// the semicolon of its body. Statements come back without their terminator.
void TestSqlText::scriptSplitting()
{
    const QString script = "/* header; with a semicolon */\n"
                           "CREATE TABLE A (ID INTEGER);\n"
                           "-- comment; here\n"
                           "INSERT INTO A VALUES (';');\n"
                           "COMMIT;\n"
                           "SET TERM ^ ;\n"
                           "CREATE TRIGGER T FOR A BEFORE INSERT AS BEGIN NEW.ID = 1; END^\n"
                           "SET TERM ; ^\n"
                           "CREATE INDEX I ON A (ID);";
    QCOMPARE(
        sql::splitScript(script),
        (QStringList {"CREATE TABLE A (ID INTEGER)", "INSERT INTO A VALUES (';')",
                      "CREATE TRIGGER T FOR A BEFORE INSERT AS BEGIN NEW.ID = 1; END", "CREATE INDEX I ON A (ID)"}));
}

// addCondition adds the condition to the statement's own WHERE: alone when there is none, and as
// (old) and (new) when there is one, so an OR in the old condition cannot swallow it. It goes
// before ORDER BY, and a WHERE inside a subquery does not count as the statement's own.
void TestSqlText::refreshCondition_data()
{
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no where") << "select * from kur"
                              << "select * from kur where KUR.ID = :OLD_ID";
    QTest::newRow("where with or") << "select * from beklet_stok where a = 1 or b = 2"
                                   << "select * from beklet_stok where (a = 1 or b = 2) and (KUR.ID = :OLD_ID)";
    QTest::newRow("order by kept last") << "select * from stok order by stok_adi"
                                        << "select * from stok where KUR.ID = :OLD_ID order by stok_adi";
    QTest::newRow("where inside a subquery is not ours")
        << "select t.*, (select max(x) from y where y.a = t.a) m from t"
        << "select t.*, (select max(x) from y where y.a = t.a) m from t where KUR.ID = :OLD_ID";
}

void TestSqlText::refreshCondition()
{
    QFETCH(QString, select);
    QFETCH(QString, expected);
    QCOMPARE(sql::addCondition(select, "KUR.ID = :OLD_ID"), expected);
}

// Builds a main without a GUI application; the moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSqlText)
#include "tst_sql_text.moc"
