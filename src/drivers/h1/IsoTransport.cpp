/*
 * Runs connection-oriented transport over raw frames, with the acknowledgement numbers, credits
 * and resend timers kept in the connection records. Callers' threads build a CR, DT or DR in a
 * connection's send frame; an arriving frame is matched to its connection by reference number,
 * buffered there, and worked on only in the timer service. That service advances each connection's
 * state, resends what stays unanswered, and reports through callbacks and events. The slot table
 * and the records are shared under one recursive lock. A sender must be set before anything can go
 * out, and the reference base before the first slot is given, since every own reference is base
 * plus slot.
 */
#include "drivers/h1/IsoTransport.h"

#include "drivers/h1/Signals.h"
#include "platform/LineClock.h"

#include <algorithm>
#include <cstring>

namespace tarlon::h1 {

namespace {

// The AK header with flow control confirmation, as a connection keeps it.
namespace ack {
// Offsets into the 19-byte AK header, which is copied to frame byte 19, so offset 1 lands on frame
// byte 20 and offset 7 on byte 26. The first 9 bytes form the plain AK; the rest echo the
// partner's window.
constexpr size_t Reference = 1;
constexpr size_t NextExpected = 3;
constexpr size_t OwnCredit = 7;
constexpr size_t LowerEdge = 11;
constexpr size_t PartnerCredit = 17;
constexpr uint8_t Template[19] = { 0x60, 0, 0, 0, 0, 0, 0, 0, 0, 0x8C, 0x08, 0, 0, 0, 0, 0, 0, 0, 0 };
} // namespace ack

constexpr uint8_t kH1Header[4] = { 0xFE, 0xFE, 0x03, 0x00 };
constexpr uint8_t kCrUserData[8] = { 0x53, 0x35, 0x10, 0x01, 0x03, 0x0F, 0x06, 0x0A };
constexpr uint8_t kRequestLead[8] = { 0x53, 0x35, 0x10, 0x01, 0x03, 0x0D, 0x03, 0x06 };
// The top bit of the DT number field marks the last DT of a unit, which leaves 31 bits for the
// number itself.
constexpr uint32_t kEndOfTsdu = 0x80000000u;
constexpr uint32_t kNumberMask = 0x7FFFFFFFu;
// At 55 ms a tick this is 385 ms; the timer compares with "greater than", so a resend comes after
// more than 7 ticks.
constexpr uint16_t kResendTicks = 7;
constexpr size_t kCrTpdu = 35 + 16;
constexpr size_t kAnswerHeaderAt = 26; // user data of a DT
// The answer code is byte 10 of the answer header, frame byte 36. The answer data follows the
// header at 26 + 16 = 42.
constexpr size_t kAnswerCode = kAnswerHeaderAt + 10;

uint32_t now()
{
    return platform::ComClock();
}

// Numbers wrap inside 31 bits: after 0x7FFFFFFF comes 0, never a value that would touch the end
// mark.
uint32_t successor(uint32_t n)
{
    return n >= kNumberMask ? 0 : n + 1;
}

void setOwnCredit(H1Connection& c, uint16_t credit)
{
    putBe16(c.AckHeader + ack::OwnCredit, credit);
}

uint16_t partnerCredit(const H1Connection& c)
{
    return be16(c.AckHeader + ack::PartnerCredit);
}

// How the request header of a job code reads, which job type the
// connection runs it as, and whether an answer follows.
struct RequestForm
{
    uint8_t bytes[6];
    int32_t jobType;
    int32_t stateAfter;
};

// A state of RequestSent makes the job wait for an answer, while RequestOnlySent ends it with the
// acknowledgement. Codes without a case of their own go into the third byte cut to 8 bits and stay
// the job type; 253 and 255 run as type 0.
RequestForm requestForm(int t)
{
    const uint8_t code = uint8_t(t);
    switch (t) {
    case 0: return { { 0x02, 0x02, 0x00, 0x04, 0x04, 0x04 }, 0, h1state::RequestSent };
    case 5:
    case 6:
    case 8:
    case 9: return { { 0x01, 0x02, code, 0x03, 0x04, 0x04 }, t, h1state::RequestSent };
    case 0x80: return { { 0x04, 0x02, 0x80, 0x03, 0x04, 0x04 }, 0x80, h1state::RequestSent };
    case 0x81: return { { 0x03, 0x02, 0x81, 0x03, 0x04, 0x04 }, 0x81, h1state::RequestSent };
    case 253: return { { 0x02, 0x02, 0x00, 0x00, 0x04, 0x04 }, 0, h1state::RequestOnlySent };
    case 254: return { { 0x02, 0x00, 0x00, 0x04, 0x04, 0x02 }, 254, h1state::RequestSent };
    case 255: return { { 0x02, 0x00, 0x00, 0x00, 0x04, 0x02 }, 0, h1state::RequestOnlySent };
    default: return { { 0x01, 0x02, code, 0x04, 0x04, 0x04 }, t, h1state::RequestSent };
    }
}

// Whether a DT with answer code h ends the answer of a job.
bool finalAnswer(uint8_t h, int32_t jobType)
{
    switch (h) {
    case 0x10:
    case 0x11:
    case 0x12:
    case 0x53:
    case 0xFE: return true;
    case 0x00: return jobType == 0x80;
    case 0x14: return false;
    default: return jobType == 5 || jobType == 8;
    }
}

// The signed difference keeps the order right across the wrap of the tick counter: 5 is later than
// 0xFFFFFFFE, because the difference is 7.
bool later(uint32_t tick, uint32_t t)
{
    return int32_t(tick - t) > 0;
}

} // namespace

// The length field counts 5 bytes ahead of the TPDU (LLC, network id, LI), hence the subtraction.
// An AK with LI 9 has length 14 and gives 9. Bytes beyond the length field, such as Ethernet
// padding, are accepted. A good frame has at least 22 bytes, so the destination reference at 20
// can be read.
int checkedTpduLength(const uint8_t* frame, size_t n)
{
    if (!frame || n < 20 || std::memcmp(frame + 14, kH1Header, 4) != 0)
        return -1;
    const size_t length = be16(frame + 12);
    const size_t li = frame[18];
    if (length < 8 || 14 + length > n || li < 3 || li + 5 > length)
        return -1;
    return int(length - 5);
}

IsoEngine::IsoEngine() = default;

void IsoEngine::setSender(FrameSender sender)
{
    std::lock_guard guard(m_lock);
    m_send = std::move(sender);
}

void IsoEngine::setPgName(const uint8_t name[8])
{
    std::lock_guard guard(m_lock);
    std::memcpy(m_pgName, name, 8);
}

// Only the first call has an effect: references in use are built on the base, and dispatchFrame
// could no longer match them if it moved.
void IsoEngine::setRefBaseOnce()
{
    std::lock_guard guard(m_lock);
    if (m_refBaseSet)
        return;
    // The low byte stays 0 to leave room for the slot: a tick ending in 0x3A gives base 0x3A00,
    // and slot 5 then has reference 0x3A05.
    m_refBase = uint16_t((platform::lineTickMs() & 0xFF) * 256);
    m_refBaseSet = true;
}

void IsoEngine::setGiveUpLimit(uint32_t ticks)
{
    std::lock_guard guard(m_lock);
    m_giveUpLimit = ticks;
}

void IsoEngine::setAbortFlag()
{
    std::lock_guard guard(m_lock);
    m_abortFlag = true;
}

// Fills the first 18 bytes; the caller writes LI and TPDU. n counts LI plus user data, so a DR
// with n = 6 gets length 11 and leaves as 25 bytes.
void IsoEngine::prepareFrame(H1Connection& c, uint8_t* frame, size_t n) const
{
    std::memcpy(frame, c.RemoteStation, 6);
    std::memcpy(frame + 6, c.OwnStation, 6);
    putBe16(frame + 12, uint16_t(5 + n));
    std::memcpy(frame + 14, kH1Header, 4);
}

int IsoEngine::sendFrame(const uint8_t* frame, size_t n)
{
    if (!m_send)
        return -1;
    return m_send(frame, kFrameHeader + n);
}

// Clearing Busy lets the next timer pass reach the SendFailed case, which reports the loss and
// tries a DR.
void IsoEngine::sendFailed(H1Connection& c)
{
    c.Error = h1error::SendFailed;
    c.State = h1state::SendFailed;
    c.Busy = 0;
}

// The TPDU stays in SendFrame and its length is noted, so the timer can send it again unchanged.
// SendFrame must therefore not be rewritten while a resend may still be due.
int IsoEngine::sendKept(H1Connection& c, size_t n)
{
    c.ResendLength = int32_t(n);
    putBe16(c.SendFrame + 12, uint16_t(5 + n));
    if (sendFrame(c.SendFrame, n) != 0) {
        sendFailed(c);
        return 0;
    }
    c.LastSendTick = now();
    return 1;
}

// Slot 0 means none and is never given out. Slots are taken upwards, and gaps are searched only
// once the highest is 255: with 3 as highest and slot 2 free, the next connection gets 4. Returns
// -1 when all 255 are taken.
int16_t IsoEngine::allocateSlot(H1Connection& c)
{
    std::lock_guard guard(m_lock);
    int index = -1;
    if (m_highestSlot < 255) {
        index = ++m_highestSlot;
    } else {
        for (int i = 1; i <= m_highestSlot; ++i) {
            if (!m_table[i]) {
                index = i;
                break;
            }
        }
    }
    if (index < 0)
        return -1;
    m_table[index] = &c;
    c.Slot = int16_t(index);
    c.OwnRef = uint16_t(m_refBase + index);
    return c.Slot;
}

// The table entry must be this very connection, so a stale slot number cannot evict another one.
// The highest slot drops by one at most, and empty entries may remain below it; the loops over the
// table skip them.
void IsoEngine::releaseSlot(H1Connection& c)
{
    std::lock_guard guard(m_lock);
    if (c.Slot > 0 && c.Slot <= 255 && m_table[c.Slot] == &c) {
        m_table[c.Slot] = nullptr;
        if (c.Slot == m_highestSlot)
            --m_highestSlot;
    }
    c.Slot = 0;
    c.OwnRef = 0;
}

// A connection that still has its slot keeps it and its reference when it connects again. Returns
// 1 once the CR is out; the connection counts as open only after a CC or AK with credit.
int IsoEngine::sendConnect(H1Connection& c)
{
    std::lock_guard guard(m_lock);
    if (c.Slot == 0 && allocateSlot(c) < 0) {
        c.Error = h1error::NoReference;
        return 0;
    }
    // With reference 0, fromPeer checks only the station address until the CC brings the partner's
    // reference.
    c.RemoteRef = 0;
    uint8_t* f = c.SendFrame;
    prepareFrame(c, f, kCrTpdu);
    // LI 35 covers bytes 19 to 53; the 16 bytes of user data follow at 54, so the frame ends after
    // byte 69.
    f[18] = 35;
    f[19] = tpdu::CR;
    putBe16(f + 20, 0);
    putBe16(f + 22, c.OwnRef);
    f[24] = 0x42; // class 4, extended formats
    f[25] = 0xC2;
    f[26] = 8;
    std::memcpy(f + 27, c.CalledTsap, 8);
    f[35] = 0xC1;
    f[36] = 8;
    std::memcpy(f + 37, c.CallingTsap, 8);
    const uint8_t options[9] = { 0xC0, 1, 0x0A, 0xC6, 1, 0x03, 0xC4, 1, 0x01 };
    std::memcpy(f + 45, options, sizeof options);
    std::memcpy(f + 54, kCrUserData, 8);
    std::memcpy(f + 62, m_pgName, 8);
    // A fresh header and SendSeq 0 restart the numbering in both directions and clear the
    // partner's credit.
    std::memcpy(c.AckHeader, ack::Template, sizeof ack::Template);
    c.SendSeq = 0;
    if (!sendKept(c, kCrTpdu)) {
        releaseSlot(c);
        return 0;
    }
    c.ResendInterval = kResendTicks;
    c.JobStartTick = now();
    c.Busy = 1;
    c.State = h1state::CrSent;
    return 1;
}

int IsoEngine::sendDisconnect(H1Connection& c, uint8_t why, int32_t state)
{
    std::lock_guard guard(m_lock);
    uint8_t* f = c.SendFrame;
    prepareFrame(c, f, 6);
    f[18] = 6;
    f[19] = tpdu::DR;
    putBe16(f + 20, c.RemoteRef);
    putBe16(f + 22, c.OwnRef);
    f[24] = why;
    // Drops a frame still buffered, so that an old answer is not processed after the DR, and frees
    // the area for the partner's reply.
    c.FrameWaiting = 0;
    if (!sendKept(c, 6))
        return 0;
    c.ResendInterval = kResendTicks;
    c.JobStartTick = now();
    c.Busy = 1;
    c.Connected = 0;
    c.State = state;
    return 1;
}

// The AK (LI 9), or with flow control confirmation (LI 19), from the
// connection's AK header.
int IsoEngine::sendAckTpdu(H1Connection& c, uint8_t li)
{
    std::lock_guard guard(m_lock);
    // Written at each send because the partner's reference is learned only after the header was
    // reset. The AK has a frame of its own, so the TPDU kept in SendFrame survives for a resend.
    putBe16(c.AckHeader + ack::Reference, c.RemoteRef);
    prepareFrame(c, c.AckFrame, li);
    c.AckFrame[18] = li;
    std::memcpy(c.AckFrame + 19, c.AckHeader, li);
    if (sendFrame(c.AckFrame, li) != 0) {
        sendFailed(c);
        return 0;
    }
    return 1;
}

int IsoEngine::sendAck(H1Connection& c)
{
    return sendAckTpdu(c, 9);
}

int IsoEngine::sendAckFcc(H1Connection& c)
{
    return sendAckTpdu(c, 19);
}

// Returns 1 when the request went out, 0 when refused or not sent; a busy connection refuses
// without setting Error. The request is copied, but the answer area is written by the timer
// service and must live until the job ends.
int IsoEngine::startJob(H1Connection& c, int jobCode, const uint8_t* request, AnswerArea* answer,
    uint16_t requestLength, int32_t capacity)
{
    std::lock_guard guard(m_lock);
    const RequestForm form = requestForm(jobCode);
    if (c.Busy)
        return 0;
    if (!c.Connected) {
        c.Error = h1error::NotConnected;
        return 0;
    }
    // One DT carries the request: what does not fit the frame is refused
    // before anything is sent.
    if (size_t(requestLength) > kMaxDtData || (requestLength > 0 && !request)) {
        c.Error = h1error::SendFailed;
        return 0;
    }
    c.AnswerCapacity = std::clamp<int32_t>(capacity, 0, int32_t(kAnswerRoom));
    c.AnswerBuffer = answer;
    c.AnswerCount = 0;
    c.JobType = form.jobType;
    if (m_jobEvent)
        m_jobEvent->reset();
    uint8_t* f = c.SendFrame;
    // A request of 10 bytes gives 7 + 16 + 10 = 33. The largest, 677 bytes, ends exactly at the
    // frame area's 719.
    const size_t n = 7 + kAnswerHeaderLength + requestLength;
    prepareFrame(c, f, n);
    f[18] = 7;
    f[19] = tpdu::DT;
    putBe16(f + 20, c.RemoteRef);
    putBe32(f + 22, kEndOfTsdu | uint32_t(c.SendSeq));
    std::memcpy(f + 26, kRequestLead, 8);
    std::memcpy(f + 34, form.bytes, 6);
    f[40] = 0;
    f[41] = 0;
    if (requestLength > 0)
        std::memcpy(f + 42, request, requestLength);
    c.JobDone = 0;
    // Set before the send, so that a failed send can replace it with SendFailed.
    c.State = form.stateAfter;
    if (!sendKept(c, n))
        return 0;
    c.ResendInterval = kResendTicks;
    // One credit lets the partner send the first answer DT; processDt takes it back with the final
    // one.
    setOwnCredit(c, 1);
    c.JobStartTick = now();
    c.Busy = 1;
    return 1;
}

// Waits for data without sending a request: the AK with credit 1 invites the partner's next DT.
// Data is stored from the start of the area, and the job runs as type 0.
int IsoEngine::receiveMore(H1Connection& c, AnswerArea* answer, int32_t capacity)
{
    std::lock_guard guard(m_lock);
    if (c.Busy)
        return 0;
    if (!c.Connected) {
        c.Error = h1error::NotConnected;
        return 0;
    }
    c.State = h1state::AnswerArriving;
    c.Busy = 1;
    c.AnswerBuffer = answer;
    c.AnswerCapacity = std::clamp<int32_t>(capacity, 0, int32_t(kAnswerRoom));
    c.AnswerCount = 0;
    c.JobType = 0;
    if (m_jobEvent)
        m_jobEvent->reset();
    setOwnCredit(c, 1);
    return sendAck(c);
}

bool IsoEngine::fromPeer(const H1Connection& c, const uint8_t* frame) const
{
    // Only the connection's remote station may speak on it, and once its
    // reference is known, only that reference (the TPDUs that carry one).
    if (std::memcmp(frame + 6, c.RemoteStation, 6) != 0)
        return false;
    const uint8_t code = frame[19] & 0xF0;
    // A CC also carries a source reference, but it is the one that introduces it. In DT and AK
    // those bytes hold a number.
    const bool carriesSource = code == tpdu::DR || code == tpdu::DC;
    if (carriesSource && c.RemoteRef != 0 && frame[18] >= 5 && be16(frame + 22) != c.RemoteRef)
        return false;
    return true;
}

void IsoEngine::replyUnknown(const uint8_t* frame, uint8_t code, uint8_t why)
{
    // The answer takes the frame's addresses and references crosswise.
    uint8_t reply[kFrameHeader + 6] {};
    // Only a DR carries a reason. For a DC the byte written at 24 lies beyond the sent length.
    const size_t n = code == tpdu::DR ? 6 : 5;
    std::memcpy(reply, frame + 6, 6);
    std::memcpy(reply + 6, frame, 6);
    putBe16(reply + 12, uint16_t(5 + n));
    std::memcpy(reply + 14, kH1Header, 4);
    reply[18] = uint8_t(n);
    reply[19] = code;
    reply[20] = frame[22];
    reply[21] = frame[23];
    reply[22] = frame[20];
    reply[23] = frame[21];
    reply[24] = why;
    sendFrame(reply, n);
}

// Only buffers the frame; the state machine runs later in timerService.
void IsoEngine::dispatchFrame(const uint8_t* frame, size_t n)
{
    const int tpduLength = checkedTpduLength(frame, n);
    if (tpduLength < 0)
        return;
    std::lock_guard guard(m_lock);
    // With base 0x3A00, reference 0x3A05 gives slot 5, while 0x1234 wraps to 0xD834 and matches
    // nothing. The unsigned wrap makes one range check enough.
    const uint16_t index = uint16_t(be16(frame + 20) - m_refBase);
    if (index >= 1 && index <= 255 && m_table[index] && fromPeer(*m_table[index], frame)) {
        H1Connection& c = *m_table[index];
        // One frame is held at a time; another that comes before the timer service has run is
        // dropped and left to the partner's resend.
        if (!c.FrameWaiting) {
            const size_t kept = std::min(n, kFrameArea);
            std::memcpy(c.ReceivedFrame, frame, kept);
            c.ReceivedLength = int32_t(kept);
            c.FrameWaiting = 1;
        }
        return;
    }
    // A frame for no connection of ours. Its references are needed for an
    // answer; a frame too short to hold them gets none.
    if (tpduLength < 5)
        return;
    switch (frame[19] & 0xF0) {
    case tpdu::DR: replyUnknown(frame, tpdu::DC, 0); break;
    // A DC gets no reply, as it already ends an exchange.
    case tpdu::DC: break;
    // An arriving CR ends here too: its destination reference is 0, which never maps to a slot
    // because the base is a multiple of 256.
    default: replyUnknown(frame, tpdu::DR, reason::UnknownReference); break;
    }
}

void IsoEngine::processCc(H1Connection& c, uint32_t)
{
    const uint8_t* f = c.ReceivedFrame;
    if (c.State == h1state::CrSent && f[18] >= 5 && uint16_t(be16(f + 20) - m_refBase) == uint16_t(c.Slot)) {
        c.RemoteRef = be16(f + 22);
        // The credit sits in the low half of the code byte: 0xD1 grants 1. With credit 0 the
        // connection stays busy until an AK brings credit.
        const uint16_t credit = f[19] & 0x0F;
        putBe16(c.AckHeader + ack::PartnerCredit, credit);
        if (credit != 0) {
            c.Connected = 1;
            c.Busy = 0;
            c.Error = 0;
        }
        sendAck(c);
        return;
    }
    replyUnknown(f, tpdu::DR, reason::CcUnexpected);
}

// Handles a DT by its number. With 5 expected, 5 is stored and acknowledged, 4 is only
// acknowledged again, and 6 makes the connection fatal, which the timer service turns into a
// disconnect.
void IsoEngine::processDt(H1Connection& c)
{
    const uint8_t* f = c.ReceivedFrame;
    if (!c.Connected) {
        sendDisconnect(c, reason::Normal, h1state::DrSent);
        return;
    }
    if (f[18] < 7 || c.ReceivedLength < int32_t(kDtDataOffset))
        return; // no room for the number and the answer header
    const uint32_t number = be32(f + 22) & kNumberMask;
    const uint32_t expected = be32(c.AckHeader + ack::NextExpected) & kNumberMask;
    if (number == expected) {
        if (c.State == h1state::RequestAcknowledged) {
            c.State = h1state::AnswerArriving;
            c.AnswerCount = 0;
        }
        // 28 is 5 bytes before the TPDU, 7 of DT header and 16 of answer header: length 38 means
        // 10 data bytes. Padding is thus not stored, and a length below 28 gives a negative count
        // that stores nothing.
        const int32_t d = int32_t(be16(f + 12)) - 28;
        const int32_t received = c.ReceivedLength - int32_t(kDtDataOffset);
        const int32_t capacity = c.AnswerBuffer ? c.AnswerCapacity : 0;
        if (d > received || c.AnswerCount + d > capacity) {
            // More than the answer area holds, or more than one frame of
            // this engine carries: the data of this DT is dropped and the
            // answer stays failed.
            c.Error = h1error::AnswerTooLong;
        } else if (d > 0) {
            std::memcpy(c.AnswerBuffer->data.data() + c.AnswerCount, f + kDtDataOffset, size_t(d));
            c.AnswerCount += d;
            // Type 6 is read while it arrives: the length grows with each DT, on top of what the
            // caller left in it, and the event wakes the reader. The final DT therefore does not
            // overwrite it.
            if (c.JobType == 6) {
                c.AnswerBuffer->length += d;
                if (m_streamEvent)
                    m_streamEvent->signal();
            }
        }
        const uint8_t h = f[kAnswerCode];
        const bool final = finalAnswer(h, c.JobType);
        // Here the code itself becomes data: a DT with 10 bytes adds 11 to the answer, if there is
        // room.
        if (h == 0x14 && c.JobType == 0x1A && c.AnswerBuffer && c.AnswerCount < capacity)
            c.AnswerBuffer->data[size_t(c.AnswerCount++)] = 0x14;
        if (final && c.AnswerBuffer) {
            if (c.JobType != 6)
                c.AnswerBuffer->length = c.AnswerCount;
            std::memcpy(c.AnswerBuffer->header.data(), f + kAnswerHeaderAt, kAnswerHeaderLength);
        }
        if (final && c.Error != h1error::AnswerTooLong)
            c.Error = 0;
        // Must precede the AKs below, since they carry this number as the acknowledgement.
        putBe32(c.AckHeader + ack::NextExpected, successor(number));
        if (final) {
            setOwnCredit(c, 0);
            // AnswerArriving, 22, becomes AnswerComplete, 23.
            c.State += 1;
        }
        // Without credit from the partner no new request could be sent, so the job stays busy
        // until processAk sees an AK that grants some.
        if (partnerCredit(c) != 0 && final) {
            c.Busy = 0;
            c.JobDone = 1;
            sendAck(c);
        } else {
            sendAck(c);
            sendAck(c);
        }
        return;
    }
    if (successor(number) == expected) {
        sendAck(c); // a repeated DT: acknowledged again, not stored twice
        return;
    }
    c.Busy = 0;
    c.Error = h1error::OutOfSequence;
    c.State = h1state::Fatal;
}

void IsoEngine::processAk(H1Connection& c, uint32_t t)
{
    const uint8_t* f = c.ReceivedFrame;
    if (c.State == h1state::Closed || c.State == h1state::DrSent)
        return;
    if (f[18] < 9 || c.ReceivedLength < 28)
        return;
    // Kept for the next sendAckFcc, which returns both values to the partner.
    std::memcpy(c.AckHeader + ack::PartnerCredit, f + 26, 2);
    std::memcpy(c.AckHeader + ack::LowerEdge, f + 22, 4);
    const uint16_t credit = be16(f + 26);
    const uint32_t acknowledged = be32(f + 22) & kNumberMask;
    if (!c.Connected) {
        if (c.State == h1state::CrSent && credit != 0) {
            c.Connected = 1;
            c.Busy = 0;
            c.Error = 0;
            sendAckFcc(c);
        }
        return;
    }
    // An AK names the next number the partner expects: request 3 is acknowledged by 4.
    const uint32_t next = successor(uint32_t(c.SendSeq));
    switch (c.State) {
    case h1state::RequestSent:
        if (acknowledged == next) {
            c.LastSendTick = t;
            c.ResendInterval = c.AnswerInterval;
            c.SendSeq = int32_t(next);
            // Nothing is left to resend. From here the timer only counts answer intervals until it
            // gives up.
            c.ResendLength = 0;
            c.State = h1state::RequestAcknowledged;
            sendAck(c);
        } else {
            sendAckFcc(c);
        }
        break;
    case h1state::RequestOnlySent:
        if (acknowledged == next) {
            c.ResendLength = 0;
            c.LastSendTick = t;
            c.ResendInterval = c.AnswerInterval;
            // Without credit SendSeq stays as it is, so a later AK with the same number still
            // matches and can end the job.
            if (credit != 0) {
                c.SendSeq = int32_t(next);
                c.Busy = 0;
                c.JobDone = 1;
                c.State = h1state::AnswerComplete;
            }
        } else {
            c.LastSendTick = t;
            c.ResendInterval = c.AnswerInterval;
            sendAckFcc(c);
        }
        break;
    case h1state::AnswerComplete:
        if (credit != 0 && c.Busy) {
            c.Busy = 0;
            c.JobDone = 1;
        }
        sendAckFcc(c);
        break;
    default:
        // An AK longer than 9 already carries a confirmation and is not confirmed in turn.
        if (f[18] <= 9)
            sendAckFcc(c);
        break;
    }
}

void IsoEngine::processFrame(H1Connection& c, uint32_t t)
{
    // The low half of the code byte may hold a credit and is masked off.
    switch (c.ReceivedFrame[19] & 0xF0) {
    case tpdu::CC: processCc(c, t); break;
    case tpdu::DR: {
        uint8_t* f = c.SendFrame;
        prepareFrame(c, f, 5);
        f[18] = 5;
        f[19] = tpdu::DC;
        putBe16(f + 20, c.RemoteRef);
        putBe16(f + 22, c.OwnRef);
        // If the DC cannot be sent, the SendFailed state stands. Otherwise serveConnection opens
        // the connection again after a short wait.
        if (sendKept(c, 5)) {
            c.Busy = 0;
            c.State = h1state::Disconnected;
            c.Connected = 0;
            c.DisconnectTick = t;
        }
        break;
    }
    case tpdu::DC:
        c.Connected = 0;
        c.State = h1state::Disconnected;
        c.DisconnectTick = t;
        c.Busy = 0;
        break;
    case tpdu::DT: processDt(c); break;
    case tpdu::AK: processAk(c, t); break;
    default: break;
    }
}

void IsoEngine::raise(H1Connection& c, int32_t code)
{
    c.EventCode = code;
    if (c.Callback)
        c.Callback(&c);
}

void IsoEngine::signalJob()
{
    if (m_jobEvent)
        m_jobEvent->signal();
}

// The callback sees the connection idle with its error; the DR afterwards makes it busy again, so
// that it is resent too.
void IsoEngine::giveUp(H1Connection& c)
{
    c.Busy = 0;
    c.Error = h1error::GaveUp;
    raise(c, h1event::GaveUp);
    sendDisconnect(c, reason::GaveUp, h1state::DrSent);
}

// The order matters: a waiting frame is processed before the timeouts, so an answer that has
// arrived can prevent a resend or a give-up in the same pass.
void IsoEngine::serveConnection(H1Connection& c, uint32_t t)
{
    // Without a target, the first connection served takes the flag.
    if (m_abortFlag && (!m_abortTarget || m_abortTarget == &c)) {
        c.Busy = 0;
        c.Error = 0;
        c.State = 0;
        c.Retries = 0;
        m_abortFlag = false;
    }
    if (c.FrameWaiting) {
        processFrame(c, t);
        c.FrameWaiting = 0;
    }
    // Processing may have stamped a tick later than t. Unsigned, 100 - 101 would be 0xFFFFFFFF and
    // look like a timeout at once.
    for (uint32_t* tick : { &c.DisconnectTick, &c.JobStartTick, &c.LastSendTick })
        if (later(*tick, t))
            *tick = t;
    if (c.Busy) {
        if (t - c.JobStartTick > m_giveUpLimit) {
            giveUp(c);
        } else if (t - c.LastSendTick > c.ResendInterval) {
            if (c.Retries > 5) {
                if (c.State == h1state::DrSent) {
                    c.Retries = 6;
                    c.Error = h1error::Disconnected;
                    raise(c, h1event::Disconnected);
                    sendDisconnect(c, reason::NoDisconnectConfirm, h1state::DrSent);
                } else {
                    giveUp(c);
                }
            } else {
                // A resend adds two to Retries, a mere wait one. From 0 that makes three resends,
                // with the fourth timeout giving up, or six waits, with the seventh.
                if (c.ResendLength != 0 && sendKept(c, size_t(c.ResendLength)))
                    ++c.Retries;
                ++c.Retries;
                c.LastSendTick = t;
            }
        }
        return;
    }
    switch (c.State) {
    // A connected, idle connection raises Connected on each pass, so the callback must expect
    // repeats.
    case h1state::Idle:
        if (c.Callback) {
            if (c.Connected)
                raise(c, h1event::Connected);
            else
                c.State = h1state::Fatal;
        }
        break;
    case h1state::CrSent:
        c.State = h1state::Idle;
        if (c.Callback) {
            raise(c, h1event::Connected);
            signalJob();
        }
        c.Retries = 0;
        break;
    case h1state::AnswerComplete:
        if (c.JobDone) {
            c.State = h1state::Idle;
            c.Retries = 0;
            signalJob();
            raise(c, h1event::AnswerComplete);
        }
        break;
    case h1state::Disconnected:
        // With 6 retries already counted, the new CR is not resent: its first timeout gives up. A
        // successful connect sets the count back to 0.
        c.Retries = 6;
        if (t - c.DisconnectTick > 3) {
            c.Error = h1error::Disconnected;
            if (c.Callback) {
                raise(c, h1event::Disconnected);
                signalJob();
            }
            sendConnect(c);
            // If no CR went out for want of a slot, the state is unchanged and this spaces the
            // next attempt.
            c.DisconnectTick = t;
        }
        break;
    case h1state::SendFailed:
    case h1state::Fatal:
        c.State = h1state::Idle;
        raise(c, h1event::Disconnected);
        signalJob();
        sendDisconnect(c, reason::Fatal, h1state::DrSent);
        c.Retries = 0;
        break;
    default: break;
    }
}

// Serves the table in turns. After more than one tick it stops, and the next call goes on at the
// kept position, so a slow connection does not shut out those behind it.
void IsoEngine::timerService()
{
    // The lock is recursive and would let a callback in the same thread enter again; m_inTimer
    // stops that.
    std::lock_guard guard(m_lock);
    if (m_inTimer)
        return;
    m_inTimer = true;
    const uint32_t start = now();
    if (m_position > m_highestSlot)
        m_position = 1;
    while (m_highestSlot >= 1 && m_position <= m_highestSlot) {
        if (H1Connection* c = m_table[m_position])
            serveConnection(*c, now());
        ++m_position;
        if (now() - start > 1)
            break;
    }
    m_inTimer = false;
}

} // namespace tarlon::h1
