/*
 * Turns a zoom mode into the font height, cell size, origins and page size of a layout.
 * ApplyZoomLayout takes the font from ZoomedFontHeight and builds the cell up from its text lines;
 * FitToWindow goes the other way, from window to cell to font, and then runs ApplyZoomLayout so
 * that all derived sizes agree. In fit mode the layout's cell height is input as well as output,
 * so it must be set before ApplyZoomLayout runs.
 */
#include "graphic/editor/GfxZoom.h"

#include "graphic/model/Network.h"

#include <algorithm>
#include <cstdlib>

namespace tarlon::graphic {

namespace {

// 50 becomes 51 and 51 stays, so a cell has exactly one middle row and column of pixels.
int makeOdd(int n)
{
    return n % 2 == 0 ? n + 1 : n;
}

// The base cell of a zoom percent: 95 x 48 in LAD, 60 x 30 in FBD.
int widthOfHeight(int height, bool lad)
{
    return lad ? height * 95 / 48 : height * 60 / 30;
}

int heightOfWidth(int width, bool lad)
{
    return std::max(1, lad ? width * 48 / 95 : width * 30 / 60);
}

} // namespace

int ZoomedFontHeight(const GfxLayout& layout, const GfxNetwork& network, int fontHeight)
{
    // The sign is dropped, so a font height given as a negative number counts by its size.
    int h = std::abs(fontHeight);
    switch (layout.zoomMode) {
    case kZoomModeThreeQuarters:
        h = h * 3 >> 2;
        break;
    case kZoomModeHalf:
        h >>= 1;
        break;
    case kZoomModeQuarter:
        h >>= 2;
        break;
    case kZoomModePercent:
        h = int(double(h) * double(layout.zoomPercent) / 100.0);
        break;
    case kZoomModeFit:
        // The inverse of the cell height in ApplyZoomLayout: with 3 text lines a cell of 51 gives
        // (51 - 3) / 3 = 16.
        h = (layout.cellHeight - 3) / network.TextLinesPerCell();
        break;
    default:
        break;
    }
    return std::max(1, h);
}

int ApplyZoomLayout(GfxLayout& layout, GfxNetwork& network, int fontHeight, bool lad, const FontMeasure& measure)
{
    // Must come before the cell height is written below, because fit mode derives the font from
    // the old one.
    const int font = ZoomedFontHeight(layout, network, fontHeight);
    const int character = std::max(1, std::abs(measure.CharacterHeight(font)));
    layout.cellHeight = makeOdd(network.TextLinesPerCell() * character + 3);
    // With a character height of 16 and 3 lines the cell is 51 high; LAD gives 51 * 95 / 48 = 100,
    // made 101, and FBD 51 * 2 = 102, made 103.
    layout.cellWidth = makeOdd(lad ? int(unsigned(layout.cellHeight) * 95u / 48u) : (character * 3 + 3) * 60 / 30);
    network.SetLineWidth(layout.cellHeight / 12);
    layout.originX = lad ? layout.cellHeight / 12 : 0;
    layout.originY = measure.TitleHeight() + 10;
    network.SetBoxBevel(layout.cellWidth < 16 || layout.cellHeight < 16 ? 1 : 4);
    layout.pageWidth = layout.cellWidth * kGridColumns + layout.originX;
    layout.pageHeight = layout.cellHeight * kGridRows + layout.originY;
    return font;
}

int FitToWindow(GfxLayout& layout, GfxNetwork& network, int fontHeight, bool lad, const FontMeasure& measure,
    int clientWidth, int clientHeight)
{
    layout.zoomMode = kZoomModeFit;
    const int originX = lad ? network.GetLineWidth() : 25;
    const int originY = measure.TitleHeight() + 10;
    const int width = std::min(clientWidth - originX, 1024);
    const int height = std::min(clientHeight - originY, 768);
    const int columns = network.GetColumnCount();
    const int rows = network.GetRowCount() + 1;

    const int h0 = 3 * std::max(1, std::abs(measure.CharacterHeight(std::abs(fontHeight)))) + 3;
    const int w0 = widthOfHeight(h0, lad);
    int w = w0;
    int h = h0;
    if (columns * w0 > width || rows * h0 > height) {
        // The width is fitted first: 10 columns in 800 pixels cut a LAD cell from 100 to 80, with
        // height 40. Only if the rows still do not fit does the height decide.
        w = columns > 0 ? std::min(w0, std::max(1, width / columns)) : w0;
        h = heightOfWidth(w, lad);
        if (rows * h > height) {
            h = rows > 0 ? std::min(h0, std::max(1, height / rows)) : heightOfWidth(w0, lad);
            w = std::max(1, widthOfHeight(h, lad));
        }
    }
    layout.cellWidth = w;
    layout.cellHeight = h;
    int font = ApplyZoomLayout(layout, network, fontHeight, lad, measure);
    // An FBD cell is two text lines high but its width follows three: the
    // cell made from the fitted height can be wider than the fitted one, so
    // the font comes down until the network fits (or is one pixel high).
    const int lines = network.TextLinesPerCell();
    while (font > 1 && (columns * layout.cellWidth > width || rows * layout.cellHeight > height)) {
        // From this height ZoomedFontHeight answers exactly font - 1, so each pass lowers the font
        // by one and the loop ends.
        layout.cellHeight = (font - 1) * lines + 3;
        font = ApplyZoomLayout(layout, network, fontHeight, lad, measure);
    }
    return font;
}

ZoomCheck CheckZoomPercent(double percent, bool lad)
{
    const int width = int((lad ? 95.0 : 60.0) * percent / 100.0);
    const int height = int((lad ? 48.0 : 30.0) * percent / 100.0);
    if (percent < 5.0 || width == 0 || height == 0)
        return ZoomCheck::Refused;
    // Both limits are inclusive: 25 and 150 are taken without a question.
    if (percent < 25.0 || percent > 150.0)
        return ZoomCheck::Ask;
    return ZoomCheck::Take;
}

} // namespace tarlon::graphic
