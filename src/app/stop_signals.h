#pragma once

#include <QObject>

class QSocketNotifier;

namespace kasiva {

// SIGTERM, SIGINT and SIGHUP (kill, a logout, a shutdown) as a Qt signal in the window
// thread, so that the program ends through its own closing steps. The signals are
// blocked in every thread and read from a signalfd: no handler runs at all, not even
// the Firebird client's own, which would shut the engine down from another thread
// while the program still detaches.
class StopSignals : public QObject {
    Q_OBJECT

public:
    // Blocks the signals for this thread and every thread started after it: called
    // first thing in main, before Qt or Firebird start threads of their own.
    static void block();

    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

Q_SIGNALS:
    void received();

private:
    void read();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace kasiva
