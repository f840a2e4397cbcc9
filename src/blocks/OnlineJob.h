#pragma once

// The frame of an online job of the block store (directory reads, block
// transfers, CPU probes): it takes the application's busy flag, opens the
// PLC connection when it is closed, and on every way out closes it again (a
// connection the job opened, or always), reports a close that failed, gives
// the busy flag back and ends the progress display, in that order.

#include "common/SharedTypes.h"

namespace tarlon {

class AppContext;

class OnlineJob
{
public:
    enum Option : unsigned {
        TakesBusy = 0x1, // holds the busy flag; the Esc state is cleared first
        ClosesAlways = 0x2, // closes the connection even when it was open before
        ReportsCloseFailure = 0x4, // a failed close shows the close message
        EndsProgress = 0x8, // ends the progress display, also when the open failed
    };

    OnlineJob(AppContext& app, S7& record, unsigned options);
    ~OnlineJob();
    OnlineJob(const OnlineJob&) = delete;
    OnlineJob& operator=(const OnlineJob&) = delete;

    // Busy flag taken (where asked) and the connection open.
    bool started() const { return m_open; }
    // The connection was open before the job.
    bool wasOpen() const { return m_wasOpen; }
    bool openedHere() const { return m_openedHere; }

private:
    AppContext& m_app;
    S7& m_record;
    unsigned m_options;
    bool m_busy = false;
    bool m_wasOpen = false;
    bool m_openedHere = false;
    bool m_open = false;
};

} // namespace tarlon
