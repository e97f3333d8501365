// Schema versions: databases made before versions were kept are brought up to the
// program's version by numbered steps, at login, after a backup copy of the file.

#include "ana_form.h"
#include "app_context.h"
#include "application.h"
#include "data_files.h"
#include "data_folder.h"
#include "database.h"
#include "datamodul.h"
#include "datamodul_firma.h"
#include "db_error.h"
#include "giris.h"
#include "message_recorder.h"
#include "password.h"
#include "query.h"
#include "schema_migration.h"
#include "test_databases.h"
#include "transaction.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace kasiva;

// Registers SchemaKind with Qt's meta-type system. Without it, QTest::addColumn<SchemaKind> and
// QFETCH could not carry the kind through the data-driven rows below.
Q_DECLARE_METATYPE(kasiva::SchemaKind)

namespace {

// The hash of this text is written into KULLANICI by makeVersionZeroFolder, and LoginRun::logIn
// types the same text. The two must agree for a login to succeed.
const QString kPassword = "Gizli-42";
// Every database this file creates uses these options, so script-made and version-zero databases
// differ only in how their schema came about.
const CreateOptions kFast {8192, false};

// The schema as the system tables describe it, one sorted list of lines per kind of
// object. Names the engine makes up (RDB$1 domains, RDB$PRIMARY1 indexes, INTEG_1
// constraints) depend on the order of creation and are left out; what they stand for is kept.
using Schema = QMap<QString, QStringList>;

// Turns one value into the text that gets compared. A null becomes the word NULL, so it stays
// apart from an empty string; the index code below tests for that word. simplified() trims the
// text and folds each run of whitespace into one space, so "begin\n  A = 1;" and "begin A = 1;"
// compare equal.
QString cell(const QVariant &value)
{
    if (value.isNull())
        return "NULL";
    // Source texts are compared as statements, not as layouts.
    return value.toString().simplified();
}

// Runs the statement in the caller's transaction and returns every row, in the order the query
// gives, as a list of cell texts. Committing is left to the caller.
QList<QStringList> rows(Transaction &tr, const QString &sql)
{
    Query query(&tr, sql);
    query.execute();
    QList<QStringList> result;
    while (query.next()) {
        QStringList cells;
        for (const QVariant &value : query.row())
            cells << cell(value);
        result << cells;
    }
    return result;
}

// Joins each row with " | ", then sorts and drops repeats. The result ignores the order in which
// rows come back and how often a line occurs, so two databases whose objects were made in a
// different order still give equal lists.
QStringList lines(Transaction &tr, const QString &sql)
{
    QStringList result;
    for (const QStringList &row : rows(tr, sql))
        result << row.join(" | ");
    result.sort();
    result.removeDuplicates();
    return result;
}

// True for names the engine generates. Index and constraint lines blank such names so that the
// same object made twice compares equal.
bool madeUp(const QString &name)
{
    return name.startsWith("RDB$") || name.startsWith("INTEG_");
}

// The type columns of RDB$FIELDS aliased as f, spliced in as %1 by the field, domain and
// procedure-parameter queries. The columns that can be null are coalesced to 0, so an absent value
// and a 0 compare the same.
const char kFieldType[] = "f.RDB$FIELD_TYPE, coalesce(f.RDB$FIELD_SUB_TYPE, 0), f.RDB$FIELD_LENGTH, "
                          "coalesce(f.RDB$FIELD_SCALE, 0), coalesce(f.RDB$FIELD_PRECISION, 0), f.RDB$CHARACTER_LENGTH, "
                          "f.RDB$SEGMENT_LENGTH, f.RDB$CHARACTER_SET_ID";

// Reads every description in one transaction, committed at the end. Each map key names a kind of
// object, and its value is that kind's sorted lines, so two databases can be compared key by key.
Schema schemaOf(Database &db)
{
    Transaction tr(&db, "schema");
    Schema schema;
    schema["character set"] = lines(tr, "select RDB$CHARACTER_SET_NAME from RDB$DATABASE");
    // Only user relations are read, and each view's source text is kept so view definitions are
    // compared too.
    schema["relations"] = lines(tr,
                                "select RDB$RELATION_NAME, coalesce(RDB$RELATION_TYPE, 0), RDB$VIEW_SOURCE "
                                "from RDB$RELATIONS where coalesce(RDB$SYSTEM_FLAG, 0) = 0");
    // The null flag, default and collation are taken from the column first and from its domain
    // otherwise. A NOT NULL declared on either level therefore gives the same line. A domain name
    // made up by the engine is blanked by the iif.
    schema["fields"] = lines(
        tr,
        QString(
            "select rf.RDB$RELATION_NAME, rf.RDB$FIELD_NAME, rf.RDB$FIELD_POSITION, %1, "
            "coalesce(rf.RDB$NULL_FLAG, f.RDB$NULL_FLAG, 0), coalesce(rf.RDB$DEFAULT_SOURCE, f.RDB$DEFAULT_SOURCE), "
            "coalesce(rf.RDB$COLLATION_ID, f.RDB$COLLATION_ID), f.RDB$COMPUTED_SOURCE, "
            "iif(rf.RDB$FIELD_SOURCE starting with 'RDB$', '', rf.RDB$FIELD_SOURCE) "
            "from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
            "join RDB$RELATIONS r on r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
            "where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0")
            .arg(kFieldType));
    // Implicit RDB$ domains are skipped here because their types already appear in each field
    // line.
    schema["domains"]
        = lines(tr,
                QString("select f.RDB$FIELD_NAME, %1, coalesce(f.RDB$NULL_FLAG, 0), f.RDB$DEFAULT_SOURCE, "
                        "f.RDB$VALIDATION_SOURCE, f.RDB$COLLATION_ID from RDB$FIELDS f "
                        "where coalesce(f.RDB$SYSTEM_FLAG, 0) = 0 and f.RDB$FIELD_NAME not starting with 'RDB$'")
                    .arg(kFieldType));

    // An index is known by its table and columns; its own name only when someone chose it.
    QHash<QString, QString> keyOf;
    // Rows come ordered by index name and segment position. The first segment of an index starts
    // its key, e.g. "STOK(ID", and each later segment appends ",COL". An index with no segment
    // rows still gets a row from the left join, with NULL as its column.
    for (const QStringList &segment : rows(tr,
                                           "select i.RDB$INDEX_NAME, i.RDB$RELATION_NAME, s.RDB$FIELD_NAME "
                                           "from RDB$INDICES i left join RDB$INDEX_SEGMENTS s on "
                                           "s.RDB$INDEX_NAME = i.RDB$INDEX_NAME "
                                           "order by i.RDB$INDEX_NAME, s.RDB$FIELD_POSITION")) {
        // operator[] inserts an empty string on first use. An empty key therefore marks the first
        // segment of an index.
        QString &key = keyOf[segment[0]];
        key = key.isEmpty() ? segment[1] + "(" + segment[2] : key + "," + segment[2];
    }
    // Closes each key, so "STOK(ID" becomes "STOK(ID)".
    for (QString &key : keyOf)
        key += ")";
    QStringList indexes;
    // One line per user index: its name (blank when generated), its table and columns, its flags
    // and expression. For a foreign key, the line shows the referenced index's table and columns
    // instead of that index's name.
    for (const QStringList &index :
         rows(tr,
              "select RDB$INDEX_NAME, coalesce(RDB$UNIQUE_FLAG, 0), coalesce(RDB$INDEX_TYPE, 0), "
              "coalesce(RDB$INDEX_INACTIVE, 0), RDB$EXPRESSION_SOURCE, RDB$FOREIGN_KEY "
              "from RDB$INDICES where coalesce(RDB$SYSTEM_FLAG, 0) = 0"))
        indexes << QStringList {madeUp(index[0]) ? "" : index[0],
                                keyOf.value(index[0]),
                                index[1],
                                index[2],
                                index[3],
                                index[4],
                                index[5] == "NULL" ? "" : keyOf.value(index[5])}
                       .join(" | ");
    // No removeDuplicates here, so two identical indexes show as two lines and a count difference
    // is caught.
    indexes.sort();
    schema["indexes"] = indexes;

    // Read without a system-flag filter, so any trigger that a CHECK constraint names can be
    // looked up by name.
    QHash<QString, QString> triggerSource;
    for (const QStringList &trigger : rows(tr, "select RDB$TRIGGER_NAME, RDB$TRIGGER_SOURCE from RDB$TRIGGERS"))
        triggerSource.insert(trigger[0], trigger[1]);
    QStringList constraints;
    // The left joins give one row per constraint, or more when RDB$CHECK_CONSTRAINTS holds several
    // rows for it. Repeated lines are removed after sorting.
    for (const QStringList &constraint :
         rows(tr,
              "select rc.RDB$CONSTRAINT_NAME, rc.RDB$RELATION_NAME, rc.RDB$CONSTRAINT_TYPE, rc.RDB$INDEX_NAME, "
              "cc.RDB$TRIGGER_NAME, rf.RDB$UPDATE_RULE, rf.RDB$DELETE_RULE from RDB$RELATION_CONSTRAINTS rc "
              "left join RDB$CHECK_CONSTRAINTS cc on cc.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME "
              "left join RDB$REF_CONSTRAINTS rf on rf.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME")) {
        // Primary, unique and foreign keys are described through their index key from keyOf. A
        // CHECK is described by its trigger's source text.
        const QString &type = constraint[2];
        // NOT NULL names its column where CHECK names its trigger.
        const QString detail = type == "NOT NULL" ? constraint[4]
            : type == "CHECK"                     ? triggerSource.value(constraint[4])
                                                  : keyOf.value(constraint[3]);
        // Generated constraint names are blanked. The update and delete rules are NULL for
        // anything that is not a foreign key.
        constraints << QStringList {madeUp(constraint[0]) ? "" : constraint[0],
                                    constraint[1],
                                    type,
                                    detail,
                                    constraint[5],
                                    constraint[6]}
                           .join(" | ");
    }
    constraints.sort();
    constraints.removeDuplicates();
    schema["constraints"] = constraints;

    // Only user triggers are listed, with their names, so the triggers behind CHECK constraints
    // appear only through the constraint lines.
    schema["triggers"] = lines(tr,
                               "select RDB$TRIGGER_NAME, RDB$RELATION_NAME, RDB$TRIGGER_SEQUENCE, RDB$TRIGGER_TYPE, "
                               "coalesce(RDB$TRIGGER_INACTIVE, 0), RDB$TRIGGER_SOURCE from RDB$TRIGGERS "
                               "where coalesce(RDB$SYSTEM_FLAG, 0) = 0");
    // Initial value and increment only. The current values are part of the data and are compared
    // by contentOf instead.
    schema["generators"] = lines(tr,
                                 "select RDB$GENERATOR_NAME, RDB$INITIAL_VALUE, RDB$GENERATOR_INCREMENT "
                                 "from RDB$GENERATORS where coalesce(RDB$SYSTEM_FLAG, 0) = 0");
    schema["procedures"] = lines(tr,
                                 "select RDB$PROCEDURE_NAME, coalesce(RDB$PROCEDURE_TYPE, 0), RDB$PROCEDURE_SOURCE "
                                 "from RDB$PROCEDURES where coalesce(RDB$SYSTEM_FLAG, 0) = 0");
    // Each parameter's type is read through its source domain, and its collation falls back to
    // that domain's collation.
    schema["procedure parameters"] = lines(
        tr,
        QString("select p.RDB$PROCEDURE_NAME, p.RDB$PARAMETER_NAME, p.RDB$PARAMETER_TYPE, p.RDB$PARAMETER_NUMBER, %1, "
                "coalesce(p.RDB$NULL_FLAG, 0), p.RDB$DEFAULT_SOURCE, coalesce(p.RDB$COLLATION_ID, f.RDB$COLLATION_ID) "
                "from RDB$PROCEDURE_PARAMETERS p join RDB$FIELDS f on f.RDB$FIELD_NAME = p.RDB$FIELD_SOURCE "
                "where coalesce(p.RDB$SYSTEM_FLAG, 0) = 0")
            .arg(kFieldType));
    schema["functions"] = lines(tr,
                                "select RDB$FUNCTION_NAME, RDB$FUNCTION_SOURCE from RDB$FUNCTIONS "
                                "where coalesce(RDB$SYSTEM_FLAG, 0) = 0");
    schema["exceptions"] = lines(tr,
                                 "select RDB$EXCEPTION_NAME, RDB$MESSAGE from RDB$EXCEPTIONS "
                                 "where coalesce(RDB$SYSTEM_FLAG, 0) = 0");
    // The transaction only reads. Committing it ends it before the map is returned.
    tr.commit();
    return schema;
}

// Every row of every table but SURUM (limited to the given columns when given) and
// every generator's value: what a step must leave as it found it.
using Columns = QMap<QString, QStringList>;

// Maps each user table except SURUM to its column names in position order. SURUM is left out
// because its row is exactly what every step changes. Callers remove the columns a step fills
// before reading content.
Columns columnsOf(Database &db)
{
    Transaction tr(&db, "columns");
    Columns columns;
    for (const QStringList &field : rows(tr,
                                         "select rf.RDB$RELATION_NAME, rf.RDB$FIELD_NAME from RDB$RELATION_FIELDS rf "
                                         "join RDB$RELATIONS r on r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME "
                                         "where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0 and r.RDB$RELATION_NAME <> 'SURUM' "
                                         "order by rf.RDB$RELATION_NAME, rf.RDB$FIELD_POSITION"))
        columns[field[0]] << field[1];
    tr.commit();
    return columns;
}

// Produces "TABLE: v1 | v2" lines for the listed columns, ordered by the first column within each
// table, with tables in map key order. Then one "NAME = value" line per user generator. Because
// the same Columns is passed before and after a step, columns added by the step are never read.
QStringList contentOf(Database &db, const Columns &columns)
{
    Transaction tr(&db, "content");
    QStringList content;
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        // A table whose every column a step fills has nothing left to keep.
        if (it.value().isEmpty())
            continue;
        // Every table's first column is its key.
        for (const QStringList &row : rows(tr, "select " + it.value().join(", ") + " from " + it.key() + " order by 1"))
            content << it.key() + ": " + row.join(" | ");
    }
    // gen_id with an increment of 0 reads a generator's current value without advancing it.
    for (const QStringList &generator : rows(tr,
                                             "select RDB$GENERATOR_NAME from RDB$GENERATORS "
                                             "where coalesce(RDB$SYSTEM_FLAG, 0) = 0"))
        content << generator[0] + " = "
                + Query::scalar(&tr, "select gen_id(" + generator[0] + ", 0) from RDB$DATABASE").toString();
    tr.commit();
    return content;
}

