#pragma once

// H1 transport: ISO 8073 class 4 connections with extended formats, sent
// straight in IEEE 802.3 frames with LLC (SAP 0xFE, UI) and the inactive
// network layer. Only the active side: a connection is opened by a CR, and
// every CR that arrives is refused. One job at a time runs on a
// connection: the request in one DT, the answer in one or more DTs, with a
// window of one TPDU each way.
//
// The receive thread hands every frame to dispatchFrame and runs
// timerService after it and at least every 110 ms; frames are buffered per
// connection and processed, with all timers, in the timer service.
// Connects, jobs and disconnects start in callers' threads. One lock keeps
// the two apart; the receive thread calls the connection's callback with
// the lock held, so a callback must not call back into the engine.
//
// Time counts ticks of 55 ms (platform ComClock).

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

namespace tarlon::h1 {

class Event;

constexpr size_t kFrameArea = 719; // frame room of a connection: CR, DR, DC, DT and the received frame
constexpr size_t kAckArea = 119;
constexpr size_t kMaxFrame = 1514;
constexpr size_t kFrameHeader = 19; // Ethernet header, LLC, network layer id and LI
constexpr size_t kAnswerRoom = 100000;
constexpr size_t kAnswerHeaderLength = 16;
// The answer data one DT can carry: its frame copy ends at kFrameArea.
constexpr size_t kDtDataOffset = 42;
constexpr size_t kMaxDtData = kFrameArea - kDtDataOffset;
constexpr uint16_t kInitialGiveUpLimit = 4200;

namespace tpdu {
constexpr uint8_t CR = 0xE0;
constexpr uint8_t CC = 0xD0;
constexpr uint8_t DR = 0x80;
constexpr uint8_t DC = 0xC0;
constexpr uint8_t DT = 0xF0;
constexpr uint8_t AK = 0x60;
} // namespace tpdu

// Disconnect reasons.
namespace reason {
constexpr uint8_t Normal = 0x80;
constexpr uint8_t CcUnexpected = 0x81;
constexpr uint8_t Fatal = 0x85;
constexpr uint8_t NoDisconnectConfirm = 0x86;
constexpr uint8_t GaveUp = 0x87;
constexpr uint8_t UnknownReference = 0x88;
} // namespace reason

// Errors of a connection.
namespace h1error {
constexpr int32_t None = 0;
constexpr int32_t AnswerTooLong = 2;
constexpr int32_t GaveUp = -1;
constexpr int32_t NoAdapter = -2;
constexpr int32_t NoReference = -3;
constexpr int32_t Disconnected = -4;
constexpr int32_t NotConnected = -5;
constexpr int32_t SendFailed = -6;
constexpr int32_t OutOfSequence = -7;
} // namespace h1error

// The states of a connection.
namespace h1state {
constexpr int32_t Idle = 0;
constexpr int32_t CrSent = 1;
constexpr int32_t Closed = 4;
constexpr int32_t RequestSent = 20;
constexpr int32_t RequestAcknowledged = 21;
constexpr int32_t AnswerArriving = 22;
constexpr int32_t AnswerComplete = 23;
constexpr int32_t RequestOnlySent = 30;
constexpr int32_t DrSent = 50;
constexpr int32_t Disconnected = 60;
constexpr int32_t SendFailed = 200;
constexpr int32_t Fatal = 201;
} // namespace h1state

// Events given to a connection's callback.
namespace h1event {
constexpr int32_t Connected = 0;
constexpr int32_t AnswerComplete = 1;
constexpr int32_t GaveUp = -1;
constexpr int32_t Disconnected = -4;
} // namespace h1event

// The area an answer goes to: the data room, then the 16-byte answer header
// of the final DT and the count of answer data bytes.
struct AnswerArea
{
    std::array<uint8_t, kAnswerRoom> data {};
    std::array<uint8_t, kAnswerHeaderLength> header {};
    int32_t length = 0;
};

struct H1Connection
{
    int32_t Error = 0;
    int32_t Busy = 0; // a CR, DR or job is outstanding
    int32_t Initialised = 0;
    uint8_t OwnStation[6] {};
    uint8_t RemoteStation[6] {};
    uint8_t CallingTsap[8] {};
    uint8_t CalledTsap[8] {};
    int32_t EventCode = 0;
    uint16_t AnswerInterval = 0; // ticks for the answer once the request was acknowledged
    void (*Callback)(H1Connection*) = nullptr;
    int32_t JobType = 0;
    uint16_t OwnRef = 0;
    uint16_t RemoteRef = 0;
    int32_t Connected = 0;
    int32_t State = 0;
    int16_t Slot = 0; // index in the connection table, 0 none
    uint16_t Retries = 0;
    int32_t ResendLength = 0; // TPDU length of the kept frame, 0 nothing to resend
    uint32_t LastSendTick = 0;
    uint8_t AckHeader[19] {};
    uint8_t SendFrame[kFrameArea] {};
    int32_t FrameWaiting = 0;
    uint8_t ReceivedFrame[kFrameArea] {};
    int32_t ReceivedLength = 0; // bytes of ReceivedFrame that came from the wire
    uint8_t AckFrame[kAckArea] {};
    AnswerArea* AnswerBuffer = nullptr;
    int32_t AnswerCapacity = 0;
    int32_t AnswerCount = 0;
    int32_t JobDone = 0;
    uint32_t DisconnectTick = 0;
    uint16_t ResendInterval = 0;
    int32_t SendSeq = 0;
    uint32_t JobStartTick = 0;
};

class IsoEngine
{
public:
    // Sends a whole frame; 0 when the packet layer took it.
    using FrameSender = std::function<int(const uint8_t* frame, size_t n)>;

