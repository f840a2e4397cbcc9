/*
 * Carries out the commands of a statement-list or symbol-table editor: searching, jumping,
 * shifting comments, editing symbols, renaming FB parameters, saving elsewhere and filling the
 * status bar. A changing command broadly tests the access lock and its rule, commits the caret
 * line so that the list holds what was typed, asks the user through m_dialogs, edits the list
 * inside a recorded edit, then lets the editor place the caret and redraw. Searches share
 * stl::searchState(), which is how Find Again knows what to repeat. Text columns leave out the
 * address prefix; caret columns include it, so code converts between them by adding the prefix
 * width.
 */
#include "editor/core/EditorCommands.h"

#include "blocks/AppContext.h"
#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "editor/core/EditorCommandIds.h"
#include "editor/core/EditorRules.h"
#include "document/CS5Doc.h"
#include "services/AppCore.h"
#include "stl/SymbolTableLines.h"
#include "stl/Symbols.h"
#include "symbols/Mnemonics.h"
#include "symbols/SymbolTable.h"
#include "stl/Engine.h"
#include "stl/LineEdits.h"
#include "stl/LineSearch.h"
#include "stl/LineTypes.h"

#include "platform/ResourceStrings.h"
#include "platform/TextFormat.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace tarlon::editor {

namespace {

// Through the engine's window on the application, which shows it as the
// application's own message.
void report(int32_t id)
{
    stl::engine().ui().reportError(uint32_t(id), std::string());
}

// With no application object nothing counts as locked, so the commands then run unhindered.
bool accessLocked(int accessClass)
{
    shell::TarlonAppCore* app = shell::tarlonApp();
    return app && app->IsAccessLocked(accessClass);
}

// Statement lines and the lines of a data block keep their comments in the
// comment column of their rows.
bool keepsCommentRows(int type)
{
    return stl::IsInstructionLineType(type) || type == stl::LtDbLine || type == stl::LtDbChars;
}

// Guards the commands that move comments only, whereas keepsCommentRows guards those that also
// insert or delete a line.
bool hasCommentRow(int type)
{
    return stl::IsCodeAreaLineType(type) || type == stl::LtDbLine || type == stl::LtDbChars;
}

} // namespace

// ---- the search state ----

std::string PreparedSearchText(const stl::SearchState& state)
{
    // The emptiness tests of FindNext and FindReplace use this result too, so a text that
    // normalizes to nothing is refused before a search starts.
    return stl::NormalizeSearchText(state.searchText, state.option2 != 0);
}

namespace {

// The options as the line search takes them; option 3 leaves the call name
// lines out (a switch of the engine).
unsigned searchOptions(const stl::SearchState& state)
{
    return state.flags() & (stl::SearchCaseSensitive | stl::SearchOperand);
}

} // namespace

// Reads a typed address after dropping blanks and raising letters to upper case. A final D means
// decimal, a final H or no suffix means hexadecimal: "20d" gives 20, "1F h" gives 31. Because D is
// tested first, "1D" is decimal 1, and hexadecimal 1D has to be typed as "1Dh". Anything else
// yields nullopt.
std::optional<unsigned> ParseGotoAddress(const std::string& typed, int addressMode)
{
    std::string text;
    for (char c : typed) {
        if (c != ' ')
            text.push_back(char(std::toupper(uint8_t(c))));
    }
    if (text.empty())
        return std::nullopt;
    std::optional<uint32_t> value;
    if (text.back() == 'D') {
        text.pop_back();
        // all_of is true for an empty range, so a lone "D" needs the separate empty test.
        if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        value = platform::scanULong(text);
    } else {
        if (text.back() == 'H')
            text.pop_back();
        if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(uint8_t(c)); }))
            return std::nullopt;
        value = platform::scanHex(text);
    }
    if (!value)
        return std::nullopt;
    unsigned address = *value;
    // In these two modes the typed value is halved and cut to 15 bits before it is compared with
    // line addresses: 1Fh is 31 and becomes 15, and 10000h becomes 8000h and then wraps to 0.
    if (addressMode == 2 || addressMode == 4)
        address = (address / 2) & 0x7FFFu;
    return address;
}

// ---- the commands ----

EditorCommands::EditorCommands(StlEditor& editor, EditorDialogs& dialogs)
    : m_editor(editor)
    , m_dialogs(dialogs)
{
}

