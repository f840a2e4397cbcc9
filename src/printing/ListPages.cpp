// The print job of a list window.

#include "printing/ListPages.h"

#include "platform/ResourceStrings.h"

#include <algorithm>
#include <memory>

namespace tarlon::lists {

namespace {

// Prints a list page by page onto a PrintSurface. MakeListPrintJob packs the lines to print and
// the print position into a job, PrintListPages runs the page loop, and for each page the job
// calls PrintListPage, which draws header, rows and footer. The settings, font and margins reach
// these functions through the shared printState, so a page can be printed only after the set-up in
// PrintListPages.
constexpr uint32_t kLastPage = 65535;

} // namespace

ListingJobResult PrintListPages(PrintSurface& dc, const ListPrintJob& job, const ListingJobHooks& hooks)
{
    PrintState& s = printState();
    // Declared before the set-up so that its destructor clears the print state on every return
    // below.
    PrintJobScope scope;
    StartPrintJob(job.settings, 1, kLastPage);
    LoadPrintFooter();
    CreatePrinterFont(dc, job.screenDpiX, job.screenDpiY);
    ComputePrintMargins(dc);
    PrepareFooterLayout(dc);
    for (uint32_t page = 1; page < kLastPage; ++page) {
        s.pageCounter = page;
        if (hooks.page)
            hooks.page(page);
        if (!dc.startPage())
            return ListingJobResult::Failed;
        const bool more = job.page && job.page(dc, page);
        if (!dc.endPage())
            return ListingJobResult::Failed;
        // Leaves before asking for a cancel, so a job whose last page is out counts as printed.
        if (!more)
            break;
        if (hooks.aborted && hooks.aborted())
            return ListingJobResult::Aborted;
    }
    return ListingJobResult::Printed;
}

bool PrintListPage(PrintSurface& dc, stl::BlockSource* document, const std::string& fileName, uint32_t page,
    const std::function<bool(int firstRow, int rowCount)>& body)
{
    PrintState& s = printState();
    const PrintFont previous = dc.font();
    dc.setFont(s.printerFont);
    const bool footer = s.footerOn && s.printFooter;
    PrintPageHeader(dc, document, s.left, s.top, kHeaderFile | (footer ? 0 : kHeaderDate), fileName, {}, 0, page);
    // The header takes the rows before kListFirstRow: with 60 lines per page the body gets 57
    // rows, from row 3 to row 59, and the footer starts right below them.
    const bool more = body(kListFirstRow, std::max(0, s.linesPerPage - kListFirstRow));
    if (footer)
        PrintFooterBlock(dc, s.left, s.top + s.lineHeight * s.linesPerPage, *s.printFooter, page);
    dc.setFont(previous);
    return more;
}

ListPrintJob MakeListPrintJob(stl::BlockSource* document, std::string fileName, size_t lineCount,
    std::optional<std::pair<int, int>> marked, ListRows rows)
{
    ListPrintJob job;
    job.settings = PrintSettings::current();
    // Shared between the calls of job.page, so each page goes on where the last one stopped.
    // Copies of the job share it too and nothing sets it back, so build a new job for each run.
    auto position = std::make_shared<size_t>(0);
    size_t end = lineCount;
    if (marked) {
        const auto [a, b] = *marked;
        *position = size_t(std::max(0, std::min(a, b)));
        end = std::min(end, size_t(std::max(0, std::max(a, b))) + 1);
    }
    job.page = [document, fileName = std::move(fileName), rows = std::move(rows), position, end](
                   PrintSurface& dc, uint32_t page) {
        return PrintListPage(dc, document, fileName, page,
            [&](int row, int count) { return rows(dc, *position, end, row, count); });
    };
    return job;
}

void PrintListRow(PrintSurface& dc, int row, std::string_view text)
{
    const PrintState& s = printState();
    if (s.drawing())
        dc.drawText(s.left, s.rowY(row), text);
}

} // namespace tarlon::lists
