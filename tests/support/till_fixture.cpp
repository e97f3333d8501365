/*
 * Sets up tests over the test databases. prepareCatalogue empties the catalogue and commits one
 * company, TEST, and three users in a single transaction. LoggedIn builds a context in its own
 * temporary program folder and opens that context's data modules over the databases, positioned on
 * that company and a named user. The constructor looks up rows that prepareCatalogue inserts.
 */
#include "till_fixture.h"

#include "datamodul.h"
#include "datamodul_firma.h"
#include "datamodul_rapor.h"
#include "query.h"
#include "test_databases.h"
#include "transaction.h"

namespace kasiva::test {

void LoggedIn::prepareCatalogue()
{
    auto &databases = TestDatabases::instance();
    databases.clearCatalogue();
    Transaction tr(&databases.catalogue(), QStringLiteral("setup"));
    Query::exec(&tr,
                QStringLiteral(
                    "insert into FIRMA_TANIM (FIRMA_KODU, UNVANI, DATA_YOL) values ('TEST', 'Test Market', 'TEST')"));
    Query::exec(&tr,
                QStringLiteral("insert into KULLANICI (KULLANICI_ADI, YONETICI, ADI_SOYADI) values ('yonetici', "
                               "'True', 'Yönetici Kişi')"));
    Query::exec(
        &tr,
        QStringLiteral(
            "insert into KULLANICI (KULLANICI_ADI, YONETICI, ADI_SOYADI) values ('kasiyer', 'False', 'Kasiyer Kişi')"));
    // A third user whose YONETICI is written 'TRUE' in capitals, beside the 'True' and 'False'
    // above.
    Query::exec(
        &tr,
        QStringLiteral(
            "insert into KULLANICI (KULLANICI_ADI, YONETICI, ADI_SOYADI) values ('buyuk', 'TRUE', 'Büyük Harf')"));
    tr.commit();
}

// m_programDir is declared before m_context, so the folder exists when its path is handed to the
// context.
LoggedIn::LoggedIn(const QString &userName)
    : m_context(std::make_unique<AppContext>(m_programDir.path()))
{
    auto &databases = TestDatabases::instance();
    m_context->db.dataFolder = databases.folder();
    m_context->createDataModules();
    TFrm_DataModule_Rapor::of(*m_context);
    TFrm_DataModule_Firma &firma = *m_context->dmFirma;
    firma.IBDatabase.open(databases.params(QStringLiteral("FIRMA.FDB")));
    firma.Tbl_Firmalar.open();
    firma.Tbl_Firmalar.locate(QStringLiteral("FIRMA_KODU"), QStringLiteral("TEST"));
    firma.Tbl_Kullanicilar.open();
    firma.Tbl_Kullanicilar.locate(QStringLiteral("KULLANICI_ADI"), userName);
    m_context->dm->open(databases.params(QStringLiteral("TEST.Fdb")));
}

LoggedIn::~LoggedIn() = default;

} // namespace kasiva::test
