#pragma once

// The print job of a block listing (the STL editor's print command) without
// a printer: the page range the user chose, the job's set-up and tear-down
// on the page printer and the page loop, each page begun and ended on the
// surface only while it lies in the chosen range (the pages before it are
// laid out and passed over), Esc or the Cancel of the status window between
// pages. The windows bring the print dialog, the printer and the status
// window.

#include "printing/BlockListing.h"

#include <functional>

namespace tarlon::lists {

struct ListingJobHooks
{
    // True once the user cancelled the job (the status window's Cancel);
    // the windows let waiting events through here.
    std::function<bool()> aborted;
    // The page now being printed (the status window shows it).
    std::function<void(uint32_t page)> page;
};

// The print state of a new job: its settings, no two-sided pass yet, the
// pages drawn, the footer as the settings say.
void StartPrintJob(const PrintSettings& settings, uint32_t from, uint32_t to);

// The print state of a job torn down on every way out.
struct PrintJobScope
{
    PrintJobScope() = default;
    PrintJobScope(const PrintJobScope&) = delete;
    PrintJobScope& operator=(const PrintJobScope&) = delete;
    ~PrintJobScope();
};

enum class ListingJobResult { Printed, NoLines, Failed, Aborted };

struct ListingJob
{
    ListingSource source;
    PageHeading heading;
    LinePrefix prefix;
    PrintSettings settings;
    // The pages the print dialog chose (1 and 65535: all).
    uint32_t fromPage = 1;
    uint32_t toPage = 65535;
    bool selectionOnly = false;
    // The screen's resolution the print font's sizes refer to.
    int screenDpiX = 96;
    int screenDpiY = 96;
};

ListingJobResult PrintListing(PrintSurface& dc, const ListingJob& job, const ListingJobHooks& hooks = {});

} // namespace tarlon::lists
