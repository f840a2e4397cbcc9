#include "tessik/model/SdbImage.h"

#include "common/Mc7Header.h"
#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace tarlon::tessik {

namespace {

constexpr size_t PlcBlocksAt = 36;
constexpr size_t FileBlocksAt = 78;
constexpr size_t FileSdb2BlocksAt = 42;
constexpr uint16_t RackKindModule = 0x004D;
constexpr uint16_t RackKindRack = 0x0052;
constexpr uint16_t RackKindRackPart = 0x0156;
constexpr uint16_t RackKindCpuPart = 0x4945;
constexpr uint16_t CpuThirdEntryWord = 0x4E0C;
constexpr uint8_t ImageDate[6] = {0x00, 0x00, 0x00, 0x00, 0x0E, 0x45};
constexpr char Author[] = "STEP 7";
constexpr size_t AuthorWidth = 24;
constexpr size_t MaxRackCount = 32;
constexpr size_t Sdb1PreambleSize = SdbFileIoEntriesAt - FileBlocksAt;

void writeAuthor(uint8_t* at)
{
    std::memset(at, ' ', AuthorWidth);
    std::memcpy(at, Author, sizeof Author - 1);
}

// The 74-byte header of the file form, its lengths (bytes 8, 12, 20) left
// to the caller.
void writeFileHeader(uint8_t* k, uint16_t number, uint32_t cpuId)
{
    k[0] = 0x07;
    k[1] = 0x00;
    k[2] = 0x0B;
    storeLe16(k + 4, number);
    k[6] = 0x02;
    k[7] = 0x03;
    std::memcpy(k + 26, ImageDate, sizeof ImageDate);
    std::memcpy(k + 32, ImageDate, sizeof ImageDate);
    storeLe32(k + 38, 0x80000000);
    writeAuthor(k + 42);
    storeLe32(k + 70, cpuId);
}

void writeRackEntry(uint8_t* at, uint16_t kind, uint16_t second, uint8_t slot, uint32_t code)
{
    at[0] = SdbRackEntrySize;
    storeLe16(at + 1, kind);
    storeLe16(at + 3, second);
    at[5] = 0;
    at[6] = slot;
    at[7] = 0;
    storeLe32(at + 8, code);
}

// Where the parameter blocks of an image lie and how long they are.
struct BlockArea
{
    size_t at = 0;
    size_t length = 0;
};

BlockArea blockArea(std::span<const uint8_t> image, SdbForm form, int number)
{
    if (form == SdbForm::Plc)
        return {PlcBlocksAt, image.size() >= PlcBlocksAt ? loadBe16(image.data() + 34) : 0u};
    const size_t at = number == 2 ? FileSdb2BlocksAt : FileBlocksAt;
    return {at, image.size() >= 16 ? size_t(loadLe32(image.data() + 12) & 0xFFFF) : 0u};
}

// The module entries of an SDB 1 image: first offset and declared count.
// This program's earlier saves put them at byte 38, counted from the length
// at bytes 12-15, with no rack entries; STEP 7 puts them as `realIoEntries`
// finds them.
struct EntryArea
{
    size_t at = 0;
    size_t count = 0;
};

bool isIoEntry(const uint8_t* e)
{
    return e[2] == 0x28 && e[3] == 0x20;
}

// Where STEP 7's SDB 1 keeps its I/O entries: behind a preamble from byte 78
// (26 bytes in an S7-300's, longer in some S7-400's), up to the end of the
// code part (its length at bytes 12-15), with the rack part behind them.
// The preamble's byte 5 counts the entries; where it does not tell, they are
// the run of entries with the marker 28 20 that ends the code part. None for
// an image of another layout or whose code part runs past it.
struct IoArea
{
    size_t at = 0;
    size_t end = 0;
};

constexpr size_t Sdb1CountAt = FileBlocksAt + 5;

std::optional<IoArea> realIoEntries(std::span<const uint8_t> image)
{
    if (image.size() < SdbFileIoEntriesAt)
        return std::nullopt;
    const uint32_t codeLength = loadLe32(image.data() + 12);
    if (codeLength < Sdb1PreambleSize || codeLength > image.size() - FileBlocksAt)
        return std::nullopt;
    const size_t end = FileBlocksAt + codeLength;
    const auto ioAt = [&](size_t at) { return at >= SdbFileIoEntriesAt && at + SdbModuleEntrySize <= end && isIoEntry(&image[at]); };
    if (loadLe32(image.data() + 20) == 0 && !ioAt(SdbFileIoEntriesAt))
        return std::nullopt;
    const size_t n = image[Sdb1CountAt];
    if (n * SdbModuleEntrySize <= end - SdbFileIoEntriesAt) {
        const size_t at = end - n * SdbModuleEntrySize;
        bool marked = false;
        for (size_t e = at; e < end; e += SdbModuleEntrySize)
            marked = marked || ioAt(e);
        if (marked || (n == 0 && !ioAt(end - SdbModuleEntrySize)))
            return IoArea{at, end};
    }
    size_t at = end;
    while (at >= SdbFileIoEntriesAt + SdbModuleEntrySize && ioAt(at - SdbModuleEntrySize))
        at -= SdbModuleEntrySize;
    if (at == end && (end - SdbFileIoEntriesAt) % SdbModuleEntrySize == 0)
        at = SdbFileIoEntriesAt;
    return IoArea{at, end};
}

EntryArea moduleEntries(std::span<const uint8_t> image, SdbForm form)
{
    if (form == SdbForm::Plc) {
        const size_t m = loadBe16(image.data() + 34);
        if (m > 96)
            return {134, (m + 4) / 10 - 7};
        return {42, (m + 4) / 10};
    }
    if (const std::optional<IoArea> area = realIoEntries(image))
        return {area->at, (area->end - area->at) / SdbModuleEntrySize};
    return {38, (size_t(loadLe32(image.data() + 12)) + 4) / 10};
}

// The rack table of an SDB 0 or SDB 1 image: the count word (entries minus
// one), then the entries. A table that begins with STEP 7's station entry
// (bytes 5 to 7 of its first entry 0xFF, "marked") has its 12-byte entries
// behind that 26-byte entry, as many as follow in one piece.
struct RackTable
{
    bool present = false;
    size_t countAt = 0;
    size_t k = 0;
    const uint8_t* station = nullptr; // the station entry of a marked table
    const uint8_t* first = nullptr;   // the first 12-byte entry
    size_t count = 0;
};

bool isStationEntry(std::span<const uint8_t> image, size_t at)
{
    return at + SdbRackEntrySize <= image.size() && image[at + 5] == 0xFF && image[at + 6] == 0xFF
        && image[at + 7] == 0xFF;
}

RackTable rackTable(std::span<const uint8_t> image, SdbForm form)
{
    RackTable t;
    size_t p = 0;
    if (form == SdbForm::Plc) {
        p = loadBe16(image.data() + 34);
        t.present = p != 0;
        t.countAt = PlcBlocksAt + p;
    } else {
        p = loadLe16(image.data() + 12);
        t.present = loadLe32(image.data() + 20) != 0;
        t.countAt = FileBlocksAt + p;
    }
    if (!t.present || t.countAt + 2 > image.size()) {
        t.present = false;
        return t;
    }
    t.k = loadBe16(image.data() + t.countAt);
    size_t at = t.countAt + 2;
    if (isStationEntry(image, at)) {
        if (at + SdbStationEntrySize > image.size())
            return t;
        t.station = image.data() + at;
        at += SdbStationEntrySize;
        t.first = image.data() + at;
        while (t.count < MaxRackCount && at + SdbRackEntrySize <= image.size() && image[at] == SdbRackEntrySize) {
            ++t.count;
            at += SdbRackEntrySize;
        }
        return t;
    }
    t.first = image.data() + at;
    t.count = std::min(t.k + 1, (image.size() - at) / SdbRackEntrySize);
    return t;
}

// The HW code of a rack entry: bytes 8-11 low byte first; in a marked table
// STEP 7 may keep only the code's low 16 bits there, in bytes 10-11.
uint32_t entryCode(const uint8_t* e, bool marked)
{
    const uint32_t v = loadLe32(e + 8);
    if (!marked || (v >> 16) == 0x0014 || v == 0)
        return v;
    return 0x00140000 + (v >> 16);
}

size_t minimumSize(SdbForm form)
{
    return form == SdbForm::Plc ? kMc7HeaderSize : SdbFileHeaderSize;
}

// The SDB 1 module-entry search by the module's kind code.
std::optional<uint32_t> codeOfModuleKind(uint16_t kind)
{
    switch (kind) {
    case 0x00C0:
        return 0x00141163;
    case 0x0082:
        return 0x001413F7;
    case 0x00F6:
        return 0x00141003;
    case 0x9FC2:
        return 0x00141087;
    case 0x9F83:
        return 0x00141092;
    case 0xAFD0:
        return 0x00141089;
    case 0xAF98:
        return 0x00141094;
    case 0x25E0:
    case 0x25A8:
    case 0x15C5:
    case 0x1585:
        return 0;
    default:
        return std::nullopt;
    }
}

uint32_t searchModuleEntries(std::span<const uint8_t> image, uint8_t slot, uint8_t subSlot, SdbForm form)
{
    const EntryArea area = moduleEntries(image, form);
    for (size_t i = 0; i < area.count; ++i) {
        const size_t at = area.at + i * SdbModuleEntrySize;
        if (at + SdbModuleEntrySize > image.size())
            return 0;
        const uint8_t* e = image.data() + at;
        if (uint8_t(e[4] & ~0x20) == slot && e[5] == subSlot) {
            if (const auto code = codeOfModuleKind(loadBe16(e + 8)))
                return *code;
        }
        if (form == SdbForm::File && i == 0 && e[2] == 0x00 && e[3] == 0x01)
            return 0;
    }
    return 0;
}

void writeCpuEntries(std::vector<uint8_t>& out, uint8_t slot, uint32_t code)
{
    const size_t at = out.size();
    out.resize(at + 3 * SdbRackEntrySize, 0);
    writeRackEntry(&out[at], RackKindModule, 0, slot, code);
    writeRackEntry(&out[at + 12], RackKindCpuPart, 0, slot, code);
    out[at + 24] = SdbRackEntrySize;
    storeLe16(&out[at + 27], CpuThirdEntryWord);
}

// The rack entries of the module of a slot, by its kind.
void writeModuleEntries(std::vector<uint8_t>& out, uint8_t slot, uint32_t code)
{
    const uint32_t kind = HWKatGetTyp(code) & HwTypeKindMask;
    const size_t at = out.size();
    if (kind == HwTypeRack) {
        out.resize(at + 2 * SdbRackEntrySize, 0);
        writeRackEntry(&out[at], RackKindRack, 0, slot, code);
        writeRackEntry(&out[at + 12], RackKindRackPart, 0, slot, 0);
    } else if (kind == HwTypeCpu) {
        writeCpuEntries(out, slot, code);
    } else {
        out.resize(at + SdbRackEntrySize, 0);
        writeRackEntry(&out[at], RackKindModule, 0, slot, code);
    }
}

// The HW code a rack table gives a slot (sub-slot 0); 0 when none.
uint32_t codeAt(const std::vector<const uint8_t*>& entries, uint8_t slot, bool marked)
{
    for (const uint8_t* e : entries) {
        if (e[6] == slot && e[7] == 0)
            return entryCode(e, marked);
    }
    return 0;
}

// The rack entries of a station built on those of the system data block it
// was read from: a slot's entries stay while its module is the one they name
// (or it had none, as the entries of sub-slots alone), a changed module gets
// the entries `write` gives it, an emptied slot loses them, and a module the
// base does not list gets its entries in slot order where `adds` says so.
// Entries of no slot (the rack's, a CPU's third) stay where they are.
template <typename Write, typename Adds>
std::vector<uint8_t> entriesOnBase(const std::vector<const uint8_t*>& base, bool marked,
    std::span<const uint32_t, StationSlots> codes, Write write, Adds adds)
{
    // A CPU's third entry (kind 0, no slot) belongs to the entries before it.
    std::vector<uint8_t> slots;
    uint8_t previous = 0;
    for (const uint8_t* e : base) {
        previous = loadLe16(e + 1) == 0 && e[6] == 0 ? previous : e[6];
        slots.push_back(previous);
    }
    std::array<bool, StationSlots + 1> listed{};
    for (uint8_t slot : slots) {
        if (slot >= 1 && slot <= StationSlots)
            listed[slot] = true;
    }
    std::vector<uint8_t> entries;
    uint8_t next = 1;
    const auto addBelow = [&](size_t below) {
        for (; next < below; ++next) {
            if (!listed[next] && codes[next - 1] != 0 && adds(codes[next - 1]))
                write(entries, next, codes[next - 1]);
        }
    };
    std::array<bool, StationSlots + 1> done{};
    for (size_t i = 0; i < base.size(); ++i) {
        const uint8_t* e = base[i];
        const uint8_t slot = slots[i];
        if (slot < 1 || slot > StationSlots) {
            entries.insert(entries.end(), e, e + SdbRackEntrySize);
            continue;
        }
        addBelow(slot);
        const uint32_t code = codes[slot - 1];
        if (code == codeAt(base, slot, marked))
            entries.insert(entries.end(), e, e + SdbRackEntrySize);
        else if (code != 0 && !done[slot])
            write(entries, slot, code);
        done[slot] = true;
    }
    addBelow(StationSlots + 1);
    return entries;
}

// A file-form SDB 0 taken apart: header, parameter blocks and, where the
// blocks do not end the image, the rack part: the count word, the station
// entry, the rack entries and what follows them. STEP 7's SDB 0 (the one
// with a station entry) ends its rack part with bytes that are no 12-byte
// entry (12 to 104 of them), kept as they stand; an S7-400's may hold no
// rack part at all.
struct Sdb0Parts
{
    std::vector<std::span<const uint8_t>> blocks;
    bool rack = false;
    uint16_t count = 0;
    std::span<const uint8_t> station;
    std::vector<const uint8_t*> entries;
    std::span<const uint8_t> tail;
    uint32_t codeAt(uint8_t slot) const { return tessik::codeAt(entries, slot, !station.empty()); }
    bool listsCpuAt(uint8_t slot) const
    {
        return std::ranges::any_of(entries, [&](const uint8_t* e) {
            return e[6] == slot
                && (loadLe16(e + 1) == RackKindCpuPart || IsCPU(entryCode(e, !station.empty())) == 1);
        });
    }
};

using Sdb0Result = Result<Sdb0Parts, SdbFault>;

Sdb0Result parseSdb0(std::span<const uint8_t> image)
{
    const auto fault = [](SdbFault f, size_t at) { return Sdb0Result::fail(f, Location::at({}, at)); };
    if (image.size() < SdbPgMinimumSize)
        return fault(SdbFault::TooShort, image.size());
    if (SdbNumber(image, SdbForm::File) != 0)
        return fault(SdbFault::WrongBlock, 4);
    const size_t total = loadLe32(image.data() + 8);
    if (total < SdbPgMinimumSize || total > image.size())
        return fault(total > image.size() ? SdbFault::Cut : SdbFault::TooShort, 8);
    image = image.first(total);
    const size_t p = loadLe16(image.data() + 12);
    const size_t blocksEnd = FileBlocksAt + p;
    // The blocks end the image or leave room for the count word.
    if (blocksEnd > image.size() || (blocksEnd < image.size() && blocksEnd + 2 > image.size()))
        return fault(SdbFault::BlocksPastEnd, 12);
    Sdb0Parts parts;
    for (size_t at = FileBlocksAt; at < blocksEnd;) {
        const size_t length = image[at];
        if (length == 0)
            return fault(SdbFault::ZeroLengthBlock, at);
        if (length < 2 || at + length > blocksEnd)
            return fault(SdbFault::BlockPastEnd, at);
        if (const CpuBlock* member = FindCpuBlock(image[at + 1]); member && member->length != length)
            return fault(SdbFault::BlockLength, at);
        parts.blocks.push_back(image.subspan(at, length));
        at += length;
    }
    if (blocksEnd == image.size())
        return parts;
    parts.rack = true;
    size_t at = blocksEnd;
    parts.count = loadBe16(image.data() + at);
    if (parts.count >= MaxRackCount)
        return fault(SdbFault::EntryDamaged, at);
    at += 2;
    if (isStationEntry(image, at)) {
        if (at + SdbStationEntrySize > image.size())
            return fault(SdbFault::EntryDamaged, at);
        parts.station = image.subspan(at, SdbStationEntrySize);
        at += SdbStationEntrySize;
    }
    for (; at + SdbRackEntrySize <= image.size() && image[at] == SdbRackEntrySize; at += SdbRackEntrySize)
        parts.entries.push_back(image.data() + at);
    // This program's own SDB 0 holds 12-byte entries up to its end.
    if (at < image.size() && parts.station.empty())
        return fault(SdbFault::EntryDamaged, at);
    parts.tail = image.subspan(at);
    return parts;
}

// A file-form SDB 1 as STEP 7 stores it, taken apart: the header and the
// preamble, the I/O entries up to the end of the code part, the count word,
// the rack entries and what follows them. None for an SDB 1 of another
// layout or one that does not hold together.
struct Sdb1Parts
{
    std::span<const uint8_t> preamble;
    std::vector<const uint8_t*> io;
    uint16_t count = 0;
    std::vector<const uint8_t*> rack;
    std::span<const uint8_t> tail;
};

std::optional<Sdb1Parts> parseSdb1(std::span<const uint8_t> image)
{
    if (image.size() < SdbFileIoEntriesAt || SdbNumber(image, SdbForm::File) != 1)
        return std::nullopt;
    const size_t total = loadLe32(image.data() + 8);
    if (total < SdbFileIoEntriesAt || total > image.size() || loadLe32(image.data() + 20) == 0)
        return std::nullopt;
    image = image.first(total);
    const std::optional<IoArea> area = realIoEntries(image);
    if (!area || area->end + 2 > total)
        return std::nullopt;
    Sdb1Parts parts;
    parts.preamble = image.subspan(FileBlocksAt, area->at - FileBlocksAt);
    for (size_t at = area->at; at + SdbModuleEntrySize <= area->end; at += SdbModuleEntrySize)
        parts.io.push_back(image.data() + at);
    size_t at = area->end;
    parts.count = loadBe16(image.data() + at);
    if (parts.count >= MaxRackCount)
        return std::nullopt;
    for (at += 2; at + SdbRackEntrySize <= total && image[at] == SdbRackEntrySize; at += SdbRackEntrySize)
        parts.rack.push_back(image.data() + at);
    parts.tail = image.subspan(at);
    return parts;
}

// The count word of a rack part built on a base: the base's moved by the
// entries gained or lost, kept to what the count can hold (a base whose count
// and entries disagree keeps its count as far as it can).
uint16_t countOnBase(uint16_t count, long delta)
{
    return uint16_t(std::clamp(long(count) + delta, 0L, long(MaxRackCount) - 1));
}

// Whether the station still holds the CPU the base was made for. A base
// without a rack part names no module: a module the catalogue lacks may be
// that CPU.
bool holdsCpuOfBase(std::span<const uint32_t, StationSlots> codes, const Sdb0Parts& base)
{
    for (uint8_t slot = 1; slot <= StationSlots; ++slot) {
        const uint32_t code = codes[slot - 1];
        if (code == 0)
            continue;
        if (!base.rack && !HWKatGetHWKat(code))
            return true;
        if (base.listsCpuAt(slot) && code == base.codeAt(slot))
            return true;
    }
    return false;
}

// SDB 0 in the file form on the base of the one the station was read from.
std::vector<uint8_t> defineOnBase(const TessikCPU& cpu, std::span<const uint32_t, StationSlots> codes,
    std::span<const uint8_t> baseImage, const Sdb0Parts& base)
{
    const HWKatZQ* cpuRow = HWKatGetCPU(codes, HwTypeCpu);
    const bool cpuKept = holdsCpuOfBase(codes, base);
    if (!cpuRow && !cpuKept)
        return {};

    std::vector<uint8_t> blocks;
    std::vector<uint8_t> carried;
    for (std::span<const uint8_t> b : base.blocks) {
        const CpuBlock* member = FindCpuBlock(b[1]);
        const std::span<const uint8_t> bytes = member ? cpu.block(*member) : b;
        blocks.insert(blocks.end(), bytes.begin(), bytes.end());
        carried.push_back(b[1]);
    }
    if (cpuRow) {
        // Blocks the user set that the base did not carry.
        for (const CpuBlock& b : TessikCpuBlocks) {
            const bool named = ((cpuRow->ulDefaultSDB0 | cpuRow->ulSDB0) & b.maskBit()) != 0;
            if (named && std::ranges::find(carried, b.code) == carried.end()
                && !std::ranges::equal(cpu.block(b), sTessikCPUDefault().block(b)))
                blocks.insert(blocks.end(), cpu.block(b).begin(), cpu.block(b).end());
        }
    }

    std::vector<uint8_t> image(baseImage.begin(), baseImage.begin() + FileBlocksAt);
    image.insert(image.end(), blocks.begin(), blocks.end());
    storeLe16(&image[12], uint16_t(blocks.size()));
    if (cpuRow && !cpuKept)
        storeLe32(&image[70], cpuRow->ulCPUKennung);
    // A base without a rack part (an S7-400's) gives none.
    if (!base.rack) {
        storeLe32(&image[8], uint32_t(image.size()));
        return image;
    }

    // STEP 7's SDB 0 (the one with a station entry) lists fewer modules than
    // the station holds: a module it does not list gets entries only when
    // it is a CPU (the others are in SDB 1). This program's own SDB 0 lists
    // every module, a new one too.
    const bool marked = !base.station.empty();
    const std::vector<uint8_t> entries = entriesOnBase(base.entries, marked, codes, writeModuleEntries,
        [marked](uint32_t code) { return !marked || IsCPU(code) == 1; });

    const long delta = long(entries.size() / SdbRackEntrySize) - long(base.entries.size());
    image.resize(image.size() + 2);
    storeBe16(&image[image.size() - 2], countOnBase(base.count, delta));
    image.insert(image.end(), base.station.begin(), base.station.end());
    image.insert(image.end(), entries.begin(), entries.end());
    image.insert(image.end(), base.tail.begin(), base.tail.end());
    storeLe32(&image[8], uint32_t(image.size()));
    if (const uint32_t rack = loadLe32(&image[20]); rack != 0)
        storeLe32(&image[20], uint32_t(long(rack) + delta * long(SdbRackEntrySize)));
    return image;
}

} // namespace

