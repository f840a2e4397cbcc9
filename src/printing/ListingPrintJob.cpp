// The print job of a block listing.

#include "printing/ListingPrintJob.h"

namespace tarlon::lists {

namespace {

// Runs a block listing through the page printer. StartPrintJob resets the shared print state,
// PrintListing sets up lines, footer, font and margins and then loops over the pages, and
// PrintJobScope clears the state again however the loop ends.
constexpr uint32_t kLastPage = 65535;

} // namespace

void StartPrintJob(const PrintSettings& settings, uint32_t from, uint32_t to)
{
    PrintState& s = printState();
    s.settings = settings;
    s.pass = 0;
    s.sheet = 0;
    s.continuousNumbering = false;
    s.runningPageNo = 1;
    s.printFrom = from;
    s.printTo = to;
    s.footerOn = settings.printFooter;
}

PrintJobScope::~PrintJobScope()
{
    PrintState& s = printState();
    // The line list belongs to PrintListing and ends with it, so the shared state must not keep
    // the pointer.
    s.printLines = nullptr;
    DeletePrinterFont();
    FreePrintFooter();
    s.printFrom = 1;
    s.printTo = kLastPage;
}

ListingJobResult PrintListing(PrintSurface& dc, const ListingJob& job, const ListingJobHooks& hooks)
{
    PrintState& s = printState();
    PrintJobScope scope;
    // Prepare: every page is laid out from the first; the range decides
    // what is drawn.
    const uint32_t from = std::max<uint32_t>(1, job.fromPage);
    // Keeps the range in order and within the limit: pages 5 to 3 become 5 to 5, and an end of
    // 70000 becomes 65535.
    StartPrintJob(job.settings, from, std::max(from, std::min(job.toPage, kLastPage)));
    PrintInfo info;
    info.selectionOnly = job.selectionOnly;

    // Begin.
    stl::LineListPtr lines = PrintLinePage(job.source, &info);
    if (!lines)
        return ListingJobResult::NoLines;
    LoadPrintFooter();
    CreatePrinterFont(dc, job.screenDpiX, job.screenDpiY);
    ComputePrintMargins(dc);
    PrepareFooterLayout(dc);
    info.minPage = 1;
    info.maxPage = 65534;
    s.printLines = lines.get();
    s.printPos = lines->begin();
    s.pageCounter = 0;

    for (info.currentPage = 1; info.currentPage != kLastPage; ++info.currentPage) {
        if (!info.continuePrinting)
            break;
        if (hooks.page)
            hooks.page(info.currentPage);
        const bool inRange = info.currentPage >= s.printFrom && info.currentPage <= s.printTo;
        if (inRange && !dc.startPage())
            return ListingJobResult::Failed;
        // Called for pages outside the range as well, because where a page begins depends on the
        // lines the earlier pages used up. Only the surface calls around it depend on the range.
        PrintBlockPage(dc, info, job.source.document, job.heading, job.prefix);
        if (inRange && !dc.endPage())
            return ListingJobResult::Failed;
        if (inRange && hooks.aborted && hooks.aborted())
            return ListingJobResult::Aborted;
    }
    return ListingJobResult::Printed;
}

} // namespace tarlon::lists
