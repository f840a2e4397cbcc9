// PLC memory: absolute reads and writes in telegram-sized pieces, the
// operand areas whose base addresses come from the system data, the stop
// bit, the start/stop job, the memory-size query and the control job that
// sets output bytes.

#include "drivers/s5/S5Memory.h"

#include "common/DriverEntries.h"
#include "drivers/common/DriverSettings.h"
#include "drivers/common/LineLayer.h"
#include "drivers/s5/As511.h"

#include <algorithm>
#include <cstring>

using namespace tarlon::s5;
namespace line = tarlon::drivers;

namespace tarlon::s5 {

// Looks at each character only to find the end mark; the data itself is dropped. A failed receive,
// or no end mark within the limit, goes to AsRecover, while a regular end is acknowledged and
// followed by AsJobEnd. The function returns nothing, so callers cannot tell which way it went.
void drainAnswer(S7& ag)
{
    // Bounds the loop, so a line that keeps sending without an end mark cannot hold the caller
    // here forever.
    constexpr int kMaxChars = 0x20000;
    for (int i = 0; i < kMaxChars; ++i) {
        uint8_t c = 0;
        if (!AsRxChar(ag, c)) {
            AsRecover(ag);
            return;
        }
        if (c != DLE)
            continue;
        // The character after a DLE is always consumed with it. A doubled DLE in the data is
        // therefore passed over as a pair, and its second half cannot be taken as the start of DLE
        // ETX.
        if (!AsRxChar(ag, c)) {
            AsRecover(ag);
            return;
        }
        if (c == ETX || c == EOT) {
            if (AsTxDle(ag, ACK))
                AsJobEnd(ag);
            return;
        }
    }
    AsRecover(ag);
}

} // namespace tarlon::s5

