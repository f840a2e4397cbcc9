#pragma once

// The interrupt stack (U-stack) as the S5 CPU families and S7 CPUs hand it
// over, and the choice of the family from the PLC's system data.
//
// Words of the S5 records are in host order (the drivers turn them), the S7
// record stays big-endian. A level of the extended families is a plain run
// of words: UstackLevel27 (27 words, Ex27 and its N9 variant), UstackLevel36
// (36 words, D10A and Ex36), UstackLevel10 (10 words, Ex10). The plain
// family's driver hands over the 320-byte UstackRecord: BS 5..7, a lead word,
// then eight levels of 32 bytes from byte 8 on, already resolved to blocks.

#include "common/SharedTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tarlon::moduleinfo {

// The level buffers of the extended families hold 13 levels; the plain
// record holds 8.
inline constexpr int kExLevels = 13;
inline constexpr int kUstackLevels = 8;
inline constexpr size_t kUstackRecordBytes = 320;
inline constexpr size_t kUstackLevelStride = 40;
inline constexpr size_t kUstack945Bytes = 80;
inline constexpr size_t kS7UstackBytes = 88;

enum class StackFamily { S7, Cpu945, Ex36, D10A, Ex27, Ex27N9, Ex10, Ustack };

// The start/stop test of the application: the CPUs that start and stop with
// the extended call are also those of the extended stack forms.
bool UsesStartStopEx(const S7SYSDATEN& sys);
StackFamily ChooseStackFamily(const S7SYSDATEN& sys, bool s7Mode);

// Words of a level: its size in words and where its addresses lie.
struct LevelLayout {
    int words = 0;
    size_t dbAddress = 0; // the DB address (16-byte units where wide)
    int returnCount = 0;
    size_t returnAddress[2] = {}; // the low word; the high word follows where wide
    bool wide = false; // 20-bit addresses, block lists in units of 16 bytes
    size_t bytes() const { return size_t(words) * 2; }
};
const LevelLayout& LayoutOf(StackFamily family);

// What a level's addresses were found in (one per level, parallel to the
// levels); type 255 is nothing found.
struct StackBlockRef {
    uint8_t dataType = 255;
    uint8_t dataNumber = 0;
    uint8_t codeType = 255;
    uint8_t codeNumber = 0;
    uint16_t distance = 0xFFFF;
    uint8_t code2Type = 255;
    uint8_t code2Number = 0;
    uint16_t distance2 = 0xFFFF;
};

// The host-order word at a byte offset; 0 where the bytes end.
uint16_t WordAt(std::span<const uint8_t> bytes, size_t offset);
// The big-endian word and double word at a byte offset; 0 where the bytes end.
uint16_t Be16At(std::span<const uint8_t> bytes, size_t offset);
uint32_t Be32At(std::span<const uint8_t> bytes, size_t offset);

// The levels of an extended family's buffer: level i at i * layout.bytes().
struct StackLevels {
    StackFamily family = StackFamily::Ex27;
    std::vector<uint8_t> bytes; // kExLevels levels
    int count = 0; // levels held, at most kExLevels
    int reported = 0; // levels the PLC reported
    std::span<const uint8_t> level(int i) const;
};

} // namespace tarlon::moduleinfo
