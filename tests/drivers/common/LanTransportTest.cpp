/*
 * Runs the Com calls over real TCP connections to a listener that plays the LAN adapter. A test
 * binds the listener's address to a port number, opens that port and sends something; the
 * connection is made by that first send, not by ComOpen, so accept has to come after it. From then
 * on the test writes to and reads from the accepted socket as the adapter would. Bindings and the
 * chosen build outlast a test, so the fixture sets and releases them around each one.
 */
#include "LoopbackListener.h"

#include "drivers/common/DriverSettings.h"
#include "drivers/common/LanTransport.h"
#include "drivers/common/LineLayer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <vector>

using namespace tarlon::drivers;
using tarlon::test::LoopbackListener;

namespace {

// Releasing the bindings after each test lets the next one count its ports from 128 again, which
// PortsAreBoundByAddress relies on.
class LanTransport : public testing::Test
{
protected:
    void SetUp() override
    {
        useS5Settings();
        setLineBuild(LineBuild::TcpIp);
    }
    void TearDown() override
    {
        // The ports are closed before the bindings behind them are released, and the build is
        // switched back last.
        ComCloseAll();
        LanReleaseAll();
        setLineBuild(LineBuild::Serial);
    }

    // Answers the port number, 128 or above, or a negative code when nothing was bound.
    int32_t bind(const std::string& address, int32_t protocol, int32_t connectMs = 2000)
    {
        return NewZorbetCom(address.c_str(), 2000, 2000, connectMs, protocol, 0, 0);
    }
};

// Everything one connection sends until it goes quiet for quietMs.
std::vector<uint8_t> readAll(int fd, size_t want, int quietMs = 1000)
{
    std::vector<uint8_t> out;
    uint8_t buffer[4096];
    // The quiet time starts anew with each poll, so a slow sender can take longer than quietMs in
    // all. Quiet, end of stream and errors all end the loop with what has come so far, which may
    // be less than want.
    while (out.size() < want) {
        pollfd p { fd, POLLIN, 0 };
        if (::poll(&p, 1, quietMs) <= 0)
            break;
        // Reads whatever is there rather than just the bytes still wanted, so surplus bytes are
        // returned too and fail an exact comparison.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        out.insert(out.end(), buffer, buffer + n);
    }
    return out;
}

TEST_F(LanTransport, PortsAreBoundByAddress)
{
    const int32_t first = bind("192.168.0.10", 1);
    EXPECT_EQ(first, 128);
    // The same address gets its old port back, even when another protocol is asked for.
    EXPECT_EQ(bind("192.168.0.10", 2), 128);
    EXPECT_EQ(bind("192.168.0.11", 1), 129);
    EXPECT_EQ(bind("192.168.0.300", 1), -1);
    EXPECT_EQ(bind("255.255.255.255", 1), -1);
    EXPECT_EQ(bind("not an address", 1), -1);
    EXPECT_EQ(NewZorbetCom(nullptr, 0, 0, 0, 1, 0, 0), -1);
    // 128 and 129 are taken, so these 126 addresses fill ports 130 to 255 and the next new address
    // gets -2.
    for (int i = 2; i < 128; ++i)
        ASSERT_EQ(bind("10.0.0." + std::to_string(i), 1), 128 + i);
    EXPECT_EQ(bind("10.0.1.1", 1), -2);
    // The second bind asked for protocol 2, yet the port still has the TCP port of protocol 1: the
    // first binding stands.
    EXPECT_EQ(lanConnection(128)->tcpPort(), kLanPortType1);
    // The table is still full here, so -3 instead of -2 shows that the build is checked first.
    setLineBuild(LineBuild::Serial);
    EXPECT_EQ(bind("10.0.1.1", 1), -3);
}

TEST_F(LanTransport, ProtocolTwoFramesWhatThePcSends)
{
    LoopbackListener adapter(kLanPortType2);
    ASSERT_TRUE(adapter.ok());
    const int32_t port = bind(adapter.address(), 2);
    ASSERT_EQ(ComOpen(uint16_t(port), 9600, 8, 'e', 2), 1);
    EXPECT_EQ(ComTxC(uint16_t(port), 0x02), 1);
    const int peer = adapter.accept();
    ASSERT_GE(peer, 0);
    // Each send is preceded by its length in two bytes, low byte first: one character gives 01 00.
    EXPECT_EQ(readAll(peer, 3), (std::vector<uint8_t> { 0x01, 0x00, 0x02 }));

    // 1022 is 0x03FE, sent as FE 03; with these two bytes the frame is 1024 bytes long, the
    // largest that is accepted.
    std::vector<uint8_t> block(1022, 0x5A);
    EXPECT_EQ(ComTxBlock(uint16_t(port), block.data(), 1022), 1);
    const std::vector<uint8_t> frame = readAll(peer, 1024);
    ASSERT_EQ(frame.size(), 1024u);
    EXPECT_EQ(frame[0], 0xFE);
    EXPECT_EQ(frame[1], 0x03);
    block.push_back(0);
    EXPECT_EQ(ComTxBlock(uint16_t(port), block.data(), 1023), 0); // too long for one frame

    // The adapter's bytes arrive unframed.
    const uint8_t answer[] = { 0x10, 0x06 };
    ASSERT_EQ(::write(peer, answer, 2), 2);
    uint8_t c = 0;
    ASSERT_EQ(ComWaitC(uint16_t(port), &c, 20), 1);
    EXPECT_EQ(c, 0x10);
    ASSERT_EQ(ComRxC(uint16_t(port), &c), 1);
    EXPECT_EQ(c, 0x06);
    tarlon::test::closeSocket(peer);
}

TEST_F(LanTransport, ProtocolOneCarriesCharactersAsTheyAre)
{
    LoopbackListener adapter(kLanPortType1);
    ASSERT_TRUE(adapter.ok());
    const uint16_t port = uint16_t(bind(adapter.address(), 1));
    ASSERT_EQ(ComOpen(port, 9600, 8, 'e', 2), 1);
    const uint8_t data[] = { 0x02, 0x10, 0x03 };
    ASSERT_EQ(ComTxBlock(port, data, 3), 1);
    const int peer = adapter.accept();
    ASSERT_GE(peer, 0);
    // No length goes in front, and the 0x10 is not doubled.
    EXPECT_EQ(readAll(peer, 3), (std::vector<uint8_t> { 0x02, 0x10, 0x03 }));
    tarlon::test::closeSocket(peer);
}

TEST_F(LanTransport, UnreachableAdapterFailsAfterTheConnectTimeout)
{
    // A listener whose backlog is full takes no further connection: the
    // SYN goes unanswered as to a host that is not there.
    LoopbackListener adapter(kLanPortType1, 0);
    ASSERT_TRUE(adapter.ok());
    std::vector<int> fillers;
    // Linux still queues a connection with a backlog of 0, so several are started to use up the
    // room. They are non-blocking because those left unanswered would otherwise hold up the test
    // in connect.
    for (int i = 0; i < 4; ++i) {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        sockaddr_in a {};
        a.sin_family = AF_INET;
        a.sin_port = htons(kLanPortType1);
        ::inet_pton(AF_INET, adapter.address().c_str(), &a.sin_addr);
        ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fillers.push_back(s);
    }
    // Gives the fillers time to take their places in the queue before the port tries to connect.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const uint16_t port = uint16_t(bind(adapter.address(), 1, 300));
    // Opening succeeds without an adapter; the failure shows only when the first character is
    // sent.
    ASSERT_EQ(ComOpen(port, 9600, 8, 'e', 2), 1);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ComTxC(port, 0x02), 0);
    const auto spent = std::chrono::steady_clock::now() - start;
    // The lower bound leaves 10 ms for timer rounding below the 300 ms asked for; the upper one
    // shows that the wait is not left to the system's much longer connect time-out.
    EXPECT_GE(spent, std::chrono::milliseconds(290));
    EXPECT_LT(spent, std::chrono::milliseconds(3000));
    EXPECT_EQ(lanConnection(port)->lastError(), kLanHostUnreachable);
    EXPECT_FALSE(lanConnection(port)->isConnected());
    for (int s : fillers)
        ::close(s);
}

