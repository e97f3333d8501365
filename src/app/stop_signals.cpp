/*
 * Turns SIGTERM, SIGINT and SIGHUP into the received signal. The constructor blocks them and reads
 * them through a non-blocking signalfd, and a socket notifier calls read whenever one is pending.
 */
#include "stop_signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/signalfd.h>
#include <unistd.h>

namespace kasiva {

namespace {

sigset_t stopSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&set, signal);
    return set;
}

} // namespace

void StopSignals::block()
{
    const sigset_t set = stopSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

StopSignals::StopSignals(QObject *parent)
    : QObject(parent)
{
    block();
    const sigset_t set = stopSignals();
    m_fd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    // Without a descriptor the signals stay blocked and received is never emitted.
    if (m_fd < 0)
        return;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::read);
}

StopSignals::~StopSignals()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void StopSignals::read()
{
    signalfd_siginfo info;
    bool any = false;
    // Drains every pending signal so the notifier does not fire again for them; several pending
    // signals still give a single received.
    while (::read(m_fd, &info, sizeof info) == ssize_t(sizeof info))
        any = true;
    if (any)
        Q_EMIT received();
}

} // namespace kasiva
