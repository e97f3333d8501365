#pragma once

#include "report_layout.h"

#include <QString>

namespace kasiva::reports {

struct PrintOutcome {
    bool ok = false;
    QString message; // Turkish, for the user, when not ok
};

// Sends the pages to the named printer, or to the system's default one when the name
// is empty, through CUPS and without a dialog. A new printer object serves each job.
PrintOutcome printPages(const QList<ReportPage> &pages, const QString &printerName, const QString &documentName);

} // namespace kasiva::reports
