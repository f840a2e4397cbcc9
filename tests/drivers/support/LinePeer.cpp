/*
 * Runs a scripted peer's run() on a thread of its own and judges when its line has gone quiet. The
 * descriptor is atomic because the peer's thread may set or drop it while a test polls it in
 * waitIdle(). stop() raises a flag and joins, so it returns only after run() does.
 */
#include "LinePeer.h"

#include <chrono>

#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tarlon::test {

LinePeer::LinePeer(int fd, std::function<void()> hangUp)
    : m_fd(fd)
    , m_hangUp(std::move(hangUp))
{
}

LinePeer::LinePeer(std::function<int()> acceptLine)
    : m_fd(-1)
    , m_acceptLine(std::move(acceptLine))
{
    // exchange() takes the descriptor out in one step, so a second hang-up finds -1 and closes
    // nothing.
    m_hangUp = [this] {
        const int fd = m_fd.exchange(-1);
        if (fd >= 0) {
            ::shutdown(fd, SHUT_RDWR);
            ::close(fd);
        }
    };
}

LinePeer::~LinePeer()
{
    stop();
    // Only a line taken through acceptLine is closed here; a descriptor passed in stays with its
    // owner.
    if (m_acceptLine)
        m_hangUp();
}

void LinePeer::start()
{
    if (m_thread.joinable())
        return;
    m_stop = false;
    m_thread = std::thread([this] { run(); });
}

void LinePeer::stop()
{
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

bool LinePeer::waitIdle(int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        int pending = 0;
        if (m_gone || m_fd < 0)
            return true;
        // Idle flag and empty input must both hold twice, 5 ms apart, since bytes may arrive just
        // after the first look.
        if (m_idle && ::ioctl(m_fd, FIONREAD, &pending) == 0 && pending == 0) {
            // Stable for a moment: nothing more in flight.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            if (m_idle && ::ioctl(m_fd, FIONREAD, &pending) == 0 && pending == 0)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

} // namespace tarlon::test
