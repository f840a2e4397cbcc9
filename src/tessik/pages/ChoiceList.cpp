/*
 * Cuts list texts into entries, drops entries from them and translates between stored codes and
 * positions in a shortened list. Both translations go through the entry's text, so a list may be
 * cut down without changing what the codes mean.
 */
#include "tessik/pages/ChoiceList.h"

#include "platform/ResourceStrings.h"

#include <algorithm>
#include <cctype>

namespace tarlon::tessik {

std::vector<std::string> ChoiceItems(std::string_view text)
{
    std::vector<std::string> items;
    size_t start = 0;
    // "A\nB\nC" yields A and B; two line feeds in a row yield an empty entry, which keeps its
    // position.
    for (size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n', start)) {
        items.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

std::vector<std::string> LoadChoiceItems(uint32_t id)
{
    return ChoiceItems(platform::LoadResString(id));
}

std::string DeleteItemsFromList(std::span<const int> positions, std::string_view text)
{
    std::string out;
    const std::vector<std::string> items = ChoiceItems(text);
    for (size_t i = 0; i < items.size(); ++i) {
        // Numbered by the original text, so the order of the positions does not matter: 3 and 1 on
        // "a\nb\nc\n" leave "b\n".
        const int position = int(i) + 1;
        if (std::find(positions.begin(), positions.end(), position) != positions.end())
            continue;
        out += items[i];
        out += '\n';
    }
    return out;
}

std::string DeleteItemsFromList(std::initializer_list<int> positions, std::string_view text)
{
    return DeleteItemsFromList(std::span<const int>(positions.begin(), positions.size()), text);
}

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (prefix.size() > text.size())
        return false;
    // The casts matter because std::tolower is undefined for negative char values other than EOF.
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

} // namespace

int FindChoice(const std::vector<std::string>& items, std::string_view text)
{
    // An empty text would otherwise match the first entry as a prefix.
    if (text.empty())
        return -1;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] == text)
            return int(i) + 1;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        if (startsWithNoCase(items[i], text))
            return int(i) + 1;
    }
    return -1;
}

std::string ChoiceAt(const std::vector<std::string>& items, int position)
{
    if (position < 1 || position > int(items.size()))
        return {};
    return items[size_t(position - 1)];
}

// With master A, B, C and offered A, C, code 3 becomes position 2 and code 2 becomes -1.
int CodeToPosition(const std::vector<std::string>& master, const std::vector<std::string>& offered, int code)
{
    return FindChoice(offered, ChoiceAt(master, code));
}

int PositionToCode(const std::vector<std::string>& master, const std::vector<std::string>& offered, int position)
{
    return FindChoice(master, ChoiceAt(offered, position));
}

} // namespace tarlon::tessik
