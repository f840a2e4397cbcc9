/*
 * Paints the first status-bar pane as one widget with the message text on top of an optional
 * progress fill. The setters store state and call update(), so the drawing happens later in
 * paintEvent, which takes the text, the bar flag and the fill edge together.
 */
#include "shell/frame/ProgressPane.h"

#include <QPainter>

namespace tarlon::shell {

namespace {
// The filled part of the bar: red 0, green 255, blue 255.
const QColor kFill(0, 255, 255);
const QColor kBack(192, 192, 192);
} // namespace

ProgressPane::ProgressPane(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void ProgressPane::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    update();
}

void ProgressPane::showBar(int fillRight)
{
    m_bar = true;
    m_fillRight = fillRight;
    update();
}

void ProgressPane::hideBar()
{
    if (!m_bar)
        return;
    m_bar = false;
    update();
}

QSize ProgressPane::sizeHint() const
{
    return QSize(200, fontMetrics().height() + 4);
}

QSize ProgressPane::minimumSizeHint() const
{
    return QSize(50, fontMetrics().height() + 4);
}

void ProgressPane::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect inner = innerRect();
    if (m_bar) {
        p.fillRect(inner, kBack);
        QRect filled = inner;
        // fillRight is an exclusive edge, while QRect::right() names the last pixel inside. In a
        // pane 200 wide, 50 fills pixels 1 to 49, 500 is cut to 198, and 1 leaves a width of 0.
        filled.setRight(std::min(m_fillRight, inner.right() + 1) - 1);
        if (filled.width() > 0)
            p.fillRect(filled, kFill);
    }
    p.setPen(palette().color(QPalette::WindowText));
    p.setClipRect(inner);
    p.drawText(inner.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

} // namespace tarlon::shell
