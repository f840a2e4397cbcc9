#pragma once

// The PLC memory information (command 15009, dialog 159): the lines that
// say how the program memory of the connected S5 CPU is used, or the
// memory modules in its slots for the two families that have them.

#include "common/SharedTypes.h"

#include <string>
#include <vector>

namespace tarlon::shell {
class TarlonAppCore;
}

namespace tarlon::moduleinfo {

namespace memory_text {
inline constexpr uint32_t kRange = 10125; // 10125-10129 plain, 10130-10132 extended
inline constexpr uint32_t kSixSlots = 20450; // 20450-20456
inline constexpr uint32_t kTwoSlots = 20478; // 20478-20484
inline constexpr uint32_t kReading = 5012;
inline constexpr uint32_t kReadingContents = 5014;
inline constexpr uint32_t kNoMemory = 5510;
} // namespace memory_text

// The memory triple of the range layout and its four lines.
struct MemoryRange {
    uint32_t start = 0;
    uint32_t freeStart = 0;
    uint32_t end = 0;
};
MemoryRange RangeOf(const S7SYSDATEN& sys, uint32_t first, uint32_t second);
std::vector<std::string> RangeLines(const MemoryRange& range, const S7& record);

// The lines as the dialog shows them, read from the PLC (S5SPAus) over the
// connection the command holds; a failed read is reported, the range
// layout still fills its lines, the module lists stop at it.
std::vector<std::string> ReadMemoryInfo(shell::TarlonAppCore& app);

} // namespace tarlon::moduleinfo
