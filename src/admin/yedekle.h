#pragma once

#include <QString>

class QWidget;

namespace kasiva {

class AppContext;

// "Yedekle": backs up the company database and the catalogue to a file the user
// chooses (named after the company code and the moment), with a progress window.
// file, when given, is used instead of asking.
void Yedekle(AppContext &context, QWidget *parent, const QString &file = {});

// "Geri Yükle": restores the company database, or the catalogue, from a backup the
// user chooses, after naming its company and date from the backup itself
// and asking (twice for another company's backup). True when the program must end (its company database was closed for
// the swap, whether or not the swap succeeded): the user logs in again.
bool GeriYukle(AppContext &context, QWidget *parent, const QString &file = {});

// Finishes or undoes a restore that a kill or a failure left half way, and says which;
// run at start, before the catalogue is opened.
void GeriYuklemeyiToparla(AppContext &context, QWidget *parent);

} // namespace kasiva
