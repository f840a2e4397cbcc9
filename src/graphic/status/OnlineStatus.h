#pragma once

// The online status of a graphic editor window, on its user-interface
// thread: a run collects the status entries of the shown network from the
// top left of the visible area down, links the cells to them, holds the
// connection's busy flag and the connection while the worker asks the PLC
// (GfxStatusRun), and colours the network with every result it hands over.
//
// A stop is at once for the window (no status colours, the commands that
// change the network enabled again); the worker ends on its own, and only
// then the connection is closed and the busy flag given back, so that no
// other PLC job starts on the connection meanwhile. A network change, a
// scroll or a resize interrupts a run and starts the next one once the
// worker has ended, on what the window shows then; after a scroll the
// connection stays open for the next run unless the PLC reported an error,
// and while the scroll goes on (the scroll bar held) the next run waits.

#include "graphic/model/StatusState.h"
#include "graphic/status/StatusCollect.h"
#include "graphic/status/StatusRun.h"

#include <functional>
#include <memory>

namespace tarlon {
class AppContext;
}

namespace tarlon::editor {
class TxtDoc;
}

namespace tarlon::graphic {

// Status-bar texts of a run.
inline constexpr uint32_t kMsgStatusNoData = 20321; // no data within the time-out
inline constexpr uint32_t kMsgStatusNoRequest = 20323; // no request accepted within it
inline constexpr uint32_t kMsgStatusFailed = 5600; // the status could not be started

class GfxOnlineStatus
{
public:
    struct Host
    {
        virtual ~Host() = default;
        // Called from the worker thread: arrange a call of Deliver() on the
        // user-interface thread (a queued call; never a direct one).
        virtual void wakeStatus() = 0;
        virtual void repaintStatus() = 0;
        // The logical point of the view's top left corner.
        virtual void statusOrigin(int& x, int& y) const = 0;
    };

    GfxOnlineStatus(GfxNetwork& network, editor::TxtDoc& document, Host& host);
    ~GfxOnlineStatus();
    GfxOnlineStatus(const GfxOnlineStatus&) = delete;
    GfxOnlineStatus& operator=(const GfxOnlineStatus&) = delete;

    // The block is a code block of the PLC or the emulated PLC, no status
    // or force job runs anywhere and the connection is free.
    bool CanStart() const;
    // Starts a run on the shown network; false when nothing was collected,
    // the connection was busy or could not be opened, or the PLC refused
    // (5600).
    bool Start();
    // Ends the run for the window; the worker follows.
    void Stop();
    // Stop, and a new run once the worker has ended.
    void Interrupt();
    // The view scrolled: Interrupt, the connection kept for the next run.
    void Scrolled();
    // While held (a scroll under way) an interrupted run is not started
    // again; the release starts it once the worker has ended.
    void HoldRestart(bool hold);
    // Stop, the worker awaited (at most its time-out and a second) and the
    // connection given back: before the window goes or the block moves
    // into another editor.
    void End();
    // On the user-interface thread after a wake: the results handed over
    // shown, the status-bar text of a silent PLC, the end of the run.
    void Deliver();

    // A run is shown (started and not stopped).
    bool running() const { return m_shown; }
    // A worker is still under way (also after a stop, until it ended).
    bool active() const { return m_run != nullptr; }
    GfxStatusRun* run() const { return m_run.get(); }
    const GfxStatusRequest& request() const { return m_request; }
    const GfxStatusResults& results() const { return m_results; }

private:
    void hide();
    void finish();
    void restart();
    void closeKept();
    bool s7() const;

    GfxNetwork& m_network;
    editor::TxtDoc& m_document;
    Host& m_host;
    GfxStatusRequest m_request;
    GfxStatusResults m_results;
    std::unique_ptr<GfxStatusRun> m_run;
    bool m_shown = false;
    bool m_ownsBusy = false;
    bool m_restart = false;
    bool m_held = false;
    // The run was interrupted by a scroll: its end keeps the connection.
    bool m_keepConnection = false;
    // The connection an interrupted run left open for the next one.
    bool m_connectionKept = false;
};

} // namespace tarlon::graphic