namespace {

// The read and write pieces count bytes, but the word write piece counts words: 128 words are the
// same 256 bytes as kWritePiece.
constexpr uint32_t kReadPiece = 512;
constexpr uint32_t kWritePiece = 256;
constexpr uint32_t kWordWritePiece = 128;
// Fixed base of the system data words for CPU kind 5, and the fallback in S5RdBSW when the PLC
// names no base.
constexpr uint16_t kSystemDataBase = 0xEA00;

// An address in the form of the CPU kind: a word, or high and low word.
bool sendAddress(S7& ag, uint32_t address, bool wide)
{
    if (wide)
        return AsTxDataWord(ag, uint16_t(address >> 16)) && AsTxDataWord(ag, uint16_t(address));
    return AsTxDataWord(ag, uint16_t(address));
}

// Counterpart of sendAddress. The result is stored only after every word has arrived; on a narrow
// CPU the high half stays 0, so the value compares directly with a truncated request address.
bool readAddress(S7& ag, uint32_t& address, bool wide)
{
    uint16_t high = 0;
    uint16_t low = 0;
    if (wide && !AsRxDataWord(ag, high))
        return false;
    if (!AsRxDataWord(ag, low))
        return false;
    address = (uint32_t(high) << 16) | low;
    return true;
}

// Brings an address to the width that travels on the line. Without it, a narrow request ending at
// 0x10010 would never equal the 0x0010 that the PLC can name in its refused range.
uint32_t truncated(uint32_t address, bool wide)
{
    return wide ? address : (address & 0xFFFF);
}

// The refused range of a read answer: when the PLC refuses all of the
// request, or the tail of it, the entry fails with 0x0040 after reading
// what it gave (0x0008 when the closing exchange fails as well).
enum class Refusal
{
    None,
    Whole,
    Partial,
};

// The exact match has to be tested first, because a fully refused request normally has two nonzero
// ends as well and would otherwise count as partial. All addresses must already be truncated to
// the CPU's width.
Refusal refusalOf(uint32_t start, uint32_t end, uint32_t refusedStart, uint32_t refusedEnd)
{
    if (refusedStart == start && refusedEnd == end)
        return Refusal::Whole;
    if (refusedStart != 0 && refusedEnd != 0)
        return Refusal::Partial;
    return Refusal::None;
}

// A refused range. Over H1 each place that meets one writes its own word:
// one for a refusal read to its end, one for a broken end.
int32_t refused(S7& ag, uint16_t h1BadItem, uint16_t h1JobRefused)
{
    // The answer is closed and the job ended even though the read has failed, so that the next job
    // starts on a link that is in step. The status is chosen from how that exchange went.
    const bool closed = AsCloseAnswer(ag) && AsJobEnd(ag);
    setStatus(ag, closed ? siteStatus(status::BadItem, h1BadItem) : siteStatus(status::JobRefused, h1JobRefused));
    return 0;
}

// The entry that runs an area access: over H1 each entry without its area
// address writes a status word of its own.
uint16_t g_areaSite = 0;

// Holds the entry's own status word for as long as the entry runs. It must be a named local that
// outlives the area call, since areaAbsent reads the global from deep inside areaBase, sFlagBase
// or timerWords. The destructor sets 0 rather than an earlier value, so these guards are not meant
// to be nested.
struct AreaSite
{
    explicit AreaSite(uint16_t h1Status) { g_areaSite = h1Status; }
    ~AreaSite() { g_areaSite = 0; }
    AreaSite(const AreaSite&) = delete;
    AreaSite& operator=(const AreaSite&) = delete;
};

uint16_t areaAbsent()
{
    // Without an active AreaSite the plain status is used.
    return g_areaSite != 0 ? siteStatus(status::AreaAbsent, g_areaSite) : status::AreaAbsent;
}

// Units the PLC still gave before a refused tail, bounded by the request.
uint32_t partialUnits(int64_t requested, int64_t refusedSpan, int64_t scale, int unit, uint32_t count)
{
    // Both spans are last minus first address, so their difference is the part that was given. For
    // bytes 0x100 to 0x1FF with 0x180 to 0x1FF refused, (255 - 127) * 1 / 2 gives 64 words. Scale
    // is 2 where addresses count words. The clamp keeps an odd refused range from the PLC from
    // writing past the caller's buffer.
    const int64_t units = (requested - refusedSpan) * scale / unit;
    return uint32_t(std::clamp<int64_t>(units, 0, count));
}

// One job 4 on a word-addressed CPU: the addresses count words and the
// data come as a list up to DLE ETX.
int32_t wordAddressedRead(S7& ag, uint32_t address, uint8_t* buffer, int unit, uint32_t count, int kind)
{
    const bool wide = kind == 3;
    // The length in bytes is halved because the addresses count words. Ten words from 0x1000 give
    // 0x100A, which becomes 0x1009 where the CPU wants the last address itself. Kind 5, and kind 3
    // in the Dornak build, take the address after the last one.
    uint32_t end = address + uint32_t(unit) * count / 2;
    const bool inclusive = !(kind == 5 || (kind == 3 && driverBuild() == DriverBuild::Dornak));
    if (inclusive)
        end -= 1;
    address = truncated(address, wide);
    end = truncated(end, wide);
    // The one skipped character comes before the refused range, which is read next as two
    // addresses of the CPU's width.
    if (!AsStartJob(ag, 4) || !sendAddress(ag, address, wide) || !sendAddress(ag, end, wide) || !AsSendEot(ag)
        || !AsAcceptAnswer(ag) || !AsSkip(ag, 1))
        return 0;
    uint32_t refusedStart = 0;
    uint32_t refusedEnd = 0;
    if (!readAddress(ag, refusedStart, wide) || !readAddress(ag, refusedEnd, wide))
        return 0;
    switch (refusalOf(address, end, refusedStart, refusedEnd)) {
    case Refusal::Whole:
        return refused(ag, 0x0041, 0x001B);
    case Refusal::Partial: {
        const uint32_t units = partialUnits(int64_t(end) - address, int64_t(refusedEnd) - refusedStart, 2, unit, count);
        // The units before the refused tail are stored for the caller although the entry still
        // returns 0.
        if (!AsRxData(ag, buffer, unit, units))
            return 0;
        return refused(ag, 0x0042, 0x001C);
    }
    case Refusal::None:
        break;
    }
    // The list readers run up to the end mark themselves, so only AsJobEnd follows here, without
    // the AsCloseAnswer that a read of fixed length needs.
    const int32_t got = unit == 1 ? AsRxByteList(ag, buffer, count) : AsRxWordList(ag, buffer, count);
    if (got < 0 || !AsJobEnd(ag))
        return 0;
    // Success only when every unit asked for arrived.
    if (int64_t(count) - got > 0) {
        setStatus(ag, siteStatus(status::BadItem, 0x0043));
        return 0;
    }
    return 1;
}

// Reads count units of an area through the paired job 4 (each byte comes
// after a filler byte); the entry's preamble runs first.
int32_t pairedRead(S7& ag, uint32_t address, void* buffer, int unit, uint32_t count, int kind)
{
    // Only kind 3 has two-word addresses on this path; kind 4 is sent to S5RdAdr and S5WrAdr
    // before it gets here.
    const bool wide = kind == 3;
    if (!AsJobPreamble(ag))
        return 0;
    const uint32_t end = truncated(address + uint32_t(unit) * count - 1, wide);
    address = truncated(address, wide);
    // The skip covers one lead character and two addresses, 1 + 2 * 2 = 5 or 1 + 2 * 4 = 9 when
    // wide. The refused range is therefore passed over unread, and no partial data are worked out
    // as in S5RdAdr.
    return AsStartJob(ag, 4) && sendAddress(ag, address, wide) && sendAddress(ag, end, wide) && AsSendEot(ag)
            && AsAcceptAnswer(ag) && AsSkip(ag, wide ? 9 : 5) && AsRxPairedData(ag, buffer, unit, count)
            && AsCloseAnswer(ag) && AsJobEnd(ag)
        ? 1
        : 0;
}

// Sends the whole request as one job, without cutting it into pieces as S5WrAdr does.
int32_t pairedWrite(S7& ag, uint32_t address, const void* buffer, int unit, uint32_t count, int kind)
{
    const bool wide = kind == 3;
    if (!AsJobPreamble(ag))
        return 0;
    if (!AsStartJob(ag, 3) || !sendAddress(ag, truncated(address, wide), wide))
        return 0;
    // A narrow CPU gets the start address alone and takes the length from the data; a wide one
    // also wants the address of the last byte.
    if (wide && !sendAddress(ag, address + uint32_t(unit) * count - 1, true))
        return 0;
    return AsTxPairedData(ag, buffer, unit, count) && AsSendEot(ag) && AsJobEnd(ag) ? 1 : 0;
}

int32_t wordAddressedWrite(S7& ag, uint32_t address, const uint8_t* buffer, int unit, uint32_t count, int kind)
{
    // Addresses count words here, so a single byte cannot be addressed and the write is turned
    // down before a job starts.
    if (unit == 1)
        return 0;
    const bool wide = kind == 3;
    while (count > 0) {
        // Each piece is a complete job of its own: 300 words go out as 128, 128 and 44. If a later
        // piece fails, the earlier ones have already been sent, and the 0 returned does not say
        // how many.
        const uint32_t n = std::min(count, kWordWritePiece);
        if (!AsStartJob(ag, 3) || !sendAddress(ag, truncated(address, wide), wide))
            return 0;
        if (wide && !sendAddress(ag, address + n - 1, true))
            return 0;
        if (!AsTxData(ag, buffer, 2, n) || !AsSendEot(ag) || !AsJobEnd(ag))
            return 0;
        // The address moves on by words and the buffer by bytes, hence 128 against 256 for the
        // same piece.
        address += kWordWritePiece;
        buffer += 2 * kWordWritePiece;
        count -= n;
    }
    return 1;
}

// The base address of an area from the system data: a base of 0 makes the
// entry test the PLC once; when it stays 0 the PLC has no such area.
bool areaBase(S7& ag, uint16_t S7SYSDATEN::*field, uint32_t& base)
{
    if (ag.Sys.*field == 0)
        S5AGTest(&ag);
    if (ag.Sys.*field == 0) {
        setStatus(ag, areaAbsent());
        return false;
    }
    const uint16_t value = ag.Sys.*field;
    // The CPU kind is asked only now, because S5AGTest above may have filled in the system data it
    // depends on. Wide CPUs give the base as a segment, which has to become a linear address
    // before an offset is added.
    base = isWideCpu(S5CpuKind(ag.Sys)) ? S5SegmentToLinear(value) : value;
    return true;
}

// Same steps as areaBase. The S flag base lies in SysErw, which a member pointer into S7SYSDATEN
// cannot reach.
bool sFlagBase(S7& ag, uint32_t& base)
{
    if (ag.SysErw.AdrS == 0)
        S5AGTest(&ag);
    if (ag.SysErw.AdrS == 0) {
        setStatus(ag, areaAbsent());
        return false;
    }
    base = isWideCpu(S5CpuKind(ag.Sys)) ? S5SegmentToLinear(ag.SysErw.AdrS) : ag.SysErw.AdrS;
    return true;
}

int32_t areaReadAt(S7* ag, uint32_t base, int32_t start, int32_t count, void* buffer)
{
    if (start < 0 || count < 0)
        return 0;
    const int kind = S5CpuKind(ag->Sys);
    // start counts words while the area address counts bytes, so word 10 of an area at 0xEE00 is
    // read from 0xEE14.
    const uint32_t address = base + 2 * uint32_t(start);
    switch (kind) {
    case 1:
        // S5RdAdr has the same border for kind 1: below 0xB000 it takes an address as a count of
        // words, which would not fit the byte address formed here. That part therefore uses the
        // paired job, as do kinds 2 and 3 throughout.
        if (address >= 0xB000)
            return S5RdAdr(ag, int32_t(address), buffer, 2, count);
        return pairedRead(*ag, address, buffer, 2, uint32_t(count), kind);
    case 2:
    case 3:
        return pairedRead(*ag, address, buffer, 2, uint32_t(count), kind);
    default:
        return S5RdAdr(ag, int32_t(address), buffer, 2, count);
    }
}

int32_t areaRead(S7* ag, uint16_t S7SYSDATEN::*field, int32_t start, int32_t count, void* buffer)
{
    uint32_t base = 0;
    if (!ag || !buffer || !areaBase(*ag, field, base))
        return 0;
    return areaReadAt(ag, base, start, count, buffer);
}

int32_t areaWriteAt(S7* ag, uint32_t base, int32_t start, int32_t count, const void* buffer, int unit)
{
    if (start < 0 || count < 0)
        return 0;
    S7& r = *ag;
    const int kind = S5CpuKind(r.Sys);
    // start counts in the entry's own unit: 5 means byte 5 for a byte write, but bytes 10 and 11
    // for a word write.
    const uint32_t address = base + uint32_t(start) * uint32_t(unit);
    // The const_cast is only there for the entry's signature; S5WrAdr reads from the buffer and
    // does not change it.
    if (r.Sys.BstKopfLaenge == 10 || kind == 4)
        return S5WrAdr(ag, int32_t(address), const_cast<void*>(buffer), unit, count);
    // The test for unit 2 also ends the recursion, as the calls below pass unit 1 and go on to
    // pairedWrite. Word 3 with the value 0x1234 becomes 0x12 to byte 6 and 0x34 to byte 7, each as
    // a separate job.
    if (unit == 2 && r.Sys.ZweiteCPUKennung == 0xD10A && r.Sys.BstKopfLaenge == 5) {
        // This CPU takes its words as byte writes: each word's high byte to
        // its even address, then its low byte to the odd one; the low
        // byte's write decides.
        for (int32_t i = 0; i < count; ++i) {
            const uint16_t w = loadWord(buffer, uint32_t(i));
            const uint8_t high = uint8_t(w >> 8);
            const uint8_t low = uint8_t(w);
            areaWriteAt(ag, base, 2 * (start + i), 1, &high, 1);
            if (!areaWriteAt(ag, base, 2 * (start + i) + 1, 1, &low, 1))
                return 0;
        }
        return 1;
    }
    return pairedWrite(r, address, buffer, unit, uint32_t(count), kind);
}

int32_t areaWrite(S7* ag, uint16_t S7SYSDATEN::*field, int32_t start, int32_t count, void* buffer, int unit)
{
    uint32_t base = 0;
    if (!ag || !buffer || !areaBase(*ag, field, base))
        return 0;
    return areaWriteAt(ag, base, start, count, buffer, unit);
}

// Shared by the timer, counter and system data entries. These go straight to S5RdAdr and S5WrAdr,
// never through the paired jobs, so the step from word to word comes from wordStep for the CPU at
// hand. A negative count is turned down by those two entries.
int32_t timerWords(S7* ag, uint16_t S7SYSDATEN::*field, int32_t start, int32_t count, void* buffer, bool write)
{
    uint32_t base = 0;
    if (!ag || !buffer || start < 0 || !areaBase(*ag, field, base))
        return 0;
    const int32_t address = int32_t(base + uint32_t(start) * wordStep(ag->Sys));
    return write ? S5WrAdr(ag, address, buffer, 2, count) : S5RdAdr(ag, address, buffer, 2, count);
}

} // namespace

