#pragma once

// The graphic editor's block printed page by page on the page printer:
// every network with the lines before it, drawn as LAD or FBD at the size
// of the cell or the print font (times the print zoom of the settings), or
// as its statements
// when it cannot be shown, and the lines after it; the page header and the
// project's footer on every page. A network that does not fit the rest of
// a page starts on the next one, unless it is taller than a page, which it
// then continues over, cut at whole cells; a network wider than the page is
// printed again, shifted by whole cells, below itself. Pages outside the
// chosen range are laid out and passed over.

#include "graphic/editor/GfxZoom.h"

#include "common/Geometry.h"
#include "printing/PagePrinter.h"

#include <cstdint>
#include <functional>

namespace tarlon::graphic {

class GfxNetwork;

// What the network printing needs of the printer beyond the page printer's
// surface: the fonts measured there, and the network drawn with its top
// left at a point of the page, inside a clip rectangle (device pixels),
// with the cell font of a height.
class GfxPrintDevice : public FontMeasure
{
public:
    virtual lists::PrintSurface& surface() = 0;
    virtual void drawNetwork(GfxNetwork& network, int x, int y, const RectL& clip, int fontHeight) = 0;
};

struct GfxPrintJob
{
    lists::PrintSettings settings;
    uint32_t fromPage = 1;
    uint32_t toPage = 65535;
    // The screen's resolution the print font's sizes refer to.
    int screenDpiX = 96;
    int screenDpiY = 96;
    // "Zoomfaktor bei Grafikdruck": percent of the network's font.
    int zoomPercent = 100;
    // "Schriftart verwenden": the networks drawn with the print font;
    // otherwise with the cell font at its printing height (10 screen
    // pixels at the printer's resolution).
    bool printerFont = false;
    // The page that begins to print (the status window shows it), and
    // whether the user stopped the job (asked after every page printed).
    std::function<void(uint32_t page)> page;
    std::function<bool()> aborted;
};

enum class GfxPrintResult {
    Printed,
    // The network could not be stored, or the page has no room for one
    // row of cells.
    Failed,
    // The user stopped the job after a page.
    Aborted,
};

inline constexpr uint32_t kMsgPageTooSmall = 5122;

} // namespace tarlon::graphic
