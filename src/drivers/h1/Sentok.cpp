/*
 * Offers a C interface on which a serial programming line to a PLC is imitated over an H1
 * connection. Characters the driver writes enter one ring; a worker thread plays the PLC's side of
 * the handshake, turns each request into an engine job on the PG connection and puts the answer
 * into a second ring for the driver to read. One Library object holds the engine, the adapter,
 * both rings and the worker, and is created by the first entry that needs it. Connection fields
 * and the answer area are shared with the engine under its lock, the rings have locks of their
 * own, and connectionLock keeps connects and closes apart.
 */
#include "drivers/h1/Sentok.h"

#include "drivers/h1/PacketIo.h"
#include "drivers/h1/Signals.h"
#include "platform/LineClock.h"
#include "platform/Ticks.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tarlon::h1 {

namespace {

constexpr uint8_t STX = 0x02;
constexpr uint8_t ETX = 0x03;
constexpr uint8_t EOT = 0x04;
constexpr uint8_t ACK = 0x06;
// Escapes control characters: DLE ETX ends a block, and a data byte of 0x10 travels as 0x10 0x10.
constexpr uint8_t DLE = 0x10;
constexpr uint8_t SYN = 0x16;

// One slot stays free to tell full from empty, so a ring holds 69999 characters.
constexpr int32_t kRingSize = 70000;
constexpr uint32_t kTakeWaitMs = 10000;
constexpr int32_t kPartSize = 256;
// Exactly eight bytes without a terminating zero, used for both TSAPs of the PG connection.
constexpr uint8_t kPgTsap[8] = { 'S', '5', 'P', 'G', 'C', 'O', 'N', 'N' };

// A character ring between the driver's thread and the PG line's worker.
class Ring
{
public:
    // The ring keeps a reference, so the event must outlive it; Library declares its events before
    // its rings for this reason.
    explicit Ring(Event& event)
        : m_event(event)
        , m_bytes(size_t(kRingSize))
    {
    }

    // Refused when the ring is full, so that nothing waiting is lost. The
    // event is set under the ring's lock: a reader that takes the last
    // character resets it under the same lock, so the event is never left
    // set for a character already taken (the PG line would take it for a
    // new write of the driver and give its job up).
    bool put(uint8_t c)
    {
        std::lock_guard guard(m_lock);
        // With m_read at 0 and m_write at 69999, next wraps to 0 and the character is refused.
        const int32_t next = (m_write + 1) % kRingSize;
        if (next == m_read)
            return false;
        m_bytes[size_t(m_write)] = c;
        m_write = next;
        m_event.signal();
        return true;
    }

    // Hands over one character, waiting at most once. False means a time-out, a wake-up without a
    // character, or stopping with nothing left to read; characters already waiting are still
    // delivered while stopping.
    bool take(uint8_t* c, uint32_t waitMs, const std::atomic<bool>* stopping = nullptr)
    {
        std::unique_lock guard(m_lock);
        if (m_read == m_write) {
            if (stopping && *stopping)
                return false;
            // The reset happens under the lock, so a put that slips in after the unlock sets the
            // event again and the wait returns at once.
            m_event.reset();
            guard.unlock();
            m_event.wait(waitMs);
            guard.lock();
            // purgeLine, clearRings and the destructor set the event without adding a character.
            // That ends the wait early instead of starting another one.
            if (m_read == m_write) {
                m_event.reset();
                return false;
            }
        }
        *c = m_bytes[size_t(m_read)];
        m_read = (m_read + 1) % kRingSize;
        if (m_read == m_write)
            m_event.reset();
        return true;
    }

    bool empty()
    {
        std::lock_guard guard(m_lock);
        return m_read == m_write;
    }

    // Leaves the event alone; the callers reset or signal it, depending on whether a waiting
    // reader should wake.
    void clear()
    {
        std::lock_guard guard(m_lock);
        m_read = m_write = 0;
    }

