#pragma once

#include <QString>

namespace kasiva::bench {

// The till's reports on a copy of the bench database with a day of 2,000 receipts added:
// each report's statement and layout against its bare statement.
int runRapor(const QString &folder);

} // namespace kasiva::bench
