/*
 * Turns a rack into text, keeps that text in a temporary file for the print job and draws its
 * lines on pages. RackPrintText collects what the print functions of the rack and its modules
 * write, PrivatePrintFile stores it and gives it back as lines, and PrintRackPages lays these out.
 * write has to succeed before lines is of use, and the file exists until its object is destroyed.
 */
#include "tessik/app/RackPrint.h"

#include "tessik/model/PrintFile.h"
#include "tessik/model/Templates.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace tarlon::tessik {

namespace fs = std::filesystem;

namespace {

// The records write LF; the print file has CR LF.
std::string withCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        // The input must have bare LF; a CR already there would be doubled.
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

// Ten points of the printer's resolution: its default size.
lists::PrintFont courier(const lists::PrintSurface& surface, int weight)
{
    lists::PrintFont font;
    // Multiplying first keeps the precision: at 600 dpi, 6000 / 72 gives 83, while 600 / 72 * 10
    // would give 80.
    font.height = -(surface.dpiY() * 10 / 72);
    font.weight = weight;
    font.face = "Courier New";
    return font;
}

} // namespace

std::string RackPrintText(const CHWActRackEntry& rack)
{
    PrintFile file;
    if (rack.pEntry) {
        const uint16_t family = rack.family();
        // A rack of another family gets no heading, but its modules are still printed below.
        if (family == FamilyS7300 || family == FamilyS7400) {
            file.WriteString(family == FamilyS7300 ? "Simatic 300 Station\n\n" : "Simatic 400 Station\n\n");
            file.WriteString(PrintText(text::kRackHeading) + "\n");
            if (PrintFunction print = PrintFunctionFor(*rack.pEntry, true))
                print(file, rack.pEntry.get());
        }
    }
    for (size_t i = 0; i < rack.cptrarrSlotEntries.size(); ++i) {
        const CHWKatalogEntry* module = rack.cptrarrSlotEntries[i].get();
        if (!module)
            continue;
        file.WriteString(PrintFormat(text::kSlotLine, { std::to_string(i + 1) }) + "\n");
        if (PrintFunction print = PrintFunctionFor(*module, false))
            print(file, module);
        file.WriteString("\n");
    }
    return withCrLf(file.text());
}

PrivatePrintFile::~PrivatePrintFile()
{
    if (!m_path.empty()) {
        // The overload with an error code does not throw for a file that cannot be removed, as a
        // destructor must not.
        std::error_code error;
        fs::remove(m_path, error);
    }
}

bool PrivatePrintFile::write(const std::string& text)
{
    std::error_code error;
    std::string name = (fs::temp_directory_path(error) / "tessik-print-XXXXXX").string();
    // mkstemp replaces the six X in the buffer of name and creates the file under that new name,
    // so name must be writable.
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return false;
    // Stored as soon as the file exists, so the destructor removes it even if the writing fails.
    // One object holds one path and serves one write.
    m_path = name;
    size_t done = 0;
    while (done < text.size()) {
        // A single call may take only a part of the text, so the loop goes on from done.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += size_t(n);
    }
    // A delayed write error may show only on closing, so its result counts.
    return ::close(fd) == 0;
}

std::vector<std::string> PrivatePrintFile::lines() const
{
    std::vector<std::string> lines;
    std::ifstream in(m_path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

int PrintRackPages(lists::PrintSurface& surface, const std::vector<std::string>& lines, const std::string& title,
    std::time_t now, int group)
{
    group = std::max(1, group);
    surface.setFont(courier(surface, 400));
    // At least 1, since a height of 0 would keep the line loop from advancing.
    const int normal = std::max(1, surface.metrics().height);
    surface.setFont(courier(surface, 700));
    const int bold = std::max(1, surface.metrics().height);
    const int width = surface.pageWidth();
    // Leaves two bold lines for the footer. With a page height of 1000 and both fonts 20 high,
    // pageSize is 960, lines stand at 40 to 920, the rule at 970 and the page number at 980.
    const int pageSize = surface.pageHeight() - 2 * bold;
    const std::string stamp = PrintTime(text::kDateFormat, now) + " " + PrintTime(text::kTimeFormat, now);
    size_t next = 0;
    int page = 0;
    bool more = true;
    // An empty list still prints one page, and with group 2 a third page is followed by a fourth
    // without lines.
    while (more || page % group != 0) {
        ++page;
        if (!surface.startPage())
            return 0;
        surface.setFont(courier(surface, 700));
        surface.drawText(0, 10, title);
        surface.drawText(width - surface.textWidth(stamp), 10, stamp);
        surface.drawLine(0, 10 + bold, width, 10 + bold, 1);
        surface.setFont(courier(surface, 400));
        for (int y = 2 * bold; y < pageSize - bold; y += normal) {
            if (next >= lines.size()) {
                more = false;
                break;
            }
            // Tabs to the next of the default stops (eight columns).
            std::string shown;
            for (char c : lines[next++]) {
                // After two characters a tab adds six blanks, at column 8 a full eight.
                if (c == '\t')
                    shown.append(8 - shown.size() % 8, ' ');
                else
                    shown += c;
            }
            surface.drawText(0, y, shown);
        }
        surface.drawLine(0, pageSize + bold / 2, width, pageSize + bold / 2, 1);
        surface.drawText(0, pageSize + bold, PrintFormat(text::kPageFooter, { std::to_string(page) }));
        if (!surface.endPage())
            return 0;
    }
    return page;
}

} // namespace tarlon::tessik
