/*
 * Fetches strings by id from the current resource pack and uses them as lists of entries or as
 * formats with one argument. The lookups by id end in FindResString, which keeps a missing string
 * apart from an empty one; LoadResString folds the two into empty text. The list functions scan a
 * view for separators and share one notion of an entry, by which even an empty text has an entry
 * 0. Formatting by id is handed on to the formatWith functions.
 */
#include "platform/ResourceStrings.h"

#include "platform/Codepage.h"
#include "platform/ResourcePack.h"
#include "platform/TextFormat.h"

namespace tarlon::platform {

namespace {

// The position of entry n, or npos when the text has fewer entries.
size_t subStringStart(std::string_view text, int n, char separator)
{
    if (n < 0)
        return std::string_view::npos;
    // Skipping n separators finds entry n. In "a;b;" entry 2 starts at 4, the end of the text, and
    // is a valid empty entry; entry 3 finds no further separator and gives npos.
    size_t pos = 0;
    for (int k = 0; k < n; ++k) {
        const size_t sep = text.find(separator, pos);
        if (sep == std::string_view::npos)
            return std::string_view::npos;
        pos = sep + 1;
    }
    return pos;
}

std::string_view subString(std::string_view text, size_t start, char separator)
{
    const size_t end = text.find(separator, start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && platform::equalsNoCase(text.substr(0, prefix.size()), prefix);
}

int longestPrefix(std::string_view list, std::string_view text, char separator, bool emptyMatches)
{
    int best = -1;
    size_t bestLength = 0;
    size_t pos = 0;
    for (int index = 0;; ++index) {
        const std::string_view entry = subString(list, pos, separator);
        const bool matches = entry.empty() ? emptyMatches : startsWithNoCase(text, entry);
        // The strict comparison keeps the earlier of equal lengths, while best < 0 lets an empty
        // entry win at length 0. For the list "M;MW;mw" and the text "MW10" index 1 wins.
        if (matches && (best < 0 || entry.size() > bestLength)) {
            best = index;
            bestLength = entry.size();
        }
        pos += entry.size();
        // A trailing separator still leads to one more round, with pos at list.size() and an empty
        // last entry.
        if (pos >= list.size())
            break;
        ++pos; // the separator
    }
    return best;
}

} // namespace

std::optional<std::string> FindResString(uint32_t id)
{
    const platform::ResourcePack* pack = platform::currentResourcePack();
    if (!pack)
        return std::nullopt;
    return pack->string(id);
}

std::string LoadResString(uint32_t id)
{
    return FindResString(id).value_or(std::string());
}

std::string ExtractSubString(std::string_view text, int n, char separator)
{
    const size_t start = subStringStart(text, n, separator);
    if (start == std::string_view::npos)
        return {};
    return std::string(subString(text, start, separator));
}

bool HasSubString(std::string_view text, int n, char separator)
{
    return subStringStart(text, n, separator) != std::string_view::npos;
}

std::string LoadSubString(uint32_t id, int n, char separator)
{
    return ExtractSubString(LoadResString(id), n, separator);
}

int FindLongestPrefix(std::string_view list, std::string_view text, char separator)
{
    return longestPrefix(list, text, separator, false);
}

int FindLongestPrefixRes(uint32_t id, std::string_view text, char separator)
{
    // A string that is not there has no entries; taken as an empty text it
    // would have one empty entry, which matches every text.
    const auto list = FindResString(id);
    if (!list)
        return -1;
    return longestPrefix(*list, text, separator, true);
}

std::string FormatResString(uint32_t id, long long value)
{
    return platform::formatWithInt(LoadResString(id), value);
}

std::string FormatResString(uint32_t id, std::string_view value)
{
    return platform::formatWithString(LoadResString(id), value);
}

std::string FormatString1(std::string_view text, std::string_view argument)
{
    std::string out;
    size_t pos = 0;
    for (;;) {
        const size_t at = text.find("%1", pos);
        if (at == std::string_view::npos)
            break;
        out.append(text.substr(pos, at - pos));
        out.append(argument);
        // The search resumes behind the placeholder in text, so a "%1" inside the argument is not
        // replaced again.
        pos = at + 2;
    }
    out.append(text.substr(pos));
    return out;
}

} // namespace tarlon::platform
