// Variable status, block status and the stacks of the emulated PLC.

#include "common/DriverEntries.h"
#include "drivers/dornake/DornakE.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

using namespace tarlon::dornake;

namespace {

// The callers send 1 to 45 items; the engine's tables hold 64, and it
// writes as many items as it keeps armed, so it always gets a list of 64.
constexpr int32_t kMaxItems = 45;
constexpr size_t kEngineItems = 64;
using EngineItems = std::array<StatusOperand, kEngineItems>;

// Item fields the drivers write.
constexpr size_t kResultFirst = offsetof(StatusOperand, value);
constexpr size_t kResultEnd = offsetof(StatusOperand, ar1);

bool countValid(S7& ag, int32_t count)
{
    if (count >= 1 && count <= kMaxItems)
        return true;
    setStatus(ag, status::BadItem);
    return false;
}

int32_t refuseItem(S7& ag, int32_t index)
{
    setStatus(ag, status::BadItem);
    ag.FehlerZeichen = uint16_t(index);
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

// ---- variable status ----

// Areas 1 to 17 of variable status, 12 to 16 refused: the item code, the
// base of the address (none for the S flags and the data blocks) and
// whether the operand counts words of the address step.
struct VarArea
{
    uint8_t code; // 0 for a data block: its code depends on the CPU
    uint16_t S7SYSDATEN::*base;
    bool scaled;
    bool sFlags;
    bool block;
};

constexpr uint8_t kCodeDb = 0;
const VarArea* varArea(uint8_t area)
{
    static const VarArea kAreas[17] = {
        { 0x30, &S7SYSDATEN::AdrPAE, false, false, false }, // 1 input byte
        { 0x31, &S7SYSDATEN::AdrPAA, false, false, false }, // 2 output byte
        { 0x32, &S7SYSDATEN::AdrM, false, false, false }, // 3 flag byte
        { 0x33, &S7SYSDATEN::AdrZ, true, false, false }, // 4 counter
        { 0x34, &S7SYSDATEN::AdrT, true, false, false }, // 5 timer
        { kCodeDb, nullptr, true, false, true }, // 6 data word
        { 0x34, &S7SYSDATEN::AdrPAE, false, false, false }, // 7 input word
        { 0x34, &S7SYSDATEN::AdrPAA, false, false, false }, // 8 output word
        { 0x34, &S7SYSDATEN::AdrM, false, false, false }, // 9 flag word
        { 0x32, nullptr, false, true, false }, // 10 S-flag byte
        { 0x34, nullptr, false, true, false }, // 11 S-flag word
        {}, {}, {}, {}, {}, // 12 to 16
        { kCodeDb, nullptr, true, false, true }, // 17 data word of a DX
    };
    if (area < 1 || area > 17 || (area >= 12 && area <= 16))
        return nullptr;
    return &kAreas[area - 1];
}

uint8_t dataBlockCode(const S7SYSDATEN& sys)
{
    const bool wordCode = ((sys.CPUKennung & 0x200) || (sys.ZweiteCPUKennung & 0x0F) == 5) && !(sys.CPUKennung & 0x100);
    return wordCode ? 0x37 : 0x34;
}

// ---- block status ----

// Areas 1 to 25: the address written into the item and the codes outside
// and inside a bracket (0x0100: refused there).
struct BlockArea
{
    uint16_t S7SYSDATEN::*base; // null: none, or the S-flag area (sFlags)
    bool sFlags;
    bool scaled;
    bool offset; // the operand is an offset in the block
    uint16_t outside;
    uint16_t inside;
};
constexpr uint16_t kRefused = 0x0100;
constexpr uint16_t kFlagged = 0x0200; // inside: one code when the CPU flag holds, another when not

const BlockArea* blockArea(uint8_t area)
{
    static const BlockArea kAreas[25] = {
        { &S7SYSDATEN::AdrPAE, false, false, false, 0x30, 0x11 }, // 1
        { &S7SYSDATEN::AdrPAA, false, false, false, 0x31, 0x21 }, // 2
        { &S7SYSDATEN::AdrM, false, false, false, 0x32, 0x41 }, // 3
        { &S7SYSDATEN::AdrZ, false, true, false, 0x33, 0x90 }, // 4
        { &S7SYSDATEN::AdrT, false, true, false, 0x34, 0x80 }, // 5
        { nullptr, false, true, true, 0x34, kFlagged | 0x5A }, // 6: 0x5A with the flag, else 0x5D
        { &S7SYSDATEN::AdrPAE, false, false, false, 0x34, 0x15 }, // 7
        { &S7SYSDATEN::AdrPAA, false, false, false, 0x34, 0x25 }, // 8
        { &S7SYSDATEN::AdrM, false, false, false, 0x34, 0x45 }, // 9
        { nullptr, true, false, false, 0x32, 0x41 }, // 10
        { nullptr, true, false, false, 0x34, 0x45 }, // 11
        { &S7SYSDATEN::AdrPAE, false, false, false, 0x00, 0x17 }, // 12
        { &S7SYSDATEN::AdrPAA, false, false, false, 0x00, 0x27 }, // 13
        { nullptr, false, true, true, 0x34, kFlagged | 0x5B }, // 14: 0x5B with the flag, else 0x5F
        { &S7SYSDATEN::AdrM, false, false, false, 0x00, 0x47 }, // 15
        { nullptr, true, false, false, 0x00, 0x47 }, // 16
        { nullptr, false, false, false, kRefused, kRefused }, // 17
        { &S7SYSDATEN::AdrPE, false, false, false, 0xC5, 0xC5 }, // 18
        { &S7SYSDATEN::AdrPA, false, false, false, 0xC1, 0xC1 }, // 19
        { nullptr, false, false, false, 0x36, 0x36 }, // 20
        { nullptr, false, false, false, 0x35, 0x35 }, // 21
        { nullptr, false, false, false, kRefused, 0xB0 }, // 22
        { nullptr, false, false, false, 0x39, 0x39 }, // 23 opens the bracket
        { nullptr, false, false, false, 0x70, 0x70 }, // 24
        { nullptr, false, false, false, 0xF0, 0xF0 }, // 25 closes the bracket
    };
    if (area < 1 || area > 25)
        return nullptr;
    return &kAreas[area - 1];
}

constexpr uint8_t kOpenBracket = 23;
constexpr uint8_t kCloseBracket = 25;
constexpr uint8_t kFirstAddressless = 20;

} // namespace

int32_t S5StatusInit(S7* ag, StatusOperand* items, int32_t count)
{
    if (!ag || !items)
        return 0;
    S7& r = *ag;
    if (!countValid(r, count) || !startJob(r))
        return 0;
    const uint16_t step = wordStep(r.Sys);
    for (int32_t i = 0; i < count; ++i) {
        StatusOperand& item = items[i];
        const VarArea* area = varArea(item.kind);
        if (!area)
            return refuseItem(r, i);
        uint32_t address = 0;
        if (area->block) {
            S7BST header {};
            uint16_t blockAddress = 0;
            if (!blockInfo(r, item.kind == 6 ? 0 : 6, item.dbNumber, header, blockAddress))
                return 0;
            address = blockAddress + uint32_t(item.address) * step;
            item.area = dataBlockCode(r.Sys);
        } else {
            const uint16_t base = area->sFlags ? r.SysErw.AdrS : r.Sys.*(area->base);
            address = base + uint32_t(item.address) * (area->scaled ? step : 1u);
            item.area = area->code;
        }
        item.codeAddress = uint16_t(address);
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
    const uint16_t step = wordStep(r.Sys);
    const bool flag = (r.Sys.ZweiteCPUKennung & 0x0F) == 7;
    bool bracket = false;
    for (int32_t i = 0; i < count; ++i) {
        StatusOperand& item = items[i];
        const BlockArea* area = blockArea(item.kind);
        if (!area)
            return refuseItem(r, i);
        if (item.kind == kOpenBracket)
            bracket = true;
        uint16_t code = bracket ? area->inside : area->outside;
        if (item.kind == kCloseBracket)
            bracket = false;
        if (code == kRefused)
            return refuseItem(r, i);
        if (code & kFlagged)
            code = flag ? uint16_t(code & 0xFF) : uint16_t((code & 0xFF) + 3);
        item.area = uint8_t(code);
        if (item.kind < kFirstAddressless) {
            uint32_t address = uint32_t(item.address) * (area->scaled ? step : 1u);
            if (!area->offset)
                address += area->sFlags ? r.SysErw.AdrS : r.Sys.*(area->base);
            item.codeAddress = uint16_t(address);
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

constexpr int kUstackLevels = 8;
constexpr size_t kUstackEntry = 40;
constexpr size_t kUstackBytes = kUstackLevels * kUstackEntry;
// The interrupt stack of the emulated CPU: the words 215 down to 203 of its
// BS words, one level.
constexpr int kStackWords = 13;
// The callers' block stack buffer holds 908 bytes.
constexpr uint16_t kBStackWords = 454;
constexpr size_t kEngineBStackWords = 64;

uint16_t wordAt(const uint8_t* p)
{
    uint16_t w;
    std::memcpy(&w, p, 2);
    return w;
}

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

struct TypeList
{
    bool read = false;
    bool ok = false;
    std::vector<uint16_t> words;
};

bool blockList(S7& ag, int32_t type, TypeList& list)
{
    if (!list.read) {
        list.read = true;
        list.words.assign(addressListEntries(ag.Sys, type), 0);
        list.ok = S5RdDir(&ag, type, list.words.data(), nullptr) != 0;
    }
    return list.ok;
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
    const uint16_t step = wordStep(r.Sys);
    TypeList lists[6];
    uint8_t* entry = out;
    const uint16_t db = wordAt(entry + 20);
    if (db != 0) {
        if (!blockList(r, 0, lists[0]))
            return 1;
        const uint32_t n = std::min<uint32_t>(uint32_t(lists[0].words.size()), r.Sys.LaengeDerBstListe[0] / step);
        for (uint32_t k = 0; k < n; ++k) {
            if (lists[0].words[k] == db) {
                entry[35] = uint8_t(k);
                break;
            }
        }
    }
    const uint16_t interrupted = wordAt(entry + 24);
    uint16_t best = 0xFFFF;
    for (int type = 1; type <= 5; ++type) {
        if (r.Sys.LaengeDerBstListe[type] == 0)
            continue;
        if (!blockList(r, type, lists[type]))
            return 0;
        const std::vector<uint16_t>& list = lists[type].words;
        for (uint32_t k = 0; k < list.size(); ++k) {
            // Absent blocks (address 0) hold no code.
            const uint16_t start = list[k];
            if (start == 0 || start > interrupted)
                continue;
            const uint16_t distance = uint16_t(interrupted - start);
            if (distance < best) {
                putWord(entry + 36, uint16_t(type));
                entry[34] = uint8_t(k);
                putWord(entry + 32, start);
                best = distance;
            }
        }
    }
    putWord(entry + 38, best);
    entry[18] &= 7;
    return 1;
}

int32_t S5UstackEx(S7* ag, void* buffer, int32_t entryWords, uint16_t* first, uint16_t* count)
{
    if (!ag || !buffer || !first || !count)
        return 0;
    S7& r = *ag;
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
    std::memcpy(buffer, words + from, size_t(n) * 2);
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
