#pragma once

// A serial port through a terminal device and termios: raw characters, the
// line parameters of the port record, DTR and RTS on, no flow control, and
// read time-outs kept with poll.

#include "drivers/common/PortDevice.h"

namespace tarlon::drivers {

class SerialDevice final : public PortDevice
{
public:
    // Opens the device for reading and writing, exclusively; null on failure.
    static std::unique_ptr<SerialDevice> open(const std::string& path);
    ~SerialDevice() override;

    bool setLine(const LineParams& params) override;
    void setTimeouts(const ReadTimeouts& timeouts) override;
    int read(uint8_t* buffer, int n) override;
    bool write(const uint8_t* data, int n) override;
    int inputCount() override;
    void purge() override;
    bool setBreak(bool on) override;
    int handle() const override { return m_fd; }

private:
    explicit SerialDevice(int fd)
        : m_fd(fd)
    {
    }

    int m_fd = -1;
    bool m_pseudoTerminal = false; // the far side of a pseudo-terminal pair (tests, the emulator)
    ReadTimeouts m_timeouts;
};

} // namespace tarlon::drivers
