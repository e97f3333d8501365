/*
 * Registers two callbacks with the engine, one for the preview and one for the designer. Each
 * builds a modal dialog on the stack that lives only until exec() returns.
 */
#include "report_windows.h"

#include "report_designer.h"
#include "report_engine.h"
#include "report_preview.h"

namespace kasiva::reports {

void installReportWindows()
{
    setReportWindows(
        [](ReportEngine &engine, const QList<ReportPage> &pages, QWidget *parent) {
            ReportPreview window(&engine, pages, parent);
            window.exec();
        },
        [](ReportEngine &engine, QWidget *parent) {
            ReportDesigner window(&engine, parent);
            window.exec();
        });
}

} // namespace kasiva::reports
