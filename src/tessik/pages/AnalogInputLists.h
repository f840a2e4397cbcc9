#pragma once

// The choice lists of the analog input modules' channel grid: which
// measuring types, ranges, integration times, interference frequencies,
// smoothings, comparisons, coefficients and operating modes a module
// offers, and the codes the record stores for them (the 1-based position of
// the entry in the setting's master list; -1 for no valid choice). The
// tables are data (AnalogInputTables.cpp) and a test checks them against
// the catalogue and the texts of the packs.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tarlon::tessik {

namespace aitext {
constexpr uint32_t kMeasuringTypes = 61989;
constexpr uint32_t kRanges = 62018;
constexpr uint32_t kIntegrationTimes = 61992;
constexpr uint32_t kInterferenceFrequencies = 61991;
constexpr uint32_t kSmoothing = 61993;
constexpr uint32_t kComparison = 62027;
constexpr uint32_t kCoefficients = 62021;
constexpr uint32_t kCoefficientsLow = 62030;
constexpr uint32_t kCoefficientsHigh = 62031;
constexpr uint32_t kOperatingModes = 62032;
constexpr uint32_t kTemperatureUnits = 62022;
constexpr uint32_t kMeasuringTypeMissing = 62002;
} // namespace aitext

// The kinds of list of a grid cell.
enum class AiList : int {
    MeasuringType = 0,
    Range = 1,
    IntegrationTime = 2,
    InterferenceFrequency = 3,
    Smoothing = 4,
    Comparison = 5,
    None = 6,
    CoefficientLow = 7,
    CoefficientHigh = 8,
    OperatingMode = 9,
};

// A module of the tables with its positions: a row of "keep" or "remove"
// positions of a source text.
struct AiModuleRow
{
    uint32_t code;
    std::vector<int> positions;
};

class AnalogInputLists
{
public:
    // The modules of the grid page.
    static std::span<const uint32_t> Modules();

    // The measuring types the module offers; for the second channel of a
    // pair those the first channel's type leaves.
    static std::string GetProperMessartChoicelist(uint32_t code);
    static std::string GetProperSpecialMessartChoicelist(uint32_t code, int firstType);
    // Whether the module restricts the second channel of a pair.
    static bool PairsChannels(uint32_t code);
    // The offered list of a kind for the module (the measuring type counts
    // for the ranges only).
    static std::string GetProperChoicelist(uint32_t code, int measuringType, AiList kind);
    // The master list of a kind (0 for kinds without one).
    static uint32_t MasterList(AiList kind);
    // The range text of a measuring type (0 for types without ranges).
    static uint32_t RangeText(int measuringType);

    // Stored code to offered position and back (-1: none).
    static int InitChoicelist(uint32_t code, int stored, int measuringType, AiList kind);
    static int ConvertIndex(uint32_t code, int position, int measuringType, AiList kind);
    static int InitMessart(uint32_t code, int stored);
    static int ConvertMessart(uint32_t code, int position);
    // The same against the list a paired second channel shows.
    static int InitSpecialMessart(uint32_t code, int firstType, int stored);
    static int ConvertSpecialMessart(uint32_t code, int firstType, int position);

    // The columns 1 to 12 of the grid the module shows.
    static bool ShowsColumn(uint32_t code, int column);
    // Rows: 8 for layout 1 or 3, 16 for layout 2; 0 for another value.
    static int RowCount(int displayInputs);
    // The measuring-range key's position for a stored measuring type.
    static std::string GetPositionOfModule(int measuringType);
    // The update time of operating-mode box index `selection`; empty when the
    // module has none there.
    static std::string UpdateTime(uint32_t code, int selection);
    // Which module-wide controls the module shows.
    static bool ShowsOperatingMode(uint32_t code);
    static bool ShowsTemperatureUnit(uint32_t code);
    static bool ShowsReferenceTemperature(uint32_t code);
    // The temperature units offered (the fourth removed for two modules).
    static std::vector<std::string> TemperatureUnits(uint32_t code);
    // Modules whose group measuring types come from the analog input page.
    static bool TypesFromInputPage(uint32_t code);

    // The tables themselves, for the checks.
    static std::span<const AiModuleRow> MeasuringTypeRows();
};

} // namespace tarlon::tessik
