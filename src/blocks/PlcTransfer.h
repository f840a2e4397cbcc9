#pragma once

// The operations shared by the online transfers of a program container
// (ProgramFile::ReadPlcDirectory and its companions): the Esc test of long
// jobs, the highest block number a PLC admits, the CPU tests on the
// connection record, and the driver's type tables of the two modes.

#include "common/SharedTypes.h"

#include <array>
#include <cstdint>

namespace tarlon {

// The driver's block types of one mode, by driver index (0..6) and in the
// orders of the directory read and the download.
struct PlcTypeTables
{
    std::array<uint8_t, 7> typeOfIndex; // block-type code of driver index 0..6
    std::array<uint8_t, 7> readOrder; // driver indices in directory read order
    std::array<uint8_t, 7> downloadTypes; // block-type codes in download order
    std::array<uint8_t, 7> downloadIndex; // driver index of each download position
};
const PlcTypeTables& plcTypeTables(bool s7Mode);

// Dispatches pending messages and tests Esc (with question 5206): 1 to
// abort, 0 to go on.
int CheckUserAbort();

// Highest block number of a driver index; -1 when the CPU cannot be
// identified. In S7 mode every 16-bit number can exist, so the whole
// directory is looked at.
int GetPlcMaxBlockNumber(S7& record, int driverIndex);

// 1 for the CPU that answers "PC U9 X0", 2 for any other, 0 when the test
// read failed (reported). Opens the connection for the read when needed.
int IsPcU9Cpu(S7& record);
// CPUs with 20-bit memory addresses; their block addresses count in 16-byte
// units.
bool IsExtendedAddressCpu(const S7& record);

} // namespace tarlon
