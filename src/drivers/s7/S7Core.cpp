// Opening the line, the log-on to the adapter with its station list, the
// connection to the partner PLC with the communication set-up, the request
// core that sends every S7 job, start and stop of the CPU, and the time
// stamps of downloaded blocks.

#include "drivers/s7/S7Link.h"

#include "common/DriverEntries.h"
#include "common/S7TimeStamp.h"
#include "drivers/common/DriverSettings.h"
#include "drivers/common/LineLayer.h"
#include "drivers/common/LineTrace.h"

#include <algorithm>
#include <cstring>

namespace tarlon::s7 {

using namespace tarlon::drivers;

namespace {

// The log-on's wait for the adapter's answer to the bus parameters.
constexpr uint32_t kLogOnAcceptTicks = 181;
// The rest of a job telegram after its header: parameters and data with
// their doubled DLEs, the two error bytes of a single parameter byte, and
// DLE ETX BCC.
constexpr int kJobRestMax = 508;
// Six bytes come before the station bytes that ReadStationList copies, so 133 - 6 = 127 are left,
// one for each address from 0 to 126.
constexpr int kStationListAnswer = 133;

const uint8_t kQuery[] = { 0x01, 0x08, 0x02 };
const uint8_t kStationListRequest[] = { 0x01, 0x07, 0x02 };
const uint8_t kLogOff[] = { 0x01, 0x04, 0x02 };
const uint8_t kAdapterOpen2[] = { 0x01, 0x0C, 0x02 };
// The order matters: AdapterConnect sends these one after the other and gives up at the first that
// gets no answer.
const uint8_t kLineMode1Sequence[3][3] = { { 0x01, 0x0E, 0x02 }, { 0x01, 0x0B, 0x02 }, { 0x01, 0x0C, 0x02 } };

// The recoverable refusal "E=0330" of the bus parameters.
const uint8_t kRecoverable[] = { 0x45, 0x3D, 0x30, 0x33, 0x33, 0x30 };

// The high bit is set on top of the partner's address, so address 2 goes out as 0x82.
uint8_t partnerByte()
{
    return uint8_t(0x80 | adapter().partnerAddress);
}

// The adapter part of a telegram to the partner with a kind byte: serial
// 04 p 80 0C r 03 kind, LAN 00 0C 03 03 kind. Answers its length.
int mpiHead(uint8_t* out, uint8_t kind)
{
    if (lanBuild()) {
        const uint8_t head[] = { 0x00, 0x0C, 0x03, 0x03, kind };
        std::memcpy(out, head, sizeof head);
        return int(sizeof head);
    }
    // connRef is the reference PlcConnect took from the partner's answer, so a serial head built
    // before that still carries the 3 set at log-on. Seven bytes is the longer of the two heads;
    // callers size their buffers by it.
    const uint8_t head[] = { 0x04, partnerByte(), 0x80, 0x0C, adapter().connRef, 0x03, kind };
    std::memcpy(out, head, sizeof head);
    return int(sizeof head);
}

// A telegram answered by one the adapter announces; up to the repeat count.
bool sendAndReceiveTelegram(S7& ag, const uint8_t* telegram, int n, int maximum)
{
    if (!SendTelegram(ag, telegram, n))
        return false;
    // maximum must not exceed these 32 bytes. The telegram itself goes out once; the loop below
    // repeats the receiving only.
    uint8_t answer[32] = {};
    for (int32_t i = 0; i < attempts(); ++i) {
        if (LinkReceiveTelegram(linePort(ag), answer, maximum) > 0)
            return true;
    }
    return false;
}

// LinkAccept and a fixed answer with end, up to the repeat count; a failed
// LinkAccept ends at once.
bool acceptFixed(S7& ag, uint8_t* buffer, int n)
{
    for (int32_t i = 0; i < attempts(); ++i) {
        if (!LinkAccept(ag))
            return false;
        if (LinkReceiveFixed(ag, buffer, n, true))
            return true;
    }
    return false;
}

// Fills all 23 bytes from the adapter state, which S7LogOn must have set up first. A baud rate
// code of 0 in the S7 structure means the default 0x02. The last byte carries the kLoggedOn bit,
// which is why S7LogOn sets that flag before it connects.
void busParameters(uint8_t out[23], const S7& ag)
{
    const AdapterState& a = adapter();
    const uint8_t baud = ag.bMPIBaudrate == 0 ? 0x02 : ag.bMPIBaudrate;
    const uint8_t t[23] = { 0x01, 0x03, 0x02, uint8_t(a.highestAddress + 8), 0x00, 0x9F, 0x01, 0x3C, 0x00, 0x90,
        0x01, 0x14, 0x00, 0x00, 0x14, baud, a.ownAddress, a.highestAddress, 0x05, 0x01, 0x01, 0x03,
        uint8_t(0x80 | (a.flags & kLoggedOn)) };
    std::memcpy(out, t, 23);
}

void s7Defaults(S7& ag)
{
    // Clearing comes first, since the list lengths and the block head length written after it lie
    // in the same structure.
    std::memset(&ag.Sys, 0, sizeof ag.Sys);
    for (uint16_t& n : ag.Sys.LaengeDerBstListe)
        n = 256;
    ag.Sys.BstKopfLaenge = 10;
}

} // namespace

// Starts from a fresh adapter state, then takes three steps that build on each other: connect to
// the adapter, query it, read the station list. The connection to the PLC is not made here; the
// first job opens it on demand.
bool S7LogOn(S7& ag)
{
    AdapterState& a = adapter();
    // The status references outlive a log-on, so they are saved before the whole state is reset
    // and put back after it.
    const uint8_t statusRef = a.statusRef;
    const uint8_t bstRef[2] = { a.bstStatusRef[0], a.bstStatusRef[1] };
    a = AdapterState {};
    a.statusRef = statusRef;
    std::memcpy(a.bstStatusRef, bstRef, 2);
    a.connRef = 3;
    a.ownAddress = ag.bLokNr;
    // A plain assignment: it also drops kPlcConnected and kStationsRead, so the station list is
    // read again and the next job connects anew.
    a.flags = kLoggedOn;
    a.partnerAddress = uint8_t(ag.PGNr);
    // Until the list has been read, every station counts as absent, so S5InitPGBus cannot report
    // one from an earlier log-on.
    std::fill(std::begin(a.stations), std::end(a.stations), kStationAbsent);
    ComClr(linePort(ag));
    if (!AdapterConnect(ag) || !AdapterQuery(ag) || !ReadStationList(ag)) {
        ag.AGIstInitialisiert = 0;
        return false;
    }
    s7Defaults(ag);
    if (ag.Code != kCallerCode)
        return false;
    ag.AGIstInitialisiert = 1;
    return true;
}

// On the serial line in line mode 1 the fixed sequence replaces the bus parameters. Otherwise the
// parameters are sent, and the answer decides between acceptance, a refusal that one more telegram
// can overcome, and a final refusal.
bool AdapterConnect(S7& ag)
{
    AdapterState& a = adapter();
    if (!lanBuild() && ag.LineMode == 1) {
        for (const auto& telegram : kLineMode1Sequence) {
            if (!sendAndReceiveTelegram(ag, telegram, 3, 7)) {
                setStatus(ag, status::AdapterRefused);
                return false;
            }
        }
        a.flags |= kStatusArmed;
        return true;
    }
    uint8_t parameters[23];
    busParameters(parameters, ag);
    if (!SendTelegram(ag, parameters, 23))
        return false;
    uint8_t answer[9] = {};
    bool answered = false;
    for (int32_t i = 0; i < attempts() && !answered; ++i) {
        bool accepted = false;
        {
            // The longer wait covers LinkAccept alone. The inner braces end it before the answer
            // is read, so the receiving runs with the normal timeout.
            AnswerTimeoutScope longer(kLogOnAcceptTicks);
            accepted = LinkAccept(ag);
        }
        // Only a badly received answer is tried again; a missing one ends the log-on here.
        if (!accepted)
            return false;
        // Each try starts from zeros, so the checks below cannot see bytes of an earlier, broken
        // try.
        std::memset(answer, 0, sizeof answer);
        answered = LinkReceiveUpTo(ag, answer, 9, 1);
    }
    if (!answered)
        return false;
    // 0x45 is the letter E, which opens a refusal. Whatever else stands at this place counts as
    // acceptance.
    if (answer[3] != 0x45) {
        a.flags &= uint8_t(~kAdapterRecovered);
        TakePendingStx(ag);
        return true;
    }
    // Six characters from index 3 reach index 8, the last byte of the 9-byte answer; a shorter
    // buffer would be read past its end.
    if (std::memcmp(answer + 3, kRecoverable, sizeof kRecoverable) == 0) {
        if (!sendAndReceiveTelegram(ag, kAdapterOpen2, 3, 7)) {
            setStatus(ag, status::AdapterRefused);
            return false;
        }
        a.flags |= kStatusArmed;
        return true;
    }
    setStatus(ag, status::AdapterRefused);
    return false;
}

bool AdapterQuery(S7& ag)
{
    if (!sendAndReceiveTelegram(ag, kQuery, 3, 7))
        return false;
    TakePendingStx(ag);
    return true;
}

bool ReadStationList(S7& ag)
{
    AdapterState& a = adapter();
    // The list is read once per log-on; S7LogOn clears the flag.
    if (a.flags & kStationsRead)
        return true;
    if (!SendTelegram(ag, kStationListRequest, 3))
        return false;
    uint8_t answer[kStationListAnswer] = {};
    if (!acceptFixed(ag, answer, kStationListAnswer))
        return false;
    std::memcpy(a.stations, answer + 6, kStationCount);
    a.flags |= kStationsRead;
    TakePendingStx(ag);
    return true;
}

// The PLC connection is released first, while the adapter is still logged on. If that fails, no
// log-off is sent. kLoggedOn stays set here; S5Exit clears it.
bool AdapterDisconnect(S7& ag)
{
    if ((adapter().flags & kPlcConnected) && !PlcDisconnect(ag))
        return false;
    if (!SendTelegram(ag, kLogOff, 3))
        return false;
    uint8_t answer[3] = {};
    if (!acceptFixed(ag, answer, 3))
        return false;
    TakePendingStx(ag);
    return true;
}

bool PlcConnect(S7& ag)
{
    AdapterState& a = adapter();
    // No partner counts as connected until the set-up has succeeded. If it fails halfway,
    // S7VarAuftrag finds a mismatch with PGNr and connects anew instead of using the half-open
    // connection.
    a.connectedPartner = 0xFFFF;
    uint8_t request[22] = {};
    int n = 0;
    int maximum = 0;
    if (lanBuild()) {
        const uint8_t t[20] = { 0x00, 0x0D, 0x00, 0x03, 0xE0, 0x04, 0x00, 0x80, 0x00, 0x02, 0x01, 0x06, 0x01, 0x00,
            0x00, 0x01, 0x02, a.partnerAddress, 0x02, ag.bMPISlotImRack };
        std::memcpy(request, t, sizeof t);
        n = maximum = 20;
    } else {
        const uint8_t t[18] = { 0x04, partnerByte(), 0x80, 0x0D, 0x00, 0x03, 0xE0, 0x04, 0x00, 0x80, 0x00, 0x02,
            0x00, 0x02, 0x01, 0x00, 0x02, ag.bMPISlotImRack };
        std::memcpy(request, t, sizeof t);
        // In line mode 0 four further bytes follow, left zero.
        n = ag.LineMode == 1 ? 18 : 22;
        maximum = 22;
    }
    if (!SendTelegram(ag, request, n))
        return false;
    uint8_t answer[22] = {};
    const int got = LinkReceiveTelegram(linePort(ag), answer, maximum);
    const bool goodLength = lanBuild() ? got == 20 : (got == 22 || got == 18);
    if (goodLength) {
        // The flag must be set before the set-up: that sends its job through S7Auftrag, which
        // would otherwise call PlcConnect again and never come to an end.
        a.flags |= kPlcConnected;
        // Also needed before the set-up, since mpiHead puts the reference into each serial head.
        if (!lanBuild())
            a.connRef = answer[5];
        if (PlcSetupCommunication(ag)) {
            a.connectedPartner = ag.PGNr;
            TakePendingStx(ag);
            return true;
        }
    }
    // A set-up that fails after a good answer also ends here and is reported as PartnerFailed, as
    // got is then above 0.
    setStatus(ag, got <= 0 ? status::TimeOut : status::PartnerFailed);
    return false;
}

bool PlcDisconnect(S7& ag)
{
    uint8_t release[8];
    int n = mpiHead(release, 0x80);
    if (!SendTelegram(ag, release, n))
        return false;
    uint8_t answer[7] = {};
    // The answer is as long as the release itself: 5 bytes on the LAN, 7 on the serial line. The
    // connection counts as open until it has arrived.
    if (!acceptFixed(ag, answer, lanBuild() ? 5 : 7))
        return false;
    adapter().flags &= uint8_t(~kPlcConnected);
    TakePendingStx(ag);
    return true;
}

// Sends the same bytes as the opening telegram of PlcSetupCommunication, but straight through
// LinkSendBlock, without the LinkConnect that S7Auftrag puts before its block.
bool SendContinuation(S7& ag)
{
    uint8_t t[8];
    int n = mpiHead(t, 0x05);
    t[n++] = 0x01;
    return LinkSendBlock(ag, t, n, true);
}

// Two exchanges: an opening telegram with its answer, then the set-up job, whose response is
// acknowledged. PlcConnect calls it with kPlcConnected already set.
bool PlcSetupCommunication(S7& ag)
{
    AdapterState& a = adapter();
    uint8_t open[8];
    int n = mpiHead(open, 0x05);
    open[n++] = 0x01;
    if (!SendTelegram(ag, open, n))
        return false;
    bool opened = false;
    for (int32_t i = 0; i < attempts() && !opened; ++i) {
        // Unlike in acceptFixed, a failed LinkAccept does not end the loop; the line is cleared
        // and the next try follows.
        if (!LinkAccept(ag)) {
            ComClr(linePort(ag));
            continue;
        }
        uint8_t answer[8] = {};
        opened = LinkReceiveUpTo(ag, answer, lanBuild() ? 6 : 8, 1);
    }
    if (!opened)
        return false;
    TakePendingStx(ag);
    // Both counters restart before the job, because S7Auftrag copies them into its header. The
    // set-up thus goes out with sequence number 0, and the next job with 1.
    a.seqNo = 0;
    setPduRef(0x0200);
    const uint8_t setup[8] = { 0xF0, 0x00, 0x00, 0x01, 0x00, 0x02, 0x01, 0xE0 };
    if (!S7Auftrag(ag, 1, 8, 0, setup, nullptr))
        return false;
    uint8_t response[28] = {};
    if (!acceptFixed(ag, response, lanBuild() ? 26 : 28))
        return false;
    if (!SendAnswerAck(ag, 0))
        return false;
    TakePendingStx(ag);
    return true;
}

bool SendAnswerAck(S7& ag, uint8_t seq)
{
    // Filled exactly in the serial case: 7 bytes of head, the 0x01 and the sequence number.
    uint8_t ack[9];
    int n = mpiHead(ack, 0xB0);
    ack[n++] = 0x01;
    ack[n++] = seq;
    return SendTelegram(ag, ack, n);
}

// Checks the length, connects if needed, then sends the telegram in two writes: the header, and
// the rest with parameters, data and end. The job counts as sent once the DLE and the adapter's
// confirmation have come. The PLC's own answer is left to the caller.
bool S7Auftrag(S7& ag, uint8_t pduType, uint16_t paramLength, uint16_t dataLength, const uint8_t* params,
    const uint8_t* data, JobSecrecy secrecy)
{
    AdapterState& a = adapter();
    // The rest of the telegram must fit its buffer; the services keep their
    // jobs inside the PDU size, so a longer one is refused unsent.
    const int lead = paramLength == 1 ? 2 : 0;
    // data may be null when dataLength is 0, since neither this count nor the loop below then
    // touches it.
    const int doubled = int(std::count(params, params + paramLength, DLE))
        + int(std::count(data, data + dataLength, DLE));
    // The 3 is for DLE ETX BCC. With 14 parameter and 480 data bytes the sum is 497, so up to 11
    // doubled DLEs still fit into 508; a twelfth gets the job refused.
    if (lead + paramLength + dataLength + doubled + 3 > kJobRestMax) {
        setStatus(ag, status::TooLong);
        return false;
    }
    if (!(a.flags & kPlcConnected) && !PlcConnect(ag))
        return false;

    // Exactly full on the serial line: 7 bytes of head, 1 sequence number, 10 bytes of S7 header.
    uint8_t header[18];
    int h = mpiHead(header, 0xF1);
    header[h++] = a.seqNo;
    // The lengths are those given by the caller, high byte first. Neither the doubled DLEs nor the
    // two bytes before a single parameter are counted in them.
    const uint8_t s7Header[10] = { 0x32, pduType, 0x00, 0x00, a.pduRef[0], a.pduRef[1], uint8_t(paramLength >> 8),
        uint8_t(paramLength), uint8_t(dataLength >> 8), uint8_t(dataLength) };
    std::memcpy(header + h, s7Header, 10);
    h += 10;

    uint8_t rest[kJobRestMax];
    bool sent = false;
    for (int32_t i = 0; i < attempts() && !sent; ++i) {
        // The checksum starts over the header and runs on through the rest, so it is computed
        // afresh for each try, as is the rest.
        uint8_t bcc = LinkBcc(header, h, 0xFFFF);
        if (!LinkConnect(ag))
            return false;
        // Sent without an end, because the rest written below belongs to the same telegram and
        // closes it.
        if (!LinkSendBlock(ag, header, h, false))
            return false;
        int k = 0;
        // A doubled DLE adds nothing to the BCC.
        auto put = [&](uint8_t b) {
            rest[k++] = b;
            if (b == DLE)
                rest[k++] = DLE;
            else
                bcc ^= b;
        };
        for (int j = 0; j < lead; ++j)
            put(0x00);
        for (int j = 0; j < paramLength; ++j)
            put(params[j]);
        for (int j = 0; j < dataLength; ++j)
            put(data[j]);
        rest[k++] = DLE;
        rest[k++] = ETX;
        // The closing DLE and ETX do enter the checksum: a running value of 0x00 becomes 0x10 ^
        // 0x03 = 0x13. The result bypasses put, so it is not doubled even if it equals DLE.
        rest[k++] = uint8_t(bcc ^ DLE ^ ETX);
        bool written = false;
        if (secrecy == JobSecrecy::Secret) {
            // The mask lives for this one write. The header sent before it holds lengths and
            // references, but no parameter or data bytes.
            TraceMask mask;
            written = ComTxBlock(linePort(ag), rest, k) != 0;
        } else {
            written = ComTxBlock(linePort(ag), rest, k) != 0;
        }
        if (!written)
            return false;
        sent = LinkExpectChar(ag, DLE);
    }
    if (!sent)
        return false;
    uint8_t confirmation[9] = {};
    if (!acceptFixed(ag, confirmation, lanBuild() ? 7 : 9))
        return false;
    // Counted up only after the confirmation, so a job repeated by sendRepeated keeps its number.
    // On wrapping, the count goes on at 1, as 0 is where the set-up starts.
    ++a.seqNo;
    if (a.seqNo == 0)
        a.seqNo = 1;
    return true;
}

// The entry for jobs that must survive a line fault or a change of partner: it restores log-on and
// connection as needed, then hands over to S7Auftrag.
bool S7VarAuftrag(S7& ag, uint8_t pduType, uint16_t paramLength, uint16_t dataLength, const uint8_t* params,
    const uint8_t* data, JobSecrecy secrecy)
{
    AdapterState& a = adapter();
    // The log-on wipes the adapter state and with it kPlcConnected, so the connection is opened
    // again below.
    if (ag.Fehler == status::TimeOut || ag.Fehler == status::Unexpected)
        S7LogOn(ag);
    if (a.connectedPartner != ag.PGNr) {
        // The old partner is released before partnerAddress changes, since the serial release
        // telegram carries that address. The flag is cleared afterwards even if the release
        // failed, so that the new partner is connected in any case.
        if (a.flags & kPlcConnected)
            PlcDisconnect(ag);
        a.partnerAddress = uint8_t(ag.PGNr);
        a.flags &= uint8_t(~kPlcConnected);
    }
    if (!(a.flags & kPlcConnected) && !PlcConnect(ag))
        return false;
    return S7Auftrag(ag, pduType, paramLength, dataLength, params, data, secrecy);
}

void S7TimeStampOf(int year, int month, int day, int hour, int minute, int second, int ms, uint8_t stamp[6])
{
    const S7Stamp s = S7StampOf(year, month, day, hour, minute, second, ms);
    std::copy(s.begin(), s.end(), stamp);
}

void S7TimeStamp(uint8_t stamp[6])
{
    const S7Stamp s = S7StampNow();
    std::copy(s.begin(), s.end(), stamp);
}

// Repeats the whole job on top of the tries inside S7Auftrag: with a repeat count of 3, a telegram
// that never gets its DLE goes out up to 9 times.
bool sendRepeated(S7& ag, uint8_t pduType, uint16_t paramLength, uint16_t dataLength, const uint8_t* params,
    const uint8_t* data, JobSecrecy secrecy)
{
    for (int32_t i = 0; i < attempts(); ++i) {
        if (S7Auftrag(ag, pduType, paramLength, dataLength, params, data, secrecy))
            return true;
        // The length would be the same on each further try.
        if (ag.Fehler == status::TooLong)
            return false;
    }
    return false;
}

bool answerRepeated(S7& ag, int paramCount, int dataMax, uint8_t* params, uint8_t* data, AnswerInfo* info)
{
    for (int32_t i = 0; i < attempts(); ++i) {
        if (S7Antwort(ag, 0, paramCount, dataMax, params, data, info))
            return true;
        // The PLC's refusal ends at once; a line fault is tried again.
        if (refusedByPlc(ag))
            return false;
    }
    return false;
}

} // namespace tarlon::s7

