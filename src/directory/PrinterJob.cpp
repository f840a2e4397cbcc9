// A print job of the block directory on a QPrinter.

#include "directory/PrinterJob.h"

#include "framework/Texts.h"

#include <QFontMetrics>
#include <QPrinter>

namespace tarlon::directory {

namespace {

// Lines the heading takes: the heading and a blank line; one line for the
// page number at the foot.
constexpr int kHeadLines = 2;
constexpr int kFootLines = 2;

} // namespace

PrinterJob::PrinterJob(QPrinter& printer)
    : m_printer(printer)
    , m_font(QStringLiteral("Monospace"), 9)
{
    m_font.setStyleHint(QFont::TypeWriter);
}

PrinterJob::~PrinterJob()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
}

bool PrinterJob::begin(const std::string& title)
{
    m_title = framework::toQString(title);
    m_printer.setDocName(m_title);
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(&m_printer)) {
        m_painter.reset();
        return false;
    }
    m_painter->setFont(m_font);
    m_pages = 0;
    return true;
}

int PrinterJob::linesPerPage() const
{
    if (!m_painter)
        return 1;
    const QFontMetrics metrics(m_font, &m_printer);
    const int height = m_printer.pageLayout().paintRectPixels(m_printer.resolution()).height();
    return std::max(1, height / std::max(1, metrics.lineSpacing()) - kHeadLines - kFootLines);
}

bool PrinterJob::printPage(const std::string& heading, const std::vector<std::string>& lines)
{
    if (!m_painter)
        return false;
    if (m_pages > 0 && !m_printer.newPage())
        return false;
    ++m_pages;
    const QFontMetrics metrics(m_font, &m_printer);
    const int step = metrics.lineSpacing();
    const QRect area = m_printer.pageLayout().paintRectPixels(m_printer.resolution());
    const int left = 0;
    int y = metrics.ascent();
    m_painter->drawText(left, y, m_title + QStringLiteral("  -  ") + framework::toQString(heading));
    y += step * kHeadLines;
    for (const std::string& line : lines) {
        m_painter->drawText(left, y, framework::toQString(line));
        y += step;
    }
    m_painter->drawText(QRect(0, area.height() - step, area.width(), step), Qt::AlignHCenter,
        QString::number(m_pages));
    return true;
}

void PrinterJob::end()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
    m_painter.reset();
}

void PrinterJob::abort()
{
    m_printer.abort();
    end();
}

} // namespace tarlon::directory
