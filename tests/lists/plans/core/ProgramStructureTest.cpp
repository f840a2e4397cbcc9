// The program structure: the drawing of a call tree, the trees of the demo
// and of programs made to have every mark, the start blocks and the ".PAP"
// file.

#include "PlanFixture.h"

#include "lists/plans/core/ProgramStructure.h"
#include "stl/StlTestSupport.h"
#include "support/TestEnvironment.h"

#include <filesystem>
#include <fstream>

using namespace tarlon;
using namespace tarlon::lists;
using namespace tarlon::test;

namespace {

// An all-blank line becomes "", since npos + 1 wraps to 0 and everything is erased. The expected
// drawings therefore end in two empty strings, the blank lines that follow a tree.
std::vector<std::string> trimmed(const ProgramStructure& structure)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < structure.lineCount(); ++i) {
        std::string line = structure.FormatLine(i);
        EXPECT_EQ(line.size(), 80u);
        line.erase(line.find_last_not_of(' ') + 1);
        out.push_back(line);
    }
    return out;
}

// The marks are flags combined with |, and a node without children ends its branch.
CallNode node(uint8_t type, uint16_t number, uint16_t marks, std::vector<CallNode> children = {})
{
    return CallNode { type, number, marks, std::move(children) };
}

class ProgramStructureTest : public ::testing::Test
{
protected:
    // Builds from the fixture's program, so a test has to compile its blocks before calling this.
    std::vector<std::string> structureOf(const StructureOptions& options = StructureOptions::defaults())
    {
        ProgramStructure structure;
        EXPECT_TRUE(structure.Build(program, options));
        return trimmed(structure);
    }

    stl::test::S5Engine engine;
    CS5Doc program;
    TempDir dir;
};

// Nodes are made by hand here, so the drawing is checked apart from the search for calls,
// including combinations of marks a program would hardly give.
TEST_F(ProgramStructureTest, ATreeIsDrawnLevelByLevelWithRailsAndMarks)
{
    using namespace node_mark;
    ProgramStructure structure;
    // Each level is ten columns wide. The first child continues its parent's line, and further
    // children start new lines below it. The rail in column 10 runs on while OB 1 has children to
    // come, so it stands beside SFC 46 and DB 5 but not below FB 99.
    structure.DrawTree({ node(16, 1, 0,
        { node(8, 10, kStatement | kConditional, { node(8, 20, kStatement | kPlain), node(250, 46, kStatement | kPlain) }),
            node(244, 2, kStatement | kPlain, { node(8, 20, kStatement | kPlain), node(1, 5, kStatement | kPlain) }),
            node(8, 99, kStatement | kPlain | kMissing) }) });
    EXPECT_EQ(trimmed(structure),
        std::vector<std::string>({ "+-OB001( )+=FB010( )+-FB020( )", "          |         +-SFC046",
            "          +-FC002( )+-FB020( )", "          |         +-DB005( )", "          +-FB099(f)", "", "" }));

    // Column 0 and 1 and 8 marks, and the ones that win.
    ProgramStructure marks;
    marks.DrawTree({ node(16, 1, 0,
        { node(4, 1, kParameter), node(4, 2, kStatement | kAfterB | kConditional),
            node(4, 3, kStatement | kTooDeep | kRecursive | kMissing), node(4, 4, kRecursive | kMissing),
            node(7, 5, kPlain) }) });
    EXPECT_EQ(trimmed(marks),
        std::vector<std::string>({ "+-OB001( )?-PB001( )", "          +#PB002( )", "          +-PB003(a)",
            "          +-PB004(r)", "          +-??005( )", "", "" }));
}

TEST_F(ProgramStructureTest, TheDemoCallsItsProgramBlocksAndTheConveyorBlockFromOb1)
{
    compileDemo(program);
    EXPECT_EQ(structureOf(),
        std::vector<std::string>({ "+-OB001( )+-PB001( )", "          +-FB010( )", "          +-PB002( )",
            "          +-PB003( )+-DB010( )", "", "" }));
}

