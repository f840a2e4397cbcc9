// The interrupt stack (job 0x1D) in its three forms and the block stack
// (job 0x1C).

#include "common/DriverEntries.h"
#include "drivers/common/LineLayer.h"
#include "drivers/s5/As511.h"
#include "drivers/s5service/S5Stacks.h"

#include <cstring>

using namespace tarlon::s5;
namespace line = tarlon::drivers;

namespace {

constexpr size_t kUstack945Bytes = 80;
// The callers' buffers: 13 levels for the raw interrupt stack unless the
// caller names its capacity, 908 bytes for the block stack.
constexpr uint32_t kUstackExLevels = 13;
constexpr uint32_t kBStackWords = 454;
constexpr int kMaxSkip = 1024;

void putWord(uint8_t* p, uint16_t w)
{
    std::memcpy(p, &w, 2);
}

// After an error answer: characters up to the next DLE, each one kept as
// the detail; the DLE goes back for the closing step.
bool skipToDle(S7& ag)
{
    for (int i = 0; i < kMaxSkip; ++i) {
        uint8_t c = 0;
        if (!AsRxChar(ag, c))
            return false;
        if (c == DLE) {
            line::ComUngetC(linePort(ag), DLE);
            return true;
        }
        ag.FehlerZeichen = c;
    }
    setStatus(ag, status::NoCharacter);
    return false;
}

bool startStackJob(S7& ag, uint8_t code)
{
    return AsStartJob(ag, code) && AsSendEot(ag) && AsAcceptAnswer(ag);
}

// One level of the interrupt stack: two words, eight bytes and six words.
// false at the PLC's end of the list (DLE ETX, put back for the closing
// step) or on a line failure.
bool readLevel(S7& ag, uint8_t* entry, bool& ended)
{
    ended = false;
    uint16_t two[2] = {};
    if (!AsRxDataWord(ag, two[0]) || !AsRxDataWord(ag, two[1])) {
        if (unexpectedCharacter(ag) && ag.FehlerZeichen == ETX) {
            line::ComUngetC(linePort(ag), DLE);
            line::ComUngetC(linePort(ag), ETX);
            ag.Fehler = 0;
            ag.FehlerZeichen = 0;
            ended = true;
        }
        return false;
    }
    putWord(entry + 8, two[0]);
    putWord(entry + 10, two[1]);
    uint16_t six[6] = {};
    if (!AsRxData(ag, entry + 12, 1, 8) || !AsRxData(ag, six, 2, 6))
        return false;
    std::memcpy(entry + 20, six, sizeof six);
    return true;
}

// The start of both interrupt-stack forms with a fixed buffer: the buffer
// cleared, system data words from 5 into its head, the stack job and the
// answer's first character (0 when the PLC sends its stack).
bool beginInterruptStack(S7& ag, uint8_t* out, size_t bytes, int32_t systemWords, uint8_t& first)
{
    std::memset(out, 0, bytes);
    if (!AsJobPreamble(ag))
        return false;
    uint16_t bs[4] = {};
    if (!S5RdBSW(&ag, 5, systemWords, bs))
        return false;
    std::memcpy(out, bs, size_t(systemWords) * 2);
    return startStackJob(ag, 0x1D) && AsRxChar(ag, first);
}

} // namespace

int32_t S5Ustack(S7* ag, void* buffer, uint16_t* count)
{
    if (!ag || !buffer || !count)
        return 0;
    S7& r = *ag;
    *count = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    uint8_t c = 0;
    if (!beginInterruptStack(r, out, kUstackBytes, 3, c))
        return 0;
    if (c != 0) {
        r.FehlerZeichen = c;
        if (skipToDle(r) && AsCloseAnswer(r))
            setStatus(r, siteStatus(status::ErrorTelegram, 0x4004));
        return 0;
    }
    uint16_t lead = 0;
    if (!AsRxDataWord(r, lead))
        return 0;
    putWord(out + 6, lead);
    // The buffer holds eight levels; further levels are read and dropped.
    uint16_t levels = 0;
    uint8_t spare[kUstackEntry] = {};
    for (;;) {
        uint8_t* entry = levels < kUstackLevels ? out + levels * kUstackEntry : spare;
        bool ended = false;
        if (!readLevel(r, entry, ended)) {
            if (!ended)
                return 0;
            break;
        }
        if (levels < kUstackLevels)
            ++levels;
    }
    if (!AsCloseAnswer(r) || !AsJobEnd(r))
        return 0;
    *count = levels;

    // For every level: the current data block and the code block that holds
    // the interrupted address.
    return locateStackBlocks(r, out, levels, &S5RdDir) ? 1 : 0;
}

int32_t S5UstackEx(S7* ag, void* buffer, int32_t entryWords, uint16_t* first, uint16_t* count)
{
    if (!ag || !buffer || !count || entryWords <= 0)
        return 0;
    S7& r = *ag;
    // The caller's buffer holds *count levels of the size it names (13
    // where it names none).
    const uint32_t capacity = (*count ? *count : kUstackExLevels) * uint32_t(entryWords);
    if (!AsJobPreamble(r))
        return 0;
    uint8_t c = 0;
    if (!startStackJob(r, 0x1D) || !AsRxChar(r, c))
        return 0;
    if (c != 0) {
        r.FehlerZeichen = c;
        if (AsCloseAnswer(r))
            AsJobEnd(r);
        return 0;
    }
    *count = 0;
    if ((r.Sys.ZweiteCPUKennung & 0xF) != 8) {
        uint16_t w = 0;
        if (!AsRxDataWord(r, w))
            return 0;
        if (first)
            *first = w;
    }
    const int32_t words = AsRxWordList(r, buffer, capacity);
    if (words < 0)
        return 0;
    *count = uint16_t(words / entryWords);
    return AsJobEnd(r) ? 1 : 0;
}

int32_t S5Ustack945(S7* ag, void* buffer)
{
    if (!ag || !buffer)
        return 0;
    S7& r = *ag;
    auto* out = static_cast<uint8_t*>(buffer);
    uint8_t c = 0;
    if (!beginInterruptStack(r, out, kUstack945Bytes, 4, c))
        return 0;
    if (c != 0) {
        r.FehlerZeichen = c;
        if (AsCloseAnswer(r))
            AsJobEnd(r);
        return 0;
    }
    return AsRxData(r, out + 8, 2, 36) && AsCloseAnswer(r) && AsJobEnd(r) ? 1 : 0;
}

int32_t S5BStack(S7* ag, uint16_t* count, void* buffer)
{
    if (!ag || !count || !buffer)
        return 0;
    S7& r = *ag;
    if (!AsJobPreamble(r))
        return 0;
    if (!startStackJob(r, 0x1C))
        return 0;
    if (AsExpectChar(r, 0x00)) {
        // The words stored, never more than the caller's 908 bytes hold.
        const int32_t words = AsRxWordList(r, buffer, kBStackWords);
        if (words < 0)
            return 0;
        *count = uint16_t(std::min<uint32_t>(uint32_t(words), kBStackWords));
        return AsJobEnd(r) ? 1 : 0;
    }
    if (!unexpectedCharacter(r))
        return 0;
    if (skipToDle(r)) {
        AsCloseAnswer(r);
        setStatus(r, siteStatus(status::ErrorTelegram, 0x4005));
    }
    return 0;
}
