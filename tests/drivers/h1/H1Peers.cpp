/*
 * Joins two frame devices in memory and plays the communication processor with a PLC behind it, so
 * that the H1 driver can be tested without hardware. A frame from the station passes through the
 * processor's loop to onFrame, which handles the connection, acknowledgements and credit and hands
 * data to job. That speaks AS511 over two byte channels to an emulated PLC server on a second
 * thread, and queues the PLC's answer as DT frames. The loop sends these one at a time, each after
 * the last was acknowledged and new credit was given. The transport state belongs to the
 * processor's thread and has no lock; the wire and the channels have their own.
 */
#include "H1Peers.h"

#include "drivers/h1/IsoTransport.h"
#include "emulator/engine/PgLink.h"

#include <chrono>
#include <cstring>

namespace tarlon::test {

using h1::be16;
using h1::be32;
using h1::putBe16;
using h1::putBe32;

namespace {

// Indexed by side. The devices and FrameWire::station() read the same table, so the address a test
// connects to is the one the device reports.
constexpr uint8_t kStations[2][6] = { { 0x02, 0, 0, 0, 0, 0x01 }, { 0x02, 0, 0, 0, 0, 0x02 } };

uint64_t nowMs()
{
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

// The wire.

struct FrameWire::Shared
{
    // Guards all the members below. The wire and its devices share ownership of this state, so a
    // device may outlive the wire that made it.
    std::mutex lock;
    std::condition_variable ready;
    std::deque<Frame> queue[2]; // frames waiting for side i
    std::vector<Frame> held[2]; // held back on their way to side i
    std::vector<Frame> log[2]; // sent from side i
    Fault fault;
};

namespace {

class WireEnd final : public h1::FrameDevice
{
public:
    WireEnd(std::shared_ptr<FrameWire::Shared> shared, int side)
        : m_shared(std::move(shared))
        , m_side(side)
    {
    }

    int receive(uint8_t* buffer, size_t capacity, int timeoutMs) override
    {
        std::unique_lock lock(m_shared->lock);
        auto& queue = m_shared->queue[m_side];
        // Both sides wait on one condition variable, so a wake-up may be meant for the other side;
        // the predicate looks at this side's queue alone. A time-out returns 0.
        if (!m_shared->ready.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !queue.empty(); }))
            return 0;
        Frame f = std::move(queue.front());
        queue.pop_front();
        // A frame longer than the buffer is cut to its capacity and the rest is lost, as the frame
        // has already left the queue.
        const size_t n = std::min(capacity, f.size());
        std::memcpy(buffer, f.data(), n);
        return int(n);
    }

    int send(const uint8_t* frame, size_t n) override
    {
        Frame f(frame, frame + n);
        FrameWire::Fault fault;
        {
            std::lock_guard lock(m_shared->lock);
            // The fault is copied under the lock and called without it. A fault that itself calls
            // setFault() or sentFrom() would otherwise lock the same mutex twice.
            fault = m_shared->fault;
        }
        const FrameFate fate = fault ? fault(m_side, f) : FrameFate::Pass;
        {
            std::lock_guard lock(m_shared->lock);
            const int to = 1 - m_side;
            auto& queue = m_shared->queue[to];
            auto& held = m_shared->held[to];
            switch (fate) {
            // The sender gets 0 as for a delivered frame and cannot see the loss. Dropped and held
            // frames return before the log, so sentFrom() does not list them.
            case FrameFate::Drop: return 0;
            case FrameFate::HoldBack: held.push_back(f); return 0;
            case FrameFate::Double: queue.push_back(f); [[fallthrough]];
            case FrameFate::Pass:
                queue.push_back(f);
                // Held frames follow the one that overtakes them: hold A, then pass B, and the
                // other side reads B, A. Without a later frame in that direction, A stays held.
                for (Frame& h : held)
                    queue.push_back(std::move(h));
                held.clear();
                break;
            }
            m_shared->log[m_side].push_back(f);
        }
        m_shared->ready.notify_all();
        return 0;
    }

    bool stationAddress(uint8_t out[6]) override
    {
        std::memcpy(out, kStations[m_side], 6);
        return true;
    }

private:
    std::shared_ptr<FrameWire::Shared> m_shared;
    int m_side;
};

} // namespace

FrameWire::FrameWire()
    : m_shared(std::make_shared<Shared>())
{
}

FrameWire::~FrameWire() = default;

std::unique_ptr<h1::FrameDevice> FrameWire::device(int side)
{
    return std::make_unique<WireEnd>(m_shared, side);
}

void FrameWire::setFault(Fault fault)
{
    // An empty fault lets frames pass. A send that has already made its copy still uses the former
    // one.
    std::lock_guard lock(m_shared->lock);
    m_shared->fault = std::move(fault);
}

std::vector<Frame> FrameWire::sentFrom(int side)
{
    std::lock_guard lock(m_shared->lock);
    return m_shared->log[side];
}

const uint8_t* FrameWire::station(int side)
{
    return kStations[side];
}

// The byte channel.

void ByteChannel::put(uint8_t c)
{
    {
        std::lock_guard lock(m_lock);
        m_bytes.push_back(c);
    }
    m_ready.notify_all();
}

bool ByteChannel::take(uint8_t* c, int timeoutMs)
{
    std::unique_lock lock(m_lock);
    // On a time-out the caller's byte is left as it was.
    if (!m_ready.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return !m_bytes.empty(); }))
        return false;
    *c = m_bytes.front();
    m_bytes.pop_front();
    return true;
}

