#pragma once

// A printer for the page printer's tests: a 600-dpi page whose fixed-pitch
// font is half as wide as it is high, recording every text and line drawn,
// page by page.

#include "printing/PrintSurface.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace tarlon::lists::test {

class RecordingSurface : public PrintSurface
{
public:
    struct Text
    {
        int x;
        int y;
        std::string text;
    };
    struct Line
    {
        int x1, y1, x2, y2;
    };
    struct Page
    {
        std::vector<Text> texts;
        std::vector<Line> lines;
    };

    int dpi = 600;
    int width = 4800;
    int height = 6600;
    bool proportional = false;
    bool failStart = false;
    std::vector<Page> pages;
    std::vector<Text> outside; // drawn outside a page

    int dpiX() const override { return dpi; }
    int dpiY() const override { return dpi; }
    int pageWidth() const override { return width; }
    int pageHeight() const override { return height; }
    void setFont(const PrintFont& font) override { m_font = font; }
    PrintFont font() const override { return m_font; }
    PrintFontMetrics metrics() const override
    {
        const int h = std::max(1, std::abs(m_font.height));
        return { h, std::max(1, h / 2), std::max(1, h), !proportional };
    }
    int textWidth(std::string_view text) const override { return int(text.size()) * metrics().columnWidth(); }
    void drawText(int x, int y, std::string_view text) override
    {
        (m_open ? pages.back().texts : outside).push_back({ x, y, std::string(text) });
    }
    void drawLine(int x1, int y1, int x2, int y2, int) override
    {
        if (m_open)
            pages.back().lines.push_back({ x1, y1, x2, y2 });
    }
    bool startPage() override
    {
        if (failStart)
            return false;
        pages.emplace_back();
        m_open = true;
        return true;
    }
    bool endPage() override
    {
        m_open = false;
        return true;
    }

    // The texts of a page joined in drawing order, one per line.
    std::string pageText(size_t page) const
    {
        std::string out;
        for (const Text& t : pages.at(page).texts)
            out += t.text + "\n";
        return out;
    }

private:
    PrintFont m_font;
    bool m_open = false;
};

} // namespace tarlon::lists::test
