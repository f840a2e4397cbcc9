#pragma once

// What a printed list box holds, page by page, without the printer: the
// title lines, the list lines with their tab fields expanded to columns,
// a mark before selected lines and the closing line's page number. Wide
// lists can take two sheets per page, the second with the lines from a
// given column on. The Qt side (PrintListBox) draws these rows.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tarlon::shell {

// The widths of the tab fields, in characters; fields past the last entry
// are joined with one blank.
using ColumnTable = std::array<uint16_t, 16>;

// Every tab of line replaced by blanks up to the start of the next field
// (at most 128 per tab); a field longer than its width is not cut.
std::string ExpandTabs(const std::string& line, const ColumnTable& widths);

struct ListPrintLine
{
    std::string text;
    bool selected = false;
};

struct ListPrintOptions
{
    std::vector<std::string> titles;
    bool tabStops = false; // every field 4 wide; else measured over the list
    bool twoSheets = false;
    int secondColumn = 0; // low byte counts
    int lineWidth = 80; // low byte counts
};

struct PrintedRow
{
    std::string text;
    bool marked = false;
};

struct PrintedSheet
{
    int page = 1; // the page number of the closing line
    bool second = false;
    std::vector<std::string> titles;
    std::vector<PrintedRow> rows;
};

class ListPrintLayout
{
public:
    // linesPerPage: what the page holds below the top margin, before the
    // titles take theirs. A page always keeps at least one list line: the
    // titles that do not leave one are left out.
    ListPrintLayout(const std::vector<ListPrintLine>& lines, const ListPrintOptions& options, int linesPerPage);

    int pageCount() const { return m_pages; }
    int listLinesPerPage() const { return m_perPage; }
    // The rows of the closing line's position: titles + list lines + 1.
    int closingRow() const { return int(m_titles.size()) + m_perPage + 1; }
    std::vector<PrintedSheet> sheets() const;
    const ColumnTable& columns() const { return m_columns; }

private:
    const std::vector<ListPrintLine>& m_lines;
    ListPrintOptions m_options;
    std::vector<std::string> m_titles;
    ColumnTable m_columns {};
    int m_perPage = 1;
    int m_pages = 0;
};

} // namespace tarlon::shell
