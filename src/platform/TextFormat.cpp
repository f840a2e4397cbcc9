/*
 * Reads numbers from text and writes values into text, in the manner of the C runtime's scanf and
 * printf but without calling them. The scan functions share one path: skip white space, take one
 * sign, read the number, then fit it to the target type; text behind the number is ignored. The
 * formatWith functions run expand over the format, which reads each conversion with readConversion
 * and asks a callback for the replacement. A conversion that is malformed or does not suit the
 * argument stays in the output as written.
 */
#include "platform/TextFormat.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace tarlon::platform {

namespace {

bool isSpace(char c)
{
    // std::isspace would depend on the locale and is undefined for a negative char, which a
    // Windows-1252 letter beyond 127 can be.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view skipSpace(std::string_view s)
{
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    return s;
}

// Takes an optional sign off the front; true for '-'.
bool takeSign(std::string_view& s)
{
    if (s.empty() || (s.front() != '-' && s.front() != '+'))
        return false;
    const bool negative = s.front() == '-';
    s.remove_prefix(1);
    return negative;
}

// The unsigned digits at the front in the given base, saturating at the
// largest 64-bit value; nullopt when there is no digit.
std::optional<unsigned long long> takeDigits(std::string_view s, int base)
{
    unsigned long long value = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), value, base);
    if (r.ptr == s.data())
        return std::nullopt;
    // On overflow from_chars leaves value unchanged, so the largest value is returned here for the
    // callers to clamp.
    if (r.ec == std::errc::result_out_of_range)
        return std::numeric_limits<unsigned long long>::max();
    return value;
}

} // namespace

std::optional<int32_t> scanLong(std::string_view text)
{
    std::string_view s = skipSpace(text);
    const bool negative = takeSign(s);
    const auto magnitude = takeDigits(s, 10);
    if (!magnitude)
        return std::nullopt;
    // 2147483648 does not fit a positive int32_t, so it is answered as the minimum before the cast
    // and negation.
    if (negative)
        return *magnitude >= 2147483648ull ? std::numeric_limits<int32_t>::min() : -int32_t(*magnitude);
    return *magnitude > 2147483647ull ? std::numeric_limits<int32_t>::max() : int32_t(*magnitude);
}

std::optional<uint32_t> scanULong(std::string_view text)
{
    std::string_view s = skipSpace(text);
    const bool negative = takeSign(s);
    const auto magnitude = takeDigits(s, 10);
    if (!magnitude)
        return std::nullopt;
    // The clamp comes before the negation, which wraps: "-1" gives 4294967295, and "-5000000000"
    // is first cut to 4294967295 and then gives 1.
    const uint32_t value = *magnitude > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(*magnitude);
    return negative ? uint32_t(0u - value) : value;
}

std::optional<uint32_t> scanHex(std::string_view text)
{
    std::string_view s = skipSpace(text);
    const bool negative = takeSign(s);
    // from_chars takes no "0x" in base 16 and would stop at the x, so the prefix is removed by
    // hand; "0x1F" gives 31.
    if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        s.remove_prefix(2);
        if (!takeDigits(s, 16))
            return 0u; // "0x" with nothing behind it reads as the zero before the x
    }
    const auto magnitude = takeDigits(s, 16);
    if (!magnitude)
        return std::nullopt;
    const uint32_t value = *magnitude > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(*magnitude);
    return negative ? uint32_t(0u - value) : value;
}

std::optional<float> scanFloat(std::string_view text)
{
    std::string_view s = skipSpace(text);
    const bool negative = takeSign(s);
    // from_chars itself accepts a '-', so without this check "--5" would read as 5.
    if (s.empty() || s.front() == '-' || s.front() == '+')
        return std::nullopt;
    double value = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::general);
    if (r.ptr == s.data() || !std::isfinite(value))
        return std::nullopt;
    const double v = negative ? -value : value;
    // Converting a double beyond the float range is undefined, so "1e39" is refused instead.
    if (std::fabs(v) > double(std::numeric_limits<float>::max()))
        return std::nullopt;
    return float(v);
}

