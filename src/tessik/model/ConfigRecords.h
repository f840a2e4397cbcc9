#pragma once

// The configuration records of one station: the HW code of each slot, the
// CPU's parameters as the byte image of the parameter blocks of system data
// block 0, and per slot the I/O address record, designation, comment and
// the I/O range definitions. Index i of every slot array is slot number
// i + 1, in the savers and the loaders alike.

#include "tessik/model/Catalogue.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tarlon::tessik {

// One parameter block of the CPU record: its code, where it lies in the
// record, its length (length and code bytes included).
struct CpuBlock
{
    uint8_t code;
    uint16_t offset;
    uint8_t length;
    uint32_t maskBit() const { return uint32_t(1) << (code - 1); }
};

constexpr size_t TessikCpuSize = 524;

// The blocks in the order of the record.
constexpr std::array<CpuBlock, 16> TessikCpuBlocks = {{
    {1, 0, 10},    // sHWCPUAnlauf
    {2, 10, 10},   // sHWCPUZyklus
    {3, 20, 28},   // sHWCPUMPI
    {5, 48, 4},    // sHWCPUSysDiagnose
    {6, 52, 58},   // sHWCPURemanenz
    {7, 110, 8},   // sHWCPUTaktmerker
    {10, 118, 6},  // sHWCPUUhr
    {11, 124, 82}, // sHWCPUUhrAlarm
    {13, 206, 56}, // sHWCPUWeckAlarm
    {15, 262, 12}, // sHWCPUPW
    {8, 274, 18},  // sHWCPUAlarmOB40
    {12, 292, 10}, // sHWCPUAlarmOB20
    {18, 302, 16}, // sHWCPUAlarmOB80
    {4, 318, 60},  // sHWCPUSpeicher
    {20, 378, 18}, // sHWCPUBetrieb
    {14, 396, 128} // sHWCPUIFM
}};

const CpuBlock* FindCpuBlock(uint8_t code);

// Byte offsets of the fields in the CPU record that the records and the
// parameter pages read and write (numbers big-endian unless noted).
namespace cpu {
constexpr size_t AnlaufFlags = 2;
// The start-up type: bits 5 and 6 of the flag word's second byte, where the
// default record and the templates have it; writer and reader agree.
constexpr int AnlaufTypShift = 5;
constexpr size_t AnlaufTransferParam = 4;
constexpr size_t AnlaufBASP = 6;
constexpr size_t AnlaufWiederanlauf = 8;
constexpr size_t ZyklusKom = 12;
constexpr size_t ZyklusFlags = 13;
constexpr size_t ZyklusMax = 14;
constexpr size_t ZyklusMin = 16;
constexpr size_t ZyklusProzE = 18;
constexpr size_t ZyklusProzA = 19;
constexpr size_t MpiHSA = 28;
constexpr size_t MpiStationsnummer = 29;
constexpr size_t MpiBaudrate = 31;
constexpr size_t SysDiagnoseFlags = 50;
constexpr size_t RemanenzMB = 54;
constexpr size_t RemanenzT = 56;
constexpr size_t RemanenzZ = 58;
constexpr size_t RemanenzElem = 62; // 8 x (DB, address, count)
constexpr size_t TaktmerkerFlags = 112;
constexpr size_t TaktmerkerByte = 114;
constexpr size_t UhrFlags = 120;
constexpr size_t UhrKorrektur = 122;
constexpr size_t UhrAlarm = 126;  // 8 x 10 bytes
constexpr size_t WeckAlarm = 208; // 9 x 6 bytes, priority low byte first
constexpr size_t PwFlags = 264;
constexpr size_t PwCoded = 266;
constexpr size_t AlarmOB40 = 276; // 8 priorities, low byte first
constexpr size_t AlarmOB20 = 294; // 4 priorities, low byte first
constexpr size_t AlarmOB80 = 304; // 7 priorities
constexpr size_t Speicher = 320;  // 29 local data sizes
constexpr size_t Betrieb = 380;
constexpr size_t ZykluszeitErhoehung = 382;
constexpr size_t IfmAlarmAktiv = 399;
constexpr size_t IfmZaehlerAktiv = 401;
constexpr size_t IfmFreqAktiv = 409;
constexpr size_t IfmZaehlerAAktiv = 412;
constexpr size_t IfmZaehlerBAktiv = 420;
constexpr size_t IfmPositionAktiv = 429;
} // namespace cpu

// The clock synchronisation word of the clock block: three types of two
// bits and three intervals of three bits.
struct ClockSync
{
    std::array<int, 3> type{};
    std::array<int, 3> interval{};
};
ClockSync DecodeClockSync(uint16_t word);
uint16_t EncodeClockSync(const ClockSync& sync);

struct TessikCPU
{
    std::array<uint8_t, TessikCpuSize> bytes{};

    std::span<uint8_t> block(const CpuBlock& b) { return {bytes.data() + b.offset, b.length}; }
    std::span<const uint8_t> block(const CpuBlock& b) const { return {bytes.data() + b.offset, b.length}; }
    uint16_t be16(size_t offset) const;
    void setBe16(size_t offset, uint16_t value);
    uint16_t le16(size_t offset) const;
    void setLe16(size_t offset, uint16_t value);
    bool operator==(const TessikCPU&) const = default;
};

