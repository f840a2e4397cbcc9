/*
 * Holds the caret, the scroll position and the selection of a grid of lines, and turns keys and
 * mouse positions into changes of them. The text itself lies behind hook methods: LeaveLine and
 * PlaceCaret can refuse a caret move, and OnLineChar receives the typed characters. A read-only
 * grid asks SelectLine instead of PlaceCaret and skips the column hooks for keys. Key handling
 * first moves the caret, then adjusts the selection from the result, then scrolls and repaints,
 * and that order matters because the selection is computed from the new caret.
 */
#include "linegrid/LineGrid.h"

#include "platform/Codepage.h"

#include <algorithm>

namespace tarlon::editor {

// Printable ASCII and 167, the section sign, are accepted in either case; 127 to 255 need
// umlautsAllowed.
bool IsEditorChar(int ch, bool umlautsAllowed)
{
    if (ch >= 32 && ch <= 126)
        return true;
    if (ch == 167)
        return true;
    return umlautsAllowed && ch >= 127 && ch <= 255;
}

// With dosUmlauts the stored text is in the DOS code page and the screen text in the Windows one.
// ToScreenChar is the way back, so each character must pass exactly one of the two per direction.
char ToStoredChar(char c, const GridSettings& settings)
{
    return settings.dosUmlauts ? platform::windowsToDosChar(c) : c;
}

char ToScreenChar(char c, const GridSettings& settings)
{
    return settings.dosUmlauts ? platform::dosToWindowsChar(c) : c;
}

LineGrid::LineGrid() = default;

void LineGrid::SetLineCount(int count)
{
    // At least one line remains, which keeps m_lineCount - 1 usable as an upper limit in the
    // clamps. A shorter list also pulls the top line back: with 5 lines left, a top of 8 becomes
    // 4. The caret is not adjusted here.
    m_lineCount = std::max(1, count);
    if (m_topLine > m_lineCount - 1)
        m_topLine = m_lineCount - 1;
}

void LineGrid::setColumns(int text, int extra)
{
    m_textColumns = std::max(1, text);
    m_extraColumns = std::max(0, extra);
}

void LineGrid::setClientSize(int rows, int columns)
{
    // A window of no size counts as one row and one column, so no page or window computation works
    // with zero.
    m_clientRows = std::max(1, rows);
    m_clientColumns = std::max(1, columns);
}

void LineGrid::scrollTo(int top, int left)
{
    // The last line may stand at the top of the window, with empty rows below it. To the side the
    // last column stops at the right edge: 100 columns with 80 shown allow a left column of at
    // most 20.
    m_topLine = std::clamp(top, 0, m_lineCount - 1);
    m_leftColumn = std::clamp(left, 0, std::max(0, totalColumns() - m_clientColumns));
    repaint();
}

int LineGrid::lastVisibleLine() const
{
    return std::min(m_lineCount - 1, m_topLine + m_clientRows - 1);
}

void LineGrid::keepCaretVisibleAfterResize()
{
    if (m_caretLine >= m_topLine && m_caretLine <= m_topLine + m_clientRows - 1)
        return;
    const int column = m_caretColumn;
    // The caret is first offered the top visible line, which fits the window as it stands. If a
    // hook refuses, the window goes to the caret instead, with a third of the rows above it: 10 of
    // 30.
    if (!GotoPos(m_topLine, column)) {
        scrollTo(std::max(0, m_caretLine - m_clientRows / 3), m_leftColumn);
        GotoPos(m_caretLine, column);
    }
    repaint();
}

int LineGrid::clampColumn(int column) const
{
    return std::clamp(column, 0, totalColumns() - 1);
}

void LineGrid::SignalError()
{
    if (m_errorSignal)
        m_errorSignal(m_settings.errorBeep, m_settings.errorBlink);
}

// ---- selection ----

void LineGrid::ClearSelection()
{
    m_selectionExists = false;
    m_selStart = {};
    m_selEnd = {};
    repaint();
}

// Marks whole lines, from column 0 of the start to the last column of the end. A negative line
// means that end is not set yet; the caret line then serves as both, so one call already selects a
// line.
void LineGrid::SetSelStartAtCaret()
{
    m_selStart = { m_caretLine, 0 };
    if (m_selEnd.line < 0)
        m_selEnd = { m_caretLine, totalColumns() - 1 };
    else
        m_selEnd.column = totalColumns() - 1;
    m_selectionExists = true;
    repaint();
}

void LineGrid::SetSelEndAtCaret()
{
    m_selEnd = { m_caretLine, totalColumns() - 1 };
    if (m_selStart.line < 0)
        m_selStart = { m_caretLine, 0 };
    else
        m_selStart.column = 0;
    m_selectionExists = true;
    repaint();
}

void LineGrid::setSelection(GridPoint start, GridPoint end)
{
    m_selStart = start;
    m_selEnd = end;
    // A negative line at either end means no selection.
    m_selectionExists = start.line >= 0 && end.line >= 0;
    repaint();
}

bool LineGrid::selectedColumns(int line, int& from, int& to) const
{
    // While the mouse drags, m_selectionExists is still false, so m_mouseSelecting has to count as
    // well. lineSelected tests the same pair.
    if (!(m_selectionExists || m_mouseSelecting) || m_selStart.line < 0)
        return false;
    if (m_selStart.line == m_selEnd.line) {
        if (line != m_selStart.line)
            return false;
        // The ends may lie in either order: columns 7 and 3 give 3 to 7. Two equal columns are an
        // empty span and return false.
        from = std::min(m_selStart.column, m_selEnd.column);
        to = std::max(m_selStart.column, m_selEnd.column);
        return from < to;
    }
    if (!lineSelected(line))
        return false;
    from = 0;
    to = totalColumns();
    return true;
}

bool LineGrid::lineSelected(int line) const
{
    // A selection inside one line answers false here, because it may cover part of the line;
    // selectedColumns reports its columns.
    if (!(m_selectionExists || m_mouseSelecting) || m_selStart.line < 0 || m_selStart.line == m_selEnd.line)
        return false;
    const int low = std::min(m_selStart.line, m_selEnd.line);
    const int high = std::max(m_selStart.line, m_selEnd.line);
    return line >= low && line <= high;
}

// ---- keys ----

void LineGrid::keepLineVisible(int line)
{
    if (line < m_topLine)
        m_topLine = line;
    else if (line > m_topLine + m_clientRows - 1)
        m_topLine = line - m_clientRows + 1;
    m_topLine = std::clamp(m_topLine, 0, m_lineCount - 1);
}

void LineGrid::keepColumnVisible()
{
    // Scrolls sideways by a third of the width, so the window does not move again with each
    // further character. With 60 columns from 40 on, a caret at 99 moves the left column to 60 if
    // the grid is wide enough.
    const int third = std::max(1, m_clientColumns / 3);
    if (m_caretColumn < m_leftColumn + 1 && m_leftColumn > 0)
        m_leftColumn = std::max(0, m_leftColumn - third);
    else if (m_caretColumn >= m_leftColumn + m_clientColumns - 1)
        m_leftColumn = std::min(std::max(0, totalColumns() - m_clientColumns), m_leftColumn + third);
    // A caret still left of the window after that step becomes the first column shown.
    if (m_caretColumn < m_leftColumn)
        m_leftColumn = m_caretColumn;
}

// Asks the hook before anything changes here; on false this method has set neither the caret line
// nor the top line.
bool LineGrid::moveToLine(int target, GridKey key)
{
    const int from = m_caretLine;
    // Keys are reported from 0x100 up, above the one-byte character codes, so a hook can tell them
    // apart. Enter is passed as its character.
    const int code = key == GridKey::Enter ? kCharEnter : int(key) + 0x100;
    if (m_readOnly ? !SelectLine(from, target) : !PlaceCaret(target, m_caretColumn, code))
        return false;
    const int third = std::max(1, m_clientRows / 3);
    // At the edge of the window the view jumps by a third, 10 of 30 rows, so that the next lines
    // in the direction of travel are in sight.
    if (key == GridKey::Up && target <= m_topLine)
        m_topLine = std::max(0, m_topLine - third);
    else if ((key == GridKey::Down || key == GridKey::Enter) && target >= m_topLine + m_clientRows - 1)
        m_topLine = std::min(m_lineCount - 1, m_topLine + third);
    m_caretLine = target;
    keepLineVisible(target);
    return true;
}

// Expects the caret to have moved already. Vertical keys select whole lines, the others columns
// within the caret line.
void LineGrid::extendKeyboardSelection(GridKey key, int lines, int fromColumn)
{
    const bool vertical = key == GridKey::Up || key == GridKey::Down || key == GridKey::PageUp || key == GridKey::PageDown;
    if (vertical) {
        if (m_keyboardSelecting) {
            m_selEnd.line = m_caretLine;
            m_selStart.column = 0;
            m_selEnd.column = totalColumns() - 1;
        } else {
            const bool up = key == GridKey::Up || key == GridKey::PageUp;
            const int start = up ? std::min(m_lineCount - 1, m_caretLine + lines) : std::max(0, m_caretLine - lines);
            m_selStart = { start, 0 };
            m_selEnd = { m_caretLine, totalColumns() - 1 };
            m_keyboardSelecting = true;
        }
    } else {
        if (m_keyboardSelecting) {
            m_selEnd.column = m_caretColumn;
        } else {
            // The selection starts where the caret stood before the key.
            m_selStart = { m_caretLine, std::clamp(fromColumn, 0, totalColumns() - 1) };
            m_selEnd = { m_caretLine, m_caretColumn };
            m_keyboardSelecting = true;
        }
        OnSelectionChanged(m_caretLine);
    }
    m_selectionExists = true;
}

void LineGrid::keyDown(GridKey key, bool shift, int repeat)
{
    m_lastKey = int(key) + 0x100;
    const int line = m_caretLine;
    const int column = m_caretColumn;
    // One row less than the window, so a line of the old page stays in view: 20 rows move by 19.
    const int pageRows = std::max(1, m_clientRows - 1);
    bool moved = false;
    bool selects = false; // the key extends the selection with Shift
    bool clears = false;
    switch (key) {
    case GridKey::Up:
        selects = true;
        // A held key arrives with a repeat count, which moves a read-only grid by that many lines
        // at once. An editable grid goes one line per call.
        if (line > 0)
            moved = moveToLine(m_readOnly ? std::max(0, line - std::max(1, repeat)) : line - 1, key);
        break;
    case GridKey::Down: {
        selects = true;
        const int target = m_readOnly ? std::min(line + std::max(1, repeat), m_lineCount - 1) : line + 1;
        if (target < m_lineCount && target != line)
            moved = moveToLine(target, key);
        break;
    }
    case GridKey::PageUp: {
        selects = true;
        const int target = std::max(0, line - pageRows);
        if (moveToLine(target, key)) {
            moved = true;
            // The window moves by the same page as the caret, which keeps the caret in about the
            // same row; keepLineVisible corrects this near the ends.
            m_topLine = std::max(0, m_topLine - pageRows);
            keepLineVisible(target);
        }
        break;
    }
    case GridKey::PageDown: {
        selects = true;
        const int target = std::min(m_lineCount - 1, line + pageRows);
        if (moveToLine(target, key)) {
            moved = true;
            m_topLine = std::min(m_lineCount - 1, m_topLine + pageRows);
            keepLineVisible(target);
        }
        break;
    }
    case GridKey::Left:
        selects = true;
        // The read-only test comes first, so LeaveLine is asked in an editable grid alone, where
        // it can hold the caret in its column.
        if (column > 0 && (m_readOnly || LeaveLine(column, column - 1))) {
            m_caretColumn = column - 1;
            moved = true;
        }
        break;
    case GridKey::Right:
        selects = true;
        if (column + 1 < totalColumns() && (m_readOnly || LeaveLine(column, column + 1))) {
            m_caretColumn = column + 1;
            moved = true;
        }
        break;
    // Home and End with Shift select to the start or end of the line's
    // text, as the arrows do; without Shift they clear the selection.
    case GridKey::Home: {
        selects = shift;
        clears = !shift;
        int target = 0;
        // The hook may change target, and LeaveLine then judges the changed column, so the two
        // must be asked in this order.
        if (m_readOnly || (GetFirstColumn(target) == 1 && LeaveLine(column, target) == 1)) {
            moved = target != column;
            m_caretColumn = target;
        }
        break;
    }
    case GridKey::End: {
        selects = shift;
        clears = !shift;
        int target = m_textColumns;
        if (m_readOnly || (GetLastColumn(target) == 1 && LeaveLine(column, target) == 1)) {
            // The start value m_textColumns lies one past the last text column, so the result is
            // limited to the last column of the grid.
            target = std::min(target, totalColumns() - 1);
            moved = target != column;
            m_caretColumn = target;
        }
        break;
    }
    // Tab and BackTab set neither selects nor clears, so a selection survives them.
    case GridKey::Tab: {
        int target = m_textColumns;
        if (m_readOnly || (GetNextFieldColumn(target) == 1 && LeaveLine(column, target) == 1))
            m_caretColumn = std::min(target, totalColumns() - 1);
        break;
    }
    case GridKey::BackTab: {
        int target = 0;
        if (m_readOnly || (GetPrevFieldColumn(target) == 1 && LeaveLine(column, target) == 1))
            m_caretColumn = target;
        break;
    }
    case GridKey::Enter:
        clears = true;
        // An editable view asks its hook also beyond the last line (the
        // line is committed there and the move refused).
        if (line + 1 < m_lineCount || !m_readOnly) {
            if (moveToLine(line + 1, key)) {
                int target = 0;
                if (m_readOnly || (GetFirstColumn(target) == 1 && LeaveLine(m_caretColumn, target) == 1))
                    m_caretColumn = target;
            }
        }
        break;
    case GridKey::Backspace:
        // The hook also receives Backspace at column 0, but the caret steps back from a column
        // above 0 alone.
        if (!m_readOnly && OnLineChar(kCharBackspace, column) && column > 0)
            m_caretColumn = column - 1;
        break;
    case GridKey::Delete:
        if (m_selectionExists)
            OnCutRequested();
        else if (!m_readOnly)
            OnLineChar(kCharDelete, column);
        break;
    case GridKey::Escape:
        OnEscape();
        break;
    }
    // With Shift a key that did not move the caret leaves the selection as it is. Without Shift
    // the selection goes even if the caret stayed.
    if (selects) {
        if (shift) {
            if (moved) {
                const bool page = key == GridKey::PageUp || key == GridKey::PageDown;
                extendKeyboardSelection(key, page ? std::max(1, m_clientRows - 2) : 1, column);
            }
        } else if (m_selectionExists) {
            m_selectionExists = false;
            m_selStart = {};
            m_selEnd = {};
        }
    } else if (clears && m_selectionExists) {
        m_selectionExists = false;
        m_selStart = {};
        m_selEnd = {};
    }
    keepColumnVisible();
    repaint();
}

void LineGrid::keyToEdge(bool last)
{
    // The hook sees the jump as a page key, since moveToLine derives its code from key.
    const GridKey key = last ? GridKey::PageDown : GridKey::PageUp;
    m_lastKey = int(key) + 0x100;
    const int target = last ? m_lineCount - 1 : 0;
    if (target >= 0 && target != m_caretLine)
        moveToLine(target, key);
    keepColumnVisible();
    // The selection is dropped even when the caret was already there or the hook refused the move.
    ClearSelection();
}

void LineGrid::typeChar(int ch)
{
    m_lastKey = ch;
    // Umlauts that may not be stored are typed as two letters: 196 becomes A and e. The nested
    // calls end at once, because the letters of the pairs are not in the table.
    if (!m_settings.umlautsAllowed) {
        const char* pair = nullptr;
        switch (ch) {
        case 196: pair = "Ae"; break;
        case 214: pair = "Oe"; break;
        case 220: pair = "Ue"; break;
        case 228: pair = "ae"; break;
        case 246: pair = "oe"; break;
        case 252: pair = "ue"; break;
        case 223: pair = "ss"; break;
        default: break;
        }
        if (pair) {
            typeChar(pair[0]);
            typeChar(pair[1]);
            return;
        }
    }
    // A control key is ignored silently; any other refused character gives the error signal.
    if (m_readOnly || !IsEditChar(ch)) {
        if (!IsControlKey(ch))
            SignalError();
        return;
    }
    // Typing over a selection replaces it: the selected text goes and the
    // character is inserted where it stood, also in overwrite mode.
    bool replaced = false;
    if (m_selectionExists && OnReplaceSelection()) {
        replaced = true;
        m_selectionExists = false;
        m_keyboardSelecting = false;
        m_selStart = {};
        m_selEnd = {};
    }
    // Read after the replacement, because removing the selected text may have moved the caret.
    const int column = m_caretColumn;
    const bool insertBefore = m_insertMode;
    // Insert mode is switched on for this one character and set back right after the hook, so the
    // user's mode is kept.
    if (replaced)
        m_insertMode = true;
    const int typed = OnLineChar(ch, column);
    m_insertMode = insertBefore;
    if (typed && LeaveLine(column, column + 1) == 1) {
        if (column + 1 < totalColumns() && LeaveLine(column, column + 1))
            m_caretColumn = column + 1;
        if (m_selectionExists) {
            m_selectionExists = false;
            m_selStart = {};
            m_selEnd = {};
        }
    }
    keepColumnVisible();
    repaint();
}

// ---- mouse ----

void LineGrid::mousePress(int line, int column)
{
    // A second press during a drag is ignored, which keeps the start point of the running
    // selection.
    if (m_mouseSelecting)
        return;
    const GridPoint at { std::clamp(line, 0, m_lineCount - 1), clampColumn(column) };
    // Both ends start on the same point, so a release at that point counts as a plain click. The
    // caret itself stays put until the release.
    m_selStart = at;
    m_selEnd = at;
    m_selectionExists = false;
    m_mouseSelecting = true;
    m_lastMouseLine = at.line;
    m_lastMouseColumn = at.column;
    m_lastEdge = 0;
    m_leftStartLine = false;
    repaint();
}

void LineGrid::extendMouseSelection(int line, int column)
{
    // Kept to the visible lines; going further is the work of mouseMove and autoScrollTick, which
    // scroll before they call this.
    line = std::clamp(line, std::max(0, m_topLine), lastVisibleLine());
    column = clampColumn(column);
    if (line == m_selStart.line && !m_leftStartLine) {
        m_selEnd.column = column;
    } else {
        // Once the mouse has left the start line the selection stays whole
        // lines for the rest of the drag.
        m_leftStartLine = true;
        m_selStart.column = 0;
        m_selEnd.column = totalColumns() - 1;
    }
    m_selEnd.line = line;
    repaint();
}

void LineGrid::mouseMove(int line, int column, int edge)
{
    if (!m_mouseSelecting)
        return;
    m_autoScroll = edge;
    const bool taller = m_lineCount > m_clientRows;
    // Reaching an edge is just noted the first time; a further move at the same edge scrolls one
    // line. The sign of edge is the direction, negative for up.
    if (edge != 0 && edge == m_lastEdge && taller)
        scrollLines(edge);
    m_lastEdge = edge;
    m_lastMouseLine = line;
    m_lastMouseColumn = column;
    extendMouseSelection(line, column);
}

void LineGrid::autoScrollTick()
{
    if (!m_mouseSelecting || m_autoScroll == 0)
        return;
    // Each tick scrolls two lines, so the selection grows while the mouse rests at the edge. It is
    // then drawn out to the first or last visible line.
    if (m_lineCount > m_clientRows)
        scrollLines(2 * m_autoScroll);
    extendMouseSelection(m_autoScroll < 0 ? m_topLine : lastVisibleLine(), m_lastMouseColumn);
}

void LineGrid::mouseRelease(int line, int column)
{
    if (!m_mouseSelecting)
        return;
    m_autoScroll = 0;
    m_mouseSelecting = false;
    m_lastKey = 0;
    line = std::clamp(line, 0, m_lineCount - 1);
    column = clampColumn(column);
    m_selStart.line = std::clamp(m_selStart.line, 0, m_lineCount - 1);
    m_selEnd.line = std::clamp(m_selEnd.line, 0, m_lineCount - 1);
    // A press and release on one point leave no selection.
    m_selectionExists = !(m_selStart == m_selEnd);
    // Swapping the lines is enough: after a drag over several lines the columns are already 0 and
    // the last one, which suits the lower line as start.
    if (m_selEnd.line < m_selStart.line)
        std::swap(m_selStart.line, m_selEnd.line);
    // The column is settled before the line, so a refused line still leaves the caret in the new
    // column of its old line.
    if (LeaveLine(m_caretColumn, column)) {
        m_caretColumn = column;
        if (m_readOnly ? SelectLine(m_caretLine, line) : PlaceCaret(line, column, 0))
            m_caretLine = line;
    }
    repaint();
}

// ---- positions ----

int LineGrid::GotoPos(int line, int column)
{
    const int third = std::max(1, m_clientColumns / 3);
    const int x = std::max(0, column - third);
    const bool columnShown = column >= m_leftColumn && column < m_leftColumn + m_clientColumns - 1;
    const bool lineShown = line >= m_topLine && line <= m_topLine + m_clientRows - 1;
    // If line or column is out of view, both are placed anew, each with a third of the window
    // before it. Column 90 in a width of 60 asks for left column 70. This happens before the hooks
    // are asked, so a refused move can still have scrolled the view.
    if (!columnShown || !lineShown) {
        m_leftColumn = std::clamp(x, 0, std::max(0, totalColumns() - m_clientColumns));
        m_topLine = std::clamp(line - m_clientRows / 3, 0, m_lineCount - 1);
    }
    if (!LeaveLine(m_caretColumn, column))
        return 0;
    m_caretColumn = column;
    if (m_readOnly ? !SelectLine(m_caretLine, line) : !PlaceCaret(line, column, 0))
        return 0;
    m_caretLine = line;
    repaint();
    return 1;
}

int LineGrid::GotoFoundPos(int line, int column)
{
    // Counts the last column of the window as shown, unlike GotoPos, which keeps one column free
    // there.
    const bool columnShown = column >= m_leftColumn && column < m_leftColumn + m_clientColumns;
    const bool lineShown = line >= m_topLine && line <= m_topLine + m_clientRows - 1;
    if (!columnShown || !lineShown) {
        const int third = std::max(1, m_clientColumns / 3);
        m_leftColumn = std::clamp(column - third, 0, std::max(0, totalColumns() - m_clientColumns));
        // A found line that was out of view goes to the top of the window, where GotoPos would
        // leave a third of the rows above it.
        m_topLine = std::clamp(line, 0, m_lineCount - 1);
    }
    if (!LeaveLine(m_caretColumn, column))
        return 0;
    m_caretColumn = column;
    if (m_readOnly) {
        SelectLine(m_caretLine, line);
    } else {
        if (!PlaceCaret(line, column, 0))
            return 0;
        m_caretLine = line;
    }
    repaint();
    return 1;
}

} // namespace tarlon::editor