// Rows of every table of version 0, with Turkish text, money, dates and blobs.
const char *const kCatalogueRows[] = {
    "insert into FIRMA_TANIM (FIRMA_KODU, UNVANI, DATA_YOL, NOTLAR) values ('Merkez', 'Çiçek Gıda Ltd.', 'MERKEZ', "
    "'İlk şube')",
    "insert into KULLANICI (KULLANICI_ADI, SIFRE, YONETICI, ADI_SOYADI) values ('ayse', 'x', 'True', 'Ayşe Yılmaz')",
};
// The statements run in this order in one transaction. The expected values of the step rows assume
// that KATEGORI, the STOK rows Beyaz Peynir and Ekmek, and BEKLET come out with IDs 1, 1, 2 and 1.
// The KDV texts '10' and '% 1,5' are what steps 6 to 8 read as 10.00 and 1.50.
const char *const kCompanyRows[] = {
    "insert into KATEGORI (KATEGORI) values ('Şarküteri')",
    "insert into BIRIM (BIRIM) values ('Kg')",
    "insert into STOK (STOK_ADI, BARKOD, BIRIM, ALIS_FIYAT, SATIS_FIYAT, KDV, KATEGORI_ID, KISAYOL) "
    "values ('Beyaz Peynir', '8690000000017', 'Kg', 80.5, 129.9, '10', 1, 1)",
    "insert into STOK (STOK_ADI, BARKOD, BIRIM, SATIS_FIYAT, KDV) values ('Ekmek', '8690000000024', 'Adet', 10, '% "
    "1,5')",
    "insert into STOK_HAREKET (STOK_ID, TARIH, SAAT, MIKTAR, FIYAT, GIRIS_CIKIS, EVRAK_NO) "
    "values (1, '01.03.2024', '10:15', 2.345, 129.9, 2, '000041')",
    // A receipt of the till: three loaves paid by card.
    "insert into STOK_HAREKET (STOK_ID, TARIH, SAAT, MIKTAR, FIYAT, GIRIS_CIKIS, EVRAK_NO, ISLEM_YERI, KULLANICI, "
    "ODEME) values (2, '01.03.2024', '10:20', 3, 10, 2, '000042', 2, 'Ayşe Yılmaz', 2)",
    "insert into TMP_SATIS (STOK_ID, TARIH, SAAT, MIKTAR, FIYAT, ISK_ORAN, GIRIS_CIKIS, KULLANICI) "
    "values (1, '02.03.2024', '09:00', 1, 129.9, 10, 2, 'Ayşe Yılmaz')",
    "insert into BEKLET (KULLANICI, TARIH) values ('Ayşe Yılmaz', '02.03.2024 09:30')",
    "insert into BEKLET_STOK (BEKLET_ID, STOK_ID, MIKTAR, FIYAT) values (1, 2, 3, 10)",
    "insert into OZEL_BARKOD (ISARET_KODU, FIYAT_MIKTAR, PLU_UZUNLUK, FM_UZUNLUK, ONDALIK_UZUNLUK) values (27, 1, 5, "
    "5, 3)",
    "insert into KUR (USD, EURO) values (32.123456, 35.5)",
    // The money decimals left empty, as the row the receipt counter made for a new company.
    "insert into TANIMLAR (PARA_ONDALIK, MIKTAR_ONDALIK, FIS_NO) values (null, 4, '000041')",
    "insert into BARKOD (STOK_KART_ID, BASIM_ADEDI, OZELALAN1) values (1, 4, 'Raf 3')",
};

