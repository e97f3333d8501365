/*
 * Drives the program's main window over the shared test databases: start logs a user in, then
 * builds, prepares and shows the window, and stop tears both down in reverse order; seedSmallShop
 * fills the company database and scan types into the sale screen.
 */
#include "main_window_fixture.h"

#include "ana_form.h"
#include "query.h"
#include "satis_ekrani.h"
#include "test_databases.h"
#include "transaction.h"

#include <QLineEdit>
#include <QTest>

namespace kasiva::test {

MainWindow::MainWindow() = default;

MainWindow::~MainWindow()
{
    stop();
}

bool MainWindow::start(const QString &user, QSize size)
{
    // A second start first discards the previous window and login.
    stop();
    m_login = std::make_unique<LoggedIn>(user);
    m_window = new TFrm_Ana_Form(m_login->context());
    if (size.isValid())
        m_window->resize(size);
    // As the login does: prepared before it is shown.
    m_window->prepare();
    m_window->show();
    return QTest::qWaitForWindowActive(m_window);
}

void MainWindow::stop()
{
    // m_window is a QPointer, so a window already destroyed elsewhere reads as null and the delete
    // does nothing; the window goes before the login whose context it was built on.
    delete m_window;
    m_login.reset();
}

SatisEkrani *MainWindow::satis() const
{
    return m_window ? m_window->satisEkrani() : nullptr;
}

UrunButonlari *MainWindow::buttons() const
{
    return m_window ? m_window->urunButonlari() : nullptr;
}

void MainWindow::seedSmallShop()
{
    auto &databases = TestDatabases::instance();
    databases.clearCompany();
    Transaction tr(&databases.company(), QStringLiteral("setup"));
    for (const char *row : {"(1, 'Simit', '111', 7)", "(2, 'Ayran', '222', 10)", "(3, 'Çay', '333', 5)"})
        Query::exec(&tr,
                    QStringLiteral("insert into STOK (ID, STOK_ADI, BARKOD, SATIS_FIYAT) values ")
                        + QString::fromUtf8(row));
    Query::exec(&tr,
                QStringLiteral("insert into TANIMLAR (PARA_ONDALIK, MIKTAR_ONDALIK, FIS_NO) values (2, 3, '000041')"));
    tr.commit();
}

void MainWindow::scan(const QString &code)
{
    // Needs a started window, since satis() is null otherwise.
    QLineEdit *box = satis()->Ed_Barkod;
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, code);
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace kasiva::test
