#pragma once

// The operand areas of variable status and block status as both S5 drivers
// arm them: the item code the PLC knows an area by and the address it
// watches, from the area's base in the system data and the operand.

#include "common/SharedTypes.h"

#include <cstdint>

namespace tarlon::s5 {

// The callers send 1 to 45 items (kMaxStatusOperands); another count is
// refused with 0x0040.
bool statusCountValid(S7& ag, int32_t count);
// An item the PLC cannot watch: 0x0040, its index as the detail.
void refuseStatusItem(S7& ag, int32_t index);

// The base of an area in the system data, or the S flags' base.
uint32_t statusAreaBase(const S7& ag, uint16_t S7SYSDATEN::*base, bool sFlags);
// The address of an operand: the base (a paragraph on wide CPUs) plus the
// operand, counted in data words of the address step where scaled; 16 bits
// on the other CPUs.
uint32_t statusAddress(const S7SYSDATEN& sys, uint32_t base, uint32_t operand, bool scaled, bool wide);

// ---- variable status ----

// Areas 1 to 17, 12 to 16 refused: the item code, the base of the address
// (none for the S flags and the data blocks) and whether the operand counts
// data words.
struct VarStatusArea
{
    uint8_t code; // unused for a data block: its code depends on the CPU
    uint16_t S7SYSDATEN::*base;
    bool scaled;
    bool sFlags;
    bool block; // a data word of a DB (6) or a DX (17)
};
// Null for an area the PLC refuses.
const VarStatusArea* varStatusArea(uint8_t kind);
// The block type index of a data-block item: 0 (DB) for area 6, 6 (DX) for
// area 17.
inline int32_t varStatusBlockType(uint8_t kind)
{
    return kind == 6 ? 0 : 6;
}
// The item code of a data word: 0x37 on wide CPUs and on those whose system
// data ask for it, else 0x34.
uint8_t dataWordCode(const S7SYSDATEN& sys, bool wide);

// ---- block status ----

// Areas 1 to 25: the base of the address, and the codes outside and inside
// a bracket (23 opens it, 25 closes it). Areas 6 and 14 are offsets in the
// block; their codes inside a bracket depend on the CPU.
struct BlockStatusArea
{
    uint16_t S7SYSDATEN::*base; // null: none, or the S-flag area (sFlags)
    bool sFlags;
    bool scaled;
    bool offset; // the operand is an offset in the block
    uint16_t outside; // kStatusRefused: refused there
    uint16_t inside; // with the CPU flag (blockStatusFlag) or on wide CPUs
    uint16_t insideUnflagged; // without it
};
constexpr uint16_t kStatusRefused = 0x0100;
constexpr uint8_t kOpenBracket = 23;
constexpr uint8_t kCloseBracket = 25;
// Areas from 20 on send no address.
constexpr uint8_t kFirstAddressless = 20;

// Null for 0, 17 and above 25.
const BlockStatusArea* blockStatusArea(uint8_t kind);
// The CPUs whose block-status codes of areas 6 and 14 inside a bracket are
// the short ones.
bool blockStatusFlag(const S7SYSDATEN& sys);
// The item code of an area inside or outside a bracket; -1 when refused
// there.
int blockStatusCode(const BlockStatusArea& area, bool inside, bool flag);

} // namespace tarlon::s5
