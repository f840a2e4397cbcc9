/*
 * Puts a LineGrid on screen and feeds it the window's input. Qt events become grid keys,
 * characters and cell coordinates; the grid changes its state and calls back, and the callback
 * syncs the scroll bars and schedules a paint, which pulls fresh row contents from the row source.
 * Scroll bars and grid drive one another, so a flag held while syncing breaks that loop. Pixel
 * conversions rest on the cell size taken from the font, so a change of font, size or header must
 * be followed by a new client size for the grid.
 */
#include "linegrid/LineGridWidget.h"

#include "platform/Codepage.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <optional>

namespace tarlon::editor {

namespace {

// Converts a run of cells for drawing. The check keeps substr from throwing when the start lies
// past the end of a short row; a count that runs past the end is simply cut.
QString screenText(const std::string& text, size_t from, size_t count)
{
    if (from >= text.size())
        return {};
    return QString::fromStdString(platform::cp1252ToUtf8(std::string_view(text).substr(from, count)));
}

// An empty result sends keyPressEvent on to its typed-character branch. Return and the keypad's
// Enter become the same grid key.
std::optional<GridKey> gridKeyOf(int key)
{
    switch (key) {
    case Qt::Key_Up: return GridKey::Up;
    case Qt::Key_Down: return GridKey::Down;
    case Qt::Key_PageUp: return GridKey::PageUp;
    case Qt::Key_PageDown: return GridKey::PageDown;
    case Qt::Key_Left: return GridKey::Left;
    case Qt::Key_Right: return GridKey::Right;
    case Qt::Key_Home: return GridKey::Home;
    case Qt::Key_End: return GridKey::End;
    case Qt::Key_Tab: return GridKey::Tab;
    case Qt::Key_Backtab: return GridKey::BackTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return GridKey::Enter;
    case Qt::Key_Backspace: return GridKey::Backspace;
    case Qt::Key_Delete: return GridKey::Delete;
    case Qt::Key_Escape: return GridKey::Escape;
    default: return std::nullopt;
    }
}

} // namespace

// The grid is held by reference and must outlive the widget. It keeps a single repaint and a
// single error callback, so a second widget on the same grid would take both over.
LineGridWidget::LineGridWidget(LineGrid& grid, RowSource rows, QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_grid(grid)
    , m_rows(std::move(rows))
{
    // Slot 0 is the background, 1 the selection and the error flash, 2 the marker of faulty rows;
    // text takes its colours from slot 2 on, in the order fieldColour sets.
    m_colours = { QColor(255, 255, 255), QColor(160, 200, 255), QColor(255, 255, 160), QColor(0, 0, 0),
        QColor(0, 0, 160), QColor(128, 0, 0), QColor(0, 112, 0), QColor(96, 96, 96), QColor(128, 0, 128),
        QColor(0, 112, 112) };
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the viewport before a paint, so paintEvent has to fill the whole area
    // itself, including the partial row at the bottom.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setGridFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_autoScroll.setInterval(100);
    connect(&m_autoScroll, &QTimer::timeout, this, [this] { m_grid.autoScrollTick(); });
    m_grid.setRepaint([this] { gridChanged(); });
    m_grid.setErrorSignal([this](bool beep, bool flash) {
        // Counts the signal even when both beep and flash are off.
        ++m_errorSignals;
        if (beep)
            QApplication::beep();
        if (flash) {
            m_flash = true;
            viewport()->update();
            // Passing this as context drops the call if the widget is destroyed within the 80 ms.
            // A second error in that time does not prolong the flash: the first timer ends it.
            QTimer::singleShot(80, this, [this] {
                m_flash = false;
                viewport()->update();
            });
        }
    });
}

void LineGridWidget::setColours(const std::array<QColor, 10>& colours)
{
    m_colours = colours;
    viewport()->update();
}

// Measures the cell that painting and hit testing divide by. Both sizes are kept at 1 or more so
// that those divisions never meet a zero.
void LineGridWidget::setGridFont(const QFont& font)
{
    m_font = font;
    // Runs of text are drawn with one drawText call from their first cell, so the columns line up
    // only if the font advances every character by the same width as the M measured below.
    m_font.setStyleHint(QFont::TypeWriter);
    m_font.setFixedPitch(true);
    const QFontMetrics metrics(m_font);
    m_lineHeight = std::max(1, metrics.height());
    m_cellWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('M')));
    updateClientSize();
    viewport()->update();
}

