/*
 * Checks the default drawing geometry and colours, the shades derived from edited anchor colours,
 * and the editor that changes such colours row by row. The editor works directly on the layout or
 * colour array it was built with, so each change, restore or cancel shows there at once.
 * RecomputeShading fills the in-between entries of a group from its two anchors, and changing an
 * anchor row runs the same derivation.
 */
#include "graphic/model/Layout.h"

#include <gtest/gtest.h>

namespace tarlon::graphic {
namespace {

TEST(GfxLayout, StartsWithTheDefaultGeometryAndColours)
{
    const GfxLayout layout;
    EXPECT_EQ(layout.zoomMode, 7);
    EXPECT_EQ(layout.cellWidth, 40);
    EXPECT_EQ(layout.cellHeight, 30);
    EXPECT_EQ(layout.pageWidth, 640);
    EXPECT_EQ(layout.colour(ColourTitle), MakeRgb(0, 192, 0));
    EXPECT_EQ(layout.colour(ColourFrameLight + 1), MakeRgb(85, 85, 85));
    EXPECT_EQ(layout.colour(56), 0u);
    EXPECT_EQ(layout.colour(64), 0u);
}

TEST(GfxLayout, EditedAnchorsShadeTheirGroup)
{
    // Each row sets two anchors and reads one derived entry. For the light frame, entry 48 lies a
    // third of the way from 47 to 50: 90, 30, 255 over black gives 30, 10, 85.
    const struct {
        const char* name;
        int first;
        Rgb firstColour;
        int second;
        Rgb secondColour;
        int entry;
        Rgb expected;
    } rows[] = {
        { "wire half", 29, MakeRgb(0, 0, 0), 31, MakeRgb(255, 255, 255), 30, MakeRgb(127, 127, 127) },
        { "wire two thirds", 29, MakeRgb(0, 0, 0), 31, MakeRgb(255, 255, 255), 32, MakeRgb(170, 170, 170) },
        { "wire third", 29, MakeRgb(0, 0, 0), 31, MakeRgb(255, 255, 255), 33, MakeRgb(85, 85, 85) },
        { "wire copy", 29, MakeRgb(0, 0, 0), 31, MakeRgb(255, 255, 255), 34, MakeRgb(0, 0, 0) },
        // Halving -255 rounds toward minus infinity: 255 - 128.
        { "falling wire", 29, MakeRgb(255, 255, 255), 31, MakeRgb(0, 0, 0), 30, MakeRgb(127, 127, 127) },
        { "signal 1 wire", 41, MakeRgb(255, 0, 0), 43, MakeRgb(0, 0, 255), 44, MakeRgb(85, 0, 170) },
        { "light frame", 47, MakeRgb(0, 0, 0), 50, MakeRgb(90, 30, 255), 48, MakeRgb(30, 10, 85) },
        { "dark frame", 51, MakeRgb(255, 255, 255), 54, MakeRgb(0, 0, 0), 53, MakeRgb(85, 85, 85) },
    };
    for (const auto& row : rows) {
        GfxLayout layout;
        layout.colours[size_t(row.first)] = row.firstColour;
        layout.colours[size_t(row.second)] = row.secondColour;
        // Passing the second anchor's index is enough to find the group; both anchors must already
        // be set.
        RecomputeShading(layout.colours, row.second);
        EXPECT_EQ(layout.colour(row.entry), row.expected) << row.name;
    }
}

TEST(GfxColourEditor, RowsRestoreAndCancel)
{
    GfxLayout layout;
    layout.colours[5] = MakeRgb(1, 2, 3);
    GfxColourEditor editor(layout);
    EXPECT_FALSE(editor.ChangeRow(-1, 0)); // no row selected
    EXPECT_FALSE(editor.ChangeRow(20, 0));
    ASSERT_TRUE(editor.ChangeRow(2, MakeRgb(255, 255, 255))); // row 2 is entry 31
    // Entry 29 is still black, so the halfway shade is 255 / 2 = 127, rounded down.
    EXPECT_EQ(layout.colour(30), MakeRgb(127, 127, 127));
    EXPECT_EQ(editor.RowColour(2), MakeRgb(255, 255, 255));

    editor.RestoreDefaults();
    // The editor's default green is 191, while a new layout starts with 192.
    EXPECT_EQ(layout.colour(ColourTitle), MakeRgb(0, 191, 0));
    EXPECT_EQ(layout.colour(5), DefaultGfxColours()[5]);
    EXPECT_EQ(layout.colour(31), MakeRgb(0, 0, 0));

    // Cancel returns to the colours found at construction, not to the defaults: entry 5 is 1, 2, 3
    // again and the title 192.
    editor.Cancel();
    EXPECT_EQ(layout.colour(5), MakeRgb(1, 2, 3));
    EXPECT_EQ(layout.colour(31), MakeRgb(0, 0, 0));
    EXPECT_EQ(layout.colour(ColourTitle), MakeRgb(0, 192, 0));
}

TEST(GfxColourEditor, TheTenColoursOfAStatementListView)
{
    TextViewColours colours {};
    colours.fill(MakeRgb(7, 7, 7));
    GfxColourEditor editor(colours);
    EXPECT_EQ(editor.RowCount(), 10);
    EXPECT_EQ(editor.RowText(0), 10044u);
    EXPECT_EQ(editor.RowText(9), 10060u);
    EXPECT_EQ(editor.RowText(10), 0u);
    editor.RestoreDefaults();
    EXPECT_EQ(colours[0], MakeRgb(0, 0, 127)); // select
    EXPECT_EQ(colours[1], MakeRgb(128, 0, 0)); // back
    EXPECT_EQ(colours[9], MakeRgb(255, 0, 255)); // field colour 7
    ASSERT_TRUE(editor.ChangeRow(2, MakeRgb(1, 2, 3)));
    EXPECT_EQ(editor.RowColour(2), MakeRgb(1, 2, 3));
    // One cancel undoes both the restore and the later row change.
    editor.Cancel();
    EXPECT_EQ(colours[2], MakeRgb(7, 7, 7));
}

} // namespace
} // namespace tarlon::graphic
