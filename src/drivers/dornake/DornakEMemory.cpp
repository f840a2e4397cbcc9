// The memory of the emulated PLC: absolute addresses, the operand areas
// from the system data, start and stop, the memory figures and the output
// control job.

#include "common/DriverEntries.h"
#include "drivers/dornake/DornakE.h"

#include <cstring>
#include <utility>
#include <vector>

using namespace tarlon::dornake;

namespace {

// One past the last byte address: the PLC is addressed with 16 bits, so offsets run from 0 to
// 0xFFFF.
constexpr uint32_t kMemoryBytes = 0x10000;

// Bytes or words. The byte swapping in readMemory and writeMemory knows no other width.
bool validUnit(int32_t unit)
{
    return unit == 1 || unit == 2;
}

// Adds in 64 bits so that a large count cannot wrap round to a small sum. Two bytes at 0xFFFE end
// exactly at 0x10000 and pass; four bytes there are refused.
bool inMemory(uint32_t address, uint64_t bytes)
{
    return uint64_t(address) + bytes <= kMemoryBytes;
}

} // namespace

namespace tarlon::dornake {

// Fetches the bytes straight into the caller's buffer and turns words round in place. The link
// reads byte by byte, so after a failure the buffer may hold a part of the data, still in PLC
// order.
bool readMemory(S7& ag, uint32_t address, void* buffer, int unit, uint32_t count)
{
    // The product needs 64 bits: 0x80000000 words would come to 0 bytes in 32 bits and slip past
    // the range check.
    const uint64_t bytes = uint64_t(unit) * count;
    if (!inMemory(address, bytes)) {
        setStatus(ag, status::BadItem);
        return false;
    }
    auto* out = static_cast<uint8_t*>(buffer);
    if (!link().readBytes(address, out, uint32_t(bytes))) {
        setStatus(ag, status::BadItem);
        return false;
    }
    // PLC words are big-endian; the caller's words are native.
    if (unit == 2)
        for (uint32_t i = 0; i < bytes; i += 2)
            std::swap(out[i], out[i + 1]);
    return true;
}

// The counterpart of readMemory. The link writes byte by byte, so bytes stored before a refusal
// stay changed in the PLC.
bool writeMemory(S7& ag, uint32_t address, const void* buffer, int unit, uint32_t count)
{
    const uint64_t bytes = uint64_t(unit) * count;
    if (!inMemory(address, bytes)) {
        setStatus(ag, status::BadItem);
        return false;
    }
    const auto* in = static_cast<const uint8_t*>(buffer);
    // The swap works on a copy because the caller's buffer is const. The range check above has to
    // come first: it also holds this allocation to 64 KB.
    std::vector<uint8_t> plc(in, in + bytes);
    // A native word's high byte goes to the lower address.
    if (unit == 2)
        for (uint32_t i = 0; i + 1 < bytes; i += 2)
            std::swap(plc[i], plc[i + 1]);
    if (!link().writeBytes(address, plc.data(), uint32_t(bytes))) {
        setStatus(ag, status::BadItem);
        return false;
    }
    return true;
}

} // namespace tarlon::dornake

namespace {

// Common path of the absolute entries. A null ag or a bad unit returns 0 before startJob and
// leaves the status untouched; a bad address or buffer is reported as BadItem after it.
int32_t absoluteAccess(S7* ag, bool write, int32_t address, void* buffer, int32_t unit, int32_t count)
{
    if (!ag || !validUnit(unit))
        return 0;
    if (!startJob(*ag))
        return 0;
    // An empty job succeeds, but only after startJob has checked the line, and before the buffer
    // is looked at, which may then be null.
    if (count <= 0)
        return 1;
    if (!buffer || address < 0) {
        setStatus(*ag, status::BadItem);
        return 0;
    }
    const bool ok = write ? writeMemory(*ag, uint32_t(address), buffer, unit, uint32_t(count))
                          : readMemory(*ag, uint32_t(address), buffer, unit, uint32_t(count));
    return ok ? 1 : 0;
}

} // namespace

int32_t S5RdAdr(S7* ag, int32_t address, void* buffer, int32_t unit, int32_t count)
{
    return absoluteAccess(ag, false, address, buffer, unit, count);
}

