#pragma once

// What the page printer needs of a printer: its resolution and printable
// area in device pixels, a current font with its metrics and text widths,
// and text and lines drawn in device pixels. The windows put a QPrinter
// behind it; tests record what is drawn.

#include <cstdint>
#include <string>
#include <string_view>

namespace tarlon::lists {

// A font as the settings keep it: heights in device pixels, negative for
// the character height (positive for the cell height), 0 for the default.
struct PrintFont
{
    int32_t height = 0;
    int32_t width = 0;
    int32_t weight = 0;
    bool italic = false;
    std::string face;
    bool operator==(const PrintFont&) const = default;
};

struct PrintFontMetrics
{
    int height = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    bool fixedPitch = true;

    // The width of one text column: the average character width of a
    // fixed-pitch font, the widest character of any other.
    int columnWidth() const { return fixedPitch ? aveCharWidth : maxCharWidth; }
};

class PrintSurface
{
public:
    virtual ~PrintSurface() = default;

    // Pixels per inch.
    virtual int dpiX() const = 0;
    virtual int dpiY() const = 0;
    // The printable area in pixels.
    virtual int pageWidth() const = 0;
    virtual int pageHeight() const = 0;

    virtual void setFont(const PrintFont& font) = 0;
    virtual PrintFont font() const = 0;
    virtual PrintFontMetrics metrics() const = 0;
    // The width of a text (Windows-1252) in the current font.
    virtual int textWidth(std::string_view text) const = 0;

    // A text (Windows-1252) whose cell's top left corner is (x, y).
    virtual void drawText(int x, int y, std::string_view text) = 0;
    // A solid black line.
    virtual void drawLine(int x1, int y1, int x2, int y2, int penWidth) = 0;

    // Pages of the job: a page begins before anything is drawn on it and
    // ends once it is complete; false when the printer failed.
    virtual bool startPage() = 0;
    virtual bool endPage() = 0;
};

} // namespace tarlon::lists
