/*
 * One thread plays the whole PLC: run() waits for a character, answers an STX with DLE ACK, takes
 * the next character as the job code and passes it on to a test's handler, an error telegram or
 * the model's own job method. A typical job sends accept(), reads the request with readPgData(),
 * sends its answer with frame() and closes with finish(). When a step fails the job just returns,
 * and the loop waits for the next STX. m_mutex is held for the length of a job and guards the
 * model; m_logMutex guards only the byte and job logs, so those can be read mid-job.
 */
#include "As511Plc.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace tarlon::test {

namespace {

constexpr uint8_t STX = 0x02;
constexpr uint8_t ETX = 0x03;
constexpr uint8_t EOT = 0x04;
constexpr uint8_t ACK = 0x06;
constexpr uint8_t DLE = 0x10;
constexpr uint8_t NAK = 0x15;

// A code's position here is its index into sys.LaengeDerBstListe, so the order must match the
// lengths in that array.
constexpr uint8_t kTypeCodes[7] = { 0x01, 0x02, 0x04, 0x08, 0x10, 0x05, 0x0C };

void putWord(Bytes& out, uint16_t w)
{
    out.push_back(uint8_t(w >> 8));
    out.push_back(uint8_t(w));
}

// Reads the high byte first. A word that would run past the end counts as 0, so callers check the
// size where 0 would mislead them.
uint16_t wordAt(const Bytes& b, size_t i)
{
    return i + 1 < b.size() ? uint16_t((b[i] << 8) | b[i + 1]) : 0;
}

} // namespace

S7SYSDATEN byteAddressedSystemData()
{
    S7SYSDATEN s {};
    s.AdrPE = 0xF000;
    s.AdrPA = 0xF100;
    s.AdrPAE = 0xEF00;
    s.AdrPAA = 0xEF80;
    s.AdrM = 0xEE00;
    s.AdrT = 0xED00;
    s.AdrZ = 0xEC00;
    s.AdrBS = 0xEA00;
    s.AGSoftwareStand = 0x3130;
    s.AdrProgEnd = 0xC000;
    s.AdrSysMem = 0xEA00;
    // One length per entry of kTypeCodes. With a block header length of 10, addressList() makes
    // 256 entries out of 512 and 48 out of 96; a length of 0 gives an empty list.
    const uint16_t lists[7] = { 512, 512, 512, 512, 96, 0, 0 };
    std::memcpy(s.LaengeDerBstListe, lists, sizeof lists);
    s.LaengeDesDB0 = 0x0400;
    s.ZweiteCPUKennung = 0x0000;
    s.BstKopfLaenge = 10;
    s.CPUKennung = 0x0000;
    return s;
}

As511Plc::As511Plc(int fd, std::function<void()> hangUp)
    : LinePeer(fd, std::move(hangUp))
    , sys(byteAddressedSystemData())
{
}

As511Plc::As511Plc(std::function<int()> acceptLine)
    : LinePeer(std::move(acceptLine))
    , sys(byteAddressedSystemData())
{
}

As511Plc::~As511Plc()
{
    // The thread runs this class's run() on this class's members, so it has to be stopped here,
    // before they are destroyed and the base destructor begins.
    stop();
}

// The length word counts the five header words and rounds an odd body up: 3 body bytes give 5 + 2
// = 7 words, so m_free moves on by 14. The first block has its header at 0x1000 and its body
// address at 0x100A. Adding a type and number again points the entry at the new copy; the old
// bytes stay in memory. No lock is taken here.
uint16_t As511Plc::addBlock(uint8_t typeCode, uint8_t number, const Bytes& body, uint8_t pgByte)
{
    const uint16_t words = uint16_t(5 + (body.size() + 1) / 2);
    const uint32_t header = m_free;
    const uint32_t address = header + 10;
    const uint8_t head[10] = { 0x70, 0x70, typeCode, number, pgByte, 0, 0, 0, uint8_t(words >> 8), uint8_t(words) };
    std::memcpy(memory.data() + header, head, 10);
    std::memcpy(memory.data() + address, body.data(), body.size());
    m_free = header + 2u * words;
    m_blocks[{ typeCode, number }] = BlockEntry { uint16_t(address) };
    return uint16_t(address);
}

bool As511Plc::hasBlock(uint8_t typeCode, uint8_t number) const
{
    return m_blocks.count({ typeCode, number }) != 0;
}

