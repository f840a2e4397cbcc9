#pragma once

// The value formats of the module information: the texts its dialogs show
// for the words of an interrupt stack, and the check value of one bit.
// All of them are pure apart from the two that read the language pack and
// the "3D-Effekte" setting.

#include <cstdint>
#include <string>

namespace tarlon::moduleinfo {

// "%d" of the unsigned word.
std::string FormatDecimal16(uint16_t v);
// "%4.4X".
std::string FormatHexWord(uint16_t v);
// "%5.5lX" of the low 20 bits.
std::string FormatHexAddress(uint32_t v);
// FormatHexAddress of (high << 16) | low.
std::string FormatHexAddressPair(uint16_t low, uint16_t high);
// "%4.4X%4.4X" of b, then a: the second argument first.
std::string FormatDoubleHex(uint16_t a, uint16_t b);
// Bits 2, 1, 0 as the digits 1 and 0.
std::string FormatBits3(unsigned v);
// The text of a driver block type index (0 DB, 1 SB, 2 PB, 3 FB, 4 OB, 5 FX,
// 6 DX); 255 (nothing found) and every other value give the text of none.
std::string LoadBlockTypeText(uint8_t type);
// 0 for a clear bit; a set bit is 1, or 2 (shown grey) while the
// three-dimensional look ("3D-Effekte") is off. Read at every call.
int32_t BitToCheckState(uint32_t word, uint32_t mask);
// An S7 area pointer: the area text (three characters, none for codes 8 to
// 15), then "%05ld.%1ld" of the byte and bit address.
std::string FormatAreaPointer(uint32_t value);

} // namespace tarlon::moduleinfo
