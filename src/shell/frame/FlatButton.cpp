/*
 * Paints a button in layers chosen by the flags of ButtonLook: face, checkerboard, edges, then the
 * glyph. Later layers cover earlier ones, so their order matters. The disabled look is made from
 * one-colour copies of the glyph.
 */
#include "shell/frame/FlatButton.h"

#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace tarlon::shell {

namespace {

// The glyph's shape in one colour.
QPixmap silhouette(const QPixmap& glyph, const QColor& colour)
{
    QPixmap shape(glyph.size());
    shape.setDevicePixelRatio(glyph.devicePixelRatio());
    shape.fill(Qt::transparent);
    QPainter p(&shape);
    p.drawPixmap(0, 0, glyph);
    // SourceIn keeps the alpha already drawn and replaces only the colour, so the glyph must be
    // painted first.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // The painter counts in logical pixels: a 32 pixel glyph at ratio 2 is filled as 16 by 16.
    p.fillRect(QRect(QPoint(0, 0), glyph.deviceIndependentSize().toSize()), colour);
    return shape;
}

void edge(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    // Drawn second, this colour takes the two corners both pairs of lines share.
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

} // namespace

FlatColours FlatColours::of(const QPalette& palette)
{
    return { palette.color(QPalette::Button), palette.color(QPalette::Dark), palette.color(QPalette::Light),
        palette.color(QPalette::Shadow) };
}

void drawFlatButton(QPainter& p, const QRect& r, const QPixmap& glyph, const QSize& imageSize,
    const ButtonLook& look, const FlatColours& c)
{
    p.save();
    p.fillRect(r, c.face);
    if (look.dithered)
        p.fillRect(r.adjusted(1, 1, -1, -1), QBrush(c.highlight, Qt::Dense4Pattern));
    if (look.sunken)
        edge(p, r, c.frame, c.highlight);
    if (look.raised)
        edge(p, r, c.highlight, c.frame);
    const QPoint at(r.left() + (r.width() - imageSize.width() - 1) / 2 + look.glyphShift,
        r.top() + (r.height() - imageSize.height()) / 2 + look.glyphShift);
    if (!glyph.isNull()) {
        if (look.glyph)
            p.drawPixmap(at, glyph);
        if (look.embossed)
            p.drawPixmap(at + QPoint(1, 1), silhouette(glyph, c.highlight));
        // The shadow copy goes on last, leaving the highlight visible only where it sticks out by
        // one pixel.
        if (look.shadowed)
            p.drawPixmap(at, silhouette(glyph, c.shadow));
    }
    p.restore();
}

} // namespace tarlon::shell