int32_t S5RdAdr(S7* ag, int32_t address, void* buffer, int32_t unit, int32_t count)
{
    if (!ag || !buffer || (unit != 1 && unit != 2) || count < 0)
        return 0;
    S7& r = *ag;
    if (!AsJobPreamble(r))
        return 0;
    const int kind = S5CpuKind(r.Sys);
    auto* out = static_cast<uint8_t*>(buffer);
    const uint32_t start = uint32_t(address);
    // These CPUs are read with a single job whose addresses count words. The loop below is for
    // byte addresses, and a count of 0 passes it without a job and returns 1.
    if ((kind == 1 && start < 0xB000) || kind == 2 || kind == 3 || kind == 5)
        return wordAddressedRead(r, start, out, unit, uint32_t(count), kind);
    const bool wide = kind == 4;
    uint32_t at = start;
    uint32_t left = uint32_t(count);
    while (left > 0) {
        // The piece is in bytes and left in units: 600 words are read as 512, 512 and 176 bytes,
        // and left falls from 600 to 344, 88 and 0.
        const uint32_t piece = std::min(uint32_t(unit) * left, kReadPiece);
        const uint32_t from = truncated(at, wide);
        const uint32_t end = truncated(at + piece - 1, wide);
        if (!AsStartJob(r, 4) || !sendAddress(r, from, wide) || !sendAddress(r, end, wide) || !AsSendEot(r)
            || !AsAcceptAnswer(r) || !AsSkip(r, 1))
            return 0;
        uint32_t refusedStart = 0;
        uint32_t refusedEnd = 0;
        if (!readAddress(r, refusedStart, wide) || !readAddress(r, refusedEnd, wide))
            return 0;
        switch (refusalOf(from, end, refusedStart, refusedEnd)) {
        // Whole refers to the current piece. Data of earlier pieces are already in the caller's
        // buffer when the entry returns 0.
        case Refusal::Whole:
            return refused(r, 0x0044, 0x001D);
        case Refusal::Partial: {
            const uint32_t units = partialUnits(int64_t(end) - from, int64_t(refusedEnd) - refusedStart, 1, unit,
                piece / uint32_t(unit));
            if (!AsRxData(r, out, unit, units))
                return 0;
            return refused(r, 0x0045, 0x001E);
        }
        case Refusal::None:
            break;
        }
        // AsRxData takes exactly the number of units asked for and leaves the end mark on the
        // line, so AsCloseAnswer has to take it before the job can end.
        if (!AsRxData(r, out, unit, piece / uint32_t(unit)) || !AsCloseAnswer(r) || !AsJobEnd(r))
            return 0;
        at += piece;
        out += piece;
        left -= piece / uint32_t(unit);
    }
    return 1;
}

