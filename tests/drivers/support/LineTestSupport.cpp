/*
 * Binds a test's serial port to a device through the environment and records line breaks through
 * the line layer's observer.
 */
#include "LineTestSupport.h"

#include "drivers/common/LineLayer.h"

#include <cstdlib>

namespace tarlon::test {

void bindComPort(uint16_t port, const std::string& device)
{
    // The name counts from one: port 0 becomes TARLON_COM1.
    const std::string name = "TARLON_COM" + std::to_string(port + 1);
    ::setenv(name.c_str(), device.c_str(), 1);
}

S7 connectionRecord(uint16_t port)
{
    S7 ag {};
    ag.Com = port;
    ag.Code = kCallerCode;
    return ag;
}

BreakRecorder::BreakRecorder()
{
    // The observer captures this, so the destructor has to take it out again; a later break would
    // otherwise reach a destroyed recorder.
    drivers::setBreakObserver([this](uint16_t port, uint32_t ms) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_breaks.push_back({ port, ms });
    });
}

BreakRecorder::~BreakRecorder()
{
    drivers::setBreakObserver({});
}

std::vector<std::pair<uint16_t, uint32_t>> BreakRecorder::breaks() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_breaks;
}

void BreakRecorder::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_breaks.clear();
}

} // namespace tarlon::test
