// Search and replace in line lists: the fields searched by line type, the
// operand search that ignores blanks, the four range modes, with the
// operands shown absolute and as symbols, and the replacement inside a
// fixed-width field.

#include "MemoryProgram.h"
#include "StlTestSupport.h"

#include "stl/FrontDoor.h"
#include "stl/LineSearch.h"
#include "stl/LineTypes.h"

#include <gtest/gtest.h>

using namespace tarlon::stl;
using tarlon::stl::test::field;
using tarlon::stl::test::keyOf;
using tarlon::stl::test::MemoryProgram;
using tarlon::stl::test::s5Image;
using tarlon::stl::test::S5Engine;

namespace {

// PB 1: L MW 10, T MW 100, U E 1.0, L MW 10, BE; the second statement has
// the comment "MW10 kept".
struct SearchProgram
{
    MemoryProgram program;
    LineListPtr list;

    explicit SearchProgram(bool symbols)
    {
        engine().settings.symbolicDisplay = symbols;
        program.addSymbol("MW10", "Drehzahl", "Istwert");
        program.put(4, 1, s5Image(4, 1, { 0x12, 0x0A, 0x13, 0x64, 0xC0, 0x01, 0x12, 0x0A, 0x65, 0x00 }));
        program.put(49, 1,
            tarlon::stl::test::commentImage(49, 1, { { false, 1, "" }, { true, 2, "MW10 kept" } }));
        BlockKey key = keyOf(4, 1);
        list = BlockToLines(key, &program, false);
    }
    ~SearchProgram() { engine().settings.symbolicDisplay = false; }
};

struct Search
{
    int index = -1;
    int column = -1;
    int length = 0;
};

Search find(LineList& list, const char* text, unsigned options, int mode, int start = 0, int first = 0, int last = 0,
    int startColumn = 0)
{
    Search s;
    const std::string normalized = NormalizeSearchText(text, options & SearchOperand);
    SearchLines(list, start, first, last, normalized, s.column, s.length, startColumn, options, mode, &s.index);
    return s;
}

} // namespace

TEST(LineSearch, RangeModesWithAbsoluteOperands)
{
    S5Engine engine;
    SearchProgram p(false);
    ASSERT_TRUE(p.list);
    // Lines: 0 network header, 1 L MW 10, 2 T MW 100, 3 U E 1.0, 4 L MW 10,
    // 5 BE.
    ASSERT_EQ(p.list->size(), 6u);
    struct Case
    {
        const char* name;
        const char* text;
        unsigned options;
        int mode, start, first, last, startColumn;
        int index; // -1 no match
    };
    const Case cases[] = {
        { "operand search without blanks", "MW10", SearchOperand, SearchWholeList, 0, 0, 0, 0, 1 },
        { "a further digit is no match", "MW10", SearchOperand, SearchRange, 0, 2, 3, 0, -1 },
        { "forwards from a line", "mw10", SearchOperand, SearchForward, 2, 0, 0, 0, 4 },
        { "backwards from a line", "MW10", SearchOperand, SearchBackward, 3, 0, 0, 0, 1 },
        { "behind a match in the same line", "MW10", SearchOperand, SearchForward, 1, 0, 0, 20, 4 },
        { "range beyond the list", "BE", 0, SearchRange, 0, 3, 99, 0, 5 },
        { "case-sensitive plain search", "mw", SearchCaseSensitive, SearchWholeList, 0, 0, 0, 0, -1 },
        { "plain search finds the comment", "MW10 kept", 0, SearchWholeList, 0, 0, 0, 0, 2 },
        { "the operand search skips comments", "kept", SearchOperand, SearchWholeList, 0, 0, 0, 0, -1 },
    };
    for (const Case& c : cases) {
        const Search s = find(*p.list, c.text, c.options, c.mode, c.start, c.first, c.last, c.startColumn);
        EXPECT_EQ(s.index, c.index) << c.name;
    }
    // The match of the operand search spans the blank of the line.
    const Search s = find(*p.list, "MW10", SearchOperand, SearchWholeList);
    EXPECT_EQ(s.column, GetOperandCol(LtPbStatement));
    std::string matched = field(*std::next(p.list->begin()), s.column, s.column + s.length);
    EXPECT_GT(s.length, 4);
    std::erase(matched, ' ');
    EXPECT_EQ(matched, "MW10");
}

TEST(LineSearch, SymbolsShownAreSearchedAsShown)
{
    S5Engine engine;
    SearchProgram p(true);
    ASSERT_TRUE(p.list);
    EXPECT_EQ(find(*p.list, "Drehzahl", SearchOperand, SearchWholeList).index, 1);
    EXPECT_EQ(find(*p.list, "Drehzahl", 0, SearchRange, 0, 2, 5).index, 4);
    EXPECT_EQ(find(*p.list, "MW10", SearchOperand, SearchWholeList).index, -1) << "the operand shows its symbol";
    EXPECT_EQ(find(*p.list, "MW100", SearchOperand, SearchWholeList).index, 2) << "no symbol: absolute";
}

TEST(LineSearch, FieldsByLineType)
{
    S5Engine engine;
    // Lines of types the search never looks at, and a data line.
    LineList list;
    for (int type : { LtS7DeclObDb, LtS7Call, LtS7CallParam, LtDbLine }) {
        TextLine line = NewClearedLine();
        line.lineType = type;
        PutText(line, 0, std::string(kLineWidth, 'x'));
        list.push_back(line);
    }
    const Search s = find(list, "x", 0, SearchWholeList);
    EXPECT_EQ(s.index, 3);
    EXPECT_EQ(s.column, 12) << "the data format field";
}

TEST(LineSearch, ReplaceInsideAField)
{
    struct Case
    {
        const char* field;
        const char* replacement;
        int oldLength;
        const char* result;
    };
    const Case cases[] = {
        { "MW   ab", "MB10", 2, "MB10   " }, // longer: moves right, blanks at the end are used
        { "ABCDEFG", "XXXX", 2, "XXXXCDE" }, // what passes the field end is lost
        { "MW10 xy", "M", 4, "M xy   " }, // shorter: moves left, blanks behind
    };
    for (const Case& c : cases) {
        std::string f = c.field;
        EXPECT_TRUE(ReplaceTextInField(f.data(), int(f.size()), c.replacement, c.oldLength));
        EXPECT_EQ(f, c.result) << c.field;
    }
    std::string narrow = "ab";
    EXPECT_FALSE(ReplaceTextInField(narrow.data(), 2, "abc", 1));
    EXPECT_EQ(narrow, "ab");
}

TEST(LineSearch, PositionLookUps)
{
    S5Engine engine;
    SearchProgram p(false);
    ASSERT_TRUE(p.list);
    EXPECT_EQ(FindNetworkStart(*p.list, 1), 1);
    EXPECT_EQ(FindNetworkStart(*p.list, 7), 5) << "none: the last line";
    EXPECT_EQ(FindLineByAddress(*p.list, 2), 3) << "U E 1.0 at word 2";
    EXPECT_EQ(GetLineIndex(*p.list, &p.list->back()), 5);
    EXPECT_EQ(NextTabStop(LtPbStatement, 7), 36);
    unsigned number = 0;
    EXPECT_TRUE(ParseMarkLine("$12   @", number));
    EXPECT_EQ(number, 12u);
    EXPECT_FALSE(ParseMarkLine("$ab@", number));
}
