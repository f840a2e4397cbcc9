#pragma once

// The ranges of the interface settings that reach the driver libraries
// (the interface dialog offers no more): the drivers' settings entries hold
// whatever number a caller hands them, from a settings file or elsewhere,
// to these ranges.

#include <algorithm>
#include <cstdint>

namespace tarlon {

constexpr int32_t kMaxRepeats = 20;
constexpr int32_t kMaxTimeoutMs = 600000; // ten minutes
constexpr int32_t kMaxAnswerTicks = kMaxTimeoutMs / 55; // in ticks of 55 ms
constexpr int32_t kMaxBlockPause = 65535; // ms

// A number held to 0 .. high.
constexpr int32_t HeldTo(int32_t value, int32_t high)
{
    return std::clamp<int32_t>(value, 0, high);
}

} // namespace tarlon
