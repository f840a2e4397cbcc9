/*
 * Plays the driver's partner on the line: the link procedure with its check byte, the adapter's
 * telegrams, and a CPU that answers S7 jobs from scripted blocks, memory areas and lists. run()
 * takes one telegram at a time; serveTelegram() answers adapter commands itself and passes jobs to
 * serveJob(), which logs and confirms them before a test's handler or the built-in answers reply
 * through answer(). Serial and LAN differ in the length of the telegram head and in the LAN side's
 * length prefix. m_mutex is held while a telegram is served, and m_logMutex guards the logs that
 * tests read meanwhile.
 */
#include "PcAdapterPeer.h"

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace tarlon::test {

namespace {

constexpr uint8_t STX = 0x02;
constexpr uint8_t ETX = 0x03;
constexpr uint8_t DLE = 0x10;
constexpr uint8_t NAK = 0x15;

void putBe16(Bytes& out, uint16_t v)
{
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// Yields 0 when the word does not lie wholly inside the buffer, so callers may read fields of a
// short job without a check of their own; they cannot tell that 0 from a real one.
uint16_t be16(const Bytes& b, size_t i)
{
    return i + 1 < b.size() ? uint16_t(b[i] << 8 | b[i + 1]) : 0;
}

// Upper-case digits only; any other character counts as 0.
int hexDigit(uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// Type byte and number of a block name "0A00012": type characters and five
// digits.
std::pair<uint8_t, uint16_t> blockKey(const Bytes& b, size_t at)
{
    // A name cut short gives the key {0, 0}. A whole one such as "0A00012" gives type 0x0A and
    // number 12.
    if (at + 7 > b.size())
        return { 0, 0 };
    const uint8_t type = uint8_t(hexDigit(b[at]) << 4 | hexDigit(b[at + 1]));
    uint32_t number = 0;
    for (size_t i = at + 2; i < at + 7; ++i)
        number = number * 10 + uint32_t(b[i] - '0');
    // Five digits can exceed 16 bits, and the number is then cut: 65537 becomes 1.
    return { type, uint16_t(number) };
}

void putBe32(Bytes& out, uint32_t v)
{
    putBe16(out, uint16_t(v >> 16));
    putBe16(out, uint16_t(v));
}

// The lists a CPU 315 answers: record length and count of each, and the
// records of those whose contents a caller reads. Lists not named answer
// with one record of 20 bytes.
struct RealList
{
    // The list's number is the upper half of the key under which a test can script its own list;
    // see group 0x44 in serveUserData().
    uint16_t id;
    // statusList() pads or cuts each record to this length, so the cases in cpuStatusList() may
    // fill in just the leading bytes.
    uint16_t recordLength;
    uint16_t count;
};
constexpr RealList kRealLists[] = {
    { 0x0011, 28, 3 }, // module identification, all records
    { 0x0111, 28, 1 }, // one record of it
    { 0x0014, 8, 7 }, // system areas
    { 0x0015, 10, 5 }, // block types
    { 0x0021, 4, 6 }, // organisation blocks present
    { 0x0124, 20, 1 }, // last mode transition
    { 0x0424, 20, 1 }, // current mode
    { 0x0132, 40, 1 }, // communication status: index 4 the protection
    { 0x01A0, 20, 10 }, // diagnostic buffer, newest entries
};

// Puts the four-byte head before a payload. The length word counts the payload without the head:
// 40 bytes give FF 09 00 28 and a data part of 44 bytes.
Bytes userData(const Bytes& payload)
{
    Bytes d = { 0xFF, 0x09 };
    putBe16(d, uint16_t(payload.size()));
    d.insert(d.end(), payload.begin(), payload.end());
    return d;
}

} // namespace

// The build stays at the member's default here; the constructor that accepts connections sets
// Build::Lan.
PcAdapterPeer::PcAdapterPeer(int fd, std::function<void()> hangUp)
    : LinePeer(fd, std::move(hangUp))
{
}

PcAdapterPeer::PcAdapterPeer(std::function<int()> acceptLine)
    : LinePeer(std::move(acceptLine))
    , m_build(Build::Lan)
{
}

PcAdapterPeer::~PcAdapterPeer()
{
    // Must happen in this destructor: run() works on members of this class, and they are already
    // destroyed when the base class's destructor begins.
    stop();
}

// Head of four words (number, index, record length, record count), then the records. One empty
// record of length 20 gives 8 + 20 = 28 bytes.
Bytes PcAdapterPeer::statusList(uint16_t id, uint16_t index, uint16_t recordLength, const std::vector<Bytes>& records)
{
    Bytes out;
    putBe16(out, id);
    putBe16(out, index);
    putBe16(out, recordLength);
    putBe16(out, uint16_t(records.size()));
    // Taken by value, because the record is resized before it is appended.
    for (Bytes r : records) {
        r.resize(recordLength, 0);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

Bytes PcAdapterPeer::cpuStatusList(uint16_t id, uint16_t index)
{
    const RealList* list = nullptr;
    for (const RealList& l : kRealLists) {
        if (l.id == id)
            list = &l;
    }
    // One empty record, which statusList() stretches to 20 zero bytes.
    if (!list)
        return statusList(id, index, 20, { {} });
    auto words = [](std::initializer_list<uint16_t> values) {
        Bytes out;
        for (uint16_t v : values)
            putBe16(out, v);
        return out;
    };
    // Starts with the table's number of empty records; whatever a case leaves unfilled goes out as
    // zeros.
    std::vector<Bytes> records(list->count);
    switch (id) {
    case 0x0011:
    case 0x0111: {
        const uint16_t indices[] = { 0x0001, 0x0006, 0x0007 };
        for (size_t i = 0; i < records.size(); ++i) {
            // A record is 2 bytes of index, 20 characters and 3 words, together the 28 bytes of
            // the table. List 0x0111 has a single record and echoes the index asked for, while
            // 0x0011 numbers its three records from the array.
            records[i] = words({ id == 0x0111 ? index : indices[i] });
            const char* mlfb = "6ES7 315-2AF03-0AB0 ";
            records[i].insert(records[i].end(), mlfb, mlfb + 20);
            const Bytes tail = words({ 0x0000, 0x0001, 0x0001 });
            records[i].insert(records[i].end(), tail.begin(), tail.end());
        }
        break;
    }
    case 0x0014: {
        // Index, code, quantity, retentive: images, flags, timers,
        // counters, logical addresses, local data.
        const uint16_t quantities[] = { 128, 128, 2048, 128, 64, 1024, 1536 };
        for (size_t i = 0; i < records.size(); ++i)
            records[i] = words({ uint16_t(i + 1), 0x0001, quantities[i], 0 });
        break;
    }
    case 0x0015: {
        // OB, DB, SDB, FC, FB: type code, count, largest length, load memory.
        const uint8_t types[] = { 0x08, 0x0A, 0x0B, 0x0C, 0x0E };
        const uint16_t counts[] = { 13, 127, 512, 128, 128 };
        for (size_t i = 0; i < records.size(); ++i) {
            // The type code stands in the high byte of the first word, so 0x0A goes out as 0A 00.
            // Three words and the 32-bit value make the 10 bytes of a record.
            records[i] = words({ uint16_t(types[i] << 8), counts[i], 16384 });
            putBe32(records[i], 65536);
        }
        break;
    }
    case 0x0021: {
        const uint8_t obs[] = { 1, 10, 20, 35, 80, 100 };
        for (size_t i = 0; i < records.size(); ++i)
            records[i] = { 0x00, 0x00, 0x00, obs[i] };
        break;
    }
    case 0x0424:
    case 0x0124:
        // Event, mode-transition bytes, the time of the transition in BCD.
        records[0] = { 0x43, 0x02, 0xFF, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0x26, 0x12, 0x17, 0x16, 0x00, 0x00, 0x00, 0x00 };
        break;
    case 0x0132:
        // Index 4: the mode switch's level 1, no password by parameters,
        // valid level 1, switch in RUN.
        records[0] = words({ index, 0x0001, 0x0000, 0x0001, 0x0001, 0x0000 });
        break;
    case 0x01A0: {
        // For this list the index is the number of entries wanted: 3 gives three records, while 0
        // or anything above 10 gives all ten.
        records.resize(index > 0 ? std::min<size_t>(index, list->count) : list->count);
        for (size_t i = 0; i < records.size(); ++i) {
            // The second byte alternates and byte 16 counts up from 0x10 to 0x19, so a test can
            // tell the entries apart and the time digits remain valid BCD.
            records[i] = { uint8_t(0x43), uint8_t(i % 2 ? 0x01 : 0x02), 0xFF, 0x84, 0, 0, 0, 0, 0, 0, 0, 0, 0x26, 0x12,
                0x17, 0x16, uint8_t(0x10 + i), 0x00, 0x00, 0x00 };
        }
        break;
    }
    default:
        break;
    }
    return statusList(id, index, list->recordLength, records);
}

// Builds the payload that userData() later wraps: 8 bytes of head and 16 per call, in the order
// given.
Bytes PcAdapterPeer::blockStackRecords(const std::vector<StackCall>& calls)
{
    Bytes out = { 0x00, 0x00 };
    // The length counts the four bytes that userData() puts in front as well. Two calls make 8 +
    // 32 = 40 bytes here, but the word says 12 + 32 = 44.
    putBe16(out, uint16_t(12 + 16 * calls.size()));
    out.resize(8, 0);
    for (const StackCall& c : calls) {
        putBe16(out, c.type);
        putBe16(out, c.number);
        putBe16(out, c.position);
        out.push_back(c.db1Type);
        out.push_back(c.db2Type);
        putBe16(out, c.db1);
        putBe16(out, c.db2);
        // The fields above take 12 bytes; four zeros fill the call up to 16, the step by which a
        // reader finds the next one.
        out.resize(out.size() + 4, 0);
    }
    return out;
}

Bytes PcAdapterPeer::interruptStackRecord(const InterruptLevel& level)
{
    // Offsets from the start of the data part, which the four bytes before
    // this record begin.
    Bytes out(84, 0);
    // Writes a value high byte first at an offset counted from the data part. Offset 12 is
    // therefore out[8]; offsets below 4 would lie before the record, and offset plus width must
    // not pass 88.
    auto at = [&](size_t offset, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out[offset - 4 + size_t(i)] = uint8_t(value >> (8 * (bytes - 1 - i)));
    };
    at(12, level.at.type, 2);
    at(14, level.at.number, 2);
    at(16, level.at.position, 2);
    at(18, level.at.db1Type, 1);
    at(19, level.at.db2Type, 1);
    at(20, level.at.db1, 2);
    at(22, level.at.db2, 2);
    at(28, level.accu1, 4);
    at(32, level.accu2, 4);
    at(44, level.ar1, 4);
    at(48, level.ar2, 4);
    at(54, level.statusWord, 2);
    at(56, level.interrupted.type, 2);
    at(58, level.interrupted.number, 2);
    at(60, level.interrupted.position, 2);
    return out;
}

// An image is a 36-byte header, the body and 36 zero bytes. The full length stands in bytes 8 to
// 11, the body's length in bytes 34 and 35. A body of 16312 bytes gives 16384 (00 00 40 00) and 3F
// B8. The second field has 16 bits, and takeSystemData() relies on it to find the end of the
// parameters.
Bytes PcAdapterPeer::blockImage(uint8_t typeByte, uint16_t number, const Bytes& body)
{
    Bytes image(36, 0);
    image[0] = 0x70;
    image[1] = 0x70;
    image[2] = 0x01;
    image[3] = 0x01;
    image[4] = 0x01;
    image[5] = typeByte;
    image[6] = uint8_t(number >> 8);
    image[7] = uint8_t(number);
    const uint32_t length = uint32_t(body.size()) + 72;
    image[8] = uint8_t(length >> 24);
    image[9] = uint8_t(length >> 16);
    image[10] = uint8_t(length >> 8);
    image[11] = uint8_t(length);
    image[34] = uint8_t(body.size() >> 8);
    image[35] = uint8_t(body.size());
    image.insert(image.end(), body.begin(), body.end());
    image.resize(image.size() + 36, 0);
    return image;
}

// Replaces a block already stored under the same type and number. No lock is taken here, although
// the serving side reads the blocks under m_mutex, so add blocks before the traffic starts or
// while holding that lock.
void PcAdapterPeer::addBlock(uint8_t typeByte, uint16_t number, const Bytes& body)
{
    blocks[{ typeByte, number }] = blockImage(typeByte, number, body);
}

Bytes& PcAdapterPeer::area(uint8_t areaByte, uint16_t db)
{
    // The low half of the area byte gives the width of access and is masked out, so bytes and
    // words of one area share one memory. Area 0x72 with DB 7 and area 0x70 with DB 7 both give
    // the key 0x700007.
    const uint32_t key = uint32_t(areaByte & 0xF0) << 16 | db;
    Bytes& a = m_areas[key];
    // An area comes into being at its first use, 64 KB of zeros; serving code masks addresses with
    // 0xFFFF to stay inside it.
    if (a.empty())
        a.assign(0x10000, 0);
    return a;
}

void PcAdapterPeer::onJob(Handler handler)
{
    // Waits for the telegram in progress, since run() holds this mutex while serving. The handler
    // is later called under it too; it returns true if it dealt with the job and false to get the
    // built-in answer.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_handler = std::move(handler);
}

// The raw bytes as read, with length prefixes, control characters and doubled DLEs. Like the other
// log readers it returns a copy, so a test can examine it while the line goes on.
Bytes PcAdapterPeer::received() const
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_received;
}

Bytes PcAdapterPeer::sent() const
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_sent;
}

std::vector<S7Job> PcAdapterPeer::jobs() const
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_jobs;
}

// Holds the telegrams whose check byte was right, without framing and with doubled DLEs made
// single.
std::vector<Bytes> PcAdapterPeer::telegrams() const
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_telegrams;
}

std::vector<std::pair<uint8_t, uint16_t>> PcAdapterPeer::inserted() const
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_inserted;
}

