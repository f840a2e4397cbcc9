// Bus paths through communication processors.

#include "DriverFixture.h"

using tarlon::test::Bytes;
using tarlon::test::S5Driver;
namespace status = tarlon::s5::status;
namespace line = tarlon::drivers;

namespace {

// Adds the two steps the bus path tests share: opening the line without a PLC test job of their
// own, and choosing what the PLC answers to a routing telegram.
class BusPath : public S5Driver
{
protected:
    // A failed ASSERT here leaves only this helper, so the calling test runs on with a closed line
    // and reports further failures.
    void open()
    {
        plc->start();
        ASSERT_EQ(S5InitForPath(&ag), 1);
        EXPECT_EQ(ag.AGIstInitialisiert, 1);
    }
    // Takes the PLC's lock because the answer is swapped while the line is already open.
    void answer(const Bytes& bytes)
    {
        auto lock = plc->lock();
        plc->routeAnswer = bytes;
    }
};

TEST_F(BusPath, H1HopsSendTheirTelegrams)
{
    open();
    const uint8_t station[6] = { 0x08, 0x00, 0x06, 0x01, 0x02, 0x03 };
    ASSERT_EQ(S5ConnectH1CP(&ag, station, "TSAP1234"), 1) << std::hex << ag.Fehler;
    // The six station bytes go in unchanged after the first 17 bytes, and the TSAP's characters
    // end the telegram without a terminating zero.
    Bytes expected = { 0x01, 0x01, 0x01, 0x01, 0x1E, 'S', '5', 'P', 'G', 'C', 'O', 'N', 'N', 0x01, 0x00, 0x00, 0x00,
        0x08, 0x00, 0x06, 0x01, 0x02, 0x03, 0x01, 0x00, 'S', '5', 'P', 'G', 'C', 'O', 'N', 'N', 0x02, 0x0A, 'T', 'S', 'A',
        'P', '1', '2', '3', '4' };
    EXPECT_EQ(plc->lastRouteTelegram(), expected);
    // Without a TSAP the one given before is sent again.
    ASSERT_EQ(S5ConnectH1CP(&ag, station, nullptr), 1);
    EXPECT_EQ(plc->lastRouteTelegram(), expected);

    // Number 5 travels as 0x85, which is 0x80 + 5.
    ASSERT_EQ(S5ConnectKORMUXOnH1CP(&ag, 5), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(plc->lastRouteTelegram(), (Bytes { 0x01, 0x02, 0x02, 0x01, 0x03, 0x85 }));
    ASSERT_EQ(S5ConnectS5OnH1CP(&ag, 0), 1);
    EXPECT_EQ(plc->lastRouteTelegram(), (Bytes { 0x01, 0x02, 0x03, 0x01, 0x03, 0xFF, 0x02, 0x02 }));
    ASSERT_EQ(S5DeleteS5OnH1Path(&ag), 1);
    // The delete may return before the PLC side has logged its telegram, so the test waits before
    // reading it.
    ASSERT_TRUE(plc->waitIdle());
    EXPECT_EQ(plc->lastRouteTelegram(), (Bytes { 0x02, 0x02, 0x03 }));
}

// The line is opened once for all cases, so a refused hop must leave it usable for the next one.
TEST_F(BusPath, RoutingAnswersDecideTheStatus)
{
    open();
    struct Case
    {
        Bytes answer;
        int entry; // 0 H1 CP, 1 S5 on H1, 2 L2 CP, 3 S5 on L2, 4 L1 CP
        uint16_t word;
    };
    // On the H1 and L2 hops the fourth byte decides: 0x00 connects, 0x01 refuses, and 0xFF makes
    // the bytes behind it name the error. Five bytes are too short for the H1 CP even when the
    // fourth is 0x00, but enough for the L2 CP. The L1 CP answers with a single byte, where 0x12
    // connects.
    const Case cases[] = {
        { { 0, 0, 0, 0xFF, 0xFF, 0x09 }, 0, status::H1PartnerError },
        { { 0, 0, 0, 0xFF, 0x10, 0x05 }, 0, status::RouteError }, // DLE DLE keeps the positions
        { { 0, 0, 0, 0x01, 0, 0 }, 0, status::PathRefused },
        { { 0, 0, 0, 0x00, 0 }, 0, status::NoCharacter }, // too short
        { { 0, 0, 0, 0xFF, 3, 0 }, 1, status::BusSilent },
        { { 0x10, 0, 0, 0x00, 3, 0 }, 1, 0 },
        { { 0, 0, 0, 0xFF, 0x10 }, 2, status::RouteError },
        { { 0, 0, 0, 0 }, 2, status::NoCharacter }, // four bytes are too few
        { { 0, 0, 0, 0, 0 }, 2, 0 },
        { { 0, 0, 0, 0xFF, 0 }, 3, status::BusSilent },
        { { 0x12 }, 4, 0 },
        { { 0x13 }, 4, status::PathRefused },
    };
    const uint8_t station[6] = {};
    for (const Case& c : cases) {
        answer(c.answer);
        int32_t result = 0;
        switch (c.entry) {
        case 0:
            result = S5ConnectH1CP(&ag, station, nullptr);
            break;
        case 1:
            result = S5ConnectS5OnH1CP(&ag, 0);
            break;
        case 2:
            result = S5ConnectL2CP(&ag, 9);
            break;
        case 3:
            result = S5ConnectS5OnL2CP(&ag, 0);
            break;
        default:
            result = S5ConnectL1CP(&ag, 4);
            break;
        }
        EXPECT_EQ(result, c.word == 0 ? 1 : 0) << c.entry;
        // Each case with word 0 follows a failing one, so this also shows that a successful call
        // clears the old error.
        EXPECT_EQ(ag.Fehler, c.word) << c.entry << " " << std::hex << c.word;
        ASSERT_TRUE(plc->waitIdle());
    }
    // The last case connected L1 station 4, and that number is the whole telegram.
    EXPECT_EQ(plc->lastRouteTelegram(), (Bytes { 0x04 }));
}

TEST_F(BusPath, DeletingWithoutAConnection)
{
    // Only the PLC side runs; the driver's line is never opened. Deleting then returns 1, since
    // nothing is left to undo, and only Fehler tells it from a real delete.
    plc->start();
    EXPECT_EQ(S5DeleteS5OnH1Path(&ag), 1);
    EXPECT_EQ(ag.Fehler, status::PathNotConnected);
    EXPECT_EQ(S5DeleteKORMUXOnH1Path(&ag), 1);
    EXPECT_EQ(S5DeleteCPPath(&ag), 1);
    EXPECT_EQ(ag.Fehler, status::PathNotConnected);
    ASSERT_TRUE(plc->waitIdle());
    EXPECT_TRUE(plc->received().empty());
}

TEST_F(BusPath, DeletingThePathBreaksAndClosesTheLine)
{
    tarlon::test::BreakRecorder breaks;
    open();
    EXPECT_EQ(S5DeleteCPPath(&ag), 1);
    EXPECT_EQ(breaks.breaks(), (std::vector<std::pair<uint16_t, uint32_t>> { { 0, 550 } }));
    EXPECT_EQ(line::ComIsInit(kPort), 0);
    // The flag stays 1 although the line is closed, so it can't be taken as proof of an open line.
    EXPECT_EQ(ag.AGIstInitialisiert, 1); // left to the caller
}

TEST_F(BusPath, KormuxChannelOnTheLine)
{
    plc->pgBusStation = 3;
    open();
    EXPECT_EQ(S5ConnectKORMUX(&ag, 3), 1) << std::hex << ag.Fehler;
    {
        // The inner block drops the lock before the next connect, which needs the PLC to respond.
        auto lock = plc->lock();
        plc->pgBusStation = 0;
    }
    // The same station fails once it is gone, so the driver asks the line again and doesn't rely
    // on the earlier success.
    EXPECT_EQ(S5ConnectKORMUX(&ag, 3), 0);
    EXPECT_EQ(ag.Fehler, status::BusSilent);
}

} // namespace