// 0 stands for an absent block, both in the address lists and in jobBlockInfo().
uint16_t As511Plc::blockAddress(uint8_t typeCode, uint8_t number) const
{
    auto it = m_blocks.find({ typeCode, number });
    return it == m_blocks.end() ? 0 : it->second.address;
}

// Built from memory on each call, with the length taken from header bytes 8 and 9. A memory write
// job that changes the header or the body therefore shows up in the next block read.
Bytes As511Plc::blockImage(uint8_t typeCode, uint8_t number) const
{
    auto it = m_blocks.find({ typeCode, number });
    if (it == m_blocks.end())
        return {};
    const uint32_t header = it->second.address - 10u;
    const uint16_t words = uint16_t((memory[header + 8] << 8) | memory[header + 9]);
    return Bytes(memory.begin() + header, memory.begin() + header + 2u * words);
}

void As511Plc::onJob(uint8_t code, Handler handler)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (handler)
        m_handlers[code] = std::move(handler);
    else
        m_handlers.erase(code);
}

// Needs only m_logMutex, so a test can watch the bytes of a job that is still running.
Bytes As511Plc::received() const
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_received;
}

Bytes As511Plc::sent() const
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_sent;
}

std::vector<uint8_t> As511Plc::jobCodes() const
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_jobs;
}

std::vector<std::pair<uint8_t, uint16_t>> As511Plc::statusItems() const
{
    // Waits for a running job to end, since run() holds this mutex throughout. It is recursive, so
    // a handler on the peer's own thread can call this too.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_statusItems;
}

Bytes As511Plc::lastBlockStatusRequest() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_bstRequest;
}

Bytes As511Plc::lastRouteTelegram() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_routeTelegram;
}

std::vector<std::pair<uint16_t, uint16_t>> As511Plc::readRequests() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_reads;
}

std::vector<std::pair<uint16_t, uint16_t>> As511Plc::writeRequests() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_writes;
}

// The first lock is released before the second is taken. The last status items, block status
// request and route telegram are kept.
void As511Plc::clearLogs()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_reads.clear();
        m_writes.clear();
    }
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_received.clear();
    m_sent.clear();
    m_jobs.clear();
}

// False covers a timeout, a stop, a dropped line and a read error alike. A timeout of 0 returns
// false without reading.
bool As511Plc::readChar(uint8_t& c, int timeoutMs)
{
    if (m_gone)
        return false;
    if (timeoutMs < 0)
        timeoutMs = charTimeoutMs;
    pollfd p { m_fd, POLLIN, 0 };
    // The deadline is fixed once, so retries after an interrupted call don't lengthen the wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || m_stop)
            return false;
        // Waits in slices of at most 20 ms, so that m_stop is noticed soon even during a long
        // character timeout.
        const int r = ::poll(&p, 1, int(std::min<long long>(left.count(), 20)));
        if (r == 0)
            continue;
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        const ssize_t n = ::read(m_fd, &c, 1);
        if (n == 1) {
            std::lock_guard<std::mutex> lock(m_logMutex);
            m_received.push_back(c);
            return true;
        }
        if (n < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        return false;
    }
}

void As511Plc::writeLog(const uint8_t* p, size_t n)
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_sent.insert(m_sent.end(), p, p + n);
}

// Sends byte by byte so that dropAfterSent can cut a telegram at an exact place. With 2, frame({
// 0x16 }) gets STX and 0x16 out and hangs up in place of the DLE. A negative value never hangs up.
void As511Plc::sendRaw(const Bytes& bytes)
{
    for (uint8_t b : bytes) {
        if (m_gone)
            return;
        if (dropAfterSent == 0) {
            m_gone = true;
            m_hangUp();
            return;
        }
        if (dropAfterSent > 0)
            --dropAfterSent;
        // On a socket whose client has gone: EPIPE, not SIGPIPE.
        ssize_t n = ::send(m_fd, &b, 1, MSG_NOSIGNAL);
        // A pseudo terminal is not a socket, so send() fails with ENOTSOCK and the byte goes out
        // by write().
        if (n < 0 && errno == ENOTSOCK)
            n = ::write(m_fd, &b, 1);
        if (n == 1)
            writeLog(&b, 1);
    }
}

