#pragma once

// The texts of the status sheet in the Quorl32 language packs
// ("quorl32ger.pack", "quorl32eng.pack", "quorl32fra.pack": strings-sheet.txt
// and dialogs-sheet.txt).

#include <cstdint>

namespace tarlon::quorl::text {

constexpr uint32_t AreaLetters = 1000; // 14 area letters
constexpr uint32_t BadCharacter = 1001; // a value text with a wrong character
constexpr uint32_t HeaderAddress = 1008; // column headers 1008..1012; their
constexpr uint32_t HeaderKF = 1009; // trailing blanks set the widths
constexpr uint32_t HeaderKH = 1010;
constexpr uint32_t HeaderKM = 1011;
constexpr uint32_t HeaderComment = 1012;
constexpr uint32_t UnexpectedFormat = 1020; // a .sim file that cannot be read
constexpr uint32_t FileTooShort = 1021; // "%d" bytes instead of 8706
constexpr uint32_t CountTooLarge = 1022; // "%d" rows in use, above 256

// Dialog 106, the new sheet: caption (0), the five boxes, OK and Cancel.
constexpr uint32_t NewSheetDialog = 106;

} // namespace tarlon::quorl::text