std::vector<uint8_t> HWSDB0Define(const TessikCPU& cpu, std::span<const uint32_t, StationSlots> codes, SdbForm form,
    std::span<const uint8_t> base)
{
    if (form == SdbForm::File && !base.empty()) {
        if (const Sdb0Result parts = parseSdb0(base))
            return defineOnBase(cpu, codes, base, *parts);
    }
    const HWKatZQ* cpuRow = HWKatGetCPU(codes, HwTypeCpu);
    if (!cpuRow)
        return {};

    std::vector<const CpuBlock*> blocks;
    for (uint8_t code = 1; code <= 20; ++code) {
        const CpuBlock* b = FindCpuBlock(code);
        if (b && (cpuRow->ulDefaultSDB0 & b->maskBit()))
            blocks.push_back(b);
    }
    for (uint8_t code = 1; code <= 20; ++code) {
        const CpuBlock* b = FindCpuBlock(code);
        if (b && (cpuRow->ulSDB0 & b->maskBit()) && !std::ranges::equal(cpu.block(*b), sTessikCPUDefault().block(*b)))
            blocks.push_back(b);
    }
    size_t p = 0;
    for (const CpuBlock* b : blocks)
        p += b->length;

    size_t entries = 0;
    for (uint32_t code : codes) {
        if (code == 0)
            continue;
        entries += 1 + (IsRACK(code) ? 1 : 0) + (IsCPU(code) ? 2 : 0);
    }
    const size_t rackSpace = entries * SdbRackEntrySize;
    const bool plc = form == SdbForm::Plc;
    const size_t total = plc ? p + 38 + rackSpace + SdbPlcTrailerSize : 80 + p + rackSpace;
    std::vector<uint8_t> image(total, 0);

    if (plc) {
        S7BSTKopf h = MakeMc7Header(0x0B, 0, uint32_t(total & 0xFFFF));
        h.Flag[0] = 0x03;
        h.Flag[1] = 0x02;
        h.Flag[2] = 0x07;
        h.Res1.set(0x00800000);
        std::memcpy(h.ErzDatum, ImageDate, sizeof ImageDate);
        std::memcpy(h.AendDatum, ImageDate, sizeof ImageDate);
        h.ADDLen.set(uint16_t(total - p - 72));
        h.MC7Len.set(uint16_t(p));
        WriteMc7Header(image, h);
    } else {
        uint8_t* k = image.data();
        writeFileHeader(k, 0, cpuRow->ulCPUKennung);
        storeLe32(k + 8, uint32_t(total));
        storeLe32(k + 12, uint32_t(p));
        storeLe32(k + 20, uint32_t(rackSpace + 6));
    }

    size_t at = plc ? PlcBlocksAt : FileBlocksAt;
    for (const CpuBlock* b : blocks) {
        std::ranges::copy(cpu.block(*b), image.begin() + at);
        at += b->length;
    }
    const size_t countAt = at;
    std::vector<uint8_t> entryBytes;
    for (size_t j = 0; j < StationSlots; ++j) {
        if (codes[j] != 0)
            writeModuleEntries(entryBytes, uint8_t(j + 1), codes[j]);
    }
    std::ranges::copy(entryBytes, image.begin() + std::ptrdiff_t(at + 2));
    // Rows of a kind other than rack or CPU that still carry those bits get
    // the space counted above; their unused bytes stay zero.
    storeBe16(&image[countAt], uint16_t(entries - 1));

    if (plc) {
        uint8_t* t = image.data() + total - SdbPlcTrailerSize;
        writeAuthor(t + 38);
        const uint32_t id = cpuRow->ulCPUKennung;
        t[66] = uint8_t(id);
        t[67] = uint8_t(id >> 8);
        t[68] = uint8_t(id >> 16);
        t[70] = uint8_t(id >> 24);
    }
    return image;
}

