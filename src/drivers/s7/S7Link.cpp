// The link procedure to the PC adapter and the LAN adapter: handshake,
// DLE doubling, block check and the receive primitives; the library's
// adapter state.

#include "drivers/s7/S7Link.h"

#include "common/DriverProgress.h"
#include "drivers/common/DriverSettings.h"
#include "drivers/common/LineLayer.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tarlon::s7 {

using namespace tarlon::drivers;

namespace {

// Written only through setDriverBuild, which switches the line layer at the same time. Setting it
// alone would let the header sizes and the line layer follow different builds.
DriverBuild g_build = DriverBuild::Tivrel;

// The character wait inside a received telegram.
constexpr uint32_t kTelegramCharTicks = 9;
// About one second between progress reports.
constexpr uint32_t kProgressTicks = 18;

// The stray buffer and the telegram buffer hold 1200 bytes, of which at
// most 1024 are filled.
constexpr int kSideBufferSize = 1200;
// Takes telegrams that are read only to be acknowledged and dropped; their data is not looked at.
// Being separate, it leaves g_telegram untouched. Both buffers serve every record, so only one
// receive may run at a time.
std::array<uint8_t, kSideBufferSize> g_stray {};
std::array<uint8_t, kSideBufferSize> g_telegram {};

uint32_t charTimeout()
{
    return driverSettings().charTimeout;
}

// Waits until a character is there, within the answer time-out; the clock
// may wrap round.
bool waitFirstChar(uint16_t port, uint16_t progressId = 0, void* window = nullptr, bool* cancelled = nullptr)
{
    uint32_t start = ComClock();
    const uint32_t waitStart = start;
    uint32_t lastReport = start;
    while (!ComCInQ(port)) {
        const uint32_t now = ComClock();
        // After a wrap the unsigned difference would be huge and end the wait at once. The wait
        // starts anew from now instead, so it can last up to about twice the time-out.
        if (now < start)
            start = now;
        if (now - start > answerTimeout())
            return false;
        if (window && now - lastReport > kProgressTicks) {
            // Counts from the previous report, so the first report carries 0. With a start at tick
            // 100, the report at tick 119 gives 0 and the one at 138 gives (119 - 100) / 18 = 1.
            const int32_t periods = int32_t((lastReport - waitStart) / kProgressTicks);
            if (ReportDriverProgress(window, progressId, periods) == 0) {
                if (cancelled)
                    *cancelled = true;
                return false;
            }
            lastReport = now;
        }
        lineSleepMs(driverSettings().pollPause);
    }
    return true;
}

// Steps 3 to 5 of a received telegram, after the DLE that accepted it.
int receiveTelegramBody(uint16_t port, uint8_t* store, int& stored)
{
    stored = 0;
    uint8_t bcc = 0;
    bool pendingDle = false;
    for (;;) {
        // Tested before each read, and a pass stores at most one character, so the store never
        // takes more than 1024. Reaching that count gives up with -2 without reading on.
        if (stored >= kTelegramMax)
            return -2;
        uint8_t c = 0;
        if (!ComWaitC(port, &c, kTelegramCharTicks))
            return -1;
        // Every character counts, including both halves of a doubled DLE, which cancel, and the
        // closing DLE ETX. For the single data byte 01 the result is 01 ^ 10 ^ 03 = 12 hex.
        bcc ^= c;
        // The first DLE is only remembered; a second one right after it stores a single DLE and
        // clears the mark. Thus 10 10 03 is the data 10 03, while 10 10 10 03 is the data 10
        // followed by the end.
        if (c == DLE) {
            if (pendingDle)
                store[stored++] = DLE;
            pendingDle = !pendingDle;
            continue;
        }
        if (pendingDle && (c == ETX || c == EOT))
            break;
        pendingDle = false;
        store[stored++] = c;
    }
    uint8_t check = 0;
    if (!ComWaitC(port, &check, kTelegramCharTicks))
        return -1;
    // Only a wrong check character is answered with NAK; the time-out and length failures return
    // without sending anything.
    if (check != bcc) {
        ComTxC(port, NAK);
        return -3;
    }
    ComTxC(port, DLE);
    return stored;
}

} // namespace

