#pragma once

// The TCP transport to LAN adapters. In the TCP/IP build of a driver the
// line ports 128 to 255 are LAN ports: NewZorbetCom binds an adapter's
// address to the lowest free one, and the line layer hands the port's
// character operations to the functions below. Protocol type 1 (TCP port
// 10010, the S5 adapters) carries the characters as they are; type 2 (TCP
// port 64738, the S7 adapters) puts a two-byte length, low byte first, in
// front of everything the PC sends. The adapter's bytes are taken as they
// arrive in both types.
//
// A connection is made by the first send or receive, with a connect worker
// thread and a time-out; a receive error other than would-block or
// timed-out, or the adapter closing its end, drops it, and the next
// operation connects again.

#include <netinet/in.h>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace tarlon::drivers {

// The error numbers the transport stores as its last error; they keep the
// values the adapters' documentation and the messages use.
constexpr int32_t kLanWouldBlock = 10035;
constexpr int32_t kLanNotSocket = 10038;
constexpr int32_t kLanTimedOut = 10060;
constexpr int32_t kLanRefused = 10061;
constexpr int32_t kLanHostUnreachable = 10065;

constexpr uint16_t kLanPortType1 = 10010;
constexpr uint16_t kLanPortType2 = 64738;
constexpr int kLanBufferSize = 2048;
constexpr int kLanFrameMax = 1024;

class LanConnection
{
public:
    LanConnection(uint32_t adapterIp, int32_t recvTimeoutMs, int32_t sendTimeoutMs, int32_t connectTimeoutMs,
        uint16_t protocol, uint32_t localIp, uint32_t localMask);
    ~LanConnection();
    LanConnection(const LanConnection&) = delete;
    LanConnection& operator=(const LanConnection&) = delete;

    uint32_t adapterIp() const { return m_adapterIp; }
    uint16_t protocol() const { return m_protocol; }
    uint16_t tcpPort() const { return m_tcpPort; }
    int32_t lastError() const { return m_lastError; }
    int32_t recvTimeoutMs() const { return m_recvTimeoutMs; }
    int32_t sendTimeoutMs() const { return m_sendTimeoutMs; }
    int32_t connectTimeoutMs() const { return m_connectTimeoutMs; }
    bool isConnected() const { return m_socket >= 0 && m_connected; }

    // Closes the socket and stores the parameters; 0.
    int TcpSetup(uint16_t tcpPort, int32_t connectTimeoutMs, int32_t recvTimeoutMs, int32_t sendTimeoutMs,
        int32_t routing);
    // 0 connected (or a socket exists), -1 socket or connect failure, -2 a
    // socket option or the bind failed.
    int TcpConnect();
    // Takes a stream socket that is connected already (one end of a socket
    // pair, say) as the connection, with the time-outs TcpConnect sets;
    // the socket before it is closed. 0, or -2 when a time-out cannot be set
    // (the socket is closed then).
    int AdoptSocket(int socket);
    // The count sent, -1 with the last error stored, -2 not connected.
    int TcpSend(const uint8_t* data, int n);
    int TcpBytesAvailable();

    // One receive into the buffer with a time-out of ms (0: only what is
    // there): the receive's result (count, 0 closed, -1 would-block or
    // timed out, -2 not connected, -99 dropped).
    int LanFill(uint32_t ms);
    bool bufferEmpty() const { return m_readIndex == m_writeIndex; }
    int buffered() const { return m_writeIndex - m_readIndex; }
    uint8_t peek() const { return m_buffer[size_t(m_readIndex)]; }
    uint8_t take();
    void clearBuffer() { m_readIndex = m_writeIndex = 0; }
    // Reads and discards what the socket holds, 256 bytes at a time.
    void drainSocket();

private:
    bool TcpConnectWait();
    bool setTimeouts(int socket) const;
    void SocketClose();
    void dropConnection();
    int receive(uint8_t* buffer, int n, uint32_t ms);

    int32_t m_connected = 0;
    std::mutex m_section;
    int m_socket = -1;
    int32_t m_recvTimeoutMs = -1;
    int32_t m_sendTimeoutMs = -1;
    int32_t m_connectTimeoutMs = 0;
    uint16_t m_tcpPort = kLanPortType1;
    int32_t m_lastError = 0;
    uint32_t m_adapterIp = 0; // network order
    uint32_t m_localIp = 0; // network order, 0 any
    uint32_t m_localMask = 0;
    uint16_t m_protocol = 1;
    int32_t m_routing = 0; // 0: only directly attached networks
    std::array<uint8_t, kLanBufferSize> m_buffer {};
    int32_t m_writeIndex = 0;
    int32_t m_readIndex = 0;
};

// Binds a LAN adapter to a port: its number (128-255), -1 for an address
// that does not convert (also 255.255.255.255), -2 when every LAN port is
// taken; -3 in the serial build. An address already bound answers its port.
// Addresses are in network byte order.
int32_t NewZorbetCom(const char* address, int32_t recvTimeoutMs, int32_t sendTimeoutMs, int32_t connectTimeoutMs,
    int32_t protocol, uint32_t localAddress, uint32_t localMask);

// Frees every LAN port, bound or open (the library's clean-up).
void LanReleaseAll();

// The connection behind a LAN port, or null.
LanConnection* lanConnection(uint16_t port);

int32_t LanOpen(uint16_t port);
int32_t LanClose(uint16_t port);
int32_t LanTxC(uint16_t port, uint8_t c);
int32_t LanTxBlock(uint16_t port, const uint8_t* data, int n);
int32_t LanCInQ(uint16_t port);
int32_t LanRxC(uint16_t port, uint8_t* c);
int32_t LanWaitC(uint16_t port, uint8_t* c, uint32_t ticks);
int32_t LanPeekC(uint16_t port, uint8_t* c);
int32_t LanRead(uint16_t port, uint8_t* buffer, int n);
int32_t LanClr(uint16_t port);
int32_t LanTxBreak(uint16_t port);

} // namespace tarlon::drivers
