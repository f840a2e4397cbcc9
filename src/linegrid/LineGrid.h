#pragma once

// The rules of every text view that shows a list of lines in a fixed
// character grid: the caret in a line/column grid, insert or overwrite mode,
// the keyboard and mouse selection of lines and columns, vertical scrolling
// by whole lines, the typed characters and the umlaut rules. What a line
// holds, which columns may be typed in and what a key does to the text are
// decided by a subclass through the hooks; the grid never stores line texts.
//
// The window (editor/LineGridWidget.h) only tells the grid its size in rows
// and columns and forwards keys and mouse events in grid coordinates; a test
// drives the grid the same way without a display.
//
//   grid.setClientSize(40, 100);   // rows and columns the window shows
//   grid.keyDown(GridKey::Down);   // the hooks decide whether it moves
//   grid.typeChar('U');

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarlon::editor {

enum class GridKey { Up, Down, PageUp, PageDown, Left, Right, Home, End, Tab, BackTab, Enter, Backspace, Delete, Escape };

// The key codes the hooks receive for the two deleting keys.
constexpr int kCharBackspace = 8;
constexpr int kCharDelete = 0xFFFF;
constexpr int kCharEnter = 13;

// The one rule for typeable characters (Windows-1252 codes): 32 to 126 and
// 167 always, from 127 up only while umlauts are allowed.
bool IsEditorChar(int ch, bool umlautsAllowed);

// The settings a grid follows ("Verwendung von Umlauten", "DOS-Kompatible
// Umlaute", "Fehlerpieps", "Fehlerblink").
struct GridSettings
{
    bool umlautsAllowed = false;
    bool dosUmlauts = false;
    bool errorBeep = true;
    bool errorBlink = false;
};

// Stored and shown forms of a character: with DOS umlauts the stored text
// holds the DOS code page's letters.
char ToStoredChar(char c, const GridSettings& settings);
char ToScreenChar(char c, const GridSettings& settings);

struct GridPoint
{
    int line = -1;
    int column = -1;
    bool operator==(const GridPoint&) const = default;
};

// One row as the window draws it.
struct RowView
{
    std::string text; // prefix and 255 text columns, screen characters
    int prefix = 0;
    std::vector<int> fieldStarts; // text columns: each field's start, then the end of the last
    std::array<uint8_t, 16> fieldKinds {};
    bool faulty = false;
    bool editLine = false;
    int errorColumn = -1; // grid column of a failed check on the edit line, -1 none
    std::string status; // the block status text of the line, empty without
    int statusColumn = 0; // the grid column it starts at
};

class LineGrid
{
public:
    LineGrid();
    virtual ~LineGrid() = default;
    LineGrid(const LineGrid&) = delete;
    LineGrid& operator=(const LineGrid&) = delete;

    // ---- size and scrolling ----
    // At least 1 is stored: the caret can always stand on row 0.
    void SetLineCount(int count);
    int lineCount() const { return m_lineCount; }
    int textColumns() const { return m_textColumns; }
    int extraColumns() const { return m_extraColumns; }
    int totalColumns() const { return m_textColumns + m_extraColumns; }
    void setColumns(int text, int extra);
    // The rows and columns the window shows (whole cells).
    void setClientSize(int rows, int columns);
    int clientRows() const { return m_clientRows; }
    int clientColumns() const { return m_clientColumns; }
    // The first line and column shown (vertical scrolling counts lines,
    // horizontal scrolling columns).
    int topLine() const { return m_topLine; }
    int leftColumn() const { return m_leftColumn; }
    void scrollTo(int top, int left);
    void scrollLines(int delta) { scrollTo(m_topLine + delta, m_leftColumn); }
    // After a resize: a caret that fell out of the visible rows goes to the
    // first visible row; when that is refused the view scrolls back to it.
    void keepCaretVisibleAfterResize();
    // The visible lines (first, last), clamped to the lines.
    int lastVisibleLine() const;

    // ---- caret and modes ----
    int caretLine() const { return m_caretLine; }
    int caretColumn() const { return m_caretColumn; }
    void SetCaretRow(int line) { m_caretLine = line; }
    void setCaretColumn(int column) { m_caretColumn = column; }
    bool insertMode() const { return m_insertMode; }
    void setInsertMode(bool on) { m_insertMode = on; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool on) { m_readOnly = on; }
    int lastKey() const { return m_lastKey; }
    GridSettings& settings() { return m_settings; }
    const GridSettings& settings() const { return m_settings; }

    // ---- selection ----
    bool selectionExists() const { return m_selectionExists; }
    GridPoint selectionStart() const { return m_selStart; }
    GridPoint selectionEnd() const { return m_selEnd; }
    bool mouseSelecting() const { return m_mouseSelecting; }
    void ClearSelection();
    void SetSelStartAtCaret();
    void SetSelEndAtCaret();
    void setSelection(GridPoint start, GridPoint end);
    // The columns [from, to) of a line that the selection covers; false when
    // none.
    bool selectedColumns(int line, int& from, int& to) const;
    // A line between the start and end lines of a selection that spans
    // lines.
    bool lineSelected(int line) const;

    // ---- input ----
    void keyDown(GridKey key, bool shift = false, int repeat = 1);
    // Ctrl+Home and Ctrl+End: the caret to the first or the last line, as
    // the page keys move it.
    void keyToEdge(bool last);
    // A key released with Shift up ends keyboard selecting.
    void keyUpWithoutShift() { m_keyboardSelecting = false; }
    // A typed character (Windows-1252 code).
    void typeChar(int ch);
    void mousePress(int line, int column);
    // edge: -1 the pointer is above the window, 1 below it, 0 inside.
    void mouseMove(int line, int column, int edge);
    // The autoscroll timer while the mouse selects beyond an edge.
    void autoScrollTick();
    bool autoScrollRunning() const { return m_autoScroll != 0; }
    void mouseRelease(int line, int column);

    // Scrolls to a position (a third of the window from the left and from
    // the top when it was not shown) and puts the caret there through the
    // hooks; 0 when a hook refused.
    int GotoPos(int line, int column);
    // The same for a found text: the line goes to the top row.
    int GotoFoundPos(int line, int column);

    // The window repaints after every change the grid made.
    void setRepaint(std::function<void()> repaint) { m_repaint = std::move(repaint); }
    // The error signal (beep, flash) goes to the window.
    void setErrorSignal(std::function<void(bool beep, bool flash)> signal) { m_errorSignal = std::move(signal); }
    void SignalError();

protected:
    // ---- the hooks ----
    virtual int OnLineChar(int key, int column)
    {
        (void)key;
        (void)column;
        return 0;
    }
    virtual int LeaveLine(int from, int to)
    {
        (void)from;
        (void)to;
        return 1;
    }
    virtual int PlaceCaret(int line, int column, int key)
    {
        (void)line;
        (void)column;
        (void)key;
        return 1;
    }
    virtual int SelectLine(int from, int to)
    {
        (void)from;
        (void)to;
        return 1;
    }
    virtual void OnEscape() { }
    virtual int GetFirstColumn(int& column)
    {
        (void)column;
        return 0;
    }
    virtual int GetLastColumn(int& column)
    {
        (void)column;
        return 0;
    }
    virtual int GetNextFieldColumn(int& column)
    {
        (void)column;
        return 0;
    }
    virtual int GetPrevFieldColumn(int& column)
    {
        (void)column;
        return 0;
    }
    virtual bool IsEditChar(int ch) const { return IsEditorChar(ch, m_settings.umlautsAllowed); }
    virtual bool IsControlKey(int ch) const { return ch < 32; }
    virtual void OnSelectionChanged(int line) { (void)line; }
    // Delete with a selection cuts.
    virtual void OnCutRequested() { }
    // A character typed over a selection: the selected text goes first.
    // False leaves the selection and the character is typed at the caret.
    virtual bool OnReplaceSelection() { return false; }

    void repaint()
    {
        if (m_repaint)
            m_repaint();
    }

private:
    bool moveToLine(int target, GridKey key);
    void extendKeyboardSelection(GridKey key, int lines, int fromColumn);
    void extendMouseSelection(int line, int column);
    void keepColumnVisible();
    void keepLineVisible(int line);
    int clampColumn(int column) const;

    int m_lineCount = 1;
    int m_textColumns = 80;
    int m_extraColumns = 0;
    int m_clientRows = 1;
    int m_clientColumns = 80;
    int m_topLine = 0;
    int m_leftColumn = 0;
    int m_caretLine = 0;
    int m_caretColumn = 0;
    bool m_insertMode = true;
    bool m_readOnly = false;
    bool m_mouseSelecting = false;
    bool m_keyboardSelecting = false;
    bool m_selectionExists = false;
    GridPoint m_selStart;
    GridPoint m_selEnd;
    int m_lastMouseLine = 0;
    int m_lastMouseColumn = 0;
    int m_lastEdge = 0;
    bool m_leftStartLine = false;
    int m_autoScroll = 0; // -1 up, 1 down, 0 none
    int m_lastKey = 0;
    GridSettings m_settings;
    std::function<void()> m_repaint;
    std::function<void(bool, bool)> m_errorSignal;
};

} // namespace tarlon::editor