// Runs one search over the committed list from the given line and text column, using the shared
// search state. The results count only when it returns true; foundColumn is a text column, so
// callers add the prefix width before moving the caret. The start mode in the state is read but
// not changed here.
bool EditorCommands::searchFrom(int line, int column, int& foundLine, int& foundColumn, int& length)
{
    const stl::SearchState& state = stl::searchState();
    stl::LineList* list = m_editor.document().GetLineList();
    if (!list || list->empty())
        return false;
    const std::string text = PreparedSearchText(state);
    int first = 0;
    int last = int(list->size()) - 1;
    int mode = state.startMode;
    if (mode == stl::SearchRange) {
        if (!m_editor.selectionExists())
            return false;
        first = std::min(m_editor.selectionStart().line, m_editor.selectionEnd().line);
        last = std::max(m_editor.selectionStart().line, m_editor.selectionEnd().line);
        // Inside the range the search goes on from where it stands.
        if (line >= first && line <= last)
            mode = stl::SearchForward;
        else
            column = 0;
    }
    // The engine switch is set for this scope only and goes back to its former value on each way
    // out.
    stl::ScopedSwitch<bool> skipNames(stl::engine().skipCallNameSearch, state.option3 != 0);
    // A caret inside the address prefix could give a negative text column, which would be no valid
    // start.
    int start = std::max(0, column);
    int found = -1;
    const stl::TextLine* hit
        = stl::SearchLines(*list, line, first, last, text, foundColumn, length, start, searchOptions(state), mode, &found);
    if (!hit || found < 0)
        return false;
    // Inside the range the mode has become a forward search, so a hit outside the selected lines
    // is turned down here.
    if (state.startMode == stl::SearchRange && (found < first || found > last))
        return false;
    foundLine = found;
    return true;
}

// Finds the next match after the caret and moves there, storing the place in the search state. The
// caret line is committed first because the search reads the list, not the edit line; if the
// commit fails, no search takes place.
bool EditorCommands::FindNext()
{
    stl::SearchState& state = stl::searchState();
    if (PreparedSearchText(state).empty() || !m_editor.CommitCaretLine())
        return false;
    int line = -1;
    int column = 0;
    int length = 0;
    // Starting one column past the caret keeps the match under it from being found again.
    if (!searchFrom(m_editor.caretLine(), m_editor.textColumn() + 1, line, column, length)) {
        if (!state.silent)
            report(msg::kNotFound);
        return false;
    }
    state.currentLine = line;
    state.matchColumn = column;
    state.matchLength = length;
    const stl::TextLine* target = m_editor.document().GetLineAt(line);
    // The state holds the text column, but the caret needs the column on screen: a match at text
    // column 4 behind a prefix of 6 puts the caret at 10.
    m_editor.GotoFoundPos(line, column + (target ? m_editor.PrefixWidthOf(*target) : 0));
    return true;
}

// Searches and replaces in a loop and returns the number of replacements. Each hit is loaded into
// the edit line, confirmed if option 5 is set, replaced within its field and committed before the
// search goes on. Without option 4 the loop ends after the first replacement, after a No, or after
// a replacement that is refused.
int EditorCommands::FindReplace()
{
    stl::SearchState& state = stl::searchState();
    TxtDoc& doc = m_editor.document();
    if (PreparedSearchText(state).empty() || !doc.GetLineList() || !m_editor.CommitCaretLine())
        return 0;
    int found = 0;
    int replaced = 0;
    int line = m_editor.caretLine();
    // Unlike FindNext this starts at the caret itself, so a match just found there is the first to
    // be replaced.
    int column = m_editor.textColumn();
    int lastLine = -1;
    int lastColumn = -1;
    const int savedMode = state.startMode;
    // Every pass moves on by at least one column; the bound only guards
    // against a text that the replacement makes again and again.
    const long guard = long(doc.GetLineCount() + 1) * stl::kLineWidth;
    bool stop = false;
    for (long pass = 0; pass < guard && !stop; ++pass) {
        int foundLine = -1;
        int foundColumn = 0;
        int length = 0;
        if (!searchFrom(line, column, foundLine, foundColumn, length))
            break;
        // The same place twice running means that the search no longer advances, so the loop ends.
        if (foundLine == lastLine && foundColumn == lastColumn)
            break;
        const stl::TextLine* target = doc.GetLineAt(foundLine);
        if (!target)
            break;
        lastLine = foundLine;
        lastColumn = foundColumn;
        ++found;
        // Later passes go forward from the place found (a range keeps its
        // end).
        if (state.startMode == stl::SearchWholeList)
            state.startMode = stl::SearchForward;
        const int prefix = m_editor.PrefixWidthOf(*target);
        // The start of the next pass is set before any of the continue branches below, so that
        // skipping a match still moves past it.
        line = foundLine;
        column = foundColumn + 1;
        // A match that the caret cannot be placed on is skipped; it counts as found but not as
        // replaced.
        if (m_editor.GotoFoundPos(foundLine, foundColumn + prefix) != 1)
            continue;
        if (state.option5) {
            m_editor.setSelection({ foundLine, foundColumn + prefix }, { foundLine, foundColumn + prefix + length });
            std::string question = stl::engine().languageText(msg::kReplaceHere);
            if (const size_t at = question.find("%1"); at != std::string::npos)
                question.replace(at, 2, state.replaceText);
            // The match is published in the state only while the question is open, and matchShown
            // is cleared as soon as the answer is there.
            state.matchShown = 1;
            state.currentLine = foundLine;
            state.matchColumn = foundColumn;
            state.matchLength = length;
            const ReplaceAnswer answer = m_dialogs.askReplaceHere(question, foundLine, foundColumn + prefix, length);
            state.matchShown = 0;
            m_editor.ClearSelection();
            if (answer == ReplaceAnswer::Cancel)
                break;
            if (answer == ReplaceAnswer::No) {
                if (!state.option4)
                    break;
                continue;
            }
        }
        // The found characters within their field, up to its next tab stop.
        stl::TextLine& edit = m_editor.editLine();
        // The replacement may use only the room up to the next tab stop, so it cannot push text
        // into the following field. A match at column 12 with the next stop at 20 has 8 characters
        // of room.
        const int fieldEnd = std::min(stl::kLineWidth, stl::NextTabStop(edit.lineType, foundColumn));
        if (!stl::ReplaceTextInField(edit.text + foundColumn, fieldEnd - foundColumn, state.replaceText, length)) {
            if (!state.option4)
                break;
            continue;
        }
        if (!m_editor.CommitLine(0, foundColumn)) {
            // The line as it was; the replace ends here.
            m_editor.LoadEditLine();
            stop = true;
            break;
        }
        m_editor.GotoLine(foundLine);
        m_editor.SetModified();
        ++replaced;
        if (!state.option4)
            break;
        // Going on behind the inserted text keeps it from being searched again: with A replaced by
        // AA at column 4, the next pass starts at 6. Clearing lastColumn keeps the repeat test
        // from ending the loop after a line that has really changed.
        column = foundColumn + int(state.replaceText.size());
        lastColumn = -1;
    }
    // A whole-list search that had a hit stays switched to forward, so a later Find Again goes on
    // from there; other modes get their saved value back.
    if (savedMode != stl::SearchWholeList)
        state.startMode = savedMode;
    if (!state.silent) {
        if (found == 0)
            report(msg::kNotFound);
        else if (replaced == 0)
            report(msg::kNothingReplaced);
    }
    // The edit line is loaded afresh because the loop may have left it on a match that was skipped
    // or refused.
    m_editor.LoadEditLine();
    m_editor.SelectFieldAt(m_editor.textColumn());
    m_editor.Refresh();
    return replaced;
}

