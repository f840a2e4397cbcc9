#pragma once

// The print job of a list window (the cross-reference list, the assignment
// plan, the program structure): no page range, all lines or the selection,
// pages 1 to 65534 on the page services. Each page has the page header
// with the list file's name (and the date row when no footer is printed),
// the rows the list fills from the first text row, and the project's
// footer when footers are on.
//
//   ListPrintJob job;
//   job.settings = PrintSettings::current();
//   job.page = [&](PrintSurface& dc, uint32_t page) {
//       return PrintListPage(dc, &program, fileName, page, [&](int row, int rows) { ... });
//   };
//   PrintListPages(surface, job);

#include "printing/ListingPrintJob.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace tarlon::lists {

struct ListPrintJob
{
    PrintSettings settings;
    int screenDpiX = 96;
    int screenDpiY = 96;
    // Prints one page; false once the list is done (the page was its last).
    std::function<bool(PrintSurface& dc, uint32_t page)> page;
};

ListingJobResult PrintListPages(PrintSurface& dc, const ListPrintJob& job, const ListingJobHooks& hooks = {});

// A page's rows of a list from the print position up to end (exclusive);
// true while lines are left.
using ListRows = std::function<bool(PrintSurface& dc, size_t& position, size_t end, int firstRow, int rowCount)>;
// The job of a list of lineCount lines, or of the marked ones (the first
// and the last marked line in either order), under the page header naming
// the list file; the current print settings.
ListPrintJob MakeListPrintJob(stl::BlockSource* document, std::string fileName, size_t lineCount,
    std::optional<std::pair<int, int>> marked, ListRows rows);

// The first row of a page's body.
inline constexpr int kListFirstRow = 3;

// One page: the header, body(first row, row count) printing the rows and
// answering whether lines are left, the footer. Answers body's answer.
bool PrintListPage(PrintSurface& dc, stl::BlockSource* document, const std::string& fileName, uint32_t page,
    const std::function<bool(int firstRow, int rowCount)>& body);
// A text on a row of the page, from the left margin.
void PrintListRow(PrintSurface& dc, int row, std::string_view text);

} // namespace tarlon::lists
