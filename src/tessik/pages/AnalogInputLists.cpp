/*
 * Cuts the resource texts of the analog input settings down to what a module offers, and
 * translates between positions in such a cut list and the codes a record stores. The tables in the
 * unnamed namespace, mostly keyed by module code, say which entries stay or go; the list methods
 * load a text, look up the matching row and delete entries. The Init and Convert methods build the
 * cut list again and set it against the master list, so both directions need the same module,
 * measuring type and first type. Nothing is kept between calls.
 */
#include "tessik/pages/AnalogInputLists.h"

#include "tessik/pages/ChoiceList.h"

#include "platform/ResourceStrings.h"

#include <algorithm>
#include <array>

namespace tarlon::tessik {

namespace {

// Module codes that the tables below compare with. A module without a row in kTypesKept gets the
// full measuring type list, and one without a row in kColumns gets all twelve columns, so a new
// module usually needs both.
constexpr uint32_t k331_1KF00 = 0x111114;
constexpr uint32_t k331_7PF00 = 0x111116;
constexpr uint32_t k331_7PF10 = 0x111117;
constexpr uint32_t k331_7NF10 = 0x14133E;
constexpr uint32_t k431_1KF00 = 0x14104B;
constexpr uint32_t k431_1KF10 = 0x14104C;
constexpr uint32_t k431_1KF20 = 0x14104D;
constexpr uint32_t k431_7QH00 = 0x14104E;
constexpr uint32_t k431_7KF00 = 0x141160;
constexpr uint32_t k431_7KF10 = 0x141161;
constexpr uint32_t k431_0HH00 = 0x1413C9;

// The size is written out: a missing entry would compile and leave a module code of 0 at the end.
constexpr std::array<uint32_t, 11> kModules = { k331_1KF00, k331_7PF00, k331_7PF10, k331_7NF10, k431_1KF00,
    k431_1KF10, k431_1KF20, k431_7QH00, k431_7KF00, k431_7KF10, k431_0HH00 };

// Measuring types each module offers (positions of 61989 that remain).
const std::vector<AiModuleRow> kTypesKept = {
    { k331_1KF00, { 1, 2, 3, 6, 9 } },
    { k331_7PF00, { 7, 8, 10, 11, 12 } },
    { k331_7PF10, { 14, 15, 16, 17 } },
    { k331_7NF10, { 1, 2, 5 } },
    { k431_1KF00, { 1, 2, 4, 5, 8 } },
    { k431_1KF10, { 1, 2, 4, 5, 7, 8, 10, 11, 12 } },
    { k431_1KF20, { 1, 2, 4, 5, 8 } },
    { k431_7QH00, { 1, 2, 4, 5, 7, 8, 10, 11, 12 } },
    { k431_7KF00, { 1, 2, 5, 12 } },
    { k431_7KF10, { 1, 10, 11 } },
    { k431_0HH00, { 1, 2, 4, 5 } },
};

// The second channel of a pair: the first channel's types and what they
// leave.
struct PairRow
{
    uint32_t code;
    // Measuring types of the first channel, as 1-based positions in text 61989.
    std::vector<int> firstTypes;
    // Positions in the same text that the second channel may still take. With k431_1KF10 and first
    // type 5 these are 1 and 5.
    std::vector<int> kept;
};
// The first row that names both module and first type is used, so the first types of one module
// must not overlap between its rows.
const std::vector<PairRow> kPairs = {
    { k431_1KF00, { 1, 4, 5 }, { 1, 2, 4, 5 } },
    { k431_1KF00, { 8 }, { 1 } },
    { k431_1KF10, { 1 }, { 1, 2, 4, 5, 12 } },
    { k431_1KF10, { 2 }, { 1, 2, 12 } },
    { k431_1KF10, { 4 }, { 1, 4 } },
    { k431_1KF10, { 5 }, { 1, 5 } },
    { k431_1KF10, { 7, 8, 10, 11 }, { 1 } },
    { k431_1KF10, { 12 }, { 1, 2, 11 } },
    { k431_1KF20, { 1 }, { 1, 2, 4, 5, 12 } },
    { k431_1KF20, { 2 }, { 1, 2 } },
    { k431_1KF20, { 4 }, { 1, 4 } },
    { k431_1KF20, { 5 }, { 1, 5 } },
    { k431_1KF20, { 8 }, { 1 } },
    { k431_7QH00, { 1 }, { 1, 2, 4, 5, 12 } },
    { k431_7QH00, { 2 }, { 1, 2, 12 } },
    { k431_7QH00, { 4 }, { 1, 4 } },
    { k431_7QH00, { 5 }, { 1, 5 } },
    { k431_7QH00, { 7, 8, 10, 11 }, { 1 } },
    { k431_7QH00, { 12 }, { 1, 2, 12 } },
    { k431_0HH00, { 1 }, { 1, 2, 4, 5 } },
    { k431_0HH00, { 2 }, { 1, 2 } },
    { k431_0HH00, { 4 }, { 1, 4 } },
    { k431_0HH00, { 5 }, { 1, 5 } },
};
// Must name the same modules as kPairs, because PairsChannels answers from this list and the cut
// itself comes from kPairs.
constexpr std::array<uint32_t, 5> kPairingModules = { k431_1KF00, k431_1KF10, k431_1KF20, k431_7QH00, k431_0HH00 };

// The range text of measuring types 1 to 17 (0: no ranges).
constexpr std::array<uint32_t, 17> kRangeTexts = { 0, 61990, 62008, 61995, 61994, 62009, 61997, 61996, 62010,
    61999, 61998, 62000, 62012, 62013, 62014, 62015, 62016 };

// Removals: a list kind (for the ranges, a measuring type) and the modules
// with the positions they lose.
struct RemovalRow
{
    int key;
    std::vector<uint32_t> modules; // empty: every module
    // For ranges these count in the measuring type's own range text, not in master text 62018; for
    // the other kinds they count in the master text.
    std::vector<int> removed;
};

// Both ends are included, so span(1, 8) gives eight numbers; from above to gives an empty list.
std::vector<int> span(int from, int to)
{
    std::vector<int> out;
    for (int i = from; i <= to; ++i)
        out.push_back(i);
    return out;
}

// The first list is taken by value, so the caller's own vector stays as it was.
std::vector<int> join(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Built on the first call. The key is the 1-based measuring type, so key 2 cuts text 61990, the
// second entry of kRangeTexts.
const std::vector<RemovalRow>& rangeRemovals()
{
    static const std::vector<RemovalRow> rows = {
        { 2, { k431_7QH00 }, { 4, 11, 12, 13 } },
        { 2, { k431_1KF10, k331_1KF00 }, { 1, 2, 4, 12, 13 } },
        { 2, { k431_1KF00, k431_1KF20, k431_0HH00 }, { 1, 2, 3, 4, 5, 6, 8, 9, 12, 13 } },
        { 2, { k431_7KF00 }, { 12, 13 } },
        { 2, { k331_7NF10 }, join(span(1, 8), { 12, 13 }) },
        { 5, { k431_1KF00, k431_1KF20, k431_0HH00 }, { 1, 2, 3, 4 } },
        { 5, { k431_1KF10 }, { 1, 2, 3 } },
        { 5, { k431_7QH00 }, { 1 } },
        { 8, { k431_1KF10, k431_7QH00 }, { 6 } },
        { 8, { k331_7PF00 }, { 1, 5, 6 } },
        { 8, { k431_1KF00, k431_1KF20 }, { 1, 2, 3, 5, 6 } },
        { 9, {}, join({ 2, 3 }, span(5, 20)) },
        { 10, { k431_1KF10, k431_7QH00 }, { 10, 11, 12, 15, 16, 17, 19, 20 } },
        { 10, { k431_7KF10 }, { 1, 2, 3, 4, 9, 10, 11, 12, 13, 15, 16, 17, 19, 20 } },
        { 11, { k431_1KF10, k431_7QH00 }, { 10, 11, 12, 15, 16, 17, 19, 20 } },
        { 11, { k431_7KF10 }, { 1, 2, 3, 4, 9, 10, 11, 12, 13, 15, 16, 17, 19, 20 } },
    };
    return rows;
}

// The other kinds; `emptyElsewhere` kinds offer nothing on modules not
// named.
const std::vector<RemovalRow>& kindRemovals()
{
    // A row with nothing to remove still counts: Comparison for k431_7KF00 offers the whole list
    // only because its row exists. Without it GetProperChoicelist would return an empty list for
    // that module.
    static const std::vector<RemovalRow> rows = {
        { int(AiList::IntegrationTime), { k431_7QH00 }, { 1, 5 } },
        { int(AiList::IntegrationTime), { k431_1KF00, k431_1KF10, k431_0HH00 }, { 1, 4, 5 } },
        { int(AiList::IntegrationTime), { k431_1KF20 }, { 5 } },
        { int(AiList::IntegrationTime), { k431_7KF00 }, { 1 } },
        { int(AiList::InterferenceFrequency), { k431_7QH00 }, { 1, 2, 6 } },
        { int(AiList::InterferenceFrequency), { k431_1KF00, k431_1KF10, k431_0HH00 }, { 1, 2, 5, 6 } },
        { int(AiList::InterferenceFrequency), { k331_7PF00, k331_7PF10 }, { 1, 2, 3, 4, 5 } },
        { int(AiList::InterferenceFrequency), { k431_1KF20 }, { 2, 6 } },
        { int(AiList::InterferenceFrequency), { k431_7KF00 }, { 1, 6 } },
        { int(AiList::InterferenceFrequency), { k331_7NF10 }, { 1, 2 } },
        { int(AiList::Smoothing), { k431_1KF20 }, { 2, 3 } },
        { int(AiList::Comparison), { k431_1KF10, k431_7QH00 }, { 2 } },
        { int(AiList::Comparison), { k431_7KF00 }, {} },
        { int(AiList::OperatingMode), { k331_7PF00, k331_7PF10 }, { 1, 2 } },
        { int(AiList::OperatingMode), { k331_7NF10 }, { 3, 4, 5 } },
    };
    return rows;
}

bool contains(const std::vector<uint32_t>& modules, uint32_t code)
{
    return std::find(modules.begin(), modules.end(), code) != modules.end();
}

// The removal row for the key and module; null when none names them.
const RemovalRow* findRemoval(const std::vector<RemovalRow>& rows, int key, uint32_t code)
{
    // The first match wins, so a second row for the same key and module would have no effect, and
    // a row without modules must stand after the specific rows of its key.
    for (const RemovalRow& row : rows) {
        if (row.key == key && (row.modules.empty() || contains(row.modules, code)))
            return &row;
    }
    return nullptr;
}

// A source text reduced to the kept positions.
std::string keepOnly(const std::vector<int>& kept, const std::string& text)
{
    // Turns the kept positions into their complement, since the deletion works on removed ones.
    // With kept 1, 2 and 5 in a text of six entries, 3, 4 and 6 are deleted. Kept positions beyond
    // the end of the text are ignored.
    std::vector<int> removed;
    const int count = int(ChoiceItems(text).size());
    for (int position = 1; position <= count; ++position) {
        if (std::find(kept.begin(), kept.end(), position) == kept.end())
            removed.push_back(position);
    }
    return DeleteItemsFromList(removed, text);
}

std::string load(uint32_t id)
{
    return platform::LoadResString(id);
}

// Columns 1 to 12 shown per module, as a string of x and blanks.
struct ColumnRow
{
    uint32_t code;
    // Character column - 1 belongs to the column, so each string needs twelve characters;
    // ShowsColumn indexes it without checking its length. The row of k331_1KF00 has an x at 0, 1
    // and 5 and so shows columns 1, 2 and 6.
    const char* shown;
};
constexpr std::array<ColumnRow, 11> kColumns = { {
    { k331_1KF00, "xx   x      " },
    { k331_7PF00, " x   x xxxx " },
    { k331_7PF10, " x   x xxxx " },
    { k331_7NF10, " x   x xxxx " },
    { k431_1KF00, "xx  xx      " },
    { k431_1KF10, "xxxxxxxxx   " },
    { k431_1KF20, "xxx xx x    " },
    { k431_7QH00, "xxx xxxxxxx " },
    { k431_7KF00, "xx  xxxx xx " },
    { k431_7KF10, "xx     x xxx" },
    { k431_0HH00, "xxx xx      " },
} };

} // namespace

// The span views a static array and stays valid for the whole run of the program.
std::span<const uint32_t> AnalogInputLists::Modules()
{
    return kModules;
}

std::span<const AiModuleRow> AnalogInputLists::MeasuringTypeRows()
{
    return kTypesKept;
}

// A module without a row gets the text uncut.
std::string AnalogInputLists::GetProperMessartChoicelist(uint32_t code)
{
    const std::string all = load(aitext::kMeasuringTypes);
    for (const AiModuleRow& row : kTypesKept) {
        if (row.code == code)
            return keepOnly(row.positions, all);
    }
    return all;
}

bool AnalogInputLists::PairsChannels(uint32_t code)
{
    return std::find(kPairingModules.begin(), kPairingModules.end(), code) != kPairingModules.end();
}

// When no row names the module together with the first type, the result is the whole master text,
// not the module's own list from GetProperMessartChoicelist.
std::string AnalogInputLists::GetProperSpecialMessartChoicelist(uint32_t code, int firstType)
{
    const std::string all = load(aitext::kMeasuringTypes);
    for (const PairRow& row : kPairs) {
        if (row.code == code && std::find(row.firstTypes.begin(), row.firstTypes.end(), firstType) != row.firstTypes.end())
            return keepOnly(row.kept, all);
    }
    return all;
}

// Type 1 and numbers outside 1 to 17 give 0, which GetProperChoicelist turns into an empty range
// list.
uint32_t AnalogInputLists::RangeText(int measuringType)
{
    if (measuringType < 1 || measuringType > int(kRangeTexts.size()))
        return 0;
    return kRangeTexts[size_t(measuringType - 1)];
}

// Both coefficient lists share one master, so a stored coefficient code means the same entry
// whichever of the two is shown.
uint32_t AnalogInputLists::MasterList(AiList kind)
{
    switch (kind) {
    case AiList::MeasuringType: return aitext::kMeasuringTypes;
    case AiList::Range: return aitext::kRanges;
    case AiList::IntegrationTime: return aitext::kIntegrationTimes;
    case AiList::InterferenceFrequency: return aitext::kInterferenceFrequencies;
    case AiList::Smoothing: return aitext::kSmoothing;
    case AiList::Comparison: return aitext::kComparison;
    case AiList::CoefficientLow:
    case AiList::CoefficientHigh: return aitext::kCoefficients;
    case AiList::OperatingMode: return aitext::kOperatingModes;
    case AiList::None: break;
    }
    return 0;
}

// Ranges depend on module and measuring type, the coefficient lists on neither, and the remaining
// kinds on the module alone.
std::string AnalogInputLists::GetProperChoicelist(uint32_t code, int measuringType, AiList kind)
{
    switch (kind) {
    case AiList::MeasuringType: return GetProperMessartChoicelist(code);
    case AiList::Range: {
        const uint32_t text = RangeText(measuringType);
        if (!text)
            return {};
        // Type 8 on k431_1KF10, for example, loads text 61996 and drops its sixth entry; a module
        // without a row for the type keeps the full range text.
        const RemovalRow* row = findRemoval(rangeRemovals(), measuringType, code);
        return row ? DeleteItemsFromList(row->removed, load(text)) : load(text);
    }
    case AiList::CoefficientLow: return load(aitext::kCoefficientsLow);
    case AiList::CoefficientHigh: return load(aitext::kCoefficientsHigh);
    case AiList::None: return {};
    case AiList::IntegrationTime:
    case AiList::InterferenceFrequency:
    case AiList::Smoothing:
    case AiList::Comparison:
    case AiList::OperatingMode: {
        const RemovalRow* row = findRemoval(kindRemovals(), int(kind), code);
        if (row)
            return DeleteItemsFromList(row->removed, load(MasterList(kind)));
        // Without a row, these two kinds offer nothing, while integration time, interference
        // frequency and smoothing fall back to the full master list.
        const bool emptyElsewhere = kind == AiList::Comparison || kind == AiList::OperatingMode;
        return emptyElsewhere ? std::string() : load(MasterList(kind));
    }
    }
    return {};
}

// For the interference frequency on k431_7KF00, entries 1 and 6 are removed, so stored code 3
// becomes position 2.
int AnalogInputLists::InitChoicelist(uint32_t code, int stored, int measuringType, AiList kind)
{
    return CodeToPosition(LoadChoiceItems(MasterList(kind)),
        ChoiceItems(GetProperChoicelist(code, measuringType, kind)), stored);
}

// The reverse of InitChoicelist: in the same example position 2 gives code 3 again. A range
// position must be converted with the measuring type whose list was showing, or it names another
// entry.
int AnalogInputLists::ConvertIndex(uint32_t code, int position, int measuringType, AiList kind)
{
    return PositionToCode(LoadChoiceItems(MasterList(kind)),
        ChoiceItems(GetProperChoicelist(code, measuringType, kind)), position);
}

// k431_7KF00 keeps types 1, 2, 5 and 12, so stored type 5 is position 3, and stored type 3 has no
// position and gives -1.
int AnalogInputLists::InitMessart(uint32_t code, int stored)
{
    return CodeToPosition(LoadChoiceItems(aitext::kMeasuringTypes), ChoiceItems(GetProperMessartChoicelist(code)), stored);
}

int AnalogInputLists::ConvertMessart(uint32_t code, int position)
{
    return PositionToCode(LoadChoiceItems(aitext::kMeasuringTypes), ChoiceItems(GetProperMessartChoicelist(code)),
        position);
}

// The position depends on the first channel's type. On k431_1KF10, first type 2 leaves 1, 2 and
// 12, so position 2 is type 2; first type 5 leaves 1 and 5, so position 2 is type 5. Convert with
// the old first type before switching to a new one.
int AnalogInputLists::InitSpecialMessart(uint32_t code, int firstType, int stored)
{
    return CodeToPosition(LoadChoiceItems(aitext::kMeasuringTypes),
        ChoiceItems(GetProperSpecialMessartChoicelist(code, firstType)), stored);
}

int AnalogInputLists::ConvertSpecialMessart(uint32_t code, int firstType, int position)
{
    return PositionToCode(LoadChoiceItems(aitext::kMeasuringTypes),
        ChoiceItems(GetProperSpecialMessartChoicelist(code, firstType)), position);
}

// Column 0 shows for every module, and a module without a row in kColumns shows all the others
// too.
bool AnalogInputLists::ShowsColumn(uint32_t code, int column)
{
    if (column == 0)
        return true;
    if (column < 1 || column > 12)
        return false;
    for (const ColumnRow& row : kColumns) {
        if (row.code == code)
            return row.shown[column - 1] == 'x';
    }
    return true;
}

int AnalogInputLists::RowCount(int displayInputs)
{
    if (displayInputs == 1 || displayInputs == 3)
        return 8;
    if (displayInputs == 2)
        return 16;
    return 0;
}

// Types 2 and 3 and those from 6 up share the default; a missing type gets empty brackets, but
// type 1 gets no text at all.
std::string AnalogInputLists::GetPositionOfModule(int measuringType)
{
    if (measuringType < 1)
        return "[ ]";
    switch (measuringType) {
    case 1: return {};
    case 4: return "[ D ]";
    case 5: return "[ C ]";
    default: return "[ A ]";
    }
}

std::string AnalogInputLists::UpdateTime(uint32_t code, int selection)
{
    struct Times
    {
        uint32_t code;
        std::array<const char*, 3> times;
    };
    static constexpr std::array<Times, 3> kTimes = { {
        { k331_7PF00, { "10ms", "200ms", "80ms" } },
        { k331_7PF10, { "10ms", "190ms", "166ms" } },
        { k331_7NF10, { "10ms", "190ms", "" } },
    } };
    // Keeps the index inside the three times; -1, a box without a selection, ends here too.
    if (selection < 0 || selection > 2)
        return {};
    for (const Times& t : kTimes) {
        if (t.code == code)
            return t.times[size_t(selection)];
    }
    return {};
}

bool AnalogInputLists::ShowsOperatingMode(uint32_t code)
{
    // These are the modules with an OperatingMode row in kindRemovals and a row in UpdateTime; the
    // three places must agree.
    return code == k331_7PF00 || code == k331_7PF10 || code == k331_7NF10;
}

bool AnalogInputLists::TypesFromInputPage(uint32_t code)
{
    // Both questions share one answer, so adding a module to ShowsOperatingMode also makes its
    // types come from the input page.
    return ShowsOperatingMode(code);
}

bool AnalogInputLists::ShowsTemperatureUnit(uint32_t code)
{
    return code == k331_1KF00 || code == k331_7PF00 || code == k331_7PF10 || code == k431_7KF00 || code == k431_7KF10;
}

bool AnalogInputLists::ShowsReferenceTemperature(uint32_t code)
{
    return code == k431_1KF10;
}

std::vector<std::string> AnalogInputLists::TemperatureUnits(uint32_t code)
{
    std::vector<std::string> units = LoadChoiceItems(aitext::kTemperatureUnits);
    // Later units move up by one for these modules, so a position in this list is not a position
    // in the text. The size test keeps the erase within the list.
    if ((code == k331_7PF00 || code == k331_7PF10) && units.size() > 3)
        units.erase(units.begin() + 3);
    return units;
}

} // namespace tarlon::tessik
