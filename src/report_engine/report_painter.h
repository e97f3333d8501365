#pragma once

#include "report_layout.h"

class QPainter;

namespace kasiva::reports {

// Draws a laid-out page with the painter's origin at the paper's top left corner
// and `dpi` device pixels per inch (a QPrinter in full-page mode, a QPdfWriter, a
// QImage whose dots per metre match).
void paintPage(QPainter &painter, const ReportPage &page, double dpi);

// The page as an image at the given resolution, on white.
QImage renderPage(const ReportPage &page, double dpi);

} // namespace kasiva::reports
