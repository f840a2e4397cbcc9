#pragma once

// A TCP listener on a loopback address of its own (127.x.y.z, chosen at
// random), so that tests can use the fixed ports of the LAN adapters side
// by side.

#include <cstdint>
#include <string>

namespace tarlon::test {

class LoopbackListener
{
public:
    explicit LoopbackListener(uint16_t port, int backlog = 4);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    bool ok() const { return m_fd >= 0; }
    const std::string& address() const { return m_address; }
    // The next connection, or -1 after timeoutMs.
    int accept(int timeoutMs = 2000);
    void close();

private:
    int m_fd = -1;
    std::string m_address;
};

// Closes a connected socket at once.
void closeSocket(int fd);

} // namespace tarlon::test
