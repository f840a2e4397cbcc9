/*
 * Carries the character operations of the LAN ports over TCP connections, one per bound adapter,
 * held in a fixed table. NewZorbetCom must fill a table slot before the port functions find a
 * connection; LanOpen then only resets it, and the socket is made by the first operation that
 * needs it. Sends go straight to the socket, with a length in front for protocol type 2. Received
 * bytes pass from the socket through LanFill into a linear buffer, from which the read functions
 * take them. LanClose destroys the connection together with its binding.
 */
#include "drivers/common/LanTransport.h"

#include "drivers/common/LineLayer.h"
#include "platform/Ticks.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace tarlon::drivers {

namespace {

constexpr uint16_t kFirstLanPort = 128;
constexpr int kLanPorts = 128;
constexpr int32_t kDefaultRecvTimeoutMs = 2000;

// Slot i belongs to port 128 + i, and a null slot is a free port. The table owns the connections,
// so emptying a slot closes its socket through the destructor.
std::array<std::unique_ptr<LanConnection>, kLanPorts>& lanTable()
{
    static std::array<std::unique_ptr<LanConnection>, kLanPorts> table;
    return table;
}

// The error number an adapter user knows for a system error.
int32_t lanError(int err)
{
    switch (err) {
    case EAGAIN:
        return kLanWouldBlock;
    case EBADF:
    case ENOTSOCK:
        return kLanNotSocket;
    case ETIMEDOUT:
        return kLanTimedOut;
    case ECONNREFUSED:
        return kLanRefused;
    case EHOSTUNREACH:
        return kLanHostUnreachable;
    case ENETUNREACH:
        return 10051;
    case ECONNABORTED:
        return 10053;
    case ECONNRESET:
    case EPIPE:
        return 10054;
    case ENOTCONN:
        return 10057;
    case EADDRNOTAVAIL:
        return 10049;
    case EINTR:
        return 10004;
    default:
        // A system error without its own case keeps its number on top of 10000; EACCES, 13 on
        // Linux, becomes 10013.
        return 10000 + err;
    }
}

// Splits milliseconds into seconds and microseconds: 2500 gives 2 s and 500000 us. Zero or a
// negative value gives an all-zero time, which the socket options take as no time-out at all.
timeval toTimeval(int32_t ms)
{
    timeval tv {};
    if (ms > 0) {
        tv.tv_sec = ms / 1000;
        tv.tv_usec = (ms % 1000) * 1000;
    }
    return tv;
}

} // namespace

LanConnection::LanConnection(uint32_t adapterIp, int32_t recvTimeoutMs, int32_t sendTimeoutMs,
    int32_t connectTimeoutMs, uint16_t protocol, uint32_t localIp, uint32_t localMask)
    : m_recvTimeoutMs(recvTimeoutMs)
    , m_sendTimeoutMs(sendTimeoutMs)
    , m_connectTimeoutMs(connectTimeoutMs)
    , m_adapterIp(adapterIp)
    , m_localIp(localIp)
    , m_localMask(localMask)
{
    // Any value but 2 counts as type 1, so the frame format and the TCP port chosen below always
    // belong together.
    m_protocol = protocol == 2 ? 2 : 1;
    m_tcpPort = m_protocol == 2 ? kLanPortType2 : kLanPortType1;
}

LanConnection::~LanConnection()
{
    SocketClose();
}

int LanConnection::TcpSetup(uint16_t tcpPort, int32_t connectTimeoutMs, int32_t recvTimeoutMs, int32_t sendTimeoutMs,
    int32_t routing)
{
    // The old socket has to go because its options were set from the old parameters; the next send
    // or receive connects with the new ones.
    SocketClose();
    m_connected = 0;
    m_tcpPort = tcpPort;
    m_connectTimeoutMs = connectTimeoutMs;
    m_recvTimeoutMs = recvTimeoutMs;
    m_sendTimeoutMs = sendTimeoutMs;
    m_routing = routing;
    return 0;
}

