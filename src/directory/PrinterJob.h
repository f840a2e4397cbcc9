#pragma once

// A print job of the block directory on a QPrinter (a printer, or a PDF
// file), laid out by the page printer: its margins and print font, the page
// header with the program's file, the block's name and length, date, time
// and page number, and the project's footer.

#include "directory/core/BlockPrinting.h"
#include "printing/PrinterSurface.h"
#include "printing/RemotePrinterJob.h"

#include <optional>

class QPrinter;

namespace tarlon {
class CS5Doc;
}

namespace tarlon::directory {

class PrinterJob : public PrintJob
{
public:
    // document: the program whose file and symbols the headers show.
    explicit PrinterJob(QPrinter& printer, CS5Doc* document = nullptr);
    ~PrinterJob() override;

    bool begin(const std::string& title) override;
    int linesPerPage() const override;
    void beginBlock(const BlockKey& key) override { m_block = key; }
    bool printPage(const std::string& heading, const std::vector<std::string>& lines) override;
    void end() override;
    void abort() override;
    shell::RemotePrintJob* remotePrint() override { return m_running ? &m_remote : nullptr; }
    void resume() override;

    int pagesPrinted() const { return m_surface.pagesPrinted(); }

private:
    void release();
    // The page printer's state of the job: settings, footer, font, margins.
    void prepare();

    lists::PrinterSurface m_surface;
    lists::RemotePrinterJob m_remote;
    CS5Doc* m_document;
    std::string m_title;
    std::optional<BlockKey> m_block;
    bool m_running = false;
};

} // namespace tarlon::directory
