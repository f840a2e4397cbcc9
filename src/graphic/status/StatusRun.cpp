/*
 * Keeps a block status job of the driver going on its own thread and passes the results to the
 * user-interface thread. Start arms the job and launches the worker, which alternates between
 * reading data and requesting the next; publish stores a result under the mutex and wakes the
 * other side, where Take fetches it and joins the thread once it has ended. Both sides hold the
 * Shared state by shared_ptr, so a worker left behind by the destructor still has it.
 */
#include "graphic/status/StatusRun.h"

#include "blocks/BlockNames.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace tarlon::graphic {

namespace {

using Clock = std::chrono::steady_clock;

// The pause between two failed driver calls: the worker does not spin.
constexpr std::chrono::milliseconds kRetryPause { 5 };

} // namespace

// While the thread runs, work belongs to the worker alone and run is atomic; the results, the wake
// state and ended are touched only under the mutex.
struct GfxStatusRun::Shared
{
    // The record and the driver table are not owned and must outlive the worker, even one that the
    // destructor detached.
    S7* record = nullptr;
    const DriverApi* driver = nullptr;
    uint32_t limitMs = 0;

    std::atomic<bool> run { false };
    std::vector<StatusOperand> work; // the driver writes here (worker only)

    std::mutex mutex;
    std::condition_variable signal;
    std::function<void()> wake;
    bool wakePending = false;
    uint64_t wakes = 0;
    std::vector<StatusOperand> handed;
    bool fresh = false;
    bool invalid = true;
    GfxStatusResult code = GfxStatusResult::NewData;
    bool ended = true;
    std::thread thread;

    // Tells the user-interface thread; a wake still pending is not repeated.
    void tell(std::unique_lock<std::mutex>&)
    {
        // wake runs with the mutex held, so it must not call Take or ended directly: the mutex is
        // not recursive. The count goes up even when no new wake is sent, so WaitForWake notices
        // coalesced results too.
        ++wakes;
        signal.notify_all();
        if (wakePending)
            return;
        wakePending = true;
        if (wake)
            wake();
    }

    void publish(GfxStatusResult result, bool data)
    {
        std::unique_lock lock(mutex);
        if (data) {
            handed = work;
            fresh = true;
        }
        // A failure leaves handed and fresh alone: data not yet taken still reaches Take, together
        // with the failure code and invalid set.
        invalid = !data;
        code = result;
        tell(lock);
    }

    void pause()
    {
        std::unique_lock lock(mutex);
        signal.wait_for(lock, kRetryPause, [this] { return !run.load(); });
    }

    static void worker(std::shared_ptr<Shared> s);
};

void GfxStatusRun::Shared::worker(std::shared_ptr<Shared> s)
{
    enum class State { Read, Request };
    State state = State::Read;
    // The time of the last data or the last time-out report, so a silent PLC is reported once per
    // limit and not at each failed call. An accepted request does not reset it.
    Clock::time_point reference = Clock::now();
    const auto limit = std::chrono::milliseconds(s->limitMs);
    S7* record = s->record;
    const DriverApi& d = *s->driver;
    const int32_t count = int32_t(s->work.size());
    for (;;) {
        const bool past = Clock::now() - reference > limit;
        if (state == State::Read) {
            uint16_t first = 0;
            if (d.S5StatusBstData(record, s->work.data(), count, &first) == 1) {
                reference = Clock::now();
                s->publish(GfxStatusResult::NewData, true);
                state = State::Request;
                if (!s->run) {
                    // Start does not require this driver entry, hence the test.
                    if (d.S5StatusExit)
                        d.S5StatusExit(record, 0);
                    break;
                }
                continue;
            }
            if (past) {
                reference = Clock::now();
                record->Fehler = 0;
                s->publish(GfxStatusResult::NoData, false);
            }
            // A stop takes effect after a failed read even before the limit has passed.
            if (!s->run) {
                if (d.S5StatusExit)
                    d.S5StatusExit(record, 0);
                break;
            }
            s->pause();
            continue;
        }
        if (d.S5StatusBstRequestData(record)) {
            state = State::Read;
            continue;
        }
        if (past) {
            reference = Clock::now();
            s->publish(GfxStatusResult::NoRequest, false);
        }
        // The job stays armed in the PLC: the request did not go out.
        if (!s->run)
            break;
        s->pause();
    }
    // Comes last in the worker: once ended is seen, no driver call is left, so a join does not
    // wait for the PLC.
    std::unique_lock lock(s->mutex);
    s->ended = true;
    s->tell(lock);
}