using namespace tarlon;
using namespace tarlon::s7;
namespace line = tarlon::drivers;

// The low byte of mode chooses the way: 1 opens the port without parity and leaves out the log-on,
// 2 logs on over a port that is already open, and other values open it with odd parity and log on.
// Answers 1 on success, otherwise 0 with Fehler at LineFailed, whatever status the log-on had set.
int32_t S5Init(S7* ag, int32_t mode)
{
    if (!ag)
        return 0;
    S7& r = *ag;
    r.Fehler = 0;
    const uint16_t port = linePort(r);
    const int low = mode & 0xFF;
    line::DriverSettings& settings = line::driverSettings();
    bool ok = false;
    if (low == 1) {
        if (line::ComOpen(port, settings.lineRate, 8, 'n', 1)) {
            if (!lanBuild()) {
                settings.charTimeout = 109;
                settings.answerTimeout = 545;
                settings.pollPause = 10;
                // Later steps depend on this: AdapterConnect takes the fixed sequence, and
                // PlcConnect sends 18 bytes instead of 22.
                r.LineMode = 1;
            }
            r.Fehler = 0;
            r.AGIstInitialisiert = 1;
            return 1;
        }
    } else if (low == 2) {
        ok = S7LogOn(r);
        if (!ok)
            line::ComClose(port);
    } else if (line::ComOpen(port, settings.lineRate, 8, 'o', 1)) {
        // Set before the log-on, which already runs with these timeouts and chooses its telegrams
        // by LineMode.
        if (!lanBuild()) {
            settings.charTimeout = 16;
            settings.answerTimeout = 136;
            settings.pollPause = 10;
            r.LineMode = 0;
        }
        ok = S7LogOn(r);
        if (!ok)
            line::ComClose(port);
    }
    if (ok) {
        r.Fehler = 0;
        r.AGIstInitialisiert = 1;
        return 1;
    }
    r.Fehler = status::LineFailed;
    r.AGIstInitialisiert = 0;
    return 0;
}

