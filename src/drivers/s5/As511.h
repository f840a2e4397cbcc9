#pragma once

// AS511, the procedure of an S5 CPU's programming port, as the programming
// device speaks it: the character handshake (STX, DLE ACK, DLE ETX, DLE
// EOT), DLE transparency of data, the frame of one job, the re-test after
// line errors, the selection of a station on the PG bus and the CPU kinds
// the services branch on. Every operation works on the caller's
// connection record; a failing step leaves the reason in its status word
// (Fehler) and answers false. The control characters, status words and CPU
// kinds are those of drivers/s5service/S5Service.h.

#include "common/SharedTypes.h"
#include "drivers/s5service/S5Service.h"

#include <cstdint>

namespace tarlon::s5 {

// The builds of the S5 driver: Dornak on serial adapters, DornakIP on LAN
// adapters, DornakH1 on the virtual line of the H1 link to a communication
// processor. They differ in details named where they occur.
enum class DriverBuild
{
    Dornak,
    DornakIP,
    DornakH1,
};
void setDriverBuild(DriverBuild build);
DriverBuild driverBuild();
inline bool h1Build()
{
    return driverBuild() == DriverBuild::DornakH1;
}
// The status word of a failure site: the H1 build writes one of its own at
// many sites, so that each failure can be told from the others.
inline uint16_t siteStatus(uint16_t dornak, uint16_t h1)
{
    return h1Build() ? h1 : dornak;
}
// Status words after which the next job starts without a PLC test, and
// those after which the line is not recovered (H1: whole ranges).
bool jobStartsWithoutTest(uint16_t word);
// The unexpected-character failure: one word in Dornak, a range over H1.
inline bool unexpectedCharacter(const S7& ag)
{
    return ag.Fehler == status::Unexpected || (h1Build() && ag.Fehler >= 0x0062 && ag.Fehler <= 0x006C);
}
bool recoversLine(uint16_t word);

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

uint16_t linePort(const S7& ag);

// Character level.
bool AsTxChar(S7& ag, uint8_t c);
bool AsRxChar(S7& ag, uint8_t& c);
bool AsWaitChar(S7& ag, uint8_t c, uint32_t ticks);
bool AsExpectChar(S7& ag, uint8_t c);
bool AsExpectDle(S7& ag, uint8_t c);
bool AsTxDle(S7& ag, uint8_t c);
bool AsSkip(S7& ag, int n);
void AsRecover(S7& ag);

// The deadline of an answer telegram, armed when its STX is accepted and
// ended with it: a base time and a little more for every character
// received. Past it the reads fail with status NoCharacter.
void AsArmAnswerDeadline();
void AsEndAnswerDeadline();
bool AsAnswerOverdue(S7& ag);
void AsAnswerCharReceived(); // a character read past AsRxChar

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

} // namespace tarlon::s5
