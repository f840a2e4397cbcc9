#pragma once

// The zoom of a graphic view: the cell size and origins a zoom mode gives
// with the cell font of the settings, the cell size that fits a network into
// the window, and the check of a zoom percent typed by the user.
//
// Zoom modes: 1 the cell font as chosen, 3 three quarters of it, 4 a half,
// 5 a quarter, 6 the font times the zoom percent, 7 fit to the window (the
// font follows the cell height).

#include "graphic/model/Layout.h"

namespace tarlon::graphic {

class GfxNetwork;

// What the zoom needs to know of the view's fonts on its device.
class FontMeasure
{
public:
    virtual ~FontMeasure() = default;
    // The character height of the cell font at a font height (pixels).
    virtual int CharacterHeight(int fontHeight) const = 0;
    // The height of the text "M" in the title font.
    virtual int TitleHeight() const = 0;
};

inline constexpr int kZoomModeFull = 1;
inline constexpr int kZoomModeThreeQuarters = 3;
inline constexpr int kZoomModeHalf = 4;
inline constexpr int kZoomModeQuarter = 5;
inline constexpr int kZoomModePercent = 6;
inline constexpr int kZoomModeFit = 7;

// The font height of the cells in the layout's zoom mode, from the font
// height of the settings; at least 1.
int ZoomedFontHeight(const GfxLayout& layout, const GfxNetwork& network, int fontHeight);

// Recomputes cell size, origin, line width, box bevel and page size of the
// layout from its zoom mode; lad: the application's editor mode is LAD.
// Answers the font height the cells are drawn with.
int ApplyZoomLayout(GfxLayout& layout, GfxNetwork& network, int fontHeight, bool lad, const FontMeasure& measure);

// Fit to window: the cell size that shows the whole network in a client
// area of the given size (at most 1024 x 768 are used), stored in the
// layout with zoom mode 7; then the layout as ApplyZoomLayout makes it.
int FitToWindow(GfxLayout& layout, GfxNetwork& network, int fontHeight, bool lad, const FontMeasure& measure,
    int clientWidth, int clientHeight);

enum class ZoomCheck {
    Refused, // message 5623: below 5 % or a cell of no size
    Ask, // question 5168: outside 25 % to 150 %
    Take,
};
ZoomCheck CheckZoomPercent(double percent, bool lad);

// Messages of the zoom.
inline constexpr uint32_t kMsgZoomRefused = 5623;
inline constexpr uint32_t kMsgZoomAsk = 5168;

} // namespace tarlon::graphic
