#include "graphic/editor/GfxEditor.h"

#include "blockdoc/TxtDoc.h"
#include "document/CS5Doc.h"
#include "printing/BlockListing.h"
#include "printing/ListingPrintJob.h"
#include "services/AppCore.h"
#include "stl/Engine.h"
#include "stl/LineTypes.h"

#include <algorithm>

namespace tarlon::graphic {

namespace {

// The cell font's height for printing, in screen pixels.
constexpr int kPrintCellFontHeight = 10;

constexpr int kHeaderRows = 3;
constexpr int kHeaderFlags = lists::kHeaderFile | lists::kHeaderBlock | lists::kHeaderLength | lists::kHeaderDate;

// The print kinds of a network's lines: before it, its statements (in
// place of a network that cannot be shown), after it.
constexpr int kLinesBefore = 30;
constexpr int kStatements = 19;
constexpr int kLinesAfter = 31;

// One page after the other: the header when a page begins, the footer when
// it ends, and the vertical place reached.
class Pages
{
public:
    Pages(lists::PrintSurface& dc, CS5Doc* document, const lists::PageHeading& heading, const GfxPrintJob& job)
        : m_dc(dc)
        , m_document(document)
        , m_heading(heading)
        , m_job(job)
    {
    }
    bool aborted() const { return m_aborted; }

    int top() const { return s().top + kHeaderRows * s().lineHeight; }
    int bottom() const { return s().top + s().lineHeight * s().linesPerPage; }
    int y() const { return m_y; }
    int room() const { return bottom() - m_y; }
    // Something stands below the header of this page.
    bool used() const { return m_open && m_y > top(); }
    bool drawing() const { return s().drawing(); }
    // The range is printed: the pages after it are not laid out.
    bool done() const { return s().pageCounter >= s().printTo && !m_open; }

    bool begin()
    {
        lists::PrintState& state = s();
        ++state.pageCounter;
        m_open = true;
        m_y = top();
        if (!drawing())
            return true;
        if (m_job.page)
            m_job.page(state.pageCounter);
        if (!m_dc.startPage())
            return false;
        lists::PrintPageHeader(m_dc, m_document, state.left, state.top, kHeaderFlags, m_heading.fileName,
            m_heading.blockName, m_heading.length, state.pageCounter);
        return true;
    }
    bool end()
    {
        if (!m_open)
            return true;
        m_open = false;
        lists::PrintState& state = s();
        if (!drawing())
            return true;
        if (state.footerOn && state.printFooter)
            lists::PrintFooterBlock(m_dc, state.left, bottom(), *state.printFooter, state.pageCounter);
        if (!m_dc.endPage())
            return false;
        m_aborted = m_job.aborted && m_job.aborted();
        return !m_aborted;
    }
    // A page with room for a height, the current one when it has it.
    bool roomFor(int height)
    {
        if (m_open && room() >= height)
            return true;
        return end() && begin();
    }
    void advance(int height) { m_y += height; }
    // The place goes on to the next text row.
    void toRow()
    {
        const int line = std::max(s().lineHeight, 1);
        m_y = top() + (m_y - top() + line - 1) / line * line;
    }
    // A line of the listing in the next row.
    bool line(const stl::TextLine& text)
    {
        if (!roomFor(s().lineHeight))
            return false;
        if (drawing())
            lists::PrintListLine(m_dc, text, (m_y - s().top) / std::max(s().lineHeight, 1), std::string());
        advance(s().lineHeight);
        return true;
    }

private:
    static lists::PrintState& s() { return lists::printState(); }

