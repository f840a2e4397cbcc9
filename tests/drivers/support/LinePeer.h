#pragma once

// The frame of a scripted peer on the far end of a line (a pseudo
// terminal's master side or a socket): the thread that serves the line, its
// start and stop, the wait until the peer is idle, and the hang-up. A peer
// derives from it, implements run() and calls stop() first in its own
// destructor, so that run() never sees a half-destroyed peer.

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace tarlon::test {

class LinePeer
{
public:
    LinePeer(const LinePeer&) = delete;
    LinePeer& operator=(const LinePeer&) = delete;

    void start();
    void stop();
    // Waits until the peer waits for the next job with nothing left to read;
    // false after timeoutMs.
    bool waitIdle(int timeoutMs = 2000);

    // The model. Tests change it before start() or under lock().
    std::unique_lock<std::recursive_mutex> lock() { return std::unique_lock<std::recursive_mutex>(m_mutex); }

protected:
    // fd is the line; hangUp drops it (the line's owner closes it).
    LinePeer(int fd, std::function<void()> hangUp);
    // A line that comes later: the peer's thread takes it from acceptLine
    // (a LAN adapter's connection) and closes it at the end.
    explicit LinePeer(std::function<int()> acceptLine);
    virtual ~LinePeer();

    virtual void run() = 0;

    std::atomic<int> m_fd;
    std::function<void()> m_hangUp;
    std::function<int()> m_acceptLine;
    std::thread m_thread;
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_idle { true };
    std::atomic<bool> m_gone { false };
    mutable std::recursive_mutex m_mutex;
};

} // namespace tarlon::test