GfxStatusRun::GfxStatusRun(S7& record, const DriverApi& driver, uint32_t limitMs, std::function<void()> wake)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->record = &record;
    m_shared->driver = &driver;
    m_shared->limitMs = limitMs;
    m_shared->wake = std::move(wake);
}

GfxStatusRun::~GfxStatusRun()
{
    Stop();
    std::unique_lock lock(m_shared->mutex);
    // Nobody hears of the worker any more.
    m_shared->wake = nullptr;
    // A limit of 4500 ms waits up to 5500 ms. A run that never started has ended set and passes at
    // once.
    const bool ended = m_shared->signal.wait_for(lock, std::chrono::milliseconds(m_shared->limitMs + 1000),
        [this] { return m_shared->ended; });
    lock.unlock();
    if (!m_shared->thread.joinable())
        return;
    // A std::thread destroyed while joinable terminates the program, so it has to be joined or
    // detached.
    if (ended)
        m_shared->thread.join();
    else
        m_shared->thread.detach(); // it keeps its shared state alive
}

bool GfxStatusRun::Start(const GfxStatusRequest& request, const BlockKey& key)
{
    const DriverApi& d = *m_shared->driver;
    if (request.entries.empty() || m_shared->thread.joinable() || !d.S5StatusBstInit || !d.S5StatusBstRequestData
        || !d.S5StatusBstData)
        return false;
    const int slot = BlockTypeSlot(key.type);
    if (slot > 6)
        return false;
    m_shared->work = request.entries;
    m_shared->record->Fehler = 0;
    // The driver gets the address of the worker's own entries, so work is filled before this call
    // and must not be resized while the job runs.
    if (!d.S5StatusBstInit(m_shared->record, m_shared->work.data(), int32_t(m_shared->work.size()), slot,
            key.number, request.startAddress))
        return false;
    {
        // Set before the thread exists; later it could overwrite the end reported by a worker that
        // finished quickly.
        std::unique_lock lock(m_shared->mutex);
        m_shared->ended = false;
        m_shared->invalid = true;
        m_shared->code = GfxStatusResult::NewData;
    }
    m_shared->run = true;
    m_shared->thread = std::thread(&Shared::worker, m_shared);
    return true;
}

void GfxStatusRun::Stop()
{
    // The flag changes before the mutex is taken. Taking it ensures that the worker is either yet
    // to test run or already waiting, so the signal is not lost in between.
    m_shared->run = false;
    std::unique_lock lock(m_shared->mutex);
    m_shared->signal.notify_all();
}

bool GfxStatusRun::stopping() const
{
    return !m_shared->run && !ended();
}

bool GfxStatusRun::ended() const
{
    std::unique_lock lock(m_shared->mutex);
    return m_shared->ended;
}

GfxStatusRun::Taken GfxStatusRun::Take(GfxStatusResults& results)
{
    std::unique_lock lock(m_shared->mutex);
    Taken taken;
    // The next result may wake again; those published up to here are covered by this one call.
    m_shared->wakePending = false;
    if (m_shared->fresh) {
        results.entries = m_shared->handed;
        m_shared->fresh = false;
        taken.fresh = true;
    }
    results.invalid = m_shared->invalid;
    taken.code = m_shared->code;
    m_shared->code = GfxStatusResult::Shown;
    taken.ended = m_shared->ended;
    // Start refuses while the thread is joinable, so this join is also what permits another run.
    if (taken.ended && m_shared->thread.joinable()) {
        lock.unlock();
        m_shared->thread.join();
    }
    return taken;
}

bool GfxStatusRun::WaitForWake(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_shared->mutex);
    // Only wakes after this point count, but an ended worker gives true at once.
    const uint64_t before = m_shared->wakes;
    return m_shared->signal.wait_for(lock, timeout, [&] { return m_shared->wakes != before || m_shared->ended; });
}

uint32_t GfxStatusRun::LimitOf(uint16_t settingMs)
{
    // 2000 gives 3000 ms, 0 gives 4500 ms, and 2001 is cut from 3001.5 to 3001.
    const uint32_t value = settingMs == 0 ? 3000u : settingMs;
    return uint32_t(double(value) * 1.5);
}

} // namespace tarlon::graphic
