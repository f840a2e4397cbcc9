/*
 * Finds and replaces text in the fixed columns of a line list and looks up line positions for the
 * editors. A search passes from SearchLines, which picks the lines and their order, to
 * FindInLineFields, which asks BuildSearchRanges for the columns the line type offers and compares
 * each field plainly or with its blanks skipped. The start column is shared through the whole run:
 * it applies to the first line searched and is reset to 0 by each miss. Replacing is a separate
 * step that takes the column and length of a match and stays within one tab field.
 */
#include "stl/LineSearch.h"

#include "stl/Engine.h"
#include "stl/LineTypes.h"
#include "stl/Messages.h"

#include "platform/ResourceStrings.h"
#include "platform/TextFormat.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace tarlon::stl {

namespace {

constexpr uint32_t range(int column, int length)
{
    return (uint32_t(column) << 16) | uint32_t(length);
}

// Writes the end mark behind the entries, so a list may hold at most 16 of the 17 places.
void fill(SearchRanges& ranges, std::initializer_list<uint32_t> entries)
{
    size_t i = 0;
    for (uint32_t e : entries)
        ranges[i++] = e;
    ranges[i] = kRangesEnd;
}

bool in(int type, std::initializer_list<int> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// The cast to uint8_t matters: toupper is undefined for the negative values that characters above
// 127 have where char is signed.
char fold(char c, bool caseSensitive)
{
    return caseSensitive ? c : char(std::toupper(uint8_t(c)));
}

bool isBlankChar(char c)
{
    return c == ' ' || c == '\t';
}

int findPlain(std::string_view field, int start, std::string_view text, bool caseSensitive)
{
    const int n = int(text.size());
    for (int p = start; p + n <= int(field.size()); ++p) {
        int i = 0;
        while (i < n && fold(field[size_t(p + i)], caseSensitive) == fold(text[size_t(i)], caseSensitive))
            ++i;
        if (i == n)
            return p;
    }
    return -1;
}

// The text (without blanks) against the field with its blanks skipped.
int findIgnoringBlanks(std::string_view field, int start, std::string_view text, bool caseSensitive, int& length)
{
    // The text must come without blanks, as NormalizeSearchText delivers it for the operand
    // search. Blanks of the field are stepped over before and between the compared characters, so
    // a blank in the text could never match.
    const int size = int(field.size());
    const int n = int(text.size());
    for (int p = start; p < size - n + 1; ++p) {
        int q = p;
        while (q < size && isBlankChar(field[size_t(q)]))
            ++q;
        const int matchStart = q;
        int i = 0;
        while (i < n && q < size) {
            if (i > 0 && isBlankChar(field[size_t(q)])) {
                ++q;
                continue;
            }
            if (fold(field[size_t(q)], caseSensitive) != fold(text[size_t(i)], caseSensitive))
                break;
            ++q;
            ++i;
        }
        if (i < n)
            continue;
        // A match counts only when it ends at the field end, a space or, unless the strict setting
        // applies, punctuation. "MW1" is therefore not found in "MW 10", because "0" follows. With
        // the strict setting and case ignored, "M1" is not found in "M1.0" either; a
        // case-sensitive search accepts the point as an end.
        const bool strictPunct = !caseSensitive && engine().strictSearchEnd;
        const char next = q < size ? field[size_t(q)] : ' ';
        const bool ends = q >= size || std::isspace(uint8_t(next)) || (!strictPunct && std::ispunct(uint8_t(next)));
        if (!ends)
            return -1;
        // The length is measured in the field, skipped blanks included: "MW10" on "MW 10" gives 5,
        // not 4, so a replacement covers the whole operand.
        length = q - matchStart;
        return matchStart;
    }
    return -1;
}

} // namespace

void BuildSearchRanges(const TextLine& line, unsigned options, SearchRanges& ranges)
{
    const bool operand = (options & SearchOperand) != 0;
    const int t = line.lineType;
    // Starting from end marks alone means that a line type without a branch below, or one without
    // a field for the chosen options, is simply never matched.
    ranges.fill(kRangesEnd);
    if (in(t, { 1, 4, 15, 20, 25 })) {
        if (!operand)
            fill(ranges, { range(GetCommentCol(t), 32) });
    } else if (t == 2 || t == 3) {
        if (operand)
            fill(ranges, { range(12, 2), range(17, 26) });
        else
            fill(ranges, { range(12, 2), range(17, 26), range(46, 45) });
    } else if (t == 5) {
        if (!operand)
            fill(ranges, { range(47, 44) });
    } else if (in(t, { 6, 7, 8 })) {
        fill(ranges, { range(6, 4) });
    } else if (in(t, { 9, 11, 12, 13, 14, 35, 41 })) {
        if (operand)
            fill(ranges, { range(0, 5), range(11, 25) });
        else
            fill(ranges, { range(0, 5), range(6, 30), range(47, 44) });
    } else if (in(t, { 16, 18, 19, 21, 23, 24, 26, 28, 29 })) {
        if (operand)
            fill(ranges, { range(11, 25) });
        else
            fill(ranges, { range(6, 30), range(47, 44) });
    } else if (in(t, { 10, 17, 22, 27 })) {
        if (!engine().skipCallNameSearch)
            fill(ranges, { range(6, 8) });
    } else if (t == 30) {
        fill(ranges, { range(0, line.textLength) });
    } else if (t == 31) {
        if (operand)
            fill(ranges, { range(1, 11) });
        else
            fill(ranges, { range(1, 11), range(12, 25), range(37, 40) });
    } else if (t == 32 || t == 36) {
        if (!operand)
            fill(ranges, { range(0, kLineWidth) });
    } else if (t == 33 || t == 34) {
        fill(ranges, { range(GetCommentCol(t), 32) });
    }
}

int FindInLineFields(const TextLine& line, std::string_view text, int& matchLength, int& startColumn,
    int& matchColumn, unsigned options)
{
    const bool caseSensitive = (options & SearchCaseSensitive) != 0;
    const int t = line.lineType;
    // Blanks are ignored only in code-area lines and types 1 to 3. On other types an operand
    // search still picks its fields by the option but compares them character by character.
    const bool ignoreBlanks = (options & SearchOperand) && (IsCodeAreaLineType(t) || (t >= 1 && t <= 3));
    SearchRanges ranges;
    BuildSearchRanges(line, options, ranges);
    bool first = true;
    for (uint32_t entry : ranges) {
        if ((entry & 0xFFFF0000u) == kRangesEnd || text.empty())
            break;
        const int column = int(entry >> 16);
        const int length = std::min(int(entry & 0xFFFF), kLineWidth - column);
        // Fields that end at or before the start column are passed over. For type 2 and start
        // column 20, the field at 12 ends at 14 and is skipped, and the field at 17 is searched
        // from its offset 3.
        if (length <= 0 || column + length <= startColumn)
            continue;
        // The start column cuts into the first field searched only; later fields lie behind it and
        // are searched from their beginning.
        const int start = first ? std::max(0, startColumn - column) : 0;
        first = false;
        const std::string_view field(line.text + column, size_t(length));
        int found = -1;
        int foundLength = int(text.size());
        if (ignoreBlanks)
            found = findIgnoringBlanks(field, start, text, caseSensitive, foundLength);
        else
            found = findPlain(field, start, text, caseSensitive);
        if (found >= 0) {
            matchColumn = column + found;
            matchLength = foundLength;
            return 1;
        }
    }
    // Resetting on a miss lets SearchLines carry on with the next line from its left edge.
    startColumn = 0;
    return 0;
}

TextLine* SearchLines(LineList& list, int startIndex, int firstIndex, int lastIndex, std::string_view text,
    int& matchColumn, int& matchLength, int& startColumn, unsigned options, int mode, int* foundIndex)
{
    const int count = int(list.size());
    // Must come before the clamping below, whose upper bound would be -1 and so lie under its
    // lower bound.
    if (count == 0)
        return nullptr;
    // The status bar tells of the search while it runs.
    struct Progress
    {
        Progress() { engine().ui().setStatusText(engine().languageText(TxtSearching)); }
        ~Progress() { engine().ui().setStatusText(std::string()); }
    } progress;
    // The pointers give access by index, which the backward run and foundIndex need.
    std::vector<TextLine*> lines;
    lines.reserve(size_t(count));
    for (TextLine& l : list)
        lines.push_back(&l);
    auto clamp = [count](int i) { return std::clamp(i, 0, count - 1); };
    auto found = [&](int i) {
        if (foundIndex)
            *foundIndex = i;
        return lines[size_t(i)];
    };
    // Only the order of the lines is reversed when searching backward; within a line the leftmost
    // match from the start column on is still the one reported.
    if (mode == SearchForward || mode == SearchBackward) {
        const int step = mode == SearchForward ? 1 : -1;
        for (int i = clamp(startIndex); i >= 0 && i < count; i += step)
            if (FindInLineFields(*lines[size_t(i)], text, matchLength, startColumn, matchColumn, options))
                return found(i);
        return nullptr;
    }
    int from = 0;
    int to = count - 1;
    if (mode == SearchRange) {
        from = clamp(firstIndex);
        to = clamp(lastIndex);
    }
    // Whole-list and range searches ignore the caller's start column. A range whose first index
    // lies behind its last one yields null.
    startColumn = 0;
    for (int i = from; i <= to; ++i)
        if (FindInLineFields(*lines[size_t(i)], text, matchLength, startColumn, matchColumn, options))
            return found(i);
    return nullptr;
}

bool ReplaceTextInField(char* field, int width, std::string_view newText, int oldLength)
{
    const int newLength = int(newText.size());
    if (width < oldLength || width < newLength || oldLength < 0)
        return false;
    const int diff = newLength - oldLength;
    // The tail moves before the new text is written, since it would be overwritten otherwise.
    // Shrinking from 3 to 1 in a width of 8 moves 5 characters left and blanks the last 2 columns;
    // growing from 1 to 3 moves 5 characters right and the last 2 columns drop out of the field.
    if (diff < 0) {
        std::memmove(field + newLength, field + oldLength, size_t(width - oldLength));
        std::memset(field + width + diff, ' ', size_t(-diff));
    } else if (diff > 0) {
        std::memmove(field + newLength, field + oldLength, size_t(width - newLength));
    }
    std::memcpy(field, newText.data(), size_t(newLength));
    return true;
}

bool ReplaceFoundText(TextLine& line, int column, int length, std::string_view newText)
{
    if (column < 0 || column >= kLineWidth || length < 0)
        return false;
    // The width runs from the match to the next tab stop, so the fields behind it keep their
    // columns.
    const int end = std::min(NextTabStop(line.lineType, column), kLineWidth);
    return ReplaceTextInField(line.text + column, end - column, newText, length);
}

int NextTabStop(int type, int column)
{
    std::vector<int> stops { 0 };
    for (uint8_t v : GetLineTypeRow(type).tabStops) {
        if (v == kListEnd)
            break;
        stops.push_back(v);
    }
    int result = kLineWidth;
    // Looks from the right for the last stop at or before the column and takes the one after it.
    // With stops 0, 6 and 11, column 8 gives 11 and column 20 gives the line width.
    for (int i = int(stops.size()) - 1; i >= 0; --i) {
        if (stops[size_t(i)] <= column) {
            result = i + 1 < int(stops.size()) ? stops[size_t(i) + 1] : kLineWidth;
            break;
        }
    }
    // Documentation text gets one column less, which keeps a replacement out of the last column
    // before the stop.
    return type == LtDocText ? result - 1 : result;
}

int GetLineIndex(const LineList& list, const TextLine* line)
{
    // Compares addresses, not contents, so the line must be an element of this very list; a copy
    // gives -1.
    int i = 0;
    for (const TextLine& l : list) {
        if (&l == line)
            return i;
        ++i;
    }
    return -1;
}

int FindNetworkStart(const LineList& list, unsigned network)
{
    int i = 0;
    for (const TextLine& l : list) {
        if (IsCodeAreaLineType(l.lineType) && l.network == network)
            return i;
        ++i;
    }
    // An empty list also gives 0, so the caller has to check for it before using the index.
    return list.empty() ? 0 : int(list.size()) - 1;
}

int FindLineByAddress(const LineList& list, unsigned address)
{
    int i = 0;
    for (const TextLine& l : list) {
        // The addresses of other line types are not looked at. With counted lines at 0, 2 and 3,
        // address 1 gives the line at 2.
        const bool counted = IsCodeAreaLineType(l.lineType) || l.lineType == LtDbLine || l.lineType == LtDbChars;
        if (counted && l.address >= address)
            return i;
        ++i;
    }
    return list.empty() ? 0 : int(list.size()) - 1;
}

bool ParseMarkLine(std::string_view text, unsigned& number)
{
    if (text.size() < 3 || text[0] != '$')
        return false;
    size_t i = 1;
    unsigned value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + unsigned(text[i] - '0');
        ++i;
    }
    // The mark text writes the number left-aligned in 5 columns.
    const size_t digitsEnd = i;
    while (i < text.size() && text[i] == ' ')
        ++i;
    // Needs at least one digit and the closing "@": "$12   @" gives 12, "$@" fails. The number is
    // left untouched on failure, and text behind the "@" is ignored.
    if (digitsEnd == 1 || i >= text.size() || text[i] != '@')
        return false;
    number = value;
    return true;
}

