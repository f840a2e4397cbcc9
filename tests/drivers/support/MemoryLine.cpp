/*
 * Replaces the line layer's port devices with one that works on queues in memory. MemoryLine
 * installs an opener, and each device it hands out shares one MemoryLineState with the test, which
 * sets the failure switches and reads the counters there. No lock guards that state, so test and
 * driver have to use it from the same thread or take turns.
 */
#include "MemoryLine.h"

#include "drivers/common/LineClock.h"

namespace tarlon::test {

namespace {

class MemoryDevice final : public tarlon::drivers::PortDevice
{
public:
    explicit MemoryDevice(std::shared_ptr<MemoryLineState> state)
        : m_state(std::move(state))
    {
    }

    bool setLine(const tarlon::drivers::LineParams& params) override
    {
        m_state->params = params;
        return !m_state->refuseLine;
    }
    void setTimeouts(const tarlon::drivers::ReadTimeouts& timeouts) override { m_state->timeouts = timeouts; }
    int read(uint8_t* buffer, int n) override
    {
        ++m_state->reads;
        // A dropped line gives -1 and leaves the clock alone, unlike an empty read, which gives 0
        // after its time-out.
        if (m_state->dropped)
            return -1;
        int got = 0;
        while (got < n && !m_state->input.empty()) {
            buffer[got++] = m_state->input.front();
            m_state->input.pop_front();
        }
        // Only a read that finds nothing costs time; a partial one returns at once. With 10 ms per
        // character, a constant of 50 ms and n = 4, the clock moves on by 90 ms.
        if (got == 0) {
            ++m_state->emptyReads;
            const auto& t = m_state->timeouts;
            tarlon::drivers::lineWaitPassed(t.perCharMs * uint32_t(n) + t.constantMs);
        }
        return got;
    }
    bool write(const uint8_t* data, int n) override
    {
        if (m_state->failWrites)
            return false;
        // The output is stored before onWrite runs, so a peer answering from there already sees
        // these bytes in it.
        m_state->output.insert(m_state->output.end(), data, data + n);
        if (m_state->onWrite)
            m_state->onWrite(data, n);
        return true;
    }
    int inputCount() override { return int(m_state->input.size()); }
    void purge() override { m_state->input.clear(); }
    bool setBreak(bool on) override
    {
        if (on)
            ++m_state->breaksOn;
        return true;
    }
    int handle() const override { return 42; }

private:
    std::shared_ptr<MemoryLineState> m_state;
};

} // namespace

MemoryLine::MemoryLine()
    : m_state(std::make_shared<MemoryLineState>())
{
    // The opener holds the shared state rather than this, so a device that outlives the MemoryLine
    // still has valid state.
    std::shared_ptr<MemoryLineState> state = m_state;
    tarlon::drivers::setPortDeviceOpener(
        [state](uint16_t, const std::string& path) -> std::unique_ptr<tarlon::drivers::PortDevice> {
            state->openedPaths.push_back(path);
            if (state->refuseOpen)
                return nullptr;
            return std::make_unique<MemoryDevice>(state);
        });
}

MemoryLine::~MemoryLine()
{
    tarlon::drivers::setPortDeviceOpener({});
}

void MemoryLine::feed(const std::vector<uint8_t>& bytes)
{
    m_state->input.insert(m_state->input.end(), bytes.begin(), bytes.end());
}

std::vector<uint8_t> MemoryLine::takeOutput()
{
    std::vector<uint8_t> out;
    // Swapping with an empty vector hands over the output and clears it, so each call returns only
    // what was written since the last.
    out.swap(m_state->output);
    return out;
}

} // namespace tarlon::test
