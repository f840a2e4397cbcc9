/*
 * Picks the stack family from the CPU's system data and cuts words out of the raw records.
 * ChooseStackFamily settles the family, LayoutOf maps it to one of three layouts, and
 * StackLevels::level uses that layout's size to cut out one level. Reads past the end give 0, so
 * an empty span reads as zeros.
 */
#include "moduleinfo/StackRecords.h"

#include "platform/ByteOrder.h"

namespace tarlon::moduleinfo {

namespace {

constexpr uint16_t kD10A = 0xD10A;

// The word count comes first, the offsets are in bytes: kLevel36 takes 72 bytes with the DB
// address at byte 66.
constexpr LevelLayout kLevel27 { 27, 46, 2, { 44, 50 }, false };
constexpr LevelLayout kLevel36 { 36, 66, 2, { 16, 24 }, true };
constexpr LevelLayout kLevel10 { 10, 8, 1, { 12, 0 }, false };

} // namespace

bool UsesStartStopEx(const S7SYSDATEN& sys)
{
    const unsigned b = sys.ZweiteCPUKennung & 0xFF;
    if (b == 0xFF)
        return false;
    // A BstKopfLaenge of 5 also admits 1 and 4; 6 and 0xFF give false either way.
    if (sys.BstKopfLaenge == 5 && b != 6)
        return true;
    return b != 1 && b != 4 && b != 6;
}

StackFamily ChooseStackFamily(const S7SYSDATEN& sys, bool s7Mode)
{
    if (s7Mode)
        return StackFamily::S7;
    const uint16_t c = sys.ZweiteCPUKennung;
    const unsigned b = c & 0xFF;
    if (UsesStartStopEx(sys)) {
        if (b == 5)
            return StackFamily::Cpu945;
        if ((c & 0x0F) == 8)
            return StackFamily::Ex36;
        if (c == kD10A)
            return StackFamily::D10A;
        return (c & 0x0F) == 9 ? StackFamily::Ex27N9 : StackFamily::Ex27;
    }
    if (b == 0xFF && sys.BstKopfLaenge != 5)
        return StackFamily::Ex10;
    return StackFamily::Ustack;
}

const LevelLayout& LayoutOf(StackFamily family)
{
    switch (family) {
    case StackFamily::D10A:
    case StackFamily::Ex36: return kLevel36;
    case StackFamily::Ex10: return kLevel10;
    default: return kLevel27;
    }
}

uint16_t WordAt(std::span<const uint8_t> bytes, size_t offset)
{
    return offset + 2 <= bytes.size() ? loadLe16(bytes.data() + offset) : 0;
}

uint16_t Be16At(std::span<const uint8_t> bytes, size_t offset)
{
    return offset + 2 <= bytes.size() ? loadBe16(bytes.data() + offset) : 0;
}

uint32_t Be32At(std::span<const uint8_t> bytes, size_t offset)
{
    return offset + 4 <= bytes.size() ? loadBe32(bytes.data() + offset) : 0;
}

std::span<const uint8_t> StackLevels::level(int i) const
{
    const size_t size = LayoutOf(family).bytes();
    // With 72-byte levels the 936-byte buffer ends after level 12, so level 13 is empty.
    if (i < 0 || size_t(i + 1) * size > bytes.size())
        return {};
    return std::span<const uint8_t>(bytes).subspan(size_t(i) * size, size);
}

} // namespace tarlon::moduleinfo
