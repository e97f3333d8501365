#pragma once

#include "report_engine.h"
#include "sample_data.h"

#include <QTextStream>

namespace kasiva::reports {

// Loads the template at `path` into `engine` (two money and three quantity decimals, as
// the demo company has them) and binds the designer's sample rows to every channel it
// reads. A template that cannot be read is named on standard error and gives false.
inline bool loadWithSamples(ReportEngine &engine, const QString &path)
{
    engine.setNumberFormats(2, 3);
    if (!engine.loadFromFile(path)) {
        QTextStream(stderr) << "okunamadı: " << path << '\n';
        return false;
    }
    const SourceMap samples = sampleSources(engine.reportTemplate());
    for (auto it = samples.begin(); it != samples.end(); ++it)
        engine.bind(it.key(), it.value());
    return true;
}

} // namespace kasiva::reports