int SdbNumber(std::span<const uint8_t> image, SdbForm form)
{
    if (form == SdbForm::Plc)
        return image.size() < 8 ? -1 : loadBe16(image.data() + 6);
    return image.size() < 6 ? -1 : loadLe16(image.data() + 4);
}

SdbResult CheckSdb0(std::span<const uint8_t> image)
{
    const Sdb0Result parts = parseSdb0(image);
    if (!parts)
        return SdbResult::fail(parts.message(), parts.where());
    // A CPU's module entry and its CPU entry carry the same code.
    const uint8_t* first = image.data() + FileBlocksAt + loadLe16(image.data() + 12);
    bool cpu = false;
    for (const uint8_t* e : parts->entries) {
        if (loadLe16(e + 1) != RackKindCpuPart)
            continue;
        cpu = true;
        for (const uint8_t* m : parts->entries) {
            if (m[6] == e[6] && m[7] == e[7] && loadLe16(m + 1) == RackKindModule && loadLe32(m + 8) != loadLe32(e + 8))
                return SdbResult::fail(SdbFault::EntryDamaged, Location::at({}, size_t(m - image.data()) + 8));
        }
    }
    for (uint8_t slot = 1; slot <= StationSlots && !cpu; ++slot)
        cpu = parts->listsCpuAt(slot);
    // A rack part lists the CPU ahead of the bytes it ends with.
    if (parts->rack && !cpu)
        return SdbResult::fail(SdbFault::NoCpu, Location::at({}, size_t(first - image.data())));
    return int(parts->entries.size());
}