bool ByteChannel::waiting()
{
    std::lock_guard lock(m_lock);
    return !m_bytes.empty();
}

// The processor.

namespace {

// The PLC's programming port on the two channels.
class ChannelLine final : public emulator::PgLine
{
public:
    ChannelLine(ByteChannel& in, ByteChannel& out)
        : m_in(in)
        , m_out(out)
    {
    }
    bool inputWaiting() override { return m_in.waiting(); }
    bool waitInput(int timeoutMs) override
    {
        // Counts sleeps and not the clock: a time-out of 10 ms means five sleeps of 2 ms, or
        // longer on a busy machine. The check after the loop catches a byte that came during the
        // last sleep, and is the whole test when the time-out is 0.
        for (int waited = 0; waited < timeoutMs; waited += 2) {
            if (m_in.waiting())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return m_in.waiting();
    }
    bool receive(uint8_t* c) override { return m_in.take(c, 1000); }
    bool transmit(uint8_t c) override
    {
        m_out.put(c);
        return true;
    }
    int lineState() override { return 0; }

private:
    ByteChannel& m_in;
    ByteChannel& m_out;
};

constexpr uint8_t STX = 0x02;
constexpr uint8_t ETX = 0x03;
constexpr uint8_t ACK = 0x06;
constexpr uint8_t DLE = 0x10;
constexpr uint8_t SYN = 0x16;
constexpr uint16_t kOwnRef = 0x4711;
constexpr size_t kChunk = 600;

struct Telegram
{
    // Both forms are kept because status bytes and lengths are judged on the plain one, while the
    // data goes on to the station in the raw one.
    Frame raw; // as on the line, DLE doubled
    Frame plain;
};

struct Answer
{
    // Goes to byte 36 of the last DT of the answer, which is byte 10 of the 16-byte header; a
    // request has its job code in the same place.
    uint8_t h;
    Frame data;
};

} // namespace

struct CpPeer::Impl
{
    CpPeer& owner;
    std::unique_ptr<h1::FrameDevice> device;
    emulator::EngineShared& plc;
    ByteChannel toPlc;
    ByteChannel fromPlc;
    std::thread plcThread;
    std::thread cpThread;
    std::atomic<bool> running { false };

