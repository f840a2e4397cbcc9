#pragma once

// The rules of an editable report list: any of the first five cells of a
// row can be edited in place, each column with its own length limit; while
// a cell is edited no row shows as selected and the edited cell is not
// drawn (the edit field covers it); a text too wide for its cell is cut and
// ends in "...".

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tarlon::quorl {

class ListEditRules
{
public:
    static constexpr int kEditableColumns = 5;

    // The limits 10, 6, 4, 17 and 80 characters of columns 0 to 4.
    ListEditRules();

    void setEditLimit(int column, int limit);
    // The characters an edit of the column takes; 0 for a column that
    // cannot be edited. An edit that starts with a longer text keeps it
    // whole: its limit is that text's length.
    int editLimit(int column, size_t initialLength = 0) const;

    // Starts editing a cell: false (and no edit) for a column from 5 on or
    // a row outside the list.
    bool beginEdit(int row, int column);
    // Ends the edit: the text the cell takes, none when the edit was
    // cancelled or left empty.
    std::optional<std::string> endEdit(std::string_view text, bool cancelled);

    bool isEditing() const { return m_editColumn >= 0; }
    int editRow() const { return m_editRow; }
    int editColumn() const { return m_editColumn; }
    // A selected row is painted selected only while no cell is edited.
    bool paintsSelected(bool selected) const { return selected && !isEditing(); }
    bool drawsCell(int row, int column) const { return !(row == m_editRow && column == m_editColumn); }

    // The text to draw in a cell of that width: the text itself when it
    // fits, else its longest beginning that fits with "..." after it (at
    // least one character).
    static std::string FitTextToWidth(
        std::string_view text, int width, const std::function<int(std::string_view)>& measure);

private:
    std::array<int, kEditableColumns> m_limits;
    int m_editRow = -1;
    int m_editColumn = -1;
};

} // namespace tarlon::quorl
