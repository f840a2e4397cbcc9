// The link procedure on an in-memory line with the virtual clock: the line
// images of sent blocks, received telegrams, the STX collision, the
// repeats without an adapter and the refusal of over-long images.

#include "LineTestSupport.h"
#include "MemoryLine.h"

#include "common/DriverProgress.h"
#include "drivers/common/DriverSettings.h"
#include "drivers/common/LineLayer.h"
#include "drivers/s7/S7Link.h"

#include <gtest/gtest.h>

#include <vector>

using Bytes = std::vector<uint8_t>;
using tarlon::test::MemoryLine;
using namespace tarlon::s7;
namespace line = tarlon::drivers;

namespace {

class S7Link : public testing::Test
{
protected:
    void SetUp() override
    {
        initDriver(DriverBuild::Tivrel);
        line::setLineVirtualTime(true);
        ag = tarlon::test::connectionRecord(0);
        ASSERT_EQ(line::ComOpen(0, 19200, 8, 'o', 1), 1);
        line.takeOutput();
    }
    void TearDown() override
    {
        line::ComCloseAll();
        line::setLineVirtualTime(false);
    }

    MemoryLine line;
    S7 ag {};
};

TEST_F(S7Link, BlockCheckCoversTheLineImage)
{
    const uint8_t data[] = { 0x10, 0x02 };
    EXPECT_EQ(LinkBcc(data, 2, 0xFFFF), 0x02);
    EXPECT_EQ(LinkBcc(data, 2, 0x41), 0x43);
    line.feed({ DLE });
    ASSERT_TRUE(LinkSendBlock(ag, data, 2, true));
    EXPECT_EQ(line.takeOutput(), (Bytes { 0x10, 0x10, 0x02, 0x10, 0x03, 0x11 }));
}

TEST_F(S7Link, ReceivedTelegramUndoesTheDoubledDle)
{
    line.feed({ STX, 0x41, 0x10, 0x10, 0x42, 0x10, 0x03, 0x10 });
    uint8_t buffer[8] = {};
    EXPECT_EQ(LinkReceiveTelegram(0, buffer, 8), 3);
    EXPECT_EQ(Bytes(buffer, buffer + 3), (Bytes { 0x41, 0x10, 0x42 }));
    EXPECT_EQ(line.takeOutput(), (Bytes { DLE, DLE }));
}

TEST_F(S7Link, ReceivedTelegramIsCutToTheCallersMaximum)
{
    Bytes t = { STX, 1, 2, 3, 4, 5, 6, 7, 8, 9, DLE, ETX };
    uint8_t bcc = 0;
    for (size_t i = 1; i < t.size(); ++i)
        bcc ^= t[i];
    t.push_back(bcc);
    line.feed(t);
    uint8_t buffer[9] = {};
    EXPECT_EQ(LinkReceiveTelegram(0, buffer, 7), 9);
    EXPECT_EQ(buffer[6], 7);
    EXPECT_EQ(buffer[7], 0);
}

TEST_F(S7Link, ReceivedTelegramFailures)
{
    uint8_t buffer[4] = {};
    EXPECT_EQ(LinkReceiveTelegram(0, buffer, 4), -1); // nothing came
    line.feed({ 0x41 });
    EXPECT_EQ(LinkReceiveTelegram(0, buffer, 4), 0); // not STX: NAK
    EXPECT_EQ(line.takeOutput(), (Bytes { NAK }));
    line.feed({ STX, 0x41, DLE, ETX, 0x00 });
    EXPECT_EQ(LinkReceiveTelegram(0, buffer, 4), -3); // BCC wrong
    EXPECT_EQ(line.takeOutput(), (Bytes { DLE, NAK }));
    // A telegram that never ends is given up after 1024 characters.
    line.feed({ STX });
    line.feed(Bytes(1100, 0x41));
    EXPECT_EQ(LinkReceiveTelegram(0, buffer, 4), -2);
}

TEST_F(S7Link, ConnectWithoutAdapterRepeatsAndTimesOut)
{
    EXPECT_FALSE(LinkConnect(ag));
    EXPECT_EQ(ag.Fehler, status::TimeOut);
    EXPECT_EQ(line.takeOutput(), (Bytes { STX, STX, STX }));
}

// Both sides start at once: the PC takes the adapter's telegram first,
// acknowledges it and sends its STX again.
TEST_F(S7Link, CollisionTakesTheAdaptersTelegramFirst)
{
    int stx = 0;
    line.state().onWrite = [&](const uint8_t* p, int n) {
        if (n == 1 && p[0] == STX && ++stx == 1)
            line.feed({ STX });
        else if (n == 1 && p[0] == DLE)
            line.feed({ 0x41, DLE, ETX, uint8_t(0x41 ^ DLE ^ ETX) });
        else if (n == 1 && p[0] == STX)
            line.feed({ DLE });
    };
    ASSERT_TRUE(LinkConnect(ag));
    EXPECT_EQ(line.takeOutput(), (Bytes { STX, DLE, DLE, STX }));
}

TEST_F(S7Link, OverlongImageIsRefusedUnsent)
{
    const Bytes data(600, DLE); // 1200 characters on the line
    EXPECT_FALSE(LinkSendBlock(ag, data.data(), int(data.size()), true));
    EXPECT_EQ(ag.Fehler, status::TooLong);
    EXPECT_TRUE(line.takeOutput().empty());
    const Bytes fits(1021, 0x41);
    line.feed({ DLE });
    EXPECT_TRUE(LinkSendBlock(ag, fits.data(), int(fits.size()), true));
    EXPECT_EQ(line.takeOutput().size(), 1024u);
}

TEST_F(S7Link, FixedAndEarlyEndingAnswers)
{
    uint8_t buffer[4] = {};
    line.feed({ 0x01, 0x10, 0x10, 0x02, DLE, ETX, uint8_t(0x01 ^ 0x02 ^ DLE ^ ETX) });
    ASSERT_TRUE(LinkReceiveFixed(ag, buffer, 3, true));
    EXPECT_EQ(Bytes(buffer, buffer + 3), (Bytes { 0x01, 0x10, 0x02 }));
    EXPECT_EQ(line.takeOutput(), (Bytes { DLE }));
    // Up to 4 characters, ending after two.
    line.feed({ 0x05, 0x06, DLE, ETX, uint8_t(0x05 ^ 0x06 ^ DLE ^ ETX) });
    ASSERT_TRUE(LinkReceiveUpTo(ag, buffer, 4, 1));
    EXPECT_EQ(buffer[1], 0x06);
    EXPECT_EQ(line.takeOutput(), (Bytes { DLE }));
    // A wrong character inside: NAK and the status word of the check.
    line.feed({ 0x10, 0x41 });
    EXPECT_FALSE(LinkReceiveFixed(ag, buffer, 2, true));
    EXPECT_EQ(ag.Fehler, status::Unexpected);
    EXPECT_EQ(ag.FehlerZeichen, DLE);
    EXPECT_EQ(line.takeOutput(), (Bytes { NAK }));
}

TEST_F(S7Link, ProgressWindowCanCancelTheWait)
{
    int reports = 0;
    tarlon::DriverProgressWindow window;
    window.context = &reports;
    window.report = [](void* context, uint16_t id, int32_t) -> int32_t {
        EXPECT_EQ(id, 3);
        return ++*static_cast<int*>(context) < 3 ? 1 : 0;
    };
    ag.Fehler = 0x1234;
    EXPECT_FALSE(LinkAcceptProgress(ag, 3, &window));
    EXPECT_EQ(reports, 3);
    EXPECT_EQ(ag.Fehler, 0x1234); // cancelled, not timed out
}

TEST(S7TimeStamp, DaysCountFromTheFirstOf1984)
{
    struct Case
    {
        int year, month, day;
        uint16_t days;
    };
    const Case cases[] = { { 1984, 1, 1, 0 }, { 1985, 1, 1, 366 }, { 1988, 2, 29, 1520 }, { 1988, 3, 1, 1521 } };
    for (const Case& c : cases) {
        uint8_t stamp[6];
        S7TimeStampOf(c.year, c.month, c.day, 1, 2, 3, 4, stamp);
        EXPECT_EQ(tarlon::loadBe16(stamp + 4), c.days) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(tarlon::loadBe32(stamp), 3723004u);
    }
}

} // namespace