// Asks for the search and runs it once. Clearing replaceMode makes Find Again repeat a search and
// not an older replace; the whole-list mode then turns into forward, so that the repeat goes on
// from the match.
void EditorCommands::CmdFind()
{
    stl::SearchState& state = stl::searchState();
    if (!m_dialogs.askFind(state))
        return;
    state.replaceMode = 0;
    FindNext();
    if (state.startMode == stl::SearchWholeList)
        state.startMode = stl::SearchForward;
}

void EditorCommands::CmdReplace()
{
    if (accessLocked(136))
        return;
    stl::SearchState& state = stl::searchState();
    if (!m_dialogs.askReplace(state))
        return;
    state.replaceMode = 1;
    FindReplace();
}

// Repeats the last find or replace, as replaceMode tells. The lock is tested again for a replace,
// since it changes lines; a plain find needs no such test.
void EditorCommands::CmdFindAgain()
{
    stl::SearchState& state = stl::searchState();
    if (state.searchText.empty())
        return;
    if (state.replaceMode) {
        if (!accessLocked(136))
            FindReplace();
        return;
    }
    FindNext();
}

// ---- go to ----

void EditorCommands::CmdGotoLine()
{
    const int count = m_editor.document().GetLineCount();
    int value = m_editor.caretLine() + 1;
    if (!m_dialogs.askLine(value, count))
        return;
    // The dialog counts lines from 1, the list from 0. The upper bound is kept at 0 or more
    // because clamp requires an ordered range, which an empty list would otherwise break.
    m_editor.GotoPos(std::clamp(value - 1, 0, std::max(0, count - 1)), m_editor.caretColumn());
}

bool EditorCommands::CanGotoNetwork() const
{
    return m_editor.document().IsCodeBlock();
}

void EditorCommands::CmdGotoNetwork()
{
    TxtDoc& doc = m_editor.document();
    stl::LineList* list = doc.GetLineList();
    if (!list || list->empty() || !CanGotoNetwork())
        return;
    const stl::TextLine* current = m_editor.currentLine();
    int value = current ? current->network : 1;
    if (!m_dialogs.askNetwork(value, stl::NetworkListEntries(*list)))
        return;
    // The value is raised to at least 1 before the cast, as a negative number would turn into a
    // huge unsigned one.
    const int line = stl::FindNetworkStart(*list, unsigned(std::max(1, value)));
    const stl::TextLine* target = doc.GetLineAt(line);
    m_editor.GotoPos(line, stl::GetCaretStartCol(stl::LtObStatement) + (target ? m_editor.PrefixWidthOf(*target) : 0));
}

bool EditorCommands::CanGotoAddress() const
{
    return m_editor.document().HasLineAddresses();
}

void EditorCommands::CmdGotoAddress()
{
    TxtDoc& doc = m_editor.document();
    stl::LineList* list = doc.GetLineList();
    if (!list || list->empty() || !CanGotoAddress())
        return;
    const stl::TextLine* current = m_editor.currentLine();
    const unsigned address = current ? current->address : 0;
    // The suffix tells ParseGotoAddress the base when it reads the text back: address 26 is
    // offered as "001Ah" in a code block and as "26d" elsewhere.
    std::string text = doc.IsCodeBlock() ? platform::formatWithInt("%04Xh", address) : platform::formatWithInt("%ud", address);
    std::optional<unsigned> value;
    // An unreadable entry brings the dialog up again with the text as typed; only cancelling
    // leaves without a jump.
    while (!value) {
        if (!m_dialogs.askAddress(text))
            return;
        value = ParseGotoAddress(text, m_editor.addressMode());
    }
    m_editor.GotoPos(stl::FindLineByAddress(*list, *value), m_editor.caretColumn());
}