    // Positions back to 0 when nothing waits (before an answer).
    void rewindIfEmpty()
    {
        std::lock_guard guard(m_lock);
        if (m_read == m_write)
            m_read = m_write = 0;
    }

private:
    Event& m_event;
    std::mutex m_lock;
    std::vector<uint8_t> m_bytes;
    int32_t m_read = 0;
    int32_t m_write = 0;
};

void noEvent(H1Connection*) {}

// The library's state in this process.
class Library
{
public:
    Library();
    ~Library();

    // The order of these members matters: packets and the rings refer to members declared above
    // them, and destruction runs in reverse.
    IsoEngine engine;
    PacketIo packets { engine };
    Event toDriverEvent;
    Event fromDriverEvent;
    Event jobEvent;
    Event streamEvent;
    Ring toDriver { toDriverEvent };
    Ring fromDriver { fromDriverEvent };
    // While this is 0, readJob turns requests down even though characters can still enter the
    // ring.
    std::atomic<int32_t> openCount { 0 };
    std::atomic<int32_t> lineTimeOut { 10000 };
    std::mutex connectionLock; // one connect or close at a time

    H1Connection pg;

    int32_t init(H1Connection& c, const uint8_t* station, const uint8_t* calling, const uint8_t* called);
    int32_t exit(H1Connection& c);
    int32_t exitAll();
    int32_t initPg(const uint8_t* station, const char* name);
    int32_t exitPg();
    void clearRings();
    void purgeLine();

private:
    // The PG line: the PLC side of AS511 towards the driver.
    void worker();
    bool toDriverChar(uint8_t c) { return toDriver.put(c); }
    bool fromDriverChar(uint8_t* c) { return fromDriver.take(c, kTakeWaitMs, &m_stopping); }
    // The character is consumed even when it is not the wanted one, so a failed handshake cannot
    // be retried from the same spot.
    bool expect(uint8_t want)
    {
        uint8_t c = 0;
        return fromDriverChar(&c) && c == want;
    }
    bool expectDleAck() { return expect(DLE) && expect(ACK); }
    bool toDriverDle(uint8_t c) { return toDriverChar(DLE) && toDriverChar(c); }
    bool toDriverData(uint8_t c) { return c == DLE ? toDriverDle(DLE) : toDriverChar(c); }

    bool readJob();
    bool sendJobRequest();
    bool sendPart(int code, const uint8_t* data, int32_t n);
    bool waitJob(bool detectAbandon);
    bool busyWait();
    bool finalTelegram(uint8_t h);
    bool deliverAnswer();
    bool streamAnswer();
    bool multiPartWrite();
    int followUp();
    uint8_t answerCode();

