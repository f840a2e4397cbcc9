/*
 * Checks Layer, a grid of cells that can be saved as text, loaded again, shifted, compacted and
 * searched for boxes. The tests fill a layer with put and compare its shape as a character
 * picture, or compare the saved text when nothing at all may have changed. The text tests first
 * set up a GraphicEnvironment, because the keyword in front of a saved layer comes from the
 * installed text source; the grid tests do without it.
 */
#include "graphic/model/Layer.h"

#include "GraphicTestSupport.h"

#include <gtest/gtest.h>

namespace tarlon::graphic {
namespace {

using test::GraphicEnvironment;
using test::kLayerKeyword;

// Overwrites kind, flags and code even if the cell exists already, so leaving out the flags clears
// a link set earlier. The returned cell lets a test fill in the main slot.
NetCell* put(Layer& layer, int row, int column, int kind, uint16_t flags = 0, int code = 0)
{
    NetCell* cell = layer.GetOrCreateCell(row, column);
    cell->kind = kind;
    cell->flags = flags;
    cell->elementCode = code;
    return cell;
}

// Covers the layer's current size, so a load or a Compact that changes the size shows in the
// picture as well.
std::string picture(const Layer& layer)
{
    return test::picture(layer, layer.Hoehe, layer.Breite);
}

// The keyword is followed by 40 hexadecimal digits, a line end and eight digits for the empty
// cell. The second and third group of four digits are the rows and columns, here 0001 and 0001.
TEST(LayerText, AOneCellLayerWithoutACellIsTheHeaderAndAnEmptyCell)
{
    GraphicEnvironment environment;
    Layer layer;
    layer.LayerNr = 0;
    layer.AllocCells(1, 1);
    EXPECT_EQ(layer.SaveText(), std::string(kLayerKeyword) + "0000000100010000000000000000000000000000\r\n00000000");
}

TEST(LayerText, ReadsBackWhatItWrote)
{
    GraphicEnvironment environment;
    Layer layer;
    layer.LayerNr = 4;
    layer.AllocCells(3, 2);
    layer.ClipAnfangZeile = 2;
    layer.ClipEndeSpalte = 5;
    layer.Parameternummer = 3;
    layer.Reserve = 9;
    layer.Flags = 1;
    // Head and foot together make a box of a single row.
    put(layer, 0, 0, CellBox, FlagBoxHead | FlagBoxFoot | FlagMainSlot, 1)->main.kind = 0x11;
    put(layer, 0, 1, CellEmpty, FlagLinkDown); // carries the link: stays
    put(layer, 1, 0, CellEmpty); // nothing to carry: the slot empties
    put(layer, 1, 1, CellLine);
    put(layer, 2, 1, CellRlo);

    const std::string text = layer.SaveText();
    Layer read;
    ASSERT_TRUE(read.LoadText(nullptr, text));
    EXPECT_EQ(picture(read), "B_|/.-/.v/");
    EXPECT_EQ(read.LayerNr, 4);
    EXPECT_EQ(read.ClipAnfangZeile, 2);
    EXPECT_EQ(read.ClipEndeSpalte, 5);
    EXPECT_EQ(read.Parameternummer, 3);
    EXPECT_EQ(read.Reserve, 9);
    EXPECT_EQ(read.IsMarked(), 1);
    EXPECT_EQ(read.GetCell(0, 0)->main.kind, 0x11);
    // Saving again gives the same text, so the empty cell dropped in loading was already written
    // like a missing one.
    EXPECT_EQ(read.SaveText(), text);
}

// The saved layer was given no call lines. Loading builds them from the main slot of the head, and
// the value 12 becomes the operand FB 12. The three rows must hold the very same list, not equal
// copies.
TEST(LayerText, ACallBoxGetsOneFreshListForAllItsRows)
{
    GraphicEnvironment environment;
    Layer layer;
    layer.AllocCells(3, 1);
    NetCell* head = put(layer, 0, 0, CellBox, FlagBoxHead | FlagMainSlot, 60);
    head->main.kind = 0x88;
    head->main.value = 12;
    put(layer, 1, 0, CellInsertedBox, 0, 60);
    put(layer, 2, 0, CellBox, FlagBoxFoot, 60);

    Layer read;
    ASSERT_TRUE(read.LoadText(nullptr, layer.SaveText()));
    const CallLines lines = read.GetCell(0, 0)->callLines;
    ASSERT_TRUE(lines);
    EXPECT_EQ(read.GetCell(1, 0)->callLines, lines);
    EXPECT_EQ(read.GetCell(2, 0)->callLines, lines);
    // Frame line, the call with the block's operand, the end.
    ASSERT_EQ(lines->size(), 3u);
    const stl::TextLine& call = *std::next(lines->begin());
    EXPECT_EQ(call.stmtFlags, 32);
    EXPECT_EQ(call.code[1], 12);
    // The text is taken by its fixed line width instead of up to a terminator.
    EXPECT_NE(std::string_view(call.text, stl::kLineWidth).find("FB 12"), std::string_view::npos);
}

// LoadText has to check a text completely before it touches the layer. Of the sizes tried, 0201 is
// 513 rows, 0021 is 33 columns and FFFF is 65535 each way, which must be refused before cells are
// allocated for it. The header for 2 rows and 1 column needs 16 digits behind it when both cells
// are empty.
TEST(LayerText, HostileTextsAreRefusedAndChangeNothing)
{
    GraphicEnvironment environment;
    const std::string k = kLayerKeyword;
    const std::string header2x1 = k + "0000000200010000000000000000000000000000\r\n";
    const struct {
        const char* name;
        std::string text;
    } rows[] = {
        { "another program's text", "hello" },
        { "keyword only", k },
        { "header cut short", k + "00000002" },
        { "no line end after the header", k + "0000000200010000000000000000000000000000  00000000" },
        { "not hexadecimal", k + "000000020001000000000000000000000000000G\r\n0000000000000000" },
        { "more rows than a grid", k + "0000020100010000000000000000000000000000\r\n" },
        { "more columns than a grid", k + "0000000100210000000000000000000000000000\r\n" },
        { "a huge matrix with no cells", k + "0000FFFFFFFF0000000000000000000000000000\r\n" },
        { "clip row beyond the grid", k + "0000000100010200000000000000000000000000\r\n00000000" },
        { "fewer cells than declared", header2x1 + "00000000" },
        { "a cell of no kind", header2x1 + "0000000000090000" },
        { "something behind the cells", header2x1 + "0000000000000000junk" },
    };
    for (const auto& row : rows) {
        Layer layer;
        layer.LayerNr = 7;
        layer.AllocCells(1, 1);
        put(layer, 0, 0, CellLine);
        // The saved text serves as the witness: number, size and cells must read the same after
        // the refused load.
        const std::string before = layer.SaveText();
        EXPECT_FALSE(layer.LoadText(nullptr, row.text)) << row.name;
        EXPECT_EQ(layer.SaveText(), before) << row.name;
    }
    // The same text with a line end behind it reads.
    Layer layer;
    EXPECT_TRUE(layer.LoadText(nullptr, header2x1 + "0000000000000000\r\n"));
    EXPECT_EQ(layer.Hoehe, 2);
}

TEST(LayerText, AMissingKeywordNeverMatches)
{
    GraphicEnvironment environment;
    Layer layer;
    layer.AllocCells(1, 1);
    // Saved while the keyword is still installed. Two texts are then tried: this one, and the same
    // with the keyword cut off, so that it begins with the header's digits.
    const std::string text = layer.SaveText();
    environment.texts().set(TextLayerHeader, "");
    Layer read;
    EXPECT_FALSE(read.LoadText(nullptr, text));
    EXPECT_FALSE(read.LoadText(nullptr, text.substr(std::string(kLayerKeyword).size())));
}

// The start picture is -.-./.-.B/. Shifting by two to the left pushes out the cells of columns 0
// and 1 and brings column 2 to 0 and column 3 to 1. Cells pushed over an edge are lost, while the
// size of the grid stays.
TEST(Layer, ShiftingTwiceByOneIsShiftingOnceByTwo)
{
    auto filled = [](Layer& layer) {
        layer.AllocCells(2, 4);
        for (int column = 0; column < 4; ++column)
            put(layer, column % 2, column, column == 3 ? CellBox : CellLine);
    };
    Layer a;
    Layer b;
    filled(a);
    filled(b);
    a.ShiftCells('L', 1);
    a.ShiftCells('L', 1);
    b.ShiftCells('L', 2);
    EXPECT_EQ(picture(a), picture(b));
    EXPECT_EQ(picture(b), "-.../.B../");
    // U moves the rows down, so the row with the box drops out at the bottom.
    b.ShiftCells('U', 1);
    EXPECT_EQ(picture(b), "..../-.../");
    b.ShiftCells('R', 3);
    EXPECT_EQ(picture(b), "..../...-/");
    // O moves them up; a distance greater than the two rows simply empties the grid.
    b.ShiftCells('O', 5);
    EXPECT_EQ(picture(b), "..../..../");
}

TEST(Layer, RowsAndColumnsInUse)
{
    Layer layer;
    layer.AllocCells(4, 5);
    EXPECT_EQ(layer.FirstEmptyRow(), 0);
    EXPECT_EQ(layer.UsedColumnCount(), -1);
    put(layer, 1, 2, CellOperand);
    put(layer, 2, 4, CellRlo);
    EXPECT_EQ(layer.FirstEmptyRow(), 0); // later rows hold cells, row 0 does not
    // The operand in column 2 makes the count 2 + 1 = 3. Without any cell in use the answer is -1,
    // not 0.
    EXPECT_EQ(layer.UsedColumnCount(), 3); // the result of logic does not count
    EXPECT_TRUE(layer.IsRowEmpty(2));
    put(layer, 1, 0, CellEmpty, FlagLinkDown);
    EXPECT_FALSE(layer.IsRowEmpty(2)); // a link comes down into it

    // Row 2 survives because of the link into it, though its result of logic in column 4 is cut
    // off with the unused columns. The empty row 0 stays too, since rows are dropped from the end.
    layer.Compact();
    EXPECT_EQ(layer.Hoehe, 3);
    EXPECT_EQ(layer.Breite, 3);
    EXPECT_EQ(picture(layer), ".../_|.o/.../");

    Layer empty;
    empty.AllocCells(3, 3);
    empty.Compact();
    EXPECT_EQ(empty.Hoehe, 0);
}

TEST(Layer, SegmentsAndBoxes)
{
    Layer layer;
    layer.AllocCells(6, 2);
    put(layer, 0, 0, CellBox, FlagBoxHead, 21);
    put(layer, 1, 0, CellInsertedBox, 0, 21);
    put(layer, 2, 0, CellBox, FlagBoxFoot, 21);
    put(layer, 3, 0, CellBox, FlagBoxHead | FlagBoxFoot, 1);
    put(layer, 4, 1, CellLine);

    int foot = -1;
    EXPECT_EQ(layer.FindBoxFromTop(0, 0, foot), layer.GetCell(0, 0));
    EXPECT_EQ(foot, 2);
    // The search from the top accepts the head row alone; on a miss the foot is set to 0 and does
    // not keep its old value.
    EXPECT_EQ(layer.FindBoxFromTop(1, 0, foot), nullptr); // inside the box
    EXPECT_EQ(foot, 0);
    int row = 2;
    // FindBox may start in any row of the box and moves the row passed in up to the head, here
    // from 2 to 0.
    EXPECT_EQ(layer.FindBox(row, 0, foot), layer.GetCell(0, 0));
    EXPECT_EQ(row, 0);
    EXPECT_EQ(foot, 2);
    row = 4;
    EXPECT_EQ(layer.FindBox(row, 1, foot), nullptr);

    // Row 0 does not count as a start, although it holds a box head.
    EXPECT_FALSE(layer.StartsSegment(0));
    EXPECT_FALSE(layer.StartsSegment(1)); // continues the box
    EXPECT_TRUE(layer.StartsSegment(3)); // nothing joins it to the box
    EXPECT_TRUE(layer.StartsSegment(4));
    // The link is in column 0 and the line in column 1, so a link in another column is enough to
    // join the rows.
    layer.GetCell(3, 0)->flags |= FlagLinkDown;
    EXPECT_FALSE(layer.StartsSegment(4));
    EXPECT_FALSE(layer.StartsSegment(5)); // empty
}

TEST(Layer, AnOpenedRowGrowsTheBoxesThroughIt)
{
    Layer layer;
    layer.AllocCells(3, 3);
    put(layer, 0, 0, CellBox, FlagBoxHead | FlagBoxFoot | FlagLinkDown, 1);
    put(layer, 0, 1, CellBox, FlagBoxHead, 21);
    put(layer, 1, 1, CellBox, FlagBoxFoot, 21);
    put(layer, 0, 2, CellBox, FlagBoxHead | FlagBoxFoot, 10); // a coil
    put(layer, 1, 0, CellOperand);
    put(layer, 1, 2, CellBox, FlagBoxHead | FlagBoxFoot, 10);
    // Widen: rows from 1 move down, row 1 opens.
    layer.MoveBlock(1, 0, 2, 0);
    // The new row is filled from what lies around it. Column 0 gets an empty cell that carries the
    // link on to the operand, column 1 an inserted box row because box 21 spans the gap, and
    // column 2 an empty cell because the coils are two separate boxes.
    layer.OpenRow(1, 0, 0);
    EXPECT_EQ(picture(layer), "B|BB/_|b_/oBB/");
    // The inserted row has no input of its own.
    EXPECT_EQ(layer.GetCell(1, 1)->inputNumber, kNoInput);
    int foot = 0;
    EXPECT_TRUE(layer.FindBoxFromTop(0, 1, foot));
    // The foot has moved from row 1 to row 2, so the box is found whole across the opened row.
    EXPECT_EQ(foot, 2);
}

} // namespace
} // namespace tarlon::graphic
