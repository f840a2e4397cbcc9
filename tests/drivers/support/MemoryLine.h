#pragma once

// A serial port without a device: what the driver writes is kept, what the
// test (or a fuzzer) puts in is read, and a read that finds nothing lets
// its time-out pass at once on the line layer's virtual clock. Installed
// as the device of every port the line layer opens while it lives.

#include "drivers/common/PortDevice.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tarlon::test {

struct MemoryLineState
{
    std::deque<uint8_t> input;
    std::vector<uint8_t> output;
    std::vector<std::string> openedPaths;
    tarlon::drivers::LineParams params;
    tarlon::drivers::ReadTimeouts timeouts;
    int reads = 0; // device reads made
    int emptyReads = 0; // of them, reads that found nothing
    int breaksOn = 0;
    bool failWrites = false;
    bool refuseLine = false; // setLine fails
    bool refuseOpen = false;
    bool dropped = false; // reads fail as on a dropped line
    // Called after every write with the bytes written (a synchronous peer
    // may answer into input).
    std::function<void(const uint8_t*, int)> onWrite;
};

class MemoryLine
{
public:
    MemoryLine();
    ~MemoryLine();
    MemoryLine(const MemoryLine&) = delete;
    MemoryLine& operator=(const MemoryLine&) = delete;

    MemoryLineState& state() { return *m_state; }
    void feed(const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> takeOutput();

private:
    std::shared_ptr<MemoryLineState> m_state;
};

} // namespace tarlon::test