void setDriverBuild(DriverBuild build)
{
    g_build = build;
    setLineBuild(build == DriverBuild::TivrelIP ? LineBuild::TcpIp : LineBuild::Serial);
}

DriverBuild driverBuild()
{
    return g_build;
}

void initDriver(DriverBuild build)
{
    useS7Settings();
    // Assigning a fresh state drops the log-on and connection flags and sets the PDU reference
    // back to 0x0200.
    adapter() = AdapterState {};
    setDriverBuild(build);
}

AdapterState& adapter()
{
    static AdapterState state;
    return state;
}

uint16_t pduRef()
{
    return loadBe16(adapter().pduRef);
}

void setPduRef(uint16_t value)
{
    storeBe16(adapter().pduRef, value);
}

// The cast lets the reference wrap from 0xFFFF to 0.
void nextPduRef()
{
    setPduRef(uint16_t(pduRef() + 1));
}

int adapterHeaderSize()
{
    return lanBuild() ? 6 : 8;
}

int answerHeaderSize()
{
    return adapterHeaderSize() + 10;
}

uint16_t linePort(const S7& ag)
{
    return uint16_t(ag.Com);
}

void setStatus(S7& ag, uint16_t word)
{
    ag.Fehler = word;
}

// At least 1 even if the setting is 0 or negative, so the retry loops in LinkConnect and
// SendTelegram run at least once.
int32_t attempts()
{
    return std::max(1, driverSettings().attempts);
}

uint32_t answerTimeout()
{
    return driverSettings().answerTimeout;
}

void setAnswerTimeoutTicks(uint32_t ticks)
{
    driverSettings().answerTimeout = ticks;
}

// The old value is saved in the initialiser, before the body overwrites it. Scopes may nest, each
// restoring what it found.
AnswerTimeoutScope::AnswerTimeoutScope(uint32_t ticks)
    : m_saved(answerTimeout())
{
    setAnswerTimeoutTicks(ticks);
}

AnswerTimeoutScope::~AnswerTimeoutScope()
{
    setAnswerTimeoutTicks(m_saved);
}

// A start of 0xFFFF begins a new check; any other start continues from its low byte. A running
// value fits in one byte, so the two cannot be confused. The bytes 01 10 02 give 01 ^ 10 ^ 10 ^ 02
// = 03.
uint8_t LinkBcc(const uint8_t* bytes, int n, uint16_t start)
{
    uint8_t bcc = 0;
    int i = 0;
    if (start == 0xFFFF) {
        if (n <= 0)
            return 0;
        bcc = bytes[0];
        if (bytes[0] == DLE)
            bcc ^= DLE;
        i = 1;
    } else {
        bcc = uint8_t(start);
    }
    for (; i < n; ++i) {
        bcc ^= bytes[i];
        if (bytes[i] == DLE)
            bcc ^= DLE;
    }
    return bcc;
}

bool LinkRxChar(S7& ag, uint8_t& c)
{
    if (ComWaitC(linePort(ag), &c, charTimeout()))
        return true;
    setStatus(ag, status::TimeOut);
    return false;
}

// Looks twice with one poll pause between and then gives up. Having no character is not an error
// here, so the status word stays as it was.
bool LinkPollChar(S7& ag, uint8_t& c)
{
    const uint16_t port = linePort(ag);
    if (ComCInQ(port))
        return ComRxC(port, &c) != 0;
    lineSleepMs(driverSettings().pollPause);
    if (ComCInQ(port))
        return ComRxC(port, &c) != 0;
    return false;
}

bool LinkTxChar(S7& ag, uint8_t c)
{
    if (ComTxC(linePort(ag), c))
        return true;
    setStatus(ag, status::LineFailed);
    return false;
}