int32_t S5WrAdr(S7* ag, int32_t address, void* buffer, int32_t unit, int32_t count)
{
    if (!ag || !buffer || (unit != 1 && unit != 2) || count < 0)
        return 0;
    S7& r = *ag;
    if (!AsJobPreamble(r))
        return 0;
    const int kind = S5CpuKind(r.Sys);
    const auto* in = static_cast<const uint8_t*>(buffer);
    // Writes choose the word-addressed form by the block header length, whereas S5RdAdr chooses by
    // CPU kind and address.
    if (r.Sys.BstKopfLaenge == 5)
        return wordAddressedWrite(r, uint32_t(address), in, unit, uint32_t(count), kind);
    const bool wide = kind == 4;
    uint32_t at = uint32_t(address);
    uint32_t left = uint32_t(count);
    while (left > 0) {
        const uint32_t piece = std::min(uint32_t(unit) * left, kWritePiece);
        // As in pairedWrite, the end address is sent only to a wide CPU, and it names the last
        // byte of this piece rather than of the whole request.
        if (!AsStartJob(r, 3) || !sendAddress(r, truncated(at, wide), wide))
            return 0;
        if (wide && !sendAddress(r, at + piece - 1, true))
            return 0;
        if (!AsTxData(r, in, unit, piece / uint32_t(unit)) || !AsSendEot(r) || !AsJobEnd(r))
            return 0;
        at += piece;
        in += piece;
        left -= piece / uint32_t(unit);
    }
    return 1;
}

