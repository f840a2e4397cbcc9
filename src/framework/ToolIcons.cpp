/*
 * Paints tool-bar pictures from an image index, on a grid of 16 x 16 units that is scaled to the
 * size wanted. toolBarIcon() wraps the index in an icon engine that paints on demand, while
 * toolBarPixmap() runs the same engine once into a pixmap. Both end in paintImage(), which picks
 * the drawing and uses the small shape helpers above it. The helpers change the painter's pen,
 * brush and font without restoring them; the engine's paint() saves and restores the painter
 * around the whole picture.
 */
#include "framework/ToolIcons.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

namespace tarlon::framework {

namespace {

// Pictures on a 16 x 16 grid.
const QColor kInk(40, 40, 40);
const QColor kPaper(255, 255, 255);
const QColor kBlue(30, 90, 200);
const QColor kGreen(20, 150, 40);
const QColor kRed(200, 30, 30);
const QColor kYellow(240, 200, 40);

// The outline uses the pen set by the caller; the corner at the top right is cut off between (10,
// 1.5) and (13, 4.5).
void sheet(QPainter& p)
{
    QPainterPath path;
    path.moveTo(3, 1.5);
    path.lineTo(10, 1.5);
    path.lineTo(13, 4.5);
    path.lineTo(13, 14.5);
    path.lineTo(3, 14.5);
    path.closeSubpath();
    p.setBrush(kPaper);
    p.drawPath(path);
}

// Centres the text in the whole grid, so it suits only pictures whose middle is the grid's middle.
// The pen keeps the text's colour afterwards; a caller that goes on drawing lines must set it
// again.
void label(QPainter& p, const QString& text, const QColor& colour, qreal size = 7)
{
    QFont f = p.font();
    // Font sizes are whole grid units here: 7.5 becomes 7.
    f.setPixelSize(int(size));
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, text);
}

void letters(QPainter& p, const QString& text, const QColor& colour)
{
    p.setBrush(QColor(235, 235, 235));
    p.drawRoundedRect(QRectF(0.5, 2.5, 15, 11), 2, 2);
    // Three letters such as "STL" take the smaller size to fit into the frame.
    label(p, text, colour, text.size() > 2 ? 6 : 7.5);
}

void triangle(QPainter& p, const QColor& colour)
{
    QPolygonF t;
    t << QPointF(4, 2.5) << QPointF(13, 8) << QPointF(4, 13.5);
    p.setBrush(colour);
    p.drawPolygon(t);
}

void square(QPainter& p, const QColor& colour)
{
    p.setBrush(colour);
    p.drawRect(QRectF(3.5, 3.5, 9, 9));
}

void arrow(QPainter& p, bool left)
{
    QPainterPath path;
    if (left) {
        path.moveTo(12.5, 12);
        path.cubicTo(13, 5, 8, 4, 4.5, 6.5);
        // The curve is an open path; with a brush set, the area under it would be filled.
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        QPolygonF head;
        head << QPointF(2, 8) << QPointF(6, 3.5) << QPointF(7, 8.5);
        p.setBrush(kInk);
        p.drawPolygon(head);
    } else {
        path.moveTo(3.5, 12);
        path.cubicTo(3, 5, 8, 4, 11.5, 6.5);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        QPolygonF head;
        head << QPointF(14, 8) << QPointF(10, 3.5) << QPointF(9, 8.5);
        p.setBrush(kInk);
        p.drawPolygon(head);
    }
}

// A PLC (a module with its LED) at the right and a straight arrow: into it,
// or out of it to the left.
void plcTransfer(QPainter& p, bool into)
{
    p.setBrush(QColor(200, 200, 200));
    p.drawRect(QRectF(9.5, 1.5, 5, 13));
    p.setBrush(kGreen);
    p.drawRect(QRectF(11, 3, 2, 2));
    p.drawLine(QPointF(10.5, 8.5), QPointF(13.5, 8.5));
    p.drawLine(QPointF(10.5, 11.5), QPointF(13.5, 11.5));
    p.setPen(QPen(kBlue, 1.5));
    // The shaft ends inside the head, which is drawn over it. Going in, the shaft runs from 1 to
    // 5.5 and the tip is at 8.5, just before the module's edge at 9.5; going out, the tip is at
    // 0.5.
    p.drawLine(QPointF(into ? 1 : 3.5, 8), QPointF(into ? 5.5 : 8.5, 8));
    QPolygonF head;
    if (into)
        head << QPointF(5, 4.5) << QPointF(8.5, 8) << QPointF(5, 11.5);
    else
        head << QPointF(4, 4.5) << QPointF(0.5, 8) << QPointF(4, 11.5);
    // The thinner pen keeps the outline from making the head larger and blunter.
    p.setPen(QPen(kBlue, 1));
    p.setBrush(kBlue);
    p.drawPolygon(head);
}

void paintImage(QPainter& p, int image)
{
    // This is the pen for every picture that sets none itself. Many coordinates end in .5 so that
    // a line one unit wide covers exactly one pixel row or column at 16 x 16.
    p.setPen(QPen(kInk, 1));
    switch (image) {
    case 0: // new
        sheet(p);
        break;
    case 1: // open
        p.setBrush(kYellow);
        p.drawRect(QRectF(1.5, 5.5, 13, 8));
        p.drawRect(QRectF(1.5, 3.5, 5, 2));
        break;
    case 2: // save
        p.setBrush(kBlue);
        p.drawRect(QRectF(2.5, 2.5, 11, 11));
        p.setBrush(kPaper);
        p.drawRect(QRectF(4.5, 2.5, 7, 4));
        p.drawRect(QRectF(5.5, 9.5, 5, 4));
        break;
    case 3: // cut
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2.5, 9.5, 4, 4));
        p.drawEllipse(QRectF(9.5, 9.5, 4, 4));
        p.drawLine(QPointF(5.5, 9.5), QPointF(11, 2));
        p.drawLine(QPointF(10.5, 9.5), QPointF(5, 2));
        break;
    case 4: // copy
        p.setBrush(kPaper);
        p.drawRect(QRectF(2.5, 1.5, 8, 10));
        // The second sheet is filled and drawn last, so it hides the part of the first one behind
        // it.
        p.drawRect(QRectF(5.5, 4.5, 8, 10));
        break;
    case 5: // paste
        p.setBrush(QColor(170, 120, 60));
        p.drawRect(QRectF(2.5, 2.5, 9, 12));
        p.setBrush(kPaper);
        p.drawRect(QRectF(7.5, 6.5, 7, 8));
        break;
    case 6: // print
        p.setBrush(kPaper);
        p.drawRect(QRectF(4.5, 1.5, 7, 5));
        p.setBrush(QColor(180, 180, 180));
        p.drawRect(QRectF(1.5, 6.5, 13, 6));
        p.setBrush(kPaper);
        p.drawRect(QRectF(4.5, 10.5, 7, 4));
        break;
    case 7: // PLC start
        triangle(p, kGreen);
        break;
    case 8: // PLC stop
        square(p, kRed);
        break;
    case 9:
        letters(p, QStringLiteral("M"), kBlue);
        break;
    case 10: // status on
        triangle(p, kBlue);
        break;
    case 11: // status off
        square(p, kBlue);
        break;
    case 12:
        letters(p, QStringLiteral("STL"), kInk);
        break;
    case 15: // reload
        arrow(p, false);
        break;
    case 16: // help
        p.setBrush(kBlue);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        label(p, QStringLiteral("?"), kPaper, 10);
        break;
    case 17: { // context help: the pointer and its question
        p.setBrush(kBlue);
        p.drawEllipse(QRectF(6.5, 0.5, 9, 9));
        // label() would centre the question mark in the whole grid, so it is placed in the
        // circle's rectangle here.
        QFont f = p.font();
        f.setPixelSize(8);
        f.setBold(true);
        p.setFont(f);
        p.setPen(kPaper);
        p.drawText(QRectF(6.5, 0.5, 9, 9), Qt::AlignCenter, QStringLiteral("?"));
        // Back to ink, as the pen still has the paper colour of the question mark and the
        // pointer's outline would vanish.
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPaper);
        QPainterPath pointer;
        pointer.moveTo(1.5, 5.5);
        pointer.lineTo(1.5, 15);
        pointer.lineTo(4, 12.5);
        pointer.lineTo(6, 15.5);
        pointer.lineTo(7.5, 14.5);
        pointer.lineTo(5.5, 11.5);
        pointer.lineTo(8.5, 11.5);
        pointer.closeSubpath();
        p.drawPath(pointer);
        break;
    }
    case 18:
        letters(p, QStringLiteral("<"), kInk);
        break;
    case 19:
        letters(p, QStringLiteral(">"), kInk);
        break;
    case 20:
        letters(p, QStringLiteral("NW-"), kInk);
        break;
    case 21:
        letters(p, QStringLiteral("NW+"), kInk);
        break;
    case 22: // find
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kInk, 1.5));
        p.drawEllipse(QRectF(2.5, 2.5, 8, 8));
        p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
        break;
    case 24:
        letters(p, QStringLiteral("ST"), kGreen);
        break;
    case 26:
        letters(p, QStringLiteral("REF"), kInk);
        break;
    case 28:
        letters(p, QStringLiteral("FBD"), kInk);
        break;
    case 29:
        letters(p, QStringLiteral("LAD"), kInk);
        break;
    case 30:
        letters(p, QStringLiteral("S7"), kBlue);
        break;
    case 32:
        letters(p, QStringLiteral("S5"), kGreen);
        break;
    case 33: // undo
        p.setPen(QPen(kInk, 1.5));
        arrow(p, true);
        break;
    case 34: // redo
        p.setPen(QPen(kInk, 1.5));
        arrow(p, false);
        break;
    case 45:
        letters(p, QStringLiteral("IO"), kInk);
        break;
    case tool_image::kFromPlc:
        plcTransfer(p, false);
        break;
    case tool_image::kIntoPlc:
        plcTransfer(p, true);
        break;
    default:
        // Images 36 to 44 show the digits 1 to 9; image 40, for example, shows 5.
        if (image >= 36 && image <= 44) {
            letters(p, QString::number(image - 35), QColor(120, 60, 160));
            break;
        }
        // Indices without a picture, such as 13, get the empty frame, so the button stays visible.
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(1.5, 1.5, 13, 13));
        break;
    }
}

