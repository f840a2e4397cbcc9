/*
 * Line time is either the steady clock scaled by the divisor or a counter that stands still until
 * a sleep or wait adds to it. The divisor, the switch and the counter are process-wide atomics, so
 * all lines share them. For a device wait, lineRealWaitMs gives the poll time, and lineWaitPassed
 * then moves the virtual clock if nothing came.
 */
#include "platform/LineClock.h"

#include "platform/Ticks.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace tarlon::platform {

namespace {

std::atomic<uint32_t> g_divisor { 1 };
std::atomic<bool> g_virtual { false };
std::atomic<uint64_t> g_virtualMs { 1000 };

uint64_t steadyMicros()
{
    using namespace std::chrono;
    return uint64_t(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

uint32_t lineTickMs()
{
    if (g_virtual)
        return uint32_t(g_virtualMs.load());
    // Multiplied before dividing, so that 250 microseconds at divisor 10 read as 2 ms, not 0.
    return uint32_t(steadyMicros() * g_divisor / 1000);
}

void lineSleepMs(uint32_t ms)
{
    if (g_virtual) {
        g_virtualMs += ms;
        return;
    }
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(uint64_t(ms) * 1000 / g_divisor));
}

void lineBusyWaitMs(uint32_t ms)
{
    if (g_virtual) {
        g_virtualMs += ms;
        return;
    }
    const uint64_t end = steadyMicros() + uint64_t(ms) * 1000 / g_divisor;
    while (steadyMicros() < end) {
    }
}

int lineRealWaitMs(uint32_t ms)
{
    if (ms == 0 || g_virtual)
        return 0;
    const uint64_t real = uint64_t(ms) / g_divisor;
    // 5 ms at divisor 10 divide to 0, which would make the wait a bare check, so 1 is given; the
    // cap keeps the int from going negative.
    return real == 0 ? 1 : int(real > 0x7FFFFFFF ? 0x7FFFFFFF : real);
}

void lineWaitPassed(uint32_t ms)
{
    if (g_virtual)
        g_virtualMs += ms;
}

void setLineTimeDivisor(uint32_t divisor)
{
    // The sleeps and waits divide by this, so zero must not get in.
    g_divisor = divisor == 0 ? 1 : divisor;
}

void setLineVirtualTime(bool on)
{
    g_virtual = on;
}

bool lineVirtualTime()
{
    return g_virtual;
}

uint32_t ComClock()
{
    return lineTickMs() / kTickMs;
}

void ComDelay(uint32_t ticks)
{
    lineSleepMs(ticks * kTickMs);
}

void DelayMS(uint16_t ms)
{
    lineSleepMs(ms);
}

uint32_t ComWaitMS(uint32_t ms)
{
    lineSleepMs(ms);
    return lineTickMs();
}

} // namespace tarlon::platform
