#pragma once

// The progress window a caller may hand to a driver's long waits (the S7
// block list): the driver reports about once a second how long it has been
// waiting, and the window's answer 0 cancels the wait. The caller passes a
// pointer to this record where the entry table takes a "progress window".

#include <cstdint>

namespace tarlon {

struct DriverProgressWindow
{
    // id: what the driver waits for (the block type index of the list);
    // periods: the number of periods of about one second waited so far.
    // Answers 0 to cancel, anything else to go on.
    int32_t (*report)(void* context, uint16_t id, int32_t periods) = nullptr;
    void* context = nullptr;
};

// Reports to a window given as the entry's opaque argument; a missing window
// or report never cancels.
inline int32_t ReportDriverProgress(void* window, uint16_t id, int32_t periods)
{
    auto* w = static_cast<DriverProgressWindow*>(window);
    if (!w || !w->report)
        return 1;
    return w->report(w->context, id, periods);
}

} // namespace tarlon
