#pragma once

// The S5 constant and data formats: value (one or two 16-bit words as the PLC
// holds them) to text and back.
//
//   KM  bit pattern     "00001111 00001111"
//   KH  hex word        "0F0F"
//   DH  hex double word "1234ABCD"
//   KY  two bytes       "012,255"
//   KC  characters      "AB" (quoted where the caller asks)
//   KF  fixed point     "+00012"
//   double-word decimal "+70000"
//   KT  timer value     "123.2" (three BCD digits, time base)
//   KZ  counter value   "045"
//   KG  floating point  "+1234567+02": sign, seven mantissa digits, exponent;
//       in S5 mode 0.1234567 x 10^2 (the S5 format: exponent byte, 24-bit
//       two's complement mantissa), in S7 mode 1.234567 x 10^2 as IEEE REAL
//
// Two-word values pass as a low word (bits 0-15) and a high word (bits
// 16-31, the first word in PLC memory). A parse function answers true for a
// valid text and writes its words only then (ParseKG writes zeros for an
// empty text). The width is the number of characters of the field.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarlon::stl {

std::string FormatKM(uint16_t word);
std::string FormatKH(uint16_t word);
std::string FormatDH(uint16_t low, uint16_t high);
std::string FormatKY(uint16_t word);
std::string FormatKC(std::string_view chars, int words, bool quoted);
std::string FormatKF(uint16_t word);
std::string FormatDecimal32(uint16_t low, uint16_t high);
std::string FormatKT(uint16_t word);
std::string FormatKZ(uint16_t word);
std::string FormatKG(uint16_t low, uint16_t high, bool s7Mode);
// An S7 REAL as text ("+2.302585e+000"), with as many digits (7 to 9
// significant) as it takes to read the text back into the same four bytes.
std::string FormatS7Real(float value);
// A number read as an S7 REAL: rounded to the nearest REAL, denormal values
// and -0 included; none for a number beyond the largest REAL or not finite.
std::optional<float> S7RealOf(double value);

bool ParseKM(std::string_view text, uint16_t& word, size_t width);
bool ParseHex(std::string_view text, uint16_t& word, size_t width);
bool ParseDH(std::string_view text, uint16_t& low, uint16_t& high, size_t width);
bool ParseKY(std::string_view text, uint16_t& word);
bool ParseKY4(std::string_view text, uint16_t& low, uint16_t& high);
// Characters of a KC text; words receives the number of words (characters
// padded to even with one blank). Always true.
bool ParseKC(std::string_view text, bool quoted, std::string& chars, uint8_t& words, size_t width);
bool ParseKF(std::string_view text, uint16_t& word, size_t width);
bool ParseDecimal32(std::string_view text, uint16_t& low, uint16_t& high, size_t width);
bool ParseKT(std::string_view text, uint16_t& word);
bool ParseKZ(std::string_view text, uint16_t& word, size_t width);
bool ParseKG(std::string_view text, uint16_t& low, uint16_t& high, size_t width, bool s7Mode);

// Removes every blank of a text.
void RemoveBlanksInPlace(std::string& text);

} // namespace tarlon::stl
