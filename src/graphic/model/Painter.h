#pragma once

// What the network drawing needs of a device: lines with a width and a
// style, line paths, ellipses, fills, clipped texts and their metrics, and
// the element pictures scaled into a rectangle. The editor's window and its
// printing implement it over their painter; tests record the calls.

#include "graphic/model/Layout.h"

#include "common/Geometry.h"

#include <optional>
#include <span>
#include <string_view>

namespace tarlon::graphic {

enum class ImageStrip;

// Pixels of the device, right and bottom outside as the device fills.
using PixelPoint = PointL;
using PixelRect = RectL;

inline int Width(const PixelRect& r)
{
    return r.right - r.left;
}
inline int Height(const PixelRect& r)
{
    return r.bottom - r.top;
}

enum class PenStyle { Solid, Dotted };

// The two fonts of a graphic view: the cell texts and the network title.
enum class FontRole { Cell, Title };

class Painter
{
public:
    virtual ~Painter() = default;

    virtual bool IsPrinter() const = 0;
    // Whether a part of the page is to be painted at all.
    virtual bool IsVisible(const PixelRect& area) const
    {
        (void)area;
        return true;
    }

    virtual void DrawLine(PixelPoint from, PixelPoint to, Rgb colour, int width, PenStyle style) = 0;
    virtual void DrawPolyline(std::span<const PixelPoint> points, Rgb colour, int width) = 0;
    // An ellipse in its bounding box; filled when a fill colour is given.
    virtual void DrawEllipse(const PixelRect& box, Rgb pen, int width, PenStyle style, std::optional<Rgb> fill) = 0;
    virtual void FillRect(const PixelRect& area, Rgb colour) = 0;
    // A text with its top left at (x, y); cut at the clip rectangle when one
    // is given.
    virtual void DrawText(int x, int y, std::string_view text, Rgb colour, const PixelRect* clip) = 0;
    virtual int TextWidth(std::string_view text) const = 0;
    virtual int TextHeight() const = 0;
    // Selects a font and answers the one it replaced.
    virtual FontRole SelectFont(FontRole font) = 0;
    // Picture `index` of a strip (the print strip when asked), scaled into
    // the target; false when the device cannot show it.
    virtual bool DrawImage(ImageStrip strip, int index, bool printStrip, const PixelRect& target) = 0;
};

} // namespace tarlon::graphic
