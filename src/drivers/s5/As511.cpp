#include "drivers/s5/As511.h"

#include "common/DriverEntries.h"
#include "drivers/common/DriverSettings.h"
#include "drivers/common/LineLayer.h"

namespace tarlon::s5 {

using namespace tarlon::drivers;

namespace {

DriverBuild g_build = DriverBuild::Dornak;

// No PLC memory holds lists longer than this; a list that goes on is a
// broken line or a hostile peer, not an answer.
constexpr uint32_t kMaxListWords = 0x10000;
constexpr uint32_t kMaxListBytes = 0x20000;
constexpr uint32_t kH1CharTicks = 9;

bool inRange(uint16_t w, uint16_t low, uint16_t high)
{
    return w >= low && w <= high;
}

uint32_t answerTimeout()
{
    return driverSettings().answerTimeout;
}

// The deadline of an answer telegram: a base time (the answer time-out and
// two character time-outs), and 10 ms more for every character received,
// eight times a character's time at 9600 baud. A PLC that sends at line
// speed always stays inside it; one that lets each character come just
// inside the character time-out is stopped after a time in proportion to
// what it sent.
constexpr uint32_t kAnswerMsPerChar = 10;

struct AnswerDeadline
{
    bool armed = false;
    uint32_t endMs = 0;
};

AnswerDeadline& answerDeadline()
{
    static AnswerDeadline d;
    return d;
}

void answerCharReceived()
{
    AnswerDeadline& d = answerDeadline();
    if (d.armed)
        d.endMs += kAnswerMsPerChar;
}

// The early end of a data telegram: the PLC sent DLE ETX in place of the
// last characters, which AsRxDataByte reports as DLE followed by ETX.
bool endedEarly(const S7& ag)
{
    return unexpectedCharacter(ag) && ag.FehlerZeichen == ETX;
}

void putBackEnd(S7& ag)
{
    ComUngetC(linePort(ag), DLE);
    ComUngetC(linePort(ag), ETX);
    ag.Fehler = 0;
    ag.FehlerZeichen = 0;
}

} // namespace

void setDriverBuild(DriverBuild build)
{
    g_build = build;
    setLineBuild(build == DriverBuild::DornakIP ? LineBuild::TcpIp
            : build == DriverBuild::DornakH1    ? LineBuild::H1
                                                : LineBuild::Serial);
}

DriverBuild driverBuild()
{
    return g_build;
}

void initDriver(DriverBuild build)
{
    useS5Settings();
    linkState() = LinkState {};
    setDriverBuild(build);
}

LinkState& linkState()
{
    static LinkState s;
    return s;
}

uint16_t linePort(const S7& ag)
{
    return uint16_t(ag.Com);
}

bool AsTxChar(S7& ag, uint8_t c)
{
    if (ComTxC(linePort(ag), c))
        return true;
    setStatus(ag, status::SendFailed);
    return false;
}

void AsArmAnswerDeadline()
{
    AnswerDeadline& d = answerDeadline();
    d.armed = true;
    d.endMs = platform::lineTickMs() + (answerTimeout() + 2 * driverSettings().charTimeout) * 55;
}

void AsEndAnswerDeadline()
{
    answerDeadline().armed = false;
}

bool AsAnswerOverdue(S7& ag)
{
    AnswerDeadline& d = answerDeadline();
    if (!d.armed || int32_t(platform::lineTickMs() - d.endMs) <= 0)
        return false;
    // Reported once: the answer it was set for is given up.
    d.armed = false;
    setStatus(ag, status::NoCharacter);
    return true;
}

void AsAnswerCharReceived()
{
    answerCharReceived();
}

bool AsRxChar(S7& ag, uint8_t& c)
{
    if (AsAnswerOverdue(ag))
        return false;
    // Over H1 one character is waited for at most 9 ticks.
    const bool got = h1Build() ? ComWaitC(linePort(ag), &c, kH1CharTicks) != 0 : ComRxC(linePort(ag), &c) != 0;
    if (got) {
        answerCharReceived();
        return true;
    }
    setStatus(ag, siteStatus(status::NoCharacter, 0x0071));
    return false;
}

bool AsWaitChar(S7& ag, uint8_t c, uint32_t ticks)
{
    if (AsAnswerOverdue(ag))
        return false;
    uint8_t got = 0;
    if (!ComWaitC(linePort(ag), &got, ticks))
        return false;
    answerCharReceived();
    if (got == c)
        return true;
    // Another character in its place is a line fault, which makes the next
    // job test the PLC first.
    setStatus(ag, siteStatus(status::Unexpected, 0x0067));
    ag.FehlerZeichen = got;
    return false;
}

bool AsExpectChar(S7& ag, uint8_t c)
{
    uint8_t got = 0;
    if (!AsRxChar(ag, got))
        return false;
    if (got == c)
        return true;
    setStatus(ag, siteStatus(status::Unexpected, 0x0067));
    ag.FehlerZeichen = got;
    return false;
}

bool AsExpectDle(S7& ag, uint8_t c)
{
    if (!AsExpectChar(ag, DLE))
        return false;
    if (AsExpectChar(ag, c))
        return true;
    setStatus(ag, status::DleBroken);
    return false;
}

bool AsTxDle(S7& ag, uint8_t c)
{
    return AsTxChar(ag, DLE) && AsTxChar(ag, c);
}

bool AsSkip(S7& ag, int n)
{
    uint8_t c = 0;
    for (int i = 0; i < n; ++i) {
        if (!AsRxChar(ag, c))
            return false;
    }
    return true;
}

bool jobStartsWithoutTest(uint16_t w)
{
    if (w == status::None)
        return true;
    if (h1Build())
        return inRange(w, 0x0018, 0x001E) || inRange(w, 0x0041, 0x0045) || inRange(w, 0x0101, 0x0102)
            || inRange(w, 0x0021, 0x0023) || inRange(w, 0x4001, 0x4005);
    return w == status::JobRefused || w == status::BlockRefused || w == status::BadItem || w == status::BeyondBlock
        || w == status::ErrorTelegram;
}

bool recoversLine(uint16_t w)
{
    return h1Build() ? !inRange(w, 0x4001, 0x4005) : w != status::ErrorTelegram;
}

void AsRecover(S7& ag)
{
    AsEndAnswerDeadline();
    if (!recoversLine(ag.Fehler))
        return;
    ComDelay(9);
    ComClr(linePort(ag));
}

bool AsWaitDleAck(S7& ag)
{
    if (h1Build()) {
        uint8_t first = 0;
        if (AsAnswerOverdue(ag))
            return false;
        if (!ComWaitC(linePort(ag), &first, answerTimeout())) {
            setStatus(ag, 0x0072);
            return false;
        }
        answerCharReceived();
        if (first != DLE)
            return false;
    } else if (!AsWaitChar(ag, DLE, answerTimeout())) {
        return false;
    }
    uint8_t c = 0;
    if (!AsRxChar(ag, c))
        return false;
    if (c == ACK)
        return true;
    if (c == NAK)
        AsRecover(ag);
    return false;
}

bool AsOpenLink(S7& ag)
{
    if (ComCInQ(linePort(ag)))
        return false;
    return AsTxChar(ag, STX) && AsWaitDleAck(ag);
}

bool AsAcceptAnswer(S7& ag)
{
    if (AsWaitChar(ag, STX, answerTimeout()) && AsTxDle(ag, ACK)) {
        AsArmAnswerDeadline();
        return true;
    }
    AsRecover(ag);
    return false;
}

bool AsSendEtx(S7& ag)
{
    return AsTxDle(ag, ETX) && AsWaitDleAck(ag);
}

bool AsSendEot(S7& ag)
{
    return AsTxDle(ag, EOT) && AsWaitDleAck(ag);
}

bool AsCloseAnswer(S7& ag)
{
    const bool closed = AsExpectDle(ag, ETX) && AsTxDle(ag, ACK);
    AsEndAnswerDeadline();
    if (closed)
        return true;
    AsRecover(ag);
    return false;
}

bool AsJobEnd(S7& ag)
{
    if (AsAcceptAnswer(ag) && AsExpectChar(ag, DC2) && AsCloseAnswer(ag)) {
        AsStampJobEnd();
        return true;
    }
    AsRecover(ag);
    return false;
}

bool AsDrainTwoAnswers(S7& ag)
{
    for (int i = 0; i < 2; ++i) {
        uint8_t b = 0;
        if (!AsAcceptAnswer(ag) || !AsRxDataByte(ag, b) || !AsCloseAnswer(ag)) {
            AsRecover(ag);
            return false;
        }
    }
    AsStampJobEnd();
    return true;
}

bool AsStartJob(S7& ag, uint8_t code)
{
    if (!AsSelectStation(ag) || !AsOpenLink(ag) || !AsTxChar(ag, code) || !AsAcceptAnswer(ag))
        return false;
    uint8_t c = 0;
    if (!AsRxChar(ag, c))
        return false;
    if (c == SYN) {
        if (!AsCloseAnswer(ag))
            return false;
        return ag.Code == kCallerCode;
    }
    // An error telegram: the PLC refuses the job. Read it to its end and
    // take the PLC's closing telegram, so that the line is ready again.
    if (c == 0x00) {
        uint8_t dropped = 0;
        AsRxChar(ag, dropped);
    }
    uint8_t next = 0;
    if (AsRxChar(ag, next)) {
        bool ended = false;
        if (next == STX)
            ended = AsExpectDle(ag, ETX);
        else if (next == DLE)
            ended = AsExpectChar(ag, ETX);
        if (ended && AsTxDle(ag, ACK) && AsTxDle(ag, EOT) && AsExpectDle(ag, ACK))
            AsJobEnd(ag);
    }
    setStatus(ag, siteStatus(status::ErrorTelegram, 0x4003));
    return false;
}

bool AsJobPreamble(S7& ag)
{
    // Whatever way an earlier job ended, no answer of it is awaited now.
    AsEndAnswerDeadline();
    // A line-level failure of an earlier call: test the PLC first.
    if (!jobStartsWithoutTest(ag.Fehler) && !S5AGTest(&ag))
        return false;
    ag.Fehler = 0;
    ag.FehlerZeichen = 0;
    return true;
}

bool AsCheckBusEcho(S7& ag, uint8_t n)
{
    uint8_t c = 0;
    if (!AsRxChar(ag, c)) {
        setStatus(ag, siteStatus(status::BusSilent, 0x2005));
        return false;
    }
    if (c == n)
        return true;
    if (c == DLE) {
        uint8_t next = 0;
        if (ComRxC(linePort(ag), &next) && next == NAK) {
            setStatus(ag, status::BusNak);
            return false;
        }
    }
    setStatus(ag, siteStatus(status::Unexpected, 0x006C));
    ag.FehlerZeichen = c;
    ComClr(linePort(ag));
    return false;
}

bool AsSelectStation(S7& ag)
{
    // The first step of every job: an answer deadline left by an earlier
    // job that broke off does not count against this one.
    AsEndAnswerDeadline();
    LinkState& link = linkState();
    const int32_t flags = driverSettings().flags;
    if ((flags & kFlagKeepSelection) && int32_t(ag.PGNr) == link.lastStation)
        return true;
    if (ag.PGNr == 0) {
        AsPaceLine(ag);
        return true;
    }
    const uint16_t port = linePort(ag);
    // Over H1 the waits around the break come in 5 ms steps.
    if (h1Build()) {
        for (int i = 0; i < 3; ++i)
            ComWaitMS(5);
    } else {
        ComWaitMS(15);
    }
    if (flags & kFlagBreakBeforeSelect) {
        ComClr(port);
        ComTxBreak(port, 1);
        ComClr(port);
        ComDelay(3);
    } else {
        ComClr(port);
    }
    ComBreak5MS(port, 0);
    for (int i = 0, waits = h1Build() ? 4 : 2; i < waits; ++i)
        ComWaitMS(5);
    if (AsTxChar(ag, uint8_t(ag.PGNr + 0x80))) {
        ComWaitMS(1);
        if (!AsCheckBusEcho(ag, uint8_t(ag.PGNr)))
            return false;
    }
    for (int i = 0; i < 16; ++i)
        ComWaitMS(5);
    link.lastStation = ag.PGNr;
    return true;
}

void AsStampJobEnd()
{
    linkState().lastJobEnd = ComClock();
}

void AsPaceLine(S7& ag)
{
    if ((ag.Sys.ZweiteCPUKennung & 0xFF) == 0xFF && ComClock() - linkState().lastJobEnd < 1)
        ComDelay(2);
}

bool AsTxDataByte(S7& ag, uint8_t b)
{
    if (!AsTxChar(ag, b))
        return false;
    return b != DLE || AsTxChar(ag, DLE);
}

bool AsTxDataWord(S7& ag, uint16_t w)
{
    return AsTxDataByte(ag, uint8_t(w >> 8)) && AsTxDataByte(ag, uint8_t(w));
}

bool AsTxData(S7& ag, const void* buffer, int unit, uint32_t n)
{
    const int32_t pause = driverSettings().blockPause;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    // The block pause gives the PLC time to take a long telegram: after the
    // 246th byte (123rd word) and then every 256 bytes (128 words).
    uint32_t counter = unit == 2 ? 5 : 10;
    const uint32_t limit = unit == 2 ? 128 : 256;
    for (uint32_t i = 0; i < n; ++i) {
        const bool ok = unit == 2 ? AsTxDataWord(ag, loadWord(buffer, i)) : AsTxDataByte(ag, bytes[i]);
        if (!ok)
            return false;
        if (++counter >= limit && pause != 0) {
            const uint32_t step = h1Build() ? 5 : 55;
            for (int32_t t = 0; t < pause; t += int32_t(step))
                ComWaitMS(step);
            counter = 0;
            if (unit != 2 && driverBuild() == DriverBuild::Dornak && (driverSettings().flags & kFlagTrace))
                ComTrace(TraceKind::Other, uint8_t(pause));
        }
    }
    return true;
}

bool AsTxPairedByte(S7& ag, uint8_t b)
{
    return AsTxChar(ag, 0x00) && AsTxDataByte(ag, b);
}

bool AsTxPairedWord(S7& ag, uint16_t w)
{
    return AsTxPairedByte(ag, uint8_t(w >> 8)) && AsTxPairedByte(ag, uint8_t(w));
}

bool AsTxPairedData(S7& ag, const void* buffer, int unit, uint32_t n)
{
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    for (uint32_t i = 0; i < n; ++i) {
        const bool ok = unit == 2 ? AsTxPairedWord(ag, loadWord(buffer, i)) : AsTxPairedByte(ag, bytes[i]);
        if (!ok)
            return false;
    }
    return true;
}

bool AsRxDataByte(S7& ag, uint8_t& b)
{
    uint8_t c = 0;
    if (!AsRxChar(ag, c))
        return false;
    if (c == DLE) {
        uint8_t second = 0;
        if (!AsRxChar(ag, second))
            return false;
        if (second != DLE) {
            b = DLE;
            setStatus(ag, siteStatus(status::Unexpected, 0x006C));
            ag.FehlerZeichen = second;
            return false;
        }
    }
    b = c;
    return true;
}

namespace {

// The word reader tells its two bytes apart in the H1 build.
bool rxWordByte(S7& ag, uint8_t& b, uint16_t h1Status)
{
    if (AsRxDataByte(ag, b))
        return true;
    if (h1Build() && ag.Fehler == 0x006C)
        setStatus(ag, h1Status);
    return false;
}

} // namespace

bool AsRxDataWord(S7& ag, uint16_t& w)
{
    uint8_t high = 0;
    uint8_t low = 0;
    if (!rxWordByte(ag, high, 0x0069) || !rxWordByte(ag, low, 0x006A))
        return false;
    w = uint16_t((high << 8) | low);
    return true;
}

bool AsRxData(S7& ag, void* buffer, int unit, uint32_t n)
{
    auto* bytes = static_cast<uint8_t*>(buffer);
    for (uint32_t i = 0; i < n; ++i) {
        bool ok;
        if (unit == 2) {
            uint16_t w = 0;
            ok = AsRxDataWord(ag, w);
            if (ok)
                storeWord(buffer, i, w);
        } else {
            ok = AsRxDataByte(ag, bytes[i]);
        }
        if (ok)
            continue;
        // The PLC may end its telegram a little early; its DLE ETX then goes
        // back into the input for the closing step.
        // Over H1 a byte read ends early only at its last byte.
        const bool nearEnd = unit == 2 || h1Build() ? i + 1 == n : i + 2 >= n;
        if (nearEnd && endedEarly(ag)) {
            putBackEnd(ag);
            return true;
        }
        return false;
    }
    return true;
}

bool AsRxPairedByte(S7& ag, uint8_t& b)
{
    uint8_t filler = 0;
    return AsRxDataByte(ag, filler) && AsRxDataByte(ag, b);
}

bool AsRxPairedWord(S7& ag, uint16_t& w)
{
    uint8_t high = 0;
    uint8_t low = 0;
    if (!AsRxPairedByte(ag, high) || !AsRxPairedByte(ag, low))
        return false;
    w = uint16_t((high << 8) | low);
    return true;
}

bool AsRxPairedData(S7& ag, void* buffer, int unit, uint32_t n)
{
    auto* bytes = static_cast<uint8_t*>(buffer);
    for (uint32_t i = 0; i < n; ++i) {
        if (unit == 2) {
            uint16_t w = 0;
            if (!AsRxPairedWord(ag, w))
                return false;
            storeWord(buffer, i, w);
        } else if (!AsRxPairedByte(ag, bytes[i])) {
            return false;
        }
    }
    return true;
}

namespace {

enum class PairEnd
{
    Data, // a data byte was read
    End, // DLE ETX or DLE EOT
    Broken, // a line failure or another character after DLE
};

// One character of a DLE-transparent list: a data byte, or the end mark
// when allowed.
PairEnd listChar(S7& ag, uint8_t& b, bool endAllowed)
{
    uint8_t c = 0;
    if (!AsRxChar(ag, c))
        return PairEnd::Broken;
    if (c != DLE) {
        b = c;
        return PairEnd::Data;
    }
    uint8_t second = 0;
    if (!AsRxChar(ag, second))
        return PairEnd::Broken;
    if (second == DLE) {
        b = DLE;
        return PairEnd::Data;
    }
    if (endAllowed && (second == ETX || second == EOT))
        return PairEnd::End;
    setStatus(ag, siteStatus(status::Unexpected, 0x0068));
    ag.FehlerZeichen = second;
    return PairEnd::Broken;
}

bool listTooLong(S7& ag)
{
    setStatus(ag, status::BadItem);
    AsRecover(ag);
    return true;
}

// The word pairs of a list; the high byte of a half word at the end is
// stored when halfWordEnd allows the end there.
int32_t readWordPairs(S7& ag, void* list, uint32_t capacity, bool halfWordEnd)
{
    uint32_t count = 0;
    for (;;) {
        uint8_t high = 0;
        uint8_t low = 0;
        switch (listChar(ag, high, true)) {
        case PairEnd::End:
            return AsTxDle(ag, ACK) ? int32_t(count) : -1;
        case PairEnd::Broken:
            return -1;
        case PairEnd::Data:
            break;
        }
        switch (listChar(ag, low, halfWordEnd)) {
        case PairEnd::End:
            if (count < capacity)
                storeWord(list, count, uint16_t(high << 8));
            return AsTxDle(ag, ACK) ? int32_t(count) : -1;
        case PairEnd::Broken:
            return -1;
        case PairEnd::Data:
            break;
        }
        if (count < capacity)
            storeWord(list, count, uint16_t((high << 8) | low));
        if (++count > kMaxListWords && listTooLong(ag))
            return -1;
    }
}

} // namespace

int32_t AsRxAddressList(S7& ag, void* list, uint32_t capacity)
{
    if (!AsExpectChar(ag, 0x00))
        return -1;
    return readWordPairs(ag, list, capacity, false);
}

int32_t AsRxWordList(S7& ag, void* list, uint32_t capacity)
{
    return readWordPairs(ag, list, capacity, true);
}

int32_t AsRxByteList(S7& ag, uint8_t* buffer, uint32_t capacity)
{
    uint32_t count = 0;
    for (;;) {
        uint8_t c = 0;
        if (!AsRxChar(ag, c))
            return -1;
        if (c == DLE) {
            uint8_t second = 0;
            if (!AsRxChar(ag, second))
                return -1;
            if (second == ETX || second == EOT)
                return AsTxDle(ag, ACK) ? int32_t(count) : -1;
            if (second == SOH) {
                const int insert = S5CpuKind(ag.Sys) == 3 ? 8 : 4;
                if (!AsSkip(ag, insert))
                    return -1;
                continue;
            }
            if (second != DLE) {
                setStatus(ag, status::Unexpected);
                ag.FehlerZeichen = second;
                return -1;
            }
        }
        if (count < capacity)
            buffer[count] = c;
        if (++count > kMaxListBytes && listTooLong(ag))
            return -1;
    }
}

} // namespace tarlon::s5