// Counterpart of S5Init. In each mode with a valid pointer, kLoggedOn and AGIstInitialisiert end
// up cleared, even when the log-off fails; the modes differ in whether the adapter is told and the
// port closed.
int32_t S5Exit(S7* ag, int32_t mode)
{
    if (!ag)
        return 0;
    S7& r = *ag;
    AdapterState& a = adapter();
    const uint16_t port = linePort(r);
    const int low = mode & 0xFF;
    // Closes the port without a word to the adapter.
    if (low == 2) {
        if (r.AGIstInitialisiert == 1) {
            line::ComClose(port);
            r.AGIstInitialisiert = 0;
        }
        a.flags &= uint8_t(~kLoggedOn);
        return 1;
    }
    // Logs off but leaves the port open.
    if (low == 1) {
        const bool ok = AdapterDisconnect(r);
        a.flags &= uint8_t(~kLoggedOn);
        if (r.AGIstInitialisiert == 1)
            r.AGIstInitialisiert = 0;
        return ok ? 1 : 0;
    }
    if (AdapterDisconnect(r)) {
        a.flags &= uint8_t(~kLoggedOn);
        if (r.AGIstInitialisiert == 1) {
            line::ComClose(port);
            r.AGIstInitialisiert = 0;
        }
        return 1;
    }
    if (r.AGIstInitialisiert == 1) {
        // After a failed log-off the port is closed for mode 0 only; other modes leave it open.
        if (mode == 0)
            line::ComClose(port);
        r.AGIstInitialisiert = 0;
    }
    a.flags &= uint8_t(~kLoggedOn);
    return 0;
}

