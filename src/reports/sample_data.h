#pragma once

#include "report_layout.h"
#include "report_template.h"

#include <QList>
#include <QString>

#include <memory>

// Rows like the shop's own, for the designer to show a template before any window
// bound its channels: a receipt basket, date-range rows, a company, till movements,
// a label list and the settings row.
namespace kasiva::reports {

// Every sample set that fits the channel (Fr_Rapor carries a basket or date-range rows).
QList<std::shared_ptr<MemorySource>> sampleSourcesFor(const QString &channel);

// For each of the six channels the sample set that knows most of the fields the
// template reads from it.
SourceMap sampleSources(const ReportTemplate &report);

} // namespace kasiva::reports
