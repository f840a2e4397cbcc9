// Variable status, block status and the stacks of the emulated PLC.

#include "common/DriverEntries.h"
#include "drivers/dornake/DornakE.h"
#include "drivers/s5service/S5StatusAreas.h"
#include "drivers/s5service/S5Stacks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

using namespace tarlon::dornake;
using namespace tarlon::s5;

namespace {

// The engine's tables hold 64 items, and it writes as many items as it
// keeps armed, so it always gets a list of 64.
constexpr size_t kEngineItems = 64;
using EngineItems = std::array<StatusOperand, kEngineItems>;

// Item fields the drivers write.
constexpr size_t kResultFirst = offsetof(StatusOperand, value);
constexpr size_t kResultEnd = offsetof(StatusOperand, ar1);

bool countValid(S7& ag, int32_t count)
{
    return statusCountValid(ag, count);
}

int32_t refuseItem(S7& ag, int32_t index)
{
    refuseStatusItem(ag, index);
    return 0;
}

void copyIn(EngineItems& engine, const StatusOperand* items, int32_t count)
{
    engine.fill(StatusOperand {});
    std::memcpy(engine.data(), items, sizeof(StatusOperand) * size_t(count));
}

void copyResults(StatusOperand* items, const EngineItems& engine, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        auto* to = reinterpret_cast<uint8_t*>(&items[i]);
        const auto* from = reinterpret_cast<const uint8_t*>(&engine[size_t(i)]);
        std::memcpy(to + kResultFirst, from + kResultFirst, kResultEnd - kResultFirst);
    }
}

} // namespace

int32_t S5StatusInit(S7* ag, StatusOperand* items, int32_t count)
{
    if (!ag || !items)
        return 0;
    S7& r = *ag;
    if (!countValid(r, count) || !startJob(r))
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        StatusOperand& item = items[i];
        const VarStatusArea* area = varStatusArea(item.kind);
        if (!area)
            return refuseItem(r, i);
        uint32_t base = 0;
        if (area->block) {
            S7BST header {};
            uint16_t blockAddress = 0;
            if (!blockInfo(r, varStatusBlockType(item.kind), item.dbNumber, header, blockAddress))
                return 0;
            base = blockAddress;
            item.area = dataWordCode(r.Sys, false);
        } else {
            base = statusAreaBase(r, area->base, area->sFlags);
            item.area = area->code;
        }
        item.codeAddress = uint16_t(statusAddress(r.Sys, base, item.address, area->scaled, false));
    }
    // The engine keeps the item code as the operand's kind.
    EngineItems engine;
    copyIn(engine, items, count);
    for (int32_t i = 0; i < count; ++i)
        engine[size_t(i)].kind = items[i].area;
    return link().q().QuorlStatusVarEin(link().handle(), engine.data(), count) ? 1 : 0;
}

int32_t S5StatusVarData(S7* ag, StatusOperand* items, int32_t count, uint8_t* runFlag)
{
    if (!ag || !items)
        return 0;
    S7& r = *ag;
    if (!countValid(r, count))
        return 0;
    if (!link().lineOpen()) {
        setStatus(r, status::SendFailed);
        return 0;
    }
    EngineItems engine;
    copyIn(engine, items, count);
    for (int32_t i = 0; i < count; ++i)
        engine[size_t(i)].kind = items[i].area;
    uint8_t running = 0;
    if (!link().q().QuorlStatusVarData(link().handle(), engine.data(), count, &running))
        return 0;
    for (int32_t i = 0; i < count; ++i)
        items[i].value = engine[size_t(i)].value;
    if (runFlag)
        *runFlag = running;
    return 1;
}

int32_t S5StatusBstInit(S7* ag, StatusOperand* items, int32_t count, int32_t type, int32_t number, int32_t start)
{
    if (!ag || !items)
        return 0;
    S7& r = *ag;
    if (!countValid(r, count) || !startJob(r))
        return 0;
    const bool flag = blockStatusFlag(r.Sys);
    bool bracket = false;
    for (int32_t i = 0; i < count; ++i) {
        StatusOperand& item = items[i];
        const BlockStatusArea* area = blockStatusArea(item.kind);
        if (!area)
            return refuseItem(r, i);
        if (item.kind == kOpenBracket)
            bracket = true;
        const int code = blockStatusCode(*area, bracket, flag);
        if (item.kind == kCloseBracket)
            bracket = false;
        if (code < 0)
            return refuseItem(r, i);
        item.area = uint8_t(code);
        if (item.kind < kFirstAddressless) {
            const uint32_t base = area->offset ? 0 : statusAreaBase(r, area->base, area->sFlags);
            item.codeAddress = uint16_t(statusAddress(r.Sys, base, item.address, area->scaled, false));
        }
    }
    EngineItems engine;
    copyIn(engine, items, count);
    if (!link().q().QuorlStatusBstEin(link().handle(), engine.data(), count, blockTypeCode(type), number & 0xFF, start & 0xFFFF)) {
        // The emulated CPU does not take the request.
        setStatus(r, status::Unexpected);
        return 0;
    }
    return 1;
}

int32_t S5StatusBstRequestData(S7* ag)
{
    if (!ag)
        return 0;
    if (!link().lineOpen()) {
        setStatus(*ag, status::SendFailed);
        return 0;
    }
    return link().q().QuorlStatusBstRequestData(link().handle()) ? 1 : 0;
}