// Inserts the sample rows of the given kind and commits them together.
void fill(Database &db, SchemaKind kind)
{
    Transaction tr(&db, "fill");
    if (kind == SchemaKind::Catalogue) {
        for (const char *statement : kCatalogueRows)
            Query::exec(&tr, QString::fromUtf8(statement));
    } else {
        for (const char *statement : kCompanyRows)
            Query::exec(&tr, QString::fromUtf8(statement));
    }
    tr.commit();
}

// Builds a database from the version-zero test script. schemaVersion reads 0 on it until step 1
// adds the version row.
void createVersionZero(const ConnectionParams &params, SchemaKind kind)
{
    setup::createDatabase(params, test::versionZeroScript(kind), kFast);
}

// Opens a separate attachment and overwrites NUMARA in every SURUM row. The tests use it to make a
// database claim a version the program does not know.
void setVersion(const ConnectionParams &params, int version)
{
    Database db;
    db.open(params);
    Transaction tr(&db, "t");
    Query::exec(&tr, "update SURUM set NUMARA = :N", {{"N", version}});
    tr.commit();
}

// Returns file names, not paths, of the .yedek files directly in the folder, sorted by name so
// that whole lists can be compared.
QStringList backups(const QString &folder)
{
    return QDir(folder).entryList({"*.yedek"}, QDir::Files, QDir::Name);
}