std::string formatFixed(double value, int width, int precision)
{
    char buffer[64];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    std::string out = r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string("0");
    // The size is cast to int so that a negative width compares as smaller and adds nothing. The
    // width is a minimum: 3.14159 with width 8 and precision 2 gives four spaces and "3.14".
    if (int(out.size()) < width)
        out.insert(0, size_t(width) - out.size(), ' ');
    return out;
}

std::string formatHex(uint32_t value, int width)
{
    char buffer[16];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
    // Eight digits are the most a 32-bit value needs, so the buffer always suffices. 0x1AF with
    // width 4 gives "01AF".
    std::string out(buffer, r.ptr);
    for (char& c : out) {
        if (c >= 'a' && c <= 'f')
            c = char(c - 'a' + 'A');
    }
    if (int(out.size()) < width)
        out.insert(0, size_t(width) - out.size(), '0');
    return out;
}

namespace {

// One conversion of a format text, as far as it could be read.
struct Conversion
{
    std::string flags;
    int width = -1;
    // -1 means not given, which differs from 0: a precision of 0 prints the integer 0 as no
    // digits.
    int precision = -1;
    std::string length;
    char type = 0;
    size_t size = 0; // characters of the format it spans, '%' included
};

// Bounds the padding an editable format can ask for, and keeps the digit sum in readConversion far
// from int overflow.
constexpr int kMaxField = 255;

// Reads the conversion that starts at format[pos] == '%'; type 0 when it is
// malformed (a '*' width, no type letter, a width beyond kMaxField).
Conversion readConversion(std::string_view format, size_t pos)
{
    Conversion c;
    size_t i = pos + 1;
    // Flags are read before the width, so the 0 in "%05d" is a flag and 5 the width.
    while (i < format.size() && std::string_view("-+ #0").find(format[i]) != std::string_view::npos)
        c.flags.push_back(format[i++]);
    // Leaves out unchanged and succeeds when there is no digit; fails only beyond kMaxField.
    auto number = [&](int& out) {
        if (i >= format.size() || format[i] < '0' || format[i] > '9')
            return true;
        int value = 0;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
            value = value * 10 + (format[i++] - '0');
            if (value > kMaxField)
                return false;
        }
        out = value;
        return true;
    };
    bool ok = number(c.width);
    if (ok && i < format.size() && format[i] == '.') {
        ++i;
        c.precision = 0;
        ok = number(c.precision);
    }
    // The length letters are stepped over to reach the type; integerField works on 32 bits
    // whatever they say.
    while (ok && i < format.size() && (format[i] == 'h' || format[i] == 'l')) {
        if (c.length.size() < 2)
            c.length.push_back(format[i]);
        ++i;
    }
    if (ok && i < format.size())
        c.type = format[i++];
    if (!ok)
        c.type = 0;
    // The size also covers a failed read: "%300d" stops behind the digits with size 4, so expand
    // copies "%300" and then the d as plain text. It is at least 1, which keeps expand moving.
    c.size = i - pos;
    return c;
}