    lists::PrintSurface& m_dc;
    CS5Doc* m_document;
    const lists::PageHeading& m_heading;
    const GfxPrintJob& m_job;
    bool m_aborted = false;
    bool m_open = false;
    int m_y = 0;
};

} // namespace

GfxPrintResult GfxEditor::PrintBlock(GfxPrintDevice& device, const GfxPrintJob& job)
{
    if (!CommitNetwork())
        return GfxPrintResult::Failed;
    lists::PrintSurface& dc = device.surface();
    lists::PrintState& state = lists::printState();
    lists::PrintJobScope scope;
    const uint32_t from = std::max<uint32_t>(1, job.fromPage);
    lists::StartPrintJob(job.settings, from, std::max(from, std::min<uint32_t>(job.toPage, 65535)));
    lists::ListingSource source;
    source.document = m_document.GetEditorKey().document;
    source.key = m_document.GetEditorKey().block;
    source.lines = &m_lineCopy;
    stl::LineListPtr lines = lists::PrintLinePage(source, nullptr);
    lists::LoadPrintFooter();
    lists::CreatePrinterFont(dc, job.screenDpiX, job.screenDpiY);
    lists::ComputePrintMargins(dc);
    lists::PrepareFooterLayout(dc);
    state.pageCounter = 0;
    const lists::PageHeading heading = lists::HeadingOf(source.document, source.key, false);

    // The cells at the print font's or the printing cell font's height,
    // times the print zoom.
    const unsigned shown = networkNo();
    const GfxLayout screen = m_layout;
    const int baseHeight = job.printerFont ? std::abs(state.printerFont.height)
                                           : kPrintCellFontHeight * dc.dpiY() / std::max(job.screenDpiY, 1);
    const int fontHeight = std::max(1, baseHeight * std::max(job.zoomPercent, 1) / 100);
    m_layout.zoomMode = kZoomModeFull;
    ApplyZoomLayout(m_layout, m_network, fontHeight, isLad(), device);
    // The margins are widths: the page is what lies between them.
    const int pageWidth = dc.pageWidth() - state.left - state.right;
    const int stripWidth = m_layout.cellWidth > 0 ? pageWidth / m_layout.cellWidth * m_layout.cellWidth : 0;

    Pages pages(dc, source.document, heading, job);
    bool good = true;
    // A page without room for the title and one row of cells prints no
    // network (a page count without end used to follow).
    if (stripWidth <= 0 || pages.bottom() - pages.top() < m_layout.originY + m_layout.cellHeight) {
        stl::engine().ui().reportError(kMsgPageTooSmall, std::string());
        good = false;
    }
    const bool quiet = GfxQuietLoad;
    GfxQuietLoad = true;
    auto printLines = [&](int kind, unsigned n) {
        if (!lines)
            return true;
        for (const stl::TextLine& line : *lines) {
            // Before a network stand its header and its comments.
            const bool before = kind == kLinesBefore && line.network == n;
            const bool wanted = before ? stl::IsNetworkLineType(line.lineType) || line.lineType == stl::LtDocText
                                       : lists::IsLineOfNetwork(line, kind, n);
            if (wanted && !pages.line(line))
                return false;
        }
        return true;
    };
    for (unsigned n = 1; good && n <= networkCount() && !pages.done(); ++n) {
        loadNetwork(n);
        good = printLines(kLinesBefore, n);
        if (good && m_network.GetStateFlags() != 0) {
            good = printLines(kStatements, n);
        } else if (good) {
            const int height = m_layout.originY + m_network.GetRowCount() * m_layout.cellHeight;
            const int width = m_layout.originX + m_network.GetColumnCount() * m_layout.cellWidth;
            const int fullPage = pages.bottom() - pages.top();
            for (int strip = 0; good && strip * stripWidth < std::max(width, 1); ++strip) {
                // A network that fits a fresh page starts on one.
                if (pages.used() && pages.room() < height && height <= fullPage)
                    good = pages.end();
                for (int done = 0; good && done < height;) {
                    const int first = done == 0 ? m_layout.originY : 0;
                    good = pages.roomFor(first + m_layout.cellHeight);
                    if (!good)
                        break;
                    const int cells = (pages.room() - first) / m_layout.cellHeight;
                    const int part = std::min(height - done, first + cells * m_layout.cellHeight);
                    if (pages.drawing()) {
                        const RectL clip { state.left, pages.y(), state.left + stripWidth, pages.y() + part };
                        device.drawNetwork(m_network, state.left - strip * stripWidth, pages.y() - done, clip, fontHeight);
                    }
                    pages.advance(part);
                    done += part;
                }
                pages.toRow();
            }
        }
        good = good && printLines(kLinesAfter, n);
        if (good && pages.room() > 0)
            pages.advance(state.lineHeight);
    }
    good = pages.end() && good;
    GfxQuietLoad = quiet;

    // The view as it was.
    m_layout = screen;
    loadNetwork(shown);
    GfxQuietLoad = quiet;
    Refresh();
    if (pages.aborted())
        return GfxPrintResult::Aborted;
    return good ? GfxPrintResult::Printed : GfxPrintResult::Failed;
}

} // namespace tarlon::graphic
