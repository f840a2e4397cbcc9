#include "DriverFixture.h"

#include <cstring>

using tarlon::test::Bytes;
using tarlon::test::S5Driver;
namespace status = tarlon::s5::status;

namespace {

Bytes pattern(size_t n, uint8_t seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = uint8_t(seed + i * 3);
    return b;
}

TEST_F(S5Driver, DirectoryListsTheBlockAddresses)
{
    const uint16_t pb3 = plc->addBlock(0x04, 3, pattern(20, 1));
    const uint16_t pb16 = plc->addBlock(0x04, 16, pattern(8, 2)); // 16 travels as DLE DLE
    connect();
    std::vector<uint16_t> list(256, 0xEEEE);
    ASSERT_EQ(S5RdDir(&ag, 2, list.data(), nullptr), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(list[3], pb3);
    EXPECT_EQ(list[16], pb16);
    EXPECT_EQ(list[0], 0);
    EXPECT_EQ(list[255], 0);
    EXPECT_EQ(plc->jobCodes(), (std::vector<uint8_t> { 0x1B }));
}

TEST_F(S5Driver, BlockReadFillsHeaderAndBody)
{
    const Bytes body = pattern(40, 0x0E); // holds a 0x10
    plc->addBlock(0x01, 10, body, 0x84);
    connect();
    std::vector<uint8_t> buffer(65534, 0);
    S7BST block {};
    block.Buffer = buffer.data();
    ASSERT_EQ(S5RdBst(&ag, &block, 0, 10, 1), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(block.SynchronMuster[0], 0x70);
    EXPECT_EQ(block.Kennung, 0x01);
    EXPECT_EQ(block.Nummer, 10);
    EXPECT_EQ(block.PGKennung, 0x84);
    EXPECT_EQ(block.LaengeMitKopf, 25);
    EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 40), body);

    // In words, each stored in host order.
    std::fill(buffer.begin(), buffer.end(), 0);
    ASSERT_EQ(S5RdBst(&ag, &block, 0, 10, 2), 1);
    uint16_t first = 0;
    std::memcpy(&first, buffer.data(), 2);
    EXPECT_EQ(first, uint16_t((body[0] << 8) | body[1]));
}

TEST_F(S5Driver, AbsentBlockIsRefused)
{
    connect();
    std::vector<uint8_t> buffer(64);
    S7BST block {};
    block.Buffer = buffer.data();
    EXPECT_EQ(S5RdBst(&ag, &block, 2, 7, 1), 0);
    EXPECT_EQ(ag.Fehler, status::BlockRefused);
    uint16_t address = 0xFFFF;
    EXPECT_EQ(S5BstInfo(&ag, &block, 2, 7, &address), 0);
    EXPECT_EQ(address, 0);
    // A refused block job does not make the next job test the PLC again.
    plc->clearLogs();
    EXPECT_EQ(S5DelBst(&ag, 2, 7), 0);
    EXPECT_EQ(ag.Fehler, status::BlockRefused);
    EXPECT_EQ(ag.FehlerZeichen, 0x14);
    EXPECT_EQ(plc->jobCodes(), (std::vector<uint8_t> { 0x18, 0x09 })); // the delete's own test, then the job
}

TEST_F(S5Driver, CreateWriteAndDelete)
{
    const uint16_t address = plc->addBlock(0x01, 5, pattern(16, 0x40));
    connect();
    // Create DB 6 with a body holding DLE characters.
    Bytes body = pattern(30, 0x10);
    S7BST block {};
    block.SynchronMuster[0] = block.SynchronMuster[1] = 0x70;
    block.Kennung = 0x01;
    block.Nummer = 6;
    block.PGKennung = 0x80;
    block.LaengeMitKopf = 20;
    block.Buffer = body.data();
    ASSERT_EQ(S5CreateBst(&ag, &block, 1), 1) << std::hex << ag.Fehler;
    ASSERT_TRUE(plc->waitIdle());
    {
        auto lock = plc->lock();
        const Bytes image = plc->blockImage(0x01, 6);
        ASSERT_EQ(image.size(), 40u);
        EXPECT_EQ(Bytes(image.begin() + 10, image.end()), body);
    }

    // Overwrite DB 5 in place: the PLC's header replaces the caller's.
    Bytes fresh = pattern(16, 0x77);
    S7BST write {};
    write.LaengeMitKopf = 13;
    write.Buffer = fresh.data();
    ASSERT_EQ(S5WrBst(&ag, &write, 0, 5, 1), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(write.Nummer, 5);
    EXPECT_EQ(write.LaengeMitKopf, 13);
    ASSERT_TRUE(plc->waitIdle());
    {
        auto lock = plc->lock();
        EXPECT_EQ(Bytes(plc->memory.begin() + address, plc->memory.begin() + address + 16), fresh);
    }

    // Delete it.
    ASSERT_EQ(S5DelBst(&ag, 0, 5), 1) << std::hex << ag.Fehler;
    ASSERT_TRUE(plc->waitIdle());
    auto lock = plc->lock();
    EXPECT_FALSE(plc->hasBlock(0x01, 5));
}

TEST_F(S5Driver, CreateRefusedKeepsThePlcAnswer)
{
    plc->createAnswer = 4; // no room
    connect();
    Bytes body(10, 0);
    S7BST block {};
    block.Kennung = 0x04;
    block.Nummer = 1;
    block.LaengeMitKopf = 10;
    block.Buffer = body.data();
    EXPECT_EQ(S5CreateBst(&ag, &block, 1), 0);
    EXPECT_EQ(ag.Fehler, status::JobRefused);
    EXPECT_EQ(ag.FehlerZeichen, 4);
}

// Overwriting in place writes as much as the PLC's block holds; when that
// is more than the caller's block, memory behind the caller's buffer would
// go into the PLC, so the job is refused.
TEST_F(S5Driver, WriteRefusesABlockLongerThanTheCallers)
{
    plc->addBlock(0x04, 9, pattern(100, 0));
    connect();
    Bytes small(20, 0xAB);
    S7BST block {};
    block.LaengeMitKopf = 15;
    block.Buffer = small.data();
    EXPECT_EQ(S5WrBst(&ag, &block, 2, 9, 1), 0);
    EXPECT_EQ(ag.Fehler, status::BeyondBlock);
    EXPECT_EQ(plc->jobCodes(), (std::vector<uint8_t> { 0x1A })); // no memory write
}

TEST_F(S5Driver, DirectoryOfATypeWithoutListSendsNothing)
{
    connect();
    std::vector<uint16_t> list(256);
    EXPECT_EQ(S5RdDir(&ag, 5, list.data(), nullptr), 0); // FX: list length 0
    EXPECT_EQ(ag.Fehler, 0);
    EXPECT_EQ(S5RdDir(&ag, 7, list.data(), nullptr), 0); // no such type
    ASSERT_TRUE(plc->waitIdle());
    EXPECT_TRUE(plc->received().empty());
}

// The PLC's address list may be longer than the system data announce; the
// caller's list holds only the announced entries.
TEST_F(S5Driver, DirectoryStoresNoMoreThanTheListHolds)
{
    plc->onJob(0x1B, [](tarlon::test::As511Plc& p) {
        Bytes data;
        if (!p.accept() || !p.readPgData(data))
            return;
        Bytes answer = { 0x00 };
        for (int i = 0; i < 600; ++i)
            answer.insert(answer.end(), { 0x12, 0x34 });
        if (p.frame(answer))
            p.finish();
    });
    connect();
    std::vector<uint16_t> list(256 + 8, 0);
    ASSERT_EQ(S5RdDir(&ag, 0, list.data(), nullptr), 1);
    EXPECT_EQ(list[255], 0x1234);
    EXPECT_EQ(list[256], 0);
}

TEST_F(S5Driver, DataWordsOfABlock)
{
    Bytes body = pattern(20, 0x21); // DW 0 to DW 9
    const uint16_t address = plc->addBlock(0x01, 3, body);
    connect();
    uint16_t words[10] = {};
    ASSERT_EQ(S5RdDB(&ag, 3, 8, 2, words), 1) << std::hex << ag.Fehler; // up to the last word
    EXPECT_EQ(words[0], uint16_t((body[16] << 8) | body[17]));
    EXPECT_EQ(words[1], uint16_t((body[18] << 8) | body[19]));
    EXPECT_EQ(S5RdDB(&ag, 3, 8, 3, words), 0); // one word beyond
    EXPECT_EQ(ag.Fehler, status::BeyondBlock);
    EXPECT_EQ(S5RdDB(&ag, 4, 0, 1, words), 0); // absent
    EXPECT_EQ(ag.Fehler, status::AreaAbsent);

    uint16_t value = 0xBEEF;
    ASSERT_EQ(S5WrDB(&ag, 3, 1, 1, &value), 1) << std::hex << ag.Fehler;
    ASSERT_TRUE(plc->waitIdle());
    auto lock = plc->lock();
    EXPECT_EQ(plc->memory[address + 2], 0xBE);
    EXPECT_EQ(plc->memory[address + 3], 0xEF);
}

TEST_F(S5Driver, CompressAndOverallReset)
{
    connect();
    EXPECT_EQ(tarlon::drivers::setAnswerTimeout(-1), 81);
    EXPECT_EQ(S5Compress(&ag), 1);
    EXPECT_EQ(S5ClearAll(&ag), 1);
    EXPECT_EQ(tarlon::drivers::setAnswerTimeout(-1), 81); // set back
    EXPECT_EQ(plc->jobCodes(), (std::vector<uint8_t> { 0x07, 0x11 }));
}

} // namespace
