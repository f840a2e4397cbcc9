#pragma once

// printf-style formatting of the format texts that the language packs hold,
// without handing a pack text to the C runtime as a format: the conversions
// d, i, u, x, X, c and s with the flags '-', '0', '+', ' ', '#', a width and
// a precision, and "%%". An argument the text asks for and the caller did
// not give counts as 0 or an empty text. Never depends on the locale.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace tarlon {

struct FormatArg
{
    FormatArg(int v)
        : number(v)
    {
    }
    FormatArg(unsigned v)
        : number(v)
    {
    }
    FormatArg(long v)
        : number(v)
    {
    }
    FormatArg(long long v)
        : number(v)
    {
    }
    FormatArg(unsigned long v)
        : number(int64_t(v))
    {
    }
    FormatArg(const char* t)
        : text(t ? t : "")
        , isText(true)
    {
    }
    FormatArg(std::string_view t)
        : text(t)
        , isText(true)
    {
    }
    FormatArg(const std::string& t)
        : text(t)
        , isText(true)
    {
    }

    int64_t number = 0;
    std::string_view text;
    bool isText = false;
};

std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args);

} // namespace tarlon
