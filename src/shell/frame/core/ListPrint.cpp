/*
 * Turns list lines with tab fields into rows of fixed columns and deals them out to pages. The
 * constructor settles everything that holds for the whole list: the titles that fit, the lines per
 * page, the page count and the column widths. sheets() then only reads these and cuts each
 * expanded line to the line width, so it can be called repeatedly.
 */
#include "shell/frame/core/ListPrint.h"

#include <algorithm>

namespace tarlon::shell {

namespace {
constexpr size_t kMaxBlanksPerTab = 128;
constexpr uint16_t kTabStopWidth = 4;
} // namespace

std::string ExpandTabs(const std::string& line, const ColumnTable& widths)
{
    std::string out;
    size_t columnStart = 0;
    size_t field = 0;
    for (char c : line) {
        if (c != '\t') {
            out += c;
            continue;
        }
        if (field >= widths.size()) {
            // Past the table: the fields stay apart by one blank.
            out += ' ';
            continue;
        }
        const size_t end = columnStart + widths[field];
        // A field that overruns its column gets no blank, and the next column still starts from
        // the table. With widths 4 and 4, "ab", "c" and "d" start at 0, 4 and 8.
        if (out.size() < end)
            out.append(std::min(end - out.size(), kMaxBlanksPerTab), ' ');
        columnStart = end;
        ++field;
    }
    return out;
}

ListPrintLayout::ListPrintLayout(const std::vector<ListPrintLine>& lines, const ListPrintOptions& options,
    int linesPerPage)
    : m_lines(lines)
    , m_options(options)
    , m_titles(options.titles)
{
    m_options.secondColumn &= 0xFF;
    m_options.lineWidth &= 0xFF;
    // The titles that would leave no room for a list line are left out.
    const int room = std::max(linesPerPage, 1);
    // With room for 10 rows and 12 titles, 9 titles stay and one list line fits, so m_perPage
    // never drops to 0 and the division below is valid.
    if (int(m_titles.size()) >= room)
        m_titles.resize(size_t(room - 1));
    m_perPage = room - int(m_titles.size());
    // Rounded up: 21 lines at 10 per page give 3 pages. An empty list gives 0 pages and therefore
    // no sheets.
    m_pages = int((lines.size() + size_t(m_perPage) - 1) / size_t(m_perPage));

    if (options.tabStops) {
        m_columns.fill(kTabStopWidth);
        return;
    }
    // Each field is as wide as its longest text, plus one.
    for (const ListPrintLine& line : lines) {
        size_t field = 0;
        size_t start = 0;
        for (size_t i = 0; i < line.text.size() && field < m_columns.size(); ++i) {
            if (line.text[i] != '\t')
                continue;
            // Only text ended by a tab is measured; the last field of a line needs no width. "abc"
            // before a tab asks for 4.
            m_columns[field] = std::max<uint16_t>(m_columns[field], uint16_t(std::min<size_t>(i - start + 1, 0xFFFF)));
            start = i + 1;
            ++field;
        }
    }
}

std::vector<PrintedSheet> ListPrintLayout::sheets() const
{
    std::vector<PrintedSheet> out;
    const size_t width = size_t(m_options.lineWidth);
    const size_t second = size_t(m_options.secondColumn);
    for (int page = 1; page <= m_pages; ++page) {
        const size_t first = size_t(page - 1) * size_t(m_perPage);
        const size_t end = std::min(first + size_t(m_perPage), m_lines.size());
        PrintedSheet sheet;
        sheet.page = page;
        sheet.titles = m_titles;
        PrintedSheet rest = sheet;
        rest.second = true;
        for (size_t i = first; i < end; ++i) {
            const std::string text = ExpandTabs(m_lines[i].text, m_columns);
            sheet.rows.push_back({ text.substr(0, width), m_lines[i].selected });
            // substr throws for a start beyond the text, hence the size test. The empty row keeps
            // both sheets of a page in step line by line.
            if (m_options.twoSheets)
                rest.rows.push_back({ text.size() > second ? text.substr(second, width) : std::string(),
                    m_lines[i].selected });
        }
        out.push_back(std::move(sheet));
        if (m_options.twoSheets)
            out.push_back(std::move(rest));
    }
    return out;
}

} // namespace tarlon::shell