QColor LineGridWidget::caretColour(const QColor& below)
{
    // The inverse of the cell, or black or white where the inverse is too
    // close to it (a mid grey).
    const QColor inverse(255 - below.red(), 255 - below.green(), 255 - below.blue());
    const int distance = std::abs(inverse.red() - below.red()) + std::abs(inverse.green() - below.green())
        + std::abs(inverse.blue() - below.blue());
    // White gives black at distance 765 and is inverted. Grey 100 gives 155 at distance 165, too
    // close, so its lightness of 100 picks white; grey 128 picks black.
    if (distance >= 192)
        return inverse;
    return below.lightness() < 128 ? QColor(255, 255, 255) : QColor(0, 0, 0);
}

QColor LineGridWidget::fieldColour(int kind) const
{
    // Kinds do not map straight on to slots: kind 3 uses slot 6, kind 4 goes back to slot 2, the
    // faulty marker's colour, and kind 5 continues with slot 7. Kinds 8 to 15 share one fixed
    // colour and anything else is black.
    static constexpr int kSlot[8] = { 3, 4, 5, 6, 2, 7, 8, 9 };
    if (kind >= 0 && kind < 8)
        return m_colours[size_t(kSlot[kind])];
    if (kind >= 8 && kind < 16)
        return QColor(0, 64, 128);
    return QColor(0, 0, 0);
}

// Counts whole cells only: 405 pixels at a line height of 20 make 20 rows, and the 5 pixels left
// over are covered by the extra row in paintEvent.
void LineGridWidget::updateClientSize()
{
    const QSize size = viewport()->size();
    m_grid.setClientSize(std::max(1, size.height() / m_lineHeight), std::max(1, size.width() / m_cellWidth));
    syncScrollBars();
}

void LineGridWidget::syncScrollBars()
{
    // Setting a range or value can call scrollContentsBy, which would write half-updated bar
    // positions back into the grid while they are still being copied from it.
    m_syncing = true;
    // The range ends at the last line, not at the last full page, so that line can be scrolled up
    // to the top row.
    verticalScrollBar()->setRange(0, std::max(0, m_grid.lineCount() - 1));
    verticalScrollBar()->setPageStep(m_grid.clientRows());
    verticalScrollBar()->setValue(m_grid.topLine());
    // With 100 columns in total and 80 shown, the bar runs from 0 to 20; when everything fits it
    // stays at 0.
    horizontalScrollBar()->setRange(0, std::max(0, m_grid.totalColumns() - m_grid.clientColumns()));
    horizontalScrollBar()->setPageStep(m_grid.clientColumns());
    horizontalScrollBar()->setValue(m_grid.leftColumn());
    m_syncing = false;
}

void LineGridWidget::gridChanged()
{
    syncScrollBars();
    viewport()->update();
    // The heads are drawn relative to the grid's left column, so horizontal scrolling has to
    // repaint them too.
    if (m_header && m_header->isVisible())
        m_header->update();
}

// Ignores the pixel deltas and hands the grid the absolute bar positions, which count lines and
// columns. The repaint is left to the grid's callback.
void LineGridWidget::scrollContentsBy(int, int)
{
    if (m_syncing)
        return;
    m_grid.scrollTo(verticalScrollBar()->value(), horizontalScrollBar()->value());
}

namespace {

// The strip above the rows that shows the status columns' heads.
class HeaderStrip : public QWidget
{
public:
    // The callback does the drawing, so the strip needs no copy of the header text, font or scroll
    // position.
    HeaderStrip(QWidget* parent, std::function<void(QWidget&)> paint)
        : QWidget(parent)
        , m_paint(std::move(paint))
    {
        setObjectName(QStringLiteral("statusHeader"));
    }

protected:
    void paintEvent(QPaintEvent*) override { m_paint(*this); }

private:
    std::function<void(QWidget&)> m_paint;
};

} // namespace

// The strip is created on first use and owned by this widget as its parent. An empty text hides it
// and gives its line back to the rows.
void LineGridWidget::setStatusHeader(const QString& text, int column)
{
    m_statusHeader = text;
    m_headerColumn = column;
    if (!m_header)
        m_header = new HeaderStrip(this, [this](QWidget& strip) { paintHeader(strip); });
    // Must come before placeHeader, which reads the viewport position that these margins
    // determine. The reserved line also costs the grid a row, hence the new client size
    // afterwards.
    setViewportMargins(0, text.isEmpty() ? 0 : m_lineHeight, 0, 0);
    placeHeader();
    updateClientSize();
    viewport()->update();
}

void LineGridWidget::placeHeader()
{
    if (!m_header)
        return;
    const QRect rows = viewport()->geometry();
    // The strip is a sibling of the viewport, so both use the scroll area's coordinates and one
    // line above the viewport's top lands in the reserved margin.
    m_header->setGeometry(rows.left(), rows.top() - m_lineHeight, rows.width(), m_lineHeight);
    m_header->setVisible(!m_statusHeader.isEmpty());
    m_header->update();
}

