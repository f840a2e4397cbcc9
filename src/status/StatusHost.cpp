/*
 * Supplies the host interface's default bodies that reach the platform's tick counter and the
 * application's error display.
 */
#include "status/StatusHost.h"

#include "blocks/AppContext.h"
#include "platform/Ticks.h"

namespace tarlon::status {

uint32_t StatusHost::TickCount() const
{
    return platform::tickCountMs();
}

void StatusHost::ReportLogOpenFailure(const std::string& path)
{
    appContext().ReportError(61729, ReportArg::forText(path));
}

} // namespace tarlon::status