void LanConnection::SocketClose()
{
    if (m_socket < 0)
        return;
    const int s = m_socket;
    // Cleared before the close, so a repeated call returns early and a descriptor number the
    // system has reused is not closed by mistake.
    m_socket = -1;
    ::shutdown(s, SHUT_RDWR);
    // With lingering on and a time of zero, close does not wait for unsent data but discards it.
    linger l { 1, 0 }; // abortive close
    ::setsockopt(s, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    ::close(s);
}

void LanConnection::dropConnection()
{
    m_connected = 0;
    SocketClose();
}

bool LanConnection::setTimeouts(int s) const
{
    // Each setsockopt stands to the left of the && so that it runs even after an earlier failure.
    // A time-out of -1 skips the call and leaves the system's default.
    bool ok = true;
    if (m_sendTimeoutMs != -1) {
        const timeval tv = toTimeval(m_sendTimeoutMs);
        ok = ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) == 0 && ok;
    }
    if (m_recvTimeoutMs != -1) {
        const timeval tv = toTimeval(m_recvTimeoutMs);
        ok = ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0 && ok;
    }
    return ok;
}

int LanConnection::AdoptSocket(int socket)
{
    // The mutex is not recursive: the helpers called while it is held, such as SocketClose and
    // dropConnection, must not lock it themselves.
    std::lock_guard<std::mutex> lock(m_section);
    SocketClose();
    m_socket = socket;
    if (!setTimeouts(socket)) {
        m_lastError = lanError(errno);
        dropConnection();
        return -2;
    }
    m_connected = 1;
    return 0;
}

int LanConnection::TcpConnect()
{
    std::lock_guard<std::mutex> lock(m_section);
    // An existing socket counts as success here, which is why TcpSend and receive test
    // isConnected() again instead of relying on this result.
    if (m_socket >= 0)
        return 0;
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        m_lastError = lanError(errno);
        return -1;
    }
    // Stored before the options are set, so that the failure paths can close it through
    // SocketClose.
    m_socket = s;
    bool ok = true;
    sockaddr_in local {};
    local.sin_family = AF_INET;
    // The port stays 0, so the system picks a free local port; an address of 0 leaves the choice
    // of interface to the system too.
    local.sin_addr.s_addr = m_localIp;
    ok = ::bind(s, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0 && ok;
    ok = setTimeouts(s) && ok;
    const int one = 1;
    // Switches off the collecting of small writes, which would otherwise hold back single
    // characters and short telegrams.
    ok = ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) == 0 && ok;
    // The result is not added to ok: a refusal of this option does not stop the connect.
    if (m_routing == 0)
        ::setsockopt(s, SOL_SOCKET, SO_DONTROUTE, &one, sizeof one);
    if (!ok) {
        m_lastError = lanError(errno);
        SocketClose();
        return -2;
    }
    // On failure TcpConnectWait has already closed the socket, and m_socket is -1 again.
    if (!TcpConnectWait())
        return -1;
    m_connected = 1;
    return 0;
}