uint32_t HWSDBGetRackHWCode(std::span<const uint8_t> image, uint8_t slot, uint8_t subSlot, SdbForm form)
{
    if (image.size() < minimumSize(form))
        return 0;
    const int number = SdbNumber(image, form);
    if (number != 0 && number != 1)
        return 0;

    const RackTable t = rackTable(image, form);
    const bool searchRack = t.present && t.k < MaxRackCount && (number == 0 || t.k > 0 || t.station);
    if (searchRack) {
        if (t.station && slot == 0 && subSlot == 0)
            return loadLe32(t.station + 8);
        for (size_t i = 0; i < t.count; ++i) {
            const uint8_t* e = t.first + i * SdbRackEntrySize;
            const bool match = (e[6] == slot && e[7] == subSlot)
                || (slot == 0 && subSlot == 0 && e[6] == 0xFF && e[7] == 0xFF);
            if (!match)
                continue;
            return entryCode(e, t.station != nullptr);
        }
    }
    if (number == 0)
        return 0;
    return searchModuleEntries(image, slot, subSlot, form);
}

SdbResult HWSDBGetCPUInfo(std::span<const uint8_t> image, TessikCPU& cpu, SdbForm form)
{
    if (image.size() < minimumSize(form))
        return SdbResult::fail(SdbFault::TooShort, Location::at({}, image.size()));
    const int number = SdbNumber(image, form);
    if (number != 0 && number != 2)
        return SdbResult::fail(SdbFault::WrongBlock, Location::at({}, form == SdbForm::Plc ? 6 : 4));
    const BlockArea area = blockArea(image, form, number);
    if (area.length == 0)
        return 0;
    if (area.at + area.length > image.size())
        return SdbResult::fail(SdbFault::BlocksPastEnd, Location::at({}, area.at));

    TessikCPU decoded = cpu;
    int copied = 0;
    size_t pos = 0;
    while (pos + 1 < area.length) {
        const uint8_t* b = image.data() + area.at + pos;
        const size_t length = b[0];
        if (length == 0)
            return SdbResult::fail(SdbFault::ZeroLengthBlock, Location::at({}, area.at + pos));
        if (pos + length > area.length)
            return SdbResult::fail(SdbFault::BlockPastEnd, Location::at({}, area.at + pos));
        if (const CpuBlock* member = FindCpuBlock(b[1])) {
            // A block shorter or longer than ours fills what it has; the
            // record keeps its own length and code so that it stays whole.
            std::span<uint8_t> target = decoded.block(*member);
            std::memcpy(target.data(), b, std::min<size_t>(length, member->length));
            target[0] = member->length;
            target[1] = member->code;
            ++copied;
        }
        pos += length;
    }
    cpu = decoded;
    return copied;
}

