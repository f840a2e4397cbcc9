/*
 * Turns raw stack words into the strings and check values the dialogs display. Nothing is kept
 * between calls. FormatHexAddressPair only joins its halves and leaves the masking to
 * FormatHexAddress.
 */
#include "moduleinfo/ModuleFormat.h"

#include "platform/PrintFixed.h"
#include "platform/ResourceStrings.h"
#include "settings/ProfileSettings.h"

#include <array>

namespace tarlon::moduleinfo {

namespace {

constexpr uint32_t kTypeTextNone = 20417;

// The type texts follow the alphabetical order of the names.
constexpr std::array<uint32_t, 7> kTypeTexts = {
    20410, // DB
    20416, // SB
    20415, // PB
    20412, // FB
    20414, // OB
    20413, // FX
    20411, // DX
};

} // namespace

std::string FormatDecimal16(uint16_t v)
{
    return platform::printFixed("%u", unsigned(v));
}

std::string FormatHexWord(uint16_t v)
{
    return platform::printFixed("%4.4X", unsigned(v));
}

std::string FormatHexAddress(uint32_t v)
{
    return platform::printFixed("%5.5lX", static_cast<unsigned long>(v & 0xFFFFF));
}

// The mask drops the upper twelve bits of high: high 0x0012 with low 0x3456 prints 23456.
std::string FormatHexAddressPair(uint16_t low, uint16_t high)
{
    return FormatHexAddress((uint32_t(high) << 16) | low);
}

std::string FormatDoubleHex(uint16_t a, uint16_t b)
{
    return platform::printFixed("%4.4X%4.4X", unsigned(b), unsigned(a));
}

std::string FormatBits3(unsigned v)
{
    return platform::printFixed("%c%c%c", (v & 4) ? '1' : '0', (v & 2) ? '1' : '0', (v & 1) ? '1' : '0');
}

std::string LoadBlockTypeText(uint8_t type)
{
    return platform::LoadResString(type < kTypeTexts.size() ? kTypeTexts[type] : kTypeTextNone);
}

int32_t BitToCheckState(uint32_t word, uint32_t mask)
{
    // Only bits 0 to 15 count, so a mask above them gives 0.
    if ((word & mask & 0xFFFF) == 0)
        return 0;
    return shell::theSettings.effects3d ? 1 : 2;
}

std::string FormatAreaPointer(uint32_t value)
{
    static constexpr std::array<const char*, 8> kAreas = { "P  ", "E  ", "A  ", "M  ", "DBX", "DIX", "???", "L  " };
    // 0x84000051 gives area 4 (DBX), byte 10 and bit 1, hence DBX00010.1; the upper four bits of
    // the top byte are ignored.
    const unsigned area = (value >> 24) & 0x0F;
    const std::string address = platform::printFixed("%05ld.%1ld", long((value >> 3) & 0xFFFF), long(value & 7));
    return (area < kAreas.size() ? kAreas[area] : "") + address;
}

} // namespace tarlon::moduleinfo
