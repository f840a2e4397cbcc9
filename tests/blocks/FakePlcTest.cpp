// The scripted PLC that the tests of the block store, the documents, the
// status tables and the diagnostics talk to: its answers must be those of
// the drivers, or the tests built on it prove nothing.

#include "blocks/BlockTypes.h"
#include "platform/ByteOrder.h"
#include "support/fakeplc/FakePlc.h"

#include <gtest/gtest.h>

namespace tarlon::test {
namespace {

// Binds the driver entries to the PLC and opens the connection. The check is an EXPECT because
// ASSERT cannot return from a constructor.
struct Connected
{
    explicit Connected(FakePlc& plc)
    {
        plc.bind(api);
        // Must be set before S5Init, which refuses a record without a caller code.
        record.Code = kCallerCode;
        EXPECT_EQ(api.S5Init(&record, 0), 1);
    }
    DriverApi api;
    S7 record {};
};

TEST(FakePlc, S5BlocksDirectoryAndWords)
{
    FakePlc plc(FakePlc::Family::S5);
    plc.putS5Block(BlockType::DB, 5, { 0x12, 0x34, 0x56, 0x78 });
    Connected c(plc);

    // The non-zero fill proves that the directory call clears the entries of absent blocks instead
    // of leaving them untouched.
    std::vector<uint16_t> list(65536, 0xAAAA);
    ASSERT_EQ(c.api.S5RdDir(&c.record, 0, list.data(), nullptr), 1);
    EXPECT_NE(list[5], 0);
    EXPECT_EQ(list[4], 0);
    // The address list and the memory agree: the body lies at the address.
    uint8_t body[4];
    ASSERT_EQ(c.api.S5RdAdr(&c.record, list[5], body, 1, 4), 1);
    EXPECT_EQ(body[0], 0x12);
    EXPECT_EQ(body[3], 0x78);

    uint16_t words[2];
    ASSERT_EQ(c.api.S5RdDB(&c.record, 5, 0, 2, words), 1);
    EXPECT_EQ(words[0], 0x1234);
    EXPECT_EQ(words[1], 0x5678);
    words[1] = 0xBEEF;
    ASSERT_EQ(c.api.S5WrDB(&c.record, 5, 1, 1, &words[1]), 1);
    // Word 1 of the body lies behind the 10-byte header, at byte 10 + 2 * 1, high byte first.
    EXPECT_EQ((*plc.block(0, 5))[12], 0xBE);
    // Two words from word 1 would run past the two-word body. That gives another error code than
    // the absent DB 6 below.
    EXPECT_EQ(c.api.S5RdDB(&c.record, 5, 1, 2, words), 0);
    EXPECT_EQ(c.record.Fehler, 0x0100);
    EXPECT_EQ(c.api.S5RdDB(&c.record, 6, 0, 1, words), 0);
    EXPECT_EQ(c.record.Fehler, 0x0200);

    plc.systemData().LaengeDerBstListe[1] = 0;
    // A list of length zero fails without an error code, so the return value alone does not tell a
    // missing list from a failed job.
    EXPECT_EQ(c.api.S5RdDir(&c.record, 1, list.data(), nullptr), 0);
    EXPECT_EQ(c.record.Fehler, 0);
}

TEST(FakePlc, AreasFailuresAndMemory)
{
    FakePlc plc(FakePlc::Family::S5);
    Connected c(plc);
    plc.area(FakePlc::Area::Flags)[20] = 0xAB;
    plc.area(FakePlc::Area::Flags)[21] = 0xCD;
    uint16_t word = 0;
    // Flag word 10 covers bytes 20 and 21, whereas the byte write below uses its index unchanged.
    ASSERT_EQ(c.api.S5RdMW(&c.record, 10, 1, &word), 1);
    EXPECT_EQ(word, 0xABCD);
    uint8_t byte = 0x5A;
    ASSERT_EQ(c.api.S5WrEB(&c.record, 3, 1, &byte), 1);
    EXPECT_EQ(plc.area(FakePlc::Area::Inputs)[3], 0x5A);

    // The last argument is the number of calls to fail: the next two are refused and the third
    // succeeds. Refused calls count too, hence 1 + 2 + 1 = 4.
    plc.failNext("S5RdMW", 0x8001, 0, 2);
    EXPECT_EQ(c.api.S5RdMW(&c.record, 10, 1, &word), 0);
    EXPECT_EQ(c.api.S5RdMW(&c.record, 10, 1, &word), 0);
    EXPECT_EQ(c.record.Fehler, 0x8001);
    EXPECT_EQ(c.api.S5RdMW(&c.record, 10, 1, &word), 1);
    EXPECT_EQ(plc.callCount("S5RdMW"), 4);

    // Deleted blocks are garbage until the memory is compressed.
    plc.putS5Block(BlockType::PB, 1, std::vector<uint8_t>(100, 1));
    // Leaves 20 bytes free. The new block needs 110, which fits only once compression gives back
    // the space of the deleted PB 1.
    plc.setMemorySize(plc.usedMemory() + 20);
    ASSERT_EQ(c.api.S5DelBst(&c.record, 2, 1), 1);
    std::vector<uint8_t> body(100, 2);
    S7BST record {};
    record.Kennung = BlockType::PB;
    record.Nummer = 2;
    // Counted in words including the header: (10 + 100) / 2 = 55, although the buffer holds the
    // body alone.
    record.LaengeMitKopf = 55;
    record.Buffer = body.data();
    EXPECT_EQ(c.api.S5CreateBst(&c.record, &record, 1), 0);
    EXPECT_EQ(c.record.FehlerZeichen, FakePlc::kAnswerNoRoom);
    ASSERT_EQ(c.api.S5Compress(&c.record), 1);
    EXPECT_EQ(c.api.S5CreateBst(&c.record, &record, 1), 1);
    EXPECT_EQ(plc.block(2, 2)->size(), 110u);

    S7 stranger {};
    EXPECT_EQ(c.api.S5Init(&stranger, 0), 0); // no caller code
}

TEST(FakePlc, S7BlocksAsTheS7DriversGiveThem)
{
    FakePlc plc(FakePlc::Family::S7);
    plc.putS7Block(BlockType::DB, 300, { 0, 1, 0, 2 });
    Connected c(plc);
    std::vector<uint16_t> list(65536, 0);
    ASSERT_EQ(c.api.S5RdDir(&c.record, 0, list.data(), nullptr), 1);
    // In S7 mode a listed block has this fixed mark in place of a memory address, so the entry
    // only tells that the block exists.
    EXPECT_EQ(list[300], 0xFFFF);
    S7BST info {};
    uint16_t address = 0;
    ASSERT_EQ(c.api.S5BstInfo(&c.record, &info, 0, 300, &address), 1);
    // The 36-byte header and 4 body bytes; an S5 record would count words here.
    EXPECT_EQ(info.LaengeMitKopf, 40); // bytes
    EXPECT_EQ(info.PGKennung, 0x84);
    EXPECT_EQ(address, 0xFFFF);
    uint16_t words[2];
    ASSERT_EQ(c.api.S5RdDB(&c.record, 300, 0, 2, words), 1);
    EXPECT_EQ(words[1], 2);

    // A download takes the number from the image header.
    std::vector<uint8_t> image = *plc.block(0, 300);
    storeBe16(image.data() + 6, 301);
    S7BST down {};
    // The record's own number stays 0, so finding DB 301 afterwards shows that the header's number
    // was used.
    down.Kennung = BlockType::DB;
    down.LaengeMitKopf = uint16_t(image.size());
    down.Buffer = image.data();
    ASSERT_EQ(c.api.S5CreateBst(&c.record, &down, 1), 1);
    EXPECT_TRUE(plc.hasBlock(0, 301));
    down.Kennung = BlockType::PB; // no S7 type
    EXPECT_EQ(c.api.S5CreateBst(&c.record, &down, 1), 0);
}

} // namespace
} // namespace tarlon::test
