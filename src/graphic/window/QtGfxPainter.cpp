/*
 * Turns the network's drawing calls into QPainter calls, for the window and for the printer alike.
 * Rectangles arrive with right and bottom edges outside the area and are converted to Qt's form on
 * the way. The chosen font lives in the painter itself, so text is measured and drawn with
 * whatever SelectFont set last.
 */
#include "graphic/window/QtGfxPainter.h"

#include "framework/Texts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include <string>

namespace tarlon::graphic {

namespace {

// A PixelRect ends before its right and bottom edge, while QRect's corner points belong to it:
// left 10 and right 20 become 10 to 19, ten pixels wide.
QRect rectOf(const PixelRect& r)
{
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

QPen penOf(Rgb colour, int width, PenStyle style)
{
    QPen pen(QtGfxPainter::colourOf(colour));
    // Qt takes width 0 as a hairline that ignores scaling, so at least 1 is set.
    pen.setWidth(std::max(1, width));
    pen.setStyle(style == PenStyle::Dotted ? Qt::DotLine : Qt::SolidLine);
    // With flat caps a thick line ends at its end point and does not stick out by half its width.
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

} // namespace

QtGfxPainter::QtGfxPainter(
    QPainter& painter, const QFont& cellFont, const QFont& titleFont, bool printer, const QRect& visible)
    : m_painter(painter)
    , m_cellFont(cellFont)
    , m_titleFont(titleFont)
    , m_printer(printer)
    , m_visible(visible)
{
    // Matches the initial m_font, so the first SelectFont returns a true previous role.
    m_painter.setFont(m_cellFont);
}

QColor QtGfxPainter::colourOf(Rgb colour)
{
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

bool QtGfxPainter::IsVisible(const PixelRect& area) const
{
    return m_visible.isEmpty() || m_visible.intersects(rectOf(area));
}

void QtGfxPainter::DrawLine(PixelPoint from, PixelPoint to, Rgb colour, int width, PenStyle style)
{
    m_painter.setPen(penOf(colour, width, style));
    m_painter.drawLine(from.x, from.y, to.x, to.y);
}

void QtGfxPainter::DrawPolyline(std::span<const PixelPoint> points, Rgb colour, int width)
{
    QPolygon polygon;
    for (const PixelPoint& p : points)
        polygon << QPoint(p.x, p.y);
    m_painter.setPen(penOf(colour, width, PenStyle::Solid));
    m_painter.drawPolyline(polygon);
}

void QtGfxPainter::DrawEllipse(const PixelRect& box, Rgb pen, int width, PenStyle style, std::optional<Rgb> fill)
{
    m_painter.setPen(penOf(pen, width, style));
    m_painter.setBrush(fill ? QBrush(colourOf(*fill)) : QBrush(Qt::NoBrush));
    m_painter.drawEllipse(rectOf(box));
    // The brush is taken back so that a later shape on this painter is not filled by accident.
    m_painter.setBrush(Qt::NoBrush);
}

void QtGfxPainter::FillRect(const PixelRect& area, Rgb colour)
{
    m_painter.fillRect(QRect(area.left, area.top, area.right - area.left, area.bottom - area.top), colourOf(colour));
}

void QtGfxPainter::DrawText(int x, int y, std::string_view text, Rgb colour, const PixelRect* clip)
{
    // The line texts are fixed fields: what stands after the text's end is
    // no part of it.
    const std::string_view shown = text.substr(0, text.find('\0'));
    // The clip and pen set for this text must not reach the next drawing call.
    m_painter.save();
    if (clip)
        m_painter.setClipRect(rectOf(*clip), Qt::IntersectClip);
    m_painter.setPen(colourOf(colour));
    const QFontMetrics metrics(m_painter.font());
    // The caller's y is the top of the text but drawText expects the baseline, hence the ascent.
    m_painter.drawText(x, y + metrics.ascent(), framework::toQString(shown));
    m_painter.restore();
}

// Cuts at the first zero as DrawText does, so the measured width is that of the drawn text. A text
// without a zero is taken whole.
int QtGfxPainter::TextWidth(std::string_view text) const
{
    return QFontMetrics(m_painter.font()).horizontalAdvance(framework::toQString(text.substr(0, text.find('\0'))));
}

int QtGfxPainter::TextHeight() const
{
    return QFontMetrics(m_painter.font()).height();
}

// Returns the previous role so that a caller can set it back afterwards.
FontRole QtGfxPainter::SelectFont(FontRole font)
{
    const FontRole previous = m_font;
    m_font = font;
    m_painter.setFont(font == FontRole::Title ? m_titleFont : m_cellFont);
    return previous;
}

bool QtGfxPainter::DrawImage(ImageStrip strip, int index, bool printStrip, const PixelRect& target)
{
    // The packs carry no element pictures: the drawing writes the captions.
    (void)strip;
    (void)index;
    (void)printStrip;
    (void)target;
    return false;
}

} // namespace tarlon::graphic
