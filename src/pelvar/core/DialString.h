#pragma once

// The characters that may follow "ATD": digits and the dial modifiers of
// ITU-T V.250 (* # + , W P T ! @ and blanks). Anything else, a line end or
// ";" above all, would let the text of a phone book give the modem commands
// of its own, so such a number is never dialled.

#include <string_view>

namespace tarlon::pelvar {

inline constexpr size_t kMaxDialLength = 40;

bool isDialCharacter(char c);
// Not empty, at most kMaxDialLength characters, only dial characters and at
// least one digit.
bool isDialable(std::string_view number);

} // namespace tarlon::pelvar
