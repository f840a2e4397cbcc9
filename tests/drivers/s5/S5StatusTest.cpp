// Variable status and block status.

#include "DriverFixture.h"

#include <cstring>
#include <thread>

using tarlon::test::As511Plc;
using tarlon::test::Bytes;
using tarlon::test::S5Driver;
namespace status = tarlon::s5::status;

namespace {

// The block-status answer is on its way once its STX waits on the line.
bool answerArrives(uint16_t port)
{
    for (int i = 0; i < 200; ++i) {
        if (tarlon::drivers::ComCInQ(port))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

StatusOperand item(uint8_t area, uint16_t operand, uint8_t block = 0)
{
    StatusOperand s {};
    s.kind = area;
    s.address = operand;
    s.dbNumber = block;
    return s;
}

TEST_F(S5Driver, VariableStatusArmsReadsAndEnds)
{
    const uint16_t db = plc->addBlock(0x01, 7, Bytes(20, 0));
    plc->memory[0xEE05] = 0x5A; // MB 5
    plc->memory[0xEE10] = 0x12; // MW 16
    plc->memory[0xEE11] = 0x34;
    plc->memory[db + 6] = 0xAB; // DB 7, DW 3
    plc->memory[db + 7] = 0xCD;
    connect();
    StatusOperand items[3] = { item(3, 5), item(9, 16), item(6, 3, 7) };
    ASSERT_EQ(S5StatusInit(&ag, items, 3), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(items[0].area, 0x32);
    EXPECT_EQ(items[1].area, 0x34);
    EXPECT_EQ(items[2].area, 0x34);
    EXPECT_EQ(items[2].codeAddress, db + 6);
    EXPECT_EQ(plc->statusItems(),
        (std::vector<std::pair<uint8_t, uint16_t>> { { 0x32, 0xEE05 }, { 0x34, 0xEE10 }, { 0x34, uint16_t(db + 6) } }));

    uint8_t run = 0;
    ASSERT_EQ(S5StatusVarData(&ag, items, 3, &run), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(run, 0xFF);
    EXPECT_EQ(items[0].value, 0x5A);
    EXPECT_EQ(items[1].value, 0x1234);
    EXPECT_EQ(items[2].value, 0xABCD);
    ASSERT_EQ(S5StatusExit(&ag, 0), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(plc->jobCodes(), (std::vector<uint8_t> { 0x1A, 0x14, 0x80, 0x81 }));
}

TEST_F(S5Driver, StatusListsAreCheckedBeforeAnyTelegram)
{
    connect();
    std::vector<StatusOperand> items(46, item(3, 0));
    EXPECT_EQ(S5StatusInit(&ag, items.data(), 46), 0);
    EXPECT_EQ(ag.Fehler, status::BadItem);
    EXPECT_EQ(S5StatusInit(&ag, items.data(), 0), 0);
    EXPECT_EQ(S5StatusBstInit(&ag, items.data(), 46, 2, 1, 0), 0);
    EXPECT_EQ(ag.Fehler, status::BadItem);
    items[2] = item(12, 0); // no area 12 in variable status
    EXPECT_EQ(S5StatusInit(&ag, items.data(), 3), 0);
    EXPECT_EQ(ag.Fehler, status::BadItem);
    EXPECT_EQ(ag.FehlerZeichen, 2);
    ASSERT_TRUE(plc->waitIdle());
    EXPECT_TRUE(plc->jobCodes().empty());
}

TEST_F(S5Driver, ValuesWaitWhileInputIsPending)
{
    connect();
    StatusOperand items[1] = { item(3, 5) };
    ASSERT_EQ(S5StatusInit(&ag, items, 1), 1);
    items[0].value = 0x4711;
    plc->sendRaw({ 0x55 }); // a character already waiting
    ASSERT_TRUE(plc->waitIdle());
    uint8_t run = 0;
    EXPECT_EQ(S5StatusVarData(&ag, items, 1, &run), 1);
    EXPECT_EQ(items[0].value, 0x4711);
}

TEST_F(S5Driver, BlockStatusBracketsDropTheSeparators)
{
    connect();
    StatusOperand items[7] = { item(3, 1), item(5, 2), item(23, 0), item(1, 3), item(9, 4), item(25, 0), item(20, 0) };
    ASSERT_EQ(S5StatusBstInit(&ag, items, 7, 2, 7, 0x0020), 1) << std::hex << ag.Fehler;
    // start word, 01 00, PB code and number, DLE, then the items: M outside
    // (0x32, address), T outside (0x34, AdrT + 2 x 2), the bracket with E
    // (0x11) and MW (0x45) inside and no separators, its end, the
    // accumulators (0x36).
    const Bytes expected = { 0x00, 0x20, 0x01, 0x00, 0x04, 0x07, 0x10, // head
        0x32, 0xEE, 0x01, 0x10, //
        0x34, 0xED, 0x04, 0x10, //
        0x39, 0x11, 0xEF, 0x03, 0x45, 0xEE, 0x04, 0xF0, 0x10, //
        0x36 };
    EXPECT_EQ(plc->lastBlockStatusRequest(), expected);
    EXPECT_EQ(items[3].area, 0x11);
    EXPECT_EQ(items[4].area, 0x45);
}

TEST_F(S5Driver, BlockStatusAnswerFillsTheItems)
{
    plc->blockStatusAnswer = { 0x00, 0x12, 0x34, // first word
        0x00, 0x40, 0x81, 0x5A, // M byte: statement 0x40, status 0x81, value
        0x00, 0x42, 0x83, 0x01, 0x00, 0x10, // timer word: statement, two status bytes, value 0x0010
        0x00, 0x44, 0x85, 0x02, 0x11, 0x11, 0x22, 0x22, 0x33, 0x33, 0x44, 0x44 }; // accumulators, long form
    connect();
    StatusOperand items[3] = { item(3, 1), item(5, 2), item(20, 0) };
    ASSERT_EQ(S5StatusBstInit(&ag, items, 3, 2, 7, 0), 1) << std::hex << ag.Fehler;
    uint16_t first = 0;
    EXPECT_EQ(S5StatusBstData(&ag, items, 3, &first), 0); // nothing asked for yet
    EXPECT_EQ(ag.Fehler, 0);
    ag.bD1 = 1; // the long answer form
    ASSERT_EQ(S5StatusBstRequestData(&ag), 1);
    ASSERT_TRUE(answerArrives(kPort));
    ASSERT_EQ(S5StatusBstData(&ag, items, 3, &first), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(first, 0x1234);
    EXPECT_EQ(items[0].statementAddress, 0x0040);
    EXPECT_EQ(items[0].statusS5, 0x81);
    EXPECT_EQ(items[0].value, 0x5A);
    EXPECT_EQ(items[1].statusS7, 0x01);
    EXPECT_EQ(items[1].value, 0x0010);
    EXPECT_EQ(items[2].accu2High, 0x1111);
    EXPECT_EQ(items[2].accu2Low, 0x2222);
    EXPECT_EQ(items[2].accu1High, 0x3333);
    EXPECT_EQ(items[2].accu1Low, 0x4444);
    // The short form takes two words.
    ag.bD1 = 0;
    {
        auto lock = plc->lock();
        plc->blockStatusAnswer.resize(plc->blockStatusAnswer.size() - 4);
    }
    ASSERT_EQ(S5StatusBstRequestData(&ag), 1);
    ASSERT_TRUE(answerArrives(kPort));
    ASSERT_EQ(S5StatusBstData(&ag, items, 3, &first), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(items[2].accu1High, 0x2222);
    ASSERT_EQ(S5StatusExit(&ag, 0), 1);
}

// CPUs of kinds 3 and 4 address their memory with 32 bits: the status
// telegrams carry base x 16 plus the operand as two words, the items keep
// their caller's addresses (a DB item gets its block's address), and the
// statement headers of the answer lead with a word that is dropped.
TEST_F(S5Driver, StatusOfAWideAddressCpu)
{
    plc->sys.ZweiteCPUKennung = 0x0005; // kind 4
    const uint16_t db = plc->addBlock(0x01, 7, Bytes(20, 0));
    Bytes armed;
    plc->onJob(0x14, [&armed](As511Plc& p) {
        if (!p.accept())
            return;
        for (uint8_t c = 0, next = 0; p.readChar(c);) {
            if (c == 0x10 && p.readChar(next)) {
                if (next == 0x04)
                    break;
                armed.push_back(c);
                c = next;
            }
            armed.push_back(c);
        }
        p.ack();
        p.frame({ 0x10 });
    });
    connect();
    ASSERT_EQ(tarlon::s5::S5CpuKind(ag.Sys), 4);

    StatusOperand vars[3] = { item(3, 5), item(5, 2), item(6, 3, 7) };
    ASSERT_EQ(S5StatusInit(&ag, vars, 3), 1) << std::hex << ag.Fehler;
    ASSERT_TRUE(plc->waitIdle());
    const uint32_t dw3 = uint32_t(db) * 16 + 3 * 2;
    const Bytes expectedVars = { 0x00, 0x00, 0x00, 0x00, 0x10, 0x10, 0x3F, //
        0x10, 0x32, 0x00, 0x0E, 0xE0, 0x05, // MB 5: AdrM x 16 + 5
        0x10, 0x34, 0x00, 0x0E, 0xD0, 0x04, // T 2: AdrT x 16 + 2 x 2
        0x10, 0x37, uint8_t(dw3 >> 24), uint8_t(dw3 >> 16), uint8_t(dw3 >> 8), uint8_t(dw3) };
    EXPECT_EQ(armed, expectedVars);
    EXPECT_EQ(vars[0].codeAddress, 0);
    EXPECT_EQ(vars[2].codeAddress, db);
    EXPECT_EQ(vars[2].area, 0x37);

    StatusOperand lines[5] = { item(3, 1), item(23, 0), item(6, 4), item(25, 0), item(24, 0) };
    lines[4].codeAddress = 0x1234;
    {
        auto lock = plc->lock();
        plc->blockStatusAnswer = { 0x00, 0x12, 0x34, // first word
            0xAA, 0xAA, 0x00, 0x40, 0x81, 0x5A, // M byte: dropped word, statement, status, value
            0x01, 0x02 }; // the data word inside the bracket, without a header
    }
    ASSERT_EQ(S5StatusBstInit(&ag, lines, 5, 2, 7, 0x0020), 1) << std::hex << ag.Fehler;
    // M outside with its 32-bit address, the bracket with the data word's
    // offset as one word (0x5A), its end, then the caller's address of item
    // 24 as one word.
    const Bytes expectedLines = { 0x00, 0x20, 0x01, 0x00, 0x04, 0x07, 0x10, //
        0x32, 0x00, 0x0E, 0xE0, 0x01, 0x10, //
        0x39, 0x5A, 0x00, 0x08, 0xF0, 0x10, //
        0x70, 0x12, 0x34 };
    EXPECT_EQ(plc->lastBlockStatusRequest(), expectedLines);
    EXPECT_EQ(lines[0].codeAddress, 0);
    ASSERT_EQ(S5StatusBstRequestData(&ag), 1);
    ASSERT_TRUE(answerArrives(kPort));
    uint16_t first = 0;
    ASSERT_EQ(S5StatusBstData(&ag, lines, 5, &first), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(lines[0].statementAddress, 0x0040);
    EXPECT_EQ(lines[0].statusS5, 0x81);
    EXPECT_EQ(lines[0].value, 0x5A);
    EXPECT_EQ(lines[2].value, 0x0102);
    ASSERT_EQ(S5StatusExit(&ag, 0), 1) << std::hex << ag.Fehler;
}

TEST_F(S5Driver, StatusExitWaitsForAPendingStatusWord)
{
    connect();
    ag.Fehler = status::NoCharacter;
    EXPECT_EQ(S5StatusExit(&ag, 0), 0);
    ASSERT_TRUE(plc->waitIdle());
    EXPECT_TRUE(plc->received().empty());
}

} // namespace
