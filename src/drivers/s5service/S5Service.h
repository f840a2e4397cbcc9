#pragma once

// What both S5 drivers share, the one on an AS511 line (Dornak, DornakIP)
// and the one of the emulated PLC (DornakE): the control characters of
// AS511, the status words they leave in the connection record, the CPU
// kinds and address steps taken from the system data, the block type codes
// and the lengths of block address lists and block bodies.

#include "common/SharedTypes.h"

#include <cstdint>
#include <cstring>

namespace tarlon::s5 {

// Control characters on the line.
constexpr uint8_t SOH = 0x01;
constexpr uint8_t STX = 0x02;
constexpr uint8_t ETX = 0x03;
constexpr uint8_t EOT = 0x04;
constexpr uint8_t ACK = 0x06;
constexpr uint8_t DLE = 0x10;
constexpr uint8_t DC1 = 0x11;
constexpr uint8_t DC2 = 0x12;
constexpr uint8_t NAK = 0x15;
constexpr uint8_t SYN = 0x16;

// Status words of the S5 drivers.
namespace status {
constexpr uint16_t None = 0x0000;
constexpr uint16_t NoCharacter = 0x0001; // nothing received in time; bus path: no or short answer
constexpr uint16_t Unexpected = 0x0002; // unexpected character (FehlerZeichen holds it)
constexpr uint16_t JobRefused = 0x0008; // create, start/stop, memory read closing
constexpr uint16_t DleBroken = 0x0010;
constexpr uint16_t BlockRefused = 0x0020; // block absent
constexpr uint16_t BadItem = 0x0040; // item count or item, memory range refused, list too long
constexpr uint16_t ControlRefused = 0x0080;
constexpr uint16_t BeyondBlock = 0x0100;
constexpr uint16_t AreaAbsent = 0x0200;
constexpr uint16_t OutputsRefused = 0x0400;
constexpr uint16_t PathRefused = 0x0800;
constexpr uint16_t BusNak = 0x1000;
constexpr uint16_t BusSilent = 0x2000;
constexpr uint16_t RouteError = 0x2001;
constexpr uint16_t H1PartnerError = 0x2002;
constexpr uint16_t ErrorTelegram = 0x4000;
constexpr uint16_t PathNotConnected = 0x8001;
constexpr uint16_t PathOpenFailed = 0x8002;
constexpr uint16_t InitOpenFailed = 0x8003;
constexpr uint16_t PgBusOpenFailed = 0x8004;
constexpr uint16_t SendFailed = 0x8005;
} // namespace status

inline void setStatus(S7& ag, uint16_t word)
{
    ag.Fehler = word;
}

// The kind 0-5 of a CPU, from its system data; kinds 3 and 4 use 32-bit
// addresses.
int S5CpuKind(const S7SYSDATEN& sys);
bool isWideCpu(int kind);
// The address step of one data word: BstKopfLaenge / 5 (1 on word-addressed
// CPUs, 2 on byte-addressed ones), at least 1.
uint16_t wordStep(const S7SYSDATEN& sys);
// Paragraph address to linear address (kinds 3 and 4).
inline uint32_t S5SegmentToLinear(uint32_t paragraph)
{
    return paragraph * 16;
}

// AS511 type code of a block type index (0 DB, 1 SB, 2 PB, 3 FB, 4 OB,
// 5 FX, 6 DX); 0 for an index outside 0-6.
uint8_t blockTypeCode(int32_t index);
// Entries of the type's block address list that the caller's list holds.
uint32_t addressListEntries(const S7SYSDATEN& sys, int32_t index);
// The bytes of a block's body after its five header words; 0 for a length
// below five words.
inline uint32_t blockBodyBytes(uint16_t lengthWithHeader)
{
    return lengthWithHeader < 5 ? 0 : uint32_t(lengthWithHeader) * 2 - 10;
}

// Helpers for native words in caller buffers, which need not be aligned.
inline uint16_t loadWord(const void* buffer, uint32_t index)
{
    uint16_t w;
    std::memcpy(&w, static_cast<const uint8_t*>(buffer) + 2 * size_t(index), 2);
    return w;
}
inline void storeWord(void* buffer, uint32_t index, uint16_t w)
{
    std::memcpy(static_cast<uint8_t*>(buffer) + 2 * size_t(index), &w, 2);
}

} // namespace tarlon::s5
