// Memory, operand areas, the stop bit, start/stop, memory use and the
// control job that sets outputs.

#include "DriverFixture.h"

#include <cstring>
#include <map>

using tarlon::test::As511Plc;
using tarlon::test::Bytes;
using tarlon::test::S5Driver;
namespace status = tarlon::s5::status;

namespace {

using Ranges = std::vector<std::pair<uint16_t, uint16_t>>;

TEST_F(S5Driver, AbsoluteAccessGoesInTelegramSizedPieces)
{
    for (int i = 0; i < 600; ++i)
        plc->memory[0x2000 + i] = uint8_t(i);
    connect();
    std::vector<uint8_t> buffer(600);
    ASSERT_EQ(S5RdAdr(&ag, 0x2000, buffer.data(), 1, 600), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(plc->readRequests(), (Ranges { { 0x2000, 0x21FF }, { 0x2200, 0x2257 } }));
    EXPECT_EQ(buffer[599], uint8_t(599));

    std::vector<uint8_t> data(600, 0x5C);
    ASSERT_EQ(S5WrAdr(&ag, 0x3000, data.data(), 1, 600), 1) << std::hex << ag.Fehler;
    ASSERT_TRUE(plc->waitIdle());
    EXPECT_EQ(plc->writeRequests(), (Ranges { { 0x3000, 256 }, { 0x3100, 256 }, { 0x3200, 88 } }));
    auto lock = plc->lock();
    EXPECT_EQ(plc->memory[0x3257], 0x5C);
    EXPECT_EQ(plc->memory[0x3258], 0x00);
}

TEST_F(S5Driver, WordsAreBigEndianOnTheLine)
{
    plc->memory[0x2000] = 0x12;
    plc->memory[0x2001] = 0x34;
    connect();
    uint16_t w = 0;
    ASSERT_EQ(S5RdASW(&ag, 0x2000, 1, &w), 1);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(S5RdAdr(&ag, 0x2000, &w, 3, 1), 0); // no such unit
}

TEST_F(S5Driver, RefusedRangesFailWith0040)
{
    for (int i = 0; i < 100; ++i)
        plc->memory[0x3000 + i] = uint8_t(0xA0 + i);
    plc->refusedStart = 0x3000;
    plc->refusedEnd = 0x3063;
    connect();
    std::vector<uint8_t> buffer(100, 0);
    EXPECT_EQ(S5RdAdr(&ag, 0x3000, buffer.data(), 1, 100), 0);
    EXPECT_EQ(ag.Fehler, status::BadItem);
    EXPECT_EQ(buffer[0], 0);
    // The tail refused: what came before it is read.
    {
        auto lock = plc->lock();
        plc->refusedStart = 0x305A;
        plc->refusedEnd = 0x3063;
    }
    EXPECT_EQ(S5RdAdr(&ag, 0x3000, buffer.data(), 1, 100), 0);
    EXPECT_EQ(ag.Fehler, status::BadItem);
    EXPECT_EQ(buffer[89], 0xA0 + 89);
    EXPECT_EQ(buffer[90], 0);
}

TEST_F(S5Driver, AreaWithoutBaseTestsThePlcOnceThenFails)
{
    plc->sys.AdrM = 0;
    connect();
    uint16_t words[2] = {};
    EXPECT_EQ(S5RdMW(&ag, 0, 2, words), 0);
    EXPECT_EQ(ag.Fehler, status::AreaAbsent);
    EXPECT_EQ(plc->jobCodes(), (std::vector<uint8_t> { 0x18 }));
}

TEST_F(S5Driver, AreaWordsOfAByteAddressedCpu)
{
    plc->memory[0xEE00 + 20] = 0xAB;
    plc->memory[0xEE00 + 21] = 0xCD;
    connect();
    uint16_t w = 0;
    ASSERT_EQ(S5RdMW(&ag, 10, 1, &w), 1);
    EXPECT_EQ(w, 0xABCD);
    EXPECT_EQ(plc->readRequests(), (Ranges { { 0xEE00 + 20, 0xEE00 + 21 } }));
    uint8_t b = 0x7E;
    ASSERT_EQ(S5WrMB(&ag, 3, 1, &b), 1);
    uint16_t t = 0x0123;
    ASSERT_EQ(S5WrTW(&ag, 4, 1, &t), 1); // timer 4: AdrT + 4 x 2
    ASSERT_TRUE(plc->waitIdle());
    auto lock = plc->lock();
    EXPECT_EQ(plc->memory[0xEE03], 0x7E);
    EXPECT_EQ(plc->memory[0xED08], 0x01);
    EXPECT_EQ(plc->memory[0xED09], 0x23);
}

// Every area entry reaches its own area of the system data.
TEST_F(S5Driver, AreaEntriesUseTheirBaseAddresses)
{
    connect();
    ag.SysErw.AdrS = 0xE000; // the S flags' area, as the main program sets it
    const S7SYSDATEN& s = ag.Sys;
    using Entry = int32_t (*)(S7*, int32_t, int32_t, void*);
    struct Case
    {
        const char* name;
        Entry entry;
        bool write;
        uint16_t first; // first address of start 3
        uint16_t size; // bytes of count 2
    };
    const Case cases[] = {
        { "RdPEW", S5RdPEW, false, uint16_t(s.AdrPE + 6), 4 },
        { "RdPAW", S5RdPAW, false, uint16_t(s.AdrPA + 6), 4 },
        { "RdEW", S5RdEW, false, uint16_t(s.AdrPAE + 6), 4 },
        { "RdAW", S5RdAW, false, uint16_t(s.AdrPAA + 6), 4 },
        { "RdMW", S5RdMW, false, uint16_t(s.AdrM + 6), 4 },
        { "RdSW", S5RdSW, false, 0xE006, 4 },
        { "RdTW", S5RdTW, false, uint16_t(s.AdrT + 6), 4 },
        { "RdZW", S5RdZW, false, uint16_t(s.AdrZ + 6), 4 },
        { "RdBSW", S5RdBSW, false, uint16_t(s.AdrBS + 6), 4 },
        { "WrPEW", S5WrPEW, true, uint16_t(s.AdrPE + 6), 4 },
        { "WrPAW", S5WrPAW, true, uint16_t(s.AdrPA + 6), 4 },
        { "WrEW", S5WrEW, true, uint16_t(s.AdrPAE + 6), 4 },
        { "WrAW", S5WrAW, true, uint16_t(s.AdrPAA + 6), 4 },
        { "WrMW", S5WrMW, true, uint16_t(s.AdrM + 6), 4 },
        { "WrSW", S5WrSW, true, 0xE006, 4 },
        { "WrEB", S5WrEB, true, uint16_t(s.AdrPAE + 3), 2 },
        { "WrAB", S5WrAB, true, uint16_t(s.AdrPAA + 3), 2 },
        { "WrMB", S5WrMB, true, uint16_t(s.AdrM + 3), 2 },
        { "WrSY", S5WrSY, true, 0xE003, 2 },
        { "WrTW", S5WrTW, true, uint16_t(s.AdrT + 6), 4 },
        { "WrZW", S5WrZW, true, uint16_t(s.AdrZ + 6), 4 },
        { "WrBSW", S5WrBSW, true, uint16_t(s.AdrBS + 6), 4 },
    };
    for (const Case& c : cases) {
        plc->clearLogs();
        uint16_t words[2] = { 0x0102, 0x0304 };
        ASSERT_EQ(c.entry(&ag, 3, 2, words), 1) << c.name << " " << std::hex << ag.Fehler;
        ASSERT_TRUE(plc->waitIdle());
        if (c.write)
            EXPECT_EQ(plc->writeRequests(), (Ranges { { c.first, c.size } })) << c.name;
        else
            EXPECT_EQ(plc->readRequests(), (Ranges { { c.first, uint16_t(c.first + c.size - 1) } })) << c.name;
    }
}

// The data-word entries of each block type ask for their own type.
TEST_F(S5Driver, BlockWordEntriesNameTheirBlockType)
{
    std::vector<uint8_t> asked;
    plc->onJob(0x1A, [&asked](As511Plc& p) {
        Bytes data;
        if (!p.accept() || !p.readPgData(data))
            return;
        asked.push_back(data.empty() ? 0 : data[0]);
        if (p.frame({ 0x14 }))
            p.finish();
    });
    connect();
    using Entry = int32_t (*)(S7*, int32_t, int32_t, int32_t, void*);
    const Entry entries[] = { S5RdDB, S5WrDB, S5RdSB, S5WrSB, S5RdPB, S5WrPB, S5RdFB, S5WrFB, S5RdOB, S5WrOB,
        S5RdFX, S5WrFX, S5RdDX, S5WrDX };
    uint16_t words[1] = {};
    for (Entry entry : entries) {
        EXPECT_EQ(entry(&ag, 1, 0, 1, words), 0);
        EXPECT_EQ(ag.Fehler, status::AreaAbsent);
    }
    EXPECT_EQ(asked, (std::vector<uint8_t> { 0x01, 0x01, 0x02, 0x02, 0x04, 0x04, 0x08, 0x08, 0x10, 0x10, 0x05, 0x05,
                         0x0C, 0x0C }));
}

// A word-addressed CPU of kind 1 reads flags below 0xB000 with the paired
// job (a filler byte before every byte), from 0xB000 on like memory.
TEST_F(S5Driver, KindOneReadsLowAreasWithThePairedJob)
{
    plc->sys.BstKopfLaenge = 5;
    plc->sys.ZweiteCPUKennung = 0x0017;
    plc->sys.AdrM = 0x0100;
    Bytes request;
    plc->onJob(0x04, [&request](As511Plc& p) {
        Bytes data;
        if (!p.accept() || !p.readPgData(data))
            return;
        request = data;
        Bytes answer = { 0x01, 0x02, 0x03, 0x04, 0x05 }; // dropped
        answer.insert(answer.end(), { 0x00, 0x12, 0x00, 0x34, 0x00, 0x10, 0x00, 0x78 });
        if (p.frame(answer))
            p.finish();
    });
    connect();
    uint16_t words[2] = {};
    ASSERT_EQ(S5RdMW(&ag, 4, 2, words), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(words[0], 0x1234);
    EXPECT_EQ(words[1], 0x1078);
    EXPECT_EQ(request, (Bytes { 0x01, 0x08, 0x01, 0x0B })); // 0x108 to 0x10B
    EXPECT_EQ(tarlon::s5::S5CpuKind(ag.Sys), 1);
}

// A word-addressed read of N words whose answer list ended after N - 1
// words was reported as a success, the last word left stale; success now
// needs every word.
TEST_F(S5Driver, WordAddressedReadNeedsEveryWord)
{
    plc->sys.BstKopfLaenge = 5;
    plc->sys.ZweiteCPUKennung = 0x0003; // kind 2
    int words = 10;
    plc->onJob(0x04, [&words](As511Plc& p) {
        Bytes data;
        if (!p.accept() || !p.readPgData(data))
            return;
        Bytes answer = { 0x00, 0, 0, 0, 0 };
        for (int i = 0; i < words; ++i)
            answer.insert(answer.end(), { 0x10, uint8_t(i) });
        if (p.frame(answer))
            p.finish();
    });
    connect();
    uint16_t buffer[11] = {};
    ASSERT_EQ(S5RdAdr(&ag, 0x4000, buffer, 2, 10), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(buffer[9], 0x1009);
    {
        auto lock = plc->lock();
        words = 9;
    }
    EXPECT_EQ(S5RdAdr(&ag, 0x4000, buffer, 2, 10), 0);
    EXPECT_EQ(ag.Fehler, status::BadItem);
    // More words than asked for are counted but not stored.
    {
        auto lock = plc->lock();
        words = 11;
    }
    buffer[10] = 0xCAFE;
    ASSERT_EQ(S5RdAdr(&ag, 0x4000, buffer, 2, 10), 1);
    EXPECT_EQ(buffer[10], 0xCAFE);
}

// The CPU kind decides the form of a memory job: byte addresses in pieces
// (kinds 0 and 4, and kind 1 from 0xB000), one word-addressed job whose end
// is inclusive except on kind 5 (and kind 3 on the serial driver), 32-bit
// addresses with a four-word refused range on kinds 3 and 4.
TEST_F(S5Driver, MemoryJobsTakeTheFormOfTheCpuKind)
{
    struct Case
    {
        const char* name;
        uint16_t headerLength;
        uint16_t secondId;
        bool lanDriver;
        uint32_t address;
        Bytes read; // parameters of the read job
        Bytes write; // address part of the write job
    };
    const Case cases[] = {
        { "kind 0", 10, 0x0000, false, 0x2000, { 0x20, 0x00, 0x20, 0x07 }, { 0x20, 0x00 } },
        { "kind 1 low", 5, 0x0017, false, 0x2000, { 0x20, 0x00, 0x20, 0x03 }, { 0x20, 0x00 } },
        { "kind 1 high", 5, 0x0017, false, 0xB000, { 0xB0, 0x00, 0xB0, 0x07 }, { 0xB0, 0x00 } },
        { "kind 2", 5, 0x0003, false, 0x2000, { 0x20, 0x00, 0x20, 0x03 }, { 0x20, 0x00 } },
        { "kind 3", 5, 0x0008, false, 0x2000, { 0, 0, 0x20, 0x00, 0, 0, 0x20, 0x04 },
            { 0, 0, 0x20, 0x00, 0, 0, 0x20, 0x03 } },
        { "kind 3 LAN", 5, 0x0008, true, 0x2000, { 0, 0, 0x20, 0x00, 0, 0, 0x20, 0x03 },
            { 0, 0, 0x20, 0x00, 0, 0, 0x20, 0x03 } },
        { "kind 4", 10, 0x0005, false, 0x12000, { 0, 1, 0x20, 0x00, 0, 1, 0x20, 0x07 },
            { 0, 1, 0x20, 0x00, 0, 1, 0x20, 0x07 } },
        { "kind 5", 5, 0x0009, false, 0x2000, { 0x20, 0x00, 0x20, 0x04 }, { 0x20, 0x00 } },
    };
    const Bytes data = { 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88 };
    Bytes readParams;
    Bytes writeParams;
    size_t refusedWords = 2;
    plc->onJob(0x04, [&](As511Plc& p) {
        if (!p.accept() || !p.readPgData(readParams))
            return;
        Bytes answer(1 + 2 * refusedWords, 0x00);
        answer.insert(answer.end(), data.begin(), data.end());
        if (p.frame(answer))
            p.finish();
    });
    plc->onJob(0x03, [&](As511Plc& p) {
        if (p.accept() && p.readPgData(writeParams))
            p.finish();
    });
    connect();
    const uint16_t words[4] = { 0x1122, 0x3344, 0x5566, 0x7788 };
    for (const Case& c : cases) {
        tarlon::s5::setDriverBuild(c.lanDriver ? tarlon::s5::DriverBuild::DornakIP : tarlon::s5::DriverBuild::Dornak);
        ag.Sys.BstKopfLaenge = c.headerLength;
        ag.Sys.ZweiteCPUKennung = c.secondId;
        {
            auto lock = plc->lock();
            refusedWords = c.read.size() / 2;
        }
        uint16_t buffer[4] = {};
        ASSERT_EQ(S5RdAdr(&ag, int32_t(c.address), buffer, 2, 4), 1) << c.name << std::hex << " " << ag.Fehler;
        ASSERT_TRUE(plc->waitIdle());
        EXPECT_EQ(readParams, c.read) << c.name;
        EXPECT_EQ(std::memcmp(buffer, words, sizeof words), 0) << c.name;
        ASSERT_EQ(S5WrAdr(&ag, int32_t(c.address), const_cast<uint16_t*>(words), 2, 4), 1)
            << c.name << std::hex << " " << ag.Fehler;
        ASSERT_TRUE(plc->waitIdle());
        Bytes expectedWrite = c.write;
        expectedWrite.insert(expectedWrite.end(), data.begin(), data.end());
        EXPECT_EQ(writeParams, expectedWrite) << c.name;
    }
    tarlon::s5::setDriverBuild(tarlon::s5::DriverBuild::Dornak);
}

// The CPU with the second identification 0xD10A takes area words as byte
// writes: each word's high byte to its even byte address, then its low byte
// to the odd one. Two contiguous byte writes of all the words (count bytes
// from the buffer's second byte, then count from its first) put the right
// bytes in place for one word only: from the second word on, the high byte
// of one word landed where the next belonged and the last low bytes were
// never written.
TEST_F(S5Driver, D10AWordWritesPutEveryByteInPlace)
{
    plc->sys.BstKopfLaenge = 5;
    plc->sys.ZweiteCPUKennung = 0xD10A; // kind 3: 32-bit addresses, paired bytes
    std::map<uint32_t, uint8_t> written;
    std::vector<uint32_t> jobs; // first address of every write job
    plc->onJob(0x03, [&](As511Plc& p) {
        Bytes data;
        if (!p.accept() || !p.readPgData(data) || data.size() < 8)
            return;
        const uint32_t start = uint32_t(data[0]) << 24 | uint32_t(data[1]) << 16 | uint32_t(data[2]) << 8 | data[3];
        jobs.push_back(start);
        for (size_t i = 8; i + 1 < data.size(); i += 2)
            written[start + uint32_t(i - 8) / 2] = data[i + 1]; // each byte after a filler
        p.finish();
    });
    connect();
    ASSERT_EQ(tarlon::s5::S5CpuKind(ag.Sys), 3);
    const uint32_t flags = uint32_t(ag.Sys.AdrM) * 16;

    uint16_t one = 0x1122;
    ASSERT_EQ(S5WrMW(&ag, 3, 1, &one), 1) << std::hex << ag.Fehler;
    ASSERT_TRUE(plc->waitIdle());
    EXPECT_EQ(jobs, (std::vector<uint32_t> { flags + 6, flags + 7 })); // high byte first
    EXPECT_EQ(written, (std::map<uint32_t, uint8_t> { { flags + 6, 0x11 }, { flags + 7, 0x22 } }));

    {
        auto lock = plc->lock();
        jobs.clear();
        written.clear();
    }
    uint16_t three[3] = { 0x1122, 0x3344, 0x5566 };
    ASSERT_EQ(S5WrMW(&ag, 3, 3, three), 1) << std::hex << ag.Fehler;
    ASSERT_TRUE(plc->waitIdle());
    const std::map<uint32_t, uint8_t> expected = { { flags + 6, 0x11 }, { flags + 7, 0x22 }, { flags + 8, 0x33 },
        { flags + 9, 0x44 }, { flags + 10, 0x55 }, { flags + 11, 0x66 } };
    EXPECT_EQ(written, expected);
}

TEST_F(S5Driver, StopAndStartChangeOnlyTheStopBit)
{
    plc->memory[0xEA0C] = 0x12;
    plc->memory[0xEA0D] = 0x34;
    connect();
    ASSERT_EQ(S5AGStop(&ag), 1) << std::hex << ag.Fehler;
    ASSERT_TRUE(plc->waitIdle());
    {
        auto lock = plc->lock();
        EXPECT_EQ(plc->memory[0xEA0C], 0x92);
        EXPECT_EQ(plc->memory[0xEA0D], 0x34);
    }
    ASSERT_EQ(S5AGStart(&ag), 1);
    ASSERT_TRUE(plc->waitIdle());
    auto lock = plc->lock();
    EXPECT_EQ(plc->memory[0xEA0C], 0x12);
}

TEST_F(S5Driver, StartStopJobAndMemoryUse)
{
    connect();
    EXPECT_EQ(S5AGStartStopEx(&ag, 4), 0);
    ASSERT_TRUE(plc->waitIdle());
    EXPECT_TRUE(plc->jobCodes().empty());
    EXPECT_EQ(S5AGStartStopEx(&ag, 0), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(S5AGStartStopEx(&ag, 2), 1) << std::hex << ag.Fehler;
    uint32_t first = 99;
    uint32_t second = 99;
    ASSERT_EQ(S5SPAus(&ag, &first, &second), 1);
    EXPECT_EQ(first, 0x1000u);
    EXPECT_EQ(second, 0x1000u);
}

TEST_F(S5Driver, ControlJobRefusedLikeAnUnknownJob)
{
    connect();
    uint8_t pairs[4] = { 0x02, 0xFF, 0x03, 0x01 };
    EXPECT_EQ(S5SetAB(&ag, 4, pairs), 0);
    EXPECT_EQ(ag.Fehler, status::ErrorTelegram);
    EXPECT_EQ(ag.FehlerZeichen, 0x0D);
    // The link stays usable.
    std::vector<uint16_t> list(256);
    EXPECT_EQ(S5RdDir(&ag, 0, list.data(), nullptr), 1);
}

TEST_F(S5Driver, ControlJobAcceptedMarksEveryByte)
{
    plc->onJob(0x17, [](As511Plc& p) {
        Bytes data;
        if (p.accept() && p.readPgData(data))
            p.frame({ 0x10 });
    });
    Bytes control;
    plc->onJob(0x13, [&control](As511Plc& p) {
        if (p.accept() && p.readPgData(control))
            p.frame({ 0x12 });
    });
    connect();
    uint8_t pairs[4] = { 0x02, 0x10, 0x03, 0x01 };
    ASSERT_EQ(S5SetAB(&ag, 4, pairs), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(control, (Bytes { 0x02, 0x10, 0x03, 0x01 }));
    EXPECT_EQ(Bytes(pairs, pairs + 4), Bytes(4, 0xFF));
}

// Refused outputs come back as a list of the PLC's bytes, each followed by
// a 0x00 in the caller's buffer; an odd count once let the last pair run one
// byte past it.
TEST_F(S5Driver, ControlJobRefusedNamesTheBytesWithinTheBuffer)
{
    plc->onJob(0x17, [](As511Plc& p) {
        Bytes data;
        if (p.accept() && p.readPgData(data))
            p.frame({ 0x10 });
    });
    plc->onJob(0x13, [](As511Plc& p) {
        Bytes data;
        if (p.accept() && p.readPgData(data) && p.frame({ 0x05, 0x02, 0x07 }))
            p.finish();
    });
    connect();
    std::vector<uint8_t> pairs = { 0x05, 0x01, 0x02, 0x01, 0x07 };
    EXPECT_EQ(S5SetAB(&ag, 5, pairs.data()), 0);
    EXPECT_EQ(ag.Fehler, status::OutputsRefused);
    EXPECT_EQ(pairs, (Bytes { 0x05, 0x00, 0x02, 0x00, 0x07 }));
    // The control job was closed (job 0x1C) and the link is in step.
    EXPECT_EQ(plc->jobCodes(), (std::vector<uint8_t> { 0x17, 0x13, 0x1C }));
    std::vector<uint16_t> list(256);
    EXPECT_EQ(S5RdDir(&ag, 0, list.data(), nullptr), 1) << std::hex << ag.Fehler;
}

} // namespace
