// Program memory: creating, replacing, deleting and compressing blocks, the
// overall reset, the list rebuild, and the program image file.

#include "EngineTestSupport.h"

#include "emulator/engine/IntegratedBlocks.h"
#include "emulator/engine/Interface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace tarlon::emulator::test {
namespace {

using namespace mc5;

std::string imageFile(const Plc& p)
{
    return (p.dataFolder() / "S5PROG.BIN").string();
}

TEST(Blocks, creatingTwiceReplacesAndCompressionCloses)
{
    Plc p;
    const std::vector<uint16_t> body(20, 0x1111);
    ASSERT_TRUE(p.load(blocktype::FB, 10, body));
    const uint16_t first = EmuBstAdresse(p.c(), blocktype::FB, 10, false);
    ASSERT_TRUE(p.load(blocktype::FB, 10, std::vector<uint16_t>(20, 0x2222)));
    const uint16_t second = EmuBstAdresse(p.c(), blocktype::FB, 10, false);
    EXPECT_EQ(first, 0x8000 + 10);
    EXPECT_EQ(second, first + 50);
    EXPECT_EQ(rdByte(p.c(), uint16_t(first - 8)), 0x08) << "the first copy lost its flags";
    EXPECT_EQ(rdByte(p.c(), uint16_t(second - 8)), 0x48);

    p.e().globals.ZeitbasisFreigabe = 0;
    ASSERT_EQ(compressMemory(p.e()), 1);
    EXPECT_EQ(EmuBstAdresse(p.c(), blocktype::FB, 10, false), first);
    EXPECT_EQ(rdWord(p.c(), first), 0x2222);
    EXPECT_EQ(freiZeiger(p.c()), 0x8000 + 50);
    EXPECT_EQ(rdWord(p.c(), uint16_t(0x8000 + 50)), 0) << "freed memory is cleared";
}

TEST(Blocks, compressionWaitsForTheCycleEndWhileTimeRuns)
{
    Plc p;
    ASSERT_TRUE(p.load(blocktype::PB, 1, { BE }));
    ASSERT_TRUE(p.load(blocktype::PB, 1, { BE }));
    p.program({});
    p.e().globals.ZeitbasisFreigabe = 1;
    ASSERT_EQ(compressMemory(p.e()), 1);
    EXPECT_EQ(p.c().KomprimierenAnstehend, 1u);
    EXPECT_EQ(EmuBstAdresse(p.c(), blocktype::PB, 1, false), 0x8000 + 12 + 10);
    EXPECT_EQ(p.cycle(), kStepCycleEnd);
    EXPECT_EQ(p.c().KomprimierenAnstehend, 0u);
    EXPECT_EQ(EmuBstAdresse(p.c(), blocktype::PB, 1, false), 0x8000 + 10);
}

TEST(Blocks, refusalsLeaveMemoryAndFileAlone)
{
    Plc p;
    ASSERT_TRUE(p.load(blocktype::PB, 1, { BE }));
    const std::string before = tarlon::test::readFile(imageFile(p));
    const uint16_t free = freiZeiger(p.c());

    // No room: the block would pass 0xD7FF.
    const BlockImage big = makeBlock(blocktype::DB, 2, std::vector<uint16_t>(0x2C00 - 5 - 5, 0));
    EXPECT_EQ(createBlock(p.e(), blocktype::DB, 2, big.header, big.body.data()), 0);
    EXPECT_EQ(p.c().Fehler, fehler::noRoom);

    // A header that does not describe the block, or a length below its own.
    BlockImage bad = makeBlock(blocktype::DB, 3, { 1 });
    bad.header[3] = 4;
    EXPECT_EQ(createBlock(p.e(), blocktype::DB, 3, bad.header, bad.body.data()), 0);
    EXPECT_EQ(p.c().Fehler, fehler::badHeader);
    BlockImage shortOne = makeBlock(blocktype::DB, 3, {});
    shortOne.header[8] = 4;
    EXPECT_EQ(createBlock(p.e(), blocktype::DB, 3, shortOne.header, nullptr), 0);
    EXPECT_EQ(p.c().Fehler, fehler::badHeader);

    // An integrated block cannot be replaced or deleted.
    const BlockImage fb = makeBlock(blocktype::FB, 240, { BE });
    EXPECT_EQ(createBlock(p.e(), blocktype::FB, 240, fb.header, fb.body.data()), 0);
    EXPECT_EQ(p.c().Fehler, fehler::fixedBlock);
    EXPECT_EQ(deleteBlock(p.e(), blocktype::FB, 240), 0);
    EXPECT_EQ(p.c().Fehler, fehler::fixedBlock);
    EXPECT_EQ(deleteBlock(p.e(), blocktype::PB, 9), 0);
    EXPECT_EQ(p.c().Fehler, fehler::deleteAbsent);
    // Without room the answer is "no room" even for an integrated block, as
    // the programming-device link answers job 5.
    const BlockImage bigFb = makeBlock(blocktype::FB, 240, std::vector<uint16_t>(0x2C00, 0));
    EXPECT_EQ(createBlock(p.e(), blocktype::FB, 240, bigFb.header, bigFb.body.data()), 0);
    EXPECT_EQ(p.c().Fehler, fehler::noRoom);

    EXPECT_EQ(freiZeiger(p.c()), free);
    EXPECT_EQ(tarlon::test::readFile(imageFile(p)), before);
}

TEST(Blocks, flagsFromTheCallerCannotMakeABlockFixed)
{
    Plc p;
    BlockImage b = makeBlock(blocktype::PB, 5, { BE });
    b.header[2] = 0xC4;
    ASSERT_EQ(createBlock(p.e(), blocktype::PB, 5, b.header, b.body.data()), 1);
    EXPECT_EQ(deleteBlock(p.e(), blocktype::PB, 5), 1);
}

TEST(Blocks, overallResetRefusedInRunAndKeepsBlocksNumberedZero)
{
    Plc p;
    ASSERT_TRUE(p.load(blocktype::DB, 0, { 7 }));
    ASSERT_TRUE(p.load(blocktype::DB, 1, { 8 }));
    ASSERT_TRUE(p.load(blocktype::PB, 0, { BE }));
    p.program({});
    EXPECT_EQ(clearAll(p.e()), 0);
    EXPECT_EQ(p.c().Fehler, fehler::badTypeOrRun);
    setStatus(p.e(), 2);
    ASSERT_EQ(clearAll(p.e()), 1);
    EXPECT_NE(EmuBstAdresse(p.c(), blocktype::DB, 0, false), 0);
    EXPECT_NE(EmuBstAdresse(p.c(), blocktype::PB, 0, false), 0);
    EXPECT_EQ(EmuBstAdresse(p.c(), blocktype::DB, 1, false), 0);
    EXPECT_EQ(EmuBstAdresse(p.c(), blocktype::OB, 1, false), 0);
    EXPECT_EQ(EmuBstAdresse(p.c(), blocktype::FB, 243, false), 0xD800 + 2 * (22 + 25 + 28) + 10);
}

// A PLC opened afresh while the program before stood in the middle of its
// OB 1 (memory cleared, no program image) runs the first OB 1 that comes
// from its start, not from the old program's place.
TEST(Blocks, aProgramLoadedAfterTheMemoryWasClearedRunsFromItsStart)
{
    Plc p;
    std::vector<uint16_t> old(40, 0x0000); // NOP 0
    old.push_back(BE);
    ASSERT_TRUE(p.load(blocktype::OB, 1, old));
    EmuWiederanlauf(p.e());
    p.step(30);
    std::filesystem::remove(imageFile(p));
    openState(p.e());
    ASSERT_EQ(EmuBstAdresse(p.c(), blocktype::OB, 1, false), 0);
    ASSERT_TRUE(p.load(blocktype::OB, 1, { L_KB(7), T_MB(10), BE }));
    engineProcess().lastErrorCode = 0;
    EXPECT_EQ(p.cycle(), 1);
    EXPECT_EQ(engineProcess().lastErrorCode, 0);
    EXPECT_EQ(p.flagByte(10), 7);
}

TEST(Blocks, rebuildNeverTakesDataWordsForHeaders)
{
    // A data block whose data look like a block header: a word-by-word scan
    // registered a phantom PB 9 and put the free pointer inside the data
    // block, so that the next block overwrote it.
    Plc p;
    ASSERT_TRUE(p.load(blocktype::DB, 2, { 0x7070, 0x4409, 0x0000, 0x0000, 0x0005, 0x1234, 0x5678 }));
    const uint16_t free = freiZeiger(p.c());
    EmuNeustart(p.e(), 0, false);
    EXPECT_EQ(EmuBstAdresse(p.c(), blocktype::PB, 9, false), 0);
    EXPECT_EQ(freiZeiger(p.c()), free);
    EXPECT_NE(EmuBstAdresse(p.c(), blocktype::DB, 2, false), 0);
}

TEST(Blocks, compressionSurvivesHeadersWithoutLength)
{
    // A header with a length word of 0 (written by a programming device)
    // held compression in one place for ever.
    Plc p;
    ASSERT_TRUE(p.load(blocktype::PB, 1, { BE }));
    ASSERT_TRUE(p.load(blocktype::PB, 2, { BE }));
    const uint16_t pb2 = EmuBstAdresse(p.c(), blocktype::PB, 2, false);
    wrWord(p.c(), 0x8000 + 8, 0); // PB 1's length
    p.e().globals.ZeitbasisFreigabe = 0;
    ASSERT_EQ(compressMemory(p.e()), 1);
    EXPECT_EQ(EmuBstAdresse(p.c(), blocktype::PB, 2, false), 0x8000 + 10);
    EXPECT_NE(pb2, 0x8000 + 10);
    EXPECT_EQ(EmuBstAdresse(p.c(), blocktype::PB, 1, false), 0) << "the damaged block left an entry into PB 2";
    EXPECT_EQ(freiZeiger(p.c()), 0x8000 + 12);
}

TEST(ProgramImage, saveAndLoadKeepTheUserMemory)
{
    Plc p;
    ASSERT_TRUE(p.load(blocktype::OB, 1, { L_KB(3), T_MB(0), BE }));
    const std::string image = tarlon::test::readFile(imageFile(p));
    ASSERT_EQ(image.size(), 22528u);
    EXPECT_EQ(uint8_t(image[0]), 0x70);
    EXPECT_EQ(uint8_t(image[2]), 0x01) << "words as little-endian values: the number before the type";
    EXPECT_EQ(uint8_t(image[3]), 0x50);

    Plc q; // a fresh engine reading the same folder
    ::setenv("TARLON_EMULATOR_DIR", p.dataFolder().c_str(), 1);
    openState(q.e());
    EXPECT_NE(EmuBstAdresse(q.c(), blocktype::OB, 1, false), 0);
    EXPECT_EQ(freiZeiger(q.c()), freiZeiger(p.c()));
    EXPECT_EQ(q.cycle(), kStepCycleEnd);
    EXPECT_EQ(q.flagByte(0), 3);
}

TEST(ProgramImage, missingFileGivesEmptyMemoryAndAShortOneFillsTheStart)
{
    Plc p;
    openState(p.e());
    EXPECT_EQ(EmuBstAdresse(p.c(), blocktype::OB, 1, false), 0);
    EXPECT_TRUE(p.messages().empty());

    const BlockImage ob1 = makeBlock(blocktype::OB | 0x40, 1, { BE });
    std::string bytes;
    for (int i = 0; i < 12; ++i) {
        const uint8_t b = i < 10 ? ob1.header[i] : ob1.body[i - 10];
        bytes.push_back(char(b));
    }
    // PLC byte order to the image's little-endian words; the header's
    // length is a host-order word already.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        if (i != 8)
            std::swap(bytes[i], bytes[i + 1]);
    tarlon::test::writeFile(imageFile(p), bytes);
    openState(p.e());
    EXPECT_EQ(EmuBstAdresse(p.c(), blocktype::OB, 1, false), 0x8000 + 10);
}

TEST(ProgramImage, aFailedSaveIsReported)
{
    Plc p;
    // The data folder's name is taken by a file: nothing can be saved.
    const auto blocked = p.dataFolder() / "blocked";
    tarlon::test::writeFile(blocked, "x");
    ::setenv("TARLON_EMULATOR_DIR", blocked.c_str(), 1);
    EXPECT_FALSE(EmuProgrammSichern(p.e()));
    const auto m = p.messages();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_NE(m[0].find("S5PROG.BIN"), std::string::npos);
    ::setenv("TARLON_EMULATOR_DIR", p.dataFolder().c_str(), 1);
}

TEST(IntegratedBlocks, builtAsFixedFbsWithTheirDeclarations)
{
    Plc p;
    uint8_t header[10];
    std::vector<uint8_t> body(64);
    ASSERT_EQ(readBlock(p.e(), blocktype::FB, 243, header, body.data()), 1);
    EXPECT_EQ(header[2], 0xC8);
    EXPECT_EQ(header[3], 243);
    EXPECT_EQ(header[4], 0x8C);
    EXPECT_EQ(header[8] | (header[9] << 8), 37);
    EXPECT_EQ(body[0], 0x2D);
    EXPECT_EQ(body[1], 0x1D);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&body[2]), 8), "DIV:16  ");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&body[10]), 6), std::string("\x02\x20Z1  ", 6));
    EXPECT_EQ(body[62], 0x65);
    for (unsigned n : { 240u, 241u, 242u, 250u })
        EXPECT_NE(EmuBstAdresse(p.c(), blocktype::FB, n, false), 0) << n;
    EXPECT_EQ(EmuBstAdresse(p.c(), blocktype::FB, 244, false), 0);
}

} // namespace
} // namespace tarlon::emulator::test
