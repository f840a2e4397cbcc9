/*
 * Carries the print options between the settings and an editable copy whose numbers are texts.
 * PrintFormatData::from fills the copy, CheckPrintFormat turns its five texts into floats, and
 * StorePrintFormat writes check values and floats back. The table of checks ties each id to a
 * settings field, and its order is also the order of the checks array.
 */
#include "settings/PrintFormatRules.h"

#include "platform/TextFormat.h"

#include <algorithm>

namespace tarlon::shell {

using P = ProfileSettings;

const std::array<PrintFormatCheck, 14>& PrintFormatChecks()
{
    static const std::array<PrintFormatCheck, 14> checks { {
        { 1385, &P::printFooter },
        { 1381, &P::printNetworkComments },
        { 1386, &P::printSymbolList },
        { 1380, &P::userCommentBesideSymbolComment },
        { 1384, &P::usePrinterFont },
        { 1383, &P::graphicBorder },
        { 1413, &P::pageNumbersPerBlock },
        { 2599, &P::checkTextPrinter },
        { 1287, &P::printPageNumber },
        { 1298, &P::printDate },
        { 1309, &P::printTime },
        { 1310, &P::printFileName },
        { 2551, &P::blockListWithNetworks },
        { 2907, &P::printTwoSided },
    } };
    return checks;
}

PrintFormatData PrintFormatData::from(const ProfileSettings& s)
{
    PrintFormatData d;
    const auto& checks = PrintFormatChecks();
    for (size_t i = 0; i < checks.size(); ++i)
        d.checks[i] = s.*(checks[i].value);
    d.symbolLength = s.printSymbolLength;
    // The order left, right, top, bottom, then zoom at index 4 is relied on by CheckPrintFormat
    // and StorePrintFormat.
    const float margins[4] = { s.marginLeft, s.marginRight, s.marginTop, s.marginBottom };
    for (size_t i = 0; i < 4; ++i)
        d.numbers[i] = platform::formatFixed(double(margins[i]), 5, 2);
    d.numbers[4] = platform::formatFixed(double(s.graphicPrintZoom), 3, 0);
    return d;
}

PrintFormatData PrintFormatData::defaults(int button)
{
    // Works on a fresh settings object, so asking for defaults does not touch the settings in use.
    ProfileSettings s;
    s.SetDefaults(button == print_format::kDefaultsB ? ProfileSettings::kPrintGroupB : ProfileSettings::kPrintGroup);
    return from(s);
}

int32_t& PrintFormatData::check(int id)
{
    const auto& list = PrintFormatChecks();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].id == id)
            return checks[i];
    // An unknown id gets a shared dummy, zeroed on each call, so that a value written through it
    // is not read back later.
    static int32_t none = 0;
    none = 0;
    return none;
}

int32_t PrintFormatData::check(int id) const
{
    return const_cast<PrintFormatData*>(this)->check(id);
}

// Stops at the first text that is no number and points the focus there, without setting a message;
// values before it are already overwritten.
PrintFormatVerdict CheckPrintFormat(const PrintFormatData& data, std::array<float, 5>& values)
{
    PrintFormatVerdict verdict;
    for (size_t i = 0; i < values.size(); ++i) {
        const std::optional<float> value = platform::scanFloat(data.numbers[i]);
        if (!value) {
            verdict.ok = false;
            verdict.focus = print_format::kNumberEdits[i];
            return verdict;
        }
        values[i] = *value;
    }
    // Both limits are allowed: 1 and 200 pass, 0.5 and 201 do not.
    if (values[4] < 1.0f || values[4] > 200.0f) {
        verdict.ok = false;
        verdict.focus = print_format::kNumberEdits[4];
        verdict.message = print_format::kZoomOutOfRange;
    }
    return verdict;
}

// Expects the values of a successful CheckPrintFormat. Only the symbol length is corrected here:
// 30 is stored as 24, 5 as 8.
void StorePrintFormat(const PrintFormatData& data, const std::array<float, 5>& values, ProfileSettings& s)
{
    const auto& checks = PrintFormatChecks();
    for (size_t i = 0; i < checks.size(); ++i)
        s.*(checks[i].value) = data.checks[i];
    s.printSymbolLength = std::clamp(data.symbolLength, 8, 24);
    s.marginLeft = values[0];
    s.marginRight = values[1];
    s.marginTop = values[2];
    s.marginBottom = values[3];
    s.graphicPrintZoom = values[4];
}

// The base widths already include 24 characters of symbol, so a shorter one narrows the line: with
// all three options on and length 8 it is 86 + 10 - 16 = 80.
int PrintLineCharacters(bool addresses, bool absoluteBesideSymbol, bool symbolic, int symbolLength)
{
    int characters = addresses ? 86 : 80;
    if (absoluteBesideSymbol)
        characters += 10;
    if (symbolic)
        characters += symbolLength - 24;
    return characters;
}

} // namespace tarlon::shell