// Runs one connect attempt in a worker thread and waits for it up to the
// connect time-out. A worker that outlives the wait is told to give up, and
// the wait goes on until it has, so that no worker outlives its attempt.
bool LanConnection::TcpConnectWait()
{
    struct Attempt
    {
        std::mutex mutex;
        std::condition_variable signalled;
        bool done = false;
        int error = 0;
    };
    Attempt attempt;
    // The worker polls the read end next to the socket, so one byte written to the other end wakes
    // it from a wait that has no time limit of its own.
    int cancel[2];
    if (::pipe2(cancel, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_lastError = lanError(errno);
        SocketClose();
        return false;
    }
    sockaddr_in adapter {};
    adapter.sin_family = AF_INET;
    adapter.sin_port = htons(m_tcpPort);
    adapter.sin_addr.s_addr = m_adapterIp;
    const int s = m_socket;
    m_connected = 0;

    std::thread worker([&attempt, s, adapter, cancelFd = cancel[0]] {
        // Non-blocking mode makes connect return at once with EINPROGRESS, so the worker can wait
        // for the socket and the cancel pipe together. The old flags come back afterwards, because
        // TcpSend relies on a blocking socket and its send time-out.
        const int flags = ::fcntl(s, F_GETFL);
        ::fcntl(s, F_SETFL, flags | O_NONBLOCK);
        int err = 0;
        if (::connect(s, reinterpret_cast<const sockaddr*>(&adapter), sizeof adapter) != 0) {
            err = errno;
            if (err == EINPROGRESS) {
                pollfd p[2] = { { s, POLLOUT, 0 }, { cancelFd, POLLIN, 0 } };
                while (::poll(p, 2, -1) < 0 && errno == EINTR) {
                }
                if (p[1].revents) {
                    err = EBADF; // given up: the socket is closed under it
                } else {
                    // A writable socket only says that the attempt has ended; SO_ERROR tells how,
                    // with 0 for connected.
                    socklen_t len = sizeof err;
                    ::getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len);
                }
            }
        }
        ::fcntl(s, F_SETFL, flags);
        std::lock_guard<std::mutex> lock(attempt.mutex);
        attempt.error = err;
        attempt.done = true;
        attempt.signalled.notify_all();
    });

    bool timedOut = false;
    {
        std::unique_lock<std::mutex> lock(attempt.mutex);
        const auto limit = std::chrono::milliseconds(m_connectTimeoutMs > 0 ? m_connectTimeoutMs : 0);
        // The predicate covers a worker that finished before this wait began as well as spurious
        // wake-ups. A connect time-out of zero or less gives a limit of 0 ms.
        if (!attempt.signalled.wait_for(lock, limit, [&] { return attempt.done; })) {
            timedOut = true;
            const char c = 1;
            [[maybe_unused]] const ssize_t w = ::write(cancel[1], &c, 1);
            attempt.signalled.wait(lock, [&] { return attempt.done; });
        }
    }
    // The worker refers to attempt on this stack and to the pipe, so it must have ended before
    // either goes away.
    worker.join();
    ::close(cancel[0]);
    ::close(cancel[1]);

    // An attempt that ends after the limit counts as timed out even if its error is 0, and its
    // socket is closed.
    if (!timedOut && attempt.error == 0)
        return true;
    if (timedOut)
        m_lastError = kLanHostUnreachable;
    else if (attempt.error != EBADF)
        m_lastError = lanError(attempt.error);
    SocketClose();
    return false;
}

int LanConnection::TcpSend(const uint8_t* data, int n)
{
    if (!isConnected())
        TcpConnect();
    if (!isConnected())
        return -2;
    int sent = 0;
    while (sent < n) {
        // MSG_NOSIGNAL turns a write to a closed connection into EPIPE instead of a SIGPIPE that
        // would end the process. The loop continues after a partial send.
        const ssize_t r = ::send(m_socket, data + sent, size_t(n - sent), MSG_NOSIGNAL);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            m_lastError = lanError(errno);
            return -1;
        }
        sent += int(r);
    }
    return sent;
}

int LanConnection::TcpBytesAvailable()
{
    int n = 0;
    if (m_socket < 0 || ::ioctl(m_socket, FIONREAD, &n) != 0)
        return 0;
    return n;
}

// Waits for input with poll and then does a single recv, so the result may be shorter than n.
// Would-block and time-out keep the connection; a close by the adapter or another error drops it.
int LanConnection::receive(uint8_t* buffer, int n, uint32_t ms)
{
    if (!isConnected())
        TcpConnect();
    if (!isConnected())
        return -2;
    pollfd p { m_socket, POLLIN, 0 };
    int r;
    while ((r = ::poll(&p, 1, lineRealWaitMs(ms))) < 0 && errno == EINTR) {
    }
    if (r == 0) {
        lineWaitPassed(ms);
        m_lastError = ms == 0 ? kLanWouldBlock : kLanTimedOut;
        return -1;
    }
    // The poll has already done the waiting; MSG_DONTWAIT keeps recv from blocking for the
    // socket's own time-out if nothing is there after all.
    const ssize_t got = ::recv(m_socket, buffer, size_t(n), MSG_DONTWAIT);
    if (got > 0)
        return int(got);
    if (got == 0) {
        dropConnection(); // the adapter closed its end
        return 0;
    }
    if (errno == EAGAIN || errno == EINTR) {
        m_lastError = kLanWouldBlock;
        return -1;
    }
    m_lastError = lanError(errno);
    dropConnection();
    return -99;
}

