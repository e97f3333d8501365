#include "main_window_fixture.h"

#include "ana_form.h"
#include "satis_ekrani.h"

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

void MainWindow::scan(const QString &code)
{
    QLineEdit *box = satis()->Ed_Barkod;
    box->setFocus();
    box->clear();
    QTest::keyClicks(box, code);
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace kasiva::test
