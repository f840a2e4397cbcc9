/*
 * Reads a 16-line window of PLC memory into a buffer and turns it into tabbed text. The options
 * fix the words per line, and from these follow the page size, the scroll steps and the highest
 * start address. ReadPage fills the buffer as a whole, while a line step in OnScroll shifts it and
 * reads one line; both record in m_valid which lines were delivered. FormatPage works from the
 * buffer and these marks alone and needs no driver.
 */
#include "moduleinfo/MemoryDisplay.h"

#include "blocks/PlcTransfer.h"
#include "platform/PrintFixed.h"
#include "platform/TextFormat.h"
#include "settings/ProfileSettings.h"

#include <algorithm>

namespace tarlon::moduleinfo {

namespace {

constexpr size_t kStartTextLength = 10;
// A page up from this address or below goes straight to 0: with 8 words per line and unit 2, a
// page up from 0x200 gives 0, not 0x100.
constexpr int32_t kLineUpFloor = 512;

// Words per line by right form (rows) and left form (columns).
constexpr int32_t kWordsPerLine[5][5] = {
    { 0, 4, 4, 4, 4 },
    { 4, 0, 8, 8, 8 },
    { 4, 8, 0, 8, 8 },
    { 4, 8, 8, 0, 8 },
    { 4, 8, 8, 8, 0 },
};

// A value out of range is replaced, not clamped: 7 with a last value of 4 gives the fallback.
int32_t inRange(int32_t value, int32_t last, int32_t fallback)
{
    return value >= 0 && value <= last ? value : fallback;
}

bool isRangeRefusal(uint16_t status)
{
    return status >= 0x40 && status <= 0x45;
}

// A raw tab or other control character would upset the tab-separated columns, so it is shown as #.
char shown(uint8_t c)
{
    return c >= 32 && c <= 126 ? char(c) : '#';
}

} // namespace

MemoryOptions MemoryOptions::fromSettings()
{
    const MemoryOptions defaults;
    MemoryOptions o;
    o.address = inRange(shell::theSettings.memAddress, 4, defaults.address);
    o.left = inRange(shell::theSettings.memLeft, 4, defaults.left);
    o.right = inRange(shell::theSettings.memRight, 4, defaults.right);
    o.grouping = inRange(shell::theSettings.memRepresentation, 4, defaults.grouping);
    // The text is only cut to length here; the MemoryPage constructor parses it and limits the
    // address.
    o.start = shell::theSettings.memStartAddress.substr(0, kStartTextLength);
    return o;
}

void MemoryOptions::toSettings() const
{
    shell::theSettings.memAddress = address;
    shell::theSettings.memLeft = left;
    shell::theSettings.memRight = right;
    shell::theSettings.memRepresentation = grouping;
    shell::theSettings.memStartAddress = start.substr(0, kStartTextLength);
}

void MemoryOptions::choose(bool leftColumn, int32_t form)
{
    int32_t& mine = leftColumn ? left : right;
    int32_t& other = leftColumn ? right : left;
    mine = form;
    // Two columns of the same form would give 0 words per line and so a page without data.
    if (other == form)
        other = kNone;
}

int32_t ParseStartAddress(const std::string& raw)
{
    const std::string text = raw.substr(0, kStartTextLength);
    // An h anywhere decides first, so a hexadecimal number ending in the digit D needs one: 1Dh is
    // hexadecimal, 10d is decimal 10, and a plain 10 is hexadecimal, 16.
    const bool hex = text.find_first_of("hH") != std::string::npos;
    if (!hex && !text.empty() && (text.back() == 'd' || text.back() == 'D'))
        return platform::scanLong(text).value_or(0);
    return int32_t(platform::scanHex(text).value_or(0));
}

// Left hex with right none takes row 4, column 2 and gives 8 words; binary beside another form
// gives 4. A form out of range counts as none, which keeps the index inside the table.
int32_t WordsPerLine(int32_t left, int32_t right)
{
    return kWordsPerLine[inRange(right, 4, kNone)][inRange(left, 4, kNone)];
}

// The words per line and the width come first, since the buffer size and m_highest depend on them,
// and m_highest must be set before setAddress clamps to it. With 8 words per line the page has 256
// bytes and the highest start is 0xFF00, or 0xFFF00 with wide addresses. No line is valid until
// the first read.
MemoryPage::MemoryPage(const MemoryOptions& options, const S7& record)
    : m_options(options)
    , m_wordsPerLine(WordsPerLine(options.left, options.right))
    , m_wide(IsExtendedAddressCpu(record))
    , m_valid(kLines, false)
{
    const uint16_t header = record.Sys.BstKopfLaenge < 5 ? 10 : record.Sys.BstKopfLaenge;
    m_unit = header / 5;
    m_page.assign(size_t(pageBytes()), 0);
    m_highest = (m_wide ? 0x100000 : 0x10000) - pageBytes();
    setAddress(ParseStartAddress(options.start));
}

void MemoryPage::setAddress(int32_t address)
{
    m_address = std::clamp(address, 0, m_highest);
}

bool MemoryPage::readLine(int line, const DriverApi& driver, S7& record)
{
    const int32_t bytes = m_wordsPerLine * 2;
    const int32_t at = m_address + line * m_wordsPerLine * m_unit;
    const bool read = driver.S5RdAdr && driver.S5RdAdr(&record, at, m_page.data() + size_t(line * bytes), 1, bytes);
    m_valid[size_t(line)] = read;
    return read;
}

// Tries one read for the whole page first. Only a range refusal leads to the reads by line, where
// a line that fails stays invalid and is shown as X; the page then still counts as read.
bool MemoryPage::ReadPage(const DriverApi& driver, S7& record)
{
    std::fill(m_valid.begin(), m_valid.end(), false);
    if (pageBytes() == 0)
        return true;
    if (driver.S5RdAdr && driver.S5RdAdr(&record, m_address, m_page.data(), 1, pageBytes())) {
        std::fill(m_valid.begin(), m_valid.end(), true);
        return true;
    }
    if (!isRangeRefusal(record.Fehler))
        return false;
    for (int line = 0; line < kLines; ++line)
        readLine(line, driver, record);
    return true;
}

bool MemoryPage::OnScroll(Scroll code, int thumb, const DriverApi& driver, S7& record)
{
    // Both steps are in PLC addresses. With 8 words per line and unit 2 a line is 16 and a page
    // 256; with unit 1 they are 8 and 128.
    const int32_t step = m_wordsPerLine * m_unit;
    const int32_t page = pageBytes() * m_unit / 2;
    const int32_t lineDownLimit = m_wide ? 0xFFE00 : 0xFE00;
    enum { Whole, ShiftDown, ShiftUp } reload = Whole;
    switch (code) {
    case Scroll::LineUp:
        m_address = m_address > kLineUpFloor ? m_address - step : 0;
        reload = ShiftDown;
        break;
    case Scroll::LineDown:
        m_address = m_address < lineDownLimit ? m_address + step : m_highest;
        reload = ShiftUp;
        break;
    case Scroll::PageUp: m_address = m_address > kLineUpFloor ? m_address - page : 0; break;
    case Scroll::PageDown: m_address = m_address < m_highest ? m_address + page : m_highest; break;
    // The reverse of scrollPosition. Thumb 4095 gives 0xFFF0 with narrow addresses, which the
    // limit lowers to 0xFF00 for 8 words per line.
    case Scroll::Thumb: m_address = std::min(int32_t(thumb) * (m_wide ? 256 : 16), m_highest); break;
    case Scroll::Top: m_address = 0; break;
    case Scroll::Bottom: m_address = m_highest; break;
    }
    if (pageBytes() == 0)
        return true;
    if (reload == Whole)
        return ReadPage(driver, record);
    const size_t lineBytes = size_t(m_wordsPerLine) * 2;
    if (reload == ShiftDown) {
        // Source and target overlap, so the move towards the end must copy from the back; a
        // forward copy would repeat the first line. The valid marks move with their lines.
        std::copy_backward(m_page.begin(), m_page.end() - std::ptrdiff_t(lineBytes), m_page.end());
        std::copy_backward(m_valid.begin(), m_valid.end() - 1, m_valid.end());
    } else {
        std::copy(m_page.begin() + std::ptrdiff_t(lineBytes), m_page.end(), m_page.begin());
        std::copy(m_valid.begin() + 1, m_valid.end(), m_valid.begin());
    }
    const int line = reload == ShiftDown ? 0 : kLines - 1;
    // A refused line is not a failure to report: it stays invalid and is shown as X.
    return readLine(line, driver, record) || isRangeRefusal(record.Fehler);
}

// Gives one word in one form, tabs included. k counts the words of the line, and in some double
// word forms an even word leaves out its tab so that the odd one after it joins on. The grouping
// must be 0 to 4, as it indexes the tables below.
std::string MemoryPage::wordText(int line, int k, int32_t form) const
{
    const int group = m_options.grouping;
    const bool odd = (k & 1) != 0;
    // The buffer may hold older bytes for an invalid line, so X takes the place of the digits: a
    // hex word gives XXXX where a read one gives 1A2B.
    if (!m_valid[size_t(line)]) {
        switch (form) {
        case kBinary: {
            static const char* kForms[] = { "X\tX\tX\tX\tX\tX\tX\tX\tX\tX\tX\tX\tX\tX\tX\tX\t",
                "XXXX\tXXXX\tXXXX\tXXXX\t", "XXXXXXXX\tXXXXXXXX\t", "XXXXXXXXXXXXXXXX\t" };
            if (group == 4)
                return odd ? "XXXXXXXXXXXXXXXX\t" : "XXXXXXXXXXXXXXXX";
            return kForms[group];
        }
        case kDecimal: {
            static const char* kForms[]
                = { "XX\tXX\tXX\tXX\t", "XX\tXX\tXX\tXX\t", "XXX\tXXX\t", "XXXXX\t", "XXXXXXXXXX\t" };
            return kForms[group];
        }
        case kHex: {
            static const char* kForms[] = { "X\tX\tX\tX\t", "X\tX\tX\tX\t", "XX\tXX\t", "XXXX\t", "XXXXXXXX\t" };
            return kForms[group];
        }
        default:
            if (group == 3)
                return "XX\t";
            if (group == 4)
                return odd ? "XX\t" : "XX";
            return "X\t";
        }
    }
    const size_t at = size_t(line * m_wordsPerLine + k) * 2;
    const uint8_t hi = m_page[at];
    const uint8_t lo = m_page[at + 1];
    const unsigned word = unsigned(hi) << 8 | lo;
    // The double word of this word and the one after it on the line (0 past
    // the line's end: nothing is read beyond the page).
    const bool hasNext = k + 1 < m_wordsPerLine;
    const uint32_t next = hasNext ? uint32_t(m_page[at + 2]) << 8 | m_page[at + 3] : 0;
    switch (form) {
    case kBinary: {
        std::string text;
        for (int bit = 15; bit >= 0; --bit) {
            text += (word >> bit) & 1 ? '1' : '0';
            // For 0xA5F0, grouping 1 ends a group at bits 12, 8, 4 and 0 and gives 1010, 0101,
            // 1111, 0000; grouping 2 gives 10100101, 11110000.
            const bool groupEnd = group == 0 || (group == 1 && bit % 4 == 0) || (group == 2 && bit % 8 == 0)
                || (group >= 3 && bit == 0);
            if (groupEnd)
                text += '\t';
        }
        return text;
    }
    case kDecimal:
        switch (group) {
        case 0:
        // Each nibble is shown as a decimal number of two digits: the byte 0xA5 gives 10 and 05.
        case 1: return platform::printFixed("%02d\t%02d\t%02d\t%02d\t", hi / 16, hi % 16, lo / 16, lo % 16);
        case 2: return platform::printFixed("%03u\t%03u\t", unsigned(hi), unsigned(lo));
        case 3: return platform::printFixed("%05u\t", word);
        default: return platform::printFixed("%10lu\t", static_cast<unsigned long>((uint32_t(word) << 16) | next));
        }
    case kHex:
        switch (group) {
        case 0:
        case 1: return platform::printFixed("%01X\t%01X\t%01X\t%01X\t", hi / 16, hi % 16, lo / 16, lo % 16);
        case 2: return platform::printFixed("%02X\t%02X\t", unsigned(hi), unsigned(lo));
        case 3: return platform::printFixed("%04X\t", word);
        // The words 0x1234 and 0x5678 join to 12345678, with the tab only after the second.
        default: return platform::printFixed(odd ? "%04X\t" : "%04X", word);
        }
    default:
        if (group == 3)
            return platform::printFixed("%c%c\t", shown(hi), shown(lo));
        if (group == 4)
            return platform::printFixed(odd ? "%c%c\t" : "%c%c", shown(hi), shown(lo));
        return platform::printFixed("%c\t%c\t", shown(hi), shown(lo));
    }
}

std::vector<MemoryPage::Line> MemoryPage::FormatPage() const
{
    std::vector<Line> lines;
    for (int r = 0; r < kLines; ++r) {
        Line line;
        const int32_t mode = m_options.address;
        const int32_t base = m_address + r * m_wordsPerLine * (mode == 1 || mode == 3 ? 2 : 1);
        if (mode == 4)
            line.address = "     ";
        else if (mode == 0 || mode == 1)
            line.address = platform::printFixed(m_wide ? "%05X" : "%04X", unsigned(base));
        else
            line.address = platform::printFixed(m_wide ? "%05d" : "%04d", int(base));
        for (int k = 0; k < m_wordsPerLine && m_options.left != kNone; ++k)
            line.data += wordText(r, k, m_options.left);
        // The bar with its tab separates the columns and comes first in the line when the left
        // form is none.
        if (m_options.right != kNone) {
            line.data += "|\t";
            for (int k = 0; k < m_wordsPerLine; ++k)
                line.data += wordText(r, k, m_options.right);
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

} // namespace tarlon::moduleinfo
