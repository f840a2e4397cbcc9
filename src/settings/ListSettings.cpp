// Sections "Druckformate", "Datenlogger", "Querverweisliste",
// "Speicherausgabe", "Packer" and "Recent File List".

#include "platform/Profile.h"
#include "settings/ProfileSettings.h"
#include "settings/SettingsKeyTable.h"

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarlon::shell {

using namespace settings;
using platform::IniFile;
using P = ProfileSettings;

namespace {

const Key kPrintKeys[] = {
    { "Drucken mit Schriftfu_", Kind::Int, &P::printFooter, 0 },
    { "Netzwerkkommentar drucken", Kind::Int, &P::printNetworkComments, 0 },
    { "Symbolikliste drucken", Kind::Int, &P::printSymbolList, 1 },
    { "Anw.Komm. neben Symb.Komm.", Kind::Int, &P::userCommentBesideSymbolComment, 0 },
    { "Schriftart verwenden", Kind::Int, &P::usePrinterFont, 0 },
    { "Graphikrand", Kind::Int, &P::graphicBorder, 1 },
    { "Rand Links", Kind::FloatText, &P::marginLeft, 0, "1.5", 2 },
    { "Rand Rechts", Kind::FloatText, &P::marginRight, 0, "0.5", 2 },
    { "Rand Oben", Kind::FloatText, &P::marginTop, 0, "1.0", 2 },
    { "Rand Unten", Kind::FloatText, &P::marginBottom, 0, "1.0", 2 },
    { "Zoomfaktor bei Grafikdruck", Kind::FloatText, &P::graphicPrintZoom, 0, "100", 1 },
    { "Seitennummerierung bausteinweise", Kind::Int, &P::pageNumbersPerBlock, 0 },
    { "Symboliklaenge beim Drucken", Kind::Int, &P::printSymbolLength, 24 },
};

const Key kLoggerKeys[] = {
    { "CR", Kind::Int, &P::loggerCr, 0 },
    { "Datum", Kind::Int, &P::loggerDate, 0 },
    { "Drucker", Kind::Int, &P::loggerPrinter, 0 },
    { "LF", Kind::Int, &P::loggerLf, 1 },
    { "Nummer", Kind::Int, &P::loggerNumber, 0 },
    { "Schreiber", Kind::Int, &P::loggerChart, 1 },
    { "Speichern", Kind::Int, &P::loggerSave, 1 },
    { "Spalten", Kind::Int, &P::loggerColumns, 0 },
    { "Tab", Kind::Int, &P::loggerTab, 1 },
    { "Titel", Kind::Int, &P::loggerTitle, 1 },
    { "Uhrzeit", Kind::Int, &P::loggerClock, 1 },
    { "Zeilen", Kind::Int, &P::loggerRows, 0 },
    { "fuehrende Nullen", Kind::Int, &P::loggerLeadingZeros, 1 },
    { "StVarZeigen", Kind::Int, &P::loggerShowStatusVars, 1 },
    { "OneLine", Kind::Int, &P::loggerOneLine, 0 },
    { "Fast", Kind::Int, &P::loggerFast, 2 },
    { "Zeit", Kind::LongText, &P::loggerTime, 0, "0" },
    { "SpaltenZeichen", Kind::Text, &P::loggerColumnSeparator },
    { "ZeilenZeichen", Kind::Text, &P::loggerLineSeparator },
    { "Datei", Kind::Text, &P::loggerFile, 0, "DATA.LOG" },
    { "DTLGAnordnung", Kind::Int, &P::loggerArrangement, 0 },
    { "DTLGRichtung", Kind::Int, &P::loggerDirection, 1 },
    { "DTLGHintergrund", Kind::Text, &P::loggerBackground, 0, "Wei\xDF" },
    { "DTLGRandFarbe", Kind::Text, &P::loggerBorderColor, 0, "Hellgrau" },
    { "DTLGScrollAnz", Kind::UInt16, &P::loggerScrollCount, 5 },
    // An int32 that keeps the low 16 bits of the stored number.
    { "DTLGFixItem", Kind::UInt16, &P::loggerFixItem, 1 },
};

const Key kMemoryKeys[] = {
    { "Adresse", Kind::Int, &P::memAddress, 1 },
    { "Anzeige links", Kind::Int, &P::memLeft, 2 },
    { "Anzeige rechts", Kind::Int, &P::memRight, 4 },
    { "Darstellung", Kind::Int, &P::memRepresentation, 3 },
    { "Anfangsadresse", Kind::Text, &P::memStartAddress, 0, "EA00h" },
};

constexpr const char* kPackerSection = "Packer";
constexpr const char* kPackerCountKey = "Packeranzahl";
// More packers than anyone configures; a larger count in the file is taken
// as this many, so that a damaged count cannot make the reader allocate
// without end.
constexpr long long kMaxPackers = 256;

struct PackerText
{
    const char* key;
    std::string PackerEntry::*field;
};

// The eleven texts of a packer entry in the order they are read and written.
const PackerText kPackerTexts[] = {
    { "Name", &PackerEntry::name },
    { "Dateifilter", &PackerEntry::filter },
    { "Applikationsname des Packers", &PackerEntry::packer },
    { "Applikationsname des EntPackers", &PackerEntry::unpacker },
    { "Parameter zum Packen", &PackerEntry::packParams },
    { "Parameter zum Entpacken", &PackerEntry::unpackParams },
    { "Parameter zum Aufteilen in mehrere Disketten", &PackerEntry::splitParams },
    { "Parameter zum Packen mit vollst\xE4ndigem Pfad", &PackerEntry::fullPathParams },
    { "Parameter f\xFCr inkrementelles Packen", &PackerEntry::incrementalParams },
    { "Parameter f\xFCr Rekursives Packen", &PackerEntry::recursiveParams },
    { "Parameter f\xFCr Archivbit setzen", &PackerEntry::archiveBitParams },
};

// The programs of the two packers set up on a new installation: Debian's
// zip, unzip and arj stand in for the packers of the original system.
constexpr const char* kZipProgram = "/usr/bin/zip";
constexpr const char* kUnzipProgram = "/usr/bin/unzip";
constexpr const char* kUnarjProgram = "/usr/bin/arj";

PackerEntry defaultPacker(int i)
{
    PackerEntry e;
    if (i == 0) {
        e.name = "ZIP-Datei";
        e.filter = "*.zip";
        e.packer = kZipProgram;
        e.unpacker = kUnzipProgram;
        e.packParams = "-9 -D";
        e.recursiveParams = "-R";
    } else if (i == 1) {
        e.name = "ARJ-Datei";
        e.filter = "*.arj";
        e.unpacker = kUnarjProgram;
        e.unpackParams = "x -y";
        e.recursiveParams = "-r";
    }
    e.s5PackType = 2;
    e.s7PackType = 0;
    return e;
}

} // namespace

void ProfileSettings::ReadPrintOptions(const IniFile& ini, std::string_view section)
{
    readKeys(ini, section, kPrintKeys, *this);
}

void ProfileSettings::WritePrintOptions(IniFile& ini, std::string_view section) const
{
    writeKeys(ini, section, kPrintKeys, *this);
}

void ProfileSettings::ReadDataLogger(const IniFile& ini, std::string_view section)
{
    readKeys(ini, section, kLoggerKeys, *this);
}

void ProfileSettings::WriteDataLogger(IniFile& ini, std::string_view section) const
{
    writeKeys(ini, section, kLoggerKeys, *this);
}

void ProfileSettings::ReadCrossRefSort(const IniFile& ini, std::string_view section)
{
    for (int n = 0; n < 10; ++n)
        crossRefSort[size_t(n)] = uint16_t(readInt(ini, section, numberedKey("Sort", n), 1 << n));
    for (int n = 0; n < 7; ++n)
        crossRefSortBlock[size_t(n)] = uint8_t(readInt(ini, section, numberedKey("SortBst", n), 1 << n));
    for (int n = 0; n < 4; ++n)
        crossRefSortType[size_t(n)] = uint8_t(readInt(ini, section, numberedKey("SortTyp", n), 1 << n));
    crossRefSortOperand = uint8_t(readInt(ini, section, "SortOpd", 0));
    crossRefSortBit = uint8_t(readInt(ini, section, "SortBit", 0));
}

void ProfileSettings::WriteCrossRefSort(IniFile& ini, std::string_view section) const
{
    for (int n = 0; n < 10; ++n)
        writeUnsigned(ini, section, numberedKey("Sort", n), crossRefSort[size_t(n)]);
    for (int n = 0; n < 7; ++n)
        writeUnsigned(ini, section, numberedKey("SortBst", n), crossRefSortBlock[size_t(n)]);
    for (int n = 0; n < 4; ++n)
        writeUnsigned(ini, section, numberedKey("SortTyp", n), crossRefSortType[size_t(n)]);
    writeUnsigned(ini, section, "SortOpd", crossRefSortOperand);
    writeUnsigned(ini, section, "SortBit", crossRefSortBit);
}

void ProfileSettings::ReadMemoryDisplay(const IniFile& ini, std::string_view section)
{
    readKeys(ini, section, kMemoryKeys, *this);
}

void ProfileSettings::WriteMemoryDisplay(IniFile& ini, std::string_view section) const
{
    writeKeys(ini, section, kMemoryKeys, *this);
}

void ProfileSettings::ReadPackers(const IniFile& ini)
{
    // Every entry up to the count is read back; entries from the third on
    // (added with the packer dialog) take empty texts and the pack types 2
    // and 0 where their keys are missing.
    packers.clear();
    const long long count = std::min(readInt(ini, kPackerSection, kPackerCountKey, 2), kMaxPackers);
    packers.reserve(size_t(std::max(count, 0ll)));
    std::string key; // each key made in it: thousands of keys, no allocation for each
    for (int i = 0; i < count; ++i) {
        const PackerEntry defaults = defaultPacker(i);
        PackerEntry e;
        for (const PackerText& t : kPackerTexts)
            e.*t.field = readText(ini, kPackerSection, numberedKey(key, t.key, i), defaults.*t.field);
        e.s5PackType = uint16_t(readInt(ini, kPackerSection, numberedKey(key, "S5Typ des Packvorgangs", i), 2));
        e.s7PackType = uint16_t(readInt(ini, kPackerSection, numberedKey(key, "S7Typ des Packvorgangs", i), 0));
        packers.push_back(std::move(e));
    }
}

void ProfileSettings::WritePackers(IniFile& ini) const
{
    // The count is written also for an empty list, so that packers the user
    // removed do not come back at the next start. The keys go in at once: a
    // list of hundreds of packers would otherwise move the rest of the file
    // once for each of its keys. Keys and values are written one behind the
    // other into one buffer and handed over as views of it, so that the
    // thousands of keys make no allocation each.
    size_t length = 64;
    for (const PackerEntry& e : packers) {
        for (const PackerText& t : kPackerTexts)
            length += std::string_view(t.key).size() + (e.*t.field).size() + 4;
        length += 2 * (std::string_view("S5Typ des Packvorgangs").size() + 10);
    }
    std::string buffer;
    buffer.reserve(length);
    std::vector<std::array<size_t, 3>> pieces; // key, value and end in the buffer
    pieces.reserve(1 + packers.size() * (std::size(kPackerTexts) + 2));
    const auto add = [&](std::string_view stem, int i, std::string_view value) {
        const size_t key = buffer.size();
        if (i < 0)
            buffer += stem;
        else
            appendNumberedKey(buffer, stem, i);
        const size_t text = buffer.size();
        buffer += value;
        pieces.push_back({ key, text, buffer.size() });
    };
    add(kPackerCountKey, -1, std::to_string(packers.size()));
    for (size_t i = 0; i < packers.size(); ++i) {
        const PackerEntry& e = packers[i];
        for (const PackerText& t : kPackerTexts)
            add(t.key, int(i), e.*t.field);
        add("S5Typ des Packvorgangs", int(i), std::to_string(e.s5PackType));
        add("S7Typ des Packvorgangs", int(i), std::to_string(e.s7PackType));
    }
    const std::string_view all = buffer;
    std::vector<std::pair<std::string_view, std::string_view>> entries;
    entries.reserve(pieces.size());
    for (const auto& [key, text, end] : pieces)
        entries.emplace_back(all.substr(key, text - key), all.substr(text, end - text));
    ini.setStrings(kPackerSection, entries);
}

namespace {

struct RecentList
{
    const char* stem;
    std::array<std::string, RecentFileLists::kEntries> RecentFileLists::*list;
};

const RecentList kRecentLists[] = {
    { "File", &RecentFileLists::programs },
    { "Symbolikdatei", &RecentFileLists::symbols },
    { "Schriftfu_datei", &RecentFileLists::footers },
};

} // namespace

void ProfileSettings::ReadRecentFiles(const IniFile& ini, std::string_view section, RecentFileLists& lists)
{
    for (const RecentList& r : kRecentLists) {
        for (int n = 1; n <= RecentFileLists::kEntries; ++n)
            (lists.*r.list)[size_t(n - 1)] = readText(ini, section, numberedKey(r.stem, n), "");
    }
}

void ProfileSettings::WriteRecentFiles(IniFile& ini, std::string_view section, const RecentFileLists& lists)
{
    // All ten keys of each list, the empty ones too: a key left behind an
    // empty entry would bring a removed file back at the next start.
    for (const RecentList& r : kRecentLists) {
        for (int n = 1; n <= RecentFileLists::kEntries; ++n)
            writeText(ini, section, numberedKey(r.stem, n), (lists.*r.list)[size_t(n - 1)]);
    }
}

} // namespace tarlon::shell
