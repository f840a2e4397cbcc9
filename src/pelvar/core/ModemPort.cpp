/*
 * Reads and writes a borrowed descriptor within a time limit by waiting with poll first. Each
 * deadline is fixed once on the steady clock. Interrupted waits and partial writes therefore use
 * up the same time instead of starting it again.
 */
#include "pelvar/core/ModemPort.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <thread>
#include <unistd.h>

namespace tarlon::pelvar {

namespace {

using Clock = std::chrono::steady_clock;

int remainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Never negative, because poll takes a negative time-out as an endless wait.
    return left > 0 ? int(left) : 0;
}

// Waits for the descriptor to become ready for the events, up to the
// deadline; false on time-out, error or hang-up.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd p { fd, events, 0 };
        const int n = ::poll(&p, 1, remainingMs(deadline));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // poll also wakes for an error or hang-up nobody asked for; the wanted bits are then clear
        // unless data or room is reported too.
        return (p.revents & events) != 0;
    }
}

} // namespace

bool FdModemPort::write(std::string_view bytes)
{
    if (m_fd < 0)
        return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kWriteTimeoutMs);
    while (!bytes.empty()) {
        if (!waitFor(m_fd, POLLOUT, deadline))
            return false;
        const ssize_t n = ::write(m_fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return false;
        }
        // A write may take only part: if 5 of 14 bytes went out, the loop waits again for the
        // other 9.
        bytes.remove_prefix(size_t(n));
    }
    return true;
}

std::string FdModemPort::read(size_t max, int timeoutMs)
{
    std::string bytes;
    if (m_fd < 0 || max == 0)
        return bytes;
    // A time-out of 0 makes the wait a mere check, which Dialler's drain relies on.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    if (!waitFor(m_fd, POLLIN, deadline))
        return bytes;
    bytes.resize(max);
    ssize_t n = 0;
    do
        n = ::read(m_fd, bytes.data(), max);
    while (n < 0 && errno == EINTR);
    // An error or end of file gives an empty string, just as a time-out does.
    bytes.resize(n > 0 ? size_t(n) : 0);
    return bytes;
}

void FdModemPort::pause(int milliseconds)
{
    if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace tarlon::pelvar
