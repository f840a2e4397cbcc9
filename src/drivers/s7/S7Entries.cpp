// The entries of the S7 drivers that forward to the variable services,
// answer at once or refuse, and the settings entries.

#include "drivers/s7/S7Link.h"

#include "common/DriverEntries.h"
#include "drivers/common/DriverSettings.h"
#include "drivers/common/LanTransport.h"
#include "drivers/common/LineLayer.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace tarlon;
using namespace tarlon::s7;
namespace line = tarlon::drivers;

namespace {

// Area bytes: high nibble the area, low nibble the unit.
constexpr uint8_t kFlags = 0x00;
constexpr uint8_t kInputs = 0x10;
constexpr uint8_t kOutputs = 0x20;
constexpr uint8_t kPeripheralInputs = 0x30;
constexpr uint8_t kPeripheralOutputs = 0x40;
constexpr uint8_t kTimers = 0x50;
constexpr uint8_t kCounters = 0x60;
// Of the area codes here, this is the one whose callers pass a block number as db; the other areas
// pass 0.
constexpr uint8_t kDataBlock = 0x70;

// Shared path of the read entries. The block number and byte address are cast to uint16_t, so both
// must lie within 0 to 65535; for entries that double their start this means a start of at most
// 32767, which becomes byte 65534.
int32_t readArea(S7* ag, uint8_t area, int unit, int32_t db, int32_t address, int32_t count, void* buffer)
{
    // A null buffer is refused only when count is above 0; a zero or negative count goes on to
    // S7VarRead for its answer. A refusal here writes no status word, so Fehler keeps its earlier
    // value.
    if (!ag || (!buffer && count > 0))
        return 0;
    return S7VarRead(*ag, area, unit, uint16_t(db), uint16_t(address), count, static_cast<uint8_t*>(buffer));
}

// Counterpart of readArea with the same checks and the same 16-bit limits. The buffer is only a
// source here and is handed on as const.
int32_t writeArea(S7* ag, uint8_t area, int unit, int32_t db, int32_t address, int32_t count, void* buffer)
{
    if (!ag || (!buffer && count > 0))
        return 0;
    return S7VarWrite(*ag, area, unit, uint16_t(db), uint16_t(address), count, static_cast<const uint8_t*>(buffer));
}

// The bus-path hops through communication processors do not exist on S7.
int32_t refuseHop(S7* ag)
{
    // The record gets the same word as when a partner does not answer, so a caller that examines
    // Fehler sees a time-out although nothing was sent. A null record is tolerated.
    if (ag)
        setStatus(*ag, status::TimeOut);
    return 0;
}

} // namespace