int32_t S5InitPGBus(S7* ag)
{
    // PGNr indexes the station list, so addresses above 126 are turned away first. The answer
    // comes from the list of the last log-on, without any traffic on the line.
    if (!ag || ag->PGNr > 126)
        return 0;
    const AdapterState& a = adapter();
    return (a.flags & kStationsRead) && a.stations[ag->PGNr] == kStationPresent ? 1 : 0;
}

namespace {

// A programmer-command job of the CPU's run state and its 8-byte answer.
int32_t runStateJob(S7& r, const uint8_t* params, uint16_t n)
{
    if (!sendRepeated(r, 1, n, 0, params, nullptr))
        return 0;
    uint8_t answer[8] = {};
    // Unlike answerRepeated, this loop does not stop early when the PLC refuses; it uses up the
    // repeat count.
    for (int32_t i = 0; i < attempts(); ++i) {
        if (S7Antwort(r, 3, 8, 0, answer, nullptr))
            return 1;
    }
    return 0;
}

} // namespace

int32_t S5AGStop(S7* ag)
{
    if (!ag)
        return 0;
    // The 0x09 is the length of the name after it: P_PROGRAM has 9 letters, and 7 + 9 gives the 16
    // bytes passed on.
    static const uint8_t stop[16] = { 0x29, 0x00, 0x00, 0x00, 0x00, 0x00, 0x09, 'P', '_', 'P', 'R', 'O', 'G', 'R',
        'A', 'M' };
    return runStateJob(*ag, stop, 16);
}

int32_t S5AGStart(S7* ag)
{
    if (!ag)
        return 0;
    // Built like the stop job, with 11 bytes before the 9 letters, hence 20.
    static const uint8_t start[20] = { 0x28, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFD, 0x00, 0x00, 0x09, 'P', '_',
        'P', 'R', 'O', 'G', 'R', 'A', 'M' };
    return runStateJob(*ag, start, 20);
}

int32_t S5AGStartStopEx(S7* ag, int32_t kind)
{
    // Only the low 16 bits count, so 0x10001 starts the CPU just as 1 does. A null pointer is
    // caught by the functions called.
    switch (kind & 0xFFFF) {
    case 0:
        return S5AGStop(ag);
    case 1:
    case 2:
        return S5AGStart(ag);
    default:
        return 0;
    }
}

// The answer is 0 in every case, so it does not tell whether the line was cleared.
int32_t S5FlushCom(S7* ag)
{
    if (ag && ag->AGIstInitialisiert != 0)
        line::ComClr(linePort(*ag));
    return 0;
}
