#pragma once

namespace kasiva::reports {

// Hands the preview and the designer to the report engine (setReportWindows). The
// program calls it once at start, before any report is shown.
void installReportWindows();

} // namespace kasiva::reports
