#pragma once

// The network drawing on a QPainter: the window's paint and the printer
// both draw through it. Colours come as RGB values with red in the lowest
// byte; the two fonts are the view's cell and title fonts.

#include "graphic/model/Painter.h"

#include <QFont>
#include <QRect>

class QPainter;

namespace tarlon::graphic {

class QtGfxPainter : public Painter
{
public:
    // visible: the part of the page to be painted (page pixels); an empty
    // rectangle paints everything.
    QtGfxPainter(QPainter& painter, const QFont& cellFont, const QFont& titleFont, bool printer, const QRect& visible);

    bool IsPrinter() const override { return m_printer; }
    bool IsVisible(const PixelRect& area) const override;
    void DrawLine(PixelPoint from, PixelPoint to, Rgb colour, int width, PenStyle style) override;
    void DrawPolyline(std::span<const PixelPoint> points, Rgb colour, int width) override;
    void DrawEllipse(const PixelRect& box, Rgb pen, int width, PenStyle style, std::optional<Rgb> fill) override;
    void FillRect(const PixelRect& area, Rgb colour) override;
    void DrawText(int x, int y, std::string_view text, Rgb colour, const PixelRect* clip) override;
    int TextWidth(std::string_view text) const override;
    int TextHeight() const override;
    FontRole SelectFont(FontRole font) override;
    bool DrawImage(ImageStrip strip, int index, bool printStrip, const PixelRect& target) override;

    static QColor colourOf(Rgb colour);

private:
    QPainter& m_painter;
    QFont m_cellFont;
    QFont m_titleFont;
    FontRole m_font = FontRole::Cell;
    bool m_printer;
    QRect m_visible;
};

} // namespace tarlon::graphic
