// Variable access, variable and block status, the stacks and the toggle
// job against the scripted CPU, over the pseudo terminal and over TCP.

#include "S7Fixture.h"

#include <cstring>

using tarlon::test::Bytes;
using tarlon::test::PcAdapterPeer;
using tarlon::test::S7Answer;
using tarlon::test::S7Driver;
using tarlon::test::S7Job;
using tarlon::test::S7Line;
using namespace tarlon::s7;

namespace {

class S7Variables : public S7Driver
{
protected:
    static StatusOperand item(uint8_t kind, uint16_t address, uint8_t db = 0)
    {
        StatusOperand o {};
        o.kind = kind;
        o.address = address;
        o.dbNumber = db;
        return o;
    }
    // The entries of the last variable-status arming: type byte and address.
    std::vector<std::pair<uint8_t, uint16_t>> armedEntries()
    {
        for (const S7Job& j : peer->jobs()) {
            if (j.userData() && j.subfunction() == 0x02 && j.data.size() >= 30 && j.data[11] == 0x01) {
                std::vector<std::pair<uint8_t, uint16_t>> out;
                for (size_t i = 30; i + 6 <= j.data.size(); i += 6)
                    out.push_back({ j.data[i], uint16_t(j.data[i + 4] << 8 | j.data[i + 5]) });
                return out;
            }
        }
        return {};
    }
};

TEST_P(S7Variables, WordAreasGoByByteAddress)
{
    {
        auto lock = peer->lock();
        Bytes& m = peer->area(0x00);
        for (int i = 0; i < 6; ++i)
            m[size_t(20 + i)] = uint8_t(0x10 + i);
    }
    connect();
    uint16_t words[3] = {};
    ASSERT_EQ(S5RdMW(&ag, 10, 3, words), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(words[0], 0x1011);
    EXPECT_EQ(words[2], 0x1415);
    const Bytes d = peer->jobs().back().data;
    EXPECT_EQ(Bytes(d.begin() + 28, d.end()), (Bytes { 0x00, 0x01, 0x02, 3, 0x00, 0x00, 0x00, 20 }));

    const uint16_t values[2] = { 0xBEEF, 0x1010 };
    ASSERT_EQ(S5WrDB(&ag, 7, 4, 2, const_cast<uint16_t*>(values)), 1) << std::hex << ag.Fehler;
    uint16_t back[2] = {};
    ASSERT_EQ(S5RdDB(&ag, 7, 4, 2, back), 1);
    EXPECT_EQ(back[0], 0xBEEF);
    EXPECT_EQ(back[1], 0x1010);
    {
        auto lock = peer->lock();
        EXPECT_EQ(peer->area(0x70, 7)[8], 0xBE);
    }
    uint8_t bytes[3] = { 1, 2, 3 };
    ASSERT_EQ(S5WrMB(&ag, 100, 3, bytes), 1);
    uint16_t timers[1] = {};
    ASSERT_EQ(S5RdTW(&ag, 10, 1, timers), 1);
    const Bytes t = peer->jobs().back().data;
    EXPECT_EQ(t[30], 0x52);
    EXPECT_EQ(t[35], 10); // the timer number, not a byte address
}

// The write job as Wireshark's s7comm dissector reads it clean and a CPU
// takes it: a value of odd length is followed by one fill byte, and the
// data part's length and the job's data size count it (the value's own
// length does not). The lengths were once written for two bytes whatever
// the value, and then for the value without its fill byte: one or three
// bytes went out as a malformed PDU. The PDUs of one and three bytes are
// those of the report, the fill byte added; the PDU reference is the job's.
TEST_P(S7Variables, WriteJobsAreLaidOutAsTheProtocolLaysThem)
{
    struct Case
    {
        const char* name;
        int32_t (*entry)(S7*, int32_t, int32_t, void*);
        int32_t start;
        int32_t count;
        uint16_t words[3]; // the caller's values, in the PC's order
        const char* pdu; // header, parameters, data
    };
    const Case cases[] = {
        { "one byte", S5WrMB, 100, 1, { 0x00A1 },
            "320700000200000c002a" "000112081241080000000000"
            "ff0900260014000e0000000000010004000100010001000100010000000101010000006400090001a100" },
        { "two bytes", S5WrMB, 100, 2, { 0xA2A1 },
            "320700000200000c002a" "000112081241080000000000"
            "ff0900260014000e0000000000010004000100010001000100010000000101020000006400090002a1a2" },
        { "three bytes", S5WrMB, 101, 3, { 0xA2A1, 0x00A3 },
            "320700000202000c002c" "000112081241080000000000"
            "ff090028001400100000000000010004000100010001000100010000000101030000006500090003a1a2a300" },
        { "four bytes", S5WrMB, 100, 4, { 0xA2A1, 0xA4A3 },
            "320700000200000c002c" "000112081241080000000000"
            "ff090028001400100000000000010004000100010001000100010000000101040000006400090004a1a2a3a4" },
        { "five input bytes", S5WrEB, 2, 5, { 0xA2A1, 0xA4A3, 0x00A5 },
            "320700000200000c002e" "000112081241080000000000"
            "ff09002a001400120000000000010004000100010001000100010000000111050000000200090005a1a2a3a4a500" },
        { "one output word", S5WrAW, 3, 1, { 0xBEEF },
            "320700000200000c002a" "000112081241080000000000"
            "ff0900260014000e0000000000010004000100010001000100010000000122010000000600090002beef" },
        { "two flag words", S5WrMW, 8, 2, { 0xBEEF, 0x1234 },
            "320700000200000c002c" "000112081241080000000000"
            "ff090028001400100000000000010004000100010001000100010000000102020000001000090004beef1234" },
        { "three data words",
            [](S7* a, int32_t start, int32_t count, void* b) { return S5WrDB(a, 7, start, count, b); }, 4, 3,
            { 0xBEEF, 0x1234, 0x5678 },
            "320700000200000c002e" "000112081241080000000000"
            "ff09002a001400120000000000010004000100010001000100010000000172030007000800090006beef12345678" },
    };
    auto bytes = [](const char* hex) {
        Bytes out;
        for (const char* p = hex; p[0] && p[1]; p += 2)
            out.push_back(uint8_t(std::stoi(std::string(p, 2), nullptr, 16)));
        return out;
    };
    connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer->clearLogs();
        uint16_t words[3] = { c.words[0], c.words[1], c.words[2] };
        ASSERT_EQ(c.entry(&ag, c.start, c.count, words), 1) << std::hex << ag.Fehler;
        const S7Job job = peer->jobs().back();
        Bytes pdu = bytes(c.pdu);
        pdu[4] = uint8_t(job.pduRef >> 8);
        pdu[5] = uint8_t(job.pduRef);
        EXPECT_EQ(job.pdu, pdu);
        // The CPU took the value as it came, and nothing of the fill byte
        // (the byte after the value is still the zero it was).
        const Bytes& d = job.data;
        const long n = d[38] << 8 | d[39];
        const Bytes value(d.begin() + 40, d.begin() + 40 + n);
        auto lock = peer->lock();
        const Bytes& memory = peer->area(d[30], uint16_t(d[32] << 8 | d[33]));
        const long address = d[34] << 8 | d[35];
        EXPECT_EQ(Bytes(memory.begin() + address, memory.begin() + address + n), value);
        EXPECT_EQ(memory[size_t(address + n)], 0x00);
    }
}

TEST_P(S7Variables, MoreThan128BytesAreRefusedUnsent)
{
    connect();
    std::vector<uint16_t> words(65);
    EXPECT_EQ(S5RdMW(&ag, 0, 65, words.data()), 0);
    EXPECT_EQ(ag.Fehler, status::TooLong);
    EXPECT_EQ(S5WrMW(&ag, 0, 65, words.data()), 0);
    EXPECT_EQ(ag.Fehler, status::TooLong);
    EXPECT_TRUE(peer->jobs().empty());
    EXPECT_EQ(S5RdMW(&ag, 0, 64, words.data()), 1) << std::hex << ag.Fehler;
}

// A value answer must hold the values it is read for: one that stops short
// was copied from whatever the buffer held before.
TEST_P(S7Variables, ShortValueAnswersAreRefused)
{
    connect();
    for (int missing : { 1, 6 }) {
        peer->onJob([missing](PcAdapterPeer& p, const S7Job& job) {
            if (!job.userData() || job.subfunction() != 0x02)
                return false;
            S7Answer a;
            a.pduType = 7;
            a.params = { 0x00, 0x01, 0x12, 0x08, 0x12, 0x81, 0x02, 0x01, 0, 0, 0, 0 };
            a.data = { 0xFF, 0x09, 0x00, 0x00 };
            if (!p.answer(a, job))
                return true;
            a.data.assign(18 + 4 - size_t(missing), 0x55);
            a.data[2] = 0x00;
            a.data[3] = missing == 6 ? 14 : 20; // length word
            p.answer(a, job);
            return true;
        });
        uint16_t words[2] = { 0x7777, 0x7777 };
        EXPECT_EQ(S5RdEW(&ag, 0, 2, words), 0);
        EXPECT_EQ(ag.Fehler, status::VariableRefused);
        EXPECT_EQ(words[1], 0x7777);
    }
}

TEST_P(S7Variables, WriteNotConfirmedByTheItem)
{
    peer->onJob([](PcAdapterPeer& p, const S7Job& job) {
        if (!job.userData() || job.subfunction() != 0x08)
            return false;
        S7Answer a;
        a.pduType = 7;
        a.params = { 0x00, 0x01, 0x12, 0x08, 0x12, 0x81, 0x08, 0x01, 0, 0, 0, 0 };
        a.data = { 0xFF, 0x09, 0x00, 0x00 };
        if (p.answer(a, job)) {
            a.data.assign(16, 0);
            a.data[14] = 0x0A; // the item's return byte: refused
            p.answer(a, job);
        }
        return true;
    });
    connect();
    uint8_t b[1] = { 9 };
    EXPECT_EQ(S5WrAB(&ag, 0, 1, b), 0);
    EXPECT_EQ(ag.Fehler, status::VariableRefused);
}

TEST_P(S7Variables, StatusCombinesNeighbouringItems)
{
    struct Case
    {
        const char* name;
        std::vector<StatusOperand> items;
        std::vector<std::pair<uint8_t, uint16_t>> entries;
    };
    const Case cases[] = {
        { "four flag bytes", { item(3, 10), item(3, 11), item(3, 12), item(3, 13) }, { { 0x03, 10 } } },
        { "two input bytes", { item(1, 4), item(1, 5) }, { { 0x12, 4 } } },
        { "two flag words", { item(9, 20), item(9, 21) }, { { 0x03, 20 } } },
        { "flag words apart", { item(9, 20), item(9, 22) }, { { 0x02, 20 }, { 0x02, 22 } } },
        { "timers never", { item(5, 1), item(5, 2) }, { { 0x54, 1 }, { 0x54, 2 } } },
        { "no type byte", { item(10, 1), item(1, 7) }, { { 0x11, 7 } } },
    };
    connect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        peer->clearLogs();
        std::vector<StatusOperand> items = c.items;
        ASSERT_EQ(S5StatusInit(&ag, items.data(), int32_t(items.size())), 1) << std::hex << ag.Fehler;
        EXPECT_EQ(armedEntries(), c.entries);
    }
}

