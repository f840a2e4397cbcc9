/*
 * Accepts only bounded text made of a fixed character set.
 */
#include "pelvar/core/DialString.h"

#include <algorithm>

namespace tarlon::pelvar {

bool isDialCharacter(char c)
{
    if (c >= '0' && c <= '9')
        return true;
    return std::string_view("*#+,WPT!@ wpt").find(c) != std::string_view::npos;
}

bool isDialable(std::string_view number)
{
    if (number.empty() || number.size() > kMaxDialLength)
        return false;
    if (!std::all_of(number.begin(), number.end(), isDialCharacter))
        return false;
    // "*#" consists of dial characters but is refused here, because nothing in it is a digit.
    return std::any_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace tarlon::pelvar