TEST_F(LanTransport, ClosedConnectionIsDroppedAndMadeAgain)
{
    LoopbackListener adapter(kLanPortType1);
    ASSERT_TRUE(adapter.ok());
    const uint16_t port = uint16_t(bind(adapter.address(), 1));
    ASSERT_EQ(ComOpen(port, 9600, 8, 'e', 2), 1);
    ASSERT_EQ(ComTxC(port, 0x02), 1);
    const int first = adapter.accept();
    ASSERT_GE(first, 0);
    // Takes the character off the socket first: closing with unread data would send a reset
    // instead of an orderly end.
    readAll(first, 1);
    ::close(first); // the adapter closes its end
    uint8_t c = 0;
    EXPECT_EQ(ComWaitC(port, &c, 10), 0); // nothing to read; the next operation connects again
    ASSERT_EQ(ComTxC(port, 0x03), 1);
    const int second = adapter.accept();
    ASSERT_GE(second, 0);
    // Just the new character arrives; the 0x02 sent on the first connection is not repeated.
    EXPECT_EQ(readAll(second, 1), (std::vector<uint8_t> { 0x03 }));
    tarlon::test::closeSocket(second);
}

TEST_F(LanTransport, ClearDiscardsEverythingWaiting)
{
    LoopbackListener adapter(kLanPortType1);
    const uint16_t port = uint16_t(bind(adapter.address(), 1));
    ASSERT_EQ(ComOpen(port, 9600, 8, 'e', 2), 1);
    ASSERT_EQ(ComTxC(port, 0x02), 1);
    const int peer = adapter.accept();
    ASSERT_GE(peer, 0);
    std::vector<uint8_t> junk(600, 0x33);
    ASSERT_EQ(::write(peer, junk.data(), junk.size()), 600);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    uint8_t c = 0;
    // Proves that something is waiting before the clear, and leaves it there.
    ASSERT_EQ(ComPeekC(port, &c), 1);
    EXPECT_EQ(ComClr(port), 1);
    EXPECT_EQ(ComCInQ(port), 0);
    // A different value from the junk, so that any 0x33 left behind would be read first and
    // noticed.
    const uint8_t fresh = 0x44;
    ASSERT_EQ(::write(peer, &fresh, 1), 1);
    ASSERT_EQ(ComWaitC(port, &c, 20), 1);
    EXPECT_EQ(c, 0x44);
    tarlon::test::closeSocket(peer);
}