int32_t S5WrAdr(S7* ag, int32_t address, void* buffer, int32_t unit, int32_t count)
{
    return absoluteAccess(ag, true, address, buffer, unit, count);
}

// The word entries take the count before the buffer, the other way round from S5RdAdr.
int32_t S5RdASW(S7* ag, int32_t address, int32_t count, void* buffer)
{
    return S5RdAdr(ag, address, buffer, 2, count);
}

int32_t S5WrASW(S7* ag, int32_t address, int32_t count, void* buffer)
{
    return S5WrAdr(ag, address, buffer, 2, count);
}

// ---- operand areas ----

namespace {

enum class Base { PE, PA, PAE, PAA, M, S, T, Z, BS };

uint16_t baseAddress(const S7& ag, Base base)
{
    switch (base) {
    case Base::PE:
        return ag.Sys.AdrPE;
    case Base::PA:
        return ag.Sys.AdrPA;
    case Base::PAE:
        return ag.Sys.AdrPAE;
    case Base::PAA:
        return ag.Sys.AdrPAA;
    case Base::M:
        return ag.Sys.AdrM;
    case Base::S:
        // This base comes from SysErw. testPlc renews Sys alone, so the second look in areaAccess
        // finds the same value here.
        return ag.SysErw.AdrS;
    case Base::T:
        return ag.Sys.AdrT;
    case Base::Z:
        return ag.Sys.AdrZ;
    case Base::BS:
        return ag.Sys.AdrBS;
    }
    // Reads as an absent area in areaAccess.
    return 0;
}

// Words or bytes of an operand area from its base in the system data; a
// base of 0 tests the PLC once, and one that stays 0 is an absent area.
// Timers, counters and BS words are numbered by word, the others by byte.
int32_t areaAccess(S7* ag, Base base, bool write, int unit, int32_t start, int32_t count, void* buffer)
{
    // Refused before startJob, so the status stays as it was. Unlike absoluteAccess, a null buffer
    // is refused even for a count of 0.
    if (!ag || !buffer || start < 0 || count < 0)
        return 0;
    S7& r = *ag;
    if (!startJob(r))
        return 0;
    uint16_t at = baseAddress(r, base);
    if (at == 0) {
        // The result can be ignored: startJob has just passed the same checks of line and caller
        // code, and the base read again decides.
        testPlc(r);
        at = baseAddress(r, base);
        if (at == 0) {
            setStatus(r, status::AreaAbsent);
            return 0;
        }
    }
    const bool numbered = base == Base::T || base == Base::Z || base == Base::BS;
    const uint32_t address = at + uint32_t(start) * (numbered ? wordStep(r.Sys) : uint32_t(unit));
    const bool ok = write ? writeMemory(r, address, buffer, unit, uint32_t(count))
                          : readMemory(r, address, buffer, unit, uint32_t(count));
    return ok ? 1 : 0;
}

} // namespace

// The base argument is the bare enumerator: PE becomes Base::PE. The unit is fixed here, so
// areaAccess does not check it.
#define TARLON_DORNAKE_AREA(name, base, write, unit)                                \
    int32_t name(S7* ag, int32_t start, int32_t count, void* buffer)               \
    {                                                                               \
        return areaAccess(ag, Base::base, write, unit, start, count, buffer);       \
    }