std::vector<std::pair<uint8_t, uint16_t>> PcAdapterPeer::deleted() const
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_deleted;
}

std::vector<std::pair<int, int>> PcAdapterPeer::segments() const
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_segments;
}

// Empties the traffic logs. The lists of inserted and deleted blocks are kept, so a test that
// counts those sees them add up over several steps.
void PcAdapterPeer::clearLogs()
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_received.clear();
    m_sent.clear();
    m_jobs.clear();
    m_telegrams.clear();
    m_segments.clear();
}

// ---- line ----

bool PcAdapterPeer::readLineByte(uint8_t& c, int timeoutMs)
{
    // Copied once, so that poll and read work on the same descriptor.
    const int fd = m_fd;
    if (fd < 0)
        return false;
    pollfd p { fd, POLLIN, 0 };
    if (::poll(&p, 1, timeoutMs) <= 0 || !(p.revents & POLLIN))
        return false;
    // Readable but no byte delivered means the other end has closed or failed. m_gone makes run()
    // accept the next connection on the LAN, or pause on a serial line.
    if (::read(fd, &c, 1) != 1) {
        m_gone = true;
        return false;
    }
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_received.push_back(c);
    return true;
}

bool PcAdapterPeer::readChar(uint8_t& c, int timeoutMs)
{
    if (!lan())
        return readLineByte(c, timeoutMs);
    // The LAN adapter's frames: a two-byte length, low byte first, before
    // everything the PC sends.
    while (m_frameLeft == 0) {
        // An empty frame leaves the count at 0 and the loop reads the next prefix. The first byte
        // may take the caller's whole wait, the second must follow within the character time.
        uint8_t lo = 0;
        uint8_t hi = 0;
        if (!readLineByte(lo, timeoutMs) || !readLineByte(hi, charTimeoutMs))
            return false;
        // For example, 05 00 announces five characters.
        m_frameLeft = lo | hi << 8;
    }
    if (!readLineByte(c, timeoutMs))
        return false;
    // Counted down after a successful read, so a time-out inside a frame leaves the position
    // intact for the next call.
    --m_frameLeft;
    return true;
}

