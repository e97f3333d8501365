#pragma once

#include <QString>

namespace kasiva::setup {

// Fills a freshly created data folder with a demonstration: the company DEMO with its
// own database copied from the template, the users admin (administrator) and kasiyer,
// groups, units, products with EAN-13 barcodes, a scale-barcode definition and rates.
// The touch-button products get pictures drawn here, which needs a QGuiApplication.
void createDemo(const QString &folder);

} // namespace kasiva::setup