bool LinkExpectChar(S7& ag, uint8_t expected)
{
    uint8_t c = 0;
    if (!LinkRxChar(ag, c))
        return false;
    if (c == expected)
        return true;
    // FehlerZeichen receives the character that was wanted, not the one that came. After a
    // time-out in LinkRxChar it is not written.
    setStatus(ag, status::Unexpected);
    ag.FehlerZeichen = expected;
    return false;
}

bool LinkConnect(S7& ag)
{
    const uint16_t port = linePort(ag);
    // A waiting STX means the adapter has begun a telegram of its own, which must be taken before
    // ours can start. Any other waiting character is consumed and dropped.
    if (ComCInQ(port)) {
        uint8_t c = 0;
        if (ComRxC(port, &c) && c == STX)
            LinkReadStray(port);
    }
    for (int32_t i = 0; i < attempts(); ++i) {
        if (i > 0)
            ComClr(port);
        ComTxC(port, STX);
        if (!waitFirstChar(port))
            continue;
        uint8_t c = 0;
        if (!LinkRxChar(ag, c))
            continue;
        if (c == DLE)
            return true;
        // Both sides began at once. The adapter's telegram is read and acknowledged first, and the
        // next attempt sends our STX again.
        if (c == STX)
            LinkReadStray(port);
    }
    setStatus(ag, status::TimeOut);
    return false;
}

bool LinkSendBlock(S7& ag, const uint8_t* data, int n, bool withEnd)
{
    if (n < 0)
        return false;
    const int doubled = int(std::count(data, data + n, DLE));
    // The image is measured before the fixed array is filled. With end, 1000 bytes containing 21
    // DLEs make 1000 + 21 + 3 = 1024 and just fit; one more DLE is refused.
    if (n + doubled + (withEnd ? 3 : 0) > kLinkImageMax) {
        setStatus(ag, status::TooLong);
        return false;
    }
    uint8_t image[kLinkImageMax];
    int k = 0;
    for (int i = 0; i < n; ++i) {
        image[k++] = data[i];
        if (data[i] == DLE)
            image[k++] = DLE;
    }
    if (withEnd) {
        // The closing DLE is not doubled, so it counts in the check character, unlike a DLE in the
        // data.
        const uint8_t bcc = LinkBcc(data, n, 0xFFFF) ^ DLE ^ ETX;
        image[k++] = DLE;
        image[k++] = ETX;
        image[k++] = bcc;
    }
    if (!ComTxBlock(linePort(ag), image, k))
        return false;
    return withEnd ? LinkExpectChar(ag, DLE) : true;
}

bool LinkAccept(S7& ag)
{
    if (!waitFirstChar(linePort(ag))) {
        setStatus(ag, status::TimeOut);
        return false;
    }
    // TimeOut replaces the Unexpected that LinkExpectChar sets for a wrong character, though
    // FehlerZeichen then still holds STX.
    if (!LinkExpectChar(ag, STX)) {
        setStatus(ag, status::TimeOut);
        return false;
    }
    return LinkTxChar(ag, DLE);
}

bool LinkAcceptProgress(S7& ag, uint16_t id, void* window)
{
    bool cancelled = false;
    if (!waitFirstChar(linePort(ag), id, window, &cancelled)) {
        // A cancel by the window is not a time-out, so Fehler is left unchanged and the caller
        // sees only the false result.
        if (!cancelled)
            setStatus(ag, status::TimeOut);
        return false;
    }
    if (!LinkExpectChar(ag, STX)) {
        setStatus(ag, status::TimeOut);
        return false;
    }
    return LinkTxChar(ag, DLE);
}

namespace {

// Answers false so that a receiver can refuse and return in one statement. If the NAK itself
// cannot be sent, LinkTxChar changes the status to LineFailed.
bool nak(S7& ag)
{
    LinkTxChar(ag, NAK);
    return false;
}

bool finishWithBcc(S7& ag, uint8_t bcc)
{
    uint8_t check = 0;
    if (!LinkRxChar(ag, check))
        return nak(ag);
    if (check != bcc)
        return nak(ag);
    return LinkTxChar(ag, DLE);
}

} // namespace