// Asks for a new address display and applies it to each open editor, not just this one. The
// application is told as well, if there is one.
bool EditorCommands::CmdAddressMode()
{
    if (accessLocked(132))
        return false;
    int mode = m_editor.addressMode();
    if (!m_dialogs.askAddressMode(mode))
        return false;
    if (shell::TarlonAppCore* app = shell::tarlonApp())
        app->setAddressOutput(mode);
    for (StlEditor* editor : StlEditor::all()) {
        // The text column is taken before the mode changes, because the prefix width may change
        // with it. Adding the new width afterwards keeps the caret on the same character: text
        // column 5 stays 5, whether the prefix takes 4 or 7 columns.
        const int textColumn = editor->textColumn();
        editor->setAddressMode(mode);
        editor->LoadEditLine();
        editor->setCaretColumn(textColumn + editor->prefixWidth());
        editor->SelectFieldAt(textColumn);
        editor->Refresh();
    }
    return true;
}

// ---- statements and comments ----

bool EditorCommands::CanShiftComments() const
{
    return !m_editor.readOnly() && !m_editor.statusRunning() && !stl::engine().settings.symbolComment;
}

// Inserts a line while the comments stay on their rows. The insertion first carries the comments
// down with their statements, then ShiftCommentsUp brings them back: comments a, b on rows 5, 6
// move to 6, 7 and return to 5, 6 beside statements that are now one row lower.
void EditorCommands::CmdInsertKeepComments()
{
    TxtDoc& doc = m_editor.document();
    stl::LineList* list = doc.GetLineList();
    if (accessLocked(136) || !list || !m_editor.currentLine() || !m_editor.CommitCaretLine())
        return;
    if (!keepsCommentRows(m_editor.currentLine()->lineType))
        return;
    const int index = m_editor.caretLine();
    const stl::FormatContext context = stl::MakeFormatContext(doc.source(), doc.GetEditorKey().block);
    const int done = m_editor.recordEdit(index, [&] {
        // A result of 0 means that no line was inserted; the edit then returns 0 too, and the user
        // gets the error signal.
        if (stl::InsertLineOfKind(context, *list, *doc.GetLineAt(index), nullptr, false) == 0)
            return 0;
        // The document has to know of the new line before it is looked up by index; the line now
        // at this index is the inserted one.
        doc.LinesChanged();
        if (stl::TextLine* made = doc.GetLineAt(index))
            stl::ShiftCommentsUp(*list, *made);
        return 1;
    });
    if (done == 0) {
        m_editor.SignalError();
        return;
    }
    const stl::TextLine* made = doc.GetLineAt(index);
    m_editor.afterListChange(index, (made ? stl::GetCaretStartCol(made->lineType) : 0) + m_editor.prefixWidth());
}

// Deletes a line while the comments stay on their rows. Comments are shifted down first, so the
// line about to go has none: a, b on rows 5, 6 move to 6, 7, and deleting row 5 brings them back
// to 5, 6.
void EditorCommands::CmdDeleteKeepComments()
{
    TxtDoc& doc = m_editor.document();
    stl::LineList* list = doc.GetLineList();
    if (accessLocked(136) || !list || !m_editor.currentLine() || !m_editor.CommitCaretLine())
        return;
    stl::TextLine* line = m_editor.currentLine();
    // The shift pushes the last comment out of its row, so it must be free before anything is
    // changed.
    if (!keepsCommentRows(line->lineType) || !stl::CheckLastCommentFree(*list, *line))
        return;
    const int index = m_editor.caretLine();
    const stl::FormatContext context = stl::MakeFormatContext(doc.source(), doc.GetEditorKey().block);
    const int done = m_editor.recordEdit(index, [&] {
        stl::ShiftCommentsDown(*list, *line);
        if (stl::DeleteLineOfKind(context, *list, *line) != 0)
            return 1;
        // Refused: the comments go back to the lines they came from (the
        // last one was free, so nothing is lost).
        stl::ShiftCommentsUp(*list, *line);
        return 0;
    });
    if (done == 0) {
        m_editor.SignalError();
        return;
    }
    // When the last line goes, the caret moves to the new last one: index 9 of ten lines becomes
    // 8.
    m_editor.afterListChange(std::min(index, doc.GetLineCount() - 1), m_editor.caretColumn());
}

// Opens a free comment at the caret by moving this and the following comments down one row, while
// the statements stay. It needs a free last comment, or that one would be lost.
void EditorCommands::CmdInsertComment()
{
    TxtDoc& doc = m_editor.document();
    stl::LineList* list = doc.GetLineList();
    if (accessLocked(136) || !list || !m_editor.currentLine() || !m_editor.CommitCaretLine())
        return;
    stl::TextLine* line = m_editor.currentLine();
    if (!hasCommentRow(line->lineType) || !stl::CheckLastCommentFree(*list, *line))
        return;
    const int index = m_editor.caretLine();
    m_editor.recordEdit(index, [&] {
        stl::ShiftCommentsDown(*list, *line);
        return 1;
    });
    m_editor.afterListChange(index, m_editor.caretColumn());
}