// Data 10 05 goes out as 10 10 05, which leaves a single DLE free to mark the end of the telegram.
// The added DLE counts for dropAfterSent as well.
void As511Plc::sendData(const Bytes& bytes)
{
    Bytes raw;
    for (uint8_t b : bytes) {
        raw.push_back(b);
        if (b == DLE)
            raw.push_back(DLE);
    }
    sendRaw(raw);
}

// Each of the two characters has its own full timeout. A wrong first character is consumed and the
// second is then not read.
bool As511Plc::expectDleAck()
{
    uint8_t a = 0;
    uint8_t b = 0;
    return readChar(a) && a == DLE && readChar(b) && b == ACK;
}

// The data waits for the PG's acknowledgement of STX. The closing DLE ETX goes through sendRaw()
// because sendData() would double its DLE. Nothing is repeated after a failure.
bool As511Plc::frame(const Bytes& data)
{
    sendRaw({ STX });
    if (!expectDleAck())
        return false;
    sendData(data);
    sendRaw({ DLE, ETX });
    return expectDleAck();
}

// The line bytes 10 10 05 10 04 give the data 10 05. A DLE before anything but DLE, ETX or EOT
// fails without an acknowledgement and leaves the bytes read so far in data. Empty data is a
// success, so callers check the size before they index it.
bool As511Plc::readPgData(Bytes& data)
{
    data.clear();
    for (;;) {
        uint8_t c = 0;
        if (!readChar(c))
            return false;
        if (c == DLE) {
            uint8_t next = 0;
            if (!readChar(next))
                return false;
            if (next == ETX || next == EOT) {
                ack();
                return true;
            }
            if (next != DLE)
                return false;
        }
        data.push_back(c);
    }
}

// Goes out in place of accept(), so whatever the PG still sends up to its end mark is read only to
// be acknowledged and dropped.
void As511Plc::reject()
{
    Bytes ignored;
    if (frame({ 0x0D, 0x02 }) && readPgData(ignored))
        finish();
}

void As511Plc::run()
{
    // A negative result from m_acceptLine means no line yet, and the call is repeated until one
    // comes or the peer is stopped.
    while (m_fd < 0 && m_acceptLine && !m_stop)
        m_fd = m_acceptLine();
    while (!m_stop && !m_gone) {
        m_idle = true;
        uint8_t c = 0;
        if (!readChar(c, 20))
            continue;
        m_idle = false;
        // Taken only once a character has arrived and held until its job is done, so a test that
        // holds the lock changes the model between jobs, not in the middle of one.
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (silent)
            continue;
        if (c == STX) {
            // Comes before garbageOnce, which stays pending while nakAll is set. In both cases the
            // job code is not read as one, so jobCodes() gains no entry.
            if (nakAll) {
                sendRaw({ DLE, NAK });
                continue;
            }
            if (!garbageOnce.empty()) {
                sendRaw(garbageOnce);
                garbageOnce.clear();
                continue;
            }
            ack();
            uint8_t code = 0;
            if (!readChar(code))
                continue;
            {
                std::lock_guard<std::mutex> logLock(m_logMutex);
                // Logged before the job is served, so rejected and unknown codes appear in
                // jobCodes() too.
                m_jobs.push_back(code);
            }
            serveJob(code);
        } else if ((c & 0x80) && !busAnswer.empty()) {
            sendRaw(busAnswer);
        } else if ((c & 0x80) && pgBusStation != 0 && (c & 0x7F) == pgBusStation) {
            // With pgBusStation 5 the selection 0x85 is answered by the single byte 0x05; another
            // station number gets no reply.
            sendRaw({ pgBusStation }); // the selected station echoes its number
        }
    }
}

// A test's handler comes first and then has to do the whole dialogue itself, accept() included.
// Next comes rejectJobs, where the key alone counts and not its value, and last the model.
void As511Plc::serveJob(uint8_t code)
{
    auto handler = m_handlers.find(code);
    if (handler != m_handlers.end()) {
        handler->second(*this);
        return;
    }
    if (rejectJobs.count(code)) {
        reject();
        return;
    }
    serveDefault(code);
}