int32_t S5RdASW(S7* ag, int32_t address, int32_t count, void* buffer)
{
    return S5RdAdr(ag, address, buffer, 2, count);
}

int32_t S5WrASW(S7* ag, int32_t address, int32_t count, void* buffer)
{
    return S5WrAdr(ag, address, buffer, 2, count);
}

int32_t S5RdPEW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    // The word entries below follow this pattern and differ only in the base field and in the
    // status word used over H1 when the area is missing.
    const AreaSite site(0x0209);
    return areaRead(ag, &S7SYSDATEN::AdrPE, start, count, buffer);
}

int32_t S5RdPAW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    const AreaSite site(0x020C);
    return areaRead(ag, &S7SYSDATEN::AdrPA, start, count, buffer);
}

int32_t S5RdEW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    const AreaSite site(0x020D);
    return areaRead(ag, &S7SYSDATEN::AdrPAE, start, count, buffer);
}

int32_t S5RdAW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    const AreaSite site(0x0210);
    return areaRead(ag, &S7SYSDATEN::AdrPAA, start, count, buffer);
}

int32_t S5RdMW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    const AreaSite site(0x0203);
    return areaRead(ag, &S7SYSDATEN::AdrM, start, count, buffer);
}

int32_t S5RdSW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    const AreaSite site(0x0206);
    uint32_t base = 0;
    if (!ag || !buffer || !sFlagBase(*ag, base))
        return 0;
    return areaReadAt(ag, base, start, count, buffer);
}

int32_t S5WrPEW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    const AreaSite site(0x020A);
    return areaWrite(ag, &S7SYSDATEN::AdrPE, start, count, buffer, 2);
}

int32_t S5WrPAW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    const AreaSite site(0x020B);
    return areaWrite(ag, &S7SYSDATEN::AdrPA, start, count, buffer, 2);
}

int32_t S5WrEW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    const AreaSite site(0x020F);
    return areaWrite(ag, &S7SYSDATEN::AdrPAE, start, count, buffer, 2);
}

int32_t S5WrAW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    const AreaSite site(0x0212);
    return areaWrite(ag, &S7SYSDATEN::AdrPAA, start, count, buffer, 2);
}

int32_t S5WrMW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    const AreaSite site(0x0205);
    return areaWrite(ag, &S7SYSDATEN::AdrM, start, count, buffer, 2);
}

// Byte entry: start and count are bytes, so odd addresses can be reached, unlike with S5WrEW.
int32_t S5WrEB(S7* ag, int32_t start, int32_t count, void* buffer)
{
    const AreaSite site(0x020E);
    return areaWrite(ag, &S7SYSDATEN::AdrPAE, start, count, buffer, 1);
}

int32_t S5WrAB(S7* ag, int32_t start, int32_t count, void* buffer)
{
    const AreaSite site(0x0211);
    return areaWrite(ag, &S7SYSDATEN::AdrPAA, start, count, buffer, 1);
}

