// The link procedure seen from the line: handshakes, DLE transparency, the
// re-test after line errors, error telegrams and the PG-bus selection.

#include "DriverFixture.h"

using tarlon::test::As511Plc;
using tarlon::test::Bytes;
using tarlon::test::S5Driver;
namespace status = tarlon::s5::status;
namespace line = tarlon::drivers;

namespace {

// Each job runs against a scripted PLC and is checked from both ends: the driver's result and
// ag.Fehler on one side, the characters, job codes and breaks the PLC saw on the other. Most tests
// script the PLC and then call connect(), which starts it, opens the line with a PLC test and
// clears the logs, so that the log comparisons cover only the jobs that follow. Where a test reads
// received characters or memory after a job, waitIdle() comes first, because the PLC may still be
// finishing when the driver returns. PgBus adds a bus station on both ends and a record of the
// breaks sent.
bool contains(const Bytes& haystack, const Bytes& needle)
{
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

TEST_F(S5Driver, DataBytesTravelDleTransparent)
{
    connect();
    uint8_t bytes[] = { 0x10, 0x41 };
    // Three bytes become six 0x10 on the line: both halves of the address and the first data byte.
    // 0x41 travels single, and the closing 0x10 0x04 stays undoubled because there the DLE is a
    // control character.
    ASSERT_EQ(S5WrAdr(&ag, 0x1010, bytes, 1, 2), 1) << std::hex << ag.Fehler;
    ASSERT_TRUE(plc->waitIdle());
    // Address 0x1010 and the data byte 0x10 are doubled on the line.
    EXPECT_TRUE(contains(plc->received(), { 0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x41, 0x10, 0x04 }));
    auto lock = plc->lock();
    EXPECT_EQ(plc->memory[0x1010], 0x10);
    EXPECT_EQ(plc->memory[0x1011], 0x41);
}

TEST_F(S5Driver, BlockThatEndsOneByteEarlyIsAccepted)
{
    Bytes body(20, 0x33);
    plc->addBlock(0x04, 1, body);
    plc->endBlockEarly = true;
    connect();
    // The 0xEE filling shows that a 0x33 found later was really written by the read.
    std::vector<uint8_t> buffer(64, 0xEE);
    S7BST block {};
    block.Buffer = buffer.data();
    ASSERT_EQ(S5RdBst(&ag, &block, 2, 1, 1), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(ag.Fehler, 0);
    // Of 20 body bytes with the last one cut off, index 18 is the final byte that arrives, so
    // index 19 is not checked.
    EXPECT_EQ(buffer[18], 0x33);
}

TEST_F(S5Driver, ErrorTelegramGivesStatus4000AndKeepsTheLinkInStep)
{
    plc->rejectJobs[0x1A] = true;
    connect();
    S7BST header {};
    uint16_t address = 0;
    EXPECT_EQ(S5BstInfo(&ag, &header, 0, 1, &address), 0);
    EXPECT_EQ(ag.Fehler, status::ErrorTelegram);
    // No re-test and no purge: the next job goes straight through.
    std::vector<uint16_t> list(256);
    EXPECT_EQ(S5RdDir(&ag, 0, list.data(), nullptr), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(plc->jobCodes(), (std::vector<uint8_t> { 0x1A, 0x1B }));
}

TEST_F(S5Driver, LineErrorsMakeTheNextJobTestThePlc)
{
    connect();
    std::vector<uint16_t> list(256);
    struct Case
    {
        uint16_t left;
        bool retest;
    };
    const Case cases[] = { { status::NoCharacter, true }, { status::SendFailed, true }, { status::AreaAbsent, true },
        { status::BlockRefused, false }, { status::BadItem, false }, { status::BeyondBlock, false },
        { status::JobRefused, false }, { status::ErrorTelegram, false } };
    for (const Case& c : cases) {
        plc->clearLogs();
        // The status word is planted by hand, as if an earlier job had failed, so no real fault is
        // needed. The next job decides from it whether code 0x18, the PLC test, goes out ahead of
        // its own 0x1B.
        ag.Fehler = c.left;
        ASSERT_EQ(S5RdDir(&ag, 0, list.data(), nullptr), 1);
        EXPECT_EQ(ag.Fehler, 0);
        const std::vector<uint8_t> expected = c.retest ? std::vector<uint8_t> { 0x18, 0x1B } : std::vector<uint8_t> { 0x1B };
        EXPECT_EQ(plc->jobCodes(), expected) << std::hex << c.left;
    }
}

TEST_F(S5Driver, WrongCallerCodeEndsTheJobAfterTheAnnouncement)
{
    connect();
    ag.Code = 0x12345678;
    std::vector<uint16_t> list(256);
    EXPECT_EQ(S5RdDir(&ag, 0, list.data(), nullptr), 0);
    // The refusal leaves no status word, so only the return value tells the caller that the job
    // failed.
    EXPECT_EQ(ag.Fehler, 0);
    // The PLC accepted the job and waits for its parameters, which never come.
    EXPECT_EQ(plc->jobCodes(), (std::vector<uint8_t> { 0x1B }));
    EXPECT_FALSE(plc->waitIdle(200));
}

class PgBus : public S5Driver
{
protected:
    void SetUp() override
    {
        S5Driver::SetUp();
        plc->pgBusStation = 5;
        ag.PGNr = 5;
    }
    // Counts each 0x85 received, which is station 5 with the top bit set. Job data is not told
    // apart, so a test using this must keep that byte out of its addresses and values.
    size_t selections() const
    {
        const Bytes r = plc->received();
        return size_t(std::count(r.begin(), r.end(), uint8_t(0x85)));
    }
    tarlon::test::BreakRecorder breaks;
};

TEST_F(PgBus, StationIsSelectedOnceWhileTheFlagsKeepIt)
{
    connect(); // selects station 5
    // connect() clears only the PLC's logs; the break recorder still holds the break of the first
    // selection.
    breaks.clear();
    std::vector<uint16_t> list(256);
    ASSERT_EQ(S5RdDir(&ag, 0, list.data(), nullptr), 1) << std::hex << ag.Fehler;
    ASSERT_TRUE(plc->waitIdle());
    EXPECT_EQ(selections(), 0u);
    EXPECT_TRUE(breaks.breaks().empty());
    // New flags: the next job selects again, with its 5 ms break; flag 1
    // puts a one-tick break in front.
    S5SetFlags(2 | 1);
    ASSERT_EQ(S5RdDir(&ag, 0, list.data(), nullptr), 1) << std::hex << ag.Fehler;
    ASSERT_TRUE(plc->waitIdle());
    EXPECT_EQ(selections(), 1u);
    EXPECT_EQ(breaks.breaks(), (std::vector<std::pair<uint16_t, uint32_t>> { { 0, 55 }, { 0, 5 } }));
    // Without flag 2 every job selects.
    S5SetFlags(0);
    ASSERT_EQ(S5RdDir(&ag, 0, list.data(), nullptr), 1);
    ASSERT_EQ(S5RdDir(&ag, 0, list.data(), nullptr), 1);
    ASSERT_TRUE(plc->waitIdle());
    // The log was not cleared in between: one selection from the flag 2 job plus two from these
    // jobs make three.
    EXPECT_EQ(selections(), 3u);
}

TEST_F(PgBus, NoBusNoBreak)
{
    // Must come before connect(), whose S5Init would otherwise already select station 5.
    ag.PGNr = 0;
    connect();
    std::vector<uint16_t> list(256);
    ASSERT_EQ(S5RdDir(&ag, 0, list.data(), nullptr), 1);
    EXPECT_TRUE(breaks.breaks().empty());
}

TEST_F(PgBus, StationAnswersDecideTheStatus)
{
    struct Case
    {
        Bytes answer;
        uint16_t word;
    };
    const Case cases[] = { { { 0x06 }, status::Unexpected }, { { 0x10, 0x15 }, status::BusNak }, { {}, status::BusSilent } };
    // connect() would not do here, since it asserts that S5Init succeeds, and each case needs a
    // failing selection first.
    plc->start();
    for (const Case& c : cases) {
        {
            auto lock = plc->lock();
            plc->busAnswer = c.answer;
            // An empty answer does not itself mean silence, as the last step of this test selects
            // successfully with one. Silence comes from moving the PLC away from station 5.
            plc->pgBusStation = c.answer.empty() ? 0 : 5;
        }
        S5SetFlags(2); // select anew
        EXPECT_EQ(S5InitPGBus(&ag), 0);
        EXPECT_EQ(ag.Fehler, c.word);
        EXPECT_EQ(ag.AGIstInitialisiert, 0);
        EXPECT_EQ(line::ComIsInit(kPort), 0);
        ASSERT_TRUE(plc->waitIdle());
    }
    {
        auto lock = plc->lock();
        plc->busAnswer.clear();
        plc->pgBusStation = 5;
    }
    EXPECT_EQ(S5InitPGBus(&ag), 1);
    EXPECT_EQ(ag.AGIstInitialisiert, 1);
}

} // namespace
