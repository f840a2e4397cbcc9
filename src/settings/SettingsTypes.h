#pragma once

// Values the settings record keeps in the forms the settings file stores
// them in: font descriptions with the members of the Windows font record,
// colours as 0x00BBGGRR, the window placement with its ten numbers, the
// packer entries of the archiving commands and the bus-path table.

#include "common/BusPath.h"
#include "common/Geometry.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarlon::shell {

// The records the settings share with the layers below, under the names the
// settings code has always used.
using tarlon::BusPathEntry;
using tarlon::PointL;
using tarlon::RectL;

// A colour as the settings file and the views hold it: red in the low byte,
// then green, then blue.
using ColorRef = uint32_t;

constexpr ColorRef makeColorRef(uint8_t red, uint8_t green, uint8_t blue)
{
    return ColorRef(red) | ColorRef(green) << 8 | ColorRef(blue) << 16;
}
constexpr uint8_t colorRed(ColorRef c) { return uint8_t(c); }
constexpr uint8_t colorGreen(ColorRef c) { return uint8_t(c >> 8); }
constexpr uint8_t colorBlue(ColorRef c) { return uint8_t(c >> 16); }

// A font description: a negative height is the character height in pixels,
// a positive one the cell height; the face name holds at most 31 characters.
struct LogFont
{
    int32_t height = 0;
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0; // neither read nor written
    int32_t weight = 0;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    std::array<char, 32> faceName {};

    static constexpr size_t kMaxFaceName = 31;

    std::string face() const;
    // Takes the first 31 characters of the name.
    void setFace(std::string_view name);

    bool operator==(const LogFont&) const = default;
};

// The main window's placement, key "WindowPos" of section "Settings".
struct WindowPlacement
{
    static constexpr uint32_t kLength = 44;
    // Show commands and flags as the stored numbers mean them.
    static constexpr uint32_t kShowNormal = 1;
    static constexpr uint32_t kShowMinimized = 2;
    static constexpr uint32_t kShowMaximized = 3;
    static constexpr uint32_t kRestoreToMaximized = 2;

    uint32_t length = 0;
    uint32_t flags = 0;
    uint32_t showCmd = 0;
    PointL minPosition;
    PointL maxPosition;
    RectL normalPosition;

    bool operator==(const WindowPlacement&) const = default;
};

// One outside packer program of the archiving commands: eleven texts and
// the two pack types.
struct PackerEntry
{
    std::string name; // "Name%d"
    std::string filter; // "Dateifilter%d"
    std::string packer; // "Applikationsname des Packers%d"
    std::string unpacker; // "Applikationsname des EntPackers%d"
    std::string packParams; // "Parameter zum Packen%d"
    std::string unpackParams; // "Parameter zum Entpacken%d"
    std::string splitParams; // "Parameter zum Aufteilen in mehrere Disketten%d"
    std::string fullPathParams; // "Parameter zum Packen mit vollständigem Pfad%d"
    std::string incrementalParams; // "Parameter für inkrementelles Packen%d"
    std::string recursiveParams; // "Parameter für Rekursives Packen%d"
    std::string archiveBitParams; // "Parameter für Archivbit setzen%d"
    uint16_t s5PackType = 0; // "S5Typ des Packvorgangs%d"
    uint16_t s7PackType = 0; // "S7Typ des Packvorgangs%d"

    // Copies the eleven texts and the two pack types.
    void Assign(const PackerEntry& other) { *this = other; }

    bool operator==(const PackerEntry&) const = default;
};

// The application's three lists of recent program, symbol and footer files,
// entries 1 to 10 at indexes 0 to 9.
struct RecentFileLists
{
    static constexpr int kEntries = 10;
    std::array<std::string, kEntries> programs; // "File%d"
    std::array<std::string, kEntries> symbols; // "Symbolikdatei%d"
    std::array<std::string, kEntries> footers; // "Schriftfu_datei%d"

    bool operator==(const RecentFileLists&) const = default;
};

} // namespace tarlon::shell
