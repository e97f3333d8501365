#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;

namespace kasiva {

class AppContext;
class SatisEkrani;
class UrunButonlari;

// The main window: the command bar, the sale screen on the left and the touch
// buttons on the right. It sees every key before the focused control does, and
// closing it ends the program.
class TFrm_Ana_Form : public QMainWindow {
    Q_OBJECT

public:
    explicit TFrm_Ana_Form(AppContext &context, QWidget *parent = nullptr);
    ~TFrm_Ana_Form() override;

    AppContext &context() const { return m_ctx; }
    SatisEkrani *satisEkrani() const { return m_satis; }
    UrunButonlari *urunButonlari() const { return m_buttons; }

    // Rebuilds the group and product buttons; windows that change groups or products call it.
    void GrupStokGuncel();

    // The commands of the bar by their captions ("Ürün Tanımları", "Ayarlar", ...).
    QAction *command(const QString &caption) const;
    QToolBar *commandBar() const { return m_bar; }

    // "Programdan Çıkış": asks, then ends the program as Kapat does.
    void Programdan_Cikis();
    // Ends the program without asking (also on SIGTERM, SIGINT, SIGHUP): open windows
    // give up their unsaved edits, the basket stays, the company database is closed.
    void Kapat();

    // The first showing's work: the company transactions, the settings, the basket and
    // the buttons. The login calls it before showing the window, so that a database
    // that cannot be read leaves the user at the login with a message; throws then.
    void prepare();
    bool isPrepared() const { return m_prepared; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildCommandBar();
    QMenu *addMenu(const QString &caption, const QStringList &items, bool startsGroup);
    QAction *addCommand(const QString &caption, bool startsGroup);
    void wireCommands();
    // Connects a command of the bar: the administrator check first when the command is
    // guarded, and the action through the program's error boundary.
    void wireCommand(const QString &caption, std::function<void()> action);
    void placeOnWorkArea();
    bool handleSaleKey(const QKeyEvent *key);

    AppContext &m_ctx;
    SatisEkrani *m_satis = nullptr;
    UrunButonlari *m_buttons = nullptr;
    QToolBar *m_bar = nullptr;
    bool m_prepared = false;
    static constexpr int kClosingRounds = 20;
    int m_closingRounds = 0;
    const QEvent *m_handledKey = nullptr;
    QPointer<QWidget> m_keyReceiver;
};

} // namespace kasiva
