// The keys of the graphic editor: the keyboard cursor, the function-key
// levels of the graphic editor and the deletion of the shown network.

#include "graphic/editor/GfxEditor.h"

#include "graphic/editor/GfxCommandIds.h"

#include "blockdoc/TxtDoc.h"
#include "framework/FunctionKeys.h"
#include "settings/ProfileSettings.h"
#include "stl/Engine.h"
#include "stl/LineEdits.h"
#include "stl/Networks.h"

#include <algorithm>
#include <array>

namespace tarlon::graphic {

namespace {

// Levels of the function-key bar: the program's main level, which the bar
// returns to when the editor closes, and the editor's own.
constexpr int kLevelProgram = 1;
// Even and odd levels belong together from 24 on: an even level serves function block diagram, the
// odd one after it ladder. parentLevel and kToolKeys rely on this pairing.
constexpr int kLevelFbd = 13;
constexpr int kLevelLad = 14;
constexpr int kLevelFbdElements = 24;
constexpr int kLevelLadElements = 25;

// Both commands go to the frame through PostFrameCommand, while the tool commands in kToolKeys go
// to the editor's own command handler.
constexpr int kSymbolicDisplay = 15099;
constexpr int kShowWindow = 15031;

// The tool commands of an element level's keys; 0 for none.
struct ToolKeys
{
    int level;
    // Indexed by the key number, which counts from 0. Shorter lists below leave the remaining
    // entries 0, so those keys do nothing.
    std::array<int, 6> tools;
};
constexpr std::array<ToolKeys, 10> kToolKeys { {
    { 24, { 18069, 18046, 18042, 18044 } },
    { 25, { 18069, 18071, 18042, 18040 } },
    { 26, { 18065, 18049 } },
    { 27, { 18065, 18049 } },
    { 28, { 18052, 18067, 18051, 18066, 18050 } },
    { 29, { 18052, 18067, 18051, 18066, 18050 } },
    { 30, { 18083, 18086 } },
    { 31, { 18083, 18086 } },
    { 32, { 18072, 18077, 18074, 18073, 18076, 18075 } },
    { 33, { 18072, 18077, 18074, 18073, 18076, 18075 } },
} };

// The level one step back from a level; 0 for none.
int parentLevel(int level)
{
    // Each step leads towards level 13 or 14: 19 goes to 15 and then to 13, 20 goes to 16 and then
    // to 14.
    switch (level) {
    case 15:
    case 22:
    case 24:
        return kLevelFbd;
    case 16:
    case 23:
    case 25:
        return kLevelLad;
    case 19:
        return 15;
    case 20:
        return 16;
    default:
        break;
    }
    // The tool levels return to the element level of their own language: 28 is even and gives 24,
    // 29 is odd and gives 25.
    if (level >= 26 && level <= 33)
        return level % 2 == 0 ? kLevelFbdElements : kLevelLadElements;
    return 0;
}

// An operand cell counts even when its text is empty, while a box counts only when its main slot
// is used and filled. A null cell gives false.
bool holdsOperand(const NetCell* cell)
{
    return cell && (cell->IsOperand() || (cell->IsBox() && cell->UsesMainSlot() && !cell->main.IsEmpty()));
}

// The next (forward) or the previous cell with an operand in row order
// from (row, column) within the used grid; row and column become that
// cell. False when there is none.
bool findOperandCell(const GfxNetwork& network, int& row, int& column, bool forward)
{
    // At least one row and one column keep the clamp bounds in order and the divisions below away
    // from zero when the network is empty.
    const int rows = std::max(network.GetRowCount(), 1);
    const int columns = std::max(network.GetColumnCount(), 1);
    const int cells = rows * columns;
    const int at = std::clamp(row, 0, rows) * columns + std::clamp(column, 0, columns - 1);
    const int step = forward ? 1 : -1;
    // The search starts one step off the current cell, so a cell never finds itself, and it stops
    // at the ends without wrapping. With 4 columns, row 1 column 2 is index 6, and forward begins
    // at 7, which is row 1 column 3.
    for (int i = at + step; i >= 0 && i < cells; i += step) {
        if (holdsOperand(network.GetCell(i / columns, i % columns))) {
            row = i / columns;
            column = i % columns;
            return true;
        }
    }
    return false;
}

} // namespace

// Keyboard use of a tool takes the mouse's route, as a click on the middle of the cursor's cell.
// The cell is read before the click and set again after it, so the cursor ends there whatever the
// click did to it.
void GfxEditor::ApplyToolAtCursor()
{
    const int column = m_network.GetCursorColumn();
    const int row = m_network.GetCursorRow();
    const GfxLayout& layout = *m_network.GetLayout();
    ClickAt(m_network.ColumnToX(column) + layout.cellWidth / 2, m_network.RowToY(row) + layout.cellHeight / 2);
    m_network.SetCursor(column, row);
}

bool GfxEditor::CursorMode()
{
    return shell::theSettings.gfxCursor != 0;
}

// True means the key is used up, even if it had no effect. Ctrl with a page key comes before the
// status and busy checks here, so the call to change the network is made in those states too.
bool GfxEditor::KeyDown(GfxKey key, bool shift, bool ctrl)
{
    m_network.SetErrorCursor(false);
    if (ctrl && (key == GfxKey::PageUp || key == GfxKey::PageDown)) {
        if (key == GfxKey::PageDown)
            NextNetwork();
        else
            PreviousNetwork();
        return true;
    }
    // Without the keyboard cursor the keys scroll or move the mouse pointer. While the status runs
    // this branch is skipped, and the next check swallows the key.
    if (!CursorMode() && !statusRuns())
        return pointerKey(key);
    if (statusRuns() || busy())
        return true;
    if ((key == GfxKey::PageUp || key == GfxKey::PageDown) && !m_host.hasScrollBar(true))
        return true;
    // The result is dropped on purpose of the return below: a Tab that finds no operand still
    // counts as handled.
    OnKey(key, shift);
    // Ctrl with an arrow changes the structure at the cursor's new cell.
    const int dx = key == GfxKey::Left ? -1 : key == GfxKey::Right ? 1 : 0;
    // Right gives (1, 0) and Up gives (0, -1). Other keys give (0, 0), so Ctrl adds nothing to
    // them.
    const int dy = key == GfxKey::Up ? -1 : key == GfxKey::Down ? 1 : 0;
    if (ctrl && (dx != 0 || dy != 0) && m_network.OnStructureKey(dx, dy))
        gridChanged();
    return true;
}

void GfxEditor::pageCursor(bool down)
{
    // A page of the window and the cursor a window's height further, within
    // the network's rows.
    m_host.scroll(down ? GfxScroll::PageDown : GfxScroll::PageUp);
    int width = 0;
    int height = 0;
    m_host.clientSize(width, height);
    // A window 400 high with cells 60 high moves the cursor 6 rows. From row 3 of 8 rows, paging
    // down gives min(9, 8) = 8, the row just below the last used one.
    const int rows = height / std::max(m_network.GetLayout()->cellHeight, 1);
    const int row = m_network.GetCursorRow();
    m_network.SetCursor(
        m_network.GetCursorColumn(), down ? std::min(row + rows, m_network.GetRowCount()) : std::max(row - rows, 0));
}

// Keys for working without a grid cursor. Insert and Delete have no meaning here and are reported
// as not handled.
bool GfxEditor::pointerKey(GfxKey key)
{
    const bool vertical = m_host.hasScrollBar(true);
    const bool horizontal = m_host.hasScrollBar(false);
    // A scroll key is used up even when its scroll bar is missing; only the scrolling is left out.
    auto scrollIf = [this](bool bar, GfxScroll step) {
        if (bar)
            m_host.scroll(step);
        return true;
    };
    int x = 0;
    int y = 0;
    switch (key) {
    case GfxKey::Tab:
    case GfxKey::BackTab: {
        if (!m_host.pointerPosition(x, y))
            return true;
        int row = 0;
        int column = 0;
        m_network.PointToCell(row, column, x, y);
        if (findOperandCell(m_network, row, column, key == GfxKey::Tab)) {
            const GfxLayout& layout = *m_network.GetLayout();
            m_host.movePointer(m_network.ColumnToX(column) + layout.cellWidth / 2,
                m_network.RowToY(row) + layout.cellHeight / 2);
        }
        return true;
    }
    case GfxKey::Return: {
        // The element under the pointer edited, whatever the tool.
        if (!m_host.pointerPosition(x, y))
            return true;
        // ClickAt acts by m_tool, so the edit tool is set for this one click and the user's tool
        // is put back afterwards.
        const uint8_t tool = m_tool;
        m_tool = command::kToolEdit;
        ClickAt(x, y);
        m_tool = tool;
        return true;
    }
    case GfxKey::PageUp:
        return scrollIf(vertical, GfxScroll::PageUp);
    case GfxKey::PageDown:
        return scrollIf(vertical, GfxScroll::PageDown);
    case GfxKey::Home:
        return scrollIf(horizontal, GfxScroll::FarLeft);
    case GfxKey::End:
        return scrollIf(horizontal, GfxScroll::FarRight);
    case GfxKey::Left:
        return scrollIf(horizontal, GfxScroll::LineLeft);
    case GfxKey::Right:
        return scrollIf(horizontal, GfxScroll::LineRight);
    case GfxKey::Up:
        return scrollIf(vertical, GfxScroll::LineUp);
    case GfxKey::Down:
        return scrollIf(vertical, GfxScroll::LineDown);
    case GfxKey::Insert:
    case GfxKey::Delete:
        break;
    }
    return false;
}

// Does the work for the keyboard cursor. Most branches only set the cursor and fall through to the
// common end, which scrolls its cell into view and redraws.
bool GfxEditor::OnKey(GfxKey key, bool shift)
{
    if (statusRuns() || busy())
        return false;
    m_network.SetErrorCursor(false);
    int column = m_network.GetCursorColumn();
    int row = m_network.GetCursorRow();
    const int lastColumn = std::max(m_network.GetColumnCount() - 1, 0);
    switch (key) {
    case GfxKey::Left:
    case GfxKey::Right:
    case GfxKey::Up:
    case GfxKey::Down: {
        const int startColumn = column;
        const int startRow = row;
        // Arrows may reach any cell of the whole grid, also empty ones beyond the network, whereas
        // End stops at the last used column.
        if (key == GfxKey::Left)
            column = std::max(column - 1, 0);
        else if (key == GfxKey::Right)
            column = std::min(column + 1, kGridColumns - 1);
        else if (key == GfxKey::Up)
            row = std::max(row - 1, 0);
        else
            row = std::min(row + 1, kGridRows - 1);
        m_network.SetCursor(column, row);
        if (shift) {
            // A selection being made grows; otherwise one starts where the
            // cursor stood.
            if (!m_network.IsSelectionShown() || m_network.IsSelectionFinished()) {
                // From column 2, Shift+Right starts at 2 and ends at 3. A second Shift+Right finds
                // the selection shown and unfinished, so the start stays at 2 and only the end
                // moves to 4.
                m_network.SetSelectionShown(true);
                m_network.SetSelectionFinished(false);
                m_network.SetSelectionStart(startColumn, startRow);
            }
            m_network.SetSelectionEnd(column, row);
        } else {
            // Marking the one-cell selection finished makes the next Shift with an arrow start a
            // new one instead of extending this one.
            m_network.SetSelectionFinished(true);
            m_network.SetSelectionStart(column, row);
            m_network.SetSelectionEnd(column, row);
        }
        m_network.ClampSelection();
        break;
    }
    case GfxKey::Home:
        m_network.SetCursor(0, row);
        break;
    case GfxKey::End:
        m_network.SetCursor(lastColumn, row);
        break;
    case GfxKey::Tab:
    case GfxKey::BackTab:
        if (!findOperandCell(m_network, row, column, key == GfxKey::Tab))
            return false;
        m_network.SetCursor(column, row);
        break;
    case GfxKey::PageUp:
    case GfxKey::PageDown:
        // Returns without the common end below, because pageCursor has scrolled the window itself.
        pageCursor(key == GfxKey::PageDown);
        return true;
    case GfxKey::Return:
        if (EditElementAt(row, column))
            gridChanged();
        break;
    case GfxKey::Insert:
        ApplyToolAtCursor();
        break;
    case GfxKey::Delete: {
        int c1 = 0;
        int r1 = 0;
        int c2 = 0;
        int r2 = 0;
        m_network.GetSelection(c1, r1, c2, r2);
        // Only a shown selection of more than one cell is cut as a whole; otherwise the delete
        // tool is applied to the cursor's cell.
        if (m_network.IsSelectionShown() && (c1 != c2 || r1 != r2))
            return Cut();
        m_tool = command::kToolDelete;
        ApplyToolAtCursor();
        break;
    }
    }
    // The cursor is read back from the network, since Home and End set it without updating the
    // local column.
    const GfxLayout& layout = *m_network.GetLayout();
    m_host.showArea(m_network.ColumnToX(m_network.GetCursorColumn()), m_network.RowToY(m_network.GetCursorRow()),
        layout.cellWidth, layout.cellHeight);
    Refresh();
    return true;
}

// The language of the shown network decides, not the current level: coming from 28 in ladder gives
// 25. Levels 13 and 14 lie outside the range and give the top level again.
int GfxEditor::FunctionKeyLevel(int current) const
{
    // Back at one of its own lower levels the editor offers its elements;
    // coming from any other window its top level.
    const bool own = current > kLevelLad && current <= 33;
    if (own)
        return isLad() ? kLevelLadElements : kLevelFbdElements;
    return isLad() ? kLevelLad : kLevelFbd;
}

void GfxEditor::FunctionKeyAction(int level, int key)
{
    framework::FunctionKeyBar& bar = framework::functionKeyBar();
    m_network.SetErrorCursor(false);
    if (level == kLevelFbd || level == kLevelLad) {
        // Key 4 (15091) has no command on the editor's route.
        if (key == 0)
            bar.PostFrameCommand(kSymbolicDisplay);
        else if (key == 5)
            EditNetworkTitle();
        else if (key == 6)
            bar.PostFrameCommand(level == kLevelFbd ? command::kShowStl : command::kShowFbd);
        return;
    }
    // Back from the show window's levels: Return goes to the window's
    // frame, which takes no keys; the bar returns to the editor's level.
    if ((level == 19 || level == 20) && key == 1) {
        bar.SetFKeyLevel(level == 19 ? kLevelFbd : kLevelLad);
        return;
    }
    if ((level == 16 || level == 17) && (key == 0 || key == 1)) {
        bar.PostFrameCommand(kShowWindow);
        bar.SetFKeyLevel(level == 16 ? 19 : 20);
        return;
    }
    for (const ToolKeys& keys : kToolKeys) {
        if (keys.level != level || key < 0 || key >= int(keys.tools.size()) || keys.tools[size_t(key)] == 0)
            continue;
        // The command selects the tool and must come before it is applied at the cursor. On level
        // 28, key 2 sends 18051.
        m_commands.onCommand(keys.tools[size_t(key)]);
        ApplyToolAtCursor();
        // Tool levels last for one choice and step back to their element level, 28 to 24. Levels
        // 24 and 25 stay for the next key.
        if (level > kLevelLadElements)
            bar.SetFKeyLevel(parentLevel(level));
        return;
    }
}

void GfxEditor::LevelBack()
{
    // While the status runs Esc ends it, as in the statement list; the
    // window stays (it closed the window).
    if (m_status->running()) {
        m_status->Stop();
        return;
    }
    framework::FunctionKeyBar& bar = framework::functionKeyBar();
    // A hidden bar counts as the top level, so going back then closes the window at once.
    const int level = bar.IsFKeyBarVisible() ? bar.GetFKeyLevel() : kLevelFbd;
    if (level == kLevelFbd || level == kLevelLad) {
        if (bar.IsFKeyBarVisible())
            bar.SetFKeyLevel(kLevelProgram);
        // Closing comes last, after the bar has been set back; nothing of the editor is used after
        // it.
        m_host.closeWindow();
        return;
    }
    // A level without a parent gives 0 and leaves the bar as it is.
    if (const int parent = parentLevel(level))
        bar.SetFKeyLevel(parent);
}

bool GfxEditor::DeleteNetwork()
{
    if (statusRuns() || busy())
        return false;
    if (stl::engine().ui().message(MessageRequest::ofId(MessageKind::AskYesNoId, kMsgDeleteNetwork)) != 2)
        return false;
    // Runs before the line range is computed, and a failed commit ends the deletion with no line
    // removed.
    if (!CommitNetwork())
        return false;
    stl::LineList* lines = m_document.GetLineList();
    const unsigned n = networkNo();
    int from = 0;
    int to = 0;
    std::vector<stl::TextLine> kept;
    if (!lines || !m_document.NetworkDeletion(int(n), from, to, kept))
        return false;
    // The end of the range is exclusive; at the line count it stands for the end of the list.
    const stl::LinePos end = to < m_document.GetLineCount() ? m_document.PositionAt(to) : lines->end();
    lines->insert(lines->erase(m_document.PositionAt(from), end), kept.begin(), kept.end());
    stl::NumberNetworks(nullptr, *lines);
    // An emptied list has no front line to start renumbering from.
    if (!lines->empty())
        stl::RenumberLines(*lines, lines->front());
    m_document.LinesChanged();
    m_document.SetModifiedFlag(true);
    m_document.UpdateAllViews(nullptr, isLad() ? 3 : 2);
    copyDocumentLines();
    // The following network moves up to the deleted one's number and is shown. Deleting network 5
    // of 5 shows 4, and the number never falls below 1.
    return ShowNetwork(std::min(n, std::max(networkCount(), 1u)));
}

} // namespace tarlon::graphic
