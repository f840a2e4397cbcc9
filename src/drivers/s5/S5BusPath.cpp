// Bus paths through communication processors: each hop is a routing
// telegram inside an AS511 job (0x53 H1, 0x64 L2, 0x40 L1), answered by
// the processor with a routing answer.

#include "common/DriverEntries.h"
#include "drivers/common/DriverSettings.h"
#include "drivers/common/LineLayer.h"
#include "drivers/common/VirtualLine.h"
#include "drivers/s5/As511.h"

#include <array>
#include <cstring>

using namespace tarlon::s5;
namespace line = tarlon::drivers;

namespace {

// Job codes that open a routing job. They go to AsStartJob, while the bytes of the hop itself
// follow as the job's data.
constexpr uint8_t kJobH1 = 0x53;
constexpr uint8_t kJobL2 = 0x64;
constexpr uint8_t kJobL1 = 0x40;
constexpr int kMaxAnswer = 100;
constexpr uint32_t kAnswerWaitTicks = 250;

// The H1 connect telegram; the station address and the TSAP are written
// into it in place, so a TSAP given once stays in use until another one is
// given.
constexpr size_t kStationOffset = 17;
constexpr size_t kTsapOffset = 35;
// The pieces fix the two offsets: 5 + 8 + 4 bytes put the station address at 17, and 6 + 2 + 8 + 2
// more put the TSAP at 35, whose 8 characters end at 43, the array size. put and text write
// without a bounds check, so a piece of another length means changing the offsets and the size
// too.
std::array<uint8_t, 43> buildH1Template()
{
    std::array<uint8_t, 43> t {};
    size_t i = 0;
    auto put = [&](std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes)
            t[i++] = b;
    };
    auto text = [&](const char* s) {
        for (; *s; ++s)
            t[i++] = uint8_t(*s);
    };
    put({ 0x01, 0x01, 0x01, 0x01, 0x1E });
    text("S5PGCONN");
    put({ 0x01, 0x00, 0x00, 0x00 });
    put({ 0, 0, 0, 0, 0, 0 }); // station address
    put({ 0x01, 0x00 });
    text("S5PGCONN");
    put({ 0x02, 0x0A });
    text("        "); // TSAP
    return t;
}

// One telegram for the whole driver, not one per connection record: it is built on the first call
// and handed out by reference, so what S5ConnectH1CP writes into it is still there for the next
// caller.
std::array<uint8_t, 43>& h1Template()
{
    static std::array<uint8_t, 43> t = buildH1Template();
    return t;
}

struct RouteAnswer
{
    int length = -1; // data bytes; -1 no or broken answer, -2 the job did not go out
    uint8_t bytes[kMaxAnswer] = {};
};

// The routing answer: data bytes (DLE DLE one byte 0x10) up to DLE ETX or
// DLE EOT, at most 100 of them.
int S5RxRouteAnswer(S7& ag, RouteAnswer& answer)
{
    // Up to 100 data bytes are accepted and the end mark may still follow them; a 101st byte gives
    // -1 and leaves the rest of the telegram unread.
    int length = 0;
    for (;;) {
        uint8_t c = 0;
        if (!AsRxChar(ag, c))
            return -1;
        if (c == DLE) {
            uint8_t next = 0;
            if (!AsRxChar(ag, next))
                return -1;
            if (next == ETX || next == EOT) {
                AsTxDle(ag, ACK);
                return length;
            }
            // A DLE before any other character counts as data together with that character: 10 10
            // is stored as the one byte 10, but 10 41 as the two bytes 10 41. Two bytes need two
            // checks of the limit, one here and one below.
            if (next != DLE) {
                if (length == kMaxAnswer)
                    return -1;
                answer.bytes[length++] = DLE;
                c = next;
            }
        }
        if (length == kMaxAnswer)
            return -1;
        answer.bytes[length++] = c;
    }
}

