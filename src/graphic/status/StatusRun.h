#pragma once

// The worker of one online status run of the graphic editor: a thread that
// asks the PLC's block status again and again (the driver's block-status
// entries only) and hands each result to the user-interface thread.
//
//   GfxStatusRun run(record, driver, limitMs, [&] { post take() to the UI });
//   run.Start(request, key);      // the job armed, the thread started
//   ... on each wake, on the UI thread: run.Take(results) ...
//   run.Stop();                   // the thread ends at its next step
//
// The hand-over coalesces: the worker wakes the user-interface thread only
// when the last result was taken, and a result that comes before the last
// one was shown replaces it. The driver writes into the worker's own
// entries; the results are copied across under a lock, so a repaint never
// reads what the driver is writing. Nothing polls: between two failed
// driver calls the worker waits a few milliseconds on its stop signal.
//
// The worker's states: read (its first) asks for the data; after data it
// goes to request, which asks the PLC for the next data. A read that fails
// for longer than the limit says so (no data, results invalid) and goes on
// trying; a request that fails that long says it too. A stop takes effect
// after a read (data or a failure past the limit: the job is ended in the
// PLC) and after a failed request (the job is left as it is).

#include "graphic/model/StatusState.h"
#include "graphic/status/StatusCollect.h"

#include "common/DriverApi.h"
#include "common/SharedTypes.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace tarlon::graphic {

// What the worker last told.
enum class GfxStatusResult : uint16_t {
    Shown = 5, // the last result was taken
    NewData = 16,
    NoData = 17, // no data within the limit
    NoRequest = 18, // no request accepted within the limit
};

class GfxStatusRun
{
public:
    // wake is called from the worker thread: it must be safe there (post a
    // call of Take() to the user-interface thread).
    GfxStatusRun(S7& record, const DriverApi& driver, uint32_t limitMs, std::function<void()> wake);
    // Stops the worker and waits for it, at most the limit and a second;
    // a worker that hangs in the driver is left to end on its own.
    ~GfxStatusRun();
    GfxStatusRun(const GfxStatusRun&) = delete;
    GfxStatusRun& operator=(const GfxStatusRun&) = delete;

    // Arms the block status of the block for the request's entries and
    // starts the worker; false when the driver refused (the record's status
    // word says why) or there is nothing to ask.
    bool Start(const GfxStatusRequest& request, const BlockKey& key);
    // The worker ends at its next step; nothing waits here.
    void Stop();
    bool stopping() const;
    // True once the worker has ended (or never started).
    bool ended() const;

    struct Taken
    {
        bool fresh = false; // new results were copied
        GfxStatusResult code = GfxStatusResult::Shown;
        bool ended = false;
    };
    // On the user-interface thread: the results since the last call into
    // `results` (their invalid flag follows the worker's), the last code
    // (then Shown), and whether the worker has ended.
    Taken Take(GfxStatusResults& results);

    // Waits for the next wake, at most the time: for hosts without an event
    // loop (tests).
    bool WaitForWake(std::chrono::milliseconds timeout);

    // The time-out limit of a setting in milliseconds: 1.5 times the
    // setting, 3000 ms while it is 0.
    static uint32_t LimitOf(uint16_t settingMs);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

} // namespace tarlon::graphic
