#pragma once

#include "report_layout.h"
#include "report_template.h"

#include <QList>
#include <QString>

#include <memory>

// Rows like the shop's own, for the designer to show a template before any window
// bound its channels: a receipt basket, date-range and end-of-day rows, a company, till movements,
// a label list, the settings row and a cash payment.
namespace kasiva::reports {

// Every sample set that fits the channel (Fr_Rapor carries a basket, date-range or end-of-day rows).
QList<std::shared_ptr<MemorySource>> sampleSourcesFor(const QString &channel);

// For each of the seven channels the rows that know most of the fields the template
// reads from it: the bound ones when they know as many as any sample set (a designer
// opened after the date-range report still shows a receipt with basket rows).
SourceMap sampleSources(const ReportTemplate &report, const SourceMap &bound = {});

} // namespace kasiva::reports
