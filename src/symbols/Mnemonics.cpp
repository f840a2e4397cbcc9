/*
 * Translates the leading letters of a blank-padded operand through a list of pairs:
 * MnemonicPairsOf builds the list from two parallel texts, and ConvertOperandMnemonic applies it
 * to one field.
 */
#include "symbols/Mnemonics.h"

#include "platform/ResourceStrings.h"

#include <algorithm>
#include <cctype>

namespace tarlon::symbols {

MnemonicPairs MnemonicPairsOf(std::string_view from, std::string_view to)
{
    MnemonicPairs pairs;
    // The index has no bound of its own; the first empty piece from either list ends the loop.
    for (int i = 0;; ++i) {
        std::string a = platform::ExtractSubString(from, i, '|');
        std::string b = platform::ExtractSubString(to, i, '|');
        if (a.empty() || b.empty())
            return pairs;
        pairs.emplace_back(std::move(a), std::move(b));
    }
}

std::optional<std::string> ConvertOperandMnemonic(std::string_view field, const MnemonicPairs& pairs, size_t width)
{
    size_t start = 0;
    while (start < field.size() && field[start] == ' ')
        ++start;
    size_t end = start;
    while (end < field.size() && std::isalpha(static_cast<unsigned char>(field[end])))
        ++end;
    const std::string_view identifier = field.substr(start, end - start);
    const auto pair = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == identifier; });
    if (identifier.empty() || pair == pairs.end())
        return std::nullopt;
    std::string converted = std::string(field.substr(0, start)) + pair->second + std::string(field.substr(end));
    // A longer identifier uses up padding: at width 4, "E1  " with E paired to "IN" becomes "IN1
    // " and loses one blank. Only blanks are cut, never operand text.
    while (converted.size() > width && converted.back() == ' ')
        converted.pop_back();
    if (converted.size() > width)
        return std::nullopt;
    converted.resize(width, ' ');
    return converted;
}

} // namespace tarlon::symbols
