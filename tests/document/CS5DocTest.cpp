// The program document's core: what its path names, where its blocks are
// found and stored, and the types it tells the directory to read again.

#include "document/CS5Doc.h"

#include "blocks/BlockTypes.h"
#include "stl/Engine.h"
#include "stl/FrontDoor.h"
#include "stl/InstrTable.h"

#include "platform/ResourcePack.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace tarlon;

namespace {

// Exercises a CS5Doc and the free path functions on blocks built in memory, without a real program
// file or a PLC. The helpers fill a container directly and read its bytes back, so a test can
// compare what the document finds with what each container holds. Because they go past the
// document, tests that need its key lists call RebuildKeyLists first. The tests that list or
// compile blocks also need a resource pack and an engine context in scope before the instruction
// tables are loaded.
BlockKey keyOf(uint8_t type, uint16_t number)
{
    BlockKey key;
    key.type = type;
    key.number = number;
    return key;
}

// Stores a block as ten header bytes followed by the body. The key's length counts the whole image
// in bytes, so the two-byte body 65 00 gives 12. The header starts as zeros and is built only
// after SetData has put the image in place. A failed ASSERT leaves this helper alone; the calling
// test goes on.
void put(ProgramFile& program, uint8_t type, uint16_t number, std::vector<uint8_t> body)
{
    std::vector<uint8_t> image(10, 0);
    image.insert(image.end(), body.begin(), body.end());
    BlockKey key = keyOf(type, number);
    key.length = uint16_t(image.size());
    Block* block = program.GetOrCreateBlock(key);
    ASSERT_TRUE(block);
    block->SetData(image, key);
    block->BuildHeader(type, HeaderForm::S5);
}

// Returns a copy of the header and body, so an image taken before a compile can be compared with
// the one after it. A missing block and a block without data both give an empty vector.
std::vector<uint8_t> imageOf(ProgramFile& program, uint8_t type, uint16_t number)
{
    Block* block = program.FindBlock(keyOf(type, number));
    if (!block || !block->hasData())
        return {};
    const auto bytes = block->image();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

} // namespace

TEST(DocumentPaths, WhatAPathNames)
{
    struct Row
    {
        const char* path;
        bool online;
        bool simulator;
        bool eprom;
    };
    // Case, blanks, tabs and line ends do not count, and only the last part of a path decides. An
    // extension turns AG and EPROM into ordinary file names, but SIMUL stays the simulator with
    // one. A simulator path is also an online path.
    const Row rows[] = {
        { "AG", true, false, false },
        { "ag", true, false, false },
        { " A\tg \r\n", true, false, false },
        { "C:\\Projekte\\AG", true, false, false },
        { "AG.S5D", false, false, false },
        { "SIMUL", true, true, false },
        { "simul.xyz", true, true, false },
        { "EPROM", false, false, true },
        { "EPROM.S5D", false, false, false },
        { "", false, false, false },
        { "C:\\Projekte\\ANLAGEST.S5D", false, false, false },
    };
    for (const Row& r : rows) {
        EXPECT_EQ(IsOnlinePath(r.path), r.online) << r.path;
        EXPECT_EQ(IsSimulatorPath(r.path), r.simulator) << r.path;
        EXPECT_EQ(IsEpromPath(r.path), r.eprom) << r.path;
    }
    // The extension alone is enough for S7; a name without one, such as AG, follows the flag.
    EXPECT_TRUE(IsS7Path("x.s7p", false));
    EXPECT_TRUE(IsS7Path("AG", true));
    EXPECT_FALSE(IsS7Path("AG", false));

    EXPECT_FALSE(IsSameFilePath("AG", "ag", false)) << "online names compare exactly";
    // Quotes around a path and the case of its letters make no difference here.
    EXPECT_TRUE(IsSameFilePath("\"C:\\a\\prog.s5d\"", "C:\\A\\PROG.S5D", false));
    // The expander is shared state outside any document, so it has to be taken out again at the
    // end or later tests would compare expanded paths.
    SetProgramPathExpander([](std::string_view p, bool) { return std::string(p) + ".S5D"; });
    EXPECT_TRUE(IsSameFilePath("C:\\a\\prog", "c:\\a\\PROG", false));
    SetProgramPathExpander(nullptr);
}

// Files are compared as the file system finds them: one file in other
// spellings is one program (the recent files listed it twice), two files
// whose names differ in case only are two.
TEST(Document, PathsOfOneFileAreTheSameProgram)
{
    // The directory needs a file system that tells case apart: otherwise the two names written
    // below would be one file and the ANLAGE.S5D row would fail.
    tarlon::test::TempDir dir;
    std::filesystem::create_directories(dir / "progs");
    for (const char* name : { "anlage.s5d", "ANLAGE.S5D" })
        tarlon::test::writeFile(dir / "progs" / name, "x");
    std::filesystem::create_symlink(dir / "progs" / "anlage.s5d", dir / "link.s5d");
    const std::string file = (dir / "progs" / "anlage.s5d").string();
    struct Case
    {
        std::string other;
        bool same;
    };
    // An exact name wins over one that differs in case. PROGS does not exist, so it leads to
    // progs, while ANLAGE.S5D exists beside anlage.s5d and stays a different program.
    const Case cases[] = {
        { (dir / "PROGS" / "anlage.s5d").string(), true },
        { (dir / "progs" / "." / "anlage.s5d").string(), true },
        { (dir / "progs" / ".." / "progs" / "anlage.s5d").string(), true },
        { (dir / "link.s5d").string(), true },
        { (dir / "progs" / "ANLAGE.S5D").string(), false },
        { (dir / "progs" / "other.s5d").string(), false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSameFilePath(file, c.other, false), c.same) << c.other;
    // No file yet: one place, whatever the case.
    EXPECT_TRUE(IsSameFilePath((dir / "neu" / "a.s5d").string(), (dir / "NEU" / "." / "A.S5D").string(), false));
}

TEST(Document, ChangedTypesNameWhatTheDirectoryNeedNotReadAgain)
{
    CS5Doc doc;
    // Taking the types also clears them, which is why a second call right after a change gives 0
    // again.
    EXPECT_EQ(doc.TakeChangedTypes(), 0u);
    doc.AddChangedType(0); // SB, first in the S5 download order
    // The mask has a bit set for each type that can be skipped, and the top bit says that there is
    // a change at all. Here bit 1 is cleared: 0x7F without 0x02 is 0x7D, so the result is
    // 0x8000007D.
    EXPECT_EQ(doc.TakeChangedTypes(), 0x80000000u | (0x7Fu & ~0x2u));
    EXPECT_EQ(doc.TakeChangedTypes(), 0u);
    doc.SetChangedType(keyOf(BlockType::OBComment, 1));
    EXPECT_EQ(doc.TakeChangedTypes(), 0u) << "a comment block changes no PLC type";
    doc.s7Mode = true;
    doc.SetChangedType(keyOf(BlockType::FC, 3)); // FC: the sixth of the S7 re-read order
    // The sixth place is bit 5, so 0x7F without 0x20 leaves 0x5F and the result is 0x8000005F.
    EXPECT_EQ(doc.TakeChangedTypes(), 0x80000000u | (0x7Fu & ~0x20u));
    doc.AddChangedType(3);
    // With -1 following it, the type added just before is no longer reported.
    doc.AddChangedType(-1);
    EXPECT_EQ(doc.TakeChangedTypes(), 0u);
}

TEST(Document, WhereAnOnlineDocumentsBlocksLive)
{
    CS5Doc doc;
    doc.SetPathName("AG");
    ASSERT_TRUE(doc.IsOnline());
    // OB 1 goes into both containers, so the pointer that FindBlock returns shows which one was
    // searched.
    put(doc.GetProgramFile(), BlockType::OB, 1, { 0x65, 0x00 });
    put(doc.GetReferenceContainer(), BlockType::OB, 1, { 0xC0, 0x00, 0x65, 0x00 });
    put(doc.GetReferenceContainer(), BlockType::OBComment, 1, {});

    EXPECT_EQ(doc.FindBlock(keyOf(BlockType::OB, 1)), doc.GetProgramFile().FindBlock(keyOf(BlockType::OB, 1)));
    doc.settings.useReferenceFile = true;
    doc.SetCrossReferenceRun(true);
    EXPECT_EQ(doc.FindBlock(keyOf(BlockType::OB, 1)), doc.GetReferenceContainer().FindBlock(keyOf(BlockType::OB, 1)))
        << "a cross-reference list reads the PLC blocks from the reference program";
    // This sends the PLC blocks back to the program file even during a cross-reference run;
    // comment blocks still come from the reference program.
    doc.settings.crossReferenceFromPlc = true;
    EXPECT_EQ(doc.FindBlock(keyOf(BlockType::OB, 1)), doc.GetProgramFile().FindBlock(keyOf(BlockType::OB, 1)));
    EXPECT_TRUE(doc.FindBlock(keyOf(BlockType::OBComment, 1)));
    // The comment block is still in the container, but the document no longer looks there.
    doc.settings.useReferenceFile = false;
    EXPECT_FALSE(doc.FindBlock(keyOf(BlockType::OBComment, 1)));

    // Companions of PLC blocks are created in the reference program.
    Block* comment = doc.GetOrCreateBlock(keyOf(BlockType::PBComment, 4));
    // This holds although useReferenceFile is off at this point: the setting stops the look-up,
    // not the place of creation.
    EXPECT_EQ(comment, doc.GetReferenceContainer().FindBlock(keyOf(BlockType::PBComment, 4)));

    // Keys: a comment key is listed in the reference container.
    doc.RebuildKeyLists();
    EXPECT_TRUE(doc.FindKey(keyOf(BlockType::OBComment, 1)));
    EXPECT_TRUE(doc.FindKey(keyOf(BlockType::OB, 1)));
    EXPECT_EQ(doc.FindKey(keyOf(BlockType::OB, 1)), &doc.GetKeyList()[0]);

    // One call removes the block from both containers, whichever of them a look-up would have
    // used.
    doc.RemoveBlock(keyOf(BlockType::OB, 1));
    EXPECT_FALSE(doc.GetProgramFile().FindBlock(keyOf(BlockType::OB, 1)));
    EXPECT_FALSE(doc.GetReferenceContainer().FindBlock(keyOf(BlockType::OB, 1)));
}

TEST(Document, DefaultProgramAndAddOnReports)
{
    ProgramFile library;
    put(library, BlockType::FB, 240, { 0x2D, 0x05, 'L', 'I', 'B', ' ', ' ', ' ', ' ', ' ', 0x65, 0x00 });
    CS5Doc doc;
    doc.SetPathName("/tmp/anlage.s5d");
    doc.SetDefaultProgram(&library);
    // Attaching a default program does not make its blocks visible by itself.
    EXPECT_FALSE(doc.FindBlock(keyOf(BlockType::FB, 240)));
    {
        // Look-ups reach the default program only while this object lives, hence the inner braces.
        stl::DefaultProgramLookup lookup(&doc);
        EXPECT_TRUE(doc.FindBlock(keyOf(BlockType::FB, 240)));
        EXPECT_FALSE(doc.IsS7Project());
    }
    // Asks the default program directly, so it works after the scope above has ended.
    EXPECT_TRUE(doc.defaultProgramHas(keyOf(BlockType::FB, 240)));

    put(doc.GetProgramFile(), BlockType::PB, 3, { 0x65, 0x00 });
    doc.RebuildKeyLists();
    std::vector<int32_t> codes;
    size_t reported = 0;
    doc.addOnProject = 17;
    doc.addOnReport = [&](int32_t project, int32_t code, uint8_t, uint16_t, std::span<const uint8_t> before) {
        EXPECT_EQ(project, 17);
        codes.push_back(code);
        reported = before.size();
    };
    doc.RemoveBlock(keyOf(BlockType::PB, 3));
    EXPECT_EQ(codes, std::vector<int32_t>({ 4103 }));
    // The report carries as many bytes as a BlockKey and the removed image together: 10 for the
    // header and 2 for the body make the 12.
    EXPECT_EQ(reported, sizeof(BlockKey) + 12);
    EXPECT_FALSE(doc.FindBlock(keyOf(BlockType::PB, 3)));
}

TEST(Document, BlocksListAndCompileThroughTheDocument)
{
    platform::ResourcePack pack;
    ASSERT_EQ(pack.load("tarlonger.dll"), platform::ResourcePack::Status::Loaded);
    // LoadInstrTable takes no arguments and works on what is current, so the pack and the engine
    // context are put in scope before it is called.
    platform::ScopedResourcePack packScope(&pack);
    stl::EngineContext context;
    stl::ScopedEngineContext scope(context);
    ASSERT_EQ(stl::LoadInstrTable(), 0);
    context.texts.LoadListingTexts();

    CS5Doc doc;
    doc.SetPathName("/tmp/anlage.s5d");
    const std::vector<uint8_t> code = { 0xC0, 0x00, 0xBA, 0x00, 0xC8, 0x01, 0xBF, 0x00, 0xD8, 0x80, 0x10, 0xFF,
        0x3D, 0x02, 0x2D, 0x02, 0x12, 0x04, 0x65, 0x00 };
    put(doc.GetProgramFile(), BlockType::PB, 1, code);
    put(doc.GetProgramFile(), BlockType::FB, 2,
        { 0x2D, 0x08, 'Z', 'W', 'E', 'I', ' ', ' ', ' ', ' ', 0x02, 0x20, 'W', 'E', 'R', 'T', 0x65, 0x00 });
    // Kept from before the listing, because compiling below writes PB 1 again and must give the
    // same bytes.
    const std::vector<uint8_t> before = imageOf(doc.GetProgramFile(), BlockType::PB, 1);

    BlockKey key = keyOf(BlockType::PB, 1);
    stl::LineListPtr lines = stl::BlockToLines(key, &doc, false);
    ASSERT_TRUE(lines);
    EXPECT_EQ(stl::GetListingStatus(), 0);
    // The text goes into the second line of the listing. Compiling must put it into a separate
    // PBComment block and leave the code untouched.
    PutText(*std::next(lines->begin()), 47, "erster Eingang");
    ASSERT_EQ(stl::LinesToBlock(*lines, &doc, key), 1);
    EXPECT_EQ(imageOf(doc.GetProgramFile(), BlockType::PB, 1), before);
    const std::vector<uint8_t> comments = imageOf(doc.GetProgramFile(), BlockType::PBComment, 1);
    // Guards the reads of single header bytes below. Byte 7 can equal the whole length only
    // because this comment block is shorter than 256 bytes.
    ASSERT_GE(comments.size(), 26u);
    EXPECT_EQ(comments[2], BlockType::PBComment);
    EXPECT_EQ(comments[7], comments.size()) << "the comment block's length in bytes";

    // The program file written and read back holds the same blocks.
    std::vector<uint8_t> file;
    // Goes through memory only; both calls return 1 on success.
    ASSERT_EQ(doc.GetProgramFile().SaveImage(file), 1);
    ProgramFile reread;
    ASSERT_EQ(reread.LoadImage(file), 1);
    EXPECT_EQ(imageOf(reread, BlockType::PB, 1), before);
    EXPECT_EQ(imageOf(reread, BlockType::PBComment, 1), comments);
}

TEST(Document, NewBlocksStartFromTheDefaultProgram)
{
    platform::ResourcePack pack;
    ASSERT_EQ(pack.load("tarlonger.dll"), platform::ResourcePack::Status::Loaded);
    platform::ScopedResourcePack packScope(&pack);
    stl::EngineContext context;
    stl::ScopedEngineContext scope(context);
    ASSERT_EQ(stl::LoadInstructionSet(pack), 0);

    ProgramFile library;
    put(library, BlockType::PB, 7, { 0xC0, 0x00, 0xD8, 0x80, 0x65, 0x00 });
    CS5Doc doc;
    doc.SetPathName("/tmp/neu.s5d");
    doc.SetDefaultProgram(&library);
    BlockKey key = keyOf(BlockType::PB, 7);
    stl::LineListPtr lines = stl::NewBlockToLines(key, &doc);
    ASSERT_TRUE(lines);
    // The two sources differ in their number of lines: PB 7 from the library gives four, the
    // skeleton for PB 8 below gives two.
    EXPECT_EQ(lines->size(), 4u) << "the default program's lines, not the skeleton";
    // NewBlockToLines switches the look-up on for itself and must not leave it on, or later
    // searches would find library blocks as if they were the program's own.
    EXPECT_FALSE(doc.DefaultProgramLookup()) << "the look-up is off again";
    BlockKey other = keyOf(BlockType::PB, 8);
    lines = stl::NewBlockToLines(other, &doc);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->size(), 2u);
}

namespace tarlon {
namespace {

TEST(CS5DocSymbols, LookUpAndProjectRows)
{
    CS5Doc doc;
    doc.SetSymbols({ symbols::MakeSymbolEntry("E 1.0", "Start", "Taster"), symbols::MakeSymbolEntry("E1.0", "Zweiter", ""),
        symbols::MakeSymbolEntry("", "", ";Abschnitt"), symbols::MakeSymbolEntry("MD4", "Wert", "") });
    // The table was given "E 1.0" with a blank, yet it is found without one and the other way
    // round.
    ASSERT_NE(doc.findSymbolByOperand("E1.0"), nullptr);
    EXPECT_EQ(symbols::SymbolOf(*doc.findSymbolByOperand("E 1.0")), "Start") << "the first of two equal operands is found";
    EXPECT_EQ(symbols::OperandOf(*doc.findSymbolByName("Wert")), "MD4");

    // What the project held beside a record survives a save for the
    // records the table still has.
    step7::SymbolRow stored { "MD4", "Alt", "", "MD4" };
    // The stored row has the old symbol Alt for MD4. The table's Wert must replace it in the rows
    // that come back, matched by the operand.
    doc.SetProjectSymbolRows({ stored });
    const std::vector<step7::SymbolRow> rows = doc.projectSymbols();
    // Four entries give three rows: both E1.0 entries are kept, although a look-up finds only the
    // first, which puts MD4 at index 2.
    ASSERT_EQ(rows.size(), 3u) << "the comment line has no place in the project's table";
    EXPECT_EQ(rows[0].operand, "E1.0");
    EXPECT_EQ(rows[0].comment, "Taster");
    EXPECT_EQ(rows[2].symbol, "Wert");
    EXPECT_EQ(rows[2].operandIec, "MD4");
}

} // namespace
} // namespace tarlon