// Runs one hop: start the job, send the telegram as transparent data, close it with DLE EOT, then
// read the answer if connect is set. The callers compare length with the minimum they need, so -1,
// -2 and a short answer all end in their "silent" status.
RouteAnswer S5RouteJob(S7& ag, uint8_t code, const uint8_t* telegram, size_t n, bool connect)
{
    RouteAnswer answer;
    // Drops input left over from an earlier hop, which would otherwise be taken for the STX of
    // this answer.
    line::ComClr(linePort(ag));
    if (!AsStartJob(ag, code) || !AsTxData(ag, telegram, 1, uint32_t(n)) || !AsSendEot(ag)) {
        answer.length = -2;
        return answer;
    }
    // Delete jobs do not wait for a routing answer; length 0 tells them that the telegram went
    // out.
    if (!connect) {
        answer.length = 0;
        return answer;
    }
    uint8_t c = 0;
    if (!line::ComWaitC(linePort(ag), &c, kAnswerWaitTicks) || c != STX || !AsTxDle(ag, ACK)) {
        answer.length = -2;
        return answer;
    }
    answer.length = S5RxRouteAnswer(ag, answer);
    return answer;
}

// Writes the hop's final status over whatever the character level left there, so a hop that
// succeeds also clears an older error.
int32_t finish(S7& ag, uint16_t word)
{
    setStatus(ag, word);
    return word == 0 ? 1 : 0;
}

// The status words of a hop over H1, where each hop has its own: the path
// failed behind the processor, the processor refused, no answer.
struct HopWords
{
    uint16_t path;
    uint16_t refused;
    uint16_t silent;
};

// H1 hops to the S5 CPU or a KORMUX channel.
int32_t h1Hop(S7* ag, const uint8_t* telegram, size_t n, HopWords h1)
{
    if (!ag)
        return 0;
    const RouteAnswer a = S5RouteJob(*ag, kJobH1, telegram, n, true);
    if (a.length < 6)
        return finish(*ag, siteStatus(status::NoCharacter, h1.silent));
    if (a.bytes[3] == 0 && a.bytes[4] == 3)
        return finish(*ag, 0);
    return finish(*ag,
        a.bytes[3] == 0xFF ? siteStatus(status::BusSilent, h1.path) : siteStatus(status::PathRefused, h1.refused));
}

// L2 hops to the S5 CPU or a KORMUX channel.
int32_t l2Hop(S7* ag, const uint8_t* telegram, size_t n, HopWords h1)
{
    if (!ag)
        return 0;
    const RouteAnswer a = S5RouteJob(*ag, kJobL2, telegram, n, true);
    if (a.length < 5)
        return finish(*ag, siteStatus(status::NoCharacter, h1.silent));
    // Unlike the H1 hop, 0 in byte 3 is enough here; byte 4 is not looked at.
    if (a.bytes[3] == 0)
        return finish(*ag, 0);
    return finish(*ag,
        a.bytes[3] == 0xFF ? siteStatus(status::BusSilent, h1.path) : siteStatus(status::PathRefused, h1.refused));
}

int32_t l1Hop(S7* ag, int32_t station, HopWords h1)
{
    if (!ag)
        return 0;
    // Only the low byte of the station is sent: 0x105 goes out as 0x05.
    const uint8_t telegram[1] = { uint8_t(station) };
    const RouteAnswer a = S5RouteJob(*ag, kJobL1, telegram, 1, true);
    if (a.length < 1)
        return finish(*ag, siteStatus(status::NoCharacter, h1.silent));
    // The first byte alone decides, and DC2 is the acceptance. There is no path failure to tell
    // apart, so the callers pass 0 as the path word.
    return finish(*ag, a.bytes[0] == DC2 ? 0 : siteStatus(status::PathRefused, h1.refused));
}

