#pragma once

// DornakE, the S5 driver of the emulated PLC: the S5 entry table over the
// emulator engine's exports. It answers as the serial S5 driver does for an
// S5 CPU on its line: the same results, status words and record fields, the
// same system data (those of the emulated CPU), the same block transfer
// record. Jobs the emulated CPU does not know (bus paths, the CPU 945
// interrupt stack) are refused as such a CPU refuses them.

#include "common/SharedTypes.h"
#include "drivers/dornake/EmulatorLink.h"
#include "drivers/s5service/S5Service.h"

#include <cstdint>

namespace tarlon::dornake {

// The status words, block type codes and address steps of the S5 drivers.
namespace status = s5::status;
using s5::addressListEntries;
using s5::blockTypeCode;
using s5::setStatus;
using s5::wordStep;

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

// The start of a PLC job: the line is open, the record names the caller,
// and a line-level failure left by an earlier call makes the PLC be tested
// again first. False when the job cannot start (the status says why,
// except for a wrong caller identification, which leaves it).
bool startJob(S7& ag);
// The PLC test: the system data of the emulated CPU into the record.
bool testPlc(S7& ag);

// Memory by S5 byte address in bytes (unit 1) or PLC words (unit 2, native
// in the buffer); 0x0040 for a range beyond the PLC's memory.
bool readMemory(S7& ag, uint32_t address, void* buffer, int unit, uint32_t count);
bool writeMemory(S7& ag, uint32_t address, const void* buffer, int unit, uint32_t count);

// The block header and the address of the first body word; 0x0020 when
// the block is absent.
bool blockInfo(S7& ag, int32_t index, int32_t number, S7BST& header, uint16_t& address);

} // namespace tarlon::dornake
