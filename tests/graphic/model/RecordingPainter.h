/*
 * Each drawing override appends one text line to calls and, DrawImage apart, then paints the same
 * shape. Painting ends in plot, which drops points outside the raster, so a painter of the default
 * size 0 by 0 records everything and paints nothing. Text metrics are constants, so recorded
 * positions don't depend on installed fonts.
 */
#pragma once

// A painter for the drawing tests: it records every call as a line of text
// and, when asked, also paints into an RGB raster (texts as filled boxes of
// their extent) that a test can write as a picture to look at.

#include "graphic/model/Network.h"
#include "graphic/model/Painter.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace tarlon::graphic::test {

// Six upper-case hex digits, red first: red 255, green 128, blue 0 give "FF8000". Tests build
// expected text with it too, so both sides share one format.
inline std::string rgbText(Rgb colour)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02X%02X%02X", RedOf(colour), GreenOf(colour), BlueOf(colour));
    return buffer;
}

class RecordingPainter : public Painter
{
public:
    explicit RecordingPainter(bool printer = false, int width = 0, int height = 0)
        : m_printer(printer), m_width(width), m_height(height), m_pixels(size_t(width) * size_t(height), 0xFFFFFF)
    {
    }

    // Grows in drawing order and is not cleared here; a fresh painter per drawing keeps two
    // drawings apart.
    std::vector<std::string> calls;

    bool IsPrinter() const override { return m_printer; }

    void DrawLine(PixelPoint from, PixelPoint to, Rgb colour, int width, PenStyle style) override
    {
        record("line", from.x, from.y, to.x, to.y, colour, width, style == PenStyle::Dotted ? " dotted" : "");
        segment(from, to, colour, width, style == PenStyle::Dotted);
    }
    void DrawPolyline(std::span<const PixelPoint> points, Rgb colour, int width) override
    {
        std::ostringstream out;
        out << "path";
        for (const PixelPoint& p : points)
            out << " " << p.x << "," << p.y;
        out << " " << rgbText(colour) << " w" << width;
        calls.push_back(out.str());
        // Starting at 1 means an empty or one-point path is recorded but paints no segment.
        for (size_t i = 1; i < points.size(); ++i)
            segment(points[i - 1], points[i], colour, width, false);
    }
    void DrawEllipse(const PixelRect& box, Rgb pen, int width, PenStyle, std::optional<Rgb> fill) override
    {
        record("ellipse", box.left, box.top, box.right, box.bottom, pen, width, fill ? " filled" : "");
        const double cx = (box.left + box.right) / 2.0;
        const double cy = (box.top + box.bottom) / 2.0;
        // The floor of 0.5 keeps a box without width or height from dividing by zero below.
        const double rx = std::max(Width(box) / 2.0, 0.5);
        const double ry = std::max(Height(box) / 2.0, 0.5);
        for (int y = box.top; y <= box.bottom; ++y)
            for (int x = box.left; x <= box.right; ++x) {
                // Squared distance from the centre, 1 on the rim. With centre 5 and radius 5, x =
                // 9 on the middle row gives 0.64 and takes the pen; x = 8 gives 0.36 and is
                // painted only with a fill. So fill is read only when it is set.
                const double d = ((x - cx) / rx) * ((x - cx) / rx) + ((y - cy) / ry) * ((y - cy) / ry);
                if (d <= 1.0 && (fill || d >= 0.6))
                    plot(x, y, d >= 0.6 ? pen : *fill);
            }
    }
    void FillRect(const PixelRect& area, Rgb colour) override
    {
        record("fill", area.left, area.top, area.right, area.bottom, colour, 0, "");
        // Right and bottom are excluded, unlike in DrawEllipse: 0,0 to 2,2 paints four pixels.
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                plot(x, y, colour);
    }
    void DrawText(int x, int y, std::string_view text, Rgb colour, const PixelRect* clip) override
    {
        std::ostringstream out;
        out << "text " << x << "," << y << " '" << text << "' " << rgbText(colour) << (clip ? " clipped" : "");
        calls.push_back(out.str());
        int right = x + TextWidth(text);
        int bottom = y + TextHeight();
        // The clip limits only the painting; the text is already recorded whole. A block that
        // would cross the right edge is left out entirely: from x = 0 with right = 10, only the
        // first character appears.
        if (clip) {
            right = std::min(right, clip->right);
            bottom = std::min(bottom, clip->bottom);
        }
        // Each character a small block, so that a picture shows where texts stand.
        for (int cx = x; cx + 5 <= right; cx += 7)
            for (int py = y + 3; py < bottom - 2; ++py)
                for (int px = cx; px < cx + 5; ++px)
                    plot(px, py, colour);
    }
    int TextWidth(std::string_view text) const override { return int(text.size()) * 7; }
    int TextHeight() const override { return 12; }
    // Returns the font it replaces so that the caller can restore it; neither metrics nor recorded
    // lines change with it.
    FontRole SelectFont(FontRole font) override
    {
        const FontRole previous = m_font;
        m_font = font;
        return previous;
    }
    bool DrawImage(ImageStrip, int index, bool printStrip, const PixelRect& target) override
    {
        // The image index takes the width's place, so index 3 reads "000000 w3".
        record("image", target.left, target.top, target.right, target.bottom, 0, index, printStrip ? " print" : "");
        return true;
    }

