#pragma once

// The serial line a modem hangs on, as the dialler uses it: whole writes and
// reads that come back with what arrived within a time. FdModemPort works
// on a line the caller lends by its file descriptor; it never opens,
// configures, flushes or closes it, so the owner's line settings stay as
// they are.

#include <string>
#include <string_view>

namespace tarlon::pelvar {

class ModemPort
{
public:
    virtual ~ModemPort() = default;
    // Writes every byte; false when the line takes them not within the
    // write time.
    virtual bool write(std::string_view bytes) = 0;
    // Up to max bytes: waits at most timeoutMs for the first, then takes
    // what has arrived; empty when nothing came.
    virtual std::string read(size_t max, int timeoutMs) = 0;
    // Waits, for the pauses of the dialogue.
    virtual void pause(int milliseconds) = 0;
};

class FdModemPort final : public ModemPort
{
public:
    static constexpr int kWriteTimeoutMs = 10000;

    explicit FdModemPort(int fd)
        : m_fd(fd)
    {
    }

    bool write(std::string_view bytes) override;
    std::string read(size_t max, int timeoutMs) override;
    void pause(int milliseconds) override;

private:
    int m_fd;
};

} // namespace tarlon::pelvar
