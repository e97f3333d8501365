#pragma once

#include <QWidget>

namespace kasiva {

// For a widget that paints every pixel of its area: a change to it repaints the widget
// alone, nothing beneath it. Its style is applied first, because applying a style sheet
// takes the attribute away again.
inline void paintsWholeArea(QWidget *widget)
{
    widget->ensurePolished();
    widget->setAttribute(Qt::WA_OpaquePaintEvent);
}

} // namespace kasiva