// start counts words while the area is addressed in bytes, hence the doubling: data word 10 begins
// at byte 20. count stays undoubled because unit 2 already makes it a count of words.
int32_t S5RdDB(S7* ag, int32_t number, int32_t start, int32_t count, void* buffer)
{
    return readArea(ag, kDataBlock, 2, number, start * 2, count, buffer);
}
int32_t S5WrDB(S7* ag, int32_t number, int32_t start, int32_t count, void* buffer)
{
    return writeArea(ag, kDataBlock, 2, number, start * 2, count, buffer);
}
int32_t S5RdMW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    return readArea(ag, kFlags, 2, 0, start * 2, count, buffer);
}
int32_t S5WrMW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    return writeArea(ag, kFlags, 2, 0, start * 2, count, buffer);
}
int32_t S5RdEW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    return readArea(ag, kInputs, 2, 0, start * 2, count, buffer);
}
int32_t S5WrEW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    return writeArea(ag, kInputs, 2, 0, start * 2, count, buffer);
}
int32_t S5RdAW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    return readArea(ag, kOutputs, 2, 0, start * 2, count, buffer);
}
int32_t S5WrAW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    return writeArea(ag, kOutputs, 2, 0, start * 2, count, buffer);
}
int32_t S5RdPEW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    return readArea(ag, kPeripheralInputs, 2, 0, start * 2, count, buffer);
}
int32_t S5WrPEW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    return writeArea(ag, kPeripheralInputs, 2, 0, start * 2, count, buffer);
}
int32_t S5RdPAW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    return readArea(ag, kPeripheralOutputs, 2, 0, start * 2, count, buffer);
}
int32_t S5WrPAW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    return writeArea(ag, kPeripheralOutputs, 2, 0, start * 2, count, buffer);
}
// Unlike the flag, input and output words, start goes out undoubled: timer 5 is address 5, not 10.
// The counter entries follow the same rule.
int32_t S5RdTW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    return readArea(ag, kTimers, 2, 0, start, count, buffer);
}
int32_t S5WrTW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    return writeArea(ag, kTimers, 2, 0, start, count, buffer);
}
int32_t S5RdZW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    return readArea(ag, kCounters, 2, 0, start, count, buffer);
}
int32_t S5WrZW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    return writeArea(ag, kCounters, 2, 0, start, count, buffer);
}
// With unit 1, start is already a byte address and count a number of bytes. S5WrMB with start 20
// therefore begins at the same place as S5WrMW with start 10.
int32_t S5WrMB(S7* ag, int32_t start, int32_t count, void* buffer)
{
    return writeArea(ag, kFlags, 1, 0, start, count, buffer);
}
int32_t S5WrEB(S7* ag, int32_t start, int32_t count, void* buffer)
{
    return writeArea(ag, kInputs, 1, 0, start, count, buffer);
}
int32_t S5WrAB(S7* ag, int32_t start, int32_t count, void* buffer)
{
    return writeArea(ag, kOutputs, 1, 0, start, count, buffer);
}

// No PLC test exists on S7.
int32_t S5AGTest(S7*)
{
    return 1;
}

// Entries of the interface that S7 CPUs do not have: they answer 0 and
// touch neither the record nor the line.
int32_t S5RdAdr(S7*, int32_t, void*, int32_t, int32_t)
{
    return 0;
}
int32_t S5WrAdr(S7*, int32_t, void*, int32_t, int32_t)
{
    return 0;
}
// Generates entries that ignore their arguments, so null pointers do no harm. The macro is
// undefined after its last use, and a second one follows for the entries with one int32_t
// parameter less.
#define TARLON_S7_NO_BLOCK_WORDS(name) \
    int32_t name(S7*, int32_t, int32_t, int32_t, void*) { return 0; }
TARLON_S7_NO_BLOCK_WORDS(S5RdSB)
TARLON_S7_NO_BLOCK_WORDS(S5WrSB)
TARLON_S7_NO_BLOCK_WORDS(S5RdPB)
TARLON_S7_NO_BLOCK_WORDS(S5WrPB)
TARLON_S7_NO_BLOCK_WORDS(S5RdFB)
TARLON_S7_NO_BLOCK_WORDS(S5WrFB)
TARLON_S7_NO_BLOCK_WORDS(S5RdOB)
TARLON_S7_NO_BLOCK_WORDS(S5WrOB)
TARLON_S7_NO_BLOCK_WORDS(S5RdFX)
TARLON_S7_NO_BLOCK_WORDS(S5WrFX)
TARLON_S7_NO_BLOCK_WORDS(S5RdDX)
TARLON_S7_NO_BLOCK_WORDS(S5WrDX)
#undef TARLON_S7_NO_BLOCK_WORDS
#define TARLON_S7_NO_AREA(name) \
    int32_t name(S7*, int32_t, int32_t, void*) { return 0; }
TARLON_S7_NO_AREA(S5RdBSW)
TARLON_S7_NO_AREA(S5WrBSW)
TARLON_S7_NO_AREA(S5RdASW)
TARLON_S7_NO_AREA(S5WrASW)
TARLON_S7_NO_AREA(S5RdSW)
TARLON_S7_NO_AREA(S5WrSW)
TARLON_S7_NO_AREA(S5WrSY)
#undef TARLON_S7_NO_AREA
int32_t S5SetAB(S7*, int32_t, void*)
{
    return 0;
}
int32_t S5SPAus(S7*, uint32_t*, uint32_t*)
{
    return 0;
}
int32_t S5UstackEx(S7*, void*, int32_t, uint16_t*, uint16_t*)
{
    return 0;
}
int32_t S5Ustack945(S7*, void*)
{
    return 0;
}

