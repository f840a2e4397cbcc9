#pragma once

// The statement-list editor of a block, and the editor of a program's
// symbol table, without a window: it shows the lines of its document in the
// grid of LineGrid and lets the user edit exactly one line at a time. The
// caret line is copied into an edit buffer, typing changes only the buffer,
// and the buffer is checked and written back (committed) when the caret
// leaves the line or a command needs it. Which columns can be typed in, what
// a field accepts and which checks run are the line type's (stl/LineTypes.h);
// the editor adds the address column, the caret rules, the commit with its
// undo record, and the insertion and deletion of lines.
//
// Columns that the grid passes include the address column; the text column
// is the grid column minus the prefix width.

#include "linegrid/LineGrid.h"
#include "blockdoc/TxtDoc.h"
#include "blockdoc/UndoList.h"
#include "services/PendingCommand.h"
#include "stl/TextLine.h"

#include <array>
#include <utility>
#include <functional>
#include <string>
#include <vector>

namespace tarlon::editor {

// Messages of the editor.
namespace msg {
inline constexpr int32_t kNoPasteHere = 5548;
inline constexpr int32_t kOutOfMemory = 5510;
inline constexpr int32_t kLastCommentNotFree = 5155;
} // namespace msg

class StlEditor : public LineGrid, public UndoTarget, public shell::PendingCommandReceiver
{
public:
    explicit StlEditor(TxtDoc& document);
    ~StlEditor() override;

    TxtDoc& document() { return m_doc; }

    // Once before the window shows: the settings, the first line and its
    // caret column.
    void OnInitialUpdate();
    // The document changed from elsewhere: hint 1 keeps the caret line.
    void OnUpdate(int hint);

    // The address mode ("Adressausgabe": 1 hexadecimal words, 2 hexadecimal
    // bytes, 3 decimal words, 4 decimal bytes, other values none).
    void setAddressMode(int mode) { m_addressMode = mode; }
    int addressMode() const { return m_addressMode; }
    int PrefixWidthOf(const stl::TextLine& line) const;
    std::string FormatLineAddress(const stl::TextLine& line) const;

    // Every editor that stands, in the order they were made (the address
    // mode and the display settings reach them all).
    static const std::vector<StlEditor*>& all();
    // The editor's document is gone while its window waits to be deleted:
    // it leaves the list of open editors and hears no more commands.
    void documentGone();

    // ---- the edit line ----
    const stl::TextLine& editBuffer() const { return m_edit; }
    // The buffer for a command that writes into the edit line itself (a
    // replace); the command commits it.
    stl::TextLine& editLine() { return m_edit; }
    stl::TextLine* currentLine() const { return m_current; }
    int prefixWidth() const { return m_prefix; }
    int errorColumn() const { return m_errorColumn; }
    bool fieldValid() const { return m_fieldValid; }
    int fieldIndex() const { return m_fieldIndex; }
    int fieldStart() const { return m_fieldStart; }
    int editableEnd() const { return m_editableEnd; }
    int fieldEnd() const { return m_fieldEnd; }
    int textColumn() const;

    void LoadEditLine();
    void GotoLine(int line);
    void SelectFieldAt(int column);
    bool CanEditAt(int column, int key);
    // 1 valid and written back; 0 when a check failed (the caret is then on
    // the error column).
    int CommitLine(int key, int column);
    // Commits with key 0 at the caret; failure redraws the edit line.
    bool CommitCaretLine();

    // ---- lines ----
    // Inserts a line at `line` (which moves down) by the rules of its line
    // type; 0 refused.
    int InsertLine(stl::TextLine* line, const stl::TextLine* newLine, bool changed);
    // Deletes a line by the rules of its line type; the number of lines
    // removed (0 none).
    int DeleteLine(stl::TextLine* line);
    // Deletes the network of the caret line (one undo entry for all its
    // lines); false when nothing was deleted.
    bool DeleteNetwork();
    // Ends the caret line's network in front of the caret line (behind a
    // network header: in front of its first statement), as the network end
    // typed there does: the caret line begins a network of its own, with
    // its header, the caret on it.
    bool InsertNetwork();

    // ---- commands ----
    // The first line of the network delta networks away, same column; false
    // when there is none.
    bool GotoNetwork(int delta);
    bool HasNetwork(int delta) const;
    void CmdInsertLine();
    void CmdDeleteLine();
    // A documentation block's section line becomes a numbered line and a
    // numbered one a section line (15070), one undo step.
    bool CanToggleNumberedLine() const;
    bool CmdToggleNumberedLine();
    bool CanUndo() const;
    bool CanRedo() const;
    void CmdUndo();
    void CmdRedo();
    // The clipboard text of the selection (Windows-1252; lines end with
    // CR LF); empty without a selection.
    std::string BuildClipboardText() const;
    bool DeleteSelection();
    bool PasteText(const std::string& text);
    void CmdCopy();
    void CmdCut();
    void CmdPaste();
    void CmdDeleteSelection();
    // The clipboard, the window's (plain text, Windows-1252).
    void setClipboard(std::function<void(const std::string&)> put, std::function<std::string()> get)
    {
        m_putClipboard = std::move(put);
        m_getClipboard = std::move(get);
    }
    // Marks the editor and its program changed (once per editor).
    void SetModified();
    // A found text of a line (text columns) replaced within its field and
    // the line committed with its checks as one undo step; false, with the
    // line as it was, when the check refused it.
    bool ReplaceFound(int line, int column, int length, std::string_view text);
    // Runs an edit of the list and records what it changed there as one
    // undo step: the lines of the edited line's network (the line alone
    // outside code blocks), before and after.
    int recordEdit(int index, const std::function<int()>& edit);
    // The same for the lines from..to - 1 (an edit that reaches further
    // than the line's network).
    int recordEditOf(int from, int to, const std::function<int()>& edit);
    // After a command changed the list: modified, the caret line reloaded
    // at the given line and column, no selection, repainted.
    void afterListChange(int caretLine, int column);

