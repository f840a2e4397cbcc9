/*
 * Paints element pictures as vectors in a square of 16 x 16 units and keeps the finished pixmaps
 * in one shared map. palettePixmap turns a bitmap id and image index into a command; elementPixmap
 * then looks in the map and, on a miss, has paint draw the shape that shapeOf picks. Symbols are
 * drawn in device pixels instead of units, so the scale is handed down beside the painter.
 */
#include "shell/frame/PaletteIcons.h"

#include "framework/Texts.h"
#include "platform/ResourcePack.h"
#include "stl/Engine.h"
#include "shell/frame/core/PaletteBar.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <map>
#include <tuple>

namespace tarlon::shell {

namespace {

// How an element is drawn.
enum class Shape {
    Box, // an FBD box with its symbol
    BoxNegatedInput,
    BoxNegatedOutput,
    Contact, // LAD: normally open
    ContactClosed, // LAD: normally closed
    Coil, // LAD: a coil with its symbol inside
    Line, // a connection line
    Branch, // a vertical branch
    Negation,
    Delete,
    Edit,
};

// A command can differ between the two drawings: 18071 is a closed contact in LAD and a box with a
// negated input in FBD. One without a case becomes a plain box in both.
Shape shapeOf(uint32_t command, bool lad)
{
    switch (command) {
    case 18069:
    case 18070:
        return lad ? Shape::Contact : Shape::Box;
    case 18071:
        return lad ? Shape::ContactClosed : Shape::BoxNegatedInput;
    case 18088:
        return Shape::BoxNegatedOutput;
    case 18040:
    case 18085:
    case 18084:
    case 18082:
        return lad ? Shape::Coil : Shape::Box;
    case 18041:
        return Shape::Line;
    case 18042:
        return Shape::Branch;
    case 18044:
    case 18345:
        return Shape::Negation;
    case 18043:
        return Shape::Delete;
    case 18048:
        return Shape::Edit;
    default:
        return Shape::Box;
    }
}

struct Ink
{
    QColor line;
    QColor fill;
    QColor symbol;
    QColor accent;
    QColor warn;
};

Ink inkOf(bool plain)
{
    if (plain)
        return { Qt::black, Qt::white, Qt::black, Qt::black, Qt::black };
    return { QColor(40, 40, 40), QColor(255, 248, 200), QColor(20, 60, 170), QColor(20, 140, 50), QColor(200, 30, 30) };
}

// The symbol, as large as fits the rectangle (in the painter's own units,
// drawn on an unscaled painter so that small fonts stay sharp).
void symbol(QPainter& p, const QRectF& box, const QString& text, const QColor& colour, qreal scale)
{
    if (text.isEmpty())
        return;
    const QRectF device(box.left() * scale, box.top() * scale, box.width() * scale, box.height() * scale);
    QFont font = p.font();
    // Bold is settled before the measuring, since it changes the text's width.
    font.setBold(device.height() >= 14);
    qreal size = device.height() * 0.7;
    // Shrinks from 70 percent of the height in half steps until the text fits with a pixel to
    // spare. A height of 12 starts at 8.4, which is tried as 8 pixels.
    for (; size > 3; size -= 0.5) {
        font.setPixelSize(std::max(1, int(size)));
        if (QFontMetricsF(font).horizontalAdvance(text) <= device.width() - 1)
            break;
    }
    // When nothing fits, the loop ends without trying its last size: coming from 8.4 it stops at
    // 2.9, and the text is drawn at 2 pixels.
    font.setPixelSize(std::max(1, int(size)));
    // The rectangle is already in device pixels, so the unit scale must be off here; the restore
    // gives the caller its scale, font and pen back.
    p.save();
    p.resetTransform();
    p.setFont(font);
    p.setPen(colour);
    p.drawText(device, Qt::AlignCenter, text);
    p.restore();
}

// The wires need a picture of 20 pixels, as 20 / 16 is 1.25; below that the frame widens from 12
// to 15 units.
void box(QPainter& p, const Ink& ink, const QString& text, qreal scale, bool negIn, bool negOut)
{
    // Small pictures leave the wires out and give the symbol the room.
    const bool wires = scale >= 1.25;
    p.setPen(QPen(ink.line, 1.0));
    if (wires) {
        p.drawLine(QPointF(0, 5.5), QPointF(2, 5.5));
        p.drawLine(QPointF(0, 10.5), QPointF(2, 10.5));
        p.drawLine(QPointF(14, 8), QPointF(16, 8));
    }
    const QRectF frame = wires ? QRectF(2, 1, 12, 14) : QRectF(0.5, 1.5, 15, 13);
    p.setBrush(ink.fill);
    p.drawRect(frame);
    if (negIn) {
        p.setBrush(Qt::white);
        // The circle spans 4.2 to 6.8, so its centre is at 5.5, the height of the upper input
        // wire.
        p.drawEllipse(QRectF(frame.left() - 1.6, 4.2, 2.6, 2.6));
    }
    if (negOut) {
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(frame.right() - 1, 6.7, 2.6, 2.6));
    }
    symbol(p, frame.adjusted(0.5, 0.5, -0.5, -0.5), text, ink.symbol, scale);
}

void contact(QPainter& p, const Ink& ink, bool closed)
{
    p.setPen(QPen(ink.line, 1.0));
    p.drawLine(QPointF(0, 8.5), QPointF(5, 8.5));
    p.drawLine(QPointF(11, 8.5), QPointF(16, 8.5));
    p.setPen(QPen(ink.symbol, 1.6));
    p.drawLine(QPointF(5.5, 3), QPointF(5.5, 14));
    p.drawLine(QPointF(10.5, 3), QPointF(10.5, 14));
    if (closed) {
        p.setPen(QPen(ink.warn, 1.2));
        p.drawLine(QPointF(12, 3.5), QPointF(4, 13.5));
    }
}

void coil(QPainter& p, const Ink& ink, const QString& text, qreal scale)
{
    p.setPen(QPen(ink.line, 1.0));
    p.drawLine(QPointF(0, 8.5), QPointF(3, 8.5));
    p.drawLine(QPointF(13, 8.5), QPointF(16, 8.5));
    p.setPen(QPen(ink.accent, 1.5));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock: this arc
    // runs from 110 to 250 degrees, the left bracket, and the next from -70 to 70, the right one.
    p.drawArc(QRectF(3, 2.5, 6, 12), 110 * 16, 140 * 16);
    p.drawArc(QRectF(7, 2.5, 6, 12), -70 * 16, 140 * 16);
    // An equals sign is left out and the coil stays empty, as symbol returns at once on an empty
    // text.
    symbol(p, QRectF(5.5, 4, 5, 9), text == QStringLiteral("=") ? QString() : text, ink.symbol, scale);
}

// The name an element's box shows, in the instruction set's words ("SE",
// "ZV" with German mnemonics whatever the language of the menus), from the
// interface's texts where the set has none of its own.
QString boxName(uint32_t command)
{
    // A text found in the set is final: if it has no second line, the name is empty and the
    // interface's text is not asked.
    if (const platform::ResourcePack* set = stl::engine().instructionSetPack)
        if (const std::optional<std::string> text = set->string(command))
            return framework::toQString(*text).section(QLatin1Char('\n'), 1, 1);
    return framework::loadQString(command).section(QLatin1Char('\n'), 1, 1);
}

void paint(QPainter& p, uint32_t command, bool lad, bool plain, qreal scale)
{
    const Ink ink = inkOf(plain);
    const QString text = boxName(command);
    switch (shapeOf(command, lad)) {
    case Shape::Box:
        box(p, ink, text, scale, false, false);
        break;
    case Shape::BoxNegatedInput:
        box(p, ink, text, scale, true, false);
        break;
    case Shape::BoxNegatedOutput:
        box(p, ink, text, scale, false, true);
        break;
    case Shape::Contact:
        contact(p, ink, false);
        break;
    case Shape::ContactClosed:
        contact(p, ink, true);
        break;
    case Shape::Coil:
        coil(p, ink, text, scale);
        break;
    case Shape::Line:
        p.setPen(QPen(ink.line, 1.5));
        p.drawLine(QPointF(1, 8), QPointF(15, 8));
        p.setBrush(ink.accent);
        p.setPen(Qt::NoPen);
        p.drawRect(QRectF(0.5, 6.5, 3, 3));
        p.drawRect(QRectF(12.5, 6.5, 3, 3));
        break;
    case Shape::Branch:
        p.setPen(QPen(ink.line, 1.2));
        p.drawLine(QPointF(0, 4.5), QPointF(16, 4.5));
        p.drawLine(QPointF(4.5, 11.5), QPointF(16, 11.5));
        p.setPen(QPen(ink.accent, 1.8));
        p.drawLine(QPointF(4.5, 4.5), QPointF(4.5, 11.5));
        break;
    case Shape::Negation:
        p.setPen(QPen(ink.line, 1.2));
        p.drawLine(QPointF(0, 8), QPointF(5, 8));
        p.drawLine(QPointF(11, 8), QPointF(16, 8));
        p.setBrush(Qt::white);
        p.setPen(QPen(ink.symbol, 1.4));
        p.drawEllipse(QRectF(5, 5, 6, 6));
        break;
    case Shape::Delete:
        p.setPen(QPen(ink.warn, 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
        break;
    case Shape::Edit: {
        QPainterPath arrow;
        arrow.moveTo(4, 1.5);
        arrow.lineTo(4, 13);
        arrow.lineTo(7, 10);
        arrow.lineTo(9.5, 14.5);
        arrow.lineTo(11.5, 13.5);
        arrow.lineTo(9, 9);
        arrow.lineTo(13, 9);
        arrow.closeSubpath();
        p.setPen(QPen(ink.line, 1.0));
        p.setBrush(Qt::white);
        p.drawPath(arrow);
        break;
    }
    }
}

using Key = std::tuple<uint32_t, bool, bool, int, int, QString>;
std::map<Key, QPixmap>& cache()
{
    static std::map<Key, QPixmap> pictures;
    return pictures;
}

} // namespace

// The ratio enters the key in whole hundredths, 1.25 as 125. A size of zero or less gives an empty
// pixmap and adds nothing to the map.
QPixmap elementPixmap(uint32_t command, bool lad, bool plain, int size, qreal ratio)
{
    if (size <= 0)
        return {};
    // The text is part of the key: a new language draws anew.
    const Key key { command, lad, plain, size, int(ratio * 100), boxName(command) };
    auto it = cache().find(key);
    if (it != cache().end())
        return it->second;
    // Rounded to the nearest pixel: 16 at a ratio of 1.25 gives 20 pixels, and so a scale of 1.25.
    const int pixels = int(size * ratio + 0.5);
    QPixmap pm(pixels, pixels);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const qreal scale = pixels / 16.0;
        p.scale(scale, scale);
        paint(p, command, lad, plain, scale);
    }
    // Set after the painter has finished: on a pixmap that already had its ratio, the painter
    // would scale by it a second time.
    pm.setDevicePixelRatio(ratio);
    cache().emplace(key, pm);
    return pm;
}

QPixmap palettePixmap(int bitmapId, int imageIndex, int size, qreal ratio)
{
    const CPaletteBar::Picture picture = CPaletteBar::PictureOf(bitmapId, imageIndex);
    if (picture.command == 0)
        return {};
    return elementPixmap(picture.command, picture.lad, picture.plain, size, ratio);
}

// Unlike boxName, this reads the interface's text alone.
QString elementTip(uint32_t command)
{
    return framework::loadQString(command).section(QLatin1Char('\n'), 0, 0);
}

// Pixmaps already handed out stay valid, since QPixmap shares its data by reference count.
void clearPalettePixmaps()
{
    cache().clear();
}

} // namespace tarlon::shell
