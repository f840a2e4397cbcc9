#pragma once

// The S7 drivers' side of the PC adapter (serial build Tivrel) and of the
// LAN adapter (TCP/IP build TivrelIP): the character link procedure with
// STX/DLE establishment, DLE doubling, DLE ETX and the block check
// character; the adapter and PLC connection state that lasts from one call
// to the next; the request core that sends S7 jobs and the readers that
// take the PLC's answers. The services (blocks, variables, status, stacks)
// are the exported entries built on these.
//
// Every operation takes the caller's connection record and answers true on
// success; a failing step leaves the reason in the record's status word
// (Fehler) as the link procedure and the services define it.

#include "common/SharedTypes.h"

#include <cstddef>
#include <cstdint>

namespace tarlon::s7 {

// Control characters on the line.
constexpr uint8_t STX = 0x02;
constexpr uint8_t ETX = 0x03;
constexpr uint8_t EOT = 0x04;
constexpr uint8_t DLE = 0x10;
constexpr uint8_t NAK = 0x15;

// Status words of the S7 drivers.
namespace status {
constexpr uint16_t None = 0x0000;
constexpr uint16_t TimeOut = 0x0001; // no character, acknowledgement or answer in time
constexpr uint16_t Unexpected = 0x0002; // FehlerZeichen: the character that was expected
constexpr uint16_t AdapterRefused = 0x0008; // log-on to the adapter refused
constexpr uint16_t VariableRefused = 0x0100; // value answer too short, item not confirmed
constexpr uint16_t TooLong = 0x0800; // a request or an answer beyond the limits of the job
constexpr uint16_t PartnerFailed = 0x2000; // connection request answered wrongly or set-up failed
constexpr uint16_t PlcRefused = 0x4000; // FehlerZeichen: the S7 error code
constexpr uint16_t LineFailed = 0x8000; // send failed, or S5Init failed
} // namespace status

// The two builds: the serial PC adapter and the LAN adapter. They differ in
// the adapter header of every telegram and in a few details named where
// they occur.
enum class DriverBuild
{
    Tivrel,
    TivrelIP,
};
void setDriverBuild(DriverBuild build);
DriverBuild driverBuild();
inline bool lanBuild()
{
    return driverBuild() == DriverBuild::TivrelIP;
}
// Resets the driver to its state at load: the S7 settings, the adapter
// state, the line layer of the build (each library does it when loaded).
void initDriver(DriverBuild build);

// AdapterFlags bits.
constexpr uint8_t kLoggedOn = 0x01;
constexpr uint8_t kPlcConnected = 0x02;
constexpr uint8_t kStationsRead = 0x04;
constexpr uint8_t kBstFirstPending = 0x08; // block status: the first answer follows the arming
constexpr uint8_t kStatusArmed = 0x10; // also: the adapter opened through 01 0C 02
constexpr uint8_t kAdapterRecovered = 0x20;

constexpr int kStationCount = 127;
constexpr uint8_t kStationAbsent = 0x10;
constexpr uint8_t kStationPresent = 0x30;

// The adapter and connection state of the library, shared by every record
// passed to it.
struct AdapterState
{
    uint8_t flags = 0;
    uint8_t ownAddress = 0;
    uint8_t highestAddress = 126;
    uint8_t partnerAddress = 0;
    uint8_t connRef = 3;
    uint8_t seqNo = 0;
    uint8_t pduRef[2] = { 0x02, 0x00 }; // as it goes on the line
    uint16_t connectedPartner = 0xFFFF;
    uint8_t stations[kStationCount] = {};
    uint8_t statusRef = 0; // variable status
    uint8_t bstStatusRef[2] = {}; // block status
};
AdapterState& adapter();

// The PDU reference as a number, and raised by one (the services' "next
// job").
uint16_t pduRef();
void setPduRef(uint16_t value);
void nextPduRef();

// Header sizes: adapter part (8 serial, 6 LAN) and the whole answer header
// with the 10-byte S7 header.
int adapterHeaderSize();
int answerHeaderSize();
// Offsets inside an answer header.
inline int kindOffset()
{
    return adapterHeaderSize() - 2;
}
inline int seqOffset()
{
    return adapterHeaderSize() - 1;
}

uint16_t linePort(const S7& ag);
// The last failure was the PLC's refusal with its error code (not a line
// fault, whose FehlerZeichen names an expected character).
inline bool refusedByPlc(const S7& ag)
{
    return ag.Fehler == status::PlcRefused && ag.FehlerZeichen != 0;
}
void setStatus(S7& ag, uint16_t word);
int32_t attempts();
uint32_t answerTimeout();
void setAnswerTimeoutTicks(uint32_t ticks);

// Restores the answer time-out on every way out of a long wait.
class AnswerTimeoutScope
{
public:
    explicit AnswerTimeoutScope(uint32_t ticks);
    ~AnswerTimeoutScope();
    AnswerTimeoutScope(const AnswerTimeoutScope&) = delete;
    AnswerTimeoutScope& operator=(const AnswerTimeoutScope&) = delete;

private:
    uint32_t m_saved;
};

// ---- link procedure ----

constexpr int kLinkImageMax = 1024; // one block image on the line
constexpr int kTelegramMax = 1024; // data characters of a received telegram
// No answer of the PLC carries more parameter and data bytes than this (the
// PDU holds 480; a variable answer is kept up to 1042): a header that
// announces more is not taken, so that a peer cannot keep a reader going
// for 65,535 characters of time-outs.
constexpr int kAnswerBytesMax = 2048;

// The running block check character: the exclusive-or of every character
// as it goes on the line (a doubled DLE therefore adds nothing).
uint8_t LinkBcc(const uint8_t* bytes, int n, uint16_t start);

bool LinkRxChar(S7& ag, uint8_t& c);
bool LinkPollChar(S7& ag, uint8_t& c);
bool LinkTxChar(S7& ag, uint8_t c);
bool LinkExpectChar(S7& ag, uint8_t expected);
bool LinkConnect(S7& ag);
// Sends n data bytes, DLE doubled; with end also DLE ETX BCC and waits for
// the adapter's DLE. An image beyond 1024 characters is refused (TooLong)
// before anything is sent.
bool LinkSendBlock(S7& ag, const uint8_t* data, int n, bool withEnd);
bool LinkAccept(S7& ag);
// LinkAccept that reports its progress to the caller's progress window
// (common/DriverProgress.h) about once a second; the window may cancel.
bool LinkAcceptProgress(S7& ag, uint16_t id, void* window);
bool LinkReceiveFixed(S7& ag, uint8_t* buffer, int n, bool withEnd);
bool LinkReceiveUpTo(S7& ag, uint8_t* buffer, int n, int mode);
// One telegram the adapter announces: its data count (it may exceed the
// maximum copied), 0 first character not STX, -1 time-out, -2 longer than
// 1024 characters, -3 BCC wrong.
int LinkReceiveTelegram(uint16_t port, uint8_t* buffer, int maximum);
int LinkReadStray(uint16_t port);
// Takes a telegram the adapter has started meanwhile.
void TakePendingStx(S7& ag);

// Sends one telegram: LinkConnect and LinkSendBlock with end, repeated up
// to the repeat count until the adapter acknowledged the block; a failed
// LinkConnect ends at once.
bool SendTelegram(S7& ag, const uint8_t* data, int n);

// ---- request core ----

bool S7LogOn(S7& ag);
bool AdapterConnect(S7& ag);
bool AdapterQuery(S7& ag);
bool ReadStationList(S7& ag);
bool AdapterDisconnect(S7& ag);
bool PlcConnect(S7& ag);
bool PlcDisconnect(S7& ag);
bool PlcSetupCommunication(S7& ag);

// What a job telegram carries beside its header: a password job's data
// characters are masked in the trace.
enum class JobSecrecy
{
    Plain,
    Secret,
};

// Sends a job telegram (adapter header, S7 header, parameters and data) and
// takes the adapter's acknowledgement. Jobs whose line image would not fit
// the telegram buffer are refused (TooLong) before anything is sent.
bool S7Auftrag(S7& ag, uint8_t pduType, uint16_t paramLength, uint16_t dataLength, const uint8_t* params,
    const uint8_t* data, JobSecrecy secrecy = JobSecrecy::Plain);
// S7Auftrag with the variable jobs' additions: a re-log-on after a line
// failure and the switch to another partner station.
bool S7VarAuftrag(S7& ag, uint8_t pduType, uint16_t paramLength, uint16_t dataLength, const uint8_t* params,
    const uint8_t* data, JobSecrecy secrecy = JobSecrecy::Plain);

// The answer acknowledgement with a sequence byte, and the continuation
// request of a two-part answer.
bool SendAnswerAck(S7& ag, uint8_t seq);
bool SendContinuation(S7& ag);

void S7TimeStamp(uint8_t stamp[6]);
// Days from 1 January 1984 (day 0) and milliseconds since midnight.
void S7TimeStampOf(int year, int month, int day, int hour, int minute, int second, int ms, uint8_t stamp[6]);

// ---- answers ----

// What the answer reader saw beyond its result.
struct AnswerInfo
{
    bool taken = false; // a whole telegram with a good BCC was read
    uint16_t paramLength = 0; // as the header announced
    uint16_t dataLength = 0;
    int paramsStored = 0;
    int dataStored = 0;
    uint8_t kind = 0;
    uint8_t seq = 0;
    uint16_t errorCode = 0; // the PLC's error code in this answer, 0 for none
};

// Reads one answer into the caller's buffers: paramCount parameter bytes
// (a count of 1 or 2 drops the two error bytes first), at most dataMax data
// bytes; acknowledges it to the adapter.
bool S7Antwort(S7& ag, uint8_t expectedType, int paramCount, int dataMax, uint8_t* params, uint8_t* data,
    AnswerInfo* info = nullptr);
// The variable jobs' reader.
bool S7VarAntwort(S7& ag, uint8_t expectedType, int paramCount, int dataMax, uint8_t* params, uint8_t* data,
    int* dataStored = nullptr);
// One upload answer, both parts: the first headCount data bytes go to head,
// the following ones to destination, which holds capacity bytes. Answers
// the data count, 0 on failure; an answer beyond capacity is read to its
// end, stored only as far as it fits, and fails with TooLong.
int S7BstUpload(S7& ag, int paramCount, int headCount, uint8_t* params, uint8_t* head, uint8_t* destination,
    size_t capacity);
// Builds the load-memory image of a block image and serves the PLC's
// segment requests; answers the image length, 0 on failure. The source
// holds sourceSize bytes; flags bit 15: MC7Len was lengthened by one.
uint32_t S7BstDownload(S7& ag, uint8_t* source, size_t sourceSize, int typeIndex, uint16_t number,
    uint16_t mc7Len, uint16_t flags);

// Reading and writing a PLC area: area byte (high nibble), unit 1 byte,
// 2 word, 3 double word; at most 128 bytes a job.
int32_t S7VarRead(S7& ag, uint8_t area, int unit, uint16_t db, uint16_t address, int count, uint8_t* buffer);
int32_t S7VarWrite(S7& ag, uint8_t area, int unit, uint16_t db, uint16_t address, int count, const uint8_t* buffer);

// Block types by index 0-6: the two ASCII characters and the type byte.
bool validTypeIndex(int32_t index);
const char* typeChars(int32_t index);
uint8_t typeByte(int32_t index);
// Five decimal digits with leading zeros.
void putDigits(uint8_t* out, uint32_t value, int digits);

// The buffer of every block transfer record (S7BST::Buffer): 32,767 words.
constexpr size_t kBlockBufferSize = 65534;

// Standard parts of user-data jobs: the 8-byte parameter part of a group
// and subfunction.
void userDataParams(uint8_t out[8], uint8_t group, uint8_t subfunction);
// A user-data job with the common answer rule: sent up to the repeat count,
// the answer taken up to the repeat count, an error code ending at once.
bool userDataJob(S7& ag, uint8_t group, uint8_t subfunction, const uint8_t* data, uint16_t dataLength,
    uint8_t* answerParams, uint8_t* answer, int answerMax, AnswerInfo* info = nullptr,
    JobSecrecy secrecy = JobSecrecy::Plain);
// Sends a job up to the repeat count; true when one was accepted.
bool sendRepeated(S7& ag, uint8_t pduType, uint16_t paramLength, uint16_t dataLength, const uint8_t* params,
    const uint8_t* data, JobSecrecy secrecy = JobSecrecy::Plain);
// Takes an answer up to the repeat count; an attempt that fails with an
// error code in FehlerZeichen ends at once.
bool answerRepeated(S7& ag, int paramCount, int dataMax, uint8_t* params, uint8_t* data, AnswerInfo* info = nullptr);

} // namespace tarlon::s7