void As511Plc::serveDefault(uint8_t code)
{
    switch (code) {
    case 0x18:
        return jobSystemData();
    case 0x1B:
        return jobDirectory();
    case 0x1A:
        return jobBlockInfo();
    case 0x06:
        return jobReadBlock();
    case 0x08:
        return jobCreateBlock();
    case 0x09:
        return jobDeleteBlock();
    case 0x04:
        return jobReadMemory();
    case 0x03:
        return jobWriteMemory();
    case 0x07:
    case 0x11:
        return jobSimple();
    case 0x14:
        return jobVariableStatus();
    case 0x15:
        return jobBlockStatus();
    case 0x80:
        return jobStatusNext();
    case 0x81:
        return jobStatusEnd();
    case 0x1D:
        return jobStack(interruptStack);
    case 0x1C:
        return jobStack(blockStack);
    case 0x53:
    case 0x64:
    case 0x40:
        return jobRoute();
    case 0x1E:
        return jobStartStop();
    case 0x19:
        return jobMemoryUse();
    default:
        return reject();
    }
}

int As511Plc::typeIndex(uint8_t code) const
{
    for (int i = 0; i < 7; ++i) {
        if (kTypeCodes[i] == code)
            return i;
    }
    return -1;
}

// Entry n is the body address of block n, or 0. A header length of 10 gives a step of 2, so a list
// length of 512 means 256 two-byte entries; a header length of 5 gives a step of 1. The fallback
// to 1 avoids a division by zero for lengths below 5. An unknown type code gives an empty list.
Bytes As511Plc::addressList(uint8_t code) const
{
    Bytes out;
    const int index = typeIndex(code);
    if (index < 0)
        return out;
    const uint16_t step = sys.BstKopfLaenge / 5 ? sys.BstKopfLaenge / 5 : 1;
    const int entries = sys.LaengeDerBstListe[index] / step;
    for (int n = 0; n < entries; ++n)
        putWord(out, blockAddress(code, uint8_t(n)));
    return out;
}

void As511Plc::jobSystemData()
{
    Bytes data;
    // The request's content is not used, but it must be read to its end mark: that sends the
    // acknowledgement the PG waits for before the answer.
    if (!accept() || !readPgData(data))
        return;
    Bytes answer = { 0x00 };
    uint16_t words[22];
    // Relies on the structure beginning with 22 adjacent 16-bit words. They are copied in host
    // order, and putWord() then sends each with its high byte first, so the answer is 1 + 44 = 45
    // data bytes.
    std::memcpy(words, &sys, sizeof words);
    for (uint16_t w : words)
        putWord(answer, w);
    if (frame(answer))
        finish();
}

void As511Plc::jobDirectory()
{
    Bytes data;
    if (!accept() || !readPgData(data) || data.empty())
        return;
    Bytes answer = { 0x00 };
    const Bytes list = addressList(data[0]);
    answer.insert(answer.end(), list.begin(), list.end());
    if (frame(answer))
        finish();
}

// A block that exists gives 13 data bytes: 0x00, the body address and the 10 header bytes just
// before it. An absent one gives the single byte 0x14.
void As511Plc::jobBlockInfo()
{
    Bytes data;
    if (!accept() || !readPgData(data) || data.size() < 2)
        return;
    const uint16_t address = blockAddress(data[0], data[1]);
    Bytes answer;
    if (address == 0) {
        answer = { 0x14 };
    } else {
        answer = { 0x00 };
        putWord(answer, address);
        answer.insert(answer.end(), memory.begin() + address - 10, memory.begin() + address);
    }
    if (frame(answer))
        finish();
}

void As511Plc::jobReadBlock()
{
    Bytes data;
    if (!accept() || !readPgData(data) || data.size() < 2)
        return;
    Bytes image = blockImage(data[0], data[1]);
    Bytes answer;
    if (image.empty()) {
        answer = { 0x14 };
    } else {
        // The faults change only this copy; the block in memory keeps its real length and last
        // byte.
        if (blockLengthOverride >= 0) {
            image[8] = uint8_t(blockLengthOverride >> 8);
            image[9] = uint8_t(blockLengthOverride);
        }
        if (endBlockEarly)
            image.pop_back();
        answer = { 0x00 };
        answer.insert(answer.end(), image.begin(), image.end());
    }
    if (frame(answer))
        finish();
}