TARLON_DORNAKE_AREA(S5RdPEW, PE, false, 2)
TARLON_DORNAKE_AREA(S5WrPEW, PE, true, 2)
TARLON_DORNAKE_AREA(S5RdPAW, PA, false, 2)
TARLON_DORNAKE_AREA(S5WrPAW, PA, true, 2)
TARLON_DORNAKE_AREA(S5RdEW, PAE, false, 2)
TARLON_DORNAKE_AREA(S5WrEW, PAE, true, 2)
TARLON_DORNAKE_AREA(S5WrEB, PAE, true, 1)
TARLON_DORNAKE_AREA(S5RdAW, PAA, false, 2)
TARLON_DORNAKE_AREA(S5WrAW, PAA, true, 2)
TARLON_DORNAKE_AREA(S5WrAB, PAA, true, 1)
TARLON_DORNAKE_AREA(S5RdMW, M, false, 2)
TARLON_DORNAKE_AREA(S5WrMW, M, true, 2)
TARLON_DORNAKE_AREA(S5WrMB, M, true, 1)
TARLON_DORNAKE_AREA(S5RdSW, S, false, 2)
TARLON_DORNAKE_AREA(S5WrSW, S, true, 2)
TARLON_DORNAKE_AREA(S5WrSY, S, true, 1)
TARLON_DORNAKE_AREA(S5RdTW, T, false, 2)
TARLON_DORNAKE_AREA(S5WrTW, T, true, 2)
TARLON_DORNAKE_AREA(S5RdZW, Z, false, 2)
TARLON_DORNAKE_AREA(S5WrZW, Z, true, 2)
TARLON_DORNAKE_AREA(S5RdBSW, BS, false, 2)
TARLON_DORNAKE_AREA(S5WrBSW, BS, true, 2)

#undef TARLON_DORNAKE_AREA

// ---- start and stop ----

namespace {

// The engine's states: 0 run (a restart on the way there), 2 stop.
constexpr int32_t kRun = 0;
constexpr int32_t kStop = 2;

// The 1 says that the job was started and the state handed to the engine, not that the PLC has
// reached it.
int32_t setPlcState(S7* ag, int32_t state)
{
    if (!ag || !startJob(*ag))
        return 0;
    link().q().QuorlSetStatus(link().handle(), state);
    return 1;
}

} // namespace

int32_t S5AGStop(S7* ag)
{
    return setPlcState(ag, kStop);
}

int32_t S5AGStart(S7* ag)
{
    return setPlcState(ag, kRun);
}

// Kind 0 stops; 1, 2 and 3 all ask for the same run state. Other kinds are refused before the
// status is touched.
int32_t S5AGStartStopEx(S7* ag, int32_t kind)
{
    if (kind < 0 || kind > 3)
        return 0;
    return setPlcState(ag, kind == 0 ? kStop : kRun);
}

// Both results are optional and are zeroed first, so a caller with a valid ag reads 0 after a
// failure. It does not go through startJob, so an earlier status is not cleared.
int32_t S5SPAus(S7* ag, uint32_t* first, uint32_t* second)
{
    if (!ag)
        return 0;
    if (first)
        *first = 0;
    if (second)
        *second = 0;
    if (!link().lineOpen()) {
        setStatus(*ag, status::SendFailed);
        return 0;
    }
    if (ag->Code != kCallerCode)
        return 0;
    uint16_t start = 0;
    uint16_t free = 0;
    // A refusal by the engine returns 0 without setting a status.
    if (!link().q().QuorlGetSPAUS(link().handle(), &start, &free))
        return 0;
    if (first)
        *first = start;
    if (second)
        *second = free;
    return 1;
}

// The count is in bytes, not pairs, and the list is used up: once the line and code checks have
// passed, it comes back filled with 0xFF, whether the outputs were set or not.
int32_t S5SetAB(S7* ag, int32_t count, void* bytes)
{
    if (!ag || count < 0 || (count > 0 && !bytes))
        return 0;
    if (!link().lineOpen()) {
        setStatus(*ag, status::SendFailed);
        return 0;
    }
    if (ag->Code != kCallerCode)
        return 0;
    auto* pairs = static_cast<uint8_t*>(bytes);
    // The emulated CPU sets outputs only in STOP; in RUN it refuses them
    // all. Pairs of output byte address and value.
    bool ok = link().plcState() != kRun;
    // Stops at the first pair the engine refuses; pairs before it stay set. With a count of 5, the
    // pairs at 0 and 2 are sent and the odd last byte is left out.
    for (int32_t i = 0; ok && i + 1 < count; i += 2)
        ok = link().q().QuorlSetAB(link().handle(), pairs[i], pairs[i + 1]) != 0;
    // With a count of 0 the pointer may be null, which memset must not be given.
    if (count > 0)
        std::memset(pairs, 0xFF, size_t(count));
    if (!ok) {
        setStatus(*ag, status::OutputsRefused);
        return 0;
    }
    return 1;
}
