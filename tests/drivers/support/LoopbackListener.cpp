/*
 * Opens a TCP listener on a random loopback address, so that several tests can hold the same port
 * number at once. The constructor reports failure only through m_fd, which stays -1. accept()
 * waits with poll() first, because accept4() on this blocking socket has no time-out of its own.
 */
#include "LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <random>

namespace tarlon::test {

LoopbackListener::LoopbackListener(uint16_t port, int backlog)
{
    std::random_device seed;
    std::mt19937 random(seed());
    // 1 to 254 keeps 0 and 255 out of the last three parts of the address.
    std::uniform_int_distribution<int> part(1, 254);
    // An address already taken fails in bind() or listen(); the next round draws another, up to 20
    // times.
    for (int attempt = 0; attempt < 20 && m_fd < 0; ++attempt) {
        const std::string address = "127." + std::to_string(part(random)) + "." + std::to_string(part(random)) + "."
            + std::to_string(part(random));
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return;
        const int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        ::inet_pton(AF_INET, address.c_str(), &a.sin_addr);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, backlog) == 0) {
            m_fd = fd;
            m_address = address;
        } else {
            ::close(fd);
        }
    }
}

LoopbackListener::~LoopbackListener()
{
    close();
}

int LoopbackListener::accept(int timeoutMs)
{
    if (m_fd < 0)
        return -1;
    pollfd p { m_fd, POLLIN, 0 };
    if (::poll(&p, 1, timeoutMs) <= 0)
        return -1;
    return ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
}

void LoopbackListener::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Resetting to -1 makes a second close(), such as the destructor's, do nothing.
    m_fd = -1;
}

void closeSocket(int fd)
{
    if (fd < 0)
        return;
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
}

} // namespace tarlon::test
