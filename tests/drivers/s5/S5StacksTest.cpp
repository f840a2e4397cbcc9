// The interrupt stack and the block stack.

#include "DriverFixture.h"

#include <cstring>
#include <thread>

using tarlon::test::As511Plc;
using tarlon::test::Bytes;
using tarlon::test::S5Driver;
namespace status = tarlon::s5::status;

namespace {

// One level of the interrupt stack: two words, eight bytes, six words.
void addLevel(std::vector<uint16_t>& words, uint16_t dbAddress, uint16_t interrupted)
{
    words.insert(words.end(), { 0x1111, 0x2222 });
    words.insert(words.end(), { 0x0102, 0x0304, 0x0506, 0xFF08 }); // byte 18 is 0xFF
    words.insert(words.end(), { dbAddress, 0x0000, interrupted, 0x0000, 0x0000, 0x0000 });
}

uint16_t wordAt(const std::vector<uint8_t>& b, size_t at)
{
    uint16_t w;
    std::memcpy(&w, b.data() + at, 2);
    return w;
}

TEST_F(S5Driver, InterruptStackFindsTheBlocksOfEveryLevel)
{
    const uint16_t pb3 = plc->addBlock(0x04, 3, Bytes(40, 0));
    const uint16_t pb7 = plc->addBlock(0x04, 7, Bytes(200, 0));
    const uint16_t db3 = plc->addBlock(0x01, 3, Bytes(10, 0));
    plc->memory[0xEA0A] = 0xAB; // BS 5
    plc->interruptStack = { 0x4242 };
    addLevel(plc->interruptStack, db3, uint16_t(pb7 + 0x20));
    addLevel(plc->interruptStack, 0, uint16_t(pb3 + 2));
    // Below every block: absent blocks (list address 0) hold no code.
    addLevel(plc->interruptStack, 0, 0x0100);
    connect();
    std::vector<uint8_t> buffer(320, 0xEE);
    uint16_t count = 0;
    ASSERT_EQ(S5Ustack(&ag, buffer.data(), &count), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(count, 3);
    EXPECT_EQ(wordAt(buffer, 0), 0xAB00); // BS 5, in host order
    EXPECT_EQ(wordAt(buffer, 6), 0x4242);

    EXPECT_EQ(wordAt(buffer, 8), 0x1111);
    EXPECT_EQ(buffer[18], 0x07);
    EXPECT_EQ(wordAt(buffer, 36), 2); // PB
    EXPECT_EQ(buffer[34], 7);
    EXPECT_EQ(wordAt(buffer, 32), pb7);
    EXPECT_EQ(wordAt(buffer, 38), 0x20);
    EXPECT_EQ(buffer[35], 3); // DB 3

    EXPECT_EQ(buffer[40 + 34], 3);
    EXPECT_EQ(wordAt(buffer, 40 + 38), 2);
    EXPECT_EQ(buffer[40 + 35], 0);

    EXPECT_EQ(wordAt(buffer, 80 + 38), 0xFFFF);
    EXPECT_EQ(wordAt(buffer, 80 + 36), 0);

    EXPECT_EQ(std::count(buffer.begin() + 120, buffer.end(), 0), 200); // entries 3 to 7 stay zero
}

TEST_F(S5Driver, InterruptStackKeepsEightLevels)
{
    plc->interruptStack = { 0 };
    for (int i = 0; i < 11; ++i)
        addLevel(plc->interruptStack, 0, 0x0100);
    connect();
    std::vector<uint8_t> buffer(320);
    uint16_t count = 0;
    ASSERT_EQ(S5Ustack(&ag, buffer.data(), &count), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(count, 8);
    EXPECT_EQ(wordAt(buffer, 7 * 40 + 8), 0x1111);
}

TEST_F(S5Driver, RawInterruptStackCountsEntries)
{
    plc->interruptStack = { 0x0777 };
    for (uint16_t i = 0; i < 12; ++i)
        plc->interruptStack.push_back(uint16_t(0x100 + i));
    connect();
    std::vector<uint16_t> buffer(13 * 4);
    uint16_t first = 0;
    uint16_t count = 0;
    ASSERT_EQ(S5UstackEx(&ag, buffer.data(), 4, &first, &count), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(first, 0x0777);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(buffer[11], 0x10B);
    EXPECT_EQ(S5UstackEx(&ag, buffer.data(), 0, &first, &count), 0);
}

TEST_F(S5Driver, RawInterruptStackStaysInThirteenLevels)
{
    plc->interruptStack = { 0 };
    for (int i = 0; i < 15 * 10; ++i)
        plc->interruptStack.push_back(0x5555);
    connect();
    std::vector<uint16_t> buffer(13 * 10); // the caller's 13 levels of 10 words
    uint16_t first = 0;
    uint16_t count = 0;
    ASSERT_EQ(S5UstackEx(&ag, buffer.data(), 10, &first, &count), 1);
    EXPECT_EQ(count, 15); // the caller learns that there were more
    EXPECT_EQ(buffer.back(), 0x5555);
}

// A caller whose buffer holds fewer than 13 levels names them in the count:
// the driver stores no more and still tells how many levels the PLC had.
TEST_F(S5Driver, RawInterruptStackStopsAtTheCallersCapacity)
{
    plc->interruptStack = { 0 };
    for (int i = 0; i < 5 * 4; ++i)
        plc->interruptStack.push_back(0x5555);
    connect();
    std::vector<uint16_t> buffer(2 * 4 + 1, 0xAAAA); // two levels and a guard word
    uint16_t first = 0;
    uint16_t count = 2;
    ASSERT_EQ(S5UstackEx(&ag, buffer.data(), 4, &first, &count), 1);
    EXPECT_EQ(count, 5);
    EXPECT_EQ(buffer[7], 0x5555);
    EXPECT_EQ(buffer[8], 0xAAAA) << "nothing written past the two levels";
}

TEST_F(S5Driver, FixedInterruptStack)
{
    for (uint16_t i = 0; i < 36; ++i)
        plc->interruptStack.push_back(uint16_t(0x2000 + i));
    connect();
    std::vector<uint8_t> buffer(80, 0xEE);
    ASSERT_EQ(S5Ustack945(&ag, buffer.data()), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(wordAt(buffer, 8), 0x2000);
    EXPECT_EQ(wordAt(buffer, 78), 0x2023);
}

// The block stack's count once reported one word more than came (a list of
// N words counted N + 1); it now counts the words stored.
TEST_F(S5Driver, BlockStackCountsTheWordsReceived)
{
    plc->blockStack = { 0x1000, 0x2000, 0x3000, 0x4000, 0x5000 };
    connect();
    std::vector<uint16_t> buffer(454);
    uint16_t count = 0;
    ASSERT_EQ(S5BStack(&ag, &count, buffer.data()), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(count, 5);
    EXPECT_EQ(buffer[4], 0x5000);
}

TEST_F(S5Driver, BlockStackStaysInTheCallersBuffer)
{
    plc->blockStack.assign(500, 0x0A0B);
    connect();
    std::vector<uint16_t> buffer(454); // 908 bytes
    uint16_t count = 0;
    ASSERT_EQ(S5BStack(&ag, &count, buffer.data()), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(count, 454);
}

TEST_F(S5Driver, BlockStackErrorAnswer)
{
    plc->onJob(0x1C, [](As511Plc& p) {
        Bytes data;
        if (p.accept() && p.readPgData(data))
            p.frame({ 0x0D, 0x02 });
    });
    connect();
    std::vector<uint16_t> buffer(454);
    uint16_t count = 0;
    EXPECT_EQ(S5BStack(&ag, &count, buffer.data()), 0);
    EXPECT_EQ(ag.Fehler, status::ErrorTelegram);
    EXPECT_EQ(ag.FehlerZeichen, 0x02); // the last character before the DLE
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const Bytes r = plc->received();
    ASSERT_GE(r.size(), 2u);
    EXPECT_EQ(Bytes(r.end() - 2, r.end()), (Bytes { 0x10, 0x06 })); // the closing DLE ETX was taken
}

} // namespace