// A data folder as the setup tool made it before databases kept a version: the
// catalogue with a company and a user, the template, and the company's own database
// with a few rows.
void makeVersionZeroFolder(const QString &folder)
{
    // The template may lie in a subfolder, so that folder is created first. A failed QVERIFY
    // returns only from this helper.
    QVERIFY(QDir().mkpath(QFileInfo(datafiles::templatePath(folder)).absolutePath()));
    const ConnectionParams catalogue(datafiles::cataloguePath(folder));
    createVersionZero(catalogue, SchemaKind::Catalogue);
    createVersionZero(ConnectionParams(datafiles::templatePath(folder)), SchemaKind::Company);
    // The login test expects this file to be backed up as MERKEZ.Fdb.surum0.yedek, so its name
    // must stay as written.
    const ConnectionParams company(QDir(folder).filePath("MERKEZ.Fdb"));
    createVersionZero(company, SchemaKind::Company);
    Database db;
    db.open(catalogue);
    fill(db, SchemaKind::Catalogue);
    Transaction tr(&db, "t");
    // fill stores 'x' as the password. The login needs the hash of kPassword, so it is replaced
    // after the rows are in.
    Query::exec(&tr, "update KULLANICI set SIFRE = :S", {{"S", password::hash(kPassword)}});
    tr.commit();
    // The same Database object is then opened on the company file to receive the company rows.
    db.open(company);
    fill(db, SchemaKind::Company);
}

// One run of the program's login over a data folder.
struct LoginRun {
    // dataFolder is set before the form is built, so the form sees the test folder from the start.
    LoginRun(const QString &programDir, const QString &dataFolder)
        : context(programDir)
    {
        context.db.dataFolder = dataFolder;
        login = std::make_unique<TFrm_Giris>(context);
    }
    // Deletes the main window a successful login created. When the login failed, mainWindow() is
    // null and deleting it does nothing.
    ~LoginRun() { delete login->mainWindow(); }
    // Fills the company, user and password fields and presses OK. Success is judged only by
    // whether a main window now exists.
    bool logIn()
    {
        login->cb_firma->setEditText("Merkez");
        login->ed_kullanici->setText("ayse");
        login->ed_sifre->setText(kPassword);
        login->bt_tamam->click();
        return login->mainWindow() != nullptr;
    }

    // Declared before login, so it is destroyed after it. The form's context stays alive while the
    // form is torn down.
    AppContext context;
    std::unique_ptr<TFrm_Giris> login;
};

} // namespace

// Each private slot is a test; a slot ending in _data feeds rows to the slot of the same name.
// m_dir holds the files of tests that do not make their own folder, and m_programDir serves as the
// program directory for every LoginRun. Both temporary directories are removed when the object is
// destroyed.
class TestMigration : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void stepsAndScriptsGiveOneSchema_data();
    void stepsAndScriptsGiveOneSchema();
    void stepAddsItsPartAndKeepsData_data();
    void stepAddsItsPartAndKeepsData();
    void linesOfProductsWithoutRateAndSettingsRow();
    void setupToolMakesCurrentDatabases();
    void loginMigratesAnOldDataFolder();
    void newerDatabaseIsRefused_data();
    void newerDatabaseIsRefused();
    void loginRefusesNewerDatabases();
    void backupNeverOverwritesAnEarlierOne();
    void noBackupWhileAnotherAttachmentHasTheFile();
    void failedStepLeavesTheVersionBefore();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QTemporaryDir m_programDir;
};

void TestMigration::stepsAndScriptsGiveOneSchema_data()
{
    QTest::addColumn<SchemaKind>("kind");
    QTest::newRow("catalogue") << SchemaKind::Catalogue;
    QTest::newRow("company") << SchemaKind::Company;
}

// The same kind of database is made twice: once by the current creation script, and once by the
// version-zero script followed by every step. Their schemas are then required to match line for
// line. The data tag is part of each file name, so the two rows do not collide in m_dir.
void TestMigration::stepsAndScriptsGiveOneSchema()
{
    QFETCH(SchemaKind, kind);
    const QString tag = QString::fromUtf8(QTest::currentDataTag());
    const ConnectionParams fresh(path(tag + "_ddl.fdb"));
    setup::createDatabase(fresh, kind == SchemaKind::Catalogue ? setup::catalogueScript() : setup::companyScript(),
                          kFast);
    const ConnectionParams old(path(tag + "_goc.fdb"));
    createVersionZero(old, kind);

    Database made;
    made.open(fresh);
    // The script's row carries the number of the last step.
    QCOMPARE(schemaVersion(made), currentSchemaVersion(kind));
    Database migrated;
    migrated.open(old);
    QCOMPARE(schemaVersion(migrated), 0);
    // No target version is given, and the toVersion checks show that every step runs.
    const MigrationResult result = migrate(migrated, kind, MigrationOptions {false});
    QCOMPARE(result.fromVersion, 0);
    QCOMPARE(result.toVersion, currentSchemaVersion(kind));
    QCOMPARE(schemaVersion(migrated), currentSchemaVersion(kind));

    const Schema expected = schemaOf(made);
    const Schema actual = schemaOf(migrated);
    // These guards keep the comparison from passing vacuously, for example when both reads came
    // back empty.
    QVERIFY(expected.value("relations").size() > 1);
    QVERIFY(expected.value("fields").size() > 10);
    QString differences;
    // Every kind is compared before failing, so one run reports all mismatches, each side's
    // surplus listed separately.
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        const QStringList &want = it.value();
        const QStringList got = actual.value(it.key());
        QStringList onlyScript, onlySteps;
        for (const QString &line : want)
            if (!got.contains(line))
                onlyScript << line;
        for (const QString &line : got)
            if (!want.contains(line))
                onlySteps << line;
        if (!onlyScript.isEmpty() || !onlySteps.isEmpty())
            differences += QString("\n%1 differ.\nOnly from the script:\n  %2\nOnly from the steps:\n  %3")
                               .arg(it.key(), onlyScript.join("\n  "), onlySteps.join("\n  "));
    }
    QVERIFY2(differences.isEmpty(), qPrintable(differences));
}