// Drops the comment at the caret by pulling the following ones up. No row has to be free for this,
// unlike when a comment is inserted.
void EditorCommands::CmdRemoveComment()
{
    TxtDoc& doc = m_editor.document();
    stl::LineList* list = doc.GetLineList();
    if (accessLocked(136) || !list || !m_editor.currentLine() || !m_editor.CommitCaretLine())
        return;
    stl::TextLine* line = m_editor.currentLine();
    if (!hasCommentRow(line->lineType))
        return;
    const int index = m_editor.caretLine();
    m_editor.recordEdit(index, [&] {
        stl::ShiftCommentsUp(*list, *line);
        return 1;
    });
    m_editor.afterListChange(index, m_editor.caretColumn());
}

// ---- symbols ----

namespace {

// Removes blanks inside the text as well, whereas trimmed() below takes off only the padding at
// the end.
std::string withoutBlanks(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c != ' ')
            out.push_back(c);
    return out;
}

std::string trimmed(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return std::string(text);
}

// The editors of a program's blocks and of its symbol table.
std::vector<StlEditor*> editorsOf(const CS5Doc* program)
{
    std::vector<StlEditor*> out;
    for (StlEditor* editor : StlEditor::all())
        if (editor->document().GetEditorKey().document == program)
            out.push_back(editor);
    return out;
}

} // namespace

// The line type must have an operand column, and a column of 0 or less counts as having none. The
// document pointer tested here is what CmdEditSymbol relies on when it uses the program without a
// further test.
bool EditorCommands::CanEditSymbol() const
{
    const TxtDoc& doc = m_editor.document();
    const stl::TextLine* line = m_editor.currentLine();
    return !m_editor.readOnly() && !m_editor.statusRunning() && doc.GetEditorKey().document && !doc.IsSymbolTable()
        && line && stl::GetOperandCol(line->lineType) > 0
        && (stl::IsCodeAreaLineType(line->lineType) || stl::IsCallParamLineType(line->lineType));
}

// Edits, adds or deletes the symbol of the operand at the caret. The table and its two maps are
// changed first; then each open editor of the program is brought up to date, the symbol table line
// by line and the blocks by formatting them anew.
void EditorCommands::CmdEditSymbol()
{
    if (accessLocked(136) || !CanEditSymbol() || !m_editor.CommitCaretLine())
        return;
    TxtDoc& doc = m_editor.document();
    CS5Doc* program = doc.GetEditorKey().document;
    const stl::TextLine line = *m_editor.currentLine();
    const int column = stl::GetOperandCol(line.lineType);
    const int end = std::max(column, stl::GetStatementEndCol(line.lineType));
    symbols::SymbolTable& table = program->GetSymbolTable();
    const stl::EngineSettings& settings = stl::engine().settings;
    // The look-up key depends on what the line shows: the absolute operand when that is displayed,
    // otherwise the symbol name, which starts one column after the operand column.
    const symbols::SymbolEntry* found = (!settings.symbolicDisplay || settings.symbolAndAbsolute())
        ? stl::SearchSymLstAbs(doc.source(), line.text + column, symbols::kOperandWidth)
        : stl::SearchSymLstSym(doc.source(), stl::LineText(line, column + 1, int(symbols::kSymbolWidth)));
    // The table's own record (the look-ups answer a read-only view of it).
    symbols::SymbolEntry* entry = nullptr;
    // If nothing was found, no record matches and entry stays null, which from here on means that
    // a new symbol is being made.
    for (const auto& record : table.list)
        if (record.get() == found)
            entry = record.get();

    SymbolEntryFields fields;
    if (entry) {
        fields.operand = trimmed(symbols::OperandOf(*entry));
        fields.symbol = trimmed(symbols::SymbolOf(*entry));
        fields.comment = trimmed(std::string_view(entry->comment, SymbolEntryFields::kCommentLength));
    } else {
        fields.operand = withoutBlanks(stl::LineText(line, column, end - column));
    }
    // Copied now because a deletion destroys the record, while the table editors still need the
    // operand to find their line.
    const std::string oldOperand(entry ? entry->operand : "", entry ? symbols::kOperandWidth : 0);
    const int answer = m_dialogs.askSymbolEntry(fields, m_editor.caretLine());
    if (answer != 1 && answer != SymbolEntryFields::kDeleteResult)
        return;

    enum class Change { Updated, Added, Removed };
    Change change = Change::Updated;
    symbols::SymbolEntry changed = symbols::BlankSymbolEntry();
    if (answer == SymbolEntryFields::kDeleteResult) {
        if (!entry)
            return;
        changed = *entry;
        // The keys are read from the record itself, so both maps must let go of it before the list
        // does. The copy in changed outlives it.
        symbols::SymbolMapRemove(&table.byOperand, entry->operand, symbols::kOperandWidth);
        symbols::SymbolMapRemove(&table.byName, entry->symbol, symbols::kSymbolWidth);
        std::erase_if(table.list, [entry](const auto& record) { return record.get() == entry; });
        change = Change::Removed;
    } else {
        // An empty name falls back to the operand, so the entry has a key for the name map.
        if (fields.symbol.empty())
            fields.symbol = fields.operand;
        char name[symbols::kSymbolWidth];
        symbols::SetField(name, sizeof name, fields.symbol);
        const symbols::SymbolEntry* owner = symbols::SymbolMapLookup(&table.byName, name, sizeof name);
        // Keeping the entry's own name is allowed; a name held by any other record is refused
        // before the table is touched.
        if (owner && owner != entry) {
            report(msg::kSymbolTaken);
            return;
        }
        if (entry) {
            // The record leaves the map under its old name before the name is overwritten, since
            // afterwards that key could no longer be formed from it. The operand of an existing
            // record is not changed here.
            symbols::SymbolMapRemove(&table.byName, entry->symbol, symbols::kSymbolWidth);
            std::memcpy(entry->symbol, name, sizeof name);
            // The first 40 comment characters are the dialog's; the rest stays.
            symbols::SetField(entry->comment, SymbolEntryFields::kCommentLength, fields.comment);
            symbols::SymbolMapAdd(&table.byName, entry, entry->symbol, symbols::kSymbolWidth);
            changed = *entry;
            change = Change::Updated;
        } else {
            changed = symbols::MakeSymbolEntry(fields.operand, fields.symbol, fields.comment.substr(0, 40));
            symbols::CompressBlanksInPlace(changed.operand, symbols::kOperandWidth);
            table.append(changed, stl::CurrentSymbolRules());
            change = Change::Added;
        }
    }
    program->symbolsChanged = true;
    // A STEP 7 project keeps its symbol table: the change is one of the
    // program, whose close asks whether to save it.
    if (program->s7Mode)
        program->SetContentChanged(true);

    for (StlEditor* editor : editorsOf(program)) {
        TxtDoc& other = editor->document();
        if (other.IsSymbolTable() && other.GetLineList()) {
            // One undo step in the table's editor: its lines before and after.
            std::vector<stl::TextLine> before(other.GetLineList()->begin(), other.GetLineList()->end());
            if (change == Change::Updated)
                other.UpdateSymbolLine(changed);
            else if (change == Change::Added)
                other.AddSymbolLine(changed);
            else
                other.RemoveSymbolLine(oldOperand.c_str());
            std::vector<stl::TextLine> after(other.GetLineList()->begin(), other.GetLineList()->end());
            UndoList::instance().AddLineChange(other.GetEditorKey(), 'R', 0, std::move(before), std::move(after));
            editor->GotoLine(editor->caretLine());
        } else {
            other.ApplyDisplaySettings(true);
            editor->GotoLine(editor->caretLine());
        }
        editor->Refresh();
    }
}

