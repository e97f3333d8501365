#pragma once

#include <QByteArray>
#include <QString>

class QWidget;

namespace kasiva {

class AppContext;

// The cash drawer hangs on the receipt printer and opens when the printer is sent its
// pulse command. Section [Cekmece] of Ayarlar/Yazdir.ini: Ac (True: open after every
// cash posting), Kuyruk (the receipt printer's CUPS queue; empty: the default one) and
// Komut (the bytes as hex pairs, "1B 70 00 19 FA" unless given).
struct CekmeceAyari {
    bool ac = false;
    QString kuyruk;
    QByteArray komut;
    // Set when Komut cannot be read: the drawer is then sent nothing.
    QString hata;
};

CekmeceAyari cekmeceAyari(const AppContext &context);

// Hands the command to the queue as one raw job. Empty on success (`isNo` then holds
// the job's number), otherwise the reason in Turkish.
QString cekmeceyeGonder(const CekmeceAyari &ayar, int *isNo = nullptr);

// Sends the command and, for a few seconds, watches the job without holding up the till;
// whatever goes wrong is a warning over `parent` (or the active window once it is gone),
// never an error of the caller.
void cekmeceyiAc(AppContext &context, QWidget *parent);

// Called once a cash posting (a sale or a return) has been committed: opens the drawer
// when Ac is True, and does nothing otherwise.
void nakitSonrasiCekmece(AppContext &context, QWidget *parent);

// "Çekmeceyi Aç": opens the drawer without a sale and records that it was asked to.
void cekmeceKomutu(AppContext &context, QWidget *parent);

} // namespace kasiva