// One integer field by the rules of printf, without printf: the format
// comes from an editable file and the compiler cannot check it.
std::string integerField(const Conversion& c, long long value)
{
    const bool left = c.flags.find('-') != std::string::npos;
    const bool zeroPad = c.flags.find('0') != std::string::npos && !left && c.precision < 0;
    std::string prefix;
    std::string digits;
    if (c.type == 'c') {
        digits.assign(1, char(static_cast<unsigned char>(value)));
    } else {
        unsigned long long magnitude = 0;
        int base = 10;
        if (c.type == 'd' || c.type == 'i') {
            const long long v = static_cast<int32_t>(value); // the callers pass a 32-bit int
            magnitude = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
            // The sign is kept apart from the digits so that padding zeros go between them: -42 by
            // "%05d" gives "-0042".
            if (v < 0)
                prefix = "-";
            else if (c.flags.find('+') != std::string::npos)
                prefix = "+";
            else if (c.flags.find(' ') != std::string::npos)
                prefix = " ";
        } else {
            // A negative value shows as its 32-bit pattern: -1 by "%X" gives "FFFFFFFF".
            magnitude = static_cast<uint32_t>(value);
            base = c.type == 'o' ? 8 : c.type == 'u' ? 10 : 16;
        }
        char buffer[32];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, magnitude, base);
        digits.assign(buffer, r.ptr);
        if (c.type == 'X') {
            for (char& ch : digits) {
                if (ch >= 'a' && ch <= 'f')
                    ch = char(ch - 'a' + 'A');
            }
        }
        if (c.precision == 0 && magnitude == 0)
            digits.clear();
        if (c.precision > 0 && digits.size() < size_t(c.precision))
            digits.insert(0, size_t(c.precision) - digits.size(), '0');
        // This follows the precision step, because '#' adds an octal zero only when none leads
        // yet: 8 by "%#.3o" is already "010", while 0 by "%#.0o" was cleared and becomes "0".
        if (c.flags.find('#') != std::string::npos) {
            if ((c.type == 'x' || c.type == 'X') && magnitude != 0)
                prefix = c.type == 'x' ? "0x" : "0X";
            else if (c.type == 'o' && (digits.empty() || digits.front() != '0'))
                digits.insert(0, 1, '0');
        }
    }
    const size_t length = prefix.size() + digits.size();
    if (c.width <= 0 || length >= size_t(c.width))
        return prefix + digits;
    const size_t pad = size_t(c.width) - length;
    if (left)
        return prefix + digits + std::string(pad, ' ');
    if (zeroPad && c.type != 'c')
        return prefix + std::string(pad, '0') + digits;
    return std::string(pad, ' ') + prefix + digits;
}

// Walks the format; fill is called for the first conversion that consumes
// the argument and answers the text for it, or nullopt when the conversion
// does not fit the argument (it then stays as written).
template <typename Fill>
std::string expand(std::string_view format, size_t maxLength, Fill fill)
{
    std::string out;
    bool used = false;
    size_t i = 0;
    // The last field added may pass maxLength, hence the cut after the loop.
    while (i < format.size() && out.size() < maxLength) {
        const char ch = format[i];
        if (ch != '%') {
            out.push_back(ch);
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out.push_back('%');
            i += 2;
            continue;
        }
        const Conversion c = readConversion(format, i);
        std::optional<std::string> text;
        // One argument fills one conversion: 3 in "%d of %d" gives "3 of %d".
        if (!used && c.type != 0)
            text = fill(c);
        // A refused conversion leaves the argument unused, so the integer 7 in "%s %d" gives "%s
        // 7".
        if (text) {
            out += *text;
            used = true;
        } else {
            out.append(format.substr(i, c.size));
        }
        i += c.size;
    }
    if (out.size() > maxLength)
        out.resize(maxLength);
    return out;
}

} // namespace

std::string formatWithInt(std::string_view format, long long value, size_t maxLength)
{
    return expand(format, maxLength, [value](const Conversion& c) -> std::optional<std::string> {
        if (std::string_view("diuxXoc").find(c.type) == std::string_view::npos)
            return std::nullopt;
        return integerField(c, value);
    });
}

std::string formatWithString(std::string_view format, std::string_view value, size_t maxLength)
{
    return expand(format, maxLength, [value](const Conversion& c) -> std::optional<std::string> {
        if (c.type != 's')
            return std::nullopt;
        std::string text(value);
        // Precision cuts before the width pads: "ANLAGE" by "%-6.3s" gives "ANL" and three spaces.
        if (c.precision >= 0 && text.size() > size_t(c.precision))
            text.resize(size_t(c.precision));
        if (c.width > 0 && text.size() < size_t(c.width)) {
            const size_t pad = size_t(c.width) - text.size();
            if (c.flags.find('-') != std::string::npos)
                text.append(pad, ' ');
            else
                text.insert(0, pad, ' ');
        }
        return text;
    });
}

} // namespace tarlon::platform