TEST_F(ProgramStructureTest, RecursionMissingBlocksDepthAndConditionalCallsAreMarked)
{
    // PB 1 calls itself, PB 9 (missing) conditionally, opens DB 3, and
    // starts a chain PB 10 -> PB 11 -> ... -> PB 18.
    compileRows(program, 16, 1, { "SPA  PB   1", "BE" });
    compileRows(program, 4, 1, { "SPA  PB   1", "SPB  PB   9", "A    DB   3", "SPA  PB  10", "BE" });
    // The number is padded to three characters, as the editor's rows have it: 11 becomes " 11".
    for (uint16_t n = 10; n < 18; ++n)
        compileRows(program, 4, n, { "SPA  PB " + std::to_string(n + 1).insert(0, 3 - std::to_string(n + 1).size(), ' '), "BE" });
    // The end of the chain exists as well, so the "a" expected below can only come from the depth
    // and not from a missing block.
    compileRows(program, 4, 18, { "BE" });
    const std::vector<std::string> lines = structureOf();
    ASSERT_GE(lines.size(), 4u);
    // PB 1 is already on the path from OB 1, so its second appearance is marked and not followed.
    // Going into it again would never end.
    EXPECT_EQ(lines[0], "+-OB001( )+-PB001( )+-PB001(r)");
    EXPECT_EQ(lines[1], "          |         +=PB009(f)");
    // DB 3 is not in the program either, yet it carries no "f" as PB 9 does.
    EXPECT_EQ(lines[2], "          |         +-DB003( )");
    // OB 1, PB 1, PB 10 ... PB 14 on the path: PB 15 stands at level 7.
    EXPECT_EQ(lines[3], "          |         +-PB010( )+-PB011( )+-PB012( )+-PB013( )+-PB014( )+-PB015(a)");
}

TEST_F(ProgramStructureTest, StartBlocksAreTheTickedOrganisationBlocksPb1AndTheNamedBlock)
{
    struct Case
    {
        uint8_t type;
        uint16_t number;
        bool pb1;
        bool named;
        const char* name;
        bool root;
    };
    const Case cases[] = {
        { 16, 1, false, false, "", true },
        { 16, 13, false, false, "", true },
        { 16, 10, false, false, "", false },
        { 16, 7, false, true, "OB 7", true },
        { 16, 7, false, false, "OB 7", false }, // the name counts only when ticked
        { 4, 1, true, false, "", true },
        { 4, 1, false, false, "", false },
        { 8, 10, false, true, "fb10", true },
        { 8, 10, false, true, "XY 10", false },
    };
    // Every case starts from the defaults and changes only PB 1 and the named block. The
    // organisation blocks therefore show the default ticks: 1 and 13 are start blocks, 7 and 10
    // are not. "fb10" shows that neither case nor the blank matters in a name.
    for (const Case& c : cases) {
        StructureOptions options = StructureOptions::defaults();
        options.pb1 = c.pb1;
        options.named = c.named;
        options.name = c.name;
        BlockKey key;
        key.type = c.type;
        key.number = c.number;
        EXPECT_EQ(options.IsRootBlock(key, false), c.root) << int(c.type) << " " << c.number << " " << c.name;
    }
    compileDemo(program);
    // With nothing ticked no tree is started, although the demo has an OB 1. The build still
    // succeeds, with no lines at all.
    EXPECT_TRUE(structureOf(StructureOptions {}).empty());
}

TEST_F(ProgramStructureTest, TheFileHoldsEightyCharactersAndANulPerLine)
{
    compileDemo(program);
    ProgramStructure structure;
    ASSERT_TRUE(structure.Build(program, StructureOptions::defaults()));
    const std::string path = (dir.path() / "DEMO.PAP").string();
    ASSERT_TRUE(structure.WritePap(path));
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(bytes.size(), structure.lineCount() * 81);
    EXPECT_EQ(bytes.substr(0, 81), structure.FormatLine(0) + '\0');
    // Four bytes are less than a line of 81, so the reader has to leave them out and still
    // succeed.
    std::ofstream(path, std::ios::binary | std::ios::app) << "tail";
    ProgramStructure read;
    ASSERT_TRUE(read.ReadPap(path));
    EXPECT_EQ(trimmed(read), trimmed(structure));
    // As with the plan, a file is read only into an empty structure, so a second read is refused
    // and can't append the lines twice.
    EXPECT_FALSE(read.ReadPap(path));
    EXPECT_FALSE(read.ReadPap((dir.path() / "none.PAP").string()));
}

} // namespace
