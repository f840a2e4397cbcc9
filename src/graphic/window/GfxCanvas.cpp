#include "graphic/window/GfxCanvas.h"

#include "graphic/window/GfxModel.h"
#include "graphic/window/QtGfxPainter.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace tarlon::graphic {

GfxCanvas::GfxCanvas(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
}

void GfxCanvas::setFonts(const QFont& cellFont, const QFont& titleFont)
{
    m_cellFont = cellFont;
    m_titleFont = titleFont;
}

void GfxCanvas::layoutChanged(bool toTop)
{
    updateScrollRanges();
    if (toTop) {
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
    }
    viewport()->update();
}

void GfxCanvas::updateScrollRanges()
{
    if (!m_editor)
        return;
    const GfxLayout& layout = m_editor->layout();
    const QSize area = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, layout.pageWidth - area.width()));
    verticalScrollBar()->setRange(0, std::max(0, layout.pageHeight - area.height()));
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setPageStep(area.height());
    horizontalScrollBar()->setSingleStep(std::max(1, layout.cellWidth));
    verticalScrollBar()->setSingleStep(std::max(1, layout.cellHeight));
}

void GfxCanvas::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    if (!m_editor) {
        painter.fillRect(event->rect(), palette().window());
        return;
    }
    GfxNetwork& network = m_editor->network();
    painter.fillRect(event->rect(), QtGfxPainter::colourOf(network.GetElementColor(ColourBackground, false)));
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.translate(-offset);
    QFont cell = m_cellFont;
    cell.setPixelSize(std::max(1, m_editor->cellFontHeight()));
    QtGfxPainter device(painter, cell, m_titleFont, false, event->rect().translated(offset));
    network.Draw(device);
}

void GfxCanvas::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRanges();
    if (m_resized)
        m_resized();
}

void GfxCanvas::scrollContentsBy(int dx, int dy)
{
    (void)dx;
    (void)dy;
    viewport()->update();
}

void GfxCanvas::keyPressEvent(QKeyEvent* event)
{
    if (m_editor && (event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp)) {
        if (event->key() == Qt::Key_PageDown)
            m_editor->NextNetwork();
        else
            m_editor->PreviousNetwork();
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

QPoint GfxCanvas::logicalPoint(const QPoint& pos) const
{
    return pos + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void GfxCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_editor) {
        const QPoint at = logicalPoint(event->position().toPoint());
        m_editor->network().PointToCell(m_pressRow, m_pressColumn, at.x(), at.y());
        m_pressAt = at;
        m_pressed = true;
        event->accept();
        return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void GfxCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_pressed && m_editor) {
        m_pressed = false;
        // A tool works on a click whose press and release fall on one cell.
        const QPoint at = logicalPoint(event->position().toPoint());
        int row = 0;
        int column = 0;
        m_editor->network().PointToCell(row, column, at.x(), at.y());
        if (row == m_pressRow && column == m_pressColumn)
            m_editor->ClickAt(at.x(), at.y());
        else
            m_editor->SelectBetween(m_pressAt.x(), m_pressAt.y(), at.x(), at.y());
        event->accept();
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

} // namespace tarlon::graphic