void LineGridWidget::paintHeader(QWidget& strip)
{
    QPainter p(&strip);
    p.fillRect(strip.rect(), palette().color(QPalette::Button));
    p.setPen(palette().color(QPalette::ButtonText));
    p.setFont(m_font);
    const QFontMetrics metrics(m_font);
    // Scrolls along with the rows: a header at column 90 with left column 10 and cells 8 pixels
    // wide starts at x 640.
    p.drawText((m_headerColumn - m_grid.leftColumn()) * m_cellWidth, metrics.ascent(), m_statusHeader);
    p.drawLine(0, strip.height() - 1, strip.width(), strip.height() - 1);
}

void LineGridWidget::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    placeHeader();
    updateClientSize();
    // Has to follow updateClientSize, because whether the caret is still visible depends on the
    // new number of rows.
    m_grid.keepCaretVisibleAfterResize();
}

// Qt asks here before delivering Tab as a key press; false lets the key reach keyPressEvent, where
// it becomes Tab or BackTab.
bool LineGridWidget::focusNextPrevChild(bool)
{
    // Tab and Shift+Tab move between the fields of a line.
    return false;
}

// Rounds down above the window too, where plain division would round towards zero: at line height
// 20, y -1 and -20 give one line above the top, -21 gives two. The result is not clamped and may
// be negative or past the last line.
int LineGridWidget::lineAt(int y) const
{
    return m_grid.topLine() + (y < 0 ? -1 - (-y - 1) / m_lineHeight : y / m_lineHeight);
}

// Left of the window counts as the first shown column. The clamp needs at least one column in
// total, since its upper bound must not fall below 0.
int LineGridWidget::columnAt(int x) const
{
    return std::clamp(m_grid.leftColumn() + std::max(0, x) / m_cellWidth, 0, m_grid.totalColumns() - 1);
}

void LineGridWidget::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.setFont(m_font);
    const QColor background = m_flash ? m_colours[1] : m_colours[0];
    // One more than the whole rows, for the partly visible row at the bottom.
    const int rows = m_grid.clientRows() + 1;
    const int left = m_grid.leftColumn();
    const int width = viewport()->width();
    const QFontMetrics metrics(m_font);
    const int ascent = metrics.ascent();
    auto cellX = [&](int column) { return (column - left) * m_cellWidth; };
    for (int r = 0; r < rows; ++r) {
        const int line = m_grid.topLine() + r;
        const int y = r * m_lineHeight;
        const QRect rowRect(0, y, width, m_lineHeight);
        // Rows past the last line are just cleared, so the row source is never asked for a line
        // that does not exist.
        if (line >= m_grid.lineCount()) {
            p.fillRect(rowRect, background);
            continue;
        }
        const RowView row = m_rows(line);
        // Background, the selection, the marker of a faulty line.
        p.fillRect(rowRect, m_grid.lineSelected(line) ? m_colours[1] : background);
        int from = 0;
        int to = 0;
        if (!m_grid.lineSelected(line) && m_grid.selectedColumns(line, from, to))
            p.fillRect(QRect(cellX(from), y, (to - from) * m_cellWidth, m_lineHeight), m_colours[1]);
        // Painted after the selection, so on a faulty row the marker hides it.
        if (row.faulty)
            p.fillRect(rowRect, m_colours[2]);
        if (row.errorColumn >= 0)
            p.fillRect(QRect(cellX(row.errorColumn), y, m_cellWidth, m_lineHeight), m_colours[2]);
        // The address column, then the fields in their colours.
        const int base = y + ascent;
        if (row.prefix > 0) {
            p.setPen(fieldColour(0));
            p.drawText(cellX(0), base, screenText(row.text, 0, size_t(row.prefix)));
        }
        // The last entry is an end, not a field: starts 0, 8, 12 make the two fields 0 to 8 and 8
        // to 12. The second test stays within the 16 kinds a row can hold.
        for (size_t i = 0; i + 1 < row.fieldStarts.size() && i < row.fieldKinds.size(); ++i) {
            const int start = row.fieldStarts[i];
            const int end = std::min(row.fieldStarts[i + 1], m_grid.textColumns());
            if (end <= start)
                continue;
            const int x = cellX(row.prefix + start);
            if (x >= width || cellX(row.prefix + end) < 0)
                continue;
            p.setPen(fieldColour(row.fieldKinds[i]));
            p.drawText(x, base, screenText(row.text, size_t(row.prefix + start), size_t(end - start)));
        }
        // While the status heads show, the columns from the status column
        // on are the status's on every row: each statement's values under
        // the heads, and nothing of a row without values (the network
        // line's library field "BIB" stood there like one more head, a row
        // below the others).
        if (!row.status.empty() || !m_statusHeader.isEmpty()) {
            // A fixed status column wins when set; otherwise a row with a status uses its own
            // column, and a row without one is cleared from the header's column on.
            const int column = m_statusColumn >= 0 ? m_statusColumn
                : row.status.empty()                ? m_headerColumn
                                                    : row.statusColumn;
            const QRect statusRect(cellX(column), y, (m_grid.totalColumns() - column) * m_cellWidth, m_lineHeight);
            // Erases field text, selection and marker already drawn in these columns, so it must
            // come after them and before the caret.
            p.fillRect(statusRect, background);
            p.setPen(fieldColour(6));
            p.drawText(cellX(column), base, QString::fromStdString(platform::cp1252ToUtf8(row.status)));
        }
        if (line == m_grid.caretLine()) {
            // The caret in the colour that stands out from the cell below:
            // a bar in insert mode, a block with the character in the
            // cell's colour in overwrite mode; an outline without focus.
            const int x = cellX(m_grid.caretColumn());
            // The selection is either the whole line or the range found above; from and to are
            // both 0 when the whole line was selected.
            const QColor below = m_grid.lineSelected(line) || (from < to && m_grid.caretColumn() >= from
                                                                  && m_grid.caretColumn() < to)
                ? m_colours[1]
                : background;
            const QColor caret = caretColour(below);
            const QRect cell(x, y, m_grid.insertMode() ? 2 : m_cellWidth, m_lineHeight);
            if (!hasFocus()) {
                p.setPen(caret);
                // One less each way because drawRect's outline extends a pixel beyond the
                // rectangle's width and height.
                p.drawRect(QRect(x, y, m_cellWidth - 1, m_lineHeight - 1));
            } else {
                p.fillRect(cell, caret);
                // The block has just covered the character, so it is drawn again on top; past the
                // end of the text there is nothing to redraw.
                if (!m_grid.insertMode() && m_grid.caretColumn() < int(row.text.size())) {
                    p.setPen(below);
                    p.drawText(x, base, screenText(row.text, size_t(m_grid.caretColumn()), 1));
                }
            }
        }
    }
}

