// The records of a program comparison.

#include "lists/compare/CompareRecords.h"

#include "blocks/Block.h"
#include "blocks/TextFormat.h"
#include "platform/ResourceStrings.h"
#include "settings/ProfileSettings.h"
#include "stl/Engine.h"
#include "stl/LineTypes.h"

#include <algorithm>
#include <cstring>

namespace tarlon::compare {

namespace {

// Lays out the fixed-width text of comparison results. CurrentCompareSettings takes the stored
// options into one struct; FillCompareEntry builds the single result line of a block, and
// FormatCompareLine writes one statement line into a detail line, once for each side. The records
// start as blanks with a closing NUL, and text goes in through putAt, which cuts it before that
// NUL. So later writes at other columns leave the earlier fields standing, as long as the columns
// do not overlap.
constexpr int kNameColumn = 0;
constexpr int kNameWidth = 8;
constexpr int kLengthColumn = 10;
constexpr int kMessageColumn = 17;
constexpr int kMessageWidth = 82;
constexpr int kFirstTab = 9;
constexpr int kSecondTab = 14;
constexpr int kThirdTab = 16;

// Copies without a terminator and without padding: a shorter text written over a longer one leaves
// the tail of the longer one.
template <size_t N> void putAt(std::array<char, N>& text, int column, std::string_view part, int limit)
{
    // The last element stays out of reach for the closing NUL. In an entry of 100 characters, the
    // message at column 17 has 99 - 17 = 82 places, which is just kMessageWidth.
    const int room = std::min(limit, int(N) - 1 - column);
    if (column < 0 || room <= 0)
        return;
    const size_t n = std::min(part.size(), size_t(room));
    std::copy_n(part.data(), n, text.data() + column);
}

std::string printText(const stl::TextLine& line, bool withComments)
{
    const bool s7 = stl::engine().settings.s7Mode;
    const int type = line.lineType;
    const int column = stl::GetPrintTextCol(type, s7, withComments);
    const int width = stl::GetPrintTextWidth(type, s7, withComments);
    // A line type without a print column gives an empty text, which callers write without effect.
    if (column < 0 || width <= 0 || column >= stl::kLineWidth)
        return {};
    const int n = std::min(width, stl::kLineWidth - column);
    std::string text(line.text + column, size_t(n));
    // Trailing blanks go so that the flags, placed by the size of this text, follow one blank
    // after the last visible character.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

std::string flagText(const stl::TextLine& line)
{
    return FormatText("[%02X]", { unsigned(line.flags) });
}

} // namespace

CompareSettings CurrentCompareSettings()
{
    const shell::ProfileSettings& s = shell::theSettings;
    CompareSettings settings;
    settings.withComments = s.compareComments != 0;
    // Comments can only be compared in listed lines, so withComments overrules the binary
    // comparison.
    settings.binary = s.compareBinary != 0 && !settings.withComments;
    settings.compareHeaders = s.compareBlockHeaders != 0;
    settings.checkMissing = s.checkMissingBlocks != 0;
    settings.dbPresetActive = s.dbPresetActive != 0;
    settings.dbPreset = s.dbPreset;
    return settings;
}

CompareEntry::CompareEntry()
{
    text.fill(' ');
    text[kWidth] = '\0';
    text[kFirstTab] = '\t';
    text[kSecondTab] = '\t';
    text[kThirdTab] = '\t';
}

void FillCompareEntry(CompareEntry& entry, EntryKind kind, const BlockKey& key, std::string_view message)
{
    entry.key = key;
    entry.differs = kind != EntryKind::Equal;
    entry.missing = kind == EntryKind::Missing;
    // The name need not be NUL-terminated when it fills all its places, hence the bounded length.
    putAt(entry.text, kNameColumn, std::string_view(key.name, strnlen(key.name, kNameWidth)), kNameWidth);
    const unsigned length = key.type == 32 ? key.length : WordsFor(key.length);
    const std::string digits = std::to_string(length);
    putAt(entry.text, kLengthColumn, digits, 5);
    // A length of five digits keeps its tab behind it.
    if (digits.size() > 4)
        entry.text[kSecondTab + 1] = '\t';
    // The message starts behind the last tab and takes the rest of the line, so it has to be
    // written at a column no length digit can reach.
    putAt(entry.text, kMessageColumn, message, kMessageWidth);
}

CompareLine::CompareLine()
{
    text.fill(' ');
    text[kWidth] = '\0';
}

void CompareLine::put(int column, std::string_view part)
{
    putAt(text, column, part, kWidth);
}

// Each kind of line has its own layout: a data-block head and a network head set the header flag,
// other lines clear it. As the flag belongs to the whole detail line, the side written last
// decides it.
void FormatCompareLine(CompareLine& destination, int column, const stl::TextLine& line, bool withComments)
{
    const int type = line.lineType;
    const std::string print = printText(line, withComments);
    destination.header = false;
    if (type == stl::LtDbHead) {
        destination.put(column, print);
        destination.put(column + int(print.size()) + 1, flagText(line));
        destination.header = true;
        return;
    }
    if (type == stl::LtFbNetwork || type == stl::LtObNetwork || type == stl::LtPbNetwork || type == stl::LtSbNetwork) {
        const std::string head = FormatText(platform::LoadResString(text::kNetwork), { unsigned(line.network) });
        const std::string all = head + print;
        destination.put(column, all);
        // Only the first network head shows the flags; the heads of later networks consist of
        // number and text alone.
        if (line.network == 1)
            destination.put(column + int(all.size()) + 1, flagText(line));
        destination.header = true;
        return;
    }
    if (type == stl::LtDbLine || type == stl::LtDbChars) {
        const int first = stl::FieldStart(type, 0);
        if (first >= 0 && first + 5 <= stl::kLineWidth)
            destination.put(column, std::string_view(line.text + first, 5));
        // Six columns for the first field and its gap plus 68 of text make 74, the same limit as
        // for a plain line. From source column 1 that ends at column 74, just before the target
        // column 75 used with comments.
        destination.put(column + 6, std::string_view(print).substr(0, 68));
        return;
    }
    destination.put(column, std::string_view(print).substr(0, 74));
}

} // namespace tarlon::compare
