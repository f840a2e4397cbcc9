/*
 * Checks the Com calls for serial ports, mostly against MemoryLine, a device in memory that
 * records the paths opened, the line parameters, time-outs, reads and breaks it is given. Such a
 * test creates its MemoryLine, opens a port and then compares what the device recorded with what
 * the calls answered. Time is virtual there, which lets waits be checked exactly; one test runs on
 * a pseudo-terminal and in real time instead. Ports, clock mode and settings are shared state, so
 * the fixture puts them back around each test.
 */
#include "LineTestSupport.h"
#include "MemoryLine.h"
#include "PtyPair.h"

#include "drivers/common/DriverSettings.h"
#include "drivers/common/LineLayer.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <thread>

using namespace tarlon::drivers;
using tarlon::test::MemoryLine;

namespace {

class LineLayer : public testing::Test
{
protected:
    void SetUp() override
    {
        // Also undoes the charTimeout that some tests write straight into the settings.
        useS5Settings();
        setLineBuild(LineBuild::Serial);
        setLineVirtualTime(true);
    }
    void TearDown() override
    {
        ComCloseAll();
        // The pseudo-terminal test sets a time divisor, so that is put back here as well as the
        // clock mode.
        setLineVirtualTime(false);
        setLineTimeDivisor(1);
    }
};

TEST_F(LineLayer, OpenMapsRatesParityAndStopBits)
{
    struct Case
    {
        // The first three fields are what ComOpen is given, the last three what the device must be
        // told.
        int32_t baud;
        char parity;
        uint8_t stop;
        int32_t rate;
        uint8_t parityCode;
        uint8_t stopCode;
    };
    // Parity letters count in either case: none is 0, odd 1, even 2, and an unknown letter means
    // none. Two stop bits give code 2, while 1 and 3 both give 0. An unknown rate such as 1234
    // becomes 9600.
    const Case cases[] = {
        { 9600, 'e', 2, 9600, 2, 2 },
        { 115200, 'E', 1, 9600, 2, 0 }, // 115200 itself falls to 9600
        { 0, 'n', 1, 115200, 0, 0 }, // 0 stands for 115200
        { 19200, 'o', 2, 19200, 1, 2 },
        { 57600, 'O', 3, 57600, 1, 0 },
        { 1234, 'x', 2, 9600, 0, 2 },
    };
    for (const Case& c : cases) {
        MemoryLine line;
        ASSERT_EQ(ComOpen(3, c.baud, 8, c.parity, c.stop), 1);
        EXPECT_EQ(line.state().params.baud, c.rate) << c.baud;
        EXPECT_EQ(line.state().params.parity, c.parityCode) << c.parity;
        EXPECT_EQ(line.state().params.stopBits, c.stopCode) << int(c.stop);
        EXPECT_EQ(line.state().openedPaths.at(0), "/dev/ttyS3");
        // Without this the next round's ComOpen would only raise the use count and pass no
        // parameters on.
        ComClose(3);
    }
}

TEST_F(LineLayer, OpenCountsUsesAndReleasesOnTheLast)
{
    MemoryLine line;
    EXPECT_EQ(ComOpen(1, 9600, 8, 'e', 2), 1);
    EXPECT_EQ(ComOpen(1, 19200, 7, 'n', 1), 1); // only counted; the parameters stay
    EXPECT_EQ(line.state().openedPaths.size(), 1u);
    EXPECT_EQ(line.state().params.baud, 9600);
    EXPECT_EQ(ComClose(1), 1);
    EXPECT_EQ(ComIsInit(1), 1);
    // Two opens need two closes: the port stays usable after the first, is released by the second,
    // and a third finds nothing to close.
    EXPECT_EQ(ComClose(1), 1);
    EXPECT_EQ(ComIsInit(1), 0);
    EXPECT_EQ(ComClose(1), 0);
}

TEST_F(LineLayer, DeviceFailuresLeaveThePortClosed)
{
    MemoryLine line;
    line.state().refuseOpen = true;
    EXPECT_EQ(ComOpen(2, 9600, 8, 'e', 2), 0);
    EXPECT_EQ(ComIsInit(2), 0);
    line.state().refuseOpen = false;
    // This failure comes after the device was opened, so ComOpen has to give the port up again.
    line.state().refuseLine = true; // the line parameters are refused
    EXPECT_EQ(ComOpen(2, 9600, 8, 'e', 2), 0);
    EXPECT_EQ(ComIsInit(2), 0);
    uint8_t c = 0;
    // On a port that is not open these calls answer 0 and do not fail in some other way.
    EXPECT_EQ(ComRxC(2, &c), 0);
    EXPECT_EQ(ComTxC(2, 0x02), 0);
    EXPECT_EQ(ComCInQ(2), 0);
    EXPECT_EQ(ComGetHandle(2), 0);
}

TEST_F(LineLayer, PortNumbersChooseTheDevice)
{
    MemoryLine line;
    ::setenv("TARLON_TELNET", "/dev/redirector", 1);
    // Ports 0 and 256 lead to numbered serial devices, 257 and 300 to the path in TARLON_TELNET.
    ASSERT_EQ(ComOpen(0, 9600, 8, 'e', 2), 1);
    ASSERT_EQ(ComOpen(256, 9600, 8, 'e', 2), 1);
    ASSERT_EQ(ComOpen(257, 9600, 8, 'e', 2), 1);
    ASSERT_EQ(ComOpen(300, 9600, 8, 'e', 2), 1);
    EXPECT_EQ(line.state().openedPaths,
        (std::vector<std::string> { "/dev/ttyS0", "/dev/ttyS256", "/dev/redirector", "/dev/redirector" }));
    // Port numbers come from the settings: beyond the table nothing opens.
    EXPECT_EQ(ComOpen(kPortCount, 9600, 8, 'e', 2), 0);
    EXPECT_EQ(ComOpen(0xFFFF, 9600, 8, 'e', 2), 0);
    ComClose(257);
    // Port 300 must be closed here, or the open below could be counted as another use instead of
    // being refused.
    ComClose(300);
    // The TCP/IP build has no TELNET port.
    setLineBuild(LineBuild::TcpIp);
    EXPECT_EQ(ComOpen(300, 9600, 8, 'e', 2), 0);
    ::unsetenv("TARLON_TELNET");
}

TEST_F(LineLayer, ReadTimeoutsFollowTheCharacterTimeout)
{
    MemoryLine line;
    ASSERT_EQ(ComOpen(0, 9600, 8, 'e', 2), 1);
    // S5 drivers: 90 ticks, so no per-character total.
    EXPECT_EQ(line.state().timeouts.intervalMs, 4950u);
    EXPECT_EQ(line.state().timeouts.perCharMs, 0u);
    EXPECT_EQ(line.state().timeouts.constantMs, 1000u);
    // A shorter character timeout brings in the per-character total: 16 ticks of 55 ms are 880 ms,
    // for both values. ComSetTimeOut carries the changed setting to the port already open.
    driverSettings().charTimeout = 16;
    ComSetTimeOut(0);
    EXPECT_EQ(line.state().timeouts.intervalMs, 880u);
    EXPECT_EQ(line.state().timeouts.perCharMs, 880u);
}

TEST_F(LineLayer, WaitSpreadsOverReadAttempts)
{
    struct Case
    {
        uint32_t charTimeout;
        uint32_t ticks;
        int attempts;
    };
    // The counts match ticks divided by charTimeout, rounded down, but at least one read: 136 / 16
    // gives 8, 728 / 90 gives 8, and 81 / 90 or 0 ticks still give 1.
    const Case cases[] = { { 16, 9, 1 }, { 16, 136, 8 }, { 90, 81, 1 }, { 90, 728, 8 }, { 90, 0, 1 } };
    for (const Case& c : cases) {
        MemoryLine line;
        driverSettings().charTimeout = c.charTimeout;
        ASSERT_EQ(ComOpen(0, 9600, 8, 'e', 2), 1);
        // Counts from here, so that just the reads of ComWaitC are compared.
        line.state().reads = 0;
        uint8_t ch = 0;
        EXPECT_EQ(ComWaitC(0, &ch, c.ticks), 0);
        EXPECT_EQ(line.state().reads, c.attempts) << c.charTimeout << "/" << c.ticks;
        ComClose(0);
    }
}

TEST_F(LineLayer, PeekDeliversTheCharacterTwice)
{
    MemoryLine line;
    ASSERT_EQ(ComOpen(0, 9600, 8, 'e', 2), 1);
    line.feed({ 0x41, 0x42 });
    uint8_t c = 0;
    // The peeked character stays first in line, ahead of the 0x42 still to be read.
    ASSERT_EQ(ComPeekC(0, &c), 1);
    EXPECT_EQ(c, 0x41);
    ASSERT_EQ(ComRxC(0, &c), 1);
    EXPECT_EQ(c, 0x41);
    ASSERT_EQ(ComRxC(0, &c), 1);
    EXPECT_EQ(c, 0x42);
    EXPECT_EQ(ComPeekC(0, &c), 0);
}

// The push-back ring once took a 16th character by making its indices
// equal, which emptied it; now it holds 16 and refuses the 17th.
TEST_F(LineLayer, FullPushBackRingRefusesInsteadOfDropping)
{
    MemoryLine line;
    ASSERT_EQ(ComOpen(0, 9600, 8, 'e', 2), 1);
    for (uint8_t i = 0; i < kRingSize; ++i)
        ASSERT_EQ(ComUngetC(0, uint8_t(0x30 + i)), 1);
    EXPECT_EQ(ComUngetC(0, 0x99), 0);
    // With 16 characters waiting the answer is 1: it tells whether there is something to read, not
    // how much.
    EXPECT_EQ(ComCInQ(0), 1);
    for (uint8_t i = 0; i < kRingSize; ++i) {
        uint8_t c = 0;
        // Characters pushed back come out in the order they went in, not last first.
        ASSERT_EQ(ComRxC(0, &c), 1);
        EXPECT_EQ(c, 0x30 + i);
    }
    EXPECT_EQ(ComCInQ(0), 0);
}

TEST_F(LineLayer, ClearEmptiesRingAndDevice)
{
    MemoryLine line;
    ASSERT_EQ(ComOpen(0, 9600, 8, 'e', 2), 1);
    // Three characters wait in the device and one in the ring; if either were left, ComCInQ would
    // not answer 0.
    line.feed({ 1, 2, 3 });
    ComUngetC(0, 9);
    EXPECT_EQ(ComClr(0), 1);
    EXPECT_EQ(ComCInQ(0), 0);
}

TEST_F(LineLayer, BreaksReachTheDeviceAndTheObserver)
{
    MemoryLine line;
    tarlon::test::BreakRecorder breaks;
    ASSERT_EQ(ComOpen(4, 9600, 8, 'e', 2), 1);
    const uint32_t before = lineTickMs();
    EXPECT_EQ(ComTxBreak(4, 9), 1);
    // A break of 9 ticks lasts 9 * 55 = 495 ms, and the call returns only when that time has
    // passed on the line's clock.
    EXPECT_GE(lineTickMs() - before, 9u * 55);
    EXPECT_EQ(ComBreak5MS(4, 0), 1);
    EXPECT_EQ(line.state().breaksOn, 2);
    EXPECT_EQ(breaks.breaks(), (std::vector<std::pair<uint16_t, uint32_t>> { { 4, 495 }, { 4, 5 } }));
}

TEST_F(LineLayer, ClockCountsTicksOf55ms)
{
    const uint32_t t0 = ComClock();
    ComDelay(3);
    // Exact equality needs virtual time: on a running clock a tick could turn between two calls.
    EXPECT_EQ(ComClock() - t0, 3u);
    const uint32_t ms = ComWaitMS(110);
    // ComWaitMS answers the clock in milliseconds, so dividing by 55 gives the tick count of
    // ComClock.
    EXPECT_EQ(ms / 55, ComClock());
}

// A real terminal device: a pseudo-terminal pair.
TEST_F(LineLayer, SerialDeviceCarriesCharactersBothWays)
{
    // A real device answers in real time, so the virtual clock of SetUp has to be off before the
    // port is opened.
    setLineVirtualTime(false);
    setLineTimeDivisor(tarlon::test::kDriverTimeDivisor);
    tarlon::test::PtyPair pty;
    ASSERT_TRUE(pty.ok());
    // Leads port 5 to the pseudo-terminal instead of /dev/ttyS5, and so must come before ComOpen.
    tarlon::test::bindComPort(5, pty.slavePath());
    ASSERT_EQ(ComOpen(5, 9600, 8, 'e', 2), 1);
    EXPECT_GT(ComGetHandle(5), 0);

    const uint8_t block[] = { 0x02, 0x10, 0x10, 0x03 };
    ASSERT_EQ(ComTxBlock(5, block, 4), 1);
    ASSERT_EQ(ComTxC(5, 0x7A), 1);
    uint8_t got[5] = {};
    size_t n = 0;
    // A terminal may hand over the five characters in pieces, so reads are repeated until all are
    // there.
    while (n < 5) {
        const ssize_t r = ::read(pty.master(), got + n, 5 - n);
        ASSERT_GT(r, 0);
        n += size_t(r);
    }
    EXPECT_EQ(std::vector<uint8_t>(got, got + 5), (std::vector<uint8_t> { 0x02, 0x10, 0x10, 0x03, 0x7A }));

    EXPECT_EQ(ComCInQ(5), 0);
    const uint8_t answer[] = { 0x10, 0x06, 0x55 };
    ASSERT_EQ(::write(pty.master(), answer, 3), 3);
    uint8_t c = 0;
    ASSERT_EQ(ComWaitC(5, &c, 81), 1);
    EXPECT_EQ(c, 0x10);
    uint8_t rest[4] = {};
    // The wait took one of the three characters; four are asked for and the two left are answered.
    EXPECT_EQ(ComRxBlock(5, rest, 4), 2); // the interval time-out ends the block read
    EXPECT_EQ(rest[0], 0x06);
    EXPECT_EQ(rest[1], 0x55);

    // Nothing comes: a wait ends after its read attempt.
    EXPECT_EQ(ComWaitC(5, &c, 81), 0);

    // A dropped line fails at once instead of hanging.
    pty.hangUp();
    const uint32_t start = lineTickMs();
    EXPECT_EQ(ComRxC(5, &c), 0);
    EXPECT_LT(lineTickMs() - start, 500u);
    // The port still counts as open after the hang-up and is closed as usual.
    EXPECT_EQ(ComClose(5), 1);
}

TEST_F(LineLayer, CloseAllReleasesWhateverTheCount)
{
    MemoryLine line;
    ASSERT_EQ(ComOpen(7, 9600, 8, 'e', 2), 1);
    ASSERT_EQ(ComOpen(7, 9600, 8, 'e', 2), 1);
    // The port was opened twice, yet one call releases it.
    ComCloseAll();
    EXPECT_EQ(ComIsInit(7), 0);
    // The old count must be gone as well: this opens the device a second time, and a single
    // ComClose is then enough.
    ASSERT_EQ(ComOpen(7, 9600, 8, 'e', 2), 1);
    EXPECT_EQ(line.state().openedPaths.size(), 2u);
    EXPECT_EQ(ComClose(7), 1);
    EXPECT_EQ(ComIsInit(7), 0);
}

} // namespace
