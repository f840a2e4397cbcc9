// The page printer's surface on a QPrinter.

#include "printing/PrinterSurface.h"

#include "framework/Texts.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPen>
#include <QPrinter>

#include <cstdlib>

namespace tarlon::lists {

PrinterSurface::PrinterSurface(QPrinter& printer)
    : m_printer(printer)
{
    // No painter exists yet, so this only fills m_font and m_qfont. Metrics and text widths can
    // therefore be asked before begin().
    setFont({ -60, 0, 400, false, {} });
}

PrinterSurface::~PrinterSurface()
{
    end();
}

bool PrinterSurface::begin()
{
    m_painter = std::make_unique<QPainter>();
    m_pages = 0;
    m_drawnOnPage = false;
    m_failed = false;
    if (!m_painter->begin(&m_printer)) {
        m_painter.reset();
        return false;
    }
    return true;
}

void PrinterSurface::end()
{
    // The painter is released here, so a second call, such as the destructor's after an explicit
    // end(), finds null and does nothing.
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
}

void PrinterSurface::abort()
{
    // The job is aborted while the painter is still active; ending the painter first would
    // complete the document.
    m_printer.abort();
    end();
}

int PrinterSurface::dpiX() const
{
    return m_printer.logicalDpiX();
}

int PrinterSurface::dpiY() const
{
    return m_printer.logicalDpiY();
}

int PrinterSurface::pageWidth() const
{
    return m_printer.pageLayout().paintRectPixels(m_printer.resolution()).width();
}

int PrinterSurface::pageHeight() const
{
    return m_printer.pageLayout().paintRectPixels(m_printer.resolution()).height();
}

void PrinterSurface::setFont(const PrintFont& font)
{
    m_font = font;
    m_qfont = QFont(font.face.empty() ? QStringLiteral("Monospace") : framework::toQString(font.face));
    m_qfont.setStyleHint(QFont::TypeWriter);
    m_qfont.setFixedPitch(true);
    // The sign is dropped, so -60 and 60 both give 60 pixels. Qt accepts no pixel size below 1.
    m_qfont.setPixelSize(std::max(1, std::abs(font.height)));
    m_qfont.setWeight(font.weight >= 600 ? QFont::Bold : QFont::Normal);
    m_qfont.setItalic(font.italic);
    if (m_painter)
        m_painter->setFont(m_qfont);
}

PrintFontMetrics PrinterSurface::metrics() const
{
    const QFontMetrics fm(m_qfont, &m_printer);
    // The advance of 'M' serves as the average width. The pitch is that of the font Qt really
    // found, which may differ from the one requested.
    return { fm.height(), fm.horizontalAdvance(QLatin1Char('M')), fm.maxWidth(), QFontInfo(m_qfont).fixedPitch() };
}

int PrinterSurface::textWidth(std::string_view text) const
{
    return QFontMetrics(m_qfont, &m_printer).horizontalAdvance(framework::toQString(text));
}

bool PrinterSurface::preparePage()
{
    if (!m_painter || m_failed)
        return false;
    // The painter's begin() already opened the first sheet, so newPage() is needed only from the
    // second drawn page on. If page 2 of 3 stays empty, page 3 calls newPage() once and m_pages
    // ends at 2.
    if (!m_drawnOnPage) {
        if (m_pages > 0 && !m_printer.newPage()) {
            // The failure sticks until the next begin(): later drawing is dropped, and startPage()
            // and endPage() answer false.
            m_failed = true;
            return false;
        }
        ++m_pages;
        m_drawnOnPage = true;
        m_painter->setFont(m_qfont);
    }
    return true;
}

void PrinterSurface::drawText(int x, int y, std::string_view text)
{
    if (!preparePage())
        return;
    m_painter->setFont(m_qfont);
    m_painter->setPen(Qt::black);
    // Qt places text by its baseline, so the ascent is added to reach it from the cell's top.
    m_painter->drawText(x, y + QFontMetrics(m_qfont, &m_printer).ascent(), framework::toQString(text));
}

void PrinterSurface::drawLine(int x1, int y1, int x2, int y2, int penWidth)
{
    if (!preparePage())
        return;
    // The pen's width is given in pixels of a 300-dpi printer.
    QPen pen(Qt::black);
    // Width 3 at 600 dpi gives 6 pixels; at 72 dpi the integer division gives 0, which is raised
    // to 1.
    pen.setWidth(std::max(1, penWidth * dpiX() / 300));
    m_painter->setPen(pen);
    m_painter->drawLine(x1, y1, x2, y2);
}

bool PrinterSurface::startPage()
{
    m_drawnOnPage = false;
    return m_painter && !m_failed;
}

bool PrinterSurface::endPage()
{
    return !m_failed;
}

} // namespace tarlon::lists
