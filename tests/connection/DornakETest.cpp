// DornakE as the main program binds it, on an emulated PLC of the test's
// own: the entries answer as the S5 driver does for an S5 CPU, from the
// engine's PLC.

#include "EmulatorTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace tarlon::connection::test {
namespace {

class DornakE : public EmulatedPlc
{
protected:
    void connect() { ASSERT_EQ(d().S5Init(&ag, 0), 1); }
};

TEST_F(DornakE, OpensTheLineAndReadsTheEmulatedCpu)
{
    ag.Fehler = 0x0001;
    connect();
    EXPECT_EQ(ag.AGIstInitialisiert, 1);
    EXPECT_EQ(ag.Fehler, 0);
    EXPECT_EQ(ag.Sys.ZweiteCPUKennung, 0xEF04);
    EXPECT_EQ(ag.Sys.BstKopfLaenge, 10);
    EXPECT_EQ(ag.Sys.AdrM, 0xEE00);
    EXPECT_EQ(q().QuorlGetConnection(h), kQuorlClientProgrammingDevice);
    EXPECT_EQ(d().S5FlushCom(&ag), 1);

    EXPECT_EQ(d().S5Exit(&ag, 0), 1);
    EXPECT_EQ(d().S5Exit(&ag, 0), 0);
    // The line is closed: a job cannot go out.
    uint16_t w = 0;
    EXPECT_EQ(d().S5RdMW(&ag, 0, 1, &w), 0);
    EXPECT_EQ(ag.Fehler, 0x8005);
    // The programming device stays attached until the driver is closed.
    EXPECT_EQ(q().QuorlGetConnection(h), kQuorlClientProgrammingDevice);
    binding.UnloadDriver();
    EXPECT_EQ(q().QuorlGetConnection(h), 0);
}

TEST_F(DornakE, RefusesAWrongCallerAndABusStation)
{
    ag.Code = 0;
    EXPECT_EQ(d().S5Init(&ag, 0), 0);
    EXPECT_EQ(ag.AGIstInitialisiert, 0);
    EXPECT_EQ(ag.Fehler, 0);
    EXPECT_EQ(d().S5Init(&ag, 1), 1) << "the line alone needs no caller";

    ag.Code = kCallerCode;
    ag.PGNr = 3;
    EXPECT_EQ(d().S5InitPGBus(&ag), 0);
    EXPECT_EQ(ag.Fehler, 0x2000);
    ag.PGNr = 0;
    EXPECT_EQ(d().S5InitPGBus(&ag), 1);

    // Bus paths: the emulated CPU routes nothing.
    EXPECT_EQ(d().S5InitForPath(&ag), 1);
    const uint8_t station[6] = {};
    EXPECT_EQ(d().S5ConnectH1CP(&ag, station, nullptr), 0);
    EXPECT_EQ(ag.Fehler, 0x0001);
    EXPECT_EQ(d().S5DeleteCPPath(&ag), 1);
    ag.AGIstInitialisiert = 0;
    EXPECT_EQ(d().S5DeleteS5OnH1Path(&ag), 1);
    EXPECT_EQ(ag.Fehler, 0x8001);
    EXPECT_EQ(d().ComGetHandle(0), 0);
    EXPECT_EQ(d().NewZorbetCom("10.0.0.1", 2000, 2000, 5000, 1, 0, 0), -3);
    EXPECT_EQ(d().S5SetRepeat(4), 2);
    EXPECT_EQ(d().S5SetRepeat(-1), 4);
    // Numbers beyond a setting's range are held to it.
    EXPECT_EQ(d().S5SetRepeat(2147483647), 4);
    EXPECT_EQ(d().S5SetRepeat(-1), 20);
    EXPECT_EQ(d().S5SetRepeat(2), 20);
    EXPECT_EQ(d().S5SetTimeOut(-5), 81);
    EXPECT_EQ(d().S5SetTimeOut(81), 0);
}

TEST_F(DornakE, ReadsWritesAndDeletesBlocks)
{
    ASSERT_TRUE(create(code::PB, 5, { 0x1234, 0x1010, 0x6500 }));
    connect();

    std::vector<uint16_t> list(256, 0);
    ASSERT_EQ(d().S5RdDir(&ag, 2, list.data(), nullptr), 1);
    EXPECT_NE(list[5], 0);
    EXPECT_EQ(list[4], 0);
    // No FX list: nothing is asked.
    EXPECT_EQ(d().S5RdDir(&ag, 5, list.data(), nullptr), 0);
    EXPECT_EQ(ag.Fehler, 0);

    S7BST info {};
    uint16_t address = 0;
    ASSERT_EQ(d().S5BstInfo(&ag, &info, 2, 5, &address), 1);
    EXPECT_EQ(address, list[5]);
    EXPECT_EQ(info.LaengeMitKopf, 8);
    EXPECT_EQ(info.Kennung & 0x3F, code::PB);

    std::vector<uint8_t> body(65534, 0xEE);
    S7BST block {};
    block.Buffer = body.data();
    ASSERT_EQ(d().S5RdBst(&ag, &block, 2, 5, 1), 1);
    EXPECT_EQ(block.LaengeMitKopf, 8);
    EXPECT_EQ(std::vector<uint8_t>(body.begin(), body.begin() + 7),
        (std::vector<uint8_t> { 0x12, 0x34, 0x10, 0x10, 0x65, 0x00, 0xEE }));
    ASSERT_EQ(d().S5RdBst(&ag, &block, 2, 5, 2), 1);
    uint16_t first = 0;
    std::memcpy(&first, body.data(), 2);
    EXPECT_EQ(first, 0x1234);

    // Overwritten in place: only the body changes.
    const uint8_t words[6] = { 0xAB, 0xCD, 0x00, 0x01, 0x65, 0x00 };
    std::memcpy(body.data(), words, 6);
    block.LaengeMitKopf = 8;
    ASSERT_EQ(d().S5WrBst(&ag, &block, 2, 5, 1), 1);
    EXPECT_EQ(blockWords(code::PB, 5).at(5), 0xABCD);
    uint16_t read[2] = {};
    ASSERT_EQ(d().S5RdPB(&ag, 5, 1, 2, read), 1);
    EXPECT_EQ(read[0], 0x0001);
    EXPECT_EQ(d().S5RdPB(&ag, 5, 2, 2, read), 0);
    EXPECT_EQ(ag.Fehler, 0x0100);
    EXPECT_EQ(d().S5RdPB(&ag, 6, 0, 1, read), 0);
    EXPECT_EQ(ag.Fehler, 0x0200);
    // A caller's block shorter than the PLC's is not written past its end.
    block.LaengeMitKopf = 6;
    EXPECT_EQ(d().S5WrBst(&ag, &block, 2, 5, 1), 0);
    EXPECT_EQ(ag.Fehler, 0x0100);

    ASSERT_EQ(d().S5DelBst(&ag, 2, 5), 1);
    EXPECT_EQ(d().S5DelBst(&ag, 2, 5), 0);
    EXPECT_EQ(ag.Fehler, 0x0020);
    EXPECT_EQ(ag.FehlerZeichen, 0x14);
    EXPECT_EQ(d().S5RdBst(&ag, &block, 2, 5, 1), 0);
    EXPECT_EQ(ag.Fehler, 0x0020);
    EXPECT_EQ(d().S5Compress(&ag), 1);
}

TEST_F(DornakE, CreatesBlocksAndTellsWhyTheCpuRefuses)
{
    connect();
    std::vector<uint8_t> body = { 0x12, 0x34, 0x10, 0x10, 0x65, 0x00 };
    S7BST block { { 0x70, 0x70 }, code::FB, 7, 0x00, { 0, 0, 0 }, 8, body.data() };
    ASSERT_EQ(d().S5CreateBst(&ag, &block, 1), 1);
    EXPECT_EQ(blockWords(code::FB, 7), (std::vector<uint16_t> { 0x7070, 0x4807, 0x0000, 0x0000, 8, 0x1234, 0x1010, 0x6500 }));

    // An integrated block cannot be replaced or deleted.
    block.Nummer = 240;
    EXPECT_EQ(d().S5CreateBst(&ag, &block, 1), 0);
    EXPECT_EQ(ag.Fehler, 0x0008);
    EXPECT_EQ(ag.FehlerZeichen, 6);
    EXPECT_EQ(d().S5DelBst(&ag, 3, 240), 0);
    EXPECT_EQ(ag.FehlerZeichen, 0x06);

    // No room in the user memory of 22,528 bytes.
    std::vector<uint8_t> big(2 * 12000, 0);
    S7BST huge { { 0x70, 0x70 }, code::DB, 9, 0x00, { 0, 0, 0 }, 12005, big.data() };
    EXPECT_EQ(d().S5CreateBst(&ag, &huge, 1), 0);
    EXPECT_EQ(ag.Fehler, 0x0008);
    EXPECT_EQ(ag.FehlerZeichen, 4);

    // A header shorter than itself is refused before the PLC sees it.
    block.LaengeMitKopf = 4;
    EXPECT_EQ(d().S5CreateBst(&ag, &block, 1), 0);
    EXPECT_EQ(ag.Fehler, 0x0040);
}

// A block header in the PLC's memory that claims the largest length: the
// upload is refused and nothing lands beyond the caller's buffer.
TEST_F(DornakE, ABlockLengthPastAnyBufferIsRefused)
{
    ASSERT_TRUE(create(code::DB, 3, { 1, 2, 3 }));
    connect();
    S7BST info {};
    uint16_t address = 0;
    ASSERT_EQ(d().S5BstInfo(&ag, &info, 0, 3, &address), 1);
    const uint16_t claimed = 0xFFFF;
    ASSERT_EQ(d().S5WrAdr(&ag, address - 2, const_cast<uint16_t*>(&claimed), 2, 1), 1);

    std::vector<uint8_t> buffer(65534 + 16, 0x5A);
    S7BST block {};
    block.Buffer = buffer.data();
    EXPECT_EQ(d().S5RdBst(&ag, &block, 0, 3, 1), 0);
    EXPECT_EQ(ag.Fehler, 0x0040);
    EXPECT_EQ(block.LaengeMitKopf, 0xFFFF);
    EXPECT_EQ(buffer[0], 0x5A);
    EXPECT_EQ(buffer[65534], 0x5A);
}

TEST_F(DornakE, ReachesMemoryAndOperandAreas)
{
    connect();
    // Word 5 of the flags is MW 10, flag bytes 10 and 11.
    const uint16_t flags[2] = { 0x1234, 0xABCD };
    ASSERT_EQ(d().S5WrMW(&ag, 5, 2, const_cast<uint16_t*>(flags)), 1);
    uint8_t mb = 0;
    q().QuorlRdB(h, 'M', 10, &mb);
    EXPECT_EQ(mb, 0x12);
    q().QuorlRdB(h, 'M', 13, &mb);
    EXPECT_EQ(mb, 0xCD);
    uint16_t back[2] = {};
    ASSERT_EQ(d().S5RdMW(&ag, 5, 2, back), 1);
    EXPECT_EQ(back[1], 0xABCD);
    uint8_t bytes[2] = { 0x55, 0x66 };
    ASSERT_EQ(d().S5WrMB(&ag, 11, 1, bytes), 1);
    ASSERT_EQ(d().S5RdAdr(&ag, ag.Sys.AdrM + 10, bytes, 1, 2), 1);
    EXPECT_EQ(bytes[1], 0x55);
    const uint16_t timer = 0x2123;
    ASSERT_EQ(d().S5WrTW(&ag, 3, 1, const_cast<uint16_t*>(&timer)), 1);
    uint16_t t = 0;
    q().QuorlRdW(h, 'T', 0, 3, &t);
    EXPECT_EQ(t, 0x2123);

    // The BS words are the PLC's live ones, not its memory's mirror.
    uint16_t live = 0;
    q().QuorlRdW(h, 'B', 0, 6, &live);
    uint16_t bs = 0xFFFF;
    ASSERT_EQ(d().S5RdBSW(&ag, 6, 1, &bs), 1);
    EXPECT_EQ(bs, live);

    // Beyond the 64 KiB of the emulated CPU: a refused range.
    uint8_t past[4] = {};
    EXPECT_EQ(d().S5RdAdr(&ag, 0xFFFE, past, 1, 4), 0);
    EXPECT_EQ(ag.Fehler, 0x0040);
    EXPECT_EQ(d().S5RdAdr(&ag, 0, past, 3, 1), 0) << "no such unit";
}

TEST_F(DornakE, StopsStartsAndShowsItsStacks)
{
    connect();
    uint8_t buffer[320] = {};
    uint16_t count = 0;
    EXPECT_EQ(d().S5Ustack(&ag, buffer, &count), 0) << "refused in RUN";
    EXPECT_EQ(ag.Fehler, 0x4000);
    EXPECT_EQ(d().S5ClearAll(&ag), 0);
    EXPECT_EQ(ag.Fehler, 0x4000);
    uint8_t force[2] = { 4, 0x81 };
    EXPECT_EQ(d().S5SetAB(&ag, 2, force), 0);
    EXPECT_EQ(ag.Fehler, 0x0400);
    EXPECT_EQ(force[0], 0xFF);

    ASSERT_EQ(d().S5AGStop(&ag), 1);
    EXPECT_EQ(q().QuorlGetStatus(h), 2);
    ASSERT_EQ(d().S5Ustack(&ag, buffer, &count), 1);
    EXPECT_EQ(count, 1);
    uint16_t stack[454] = {};
    ASSERT_EQ(d().S5BStack(&ag, &count, stack), 1);
    // No call open: no words. The count is the number of words stored, as
    // Dornak gives it; the word list's extra count for a list ending at a
    // word boundary reported a word that never came.
    EXPECT_EQ(count, 0);
    force[0] = 4;
    force[1] = 0x81;
    ASSERT_EQ(d().S5SetAB(&ag, 2, force), 1);
    uint8_t out = 0;
    q().QuorlRdB(h, 'A', 4, &out);
    EXPECT_EQ(out, 0x81);
    ASSERT_EQ(d().S5ClearAll(&ag), 1);

    ASSERT_EQ(d().S5AGStartStopEx(&ag, 1), 1);
    EXPECT_EQ(q().QuorlGetStatus(h), 0);
    EXPECT_EQ(d().S5AGStartStopEx(&ag, 4), 0);
    uint32_t start = 0;
    uint32_t free = 0;
    ASSERT_EQ(d().S5SPAus(&ag, &start, &free), 1);
    EXPECT_EQ(start, 0x8000u);
    EXPECT_GE(free, start);
}

StatusOperand item(uint8_t area, uint16_t operand, uint8_t block = 0)
{
    StatusOperand s {};
    s.kind = area;
    s.address = operand;
    s.dbNumber = block;
    return s;
}

TEST_F(DornakE, VariableStatusDeliversTheOperands)
{
    ASSERT_TRUE(create(code::DB, 2, { 0x0A0B, 0x0C0D }));
    connect();
    StatusOperand items[3] = { item(3, 4), item(9, 6), item(6, 1, 2) }; // MB 4, MW 6, DB 2 DW 1
    ASSERT_EQ(d().S5StatusInit(&ag, items, 3), 1);
    EXPECT_EQ(items[0].area, 0x32);
    EXPECT_EQ(items[0].codeAddress, ag.Sys.AdrM + 4);
    EXPECT_EQ(items[2].area, 0x37);

    q().QuorlWrB(h, 'M', 4, 0x42);
    q().QuorlWrW(h, 'M', 0, 6, 0x1357);
    uint8_t running = 0;
    ASSERT_EQ(d().S5StatusVarData(&ag, items, 3, &running), 1);
    EXPECT_EQ(running, 0xFF);
    EXPECT_EQ(items[0].value, 0x42);
    EXPECT_EQ(items[1].value, 0x1357);
    EXPECT_EQ(items[2].value, 0x0C0D);
    EXPECT_EQ(d().S5StatusExit(&ag, 0), 1);
    EXPECT_EQ(d().S5StatusExit(&ag, 0), 0);

    StatusOperand many[46] = {};
    EXPECT_EQ(d().S5StatusInit(&ag, many, 46), 0);
    EXPECT_EQ(ag.Fehler, 0x0040);
    StatusOperand refused[2] = { item(3, 0), item(12, 0) };
    EXPECT_EQ(d().S5StatusInit(&ag, refused, 2), 0);
    EXPECT_EQ(ag.Fehler, 0x0040);
    EXPECT_EQ(ag.FehlerZeichen, 1);
}

TEST_F(DornakE, BlockStatusTracesTheRunningBlock)
{
    // L KF +5, T MW 10, BE
    ASSERT_TRUE(create(code::OB, 1, { 0x3000, 0x0005, 0x130A, 0x6500 }));
    connect();
    StatusOperand items[2] = { item(20, 0), item(21, 0) };
    ASSERT_EQ(d().S5StatusBstInit(&ag, items, 2, 4, 1, 0), 1);
    EXPECT_EQ(items[0].area, 0x36);
    EXPECT_EQ(items[1].area, 0x35);

    // The engine's clock runs the PLC; the trace comes within a few ticks.
    uint16_t db = 0;
    int got = 0;
    for (int i = 0; i < 200 && !got; ++i) {
        ASSERT_EQ(d().S5StatusBstRequestData(&ag), 1);
        got = d().S5StatusBstData(&ag, items, 2, &db);
        if (!got)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_EQ(got, 1);
    EXPECT_EQ(items[0].accu1High, 5) << "Akku1 after L KF +5";
    EXPECT_NE(items[1].statementAddress, items[0].statementAddress);
    EXPECT_EQ(d().S5StatusExit(&ag, 0), 1);
}

// Regression: inside a bracket a DX data word (area 14) was armed with
// code 0x5E on the emulated CPU, a code no S5 CPU knows; without the CPU
// flag its code is 0x5F, as the serial driver sends it (0x5D for area 6).
TEST_F(DornakE, BlockStatusInABracketTakesTheUnflaggedCodes)
{
    ASSERT_TRUE(create(code::OB, 1, { 0x3000, 0x0005, 0x130A, 0x6500 }));
    connect();
    StatusOperand items[4] = { item(23, 0), item(6, 1), item(14, 2), item(25, 0) };
    ASSERT_EQ(d().S5StatusBstInit(&ag, items, 4, 4, 1, 0), 1);
    EXPECT_EQ(items[1].area, 0x5D);
    EXPECT_EQ(items[2].area, 0x5F);
    EXPECT_EQ(items[2].codeAddress, 2 * 2) << "an offset in the block, in data words of the address step";
    EXPECT_EQ(d().S5StatusExit(&ag, 0), 1);
}

} // namespace
} // namespace tarlon::connection::test