TEST_P(S7Variables, StatusValuesLandInTheItems)
{
    // Records: four combined flag bytes, a timer (as it comes), two
    // combined words, a word.
    peer->varStatusRecords = { 0xFF, 0x09, 0x00, 0x20, 0xA1, 0xA2, 0xA3, 0xA4, //
        0xFF, 0x09, 0x00, 0x10, 0x12, 0x34, //
        0xFF, 0x09, 0x00, 0x20, 0x12, 0x34, 0x56, 0x78, //
        0xFF, 0x09, 0x00, 0x10, 0xAB, 0xCD };
    connect();
    std::vector<StatusOperand> items = { item(3, 10), item(3, 11), item(3, 12), item(3, 13), item(5, 3), item(9, 40),
        item(9, 41), item(6, 2, 5) };
    ASSERT_EQ(S5StatusInit(&ag, items.data(), 8), 1) << std::hex << ag.Fehler;
    ASSERT_EQ(S5StatusVarData(&ag, items.data(), 8, nullptr), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(items[0].value, 0xA1);
    EXPECT_EQ(items[3].value, 0xA4);
    EXPECT_EQ(items[4].value, 0x3412);
    EXPECT_EQ(items[5].value, 0x1234);
    EXPECT_EQ(items[6].value, 0x5678);
    EXPECT_EQ(items[7].value, 0xABCD);
    EXPECT_EQ(S5StatusExit(&ag, 0), 1);

    // Records that stop short: refused, nothing read beyond them.
    peer->varStatusRecords.resize(20);
    items[7].value = 0x4242;
    EXPECT_EQ(S5StatusVarData(&ag, items.data(), 8, nullptr), 0);
    EXPECT_EQ(ag.Fehler, status::VariableRefused);
    EXPECT_EQ(items[7].value, 0x4242);
}

TEST_P(S7Variables, StatusListsBeyondTheJobAreRefusedUnsent)
{
    connect();
    std::vector<StatusOperand> items;
    for (uint16_t i = 0; i < 26; ++i)
        items.push_back(item(5, uint16_t(2 * i)));
    EXPECT_EQ(S5StatusInit(&ag, items.data(), 26), 0);
    EXPECT_EQ(ag.Fehler, status::TooLong);
    EXPECT_EQ(S5StatusInit(&ag, items.data(), 46), 0);
    EXPECT_TRUE(peer->jobs().empty());
    EXPECT_EQ(S5StatusInit(&ag, items.data(), 25), 1) << std::hex << ag.Fehler;
}

TEST_P(S7Variables, BlockStatusArmsReadsAndCarriesValuesOn)
{
    // Start record, then a kind-2 record (accumulators) and a kind-1 record.
    peer->blockStatusRecords = { 0x00, 0x10, 0x81, 0x82, 0x11, 0x11, 0x22, 0x22, 0x33, 0x33, 0x44, 0x44, //
        0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x05, 0x00, 0x00, //
        0x00, 0x20, 0x83, 0x84, 0xA1, 0xA1, 0xA2, 0xA2, 0xA3, 0xA3, 0xA4, 0xA4, //
        0x00, 0x24, 0x85, 0x86 };
    // The first data are awaited for 9 ticks only: on the wall clock, so
    // that a busy machine does not turn them into a stray telegram.
    tarlon::drivers::setLineTimeDivisor(1);
    connect();
    std::vector<StatusOperand> items = { item(2, 0), item(1, 0) };
    items[0].codeAddress = 2;
    items[1].codeAddress = 4;
    ASSERT_EQ(S5StatusBstInit(&ag, items.data(), 2, 5, 1, 0), 1) << std::hex << ag.Fehler;
    const size_t jobsAfterArming = peer->jobs().size();
    // The first data follow the arming without a request.
    EXPECT_EQ(S5StatusBstRequestData(&ag), 1);
    EXPECT_EQ(peer->jobs().size(), jobsAfterArming);
    ASSERT_EQ(S5StatusBstData(&ag, items.data(), 2, nullptr), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(items[0].statementAddress, 0x20);
    EXPECT_EQ(items[0].accu1High, 0xA1A1);
    EXPECT_EQ(items[0].ar2, 2u);
    EXPECT_EQ(items[0].dbOpenNumber, 5);
    EXPECT_EQ(items[1].statementAddress, 0x24);
    EXPECT_EQ(items[1].statusS7, 0x86);
    EXPECT_EQ(items[1].accu1High, 0xA1A1); // carried on from the statement before
    // The next round asks for the data.
    ASSERT_EQ(S5StatusBstRequestData(&ag), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(peer->jobs().size(), jobsAfterArming + 1);
    ASSERT_EQ(S5StatusBstData(&ag, items.data(), 2, nullptr), 1) << std::hex << ag.Fehler;

    // An answer shorter than its records.
    peer->blockStatusRecords.resize(30);
    ASSERT_EQ(S5StatusBstRequestData(&ag), 1);
    EXPECT_EQ(S5StatusBstData(&ag, items.data(), 2, nullptr), 0);
    EXPECT_EQ(ag.Fehler, status::VariableRefused);
    EXPECT_EQ(S5StatusExit(&ag, 0), 1);
}

TEST_P(S7Variables, StacksAndToggle)
{
    // Two open calls: from OB 1 at 0x0024 with DB 1 and instance DB 10
    // open, and from FB 1 at 0x0010.
    peer->blockStack
        = PcAdapterPeer::blockStackRecords({ { 0x08, 1, 0x0024, 0x0A, 0x0B, 1, 10 }, { 0x0E, 1, 0x0010 } });
    peer->interruptStack = Bytes(120, 0x31); // filler on purpose: longer than the caller's 88 bytes
    connect();
    std::vector<uint8_t> buffer(908, 0);
    uint16_t flag = 0;
    ASSERT_EQ(S5BStack(&ag, &flag, buffer.data()), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(flag, 1);
    // The data part as it came: 40 bytes, the stack's length of 12 + 2 × 16
    // bytes, the second call from byte 28.
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 8), (Bytes { 0xFF, 0x09, 0x00, 40, 0x00, 0x00, 0x00, 44 }));
    EXPECT_EQ(Bytes(buffer.begin() + 28, buffer.begin() + 34), (Bytes { 0x00, 0x0E, 0x00, 0x01, 0x00, 0x10 }));
    std::vector<uint8_t> small(100, 0);
    flag = 0;
    ASSERT_EQ(S5Ustack(&ag, small.data(), &flag), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(small[87], 0x31);
    EXPECT_EQ(small[88], 0x00);
    EXPECT_EQ(S7ToggleRead(&ag), 1);
    EXPECT_EQ(ag.Fehler, 0);
}

// The stacks as a CPU answers them: the longest block stack the CPU holds
// (56 open calls, 908 bytes) and the interrupt stack's record of 88 bytes
// land whole in the callers' buffers.
TEST_P(S7Variables, StacksOfRealRecordsLandWhole)
{
    std::vector<PcAdapterPeer::StackCall> calls;
    for (uint16_t i = 0; i < 56; ++i)
        calls.push_back({ 0x0C, uint16_t(100 + i), uint16_t(4 * i), 0x0A, 0x00, uint16_t(i), 0 });
    peer->blockStack = PcAdapterPeer::blockStackRecords(calls);
    connect();
    std::vector<uint8_t> buffer(908 + 16, 0xEE);
    uint16_t flag = 0;
    ASSERT_EQ(S5BStack(&ag, &flag, buffer.data()), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 8), (Bytes { 0xFF, 0x09, 0x03, 0x88, 0x00, 0x00, 0x03, 0x8C }));
    const size_t last = 12 + 55 * 16;
    EXPECT_EQ(Bytes(buffer.begin() + long(last), buffer.begin() + long(last + 10)),
        (Bytes { 0x00, 0x0C, 0x00, 155, 0x00, 220, 0x0A, 0x00, 0x00, 55 }));
    EXPECT_EQ(buffer[908], 0xEE); // nothing beyond the answer's 908 bytes

    std::vector<uint8_t> levels(88 + 8, 0xEE);
    ASSERT_EQ(S5Ustack(&ag, levels.data(), &flag), 1) << std::hex << ag.Fehler;
    auto word = [&](size_t at) { return uint16_t(levels[at] << 8 | levels[at + 1]); };
    EXPECT_EQ(word(2), 84);
    EXPECT_EQ(word(12), 0x08); // OB 1 at 0x0010, DB 1 and instance DB 10 open
    EXPECT_EQ(word(14), 1);
    EXPECT_EQ(word(16), 0x0010);
    EXPECT_EQ(levels[18], 0x0A);
    EXPECT_EQ(levels[19], 0x0B);
    EXPECT_EQ(word(22), 10);
    EXPECT_EQ(word(28), 0x1234);
    EXPECT_EQ(word(44), 0x8400);
    EXPECT_EQ(word(54), 0x0107);
    EXPECT_EQ(word(56), 0x0C); // interrupted in FC 5 at 0x0040
    EXPECT_EQ(word(60), 0x0040);
    EXPECT_EQ(levels[88], 0xEE);
}

TEST_P(S7Variables, SilentCpuLeavesTheStackFlagAndLogsOnAgainAfterward)
{
    connect();
    S5SetRepeat(0);
    peer->silent = true;
    std::vector<uint8_t> buffer(88, 0);
    uint16_t flag = 7;
    EXPECT_EQ(S5Ustack(&ag, buffer.data(), &flag), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(ag.Fehler, status::TimeOut);
    // The toggle job after a time-out logs on to the adapter again first.
    peer->silent = false;
    ASSERT_TRUE(peer->waitIdle());
    peer->clearLogs();
    EXPECT_EQ(S7ToggleRead(&ag), 1) << std::hex << ag.Fehler;
    const auto t = peer->telegrams();
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t[0].size(), 23u); // bus parameters
}

INSTANTIATE_TEST_SUITE_P(Lines, S7Variables, testing::Values(S7Line::Pty, S7Line::Tcp), tarlon::test::lineName);

} // namespace
