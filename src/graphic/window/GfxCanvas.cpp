/*
 * Turns the events of a scrollable widget into calls on a graphic editor and paints the editor's
 * network into the viewport. Mouse positions become network pixels by adding the scroll bar
 * values, and painting shifts by the same values the other way, so both rest on the same two
 * numbers. A left press stores its cell and point, which the release compares with its own to
 * choose between a click and a selection. The scroll ranges come from the editor's layout and the
 * viewport size, so they are worked out again when either changes.
 */
#include "graphic/window/GfxCanvas.h"

#include "graphic/window/GfxModel.h"
#include "graphic/window/QtGfxPainter.h"

#include "framework/Texts.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QHelpEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <optional>

namespace tarlon::graphic {

GfxCanvas::GfxCanvas(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    // Both bars report each change of value, and the filter lets eventFilter see the mouse buttons
    // pressed and released on them.
    for (QScrollBar* bar : { horizontalScrollBar(), verticalScrollBar() }) {
        connect(bar, &QScrollBar::valueChanged, this, [this] { scrolled(); });
        bar->installEventFilter(this);
    }
}

// Runs for every change of a bar's value, so a scroll made by showArea, scrollStep or a shrinking
// range is reported like one made by the user.
void GfxCanvas::scrolled()
{
    if (m_editor)
        m_editor->onlineStatus().Scrolled();
}

bool GfxCanvas::eventFilter(QObject* watched, QEvent* event)
{
    // The scroll ends when the scroll bar is let go.
    const bool press = event->type() == QEvent::MouseButtonPress;
    // The type is tested before the cast, since only a mouse event has a button. The event is
    // merely observed here and still reaches the bar.
    if (m_editor && (press || event->type() == QEvent::MouseButtonRelease)
        && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        m_editor->onlineStatus().HoldRestart(press);
    return QAbstractScrollArea::eventFilter(watched, event);
}

void GfxCanvas::wheelEvent(QWheelEvent* event)
{
    if (m_editor && m_editor->onlineStatus().running()) {
        // Accepted, so that the wheel event does not travel on to a parent widget.
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void GfxCanvas::setFonts(const QFont& cellFont, const QFont& titleFont)
{
    m_cellFont = cellFont;
    m_titleFont = titleFont;
}

void GfxCanvas::layoutChanged(bool toTop)
{
    // A smaller range pulls the values back into it. The repaint below is still needed, because a
    // layout can change while both values stay the same.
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
    // The largest value brings the page's far edge to the viewport's edge: a page 1200 wide in a
    // viewport of 800 gives 0 to 400, and one of 500 gives 0 to 0.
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
    // The event's rectangle is in viewport coordinates, so the background is filled before the
    // painter is shifted.
    painter.fillRect(event->rect(), QtGfxPainter::colourOf(network.GetElementColor(ColourBackground, false)));
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.translate(-offset);
    QFont cell = m_cellFont;
    // The size is set on a copy, as it follows the editor's current cell font height; Qt takes
    // only pixel sizes above zero.
    cell.setPixelSize(std::max(1, m_editor->cellFontHeight()));
    // The exposed rectangle is moved into network pixels to match the shifted painter: x 20 at
    // scroll value 100 becomes 120.
    QtGfxPainter device(painter, cell, m_titleFont, false, event->rect().translated(offset));
    network.Draw(device);
}

void GfxCanvas::resizeEvent(QResizeEvent* event)
{
    if (m_editor)
        m_editor->onlineStatus().Interrupt();
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRanges();
    // Called last, when the ranges already fit the new viewport size.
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
    if (!m_editor) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    std::optional<GfxKey> key;
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape is handled without KeyDown, so the editor's key handling does not see it.
        m_editor->commands().onCommand(kLevelBackCommand);
        event->accept();
        return;
    case Qt::Key_PageDown:
        key = GfxKey::PageDown;
        break;
    case Qt::Key_PageUp:
        key = GfxKey::PageUp;
        break;
    case Qt::Key_Left:
        key = GfxKey::Left;
        break;
    case Qt::Key_Right:
        key = GfxKey::Right;
        break;
    case Qt::Key_Up:
        key = GfxKey::Up;
        break;
    case Qt::Key_Down:
        key = GfxKey::Down;
        break;
    case Qt::Key_Home:
        key = GfxKey::Home;
        break;
    case Qt::Key_End:
        key = GfxKey::End;
        break;
    case Qt::Key_Tab:
        key = GfxKey::Tab;
        break;
    // Qt reports Shift+Tab as a key of its own.
    case Qt::Key_Backtab:
        key = GfxKey::BackTab;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        key = GfxKey::Return;
        break;
    case Qt::Key_Insert:
        key = GfxKey::Insert;
        break;
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        key = GfxKey::Delete;
        break;
    default:
        break;
    }
    // A key without a mapping, or one KeyDown turns down, goes to the base class, where an arrow
    // key scrolls the area.
    if (key && m_editor->KeyDown(*key, shift, ctrl)) {
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool GfxCanvas::focusNextPrevChild(bool next)
{
    // Tab moves the cursor between the operands, not the focus.
    (void)next;
    // With false Qt delivers Tab to keyPressEvent; with true it would count the key as used up.
    return false;
}

// Moves each bar only as far as needed. QRect's right and bottom are the last pixels inside, hence
// the + 1: with 0 to 99 shown, an area ending at 129 gives 129 - 100 + 1 = 30, which shows 30 to
// 129.
void GfxCanvas::showArea(const QRect& area)
{
    const QRect shown(horizontalScrollBar()->value(), verticalScrollBar()->value(), viewport()->width(),
        viewport()->height());
    if (area.left() < shown.left())
        horizontalScrollBar()->setValue(area.left());
    else if (area.right() > shown.right())
        horizontalScrollBar()->setValue(area.right() - shown.width() + 1);
    if (area.top() < shown.top())
        verticalScrollBar()->setValue(area.top());
    else if (area.bottom() > shown.bottom())
        verticalScrollBar()->setValue(area.bottom() - shown.height() + 1);
}

QPoint GfxCanvas::logicalPoint(const QPoint& pos) const
{
    return pos + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void GfxCanvas::mousePressEvent(QMouseEvent* event)
{
    if (!m_editor) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint at = logicalPoint(event->position().toPoint());
    if (event->button() == Qt::LeftButton) {
        m_editor->network().PointToCell(m_pressRow, m_pressColumn, at.x(), at.y());
        // Kept in network pixels, so the start of a selection stays right when the view scrolls
        // during the drag.
        m_pressAt = at;
        m_pressed = true;
        m_editor->PressAt(at.x(), at.y());
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        m_editor->ShowCellSymbol(at.x(), at.y());
        event->accept();
        return;
    }
    QAbstractScrollArea::mousePressEvent(event);
}

bool GfxCanvas::viewportEvent(QEvent* event)
{
    // Everything but a tool tip request must go on to the base class, which hands the viewport's
    // paint and mouse events to the handlers here.
    if (event->type() != QEvent::ToolTip || !m_editor)
        return QAbstractScrollArea::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QPoint at = logicalPoint(help->pos());
    const QString text = framework::toQString(m_editor->ShownOperandAt(at.x(), at.y()));
    if (!text.isEmpty())
        QToolTip::showText(help->globalPos(), text, viewport());
    else
        QToolTip::hideText();
    return true;
}

// Qt sends the second press of a double click here instead of to mousePressEvent. Without setting
// m_pressed again, the release that follows would be ignored.
void GfxCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_editor) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // The second press moves neither the cursor nor the start of a
        // selection: its release is a click on the first press's cell.
        m_pressed = true;
        event->accept();
        return;
    }
    if (event->button() == Qt::RightButton) {
        const QPoint at = logicalPoint(event->position().toPoint());
        m_editor->EditAt(at.x(), at.y());
        event->accept();
        return;
    }
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

void GfxCanvas::mouseMoveEvent(QMouseEvent* event)
{
    // While the left button is held the selection follows the mouse.
    if (m_editor && m_pressed && (event->buttons() & Qt::LeftButton)) {
        const QPoint at = logicalPoint(event->position().toPoint());
        m_editor->DragTo(at.x(), at.y());
    }
    QAbstractScrollArea::mouseMoveEvent(event);
}

void GfxCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_pressed && m_editor) {
        // Cleared before the editor is called, so a move event arriving during that call no longer
        // drags.
        m_pressed = false;
        // A tool works on a click whose press and release fall on one cell.
        const QPoint at = logicalPoint(event->position().toPoint());
        int row = 0;
        int column = 0;
        m_editor->network().PointToCell(row, column, at.x(), at.y());
        // Press and release in row 2, column 3 are a click, however far the mouse moved within the
        // cell; a release in column 4 selects between the two points.
        if (row == m_pressRow && column == m_pressColumn)
            m_editor->ClickAt(at.x(), at.y());
        else
            m_editor->SelectBetween(m_pressAt.x(), m_pressAt.y(), at.x(), at.y());
        event->accept();
        return;
    }
    QAbstractScrollArea::mouseReleaseEvent(event);
}

bool GfxCanvas::hasScrollBar(bool vertical) const
{
    const QScrollBar* bar = vertical ? verticalScrollBar() : horizontalScrollBar();
    // Judged by the range, not by whether the bar is visible: 0 to 0 means there is nothing to
    // scroll.
    return bar->maximum() > bar->minimum();
}

// A line step is one cell and a page step one viewport, as updateScrollRanges set them; the bar
// keeps the result within its range.
void GfxCanvas::scrollStep(GfxScroll step)
{
    using Action = QAbstractSlider::SliderAction;
    QScrollBar* horizontal = horizontalScrollBar();
    QScrollBar* vertical = verticalScrollBar();
    switch (step) {
    case GfxScroll::LineLeft:
        horizontal->triggerAction(Action::SliderSingleStepSub);
        break;
    case GfxScroll::LineRight:
        horizontal->triggerAction(Action::SliderSingleStepAdd);
        break;
    case GfxScroll::LineUp:
        vertical->triggerAction(Action::SliderSingleStepSub);
        break;
    case GfxScroll::LineDown:
        vertical->triggerAction(Action::SliderSingleStepAdd);
        break;
    case GfxScroll::PageUp:
        vertical->triggerAction(Action::SliderPageStepSub);
        break;
    case GfxScroll::PageDown:
        vertical->triggerAction(Action::SliderPageStepAdd);
        break;
    case GfxScroll::FarLeft:
        horizontal->triggerAction(Action::SliderToMinimum);
        break;
    case GfxScroll::FarRight:
        horizontal->triggerAction(Action::SliderToMaximum);
        break;
    }
}

bool GfxCanvas::pointerPosition(int& x, int& y) const
{
    const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
    // Outside the viewport x and y keep the caller's values.
    if (!viewport()->rect().contains(at))
        return false;
    const QPoint logical = logicalPoint(at);
    x = logical.x();
    y = logical.y();
    return true;
}

void GfxCanvas::movePointer(int x, int y)
{
    // The reverse of logicalPoint: x 250 at scroll value 200 is viewport x 50. A point out of view
    // leaves the pointer where it is.
    const QPoint at = QPoint(x, y) - QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    if (viewport()->rect().contains(at))
        QCursor::setPos(viewport()->mapToGlobal(at));
}

} // namespace tarlon::graphic
