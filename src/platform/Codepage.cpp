/*
 * Converts text between Windows-1252, UTF-8 and the DOS code page, and changes or ignores case in
 * Windows-1252. Both readers of UTF-8 share one strict decoder: the conversion puts a replacement
 * where the decoder rejects a byte, while the validity check stops there. The DOS and case
 * functions for whole strings apply their single-character versions byte by byte, so the length
 * never changes. Nothing is kept between calls; the tables are constant.
 */
#include "platform/Codepage.h"

#include <array>
#include <cstdint>

namespace tarlon::platform {

namespace {

// Code points of Windows-1252 bytes 0x80-0x9F.
constexpr std::array<uint16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes are the longest form needed, because the callers pass only a byte or a 16-bit table
// entry. For example, 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

// Gives the Windows-1252 byte of a code point, or -1 when there is none. ASCII and 0xA0-0xFF have
// the same value in both; the rest is searched in the table, where the index gives the byte:
// 0x20AC is entry 0 and so byte 0x80.
int toCp1252(uint32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return int(cp);
    for (size_t i = 0; i < kHigh.size(); ++i) {
        if (kHigh[i] == cp)
            return int(0x80 + i);
    }
    return -1;
}

// Decodes one UTF-8 sequence at text[pos]; returns its length, or 0 when it
// is malformed (overlong forms and surrogates included).
size_t decodeUtf8(std::string_view text, size_t pos, uint32_t& cp)
{
    const auto b0 = uint8_t(text[pos]);
    size_t len = 0;
    // The smallest code point that needs this length. C0 80 decodes to 0, which is below 0x80, and
    // is refused as overlong.
    uint32_t min = 0;
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    } else if ((b0 & 0xE0) == 0xC0) {
        len = 2, cp = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, cp = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, cp = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused here, before the loop would read past
    // the view.
    if (pos + len > text.size())
        return 0;
    for (size_t i = 1; i < len; ++i) {
        const auto b = uint8_t(text[pos + i]);
        if ((b & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    // The upper limit is needed because the payload bits of a four-byte sequence reach up to
    // 0x1FFFFF.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

struct UmlautPair
{
    unsigned char dos;
    unsigned char windows;
};

constexpr UmlautPair kUmlauts[] = {
    { 0x8E, 0xC4 }, // Ä
    { 0x99, 0xD6 }, // Ö
    { 0x9A, 0xDC }, // Ü
    { 0x84, 0xE4 }, // ä
    { 0x94, 0xF6 }, // ö
    { 0x81, 0xFC }, // ü
    { 0xE1, 0xDF }, // ß
    { 0x15, 0xA7 }, // §
};

} // namespace

std::string cp1252ToUtf8(std::string_view text)
{
    std::string out;
    // The extra quarter is only an estimate for text with few non-ASCII characters; the string
    // still grows when more is needed.
    out.reserve(text.size() + text.size() / 4);
    for (char ch : text) {
        const auto b = uint8_t(ch);
        if (b < 0x80)
            out.push_back(ch);
        else if (b < 0xA0)
            appendUtf8(out, kHigh[b - 0x80]);
        else
            appendUtf8(out, b);
    }
    return out;
}

std::string utf8ToCp1252(std::string_view text, char replacement)
{
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        uint32_t cp = 0;
        const size_t len = decodeUtf8(text, pos, cp);
        if (len == 0) {
            out.push_back(replacement);
            // Only one byte is skipped, so decoding resumes at the next possible lead byte. A text
            // ending in the incomplete sequence E2 82 therefore yields two replacements, not one.
            ++pos;
            continue;
        }
        const int b = toCp1252(cp);
        out.push_back(b < 0 ? replacement : char(b));
        pos += len;
    }
    return out;
}

bool isValidUtf8(std::string_view text)
{
    size_t pos = 0;
    while (pos < text.size()) {
        uint32_t cp = 0;
        const size_t len = decodeUtf8(text, pos, cp);
        if (len == 0)
            return false;
        pos += len;
    }
    return true;
}

char dosToWindowsChar(char c)
{
    // A byte outside the table passes unchanged, so 0x8E and 0xC4 both come out as 0xC4, and
    // converting back does not always restore the original bytes.
    for (const auto& p : kUmlauts) {
        if (uint8_t(c) == p.dos)
            return char(p.windows);
    }
    return c;
}

char windowsToDosChar(char c)
{
    for (const auto& p : kUmlauts) {
        if (uint8_t(c) == p.windows)
            return char(p.dos);
    }
    return c;
}

std::string dosToWindows(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = dosToWindowsChar(c);
    return out;
}

std::string windowsToDos(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = windowsToDosChar(c);
    return out;
}

char cp1252ToUpper(char c)
{
    const auto b = uint8_t(c);
    if (b >= 'a' && b <= 'z')
        return char(b - 32);
    // Small letters here lie 32 above their capitals: 0xE4 becomes 0xC4. 0xF7 is the division sign
    // and has no case; 0xDF, the sharp s, lies below the range and stays as it is.
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7)
        return char(b - 32);
    if (b == 0x9A || b == 0x9C || b == 0x9E)
        return char(b - 16); // š œ ž
    // Its capital lies outside the pattern; subtracting 32 would give 0xDF, the sharp s.
    if (b == 0xFF)
        return char(0x9F); // ÿ
    return c;
}

char cp1252ToLower(char c)
{
    const auto b = uint8_t(c);
    if (b >= 'A' && b <= 'Z')
        return char(b + 32);
    // 0xD7 is the multiplication sign, and 0xDF has no partner at 0xFF, so the range ends at 0xDE.
    if (b >= 0xC0 && b <= 0xDE && b != 0xD7)
        return char(b + 32);
    if (b == 0x8A || b == 0x8C || b == 0x8E)
        return char(b + 16);
    if (b == 0x9F)
        return char(0xFF);
    return c;
}

std::string cp1252ToUpper(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = cp1252ToUpper(c);
    return out;
}

std::string cp1252ToLower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = cp1252ToLower(c);
    return out;
}

// Folds both sides to upper case one byte at a time. Folding keeps the length, so texts of
// different sizes can be told apart at once, and the check also keeps b[i] in range.
bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (cp1252ToUpper(a[i]) != cp1252ToUpper(b[i]))
            return false;
    }
    return true;
}

} // namespace tarlon::platform
