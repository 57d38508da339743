#include "workspace/crash_report.h"

namespace kerbwise {

// The system's own crash reports (a core file) serve here.
void ReportCrashes(const char* /*program*/, CrashNotice /*notice*/) {}

}  // namespace kerbwise
