#pragma once

// System data block images of a station: SDB 0 built from the CPU record
// and the slot codes, and the decoders of SDB 0, 1 and 2 back into the
// records. An image has two forms with the same parameter blocks and rack
// entries: the PLC form (the 36-byte MC7 header, a 74-byte trailer) and the
// file form of a project (a 74-byte header of its own, the block number
// 16-bit little-endian at bytes 4-5). Images come from a PLC or a file, so
// every decoder gets the whole image and reads nothing outside it; a length
// or a count that lies is reported with its offset and leaves the records
// as they were.
//
// What STEP 7 itself stores in a project: the rack part of SDB 0 begins with
// a 26-byte station entry (its bytes 5 to 7 are 0xFF, bytes 8-11 the station
// code) before the 12-byte entries, lists fewer modules than the station
// holds (the CPU) and ends with bytes that are no 12-byte entry (12 to 104
// of them, kept as they stand); an S7-400's SDB 0 may hold no rack part at
// all, its parameter blocks ending the file. SDB 1 holds a preamble at byte
// 78 (26 bytes, longer in some S7-400 stations; its byte 5 counts the I/O
// entries), its I/O entries up to the end of the code part, and the rack
// entries of every module behind them.

#include "platform/Result.h"
#include "tessik/model/ConfigRecords.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tarlon::tessik {

enum class SdbForm { File, Plc };

constexpr size_t SdbFileHeaderSize = 74;
constexpr size_t SdbPgMinimumSize = 80;
constexpr size_t SdbPlcTrailerSize = 74;
constexpr size_t SdbRackEntrySize = 12;
constexpr size_t SdbModuleEntrySize = 10;

constexpr size_t SdbStationEntrySize = 26;
constexpr size_t SdbFileIoEntriesAt = 104;

enum class SdbFault {
    TooShort,         // shorter than its header
    WrongBlock,       // not a block number the decoder takes
    BlocksPastEnd,    // the declared parameter length runs past the image
    ZeroLengthBlock,  // a parameter block of length 0
    BlockPastEnd,     // a parameter block longer than what is left
    EntriesPastEnd,   // the declared entries run past the image
    Cut,              // shorter than its own length field says
    BlockLength,      // a parameter block of a known code with another length
    EntryDamaged,     // a rack entry that is not 12 bytes, a count out of range
    NoCpu,            // SDB 0 that names no CPU
};

// How many blocks were copied, or what was wrong and where.
using SdbResult = Result<int, SdbFault>;

// SDB 0 of a station; empty when no slot holds a CPU. `base`, the file
// form of the SDB 0 the station was read from (when it was), gives the file
// form its header (time stamps and all), its station entry, the parameter
// blocks it carries and the rack entries it lists, so that an unchanged
// station is built as it was read: a block is taken from the CPU record, a
// slot the base lists keeps its entries while its module is the same, gets
// the entries of its new module when that changed and none when the slot
// was emptied; a module in a slot the base does not list gets its entries
// (in slot order) when the base lists every module, as this program's own
// SDB 0 does, and only when it is a CPU in STEP 7's SDB 0 (the one with a
// station entry), which leaves the others to SDB 1. The bytes that end the
// base's rack part stay at its end, and a base without a rack part gives
// none. A base is built on while the station holds a CPU of the catalogue or
// the CPU the base lists (one the catalogue lacks too; a base without a rack
// part names none, so any module the catalogue lacks may be it); a base that
// does not check out is passed over.
std::vector<uint8_t> HWSDB0Define(const TessikCPU& cpu, std::span<const uint32_t, StationSlots> codes, SdbForm form,
    std::span<const uint8_t> base = {});

// Whether a file-form SDB 0 holds together: its length field, parameter
// blocks and, where it has a rack part, the rack count, the entries and a
// CPU among them. Bytes behind the 12-byte entries of STEP 7's rack part
// (the one with a station entry) are its own and no fault. The number of
// rack entries (the station entry not counted), or the fault and where.
SdbResult CheckSdb0(std::span<const uint8_t> image);

// The block number of an image (0, 1 or 2 for the SDBs here), or -1 when the
// image is too short to say.
int SdbNumber(std::span<const uint8_t> image, SdbForm form);

// The HW code of slot number `slot` (1 to 18) and sub-slot of an SDB 0 or
// SDB 1 image; 0 when there is none or the image does not tell.
uint32_t HWSDBGetRackHWCode(std::span<const uint8_t> image, uint8_t slot, uint8_t subSlot, SdbForm form);

// The parameter blocks of an SDB 0 or SDB 2 image into the CPU record. The
// walk stops at a block of length 0 or one that runs past the blocks'
// declared length; then the record is left unchanged.
SdbResult HWSDBGetCPUInfo(std::span<const uint8_t> image, TessikCPU& cpu, SdbForm form);

// The I/O range entries of an SDB 1 image into the definitions, entry of
// slot number n into index n - 1; entries for slot numbers outside 1 to 18
// are passed over. On a fault the table is left unchanged.
SdbResult HWSDBGetEAInfo(std::span<const uint8_t> image, std::array<std::array<HWEADef, 2>, StationSlots>& table,
                         SdbForm form);

// SDB 1 of a station in the file form, as STEP 7 stores it: the header
// (CPU identification at bytes 70-73), a 26-byte preamble, the set I/O range
// definitions as its I/O entries from byte 104 (the CPU's, then the inputs,
// then the outputs, each by first address), then the rack entries: the rack
// (kind 0x52, slot 0), kind 0x156, and one entry of kind 0x4D per module.
// `base`, the SDB 1 the station was read from (when it was one of this
// layout), gives its header, preamble (whatever its length) and the order of
// its entries: an entry stays while its range or module does, is changed in
// place, goes with its range or module, and a new one comes behind those of
// its kind; an entry not understood and bytes behind the rack entries stay
// as they stand, so that an unchanged station gives the base back byte for
// byte.
std::vector<uint8_t> HWSDB1Define(const HWEADefTable& table, std::span<const uint32_t, StationSlots> codes,
    uint32_t rackCode, uint32_t cpuId, std::span<const uint8_t> base = {});

// Two-digit BCD bytes; nibbles above 9 are taken as they are.
uint8_t BCDtoDez(uint8_t bcd);
uint8_t DeztoBCD(uint8_t value);

// Years of a time-of-day interrupt as two BCD digits, the S7 way: 90 to 99
// are 1990 to 1999, 00 to 89 are 2000 to 2089.
uint8_t YearToBcd(int year);
int YearFromBcd(uint8_t bcd);
// A year read as the older nibble form (A0 to F9 for 2000 to 2059) comes
// back as written.

} // namespace tarlon::tessik
