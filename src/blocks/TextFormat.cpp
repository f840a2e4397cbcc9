/*
 * Expands a printf-style format in one pass over its characters. Each conversion is read as flags,
 * width, precision and length, takes the next argument, and is turned into a sign or prefix and a
 * body, which are padded together at the end of the loop. Integers are first cut to the size that
 * the length letters ask for. The arguments carry their own type, so a format that does not match
 * them gives 0 or an empty text instead of reading foreign memory.
 */
#include "blocks/TextFormat.h"

#include <charconv>
#include <vector>

namespace tarlon {

namespace {

std::string digits(uint64_t value, int base, bool upper)
{
    // The longest 64-bit value has 20 decimal digits, so 32 characters suffice for bases 10 and
    // 16.
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, base);
    std::string s(buffer, result.ptr);
    if (upper)
        for (char& c : s)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
    return s;
}

} // namespace

std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args)
{
    std::string out;
    const FormatArg* next = args.begin();
    const FormatArg* end = args.end();
    const FormatArg none(0);
    size_t i = 0;
    while (i < format.size()) {
        const char c = format[i++];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i < format.size() && format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        bool left = false;
        bool zero = false;
        bool plus = false;
        bool space = false;
        bool alt = false;
        for (; i < format.size(); ++i) {
            const char f = format[i];
            if (f == '-')
                left = true;
            else if (f == '0')
                zero = true;
            else if (f == '+')
                plus = true;
            else if (f == ' ')
                space = true;
            else if (f == '#')
                alt = true;
            else
                break;
        }
        int width = 0;
        // The width cannot pass 9999, which bounds the padding that a format text can ask for; the
        // precision below has the same bound.
        while (i < format.size() && format[i] >= '0' && format[i] <= '9' && width < 1000)
            width = width * 10 + (format[i++] - '0');
        int precision = -1;
        if (i < format.size() && format[i] == '.') {
            ++i;
            precision = 0;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9' && precision < 1000)
                precision = precision * 10 + (format[i++] - '0');
        }
        int lengthBits = 32;
        while (i < format.size() && (format[i] == 'h' || format[i] == 'l')) {
            // h gives 16 bits, hh 8, l and ll 64. Without a letter 32 bits count, so 4294967297
            // prints as 1 with %d and in full with %ld.
            lengthBits = format[i] == 'h' ? (lengthBits == 16 ? 8 : 16) : 64;
            ++i;
        }
        // The text ends inside a conversion: "50%" comes out as it is, and flags or digits read
        // after the sign are dropped.
        if (i >= format.size()) {
            out += '%';
            break;
        }
        const char conv = format[i++];
        const FormatArg& arg = next != end ? *next++ : none;
        std::string body;
        std::string sign;
        bool numeric = true;
        switch (conv) {
        case 'd':
        case 'i': {
            int64_t v = arg.isText ? 0 : arg.number;
            if (lengthBits == 16)
                v = int16_t(v);
            else if (lengthBits == 8)
                v = int8_t(v);
            else if (lengthBits == 32)
                v = int32_t(v);
            // Negated as an unsigned value, because the smallest int64_t has no positive
            // counterpart.
            const uint64_t magnitude = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
            body = digits(magnitude, 10, false);
            sign = v < 0 ? "-" : plus ? "+" : space ? " " : "";
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            uint64_t v = arg.isText ? 0 : uint64_t(arg.number);
            if (lengthBits == 16)
                v = uint16_t(v);
            else if (lengthBits == 8)
                v = uint8_t(v);
            else if (lengthBits == 32)
                v = uint32_t(v);
            body = digits(v, conv == 'u' ? 10 : 16, conv == 'X');
            // The prefix travels as the sign, so zeros go between it and the digits: %#06x of 255
            // gives 0x00ff.
            if (alt && conv != 'u' && v != 0)
                sign = conv == 'x' ? "0x" : "0X";
            break;
        }
        case 'c':
            numeric = false;
            body = std::string(1, char(arg.isText ? (arg.text.empty() ? 0 : arg.text[0]) : arg.number));
            break;
        case 's':
            numeric = false;
            body = arg.isText ? std::string(arg.text) : std::string();
            if (precision >= 0 && body.size() > size_t(precision))
                body.resize(size_t(precision));
            break;
        default:
            // An unknown conversion is kept as it stands.
            out += '%';
            out += conv;
            if (next != args.begin())
                --next;
            continue;
        }
        // The precision is the least number of digits and switches the '0' flag off: %.3d of 7
        // gives 007, %08.3d of 5 gives five blanks and 005, and %.0d of 0 gives no digit.
        if (numeric && precision >= 0) {
            if (precision == 0 && body == "0")
                body.clear();
            if (body.size() < size_t(precision))
                body.insert(0, size_t(precision) - body.size(), '0');
            zero = false;
        }
        const size_t total = sign.size() + body.size();
        const size_t pad = size_t(width) > total ? size_t(width) - total : 0;
        // Tested first, so '-' wins over '0'.
        if (left) {
            out += sign;
            out += body;
            out.append(pad, ' ');
        } else if (zero && numeric) {
            out += sign;
            out.append(pad, '0');
            out += body;
        } else {
            out.append(pad, ' ');
            out += sign;
            out += body;
        }
    }
    return out;
}

} // namespace tarlon