// The expected texts are traced from fill's rows. For step 5, each movement with GIRIS_CIKIS 2
// counts as out: 2.345 of product 1 and 3 of product 2 give CIKIS 2.3450 and 3.0000, and
// SP_STOK_MEVCUT then reports -2.3450 and -3.0000. For step 12, the till receipt 000042 of 3 × 10
// gives TUTAR 30.00, and its null KASA_NO prints as 0.
void TestMigration::stepAddsItsPartAndKeepsData_data()
{
    QTest::addColumn<SchemaKind>("kind");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("check"); // a statement that works only after the step
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("filled"); // TABLE.COLUMN the step fills: the rest of the data must stay
    QTest::newRow("catalogue 1: version row") << SchemaKind::Catalogue << 1 << "select NUMARA from SURUM"
                                              << "1" << QStringList();
    QTest::newRow("company 1: version row") << SchemaKind::Company << 1 << "select NUMARA from SURUM"
                                            << "1" << QStringList();
    // The counts equal the rows fill inserted: one basket line and two movements. The new column
    // starts out null in every row.
    QTest::newRow("company 2: till numbers")
        << SchemaKind::Company << 2
        << "select (select count(*) from TMP_SATIS where KASA_NO is null) || ' ' "
           "|| (select count(*) from STOK_HAREKET where KASA_NO is null) from RDB$DATABASE"
        << "1 2" << QStringList();
    // The step sets KASA_NO itself, so both KASA_NO columns are listed as filled and excluded from
    // the unchanged-data comparison.
    QTest::newRow("company 3: lines and parked sales kept are till 1's, with the basket's index")
        << SchemaKind::Company << 3
        << "select (select count(*) from TMP_SATIS where KASA_NO = 1) || '/' || (select count(*) from TMP_SATIS) || ' "
           "' "
           "|| (select count(*) from BEKLET where KASA_NO = 1) || '/' || (select count(*) from BEKLET) || ' ' "
           "|| (select count(*) from RDB$INDICES where RDB$INDEX_NAME = 'IX_TMP_SATIS_KASA_NO') from RDB$DATABASE"
        << "1/1 1/1 1" << QStringList {"TMP_SATIS.KASA_NO", "BEKLET.KASA_NO"};
    QTest::newRow("company 4: table of stock in and out")
        << SchemaKind::Company << 4 << "select count(*) from STOK_MEVCUT"
        << "0" << QStringList();
    // The one movement takes 2.345 out of Beyaz Peynir; Ekmek never moved.
    QTest::newRow("company 5: stock in and out filled from the movements, read by SP_STOK_MEVCUT")
        << SchemaKind::Company << 5
        << "select (select list(STOK_ID || ':' || GIRIS || ':' || CIKIS) from STOK_MEVCUT) || ' ' "
           "|| (select list(OP_STOK_ID || ':' || OP_MEVCUT) from SP_STOK_MEVCUT) from RDB$DATABASE"
        << "1:0.0000:2.3450,2:0.0000:3.0000 1:-2.3450,2:-3.0000"
        << QStringList {"STOK_MEVCUT.STOK_ID", "STOK_MEVCUT.GIRIS", "STOK_MEVCUT.CIKIS"};
    // After step 6 the new KDV columns are still null in each kept line: 1, 1 and 2 rows.
    // KDV_ORANI reads '10' as 10.00 and '% 1,5' as 1.50. The list separator is ';' because the
    // rates are joined with it.
    QTest::newRow("company 6: VAT rate columns and the reading of a product's rate")
        << SchemaKind::Company << 6
        << "select (select count(*) from TMP_SATIS where KDV is null) || ' ' "
           "|| (select count(*) from BEKLET_STOK where KDV is null) || ' ' "
           "|| (select count(*) from STOK_HAREKET where KDV is null) || ' ' "
           "|| (select list(KDV_ORANI(KDV), ';') from STOK) from RDB$DATABASE"
        << "1 1 2 10.00;1.50" << QStringList();
    // The basket line and the first movement are Beyaz Peynir's ('10'), the parked line and the
    // second movement Ekmek's ('% 1,5').
    QTest::newRow("company 7: lines kept take their product's rate")
        << SchemaKind::Company << 7
        << "select (select list(KDV) from TMP_SATIS) || ' ' || (select list(KDV) from BEKLET_STOK) || ' ' "
           "|| (select list(KDV) from STOK_HAREKET) from RDB$DATABASE"
        << "10.00 1.50 10.00,1.50" << QStringList {"TMP_SATIS.KDV", "BEKLET_STOK.KDV", "STOK_HAREKET.KDV"};
    // The one TANIMLAR row has no default rate yet. KDV_ORANI of 'yok' is null, printed as 'null'
    // through coalesce.
    QTest::newRow("company 8: default VAT rate of new products; a rate text that cannot be read is no rate")
        << SchemaKind::Company << 8
        << "select (select count(*) from TANIMLAR where VARSAYILAN_KDV is null) || ' ' "
           "|| (select list(KDV_ORANI(KDV), ';') from STOK) || ' ' || coalesce(KDV_ORANI('yok'), 'null') "
           "from RDB$DATABASE"
        << "1 10.00;1.50 null" << QStringList();
    // The empty money decimals are filled, the quantity decimals kept; no second row.
    QTest::newRow("company 9: empty decimals filled")
        << SchemaKind::Company << 9
        << "select list(PARA_ONDALIK || ' ' || MIKTAR_ONDALIK) || ' ' || count(*) from TANIMLAR"
        << "2 4 1" << QStringList {"TANIMLAR.PARA_ONDALIK"};
    // Only the four new tables are counted. Each is empty, so the sum is 0.
    QTest::newRow("company 10: tables of payments, shifts, cash in and out and the record of voids")
        << SchemaKind::Company << 10
        << "select (select count(*) from FIS_ODEME) + (select count(*) from KASA_VARDIYA) "
           "+ (select count(*) from KASA_PARA) + (select count(*) from ISLEM_KAYDI) from RDB$DATABASE"
        << "0" << QStringList();
    // Counts only the five named triggers, so each one must exist after the step.
    QTest::newRow("company 11: keys, indexes and the record that cannot change")
        << SchemaKind::Company << 11
        << "select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME in ('FIS_ODEME_BI', 'KASA_VARDIYA_BI', "
           "'KASA_PARA_BI', 'ISLEM_KAYDI_BI', 'ISLEM_KAYDI_DEGISMEZ')"
        << "5" << QStringList();
    // Only the till's receipt is a sale: the manual movement pays nothing.
    QTest::newRow("company 12: receipts posted so far paid as their movements say")
        << SchemaKind::Company << 12
        << "select list(coalesce(KASA_NO, 0) || ':' || FIS_NO || ':' || ODEME || ':' || GIRIS_CIKIS || ':' || TUTAR "
           "|| ':' || TARIH || ':' || SAAT || ':' || KULLANICI) from FIS_ODEME"
        << "0:000042:2:2:30.00:2024-03-01:10:20:00.0000:Ayşe Yılmaz"
        << QStringList {"FIS_ODEME.ID",          "FIS_ODEME.KASA_NO",   "FIS_ODEME.FIS_NO", "FIS_ODEME.ODEME",
                        "FIS_ODEME.GIRIS_CIKIS", "FIS_ODEME.TUTAR",     "FIS_ODEME.TARIH",  "FIS_ODEME.SAAT",
                        "FIS_ODEME.KULLANICI",   "FIS_ODEME.VARDIYA_ID"};
    // Only the new table is checked; it is expected to exist and be empty.
    QTest::newRow("company 13: the sales tills send from their local copies")
        << SchemaKind::Company << 13 << "select count(*) from KASA_GUNLUK"
        << "0" << QStringList();
}

