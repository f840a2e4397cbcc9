#pragma once

// The CPU protection password as system data block 0 carries it: 8 bytes,
// each the password character XOR the mask XOR the coded byte two places
// before. The coding only hides the text; it is the form the CPU and the
// main program's password log-on use, so the mask is theirs (0x55). Eight
// zero bytes mean no password. The plain text lives only in the protection
// record: nothing prints, logs or stores it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarlon::tessik {

constexpr uint8_t PasswordMask = 0x55;
constexpr size_t PasswordLength = 8;
using CodedPassword = std::array<uint8_t, PasswordLength>;

// Codes at most 8 characters (longer texts are cut to 8, as the protection
// page limits its input); the empty text codes to 8 zero bytes.
void CodePW(uint8_t* coded, std::string_view password);
CodedPassword CodePW(std::string_view password);
// The 8 characters of a coded password (blanks kept), ended early at a
// character 0; 8 zero bytes give the empty text.
std::string DecodePW(const uint8_t* coded);

// Overwrites a buffer that held a plain password, so that the compiler
// cannot drop the stores.
void ClearPlainText(std::string& text);

} // namespace tarlon::tessik
