#pragma once

#include <QString>

namespace kasiva::bench {

// "kasiva-bench yerel": a till that sells from its local copy while the server is away,
// and sends what it sold once the server is back. `folder` holds the cached bench
// database; the work goes into its "yerel-is" folder.
int runYerel(const QString &folder);

} // namespace kasiva::bench