// With 2048 characters unread the receive buffer once asked the socket for
// 0 bytes, took the 0 for a closed connection and dropped it with its data.
TEST_F(LanTransport, FullReceiveBufferKeepsConnectionAndOrder)
{
    LoopbackListener adapter(kLanPortType1);
    const uint16_t port = uint16_t(bind(adapter.address(), 1));
    ASSERT_EQ(ComOpen(port, 9600, 8, 'e', 2), 1);
    ASSERT_EQ(ComTxC(port, 0x02), 1);
    const int peer = adapter.accept();
    ASSERT_GE(peer, 0);
    // More than twice the 2048 characters of the buffer, so it has to fill and be refilled. The
    // factor 7 is odd, so the values repeat only after 256 bytes and a lost or swapped byte shows.
    std::vector<uint8_t> data(5000);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i * 7);
    // The write may block until the port has read enough, hence its own thread. Until the join no
    // ASSERT may return from the test: destroying a thread that was not joined ends the program.
    std::thread writer([&] { [[maybe_unused]] auto n = ::write(peer, data.data(), data.size()); });
    std::vector<uint8_t> got;
    uint8_t c = 0;
    // Peeks fill the buffer without taking anything.
    for (int i = 0; i < 10; ++i) {
        ComCInQ(port);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A wait that brings nothing also ends the loop, so lost data fails the comparison below
    // instead of hanging the test.
    while (got.size() < data.size() && ComWaitC(port, &c, 20))
        got.push_back(c);
    writer.join();
    EXPECT_EQ(got, data);
    EXPECT_TRUE(lanConnection(port)->isConnected());
    tarlon::test::closeSocket(peer);
}

TEST_F(LanTransport, ReadTakesWhatArrivesWithinItsTime)
{
    LoopbackListener adapter(kLanPortType1);
    const uint16_t port = uint16_t(bind(adapter.address(), 1));
    ASSERT_EQ(ComOpen(port, 9600, 8, 'e', 2), 1);
    ASSERT_EQ(ComTxC(port, 0x02), 1);
    const int peer = adapter.accept();
    ASSERT_GE(peer, 0);
    const uint8_t data[] = { 1, 2, 3 };
    ASSERT_EQ(::write(peer, data, 3), 3);
    uint8_t buffer[8] = {};
    // Asking for more than has arrived is no failure: the read answers the 3 characters it got.
    EXPECT_EQ(ComRxBlock(port, buffer, 8), 3);
    EXPECT_EQ(buffer[2], 3);
    EXPECT_EQ(LanRead(200, buffer, 1), -1); // no connection behind the port
    tarlon::test::closeSocket(peer);
}

} // namespace
