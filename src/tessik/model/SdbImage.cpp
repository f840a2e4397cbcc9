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

void writeAuthor(uint8_t* at)
{
    std::memset(at, ' ', AuthorWidth);
    std::memcpy(at, Author, sizeof Author - 1);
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
struct EntryArea
{
    size_t at = 0;
    size_t count = 0;
};

EntryArea moduleEntries(std::span<const uint8_t> image, SdbForm form)
{
    if (form == SdbForm::Plc) {
        const size_t m = loadBe16(image.data() + 34);
        if (m > 96)
            return {134, (m + 4) / 10 - 7};
        return {42, (m + 4) / 10};
    }
    return {38, (size_t(loadLe32(image.data() + 12)) + 4) / 10};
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

} // namespace

std::vector<uint8_t> HWSDB0Define(const TessikCPU& cpu, std::span<const uint32_t, StationSlots> codes, SdbForm form)
{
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
        k[0] = 0x07;
        k[1] = 0x00;
        k[2] = 0x0B;
        k[6] = 0x02;
        k[7] = 0x03;
        storeLe32(k + 8, uint32_t(total));
        storeLe32(k + 12, uint32_t(p));
        storeLe32(k + 20, uint32_t(rackSpace + 6));
        std::memcpy(k + 26, ImageDate, sizeof ImageDate);
        std::memcpy(k + 32, ImageDate, sizeof ImageDate);
        storeLe32(k + 38, 0x80000000);
        writeAuthor(k + 42);
        storeLe32(k + 70, cpuRow->ulCPUKennung);
    }

    size_t at = plc ? PlcBlocksAt : FileBlocksAt;
    for (const CpuBlock* b : blocks) {
        std::ranges::copy(cpu.block(*b), image.begin() + at);
        at += b->length;
    }
    const size_t countAt = at;
    at += 2;
    for (size_t j = 0; j < StationSlots; ++j) {
        const uint32_t code = codes[j];
        if (code == 0)
            continue;
        const uint8_t slot = uint8_t(j + 1);
        const uint32_t kind = HWKatGetTyp(code) & HwTypeKindMask;
        if (kind == HwTypeRack) {
            writeRackEntry(&image[at], RackKindRack, 0, slot, code);
            writeRackEntry(&image[at + 12], RackKindRackPart, 0, slot, 0);
            at += 24;
        } else if (kind == HwTypeCpu) {
            writeRackEntry(&image[at], RackKindModule, 0, slot, code);
            writeRackEntry(&image[at + 12], RackKindCpuPart, 0, slot, code);
            image[at + 24] = SdbRackEntrySize;
            storeLe16(&image[at + 27], CpuThirdEntryWord);
            at += 36;
        } else {
            writeRackEntry(&image[at], RackKindModule, 0, slot, code);
            at += 12;
        }
    }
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
    const size_t at = form == SdbForm::Plc ? 6 : 3;
    if (image.size() < at + 2)
        return -1;
    return image[at] << 8 | image[at + 1];
}

uint32_t HWSDBGetRackHWCode(std::span<const uint8_t> image, uint8_t slot, uint8_t subSlot, SdbForm form)
{
    if (image.size() < minimumSize(form))
        return 0;
    const int number = SdbNumber(image, form);
    if (number != 0 && number != 1)
        return 0;

    size_t countAt = 0;
    bool present = false;
    if (form == SdbForm::Plc) {
        const size_t p = loadBe16(image.data() + 34);
        present = p != 0;
        countAt = PlcBlocksAt + p;
    } else {
        const uint32_t p = loadLe32(image.data() + 12);
        present = loadLe32(image.data() + 20) != 0 && p < image.size();
        countAt = FileBlocksAt + p;
    }
    if (present && countAt + 2 > image.size())
        present = false;
    const size_t k = present ? loadBe16(image.data() + countAt) : 0;

    const bool searchRack = number == 0 ? present && k < MaxRackCount : present && k > 0 && k < MaxRackCount;
    if (searchRack) {
        const uint8_t* first = image.data() + countAt + 2;
        const size_t available = (image.size() - countAt - 2) / SdbRackEntrySize;
        const size_t count = std::min(k + 1, available);
        const bool marked = count > 0 && first[5] == 0xFF && first[6] == 0xFF && first[7] == 0xFF;
        for (size_t i = 0; i < count; ++i) {
            const uint8_t* e = first + i * SdbRackEntrySize;
            const bool match = (e[6] == slot && e[7] == subSlot)
                || (slot == 0 && subSlot == 0 && e[6] == 0xFF && e[7] == 0xFF);
            if (!match)
                continue;
            const uint32_t v = loadLe32(e + 8);
            return marked && i > 0 ? 0x00140000 + (v >> 16) : v;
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
        return SdbResult::fail(SdbFault::WrongBlock, Location::at({}, form == SdbForm::Plc ? 6 : 3));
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
        return SdbResult::fail(SdbFault::WrongBlock, Location::at({}, form == SdbForm::Plc ? 6 : 3));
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

std::vector<uint8_t> HWSDB1Define(const std::array<std::array<HWEADef, 2>, StationSlots>& table)
{
    std::vector<const HWEADef*> set;
    for (const auto& slot : table) {
        for (const HWEADef& def : slot) {
            if (def.isSet())
                set.push_back(&def);
        }
    }
    // The entries' area as the readers locate it: from byte 38, the count
    // taken from the CPU-length field as (length + 4) / 10.
    const size_t length = set.empty() ? 0 : set.size() * SdbModuleEntrySize - 4;
    // At least the size of a ".PG" file that holds an empty block (its
    // header and trailer, 80 bytes), as the project store reads them.
    std::vector<uint8_t> image(std::max(SdbPgMinimumSize, 38 + set.size() * SdbModuleEntrySize), 0);
    uint8_t* k = image.data();
    k[0] = 0x07;
    k[1] = 0x00;
    k[2] = 0x0B;
    k[4] = 0x01;
    k[6] = 0x02;
    k[7] = 0x03;
    storeLe32(k + 8, uint32_t(image.size()));
    storeLe32(k + 12, uint32_t(length));
    std::memcpy(k + 26, ImageDate, sizeof ImageDate);
    std::memcpy(k + 32, ImageDate, sizeof ImageDate);
    size_t at = 38;
    for (const HWEADef* def : set) {
        std::ranges::copy(def->bytes, image.begin() + at);
        at += SdbModuleEntrySize;
    }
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
