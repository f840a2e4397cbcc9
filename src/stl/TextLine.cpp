/*
 * Provides the basic operations on editor lines: fixed-width text fields, the line list, and the
 * grouping of line types. Column access is clipped to the line width, so callers may pass ranges
 * that run over the edge. New lines enter a list through one helper that clears them first. The
 * type mappings reduce a type to the plain statement type of its group and pick the group's
 * matching type from there.
 */
#include "stl/TextLine.h"

#include <algorithm>

namespace tarlon::stl {

// Overwrites the whole structure bytewise, so TextLine must stay plain data; a std::string member
// would be destroyed. The text is all blanks without a terminating zero, so its length has to come
// from column widths or RTrimLength.
void ClearTextLine(TextLine& line)
{
    std::memset(&line, 0, sizeof line);
    std::memset(line.text, ' ', sizeof line.text);
    std::memset(line.savedComment, ' ', sizeof line.savedComment);
    line.libFlags = 0x80;
}

TextLine NewClearedLine()
{
    TextLine line;
    ClearTextLine(line);
    return line;
}

size_t RTrimLength(const char* text, size_t width)
{
    while (width > 0 && text[width - 1] == ' ')
        --width;
    return width;
}

// Converts only a to z; other characters, umlauts included, stay as they are, and a zero byte does
// not end the loop.
void MakeUpperN(char* buffer, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        if (buffer[i] >= 'a' && buffer[i] <= 'z')
            buffer[i] = char(buffer[i] - 'a' + 'A');
}

// Collects into a string first, so text and buffer may be the same field. With width 5, "E 1.0"
// becomes "E1.0" and one blank; no terminator is written.
void CompressBlanks(const char* text, char* buffer, size_t width)
{
    std::string compact;
    for (size_t i = 0; i < width; ++i)
        if (text[i] != ' ')
            compact += text[i];
    std::memset(buffer, ' ', width);
    std::memcpy(buffer, compact.data(), compact.size());
}

std::string_view LineText(const TextLine& line, int column, int n)
{
    if (column < 0 || column >= kLineWidth || n <= 0)
        return {};
    n = std::min(n, kLineWidth - column);
    return std::string_view(line.text + column, size_t(n));
}

void PutText(TextLine& line, int column, std::string_view text)
{
    PutTextN(line, column, text, int(text.size()));
}

// Does not pad: "E1.0" with n 11 overwrites four columns and leaves the other seven as they were,
// so blank the field first when replacing longer text.
void PutTextN(TextLine& line, int column, std::string_view text, int n)
{
    if (column < 0 || column >= kLineWidth || n <= 0)
        return;
    const size_t count = std::min({ text.size(), size_t(n), size_t(kLineWidth - column) });
    std::memcpy(line.text + column, text.data(), count);
}

void BlankColumns(TextLine& line, int from, int to)
{
    from = std::max(from, 0);
    to = std::min(to, kLineWidth);
    if (from < to)
        std::memset(line.text + from, ' ', size_t(to - from));
}

namespace {

TextLine* insertAt(LineList& list, LinePos position)
{
    return &*list.insert(position, NewClearedLine());
}

} // namespace

TextLine* InsertNewLineBefore(LineList& list, LinePos position)
{
    return insertAt(list, position);
}

TextLine* InsertNewLineAfter(LineList& list, LinePos position)
{
    // There is no position behind end() to insert at, whereas InsertNewLineBefore accepts end()
    // and appends.
    if (position == list.end())
        return nullptr;
    return insertAt(list, std::next(position));
}

// Compares addresses, not contents, so a copy of a line is not found. The functions that take a
// line pointer walk the list through here on each call.
LinePos FindLine(LineList& list, const TextLine* line)
{
    for (auto it = list.begin(); it != list.end(); ++it)
        if (&*it == line)
            return it;
    return list.end();
}

TextLine* InsertNewLineBeforeLine(LineList& list, const TextLine* line)
{
    const LinePos at = FindLine(list, line);
    return at == list.end() ? nullptr : insertAt(list, at);
}

TextLine* InsertNewLineAfterLine(LineList& list, const TextLine* line)
{
    const LinePos at = FindLine(list, line);
    return at == list.end() ? nullptr : insertAt(list, std::next(at));
}

TextLine* AddNewLineHead(LineList& list)
{
    return insertAt(list, list.begin());
}

TextLine* AddNewLineTail(LineList& list)
{
    return insertAt(list, list.end());
}

TextLine* GetNextLine(LineList& list, const TextLine* line)
{
    const LinePos at = FindLine(list, line);
    if (at == list.end())
        return nullptr;
    const LinePos next = std::next(at);
    return next == list.end() ? nullptr : &*next;
}

TextLine* GetPrevLine(LineList& list, const TextLine* line)
{
    const LinePos at = FindLine(list, line);
    if (at == list.end() || at == list.begin())
        return nullptr;
    return &*std::prev(at);
}

TextLine* GetNextLineAt(LineList& list, LinePos position)
{
    if (position == list.end())
        return nullptr;
    const LinePos next = std::next(position);
    return next == list.end() ? nullptr : &*next;
}

LineList CopyLineRange(LineList& list, LinePos from, LinePos end)
{
    LineList copy;
    // A start of end() means the beginning of the list. The second test stops the copy at the tail
    // when the given end lies before the start.
    for (LinePos it = from == list.end() ? list.begin() : from; it != end && it != list.end(); ++it)
        copy.push_back(*it);
    return copy;
}

void FreeLineList(LineList& list)
{
    list.clear();
}

bool IsNetworkLineType(int t)
{
    return t == 4 || t == 15 || t == 20 || t == 25;
}

bool IsHeaderOrNetworkLineType(int t)
{
    return t == 1 || IsNetworkLineType(t);
}

bool IsCallLineType(int t)
{
    return t == 9 || t == 16 || t == 21 || t == 26 || t == 42 || t == 44;
}

bool IsCallNameLineType(int t)
{
    return t == 10 || t == 17 || t == 22 || t == 27;
}

bool IsCallParamLineType(int t)
{
    return t == 11 || t == 18 || t == 23 || t == 28 || t == 43 || t == 45;
}

bool IsStatementLineType(int t)
{
    return t == 12 || t == 19 || t == 24 || t == 29;
}

bool IsCodeAreaLineType(int t)
{
    return (t >= 9 && t <= 14) || (t >= 16 && t <= 19) || (t >= 21 && t <= 24) || (t >= 26 && t <= 29) || t == 35
        || (t >= 41 && t <= 46);
}

// The code area types without the call names (10, 17, 22, 27) and call parameters (11, 18, 23, 28,
// 43, 45); a new type has to be placed in both functions consistently.
bool IsInstructionLineType(int t)
{
    switch (t) {
    case 9: case 12: case 13: case 14: case 16: case 19: case 21: case 24: case 26: case 29:
    case 35: case 41: case 42: case 44: case 46:
        return true;
    default:
        return false;
    }
}

bool IsFbInstructionLineType(int t)
{
    return t == 9 || t == 12 || t == 13 || t == 14;
}

bool IsFbParamDeclLineType(int t)
{
    return t >= 6 && t <= 8;
}

bool IsFbNameLineType(int t)
{
    return t == 5;
}

bool IsFbLineType(int t)
{
    return t >= 4 && t <= 14;
}

// Type 22 gives 24, for example. 19 is both the plain type of its own group and the answer for
// types outside the ranges, such as 1 or 30, so the result does not prove membership.
int GetBaseLineType(int t)
{
    if (t >= 4 && t <= 14)
        return 12;
    if (t >= 20 && t <= 24)
        return 24;
    if (t >= 25 && t <= 29)
        return 29;
    if (t == 35 || (t >= 37 && t <= 45))
        return 35;
    return 19;
}

// The mappings are given for the plain statement type of a group; any
// other type of the group maps as its plain statement type does.
int GetNetworkLineType(int t)
{
    switch (GetBaseLineType(t)) {
    case 12: return 4;
    case 24: return 20;
    case 29: return 25;
    default: return 15;
    }
}

int GetCallLineType(int t)
{
    switch (GetBaseLineType(t)) {
    case 12: return 9;
    case 24: return 21;
    case 29: return 26;
    case 35: return 42;
    default: return 16;
    }
}

// Group 35 has no name type here, so a call line of type 42 falls to the default 17.
int GetCallNameLineType(int t)
{
    switch (GetBaseLineType(t)) {
    case 12: return 10;
    case 24: return 22;
    case 29: return 27;
    default: return 17;
    }
}

int GetCallParamLineType(int t)
{
    switch (GetBaseLineType(t)) {
    case 12: return 11;
    case 24: return 23;
    case 29: return 28;
    case 35: return 43;
    default: return 18;
    }
}

} // namespace tarlon::stl
