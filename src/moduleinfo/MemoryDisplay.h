#pragma once

// The PLC memory display (command 15010) without windows: its options
// (section "Speicherausgabe"), the page of 16 lines read from the PLC, the
// scrolling through the whole address space and the text of each line.

#include "common/DriverApi.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tarlon::moduleinfo {

// The data column forms and the address modes.
enum MemoryForm : int32_t { kBinary = 0, kDecimal = 1, kHex = 2, kCharacters = 3, kNone = 4 };

struct MemoryOptions {
    int32_t address = 1; // 0 hex words, 1 hex bytes, 2 decimal words, 3 decimal bytes, 4 none
    int32_t left = kHex;
    int32_t right = kNone;
    int32_t grouping = 3; // 0 bits, 1 nibbles, 2 bytes, 3 words, 4 double words
    std::string start = "EA00h";

    // From the settings record and back; values outside their range (only
    // an edited settings file has them) are taken as the defaults.
    static MemoryOptions fromSettings();
    void toSettings() const;
    // A click on a form button of one column: the other column showing the
    // same form is set to none.
    void choose(bool leftColumn, int32_t form);
};

// The start address text: hexadecimal when it holds an h or H, decimal when
// it ends in d or D, else hexadecimal; 0 for no number.
int32_t ParseStartAddress(const std::string& text);
// Words per line of the two forms: 0 when both are none or equal.
int32_t WordsPerLine(int32_t left, int32_t right);

class MemoryPage {
public:
    static constexpr int kLines = 16;
    enum class Scroll { LineUp, LineDown, PageUp, PageDown, Thumb, Top, Bottom };

    // The record gives the address width (20 bits for the extended CPUs)
    // and the address unit (block-header length / 5; a length below 5 counts
    // as 10).
    MemoryPage(const MemoryOptions& options, const S7& record);

    int32_t wordsPerLine() const { return m_wordsPerLine; }
    int32_t pageBytes() const { return m_wordsPerLine * 2 * kLines; }
    int32_t address() const { return m_address; }
    void setAddress(int32_t address);
    int32_t highestStart() const { return m_highest; }
    bool wideAddresses() const { return m_wide; }
    // The scroll bar: range 0..4095, the position of the current address.
    int scrollPosition() const { return int(m_address / (m_wide ? 256 : 16)); }
    bool lineValid(int line) const { return m_valid[size_t(line)]; }

    // The whole page; where the PLC refuses parts of the range (status 0x40
    // to 0x45) line by line. False with any other failure (all lines
    // invalid), for the caller to report. A page without data columns reads
    // nothing.
    bool ReadPage(const DriverApi& driver, S7& record);
    // Moves and reads what comes into view; false when a read failed with
    // a status to report.
    bool OnScroll(Scroll code, int thumb, const DriverApi& driver, S7& record);

    struct Line {
        std::string address;
        std::string data;
    };
    std::vector<Line> FormatPage() const;

private:
    bool readLine(int line, const DriverApi& driver, S7& record);
    std::string wordText(int line, int k, int32_t form) const;

    MemoryOptions m_options;
    int32_t m_wordsPerLine = 0;
    int32_t m_unit = 1;
    bool m_wide = false;
    int32_t m_address = 0;
    int32_t m_highest = 0;
    std::vector<uint8_t> m_page;
    std::vector<bool> m_valid;
};

} // namespace tarlon::moduleinfo
