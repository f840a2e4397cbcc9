// Faults on the line end a job with its status word within the configured
// time-outs: never a hang, never a write outside the caller's buffer.

#include "DriverFixture.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using tarlon::test::As511Plc;
using tarlon::test::Bytes;
using tarlon::test::S5Driver;
namespace status = tarlon::s5::status;
namespace line = tarlon::drivers;

namespace {

struct Fault
{
    const char* name;
    std::function<void(As511Plc&)> arrange;
    uint16_t word; // status word after the failed block read
    bool recovers; // the next job succeeds once the PLC behaves again
};

class LineFaults : public S5Driver, public testing::WithParamInterface<Fault>
{
};

// The PLC takes a read job and opens its answer telegram: false when the
// driver broke off before.
bool openReadAnswer(As511Plc& q)
{
    Bytes data;
    if (!q.accept() || !q.readPgData(data))
        return false;
    q.sendRaw({ 0x02 });
    return q.expectDleAck();
}

// A block answer that stops after a part of the body.
void shortAnswer(As511Plc& p)
{
    p.onJob(0x06, [](As511Plc& q) {
        Bytes data;
        if (!q.accept() || !q.readPgData(data))
            return;
        Bytes answer = { 0x00, 0x70, 0x70, 0x04, 0x01, 0x80, 0, 0, 0, 0x00, 105 };
        answer.resize(answer.size() + 50, 0x44); // 50 of 200 body bytes
        q.frame(answer);
        q.finish();
    });
}

// A DLE followed by a character that no DLE sequence knows.
void brokenSequence(As511Plc& p)
{
    p.onJob(0x06, [](As511Plc& q) {
        if (!openReadAnswer(q))
            return;
        q.sendRaw({ 0x00, 0x70, 0x70, 0x10, 0x41 });
    });
}

const Fault kFaults[] = {
    { "NoAnswer", [](As511Plc& p) { p.silent = true; }, 0, true },
    { "DroppedLine", [](As511Plc& p) { p.dropAfterSent = 40; }, status::NoCharacter, false },
    { "NakStorm", [](As511Plc& p) { p.nakAll = true; }, 0, true },
    { "Garbage", [](As511Plc& p) { p.garbageOnce = { 0x55, 0xAA, 0x10, 0x99 }; }, status::Unexpected, true },
    { "ShortFrame", shortAnswer, status::Unexpected, true },
    { "BrokenDleSequence", brokenSequence, status::Unexpected, true },
    { "LengthPastTheBuffer", [](As511Plc& p) { p.blockLengthOverride = 40000; }, status::BadItem, true },
    { "LengthBelowTheHeader", [](As511Plc& p) { p.blockLengthOverride = 2; }, status::BadItem, true },
};

TEST_P(LineFaults, BlockReadEndsWithItsStatusInTime)
{
    const Fault& fault = GetParam();
    plc->addBlock(0x04, 1, Bytes(200, 0x33));
    plc->charTimeoutMs = 300; // a PLC that gives up a broken job soon
    connect();
    {
        auto lock = plc->lock();
        fault.arrange(*plc);
    }
    // Exactly the buffer the callers give: 65,534 bytes.
    std::vector<uint8_t> buffer(65534);
    S7BST block {};
    block.Buffer = buffer.data();
    const uint32_t start = line::lineTickMs();
    EXPECT_EQ(S5RdBst(&ag, &block, 2, 1, 1), 0);
    const uint32_t spent = line::lineTickMs() - start;
    EXPECT_EQ(ag.Fehler, fault.word) << std::hex << ag.Fehler;
    // The answer time-out (one read of at most a second on a serial line)
    // and a recovery pause of 495 ms bound every wait of a failed job.
    EXPECT_LT(spent, 4000u);
    if (!fault.recovers)
        return;
    {
        auto lock = plc->lock();
        plc->silent = false;
        plc->nakAll = false;
        plc->blockLengthOverride = -1;
        plc->onJob(0x06, {});
    }
    plc->waitIdle(3000); // the PLC gives up its half-done job
    // As the main program does before every online job: flush the line.
    int32_t ok = 0;
    for (int attempt = 0; attempt < 3 && !ok; ++attempt) {
        S5FlushCom(&ag);
        ok = S5RdBst(&ag, &block, 2, 1, 1);
    }
    EXPECT_EQ(ok, 1) << std::hex << ag.Fehler;
}

// A PLC that sends each character of its answer just inside the character
// time-out held a read of 100 words for as long as it liked (20 s and
// more). The answer now has a deadline in proportion to what arrives: the
// job ends with status 0001 after a few characters, and the same PLC at line
// speed still answers.
TEST_F(S5Driver, TricklingAnswerEndsAtItsDeadline)
{
    std::atomic<bool> done { false };
    std::atomic<int> paceMs { 0 };
    plc->onJob(0x04, [&](As511Plc& q) {
        if (!openReadAnswer(q))
            return;
        Bytes answer = { 0x00, 0x00, 0x00, 0x00, 0x00 };
        answer.resize(answer.size() + 200, 0x41);
        for (uint8_t c : answer) {
            if (done)
                return;
            q.sendRaw({ c });
            std::this_thread::sleep_for(std::chrono::milliseconds(paceMs.load()));
        }
        q.sendRaw({ 0x10, 0x03 });
        if (q.expectDleAck())
            q.finish();
    });
    connect();
    const uint32_t charTimeoutMs = line::driverSettings().charTimeout * 55;
    paceMs = int(charTimeoutMs * 8 / 10 / tarlon::test::kDriverTimeDivisor);
    std::vector<uint16_t> words(100);
    const uint32_t start = line::lineTickMs();
    EXPECT_EQ(S5RdAdr(&ag, 0x2000, words.data(), 2, 100), 0);
    const uint32_t spent = line::lineTickMs() - start;
    done = true;
    EXPECT_EQ(ag.Fehler, status::NoCharacter) << std::hex << ag.Fehler;
    // The base of the deadline (the answer time-out and two character
    // time-outs) and the recovery pause, far below 205 characters at 80 % of
    // the time-out.
    const uint32_t answerTimeoutMs = line::driverSettings().answerTimeout * 55;
    EXPECT_LT(spent, answerTimeoutMs + 4 * charTimeoutMs + 1000);
    EXPECT_LT(spent, 205 * charTimeoutMs / 4);

    plc->waitIdle(3000);
    done = false;
    paceMs = 0;
    S5FlushCom(&ag);
    ASSERT_EQ(S5RdAdr(&ag, 0x2000, words.data(), 2, 100), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(words[99], 0x4141);
    done = true;
}

// An answer dripped past its deadline ends its read with 0001 and leaves
// no deadline behind: every later job, of every kind, runs (the first one
// tests the PLC again), and so does a new line after S5Exit and S5Init.
TEST_F(S5Driver, AnOverdueAnswerLeavesNoDeadlineBehind)
{
    plc->addBlock(0x04, 1, Bytes(20, 0x33));
    plc->memory[0xEE05] = 0x5A; // MB 5
    std::atomic<bool> done { false };
    std::atomic<int> paceMs { 0 };
    plc->onJob(0x04, [&](As511Plc& q) {
        if (!openReadAnswer(q))
            return;
        for (int i = 0; i < 400 && !done; ++i) {
            q.sendRaw({ 0x00 });
            std::this_thread::sleep_for(std::chrono::milliseconds(paceMs.load()));
        }
    });
    connect();
    // A character every 700 ms of line time, inside every wait for one
    // character: the answer's deadline ends the read.
    paceMs = int(700 / tarlon::test::kDriverTimeDivisor);
    std::vector<uint16_t> words(100);
    ASSERT_EQ(S5RdAdr(&ag, 0x2000, words.data(), 2, 100), 0);
    ASSERT_EQ(ag.Fehler, status::NoCharacter) << std::hex << ag.Fehler;
    done = true;
    {
        auto lock = plc->lock();
        plc->onJob(0x04, {});
    }
    plc->waitIdle(3000);

    std::vector<uint8_t> buffer(65534);
    S7BST block {};
    block.Buffer = buffer.data();
    std::vector<uint16_t> list(256);
    uint8_t bytes[2] = { 1, 2 };
    StatusOperand item {};
    item.kind = 3;
    item.address = 5;
    uint8_t run = 0;
    const std::pair<const char*, std::function<int32_t()>> jobs[] = {
        { "S5RdAdr", [&] { return S5RdAdr(&ag, 0x2000, words.data(), 2, 10); } },
        { "S5WrAdr", [&] { return S5WrAdr(&ag, 0x1010, bytes, 1, 2); } },
        { "S5RdDir", [&] { return S5RdDir(&ag, 0, list.data(), nullptr); } },
        { "S5RdBst", [&] { return S5RdBst(&ag, &block, 2, 1, 1); } },
        { "S5StatusInit", [&] { return S5StatusInit(&ag, &item, 1); } },
        { "S5StatusVarData", [&] { return S5StatusVarData(&ag, &item, 1, &run); } },
        { "S5StatusExit", [&] { return S5StatusExit(&ag, 0); } },
        { "S5AGTest", [&] { return S5AGTest(&ag); } },
        { "S5Exit", [&] { return S5Exit(&ag, 0); } },
        { "S5Init", [&] { return S5Init(&ag, 0); } },
        { "S5RdAdr on the new line", [&] { return S5RdAdr(&ag, 0x2000, words.data(), 2, 10); } },
    };
    for (const auto& [name, job] : jobs)
        EXPECT_EQ(job(), 1) << name << ": " << std::hex << ag.Fehler;
    EXPECT_EQ(item.value, 0x5A);
}

INSTANTIATE_TEST_SUITE_P(Line, LineFaults, testing::ValuesIn(kFaults),
    [](const testing::TestParamInfo<Fault>& fault) { return fault.param.name; });

} // namespace
