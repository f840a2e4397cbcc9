// Inserting, deleting and committing lines of S7 blocks keeps the list
// consistent: addresses, bracket depths, network headers, block end.

#include "S7TestSupport.h"

#include "stl/S7LineEdits.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::stl;
using namespace tarlon::stl::test;

namespace {

// Notes what an update takes out of the list, so that a test can still check a network header
// after its line is gone.
class HeaderRecorder : public S7EditObserver
{
public:
    // Keeps the network number and index as values, because the header passed in is on its way out
    // of the list.
    void networkHeaderRemoved(const TextLine& header, size_t index) override { removed.push_back({ header.network, index }); }
    std::vector<std::pair<unsigned, size_t>> removed;
};

class S7Edits : public S7BlockTest
{
protected:
    LineList fc(const std::vector<Row>& rows) { return buildList(keyOf(244, 1), rows, &program); }
    FormatContext context(uint8_t type = 244) { return MakeFormatContext(&program, keyOf(type, 1)); }

    // A statement typed over a line of the list: its text assembled.
    static TextLine typed(const TextLine& line, const char* statement, BlockSource* document)
    {
        // Works on a copy: the update calls take the old line and the edited one side by side, and
        // the list has to stay unchanged until then.
        TextLine edited = line;
        // Cleared up to the end of the statement columns, so that a short text such as U( does not
        // stand in front of the old operand MW 10.
        BlankColumns(edited, GetOpCol(LtS7Statement), GetStatementEndCol(LtS7Statement));
        PutText(edited, GetOpCol(LtS7Statement), statement);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot stand in a
        // function that returns a line.
        EXPECT_EQ(AssembleLine(edited, document), 1) << statement;
        return edited;
    }
    // Index 0 is the block header, so in a list without declarations the first network header is 1
    // and its first statement 2. The index must be below the list's size.
    static TextLine& at(LineList& list, size_t index) { return *std::next(list.begin(), long(index)); }
    // The block header and declarations are left out; without declarations, element 1 belongs to
    // the line at list index 2.
    static std::vector<int> depths(const LineList& list)
    {
        std::vector<int> out;
        for (const TextLine& l : list)
            if (!IsDeclarationPartLine(l))
                out.push_back(l.depth);
        return out;
    }
};

} // namespace

TEST_F(S7Edits, InsertingOnTheFirstNetworkHeaderAppendsADeclaration)
{
    LineList list = fc({ { 'D', "IN", "a", "BOOL", "", "" }, { 'D', "IN", "b", "BOOL", "", "" }, { 'N', "" },
        { 'S', "", "BE", "" } });
    TextLine& header = at(list, 3);
    ASSERT_TRUE(IsNetworkLineType(header.lineType));
    TextLine fresh = NewClearedLine();
    PutText(fresh, FieldStart(LtS7DeclFb, 1), "OUT");
    PutText(fresh, DeclNameCol(LtS7DeclFb), "c");
    PutText(fresh, DeclTypeCol(LtS7DeclFb), "INT");
    ASSERT_EQ(InsertDeclarationLine(context(), list, header, &fresh, true), 1);
    const TextLine& added = at(list, 3);
    EXPECT_EQ(added.lineType, LtS7DeclFb);
    EXPECT_EQ(DeclName(added), "c");
    // A declaration address counts 16 for each byte: byte 2 gives 32, shown as 002.0.
    EXPECT_EQ(added.address, 2 * 16) << "an INT after two BOOLs starts at the next word";
    EXPECT_EQ(field(added, 0, 5), "002.0");
}

TEST_F(S7Edits, ABracketChangeMovesTheDepthOfTheFollowingLines)
{
    LineList list = fc({ { 'N', "" }, { 'S', "", "L    MW 10", "" }, { 'S', "", "U    E 1.0", "" },
        { 'S', "", "U    E 1.1", "" }, { 'S', "", "BLD 255", "" }, { 'N', "" }, { 'S', "", "BE", "" } });
    TextLine& plain = at(list, 2);
    TextLine opening = typed(plain, "U(", &program);
    EXPECT_EQ(UpdateDeclarationLine(context(), list, plain, opening, 0), 2);
    // The line with the bracket keeps depth 0 itself; only the lines behind it move.
    EXPECT_EQ(depths(list), std::vector<int>({ 0, 0, 1, 1, 1, 0, 0 })) << "up to the next network header of depth 0";
    TextLine& open = at(list, 2);
    TextLine closing = typed(open, ")", &program);
    EXPECT_EQ(UpdateDeclarationLine(context(), list, open, closing, 0), 2);
    EXPECT_EQ(depths(list), std::vector<int>({ 0, 0, -1, -1, -1, 0, 0 })) << "an opening turned closing: two less";
}