int32_t S5WrMB(S7* ag, int32_t start, int32_t count, void* buffer)
{
    const AreaSite site(0x0204);
    return areaWrite(ag, &S7SYSDATEN::AdrM, start, count, buffer, 1);
}

int32_t S5WrSW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    const AreaSite site(0x0208);
    uint32_t base = 0;
    if (!ag || !buffer || !sFlagBase(*ag, base))
        return 0;
    return areaWriteAt(ag, base, start, count, buffer, 2);
}

int32_t S5WrSY(S7* ag, int32_t start, int32_t count, void* buffer)
{
    const AreaSite site(0x0207);
    uint32_t base = 0;
    if (!ag || !buffer || !sFlagBase(*ag, base))
        return 0;
    return areaWriteAt(ag, base, start, count, buffer, 1);
}

// start counts timers, one word each; the offset is formed in timerWords rather than in
// areaReadAt.
int32_t S5RdTW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    const AreaSite site(0x0213);
    return timerWords(ag, &S7SYSDATEN::AdrT, start, count, buffer, false);
}

int32_t S5WrTW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    const AreaSite site(0x0214);
    return timerWords(ag, &S7SYSDATEN::AdrT, start, count, buffer, true);
}

int32_t S5RdZW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    const AreaSite site(0x0215);
    return timerWords(ag, &S7SYSDATEN::AdrZ, start, count, buffer, false);
}

int32_t S5WrZW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    const AreaSite site(0x0216);
    return timerWords(ag, &S7SYSDATEN::AdrZ, start, count, buffer, true);
}

// Has three ways to the system data: the AdrBS field for kind 0, one fixed job for kind 5, and the
// AdrSysMem base for the rest. The start/stop bit and the interrupt stack entries depend on it.
int32_t S5RdBSW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    const AreaSite site(0x0217);
    if (!ag || !buffer || start < 0 || count < 0)
        return 0;
    S7& r = *ag;
    if (S5CpuKind(r.Sys) == 0)
        return timerWords(ag, &S7SYSDATEN::AdrBS, start, count, buffer, false);
    if (r.Sys.AdrSysMem == 0)
        S5AGTest(ag);
    // Asked again because S5AGTest may have changed the system data since the test for kind 0.
    const int kind = S5CpuKind(r.Sys);
    if (kind == 5) {
        // With no words the last address would lie before the first, so no job is sent.
        if (count == 0)
            return 1;
        // This CPU reads its system data words at 0xEA00 with one job.
        const uint32_t address = kSystemDataBase + uint32_t(start);
        // Addresses count words and the last one is included: start 6 and count 4 ask for 0xEA06
        // to 0xEA09. The 5 skipped characters are the lead character and two one-word addresses.
        return AsStartJob(r, 4) && AsTxDataWord(r, uint16_t(address)) && AsTxDataWord(r, uint16_t(address + count - 1))
                && AsSendEot(r) && AsAcceptAnswer(r) && AsSkip(r, 5) && AsRxData(r, buffer, 2, uint32_t(count))
                && AsCloseAnswer(r) && AsJobEnd(r)
            ? 1
            : 0;
    }
    // The fallback is stored in the system data and not just used here, so a later S5WrBSW finds
    // the same base instead of reporting a missing area. In the Dornak build it also replaces a
    // nonzero base when the low byte of the second CPU identifier is 0xFF.
    if (r.Sys.AdrSysMem == 0 || (driverBuild() == DriverBuild::Dornak && (r.Sys.ZweiteCPUKennung & 0xFF) == 0xFF))
        r.Sys.AdrSysMem = kSystemDataBase;
    const uint32_t base = isWideCpu(kind) ? S5SegmentToLinear(r.Sys.AdrSysMem) : r.Sys.AdrSysMem;
    return S5RdAdr(ag, int32_t(base + uint32_t(start) * wordStep(r.Sys)), buffer, 2, count);
}

int32_t S5WrBSW(S7* ag, int32_t start, int32_t count, void* buffer)
{
    if (!ag || !buffer)
        return 0;
    if (S5CpuKind(ag->Sys) == 0) {
        const AreaSite site(0x0218);
        return timerWords(ag, &S7SYSDATEN::AdrBS, start, count, buffer, true);
    }
    // Kind 0 keeps its system data under another field, and each of the two fields has its own
    // status word for a missing area.
    const AreaSite site(0x0219);
    return timerWords(ag, &S7SYSDATEN::AdrSysMem, start, count, buffer, true);
}

namespace {

int32_t setStopBit(S7* ag, bool stop)
{
    uint16_t words[4] = {};
    // The word is read first so that its other 15 bits survive: 0x0123 becomes 0x8123 for stop,
    // and start turns it back. Only the first of the four words is written. A null ag is caught by
    // S5RdBSW.
    if (!S5RdBSW(ag, 6, 4, words))
        return 0;
    words[0] = stop ? uint16_t(words[0] | 0x8000) : uint16_t(words[0] & ~0x8000);
    return S5WrBSW(ag, 6, 1, words);
}

} // namespace