int32_t h1Delete(S7* ag, uint8_t last, uint16_t h1Silent)
{
    if (!ag)
        return 0;
    // Without an open line there is nothing to delete: the result is 1 all the same, and only the
    // status word shows that no telegram was sent.
    if (!ag->AGIstInitialisiert) {
        setStatus(*ag, status::PathNotConnected);
        return 1;
    }
    const uint8_t telegram[3] = { 0x02, 0x02, last };
    if (S5RouteJob(*ag, kJobH1, telegram, 3, false).length < 0) {
        setStatus(*ag, siteStatus(status::NoCharacter, h1Silent));
        return 0;
    }
    return 1;
}

} // namespace

// Opens the line without the PLC test that S5Init makes in its normal mode. The flag set here is
// what the delete functions check before they use the line.
int32_t S5InitForPath(S7* ag)
{
    if (!ag)
        return 0;
    if (line::ComOpen(linePort(*ag), 9600, 8, 'e', 2)) {
        ag->AGIstInitialisiert = 1;
        return 1;
    }
    setStatus(*ag, status::PathOpenFailed);
    ag->AGIstInitialisiert = 0;
    return 0;
}

int32_t S5ConnectH1CP(S7* ag, const uint8_t* station, const char* tsap)
{
    if (!ag)
        return 0;
    if (h1Build()) {
        // Over H1 the first hop is the PG connection of the H1 link.
        const line::VirtualLine& v = line::virtualLine();
        // -2 stands both for a virtual line without this entry and for that result from the entry
        // itself; both give 0x0801, any other failure 0x0074.
        const int32_t r = v.initPgConnection ? v.initPgConnection(station, tsap) : -2;
        if (r == 0)
            return finish(*ag, 0);
        return finish(*ag, r == -2 ? 0x0801 : 0x0074);
    }
    std::array<uint8_t, 43>& t = h1Template();
    if (station)
        std::memcpy(t.data() + kStationOffset, station, 6);
    // A null TSAP keeps the previous one, while an empty string sets 8 blanks. Names are cut at 8
    // characters and padded, so that "AB" after a longer name leaves none of its tail behind.
    if (tsap) {
        size_t i = 0;
        for (; i < 8 && tsap[i]; ++i)
            t[kTsapOffset + i] = uint8_t(tsap[i]);
        for (; i < 8; ++i)
            t[kTsapOffset + i] = ' ';
    }
    const RouteAnswer a = S5RouteJob(*ag, kJobH1, t.data(), t.size(), true);
    if (a.length < 6)
        return finish(*ag, status::NoCharacter);
    if (a.bytes[3] == 0)
        return finish(*ag, 0);
    // Two exact three-byte patterns get a status of their own, FF FF 09 and FF 10 05; any other
    // answer with a nonzero byte 3 is a plain refusal. The length check above guarantees that byte
    // 5 was received.
    if (a.bytes[3] == 0xFF && a.bytes[4] == 0xFF && a.bytes[5] == 0x09)
        return finish(*ag, status::H1PartnerError);
    if (a.bytes[3] == 0xFF && a.bytes[4] == 0x10 && a.bytes[5] == 0x05)
        return finish(*ag, status::RouteError);
    return finish(*ag, status::PathRefused);
}

int32_t S5ConnectS5OnH1CP(S7* ag, int32_t)
{
    static constexpr uint8_t kTelegram[] = { 0x01, 0x02, 0x03, 0x01, 0x03, 0xFF, 0x02, 0x02 };
    return h1Hop(ag, kTelegram, sizeof kTelegram, { 0x2006, 0x0803, 0x0076 });
}

int32_t S5ConnectKORMUXOnH1CP(S7* ag, int32_t channel)
{
    // The channel goes out with its top bit set, 3 as 0x83; the L2 hop sends the channel
    // unchanged.
    const uint8_t telegram[] = { 0x01, 0x02, 0x02, 0x01, 0x03, uint8_t(channel | 0x80) };
    return h1Hop(ag, telegram, sizeof telegram, { 0x2007, 0x0804, 0x0077 });
}

int32_t S5DeleteS5OnH1Path(S7* ag)
{
    return h1Delete(ag, 0x03, 0x0078);
}

