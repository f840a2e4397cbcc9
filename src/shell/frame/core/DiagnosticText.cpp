/*
 * Turns the raw answer of a diagnostic buffer read into lines of text. bufferLines walks the
 * entries, writes a time stamp for each, looks up the template by event id with find and has
 * expand fill it from the entry's bytes. Filling goes line by line through fillLine, which hands
 * each complete field to fieldText. The template lines are the only state, so load or setLines has
 * to run before bufferLines if more than the stamps is wanted.
 */
#include "shell/frame/core/DiagnosticText.h"

#include "platform/ResourceStrings.h"
#include "services/ResourceTextFile.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>

namespace tarlon::shell {

namespace {

constexpr const char* kTemplatesName = "DIAGDEF.TXT";
constexpr size_t kLineLength = 255;
constexpr size_t kFirstEntry = 12;
// Offsets below this hold entries: at most ten.
constexpr size_t kEntriesEnd = 193;
constexpr size_t kTemplateStart = 6;
constexpr size_t kFieldLength = 6;

// The strings of the field kinds that show a text of the language pack
// plus the value, and the bit-list kinds.
constexpr uint32_t kTextBase[] = { 11200, 11300, 11000, 11100, 0, 0, 11500, 11510, 11520, 11530, 11540, 11600,
    11700, 11800 };
constexpr uint32_t kBitListBase5 = 11400;
constexpr uint32_t kBitListBase14 = 11900;

// Cuts at the line end as well as at the comment, since a stored line may still carry its CR or
// LF.
std::string withoutComment(const std::string& line)
{
    const size_t end = line.find_first_of(";\r\n");
    return end == std::string::npos ? line : line.substr(0, end);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

uint16_t be16(const uint8_t* p)
{
    return uint16_t((p[0] << 8) | p[1]);
}

// The buffer holds 63 characters and longer output is cut, so this suits only short number
// patterns like the ones used here.
__attribute__((format(printf, 1, 2))) std::string format(const char* pattern, ...)
{
    char text[64];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

// The replacement of one whole field; false when it lies outside the entry.
std::string fieldText(const uint8_t* entry, int w, int l, int h, int kind)
{
    // Word 9 covers bytes 18 and 19, the last of the entry; word 10 would start at byte 20 and
    // gives empty text.
    const size_t offset = size_t(w) * 2;
    if (offset + 2 > DiagnosticTemplates::kEntrySize)
        return {};
    // The first byte is the low one here, so bits 0 to 7 address the first byte and bits 8 to 15
    // the second. The kinds from 252 up read the same word with the high byte first.
    const uint32_t word = uint32_t(entry[offset]) + 256u * entry[offset + 1];
    const int bits = h >= l ? h - l + 1 : 0;
    // Bytes 0x12 0x34 make the word 0x3412; l 4 and h 7 give 4 bits with value 1, so kind 0 loads
    // string 11201. With h below l the value is 0 and the base string itself is loaded.
    const uint32_t value = bits == 0 ? 0 : (word >> l) & ((bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1));
    if (kind >= 0 && kind <= 13 && kTextBase[kind] != 0)
        return platform::LoadResString(kTextBase[kind] + value);
    if (kind == 4)
        return format("%03ld", long(value));
    if (kind == 5 || kind == 14) {
        // Every bit of the field names its text.
        const uint32_t base = kind == 5 ? kBitListBase5 : kBitListBase14;
        std::string text;
        for (int i = 0; i < bits; ++i)
            if (value & (1u << i))
                text += platform::LoadResString(base + uint32_t(i));
        return text;
    }
    // These kinds ignore l and h and show the whole word, or for 252 and 253 two words, which then
    // have to start at word 8 or lower.
    if (kind >= 252) {
        const uint16_t hi = be16(entry + offset);
        if (kind == 254)
            return format("%6ld", long(int16_t(hi)));
        if (kind == 255)
            return format("%04lX", long(hi));
        if (offset + 4 > DiagnosticTemplates::kEntrySize)
            return {};
        const uint32_t dword = (uint32_t(hi) << 16) | be16(entry + offset + 2);
        if (kind == 252)
            return format("%08lx", long(dword));
        return format("%8ld", long(int32_t(dword)));
    }
    return {};
}

// Fills the fields of one output line.
std::string fillLine(const std::string& line, const uint8_t* entry)
{
    std::string out;
    size_t pos = 0;
    while (pos < line.size()) {
        const size_t percent = line.find('%', pos);
        if (percent == std::string::npos) {
            out += line.substr(pos);
            break;
        }
        out += line.substr(pos, percent - pos);
        int digits[5];
        bool whole = percent + kFieldLength <= line.size();
        // "%20704" is word 2, bits 0 to 7, kind 4: entry byte 4 as three decimal digits, 7 giving
        // "007". The length test in whole comes first and keeps the loop from reading past the
        // line.
        for (int i = 0; whole && i < 5; ++i) {
            digits[i] = hexDigit(line[percent + 1 + size_t(i)]);
            whole = digits[i] >= 0;
        }
        if (!whole) {
            // Not a field: the '%' stays as text.
            out += '%';
            pos = percent + 1;
            continue;
        }
        out += fieldText(entry, digits[0], digits[1], digits[2], digits[3] * 16 + digits[4]);
        pos = percent + kFieldLength;
    }
    // The tab markers.
    std::string tabbed;
    // Runs after the fields are filled, so a marker inside a loaded text turns into a tab too. A
    // backslash before another character stays.
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\\' && i + 1 < out.size() && out[i + 1] == 't') {
            tabbed += '\t';
            ++i;
        } else {
            tabbed += out[i];
        }
    }
    return tabbed;
}

} // namespace

bool DiagnosticTemplates::load()
{
    m_lines.clear();
    ResourceTextFile file;
    if (!file.Open(kTemplatesName))
        return false;
    char buffer[kLineLength + 1];
    while (file.ReadLine(buffer, kLineLength))
        m_lines.emplace_back(buffer);
    file.Close();
    return true;
}

std::string DiagnosticTemplates::find(uint16_t eventId) const
{
    // The mask clears the second digit: event 0x4302 looks for "4002". The comparison is
    // case-sensitive, and the first matching line wins.
    const std::string key = format("%04lX", long(eventId & 0xF0FF));
    for (const std::string& raw : m_lines) {
        const std::string line = withoutComment(raw);
        if (line.size() < 4 || line.compare(0, 4, key) != 0)
            continue;
        // A key without a template gives the same empty string as a key that is not found.
        return line.size() > kTemplateStart ? line.substr(kTemplateStart) : std::string();
    }
    return {};
}

std::vector<std::string> DiagnosticTemplates::expand(const std::string& templ, const uint8_t* entry)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < templ.size()) {
        // The marker is a backslash and an 'n' as two characters, not a line feed. One at the very
        // end of the template adds no empty line, because the loop ends there.
        const size_t marker = templ.find("\\n", pos);
        const std::string line = templ.substr(pos, marker == std::string::npos ? std::string::npos : marker - pos);
        // A field whose text holds a line feed is split there.
        std::string filled = fillLine(line, entry);
        size_t start = 0;
        for (size_t lf; (lf = filled.find('\n', start)) != std::string::npos; start = lf + 1)
            lines.push_back(filled.substr(start, lf - start));
        // The rest is added even when empty, so a template line whose fields show nothing still
        // takes up a line.
        lines.push_back(filled.substr(start));
        if (marker == std::string::npos)
            break;
        pos = marker + 2;
    }
    return lines;
}