void PcAdapterPeer::sendRaw(const Bytes& bytes)
{
    const int fd = m_fd;
    if (fd < 0 || bytes.empty())
        return;
    size_t done = 0;
    // A write may take just part of the bytes; the loop sends the rest.
    while (done < bytes.size()) {
        // A socket whose client has gone answers EPIPE instead of ending the
        // test program with SIGPIPE; a pseudo terminal is written plainly.
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        // A pseudo terminal is not a socket, so send() fails there with ENOTSOCK and the bytes go
        // out by write().
        if (n < 0 && errno == ENOTSOCK)
            n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_sent.insert(m_sent.end(), bytes.begin(), bytes.end());
}

// The receiving half of the link procedure: STX is accepted with DLE, then the data are read up to
// DLE ETX and the check byte, which is confirmed with DLE or refused with NAK. True means a whole
// telegram is in data, logged and confirmed.
bool PcAdapterPeer::receiveTelegram(Bytes& data, int firstTimeoutMs)
{
    uint8_t c = 0;
    // Whatever comes before STX, such as a stray confirmation, is skipped. The time limit applies
    // to each character, not to the whole wait.
    do {
        if (!readChar(c, firstTimeoutMs))
            return false;
    } while (c != STX);
    // The STX has been consumed but gets no DLE, so the driver sees a partner that does not react.
    if (silent)
        return false;
    sendRaw({ DLE });
    data.clear();
    uint8_t bcc = 0;
    for (;;) {
        if (!readChar(c, charTimeoutMs) || data.size() > 4096)
            return false;
        // The check byte is the exclusive or of everything after STX, including the closing DLE
        // ETX. Both halves of a doubled DLE enter and cancel out. The single data byte 10 travels
        // as 10 10 10 03 and gives 13.
        bcc ^= c;
        if (c == DLE) {
            uint8_t n = 0;
            if (!readChar(n, charTimeoutMs))
                return false;
            bcc ^= n;
            if (n == ETX)
                break;
            // Inside the data a DLE is either doubled or followed by ETX; anything else ends the
            // reception without an answer.
            if (n != DLE)
                return false;
        }
        data.push_back(c);
    }
    uint8_t check = 0;
    if (!readChar(check, charTimeoutMs))
        return false;
    if (check != bcc) {
        sendRaw({ NAK });
        return false;
    }
    // Sent before the log is locked: sendRaw() takes m_logMutex itself, and a std::mutex must not
    // be locked twice by one thread.
    sendRaw({ DLE });
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_telegrams.push_back(data);
    return true;
}

// The sending half of the procedure. Up to three attempts are made, and each starts again with
// STX; no reply within the character time ends the call at once.
bool PcAdapterPeer::sendTelegram(const Bytes& data, bool badBcc)
{
    Bytes line;
    uint8_t bcc = 0;
    for (uint8_t b : data) {
        line.push_back(b);
        // A DLE in the data is doubled on the line and left out of the check byte, which gives the
        // same result as receiveTelegram() counting both.
        if (b == DLE)
            line.push_back(DLE);
        else
            bcc ^= b;
    }
    bcc ^= DLE ^ ETX;
    for (int attempt = 0; attempt < 3; ++attempt) {
        sendRaw({ STX });
        uint8_t c = 0;
        if (!readChar(c, charTimeoutMs))
            return false;
        if (c != DLE)
            continue;
        Bytes body = line;
        body.push_back(DLE);
        body.push_back(ETX);
        // Just the first attempt can carry the wrong check byte, so the driver has to refuse it
        // and can then take the repeat.
        body.push_back(badBcc && attempt == 0 ? uint8_t(bcc ^ 0x5A) : bcc);
        sendRaw(body);
        if (!readChar(c, charTimeoutMs))
            return false;
        if (c == DLE)
            return true;
    }
    return false;
}

// ---- adapter and MPI ----

Bytes PcAdapterPeer::adapterHead(uint8_t kind, uint8_t seq) const
{
    // The kind is byte 4 and the sequence number byte 5 here; in the longer serial head they are
    // bytes 6 and 7. The offsets used in expectAck(), serveTelegram() and serveDownload() depend
    // on this layout.
    if (lan())
        return { 0x00, 0x0C, 0x03, 0x03, kind, seq };
    return { 0x04, 0x80, 0x80, 0x0C, connRef, 0x03, kind, seq };
}

bool PcAdapterPeer::confirmJob()
{
    Bytes t = adapterHead(0xB0, 0x01);
    // The confirmation names the sequence number of the telegram it confirms, so m_partnerSeq must
    // be set from that telegram before the call.
    t.push_back(m_partnerSeq);
    return sendTelegram(t);
}

// Takes the next telegram off the line and checks its kind byte; the sequence number passed in is
// not compared.
bool PcAdapterPeer::expectAck(uint8_t)
{
    Bytes t;
    if (!receiveTelegram(t, charTimeoutMs))
        return false;
    const size_t kind = lan() ? 4 : 6;
    return t.size() > kind && t[kind] == 0xB0;
}

Bytes PcAdapterPeer::answerTelegram(const S7Answer& a, uint16_t pduRef, uint8_t seq) const
{
    Bytes t = adapterHead(a.kind, seq);
    // Answers of types 2 and 3 have two error bytes after the lengths, so their header is 12 bytes
    // long instead of 10.
    const bool errorBytes = a.pduType == 2 || a.pduType == 3;
    t.push_back(0x32);
    t.push_back(a.pduType);
    t.push_back(0x00);
    t.push_back(0x00);
    putBe16(t, pduRef);
    // 0xFFFF stands for no override. Any other value is announced as it is, which lets a test send
    // a length that does not fit the bytes that follow.
    putBe16(t, a.paramLengthOverride != 0xFFFF ? a.paramLengthOverride : uint16_t(a.params.size()));
    putBe16(t, a.dataLengthOverride != 0xFFFF ? a.dataLengthOverride : uint16_t(a.data.size()));
    if (errorBytes)
        putBe16(t, a.errorCode);
    // A raw body takes the place of parameters and data, while the lengths in the header still
    // come from the fields above.
    if (!a.rawBody.empty()) {
        t.insert(t.end(), a.rawBody.begin(), a.rawBody.end());
        return t;
    }
    t.insert(t.end(), a.params.begin(), a.params.end());
    t.insert(t.end(), a.data.begin(), a.data.end());
    return t;
}

// Sends one answer and waits for its acknowledgement. Callers that send a second telegram must
// stop on false, since the exchange has then broken off.
bool PcAdapterPeer::answer(const S7Answer& a, const S7Job& job)
{
    // Sequence numbers run from 1 to 255 and start again at 1, leaving out 0.
    uint8_t seq = m_seq++;
    if (m_seq == 0)
        m_seq = 1;
    if (garbageAnswers > 0) {
        --garbageAnswers;
        // None of these bytes is STX, so no telegram begins, and the false result keeps a
        // following answer from being sent.
        sendRaw({ 0x55, 0xAA, 0x13, 0x37, 0x42, 0x00, 0xFF });
        return false;
    }
    const Bytes t = answerTelegram(a, job.pduRef, seq);
    bool bad = false;
    if (badBccAnswers > 0) {
        --badBccAnswers;
        bad = true;
    }
    if (!sendTelegram(t, bad))
        return false;
    return expectAck(seq);
}

bool PcAdapterPeer::sendTwoParts(const S7Answer& a, const S7Job& job, int firstData)
{
    // The first part announces everything and carries the first bytes; the
    // adapter sends the rest in fragments on the PC's continuation
    // requests: one for an upload, parts of 250 for a block list.
    const uint8_t seq = m_seq++;
    if (m_seq == 0)
        m_seq = 1;
    S7Answer first = a;
    // Kind 0xF0 says that more follows and 0xF1 marks the last part. The header announces the full
    // data length although this telegram carries just the beginning.
    first.kind = 0xF0;
    first.dataLengthOverride = uint16_t(a.data.size());
    first.data.assign(a.data.begin(), a.data.begin() + std::min<size_t>(size_t(firstData), a.data.size()));
    if (!sendTelegram(answerTelegram(first, job.pduRef, seq)))
        return false;
    size_t at = first.data.size();
    const bool list = a.pduType == 7;
    while (at < a.data.size()) {
        Bytes request;
        if (!receiveTelegram(request, charTimeoutMs))
            return false;
        // With 1000 data bytes of a list and 218 in the first part, 782 remain and go out as 250,
        // 250, 250 and 32.
        const size_t n = list ? std::min<size_t>(250, a.data.size() - at) : a.data.size() - at;
        const bool last = at + n >= a.data.size();
        const uint8_t part = m_seq++;
        if (m_seq == 0)
            m_seq = 1;
        // A fragment has the adapter's head but no S7 header; its bytes continue the data
        // directly.
        Bytes t = adapterHead(last ? 0xF1 : 0xF0, part);
        t.insert(t.end(), a.data.begin() + long(at), a.data.begin() + long(at + n));
        if (!sendTelegram(t))
            return false;
        at += n;
    }
    return expectAck(seq);
}

void PcAdapterPeer::run()
{
    while (!m_stop) {
        if (m_acceptLine && (m_gone || m_fd < 0)) {
            // A LAN adapter takes the next connection of the PC.
            m_hangUp();
            const int fd = m_acceptLine();
            if (fd >= 0) {
                // The adapter answers at once, as the PC's side sends.
                const int one = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                // A count left over from a connection cut inside a frame would make the new
                // connection's first length prefix pass for data.
                m_frameLeft = 0;
                m_fd = fd;
                m_gone = false;
            }
            continue;
        }
        if (m_gone || m_fd < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        m_idle = true;
        Bytes t;
        // The short wait lets the loop look at m_stop, and at a lost line, about every 20 ms while
        // nothing arrives.
        const bool got = receiveTelegram(t, 20);
        if (!got)
            continue;
        m_idle = false;
        // Held for the whole exchange, so a test that takes the lock changes blocks or areas
        // between telegrams and not in the middle of an answer.
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        serveTelegram(t);
    }
}

void PcAdapterPeer::serveTelegram(const Bytes& t)
{
    // Job heads begin with 0x00 on the LAN and 0x04 on the serial line, so a leading 0x01
    // identifies a command to the adapter itself.
    if (t.size() >= 2 && t[0] == 0x01) {
        // Adapter commands.
        switch (t[1]) {
        case 0x03:
            if (refuseRecoverable)
                sendTelegram({ 0x01, 0x03, 0x20, 0x45, 0x3D, 0x30, 0x33, 0x33, 0x30 });
            else
                sendTelegram(busParameterAnswer);
            return;
        case 0x07: {
            Bytes list = { 0x01, 0x07, 0x20, 0x00, 0x7F, 0x00 };
            // One byte per address from 0 to 126 after six bytes of head: 0x30 for a station
            // present, 0x10 otherwise. Station 2 therefore shows at byte 8.
            for (int i = 0; i < 127; ++i)
                list.push_back(std::find(stations.begin(), stations.end(), uint8_t(i)) != stations.end() ? 0x30 : 0x10);
            sendTelegram(list);
            return;
        }
        case 0x04:
            sendTelegram({ 0x01, 0x04, 0x20 });
            return;
        default:
            sendTelegram({ 0x01, t[1], 0x20, 0x00 });
            return;
        }
    }
    const size_t typeAt = lan() ? 1 : 3;
    if (t.size() <= typeAt)
        return;
    if (t[typeAt] == 0x0D) {
        // The connection request: answered with the connection reference
        // in byte 5 (serial).
        Bytes answer(connectAnswerLength >= 0 ? size_t(connectAnswerLength) : lan() ? 20 : 22, 0);
        // A test may shorten this answer, but bytes 0 to 5 are written below, so six is the least.
        answer.resize(std::max<size_t>(answer.size(), 6), 0);
        answer[0] = lan() ? 0x00 : 0x04;
        answer[1] = 0x80;
        answer[3] = 0x0D;
        answer[5] = connRef;
        sendTelegram(answer);
        return;
    }
    const size_t kindAt = lan() ? 4 : 6;
    if (t.size() <= kindAt)
        return;
    switch (t[kindAt]) {
    case 0x80: // release
        sendTelegram(Bytes(lan() ? 5 : 7, 0x01));
        return;
    case 0x05: // data-link opening
        sendTelegram(Bytes(lan() ? 6 : 8, 0x02));
        return;
    case 0xF1:
        // The S7 job starts two bytes after the kind, behind the sequence number.
        serveJob(t, int(kindAt) + 2);
        return;
    // Other kinds, for example a late acknowledgement, are dropped without a reply.
    default:
        return;
    }
}

void PcAdapterPeer::serveJob(const Bytes& t, int at)
{
    m_partnerSeq = t[size_t(at - 1)];
    S7Job job;
    const size_t s = size_t(at);
    if (t.size() < s + 10)
        return;
    job.pduType = t[s + 1];
    job.pduRef = be16(t, s + 4);
    const uint16_t pl = be16(t, s + 6);
    const uint16_t dl = be16(t, s + 8);
    // A parameter length of 1 is read as a header with two further bytes, which are skipped before
    // the parameters.
    size_t p = s + 10 + (pl == 1 ? 2 : 0);
    // A job whose announced lengths run past the telegram is neither logged nor confirmed.
    if (p + pl + dl > t.size())
        return;
    job.params.assign(t.begin() + long(p), t.begin() + long(p + pl));
    job.data.assign(t.begin() + long(p + pl), t.begin() + long(p + pl + dl));
    job.pdu.assign(t.begin() + long(s), t.begin() + long(p + pl + dl));
    {
        // Logged before anything is sent, so a job that gets no answer still appears. The inner
        // block frees the mutex, which confirmJob() needs again by way of sendRaw().
        std::lock_guard<std::mutex> lock(m_logMutex);
        m_jobs.push_back(job);
    }
    // The value is the number of jobs still served: with 2, the third job hangs up the line. The
    // counter then stands at -1, which turns the drop off.
    if (dropAfterJobs >= 0 && dropAfterJobs-- == 0) {
        m_hangUp();
        m_gone = true;
        return;
    }
    // The confirmation precedes the answer, so a handler finds its job already confirmed and sends
    // just the CPU's part.
    if (!confirmJob())
        return;
    if (m_handler && m_handler(*this, job))
        return;
    if (job.pduType == 1 && job.function() == 0xF0) {
        S7Answer a;
        a.params = { 0xF0, 0x00, 0x00, 0x01, 0x00, 0x01, 0x01, 0xE0 };
        this->answer(a, job);
        return;
    }
    if (job.userData())
        serveUserData(job);
    else if (job.pduType == 1)
        serveRequest(job);
}

Bytes PcAdapterPeer::userDataParams(const S7Job& job, uint16_t error) const
{
    // Twelve parameter bytes. The group's low half is kept and its high half becomes 8, so 0x43 is
    // answered as 0x83. The list sequence stands in byte 7 and the error code in the last two.
    return { 0x00, 0x01, 0x12, 0x08, 0x12, uint8_t(0x80 | (job.group() & 0x0F)), job.subfunction(), m_listSeq, 0x00,
        0x00, uint8_t(error >> 8), uint8_t(error) };
}

void PcAdapterPeer::serveUserData(const S7Job& job)
{
    S7Answer a;
    a.pduType = 7;
    a.params = userDataParams(job, 0);
    const Bytes& d = job.data;
    switch (job.group()) {
    case 0x43:
        if (job.subfunction() == 0x01) {
            // Seven block types, two characters each. The characters themselves go into the
            // answer, followed by a count word: 7 x 4 = 28 bytes.
            static const char kChars[] = "0A0B0D0E080C0F";
            Bytes payload;
            for (int i = 0; i < 7; ++i) {
                const uint8_t type = uint8_t(hexDigit(uint8_t(kChars[2 * i])) << 4 | hexDigit(uint8_t(kChars[2 * i + 1])));
                uint16_t n = 0;
                for (const auto& b : blocks)
                    n = uint16_t(n + (b.first.first == type ? 1 : 0));
                payload.push_back(uint8_t(kChars[2 * i]));
                payload.push_back(uint8_t(kChars[2 * i + 1]));
                putBe16(payload, n);
            }
            a.data = userData(payload);
            answer(a, job);
        } else if (job.subfunction() == 0x02) {
            // Twelve parameter bytes mark the continuation of a list, served from what
            // sendBlockList() left in m_listRest. Once that is used up, the payload is empty.
            if (job.params.size() == 12) {
                // A follow-up job: the next entries.
                Bytes payload;
                const size_t n = std::min<size_t>(m_listRest.size(), size_t(listEntriesPerAnswer));
                for (size_t i = 0; i < n; ++i) {
                    putBe16(payload, m_listRest[i]);
                    payload.push_back(0x22);
                    payload.push_back(0x05);
                }
                m_listRest.erase(m_listRest.begin(), m_listRest.begin() + long(n));
                ++m_listSeq;
                // Built again because m_listSeq has changed since the parameters were first filled
                // in.
                a.params = userDataParams(job, 0);
                a.data = userData(payload);
                answer(a, job);
            } else if (d.size() >= 6) {
                sendBlockList(job, uint8_t(hexDigit(d[4]) << 4 | hexDigit(d[5])));
            }
        } else if (job.subfunction() == 0x03 && d.size() >= 11) {
            const auto key = blockKey(d, 4);
            auto it = blocks.find(key);
            if (it == blocks.end()) {
                // The error code goes into the parameters, and the data part shrinks to a head
                // that announces no bytes.
                a.params = userDataParams(job, 0xD209);
                a.data = { 0x0A, 0x00, 0x00, 0x00 };
            } else {
                Bytes payload(78, 0);
                payload[6] = 0x70;
                payload[7] = 0x70;
                payload[13] = uint8_t(key.second);
                const uint16_t length = uint16_t(it->second.size());
                payload[16] = uint8_t(length >> 8);
                payload[17] = uint8_t(length);
                payload[66] = 0x01;
                a.data = userData(payload);
            }
            answer(a, job);
        }
        return;
    case 0x44: {
        const uint32_t key = d.size() >= 8 ? uint32_t(be16(d, 4)) << 16 | be16(d, 6) : 0;
        auto it = statusLists.find(key);
        // A list scripted by the test takes precedence over the built-in one. List 0x0132 with
        // index 4 has the key 0x01320004.
        a.data = userData(it != statusLists.end() ? it->second : cpuStatusList(uint16_t(key >> 16), uint16_t(key)));
        answer(a, job);
        return;
    }
    case 0x45: {
        // The eight bytes are compared as they arrive on the line, so the scripted password must
        // have that form.
        const bool good = d.size() >= 12 && Bytes(d.begin() + 4, d.begin() + 12) == password;
        if (!good) {
            a.params = userDataParams(job, passwordRefusal);
            a.data = { 0x0A, 0x00, 0x00, 0x00 };
        } else {
            a.data = userData({});
        }
        answer(a, job);
        return;
    }
    case 0x41:
        serveCommand(job);
        return;
    default:
        return;
    }
}

void PcAdapterPeer::takeSystemData(const Bytes& sdb0)
{
    // The parameter blocks follow the 36-byte header, their length in the
    // header's code length; the MPI block (code 3) holds the station
    // number at its byte 9.
    if (sdb0.size() < 36)
        return;
    const size_t end = std::min(sdb0.size(), size_t(36 + be16(sdb0, 34)));
    // Each block's first byte is its length and leads to the next block; a zero ends the walk,
    // which could not advance past it.
    for (size_t at = 36; at + 2 <= end && sdb0[at] != 0; at += sdb0[at]) {
        if (sdb0[at + 1] != 3 || at + 10 > end)
            continue;
        const uint8_t address = sdb0[at + 9];
        // An address outside 1 to 126 is ignored and the station keeps its old one.
        if (address < 1 || address > 126)
            return;
        // The station list is changed first, because the old address is needed to find the entry.
        std::replace(stations.begin(), stations.end(), stationAddress, address);
        stationAddress = address;
        return;
    }
}

void PcAdapterPeer::sendBlockList(const S7Job& job, uint8_t typeByte)
{
    std::vector<uint16_t> numbers;
    for (const auto& b : blocks)
        if (b.first.first == typeByte)
            numbers.push_back(b.first.second);
    S7Answer a;
    a.pduType = 7;
    auto entries = [](const std::vector<uint16_t>& list, size_t n) {
        Bytes payload;
        for (size_t i = 0; i < n; ++i) {
            putBe16(payload, list[i]);
            payload.push_back(0x22);
            payload.push_back(0x05);
        }
        return payload;
    };
    // Set before the parameters are built, as userDataParams() copies it; follow-up answers count
    // on from here.
    m_listSeq = 0x21;
    // 53 blocks make 4 + 212 = 216 bytes and fit into one telegram; 54 make 220 and are sent in
    // parts.
    if (listInParts && 4 + 4 * numbers.size() > 218) {
        a.params = userDataParams(job, 0);
        a.data = userData(entries(numbers, numbers.size()));
        sendTwoParts(a, job, 218);
        return;
    }
    const size_t n = std::min<size_t>(numbers.size(), size_t(listEntriesPerAnswer));
    // What does not fit into this answer waits here for the driver's follow-up jobs.
    m_listRest.assign(numbers.begin() + long(n), numbers.end());
    a.params = userDataParams(job, 0);
    a.data = userData(entries(numbers, n));
    answer(a, job);
}

void PcAdapterPeer::serveCommand(const S7Job& job)
{
    const Bytes& d = job.data;
    S7Answer a;
    a.pduType = 7;
    a.params = userDataParams(job, 0);
    // Status, read and write jobs are answered twice, first with this empty acceptance and then
    // with the result.
    const Bytes accepted = { 0xFF, 0x09, 0x00, 0x00 };
    switch (job.subfunction()) {
    case 0x02:
        if (d.size() >= 36 && d[11] != 0x01) {
            // Area read: acceptance, then the values.
            const uint8_t type = d[30];
            const int count = d[31];
            const uint16_t db = be16(d, 32);
            const uint16_t address = be16(d, 34);
            // The low half of the type byte selects 1, 2 or 4 bytes per element: type 0x02 with a
            // count of 3 reads 6 bytes.
            const int unit = (type & 0x0F) == 1 ? 1 : (type & 0x0F) == 2 ? 2 : 4;
            a.data = accepted;
            if (!answer(a, job))
                return;
            Bytes values(18, 0);
            values[0] = 0xFF;
            values[1] = 0x09;
            const int n = count * unit;
            // The values start at byte 18 and the length word says 16 + n. Two words give a length
            // of 20 in a data part of 22 bytes.
            values[2] = uint8_t((16 + n) >> 8);
            values[3] = uint8_t(16 + n);
            Bytes& mem = area(type, (type & 0xF0) == 0x70 ? db : 0);
            for (int i = 0; i < n; ++i)
                values.push_back(mem[(address + size_t(i)) & 0xFFFF]);
            a.data = values;
            answer(a, job);
        } else if (d.size() >= 30) {
            // Variable status armed.
            a.params[7] = 0x33;
            // Remembers the reference under the job's function, for the job list answered under
            // 0x10.
            m_jobList[0x02] = a.params[7];
            a.data = accepted;
            answer(a, job);
        }
        return;
    case 0x08:
        if (d.size() >= 40) {
            const uint8_t type = d[30];
            const int count = d[31];
            const uint16_t db = be16(d, 32);
            const uint16_t address = be16(d, 34);
            const int unit = (type & 0x0F) == 1 ? 1 : (type & 0x0F) == 2 ? 2 : 4;
            const size_t n = size_t(count * unit);
            // As a CPU takes the job: the value's own length must be the
            // value the item announces, a value of odd length must be
            // followed by its fill byte, and the data part's length and the
            // job's data from the item on must count value and fill byte;
            // otherwise nothing is written and the item is refused.
            const size_t room = n + (n & 1);
            const bool whole = d.size() == 40 + room && be16(d, 2) == d.size() - 4 && be16(d, 6) == d.size() - 28
                && d[37] == 0x09 && be16(d, 38) == n && (room == n || d[40 + n] == 0x00);
            if (whole) {
                Bytes& mem = area(type, (type & 0xF0) == 0x70 ? db : 0);
                for (size_t i = 0; i < n; ++i)
                    mem[(address + i) & 0xFFFF] = d[40 + i];
            }
            a.data = accepted;
            if (!answer(a, job))
                return;
            a.data = Bytes(16, 0);
            // The refusal shows in this byte of the second telegram; the acceptance before it is
            // the same in either case.
            a.data[14] = whole ? 0xFF : 0x05;
            answer(a, job);
        }
        return;
    case 0x0E:
        if (d.size() >= 30 && d[28] == 0x02) {
            a.data = accepted;
            if (!answer(a, job))
                return;
            Bytes values(14, 0);
            values.insert(values.end(), varStatusRecords.begin(), varStatusRecords.end());
            a.data = values;
            answer(a, job);
        } else {
            a.data = { 0, 0, 0, 0 };
            if (!answer(a, job))
                return;
            Bytes values(12, 0);
            values.insert(values.end(), blockStatusRecords.begin(), blockStatusRecords.end());
            a.data = values;
            answer(a, job);
        }
        return;
    case 0x01: {
        a.params[6] = 0x12;
        a.params[7] = 0x34;
        m_jobList[0x01] = a.params[7];
        a.data = accepted;
        if (!answer(a, job))
            return;
        Bytes values(12, 0);
        values.insert(values.end(), blockStatusRecords.begin(), blockStatusRecords.end());
        // The first data follow without a request and carry ordinary parameters, so the reference
        // put into bytes 6 and 7 for the acceptance must go.
        a.params = userDataParams(job, 0);
        a.data = values;
        answer(a, job);
        return;
    }
    case 0x0F:
        m_jobList.clear(); // the status jobs end
        a.data = accepted;
        answer(a, job);
        return;
    case 0x03:
        // The wrapping adds the four bytes from which the offsets in interruptStackRecord() are
        // counted.
        a.data = userData(interruptStack);
        answer(a, job);
        return;
    case 0x04:
        a.data = userData(blockStack);
        answer(a, job);
        return;
    case 0x10: {
        // The job list: its head (no parameters, the length of the jobs),
        // then per job its function, its reference and two reserved bytes.
        Bytes list = { 0x00, 0x00 };
        // Four bytes per job: with both status jobs armed the length is 8 and the payload 12
        // bytes.
        putBe16(list, uint16_t(4 * m_jobList.size()));
        for (const auto& [function, reference] : m_jobList)
            list.insert(list.end(), { function, reference, 0x00, 0x00 });
        a.data = userData(list);
        answer(a, job);
        return;
    }
    case 0x0C:
        a.params = userDataParams(job, clearAllCode);
        a.data = accepted;
        // Any other code is reported as the error and leaves the blocks in place.
        if (clearAllCode == 0)
            blocks.clear();
        answer(a, job);
        return;
    default:
        return;
    }
}

void PcAdapterPeer::serveRequest(const S7Job& job)
{
    const Bytes& p = job.params;
    S7Answer a;
    a.pduType = 3;
    switch (job.function()) {
    case 0x29:
        running = false;
        a.params = { 0x29 };
        answer(a, job);
        return;
    case 0x28: {
        // The service is recognised by its name anywhere in the parameters, whatever bytes
        // surround it.
        const std::string all(p.begin(), p.end());
        a.params = { 0x28 };
        if (all.find("P_PROGRAM") != std::string::npos) {
            running = true;
        } else if (all.find("_INSE") != std::string::npos && p.size() >= 20) {
            const auto key = blockKey(p, 12);
            auto it = m_pending.find(key);
            // A block can be inserted once it has been downloaded: serveDownload() leaves it in
            // m_pending, and until this step an upload or a list does not show it.
            if (it == m_pending.end()) {
                a.params.clear();
                a.errorCode = 0xD20E;
            } else {
                blocks[key] = it->second;
                if (key == std::pair<uint8_t, uint16_t>(kSdbType, 0))
                    takeSystemData(it->second);
                // Erased last, since the iterator still supplies the image to the lines above.
                m_pending.erase(it);
                std::lock_guard<std::mutex> lock(m_logMutex);
                m_inserted.push_back(key);
            }
        } else if (all.find("_DELE") != std::string::npos && p.size() >= 20) {
            const auto key = blockKey(p, 12);
            if (blocks.erase(key) == 0) {
                a.params.clear();
                a.errorCode = 0xD209;
            } else {
                std::lock_guard<std::mutex> lock(m_logMutex);
                m_deleted.push_back(key);
            }
        } else if (all.find("_MODU") != std::string::npos) {
            a.params = { 0x28, 0x00 };
        }
        answer(a, job);
        return;
    }
    case 0x1D: {
        const auto key = blockKey(p, 10);
        auto it = blocks.find(key);
        if (it == blocks.end()) {
            a.errorCode = 0xD209;
            answer(a, job);
            return;
        }
        m_uploadKey = key;
        m_uploadPos = 0;
        // Nine bytes and seven decimal digits make 16 parameter bytes; a block of 16384 bytes is
        // announced as "0016384". The terminating zero in digits is not sent.
        a.params = { 0x1D, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x07, 0x07 };
        char digits[8];
        std::snprintf(digits, sizeof digits, "%07u", unsigned(it->second.size()));
        a.params.insert(a.params.end(), digits, digits + 7);
        answer(a, job);
        return;
    }
    case 0x1E:
        sendUpload(job);
        return;
    case 0x1F:
        a.params = { 0x1F };
        answer(a, job);
        return;
    case 0x1A:
        a.params = { 0x1A };
        m_downloadKey = blockKey(p, 10);
        // After the acknowledgement the roles change: the CPU side asks for the segments and the
        // driver answers.
        if (answer(a, job))
            serveDownload(job);
        return;
    default:
        return;
    }
}

bool PcAdapterPeer::sendUpload(const S7Job& job)
{
    // Looked up anew in each round, because the block may have been deleted since the upload
    // began; the job then gets no answer.
    auto it = blocks.find(m_uploadKey);
    if (it == blocks.end())
        return false;
    const Bytes& image = it->second;
    // With a chunk of 222, an image of 16384 bytes takes 73 full rounds and a last one of 178
    // bytes, which clears the flag for more.
    const size_t n = std::min<size_t>(size_t(uploadChunk), image.size() - size_t(m_uploadPos));
    const bool more = size_t(m_uploadPos) + n < image.size();
    S7Answer a;
    a.pduType = 3;
    a.params = { 0x1E, uint8_t(more ? 0x01 : 0x00) };
    putBe16(a.data, uint16_t(n));
    a.data.push_back(0x00);
    a.data.push_back(0xFB);
    a.data.insert(a.data.end(), image.begin() + m_uploadPos, image.begin() + long(size_t(m_uploadPos) + n));
    m_uploadPos += int(n);
    if (uploadInTwoParts && a.data.size() > 8)
        return sendTwoParts(a, job, int(a.data.size() / 2));
    return answer(a, job);
}

void PcAdapterPeer::serveDownload(const S7Job& job)
{
    // The CPU asks for the segments itself, then ends the download.
    m_download.clear();
    {
        std::lock_guard<std::mutex> lock(m_logMutex);
        m_segments.clear();
    }
    Bytes name = { 0x09, '_' };
    name.insert(name.end(), job.params.begin() + 10, job.params.begin() + 18);
    // Sends a job of the CPU's own through answer(), under the fixed reference 0x0700. True means
    // the driver has acknowledged it; its reply is still to be read.
    auto cpuJob = [&](uint8_t function) {
        S7Answer a;
        a.pduType = 1;
        a.params = { function, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00 };
        a.params.insert(a.params.end(), name.begin(), name.end());
        S7Job own;
        own.pduRef = 0x0700;
        return answer(a, own);
    };
    for (;;) {
        if (!cpuJob(0x1B))
            return;
        Bytes t;
        if (!receiveTelegram(t, charTimeoutMs))
            return;
        const size_t s = size_t(lan() ? 6 : 8);
        // Header, error bytes, 1B, more, length, 00 FB, bytes.
        if (t.size() < s + 10 + 8)
            return;
        // The body starts with the two error bytes, so the function is at +2, the flag for more at
        // +3, the length at +4 and the block's bytes from +8.
        const size_t body = s + 10;
        const int more = t[body + 3];
        const int n = be16(t, body + 4);
        m_download.insert(m_download.end(), t.begin() + long(body + 8), t.end());
        {
            std::lock_guard<std::mutex> l(m_logMutex);
            m_segments.push_back({ n, more });
        }
        // The driver's segment needs its own confirmation before the next request goes out.
        m_partnerSeq = t[s - 1];
        confirmJob();
        if (!more)
            break;
    }
    if (cpuJob(0x1C)) {
        Bytes t;
        if (receiveTelegram(t, charTimeoutMs)) {
            m_partnerSeq = t[size_t(lan() ? 5 : 7)];
            confirmJob();
        }
    }
    // Reached after the last segment; a download that breaks off earlier returns above and leaves
    // no partial block to insert.
    m_pending[m_downloadKey] = m_download;
}

} // namespace tarlon::test
