#pragma once

#include <QObject>

class QSocketNotifier;

namespace kasiva {

// SIGTERM, SIGINT and SIGHUP as a Qt signal in the window thread. The handler only
// writes a byte to a pipe (all a signal handler may safely do); the event loop reads
// it and says so, so the program ends through its normal closing steps.
class StopSignals : public QObject
{
    Q_OBJECT

public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

Q_SIGNALS:
    void received();

private:
    void readPipe();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace kasiva
