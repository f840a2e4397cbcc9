// The directory's undo and redo: the place of the newest change opened.

#include "directory/core/ChangeJump.h"

#include "program/ProgramDoc.h"
#include "support/fakeplc/FakeAppContext.h"

#include "ProgramFixture.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::directory;
using namespace tarlon::test;

namespace {

// Checks where JumpToNewestChange leads for the newest entry of an undo or redo list: to a block
// editor, to another program, to a symbol file, or nowhere. A recording host supplies the entry
// and collects the paths it is asked to open, while a recording editor, registered through
// setProgramEditors, collects block keys. Each table row runs once for undo and once for redo, and
// the three counts must match.
struct Lists : ChangeJumpHost
{
    std::optional<ChangePlace> undo;
    std::optional<ChangePlace> redo;
    std::vector<std::string> symbolFiles;
    std::vector<std::string> programs;
    // A test fills just one of the two lists, so a jump that asked for the wrong one would get
    // nullopt and open nothing.
    std::optional<ChangePlace> newestChange(bool r) override { return r ? redo : undo; }
    void openSymbolFile(CS5Doc&, const std::string& file) override { symbolFiles.push_back(file); }
    void openProgram(const std::string& path) override { programs.push_back(path); }
};

struct Opened : ProgramEditors
{
    std::vector<BlockKey> blocks;
    void editBlock(ProgramDoc&, const BlockKey& key) override { blocks.push_back(key); }
};

} // namespace

TEST(ChangeJump, OpensThePlaceOfTheNewestChange)
{
    GermanPack pack;
    FakeAppContext app;
    Opened editors;
    setProgramEditors(&editors);
    ProgramDoc doc;
    CS5Doc& program = doc.program();
    program.SetPathName("/w/ANLAGE.S5D");
    // The length of 40 comes back in the last check. The key lists are built from the program
    // file, so the block has to be put before RebuildKeyLists for FindKey to find it.
    putBlock(program.GetProgramFile(), keyOf(4, 7), 40);
    program.RebuildKeyLists();

    auto place = [](char kind, std::string file, BlockKey block) { return ChangePlace { kind, std::move(file), block }; };
    const struct
    {
        const char* what;
        std::optional<ChangePlace> newest;
        size_t blocks;
        size_t programs;
        size_t symbolFiles;
    } rows[] = {
        { "an empty list", std::nullopt, 0, 0, 0 },
        { "a block of this program", place('A', "/w/ANLAGE.S5D", keyOf(4, 7)), 1, 0, 0 },
        { "a block in a graphic editor", place('2', "/w/ANLAGE.S5D", keyOf(4, 7)), 1, 0, 0 },
        { "a block not listed", place('A', "/w/ANLAGE.S5D", keyOf(4, 9)), 1, 0, 0 },
        { "a block of another program", place('A', "/w/ANDERE.S5D", keyOf(4, 7)), 0, 1, 0 },
        { "a symbol table", place('S', "/w/ANLAGEZ0.SEQ", BlockKey {}), 0, 0, 1 },
        { "an unknown kind", place('Q', "/w/ANLAGE.S5D", keyOf(4, 7)), 0, 0, 0 },
    };
    for (bool redo : { false, true })
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.what) + (redo ? " (redo)" : " (undo)"));
            Lists lists;
            (redo ? lists.redo : lists.undo) = row.newest;
            // The editor is shared by all rows and must be emptied; the lists are new in each
            // round.
            editors.blocks.clear();
            JumpToNewestChange(doc, redo, lists);
            EXPECT_EQ(editors.blocks.size(), row.blocks);
            EXPECT_EQ(lists.programs.size(), row.programs);
            EXPECT_EQ(lists.symbolFiles.size(), row.symbolFiles);
            if (row.programs) {
                EXPECT_EQ(lists.programs[0], "/w/ANDERE.S5D");
            }
            if (row.symbolFiles) {
                EXPECT_EQ(lists.symbolFiles[0], "/w/ANLAGEZ0.SEQ");
            }
        }

    // The program's own block opens as its directory lists it (with its
    // length and name), not as the entry remembered it.
    Lists lists;
    lists.undo = place('A', "/w/ANLAGE.S5D", keyOf(4, 7));
    editors.blocks.clear();
    JumpToNewestChange(doc, false, lists);
    // Stops the test on a wrong count, because the next checks index the first key.
    ASSERT_EQ(editors.blocks.size(), 1u);
    EXPECT_EQ(editors.blocks[0].length, 40);
    EXPECT_STREQ(editors.blocks[0].name, program.FindKey(keyOf(4, 7))->name);
    // The registered editor is a local of this test, so the registration must not outlive it.
    setProgramEditors(nullptr);
}
