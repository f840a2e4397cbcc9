#pragma once

// The device behind one serial port of the line layer. The line layer opens
// a terminal device for it (SerialDevice); tests and fuzzers put devices of
// their own in its place through setPortDeviceOpener.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tarlon::drivers {

struct LineParams
{
    int32_t baud = 9600; // 0 stands for 115200
    uint8_t dataBits = 8;
    uint8_t parity = 0; // 0 none, 1 odd, 2 even
    uint8_t stopBits = 0; // 0 one stop bit, 2 two
};

// Read time-outs of a port, in line milliseconds: a read of n characters
// ends after perCharMs * n + constantMs, or when intervalMs pass between two
// characters once the first one came.
struct ReadTimeouts
{
    uint32_t intervalMs = 0;
    uint32_t perCharMs = 0;
    uint32_t constantMs = 0;
};

class PortDevice
{
public:
    virtual ~PortDevice() = default;

    virtual bool setLine(const LineParams& params) = 0;
    virtual void setTimeouts(const ReadTimeouts& timeouts) = 0;
    // One read of up to n characters within the time-outs: the number read,
    // 0 when none came, -1 when the device failed (a dropped line).
    virtual int read(uint8_t* buffer, int n) = 0;
    // Writes all n characters; false when they did not all go out in time.
    virtual bool write(const uint8_t* data, int n) = 0;
    // Characters waiting in the input queue.
    virtual int inputCount() = 0;
    // Discards waiting input, and output that does not go out in time.
    virtual void purge() = 0;
    virtual bool setBreak(bool on) = 0;
    // The system handle lent to callers (the modem dialler): a descriptor.
    virtual int handle() const = 0;
};

// Opens the device for a port; null when it cannot be opened. path is the
// device the settings give for the port.
using PortDeviceOpener = std::function<std::unique_ptr<PortDevice>(uint16_t port, const std::string& path)>;

// Replaces the opener (an empty function restores the terminal devices).
void setPortDeviceOpener(PortDeviceOpener opener);
const PortDeviceOpener& portDeviceOpener();

} // namespace tarlon::drivers
