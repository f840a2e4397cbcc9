// The zoom of a graphic view: the cell size of each zoom mode, fit to the
// window, and the check of a typed percent.

#include "graphic/editor/GfxZoom.h"

#include "graphic/model/Network.h"

#include "graphic/model/GraphicTestSupport.h"

#include <gtest/gtest.h>

namespace tarlon::graphic {
namespace {

// Characters as high as the font; the title's "M" 13 pixels.
class PlainFonts : public FontMeasure
{
public:
    int CharacterHeight(int fontHeight) const override { return fontHeight; }
    int TitleHeight() const override { return 13; }
};

// The constructor hands the network the addresses of its two sibling members. Members are
// destroyed in reverse order of declaration, so layout and library stay declared before network
// and outlive it.
struct Zoomed
{
    GfxLayout layout;
    test::FakeLibrary library;
    GfxNetwork network;
    explicit Zoomed(bool lad) : library(lad)
    {
        network.SetBoxLibrary(&library);
        network.SetLayout(&layout);
    }
};

TEST(GfxZoom, EachModeScalesTheCellFont)
{
    struct Row
    {
        bool lad;
        int mode;
        float percent;
        int font;
        int cellWidth;
        int cellHeight;
    };
    // Font 12 of the settings. LAD: three text lines a cell, the width in
    // the ratio 95 : 48; FBD: two lines. Sizes are made odd.
    const Row rows[] = {
        { true, kZoomModeFull, 100, 12, 77, 39 },
        { true, kZoomModeThreeQuarters, 100, 9, 61, 31 },
        { true, kZoomModeHalf, 100, 6, 41, 21 },
        { true, kZoomModeQuarter, 100, 3, 25, 13 },
        { true, kZoomModePercent, 150, 18, 113, 57 },
        { false, kZoomModeFull, 100, 12, 79, 27 },
        { false, kZoomModeQuarter, 100, 3, 25, 9 },
        { false, kZoomModePercent, 1, 1, 13, 5 }, // never below one pixel
    };
    // The first row traced: font 12 gives a LAD cell 3 * 12 + 3 = 39 high, and 39 * 95 / 48 = 77
    // wide. At three quarters the font is 9, the height 30 is made odd as 31, and the width
    // becomes 61.
    for (const Row& row : rows) {
        Zoomed z(row.lad);
        z.layout.zoomMode = uint8_t(row.mode);
        z.layout.zoomPercent = row.percent;
        // The call returns the font height and writes the cell, origin and page sizes into the
        // layout, so the mode and percent must be set before it and the sizes checked after it.
        EXPECT_EQ(ApplyZoomLayout(z.layout, z.network, 12, row.lad, PlainFonts()), row.font) << row.mode;
        EXPECT_EQ(z.layout.cellWidth, row.cellWidth) << row.lad << " mode " << row.mode;
        EXPECT_EQ(z.layout.cellHeight, row.cellHeight) << row.lad << " mode " << row.mode;
        EXPECT_EQ(z.layout.originY, 23);
        // Integer division: a LAD cell 39 high leaves a margin of 3 pixels on the left, one 13
        // high leaves 1. FBD has none.
        EXPECT_EQ(z.layout.originX, row.lad ? row.cellHeight / 12 : 0);
        // The page is 32 cells wide and 512 high plus the origin: for the first row 77 * 32 + 3 =
        // 2467 by 39 * 512 + 23 = 19991.
        EXPECT_EQ(z.layout.pageWidth, row.cellWidth * 32 + z.layout.originX);
        EXPECT_EQ(z.layout.pageHeight, row.cellHeight * 512 + 23);
    }
}

TEST(GfxZoom, FitToWindowShowsTheWholeNetwork)
{
    struct Row
    {
        const char* name;
        bool lad;
        int rows;
        int columns;
        int width;
        int height;
    };
    const Row cases[] = {
        { "small network, natural size", true, 2, 3, 800, 600 },
        { "wide LAD network", true, 2, 20, 800, 600 },
        { "tall FBD network", false, 40, 4, 800, 600 },
        { "a window larger than 1024 x 768", false, 10, 30, 2000, 1500 },
        { "a tiny window", true, 30, 30, 60, 50 },
    };
    for (const Row& c : cases) {
        Zoomed z(c.lad);
        // Rows come first here, while FitToWindow takes the width before the height.
        z.network.SetUsedSize(c.rows, c.columns);
        FitToWindow(z.layout, z.network, 12, c.lad, PlainFonts(), c.width, c.height);
        EXPECT_EQ(z.layout.zoomMode, kZoomModeFit) << c.name;
        // The natural cell is the largest: a small network is not blown up.
        EXPECT_LE(z.layout.cellHeight, 3 * 12 + 3 + 1) << c.name;
        // The tiny window has 60 / 30 = 2 pixels for a column and 50 / 31, so 1, for a row.
        // Whether the network fits is not asked there, only that no cell size falls to zero.
        if (c.width >= 200) {
            // The area used is capped however large the window is: the 2000 pixel window may fill
            // only 1049, the 800 pixel one its full width.
            EXPECT_LE(c.columns * z.layout.cellWidth + z.layout.originX, std::min(c.width, 1024 + 25)) << c.name;
            // One row more than the network uses must fit as well. For the tall FBD network that
            // is 41 rows in 600 pixels, so a cell of at most 14.
            EXPECT_LE((c.rows + 1) * z.layout.cellHeight, std::min(c.height, 768 + 23)) << c.name;
        } else {
            EXPECT_GE(z.layout.cellWidth, 1) << c.name;
            EXPECT_GE(z.layout.cellHeight, 1) << c.name;
        }
    }
}

TEST(GfxZoom, TypedPercentIsCheckedAtItsLimits)
{
    struct Row
    {
        double percent;
        bool lad;
        ZoomCheck answer;
    };
    // The limits themselves belong to the milder answer: 25.0 and 150.0 are taken and 24.9 and
    // 150.1 asked about, while 5.0 is still asked about and 4.9 refused.
    const Row rows[] = {
        { 25.0, true, ZoomCheck::Take },
        { 150.0, true, ZoomCheck::Take },
        { 100.0, false, ZoomCheck::Take },
        { 24.9, true, ZoomCheck::Ask },
        { 150.1, false, ZoomCheck::Ask },
        { 5.0, true, ZoomCheck::Ask },
        { 4.9, true, ZoomCheck::Refused },
        { 0.0, false, ZoomCheck::Refused },
        { -10.0, true, ZoomCheck::Refused },
    };
    for (const Row& row : rows)
        EXPECT_EQ(CheckZoomPercent(row.percent, row.lad), row.answer) << row.percent;
}

} // namespace
} // namespace tarlon::graphic