SdbResult HWSDBGetEAInfo(std::span<const uint8_t> image, std::array<std::array<HWEADef, 2>, StationSlots>& table,
                         SdbForm form)
{
    if (image.size() < minimumSize(form))
        return SdbResult::fail(SdbFault::TooShort, Location::at({}, image.size()));
    if (SdbNumber(image, form) != 1)
        return SdbResult::fail(SdbFault::WrongBlock, Location::at({}, form == SdbForm::Plc ? 6 : 4));
    const EntryArea area = moduleEntries(image, form);
    if (area.count > 0 && area.at + area.count * SdbModuleEntrySize > image.size())
        return SdbResult::fail(SdbFault::EntriesPastEnd, Location::at({}, area.at));

    auto decoded = table;
    int copied = 0;
    for (size_t i = 0; i < area.count; ++i) {
        const uint8_t* e = image.data() + area.at + i * SdbModuleEntrySize;
        if (e[2] == 0x28 && e[3] == 0x20) {
            const uint8_t slot = uint8_t(e[4] & ~0x20);
            if (slot >= 1 && slot <= StationSlots) {
                HWEADef& def = decoded[slot - 1][(e[7] & 0x80) ? 1 : 0];
                std::memcpy(def.bytes.data(), e, SdbModuleEntrySize);
                ++copied;
            }
        }
        if (form == SdbForm::File && i == 0 && e[2] == 0x00 && e[3] == 0x01)
            break;
    }
    table = decoded;
    return copied;
}