int LanConnection::LanFill(uint32_t ms)
{
    // Rewinding an empty buffer makes its full 2048 bytes available to the next receive.
    if (m_readIndex == m_writeIndex)
        m_readIndex = m_writeIndex = 0;
    if (!isConnected() && TcpConnect() != 0)
        return 0;
    // The buffer is used linearly; unread bytes move down before it runs
    // full, and a buffer holding 2048 unread bytes takes nothing more, so
    // that no byte is lost and the connection is not taken for closed.
    if (m_writeIndex == kLanBufferSize && m_readIndex > 0) {
        // With a read index of 500 and a write index of 2048, the 1548 unread bytes move to the
        // front and 500 bytes become free.
        const int n = m_writeIndex - m_readIndex;
        std::memmove(m_buffer.data(), m_buffer.data() + m_readIndex, size_t(n));
        m_readIndex = 0;
        m_writeIndex = n;
    }
    if (m_writeIndex == kLanBufferSize) {
        m_lastError = kLanWouldBlock;
        return -1;
    }
    const int r = receive(m_buffer.data() + m_writeIndex, kLanBufferSize - m_writeIndex, ms);
    if (r > 0)
        m_writeIndex += r;
    return r;
}

// The buffer must not be empty: the index is advanced without a check, so callers test
// bufferEmpty() first. Taking the last byte rewinds both indexes.
uint8_t LanConnection::take()
{
    const uint8_t c = m_buffer[size_t(m_readIndex)];
    if (++m_readIndex == m_writeIndex)
        m_readIndex = m_writeIndex = 0;
    return c;
}

void LanConnection::drainSocket()
{
    if (!isConnected())
        return;
    uint8_t scratch[256];
    // Asking for the waiting count first ends the loop once the socket is empty, and the zero
    // time-out keeps each receive from waiting.
    while (TcpBytesAvailable() > 0) {
        const int r = receive(scratch, int(sizeof scratch), 0);
        if (r <= 0)
            break;
    }
}

int32_t NewZorbetCom(const char* address, int32_t recvTimeoutMs, int32_t sendTimeoutMs, int32_t connectTimeoutMs,
    int32_t protocol, uint32_t localAddress, uint32_t localMask)
{
    if (lineBuild() != LineBuild::TcpIp)
        return -3;
    in_addr a {};
    if (!address || ::inet_pton(AF_INET, address, &a) != 1 || a.s_addr == INADDR_NONE)
        return -1;
    auto& table = lanTable();
    // The whole table is searched for the address before a free slot is taken; otherwise a slot
    // freed below an existing binding would give the adapter a second port. A found connection
    // keeps its old parameters, and the new arguments are ignored.
    for (int i = 0; i < kLanPorts; ++i) {
        if (table[size_t(i)] && table[size_t(i)]->adapterIp() == a.s_addr)
            return kFirstLanPort + i;
    }
    for (int i = 0; i < kLanPorts; ++i) {
        if (!table[size_t(i)]) {
            table[size_t(i)] = std::make_unique<LanConnection>(a.s_addr, recvTimeoutMs, sendTimeoutMs,
                connectTimeoutMs, uint16_t(protocol), localAddress, localMask);
            return kFirstLanPort + i;
        }
    }
    return -2;
}

void LanReleaseAll()
{
    for (auto& connection : lanTable())
        connection.reset();
}

// The table keeps ownership; the pointer is valid until LanClose or LanReleaseAll frees the slot.
LanConnection* lanConnection(uint16_t port)
{
    if (port < kFirstLanPort || port >= kFirstLanPort + kLanPorts)
        return nullptr;
    return lanTable()[size_t(port - kFirstLanPort)].get();
}

namespace {

// The receive time-out of a connection; one that was never set waits as
// long as the main program asks for (2 s) rather than for ever.
uint32_t receiveTimeout(const LanConnection& lan)
{
    return uint32_t(lan.recvTimeoutMs() < 0 ? kDefaultRecvTimeoutMs : lan.recvTimeoutMs());
}

} // namespace

int32_t LanOpen(uint16_t port)
{
    LanConnection* c = lanConnection(port);
    if (!c)
        return 0;
    // Passes the connection its own values, so the effect is to close the socket and set routing
    // to 0. Nothing is sent to the adapter, and a result of 1 means that the port is bound, not
    // that the adapter answers.
    c->TcpSetup(c->tcpPort(), c->connectTimeoutMs(), c->recvTimeoutMs(), c->sendTimeoutMs(), 0);
    return 1;
}

