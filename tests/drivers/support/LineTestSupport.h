#pragma once

// Helpers for tests of the drivers: a fresh driver state with a faster
// clock, the serial port of a test bound to a pseudo terminal, a recorder
// of line breaks, and a connection record as the main program fills it.

#include "common/SharedTypes.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace tarlon::test {

// Time runs this many times faster in driver tests against real peers. The
// peers are threads of the test: on a loaded machine one may wait its turn
// for a good part of a character time-out (at 16 ticks 880 ms of line time),
// so the clock runs only as fast as leaves it some 200 ms.
constexpr uint32_t kDriverTimeDivisor = 4;

// Makes serial port `port` (COM port+1) open `device`.
void bindComPort(uint16_t port, const std::string& device);

// A connection record for port `port` with the caller-identification value.
S7 connectionRecord(uint16_t port);

// Records the breaks the line layer holds, for the lifetime of the object.
class BreakRecorder
{
public:
    BreakRecorder();
    ~BreakRecorder();
    BreakRecorder(const BreakRecorder&) = delete;
    BreakRecorder& operator=(const BreakRecorder&) = delete;

    // (port, line milliseconds) of every break so far.
    std::vector<std::pair<uint16_t, uint32_t>> breaks() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<uint16_t, uint32_t>> m_breaks;
};

} // namespace tarlon::test