bool EditorCommands::CanShowLineSymbol() const
{
    return m_editor.document().IsCodeBlock();
}

// Returns operand, symbol and comment of the symbol on the caret line, each at its full width with
// a newline after it, or nullopt if the line shows no known symbol.
std::optional<std::string> EditorCommands::LineSymbolText()
{
    const stl::TextLine* current = m_editor.currentLine();
    if (!CanShowLineSymbol() || !current || !stl::IsCodeAreaLineType(current->lineType) || !m_editor.CommitCaretLine())
        return std::nullopt;
    // The line is fetched again because committing the caret line may have changed it.
    const stl::TextLine& line = *m_editor.currentLine();
    if (!(line.flags & (stl::LineSymbolic | stl::LineShifted)))
        return std::nullopt;
    std::string name;
    if (stl::FindSymbolInLine(line, name) < 0)
        return std::nullopt;
    const symbols::SymbolEntry* entry = stl::SearchSymLstSym(m_editor.document().source(), name);
    if (!entry)
        return std::nullopt;
    std::string text;
    text.append(entry->operand, symbols::kOperandWidth).push_back('\n');
    text.append(entry->symbol, symbols::kSymbolWidth).push_back('\n');
    text.append(entry->comment, symbols::kCommentWidth).push_back('\n');
    return text;
}

// Sorts a symbol table that may be written. Sorting by symbol starts at once; sorting by operand
// first asks for the order and shows progress. False also covers a cancelled dialog.
bool EditorCommands::CmdSortSymbols(bool bySymbol)
{
    if (!m_editor.document().IsSymbolTable() || m_editor.readOnly() || accessLocked(136))
        return false;
    if (bySymbol)
        return m_editor.SortSymbols(true);
    if (!m_dialogs.askSortOrder())
        return false;
    AppContext& app = appContext();
    // The progress text has the command's number.
    app.ShowProgress(command::kSortByOperand, 0, 0);
    const bool sorted = m_editor.SortSymbols(false);
    app.EndProgress();
    return sorted;
}

// ---- FB parameters ----

namespace {

// The one maker for the whole process, created on first use. It stays empty until setFbCallEditors
// supplies it, and CanChangeFbParameters is false until then.
FbCallEditorsMaker& fbCallEditors()
{
    static FbCallEditorsMaker maker;
    return maker;
}

} // namespace

