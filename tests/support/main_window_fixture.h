#pragma once

#include "till_fixture.h"

#include <QPointer>
#include <QSize>

#include <memory>

namespace kasiva {
class SatisEkrani;
class TFrm_Ana_Form;
class UrunButonlari;
} // namespace kasiva

namespace kasiva::test {

// The program after a login: the main window shown and prepared over the test
// databases, with its sale screen and touch buttons. One per test case: start() in
// the case, stop() in cleanup().
class MainWindow {
public:
    MainWindow();
    ~MainWindow();

    // Logs the user in and shows the main window; false (with a failed QVERIFY) when
    // the window did not become active.
    bool start(const QString &user = QStringLiteral("yonetici"), QSize size = {});
    void stop();

    AppContext &context() { return m_login->context(); }
    const QTemporaryDir &programDir() const { return m_login->programDir(); }
    TFrm_Ana_Form *window() const { return m_window; }
    SatisEkrani *satis() const;
    UrunButonlari *buttons() const;

    // A small shop for the till's tests: Simit (111, 7 TL), Ayran (222, 10 TL) and Çay
    // (333, 5 TL), two money and three quantity decimals, receipt number 000041.
    static void seedSmallShop();

    // Types a code into the barcode box and presses Enter, as a scanner does.
    void scan(const QString &code);

private:
    std::unique_ptr<LoggedIn> m_login;
    QPointer<TFrm_Ana_Form> m_window;
};

} // namespace kasiva::test