// Each row gets its own file, brought to the version just before the step. A snapshot of all data
// outside the filled columns is taken, exactly one step is run, and then the row's check statement
// and the unchanged data are verified.
void TestMigration::stepAddsItsPartAndKeepsData()
{
    QFETCH(SchemaKind, kind);
    QFETCH(int, step);
    QFETCH(QString, check);
    QFETCH(QString, expected);
    QFETCH(QStringList, filled);
    // int(kind) is in the name, so step 1 of the catalogue and step 1 of the company use different
    // files.
    const ConnectionParams params(path(QString("adim_%1_%2.fdb").arg(int(kind)).arg(step)));
    createVersionZero(params, kind);
    Database db;
    db.open(params);
    fill(db, kind);
    // The second option caps the target version; here the database stops one step short.
    QCOMPARE(migrate(db, kind, MigrationOptions {false, step - 1}).toVersion, step - 1);
    // Columns are read before the step, and the columns it fills are removed. For step 3, KASA_NO
    // already exists from step 2 and is dropped from the snapshot here.
    Columns before = columnsOf(db);
    for (const QString &column : filled)
        before[column.section('.', 0, 0)].removeAll(column.section('.', 1));
    const QStringList content = contentOf(db, before);
    // Requires more than two lines, so an empty or near-empty snapshot cannot pass the comparison
    // vacuously.
    QVERIFY(content.size() > 2);

    // This run must move exactly one version, from step - 1 to step.
    const MigrationResult result = migrate(db, kind, MigrationOptions {false, step});
    QCOMPARE(result.fromVersion, step - 1);
    QCOMPARE(result.toVersion, step);
    QCOMPARE(schemaVersion(db), step);
    Transaction tr(&db, "check");
    QCOMPARE(Query::scalar(&tr, check).toString(), expected);
    tr.commit();
    // A sequence the step makes is new, not changed, and the key sequence of a table whose
    // keys the step fills moves with them: the other sequences must stay.
    const auto nameOf = [](const QString &line) { return line.section(" = ", 0, 0); };
    // Table lines are always compared. A GEN_ line is compared only if that generator existed
    // before the step and its table's ID is not among the filled columns. Example:
    // "GEN_FIS_ODEME_ID" gives mid(4) "FIS_ODEME_ID", then chopped(3) "FIS_ODEME", then
    // "FIS_ODEME.ID", which step 12 fills, so that generator is left out on both sides.
    const auto keptSequence = [&](const QString &line) {
        return !line.startsWith("GEN_")
            || (!filled.contains(nameOf(line).mid(4).chopped(3) + ".ID")
                && std::any_of(content.begin(), content.end(),
                               [&](const QString &kept) { return nameOf(kept) == nameOf(line); }));
    };
    // Both lists are filtered the same way and then compared in order, which contentOf keeps fixed
    // for tables.
    QStringList after = contentOf(db, before);
    after.removeIf([&](const QString &line) { return !keptSequence(line); });
    QStringList expectedContent = content;
    expectedContent.removeIf([&](const QString &line) { return !keptSequence(line); });
    QCOMPARE(after, expectedContent);
}

// Lines made at 0 % only because their product had no readable rate (or no product) get
// that fact back, lines of a product at 0 % keep it; a company without a settings row gets
// the row a new company starts with.
void TestMigration::linesOfProductsWithoutRateAndSettingsRow()
{
    // The file is made without fill, so there are no TANIMLAR rows, and only the products and
    // sales added here exist.
    const ConnectionParams params(path("oransiz.fdb"));
    createVersionZero(params, SchemaKind::Company);
    Database db;
    db.open(params);
    {
        Transaction tr(&db, "fill");
        // The three kinds of product rate: a text that is not a rate, a readable 0, and no rate at
        // all.
        Query::exec(&tr, "insert into STOK (ID, STOK_ADI, KDV) values (1, 'Poşet', 'yok')");
        Query::exec(&tr, "insert into STOK (ID, STOK_ADI, KDV) values (2, 'Su', '0')");
        Query::exec(&tr, "insert into STOK (ID, STOK_ADI) values (3, 'Çay')");
        tr.commit();
    }
    // Adds one basket line and one outgoing movement for each product, and for product 99, which
    // does not exist.
    const auto sell = [&] {
        Transaction tr(&db, "sell");
        for (int product : {1, 2, 3, 99}) {
            Query::exec(&tr, "insert into TMP_SATIS (STOK_ID, MIKTAR, FIYAT) values (:S, 1, 1)", {{"S", product}});
            Query::exec(&tr, "insert into STOK_HAREKET (STOK_ID, MIKTAR, FIYAT, GIRIS_CIKIS) values (:S, 1, 1, 2)",
                        {{"S", product}});
        }
        tr.commit();
    };
    // The first sale happens at version 0, before any KDV column exists. Its lines get their rates
    // from the steps.
    sell();
    QCOMPARE(migrate(db, SchemaKind::Company, MigrationOptions {false, 8}).toVersion, 8);
    // The second sale happens after step 8, so the database itself sets the rate of these lines.
    sell();
    // Null rates print as 'yok'. Ordering by ID puts the four lines from before step 8 first and
    // the four made after it last.
    const QString kdv = "select list(coalesce(KDV, 'yok'), ' ') from (select KDV from %1 order by ID)";
    const auto rates = [&](const QString &table) {
        Transaction tr(&db, "read");
        const QString list = Query::scalar(&tr, kdv.arg(table)).toString();
        tr.commit();
        return list;
    };
    // Before step 8 every line got 0 %; since, only the product whose text reads "0".
    QCOMPARE(rates("TMP_SATIS"), "0.00 0.00 0.00 0.00 yok 0.00 yok yok");
    // The remaining steps run. Only the first four lines change; the four made after step 8
    // already match.
    migrate(db, SchemaKind::Company, MigrationOptions {false});
    for (const char *table : {"TMP_SATIS", "STOK_HAREKET"})
        QCOMPARE(rates(QString::fromLatin1(table)), "yok 0.00 yok yok yok 0.00 yok yok");
    Transaction tr(&db, "read");
    // The row this test never made is created by the migration: 2 money decimals, 3 quantity
    // decimals, and no receipt number or default rate.
    QCOMPARE(Query::scalar(&tr,
                           "select list(PARA_ONDALIK || ' ' || MIKTAR_ONDALIK || ' ' || coalesce(FIS_NO, '-') "
                           "|| ' ' || coalesce(VARSAYILAN_KDV, '-')) from TANIMLAR")
                 .toString(),
             "2 3 - -");
    tr.commit();
}