void setFbCallEditors(FbCallEditorsMaker maker)
{
    fbCallEditors() = std::move(maker);
}

bool EditorCommands::CanChangeFbParameters() const
{
    const TxtDoc& doc = m_editor.document();
    const uint8_t type = doc.GetEditorKey().block.type;
    return bool(fbCallEditors()) && !doc.IsSymbolTable() && doc.GetEditorKey().document && !m_editor.statusRunning()
        && (type == BlockType::FB || type == BlockType::FX);
}

// Renames the parameters of this FB or FX in the blocks that call it. The steps are ordered so
// that the block is saved and the other block editors are closed before any call is rewritten.
void EditorCommands::CmdFbParameters()
{
    if (accessLocked(136) || !CanChangeFbParameters() || !m_editor.CommitCaretLine())
        return;
    TxtDoc& doc = m_editor.document();
    CS5Doc* program = doc.GetEditorKey().document;
    stl::EngineContext& engine = stl::engine();
    // The calls follow the FB as the program holds it: a changed editor is
    // saved first.
    if (doc.IsModified()) {
        // Only answer 2 goes on to save; any other leaves the block and its calls as they are.
        if (engine.ui().askYesNo(msg::kSaveBeforeFbChange, std::string()) != 2)
            return;
        // Both the result and the modified flag must agree that the block is saved, otherwise the
        // calls could follow lines the program does not hold.
        if (doc.DoFileSave() != framework::SaveResult::Saved || doc.IsModified())
            return;
    }
    for (StlEditor* other : editorsOf(program)) {
        // Other block editors would hold their own lines of blocks that are about to be rewritten.
        // An open symbol table does not matter.
        if (other != &m_editor && !other->document().IsSymbolTable()) {
            report(msg::kOtherEditorOpen);
            return;
        }
    }
    const stl::LineList* list = doc.GetLineList();
    if (!list)
        return;
    FbParamChoice choice(stl::GetFbParamDecls(*list), stl::CountFbParams(*list));
    // The dialog holds the first 40 parameters; the user hears of the rest.
    if (choice.truncated())
        report(msg::kTooManyFbParams);
    const BlockKey own = doc.GetEditorKey().block;
    choice.blockName = FormatBlockName(own);
    if (!m_dialogs.askFbParameters(choice))
        return;
    BlockKey called {};
    if (choice.CheckOk(doc.GetEditorKey().mode == 1, called) != 0)
        return;
    // The name entered may belong to another type; an FB can only take the place of an FB, and an
    // FX that of an FX.
    if (called.type != own.type) {
        report(msg::kNotThisBlockType);
        return;
    }
    // The calls are listed and rebuilt with absolute operands.
    stl::ScopedSwitch<bool> symbolic(engine.settings.symbolicDisplay, false);
    stl::ScopedSwitch<bool> comments(engine.settings.symbolComment, false);
    stl::ScopedSwitch<bool> absolute(engine.settings.symbolAbsOperand, false);
    const std::unique_ptr<stl::CallUpdateEditors> editors = fbCallEditors()(*program);
    if (editors)
        stl::UpdateCallsOfFb(doc.source(), program->GetKeyList(), called, own, choice.newNames(), *editors);
}

// ---- the block elsewhere ----

void EditorCommands::CmdSaveBlockTo(int commandId)
{
    TxtDoc& doc = m_editor.document();
    shell::TarlonAppCore* app = shell::tarlonApp();
    if (!app || accessLocked(129) || !CanSaveBlockTo(m_editor, CurrentRuleState(m_editor)))
        return;
    if (!m_editor.CommitCaretLine())
        return;
    // The targets are numbered like the buttons of the target choice.
    constexpr int kTargetOffset = 10;
    // The ids and the target numbers differ by a constant, so the range keeps its order:
    // kSaveToFirst, 15460, becomes 15450 and kSaveToLast, 15464, becomes 15454.
    if (app->SaveEditorBlockAs(doc.GetEditorKey(), 0, commandId - kTargetOffset))
        doc.SetModifiedFlag(false);
    m_editor.GotoLine(m_editor.caretLine());
    m_editor.Refresh();
}

void EditorCommands::CmdTransferToPlc()
{
    shell::TarlonAppCore* app = shell::tarlonApp();
    if (!app || accessLocked(129) || !CanTransferToPlc(m_editor, CurrentRuleState(m_editor)))
        return;
    app->TransferBlockToPlc(m_editor.document().GetEditorKey());
}

void EditorCommands::CmdOpenDocumentation()
{
    shell::TarlonAppCore* app = shell::tarlonApp();
    if (!app || !CanOpenDocumentation(m_editor, CurrentRuleState(m_editor)))
        return;
    const stl::TextLine* line = m_editor.currentLine();
    // A line without a network number, or no line at all, opens the documentation at network 1.
    const int network = line && line->network > 0 ? int(line->network) : 1;
    app->OpenBlockDocumentation(m_editor.document().GetEditorKey(), network);
}

