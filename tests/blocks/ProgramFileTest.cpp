/*
 * Tests how a program file classifies its path, keeps blocks in type lists sorted by code, and
 * lists them as a directory. Most tests fill a ProgramFile through GetOrCreateBlock with keys from
 * small helpers, then check pointers, list codes or the names in the built key list. The order of
 * the directory follows the settings of the fake application context, which are read anew by
 * BuildKeyList, and the expected names are those of the German pack.
 */
#include "BlockTestSupport.h"
#include "blocks/BlockTypes.h"
#include "blocks/ProgramFile.h"
#include "support/fakeplc/FakeAppContext.h"

#include <cstring>
#include <gtest/gtest.h>

namespace tarlon {
namespace {

using test::FakeAppContext;
using test::WithGermanPack;

BlockKey fileKey(uint8_t type, uint16_t number)
{
    return test::blockKey(type, number);
}

// Copies exactly eight bytes into the key, so the name passed in must have at least eight
// characters, filled up with blanks.
BlockKey paddedKey(const char* name8)
{
    BlockKey k = test::namedKey("");
    std::memcpy(k.name, name8, 8);
    return k;
}

std::vector<std::string> namesOf(const std::vector<BlockKey>& keys)
{
    std::vector<std::string> names;
    for (const BlockKey& k : keys)
        names.push_back(k.name);
    return names;
}

TEST(ProgramFile, KindFollowsTheExtension)
{
    struct Case
    {
        const char* path;
        uint16_t kind;
        const char* stored;
    };
    const Case cases[] = {
        { "/x/anlage.s7p", ProgramKind::S7Project, "/x/anlage.S7P" },
        { "C:\\S7\\lib.s7l", ProgramKind::S7Project, "C:\\S7\\lib.S7L" },
        { "prog.S7D", ProgramKind::S7File, "prog.S7D" },
        { "prog.s5d", ProgramKind::S5File, "prog.S5D" },
        { "AG", ProgramKind::S5File, "AG" },
        { "SIMUL", ProgramKind::S5File, "SIMUL" },
    };
    for (const Case& c : cases) {
        ProgramFile p;
        p.SetPath(c.path);
        EXPECT_EQ(p.kind(), c.kind) << c.path;
        EXPECT_EQ(p.path(), c.stored);
    }
}

TEST(ProgramFile, FindsAndCreatesBlocksByKey)
{
    ProgramFile p;
    Block* fc = p.GetOrCreateBlock(fileKey(BlockType::FC, 0x0101));
    EXPECT_EQ(p.GetOrCreateBlock(fileKey(BlockType::FC, 0x0101)), fc);
    EXPECT_EQ(p.FindBlock(fileKey(BlockType::FC, 0x0001)), nullptr); // same low byte, another block
    Block* text = p.GetOrCreateBlock(paddedKey("TEXT1   "));
    BlockKey longer = paddedKey("TEXT1   ");
    longer.name[8] = 0;
    EXPECT_EQ(p.FindBlock(longer), text);
    // Number 0 is refused for a DB, yet the DB list exists afterwards: its code 1 shows up in the
    // codes checked below.
    EXPECT_EQ(p.GetOrCreateBlock(fileKey(BlockType::DB, 0)), nullptr);

    // Lists stay in ascending order of their codes.
    p.GetOrCreateTypeList(BlockType::OB);
    // AddTypeList accepts a second list of a code already present, hence 244 twice below.
    p.AddTypeList(std::make_unique<BlockList>(BlockType::FC));
    std::vector<uint8_t> codes;
    for (const auto& list : p.typeLists())
        codes.push_back(list->typeCode());
    EXPECT_EQ(codes, (std::vector<uint8_t> { 1, 16, 32, 244, 244 }));
    EXPECT_EQ(p.FindTypeList(BlockType::FC)->count(), 1u); // the first of the two

    p.RemoveBlock(fileKey(BlockType::FC, 0x0101));
    ASSERT_NE(p.FindTypeList(BlockType::FC), nullptr); // an emptied list stays
    EXPECT_TRUE(p.FindTypeList(BlockType::FC)->isEmpty());
    // One call for each of the two FC lists; after both, no FC list is found.
    p.RemoveTypeListByType(BlockType::FC);
    p.RemoveTypeListByType(BlockType::FC);
    EXPECT_EQ(p.FindTypeList(BlockType::FC), nullptr);
}

TEST(ProgramFile, DirectoryInTheDefaultOrder)
{
    WithGermanPack pack;
    FakeAppContext app;
    ProgramFile p;
    for (BlockKey k : { fileKey(1, 5), fileKey(65, 10), fileKey(8, 10), fileKey(16, 1) })
        p.GetOrCreateBlock(k);
    EXPECT_EQ(namesOf(p.BuildKeyList()), (std::vector<std::string> { "OB   001", "FB   010", "FK   010", "DB   005" }));

    // Several groups at one position; a group whose bit is in no word is
    // not listed.
    app.settings.directoryOrder.fill(0);
    // 0x0011 sets bits 0 and 4, so both groups share the first position. Bit 3 in the next word
    // brings in FB and FK together, and clearing that word drops both.
    app.settings.directoryOrder[0] = 0x0011; // OB and DB groups first
    app.settings.directoryOrder[1] = 0x0008;
    EXPECT_EQ(namesOf(p.BuildKeyList()), (std::vector<std::string> { "OB   001", "DB   005", "FB   010", "FK   010" }));
    app.settings.directoryOrder[1] = 0;
    EXPECT_EQ(namesOf(p.BuildKeyList()), (std::vector<std::string> { "OB   001", "DB   005" }));
}

TEST(ProgramFile, CompanionsBesideTheirBlocks)
{
    WithGermanPack pack;
    FakeAppContext app;
    app.settings.directorySortFlags = 1;
    ProgramFile p;
    for (BlockKey k : { fileKey(1, 5), fileKey(6, 5), fileKey(91, 5), fileKey(91, 7), fileKey(16, 1) })
        p.GetOrCreateBlock(k);
    p.GetOrCreateBlock(paddedKey("OBDO.001"));
    p.GetOrCreateBlock(paddedKey("NOTE    "));
    // OBDO.001 follows OB 1, and DV 5 and DK 5 follow DB 5. DK 7 has no DB 7 to stand beside, so
    // it comes last, even after the named block.
    EXPECT_EQ(namesOf(p.BuildKeyList()), (std::vector<std::string> { "OB   001", "OBDO.001", "DB   005", "DV   005",
                                              "DK   005", "NOTE    ", "DK   007" }));
}

TEST(ProgramFile, NamedKeyFindsTheBlockOfItsDocumentationFile)
{
    WithGermanPack pack;
    FakeAppContext app;
    ProgramFile p;
    p.GetOrCreateBlock(fileKey(16, 1));
    p.GetOrCreateBlock(fileKey(8, 10));
    p.BuildKeyList();
    // No block is called FBDO.010; the key is resolved to FB 10, which stands second in the list
    // after OB 1.
    EXPECT_EQ(p.FindKeyPosition(paddedKey("FBDO.010")), 1u);
    EXPECT_EQ(p.FindKeyPosition(paddedKey("FBDO.011")), std::nullopt);
    EXPECT_EQ(p.FindKeyPosition(fileKey(16, 1)), 0u);
}

} // namespace
} // namespace tarlon