// The default CPU record; its password bytes are zero (no password).
const TessikCPU& sTessikCPUDefault();

// The I/O address record of a slot, 37 bytes as the project stores it:
// 32-bit words, low byte first.
struct TessikEA
{
    std::array<uint8_t, 37> bytes{};

    // First byte address, number of bytes, last byte address.
    static constexpr size_t AnfAdr = 0;
    static constexpr size_t Len = 8;
    static constexpr size_t EndAdr = 28;
    uint32_t word(size_t offset) const
    {
        return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16
            | uint32_t(bytes[offset + 3]) << 24;
    }
    void setWord(size_t offset, uint32_t value)
    {
        for (size_t i = 0; i < 4; ++i)
            bytes[offset + i] = uint8_t(value >> (8 * i));
    }
    bool operator==(const TessikEA&) const = default;
};
const TessikEA& sTessikEADefault();

// An I/O range definition, the form of a module entry of SDB 1 (10 bytes).
struct HWEADef
{
    std::array<uint8_t, 10> bytes{};

    static constexpr uint16_t SetMarker = 0x2028;
    uint16_t wAnfAdr() const { return uint16_t(bytes[0] << 8 | bytes[1]); }
    uint16_t wRes() const { return uint16_t(bytes[2] | bytes[3] << 8); }
    uint8_t ucSlot() const { return bytes[4]; }
    uint16_t wAnzEA() const { return uint16_t(bytes[5] << 8 | bytes[6]); }
    uint8_t ucFlags() const { return bytes[7]; }
    uint16_t wKennung() const { return uint16_t(bytes[8] | bytes[9] << 8); }
    bool isSet() const { return wRes() == SetMarker; }
    bool operator==(const HWEADef&) const = default;
};

// The I/O range definitions of a station: inputs and outputs per slot.
using HWEADefTable = std::array<std::array<HWEADef, 2>, StationSlots>;

// Hardware tables held in memory, by hardware folder and table name
// ({"S7HK31AX", "HOBJECT1"}): the bytes of the table file and of its memo file.
struct HardwareTableImage
{
    std::vector<uint8_t> table;
    std::vector<uint8_t> memo;
};
using HardwareTableImages = std::map<std::pair<std::string, std::string>, HardwareTableImage>;

// The object of a slot's module in the project's hardware tables, where
// its designation and comment are kept: its folder, its number and HW code,
// the width of its designation field and, when it has a comment record,
// the width of the comment's field (0: none); whether the project links
// the station's S7 program to it (the CPU's relation 16).
struct TableObject
{
    std::string folder;
    uint32_t object = 0;
    uint32_t code = 0;
    size_t nameWidth = 0;
    size_t commentWidth = 0;
    bool holdsProgram = false;
    std::string orderNumber; // where the project's tables hold one
    bool operator==(const TableObject&) const = default;
};

struct CToolBoxReadAndSave
{
    std::array<uint32_t, StationSlots> m_ulHWCode{};
    TessikCPU m_sTessikCPU;
    std::array<TessikEA, StationSlots> m_sTessikEA{};
    // Whether the I/O address record of a slot is the module's own from the
    // project (not the one a project that does not know the module gives).
    std::array<bool, StationSlots> m_bTessikEARead{};
    std::array<std::string, StationSlots> m_sTessikBez;
    std::array<std::string, StationSlots> m_sTessikKom;
    // The table object each slot's module was read from; none (object 0)
    // for a module the project's hardware tables do not hold.
    std::array<TableObject, StationSlots> m_objects{};
    // The station's central rack in those tables (its folder, object and
    // HW code); none (object 0) when the tables do not hold the station.
    TableObject m_rackObject{};
    HWEADefTable m_sHWEADef{};
    // The SDB 0 (file form) the station was read from, the base of the
    // next one built; empty for a station not read from a project.
    std::vector<uint8_t> m_sdb0;
    // The SDB 1 (file form) the station was read from, the base of the next
    // one built; empty for a station not read from a project.
    std::vector<uint8_t> m_sdb1;
    // The HW code of the station's central rack as the project names it;
    // 0 when it does not.
    uint32_t m_ulRackCode = 0;
    // The S7 program whose system data hold the station (the number the
    // project's links give it); 0 when the project does not tell.
    uint32_t m_ulProgram = 1;

    CToolBoxReadAndSave() { Init(); }
    // The defaults: no modules, the default CPU record, empty texts.
    void Init();
    // Direction 1 writes the records into the STEP 7 project of the project
    // file's path; any other reads them back from the project's hardware
    // tables and its stored system data block 0.
    void SerializeDatei(int direction, const std::filesystem::path& path);
    // Reads them back from hardware tables held in memory (see
    // HardwareTableImages), as from a project without a stored system data
    // block.
    void ReadHardwareTables(const HardwareTableImages& tables);
    uint32_t* GetHWCode() { return m_ulHWCode.data(); }
};

} // namespace tarlon::tessik
