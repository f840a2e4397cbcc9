#pragma once

// The print format (dialog 121): page margins in centimetres, the zoom of
// graphic printouts, what a printout holds and the printer font, as the
// dialog edits them. The dialog works on a PrintFormatData taken from a
// settings record; OK checks the typed numbers (the first that does not
// read, or a zoom outside 1 to 200, keeps the dialog open on its field) and
// stores them into the live record, which every printout reads.

#include "settings/ProfileSettings.h"

#include <array>
#include <cstdint>
#include <string>

namespace tarlon::shell {

namespace print_format {
inline constexpr uint32_t kTemplate = 121;
inline constexpr uint32_t kZoomOutOfRange = 5592;
inline constexpr uint32_t kNoPrinterContext = 5603;
inline constexpr uint32_t kFontTooWide = 5604;
inline constexpr uint32_t kNotFixedPitch = 5693;
inline constexpr uint32_t kTakeFont = 21507; // the answers of 5604
inline constexpr uint32_t kOtherFont = 21508;
inline constexpr int kDefaultsA = 1488;
inline constexpr int kDefaultsB = 1489;
inline constexpr int kFontButton = 1740;
inline constexpr int kFooter = 1385;
inline constexpr int kGraphicBorder = 1383;
inline constexpr int kSymbolLength = 1491;
// The number edits, in the order OK reads them.
inline constexpr std::array<int, 5> kNumberEdits { 1573, 1787, 1623, 1930, 2440 };
} // namespace print_format

struct PrintFormatCheck
{
    int id; // control id
    int32_t ProfileSettings::*value;
};
// The check boxes of the dialog and the settings they stand for.
const std::array<PrintFormatCheck, 14>& PrintFormatChecks();

struct PrintFormatData
{
    std::array<int32_t, 14> checks {}; // in the order of PrintFormatChecks
    int32_t symbolLength = 24;
    // Left, right, top and bottom margin ("%5.2f") and the zoom ("%3.0f").
    std::array<std::string, 5> numbers;
    // What a printed line shows besides its statement (the printer font
    // must give it room): addresses, the symbolic display.
    bool addresses = false;
    bool symbolic = false;

    static PrintFormatData from(const ProfileSettings& settings);
    // The values of a default set (1488: set A, 1489: set B).
    static PrintFormatData defaults(int button);
    int32_t& check(int id);
    int32_t check(int id) const;
    // The frame around the footer is chosen only with the footer.
    bool graphicBorderEnabled() const { return check(print_format::kFooter) != 0; }
};

struct PrintFormatVerdict
{
    bool ok = true;
    int focus = 0; // the edit that keeps the focus
    uint32_t message = 0; // shown before, 0 none
};
// The numbers read back, as OK checks them; values gets them.
PrintFormatVerdict CheckPrintFormat(const PrintFormatData& data, std::array<float, 5>& values);
// Into the live settings (after a good check).
void StorePrintFormat(const PrintFormatData& data, const std::array<float, 5>& values, ProfileSettings& settings);

// The characters a printed line needs for the printer font to be
// acceptable: 80, 86 with addresses, 10 more with absolute operands beside
// the symbols, and the symbol length beyond 24 with the symbolic display.
int PrintLineCharacters(bool addresses, bool absoluteBesideSymbol, bool symbolic, int symbolLength);

} // namespace tarlon::shell
