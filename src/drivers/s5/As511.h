#pragma once

// AS511, the procedure of an S5 CPU's programming port, as the programming
// device speaks it: the character handshake (STX, DLE ACK, DLE ETX, DLE
// EOT), DLE transparency of data, the frame of one job, the re-test after
// line errors, the selection of a station on the PG bus and the CPU kinds
// the services branch on. Every operation works on the caller's
// connection record; a failing step leaves the reason in its status word
// (Fehler) and answers false.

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

// The two builds of the S5 driver: Dornak on serial adapters, DornakIP on
// LAN adapters. They differ in a few details named where they occur.
enum class DriverBuild
{
    Dornak,
    DornakIP,
};
void setDriverBuild(DriverBuild build);
DriverBuild driverBuild();

// Resets the driver to its state at load: the S5 settings, no station
// selected, the line layer of the build (tests; each driver library does
// it when it is loaded).
void initDriver(DriverBuild build);

// State of the link that outlives a call.
struct LinkState
{
    int32_t lastStation = -1; // station last selected on the PG bus
    uint32_t lastJobEnd = 0; // ComClock at the end of the last job
};
LinkState& linkState();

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

uint16_t linePort(const S7& ag);
void setStatus(S7& ag, uint16_t word);

// Character level.
bool AsTxChar(S7& ag, uint8_t c);
bool AsRxChar(S7& ag, uint8_t& c);
bool AsWaitChar(S7& ag, uint8_t c, uint32_t ticks);
bool AsExpectChar(S7& ag, uint8_t c);
bool AsExpectDle(S7& ag, uint8_t c);
bool AsTxDle(S7& ag, uint8_t c);
bool AsSkip(S7& ag, int n);
void AsRecover(S7& ag);

// Handshake steps.
bool AsWaitDleAck(S7& ag);
bool AsOpenLink(S7& ag);
bool AsAcceptAnswer(S7& ag);
bool AsSendEtx(S7& ag);
bool AsSendEot(S7& ag);
bool AsCloseAnswer(S7& ag);
bool AsJobEnd(S7& ag);
bool AsDrainTwoAnswers(S7& ag);
bool AsStartJob(S7& ag, uint8_t code);
bool AsJobPreamble(S7& ag);
bool AsSelectStation(S7& ag);
bool AsCheckBusEcho(S7& ag, uint8_t n);
void AsStampJobEnd();
void AsPaceLine(S7& ag);

// Data encodings; words are big-endian on the line and native in buffers.
bool AsTxDataByte(S7& ag, uint8_t b);
bool AsTxDataWord(S7& ag, uint16_t w);
bool AsTxData(S7& ag, const void* buffer, int unit, uint32_t n);
bool AsTxPairedByte(S7& ag, uint8_t b);
bool AsTxPairedWord(S7& ag, uint16_t w);
bool AsTxPairedData(S7& ag, const void* buffer, int unit, uint32_t n);
bool AsRxDataByte(S7& ag, uint8_t& b);
bool AsRxDataWord(S7& ag, uint16_t& w);
bool AsRxData(S7& ag, void* buffer, int unit, uint32_t n);
bool AsRxPairedByte(S7& ag, uint8_t& b);
bool AsRxPairedWord(S7& ag, uint16_t& w);
bool AsRxPairedData(S7& ag, void* buffer, int unit, uint32_t n);

// List readers: they read up to the end mark (DLE ETX or DLE EOT), answer
// DLE ACK, store at most capacity entries and count every entry received;
// -1 on a broken sequence or a list longer than any PLC memory.
// The address list begins with 0x00; the result counts its words.
int32_t AsRxAddressList(S7& ag, void* list, uint32_t capacity);
// Words without the 0x00 lead; the result is the number of complete words
// received (a last single byte is stored as a high byte, not counted).
int32_t AsRxWordList(S7& ag, void* list, uint32_t capacity);
// Bytes; DLE SOH starts an insert of 4 characters (8 on CPU kind 3) that is
// dropped.
int32_t AsRxByteList(S7& ag, uint8_t* buffer, uint32_t capacity);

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
