/*
 * Turns the rows of a status table into cell texts and back, and moves rows between the table, the
 * row dialog, a program block and print lines. A typed text goes through StoreCellText to
 * storeCell, which checks it, shows a message if it refuses it, and otherwise puts it into the
 * row; the edited callback hears only of a visible change. New rows come from the table's NewRow
 * and are owned by its vector. currentRow tells AddRow where to insert, and ApplyDialog and
 * ReadFromBlock move it. In a bound table the comment comes from the symbol list, not from typing.
 */
#include "status/StatusEditor.h"

#include "blocks/AppContext.h"
#include "blocks/Block.h"
#include "document/CS5Doc.h"
#include "platform/Codepage.h"
#include "platform/ResourceStrings.h"
#include "status/StatusCommands.h"
#include "stl/Symbols.h"

#include <algorithm>

namespace tarlon::status {

namespace {

constexpr size_t kStoredTextLimit = 254;
// Counted in bytes, not rows: 18 bytes make 18 byte copies, 9 word copies or 5 double word copies,
// as the last of these may overshoot.
constexpr int kRangeDefault = 18;
// A range fill of more bytes than this is cut: one area's worth of rows.
constexpr int kRangeLimit = 1024;

// The index is the button's number, so the order has to match the numbers ButtonOfFormat returns.
constexpr int kFormatOfButton[8] = { format::kKM, format::kKH, format::kKY, format::kKC, format::kKF, format::kKT,
    format::kKZ, format::kKG };

std::string upTo(const std::string& text, char c)
{
    const size_t at = text.find(c);
    return at == std::string::npos ? text : text.substr(0, at);
}

std::string rtrim(std::string s)
{
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// SymbolComment writes this character and storeCell looks for it, so a symbol can be typed the way
// it is shown.
char symbolPrefix()
{
    const std::string t = platform::LoadResString(text::kSymbolPrefix);
    return t.empty() ? '-' : t[0];
}

// The comment stored for a text: up to 80 characters, a longer one cut to
// 79 and a blank.
std::string storedComment(const std::string& text)
{
    std::string c = text.size() <= size_t(kCommentLength) ? text : text.substr(0, 79) + " ";
    // Shorter texts are filled with blanks, so a stored comment is always exactly kCommentLength
    // long.
    c.resize(size_t(kCommentLength), ' ');
    return c;
}

// The last number a row of the area may take in the family.
int areaHigh(const StatusVariable& row)
{
    StatusVariable probe(row);
    int high = 0;
    // Builds the number from its highest bit down and keeps each step the range check accepts.
    // This relies on the area taking every number up to its last one. If that is 255, the steps
    // from 32768 to 256 are refused and those from 128 to 1 add up to 255.
    for (int step : { 32768, 16384, 8192, 4096, 2048, 1024, 512, 256, 128, 64, 32, 16, 8, 4, 2, 1 }) {
        if (high + step <= 65535 && CheckOperandRange(probe, probe.Area(), high + step))
            high += step;
    }
    return high;
}

// The rows of a status table of the same mode, for the question whether
// an operand a force table refuses is an operand at all.
class StatusTableOf : public StatusRowOwner
{
public:
    explicit StatusTableOf(const StatusRowOwner& table)
        : m_s7(table.IsS7Mode())
    {
    }
    int GetKind() const override { return kind::kLogger; }
    bool IsS7Mode() const override { return m_s7; }

private:
    bool m_s7;
};

} // namespace

// A number outside 0 to 7, such as the -1 for no button, gives kNone.
int FormatOfButton(int button)
{
    return button >= 0 && button < 8 ? kFormatOfButton[button] : format::kNone;
}

// Not a strict inverse of FormatOfButton: kDecimalByte shares button 1 with kKH and
// kDecimalDoubleWord shares button 7 with kKG, and the way back gives kKH and kKG.
int ButtonOfFormat(int f)
{
    switch (f) {
    case format::kKM:
        return 0;
    case format::kKH:
    case format::kDecimalByte:
        return 1;
    case format::kKY:
        return 2;
    case format::kKC:
        return 3;
    case format::kKF:
        return 4;
    case format::kKT:
        return 5;
    case format::kKZ:
        return 6;
    case format::kKG:
    case format::kDecimalDoubleWord:
        return 7;
    default:
        return -1;
    }
}

StatusEditor::StatusEditor(StatusTable& table, StatusHost& host)
    : m_table(table)
    , m_host(host)
{
}

std::string StatusEditor::ColumnHeader(int c, bool bound)
{
    // Sub-texts 0-4 name columns 1-5; a bound table shows sub-text 5 (the
    // symbol) in column 5 and the comment's sub-text 4 in column 6.
    int sub = c - 1;
    if (bound && c == column::kComment)
        sub = 5;
    else if (bound && c == column::kSymbolComment)
        sub = 4;
    return platform::LoadSubString(text::kColumnHeaders, sub, '|');
}

// Ten units per character of the header, so a header of 7 characters gives 70.
int StatusEditor::ColumnWidth(int c, bool bound)
{
    return 10 * int(ColumnHeader(c, bound).size());
}

// Null for a row outside the table, which the callers test first. The pointer is to the row
// itself, not to its slot in the vector, so it stays good while other rows are inserted.
StatusVariable* StatusEditor::rowAt(int row) const
{
    if (row < 0 || size_t(row) >= m_table.RowCount())
        return nullptr;
    return m_table.rows[size_t(row)].get();
}

std::string StatusEditor::CellText(int row, int c) const
{
    StatusVariable* r = rowAt(row);
    if (!r)
        return {};
    switch (c) {
    case column::kMark:
        return r->changed ? "*" : " ";
    case column::kOperand:
        return r->OperandText();
    case column::kFormat:
        return FormatNameOfCode(r->Format());
    case column::kValue:
        return r->IsSelectRow() ? std::string() : r->ValueToText();
    case column::kComment:
        // A symbol's comment is held as symbol, tab, text. This column shows what stands ahead of
        // the tab, the next one the rest: "-PUMP", tab, "Main" splits into "-PUMP" and "Main".
        return upTo(r->comment, '\t').substr(0, size_t(kCommentLength));
    case column::kSymbolComment: {
        const size_t tab = r->comment.find('\t');
        return tab == std::string::npos ? std::string(" ") : r->comment.substr(tab + 1);
    }
    default:
        return {};
    }
}

// Unlike CellText this can change the row: a format code above 10 is reset to kNone before it is
// edited. A row without a format offers KH as the start, and a select row gives blanks.
std::string StatusEditor::EditText(int row, int c)
{
    StatusVariable* r = rowAt(row);
    if (!r)
        return {};
    if (c == column::kFormat) {
        if (r->IsSelectRow())
            return "  ";
        if (r->Format() > 10)
            r->SetFormat(format::kNone);
        if (r->Format() == format::kNone)
            return "KH";
        return FormatNameOfCode(r->Format());
    }
    if (c == column::kValue && r->IsSelectRow())
        return std::string(17, ' ');
    return CellText(row, c);
}

int StatusEditor::MaxLength(int row, int c) const
{
    StatusVariable* r = rowAt(row);
    if (!r)
        return 0;
    if (c == column::kSymbolComment)
        return kCommentLength;
    // Columns count from 1 here but from 0 in the row.
    return r->GetColumnTextLength(c - 1);
}

// Judges a text without storing it or showing a message. A value always passes here; storeCell
// checks it with IsValid.
int StatusEditor::ValidateCell(int row, int c, const std::string& text) const
{
    StatusVariable* r = rowAt(row);
    if (!r)
        return 0;
    switch (c) {
    case column::kMark:
    case column::kValue:
    case column::kComment:
    case column::kSymbolComment:
        return 1;
    case column::kOperand:
        if (r->CheckOperandText(text))
            return 1;
        // The row being typed may be left; storing it reports the operand.
        return size_t(row) + 1 == m_table.RowCount() ? 1 : 0;
    case column::kFormat:
        return r->CheckConstant(text);
    default:
        return 0;
    }
}

// Gives prefix, symbol, tab and comment of the operand's entry in the symbol list, or 79 blanks if
// symbols are hidden, the operand is blank or no entry is found.
std::string StatusEditor::SymbolComment(const std::string& operand) const
{
    std::string comment(79, ' ');
    if (!symbolsShown() || operand.empty())
        return comment;
    // The search key has at most 32 characters, in upper case and without trailing blanks, so "mw
    // 10  " is looked up as "MW 10".
    std::string key = platform::cp1252ToUpper(std::string_view(operand).substr(0, 32));
    key = rtrim(key);
    if (key.empty())
        return comment;
    const symbols::SymbolEntry* entry = stl::SearchSymLstAbs(m_table.GetProgramDoc(), key.c_str(), key.size());
    if (!entry)
        return comment;
    // The lengths come from the entry's arrays, so the copy does not depend on a terminating zero.
    std::string symbol(entry->symbol, sizeof entry->symbol);
    std::string text(entry->comment, sizeof entry->comment);
    return std::string(1, symbolPrefix()) + symbol + "\t" + text;
}

// False means that the text was refused and a message shown; a row that does not exist counts as
// stored.
bool StatusEditor::StoreCellText(int row, int c, std::string text)
{
    StatusVariable* r = rowAt(row);
    if (!r)
        return true;
    // The shown texts are compared, so storing the same content again does not report an edit.
    const std::string before = CellText(row, c);
    const bool stored = storeCell(r, c, std::move(text));
    if (stored && CellText(row, c) != before)
        changed();
    return stored;
}

// Asked only after the row has refused the operand, to choose the message: an operand a status
// table would take, or no operand at all.
bool StatusEditor::takenByStatusTable(const std::string& operand) const
{
    if (m_table.GetKind() != kind::kForce)
        return false;
    const StatusTableOf statusTable(m_table);
    return StatusVariable(&statusTable).CheckOperandText(operand) != 0;
}

void StatusEditor::changed()
{
    if (edited)
        edited();
}

bool StatusEditor::storeCell(StatusVariable* r, int c, std::string text)
{
    AppContext& app = appContext();
    if (text.size() > kStoredTextLimit)
        text.resize(kStoredTextLimit);
    // Set ahead of the checks, so a refused text marks the row too.
    r->redrawMask = 31;
    switch (c) {
    case column::kOperand: {
        // An empty operand keeps the row's old one and still counts as stored.
        if (text.empty())
            return true;
        if (symbolsShown() && text[0] == symbolPrefix()) {
            std::string symbol = text.substr(1);
            // The lookup gets exactly 24 characters, padded or cut. If no symbol matches, the text
            // keeps its prefix and the operand check below decides.
            symbol.resize(24, ' ');
            if (const symbols::SymbolEntry* e = stl::SearchSymLstSym(m_table.GetProgramDoc(), symbol))
                text = std::string(e->operand, strnlen(e->operand, sizeof e->operand));
        }
        if (!r->CheckOperandText(text)) {
            app.ShowMessageId(int32_t(takenByStatusTable(text) ? msg::kForceOperandsOnly : msg::kBadOperand));
            return false;
        }
        r->SetOperandText(text);
        // The comment follows the operand here, which is why the comment column ignores typing in
        // a bound table.
        if (m_table.IsBound())
            r->comment = storedComment(SymbolComment(text));
        return true;
    }
    case column::kFormat:
        if (!r->CheckConstant(text)) {
            app.ShowMessageId(int32_t(msg::kBadFormat));
            return false;
        }
        r->SetFormatText(text);
        return true;
    case column::kValue:
        if (!r->IsValid(text)) {
            app.ShowMessageId(int32_t(msg::kBadValue));
            return false;
        }
        r->SetValueText(text);
        return true;
    case column::kComment:
        if (!m_table.IsBound())
            r->comment = storedComment(text.substr(0, std::min(text.size(), size_t(kCommentLength))));
        return true;
    default:
        return true;
    }
}

// Walks the cells from operand to comment, row by row. Backwards it stops at the first operand;
// forwards it appends a row after the last comment, so the returned row exists.
CellPos StatusEditor::NextCell(CellPos at, bool backwards)
{
    if (backwards) {
        if (at.column > column::kOperand)
            return { at.row, at.column - 1 };
        if (at.row > 0)
            return { at.row - 1, column::kComment };
        return at;
    }
    if (at.column < column::kComment)
        return { at.row, at.column + 1 };
    if (size_t(at.row) + 1 >= m_table.RowCount())
        AppendRow();
    return { at.row + 1, column::kOperand };
}

bool StatusEditor::InsertRowBefore(int row)
{
    // The last row is refused as well: of 3 rows, only 0 and 1 can have a row inserted before
    // them.
    if (row < 0 || size_t(row) + 1 >= m_table.RowCount())
        return false;
    m_table.InsertRow(size_t(row));
    m_table.MarkAllChanged();
    changed();
    return true;
}

bool StatusEditor::RemoveRowAt(int row)
{
    // The last remaining row cannot be removed, so the table does not become empty this way.
    if (row < 0 || size_t(row) >= m_table.RowCount() || m_table.RowCount() <= 1)
        return false;
    m_table.RemoveRow(size_t(row));
    m_table.MarkAllChanged();
    changed();
    return true;
}

// Does not call changed() itself, unlike inserting and removing a row.
void StatusEditor::AppendRow()
{
    m_table.InsertRow(m_table.RowCount());
    m_table.MarkAllChanged();
}

int StatusEditor::AddRow(
    const std::string& operand, const std::string& fmt, const std::string& value, const std::string& comment)
{
    auto row = m_table.NewRow();
    row->comment = storedComment(comment);
    row->SetFormatText(fmt);
    row->SetOperandText(operand);
    row->SetValueText(value);
    row->redrawMask = 31;
    // Goes in after currentRow, at the end at the latest; a currentRow of -1 gives position 0.
    // currentRow is not moved, so a caller adding several rows has to advance it to keep their
    // order.
    const size_t at = m_table.RowCount() ? std::min(size_t(currentRow) + 1, m_table.RowCount()) : 0;
    m_table.rows.insert(m_table.rows.begin() + std::ptrdiff_t(at), std::move(row));
    return int(m_table.RowCount());
}

VariableDialogData StatusEditor::DialogDataFor(int row)
{
    VariableDialogData d;
    StatusVariable* r = rowAt(row);
    if (!r)
        return d;
    d.operand = r->OperandText();
    // The -1 for a format without a button makes ApplyDialog leave the format alone.
    d.formatButton = ButtonOfFormat(r->Format());
    d.value = r->ValueToText();
    return d;
}

void StatusEditor::ApplyDialog(int row, const VariableDialogData& d)
{
    StatusVariable* r = rowAt(row);
    if (!r)
        return;
    changed();
    if (d.formatButton >= 0)
        r->SetFormat(FormatOfButton(d.formatButton));
    r->SetOperandText(d.operand);
    r->SetValueText(d.value);

    int count = kRangeDefault;
    std::optional<int> end;
    if (!d.range.empty()) {
        if (d.range.find('#') == std::string::npos) {
            StatusVariable scratch(&m_table);
            scratch.SetOperandText(d.range);
            if (r->type != 0)
                end = scratch.number;
        } else if (d.range.size() > 1 && d.range[0] == '#') {
            // "#" and a number set the bytes to fill: "#40" gives 40, "#5000" is cut to 1024 and
            // "#0" makes no copies. Without a digit after the "#" the default stays.
            const std::string n = d.range.substr(1);
            count = std::clamp(std::atoi(n.c_str()), 0, kRangeLimit);
            if (n.empty() || !std::isdigit(uint8_t(n[0])))
                count = kRangeDefault;
        }
    }
    // Other operands, such as single bits, take the dialog's values but are not filled.
    if (!r->IsByte() && !r->IsWord() && !r->IsDoubleWord())
        return;
    const bool data = r->IsDataOperand();
    // Data operands are numbered by words, the others by bytes: DW 10 is followed by DW 11, but MW
    // 10 by MW 12.
    const int numberStep = r->IsDoubleWord() ? (data ? 2 : 4) : r->IsWord() ? (data ? 1 : 2) : 1;
    const int bytes = r->IsDoubleWord() ? 4 : r->IsWord() ? 2 : 1;
    const int high = areaHigh(*r);
    int filled = 0;
    size_t at = size_t(row);
    // Each copy goes in ahead of the edited row, which then moves on to the next number and ends
    // as the last row of the range. MW 10 with "#4" leaves copies MW 10 and MW 12 and the row
    // itself at MW 14.
    while (filled < count) {
        if (end && r->number >= *end)
            break;
        // The range stops at the end of the area rather than wrap.
        if (int(r->number) + numberStep > high)
            break;
        auto copy = m_table.NewRow();
        copy->type = r->type;
        copy->number = r->number;
        copy->value = r->value;
        copy->dbNumber = r->dbNumber;
        copy->dxFlag = r->dxFlag;
        copy->changed = 1;
        m_table.rows.insert(m_table.rows.begin() + std::ptrdiff_t(at), std::move(copy));
        ++at;
        // Keeps currentRow on the same row while copies push it down.
        ++currentRow;
        r->number = uint16_t(r->number + numberStep);
        filled += bytes;
    }
    m_table.MarkAllChanged();
}

// Fills the table from the bound block. Without a binding, a block or its data the rows stay as
// they are.
void StatusEditor::ReadFromBlock()
{
    if (!m_table.IsBound())
        return;
    Block* block = m_table.GetProgramDoc()->FindBlock(*m_table.GetBlockKey());
    if (!block)
        return;
    const std::optional<std::span<uint8_t>> data = block->GetData(false);
    if (!data)
        return;
    const std::vector<BlockRowText> entries = ReadStatusBlock(*data);
    const size_t placeholder = m_table.RowCount();
    currentRow = -1;
    for (size_t i = 0; i < entries.size(); ++i) {
        currentRow = int(i) - 1;
        // Rows go in after the rows built so far, ahead of the placeholder.
        auto row = m_table.NewRow();
        row->comment = storedComment(SymbolComment(entries[i].operand));
        row->SetFormatText(entries[i].format);
        row->SetOperandText(entries[i].operand);
        row->SetValueText(" ");
        row->redrawMask = 31;
        m_table.rows.insert(m_table.rows.begin() + std::ptrdiff_t(i), std::move(row));
    }
    // The inserts have pushed the placeholder to the end, where it is dropped. If the block had no
    // entries it stays, so the table keeps a row.
    if (placeholder > 0 && m_table.RowCount() > 1)
        m_table.rows.pop_back();
    currentRow = 0;
}

// False means that there was no bound block or no data to write to. Rows that did not fit lead to
// a message, but the result is still true.
bool StatusEditor::WriteToBlock()
{
    if (!m_table.IsBound())
        return false;
    Block* block = m_table.GetProgramDoc()->FindBlock(*m_table.GetBlockKey());
    if (!block)
        return false;
    const std::optional<std::span<uint8_t>> data = block->GetData(false);
    if (!data)
        return false;
    const BlockWriteResult result = WriteStatusBlock(m_table.rows, *data);
    AppContext& app = appContext();
    // Only one message is shown; a crossing row takes precedence over dropped ones.
    if (result.crossing >= 0) {
        const StatusVariable& r = m_table.Row(size_t(result.crossing));
        app.ShowMessageText(app.FormatString(msg::kBlockItemLimit,
            { result.crossing, r.OperandText(), result.crossing - 1 }));
    } else if (result.dropped > 0) {
        // Rows beyond the 20 of a block are told of, not lost silently.
        app.ShowMessageIdNum(int32_t(msg::kBlockRowLimit), result.dropped);
    }
    m_host.MarkProgramModified(m_table.GetProgramDoc());
    return true;
}

// One line of headers and one per row, from operand to comment, with a tab after each column, the
// last included.
std::vector<std::string> StatusEditor::PrintLines() const
{
    std::vector<std::string> lines;
    std::string header;
    for (int c = column::kOperand; c <= column::kComment; ++c)
        header += ColumnHeader(c, false) + "\t";
    lines.push_back(header);
    for (size_t r = 0; r < m_table.RowCount(); ++r) {
        std::string line;
        for (int c = column::kOperand; c <= column::kComment; ++c)
            line += CellText(int(r), c) + "\t";
        lines.push_back(line);
    }
    return lines;
}

} // namespace tarlon::status
