#pragma once

// Search and replace in line lists: a search looks only at the fields of a
// line that make sense for its line type, can ignore blanks (the operand
// search: "MW10" finds "MW 10"), and runs forwards, backwards, over the
// whole list or over a range of lines. Also the small position look-ups of
// the editors (network start, line by address, mark line, line index, next
// tab stop).

#include "stl/TextLine.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon::stl {

enum SearchOption : unsigned {
    SearchCaseSensitive = 0x01,
    SearchOperand = 0x02, // the operand fields, blanks in the line ignored
};

enum SearchMode : int {
    SearchForward = 0, // from a line to the end
    SearchBackward = 1, // from a line to the head
    SearchWholeList = 2,
    SearchRange = 3, // from the first to the last given line, inclusive
};

// Ranges of a line: start column << 16 | length, ended by 0xFFFF << 16.
using SearchRanges = std::array<uint32_t, 17>;
constexpr uint32_t kRangesEnd = 0xFFFF0000u;

void BuildSearchRanges(const TextLine& line, unsigned options, SearchRanges& ranges);

// A match in the searched fields of one line from the start column on: 1
// found (match column and length set), 0 not (the start column becomes 0).
int FindInLineFields(const TextLine& line, std::string_view text, int& matchLength, int& startColumn,
    int& matchColumn, unsigned options);

// The line with the next match, or null; its index goes to foundIndex and
// the match's column and length to matchColumn and matchLength. The start
// column is where modes 0 and 1 begin in their first line; the caller moves
// it behind a match itself.
TextLine* SearchLines(LineList& list, int startIndex, int firstIndex, int lastIndex, std::string_view text,
    int& matchColumn, int& matchLength, int& startColumn, unsigned options, int mode, int* foundIndex = nullptr);

// Replaces the oldLength characters at the start of a field of `width`
// columns by the new text, moving the rest of the field; nothing when the
// field is narrower than either text. False then.
bool ReplaceTextInField(char* field, int width, std::string_view newText, int oldLength);
// Replaces a found text of a line by another within the found text's field:
// from the match column to the line type's next tab stop. False when the
// new text does not fit there.
bool ReplaceFoundText(TextLine& line, int column, int length, std::string_view newText);

// The tab stop after a column of a line type.
int NextTabStop(int type, int column);
int GetLineIndex(const LineList& list, const TextLine* line);
// The index of the first code-area line of a network; of the last line when
// none.
int FindNetworkStart(const LineList& list, unsigned network);
// The entries of the go-to-network list: each network header of the lines
// as text 15209 with its number, followed by its title (the 32 characters
// from the comment column of a network line), trailing blanks cut.
std::vector<std::string> NetworkListEntries(const LineList& lines);
// The index of the first code-area or data block line at or after an
// address; of the last line when none.
int FindLineByAddress(const LineList& list, unsigned address);
// A documentation mark line "$n@".
bool ParseMarkLine(std::string_view text, unsigned& number);
TextLine* FindMarkLine(LineList& list, unsigned number);

// The search text as the search compares it: without any blank for the
// operand search, else without trailing blanks.
std::string NormalizeSearchText(std::string_view text, bool operandSearch);
// Moves a fixed-width text left over its leading blanks; the width that
// remains.
int TrimLeadingBlanks(char* text, int width);

} // namespace tarlon::stl