int32_t S5AGStop(S7* ag)
{
    return setStopBit(ag, true);
}

int32_t S5AGStart(S7* ag)
{
    return setStopBit(ag, false);
}

int32_t S5AGStartStopEx(S7* ag, int32_t kind)
{
    if (!ag || kind < 0 || kind > 3)
        return 0;
    S7& r = *ag;
    if (!AsJobPreamble(r))
        return 0;
    uint8_t c = 0;
    if (!AsStartJob(r, 0x1E) || !AsTxDataByte(r, uint8_t(kind)) || !AsSendEot(r) || !AsAcceptAnswer(r)
        || !AsRxChar(r, c)) {
        // The job may have broken off at any step, so the link is recovered here rather than
        // closed in the regular way.
        AsRecover(r);
        return 0;
    }
    if (kind == 0) {
        // Job kind 0 has its own confirming character, which depends on the CPU; kinds 1 to 3 are
        // confirmed by 0x25. On success kind 0 ends with AsCloseAnswer alone, while the others
        // need AsJobEnd too.
        const uint8_t stopped = S5CpuKind(r.Sys) == 4 ? 0x26 : DC2;
        if (c == stopped)
            return AsCloseAnswer(r) ? 1 : 0;
        setStatus(r, siteStatus(status::JobRefused, 0x0018));
        if (AsCloseAnswer(r))
            AsJobEnd(r);
        return 0;
    }
    if (c == 0x25)
        return AsCloseAnswer(r) && AsJobEnd(r) ? 1 : 0;
    // Keeps the PLC's answer character as the detail of the refusal.
    r.FehlerZeichen = c;
    setStatus(r, siteStatus(status::JobRefused, 0x0019));
    if (AsCloseAnswer(r))
        AsJobEnd(r);
    return 0;
}

int32_t S5SPAus(S7* ag, uint32_t* first, uint32_t* second)
{
    if (!ag || !first || !second)
        return 0;
    *first = 0;
    *second = 0;
    S7& r = *ag;
    if (!AsStartJob(r, 0x19) || !AsSendEot(r) || !AsAcceptAnswer(r) || !AsExpectChar(r, 0x00))
        return 0;
    const uint16_t k2 = r.Sys.ZweiteCPUKennung;
    // The identifier 0xD10A needs a test of its own because its low digit is not 8. Kind 4 reads
    // one-word addresses here, unlike in S5RdAdr.
    const bool wide = S5CpuKind(r.Sys) == 3 && (k2 & 0xF) != 8 && k2 != 0xD10A;
    uint32_t a = 0;
    uint32_t b = 0;
    // The caller's values are set only after the whole exchange has succeeded; on a failure after
    // the argument check both stay 0.
    if (!readAddress(r, a, wide) || !readAddress(r, b, wide) || !AsCloseAnswer(r) || !AsJobEnd(r))
        return 0;
    *first = a;
    *second = b;
    return 1;
}

