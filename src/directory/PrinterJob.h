#pragma once

// A print job of the block directory on a QPrinter (a printer, or a PDF
// file): a heading and the page's lines in a fixed-width font, with the
// page number at the foot.

#include "directory/core/BlockPrinting.h"

#include <QFont>
#include <QPainter>

#include <memory>

class QPrinter;

namespace tarlon::directory {

class PrinterJob : public PrintJob
{
public:
    explicit PrinterJob(QPrinter& printer);
    ~PrinterJob() override;

    bool begin(const std::string& title) override;
    int linesPerPage() const override;
    bool printPage(const std::string& heading, const std::vector<std::string>& lines) override;
    void end() override;
    void abort() override;

    int pagesPrinted() const { return m_pages; }

private:
    QPrinter& m_printer;
    std::unique_ptr<QPainter> m_painter;
    QFont m_font;
    QString m_title;
    int m_pages = 0;
};

} // namespace tarlon::directory
