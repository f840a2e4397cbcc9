#pragma once

// The serial device of the drivers' fuzz targets: reads hand out the
// fuzzer's bytes in order, writes go nowhere, and a read that finds nothing
// lets its time-out pass at once on the virtual clock. While `waiting` is
// set, the bytes still to come count as waiting input.

#include "drivers/common/LineClock.h"
#include "drivers/common/PortDevice.h"

#include <cstddef>
#include <cstdint>

namespace tarlon::test {

class FuzzDevice final : public drivers::PortDevice
{
public:
    FuzzDevice(const uint8_t* data, size_t size, bool waiting)
        : m_data(data)
        , m_size(size)
        , m_waiting(waiting)
    {
    }
    bool setLine(const drivers::LineParams&) override { return true; }
    void setTimeouts(const drivers::ReadTimeouts& t) override { m_timeouts = t; }
    int read(uint8_t* buffer, int n) override
    {
        int got = 0;
        while (got < n && m_pos < m_size)
            buffer[got++] = m_data[m_pos++];
        if (got == 0)
            drivers::lineWaitPassed(m_timeouts.perCharMs * uint32_t(n) + m_timeouts.constantMs);
        return got;
    }
    bool write(const uint8_t*, int) override { return true; }
    int inputCount() override { return m_waiting && m_pos < m_size ? int(m_size - m_pos) : 0; }
    void purge() override {}
    bool setBreak(bool) override { return true; }
    int handle() const override { return 3; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_waiting;
    drivers::ReadTimeouts m_timeouts;
};

} // namespace tarlon::test