int32_t S5StatusBstData(S7* ag, StatusOperand* items, int32_t count, uint16_t* first)
{
    if (!ag || !items)
        return 0;
    S7& r = *ag;
    if (!countValid(r, count))
        return 0;
    if (!link().lineOpen()) {
        setStatus(r, status::SendFailed);
        return 0;
    }
    EngineItems engine;
    copyIn(engine, items, count);
    uint16_t dbAddress = 0;
    // No trace yet: 0, the status left as it was.
    if (!link().q().QuorlStatusBstData(link().handle(), engine.data(), count, &dbAddress))
        return 0;
    copyResults(items, engine, count);
    if (first)
        *first = dbAddress;
    return 1;
}

int32_t S5StatusExit(S7* ag, int32_t)
{
    if (!ag || ag->Fehler != 0)
        return 0;
    if (!link().lineOpen()) {
        setStatus(*ag, status::SendFailed);
        return 0;
    }
    return link().q().QuorlStatusExit(link().handle()) ? 1 : 0;
}

// ---- stacks ----

namespace {

// The interrupt stack of the emulated CPU: the words 215 down to 203 of its
// BS words, one level.
constexpr int kStackWords = 13;
constexpr int kUstackExLevels = 13;
// The callers' block stack buffer holds 908 bytes.
constexpr uint16_t kBStackWords = 454;
constexpr size_t kEngineBStackWords = 64;

void putWord(uint8_t* p, uint16_t w)
{
    std::memcpy(p, &w, 2);
}

// The stack words from the top: false with the status of a PLC that
// refuses the job (it does so in RUN).
bool interruptStack(S7& ag, uint16_t (&words)[kStackWords])
{
    uint16_t out[16] = {};
    if (!link().q().QuorlUstack(link().handle(), out)) {
        setStatus(ag, status::ErrorTelegram);
        return false;
    }
    for (int i = 0; i < kStackWords; ++i)
        words[i] = out[3 + i];
    return true;
}

bool systemWords(S7& ag, int32_t first, int32_t count, uint8_t* out)
{
    uint16_t words[4] = {};
    if (!S5RdBSW(&ag, first, count, words))
        return false;
    std::memcpy(out, words, size_t(count) * 2);
    return true;
}

} // namespace

int32_t S5Ustack(S7* ag, void* buffer, uint16_t* count)
{
    if (!ag || !buffer || !count)
        return 0;
    S7& r = *ag;
    *count = 0;
    auto* out = static_cast<uint8_t*>(buffer);
    std::memset(out, 0, kUstackBytes);
    if (!startJob(r) || !systemWords(r, 5, 3, out))
        return 0;
    uint16_t words[kStackWords] = {};
    if (!interruptStack(r, words))
        return 0;
    // The words as the PLC sends them: a leading word, then one level of
    // two words, eight bytes and six words.
    putWord(out + 6, words[0]);
    putWord(out + 8, words[1]);
    putWord(out + 10, words[2]);
    for (int i = 0; i < 4; ++i) {
        out[12 + 2 * i] = uint8_t(words[3 + i] >> 8);
        out[13 + 2 * i] = uint8_t(words[3 + i]);
    }
    for (int i = 0; i < 6; ++i)
        putWord(out + 20 + 2 * i, words[7 + i]);
    *count = 1;

    // The current data block and the code block that holds the interrupted
    // address.
    return locateStackBlocks(r, out, 1, &S5RdDir) ? 1 : 0;
}

int32_t S5UstackEx(S7* ag, void* buffer, int32_t entryWords, uint16_t* first, uint16_t* count)
{
    if (!ag || !buffer || !first || !count)
        return 0;
    S7& r = *ag;
    // The caller's buffer holds *count levels of its size (13 where it
    // names none).
    const int capacity = entryWords > 0 ? (*count ? *count : kUstackExLevels) * entryWords : 0;
    if (!startJob(r))
        return 0;
    uint16_t words[kStackWords] = {};
    if (!interruptStack(r, words))
        return 0;
    *count = 0;
    int from = 0;
    if ((r.Sys.ZweiteCPUKennung & 0x0F) != 8)
        *first = words[from++];
    const int n = kStackWords - from;
    std::memcpy(buffer, words + from, size_t(std::min(n, capacity)) * 2);
    // Whole levels of the caller's size, as the serial driver counts them.
    *count = entryWords > 0 ? uint16_t(n / entryWords) : 0;
    return 1;
}

int32_t S5Ustack945(S7* ag, void* buffer)
{
    if (!ag || !buffer)
        return 0;
    S7& r = *ag;
    std::memset(buffer, 0, 80);
    if (!startJob(r))
        return 0;
    // The emulated CPU keeps no stack of the CPU 945's form.
    setStatus(r, status::ErrorTelegram);
    return 0;
}

int32_t S5BStack(S7* ag, uint16_t* count, void* buffer)
{
    if (!ag || !count || !buffer)
        return 0;
    S7& r = *ag;
    if (!startJob(r))
        return 0;
    uint16_t words[kEngineBStackWords] = {};
    uint16_t n = 0;
    if (!link().q().QuorlBstack(link().handle(), words, &n)) {
        setStatus(r, status::ErrorTelegram);
        return 0;
    }
    n = std::min<uint16_t>(n, uint16_t(kEngineBStackWords));
    std::memcpy(buffer, words, size_t(std::min<uint16_t>(n, kBStackWords)) * 2);
    // The words stored, as the serial driver counts them: a list that ends
    // at a word boundary has no extra word.
    *count = std::min<uint16_t>(n, uint16_t(kBStackWords));
    return 1;
}