int32_t LanClose(uint16_t port)
{
    if (!lanConnection(port))
        return 0;
    // This removes the binding as well; the address needs NewZorbetCom again before the port can
    // be opened.
    lanTable()[size_t(port - kFirstLanPort)].reset();
    return 1;
}

int32_t LanTxC(uint16_t port, uint8_t c)
{
    LanConnection* lan = lanConnection(port);
    if (!lan)
        return 0;
    if (lan->protocol() == 2) {
        // A single character is a frame of length 1, low byte first.
        const uint8_t frame[3] = { 0x01, 0x00, c };
        return lan->TcpSend(frame, 3) == 3 ? 1 : 0;
    }
    return lan->TcpSend(&c, 1) == 1 ? 1 : 0;
}

int32_t LanTxBlock(uint16_t port, const uint8_t* data, int n)
{
    LanConnection* lan = lanConnection(port);
    if (!lan || n < 0)
        return 0;
    if (lan->protocol() == 2) {
        // The limit includes the length bytes, so type 2 takes at most 1022 data bytes while type
        // 1 takes 1024.
        if (n + 2 > kLanFrameMax)
            return 0;
        uint8_t frame[kLanFrameMax];
        // A length of 300 goes out as 0x2C, 0x01.
        frame[0] = uint8_t(n);
        frame[1] = uint8_t(n >> 8);
        std::memcpy(frame + 2, data, size_t(n));
        return lan->TcpSend(frame, n + 2) == n + 2 ? 1 : 0;
    }
    if (n > kLanFrameMax)
        return 0;
    return lan->TcpSend(data, n) == n ? 1 : 0;
}

int32_t LanCInQ(uint16_t port)
{
    LanConnection* lan = lanConnection(port);
    if (!lan)
        return 0;
    // The fill does not wait for data, but without a connection it first tries to connect, which
    // can last up to the connect time-out.
    lan->LanFill(0);
    return lan->bufferEmpty() ? 0 : 1;
}

int32_t LanRxC(uint16_t port, uint8_t* c)
{
    LanConnection* lan = lanConnection(port);
    if (!lan)
        return 0;
    // With a character already buffered this merely collects what has arrived; the receive
    // time-out applies when the buffer is empty.
    lan->LanFill(lan->bufferEmpty() ? receiveTimeout(*lan) : 0);
    if (lan->bufferEmpty())
        return 0;
    *c = lan->take();
    return 1;
}

int32_t LanWaitC(uint16_t port, uint8_t* c, uint32_t ticks)
{
    LanConnection* lan = lanConnection(port);
    if (!lan)
        return 0;
    // Buffered characters are served without touching the socket, so the wait is spent only when
    // there is nothing to hand out.
    if (lan->bufferEmpty())
        lan->LanFill(ticks * platform::kTickMs);
    if (lan->bufferEmpty())
        return 0;
    *c = lan->take();
    return 1;
}

int32_t LanPeekC(uint16_t port, uint8_t* c)
{
    LanConnection* lan = lanConnection(port);
    if (!lan)
        return 0;
    lan->LanFill(0);
    if (lan->bufferEmpty())
        return 0;
    *c = lan->peek();
    return 1;
}

int32_t LanRead(uint16_t port, uint8_t* buffer, int n)
{
    LanConnection* lan = lanConnection(port);
    if (!lan)
        return -1;
    if (n <= 0)
        return 0;
    lan->LanFill(0);
    // Allows one tick for each missing byte: with 10 wanted and 4 buffered, a single further
    // receive waits up to 6 ticks. Whatever has come by then is returned, possibly fewer than n.
    if (lan->buffered() < n)
        lan->LanFill(uint32_t(n - lan->buffered()) * platform::kTickMs);
    int moved = 0;
    while (moved < n && !lan->bufferEmpty())
        buffer[moved++] = lan->take();
    return moved;
}

int32_t LanClr(uint16_t port)
{
    LanConnection* lan = lanConnection(port);
    if (!lan)
        return 0;
    // Both places can hold old input: drainSocket discards what the system still has, and
    // clearBuffer what LanFill has already fetched.
    lan->drainSocket();
    lan->clearBuffer();
    return 1;
}

int32_t LanTxBreak(uint16_t port)
{
    // A TCP connection has no break condition to send, so what remains is the discarding of old
    // input.
    return LanClr(port);
}

} // namespace tarlon::drivers
