#pragma once

// Text from one of the program's own fixed formats ("%4.4X", "%03d: "),
// checked by the compiler against its arguments; a format text from a pack
// never goes here (FormatText fills those). At most 255 characters.
// And the value of one hexadecimal digit, for the definition texts.

#include <string>

namespace tarlon::platform {

__attribute__((format(printf, 1, 2))) std::string printFixed(const char* format, ...);
// 0 to 15, or -1 for a character that is no hexadecimal digit.
int hexDigitValue(char c);

} // namespace tarlon::platform