std::vector<uint8_t> HWSDB1Define(const HWEADefTable& table, std::span<const uint32_t, StationSlots> codes,
    uint32_t rackCode, uint32_t cpuId, std::span<const uint8_t> base)
{
    const std::optional<Sdb1Parts> parts = base.empty() ? std::nullopt : parseSdb1(base);

    // The I/O entries: those of the base in their order while their range
    // stays, changed in place, gone with their range; a new range behind
    // those of its kind (the CPU's first, then inputs, then outputs, each
    // by first address).
    using Entry = std::array<uint8_t, SdbModuleEntrySize>;
    std::vector<Entry> io;
    std::array<std::array<bool, 2>, StationSlots> placed{};
    const auto direction = [](const uint8_t* e) { return (e[7] & 0x80) ? 1 : 0; };
    if (parts) {
        for (const uint8_t* e : parts->io) {
            const uint8_t slot = uint8_t(e[4] & ~0x20);
            if (!isIoEntry(e) || slot < 1 || slot > StationSlots) {
                Entry kept;
                std::copy_n(e, SdbModuleEntrySize, kept.begin());
                io.push_back(kept);
                continue;
            }
            bool& done = placed[slot - 1][size_t(direction(e))];
            const HWEADef& d = table[slot - 1][size_t(direction(e))];
            if (d.isSet() && !done)
                io.push_back(d.bytes);
            done = true;
        }
    }
    std::vector<const HWEADef*> added;
    for (size_t i = 0; i < StationSlots; ++i) {
        for (size_t k = 0; k < 2; ++k) {
            if (table[i][k].isSet() && !placed[i][k])
                added.push_back(&table[i][k]);
        }
    }
    const auto group = [](const uint8_t* e) {
        return (e[7] & 0x80) ? 2 : (e[0] == 0x7F && e[1] == 0xFF) ? 0 : 1;
    };
    std::ranges::stable_sort(added, [&](const HWEADef* x, const HWEADef* y) {
        return std::pair(group(x->bytes.data()), x->wAnfAdr()) < std::pair(group(y->bytes.data()), y->wAnfAdr());
    });
    for (const HWEADef* d : added) {
        const int g = group(d->bytes.data());
        auto at = std::ranges::find_if(io, [&](const Entry& e) { return isIoEntry(e.data()) && group(e.data()) > g; });
        io.insert(at, d->bytes);
    }

    // The rack entries: the rack, then one per module, slot by slot.
    std::vector<uint8_t> rack;
    const auto moduleEntry = [](std::vector<uint8_t>& out, uint8_t slot, uint32_t code) {
        out.resize(out.size() + SdbRackEntrySize, 0);
        writeRackEntry(&out[out.size() - SdbRackEntrySize], RackKindModule, 0, slot, code);
    };
    if (parts) {
        rack = entriesOnBase(parts->rack, false, codes, moduleEntry, [](uint32_t) { return true; });
    } else {
        rack.resize(2 * SdbRackEntrySize, 0);
        writeRackEntry(&rack[0], RackKindRack, 0, 0, rackCode);
        writeRackEntry(&rack[SdbRackEntrySize], RackKindRackPart, 0, 0, 0);
        for (size_t i = 0; i < StationSlots; ++i) {
            if (codes[i] != 0)
                moduleEntry(rack, uint8_t(i + 1), codes[i]);
        }
    }

    std::vector<uint8_t> image;
    uint16_t count = uint16_t(rack.size() / SdbRackEntrySize - 1);
    uint32_t rackLength = uint32_t(rack.size() + 6);
    if (parts) {
        image.assign(base.begin(), base.begin() + FileBlocksAt);
        image.insert(image.end(), parts->preamble.begin(), parts->preamble.end());
        // The preamble's count of I/O entries, where it holds one.
        if (image[Sdb1CountAt] == parts->io.size())
            image[Sdb1CountAt] = uint8_t(io.size());
        const long delta = long(rack.size() / SdbRackEntrySize) - long(parts->rack.size());
        count = countOnBase(parts->count, delta);
        rackLength = uint32_t(long(loadLe32(base.data() + 20)) + delta * long(SdbRackEntrySize));
    } else {
        image.resize(FileBlocksAt + Sdb1PreambleSize, 0);
        uint8_t* k = image.data();
        writeFileHeader(k, 1, cpuId);
        k[FileBlocksAt] = uint8_t(Sdb1PreambleSize);
        k[FileBlocksAt + 1] = 0x01;
        k[FileBlocksAt + 5] = uint8_t(io.size());
    }
    for (const Entry& e : io)
        image.insert(image.end(), e.begin(), e.end());
    const size_t codeLength = image.size() - FileBlocksAt;
    image.resize(image.size() + 2);
    storeBe16(&image[image.size() - 2], count);
    image.insert(image.end(), rack.begin(), rack.end());
    if (parts)
        image.insert(image.end(), parts->tail.begin(), parts->tail.end());
    storeLe32(&image[8], uint32_t(image.size()));
    storeLe32(&image[12], uint32_t(codeLength));
    storeLe32(&image[20], rackLength);
    return image;
}

uint8_t BCDtoDez(uint8_t bcd)
{
    return uint8_t((bcd >> 4) * 10 + (bcd & 0x0F));
}

uint8_t DeztoBCD(uint8_t value)
{
    return uint8_t((value / 10) * 16 + value % 10);
}

uint8_t YearToBcd(int year)
{
    return DeztoBCD(uint8_t(((year % 100) + 100) % 100));
}

int YearFromBcd(uint8_t bcd)
{
    const int value = BCDtoDez(bcd);
    if (value >= 100) // the nibble form of older versions: year - 1900
        return 1900 + value;
    return value >= 90 ? 1900 + value : 2000 + value;
}

} // namespace tarlon::tessik