    // ---- the symbol table ----
    // The second line of the first pair with the same operand (or symbol):
    // the caret goes there; -1 when there is none.
    int FindDuplicate(bool bySymbol);
    // Between the two lines of the last pair found; false when none is known.
    bool JumpDuplicate();
    // Sorts the table's lines by operand or by symbol (one undo step).
    bool SortSymbols(bool bySymbol);
    // The table's lines replaced by others (an import; one undo step).
    bool ReplaceLines(stl::LineListPtr lines);

    // ---- display ----
    RowView rowAt(int line) const;
    // The window repaints what a command changed.
    void Refresh() { repaint(); }
    // The block status text of a line (empty when none); the status view
    // sets it.
    void setStatusTextSource(std::function<std::string(int line)> source) { m_statusText = std::move(source); }

    // ---- the block status' hold on the editor ----
    bool statusRunning() const { return m_statusRunning; }
    void setStatusRunning(bool on) { m_statusRunning = on; }
    void setEscapeAction(std::function<void()> stopStatus) { m_stopStatus = std::move(stopStatus); }
    // Esc with the function-key bar: a first Esc arms it (and restores the
    // line), a second one in a row steps the bar back; the window decides
    // through the hook (true: handled, the line stays as it is).
    bool escArmed() const { return m_escArmed; }
    void setEscArmed(bool armed) { m_escArmed = armed; }
    void setEscapeHook(std::function<bool()> hook) { m_escapeHook = std::move(hook); }
    // A line chosen while the view is read-only (the block status runs).
    void setLineChosen(std::function<void(int line)> chosen) { m_lineChosen = std::move(chosen); }

    // ---- commands from other windows ----
    // The pending commands meant for this editor: 9004 the first line of a
    // network, 9005 a line and column, 9009 the edit line committed (a
    // refused commit answers kStay); the window goes to the record's place
    // through the placement hook.
    void onPendingCommand(int id) override;
    void setWindowPlacement(std::function<void(const RectL&)> place) { m_placeWindow = std::move(place); }

    // UndoTarget
    stl::LineList& undoLines() override;
    void undoLinesChanged() override;

protected:
    int OnLineChar(int key, int column) override;
    int LeaveLine(int from, int to) override;
    int PlaceCaret(int line, int column, int key) override;
    int SelectLine(int from, int to) override;
    void OnEscape() override;
    int GetFirstColumn(int& column) override;
    int GetLastColumn(int& column) override;
    int GetNextFieldColumn(int& column) override;
    int GetPrevFieldColumn(int& column) override;
    void OnSelectionChanged(int line) override;
    void OnCutRequested() override { CmdCut(); }
    bool OnReplaceSelection() override;

private:
    bool accessLocked(int accessClass) const;
    // Statement after statement in front of the block end, in insert mode:
    // a character typed at the start of the block end as it stands goes on
    // a new statement line in front of it, and Enter on a statement in
    // front of the block end opens such a line (the caret then on it).
    bool typesOnBlockEnd(int key, int column) const;
    bool openLineBefore(stl::TextLine& blockEnd);
    bool CheckChar(int key, int column, bool deleting);
    int CheckField();
    bool edited() const;
    int indexOfCurrent() const;
    void recordChange(char action, int position, std::vector<stl::TextLine> oldLines,
        std::vector<stl::TextLine> newLines);
    void reportChange(char action, int position, const std::vector<stl::TextLine>& oldLines,
        const std::vector<stl::TextLine>& newLines);
    std::pair<int, int> editSpan(int index) const;
    std::vector<stl::TextLine> linesBetween(int from, int to) const;
    std::vector<int> tabStops() const;
    uint16_t fieldFlags(int field) const;

    TxtDoc& m_doc;
    stl::TextLine m_edit {};
    stl::TextLine* m_current = nullptr;
    bool m_fieldValid = true;
    int m_errorColumn = 0;
    int m_prefix = 0;
    int m_fieldStart = 255;
    int m_editableEnd = 255;
    int m_fieldEnd = 255;
    int m_fieldIndex = 0;
    int m_addressMode = 0;
    bool m_escArmed = false;
    bool m_statusRunning = false;
    bool m_modifiedOnce = false;
    std::function<void(const std::string&)> m_putClipboard;
    std::function<std::string()> m_getClipboard;
    std::function<std::string(int)> m_statusText;
    std::function<void()> m_stopStatus;
    std::function<void(int)> m_lineChosen;
    std::function<bool()> m_escapeHook;
    std::function<void(const RectL&)> m_placeWindow;
};

} // namespace tarlon::editor