// Holds nothing but the image index and paints afresh at each size asked for, so no scaled bitmap
// is involved.
class ToolIconEngine : public QIconEngine
{
public:
    explicit ToolIconEngine(int image)
        : m_image(image)
    {
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        // A rectangle 32 pixels wide gives the factor 2; from here on the drawing code works in
        // grid units only.
        painter->scale(rect.width() / 16.0, rect.height() / 16.0);
        // Only the disabled mode looks different; active and selected icons are painted like
        // normal ones, and the on/off state is ignored.
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.35);
        paintImage(*painter, m_image);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm(size);
        // A new pixmap has undefined content, so it is cleared before the picture is painted on
        // it.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }
    QIconEngine* clone() const override { return new ToolIconEngine(m_image); }

private:
    int m_image;
};

} // namespace

QIcon toolBarIcon(int image)
{
    // QIcon takes ownership of the engine and deletes it.
    return QIcon(new ToolIconEngine(image));
}

QPixmap toolBarPixmap(int image, int size, qreal ratio)
{
    // Size 16 at ratio 1.5 gives 24 real pixels.
    const int pixels = int(size * ratio);
    QPixmap pm(pixels, pixels);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        ToolIconEngine(image).paint(&p, QRect(0, 0, pixels, pixels), QIcon::Normal, QIcon::Off);
    }
    // Set only after painting: with the ratio already in force, the painter would count in logical
    // units and the 24-unit picture would run beyond the pixmap.
    pm.setDevicePixelRatio(ratio);
    return pm;
}

} // namespace tarlon::framework
