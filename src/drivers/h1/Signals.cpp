/*
 * Blocks threads on flags under one process-wide mutex and condition; a signal stays set until one
 * wait consumes it or a reset clears it.
 */
#include "drivers/h1/Signals.h"

#include "platform/LineClock.h"

#include <chrono>

namespace tarlon::h1 {

namespace {

std::mutex& signalLock()
{
    static std::mutex m;
    return m;
}

std::condition_variable& signalCondition()
{
    static std::condition_variable c;
    return c;
}

} // namespace

void Event::signal()
{
    {
        std::lock_guard lock(signalLock());
        m_set = true;
    }
    // Wakes all waiters, since notify_one could pick a thread waiting for another event.
    signalCondition().notify_all();
}

void Event::reset()
{
    std::lock_guard lock(signalLock());
    m_set = false;
}

bool Event::wait(uint32_t ms)
{
    return waitAny({ this }, ms) == 0;
}

int Event::waitAny(std::initializer_list<Event*> events, uint32_t ms)
{
    // Call with the lock held; if events 0 and 1 are both set, it returns 0 and leaves 1 set.
    auto firstSet = [&] {
        int i = 0;
        for (Event* e : events) {
            if (e->m_set) {
                e->m_set = false;
                return i;
            }
            ++i;
        }
        return -1;
    };
    std::unique_lock lock(signalLock());
    int hit = firstSet();
    if (hit >= 0 || ms == 0)
        return hit;
    // Fixed once, so wakes for other events don't lengthen the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(platform::lineRealWaitMs(ms));
    while (hit < 0) {
        if (signalCondition().wait_until(lock, deadline) == std::cv_status::timeout) {
            hit = firstSet();
            break;
        }
        hit = firstSet();
    }
    return hit;
}

} // namespace tarlon::h1
