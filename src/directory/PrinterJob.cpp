// A print job of the block directory on the page printer.

#include "directory/PrinterJob.h"

#include "document/CS5Doc.h"
#include "printing/BlockListing.h"
#include "printing/PagePrinter.h"

#include <QPrinter>

namespace tarlon::directory {

namespace {

// Body lines start at this row, and linesPerPage() subtracts the same number, so a change here
// keeps the two in step.
constexpr int kHeaderRows = 3;
// The print font's sizes are those of a 96-dpi screen.
constexpr int kScreenDpi = 96;

} // namespace

PrinterJob::PrinterJob(QPrinter& printer, CS5Doc* document)
    : m_surface(printer)
    , m_remote(printer, m_surface)
    , m_document(document)
{
}

PrinterJob::~PrinterJob()
{
    // Covers a job dropped before end() or abort(). After either of those m_running is false and
    // this does nothing.
    release();
}

bool PrinterJob::begin(const std::string& title)
{
    m_title = title;
    if (!m_surface.begin())
        return false;
    // Runs after the surface has begun because font, margins and footer layout are worked out on
    // it. If begin() fails, m_running stays false, so printPage(), resume() and release() do
    // nothing.
    prepare();
    m_running = true;
    return true;
}

void PrinterJob::resume()
{
    if (!m_running)
        return;
    // prepare() sets the shared page counter back to 0, so it is kept across the call: after four
    // pages the next one is still numbered 5.
    const uint32_t pages = lists::printState().pageCounter;
    prepare();
    lists::printState().pageCounter = pages;
}

void PrinterJob::prepare()
{
    lists::PrintState& s = lists::printState();
    s.settings = lists::PrintSettings::current();
    s.settings.twoSided = false;
    s.pageCounter = 0;
    s.printFrom = 1;
    s.printTo = 65535;
    s.pass = 0;
    s.sheet = 0;
    s.footerOn = s.settings.printFooter;
    lists::LoadPrintFooter();
    lists::CreatePrinterFont(m_surface, kScreenDpi, kScreenDpi);
    lists::ComputePrintMargins(m_surface);
    lists::PrepareFooterLayout(m_surface);
}

int PrinterJob::linesPerPage() const
{
    // The heading's rows come off the page, so 60 lines leave 57 for the body. A very short page
    // still gives 1, never zero or a negative count.
    return std::max(1, lists::printState().linesPerPage - kHeaderRows);
}

bool PrinterJob::printPage(const std::string&, const std::vector<std::string>& lines)
{
    if (!m_running || !m_surface.startPage())
        return false;
    lists::PrintState& s = lists::printState();
    // Counted before the header is drawn, so the first page is number 1 and header and footer show
    // the same number.
    ++s.pageCounter;
    m_surface.setFont(s.printerFont);
    const std::string fileName = m_document ? m_document->GetPathName() : m_title;
    // Until beginBlock() has been called there is no block to name, and the header carries just
    // the file and the date.
    if (m_block) {
        const lists::PageHeading head = lists::HeadingOf(m_document, *m_block, false);
        lists::PrintPageHeader(m_surface, m_document, s.left, s.top,
            lists::kHeaderFile | lists::kHeaderBlock | lists::kHeaderLength | lists::kHeaderDate, fileName,
            head.blockName, head.length, s.pageCounter);
    } else {
        lists::PrintPageHeader(m_surface, m_document, s.left, s.top, lists::kHeaderFile | lists::kHeaderDate,
            fileName, {}, 0, s.pageCounter);
    }
    int row = kHeaderRows;
    for (const std::string& line : lines)
        m_surface.drawText(s.left, s.rowY(row++), line);
    // Placed by the full linesPerPage, not the reduced count of linesPerPage(): with a line height
    // of 40 and 60 lines it starts 2400 below the top margin.
    if (s.footerOn && s.printFooter)
        lists::PrintFooterBlock(m_surface, s.left, s.top + s.lineHeight * s.linesPerPage, *s.printFooter,
            s.pageCounter);
    return m_surface.endPage();
}

void PrinterJob::release()
{
    if (!m_running)
        return;
    // Cleared first, so that font and footer are freed once even when the destructor follows end()
    // or abort().
    m_running = false;
    lists::DeletePrinterFont();
    lists::FreePrintFooter();
}

void PrinterJob::end()
{
    release();
    m_surface.end();
}

void PrinterJob::abort()
{
    release();
    m_surface.abort();
}

} // namespace tarlon::directory
