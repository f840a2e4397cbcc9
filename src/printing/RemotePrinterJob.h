#pragma once

// The print job of a window on a printer, as an editor prints into it
// through the pending printing commands: the printer and the page
// printer's surface on it, whose document the job's window began.

#include "printing/PrinterSurface.h"
#include "services/PendingCommand.h"

class QPrinter;

namespace tarlon::lists {

class RemotePrinterJob : public shell::RemotePrintJob
{
public:
    RemotePrinterJob(QPrinter& printer, PrinterSurface& surface)
        : m_printer(printer)
        , m_surface(surface)
    {
    }
    QPrinter& printer() const { return m_printer; }
    PrinterSurface& surface() const { return m_surface; }

private:
    QPrinter& m_printer;
    PrinterSurface& m_surface;
};

} // namespace tarlon::lists
