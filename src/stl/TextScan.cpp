/*
 * Converts between numbers and text without the process locale, through std::to_chars,
 * std::from_chars and a digit loop of its own. A scanner holds a cursor that each successful read
 * moves forward, so callers chain reads and literals with && and stop at the first mismatch. The
 * writers build the bare digits first and then add zeros, sign and blanks in that order.
 */
#include "stl/TextScan.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tarlon::stl {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

void TextScanner::skipSpace()
{
    while (m_pos < m_text.size() && isBlank(m_text[m_pos]))
        ++m_pos;
}

bool TextScanner::literal(char c)
{
    if (m_pos < m_text.size() && m_text[m_pos] == c) {
        ++m_pos;
        return true;
    }
    return false;
}

// On failure the cursor stays behind the skipped blanks but in front of a sign, and value is left
// untouched, so callers set their own default first.
bool TextScanner::number(int64_t& value, size_t width, int base)
{
    skipSpace();
    // The width counts from the first character that is not blank: width 3 on "  1234" reads 123
    // and leaves the 4.
    const size_t limit = width == 0 ? m_text.size() : std::min(m_text.size(), m_pos + width);
    size_t p = m_pos;
    bool negative = false;
    if (p < limit && (m_text[p] == '+' || m_text[p] == '-')) {
        negative = m_text[p] == '-';
        ++p;
    }
    // The prefix is taken only when a hexadecimal digit follows within the width; otherwise the 0
    // is read as the number and the cursor stops on the x.
    if (base == 16 && p + 2 < limit && m_text[p] == '0' && (m_text[p + 1] == 'x' || m_text[p + 1] == 'X')
        && hexDigit(m_text[p + 2]) >= 0)
        p += 2;
    uint64_t v = 0;
    size_t digits = 0;
    for (; p < limit; ++p) {
        const int d = hexDigit(m_text[p]);
        if (d < 0 || d >= base)
            break;
        // Beyond this bound digits are still consumed but no longer added. The largest result,
        // below 2^62 in base 16, therefore fits int64_t with either sign.
        if (v < (uint64_t(1) << 58))
            v = v * uint64_t(base) + uint64_t(d);
        ++digits;
    }
    if (digits == 0)
        return false;
    m_pos = p;
    value = negative ? -int64_t(v) : int64_t(v);
    return true;
}

std::string formatDecimal(int64_t value, bool forceSign, int minDigits, int width)
{
    char digits[32];
    // Subtracting as unsigned also gives the right magnitude for the smallest int64_t, whose
    // negation would overflow.
    const uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    auto r = std::to_chars(digits, digits + sizeof digits, magnitude);
    std::string body(digits, r.ptr);
    // minDigits counts digits only, while width includes the sign: -7 with minDigits 5 becomes
    // "-00007".
    if (int(body.size()) < minDigits)
        body.insert(0, size_t(minDigits) - body.size(), '0');
    if (value < 0)
        body.insert(0, 1, '-');
    else if (forceSign)
        body.insert(0, 1, '+');
    if (int(body.size()) < width)
        body.insert(0, size_t(width) - body.size(), ' ');
    return body;
}

std::string formatHex(uint64_t value, int minDigits)
{
    char digits[32];
    auto r = std::to_chars(digits, digits + sizeof digits, value, 16);
    std::string body(digits, r.ptr);
    for (char& c : body)
        if (c >= 'a' && c <= 'f')
            c = char(c - 'a' + 'A');
    if (int(body.size()) < minDigits)
        body.insert(0, size_t(minDigits) - body.size(), '0');
    return body;
}

std::string formatExponent(double value, bool upper, int digits)
{
    std::string out;
    if (std::isnan(value))
        return upper ? "+NAN" : "+nan";
    if (std::isinf(value))
        return value < 0 ? (upper ? "-INF" : "-inf") : (upper ? "+INF" : "+inf");
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, digits);
    std::string text(buf, r.ptr); // "-1.234567e+02"
    if (text[0] != '-')
        text.insert(0, 1, '+');
    const size_t e = text.find('e');
    std::string mantissa = text.substr(0, e);
    char expSign = text[e + 1];
    std::string expDigits = text.substr(e + 2);
    // to_chars writes at least two exponent digits, so 1.5 arrives as "1.500000e+00" and leaves as
    // "+1.500000e+000".
    while (expDigits.size() < 3)
        expDigits.insert(0, 1, '0');
    out = mantissa + (upper ? 'E' : 'e') + expSign + expDigits;
    return out;
}

bool parseDouble(std::string_view text, double& value, size_t* used)
{
    value = 0;
    size_t p = 0;
    while (p < text.size() && isBlank(text[p]))
        ++p;
    // from_chars does not accept a leading plus, so the sign is taken off here and applied at the
    // end.
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    double v = 0;
    const char* begin = text.data() + p;
    const char* end = text.data() + text.size();
    auto r = std::from_chars(begin, end, v, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument)
        return false;
    if (r.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone on overflow: tell infinity (too
        // large) from zero (too small) by the exponent's sign.
        const char* ePos = std::find_if(begin, r.ptr, [](char c) { return c == 'e' || c == 'E'; });
        // "1e-400" becomes 0 and "1e400" infinity; the bound check covers a number without an
        // exponent.
        const bool tiny = ePos + 1 < r.ptr && ePos[1] == '-';
        v = tiny ? 0.0 : HUGE_VAL;
    }
    if (used)
        *used = size_t(r.ptr - text.data());
    value = negative ? -v : v;
    return true;
}

} // namespace tarlon::stl