TextLine* FindMarkLine(LineList& list, unsigned number)
{
    for (TextLine& l : list) {
        unsigned n = 0;
        // Only the low 16 bits are compared, so 65537 and 1 name the same mark.
        if (l.lineType == LtDocText && ParseMarkLine(std::string_view(l.text, kLineWidth), n)
            && uint16_t(n) == uint16_t(number))
            return &l;
    }
    return nullptr;
}

std::string NormalizeSearchText(std::string_view text, bool operandSearch)
{
    std::string out;
    if (operandSearch) {
        for (char c : text)
            if (c != ' ')
                out += c;
        return out;
    }
    out.assign(text);
    // A text of blanks alone becomes empty, and FindInLineFields finds nothing for an empty text.
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

int TrimLeadingBlanks(char* text, int width)
{
    int lead = 0;
    while (lead < width && text[lead] == ' ')
        ++lead;
    if (lead == 0)
        return width;
    // In an all-blank text nothing is moved and the result is 0. Otherwise the result still counts
    // trailing blanks: 3 leading blanks in a width of 8 give 5.
    std::memmove(text, text + lead, size_t(width - lead));
    std::memset(text + width - lead, ' ', size_t(lead));
    return width - lead;
}

std::vector<std::string> NetworkListEntries(const LineList& lines)
{
    constexpr uint32_t kNetworkEntry = 15209;
    constexpr size_t kTitleWidth = 32;
    const std::string format = platform::LoadResString(kNetworkEntry);
    const size_t titleColumn = size_t(GetCommentCol(LtObNetwork));
    std::vector<std::string> entries;
    for (const TextLine& line : lines) {
        if (!IsNetworkLineType(line.lineType))
            continue;
        // Both limits keep the read inside the line's text, even if the comment column lay at or
        // behind its end.
        std::string title(line.text + std::min(titleColumn, sizeof line.text),
            std::min(kTitleWidth, sizeof line.text - std::min(titleColumn, sizeof line.text)));
        while (!title.empty() && (title.back() == ' ' || title.back() == 0))
            title.pop_back();
        entries.push_back(platform::formatWithInt(format, line.network) + title);
    }
    return entries;
}

} // namespace tarlon::stl