    // The raster as a binary PPM file.
    bool writePpm(const std::string& path) const
    {
        // Binary mode keeps pixel bytes equal to a newline from being translated.
        FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            return false;
        std::fprintf(file, "P6\n%d %d\n255\n", m_width, m_height);
        for (Rgb p : m_pixels) {
            const unsigned char rgb[3] = { static_cast<unsigned char>(RedOf(p)), static_cast<unsigned char>(GreenOf(p)),
                static_cast<unsigned char>(BlueOf(p)) };
            std::fwrite(rgb, 1, 3, file);
        }
        // Closing flushes buffered bytes, so a failure there also returns false.
        return std::fclose(file) == 0;
    }

private:
    void record(const char* what, int a, int b, int c, int d, Rgb colour, int width, const char* extra)
    {
        std::ostringstream out;
        out << what << " " << a << "," << b << " " << c << "," << d << " " << rgbText(colour) << " w" << width
            << extra;
        calls.push_back(out.str());
    }
    void plot(int x, int y, Rgb colour)
    {
        // Checked before the index is formed, since a negative coordinate would turn into a huge
        // size_t.
        if (x >= 0 && y >= 0 && x < m_width && y < m_height)
            m_pixels[size_t(y) * size_t(m_width) + size_t(x)] = colour;
    }
    void segment(PixelPoint a, PixelPoint b, Rgb colour, int width, bool dotted)
    {
        // Stepping along the longer axis moves at most one pixel per step, so the line has no
        // gaps.
        const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y));
        for (int i = 0; i <= steps; ++i) {
            // Two steps on, two off: 0 and 1 paint, 2 and 3 don't.
            if (dotted && (i / 2) % 2)
                continue;
            // Equal end points give zero steps: one pass, without the division.
            const int x = steps ? a.x + (b.x - a.x) * i / steps : a.x;
            const int y = steps ? a.y + (b.y - a.y) * i / steps : a.y;
            // Width 3 spans -1 to 1, width 2 spans -1 to 0, and width 0 still paints one pixel.
            for (int dx = -(width / 2); dx <= (width - 1) / 2; ++dx)
                for (int dy = -(width / 2); dy <= (width - 1) / 2; ++dy)
                    plot(x + dx, y + dy, colour);
        }
    }

    bool m_printer;
    int m_width;
    int m_height;
    std::vector<Rgb> m_pixels;
    FontRole m_font = FontRole::Cell;
};

} // namespace tarlon::graphic::test