// Databases made by the setup tool already carry the current version. Migrating them does nothing
// and leaves no copy, neither beside the catalogue nor beside the template.
void TestMigration::setupToolMakesCurrentDatabases()
{
    QTemporaryDir folder;
    // Makes the catalogue and the template in a fresh folder. copyTemplate then adds a company
    // database named YENI.
    setup::createDataFolder(folder.path(), kFast);
    const QString copy = setup::copyTemplate(folder.path(), "YENI");
    const QList<QPair<QString, SchemaKind>> files {{datafiles::cataloguePath(folder.path()), SchemaKind::Catalogue},
                                                   {datafiles::templatePath(folder.path()), SchemaKind::Company},
                                                   {copy, SchemaKind::Company}};
    for (const auto &[file, kind] : files) {
        Database db;
        db.open(ConnectionParams(file));
        const MigrationResult result = migrate(db, kind);
        QCOMPARE(result.fromVersion, currentSchemaVersion(kind));
        QVERIFY(!result.changed());
        QVERIFY(result.backupPath.isEmpty());
    }
    QCOMPARE(backups(folder.path()), QStringList());
    QCOMPARE(backups(QFileInfo(datafiles::templatePath(folder.path())).absolutePath()), QStringList());
}

// Logs in over a version-zero folder. The catalogue is migrated when the login window prepares,
// and the company when the user logs in. Each is copied first, and the second login finds nothing
// to do.
void TestMigration::loginMigratesAnOldDataFolder()
{
    QTemporaryDir folder;
    makeVersionZeroFolder(folder.path());
    const QString catalogue = datafiles::cataloguePath(folder.path());
    const QString company = folder.filePath("MERKEZ.Fdb");
    // The recorder outlives both runs, so any message box shown in either one fails the empty-list
    // checks.
    test::MessageRecorder recorder;
    {
        LoginRun run(m_programDir.path(), folder.path());
        // The catalogue is brought up when the login window opens it, before the company list is read.
        QVERIFY(run.login->prepare());
        // A backup is named after the file plus the version it leaves, here 0.
        QCOMPARE(backups(folder.path()), QStringList {"FIRMA.FDB.surum0.yedek"});
        QCOMPARE(schemaVersion(run.context.dmFirma->IBDatabase), currentSchemaVersion(SchemaKind::Catalogue));
        // The single company is the FIRMA_TANIM row that fill inserted.
        QCOMPARE(run.login->cb_firma->count(), 1);
        // The company's database, when the login opens it.
        QVERIFY(run.logIn());
        QCOMPARE(recorder.texts(), QStringList());
        QCOMPARE(backups(folder.path()), (QStringList {"FIRMA.FDB.surum0.yedek", "MERKEZ.Fdb.surum0.yedek"}));
        Database &db = run.context.dm->IBDatabase;
        QCOMPARE(schemaVersion(db), currentSchemaVersion(SchemaKind::Company));
        Transaction tr(&db, "t");
        QCOMPARE(Query::scalar(&tr, "select first 1 STOK_ADI from STOK order by ID").toString(), "Beyaz Peynir");
        // 116.91 is 129.9 × 0.9: the one basket line's price with its ISK_ORAN of 10 taken off.
        QCOMPARE(Query::scalar(&tr, "select sum(SATIR_TUTAR) from TMP_SATIS").toString(), "116.91");
        tr.commit();
    }
    // The copies are the databases as they were: version 0, with their rows, and as
    // private as the files they copy.
    for (const QString &file : {catalogue, company}) {
        const QString backup = file + ".surum0.yedek";
        // A copy must carry the same permissions as the database it copies.
        QCOMPARE(QFile::permissions(backup), QFile::permissions(file));
        Database db;
        db.open(ConnectionParams(backup));
        QCOMPARE(schemaVersion(db), 0);
        Transaction tr(&db, "t");
        const QString table = file == catalogue ? QString("KULLANICI") : QString("STOK_HAREKET");
        // The copies still hold the rows fill inserted: one user in the catalogue, two movements
        // in the company.
        QCOMPARE(Query::scalar(&tr, "select count(*) from " + table).toInt(), file == catalogue ? 1 : 2);
        tr.commit();
    }
    // The next login finds both databases current: no step, no second copy.
    LoginRun again(m_programDir.path(), folder.path());
    QVERIFY(again.login->prepare());
    QVERIFY(again.logIn());
    QCOMPARE(recorder.texts(), QStringList());
    // Still the two copies from the first login; the second login made none.
    QCOMPARE(backups(folder.path()).size(), 2);
}

void TestMigration::newerDatabaseIsRefused_data()
{
    QTest::addColumn<SchemaKind>("kind");
    QTest::newRow("catalogue") << SchemaKind::Catalogue;
    QTest::newRow("company") << SchemaKind::Company;
}

// A database one version ahead of the program is rejected with a DbError naming its path. Its
// version is left as it was, and no copy is made.
void TestMigration::newerDatabaseIsRefused()
{
    QFETCH(SchemaKind, kind);
    const ConnectionParams params(path(QString("yeni_%1.fdb").arg(QString::fromUtf8(QTest::currentDataTag()))));
    setup::createDatabase(params, kind == SchemaKind::Catalogue ? setup::catalogueScript() : setup::companyScript(),
                          kFast);
    setVersion(params, currentSchemaVersion(kind) + 1);
    Database db;
    db.open(params);
    try {
        migrate(db, kind);
        QFAIL("a newer database was taken");
    } catch (const DbError &error) {
        QVERIFY2(error.message().startsWith("Veritabanı bu programdan daha yeni bir sürümde"),
                 qPrintable(error.message()));
        QVERIFY(error.message().contains(params.path));
    }
    QCOMPARE(schemaVersion(db), currentSchemaVersion(kind) + 1);
    // m_dir is shared by all tests, so only copies of this test's yeni_ files are looked for.
    QCOMPARE(backups(m_dir.path()).filter("yeni_"), QStringList());
}