int32_t S5DeleteKORMUXOnH1Path(S7* ag)
{
    return h1Delete(ag, 0x02, 0x0079);
}

int32_t S5ConnectL2CP(S7* ag, int32_t station)
{
    if (!ag)
        return 0;
    const uint8_t telegram[] = { 0x01, 0x01, 0x01, 0x04, 0x00, 0x3B, uint8_t(station), 0x3B };
    const RouteAnswer a = S5RouteJob(*ag, kJobL2, telegram, sizeof telegram, true);
    if (a.length < 5)
        return finish(*ag, siteStatus(status::NoCharacter, 0x007A));
    if (a.bytes[3] == 0)
        return finish(*ag, 0);
    // Bytes 3 and 4 decide here, so 5 bytes of answer are enough, where the H1 connect needs 6.
    if (a.bytes[3] == 0xFF && a.bytes[4] == 0x10)
        return finish(*ag, siteStatus(status::RouteError, 0x2004));
    return finish(*ag, siteStatus(status::PathRefused, 0x0805));
}

int32_t S5ConnectS5OnL2CP(S7* ag, int32_t)
{
    static constexpr uint8_t kTelegram[] = { 0x01, 0x02, 0x03, 0x00 };
    return l2Hop(ag, kTelegram, sizeof kTelegram, { 0x2008, 0x0806, 0x007B });
}

int32_t S5ConnectKORMUXOnL2CP(S7* ag, int32_t channel)
{
    const uint8_t telegram[] = { 0x01, 0x02, 0x02, 0x01, uint8_t(channel) };
    return l2Hop(ag, telegram, sizeof telegram, { 0x2009, 0x0807, 0x007C });
}

int32_t S5ConnectL1CP(S7* ag, int32_t station)
{
    return l1Hop(ag, station, { 0, 0x0808, 0x007D });
}

int32_t S5ConnectS5OnL1CP(S7* ag, int32_t station)
{
    return l1Hop(ag, station, { 0, 0x0809, 0x007E });
}

// Sends no routing telegram: the path is given up with a break on the line, with a pause before
// and after it, and only then is the port closed.
int32_t S5DeleteCPPath(S7* ag)
{
    if (!ag)
        return 0;
    if (!ag->AGIstInitialisiert) {
        setStatus(*ag, status::PathNotConnected);
        return 1;
    }
    const uint16_t port = linePort(*ag);
    line::ComWaitMS(5);
    line::ComTxBreak(port, 10);
    line::ComWaitMS(20);
    // Over H1 the PG connection stays open behind the line.
    if (!h1Build())
        line::ComClose(port);
    return 1;
}

// Selects the channel directly on the line, without a routing job: a break, then one character,
// the channel plus 0x80 (3 goes out as 0x83), whose echo is checked against the plain channel
// number.
int32_t S5ConnectKORMUX(S7* ag, int32_t channel)
{
    if (!ag)
        return 0;
    S7& r = *ag;
    const uint16_t port = linePort(r);
    for (int i = 0; i < 3; ++i)
        line::ComWaitMS(5);
    if (line::driverSettings().flags & line::kFlagBreakBeforeSelect) {
        line::ComClr(port);
        line::ComTxBreak(port, 1);
        line::ComClr(port);
        line::ComDelay(3);
    } else {
        line::ComClr(port);
    }
    line::ComBreak5MS(port, 0);
    // The pause between break and selection character is 20 ms over H1 and 10 ms otherwise.
    for (int i = 0, waits = h1Build() ? 4 : 2; i < waits; ++i)
        line::ComWaitMS(5);
    if (AsTxChar(r, uint8_t(channel + 0x80))) {
        line::ComWaitMS(1);
        if (!AsCheckBusEcho(r, uint8_t(channel)))
            return 0;
    }
    // Another 80 ms pass before the caller can start a job on the selected channel.
    for (int i = 0; i < 16; ++i)
        line::ComWaitMS(5);
    return 1;
}