    // Transport state, of the processor's thread only.
    uint8_t remote[6] {};
    uint16_t remoteRef = 0;
    bool connected = false;
    uint32_t expected = 0; // next DT number of the station
    // Number of the DT being sent or waiting for its acknowledgement; it moves on when the
    // acknowledgement arrives, not when the frame is sent.
    uint32_t sendSeq = 0;
    uint16_t peerCredit = 0;
    bool awaitingAck = false;
    Frame lastDt;
    uint64_t lastDtMs = 0;
    int resends = 0;
    std::deque<Frame> pending; // answer DTs to send
    bool pendingCreditAk = false;
    // Job state.
    bool series = false;
    // True from the PLC's consent to a write until the last part of its data has come.
    bool writing = false;
    Frame writeData;

    Impl(CpPeer& o, std::unique_ptr<h1::FrameDevice> d, emulator::EngineShared& p)
        : owner(o)
        , device(std::move(d))
        , plc(p)
    {
    }

    void send(Frame f)
    {
        device->send(f.data(), f.size());
    }

    // Builds a frame to the station with room for tpduLength bytes from byte 19 on; callers fill
    // in byte 18 and the rest. The length field counts from byte 14, so it is 5 more than
    // tpduLength: an AK of 9 bytes gives a frame of 28 bytes with 14 in that field.
    Frame frame(size_t tpduLength)
    {
        Frame f(19 + tpduLength, 0);
        std::memcpy(f.data(), remote, 6);
        uint8_t station[6];
        if (device->stationAddress(station))
            std::memcpy(f.data() + 6, station, 6);
        putBe16(f.data() + 12, uint16_t(5 + tpduLength));
        f[14] = 0xFE;
        f[15] = 0xFE;
        f[16] = 0x03;
        f[17] = 0x00;
        return f;
    }

    void sendAk(uint16_t credit)
    {
        Frame f = frame(9);
        f[18] = 9;
        f[19] = h1::tpdu::AK;
        putBe16(f.data() + 20, remoteRef);
        // An AK names the next DT wanted, not the last one received, so the same call also answers
        // a repeated DT.
        putBe32(f.data() + 22, expected);
        putBe16(f.data() + 26, credit);
        send(f);
    }

    void sendDisconnect(uint8_t code, uint16_t dst, uint8_t why)
    {
        Frame f = frame(code == h1::tpdu::DR ? 6 : 5);
        f[18] = uint8_t(f.size() - 19);
        f[19] = code;
        putBe16(f.data() + 20, dst);
        putBe16(f.data() + 22, kOwnRef);
        if (code == h1::tpdu::DR)
            f[24] = why;
        send(f);
    }

    void queueAnswer(const Answer& a, int job)
    {
        // Long answers go in several DTs; the ones before the last carry a
        // code that does not end the answer.
        const uint8_t between = job == 5 || job == 8 ? 0x14 : 0x00;
        size_t at = 0;
        // Runs at least once, so an answer without data still gives one DT with its status. 1300
        // bytes give DTs of 600, 600 and 100, with the status in the third. The DT number is left
        // out here and filled in by sendPending.
        do {
            const size_t n = std::min(kChunk, a.data.size() - at);
            const bool last = at + n == a.data.size();
            Frame f = frame(7 + 16 + n);
            f[18] = 7;
            f[19] = h1::tpdu::DT;
            putBe16(f.data() + 20, remoteRef);
            const uint8_t header[16] = { 0x53, 0x35, 0x10, 0x01, 0x03, 0x0E, 0x03, 0x07, 0x0F, 0x03, 0, 0, 0, 0, 0, 0 };
            std::memcpy(f.data() + 26, header, 16);
            f[36] = last ? a.h : between;
            if (n > 0) // an answer without data has no buffer to copy from
                std::memcpy(f.data() + 42, a.data.data() + at, n);
            pending.push_back(std::move(f));
            at += n;
        } while (at < a.data.size());
    }

