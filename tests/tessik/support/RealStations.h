#pragma once

// Small real stations, one of each kind that real projects hold, in
// projects written by real::Project: an S7-300 with analog modules, an
// S7-400, a station with a DP slave, a project of two stations and a
// station whose system data belong to program 2.

#include "support/RealProject.h"

namespace tarlon::tessik::real {

constexpr uint32_t S7300 = 0x141099;
constexpr uint32_t S7400 = 0x14109A;
constexpr uint32_t Rail = 0x14109E;
constexpr uint32_t Ur1 = 0x141032;
constexpr uint32_t Ps307 = 0x141001;
constexpr uint32_t Ps407 = 0x14103A;
constexpr uint32_t Cpu315 = 0x141383;    // CPU 315 2 DP AF03 V1.0
constexpr uint32_t Cpu315Real = 0x141709; // CPU 315-2 DP as real projects have it, not in the catalogue
constexpr uint32_t Cpu416 = 0x14116F;
constexpr uint32_t Ai8 = 0x14101D;        // catalogued, not supported
constexpr uint32_t Ao4 = 0x141021;        // catalogued, not supported
constexpr uint32_t Di16 = 0x141009;
constexpr uint32_t Di16Real = 0x141497;   // not in the catalogue
constexpr uint32_t Do16 = 0x141010;
constexpr uint32_t Do32 = 0x141011;
constexpr uint32_t Di32S7400 = 0x141041;
constexpr uint32_t Do16S7400 = 0x141045;
// Codes of real projects the catalogue lacks.
constexpr uint32_t Ps307Real = 0x141702;
constexpr uint32_t Cp3425Real = 0x1416A1;
constexpr uint32_t Ao2Real = 0x1414A2;
constexpr uint32_t Fm3501Real = 0x1415C3;

// The CPU parameter blocks of a real SDB 0 (36 bytes): the MPI block with
// the CPU's MPI address, the clock memory block (clock memory on, byte 100).
inline Bytes cpuBlocks(uint8_t mpiAddress)
{
    Bytes b = {0x1C, 0x03, 0x04, 0x00, 0x01, 0x01, 0x00, 0x00, 0x1F, 0x02, 0x02, 0x04, 0x00, 0x01, 0x21, 0x05, 0x00,
        0x14, 0x00, 0x00, 0x01, 0x9F, 0x00, 0x3C, 0x01, 0x90, 0x00, 0x27, 0x08, 0x07, 0x00, 0x01, 0x00, 0x64, 0xFF, 0xFF};
    b[9] = mpiAddress;
    return b;
}

inline Bytes joined(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The MPI block alone, as a real SDB 0 may hold it.
inline Bytes mpiBlock(uint8_t mpiAddress)
{
    const Bytes blocks = cpuBlocks(mpiAddress);
    return Bytes(blocks.begin(), blocks.begin() + 28);
}

// The parameter blocks of a real S7-400 SDB 0 without a rack part (38
// bytes): the MPI block and the start-up block.
inline Bytes s7400Blocks(uint8_t mpiAddress)
{
    return joined({mpiBlock(mpiAddress), Bytes{0x0A, 0x01, 0x00, 0x12, 0x00, 0x64, 0xFD, 0xE8, 0x00, 0x00}});
}

// The rack part of one real S7-300 SDB 0 (170 bytes) behind its station
// entry: the entry of kind 0x156, the CPU entry ("EI") of the CPU 0x141709
// at slot 2, then 12 bytes that are no 12-byte entry.
inline const Bytes RealRackPartEntry = {0x0C, 0x56, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
inline const Bytes RealCpuEntry = {0x0C, 0x45, 0x49, 0x00, 0x00, 0x00, 0x02, 0x00, 0x09, 0x17, 0x14, 0x00};
inline const Bytes RealTail = {0x00, 0x00, 0x00, 0x0C, 0x4E, 0x01, 0x00, 0x2D, 0x00, 0x00, 0x00, 0x01};

// One station of an S7-300 rail: its station and rack records, the CPU
// holding the program of `resource`.
inline void rail(Project& p, uint32_t station, const std::string& name, uint32_t rack)
{
    p.station(station, S7300, name);
    p.object("s7hss30x", rack, Rail, "UR", station, S7300, 0);
}

// PS, CPU 315-2 DP (with its DP interface as a sub-module), AI8 in slot 4,
// AO4 in 5, DI16 in 6 and 7 (the second one a code the catalogue lacks),
// DO16 in 8 and 9; SDB 0 lists the CPU, SDB 1 the ranges and the rack.
inline void analogStation(Project& p)
{
    rail(p, 1, "SIMATIC 300(1)", 2);
    p.object("s7hk30ax", 3, Ps307, "PS 307 5A", 2, Rail, 1);
    p.object("s7hk31ax", 4, Cpu315, "CPU 315-2 DP", 2, Rail, 2);
    p.object("s7hk31ax", 5, 0x1412F8, "DP", 2, Rail, 2, 2);
    p.object("s7hk33ax", 6, Ai8, "AI8x12Bit", 2, Rail, 4);
    p.object("s7hk33cx", 7, Ao4, "AO4x12Bit", 2, Rail, 5);
    p.object("s7hk32ax", 8, Di16, "Endlagen", 2, Rail, 6);
    p.object("s7hk32ax", 9, Di16Real, "DI16xDC24V", 2, Rail, 7);
    p.object("s7hk32bx", 10, Do16, "Ventile links", 2, Rail, 8);
    p.object("s7hk32bx", 11, Do16, "Ventile rechts", 2, Rail, 9);
    p.comment("s7hk32ax", 8, "Presse 3");
    p.memo("s7hk32bx", 10, Project::AddressAttribute, addressRecord(16, 2));
    p.memo("s7hk32bx", 11, Project::AddressAttribute, addressRecord(20, 2));
    p.holdsProgram("s7hk31ax", 4, Cpu315, 1);
    p.program(1, "S7-Programm(1)", 1);
    const Bytes io = joined({ioEntry(0x7FFF, 2, 0, false, 0x00C0), ioEntry(8, 6, 2, false, 0x9FC2),
        ioEntry(12, 7, 2, false, 0x9FC2), ioEntry(256, 4, 16, false, 0x15C5), ioEntry(16, 8, 2, true, 0xAFD0),
        ioEntry(20, 9, 2, true, 0xAFD0), ioEntry(272, 5, 8, true, 0x25A8)});
    const Bytes rack = joined({rackEntry(0x52, 0, Rail), rackEntry(0x156, 0, 0), rackEntry(0x4D, 1, Ps307),
        rackEntry(0x4D, 2, Cpu315), rackEntry(0x4D, 4, Ai8), rackEntry(0x4D, 5, Ao4), rackEntry(0x4D, 6, Di16),
        rackEntry(0x4D, 7, Di16Real), rackEntry(0x4D, 8, Do16), rackEntry(0x4D, 9, Do16)});
    p.systemData(1, 1, {{0, sdb0(cpuBlocks(3), S7300, cpuEntries(2, Cpu315), 0x03465231)}, {1, sdb1(io, rack, 0x03465231)}});
}

// UR1 with PS 407 in slot 1, CPU 416-2 DP in 3, DI32 in 5 and DO16 in 6,
// the CPU holding program 1.
inline void s7400Modules(Project& p)
{
    p.station(1, S7400, "SIMATIC 400(1)");
    p.object("s7hk40ax", 2, Ur1, "UR1", 1, S7400, 0);
    p.object("s7hk40ax", 3, Ps407, "PS 407 10A", 2, Ur1, 1);
    p.object("s7hk41ax", 4, Cpu416, "CPU 416-2 DP", 2, Ur1, 3);
    p.object("s7hk32ax", 5, Di32S7400, "DI32xDC 24V", 2, Ur1, 5);
    p.object("s7hk32bx", 6, Do16S7400, "DO16xDC 24V/2A", 2, Ur1, 6);
    p.holdsProgram("s7hk41ax", 4, Cpu416, 1);
    p.program(1, "S7-Programm(1)", 1);
}
// The station above without SDB 1: the ranges are the modules' address
// records. SDB 0 keeps the CPU's code in its low half.
inline void s7400Station(Project& p)
{
    s7400Modules(p);
    p.memo("s7hk32ax", 5, Project::AddressAttribute, addressRecord(0, 4));
    p.memo("s7hk32bx", 6, Project::AddressAttribute, addressRecord(4, 2));
    p.systemData(1, 1, {{0, sdb0(cpuBlocks(5), S7400, cpuEntries(3, Cpu416, true), 0x004B6241, 0x0D)}});
}

// A CPU 315-2 DP and a DI16, both unknown to the catalogue, and an ET 200S
// DP slave whose DO32 names slot 4 of the central rack.
inline void dpSlaveStation(Project& p)
{
    rail(p, 1, "Station mit Slave", 2);
    p.object("s7hk31ax", 3, Cpu315Real, "CPU 315-2 DP", 2, Rail, 2);
    p.object("s7hk32ax", 4, Di16Real, "DI16xDC24V", 2, Rail, 4);
    p.object("s7hkcomx", 5, 0x141600, "IM151-1 Standard", 3, Cpu315Real, 0, 0, 3, 1);
    p.object("s7hk32bx", 6, Do32, "DO32xDC24V/0.5A", 2, Rail, 4, 0, 3, 1);
    p.holdsProgram("s7hk31ax", 3, Cpu315Real, 1);
    p.program(1, "S7-Programm(1)", 1);
    const Bytes io = joined({ioEntry(0x7FFF, 2, 0, false, 0x00C0), ioEntry(0, 4, 2, false, 0x9FC2)});
    const Bytes rack = joined({rackEntry(0x52, 0, Rail), rackEntry(0x156, 0, 0), rackEntry(0x4D, 2, Cpu315Real),
        rackEntry(0x4D, 4, Di16Real)});
    p.systemData(1, 1, {{0, sdb0(cpuBlocks(6), S7300, cpuEntries(2, Cpu315Real), 0x0B525231, 0x11)},
        {1, sdb1(io, rack, 0x0B525231)}});
}

// SDB 1 of an S7-300 with its CPU in slot 2 and a DI16 (inputs 0 to 1) in
// slot 4.
inline Bytes cpuAndSlot4Sdb1(uint32_t cpu, uint32_t module, uint32_t cpuId)
{
    const Bytes io = joined({ioEntry(0x7FFF, 2, 0, false, 0x00C0), ioEntry(0, 4, 2, false, 0x9FC2)});
    const Bytes rack = joined({rackEntry(0x52, 0, Rail), rackEntry(0x156, 0, 0), rackEntry(0x4D, 2, cpu),
        rackEntry(0x4D, 4, module)});
    return sdb1(io, rack, cpuId);
}

// A CPU 315-2 DP and, in slot 4, a module that only the system data name
// (no table of the project holds it) with a code the catalogue lacks.
inline void systemDataOnlyModuleStation(Project& p)
{
    rail(p, 1, "Station", 2);
    p.object("s7hk31ax", 3, Cpu315, "CPU 315-2 DP", 2, Rail, 2);
    p.holdsProgram("s7hk31ax", 3, Cpu315, 1);
    p.program(1, "S7-Programm(1)", 1);
    p.systemData(1, 1, {{0, sdb0(cpuBlocks(2), S7300, cpuEntries(2, Cpu315), 0x03465231)},
        {1, cpuAndSlot4Sdb1(Cpu315, Di16Real, 0x03465231)}});
}

// A CPU 315-2 DP the catalogue lacks and a DI16 in slot 4, the SDB 0 the
// real one of 170 bytes (its rack part ending with 12 bytes of its own, its
// MPI block alone), the DI16 listed in SDB 1.
inline void sdb0TailStation(Project& p)
{
    rail(p, 1, "SIMATIC 300(1)", 2);
    p.object("s7hk31ax", 3, Cpu315Real, "CPU 315-2 DP", 2, Rail, 2);
    p.object("s7hk32ax", 4, Di16, "DI16xDC24V", 2, Rail, 4);
    p.holdsProgram("s7hk31ax", 3, Cpu315Real, 1);
    p.program(1, "S7-Programm(1)", 1);
    p.systemData(1, 1, {{0, sdb0(mpiBlock(3), S7300, joined({RealRackPartEntry, RealCpuEntry}), 0x0B525231, 0x12, RealTail)},
        {1, cpuAndSlot4Sdb1(Cpu315Real, Di16, 0x0B525231)}});
}

// SDB 1 of the S7-400 station below: an entry not understood (no marker
// 28 20), the CPU's, DI32 in slot 5, DO16 in slot 6; the rack entries.
inline const Bytes NotUnderstoodIoEntry = {0x00, 0x40, 0x30, 0x20, 0x27, 0x00, 0x02, 0x01, 0x12, 0x34};
inline Bytes s7400IoEntries()
{
    Bytes cpu = ioEntry(0x7FFF, 3, 0, false, 0x0082);
    cpu[7] = 0;
    return joined({NotUnderstoodIoEntry, cpu, ioEntry(0, 5, 4, false, 0x9F83), ioEntry(4, 6, 2, true, 0xAF98)});
}
inline Bytes s7400RackEntries()
{
    return joined({rackEntry(0x52, 0, Ur1), rackEntry(0x156, 0, 0), rackEntry(0x4D, 1, Ps407), rackEntry(0x4D, 3, Cpu416),
        rackEntry(0x4D, 5, Di32S7400), rackEntry(0x4D, 6, Do16S7400)});
}

// The S7-400 station of s7400Station as its real system data have it:
// SDB 0 without a rack part (116 bytes), SDB 1 with a 42-byte preamble and
// an entry not understood ahead of its I/O entries, which alone give the
// modules' ranges.
inline void s7400PreambleStation(Project& p)
{
    s7400Modules(p);
    p.systemData(1, 1, {{0, sdb0WithoutRack(s7400Blocks(5), 0x004B6241)},
        {1, sdb1(s7400IoEntries(), s7400RackEntries(), 0x004B6241, 42)}});
}

// A station of modules the catalogue lacks, each in the folder of its
// kind: a PS 307 10A, a CPU 315-2 DP whose order number the system-data
// container keeps, a DI16, a CP 342-5, an AO2 and, in a folder of its own
// that STEP 7 keeps beside the known ones, an FM 350-1.
inline void catalogueLacksStation(Project& p)
{
    rail(p, 1, "Anlage", 2);
    p.object("s7hk30ax", 3, Ps307Real, "PS 307 10A", 2, Rail, 1);
    p.object("s7hk31ax", 4, Cpu315Real, "CPU 315-2 DP", 2, Rail, 2);
    p.object("s7hk32ax", 5, Di16Real, "DI16xDC24V", 2, Rail, 4);
    p.object("s7hkcomx", 6, Cp3425Real, "CP 342-5", 2, Rail, 5);
    p.object("s7hk33cx", 7, Ao2Real, "AO2x12Bit", 2, Rail, 6);
    p.object("s7hkfm3x", 8, Fm3501Real, "FM 350-1", 2, Rail, 7);
    p.holdsProgram("s7hk31ax", 4, Cpu315Real, 1);
    p.program(1, "S7-Programm(1)", 1);
    p.containerOrderNumber("6ES7 315-2AG10-0AB0");
    p.systemData(1, 1, {{0, sdb0(cpuBlocks(2), S7300, cpuEntries(2, Cpu315Real), 0x0B525231, 0x11)}});
}

// Two stations whose modules stand in the same slots: "Presse" with
// program 1, "Halle 2" with program 2.
inline void twoStations(Project& p)
{
    rail(p, 1, "Presse", 10);
    p.object("s7hk30ax", 11, Ps307, "PS 307 5A", 10, Rail, 1);
    p.object("s7hk31ax", 12, Cpu315, "CPU Presse", 10, Rail, 2);
    p.object("s7hk32ax", 13, Di16, "Taster", 10, Rail, 4);
    rail(p, 2, "Halle 2", 20);
    p.object("s7hk30ax", 21, 0x141000, "PS 307 2A", 20, Rail, 1);
    p.object("s7hk31ax", 22, 0x141380, "CPU Halle", 20, Rail, 2);
    p.object("s7hk32bx", 23, Do16, "Lampen", 20, Rail, 4);
    p.object("s7hk32bx", 24, Do16, "Hupen", 20, Rail, 5);
    p.holdsProgram("s7hk31ax", 12, Cpu315, 1);
    p.holdsProgram("s7hk31ax", 22, 0x141380, 2);
    p.program(1, "Presse", 1);
    p.program(2, "Halle", 2);
    p.systemData(1, 1, {{0, sdb0(cpuBlocks(2), S7300, cpuEntries(2, Cpu315), 0x03465231)}});
    p.systemData(2, 2, {{0, sdb0(cpuBlocks(4), S7300, cpuEntries(2, 0x141380), 0x01454131)}});
}

// One station whose CPU holds program 2; program 1 has system data of its
// own that belong to no station of the project.
inline void program2Station(Project& p)
{
    rail(p, 1, "Linie 3", 2);
    p.object("s7hk30ax", 3, Ps307, "PS 307 5A", 2, Rail, 1);
    p.object("s7hk31ax", 4, Cpu315, "CPU 315-2 DP", 2, Rail, 2);
    p.object("s7hk32ax", 5, Di16, "DI16xDC24V", 2, Rail, 4);
    p.holdsProgram("s7hk31ax", 4, Cpu315, 7);
    p.program(5, "Alt", 1);
    p.program(7, "S7-Programm(2)", 2);
    p.systemData(1, 1, {{0, sdb0(cpuBlocks(9), S7300, cpuEntries(2, 0x141380), 0x01454131)}});
    p.systemData(2, 2, {{0, sdb0(cpuBlocks(5), S7300, cpuEntries(2, Cpu315), 0x03465231)}});
}

} // namespace tarlon::tessik::real