// Clears the initialised mark in the record and still answers 0, so the result does not tell
// whether a record was given.
int32_t S5InitForPath(S7* ag)
{
    if (ag)
        ag->AGIstInitialisiert = 0;
    return 0;
}
// Answers 0 like the refused hops but leaves the status word alone, since it does not go through
// refuseHop.
int32_t S5ConnectH1CP(S7*, const uint8_t*, const char*)
{
    return 0;
}
int32_t S5ConnectS5OnH1CP(S7* ag, int32_t)
{
    return refuseHop(ag);
}
int32_t S5ConnectL2CP(S7* ag, int32_t)
{
    return refuseHop(ag);
}
int32_t S5ConnectS5OnL2CP(S7* ag, int32_t)
{
    return refuseHop(ag);
}
int32_t S5ConnectL1CP(S7* ag, int32_t)
{
    return refuseHop(ag);
}
int32_t S5ConnectS5OnL1CP(S7* ag, int32_t)
{
    return refuseHop(ag);
}
// Answers 1 because the connect entries here never build a path, so there is nothing to take down.
// The two delete entries at the end of this group refuse instead.
int32_t S5DeleteCPPath(S7*)
{
    return 1;
}
int32_t S5ConnectKORMUXOnH1CP(S7* ag, int32_t)
{
    return refuseHop(ag);
}
int32_t S5ConnectKORMUXOnL2CP(S7* ag, int32_t)
{
    return refuseHop(ag);
}
int32_t S5ConnectKORMUX(S7* ag, int32_t)
{
    return refuseHop(ag);
}
int32_t S5DeleteS5OnH1Path(S7* ag)
{
    return refuseHop(ag);
}
int32_t S5DeleteKORMUXOnH1Path(S7* ag)
{
    return refuseHop(ag);
}

// ---- settings ----

int32_t S5SetTimeOut(int32_t ticks)
{
    return line::setAnswerTimeout(ticks);
}
int32_t S5SetBlockPause(int32_t pause)
{
    return line::setBlockPause(pause);
}
int32_t S5SetRepeat(int32_t count)
{
    return line::setRepeat(count);
}
int32_t S5SetFlags(int32_t flags)
{
    return line::setFlags(flags);
}
// Answers success without opening a port; S5CloseAll likewise closes none. The ports are closed in
// WEP.
int32_t S5OpenAll()
{
    return 1;
}
int32_t S5CloseAll()
{
    return 1;
}
// The record is not used: the rate is a setting of the line layer and not of one connection, and
// S5SetBaudrate changes it in the same way.
int32_t S5GetBaudrate(S7*)
{
    return line::lineRateReportMask();
}
int32_t S5SetBaudrate(S7*, int32_t mask)
{
    return line::setLineRateFromMask(mask) ? 1 : 0;
}
int32_t S5SetAdapterName(const char*)
{
    return 0;
}
int32_t S5GetAdapterName(int32_t index, char* text, int32_t)
{
    return line::copyNetworkAdapterName(index, text);
}
// The namespace qualifier is needed: the unqualified name would find this entry itself and call it
// without end. The same holds for NewZorbetCom below.
int32_t ComGetHandle(int32_t port)
{
    return line::ComGetHandle(uint16_t(port));
}
int32_t NewZorbetCom(const char* address, int32_t recvTimeout, int32_t sendTimeout, int32_t connectTimeout,
    int32_t protocol, uint32_t localAddress, uint32_t localMask)
{
    return line::NewZorbetCom(address, recvTimeout, sendTimeout, connectTimeout, protocol, localAddress, localMask);
}
int32_t WEP(int32_t)
{
    // The ports are closed before the LAN transports are released, so the closing still finds the
    // transports in place. Keep this order.
    line::ComCloseAll();
    line::LanReleaseAll();
    return 1;
}