    void sendPending()
    {
        if (awaitingAck || pending.empty() || peerCredit == 0)
            return;
        Frame f = std::move(pending.front());
        pending.pop_front();
        // The number is written when the frame goes out, and the copy in lastDt is taken after
        // that, so a resend carries the same number.
        putBe32(f.data() + 22, 0x80000000u | sendSeq);
        lastDt = f;
        awaitingAck = true;
        lastDtMs = nowMs();
        resends = 0;
        // Each DT uses up the credit, whatever its size was; the next one needs an AK that brings
        // new credit.
        peerCredit = 0;
        send(f);
    }

    // The programming device's side of AS511 towards the PLC.
    bool plcChar(uint8_t* c, int ms = 2000) { return fromPlc.take(c, ms); }
    bool expectPlc(uint8_t want)
    {
        uint8_t c = 0;
        return plcChar(&c) && c == want;
    }
    bool expectDleAck() { return expectPlc(DLE) && expectPlc(ACK); }

    // Takes one telegram from the PLC: STX, the bytes, DLE ETX, with DLE ACK sent after the start
    // and after the end. A doubled DLE is one data byte: 41 10 10 10 03 gives raw 41 10 10 and
    // plain 41 10. On a false return the telegram may be half filled.
    bool readTelegram(Telegram& t)
    {
        t = {};
        if (!expectPlc(STX))
            return false;
        toPlc.put(DLE);
        toPlc.put(ACK);
        for (;;) {
            uint8_t c = 0;
            if (!plcChar(&c))
                return false;
            if (c == DLE) {
                uint8_t next = 0;
                if (!plcChar(&next))
                    return false;
                if (next == ETX)
                    break;
                t.raw.push_back(DLE);
                t.raw.push_back(next);
                t.plain.push_back(next);
                continue;
            }
            t.raw.push_back(c);
            t.plain.push_back(c);
        }
        toPlc.put(DLE);
        toPlc.put(ACK);
        return true;
    }

    bool startPlcJob(uint8_t code, const Frame& data)
    {
        toPlc.put(STX);
        if (!expectDleAck())
            return false;
        toPlc.put(code);
        if (code == DLE)
            toPlc.put(DLE);
        // These two codes carry no data and the PLC sends no SYN telegram for them, so the
        // telegram ends right after the code.
        if (code == 0x80 || code == 0x81) {
            toPlc.put(DLE);
            toPlc.put(ETX);
            return expectDleAck();
        }
        Telegram accepted;
        if (!readTelegram(accepted) || accepted.plain != Frame { SYN })
            return false;
        // The request goes out as it came, so a DLE in it must already be doubled by the station.
        for (uint8_t b : data)
            toPlc.put(b);
        toPlc.put(DLE);
        toPlc.put(ETX);
        return expectDleAck();
    }

    static Frame withoutLead(const Telegram& t)
    {
        // Drops a leading 0x00, so 00 41 10 10 becomes 41 10 10. A telegram of the single byte
        // 0x00 stays whole.
        if (t.plain.size() > 1 && t.plain[0] == 0x00)
            return Frame(t.raw.begin() + 1, t.raw.end());
        return t.raw;
    }