void LineGridWidget::keyPressEvent(QKeyEvent* event)
{
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    const bool control = (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0;
    // Compares the modifiers exactly, so Ctrl+Shift+Home is not taken here; with Ctrl down it
    // skips the next two branches as well and goes to the base class.
    if (event->modifiers() == Qt::ControlModifier && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        m_grid.keyToEdge(event->key() == Qt::Key_End);
        event->accept();
        return;
    }
    if (const std::optional<GridKey> key = gridKeyOf(event->key()); key && !control) {
        // The count carries key repeats that were merged into one event, so none of the steps is
        // lost.
        m_grid.keyDown(*key, shift, event->count());
        event->accept();
        return;
    }
    const QString text = event->text();
    // Lets through a single UTF-16 unit from 32 up, which keeps out control characters and
    // surrogate pairs.
    if (!control && text.size() == 1 && text.at(0).unicode() >= 32) {
        const std::string cp = platform::utf8ToCp1252(text.toStdString());
        if (cp.size() == 1) {
            // The cast keeps codes above 127 positive: ü is 252, but would arrive as -4 where char
            // is signed.
            m_grid.typeChar(uint8_t(cp[0]));
            event->accept();
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void LineGridWidget::keyReleaseEvent(QKeyEvent* event)
{
    // Qt reports the modifiers as they are after the release, so letting go of Shift itself counts
    // too.
    if (!(event->modifiers() & Qt::ShiftModifier))
        m_grid.keyUpWithoutShift();
    QAbstractScrollArea::keyReleaseEvent(event);
}

void LineGridWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus();
    const QPoint at = event->position().toPoint();
    m_grid.mousePress(lineAt(at.y()), columnAt(at.x()));
}

void LineGridWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_grid.mouseSelecting())
        return;
    const QPoint at = event->position().toPoint();
    // The edge is judged in pixels, so the partly visible bottom row still counts as inside.
    const int edge = at.y() < 0 ? -1 : (at.y() >= viewport()->height() ? 1 : 0);
    m_grid.mouseMove(lineAt(at.y()), columnAt(at.x()), edge);
    // A resting pointer sends no move events, so the timer keeps the scrolling going. It is not
    // started again while active, as that would restart the interval and constant movement could
    // hold back the tick.
    if (edge != 0 && !m_autoScroll.isActive())
        m_autoScroll.start();
    else if (edge == 0)
        m_autoScroll.stop();
}

void LineGridWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_autoScroll.stop();
    const QPoint at = event->position().toPoint();
    m_grid.mouseRelease(std::max(0, lineAt(at.y())), columnAt(at.x()));
}

} // namespace tarlon::editor