// Runs in two telegrams: the request and its answer, then, only after answer 9, a telegram the PG
// opens with its own STX and which carries the block. Any other answer is followed directly by the
// end telegram.
void As511Plc::jobCreateBlock()
{
    Bytes data;
    if (!accept() || !readPgData(data) || data.size() < 4)
        return;
    const uint8_t answer = createAnswer;
    if (!frame({ answer }))
        return;
    if (answer == 9) {
        uint8_t c = 0;
        if (!readChar(c) || c != STX)
            return;
        ack();
        Bytes image;
        // At least the leading byte and the 10 header bytes must be there. Type and number are
        // taken from this header, not from the request.
        if (!readPgData(image) || image.size() < 11)
            return;
        image.erase(image.begin()); // the leading 0x00
        const uint8_t code = image[2];
        const uint8_t number = image[3];
        Bytes body(image.begin() + 10, image.end());
        m_blocks.erase({ code, number });
        const uint32_t header = m_free;
        std::memcpy(memory.data() + header, image.data(), image.size());
        // Rounds up to an even size: an image of 13 bytes moves m_free on by 14.
        m_free = header + uint32_t(image.size() + 1) / 2 * 2;
        m_blocks[{ code, number }] = BlockEntry { uint16_t(header + 10) };
    }
    finish();
}

void As511Plc::jobDeleteBlock()
{
    Bytes data;
    if (!accept() || !readPgData(data) || data.size() < 2)
        return;
    if (!hasBlock(data[0], data[1])) {
        if (frame({ 0x14 }))
            finish();
        return;
    }
    // Only the entry goes. The bytes stay in memory and their place is not used again, because
    // m_free only grows.
    m_blocks.erase({ data[0], data[1] });
    finish(); // deleted: the end telegram is the answer
}

void As511Plc::jobReadMemory()
{
    Bytes data;
    if (!accept() || !readPgData(data) || data.size() < 4)
        return;
    const uint16_t start = wordAt(data, 0);
    const uint16_t end = wordAt(data, 2);
    // Logged as asked for, before any refusal is applied.
    m_reads.push_back({ start, end });
    Bytes answer = { 0x00 };
    putWord(answer, refusedStart);
    putWord(answer, refusedEnd);
    if (!(refusedStart == start && refusedEnd == end)) {
        uint32_t last = end;
        // The end address is inclusive. For a read of 0x1000 to 0x100F with 0x1004 to 0x1007
        // refused, last is 0x100F - 3 - 1 = 0x100B, so 12 of the 16 bytes are sent. A refusal of
        // exactly the requested range sends the two refused addresses and no bytes.
        if (refusedStart != 0 && refusedEnd != 0)
            last = uint32_t(end) - (uint32_t(refusedEnd) - refusedStart) - 1;
        // The 32-bit counter lets a read up to 0xFFFF end; a 16-bit one would wrap to 0 and go on.
        for (uint32_t a = start; a <= last && a < memory.size(); ++a)
            answer.push_back(memory[a]);
    }
    if (frame(answer))
        finish();
}

void As511Plc::jobWriteMemory()
{
    Bytes data;
    if (!accept() || !readPgData(data) || data.size() < 2)
        return;
    const uint16_t start = wordAt(data, 0);
    m_writes.push_back({ start, uint16_t(data.size() - 2) });
    // Bytes beyond the end of memory are dropped, while the count logged above still includes
    // them.
    for (size_t i = 2; i < data.size() && start + i - 2 < memory.size(); ++i)
        memory[start + i - 2] = data[i];
    finish();
}

// Takes the parameters and closes the job; the model stays as it was.
void As511Plc::jobSimple()
{
    Bytes data;
    if (accept() && readPgData(data))
        finish();
}

// readPgData() can't be used because a single DLE here starts an item. The line bytes 10 02 EE 00
// 10 04 give one item with code 0x02 and address 0xEE00. Items shorter than three bytes are left
// out.
void As511Plc::jobVariableStatus()
{
    if (!accept())
        return;
    // Raw characters up to DLE EOT: the lead, then per item DLE, the code
    // and the address (DLE DLE a data byte 0x10).
    Bytes lead;
    std::vector<std::pair<uint8_t, uint16_t>> items;
    Bytes current;
    bool inItems = false;
    for (;;) {
        uint8_t c = 0;
        if (!readChar(c))
            return;
        if (c == DLE) {
            uint8_t next = 0;
            if (!readChar(next))
                return;
            if (next == EOT)
                break;
            if (next != DLE) {
                if (inItems && current.size() >= 3)
                    items.push_back({ current[0], wordAt(current, 1) });
                inItems = true;
                current = { next };
                continue;
            }
        }
        (inItems ? current : lead).push_back(c);
    }
    // An item is stored when the next one starts, so the last one is still open when DLE EOT ends
    // the loop.
    if (inItems && current.size() >= 3)
        items.push_back({ current[0], wordAt(current, 1) });
    ack();
    m_statusItems = items;
    // One status job is armed at a time, so each kind disarms the other. No end telegram follows:
    // the job stays open for the 0x80 requests until 0x81.
    m_varArmed = true;
    m_bstArmed = false;
    frame({ 0x10 });
}