TEST_F(S7Edits, TheNetworkEndFlagBringsAndTakesItsNetworkHeader)
{
    LineList list = fc({ { 'N', "" }, { 'S', "", "L    MW 10", "" }, { 'S', "", "T    MW 12", "" }, { 'S', "", "BE", "" } });
    TextLine& load = at(list, 2);
    TextLine end = typed(load, "BLD 255", &program);
    // The result is 5 in the updates here that add or remove lines, and 2 in those that only move
    // depths.
    EXPECT_EQ(UpdateDeclarationLine(context(), list, load, end, 0), 5);
    ASSERT_EQ(list.size(), 6u);
    EXPECT_TRUE(IsNetworkLineType(at(list, 3).lineType));
    EXPECT_EQ(at(list, 3).network, 2);
    // T MW 12 moved from index 3 to 4 behind the new header and now counts to network 2.
    EXPECT_EQ(at(list, 4).network, 2);
    EXPECT_EQ(program.documentationShifts.size(), 1u);

    HeaderRecorder undo;
    TextLine& separator = at(list, 2);
    TextLine back = typed(separator, "L    MW 10", &program);
    EXPECT_EQ(UpdateDeclarationLine(context(), list, separator, back, 0, &undo), 5);
    EXPECT_EQ(list.size(), 5u);
    ASSERT_EQ(undo.removed.size(), 1u);
    EXPECT_EQ(undo.removed[0].first, 2u);
    // The index is where the header stood before its removal; T MW 12 takes that place again and
    // returns to network 1.
    EXPECT_EQ(undo.removed[0].second, 3u);
    EXPECT_EQ(at(list, 3).network, 1);
}

TEST_F(S7Edits, ABlockEndInTheMiddleCutsOffTheRest)
{
    LineList list = fc({ { 'N', "" }, { 'S', "", "L    MW 10", "" }, { 'S', "", "T    MW 12", "" },
        { 'S', "", "BLD 255", "" }, { 'N', "" }, { 'S', "", "BE", "" } });
    TextLine& load = at(list, 2);
    TextLine end = typed(load, "BE", &program);
    EXPECT_EQ(UpdateDeclarationLine(context(), list, load, end, 0), 5);
    // Of seven lines the block header, the network header and the new BE remain. The second
    // network header goes too, here without an observer.
    EXPECT_EQ(list.size(), 3u);
    EXPECT_EQ(field(list.back(), 0, 10), "     :BE");
}

TEST_F(S7Edits, DeletingKeepsThreeLinesAndRenumbers)
{
    LineList small = fc({ { 'N', "" }, { 'S', "", "BE", "" } });
    ASSERT_EQ(small.size(), 3u);
    // The result is 1 although nothing is removed, so only the list's size tells the two cases
    // apart.
    EXPECT_EQ(DeleteDeclarationLine(context(), small, at(small, 2)), 1);
    EXPECT_EQ(small.size(), 3u) << "the only statement stays";

    LineList list = fc({ { 'N', "" }, { 'S', "", "L    MW 10", "" }, { 'S', "", "T    MW 12", "" }, { 'S', "", "BE", "" } });
    EXPECT_EQ(DeleteDeclarationLine(context(), list, at(list, 2)), 1);
    EXPECT_EQ(list.size(), 4u);
    EXPECT_EQ(at(list, 2).address, 0);
    // Statement addresses count words: T MW 12 moves up to 0 and takes one word, which puts BE at
    // 1.
    EXPECT_EQ(at(list, 3).address, 1);
}

TEST_F(S7Edits, EnterOnADataBlockDeclarationAddsAWordWithValueZero)
{
    LineList list = buildList(keyOf(1, 1), { { 'D', "", "a", "INT", "5", "" } }, &program);
    TextLine& decl = at(list, 1);
    TextLine edited = decl;
    // The edited line equals the old one, so the key code 13 alone brings the new line; the other
    // updates pass 0. The context needs type 1 to match the list's data block.
    EXPECT_EQ(UpdateDeclarationLine(context(1), list, decl, edited, 13), 5);
    ASSERT_EQ(list.size(), 3u);
    const TextLine& added = list.back();
    EXPECT_EQ(added.lineType, LtS7DeclObDb);
    EXPECT_EQ(added.paramType, S7Word);
    // The flag tells a start value of zero from no start value, which would leave the column
    // blank.
    EXPECT_TRUE(added.kind & kKindHasValue);
    EXPECT_EQ(added.address, 2 * 16);
    EXPECT_EQ(field(added, DeclValueCol(LtS7DeclObDb), DeclCommentCol(LtS7DeclObDb)), "00000");
}
