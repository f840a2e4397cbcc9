#pragma once

// The MC5 instruction patterns the online diagnosis recognises: per entry
// the pattern and mask of the instruction word (first code byte in the high
// half), the operand it touches (area and size class) and what it does with
// it. One table serves every search: the writers of an operand, the scans
// of a chain, the brackets, loads and accumulator operations, and the item
// a block-status request asks for.

#include <array>
#include <cstdint>
#include <string_view>

namespace tarlon::diagnostics {

// Kind: the low four bits are the area, bits 4-6 the size class.
namespace area {
inline constexpr uint16_t kNone = 0;
inline constexpr uint16_t kInput = 1; // E
inline constexpr uint16_t kOutput = 2; // A
inline constexpr uint16_t kFlag = 3; // M
inline constexpr uint16_t kTimer = 4; // T
inline constexpr uint16_t kCounter = 5; // Z
inline constexpr uint16_t kData = 6; // D
inline constexpr uint16_t kSFlag = 7; // S
inline constexpr uint16_t kConstant = 9; // K
} // namespace area

namespace size_class {
inline constexpr uint16_t kDouble = 0x10;
inline constexpr uint16_t kWord = 0x20;
inline constexpr uint16_t kByte = 0x30;
inline constexpr uint16_t kBit = 0x40;
inline constexpr uint16_t kCompare = 0x50;
inline constexpr uint16_t kCall = 0x60;
} // namespace size_class

namespace op_flag {
inline constexpr uint16_t kScan = 0x0001;
inline constexpr uint16_t kSets = 0x0002;
inline constexpr uint16_t kResets = 0x0004;
inline constexpr uint16_t kAssigns = kSets | kResets;
inline constexpr uint16_t kOpenBracket = 0x0008;
inline constexpr uint16_t kCloseBracket = 0x0010;
inline constexpr uint16_t kNegated = 0x0020;
inline constexpr uint16_t kCompare = 0x0040;
inline constexpr uint16_t kTimerScan = 0x0080;
inline constexpr uint16_t kCounterScan = 0x0100;
inline constexpr uint16_t kBlockCall = 0x0200;
inline constexpr uint16_t kLoad = 0x0400;
inline constexpr uint16_t kTransfer = 0x0800;
inline constexpr uint16_t kAccuOperation = 0x1000;
} // namespace op_flag

struct Mc5Pattern
{
    uint16_t pattern;
    uint16_t kind;
    uint16_t flags;
    uint16_t mask;
};

inline constexpr size_t kPatternCount = 120;
inline constexpr uint16_t kNoEntry = 0xFFFF;

// The search ranges of FindOpEntry.
namespace op_range {
inline constexpr uint16_t kReading = 1; // entries 0-59: scans, brackets, loads, accumulator operations
inline constexpr uint16_t kWriting = 2; // entries 60-119: writers, comparisons, calls, transfers
inline constexpr uint16_t kBrackets = 16; // entries 11-49
inline constexpr uint16_t kNegatedScans = 32; // entries 50-59
inline constexpr uint16_t kAll = 0;
} // namespace op_range

const std::array<Mc5Pattern, kPatternCount>& Mc5Patterns();

inline uint16_t AreaOf(uint16_t kind)
{
    return kind & 0x0F;
}
inline uint16_t SizeClassOf(uint16_t kind)
{
    return kind & 0x70;
}

// The first entry within the range that the word matches; kNoEntry when
// none does.
uint16_t FindOpEntry(uint16_t word, uint16_t range);
// The length of the instruction that starts with the word: 1, 2 or 3.
int InstructionLength(uint16_t word);
// The words that end a block: BE, BEA and BEB.
bool IsBlockEnd(uint16_t word);
// The three-character name of an accumulator operation (entries 36-49);
// empty for other entries.
std::string_view AccuMnemonic(uint16_t entry);

} // namespace tarlon::diagnostics
