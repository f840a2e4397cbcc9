/*
 * Builds the text lines of the memory information from the system data and the driver's memory
 * reads. ReadMemoryInfo chooses by CPU identification between a list of module slots and a single
 * address range. The slot list takes one read per slot and two more at its end, while the range
 * takes one read that RangeOf arranges and RangeLines formats. The system data must be filled in
 * beforehand, which OnMemoryAreas sees to by connecting first.
 */
#include "moduleinfo/MemoryInfo.h"

#include "blocks/PlcTransfer.h"
#include "blocks/TextFormat.h"
#include "platform/ResourceStrings.h"
#include "services/AppCore.h"

namespace tarlon::moduleinfo {

namespace t = memory_text;

namespace {

constexpr uint16_t kD10A = 0xD10A;
constexpr uint32_t kMask20 = 0xFFFFF;

std::string text(uint32_t id)
{
    return platform::LoadResString(id);
}

int32_t unitOf(const S7SYSDATEN& sys)
{
    // A block-header length below 5 would make the unit 0: it counts as 10.
    return (sys.BstKopfLaenge < 5 ? 10 : sys.BstKopfLaenge) / 5;
}

// Reports a failure itself, so callers need not report it again.
bool readUse(shell::TarlonAppCore& app, uint32_t& first, uint32_t& second)
{
    const DriverApi& d = app.Driver();
    if (d.S5SPAus && d.S5SPAus(&app.AG, &first, &second))
        return true;
    app.ReportError(0);
    return false;
}

void moduleLines(shell::TarlonAppCore& app, bool six, std::vector<std::string>& lines)
{
    const uint32_t base = six ? t::kSixSlots : t::kTwoSlots;
    const std::string kindMain = text(t::kSixSlots + 3);
    const std::string kindOther = text(t::kSixSlots + 4);
    lines.push_back(text(base));
    if (six)
        lines.push_back(FormatText(text(base + 1), { "0", "1", kindMain, 0, 0xFFFF, 64 }));
    static constexpr const char* kSlots6[] = { "11", "12", "13", "21", "22", "23" };
    static constexpr const char* kSlots2[] = { " 1", " 2" };
    const int slots = six ? 6 : 2;
    for (int i = 0; i < slots; ++i) {
        const char* slot = six ? kSlots6[i] : kSlots2[i];
        const std::string rack(1, slot[0]);
        const std::string position(1, slot[1]);
        uint32_t first = 0;
        uint32_t second = 0;
        // No slot is passed to the driver: the first read is taken for the first slot, the second
        // for the next, so the number and order of the reads must stay. After a failure the lines
        // gathered so far remain.
        if (!readUse(app, first, second))
            return;
        // The high byte of first is the kind, the low byte the size in steps of 8 K, and second
        // the start in steps of 16. First 0x0108 and second 0x1000 give kind 1, 64 K, 0x10000 to
        // 0x1FFFF.
        const unsigned kind = (first >> 8) & 0xFF;
        const uint32_t size = (first & 0xFF) * 8;
        const uint32_t start = second * 16;
        const uint32_t end = start + size * 1024 - 1;
        // Kind 0 is an empty slot: it gets a line of its own, and size and addresses are not used.
        if (kind == 0) {
            lines.push_back(FormatText(text(t::kSixSlots + 2), { rack, position }));
            continue;
        }
        const std::string& kindText = kind == 1 ? kindMain : kindOther;
        if (six)
            lines.push_back(
                FormatText(text(base + 1), { rack, position, kindText, int64_t(start), int64_t(end), int64_t(size) }));
        else
            lines.push_back(FormatText(text(base + 1), { position, kindText, int64_t(size) }));
    }
    for (uint32_t id : { base + 5, base + 6 }) {
        uint32_t first = 0;
        uint32_t second = 0;
        if (!readUse(app, first, second))
            return;
        // The two values are the high and low words of one number: 2 and 16 give 131088. It is
        // computed in 64 bits, so a large high word cannot overflow.
        lines.push_back(FormatText(text(id), { int64_t(first) * 65536 + second }));
    }
}

} // namespace

MemoryRange RangeOf(const S7SYSDATEN& sys, uint32_t first, uint32_t second)
{
    // A start above the end is replaced by 1: 0x9000 with an end of 0x8000 becomes 1.
    if (first > second)
        first = 1;
    // For these CPUs AdrProgEnd and first change places in the result.
    if ((sys.ZweiteCPUKennung & 0xFF) == 0xFF && sys.BstKopfLaenge == 5)
        return { sys.AdrProgEnd, uint16_t(second), uint16_t(first) };
    return { uint16_t(first), uint16_t(second), sys.AdrProgEnd };
}

std::vector<std::string> RangeLines(const MemoryRange& r, const S7& record)
{
    const int32_t unit = unitOf(record.Sys);
    std::vector<std::string> lines;
    if (IsExtendedAddressCpu(record)) {
        const uint32_t start = (r.start * 16) & kMask20;
        const uint32_t freeStart = (r.freeStart * 16) & kMask20;
        // The words count steps of 16, so the last address lies 15 above the start of the last
        // step: 0xFFFF gives 0xFFFFF. The mask keeps results within 20 bits.
        const uint32_t end = (r.end * 16 + 15) & kMask20;
        lines.push_back(FormatText(text(t::kRange + 5), { int64_t(start), int64_t(end) }));
        lines.push_back(start == freeStart
                ? text(t::kRange + 1)
                : FormatText(text(t::kRange + 6), { int64_t(start), int64_t(freeStart - 1) }));
        lines.emplace_back();
        // Free memory is counted in units, not addresses: from 0xF8000 to 0xFFFFF with unit 2 it
        // is 0x8000 / 2 = 16384.
        const uint32_t free = (end - freeStart + 1) / uint32_t(unit);
        lines.push_back(
            end + 1 == freeStart ? text(t::kRange + 3) : FormatText(text(t::kRange + 7), { int64_t(free) }));
        return lines;
    }
    lines.push_back(FormatText(text(t::kRange), { int64_t(r.start), int64_t(r.end) }));
    lines.push_back(r.start == r.freeStart
            ? text(t::kRange + 1)
            : FormatText(text(t::kRange + 2), { int64_t(r.start), int64_t(r.freeStart) - 1 }));
    lines.emplace_back();
    // Both ends count, hence the + 1: a free start of 0x8000 and an end of 0xBFFF give 16384 with
    // unit 1. When the free start directly follows the end, the line below takes the text without
    // a number.
    const int64_t span = r.end >= r.freeStart ? int64_t(r.end) - r.freeStart + 1 : int64_t(r.freeStart) - r.end + 1;
    lines.push_back(
        int64_t(r.end) - r.freeStart + 1 == 0 ? text(t::kRange + 3) : FormatText(text(t::kRange + 4), { span / unit }));
    return lines;
}

std::vector<std::string> ReadMemoryInfo(shell::TarlonAppCore& app)
{
    const S7SYSDATEN& sys = app.AG.Sys;
    std::vector<std::string> lines;
    // The low four bits alone select the six-slot list. 0xD10A ends in A, so it cannot be caught
    // here and reaches the next test, which also requires a header length of 5.
    if ((sys.ZweiteCPUKennung & 0x0F) == 8) {
        moduleLines(app, true, lines);
    } else if (sys.ZweiteCPUKennung == kD10A && sys.BstKopfLaenge == 5) {
        moduleLines(app, false, lines);
    } else {
        uint32_t first = 0;
        uint32_t second = 0;
        readUse(app, first, second);
        lines = RangeLines(RangeOf(sys, first, second), app.AG);
    }
    return lines;
}

} // namespace tarlon::moduleinfo
