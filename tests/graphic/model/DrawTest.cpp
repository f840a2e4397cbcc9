/*
 * Checks the drawing of a GfxNetwork call by call. The network draws into a RecordingPainter,
 * which keeps what it was asked to draw as texts with coordinates, colour and width; the tests
 * compare these texts by position, so a changed drawing order fails as well as a changed pixel. A
 * painter made with true stands for the printer, where colours, text cutting and cursor marks
 * follow other rules. Some tests change the layout after the network was given its address, and
 * the next drawing call picks the change up.
 */
#include "graphic/model/Network.h"

#include "GraphicTestSupport.h"
#include "RecordingPainter.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tarlon::graphic {
namespace {

using test::FakeLibrary;
using test::RecordingPainter;

// The network is given the addresses of the layout and the library, so both are declared before it
// and destroyed after it. Do not copy the struct: the copied network would be left with the
// addresses of the first one's members.
struct DrawingNetwork {
    explicit DrawingNetwork(bool lad = false) : library(lad)
    {
        network.SetLayout(&layout);
        network.SetBoxLibrary(&library);
    }
    GfxLayout layout;
    FakeLibrary library;
    GfxNetwork network;
};

// The line width makes these wires three-dimensional; the flat test leaves it at its default.
// Strands are drawn from the outside inwards. With line width 6 the first has offset -3: y = 50 -
// 3 = 47, and the corner in the middle moves the other way, to x = 50 + 3 = 53, which gives the
// path -1,47 53,47 53,47 102,47.
TEST(DrawWire, ThreeDimensionalWiresAreSixStrandsAroundTheWireLevel)
{
    const struct {
        int lineWidth;
        int strandWidth;
        std::array<int, 6> offsets;
    } rows[] = {
        { 6, 1, { -3, 2, -2, 1, -1, 0 } },
        { 9, 2, { -4, 3, -3, 1, -1, 0 } },
    };
    for (const auto& row : rows) {
        DrawingNetwork d;
        d.network.SetLineWidth(row.lineWidth);
        RecordingPainter painter;
        d.network.DrawLine(painter, 0, 50, 100, 50, 0, 0);
        // Stops here when strands are missing, because the loop below reads six calls by index.
        ASSERT_EQ(painter.calls.size(), 6u);
        for (size_t i = 0; i < 6; ++i) {
            const int y = 50 + row.offsets[i];
            const int x = 50 - row.offsets[i];
            // Lengthened by one pixel at the start and two at the end.
            const std::string expected = "path -1," + std::to_string(y) + " " + std::to_string(x) + ","
                + std::to_string(y) + " " + std::to_string(x) + "," + std::to_string(y) + " 102," + std::to_string(y)
                + " 000000 w" + std::to_string(row.strandWidth);
            EXPECT_EQ(painter.calls[i], expected) << row.lineWidth << " strand " << i;
        }
    }
}

TEST(DrawWire, FlatWiresShowTheSignalState)
{
    DrawingNetwork d;
    const struct {
        int status;
        int flags;
        std::vector<std::string> calls;
    } rows[] = {
        { 0, 0, { "line -1,20 42,20 000000 w1" } },
        // Signal 0: dots on an underlay of the background.
        { 1, 0, { "line -1,20 42,20 FFFFFF w3", "line -1,20 42,20 0000FF w1 dotted" } },
        { 2, 0, { "line -1,20 42,20 FF0000 w3" } },
        // The negation circles over the wire, filled with the background
        // (the wire ran through the one at the start).
        { 0, 3,
            { "line -1,20 42,20 000000 w1", "ellipse 0,17 6,23 000000 w1 filled",
                "ellipse 34,17 40,23 000000 w1 filled" } },
    };
    for (const auto& row : rows) {
        // A fresh painter for each row, since the whole list of calls is compared.
        RecordingPainter painter;
        d.network.DrawLine(painter, 0, 20, 40, 20, row.flags, row.status);
        EXPECT_EQ(painter.calls, row.calls) << row.status << "/" << row.flags;
    }
    // Cells of the printer's size: the circle's line grows with it (a
    // hairline of the printer's pixels could hardly be seen on paper).
    {
        d.layout.cellHeight = 120;
        RecordingPainter printer(true);
        d.network.DrawLine(printer, 0, 200, 400, 200, 2, 0);
        EXPECT_EQ(printer.calls.back(), "ellipse 370,185 400,215 000000 w3 filled");
        d.layout.cellHeight = 30;
    }
    // A vertical wire grows one pixel at its end.
    RecordingPainter painter;
    // The start stays at 0, where a horizontal wire would begin one pixel early.
    d.network.DrawLine(painter, 5, 0, 5, 30, 0, 0);
    EXPECT_EQ(painter.calls, std::vector<std::string> { "line 5,0 5,31 000000 w1" });
}

TEST(DrawColours, BlackAndWhitePrintingKeepsOnlyTheTemplateColours)
{
    DrawingNetwork d;
    d.layout.colours[ColourCallNameBackground] = MakeRgb(1, 2, 3);
    d.layout.colours[ColourWireOne] = MakeRgb(255, 0, 0);
    const Rgb black = MakeRgb(0, 0, 0);
    const Rgb white = MakeRgb(255, 255, 255);
    // The colour expected on the printer while printInColour is still off. Index 26 keeps the 1,
    // 2, 3 set in the layout, while the others come out as black, white or blue.
    const struct {
        int index;
        Rgb printed;
    } rows[] = {
        { 9, MakeRgb(0, 0, 255) }, { 16, white }, { 20, black }, { 23, white }, { 26, MakeRgb(1, 2, 3) },
        { 27, white }, { 29, black }, { 41, black }, { 54, black }, { 55, white },
    };
    for (const auto& row : rows) {
        EXPECT_EQ(d.network.GetElementColor(row.index, true), row.printed) << row.index;
        // Off the printer the layout's own colour is expected; ColourBackground is left out of
        // that comparison.
        if (row.index != ColourBackground) {
            EXPECT_EQ(d.network.GetElementColor(row.index, false), d.layout.colour(row.index)) << row.index;
        }
    }
    // Printing in colour lets the red of the wire through, but the background stays white.
    d.layout.drawOptions.printInColour = true;
    EXPECT_EQ(d.network.GetElementColor(ColourWireOne, true), MakeRgb(255, 0, 0));
    EXPECT_EQ(d.network.GetElementColor(ColourBackground, true), white);
}

TEST(DrawText, TheScreenClipsAndThePrinterCutsWholeCharacters)
{
    DrawingNetwork d;
    d.layout.colours[ColourTextBackground] = MakeRgb(9, 9, 9);
    const PixelRect clip { 10, 0, 50, 30 };
    RecordingPainter screen;
    // The screen gets the whole string and leaves the cutting to the clip rectangle. The printer
    // call below gets no clipping, so the string itself is shortened to the five characters that
    // fit between 10 and 50.
    d.network.DrawText(screen, 10, 4, "ABCDEFGHIJ", ColourInputText, clip);
    EXPECT_EQ(screen.calls,
        (std::vector<std::string> { "fill 10,5 50,16 090909 w0", "text 10,4 'ABCDEFGHIJ' 000000 clipped" }));

    RecordingPainter printer(true);
    d.network.DrawText(printer, 10, 4, "ABCDEFGHIJ", 0x1A20, clip);
    EXPECT_EQ(printer.calls, (std::vector<std::string> { "fill 10,5 50,16 FFFFFF w0", "text 10,4 'ABCDE' 000000" }));

    // Text wider than the room starts at the left edge; narrower text is centred: 10 + (40 - 20) /
    // 2 = 20.
    EXPECT_EQ(GfxNetwork::FitTextX(10, 50, 60), 10);
    EXPECT_EQ(GfxNetwork::FitTextX(10, 50, 20), 20);
}

TEST(DrawFrame, ThreeDimensionalRingsAndTheFlatFrame)
{
    DrawingNetwork d;
    d.network.SetBoxBevel(4);
    RecordingPainter painter;
    d.network.Draw3DFrame(painter, 10, 10, 30, 40);
    // A bevel of 4 gives four rings of four lines, so call 12 opens the fourth ring. Each ring
    // lies one pixel further out: 10 - 3 = 7 and 30 + 3 = 33.
    ASSERT_EQ(painter.calls.size(), 16u);
    EXPECT_EQ(painter.calls[0], "line 10,10 30,10 FFFFFF w1"); // innermost ring, colour 50
    EXPECT_EQ(painter.calls[2], "line 30,10 30,40 FFFFFF w1"); // colour 54
    EXPECT_EQ(painter.calls[12], "line 7,7 33,7 000000 w1"); // outermost ring, colour 47

    d.layout.drawOptions.frames3d.fill(false);
    d.layout.drawOptions.areaFill.fill(false);
    RecordingPainter flat;
    d.network.Draw3DFrame(flat, 10, 10, 30, 40);
    // The bevel is still 4, yet a single ring remains. Its vertical lines run one pixel past the
    // corners, to 42 and to 9.
    EXPECT_EQ(flat.calls,
        (std::vector<std::string> { "line 10,10 30,10 000000 w1", "line 10,10 10,42 000000 w1",
            "line 30,41 30,9 000000 w1", "line 30,41 10,41 000000 w1" }));

    // The flat switches are still set here, so a bevel of 0 suppresses the flat frame too.
    d.network.SetBoxBevel(0);
    RecordingPainter none;
    d.network.Draw3DFrame(none, 10, 10, 30, 40);
    EXPECT_TRUE(none.calls.empty());
}

TEST(DrawNetwork, RailCursorAndCellsOfALadderNetwork)
{
    DrawingNetwork d(true);
    for (int column = 0; column < 3; ++column)
        d.network.GetOrCreateCell(0, column)->kind = CellLine;
    d.network.GetCell(0, 1)->flags |= FlagLinkDown;
    d.network.GetOrCreateCell(1, 1)->kind = CellLine;
    d.network.SetUsedSize(2, 3);
    // The cursor takes the column first and the row second, the reverse of GetCell: column 2, row
    // 1 is the cell from 80,30 to 120,60. No cell was created there, and it is marked all the
    // same.
    d.network.SetCursor(2, 1);

    RecordingPainter painter(false, 140, 80);
    d.network.Draw(painter);
    // Rail, cursor, four wires and one link make seven calls.
    ASSERT_GE(painter.calls.size(), 7u);
    EXPECT_EQ(painter.calls[0], "line 0,0 0,496 000000 w1"); // the power rail
    EXPECT_EQ(painter.calls[1], "fill 80,30 120,60 00FFFF w0"); // the cursor cell
    EXPECT_EQ(painter.calls[2], "line -1,15 40,15 000000 w1");
    EXPECT_EQ(painter.calls[3], "line 79,15 79,46 000000 w1"); // the link down to the next row's wire
    // Setting the variable saves the picture for a look at it; without it nothing is written.
    if (const char* folder = std::getenv("TARLON_GRAPHIC_PICTURES")) {
        EXPECT_TRUE(painter.writePpm(std::string(folder) + "/ladder.ppm"));
    }

    // On the printer there are no marks and the rail ends with the rows.
    RecordingPainter printer(true);
    d.network.Draw(printer);
    EXPECT_EQ(printer.calls[0], "line 0,0 0,76 000000 w1");
    EXPECT_EQ(printer.calls[1], "line -1,15 40,15 000000 w1");
}

TEST(DrawNetwork, SelectionAndErrorCursorColourTheBody)
{
    DrawingNetwork d;
    // The corners are given in reverse on purpose: the selection must still cover 0 to 2 in the
    // first coordinate and 1 to 3 in the second.
    d.network.SetSelectionStart(2, 3);
    d.network.SetSelectionEnd(0, 1);
    d.network.SetSelectionShown(true);
    d.network.SetCursor(1, 1);
    RecordingPainter screen;
    EXPECT_EQ(d.network.BodyFillColour(screen, 8, 2, 1), ColourSelection);
    EXPECT_EQ(d.network.BodyFillColour(screen, 8, 4, 1), 8);
    // This cell is also inside the selection, so the cursor wins over it.
    EXPECT_EQ(d.network.BodyFillColour(screen, 8, 1, 1), ColourCursor);
    d.network.SetErrorCursor(true);
    EXPECT_EQ(d.network.BodyFillColour(screen, 8, 1, 1), ColourCursorError);
    RecordingPainter printer(true);
    EXPECT_EQ(d.network.BodyFillColour(printer, 8, 1, 1), 8);
    // With the status shown, the body keeps its own colour 8 on the screen too, although the error
    // cursor is still on this cell.
    d.network.SetStatusActive(true);
    EXPECT_EQ(d.network.BodyFillColour(screen, 8, 1, 1), 8);
}

} // namespace
} // namespace tarlon::graphic