    std::thread m_worker;
    // m_run ends the worker's outer loop, whereas m_stopping makes the waits inside a job give up.
    // The destructor needs both, or it would sit out a running job.
    std::atomic<bool> m_run { false };
    std::atomic<bool> m_stopping { false };
    Event m_stopEvent;
    std::atomic<bool> m_ended { false };
    // Serves twice per job: readJob collects the request here, then the engine writes the answer
    // into it.
    AnswerArea m_area;
    uint8_t m_job = 0;
    int32_t m_requestLength = 0;
};

Library::Library()
{
    engine.setSender([this](const uint8_t* frame, size_t n) { return packets.sendPacket(frame, n); });
    engine.setJobEvent(&jobEvent);
    engine.setStreamEvent(&streamEvent);
    engine.setAbortTarget(&pg);
    packets.findAdapter();
    // Set before the thread starts, because a worker that found it false would end at once. The
    // thread comes last, as it uses everything prepared above.
    m_run = true;
    m_worker = std::thread([this] { worker(); });
}

Library::~Library()
{
    m_stopping = true;
    m_run = false;
    // The worker may be between two waits: wake it until it has ended.
    while (!m_ended) {
        // Signalled repeatedly because take() resets the event before it waits and could swallow a
        // single wake-up.
        m_stopEvent.signal();
        fromDriverEvent.signal();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (m_worker.joinable())
        m_worker.join();
    // The connections are closed after the join, when the worker can no longer start a job on pg.
    exitAll();
}

// A purge of the line drops what the driver has not read yet. What it has
// written is on its way to the PLC already, as on a serial line: the PG
// line still takes it (the closing handshake of the job just ended, say).
// The PG line is woken, so that a job it waits for is given up.
void Library::purgeLine()
{
    toDriver.clear();
    toDriverEvent.reset();
    fromDriverEvent.signal();
}

void Library::clearRings()
{
    toDriver.clear();
    toDriverEvent.reset();
    fromDriver.clear();
    fromDriverEvent.signal(); // wakes the PG line: a job waited for is abandoned
}

// Returns 1 once the connect request is sent, which does not mean that the partner has accepted
// it. An already initialised connection gives 0 and is left as it was.
int32_t Library::init(H1Connection& c, const uint8_t* station, const uint8_t* calling, const uint8_t* called)
{
    std::lock_guard serial(connectionLock);
    {
        std::lock_guard guard(engine.lock());
        if (c.Initialised)
            return 0;
    }
    engine.setRefBaseOnce();
    {
        std::lock_guard guard(engine.lock());
        std::memcpy(c.RemoteStation, station, 6);
        std::memcpy(c.CallingTsap, calling, 8);
        std::memcpy(c.CalledTsap, called, 8);
    }
    if (!packets.openAdapter()) {
        std::lock_guard guard(engine.lock());
        c.Error = h1error::NoAdapter;
        return 0;
    }
    {
        std::lock_guard guard(engine.lock());
        c.Initialised = 1;
        // A failure takes back both steps made so far: the Initialised mark and the adapter use
        // from openAdapter.
        if (packets.queryStationAddress(c.OwnStation) != 0 || !engine.sendConnect(c)) {
            c.Initialised = 0;
            packets.releaseAdapter();
            return 0;
        }
        c.AnswerInterval = 16;
    }
    platform::lineSleepMs(10 * platform::kTickMs);
    return 1;
}

// Does not take connectionLock itself, because exitAll and initPg call it while holding that
// non-recursive mutex.
int32_t Library::exit(H1Connection& c)
{
    {
        std::lock_guard guard(engine.lock());
        if (!c.Initialised)
            return 0;
        // A disconnect goes out only on an established connection; one still connecting just loses
        // its slot.
        if (c.Connected) {
            engine.sendDisconnect(c, reason::Normal, h1state::Closed);
            c.AckHeader[7] = 0;
            c.AckHeader[8] = 1;
            engine.sendAck(c);
        }
        engine.releaseSlot(c);
        c.Initialised = 0;
        c.Busy = 0;
        c.Connected = 0;
    }
    // The DR leaves before the adapter is released.
    platform::lineSleepMs(1500);
    packets.releaseAdapter();
    return 1;
}

int32_t Library::exitAll()
{
    std::lock_guard serial(connectionLock);
    // Pointers are gathered first and closed afterwards: exit() takes the engine's lock itself,
    // and it releases slots, which would disturb the walk over the connections.
    std::vector<H1Connection*> open;
    {
        std::lock_guard guard(engine.lock());
        engine.forEachConnection([&](H1Connection& c) { open.push_back(&c); });
    }
    for (H1Connection* c : open)
        exit(*c);
    // Drops uses of the adapter that no closed connection gave back.
    packets.closeAll();
    return 1;
}

// Gives 0 when connected, -1 when no connection came about in time and -2 when the attempt could
// not start. An existing PG connection is closed first, even if the new attempt then fails.
int32_t Library::initPg(const uint8_t* station, const char* name)
{
    std::lock_guard serial(connectionLock);
    engine.setRefBaseOnce();
    bool open = false;
    {
        std::lock_guard guard(engine.lock());
        open = pg.Initialised != 0;
    }
    if (open)
        exit(pg);
    // "PG7" becomes those three characters and five blanks, a longer name is cut after eight, and
    // a null name gives eight blanks.
    uint8_t pgName[8];
    std::memset(pgName, ' ', 8);
    // A name shorter than eight characters is padded with blanks.
    for (size_t i = 0; name && i < 8 && name[i]; ++i)
        pgName[i] = uint8_t(name[i]);
    engine.setPgName(pgName);
    {
        std::lock_guard guard(engine.lock());
        if (station)
            std::memcpy(pg.RemoteStation, station, 6);
        std::memcpy(pg.CallingTsap, kPgTsap, 8);
        std::memcpy(pg.CalledTsap, kPgTsap, 8);
        pg.Error = 0;
    }
    if (!station || !packets.openAdapter())
        return -2;
    {
        std::lock_guard guard(engine.lock());
        pg.Callback = noEvent;
        pg.Initialised = 1;
        if (packets.queryStationAddress(pg.OwnStation) != 0 || !engine.sendConnect(pg)) {
            pg.Initialised = 0;
            packets.releaseAdapter();
            return -2;
        }
        pg.AnswerInterval = 16;
    }
    // Ten looks one second apart, about ten seconds in all. The lock is taken after the sleep, so
    // the engine can process the partner's reply in between.
    for (int i = 0; i < 10; ++i) {
        platform::lineSleepMs(1000);
        std::lock_guard guard(engine.lock());
        // Connected, not only idle: a partner that refused with a DR leaves
        // the connection idle without error for a moment.
        if (!pg.Busy && pg.Error == 0 && pg.Connected)
            return 0;
    }
    // Also gives back the adapter use, so a failed attempt leaves no count behind.
    exit(pg);
    return -1;
}

int32_t Library::exitPg()
{
    {
        std::lock_guard guard(engine.lock());
        if (!pg.Initialised)
            return -1;
    }
    exit(pg);
    return 0;
}

// Takes one request from the driver: STX, the job byte, then a data block closed by DLE ETX or DLE
// EOT, with DLE ACK exchanged between the steps. Jobs 0x80 and 0x81 have no data block and leave
// m_requestLength at 0. False means the request is dropped and the worker starts afresh.
bool Library::readJob()
{
    m_requestLength = 0;
    uint8_t c = 0;
    // A stray character is swallowed here one call at a time, which brings the line back in step
    // at the next STX.
    if (!fromDriverChar(&c) || c != STX || openCount <= 0)
        return false;
    if (!toDriverDle(ACK) || !fromDriverChar(&m_job))
        return false;
    if (m_job == DLE && !expect(DLE))
        return false;
    if (m_job == 0x80 || m_job == 0x81) {
        uint8_t end = 0;
        return expect(DLE) && fromDriverChar(&end) && (end == ETX || end == EOT) && toDriverDle(ACK);
    }
    if (!toDriverChar(STX) || !expectDleAck() || !toDriverChar(SYN) || !toDriverDle(ETX) || !expectDleAck())
        return false;
    int32_t n = 0;
    for (;;) {
        if (!fromDriverChar(&c))
            return false;
        if (c == DLE) {
            uint8_t next = 0;
            if (!fromDriverChar(&next))
                return false;
            if (next == ETX || next == EOT)
                break;
            // Both bytes of a DLE pair are stored, so a data byte 0x10 takes two places in the
            // request and needs room for two.
            if (n + 2 > int32_t(kAnswerRoom))
                return false; // more than the job buffer holds
            m_area.data[size_t(n++)] = c;
            m_area.data[size_t(n++)] = next;
            continue;
        }
        if (n + 1 > int32_t(kAnswerRoom))
            return false;
        m_area.data[size_t(n++)] = c;
    }
    if (!toDriverDle(ACK))
        return false;
    m_requestLength = n;
    return true;
}

bool Library::sendJobRequest()
{
    // Job 0x80 gets far longer limits than the rest; waitJob matches this with ten minutes against
    // ten seconds.
    const bool status = m_job == 0x80;
    {
        std::lock_guard guard(engine.lock());
        pg.AnswerInterval = status ? 11400 : 190;
        m_area.length = 0;
    }
    engine.setGiveUpLimit(status ? 20000 : 2400);
    // The request leaves the buffer before the answer comes into it.
    std::vector<uint8_t> request(m_area.data.begin(), m_area.data.begin() + m_requestLength);
    return engine.startJob(pg, m_job, request.data(), &m_area, uint16_t(std::min<int32_t>(m_requestLength, 0xFFFF)),
               int32_t(kAnswerRoom))
        == 1;
}

// Polls until the engine clears Busy and reports whether the job ended without an error. An error
// ends the wait even while Busy is still set.
bool Library::busyWait()
{
    for (;;) {
        {
            std::lock_guard guard(engine.lock());
            if (!pg.Busy)
                return pg.Error == 0;
            if (pg.Error != 0)
                return false;
        }
        if (m_stopping)
            return false;
        platform::lineSleepMs(1);
    }
}

// With detectAbandon, anything on the driver's side of the line cancels the job, since a driver
// waiting for an answer has no reason to write. multiPartWrite passes false between parts, where
// more characters are normal.
bool Library::waitJob(bool detectAbandon)
{
    if (detectAbandon) {
        // The result is the index of the event that fired, negative on a time-out. A time-out
        // gives up job 0x80 only; for other jobs busyWait still decides.
        const int hit = Event::waitAny({ &jobEvent, &fromDriverEvent }, m_job == 0x80 ? 600000 : 10000);
        if (hit == 1) {
            // The driver wrote again: it gave the job up.
            engine.setAbortFlag();
            if (!m_stopping)
                jobEvent.wait(2000);
            return false;
        }
        if (hit < 0 && m_job == 0x80) {
            engine.setAbortFlag();
            jobEvent.wait(10);
            return false;
        }
    } else {
        Event::waitAny({ &jobEvent, &m_stopEvent }, 10000);
    }
    return busyWait();
}

uint8_t Library::answerCode()
{
    std::lock_guard guard(engine.lock());
    return m_area.header[10];
}

// Closes a job with a short block: STX, the code, DLE ETX, each end confirmed by DLE ACK. A code
// of 0x10 is doubled; code 0xFE is followed by two more header bytes.
bool Library::finalTelegram(uint8_t h)
{
    if (!toDriverChar(STX) || !expectDleAck() || !toDriverData(h))
        return false;
    if (h == 0xFE) {
        std::lock_guard guard(engine.lock());
        if (!toDriverChar(m_area.header[12]) || !toDriverChar(m_area.header[13]))
            return false;
    }
    return toDriverDle(ETX) && expectDleAck();
}

bool Library::deliverAnswer()
{
    const uint8_t h = answerCode();
    // Code 0 ends the PG connection and empties both rings instead of sending anything to the
    // driver.
    if (h == 0) {
        exitPg();
        clearRings();
        return true;
    }
    // Copied out so that the handshake with the driver, which may wait for seconds, runs without
    // the engine's lock.
    std::vector<uint8_t> answer;
    {
        std::lock_guard guard(engine.lock());
        const int32_t n = std::clamp<int32_t>(m_area.length, 0, int32_t(kAnswerRoom));
        answer.assign(m_area.data.begin(), m_area.data.begin() + n);
    }
    if (!answer.empty()) {
        if (!toDriverChar(STX) || !expectDleAck())
            return false;
        toDriver.rewindIfEmpty();
        // A one-byte answer to these four jobs goes out bare; otherwise a 0x00 precedes the data.
        // A single byte 0x41 is sent as 41 for job 5 but as 00 41 for job 6 or 7.
        const bool single = answer.size() == 1 && (m_job == 0x1A || m_job == 5 || m_job == 8 || m_job == 9);
        if (h == 0x53) {
            if (!toDriverChar(0xFF))
                return false;
        } else if (!single && !toDriverChar(0x00)) {
            return false;
        }
        for (uint8_t b : answer)
            if (!toDriverChar(b))
                return false;
        if (!toDriverDle(ETX) || !expectDleAck())
            return false;
        // A 0xFF block is complete in itself, so no closing code follows it.
        if (h == 0x53)
            return true;
    }
    return finalTelegram(h);
}

// Passes the answer on while it is still arriving, instead of waiting for its end as deliverAnswer
// does.
bool Library::streamAnswer()
{
    bool started = false;
    // Counts the bytes already handed over. If the length grows from 100 to 250, the next pass
    // sends bytes 100 to 249.
    int32_t passed = 0;
    auto pass = [&]() -> bool {
        std::vector<uint8_t> bytes;
        {
            std::lock_guard guard(engine.lock());
            const int32_t n = std::clamp<int32_t>(m_area.length, 0, int32_t(kAnswerRoom));
            if (n > passed)
                bytes.assign(m_area.data.begin() + passed, m_area.data.begin() + n);
            passed = std::max(passed, n);
        }
        if (bytes.empty())
            return true;
        if (!started) {
            if (!toDriverChar(STX) || !expectDleAck())
                return false;
            toDriver.rewindIfEmpty();
            if (!toDriverChar(0x00))
                return false;
            started = true;
        }
        for (uint8_t b : bytes)
            if (!toDriverChar(b))
                return false;
        return true;
    };
    for (;;) {
        // The five seconds run anew after every event, so they limit a gap in the stream, not its
        // total length.
        const int hit = Event::waitAny({ &fromDriverEvent, &streamEvent, &jobEvent }, 5000);
        switch (hit) {
        case 0:
            engine.setAbortFlag();
            if (!m_stopping)
                jobEvent.wait(2000);
            return false;
        case 1:
            if (!pass())
                return false;
            break;
        case 2: {
            {
                std::lock_guard guard(engine.lock());
                if (pg.Error != 0)
                    return false; // the transport failed: the driver's time-out reports it
            }
            // Fetches what arrived after the last stream event, before the block is closed.
            if (!pass())
                return false;
            // Without data no block was opened, so there is none to close and just the final code
            // follows.
            if (started && (!toDriverDle(ETX) || !expectDleAck()))
                return false;
            return finalTelegram(answerCode());
        }
        default:
            busyWait();
            return false;
        }
    }
}

// Clears the answer length first, so that an earlier answer is not mistaken for the reply to this
// part.
bool Library::sendPart(int code, const uint8_t* data, int32_t n)
{
    {
        std::lock_guard guard(engine.lock());
        m_area.length = 0;
    }
    return engine.startJob(pg, code, data, &m_area, uint16_t(n), int32_t(kAnswerRoom)) == 1;
}

// Splits the driver's data into parts of 256 bytes. 600 bytes go out as 253 (256 bytes), 255 (256
// bytes) and 254 (88 bytes); up to 256 bytes go out as one part with code 0.
bool Library::multiPartWrite()
{
    if (!expect(STX) || !toDriverDle(ACK) || !expect(0x00))
        return false;
    std::vector<uint8_t> part;
    part.reserve(kPartSize);
    bool partsBefore = false;
    for (;;) {
        uint8_t c = 0;
        if (!fromDriverChar(&c))
            return false;
        bool end = false;
        uint8_t pair[2] = { c, 0 };
        int count = 1;
        if (c == DLE) {
            if (!fromDriverChar(&pair[1]))
                return false;
            end = pair[1] == ETX || pair[1] == EOT;
            count = 2;
        }
        if (end)
            break;
        for (int i = 0; i < count; ++i) {
            // A full part is sent only when another byte arrives, since until then it might be the
            // last one and need a different code. A DLE pair may therefore be split between two
            // parts.
            if (int32_t(part.size()) == kPartSize) {
                if (!sendPart(partsBefore ? 255 : 253, part.data(), kPartSize) || !waitJob(false))
                    return false;
                partsBefore = true;
                part.clear();
            }
            part.push_back(pair[i]);
        }
    }
    if (!toDriverDle(ACK))
        return false;
    // The driver's data is complete here, so a further character now means that it gave up.
    return sendPart(partsBefore ? 254 : 0, part.data(), int32_t(part.size())) && waitJob(true);
}

// Serves further requests after jobs 20 and 21. Answers with code 0 and data are passed on and the
// loop continues; a non-zero code is delivered and ends it, as does an empty answer.
int Library::followUp()
{
    for (;;) {
        if (m_stopping)
            return -1;
        // A request that fails at any of these steps is dropped and the next one awaited.
        if (!readJob() || !sendJobRequest() || !waitJob(true))
            continue;
        const uint8_t h = answerCode();
        if (h != 0) {
            if (!toDriverChar(STX) || !expectDleAck() || !toDriverData(h) || !toDriverDle(ETX))
                return -1;
            expectDleAck();
            return 0;
        }
        std::vector<uint8_t> answer;
        {
            std::lock_guard guard(engine.lock());
            const int32_t n = std::clamp<int32_t>(m_area.length, 0, int32_t(kAnswerRoom));
            answer.assign(m_area.data.begin(), m_area.data.begin() + n);
        }
        if (answer.empty())
            return -1;
        if (!toDriverChar(STX) || !expectDleAck())
            return 0;
        toDriver.rewindIfEmpty();
        toDriverEvent.reset();
        if (!toDriverChar(0x00))
            return -1;
        for (uint8_t b : answer)
            if (!toDriverChar(b))
                return -1;
        if (!toDriverDle(ETX) || !expectDleAck())
            return -1;
    }
}

void Library::worker()
{
    // A failed step leads back to readJob, so dropping the job is the recovery from a broken
    // handshake.
    while (m_run) {
        if (!readJob() || !sendJobRequest())
            continue;
        if (m_job == 6) {
            streamAnswer();
            continue;
        }
        if (!waitJob(true) || !deliverAnswer())
            continue;
        const uint8_t h = answerCode();
        if (m_job == 5 || m_job == 8) {
            // Code 9 means the driver now sends the block's data; with other codes the rest of the
            // answer is fetched from the PLC.
            if (h == 9) {
                if (multiPartWrite())
                    deliverAnswer();
            } else if (engine.receiveMore(pg, &m_area, 256) && waitJob(true)) {
                deliverAnswer();
            }
        } else if (m_job == 20 || m_job == 21) {
            followUp();
        }
    }
    // Tells the destructor to stop signalling and join.
    m_ended = true;
}

std::mutex& libraryLock()
{
    static std::mutex m;
    return m;
}

std::unique_ptr<Library>& libraryHolder()
{
    static std::unique_ptr<Library> library;
    return library;
}

// The library starts at its first entry: threads started while the system
// loader runs the library's initialisers are fragile.
Library& library()
{
    // Held during construction, so two first callers cannot create two libraries.
    std::lock_guard guard(libraryLock());
    std::unique_ptr<Library>& l = libraryHolder();
    if (!l)
        l = std::make_unique<Library>();
    return *l;
}

// The library when it has started; closing entries do not start it.
Library* startedLibrary()
{
    std::lock_guard guard(libraryLock());
    return libraryHolder().get();
}

} // namespace

void shutdownSentok()
{
    // Declared outside the inner scope so that the destructor, which waits for the worker, runs
    // after libraryLock is released. A later entry would create a new library.
    std::unique_ptr<Library> ending;
    {
        std::lock_guard guard(libraryLock());
        ending = std::move(libraryHolder());
    }
}

int32_t virtualLineOpenCount()
{
    return library().openCount;
}

int32_t lineTimeOutMs()
{
    return library().lineTimeOut;
}

} // namespace tarlon::h1

