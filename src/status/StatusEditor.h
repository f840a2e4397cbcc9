#pragma once

// The rules of the status table's grid, without a display: what each cell
// shows and what its editor starts with, which texts a cell accepts and
// how an edited text goes into its row (with symbols in a table bound to a
// block), the rows that keys add and remove, the row dialog with its range
// fill, the rows of a status table block, and the lines of a print-out.
//
// Rows and columns count as the grid shows them: row r is the table's row
// r (from 0), columns 1 to 5 (6 in a bound table) are the changed mark, the
// operand, the format, the value, the comment and the symbol comment.

#include "status/StatusBlock.h"
#include "status/StatusHost.h"
#include "status/StatusTable.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarlon::status {

namespace column {
inline constexpr int kMark = 1;
inline constexpr int kOperand = 2;
inline constexpr int kFormat = 3;
inline constexpr int kValue = 4;
inline constexpr int kComment = 5;
inline constexpr int kSymbolComment = 6;
} // namespace column

struct CellPos
{
    int row = 0;
    int column = column::kOperand;
    bool operator==(const CellPos&) const = default;
};

// The fields of the row dialog (185): operand, the chosen format button
// (0 KM, 1 KH, 2 KY, 3 KC, 4 KF, 5 KT, 6 KZ, 7 KG; -1 none), value, range.
struct VariableDialogData
{
    std::string operand;
    int formatButton = -1;
    std::string value;
    std::string range;
};

class StatusEditor
{
public:
    StatusEditor(StatusTable& table, StatusHost& host);

    StatusTable& table() { return m_table; }
    int ColumnCount() const { return m_table.IsBound() ? 6 : 5; }
    // The header of a column from text 10180, and its width in pixels.
    static std::string ColumnHeader(int column, bool bound);
    static int ColumnWidth(int column, bool bound);

    std::string CellText(int row, int column) const;
    // The text the cell's editor starts with; a format code above 10 is
    // cleared from the row first.
    std::string EditText(int row, int column);
    int MaxLength(int row, int column) const;

    int ValidateCell(int row, int column, const std::string& text) const;
    // Takes an edited text into the row; false (reported) when refused: an
    // operand a force table does not take says which it takes.
    bool StoreCellText(int row, int column, std::string text);
    // Called when an edit changed what the table holds (a cell's text, a
    // row inserted, removed or set by the row dialog); a text stored as
    // it stood, a move or an empty row appended at the end is no change.
    std::function<void()> edited;

    // Keys: Tab or Enter stores the cell and moves (appending a row after
    // the last one); Ctrl+N inserts a row before, Ctrl+Y removes one.
    CellPos NextCell(CellPos at, bool backwards);
    bool InsertRowBefore(int row);
    bool RemoveRowAt(int row);
    void AppendRow();

    // A row from its texts, after the current row (at the head of an empty
    // table); the number of rows.
    int AddRow(const std::string& operand, const std::string& format, const std::string& value,
        const std::string& comment);
    int currentRow = 0;

    // The row dialog: its fields for a row, and the row (with the rows of a
    // range) after OK.
    VariableDialogData DialogDataFor(int row);
    void ApplyDialog(int row, const VariableDialogData& data);

    // A table bound to a block: its rows from the block, and back.
    void ReadFromBlock();
    // Writes the rows into the block (reported where rows do not fit);
    // false when the block cannot be had.
    bool WriteToBlock();

    // The lines of a print-out: the headers and one line per row, the
    // texts of columns 2 to 5 each followed by a TAB.
    std::vector<std::string> PrintLines() const;

    // The symbol comment of an operand in a bound table.
    std::string SymbolComment(const std::string& operand) const;

private:
    StatusVariable* rowAt(int row) const;
    bool storeCell(StatusVariable* row, int column, std::string text);
    void changed();
    // An operand a force table refuses that a status table takes.
    bool takenByStatusTable(const std::string& operand) const;
    bool symbolsShown() const { return m_table.IsBound() && m_host.IsSymbolicDisplay(); }

    StatusTable& m_table;
    StatusHost& m_host;
};

// The format code a dialog button sets, and the button of a format code.
int FormatOfButton(int button);
int ButtonOfFormat(int format);

} // namespace tarlon::status