    // Runs one request against the PLC on the processor's thread, so no frame is read and no DT
    // repeated until it returns. If the PLC fails at any step, it returns without queueing a
    // further answer, and the station has to notice by its own time-out.
    void job(const uint8_t* header, const uint8_t* data, size_t n)
    {
        // Counts each part of a long write too, not just the first request.
        ++owner.jobCount;
        const uint8_t code = header[10];
        const Frame request(data, data + n);
        Telegram t;
        // The parts of a long write: their form is in bytes 8 to 13.
        if (code == 0x00 && header[8] == 0x02) {
            const bool last = header[11] == 0x04;
            // Parts are collected until the last one, and go to the PLC as a single telegram: STX,
            // 0x00, the data, DLE ETX. The PLC has been waiting for it since it accepted the
            // write, so no new job is started.
            writeData.insert(writeData.end(), request.begin(), request.end());
            if (!last || !writing)
                return;
            writing = false;
            toPlc.put(STX);
            if (!expectDleAck())
                return;
            toPlc.put(0x00);
            for (uint8_t b : writeData)
                toPlc.put(b);
            toPlc.put(DLE);
            toPlc.put(ETX);
            if (!expectDleAck() || !readTelegram(t) || t.plain.empty())
                return;
            queueAnswer({ t.plain[0], {} }, code);
            return;
        }
        if (!startPlcJob(code, request) || !readTelegram(t) || t.plain.empty())
            return;
        const bool single = t.plain.size() == 1;
        switch (code) {
        case 0x80:
            // Within a series the status is 0x00, otherwise 0x53. The series flag is set by jobs
            // 0x14 and 0x15 and cleared by 0x81 or a new connection.
            queueAnswer({ series ? uint8_t(0x00) : uint8_t(0x53), withoutLead(t) }, code);
            return;
        case 0x81:
            series = false;
            queueAnswer({ t.plain[0], {} }, code);
            return;
        case 0x14:
        case 0x15:
            series = true;
            queueAnswer({ t.plain[0], {} }, code);
            return;
        case 5:
        case 8:
            queueAnswer({ t.plain[0], {} }, code);
            // A 9 means the PLC now expects the data, so the buffer is emptied and the parts
            // follow in later DTs. With another status the PLC's second telegram is passed on as a
            // second answer.
            if (t.plain[0] == 9) {
                writing = true;
                writeData.clear();
                return;
            }
            if (readTelegram(t) && !t.plain.empty())
                queueAnswer({ t.plain[0], {} }, code);
            return;
        default: break;
        }
        // These single bytes are a complete answer. Waiting for an end telegram after them would
        // time out and lose the status.
        if (single && (t.plain[0] == 0x10 || t.plain[0] == 0x11 || t.plain[0] == 0x12)) {
            queueAnswer({ t.plain[0], {} }, code);
            return;
        }
        Telegram end;
        if (!readTelegram(end) || end.plain.empty())
            return;
        // The PLC sends data first and status after it; the station gets both in one answer.
        queueAnswer({ end.plain[0], withoutLead(t) }, code);
    }

