#pragma once

// The page printer's surface on a QPrinter (a printer or a PDF file): the
// printable area in device pixels, the print font as a Qt font of that many
// pixels, texts drawn from their cell's top. A page is begun on the printer
// only once something is drawn on it, so that a page the job passes over
// leaves no empty sheet.

#include "printing/PrintSurface.h"

#include <QFont>
#include <QPainter>

#include <memory>

class QPrinter;

namespace tarlon::lists {

class PrinterSurface : public PrintSurface
{
public:
    explicit PrinterSurface(QPrinter& printer);
    ~PrinterSurface() override;

    // Starts and ends the printer's document; false when it cannot start.
    bool begin();
    void end();
    void abort();
    // Pages that carry something.
    int pagesPrinted() const { return m_pages; }
    // The painter of the page now printed, for drawings of other kinds
    // (the graphic editor's networks); null when the printer failed.
    QPainter* pagePainter() { return preparePage() ? m_painter.get() : nullptr; }

    int dpiX() const override;
    int dpiY() const override;
    int pageWidth() const override;
    int pageHeight() const override;
    void setFont(const PrintFont& font) override;
    PrintFont font() const override { return m_font; }
    PrintFontMetrics metrics() const override;
    int textWidth(std::string_view text) const override;
    void drawText(int x, int y, std::string_view text) override;
    void drawLine(int x1, int y1, int x2, int y2, int penWidth) override;
    bool startPage() override;
    bool endPage() override;

private:
    bool preparePage();

    QPrinter& m_printer;
    std::unique_ptr<QPainter> m_painter;
    PrintFont m_font;
    QFont m_qfont;
    bool m_drawnOnPage = false;
    bool m_failed = false;
    int m_pages = 0;
};

} // namespace tarlon::lists