using tarlon::h1::H1Connection;
using tarlon::h1::library;
using tarlon::h1::startedLibrary;

extern "C" {

int32_t H1Init(H1Connection* c, const uint8_t* station, const uint8_t* callingTsap, const uint8_t* calledTsap)
{
    if (!c || !station || !callingTsap || !calledTsap)
        return 0;
    return library().init(*c, station, callingTsap, calledTsap);
}

int32_t H1Exit(H1Connection* c)
{
    if (!c)
        return 0;
    std::lock_guard serial(library().connectionLock);
    return library().exit(*c);
}

int32_t H1ExitAll()
{
    tarlon::h1::Library* l = startedLibrary();
    return l ? l->exitAll() : 1;
}

int32_t H1InitPGCon(const uint8_t* station, const char* name)
{
    return library().initPg(station, name);
}

int32_t H1ExitPGCon()
{
    tarlon::h1::Library* l = startedLibrary();
    if (!l)
        return -1;
    std::lock_guard serial(l->connectionLock);
    return l->exitPg();
}

int32_t H1SetAdapterName(const char* name)
{
    if (!name)
        return 0;
    return library().packets.setAdapterName(name);
}

// Callers can count index up from 0 until 0 is returned. The list is read anew on each call, and
// both buffers need room for 256 bytes.
int32_t H1GetAdapterName(int32_t index, char* name, char* description)
{
    const std::vector<std::string> names = tarlon::h1::ethernetInterfaces();
    if (index < 0 || size_t(index) >= names.size())
        return 0;
    const std::string& n = names[size_t(index)];
    if (name)
        std::snprintf(name, 256, "%s", n.c_str());
    if (description)
        std::snprintf(description, 256, "%s", n.c_str());
    return 1;
}

int32_t H1ComOpen(int32_t, int32_t, int32_t, int32_t, int32_t)
{
    ++library().openCount;
    return 1;
}

int32_t H1ComClose(int32_t)
{
    tarlon::h1::Library* started = startedLibrary();
    if (!started)
        return 1;
    auto& l = *started;
    if (l.openCount > 1) {
        --l.openCount;
        return 1;
    }
    // Set to 0 before the rings are cleared, so the worker woken by that takes no new request.
    l.openCount = 0;
    l.clearRings();
    H1ExitPGCon();
    return 1;
}

int32_t H1ComCloseAll()
{
    if (tarlon::h1::Library* l = startedLibrary())
        l->openCount = 0;
    return H1ExitPGCon();
}

int32_t H1ComTxC(int32_t, uint8_t c)
{
    return library().fromDriver.put(c) ? 1 : 0;
}

int32_t H1ComRxC(int32_t, uint8_t* c)
{
    if (!c)
        return 0;
    auto& l = library();
    // A negative time-out is treated as 0 rather than turning into a huge unsigned wait.
    return l.toDriver.take(c, uint32_t(std::max<int32_t>(l.lineTimeOut, 0))) ? 1 : 0;
}

int32_t H1ComWaitC(int32_t, uint8_t* c, int32_t ticks)
{
    if (!c)
        return 0;
    return library().toDriver.take(c, uint32_t(std::max<int32_t>(ticks, 0)) * tarlon::platform::kTickMs) ? 1 : 0;
}

int32_t H1ComCInQ(int32_t)
{
    auto& l = library();
    if (!l.toDriver.empty())
        return 1;
    tarlon::platform::lineSleepMs(0);
    return 0;
}

int32_t H1ComClr(int32_t)
{
    library().purgeLine();
    return 1;
}

// H1 has no break: the line is purged as by H1ComClr. A break does not
// take back what the driver has written, on a serial line neither. It had
// cleared the driver's characters too: when the PG line had not yet read
// the closing acknowledgement of the job just ended (its thread waiting for
// a turn on a loaded machine, longer than the driver's pause between break
// and purge), it took the next job's STX for it and the job failed (the
// PLC test after a refused block job, and so a write beyond a block
// reported the block as absent).
int32_t H1ComTxBreak(int32_t, int32_t)
{
    library().purgeLine();
    return 1;
}

int32_t H1ComBreak5MS(int32_t, int32_t)
{
    library().purgeLine();
    return 1;
}

int32_t H1ComDelay(int32_t ticks)
{
    tarlon::platform::lineSleepMs(uint32_t(std::max<int32_t>(ticks, 0)) * tarlon::platform::kTickMs);
    return 0;
}

int32_t H1DelayMS(int32_t ms)
{
    // Only the low 16 bits count: 65535 is the longest delay, and 70000 gives 4464.
    tarlon::platform::lineSleepMs(uint32_t(ms) & 0xFFFF);
    return 0;
}

int32_t H1ComClock()
{
    return int32_t(tarlon::platform::ComClock());
}

int32_t H1ComSetTimeOut(int32_t ticks)
{
    // The argument is in ticks of 50 ms but the result is in milliseconds: 20 gives 1000.
    library().lineTimeOut = ticks * 50;
    return library().lineTimeOut;
}

int32_t H1ComIsInit(int32_t)
{
    return library().openCount > 0 ? 1 : 0;
}
}
