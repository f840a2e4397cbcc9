#pragma once

// Numbers to and from text without the locale: settings files store margins
// as "1.50" whatever language the desktop speaks. The scanners take the text
// the way the C runtime's scanf conversions of the same name do (leading
// white space skipped, an optional sign, the number, the rest ignored) and
// answer nullopt where scanf would convert nothing.
//
// formatWithInt and formatWithString fill a format text from a resource pack
// with its one argument. The format comes from a file that can be edited, so
// it is parsed here instead of being handed to printf: only conversions that
// fit the argument are filled in, width and precision are bounded, and
// anything else stays in the text as written.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarlon::platform {

// "%ld" into a 32-bit integer (values beyond its range are clamped).
std::optional<int32_t> scanLong(std::string_view text);
// "%lu" into 32 bits ('-' negates modulo 2^32, as the runtime does).
std::optional<uint32_t> scanULong(std::string_view text);
// "%lX": hexadecimal digits, an optional "0x" before them.
std::optional<uint32_t> scanHex(std::string_view text);
// "%f" in the C locale; infinities and NaN are refused.
std::optional<float> scanFloat(std::string_view text);

// "%W.Pf": fixed notation with P decimals, padded with blanks on the left to
// at least W characters.
std::string formatFixed(double value, int width, int precision);
// "%0WX": upper-case hexadecimal, padded with zeros to W digits.
std::string formatHex(uint32_t value, int width);

// A format with one integer argument (%d %i %u %x %X %o %c with flags,
// width, precision and the length letters h, l); "%%" is a percent sign.
// The result is cut to maxLength characters.
std::string formatWithInt(std::string_view format, long long value, size_t maxLength = 255);
// A format with one text argument (%s with flags, width and precision).
std::string formatWithString(std::string_view format, std::string_view value, size_t maxLength = 1023);

} // namespace tarlon::platform
