#pragma once

// The ids of the pages' own texts in Tessik's packs: messages, and the
// dialog templates whose texts (caption 0, a control's label by its id)
// the pages show.

#include <cstdint>

namespace tarlon::tessik::pagetext {

constexpr uint32_t kEnterInteger = 7000;      // "Please enter an integer."
constexpr uint32_t kEnterNumberBetween = 7001; // "... from %1 to %2."
constexpr uint32_t kPasswordsDiffer = 7002;
constexpr uint32_t kAddressClamped = 7003;     // the address list got shorter
constexpr uint32_t kObjectPropertiesCaption = 7004;
constexpr uint32_t kEnterNumber = 7005; // "Please enter a number."
constexpr uint32_t kChooseCounter = 7006; // parallel counters without a counter
// The printout's date and time (strftime's %d %m %Y, %H %M %S), which the
// pages' date and time fields show too.
constexpr uint32_t kDateFormat = 6094;
constexpr uint32_t kTimeFormat = 6095;

} // namespace tarlon::tessik::pagetext
