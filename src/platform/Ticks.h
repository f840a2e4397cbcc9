#pragma once

// The system's clocks count ticks of 55 ms, as time-outs are handed to the
// drivers in them; settings give time-outs in milliseconds.

#include <chrono>
#include <cstdint>

namespace tarlon::platform {

constexpr uint32_t kTickMs = 55;

// Milliseconds to ticks, rounded up, at least one tick for a positive time.
constexpr uint32_t msToTicks(uint32_t ms)
{
    return (ms + kTickMs - 1) / kTickMs;
}

constexpr uint32_t ticksToMs(uint32_t ticks)
{
    return ticks * kTickMs;
}

// Milliseconds of a monotonic clock, like the platform's tick count.
inline uint32_t tickCountMs()
{
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The monotonic clock in 55 ms ticks.
inline uint32_t tickCount55()
{
    return tickCountMs() / kTickMs;
}

} // namespace tarlon::platform
