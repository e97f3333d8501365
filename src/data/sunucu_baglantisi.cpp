/*
 * Keeps the process-wide view of the database server. bildir records a lost connection, emits
 * koptu once per loss and may call the registered hand-over; geriGeldi and setDevralan clear that
 * state. SunucuYoklayici polls on a timer, runs each answer check through arkaPlanda and stops at
 * the first success. arkaPlanda runs work on the global thread pool, turns thrown errors into an
 * ArkaPlanSonucu and queues the continuation back to the application object's thread.
 */
#include "sunucu_baglantisi.h"

#include "db_error.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

namespace kasiva {

namespace {

Q_LOGGING_CATEGORY(lcSunucu, "kasiva.sunucu")

// Long enough for a server on a busy shop network, short enough that the next try comes soon.
constexpr int kYoklamaSaniyesi = 3;

} // namespace

SunucuBaglantisi &SunucuBaglantisi::instance()
{
    static SunucuBaglantisi baglanti;
    return baglanti;
}

bool SunucuBaglantisi::bildir(const DbError &error, bool devredilebilir)
{
    if (!error.isConnectionLost())
        return false;
    if (!m_kopuk) {
        m_kopuk = true;
        qCWarning(lcSunucu) << "server connection lost:" << error.message();
        Q_EMIT koptu();
    }
    // Once the till is local this returns false, so the action is not run again. A failed
    // hand-over leaves m_yerelde false, and the hand-over is tried again at the next transferable
    // error.
    if (!devredilebilir || m_yerelde || !m_devralan)
        return false;
    m_yerelde = m_devralan();
    return m_yerelde;
}

void SunucuBaglantisi::setDevralan(std::function<bool()> devralan)
{
    // A new hand-over starts from a server that is there: its till has just attached.
    m_devralan = std::move(devralan);
    m_kopuk = false;
    m_yerelde = false;
}

void SunucuBaglantisi::geriGeldi()
{
    if (!m_kopuk)
        return;
    m_kopuk = false;
    m_yerelde = false;
    qCInfo(lcSunucu) << "server connection back";
    Q_EMIT geldi();
}

SunucuYoklayici::SunucuYoklayici(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &SunucuYoklayici::dene);
}

SunucuYoklayici::~SunucuYoklayici() = default;

void SunucuYoklayici::baslat(const ConnectionParams &params, int aralikMs)
{
    m_params = params;
    m_params.connectTimeout = kYoklamaSaniyesi;
    m_timer->start(aralikMs);
}

void SunucuYoklayici::durdur()
{
    m_timer->stop();
}

bool SunucuYoklayici::calisiyor() const
{
    return m_timer->isActive();
}

bool SunucuYoklayici::yanitVeriyor(ConnectionParams params)
{
    if (params.connectTimeout == 0)
        params.connectTimeout = kYoklamaSaniyesi;
    return Database::answers(params);
}

void SunucuYoklayici::dene()
{
    // Skips a tick while the previous attempt is still running, so a slow check that outlasts the
    // interval never overlaps another.
    if (m_deniyor)
        return;
    m_deniyor = true;
    const ConnectionParams params = m_params;
    arkaPlanda(
        this,
        [params] {
            if (!yanitVeriyor(params))
                throw DbError(QStringLiteral("Sunucu yanıt vermedi."));
        },
        [this](const ArkaPlanSonucu &sonuc) {
            m_deniyor = false;
            // If durdur() comes between the attempt and its result, the timer is left stopped, so
            // no yanitVerdi follows.
            if (sonuc.tamam() && m_timer->isActive()) {
                m_timer->stop();
                Q_EMIT yanitVerdi();
            }
        });
}

void arkaPlanda(QObject *sahip, std::function<void()> is, std::function<void(const ArkaPlanSonucu &)> sonra)
{
    QPointer<QObject> guard(sahip);
    QThreadPool::globalInstance()->start([guard, is = std::move(is), sonra = std::move(sonra)] {
        ArkaPlanSonucu sonuc;
        try {
            is();
        } catch (const DbError &error) {
            sonuc = {error.message(), error.isConnectionLost()};
        } catch (const std::exception &error) {
            sonuc = {QString::fromUtf8(error.what()), false};
        }
        // Without an application object, sonra never runs. Otherwise it is queued to the
        // application object's thread and skipped there if sahip has gone.
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [guard, sonra, sonuc] {
                    if (guard)
                        sonra(sonuc);
                },
                Qt::QueuedConnection);
    });
}

void arkaPlandakileriBekle()
{
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace kasiva