// n counts data characters after the doubling is removed, so more may pass on the line. Without
// end the function stops after the data: no check character is read and no DLE is sent.
bool LinkReceiveFixed(S7& ag, uint8_t* buffer, int n, bool withEnd)
{
    uint8_t bcc = 0;
    for (int i = 0; i < n; ++i) {
        uint8_t c = 0;
        if (!LinkRxChar(ag, c))
            return nak(ag);
        buffer[i] = c;
        bcc = i == 0 ? c : uint8_t(bcc ^ c);
        if (c == DLE) {
            if (!LinkExpectChar(ag, DLE))
                return nak(ag);
            bcc ^= DLE;
        }
    }
    if (!withEnd)
        return true;
    if (!LinkExpectChar(ag, DLE) || !LinkExpectChar(ag, ETX))
        return nak(ag);
    return finishWithBcc(ag, bcc ^ DLE ^ ETX);
}

// Like LinkReceiveFixed, but DLE ETX may come before n characters. Only mode 1 reads the check
// character and acknowledges; in other modes an early end leaves that character unread. After a
// DLE, any character but ETX is taken as its second half.
bool LinkReceiveUpTo(S7& ag, uint8_t* buffer, int n, int mode)
{
    uint8_t bcc = 0;
    for (int i = 0; i < n; ++i) {
        uint8_t c = 0;
        if (!LinkRxChar(ag, c))
            return nak(ag);
        buffer[i] = c;
        bcc = i == 0 ? c : uint8_t(bcc ^ c);
        if (c != DLE)
            continue;
        uint8_t next = 0;
        if (!LinkRxChar(ag, next))
            return nak(ag);
        if (next == ETX) {
            // The early end: the DLE was not data.
            buffer[i] = 0;
            // The DLE was already added above, so only ETX is missing. For the data 05 the value
            // is 05 ^ 10 ^ 03 = 16 hex.
            bcc ^= ETX;
            if (mode != 1)
                return true;
            return finishWithBcc(ag, bcc);
        }
        bcc ^= DLE;
    }
    if (mode != 1)
        return true;
    if (!LinkExpectChar(ag, DLE) || !LinkExpectChar(ag, ETX))
        return nak(ag);
    return finishWithBcc(ag, bcc ^ DLE ^ ETX);
}

int LinkReceiveTelegram(uint16_t port, uint8_t* buffer, int maximum)
{
    uint8_t c = 0;
    if (!ComWaitC(port, &c, answerTimeout()))
        return -1;
    if (c != STX) {
        ComClr(port);
        ComTxC(port, NAK);
        return 0;
    }
    ComTxC(port, DLE);
    int stored = 0;
    const int result = receiveTelegramBody(port, g_telegram.data(), stored);
    if (result < 0)
        return result;
    // The maximum limits the copy, not the result: 300 characters with a maximum of 100 copy 100
    // and answer 300. A caller must not take the answer as the number of bytes in its buffer.
    const int copied = std::min(stored, std::clamp(maximum, 0, 0xFFFF));
    if (buffer && copied > 0)
        std::memcpy(buffer, g_telegram.data(), size_t(copied));
    return stored;
}

// The caller has already consumed the STX; this sends the accepting DLE and reads the rest into
// g_stray.
int LinkReadStray(uint16_t port)
{
    ComTxC(port, DLE);
    int stored = 0;
    return receiveTelegramBody(port, g_stray.data(), stored);
}

// The polled character is consumed even when it is not STX.
void TakePendingStx(S7& ag)
{
    uint8_t c = 0;
    if (LinkPollChar(ag, c) && c == STX)
        LinkReadStray(linePort(ag));
}

bool SendTelegram(S7& ag, const uint8_t* data, int n)
{
    for (int32_t i = 0; i < attempts(); ++i) {
        // LinkConnect has already used up its own attempts, so a failure is not repeated here.
        if (!LinkConnect(ag))
            return false;
        if (LinkSendBlock(ag, data, n, true))
            return true;
        // The same data would be too long on every attempt, so repeating is pointless.
        if (ag.Fehler == status::TooLong)
            return false;
    }
    return false;
}

} // namespace tarlon::s7