    void onFrame(const uint8_t* f, size_t n)
    {
        if (h1::checkedTpduLength(f, n) < 0)
            return;
        // The frame is read and dropped, so a CR in this time is not counted either. The loop's
        // own resends go on.
        if (owner.silent)
            return;
        const uint8_t code = f[19] & 0xF0;
        switch (code) {
        case h1::tpdu::CR: {
            ++owner.crCount;
            // Stored before the refusal, because frame() addresses the reply with it.
            std::memcpy(remote, f + 6, 6);
            const uint16_t srcRef = be16(f + 22);
            if (owner.refuseConnect) {
                sendDisconnect(h1::tpdu::DR, srcRef, 0x80);
                return;
            }
            remoteRef = srcRef;
            // A CR on an open connection starts afresh: numbers return to 0, and answers queued
            // for the old reference are thrown away.
            connected = true;
            expected = 0;
            sendSeq = 0;
            awaitingAck = false;
            pending.clear();
            series = writing = false;
            const bool noCredit = owner.ccWithoutCredit;
            Frame cc = frame(6);
            cc[18] = 6;
            // The low four bits of the CC hold the credit. With 0 there, the station must wait for
            // the AK sent below.
            cc[19] = uint8_t(h1::tpdu::CC | (noCredit ? 0 : 1));
            putBe16(cc.data() + 20, remoteRef);
            putBe16(cc.data() + 22, kOwnRef);
            cc[24] = 0x42;
            send(cc);
            peerCredit = 0;
            if (noCredit)
                sendAk(1);
            return;
        }
        case h1::tpdu::DR:
            sendDisconnect(h1::tpdu::DC, be16(f + 22), 0);
            connected = false;
            return;
        case h1::tpdu::DC: connected = false; return;
        case h1::tpdu::AK: {
            if (n < 28)
                return;
            const uint32_t acked = be32(f + 22) & 0x7FFFFFFF;
            peerCredit = be16(f + 26);
            // With DT 0 outstanding, an AK naming 1 settles it and sendSeq becomes 1. An AK with
            // another number changes just the credit. Numbers have 31 bits and return to 0 after
            // 0x7FFFFFFF.
            if (awaitingAck && acked == ((sendSeq + 1) & 0x7FFFFFFF)) {
                awaitingAck = false;
                sendSeq = (sendSeq + 1) & 0x7FFFFFFF;
            }
            return;
        }
        case h1::tpdu::DT: {
            if (!connected || n < 42)
                return;
            const uint32_t number = be32(f + 22) & 0x7FFFFFFF;
            // A DT that was already handled must not run its job twice, and one that is too early
            // is not run at all. Either way the AK repeats the number still wanted.
            if (number != expected) {
                sendAk(1); // repeated: acknowledged again
                return;
            }
            expected = (expected + 1) & 0x7FFFFFFF;
            // Acknowledged before the job, which may wait seconds for the PLC while the station's
            // own timer runs.
            sendAk(1);
            const size_t length = be16(f + 12);
            // The data starts at byte 42, which is 28 bytes into what the length field counts; a
            // field of 30 means two data bytes. The field is used and not n, as a short Ethernet
            // frame may be padded.
            job(f + 26, f + 42, length - 28);
            return;
        }
        default: return;
        }
    }

    void loop()
    {
        std::vector<uint8_t> buffer(h1::kMaxFrame);
        while (running) {
            // The short wait lets the resend timer and the queue be served when no frame comes.
            const int n = device->receive(buffer.data(), buffer.size(), 5);
            uint8_t own[6];
            if (n > 0 && device->stationAddress(own) && std::memcmp(buffer.data(), own, 6) == 0)
                onFrame(buffer.data(), size_t(n));
            // An unacknowledged DT is repeated every 300 ms, eight times at most. After that
            // awaitingAck stays set and holds back the queue until an AK or a new CR arrives.
            if (awaitingAck && nowMs() - lastDtMs > 300 && resends < 8) {
                ++resends;
                ++owner.resentDts;
                lastDtMs = nowMs();
                send(lastDt);
            }
            sendPending();
        }
    }
};

CpPeer::CpPeer(std::unique_ptr<h1::FrameDevice> device, emulator::EngineShared& plc)
    : m_impl(std::make_unique<Impl>(*this, std::move(device), plc))
{
}

CpPeer::~CpPeer()
{
    // The threads use the Impl by reference and must have ended before it is destroyed; destroying
    // a joinable std::thread would also end the program.
    stop();
}

void CpPeer::start()
{
    Impl& i = *m_impl;
    if (i.running)
        return;
    // Set before the threads start, as both loops end when they find it false.
    i.running = true;
    i.plcThread = std::thread([&i] {
        ChannelLine line(i.toPlc, i.fromPlc);
        emulator::As511Server server(i.plc, line, 1650);
        while (i.running) {
            if (line.waitInput(10))
                server.serve();
        }
    });
    i.cpThread = std::thread([&i] { i.loop(); });
}

void CpPeer::stop()
{
    Impl& i = *m_impl;
    // Both loops look at this flag between rounds, so a join may have to wait for a job in
    // progress. The joinable checks make a second stop harmless, such as the destructor's after an
    // explicit one.
    i.running = false;
    if (i.cpThread.joinable())
        i.cpThread.join();
    if (i.plcThread.joinable())
        i.plcThread.join();
}

} // namespace tarlon::test
