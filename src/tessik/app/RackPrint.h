#pragma once

// The printout of a rack: its text as the modules' records write it (the
// station heading, the rack, then per occupied slot its line, the module's
// parameters and an empty line; lines end with CR LF), put into a private
// temporary file for the print job and printed from there page by page:
// a bold header with the title and the date and time over a rule, the
// lines in "Courier New", a rule and the page number as footer. Lines wider
// than the page are cut at its edge.

#include "tessik/app/Station.h"

#include "printing/PrintSurface.h"

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace tarlon::tessik {

namespace text {
constexpr uint32_t kRackHeading = 6037;
constexpr uint32_t kSlotLine = 6038;   // %1: the slot number
constexpr uint32_t kPageFooter = 6039; // %1: the page number
constexpr uint32_t kDateFormat = 6094;
constexpr uint32_t kTimeFormat = 6095;
} // namespace text

std::string RackPrintText(const CHWActRackEntry& rack);

// The print file of one job: made with a name of its own in the temporary
// folder, readable by its owner only, removed when the job ends.
class PrivatePrintFile
{
public:
    PrivatePrintFile() = default;
    ~PrivatePrintFile();
    PrivatePrintFile(const PrivatePrintFile&) = delete;
    PrivatePrintFile& operator=(const PrivatePrintFile&) = delete;

    // False when the file could not be made or written.
    bool write(const std::string& text);
    // The lines of the file without their line ends.
    std::vector<std::string> lines() const;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Prints the lines; the number of pages, 0 when the printer failed. With
// `group` 2 (the preview's two pages at once) the pages come in pairs: a
// last page alone gets one beside it with its header and footer only.
int PrintRackPages(lists::PrintSurface& surface, const std::vector<std::string>& lines, const std::string& title,
    std::time_t now, int group = 1);

} // namespace tarlon::tessik
