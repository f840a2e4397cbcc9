/*
 * Formats into a fixed stack buffer, where vsnprintf cuts longer text, and reads hexadecimal
 * digits in either case.
 */
#include "platform/PrintFixed.h"

#include <cstdarg>
#include <cstdio>

namespace tarlon::platform {

std::string printFixed(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // 'C' lies 2 past 'A', so it counts as 12.
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace tarlon::platform