// Rewrites the operands of a symbol table from one mnemonic set to the other and returns whether
// any line changed. The dialog may turn the direction round, so the sets are chosen only after it.
bool EditorCommands::CmdConvertMnemonics()
{
    TxtDoc& doc = m_editor.document();
    shell::TarlonAppCore* app = shell::tarlonApp();
    stl::LineList* list = doc.GetLineList();
    if (!list || accessLocked(136) || !CanConvertMnemonics(m_editor, CurrentRuleState(m_editor)))
        return false;
    // Only the preset of the dialog: the second set is proposed when either of the two lowest mode
    // bits is on, and the first one when there is no application.
    bool toSecond = app && (app->modeWord() & 3) != 0;
    if (!m_dialogs.askMnemonicDirection(toSecond) || !m_editor.CommitCaretLine())
        return false;
    const std::string first = platform::LoadResString(msg::kFirstMnemonics);
    const std::string second = platform::LoadResString(msg::kSecondMnemonics);
    const std::string& from = toSecond ? first : second;
    const std::string& to = toSecond ? second : first;
    const symbols::MnemonicPairs pairs = symbols::MnemonicPairsOf(from, to);
    constexpr size_t kWidth = symbols::kOperandWidth;
    int changed = 0;
    m_editor.recordEditOf(0, doc.GetLineCount(), [&] {
        for (stl::TextLine& line : *list) {
            if (line.lineType != stl::LtSymbol)
                continue;
            char* field = line.text + stl::kSymbolOperandCol;
            const std::optional<std::string> converted
                = symbols::ConvertOperandMnemonic(std::string_view(field, kWidth), pairs, kWidth);
            // No result means that this operand is left as it stands and is not counted.
            if (!converted)
                continue;
            // The field has a fixed width without a terminator, so exactly kWidth characters are
            // copied and the converted text must supply that many.
            std::memcpy(field, converted->data(), kWidth);
            ++changed;
        }
        return changed;
    });
    if (changed)
        m_editor.afterListChange(m_editor.caretLine(), m_editor.caretColumn());
    // The message appears even when no operand was changed; only the return value tells the two
    // cases apart.
    report(msg::kMnemonicsConverted);
    return changed > 0;
}

// ---- status-bar panes ----

int EditorCommands::BlockLengthWords() const
{
    const TxtDoc& doc = m_editor.document();
    const uint8_t type = doc.GetEditorKey().block.type;
    if (doc.IsSymbolTable() || type == BlockType::Named || doc.GetLineCount() == 0)
        return 0;
    int words = 0;
    if (type == BlockType::DB || type == BlockType::DX || type == BlockType::SDB) {
        const stl::TextLine* last = doc.GetLineAt(doc.GetLineCount() - 1);
        // In data blocks the end follows from the last line alone: address 10 and length 1 give
        // 11, and with the 5 added below 16.
        words = last->address + last->codeLength;
    } else {
        for (int i = 0; i < doc.GetLineCount(); ++i) {
            const stl::TextLine* line = doc.GetLineAt(i);
            const int t = line->lineType;
            // In other blocks the lengths are summed over the line types that carry code. Three
            // lines of 1, 1 and 2 words give 4, and the method returns 9.
            if (stl::IsStatementLineType(t) || stl::IsCallLineType(t) || stl::IsCallNameLineType(t)
                || stl::IsCallParamLineType(t) || stl::IsFbParamDeclLineType(t) || stl::IsFbNameLineType(t)
                || t == stl::LtS7Statement || t == stl::LtUndecodable)
                words += line->codeLength;
        }
    }
    words += 5;
    return words < 1 ? 0 : words;
}

// Builds the text of one status-bar pane. Column, line and insert mode follow the given format,
// while the network and length panes use their own. A pane with nothing to show gets a blank, an
// unknown id an empty string.
std::string EditorCommands::PaneText(int paneId, const std::string& format) const
{
    const TxtDoc& doc = m_editor.document();
    switch (paneId) {
    case command::kPaneColumn: return platform::formatWithInt(format, m_editor.caretColumn() + 1);
    case command::kPaneLine: return platform::formatWithInt(format, m_editor.caretLine() + 1);
    case command::kPaneInsert: {
        // "INS|OVR": the first part in insert mode, the second in overwrite.
        const size_t bar = format.find('|');
        if (bar == std::string::npos)
            return format;
        return m_editor.insertMode() ? format.substr(0, bar) : format.substr(bar + 1);
    }
    case command::kPaneBlockName:
        if (doc.IsSymbolTable())
            return " ";
        return FormatBlockName(doc.GetEditorKey().block);
    case command::kPaneNetwork: {
        const stl::TextLine* current = m_editor.currentLine();
        if (!current || current->network < 1 || doc.GetLineCount() == 0)
            return " ";
        // The network of the last line stands for the number of networks, so the caret in network
        // 2 of 7 shows " 2/ 7".
        const int last = doc.GetLineAt(doc.GetLineCount() - 1)->network;
        return platform::formatWithInt("%2u", current->network) + "/" + platform::formatWithInt("%2u", last);
    }
    case command::kPaneBlockLength: {
        const int words = BlockLengthWords();
        return words > 0 ? platform::formatWithInt("%4uW", words) : " ";
    }
    default: return {};
    }
}

} // namespace tarlon::editor
