#pragma once

// The drawing area of a graphic editor: one widget on QAbstractScrollArea
// that paints only the visible part of the shown network through the
// network's own drawing, scrolls over the layout's page and tells its
// editor when its size changed (the fit-to-window zoom follows it).

#include <QAbstractScrollArea>
#include <QFont>

#include <functional>

namespace tarlon::graphic {

class GfxEditor;
enum class GfxScroll : uint8_t;

class GfxCanvas : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit GfxCanvas(QWidget* parent = nullptr);

    // The editor shown; null while there is none (its document went).
    void setEditor(GfxEditor* editor) { m_editor = editor; }
    void setFonts(const QFont& cellFont, const QFont& titleFont);
    const QFont& cellFont() const { return m_cellFont; }
    const QFont& titleFont() const { return m_titleFont; }
    // After a change of the layout: the scroll ranges again, and a repaint.
    void layoutChanged(bool toTop);
    // Scrolls an area of the network (its pixels) into view.
    void showArea(const QRect& area);
    // Called when the size changed.
    void setResized(std::function<void()> resized) { m_resized = std::move(resized); }
    // The scroll bars as the editor asks for them.
    bool hasScrollBar(bool vertical) const;
    void scrollStep(GfxScroll step);
    // The mouse pointer in the network's pixels; false when it is not over
    // the drawing area. movePointer puts it on a point that is in view.
    bool pointerPosition(int& x, int& y) const;
    void movePointer(int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    // A resize or a scroll interrupts a running online status, which starts
    // again on what is then in view (after a scroll once the scroll bar is
    // let go); the mouse wheel does not scroll while the status runs.
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // Esc goes one function-key level back; the cursor and page keys,
    // Tab, Return, Insert and Delete are the editor's (Ctrl with Page Down
    // and Page Up shows the next and the previous network).
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    // A click of the left button whose press and release fall on one cell
    // uses the editor's tool there (above the grid: the network's title); a
    // drag from one cell to another selects the cells between; the second
    // press of a double click keeps the cell of the first. The right button
    // shows the cell's operand information, its double click edits the
    // element.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // A tip with the whole operand over a cell that shows one (its text is
    // cut with an ellipsis where it is longer than the cell).
    bool viewportEvent(QEvent* event) override;

private:
    void updateScrollRanges();
    void scrolled();
    // A point of the viewport in the network's pixels.
    QPoint logicalPoint(const QPoint& pos) const;

    GfxEditor* m_editor = nullptr;
    QFont m_cellFont;
    QFont m_titleFont;
    std::function<void()> m_resized;
    bool m_pressed = false;
    int m_pressRow = 0;
    int m_pressColumn = 0;
    QPoint m_pressAt;
};

} // namespace tarlon::graphic
