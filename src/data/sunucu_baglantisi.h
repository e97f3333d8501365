#pragma once

#include "database.h"

#include <QObject>

class QTimer;

#include <functional>

namespace kasiva {

class DbError;

// What the program knows of the server its databases are on. Every action that fails
// reports its error here (runAction does); a lost connection is told once, to whoever
// takes over: the till, which goes on from its local copy or waits for the server, and
// attaches its databases again when the server answers. One per process.
class SunucuBaglantisi : public QObject {
    Q_OBJECT

public:
    static SunucuBaglantisi &instance();

    // Looks at a failed action's error. When it says the connection is gone, the program
    // is told once (koptu). An action of the till may hand over: the hand-over is called
    // until it succeeds, and true means that it has put the till's databases somewhere that
    // answers (its local copy), so that the action may be run once more.
    bool bildir(const DbError &error, bool devredilebilir);
    // Who takes over when the connection goes; returns true when the action may run again.
    // Set once the databases are attached to the server, which is then taken to be there.
    void setDevralan(std::function<bool()> devralan);
    // From a lost connection until the databases are attached to the server again.
    bool kopuk() const { return m_kopuk; }
    // The till sells from its local copy: only its own windows may act.
    bool yerelde() const { return m_yerelde; }
    // The databases are attached to the server again.
    void geriGeldi();

Q_SIGNALS:
    void koptu();
    void geldi();

private:
    bool m_kopuk = false;
    bool m_yerelde = false;
    std::function<bool()> m_devralan;
};

// Asks, in a thread of its own, whether a database answers: an attach given a few seconds
// and a detach, so that no window waits on a dead network. Asks again every `aralikMs`
// until it answers once, then says so and stops.
class SunucuYoklayici : public QObject {
    Q_OBJECT

public:
    explicit SunucuYoklayici(QObject *parent = nullptr);
    ~SunucuYoklayici() override;

    void baslat(const ConnectionParams &params, int aralikMs = 2000);
    void durdur();
    bool calisiyor() const;

    // One attempt on the calling thread; true when the database answered.
    static bool yanitVeriyor(ConnectionParams params);

Q_SIGNALS:
    void yanitVerdi();

private:
    void dene();

    ConnectionParams m_params;
    QTimer *m_timer;
    bool m_deniyor = false;
};

// How a piece of work run in the background ended: empty when it went well; otherwise
// the error's text for the log, and whether the server had gone away.
struct ArkaPlanSonucu {
    QString hata;
    bool baglantiKoptu = false;
    bool tamam() const { return hata.isEmpty(); }
};

// Runs `is` on a thread of its own, over databases it attaches itself, then `sonra` on the
// program's thread, unless `sahip` is gone by then.
void arkaPlanda(QObject *sahip, std::function<void()> is, std::function<void(const ArkaPlanSonucu &)> sonra);
// Waits for the work started in the background to end (before the program ends: work
// stopped half way would leave a copy or a send to be redone).
void arkaPlandakileriBekle();

} // namespace kasiva