std::string DiagnosticTemplates::stampLine(const uint8_t* e)
{
    // The BCD digits are kept and printed as hexadecimal: 0x03 becomes 0x2003 and prints "2003",
    // while 0x94 and above fall in the 1900s.
    const unsigned year = e[12] < 0x94 ? 0x2000u + e[12] : 0x1900u + e[12];
    // Only the upper three digits are milliseconds; 0x1234 gives 0x123, printed as "123".
    const unsigned ms = be16(e + 18) >> 4;
    char text[64];
    std::snprintf(text, sizeof text, "%02x.%02x.%04x %02x:%02x:%02x.%03x Typ:%04X", e[14], e[13], year, e[15], e[16],
        e[17], ms, unsigned(be16(e)));
    return text;
}

std::vector<std::string> DiagnosticTemplates::bufferLines(const uint8_t* answer, size_t size) const
{
    std::vector<std::string> lines;
    // Also guards the read of the length in bytes 2 and 3 below.
    if (size < kFirstEntry)
        return lines;
    // The stored length leaves out the first four bytes: 28 gives 32, which is room for exactly
    // one entry from 12 to 31.
    const size_t announced = size_t(be16(answer + 2)) + 4;
    // Three limits apply together: the announced length, the last permitted start at 192 (12 + 9 *
    // 20), and the bytes really received, so a partial entry at the end is dropped.
    for (size_t offset = kFirstEntry; offset < announced && offset < kEntriesEnd && offset + kEntrySize <= size;
         offset += kEntrySize) {
        const uint8_t* entry = answer + offset;
        lines.push_back(stampLine(entry));
        const std::string templ = find(be16(entry));
        if (!templ.empty())
            for (std::string& line : expand(templ, entry))
                lines.push_back(std::move(line));
        lines.emplace_back(" ");
    }
    return lines;
}

} // namespace tarlon::shell
