/*
 * Converts PLC words to display text and back, keeping no state between calls. Integer formats are
 * scanned into 64 bits first and narrowed to words afterwards, so that range checks see the full
 * number. KG takes the most work: S5 mode unpacks and rebuilds the exponent byte and two's
 * complement mantissa by hand, while S7 mode reinterprets the bits of a float. FormatKG and
 * ParseKG hold S5 numbers to the same limits, and each applies them to the value itself, not to
 * the shifted decimal form of the text.
 */
#include "stl/ConstantFormats.h"

#include "stl/TextScan.h"

#include <bit>
#include <cmath>
#include <limits>

namespace tarlon::stl {

namespace {

// These are about 2^127 and 2^-129, the largest and smallest magnitudes of a signed exponent byte
// with a mantissa normalized to at least one half.
constexpr double kKgMax = 1.701412e38;
constexpr double kKgMin = 1.469368e-39;

std::string_view clip(std::string_view text, size_t width)
{
    return width < text.size() ? text.substr(0, width) : text;
}

bool isBcd(uint32_t count)
{
    // A count has three BCD digits in bits 0 to 11; anything in bits 12 to 15 is refused, since a
    // timer word keeps its time base there.
    if (count & 0xF000)
        return false;
    for (int shift = 0; shift < 12; shift += 4)
        if (((count >> shift) & 15) > 9)
            return false;
    return true;
}

// The mantissa and exponent digits of an "%+E" text: "+1.234567E+002" ->
// "+1234567+02".
std::string kgText(double x)
{
    const std::string e = formatExponent(x, true);
    // A text without the expected shape, too short or with no point in third place, is handed back
    // unchanged instead of being cut at wrong positions.
    if (e.size() < 12 || e[2] != '.')
        return e;
    std::string out;
    out += e[0];
    out += e[1];
    out += e.substr(3, 6);
    const size_t ePos = e.find('E');
    out += e[ePos + 1];
    std::string digits = e.substr(ePos + 2);
    // Leading zeros of the exponent go until two digits are left, so "002" becomes "02" and "000"
    // becomes "00".
    while (digits.size() > 2 && digits[0] == '0')
        digits.erase(0, 1);
    out += digits;
    return out;
}

} // namespace

void RemoveBlanksInPlace(std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ')
            out += c;
    text = std::move(out);
}

std::string FormatKM(uint16_t word)
{
    std::string out;
    // The highest bit comes first, with a blank between the bytes. The full text is therefore 17
    // characters long, and ParseKM skips the blank.
    for (int bit = 15; bit >= 0; --bit) {
        out += (word >> bit) & 1 ? '1' : '0';
        if (bit == 8)
            out += ' ';
    }
    return out;
}

std::string FormatKH(uint16_t word)
{
    return formatHex(word, 4);
}

std::string FormatDH(uint16_t low, uint16_t high)
{
    return formatHex(high, 4) + formatHex(low, 4);
}

std::string FormatKY(uint16_t word)
{
    return formatDecimal(word >> 8, false, 3) + "," + formatDecimal(word & 0xFF, false, 3);
}

std::string FormatKC(std::string_view chars, int words, bool quoted)
{
    // The result has exactly two characters per word: longer input is cut and shorter input is
    // filled with blanks.
    std::string body(chars.substr(0, std::min(chars.size(), size_t(words) * 2)));
    body.resize(size_t(words) * 2, ' ');
    return quoted ? "'" + body + "'" : body;
}

std::string FormatKF(uint16_t word)
{
    // The word is taken as signed, so 0xFFFF shows as minus one.
    return formatDecimal(int16_t(word), true, 5);
}

std::string FormatDecimal32(uint16_t low, uint16_t high)
{
    return formatDecimal(int32_t((uint32_t(high) << 16) | low), true);
}

std::string FormatKT(uint16_t word)
{
    // Bits 0 to 11 hold the count and bits 12 and 13 the time base: 0x2123 gives "123.2". The top
    // two bits do not show.
    return formatHex(word & 0x0FFF, 3) + "." + formatDecimal((word >> 12) & 3);
}

std::string FormatKZ(uint16_t word)
{
    return formatHex(word & 0x0FFF, 3);
}

std::string FormatKG(uint16_t low, uint16_t high, bool s7Mode)
{
    const uint32_t bits = (uint32_t(high) << 16) | low;
    double x = 0;
    if (s7Mode) {
        const float f = std::bit_cast<float>(bits);
        if (std::isnan(f))
            return "NaN";
        if (std::isinf(f))
            return f < 0 ? "-Inf" : "+Inf";
        x = f;
    } else {
        // The top byte is a signed exponent, the rest a two's complement mantissa in which
        // 0x400000 stands for one half. High word 0x0140 with low word 0 has exponent 1 and is 0.5
        // * 2 = 1.0.
        const int exponent = int8_t(bits >> 24);
        const uint32_t m = bits & 0xFFFFFF;
        const bool negative = (m & 0x800000) != 0;
        const double magnitude = negative ? double(0x1000000 - m) : double(m & 0x7FFFFF);
        x = std::ldexp(magnitude, exponent - 23);
        if (negative)
            x = -x;
        // Values past the limits, including tiny ones from a mantissa that is not normalized, are
        // moved to the nearest limit; exact zero matches none of the branches and stays zero.
        if (x > kKgMax)
            x = kKgMax;
        else if (x < -kKgMax)
            x = -kKgMax;
        else if (x > 0 && x < kKgMin)
            x = kKgMin;
        else if (x < 0 && x > -kKgMin)
            x = -kKgMin;
        // The S5 text reads as 0.1234567 times its power of ten, but kgText writes a digit in
        // front of the point. Ten times the value raises the exponent by one to make up for it:
        // 1.0 becomes "+1000000+01".
        x *= 10;
    }
    return kgText(x);
}

std::string FormatS7Real(float value)
{
    std::string text;
    // Tries 6, 7 and then 8 decimals and stops at the first text that reads back to the same bits.
    // Comparing bits instead of values tells -0 from +0. A value that is not finite stops at the
    // first round, as it could never match.
    for (int digits = 6; digits <= 8; ++digits) {
        text = formatExponent(value, false, digits);
        double back = 0;
        const std::optional<float> read = parseDouble(text, back) ? S7RealOf(back) : std::nullopt;
        if (!std::isfinite(value) || (read && std::bit_cast<uint32_t>(*read) == std::bit_cast<uint32_t>(value)))
            break;
    }
    return text;
}

std::optional<float> S7RealOf(double value)
{
    // Halfway between the largest REAL and the next power of two, 2^128 -
    // 2^103, a number rounds up beyond the largest.
    constexpr double kRoundsToInfinity = 3.4028235677973366e38;
    if (!std::isfinite(value) || std::fabs(value) >= kRoundsToInfinity)
        return std::nullopt;
    // A number between the largest REAL and the rounding limit is outside the range of float,
    // where the language leaves the conversion undefined, so the largest REAL is returned with the
    // number's sign.
    if (std::fabs(value) > double(std::numeric_limits<float>::max()))
        return std::copysign(std::numeric_limits<float>::max(), float(value < 0 ? -1 : 1));
    return float(value);
}

bool ParseKM(std::string_view text, uint16_t& word, size_t width)
{
    uint32_t value = 0;
    int digits = 0;
    for (char c : clip(text, width)) {
        if (c == '0' || c == '1') {
            value = (value << 1) | uint32_t(c - '0');
            ++digits;
        } else if (!isBlank(c) && c != '\0') {
            return false;
        }
    }
    // Fewer than 16 digits count from the right, so "101" is 5. The digit count is what refuses
    // longer input, because value has silently shifted out its top bits by then.
    if (digits < 1 || digits > 16)
        return false;
    word = uint16_t(value);
    return true;
}

bool ParseHex(std::string_view text, uint16_t& word, size_t width)
{
    TextScanner scan(text);
    int64_t v = 0;
    if (!scan.hexadecimal(v, width))
        return false;
    if (v < 0 || v > 0xFFFF)
        return false;
    word = uint16_t(v);
    return true;
}

bool ParseDH(std::string_view text, uint16_t& low, uint16_t& high, size_t width)
{
    // The field is cut to its width before the blanks go, so blanks count towards the width; "1234
    // ABCD" then scans as one number.
    std::string compact(clip(text, width));
    RemoveBlanksInPlace(compact);
    TextScanner scan(compact);
    int64_t v = 0;
    if (!scan.hexadecimal(v, width))
        return false;
    if (v < 0 || v > 0xFFFFFFFFLL)
        return false;
    low = uint16_t(v & 0xFFFF);
    high = uint16_t(uint64_t(v) >> 16);
    return true;
}

namespace {

// "%3hu,%3hu,..." with exactly n numbers, each 0..255.
bool readBytes(std::string_view text, int n, uint32_t& value)
{
    TextScanner scan(text);
    // The first number ends up in the highest byte: "1,2,3,4" gives 0x01020304, which ParseKY4
    // splits into high 0x0102 and low 0x0304. The value changes even on failure, so the callers
    // pass a local variable and copy it only on success.
    value = 0;
    for (int i = 0; i < n; ++i) {
        if (i > 0 && !scan.literal(','))
            return false;
        int64_t b = 0;
        if (!scan.decimal(b, 3) || b < 0 || b > 255)
            return false;
        value = (value << 8) | uint32_t(b);
    }
    return true;
}

} // namespace

bool ParseKY(std::string_view text, uint16_t& word)
{
    uint32_t v = 0;
    if (!readBytes(text, 2, v))
        return false;
    word = uint16_t(v);
    return true;
}

bool ParseKY4(std::string_view text, uint16_t& low, uint16_t& high)
{
    uint32_t v = 0;
    if (!readBytes(text, 4, v))
        return false;
    low = uint16_t(v & 0xFFFF);
    high = uint16_t(v >> 16);
    return true;
}

bool ParseKC(std::string_view text, bool quoted, std::string& chars, uint8_t& words, size_t width)
{
    std::string_view t = clip(text, width);
    while (!t.empty() && t.back() == ' ')
        t.remove_suffix(1);
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    // One closing semicolon is dropped after the outer blanks. With quoting, the first and last
    // characters then go without a check of what they are: "'ABC';" becomes ABC, is padded to four
    // characters and counts as two words.
    if (!t.empty() && t.back() == ';')
        t.remove_suffix(1);
    std::string body(t);
    if (quoted)
        body = body.size() < 2 ? std::string() : body.substr(1, body.size() - 2);
    if (body.size() % 2)
        body += ' ';
    // 254 characters are 127 words; an even limit keeps the pairs whole.
    if (body.size() > 254)
        body.resize(254);
    chars = body;
    words = uint8_t(body.size() / 2);
    return true;
}

bool ParseKF(std::string_view text, uint16_t& word, size_t width)
{
    TextScanner scan(text);
    int64_t v = 0;
    if (!scan.decimal(v, width) || v < -32768 || v > 32767)
        return false;
    // A negative number is stored in two's complement, so -1 becomes 0xFFFF.
    word = uint16_t(int16_t(v));
    return true;
}

bool ParseDecimal32(std::string_view text, uint16_t& low, uint16_t& high, size_t width)
{
    TextScanner scan(text);
    int64_t v = 0;
    if (!scan.decimal(v, width))
        return false;
    const uint32_t bits = uint32_t(v);
    low = uint16_t(bits & 0xFFFF);
    high = uint16_t(bits >> 16);
    return true;
}

bool ParseKT(std::string_view text, uint16_t& word)
{
    TextScanner scan(text);
    int64_t count = 0;
    int64_t base = 0;
    // The count is scanned as hexadecimal because each decimal digit fills four bits; isBcd then
    // refuses the digits A to F. "123.2" gives 2 * 4096 + 0x123 = 0x2123.
    if (!scan.hexadecimal(count, 3) || !scan.literal('.') || !scan.decimal(base, 1))
        return false;
    if (count < 0 || !isBcd(uint32_t(count)) || base < 0 || base > 3)
        return false;
    word = uint16_t(base * 4096 + count);
    return true;
}

bool ParseKZ(std::string_view text, uint16_t& word, size_t width)
{
    TextScanner scan(text);
    int64_t count = 0;
    if (!scan.hexadecimal(count, width))
        return false;
    if (count < 0 || !isBcd(uint32_t(count)))
        return false;
    word = uint16_t(count);
    return true;
}

bool ParseKG(std::string_view text, uint16_t& low, uint16_t& high, size_t width, bool s7Mode)
{
    std::string t(clip(text, width));
    RemoveBlanksInPlace(t);
    if (t.empty()) {
        low = 0;
        high = 0;
        return false;
    }
    if (s7Mode) {
        // These are the three texts that FormatKG writes for values that are not finite, so its
        // output can be read back.
        uint32_t nonFinite = 0;
        if (t == "+Inf")
            nonFinite = 0x7F800000;
        else if (t == "-Inf")
            nonFinite = 0xFF800000;
        else if (t == "NaN")
            nonFinite = 0x7FC00000;
        if (nonFinite) {
            low = uint16_t(nonFinite & 0xFFFF);
            high = uint16_t(nonFinite >> 16);
            return true;
        }
    }
    // "+1234567+02" -> "+0.1234567E+02"
    std::string decimal;
    size_t p = 0;
    if (t[0] == '+' || t[0] == '-') {
        decimal += t[0];
        p = 1;
    } else {
        decimal += '+';
    }
    decimal += "0.";
    // The search starts behind the leading sign, so the next sign found opens the exponent.
    // Without one, the text is all mantissa, and "5" is read as 0.5.
    const size_t expStart = t.find_first_of("+-", p);
    decimal += t.substr(p, expStart == std::string::npos ? std::string::npos : expStart - p);
    if (expStart != std::string::npos) {
        decimal += 'E';
        decimal += t.substr(expStart);
    }
    double v = 0;
    parseDouble(decimal, v);

    if (s7Mode) {
        // In S7 mode the digits mean 1.234567 and not 0.1234567, so the value read from the "0."
        // form is ten times too small.
        const float f = float(v * 10.0);
        const uint32_t bits = std::bit_cast<uint32_t>(f);
        low = uint16_t(bits & 0xFFFF);
        high = uint16_t(bits >> 16);
        return true;
    }

    if (std::isinf(v) || std::isnan(v))
        return false;
    if (v > kKgMax || v < -kKgMax)
        return false;
    // Zero has no normalized mantissa and would have no logarithm below; it is stored as mantissa
    // 0 with exponent -128, which FormatKG shows as zero.
    if (v == 0) {
        low = 0;
        high = 0x8000;
        return true;
    }
    if (std::fabs(v) < kKgMin)
        return false;

    const double s = std::fabs(v);
    // Picks an exponent that brings s / 2^exponent below 1. trunc rounds towards zero, so values
    // from 0.5 up need one more: 12 gives 3, then 4, and 12 / 16 = 0.75. A smaller exact power of
    // two such as 0.25 would give a quotient of 1 and is raised as well.
    int exponent = int(std::trunc(std::log2(s)));
    if (s >= 0.5)
        exponent += 1;
    if (std::ldexp(1.0, exponent) == s)
        exponent += 1;
    double q = s / std::ldexp(1.0, exponent);
    int32_t mantissa = 0;
    // Takes the binary digits of the quotient from the top. Bit 23 is the sign bit and stays clear
    // here because the quotient is below 1.
    for (int bit = 23; bit >= 0; --bit) {
        if (q >= 1) {
            mantissa |= int32_t(1) << bit;
            q -= 1;
        }
        q *= 2;
    }
    if (q >= 0.5)
        mantissa += 1;
    // A carry into the sign bit would read as negative; the same value is one half with the next
    // exponent.
    if (mantissa == 0x800000) {
        mantissa = 0x400000;
        exponent += 1;
    }
    if (v < 0)
        mantissa = (0x1000000 - mantissa) & 0xFFFFFF;
    // Normalizes until the top two bits differ. 0.75 arrives as 0x300000 with exponent 1 and
    // leaves as 0x600000 with exponent 0; -1.0 goes from 0xC00000 with exponent 1 to 0x800000 with
    // exponent 0. A zero mantissa would never end the loop.
    while (mantissa != 0 && ((mantissa >> 23) & 1) == ((mantissa >> 22) & 1)) {
        mantissa = (mantissa << 1) & 0xFFFFFF;
        exponent -= 1;
    }
    // The largest text the display shows ("+1701412+39") lies a little above
    // the largest KG value; it stands for that value, as does the smallest.
    if (exponent > 127) {
        exponent = 127;
        mantissa = v < 0 ? 0x800000 : 0x7FFFFF;
    } else if (exponent < -128) {
        exponent = -128;
        // The negative side takes 0xBFFFFF because 0xC00000 has equal top bits and so is not
        // normalized.
        mantissa = v < 0 ? 0xBFFFFF : 0x400000;
    }
    const uint32_t bits = (uint32_t(uint8_t(int8_t(exponent))) << 24) | uint32_t(mantissa);
    low = uint16_t(bits & 0xFFFF);
    high = uint16_t(bits >> 16);
    return true;
}

} // namespace tarlon::stl
