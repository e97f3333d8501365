#pragma once

#include "report_template.h"

#include <QList>
#include <QString>

namespace kasiva::reports {

struct TemplateReadResult {
    ReportTemplate report;
    QList<ReportIssue> issues; // empty when the text is a well-formed template
};

// Reads the XML band format. Whatever can be read is kept, so that a designer
// still shows the rest of a template while one line of it is wrong.
TemplateReadResult readTemplate(const QString &xml);

// The text the designer starts a new report with: an A4 portrait page, 10 mm
// margins, Arial.
QString newTemplateText();

} // namespace kasiva::reports