// Both databases are brought up to date outside the login, so the later refusals can be checked to
// add no copies. The company is made newer first, then the catalogue as well.
void TestMigration::loginRefusesNewerDatabases()
{
    QTemporaryDir folder;
    makeVersionZeroFolder(folder.path());
    const ConnectionParams catalogue(datafiles::cataloguePath(folder.path()));
    const ConnectionParams company(folder.filePath("MERKEZ.Fdb"));
    for (const ConnectionParams &params : {catalogue, company}) {
        Database db;
        db.open(params);
        // The path decides the kind, since the loop visits both files.
        migrate(db, params.path == catalogue.path ? SchemaKind::Catalogue : SchemaKind::Company);
    }
    const QStringList copies = backups(folder.path());
    setVersion(company, currentSchemaVersion(SchemaKind::Company) + 1);
    {
        // The company's database newer: no main window, the login stays, the database is let go.
        test::MessageRecorder recorder;
        LoginRun run(m_programDir.path(), folder.path());
        QVERIFY(run.login->prepare());
        // The catalogue is current, so prepare succeeds. Only the newer company database makes the
        // login fail, with one warning that names its file.
        QVERIFY(!run.logIn());
        QCOMPARE(recorder.messages().size(), 1);
        QVERIFY(recorder.texts().first().startsWith("Veritabanı bu programdan daha yeni bir sürümde"));
        QVERIFY(recorder.texts().first().contains("MERKEZ.Fdb"));
        QCOMPARE(recorder.messages().first().title, "Uyarı");
        // The refused company database must not stay attached.
        QVERIFY(!run.context.dm->IBDatabase.isOpen());
    }
    setVersion(catalogue, currentSchemaVersion(SchemaKind::Catalogue) + 1);
    {
        // The catalogue newer: the login window does not open, and the program ends.
        test::MessageRecorder recorder;
        LoginRun run(m_programDir.path(), folder.path());
        // With a newer catalogue, prepare itself fails and shows one message naming FIRMA.FDB.
        QVERIFY(!run.login->prepare());
        QCOMPARE(recorder.messages().size(), 1);
        QVERIFY(recorder.texts().first().contains("daha yeni bir sürümde"));
        QVERIFY(recorder.texts().first().contains("FIRMA.FDB"));
        QVERIFY(!run.context.dmFirma->IBDatabase.isOpen());
    }
    // Neither refusal wrote a copy.
    QCOMPARE(backups(folder.path()), copies);
}

// A file already at the backup name is kept. The copy takes the next free name instead, and the
// database is attached again afterwards.
void TestMigration::backupNeverOverwritesAnEarlierOne()
{
    const ConnectionParams params(path("ESKI.FDB"));
    createVersionZero(params, SchemaKind::Company);
    // Owner and group read-write, so the copy's permissions are checked against a chosen set.
    QFile::setPermissions(params.path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    // A copy left by an earlier migration that failed, say.
    QFile earlier(params.path + ".surum0.yedek");
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier copy");
    earlier.close();
    // With the plain name taken, the next name is ".surum0.2.yedek".
    QCOMPARE(backupFilePath(params.path, 0), params.path + ".surum0.2.yedek");

    Database db;
    db.open(params);
    const MigrationResult result = migrate(db, SchemaKind::Company);
    QCOMPARE(result.backupPath, params.path + ".surum0.2.yedek");
    // The earlier file's bytes are unchanged.
    QVERIFY(earlier.open(QIODevice::ReadOnly));
    QCOMPARE(earlier.readAll(), QByteArray("earlier copy"));
    QCOMPARE(QFile::permissions(result.backupPath), QFile::permissions(params.path));
    // The database is attached again after the copy and goes on working.
    QVERIFY(db.isOpen());
    Transaction tr(&db, "t");
    Query::exec(&tr, "insert into STOK (STOK_ADI) values ('Sonra')");
    tr.commit();
    // The copy was taken before any step ran, so it still reads version 0.
    Database copy;
    copy.open(ConnectionParams(result.backupPath));
    QCOMPARE(schemaVersion(copy), 0);
}

// While a second attachment holds the file, migrate refuses to copy it and changes nothing. Once
// that attachment closes, the copy gets the plain first name, since none was written before.
void TestMigration::noBackupWhileAnotherAttachmentHasTheFile()
{
    const ConnectionParams params(path("PAYLASILAN.FDB"));
    createVersionZero(params, SchemaKind::Company);
    // Opened before db, so it is a separate attachment to the same file when migrate runs.
    Database other;
    other.open(params);
    Database db;
    db.open(params);
    try {
        migrate(db, SchemaKind::Company);
        QFAIL("the file was copied while another attachment had it");
    } catch (const DbError &error) {
        QVERIFY2(error.message().contains("başka bir bağlantıda da açık"), qPrintable(error.message()));
    }
    QCOMPARE(schemaVersion(db), 0);
    QVERIFY(!QFile::exists(params.path + ".surum0.yedek"));
    other.close();
    QCOMPARE(migrate(db, SchemaKind::Company).backupPath, params.path + ".surum0.yedek");
}

// Step 1 fails on an object already named SURUM. The error names the version kept, the object and
// the copy already made. The database stays open at version 0, and a later retry succeeds with a
// second copy name.
void TestMigration::failedStepLeavesTheVersionBefore()
{
    // A procedure already named SURUM makes step 1 fail inside its transaction.
    const ConnectionParams params(path("ENGEL.FDB"));
    createVersionZero(params, SchemaKind::Catalogue);
    Database db;
    db.open(params);
    // Plain create procedure statements need a different terminator inside the body, so the script
    // switches it to ^ and back.
    db.executeScript(
        "set term ^ ;\ncreate procedure SURUM returns (A integer) as begin A = 1; suspend; end^\nset term ; ^");
    try {
        migrate(db, SchemaKind::Catalogue);
        QFAIL("the step went through");
    } catch (const DbError &error) {
        QVERIFY2(error.message().startsWith("Veritabanı 1. sürüme güncellenemedi; 0. sürümde kaldı"),
                 qPrintable(error.message()));
        QVERIFY(error.message().contains("SURUM"));
        QVERIFY(error.message().contains(params.path + ".surum0.yedek"));
    }
    // After the failed step the attachment remains usable.
    QVERIFY(db.isOpen());
    QCOMPARE(schemaVersion(db), 0);
    Transaction tr(&db, "t");
    // FIRMA_TANIM is still readable after the failure. It holds no rows because fill never ran on
    // this file.
    QCOMPARE(Query::scalar(&tr, "select count(*) from FIRMA_TANIM").toInt(), 0);
    tr.commit();
    // Once the obstacle is gone the step goes through; the copy of the first try stays.
    db.executeScript("drop procedure SURUM");
    const MigrationResult result = migrate(db, SchemaKind::Catalogue);
    QCOMPARE(result.toVersion, currentSchemaVersion(SchemaKind::Catalogue));
    // The first try's copy holds the plain name, so the retry writes ".surum0.2.yedek".
    QCOMPARE(result.backupPath, params.path + ".surum0.2.yedek");
}

KASIVA_TEST_MAIN(TestMigration)
#include "tst_migration.moc"
