// The search bar of the block directory.

#include "directory/core/DirectorySearch.h"

#include "blocks/AppContext.h"
#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "directory/core/DirectoryRows.h"

#include <cstdio>

namespace tarlon::directory {

namespace {

// Finds the row meant by a typed block name and adds up block lengths for the status line and the
// panes. Typed text and block names both lose their blanks before they are compared as prefixes.
// The search and the marked length see only the filtered rows, while the panes run over the keys
// the caller passes in.
constexpr size_t kTypedLimit = 8;

std::string withoutBlanks(std::string_view text)
{
    std::string out;
    for (char c : text)
        if (c != ' ')
            out += c;
    return out;
}

char upper(char c)
{
    // Only a to z change, independent of the locale.
    return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
}

// A block name as the search compares it: 9 characters at most, blanks
// removed.
std::string comparable(const BlockKey& key, bool padded)
{
    std::string name = FormatBlockName(key, padded);
    if (name.size() > 9)
        name.resize(9);
    return withoutBlanks(name);
}

} // namespace

std::string NormalizeTypedName(std::string_view text)
{
    // The cut comes before the blanks are removed, so blanks use up the limit: "DB    123" is cut
    // to "DB    12" and becomes "DB12".
    std::string out = withoutBlanks(text.substr(0, kTypedLimit));
    for (char& c : out)
        c = upper(c);
    return out;
}

std::optional<size_t> FindTypedRow(const DirectoryRows& rows, std::string_view typed)
{
    const std::string text = NormalizeTypedName(typed);
    for (size_t row = 0; row < rows.rowCount(); ++row) {
        const BlockKey* key = rows.GetRowKey(row);
        // Both widths are tried on one row before the next, so the row order decides between
        // matches, not the width.
        for (bool padded : { false, true })
            if (comparable(*key, padded).compare(0, text.size(), text) == 0)
                return row;
    }
    return std::nullopt;
}

std::string SelectionLengthText(const DirectoryRows& rows)
{
    constexpr uint32_t kMarkedLength = 5897; // "%d": the rows, "%ld": their words
    constexpr uint32_t kNoneMarked = 5110;
    long marked = 0;
    long words = 0;
    for (size_t row = 0; row < rows.rowCount(); ++row) {
        if (const BlockKey* key = rows.GetRowKey(row); key && key->selected) {
            ++marked;
            // Each length is halved by itself and an odd byte is dropped: two blocks of 5 bytes
            // give 4 words.
            words += key->length / 2;
        }
    }
    AppContext& app = appContext();
    if (marked == 0)
        return app.LoadString(kNoneMarked).value_or(std::string());
    return app.FormatString(kMarkedLength, { marked, words });
}

std::string LengthPaneText(int paneId, std::span<const BlockKey> keys, bool s7Mode)
{
    long words = 0;
    for (const BlockKey& key : keys) {
        // An id that is none of the three panes counts no key and ends up as " ".
        const bool counted = paneId == cmd::kPaneAllLength
            || (paneId == cmd::kPanePlcLength && IsPlcBlockType(key.type, s7Mode))
            || (paneId == cmd::kPaneSelectedLength && key.selected);
        if (counted)
            words += key.length / 2;
    }
    if (words == 0)
        return " ";
    // Above the limit the sum is divided by 1024 and rounded down: 100000 selected words show as
    // "97kW", but as "100000W" in the pane of all keys.
    const long limit = paneId == cmd::kPaneAllLength ? 999999 : 99999;
    char text[32];
    if (words <= limit)
        std::snprintf(text, sizeof text, "%ldW", words);
    else
        std::snprintf(text, sizeof text, "%ldkW", words / 1024);
    return text;
}

std::optional<std::string> DirectoryPaneText(
    int paneId, std::span<const BlockKey> keys, bool s7Mode, const std::string& insertText)
{
    switch (paneId) {
    case cmd::kPaneInsert:
        return insertText;
    case cmd::kPaneLine:
    case cmd::kPaneColumn:
        return std::string();
    case cmd::kPaneAllLength:
    case cmd::kPanePlcLength:
    case cmd::kPaneSelectedLength:
        return LengthPaneText(paneId, keys, s7Mode);
    default:
        return std::nullopt;
    }
}

} // namespace tarlon::directory