    IsoEngine();

    void setSender(FrameSender sender);
    // The one connection the abort flag resets (the PG connection).
    void setAbortTarget(H1Connection* c) { m_abortTarget = c; }
    void setJobEvent(Event* e) { m_jobEvent = e; }
    void setStreamEvent(Event* e) { m_streamEvent = e; }
    void setPgName(const uint8_t name[8]);
    // Set once per life of the library, at the first connect.
    void setRefBaseOnce();
    uint16_t refBase() const { return m_refBase; }
    void setGiveUpLimit(uint32_t ticks);
    void setAbortFlag();

    void dispatchFrame(const uint8_t* frame, size_t n);
    void timerService();

    int sendConnect(H1Connection& c);
    int sendDisconnect(H1Connection& c, uint8_t why, int32_t state);
    int sendAck(H1Connection& c);
    int sendAckFcc(H1Connection& c);
    int startJob(H1Connection& c, int jobCode, const uint8_t* request, AnswerArea* answer, uint16_t requestLength,
        int32_t capacity);
    int receiveMore(H1Connection& c, AnswerArea* answer, int32_t capacity);
    int16_t allocateSlot(H1Connection& c);
    void releaseSlot(H1Connection& c);

    // The connections in the table, for closing them all.
    template<typename F> void forEachConnection(F f)
    {
        for (int i = 1; i <= m_highestSlot; ++i)
            if (m_table[i])
                f(*m_table[i]);
    }
    int16_t highestSlot() const { return m_highestSlot; }

    // Callers read and change records under this lock.
    std::recursive_mutex& lock() { return m_lock; }

private:
    void prepareFrame(H1Connection& c, uint8_t* frame, size_t n) const;
    int sendKept(H1Connection& c, size_t n);
    int sendAckTpdu(H1Connection& c, uint8_t li);
    int sendFrame(const uint8_t* frame, size_t n);
    void sendFailed(H1Connection& c);
    void replyUnknown(const uint8_t* frame, uint8_t code, uint8_t why);
    bool fromPeer(const H1Connection& c, const uint8_t* frame) const;
    void processFrame(H1Connection& c, uint32_t now);
    void processCc(H1Connection& c, uint32_t now);
    void processDt(H1Connection& c);
    void processAk(H1Connection& c, uint32_t now);
    void serveConnection(H1Connection& c, uint32_t now);
    void giveUp(H1Connection& c);
    void raise(H1Connection& c, int32_t code);
    void signalJob();

    std::recursive_mutex m_lock;
    FrameSender m_send;
    std::array<H1Connection*, 256> m_table {};
    int16_t m_highestSlot = 0;
    uint16_t m_refBase = 0;
    bool m_refBaseSet = false;
    uint32_t m_giveUpLimit = kInitialGiveUpLimit;
    bool m_abortFlag = false;
    H1Connection* m_abortTarget = nullptr;
    int m_position = 1;
    bool m_inTimer = false;
    Event* m_jobEvent = nullptr;
    Event* m_streamEvent = nullptr;
    uint8_t m_pgName[8] {};
};

// Frame fields, big-endian on the wire.
inline uint16_t be16(const uint8_t* p)
{
    return uint16_t((p[0] << 8) | p[1]);
}
inline uint32_t be32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
inline void putBe16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
inline void putBe32(uint8_t* p, uint32_t v)
{
    putBe16(p, uint16_t(v >> 16));
    putBe16(p + 2, uint16_t(v));
}

// The checks every received frame passes before anything reads it: the H1
// header (LLC FE FE 03, inactive network layer), a length field that the
// received bytes cover, a TPDU header inside it that reaches the
// destination reference. The TPDU length (LI plus user data) of a good
// frame, or -1.
int checkedTpduLength(const uint8_t* frame, size_t n);

} // namespace tarlon::h1
