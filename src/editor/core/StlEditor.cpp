/*
 * Edits a statement list one line at a time. The caret line is copied into the buffer m_edit,
 * typing changes only that copy, and committing checks it and carries it into the document's list,
 * with the lines before and after filed for undo. Grid columns include the address prefix and text
 * columns do not; m_prefix converts between them. m_current points into the list, so after a
 * change of the list it has to be fetched again by its row before it is used, and the field is
 * selected anew for the line loaded.
 */
#include "editor/core/StlEditor.h"

#include "blocks/BlockTypes.h"
#include "document/CS5Doc.h"
#include "services/AppCore.h"
#include "services/ControlBinding.h"
#include "settings/ProfileSettings.h"
#include "stl/Engine.h"
#include "stl/DocLines.h"
#include "stl/Formatter.h"
#include "stl/InstrTable.h"
#include "stl/LineAssembly.h"
#include "stl/LineEdits.h"
#include "stl/LineSearch.h"
#include "stl/LineTypes.h"
#include "stl/Networks.h"
#include "stl/S7Calls.h"
#include "stl/SymbolTableLines.h"
#include "stl/Symbols.h"

#include "platform/TextFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tarlon::editor {

namespace {

constexpr int kLastTextColumn = 254;
// The block status shows behind the statement, over the comment.
constexpr int kStatusColumn = 37;

// Compares all bytes and not just the text, so a line whose network, address or flags alone
// changed counts as changed. This works only while TextLine stays a plain structure that owns no
// memory.
bool sameLine(const stl::TextLine& a, const stl::TextLine& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The engine has its own code for the delete key; other keys pass unchanged.
int stlKey(int key)
{
    return key == kCharDelete ? stl::kKeyDelete : key;
}

} // namespace

namespace {

// The list is made on first use, so it exists whenever an editor registers itself.
std::vector<StlEditor*>& editors()
{
    static std::vector<StlEditor*> list;
    return list;
}

} // namespace

const std::vector<StlEditor*>& StlEditor::all()
{
    return editors();
}

StlEditor::StlEditor(TxtDoc& document)
    : m_doc(document)
{
    editors().push_back(this);
    stl::ClearTextLine(m_edit);
}

StlEditor::~StlEditor()
{
    std::erase(editors(), this);
}

// The editor object can live on after its document, but callers of all() go straight to each
// editor's document, so it has to leave the list now. The destructor's later erase then finds
// nothing to remove.
void StlEditor::documentGone()
{
    std::erase(editors(), this);
    stopPendingCommands();
}

bool StlEditor::accessLocked(int accessClass) const
{
    shell::TarlonAppCore* app = shell::tarlonApp();
    // Without an application nothing counts as locked.
    return app && app->IsAccessLocked(accessClass);
}

// ---- opening ----

void StlEditor::OnInitialUpdate()
{
    const shell::ProfileSettings& s = shell::theSettings;
    setInsertMode(s.inputMode != 0);
    settings().umlautsAllowed = s.allowUmlauts != 0;
    settings().dosUmlauts = s.dosUmlauts != 0;
    settings().errorBeep = s.errorBeep != 0;
    settings().errorBlink = s.errorBlink != 0;
    if (shell::TarlonAppCore* app = shell::tarlonApp())
        setAddressMode(app->addressOutput());
    setReadOnly(accessLocked(8));
    setColumns(255, 6);
    SetLineCount(m_doc.GetLineCount());
    const BlockKey& block = m_doc.GetEditorKey().block;
    const bool s7 = m_doc.GetEditorKey().mode == 1;
    int first = 0;
    if (IsPlcBlockType(block.type, s7) && m_doc.GetLineCount() > 1)
        first = 1;
    // These block types start in insert mode whatever the setting says, so this has to come after
    // the setting was applied above.
    if (block.type == 1 || block.type == 12 || block.type == 32)
        setInsertMode(true);
    m_current = m_doc.GetLineAt(first);
    SetCaretRow(first);
    LoadEditLine();
    const int type = m_edit.lineType;
    const bool dataBlock = (block.type == 1 || block.type == 12) && !m_doc.IsSymbolTable();
    // LoadEditLine has to run first, since it sets the prefix width added here. Data blocks open
    // at the colon, other lines at the start column of their type.
    setCaretColumn((dataBlock ? stl::GetColonCol(type) : stl::GetCaretStartCol(type)) + m_prefix);
    SelectFieldAt(textColumn());
}

void StlEditor::OnUpdate(int hint)
{
    // The document has to take note of the changed list before rows are asked for. Hint 1 keeps
    // the caret's row, other hints go to the first line. GotoLine loads the line afresh, so text
    // typed but not committed is dropped.
    m_doc.LinesChanged();
    GotoLine(hint == 1 ? caretLine() : 0);
    repaint();
}

// ---- addresses ----

int StlEditor::PrefixWidthOf(const stl::TextLine& line) const
{
    // The prefix is either six columns or none: the address mode must be 1 to 4 and the line's
    // type must have a prefix. Switching the mode therefore shifts the grid columns of such lines
    // by six.
    if (m_addressMode < 1 || m_addressMode > 4)
        return 0;
    return (stl::GetLineTypeRow(line.lineType).flags & stl::RowAddressPrefix) ? 6 : 0;
}

std::string StlEditor::FormatLineAddress(const stl::TextLine& line) const
{
    // A line can have the prefix columns without an address of its own; blanks then keep its text
    // aligned with its neighbours.
    if (!(stl::GetLineTypeRow(line.lineType).flags & stl::RowShowsAddress) || m_addressMode < 1 || m_addressMode > 4)
        return "    ";
    unsigned address = line.address;
    // Modes 2 and 4 count bytes, two to a word, and modes 3 and 4 print decimal. The word address
    // 16 shows as 0010 in mode 1, 0020 in mode 2, 0016 in mode 3 and 0032 in mode 4. The value is
    // cut to 16 bits, so at most five digits come out, which fit the prefix.
    if (m_addressMode == 2 || m_addressMode == 4)
        address *= 2;
    char text[16];
    std::snprintf(text, sizeof text, m_addressMode >= 3 ? "%04u" : "%04X", address & 0xFFFFu);
    return text;
}

// ---- the edit line ----

int StlEditor::textColumn() const
{
    // A caret inside the address prefix counts as text column 0.
    return std::max(0, caretColumn() - m_prefix);
}

// Takes a fresh copy of the stored line, which throws away uncommitted typing and the error mark.
// The selected field is left alone, so callers follow with SelectFieldAt, because the new line's
// type may divide its columns differently.
void StlEditor::LoadEditLine()
{
    if (m_current)
        m_edit = *m_current;
    else
        stl::ClearTextLine(m_edit);
    m_prefix = PrefixWidthOf(m_edit);
    m_errorColumn = 0;
    m_fieldValid = true;
}

// The column is a text column. The replacement is made in the buffer and committed like typed
// text, so it passes the same line check; when it is refused, the buffer is loaded again and the
// answer is false. The first GotoLine drops whatever was typed but not committed on the old caret
// line.
bool StlEditor::ReplaceFound(int line, int column, int length, std::string_view text)
{
    GotoLine(line);
    if (!m_current || !stl::ReplaceFoundText(m_edit, column, length, text))
        return false;
    if (!CommitLine(0, m_prefix + column)) {
        LoadEditLine();
        return false;
    }
    SetModified();
    GotoLine(line);
    return true;
}

// Moves the caret without committing the line it leaves. The row is clamped, so a row behind the
// end gives the last line and an empty list gives row 0. The caret column stays, and the field is
// chosen at that column in the new line.
void StlEditor::GotoLine(int line)
{
    const int count = m_doc.GetLineCount();
    line = std::clamp(line, 0, std::max(0, count - 1));
    m_current = m_doc.GetLineAt(line);
    SetLineCount(count);
    SetCaretRow(line);
    LoadEditLine();
    SelectFieldAt(textColumn());
}

std::vector<int> StlEditor::tabStops() const
{
    return stl::GetLineTabStops(m_edit);
}

uint16_t StlEditor::fieldFlags(int field) const
{
    // The type table has flags for 16 fields; an index outside has none and so counts as not
    // editable.
    if (field < 0 || field >= 16)
        return 0;
    return stl::GetLineTypeRow(m_edit.lineType).fieldFlags[size_t(field)];
}

void StlEditor::SelectFieldAt(int column)
{
    const std::vector<int> stops = tabStops();
    // Fewer than two stops make no field, so the whole line is treated as one.
    if (stops.size() < 2) {
        m_fieldIndex = 0;
        m_fieldStart = 0;
        m_fieldEnd = kLastTextColumn;
        m_editableEnd = kLastTextColumn;
        return;
    }
    int index = 0;
    // Each field lies between two stops, so n stops make n - 1 fields, of which at most 16 are
    // used. With the stops 0, 6, 10 and 20 the search starts at index 2; column 8 finds stop 6 and
    // selects the columns 6 to 9.
    const int last = std::min<int>(15, int(stops.size()) - 2);
    for (int i = last; i >= 0; --i) {
        if (stops[size_t(i)] <= column) {
            index = i;
            break;
        }
    }
    m_fieldIndex = index;
    m_fieldStart = stops[size_t(index)];
    m_fieldEnd = stops[size_t(index) + 1] - 1;
    if (m_fieldEnd < m_fieldStart)
        m_fieldEnd = m_fieldStart;
    // In a field of free length the editable end is the column behind the last character, where
    // the next one is appended: a start of 10 and a length of 5 give 15, while the text fills 10
    // to 14.
    m_editableEnd = (fieldFlags(index) & stl::FieldFreeLength) ? m_fieldStart + m_edit.textLength : m_fieldEnd;
}

// Decides whether a key may change the text at a column, and selects the field the key acts on as
// it does so. OnLineChar shifts text inside that selected field, so the selection is part of the
// result and not just a by-product.
bool StlEditor::CanEditAt(int column, int key)
{
    if (column < m_fieldStart || column > m_editableEnd)
        SelectFieldAt(column);
    // Backspace on a field's first column removes the last character of the field before it, so
    // that field is tried. If it is not editable, the caret's own field is selected again and the
    // key refused; if the column before the caret lies outside its editable part, the caret's
    // field is selected again as well.
    if (key == kCharBackspace && column == m_fieldStart) {
        SelectFieldAt(std::max(0, column - 1));
        if (!(fieldFlags(m_fieldIndex) & stl::FieldEditable)) {
            SelectFieldAt(column);
            return false;
        }
        if (column - 1 < m_fieldStart || column - 1 > m_editableEnd)
            SelectFieldAt(column);
    }
    if (!(fieldFlags(m_fieldIndex) & stl::FieldEditable))
        return false;
    const int type = m_edit.lineType;
    // Lines with this flag are closed from the end of the statement on. Types without such a
    // column are not affected.
    if ((m_edit.flags & 0x20) && column >= stl::GetStatementEndCol(type) && stl::GetStatementEndCol(type) > 0)
        return false;
    // On a network line the columns from the operand up to the line end can be typed in only when
    // the network is number 1.
    if (stl::IsNetworkLineType(type) && m_edit.network != 1 && column >= stl::GetOperandCol(type)
        && column < stl::GetLineEndCol(type))
        return false;
    if (fieldFlags(m_fieldIndex) & stl::FieldFreeLength) {
        const int used = m_fieldStart + m_edit.textLength;
        // With the text ending before column 15, insert mode accepts column 15 and appends,
        // provided the field has room for one more; overwrite mode accepts only columns that
        // already hold text. What is left over, such as a full field, takes just backspace and
        // delete.
        const bool inside = insertMode() ? (column <= used && used < m_fieldEnd) : (column < used && used <= m_fieldEnd);
        if (inside)
            return true;
        if (column > used)
            return false;
        return key == kCharBackspace || key == kCharDelete;
    }
    if (key == kCharBackspace && column == m_fieldStart)
        return false;
    if (key == kCharDelete && column > m_editableEnd)
        return false;
    return true;
}

bool StlEditor::CheckChar(int key, int column, bool deleting)
{
    if (!(stl::GetLineTypeRow(m_edit.lineType).flags & stl::RowChecksTypedChar))
        return true;
    (void)deleting;
    if (!stl::CheckFieldCharacter(m_edit, m_fieldIndex, stlKey(key))) {
        m_fieldValid = false;
        return false;
    }
    m_fieldValid = true;
    // After a backspace into the field before, the column lies one behind that field's editable
    // end. Selecting by column would then pick the field to the right, and the shift would move
    // the wrong text.
    if (!(key == kCharBackspace && column == m_editableEnd + 1))
        SelectFieldAt(column);
    return true;
}

// True for a character typed at the start of an untouched block end in insert mode. OnLineChar
// then opens a line in front of it, so the block end is not typed over. Once the buffer differs
// from the stored line this no longer applies.
bool StlEditor::typesOnBlockEnd(int key, int column) const
{
    if (!insertMode() || key == kCharBackspace || key == kCharDelete || !m_current || edited() || m_statusRunning)
        return false;
    const int type = m_current->lineType;
    return (m_current->stmtFlags & stl::StmtBlockEnd) && stl::IsInstructionLineType(type)
        && column == stl::GetCaretStartCol(type);
}

bool StlEditor::openLineBefore(stl::TextLine& blockEnd)
{
    if (accessLocked(136))
        return false;
    // The index is taken before the insertion: the new line gets it and the block end moves down,
    // so the caret set to this row lands on the new line.
    const int line = m_doc.IndexOf(&blockEnd);
    if (line < 0 || InsertLine(&blockEnd, nullptr, false) == 0)
        return false;
    afterListChange(line, caretColumn());
    setCaretColumn(stl::GetCaretStartCol(m_edit.lineType) + m_prefix);
    SelectFieldAt(textColumn());
    // The new line is empty to type on (in S5 it stands for the blank
    // statement, which an empty line becomes again).
    const int type = m_edit.lineType;
    // Only the buffer is blanked; the list keeps the inserted statement until the line is
    // committed.
    const int from = stl::GetOpCol(type);
    const int to = std::min(stl::GetStatementEndCol(type), int(stl::kLineWidth));
    if (from >= 0 && to > from)
        std::memset(m_edit.text + from, ' ', size_t(to - from));
    return true;
}

// Handles one typed key and answers 1 when the text changed and 0 when the key was refused. The
// change goes into the buffer alone; the list follows when the line is committed.
int StlEditor::OnLineChar(int key, int column)
{
    m_escArmed = false;
    if (typesOnBlockEnd(key, column - m_prefix) && !openLineBefore(*m_current)) {
        SignalError();
        return 0;
    }
    // Worked out only now, because openLineBefore may have loaded another line with its own prefix
    // width.
    const int tc = column - m_prefix;
    if (tc < 0 || !CanEditAt(tc, key)) {
        SignalError();
        return 0;
    }
    SetModified();
    // The pair of lines JumpDuplicate moves between is forgotten, since the text it was found in
    // is about to change.
    stl::ResetDupLines();
    const bool deleting = key == kCharBackspace || key == kCharDelete;
    if (!CheckChar(key, tc, deleting))
        return 0;
    const int end = std::min(m_fieldEnd, kLastTextColumn);
    char* text = m_edit.text;
    if (key == kCharBackspace) {
        if (tc == 0) {
            SignalError();
            return 0;
        }
        // In a field of columns 10 to 19 with the caret at 14, the six characters from 14 to 19
        // move one to the left and column 19 becomes blank. Fields further right keep their place.
        // With the caret just behind the field the count is 0 and only its last column is cleared.
        const int count = end - tc + 1;
        if (count < 0)
            return 0;
        std::memmove(text + tc - 1, text + tc, size_t(count));
        text[end] = ' ';
    } else if (key == kCharDelete) {
        // With the same field and caret, the five characters from 15 to 19 move onto 14 and column
        // 19 becomes blank.
        const int count = end - tc;
        if (count < 0)
            return 0;
        std::memmove(text + tc, text + tc + 1, size_t(count));
        text[end] = ' ';
    } else {
        if (tc > kLastTextColumn)
            return 0;
        if (insertMode()) {
            // The characters from the caret to the last but one column move right; the one in the
            // field's last column drops out.
            const int count = end - tc;
            if (count < 0)
                return 0;
            std::memmove(text + tc + 1, text + tc, size_t(count));
        }
        text[tc] = ToStoredChar(char(key), settings());
    }
    if (fieldFlags(m_fieldIndex) & stl::FieldFreeLength) {
        int used = m_edit.textLength;
        if (deleting)
            used = used > 0 ? used - 1 : 0;
        else if (insertMode())
            ++used;
        // The length stays one below the field's width: columns 20 to 59 hold at most 39
        // characters, so the append position still lies inside the field.
        used = std::min(used, m_fieldEnd - m_fieldStart);
        m_edit.textLength = uint8_t(std::max(0, used));
        m_editableEnd = m_fieldStart + m_edit.textLength;
    }
    m_fieldValid = true;
    repaint();
    return 1;
}

// Checks the field the caret is leaving. Values of 1 and more mean it may be left; anything lower
// refuses, a negative value being the error column with its sign turned. Lines whose type has no
// such check pass.
int StlEditor::CheckField()
{
    if (!(stl::GetLineTypeRow(m_edit.lineType).flags & stl::RowChecksLeftField) || !m_current)
        return 1;
    stl::LineList* list = m_doc.GetLineList();
    if (!list)
        return 1;
    return stl::CheckLeftField(m_doc.source(), *list, m_edit, *m_current, m_fieldIndex);
}

// Asked before the caret moves along the line. A move inside the selected field needs no check.
// Leaving it runs CheckField, and on a refusal the field at the old column stays selected and the
// answer 0 keeps the caret there.
int StlEditor::LeaveLine(int from, int to)
{
    m_escArmed = false;
    int tc = std::max(0, to - m_prefix);
    if (tc >= m_fieldStart && tc <= m_editableEnd) {
        if (!m_fieldValid)
            repaint();
        return 1;
    }
    const int result = CheckField();
    int answer = 1;
    if (result >= 1) {
        m_fieldValid = true;
    } else {
        m_errorColumn = result;
        m_fieldValid = false;
        tc = std::max(0, from - m_prefix);
        answer = 0;
    }
    SelectFieldAt(tc);
    repaint();
    return answer;
}

// Compares contents, so typing the old text back makes the line count as unedited again.
bool StlEditor::edited() const
{
    return m_current && !sameLine(m_edit, *m_current);
}

int StlEditor::indexOfCurrent() const
{
    return m_doc.IndexOf(m_current);
}

void StlEditor::recordChange(
    char action, int position, std::vector<stl::TextLine> oldLines, std::vector<stl::TextLine> newLines)
{
    // The report has to come first, because the undo list takes the vectors over in the next
    // statement.
    reportChange(action, position, oldLines, newLines);
    UndoList::instance().AddLineChange(m_doc.GetEditorKey(), action, position, std::move(oldLines), std::move(newLines));
}

// The project-control add-on hears of each committed line: a changed line
// (4200, the stored line and the new one), an inserted line (4203, its
// position counted behind it, so that the add-on's request to take it out
// again names the line before that position) and a deleted line (4204, its
// index, where the add-on's request puts it back).
void StlEditor::reportChange(char action, int position, const std::vector<stl::TextLine>& oldLines,
    const std::vector<stl::TextLine>& newLines)
{
    const shell::EditorKey& key = m_doc.GetEditorKey();
    if (!key.document || key.document->addOnProject == 0)
        return;
    const CS5Doc& program = *key.document;
    auto changed = [&](int index, const stl::TextLine& stored, const stl::TextLine& edited) {
        shell::ReportControlLine(program, con_message::kLineChanged, key.block, index, stored, &edited, 0, 0, 0, 0);
    };
    auto inserted = [&](int index, const stl::TextLine& line) {
        shell::ReportControlLine(program, con_message::kLineInserted, key.block, index + 1, line, nullptr, 0, 0, 0, 0);
    };
    auto deleted = [&](int index, const stl::TextLine& line) {
        shell::ReportControlLine(program, con_message::kLineDeleted, key.block, index, line, nullptr, 0, 0, 0, 0);
    };
    // 'A' and 'X' carry lines before and after, 'E' only new ones and 'L' only old ones. Other
    // actions, such as the 'R' of ReplaceLines, are not reported.
    switch (action) {
    case 'A':
    case 'X': {
        // Lines changed in place, then those the edit took out or added.
        const size_t common = std::min(oldLines.size(), newLines.size());
        for (size_t k = 0; k < common; ++k)
            if (!sameLine(oldLines[k], newLines[k]))
                changed(position + int(k), oldLines[k], newLines[k]);
        // Deleted lines are reported from the last to the first, so an index is never shifted by a
        // deletion reported before it. With 5 old and 3 new lines from position 10, these are the
        // indices 14 and 13.
        for (size_t k = oldLines.size(); k > common; --k)
            deleted(position + int(k - 1), oldLines[k - 1]);
        for (size_t k = common; k < newLines.size(); ++k)
            inserted(position + int(k), newLines[k]);
        break;
    }
    case 'E':
        for (size_t k = 0; k < newLines.size(); ++k)
            inserted(position + int(k), newLines[k]);
        break;
    case 'L':
        for (size_t k = oldLines.size(); k > 0; --k)
            deleted(position + int(k - 1), oldLines[k - 1]);
        break;
    default:
        break;
    }
}

// Checks the buffer and carries it into the list; the answer 1 also covers the case that there is
// nothing to commit. An unedited line is passed on only for Enter, which can act on the list
// without a change of text. On failure the buffer keeps what was typed, so the user can correct
// it.
int StlEditor::CommitLine(int key, int column)
{
    stl::LineList* list = m_doc.GetLineList();
    if (!m_current || !list)
        return 1;
    int result;
    {
        stl::ScopedSwitch<bool> interactive(stl::engine().lineCheckMessages, true);
        result = stl::CheckLine(m_doc.source(), *list, m_edit, *m_current, key);
    }
    if (result <= 0) {
        // The check gives the error column as a negative number: -12 with a prefix of 6 puts the
        // caret at grid column 18. A result of 0 names no column; -1 is then stored so that the
        // row still shows an error mark.
        m_errorColumn = result < 0 ? result : -1;
        setCaretColumn(m_prefix - std::min(result, 0));
        m_fieldValid = false;
        return 0;
    }
    if (edited() || key == kCharEnter) {
        // The line's type carries the edit into the rest of the list (call
        // parameters, brackets, network boundaries, addresses).
        const stl::FormatContext context = stl::MakeFormatContext(m_doc.source(), m_doc.GetEditorKey().block);
        const int applied = recordEdit(indexOfCurrent(), [&] {
            return stl::ApplyLineEdit(context, *list, m_edit, *m_current, stlKey(key), column);
        });
        if (applied == 0) {
            m_errorColumn = -1;
            setCaretColumn(m_prefix);
            m_fieldValid = false;
            return 0;
        }
        // The edit may have added or removed lines around this one, so the grid has to learn the
        // new count.
        SetLineCount(m_doc.GetLineCount());
    }
    m_errorColumn = 0;
    m_fieldValid = true;
    return 1;
}

// The rows, from the first up to but not including the second, that an edit at this index may
// touch; a change outside them would escape the undo record. In a code block with network 2 on
// rows 5 to 9, index 7 gives 5 and 11, row 10 being the next header. Elsewhere it is the line
// alone.
std::pair<int, int> StlEditor::editSpan(int index) const
{
    const int count = m_doc.GetLineCount();
    // An index out of range, such as -1 for a line not found, gives an empty span at the nearer
    // end of the list.
    if (index < 0 || index >= count)
        return { std::max(0, std::min(index, count)), std::max(0, std::min(index, count)) };
    if (!m_doc.IsCodeBlock())
        return { index, std::min(count, index + 1) };
    // The network of the line, and the header of the next one.
    const uint16_t network = m_doc.GetLineAt(index)->network;
    int from = index;
    while (from > 0 && m_doc.GetLineAt(from - 1)->network == network)
        --from;
    int to = index + 1;
    while (to < count && m_doc.GetLineAt(to)->network == network)
        ++to;
    return { from, std::min(count, to + 1) };
}

std::vector<stl::TextLine> StlEditor::linesBetween(int from, int to) const
{
    std::vector<stl::TextLine> out;
    for (int i = std::max(0, from); i < to && i < m_doc.GetLineCount(); ++i)
        out.push_back(*m_doc.GetLineAt(i));
    return out;
}

int StlEditor::recordEdit(int index, const std::function<int()>& edit)
{
    const auto [from, to] = editSpan(index);
    return recordEditOf(from, to, edit);
}

// Runs an edit and works out the undo record by comparing copies of the rows before and after it,
// so the edit itself need not tell what it changed. An edit that leaves the rows as they were
// records nothing, and its result is passed through in each case.
int StlEditor::recordEditOf(int from, int to, const std::function<int()>& edit)
{
    std::vector<stl::TextLine> before = linesBetween(from, to);
    const int countBefore = m_doc.GetLineCount();
    const int result = edit();
    m_doc.LinesChanged();
    // The end of the span moves with the number of lines: rows 5 to 10 become 5 to 11 when one was
    // inserted. Without this the comparison would miss the last row.
    const int delta = m_doc.GetLineCount() - countBefore;
    std::vector<stl::TextLine> after = linesBetween(from, to + delta);
    const bool same = before.size() == after.size()
        && std::equal(before.begin(), before.end(), after.begin(), [](const stl::TextLine& a, const stl::TextLine& b) {
               return sameLine(a, b);
           });
    if (same)
        return result;
    if (before.size() == after.size()) {
        // Only the lines that changed.
        size_t first = 0;
        // This loop needs no bound, since the spans are known to differ in at least one line.
        while (sameLine(before[first], after[first]))
            ++first;
        size_t last = before.size();
        while (last > first && sameLine(before[last - 1], after[last - 1]))
            --last;
        // A single changed line is recorded alone; two or more, or a changed number of lines,
        // store the whole span.
        if (last - first == 1) {
            recordChange('A', from + int(first), { before[first] }, { after[first] });
            return result;
        }
    }
    recordChange('X', from, std::move(before), std::move(after));
    return result;
}

bool StlEditor::CommitCaretLine()
{
    if (CommitLine(0, textColumn()))
        return true;
    repaint();
    return false;
}

// Moves the caret to another line, committing the present one first; when that fails the caret
// line stays and the answer is 0. The row is clamped only after the commit, because the commit can
// change the number of lines.
int StlEditor::PlaceCaret(int line, int column, int key)
{
    m_escArmed = false;
    const int committed = CommitLine(key, std::max(0, column - m_prefix));
    repaint();
    if (!committed)
        return 0;
    const int count = m_doc.GetLineCount();
    const bool beyond = line > count - 1;
    const int target = std::clamp(line, 0, std::max(0, count - 1));
    stl::TextLine* next = m_doc.GetLineAt(target);
    const int from = indexOfCurrent();
    // Enter on the last statement would step onto the block end. In insert mode a new line is
    // opened between the two, so statements can be typed one after the other.
    if (key == kCharEnter && insertMode() && m_current && next && from >= 0 && target == from + 1
        && stl::IsInstructionLineType(m_current->lineType) && !(m_current->stmtFlags & stl::StmtBlockEnd)
        && (next->stmtFlags & stl::StmtBlockEnd) && stl::IsInstructionLineType(next->lineType)) {
        if (openLineBefore(*next)) {
            SetModified();
            return 1;
        }
    }
    SetLineCount(count);
    m_current = m_doc.GetLineAt(target);
    LoadEditLine();
    if (key == kCharEnter) {
        setCaretColumn(stl::GetCaretStartCol(m_edit.lineType) + m_prefix);
        SetModified();
    }
    SelectFieldAt(std::max(0, caretColumn() - m_prefix));
    // A row behind the end still loads the last line, but the answer is 0.
    return beyond ? 0 : committed;
}

// Unlike PlaceCaret this commits nothing: the buffer is loaded from the target line and
// uncommitted typing is lost. The callback gets the clamped row.
int StlEditor::SelectLine(int from, int to)
{
    (void)from;
    const int count = m_doc.GetLineCount();
    const int target = std::clamp(to, 0, std::max(0, count - 1));
    m_current = m_doc.GetLineAt(target);
    if (!m_current)
        return 0;
    LoadEditLine();
    if (m_lineChosen)
        m_lineChosen(target);
    return 1;
}

// Escape does one thing at a time: the hook may consume it, then a running status is stopped, and
// only without either is the typing on the caret line thrown away.
void StlEditor::OnEscape()
{
    if (m_escapeHook && m_escapeHook())
        return;
    if (m_statusRunning && m_stopStatus) {
        m_stopStatus();
        return;
    }
    LoadEditLine();
    SelectFieldAt(textColumn());
    repaint();
}

int StlEditor::GetFirstColumn(int& column)
{
    column = m_fieldStart + m_prefix;
    return 1;
}

int StlEditor::GetLastColumn(int& column)
{
    // In a field of free length this is the column behind its text, where typing appends.
    column = m_editableEnd + m_prefix;
    return 1;
}

int StlEditor::GetNextFieldColumn(int& column)
{
    const std::vector<int> stops = tabStops();
    // A field needs the stop behind it as its end, hence the look at i + 1. Fields that cannot be
    // typed in are skipped; without a further one the caller's column stays unchanged.
    for (int i = m_fieldIndex + 1; i < 16 && i + 1 < int(stops.size()); ++i) {
        if (fieldFlags(i) & stl::FieldEditable) {
            column = stops[size_t(i)] + m_prefix;
            return 1;
        }
    }
    return 0;
}

int StlEditor::GetPrevFieldColumn(int& column)
{
    const std::vector<int> stops = tabStops();
    for (int i = m_fieldIndex - 1; i >= 0; --i) {
        if (i + 1 < int(stops.size()) && (fieldFlags(i) & stl::FieldEditable)) {
            column = stops[size_t(i)] + m_prefix;
            return 1;
        }
    }
    return 0;
}

void StlEditor::OnSelectionChanged(int line)
{
    (void)line;
    repaint();
}

void StlEditor::SetModified()
{
    // A block's change is one of its program; a symbol table's is its
    // file's, which its own close asks for (a table typed into and closed
    // unsaved left the program asking to be saved, no block changed).
    if (!m_doc.IsModified() && !m_doc.IsSymbolTable()) {
        if (CS5Doc* program = m_doc.GetEditorKey().document)
            program->SetContentChanged(true);
    }
    m_doc.SetModifiedFlag(true);
}

// ---- lines ----

stl::LineList& StlEditor::undoLines()
{
    // Undo needs a list to put lines into, so a document without one gets an empty list.
    if (!m_doc.GetLineList())
        m_doc.SetTextLines(std::make_unique<stl::LineList>());
    return *m_doc.GetLineList();
}

void StlEditor::undoLinesChanged()
{
    // The undo has changed the list, so m_current may point to a line that is gone; GotoLine
    // fetches it again by its row.
    m_doc.LinesChanged();
    SetModified();
    GotoLine(caretLine());
    repaint();
}

// Puts a line in front of the given one. Without newLine the engine chooses what to insert. The
// answer is the engine's, 0 when nothing was inserted, and the caret is left to the caller, who
// follows with afterListChange or loads the row itself.
int StlEditor::InsertLine(stl::TextLine* line, const stl::TextLine* newLine, bool changed)
{
    (void)changed;
    stl::LineList* list = m_doc.GetLineList();
    if (!list || !line)
        return 0;
    const stl::FormatContext context = stl::MakeFormatContext(m_doc.source(), m_doc.GetEditorKey().block);
    return recordEdit(m_doc.IndexOf(line),
        [&] { return stl::InsertLineOfKind(context, *list, *line, newLine, newLine != nullptr); });
}

int StlEditor::DeleteLine(stl::TextLine* line)
{
    stl::LineList* list = m_doc.GetLineList();
    if (!list || !line)
        return 0;
    const stl::FormatContext context = stl::MakeFormatContext(m_doc.source(), m_doc.GetEditorKey().block);
    const int countBefore = m_doc.GetLineCount();
    const int result = recordEdit(m_doc.IndexOf(line), [&] { return stl::DeleteLineOfKind(context, *list, *line); });
    if (result == 0)
        return 0;
    // One call can take several rows with it, and DeleteSelection counts its rows down by this
    // answer. It is at least 1 after a success, so that loop moves on even when the number of rows
    // did not change.
    return std::max(1, countBefore - m_doc.GetLineCount());
}

// The common end of the commands that change the list. The order matters: the document takes note
// of the change, the count is read, GotoLine fetches the line and with it the prefix, and only
// then can the column and its field be set. The column is a grid column.
void StlEditor::afterListChange(int caretLine, int column)
{
    SetModified();
    stl::ResetDupLines();
    m_doc.LinesChanged();
    const int count = m_doc.GetLineCount();
    SetLineCount(count);
    GotoLine(std::clamp(caretLine, 0, std::max(0, count - 1)));
    setCaretColumn(column);
    SelectFieldAt(textColumn());
    ClearSelection();
    repaint();
}

bool StlEditor::DeleteNetwork()
{
    stl::LineList* list = m_doc.GetLineList();
    if (!list || list->empty() || !m_current || !CommitCaretLine())
        return false;
    int from = 0;
    int to = 0;
    std::vector<stl::TextLine> kept;
    if (!m_doc.NetworkDeletion(m_current->network, from, to, kept))
        return false;
    const int count = m_doc.GetLineCount();
    const stl::LinePos begin = m_doc.PositionAt(from);
    const stl::LinePos end = to < count ? m_doc.PositionAt(to) : list->end();
    // The old lines are copied before they are erased, since the undo record needs them.
    std::vector<stl::TextLine> gone(begin, end);
    // The erase answers with the place behind the gap, so the lines to keep land where the network
    // stood.
    list->insert(list->erase(begin, end), kept.begin(), kept.end());
    if (kept.empty())
        recordChange('L', from, std::move(gone), {});
    else
        recordChange('X', from, std::move(gone), std::move(kept));
    // The networks behind count anew, their headers with them.
    stl::NumberNetworks(nullptr, *list);
    if (!list->empty())
        stl::RenumberLines(*list, list->front());
    afterListChange(from, caretColumn());
    return true;
}

bool StlEditor::InsertNetwork()
{
    if (accessLocked(136) || !m_doc.GetLineList() || !m_current || !CommitCaretLine())
        return false;
    // The network end typed on a line of its own in front of the caret line
    // (behind a network header, in front of its first statement) and
    // committed as a typed line is: it gets the header of the network it
    // begins, and the networks behind move up by one with their comments.
    const std::string end = stl::NetworkEndStatement();
    // The five blanks put the colon at column 5, where PasteText looks for it to step behind a
    // network header, and the line end makes it take the text as a whole line.
    if (end.empty() || !PasteText("     :" + end + "\r\n"))
        return false;
    setCaretColumn(stl::GetCaretStartCol(m_current->lineType) + m_prefix);
    SelectFieldAt(textColumn());
    repaint();
    return true;
}

// ---- commands ----

namespace {

// The first row of a network, which is its header where it has one, or -1.
int networkStart(const TxtDoc& doc, int network)
{
    for (int i = 0; i < doc.GetLineCount(); ++i) {
        if (doc.GetLineAt(i)->network == network)
            return i;
    }
    return -1;
}

} // namespace

bool StlEditor::HasNetwork(int delta) const
{
    if (!m_current || !m_doc.IsCodeBlock())
        return false;
    const int target = int(m_current->network) + delta;
    // Networks count from 1, so stepping back from the first one is refused, as is a step of 0.
    return target >= 1 && target != int(m_current->network) && networkStart(m_doc, target) >= 0;
}

bool StlEditor::GotoNetwork(int delta)
{
    if (!HasNetwork(delta))
        return false;
    return GotoPos(networkStart(m_doc, int(m_current->network) + delta), caretColumn()) == 1;
}

void StlEditor::CmdInsertLine()
{
    // The typed text is committed first, because the caret line is loaded afresh after the
    // insertion and would lose it.
    if (accessLocked(136) || !m_current || !CommitCaretLine())
        return;
    const int line = caretLine();
    if (InsertLine(m_current, nullptr, false) == 0)
        return;
    // The caret stays on its line number, now the new line.
    const stl::TextLine* made = m_doc.GetLineAt(std::min(line, m_doc.GetLineCount() - 1));
    afterListChange(line, (made ? stl::GetCaretStartCol(made->lineType) : 0) + m_prefix);
}

void StlEditor::CmdDeleteLine()
{
    if (accessLocked(136) || !m_current)
        return;
    const int line = caretLine();
    // The edit buffer is discarded, not committed.
    if (DeleteLine(m_current) == 0) {
        SignalError();
        return;
    }
    // When the last row was deleted the caret moves up to the new last one; for an emptied list
    // afterListChange turns the -1 into 0.
    afterListChange(std::min(line, m_doc.GetLineCount() - 1), caretColumn());
}

bool StlEditor::CanToggleNumberedLine() const
{
    const shell::EditorKey& key = m_doc.GetEditorKey();
    return IsCommentBlockType(key.block.type, key.mode == 1) && !IsNamedBlockType(key.block.type) && !readOnly()
        && !m_statusRunning && m_doc.GetLineList();
}

bool StlEditor::CmdToggleNumberedLine()
{
    if (!CanToggleNumberedLine() || accessLocked(136) || !m_current || !CommitCaretLine())
        return false;
    stl::LineList& list = *m_doc.GetLineList();
    const stl::FormatContext context = stl::MakeFormatContext(m_doc.source(), m_doc.GetEditorKey().block);
    const int line = caretLine();
    // The numbers of the lines below follow the changed line.
    const int done = recordEditOf(
        line, m_doc.GetLineCount(), [&] { return stl::ToggleNumberedLine(context, list, *m_current); });
    if (!done) {
        SignalError();
        return false;
    }
    afterListChange(line, caretColumn());
    return true;
}

// ---- commands from other windows ----

void StlEditor::onPendingCommand(int id)
{
    namespace pc = shell::pending_command;
    shell::PendingCommand record;
    // The command is only read here and not taken. An editor it is not meant for returns below and
    // leaves it for the one it names.
    if (!shell::GetPendingCommand(record) || !record.editor)
        return;
    const shell::EditorKey& key = m_doc.GetEditorKey();
    if (record.editor != &key && !shell::EditorKeyEquals(*record.editor, key))
        return;
    switch (id) {
    case pc::kShowNetwork: {
        const int first = networkStart(m_doc, record.network);
        if (first >= 0 && GotoPos(first, caretColumn()))
            GotoLine(first);
        break;
    }
    // For this command the record's network field carries a row counted from 0 and the argument
    // its column.
    case pc::kPlaceCaret:
        if (GotoPos(std::clamp(record.network, 0, std::max(0, m_doc.GetLineCount() - 1)), record.argument))
            GotoLine(caretLine());
        break;
    // When the line is refused, the sender learns through the result that the editor has to stay
    // open on it.
    case pc::kCommit:
        if (!m_current || CommitCaretLine()) {
            if (m_current)
                GotoLine(caretLine());
        } else {
            GotoPos(caretLine(), caretColumn());
            if (record.result)
                *record.result = pc::kStay;
        }
        break;
    // An unknown command stays pending, since only the end of this function takes it.
    default: return;
    }
    SelectFieldAt(textColumn());
    repaint();
    if (record.hasWindow() && m_placeWindow)
        m_placeWindow(record.window);
    shell::TakePendingCommand();
}

bool StlEditor::CanUndo() const
{
    if (accessLocked(8))
        return false;
    // What was typed into the caret line is undone too (Undo stayed
    // disabled while a line was being typed and nothing else had changed).
    const UndoEntry* entry = UndoList::instance().GetLastUndo();
    // The undo list is shared by the editors and only its newest entry can be undone. After a
    // later change in another block this editor can undo just its uncommitted typing.
    return edited() || (entry && UndoList::Belongs(*entry, m_doc.GetEditorKey()));
}

bool StlEditor::CanRedo() const
{
    const UndoEntry* entry = UndoList::instance().GetLastRedo();
    return entry && UndoList::Belongs(*entry, m_doc.GetEditorKey()) && !accessLocked(8);
}

void StlEditor::CmdUndo()
{
    if (accessLocked(136) || !CanUndo())
        return;
    // The edit line's own changes go first; they alone, when the list holds
    // no change of this editor.
    if (edited())
        LoadEditLine();
    const UndoEntry* entry = UndoList::instance().GetLastUndo();
    if (!entry || !UndoList::Belongs(*entry, m_doc.GetEditorKey())) {
        SelectFieldAt(textColumn());
        repaint();
        return;
    }
    // The position is copied now, as the entry need not stay valid once UndoText has used it.
    const int line = entry->position;
    UndoList::instance().UndoText(*this);
    afterListChange(line, caretColumn());
}

void StlEditor::CmdRedo()
{
    if (accessLocked(136) || !CanRedo())
        return;
    // Uncommitted typing is dropped, so the redo starts from the stored line.
    if (edited())
        LoadEditLine();
    const int line = UndoList::instance().GetLastRedo()->position;
    UndoList::instance().RedoText(*this);
    afterListChange(line, caretColumn());
}

// ---- clipboard ----

std::string StlEditor::BuildClipboardText() const
{
    if (!selectionExists())
        return {};
    const GridPoint a = selectionStart();
    const GridPoint b = selectionEnd();
    auto displayLine = [this](int index) {
        // The caret line comes from the buffer, so text not yet committed is copied too. The line
        // is a copy, and putting its comment back does not touch the document.
        stl::TextLine line = index == caretLine() ? m_edit : *m_doc.GetLineAt(index);
        stl::RestoreLineComment(line);
        std::string text(line.text, stl::kLineWidth);
        for (char& c : text)
            c = ToScreenChar(c, settings());
        return text;
    };
    if (a.line == b.line) {
        const stl::TextLine* line = m_doc.GetLineAt(a.line);
        if (!line)
            return {};
        const int prefix = PrefixWidthOf(*line);
        // Grid columns become text columns: with a prefix of 6 the selection from 12 to 20 copies
        // the eight characters from column 6 on. A selection lying wholly in the prefix gives
        // nothing.
        const int from = std::max(0, std::min(a.column, b.column) - prefix);
        const int to = std::min({ std::max(a.column, b.column) - prefix, from + 255, stl::kLineWidth });
        if (to <= from)
            return {};
        return displayLine(a.line).substr(size_t(from), size_t(to - from));
    }
    std::string out;
    const int low = std::min(a.line, b.line);
    const int high = std::max(a.line, b.line);
    for (int i = low; i <= high; ++i) {
        const stl::TextLine* line = m_doc.GetLineAt(i);
        if (!line || !(stl::GetLineTypeRow(line->lineType).flags & stl::RowToClipboard))
            continue;
        std::string text = displayLine(i);
        if (m_statusText) {
            const std::string status = m_statusText(i);
            // The status is written over the text from column 42 and cut at the line's end, so the
            // row keeps its length.
            if (!status.empty())
                text.replace(42, std::min(status.size(), text.size() - 42), status.substr(0, text.size() - 42));
        }
        out += text;
        out += "\r\n";
    }
    return out;
}

void StlEditor::CmdCopy()
{
    const std::string text = BuildClipboardText();
    if (!text.empty() && m_putClipboard)
        m_putClipboard(text);
}

// Works in two ways. A selection inside one row changes only the buffer and has to lie in the
// caret line; one over several rows deletes whole lines from the list, whatever columns it starts
// and ends at, after the caret line was committed. The answer tells whether anything was deleted.
bool StlEditor::DeleteSelection()
{
    if (!selectionExists())
        return false;
    const GridPoint a = selectionStart();
    const GridPoint b = selectionEnd();
    if (a.line == b.line) {
        if (a.line != caretLine())
            return false;
        const int from = std::max(0, std::min(a.column, b.column) - m_prefix);
        const int to = std::min(std::max(a.column, b.column) - m_prefix, kLastTextColumn);
        if (to <= from)
            return false;
        SelectFieldAt(from);
        // The end is exclusive, so it may lie one behind the editable part. Both ends have to be
        // in the same field. CanEditAt may select another field while it is asked, so the field is
        // selected again below.
        if (from < m_fieldStart || to > m_editableEnd + 1 || !CanEditAt(from, kCharDelete) || !CanEditAt(to, kCharBackspace))
            return false;
        SelectFieldAt(from);
        const int end = std::min(m_fieldEnd, kLastTextColumn);
        const int span = to - from;
        // In the field 10 to 19 a selection from 12 to 15 moves the columns 15 to 19 onto 12 to
        // 16; the loop then blanks 17 to 19.
        std::memmove(m_edit.text + from, m_edit.text + to, size_t(std::max(0, end - to + 1)));
        for (int c = end - span + 1; c <= end; ++c)
            m_edit.text[c] = ' ';
        setCaretColumn(from + m_prefix);
        SetModified();
        ClearSelection();
        return true;
    }
    if (!CommitCaretLine())
        return false;
    const int low = std::min(a.line, b.line);
    const int high = std::max(a.line, b.line);
    stl::TextLine* first = m_doc.GetLineAt(low);
    if (!first || stl::GetLineTypeRow(first->lineType).deleteKind == 0)
        return false;
    // Counts the selected rows still to be handled. A deletion brings the next row up to the same
    // index, so the index moves on only past network headers and call names, which stay. Rows 4 to
    // 8 start with 5; a deletion that takes three rows leaves 2.
    int walk = high - low + 1;
    int index = low;
    bool any = false;
    while (walk > 0) {
        stl::TextLine* line = m_doc.GetLineAt(index);
        // The block end is never deleted, and nothing behind it is touched.
        if (!line || (line->stmtFlags & stl::StmtBlockEnd))
            break;
        if (stl::IsNetworkLineType(line->lineType) || stl::IsCallNameLineType(line->lineType)) {
            ++index;
            --walk;
            continue;
        }
        const int removed = DeleteLine(line);
        if (removed == 0)
            break;
        any = true;
        walk -= removed;
    }
    if (m_doc.GetLineList() && !m_doc.IsSymbolTable())
        stl::NumberNetworks(nullptr, *m_doc.GetLineList());
    afterListChange(low, caretColumn());
    return any;
}

bool StlEditor::OnReplaceSelection()
{
    // Only a selection inside the caret line is typed over; one of whole
    // lines stays until it is cut or deleted.
    if (accessLocked(136) || m_statusRunning || selectionStart().line != caretLine()
        || selectionEnd().line != caretLine())
        return false;
    return DeleteSelection();
}

// The text is built before the deletion, because that clears the selection it is read from.
void StlEditor::CmdCut()
{
    if (accessLocked(136) || !selectionExists() || m_statusRunning)
        return;
    // The clipboard takes the text only once the deletion happened.
    const std::string text = BuildClipboardText();
    if (DeleteSelection() && m_putClipboard && !text.empty())
        m_putClipboard(text);
}

void StlEditor::CmdDeleteSelection()
{
    if (accessLocked(136) || !selectionExists() || m_statusRunning)
        return;
    DeleteSelection();
    stl::ResetDupLines();
}

// Text without a line break goes into the field at the caret and stays uncommitted, like typing.
// Text with one is put in line by line in front of the caret line, each line being committed
// before the next. Lines already pasted remain when a later one is refused.
bool StlEditor::PasteText(const std::string& text)
{
    if (text.empty() || !m_current)
        return false;
    const bool multiLine = text.find('\n') != std::string::npos || text.find('\r') != std::string::npos;
    if (!multiLine) {
        // Into the field at the caret.
        const int tc = textColumn();
        // 'A' stands for an ordinary character, to ask whether the column can be typed in at all.
        if (!CanEditAt(tc, 'A'))
            return false;
        const int end = std::min(m_fieldEnd, kLastTextColumn);
        // In the field 10 to 19 with the caret at 14 there is room for 6. Two characters push the
        // four from 14 to 17 on to 16 to 19; a text of eight is cut to six.
        const int room = end - tc + 1;
        const int n = std::min<int>(int(text.size()), room);
        if (n <= 0)
            return false;
        std::memmove(m_edit.text + tc + n, m_edit.text + tc, size_t(std::max(0, room - n)));
        for (int i = 0; i < n; ++i)
            m_edit.text[tc + i] = ToStoredChar(text[size_t(i)], settings());
        if (fieldFlags(m_fieldIndex) & stl::FieldFreeLength) {
            m_edit.textLength = uint8_t(std::min(m_edit.textLength + n, m_fieldEnd - m_fieldStart));
            m_editableEnd = m_fieldStart + m_edit.textLength;
        }
        SetModified();
        repaint();
        return true;
    }
    if (!(stl::GetLineTypeRow(m_current->lineType).flags & stl::RowAcceptsPaste)) {
        if (shell::TarlonAppCore* app = shell::tarlonApp())
            app->ReportError(msg::kNoPasteHere);
        return false;
    }
    if (!CommitCaretLine())
        return false;
    // Pasting a copy of statements can repeat their labels, which a commit may refuse otherwise.
    // Both switches hold for the rest of the function.
    stl::ScopedSwitch<bool> paste(stl::engine().allowDuplicateLabels, true);
    stl::ScopedSwitch<bool> noOperandCheck(stl::engine().settings.symbolOperandCheck, false);
    int line = caretLine();
    // On a network header a paste of statement lines starts behind it.
    if (stl::IsNetworkLineType(m_current->lineType) && text.size() > 5 && text[5] == ':'
        && line + 1 < m_doc.GetLineCount())
        ++line;
    size_t at = 0;
    bool ok = true;
    while (at < text.size() && ok) {
        // CR, LF or the two together end one line. A break at the very end of the text adds no
        // empty line, while two breaks in a row do.
        size_t stop = text.find_first_of("\r\n", at);
        if (stop == std::string::npos)
            stop = text.size();
        const std::string part = text.substr(at, stop - at);
        at = stop;
        if (at < text.size() && text[at] == '\r')
            ++at;
        if (at < text.size() && text[at] == '\n')
            ++at;
        // A new line at the caret's line, which moves down.
        stl::TextLine* anchor = m_doc.GetLineAt(line);
        if (!anchor || InsertLine(anchor, nullptr, false) == 0) {
            ok = false;
            break;
        }
        // The row now holds the inserted line and its old one moved down, so the pointer and the
        // buffer have to be taken anew.
        m_current = m_doc.GetLineAt(line);
        SetCaretRow(line);
        LoadEditLine();
        // The characters go into the columns that can be typed in, over
        // what the new line held there.
        for (int c = 0; c <= kLastTextColumn; ++c) {
            SelectFieldAt(c);
            if (fieldFlags(m_fieldIndex) & (stl::FieldEditable | stl::FieldPasteTarget))
                m_edit.text[c] = ' ';
        }
        for (size_t c = 0; c < part.size() && int(c) <= kLastTextColumn; ++c) {
            SelectFieldAt(int(c));
            // Characters that fall on fixed columns are passed over; the line keeps what it has
            // there.
            if (!(fieldFlags(m_fieldIndex) & (stl::FieldEditable | stl::FieldPasteTarget)))
                continue;
            m_edit.text[c] = ToStoredChar(part[c], settings());
        }
        ok = CommitLine(0, 0) == 1;
        if (ok)
            line = std::min(line + 1, m_doc.GetLineCount() - 1);
    }
    SetModified();
    stl::ResetDupLines();
    if (m_doc.GetLineList() && !m_doc.IsSymbolTable())
        stl::NumberNetworks(nullptr, *m_doc.GetLineList());
    m_doc.LinesChanged();
    SetLineCount(m_doc.GetLineCount());
    // After a refusal GotoLine must not run: it would load the stored line and lose both the
    // refused text and the error column. The caret is placed on the error instead.
    if (ok) {
        GotoLine(line);
    } else {
        SetCaretRow(line);
        setCaretColumn(m_prefix - std::min(m_errorColumn, 0));
    }
    m_fieldValid = ok;
    repaint();
    return ok;
}

void StlEditor::CmdPaste()
{
    if (accessLocked(136) || m_statusRunning || !m_getClipboard)
        return;
    PasteText(m_getClipboard());
}

// ---- the symbol table ----

int StlEditor::FindDuplicate(bool bySymbol)
{
    stl::LineList* list = m_doc.GetLineList();
    if (!list || !CommitCaretLine())
        return -1;
    // The caret line was committed above, so what was just typed takes part in the search.
    const int found = bySymbol ? stl::FindDuplicateSymbol(*list) : stl::FindDuplicateOperand(*list);
    if (found >= 0)
        GotoPos(found, (bySymbol ? stl::kSymbolNameCol : stl::kSymbolOperandCol) + m_prefix);
    LoadEditLine();
    repaint();
    return found;
}

// Goes back and forth between the two lines last found alike; from any other row it goes to the
// first of them.
bool StlEditor::JumpDuplicate()
{
    const int first = stl::GetDupFirstLine();
    const int second = stl::GetDupSecondLine();
    if (first < 0 || second < 0)
        return false;
    return GotoPos(caretLine() == first ? second : first, caretColumn()) == 1;
}

// Takes the new list over in place of the document's and records both in full as one undo step.
bool StlEditor::ReplaceLines(stl::LineListPtr lines)
{
    if (!lines || !m_doc.GetLineList())
        return false;
    std::vector<stl::TextLine> before(m_doc.GetLineList()->begin(), m_doc.GetLineList()->end());
    std::vector<stl::TextLine> after(lines->begin(), lines->end());
    recordChange('R', 0, std::move(before), std::move(after));
    // The old list goes away with the next call, and the pointer into it must not be used again;
    // afterListChange fetches a new one.
    m_current = nullptr;
    m_doc.SetTextLines(std::move(lines));
    afterListChange(std::min(caretLine(), m_doc.GetLineCount() - 1), caretColumn());
    return true;
}

bool StlEditor::SortSymbols(bool bySymbol)
{
    stl::LineList* list = m_doc.GetLineList();
    if (!list || !CommitCaretLine())
        return false;
    auto sorted = std::make_unique<stl::LineList>();
    const int column = bySymbol ? stl::kSymbolNameCol : stl::kSymbolOperandCol;
    const int width = bySymbol ? stl::kSymbolCommentCol - stl::kSymbolNameCol : stl::kSymbolNameCol - stl::kSymbolOperandCol;
    // The lines are sorted into a list of their own by one column range, which runs up to the
    // start of the next column. The document's list stays as it is until ReplaceLines, so the sort
    // is a single undo step.
    stl::SortSymbolLines(*list, *sorted, column, width);
    return ReplaceLines(std::move(sorted));
}

// ---- display ----

RowView StlEditor::rowAt(int index) const
{
    RowView row;
    // The caret row shows the buffer, so typing is visible before it is committed; other rows come
    // from the document.
    const bool editLine = index == caretLine() && m_current;
    const stl::TextLine* line = editLine ? &m_edit : m_doc.GetLineAt(index);
    if (!line)
        return row;
    row.editLine = editLine;
    row.prefix = editLine ? m_prefix : PrefixWidthOf(*line);
    row.text.reserve(size_t(row.prefix) + stl::kLineWidth);
    if (row.prefix > 0) {
        row.text = FormatLineAddress(*line);
        row.text.resize(size_t(row.prefix), ' ');
    }
    for (int c = 0; c < stl::kLineWidth; ++c)
        row.text.push_back(ToScreenChar(line->text[c], settings()));
    row.fieldStarts = stl::GetLineFieldStarts(line->lineType);
    row.fieldKinds = stl::GetLineFieldKinds(*line);
    if (stl::IsS7AnyActual(*line) && row.fieldStarts.size() > 5) {
        // An ANY runs on in its operand's colour up to its comment.
        const int comment = row.fieldStarts[5] + ((line->flags & stl::LineShifted) ? 11 : 0);
        // With the comment at 40 and the line shifted, the comment starts at 51 and the field
        // before it shrinks to column 50, so the operand's field reaches up to 49.
        row.fieldStarts[4] = comment - 1;
        row.fieldStarts[5] = comment;
    }
    if (row.fieldStarts.size() < 2) {
        // A line of no layout (the header of a table) shows as one field.
        row.fieldStarts = { 0, stl::kLineWidth };
        row.fieldKinds = {};
    }
    row.faulty = (line->flags & stl::LineUndecodable) != 0;
    // The stored error column is negative, so subtracting it adds it to the prefix. Only the caret
    // row can show one.
    if (editLine && m_errorColumn < 0)
        row.errorColumn = m_prefix - m_errorColumn;
    if (m_statusText) {
        row.status = m_statusText(index);
        // Counted from the start of the text, so that it keeps its place beside the statement with
        // and without an address prefix.
        row.statusColumn = row.prefix + kStatusColumn;
    }
    return row;
}

} // namespace tarlon::editor
