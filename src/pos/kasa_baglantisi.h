#pragma once

#include "database.h"
#include "yerel_kopya.h"

#include <QObject>
#include <QTimer>

class QWidget;

namespace kasiva {

class AppContext;
class SunucuYoklayici;

// How a till stands with the server. When an action finds the server gone, the till goes
// on from its local copy (Yerel) when it has one it can trust, or waits (Kopuk); either
// way it asks the server every few seconds. When the server answers, a waiting till
// attaches its databases again and reads its basket back; a till that sold from its copy
// first sends its journal (sales, voids, parked sales), then takes its basket back to the
// server and attaches there. While the server is there the copy is refreshed at login,
// every few minutes, and soon after a back-office change made at this till.
class KasaBaglantisi : public QObject {
    Q_OBJECT

public:
    enum class Mod { Sunucu, Kopuk, Yerel };

    explicit KasaBaglantisi(AppContext &context);
    ~KasaBaglantisi() override;
    static KasaBaglantisi &of(AppContext &context);

    // After login, on a company of a server's data folder: the copy's place from the
    // settings ([KASA] "Yerel Kopya"), what an earlier run left to send, the first refresh.
    // Nothing happens for a local data folder, which cannot go away.
    void baslat();

    Mod mod() const { return m_mod; }
    // Sales taken from the local copy that the server has not got yet.
    int bekleyen() const { return m_bekleyen; }
    // What the sale screen's status line says; empty while all is well.
    QString durumMetni() const;
    // False (after saying so over `window`) for a command that needs the server while the
    // till sells from its copy.
    bool sunucuGerekenKomut(QWidget *window, const QString &caption) const;
    // The main window's commands that the local copy answers.
    static bool yereldeCalisir(const QString &caption);
    const YerelKopyaYeri &yer() const { return m_yer; }

    // A refresh of the copy soon (a product, group or setting was changed at this till).
    void yenilemeIste();

Q_SIGNALS:
    void durumDegisti();
    // A refresh of the local copy ended, whole or not.
    void kopyaYenilendi(bool tamam);

private:
    bool yereleGec();
    void sunucuYanitVerdi();
    void sunucuyaBaglan();
    // The catalogue and company modules attached to the server, or to the local copy.
    void sunucuya();
    void yerelKopyaya();
    // Back on the server: the watcher is told, the screen too, and the copy is refreshed.
    void sunucudaDevam();
    void gonderimBaslat();
    void gonderimBitti();
    void gonderimiYenidenDene();
    void sunucuyaDon();
    void yereDon();
    void yenile();
    void yoklamayaBasla();
    void modDegistir(Mod mod);
    void sayiyiGuncelle();

    AppContext &m_ctx;
    YerelKopyaYeri m_yer;
    Mod m_mod = Mod::Sunucu;
    int m_bekleyen = 0;
    QString m_neden;
    ConnectionParams m_sunucuKatalog;
    ConnectionParams m_sunucuFirma;
    SunucuYoklayici *m_yoklayici;
    QTimer m_yenileme;
    QTimer m_yakindaYenile;
    bool m_gonderiliyor = false;
    bool m_yenileniyor = false;
};

} // namespace kasiva
