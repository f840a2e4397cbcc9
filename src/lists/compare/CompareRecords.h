#pragma once

// The records of a program comparison: one result line per compared block
// and one line of the detail list of a block, with their fixed columns, and
// the settings the comparison follows.

#include "common/SharedTypes.h"
#include "stl/TextLine.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarlon::compare {

// Section "Einstellungen" of the settings.
struct CompareSettings
{
    bool binary = true; // "Vergleich bindr": blocks compared by their bytes
    bool withComments = false; // "Vergleich mit Kommentaren"
    bool compareHeaders = true; // "Bausteinkopf vergleichen": S5 header bytes 3 to 7 too
    bool checkMissing = true; // "fehlende Bausteine in Zieldatei pruefen"
    bool dbPresetActive = false; // "DB-Vorgabe aktiv"
    uint16_t dbPreset = 0xFFFF; // "DB-Vorgabe"
};

// The comparison's settings as the program holds them now.
CompareSettings CurrentCompareSettings();

// Texts of the comparison (language packs, "strings-compare.txt").
namespace text {
inline constexpr int32_t kTitles = 5057; // %1 source, %2 target
inline constexpr int32_t kMissingIn = 5058; // %s the program that lacks the block
inline constexpr int32_t kEqual = 5099;
inline constexpr int32_t kDifferent = 5100;
inline constexpr int32_t kComparing = 5116;
inline constexpr int32_t kChoosingFormat = 5119; // followed by the block's name
inline constexpr int32_t kBlockProgress = 5124; // %s the block's name
inline constexpr int32_t kMissingBlock = 5243; // %1 the program that lacks it
inline constexpr int32_t kSourceClosed = 5601;
inline constexpr int32_t kNetwork = 15209; // %u the network number
inline constexpr int32_t kUnreadable = 5129; // the block's bytes or lines could not be had
inline constexpr int32_t kPrintTitle = 20220;
inline constexpr int32_t kPrintPrograms = 20221; // %1 source, %2 target
inline constexpr int32_t kPrintBlockTitle = 20222; // %s the block's name
inline constexpr int32_t kBlockSuffix = 20310;
} // namespace text

// What an entry says of its block.
enum class EntryKind { Equal, Different, Missing, Unreadable };

// The data-block format in force when a block was compared: the block of
// this key in that document gives the format (no document: the listed
// program's own format block).
struct FormatSource
{
    BlockKey key {};
    const void* document = nullptr;
};

// One result line: columns 0-7 the block's name, a tab at 9, the length
// from column 10 (words; bytes for named blocks), tabs at 14 and 16, the
// message from column 17.
struct CompareEntry
{
    static constexpr int kWidth = 99;
    std::array<char, kWidth + 1> text {};
    bool differs = false;
    bool missing = false;
    BlockKey key {};
    FormatSource format {};
    int16_t formatChoice = -1;

    CompareEntry();
    std::string_view line() const { return std::string_view(text.data(), kWidth); }
};

// Fills an entry for a block; message is the text of the kind (for a
// missing block already formatted with the program that lacks it).
void FillCompareEntry(CompareEntry& entry, EntryKind kind, const BlockKey& key, std::string_view message);

// One line of the detail list: the source line from column 1, the target
// line from the target column.
struct CompareLine
{
    static constexpr int kWidth = 149;
    std::array<char, kWidth + 1> text {};
    bool differs = false;
    bool header = false; // the last line written into it was a block or network header

    CompareLine();
    std::string_view line() const { return std::string_view(text.data(), kWidth); }
    void put(int column, std::string_view part);
};

inline constexpr int kSourceColumn = 1;
inline int TargetColumn(bool withComments)
{
    return withComments ? 75 : 40;
}

// Writes the comparison text of a statement line at a column of a detail
// line; sets its header flag.
void FormatCompareLine(CompareLine& destination, int column, const stl::TextLine& line, bool withComments);

} // namespace tarlon::compare
