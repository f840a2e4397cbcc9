/*
 * Checks the graphic network model through small grids written as text. The grid tests mostly
 * follow one path: draw() turns rows of characters into cells and stores the used size, one or two
 * operations run, and picture() turns the result back into text for comparison, with '/' closing
 * each row. The other tests set up only the layout, line list or table they need and compare plain
 * values. Tests share no state, since each builds its own GfxNetwork. Multi-row boxes need
 * makeTimer() after draw(), and tidying and selection checks set the box library first.
 */
#include "graphic/model/Network.h"

#include "graphic/model/Layout.h"

#include "GraphicTestSupport.h"

#include <gtest/gtest.h>

namespace tarlon::graphic {
namespace {

using test::FakeLibrary;

// Fills the grid from rows of characters: 'o' operand, 'B' one-row box
// (code 1, a contact), 'T' a timer box row (head on its first row, foot on
// its last), '-' line, 'v' result of logic, '|' a link down on the cell
// before it, '.' no cell.
void draw(GfxNetwork& network, std::initializer_list<const char*> rows)
{
    int r = 0;
    for (const char* row : rows) {
        int column = 0;
        for (const char* p = row; *p; ++p) {
            if (*p == '|') {
                // A link takes up no column, so "B|-B" fills columns 0 to 2. The mark must follow
                // a drawn cell: at the start of a row, or after '.', there is no cell to receive
                // the flag.
                network.GetCell(r, column - 1)->flags |= FlagLinkDown;
                continue;
            }
            if (*p != '.') {
                // A character without a case below, such as '_', still creates its cell but sets
                // no kind. That differs from '.', which creates nothing.
                NetCell* cell = network.GetOrCreateCell(r, column);
                switch (*p) {
                case 'o':
                    cell->kind = CellOperand;
                    break;
                case 'B':
                    cell->kind = CellBox;
                    cell->flags = FlagBoxHead | FlagBoxFoot;
                    cell->elementCode = 1;
                    break;
                case 'T':
                    cell->kind = CellBox;
                    cell->elementCode = 21;
                    break;
                case '-':
                    cell->kind = CellLine;
                    break;
                case 'v':
                    cell->kind = CellRlo;
                    break;
                }
            }
            ++column;
        }
        ++r;
    }
    // Takes the size from the cells just drawn and stores it as the network's used size; a test
    // that needs another extent sets it again after draw().
    int rows_ = 0;
    int columns = 0;
    network.GetUsedSize(rows_, columns);
    network.SetUsedSize(rows_, columns);
}

// draw() gives 'T' cells no head or foot, because a single character cannot tell where a box
// begins or ends. Both cells must already exist. Flags are added, so others on the cell stay.
void makeTimer(GfxNetwork& network, int firstRow, int lastRow, int column)
{
    network.GetCell(firstRow, column)->flags |= FlagBoxHead;
    network.GetCell(lastRow, column)->flags |= FlagBoxFoot;
}

using test::picture;

TEST(Network, GridAccessOutsideTheGridAnswersNull)
{
    GfxNetwork network;
    // The last valid cell: rows run from 0 to 511 and columns from 0 to 31.
    EXPECT_NE(network.GetOrCreateCell(511, 31), nullptr);
    const struct {
        int row;
        int column;
    } outside[] = { { 512, 0 }, { 0, 32 }, { -1, 0 }, { 0, -1 } };
    // Each place breaks exactly one bound. GetOrCreateCell must refuse as well, not create a cell
    // outside the grid.
    for (const auto& place : outside) {
        EXPECT_EQ(network.GetCell(place.row, place.column), nullptr);
        EXPECT_EQ(network.GetOrCreateCell(place.row, place.column), nullptr);
    }
}

TEST(Network, SelectionCursorAndFlags)
{
    GfxNetwork network;
    // Selection calls take the column first, unlike the cell calls. Start (-3, 4) clamps to column
    // 0, row 4, and end (40, 600) to column 31, row 511.
    network.SetSelectionStart(-3, 4);
    network.SetSelectionEnd(40, 600);
    network.ClampSelection();
    int c0, r0, c1, r1;
    network.GetSelection(c0, r0, c1, r1);
    EXPECT_EQ((std::array { c0, r0, c1, r1 }), (std::array { 0, 4, 31, 511 }));

    network.SetModified(ModifiedOperands);
    network.SetModified(ModifiedStructure);
    EXPECT_EQ(network.GetModifiedFlags(), 3);
    // Nonzero flags accumulate over calls, but 0 clears them all.
    network.SetModified(0);
    EXPECT_EQ(network.GetModifiedFlags(), 0);

    // The arguments are a position and a step: 510 + 5 = 515 is cut to 511 and the state records
    // the cut. The state is reset next, so that the in-range step 3 + 1 shows it leaves the state
    // alone.
    EXPECT_EQ(network.ClampRow(nullptr, 510, 5), 511);
    EXPECT_EQ(network.GetStateFlags(), StateClamped);
    network.SetStateFlags(0);
    EXPECT_EQ(network.ClampColumn(nullptr, 3, 1), 4);
    EXPECT_EQ(network.GetStateFlags(), 0);
    EXPECT_EQ(network.ClampColumn(nullptr, 0, -1), 0);
    EXPECT_EQ(network.GetStateFlags(), StateClamped);
    Layer layer;
    // Three rows, two columns. With a layer given, its own size is the limit: 1 + 4 stops at row
    // 2, not at 511.
    layer.AllocCells(3, 2);
    EXPECT_EQ(network.ClampRow(&layer, 1, 4), 2);
}

TEST(Network, GeometryFollowsTheLayout)
{
    GfxLayout layout;
    layout.originX = 10;
    layout.originY = 20;
    FakeLibrary lad(true);
    FakeLibrary fbd(false);
    GfxNetwork network;
    network.SetLayout(&layout);
    network.SetBoxLibrary(&lad);
    int row = 0;
    int column = 0;
    // The layout's origin is taken off first. With a row height of 30, the remaining y of 61 falls
    // in row 2.
    network.PointToCell(row, column, 10 + 85, 20 + 61);
    EXPECT_EQ(row, 2);
    EXPECT_EQ(column, 2);
    // The halves meet at 15 of 30: offset 14 is still upper, 15 already lower.
    EXPECT_EQ(network.IsLowerHalf(0, 20 + 14), 0);
    EXPECT_EQ(network.IsLowerHalf(0, 20 + 15), 1);

    // Pin offsets for H = 30: LAD has three text lines a cell, FBD two.
    const int ladOffsets[] = { 0, 10, 20, 15, 15, 10, 5 };
    const int fbdOffsets[] = { 0, 15, 15, 7, 23, 0, 15 };
    for (int code = 0; code <= 6; ++code) {
        network.SetBoxLibrary(&lad);
        EXPECT_EQ(network.GetPinOffset(code), ladOffsets[code]) << code;
        // A pin code may also come as its digit character, so '3' answers like 3.
        EXPECT_EQ(network.GetPinOffset('0' + code), ladOffsets[code]) << code;
        network.SetBoxLibrary(&fbd);
        EXPECT_EQ(network.GetPinOffset(code), fbdOffsets[code]) << code;
    }
    EXPECT_EQ(network.GetPinOffset(7), 0);
}

TEST(Network, FindsItsNetworksInTheBlocksLines)
{
    stl::LineList lines;
    auto add = [&lines](int type, uint16_t network) {
        stl::TextLine& line = lines.emplace_back(stl::NewClearedLine());
        line.lineType = type;
        line.network = network;
    };
    add(stl::LtDbHead, 0); // a header line of the block
    add(stl::LtPbNetwork, 1);
    add(stl::LtPbStatement, 1);
    add(stl::LtPbNetwork, 2);
    add(stl::LtPbStatement, 2);
    add(stl::LtPbStatement, 2); // the block end
    GfxNetwork network;
    network.SetLineList(&lines);
    EXPECT_EQ(network.GetNetworkCount(), 2u);
    ASSERT_TRUE(network.FindNetworkStart(1));
    // FindNetworkStart gives the network's title line, here index 1. For network 1,
    // FindNetworkLine below gives the start of the list instead, so the block's header line is
    // included.
    EXPECT_EQ(*network.FindNetworkStart(1), std::next(lines.begin()));
    EXPECT_EQ(*network.FindNetworkStart(2), std::next(lines.begin(), 3));
    EXPECT_FALSE(network.FindNetworkStart(3));
    EXPECT_EQ(FindNetworkLine(lines, 2), std::next(lines.begin(), 3));
    EXPECT_EQ(FindNetworkLine(lines, 1), lines.begin());
}

TEST(GridOperations, ClearingTheGridFreesEveryCallList)
{
    GfxNetwork network;
    std::weak_ptr<stl::LineList> first;
    std::weak_ptr<stl::LineList> second;
    for (int column : { 0, 3 }) {
        // Three cells share each list. This local pointer ends with the loop pass, which leaves
        // the cells as the only owners for the weak pointers to watch.
        auto lines = std::make_shared<stl::LineList>(2);
        (column == 0 ? first : second) = lines;
        for (int row = 0; row < 3; ++row) {
            NetCell* cell = network.GetOrCreateCell(row, column);
            cell->kind = CellBox;
            cell->elementCode = 60;
            cell->callLines = lines;
        }
    }
    // A copy in a layer keeps its list alive while the layer lives.
    Layer copy;
    copy.AllocCells(1, 1);
    network.CopyToLayer(copy, 0, 0, 0, 0);
    network.ClearGrid();
    EXPECT_FALSE(first.expired());
    EXPECT_TRUE(second.expired());
    copy.FreeCells();
    EXPECT_TRUE(first.expired());
    // The cell can still be reached after clearing; only its content is gone.
    EXPECT_TRUE(network.GetCell(0, 0)->IsEmpty());
}

TEST(GridOperations, CompactRemovesLeadingAndDoubleEmptyRows)
{
    GfxNetwork network;
    draw(network, { ".....", ".....", "oB-B", "....", "....", "..B" });
    // Of these six rows, the two leading ones go and the double gap shrinks to one, leaving three.
    // The last box also moves from column 2 to column 0.
    network.SetUsedSize(6, 4);
    network.Compact();
    EXPECT_EQ(network.GetRowCount(), 3);
    EXPECT_EQ(picture(network, 4, 4), "oB-B/..../B.../..../");
}

TEST(GridOperations, TidyingMovesALoneContactToThePowerRail)
{
    FakeLibrary lad(true);
    GfxNetwork network;
    network.SetBoxLibrary(&lad);
    // The lower contact stands in column 3 behind empty cells. In LAD it moves to column 0 and
    // line cells fill columns 1 to 4, so the row still ends at column 4.
    draw(network, { "B---B", "___B-" });
    network.TidyGrid();
    EXPECT_EQ(picture(network, 2, 5), "B---B/B----/");
    EXPECT_EQ(network.GetColumnCount(), 5);

    // In FBD the rows stay where they are.
    FakeLibrary fbd(false);
    GfxNetwork other;
    other.SetBoxLibrary(&fbd);
    draw(other, { "B---B", "___B-" });
    other.TidyGrid();
    EXPECT_EQ(picture(other, 2, 5), "B---B/___B-/");
}

TEST(GridOperations, TidyingMovesEachGroupToTheLeftEdge)
{
    FakeLibrary fbd(false);
    GfxNetwork network;
    network.SetBoxLibrary(&fbd);
    // The empty row separates two groups, so the lower one moves left by two columns while the
    // upper one stays.
    draw(network, { "oB-B", "....", "..oB" });
    network.TidyGrid();
    EXPECT_EQ(picture(network, 3, 4), "oB-B/..../oB../");
}

TEST(GridOperations, RowGroupsEndAtEmptyRowsAndSegmentStarts)
{
    GfxNetwork network;
    // The link under the first contact joins rows 0 and 1. Rows 3 and 4 touch without a link, so
    // each is its own group.
    draw(network, { "B|-B", "B...", "....", "B--B", "B--B" });
    EXPECT_EQ(network.FindGroupFirstRow(1), 0);
    EXPECT_EQ(network.FindGroupLastRow(0), 1);
    EXPECT_EQ(network.FindGroupFirstRow(3), 3);
    EXPECT_EQ(network.FindGroupLastRow(3), 3); // row 4 starts a rung of its own
    EXPECT_EQ(network.FindGroupFirstRow(4), 4);
}

TEST(GridOperations, ASelectionMayNotCutABox)
{
    FakeLibrary lad(true);
    GfxNetwork network;
    network.SetBoxLibrary(&lad);
    draw(network, { "BT-B", ".T..", ".T..", "...." });
    makeTimer(network, 0, 2, 1);
    // Corners are inclusive. A multi-row box must lie wholly inside and may not stand in the first
    // or last selected column, while a contact may be selected alone.
    const struct {
        int r0, c0, r1, c1;
        int selectable;
    } rows[] = {
        { 0, 0, 0, 0, 1 }, // a contact
        { 0, 2, 2, 3, 1 }, // the line and the coil
        { 0, 1, 1, 2, 0 }, // ends inside the timer
        { 1, 0, 2, 0, 1 },
        { 1, 1, 2, 2, 0 }, // starts inside the timer
        { 0, 1, 2, 2, 0 }, // a timer in the first column
        { 0, 0, 2, 1, 0 }, // a timer in the last column
        { 0, 0, 2, 3, 1 },
    };
    for (const auto& row : rows)
        EXPECT_EQ(network.IsBlockSelectable(row.r0, row.c0, row.r1, row.c1), row.selectable)
            << row.r0 << "," << row.c0 << " - " << row.r1 << "," << row.c1;
}

TEST(GridOperations, BoxesAndTheirNeighbours)
{
    GfxNetwork network;
    draw(network, { "oT--T", ".T..T", "....T" });
    makeTimer(network, 0, 1, 1);
    makeTimer(network, 0, 2, 4);
    int row = 1;
    int column = 1;
    EXPECT_EQ(network.FindRightBox(row, column), nullptr); // the foot row leads nowhere
    row = 0;
    column = 1;
    int foot = 0;
    EXPECT_EQ(network.FindBoxFromTop(0, 1, foot), network.GetCell(0, 1));
    EXPECT_EQ(foot, 1);
    row = 2;
    column = 4;
    // The search starts at the right timer's foot row and still reaches the left timer through the
    // line in row 0. Row and column are passed by reference and come back as the found head's
    // place.
    EXPECT_EQ(network.FindLeftBox(row, column), network.GetCell(0, 1));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(column, 1);
}

TEST(GridOperations, MovingTowardsTheOriginEmptiesWhatItLeaves)
{
    GfxNetwork network;
    draw(network, { ".oB", ".oB" });
    // Moves everything from column 1 on to column 0, in both rows, and empties column 2.
    network.MoveGridBlock(0, 1, 0, 0);
    EXPECT_EQ(picture(network, 2, 3), "oB./oB./");
    // Writes row 1, columns 0 to 1, over row 0 from column 1. Row 1 itself keeps its cells.
    network.MoveGridRect(1, 0, 1, 1, 0, 1);
    EXPECT_EQ(picture(network, 2, 3), "ooB/oB./");
}

TEST(ElementImages, CodesPickTheirStripAndPicture)
{
    using S = ImageStrip;
    // Pictures don't simply follow the code order: 35 gives picture 1 and 36 picture 0. Code 2
    // also depends on the language, and a code without a picture gives nullopt.
    const struct {
        int code;
        bool lad;
        std::optional<ElementImage> image;
    } rows[] = {
        { 2, true, ElementImage { S::Logic, 0 } },
        { 2, false, ElementImage { S::Logic, 1 } },
        { 3, false, ElementImage { S::Logic, 0 } },
        { 11, true, ElementImage { S::Coil, 1 } },
        { 59, true, ElementImage { S::Coil, 5 } },
        { 35, true, ElementImage { S::Counter, 1 } }, // down counter
        { 36, true, ElementImage { S::Counter, 0 } }, // up counter
        { 40, true, ElementImage { S::Compare, 1 } },
        { 45, true, ElementImage { S::Compare, 3 } },
        { 61, true, ElementImage { S::Call, 2 } },
        { 93, true, ElementImage { S::Call, 9 } },
        { 110, true, ElementImage { S::WordOperation, 10 } },
        { 139, true, ElementImage { S::WordOperation, 0 } },
        { 128, true, ElementImage { S::Arithmetic, 8 } },
        { 145, true, ElementImage { S::Statement, 9 } },
        { 154, true, ElementImage { S::Timer, 3 } },
        { 71, true, std::nullopt },
        { 0, true, std::nullopt },
    };
    for (const auto& row : rows)
        EXPECT_EQ(ElementImageOf(row.code, row.lad), row.image) << row.code;
}

} // namespace
} // namespace tarlon::graphic
