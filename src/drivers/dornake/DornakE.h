#pragma once

// DornakE, the S5 driver of the emulated PLC: the S5 entry table over the
// emulator engine's exports. It answers as the serial S5 driver does for an
// S5 CPU on its line: the same results, status words and record fields, the
// same system data (those of the emulated CPU), the same block transfer
// record. Jobs the emulated CPU does not know (bus paths, the CPU 945
// interrupt stack) are refused as such a CPU refuses them.

#include "common/SharedTypes.h"
#include "drivers/dornake/EmulatorLink.h"

#include <cstdint>

namespace tarlon::dornake {

// Status words of the S5 drivers.
namespace status {
constexpr uint16_t NoCharacter = 0x0001;
constexpr uint16_t Unexpected = 0x0002;
constexpr uint16_t JobRefused = 0x0008;
constexpr uint16_t BlockRefused = 0x0020;
constexpr uint16_t BadItem = 0x0040;
constexpr uint16_t BeyondBlock = 0x0100;
constexpr uint16_t AreaAbsent = 0x0200;
constexpr uint16_t OutputsRefused = 0x0400;
constexpr uint16_t BusSilent = 0x2000;
constexpr uint16_t ErrorTelegram = 0x4000;
constexpr uint16_t PathNotConnected = 0x8001;
constexpr uint16_t PathOpenFailed = 0x8002;
constexpr uint16_t InitOpenFailed = 0x8003;
constexpr uint16_t PgBusOpenFailed = 0x8004;
constexpr uint16_t SendFailed = 0x8005;
} // namespace status

// The settings entries' values; stored and returned, the emulated PLC
// needs none of them.
struct DriverSettings
{
    int32_t answerTimeout = 81;
    int32_t attempts = 3;
    int32_t flags = 2;
    int32_t blockPause = 5;
};
DriverSettings& driverSettings();

inline EmulatorLink& link()
{
    return emulatorLink();
}

void setStatus(S7& ag, uint16_t word);

// The start of a PLC job: the line is open, the record names the caller,
// and a line-level failure left by an earlier call makes the PLC be tested
// again first. False when the job cannot start (the status says why,
// except for a wrong caller identification, which leaves it).
bool startJob(S7& ag);
// The PLC test: the system data of the emulated CPU into the record.
bool testPlc(S7& ag);

// AS511 type code of a block type index (0 DB, 1 SB, 2 PB, 3 FB, 4 OB,
// 5 FX, 6 DX); 0 outside 0-6.
uint8_t blockTypeCode(int32_t index);
// The address step of a data word, BstKopfLaenge / 5 (at least 1).
uint16_t wordStep(const S7SYSDATEN& sys);
// Entries of the type's block address list that the caller's list holds.
uint32_t addressListEntries(const S7SYSDATEN& sys, int32_t index);

// Memory by S5 byte address in bytes (unit 1) or PLC words (unit 2, native
// in the buffer); 0x0040 for a range beyond the PLC's memory.
bool readMemory(S7& ag, uint32_t address, void* buffer, int unit, uint32_t count);
bool writeMemory(S7& ag, uint32_t address, const void* buffer, int unit, uint32_t count);

// The block header and the address of the first body word; 0x0020 when
// the block is absent.
bool blockInfo(S7& ag, int32_t index, int32_t number, S7BST& header, uint16_t& address);

} // namespace tarlon::dornake