namespace {

// Job 0x17 prepares the control job.
bool S5ControlPrepare(S7& ag)
{
    uint8_t c = 0;
    const bool started = AsSelectStation(ag) && AsOpenLink(ag) && AsTxChar(ag, 0x17) && AsAcceptAnswer(ag);
    // Without a first character there is no answer to report, so the detail is cleared.
    if (!started || !AsRxChar(ag, c)) {
        ag.FehlerZeichen = 0;
        return false;
    }
    // SYN is the only answer that can lead to true. If a later step of its exchange fails, control
    // drops to the end and SYN is kept as the detail.
    if (c == SYN) {
        if (AsCloseAnswer(ag) && AsSendEot(ag) && AsAcceptAnswer(ag) && AsExpectChar(ag, DLE)
            && AsExpectChar(ag, DLE) && AsCloseAnswer(ag))
            return true;
    } else if (c == 0x03 || c == 0x0E) {
        // The specific status is set only when the refusal was read to its end; otherwise whatever
        // the failed step left stands.
        if (AsCloseAnswer(ag) && AsSendEot(ag) && AsAcceptAnswer(ag) && AsExpectDle(ag, DC2) && AsCloseAnswer(ag))
            setStatus(ag, c == 0x03 ? siteStatus(status::ControlRefused, 0x0081) : siteStatus(status::AreaAbsent, 0x021A));
    } else if (AsExpectChar(ag, STX) && AsCloseAnswer(ag) && AsSendEot(ag) && AsAcceptAnswer(ag)
        && AsExpectChar(ag, DC2) && AsCloseAnswer(ag)) {
        setStatus(ag, siteStatus(status::ErrorTelegram, 0x4001));
    }
    // Stored after the closing steps, so that the detail is the PLC's first answer and not a
    // character from those steps.
    ag.FehlerZeichen = c;
    return false;
}

// Job 0x13 announces the control data.
bool S5ControlOpen(S7& ag)
{
    uint8_t c = 0;
    if (!AsSelectStation(ag) || !AsOpenLink(ag) || !AsTxChar(ag, 0x13) || !AsAcceptAnswer(ag) || !AsRxChar(ag, c))
        return false;
    if (c == SYN)
        return AsCloseAnswer(ag);
    if (c == 0x03) {
        if (AsExpectChar(ag, DLE) && AsExpectChar(ag, ETX))
            setStatus(ag, siteStatus(status::ControlRefused, 0x0082));
        return false;
    }
    // Any other answer is taken as an error telegram: it is acknowledged, this side ends the job
    // with DLE EOT, and two answers are drained before the status is set.
    if (AsExpectChar(ag, STX) && AsExpectDle(ag, ETX) && AsTxDle(ag, ACK) && AsTxDle(ag, EOT) && AsExpectDle(ag, ACK)
        && AsDrainTwoAnswers(ag))
        setStatus(ag, siteStatus(status::ErrorTelegram, 0x4002));
    return false;
}

// Job 0x1C closes a refused control job.
void S5ControlClose(S7& ag)
{
    // Works without a result: S5SetAB has already failed when it calls this, so a broken step
    // simply ends the attempt.
    uint8_t c = 0;
    if (!AsSelectStation(ag) || !AsOpenLink(ag) || !AsTxChar(ag, 0x1C) || !AsAcceptAnswer(ag) || !AsRxChar(ag, c)
        || !AsCloseAnswer(ag) || !AsSendEot(ag))
        return;
    if (c == 0x0E) {
        if (AsAcceptAnswer(ag) && AsExpectChar(ag, DC2) && AsCloseAnswer(ag))
            S5StatusExit(&ag, 0);
        return;
    }
    // The number of characters still to pass depends on the first answer: one after SYN, five
    // after any other.
    if (AsAcceptAnswer(ag) && AsSkip(ag, c == SYN ? 1 : 5) && AsCloseAnswer(ag))
        AsJobEnd(ag);
}

} // namespace

// The buffer is input and output at once. Once the PLC has answered the data, the caller's bytes
// are gone: all 0xFF on success, or the refused bytes at the front with 0xFF behind them.
int32_t S5SetAB(S7* ag, int32_t count, void* bytes)
{
    if (!ag || count < 0 || (count > 0 && !bytes))
        return 0;
    S7& r = *ag;
    auto* data = static_cast<uint8_t*>(bytes);
    // The order is fixed: job 0x17 first, then job 0x13, and only then the data.
    if (!S5ControlPrepare(r) || !S5ControlOpen(r))
        return 0;
    uint8_t c = 0;
    if (!AsTxData(r, data, 1, uint32_t(count)) || !AsSendEot(r) || !AsAcceptAnswer(r) || !AsRxChar(r, c))
        return 0;
    if (count > 0)
        std::memset(data, 0xFF, size_t(count));
    if (c == DC2)
        return AsCloseAnswer(r) ? 1 : 0;
    // Refused: the PLC names the refused bytes (c is the first of them),
    // each stored with a 0x00 after it, never beyond the caller's count.
    uint32_t stored = 0;
    bool ended = false;
    bool haveFirst = true;
    // Each pass fills two places, so the bound is the count rounded up to pairs. With count 4 and
    // refused bytes 5 and 7 the buffer becomes 05 00 07 00; with count 3 the last 00 is dropped. A
    // wait that times out uses up a pass as well.
    for (int32_t i = 0; i < (count + 1) / 2 && !ended; ++i) {
        uint8_t b = c;
        if (AsAnswerOverdue(r))
            break;
        // The first pass skips the wait, because c was already received above.
        if (!haveFirst && !line::ComWaitC(linePort(r), &b, line::driverSettings().answerTimeout))
            continue;
        if (!haveFirst)
            AsAnswerCharReceived();
        haveFirst = false;
        if (b == DLE) {
            uint8_t next = 0;
            if (!AsRxChar(r, next))
                break;
            // An end mark finishes the list and is acknowledged here. Any other character after
            // the DLE is dropped and the DLE is stored as data, so a doubled DLE counts once.
            if (next == ETX || next == EOT) {
                ended = AsTxDle(r, ACK);
                break;
            }
        }
        for (uint8_t v : { b, uint8_t(0) }) {
            if (stored < uint32_t(count))
                data[stored++] = v;
        }
    }
    // Needed when the loop stopped before the end mark, for example because the buffer was full;
    // after an acknowledged end there is nothing left to close.
    if (!ended)
        AsCloseAnswer(r);
    AsJobEnd(r);
    S5ControlClose(r);
    // Set after the closing jobs, so that the refusal is what the caller finds and not a status
    // from those exchanges.
    setStatus(r, siteStatus(status::OutputsRefused, 0x0401));
    return 0;
}