void As511Plc::jobBlockStatus()
{
    if (!accept())
        return;
    Bytes request;
    for (;;) {
        uint8_t c = 0;
        if (!readChar(c))
            return;
        if (c == DLE) {
            uint8_t next = 0;
            if (!readChar(next))
                return;
            if (next == EOT)
                break;
            // Keeps both bytes of a DLE pair, so a doubled DLE stays doubled in
            // lastBlockStatusRequest(), unlike data from readPgData(). Only DLE EOT ends the
            // request.
            request.push_back(c);
            c = next;
        }
        request.push_back(c);
    }
    ack();
    m_bstRequest = request;
    m_bstArmed = true;
    m_varArmed = false;
    frame({ 0x10 });
}

// Sends no accept(); the request is read straight after the job code. Memory is read anew each
// time, so a test can change values between requests. With nothing armed, or no block status
// answer set, the PG gets only its acknowledgement.
void As511Plc::jobStatusNext()
{
    Bytes data;
    if (!readPgData(data))
        return;
    if (m_varArmed) {
        Bytes answer = { 0x00, runFlag, 0x00 };
        for (const auto& [code, address] : m_statusItems) {
            answer.insert(answer.end(), { 0xFF, 0xFF, 0xFF });
            // Codes below 0x33 take 4 answer bytes, three 0xFF and the value; the others take 6,
            // with 0x00 and two value bytes.
            if (code < 0x33) {
                answer.push_back(memory[address]);
            } else {
                answer.push_back(0x00);
                answer.push_back(memory[address]);
                // The mask wraps the second byte of a word at 0xFFFF round to address 0.
                answer.push_back(memory[(address + 1) & 0xFFFF]);
            }
        }
        frame(answer);
    } else if (m_bstArmed && !blockStatusAnswer.empty()) {
        frame(blockStatusAnswer);
    }
}

void As511Plc::jobStatusEnd()
{
    Bytes data;
    if (!readPgData(data))
        return;
    // Without an armed status job the request is acknowledged and gets no answer frame.
    if (!m_varArmed && !m_bstArmed)
        return;
    m_varArmed = m_bstArmed = false;
    frame({ 0x11 });
}

// An empty word list still gives a valid answer, the single byte 0x00.
void As511Plc::jobStack(const std::vector<uint16_t>& words)
{
    Bytes data;
    if (!accept() || !readPgData(data))
        return;
    Bytes answer = { 0x00 };
    for (uint16_t w : words)
        putWord(answer, w);
    if (frame(answer))
        finish();
}

void As511Plc::jobRoute()
{
    Bytes data;
    if (!accept() || !readPgData(data))
        return;
    // Stored before the answer is decided, so a test also sees the telegrams that get none.
    m_routeTelegram = data;
    // The delete hops of an H1 path are not answered.
    if (data.size() == 3 && data[0] == 0x02)
        return;
    frame(routeAnswer);
}

void As511Plc::jobStartStop()
{
    Bytes data;
    if (!accept() || !readPgData(data) || data.empty())
        return;
    // Only the first byte decides: 0 stops, anything else starts. runFlag is not touched, so the
    // variable status answers go on reporting what the test set.
    if (data[0] == 0) {
        frame({ 0x12 }); // stopped: no end telegram follows
        return;
    }
    if (frame({ 0x25 }))
        finish();
}

void As511Plc::jobMemoryUse()
{
    Bytes data;
    if (!accept() || !readPgData(data))
        return;
    Bytes answer = { 0x00 };
    // 0x1000 is where m_free starts, so the second word less this one is the space handed out so
    // far, deleted blocks included.
    putWord(answer, 0x1000);
    putWord(answer, uint16_t(m_free));
    if (frame(answer))
        finish();
}

} // namespace tarlon::test
