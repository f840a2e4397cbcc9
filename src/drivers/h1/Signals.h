#pragma once

// The H1 link's events: auto-reset signals that the receive thread, the PG
// line's worker and the driver's thread give each other. All of them share
// one lock and one condition, so that a thread can wait for the first of
// several; the waits count line milliseconds (platform/LineClock.h).

#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <mutex>

namespace tarlon::h1 {

class Event
{
public:
    void signal();
    void reset();
    // Waits up to ms line milliseconds; true when the event was signalled
    // (and resets it).
    bool wait(uint32_t ms);

    // The index of the first signalled event of the list (which is reset),
    // or -1 when none came within ms.
    static int waitAny(std::initializer_list<Event*> events, uint32_t ms);

private:
    bool m_set = false;
};

} // namespace tarlon::h1
