#pragma once

// Lines edited as text rather than statements:
//
// - documentation text lines (type 30) of a block's documentation file: a
//   line that does not end with a mark character (0xA6 paragraph, 0xB6 end
//   of the text) continues its paragraph in the next line, lines hold at
//   most 80 characters; network mark lines ("$n@" and the paragraph mark)
//   divide the text into the documentation of each network;
// - the section lines (type 34) and numbered lines (type 33) of a comment
//   block, numbered from 1 (or from 0 when the first line has flag 0x01).
//
// Results as the line edit dispatch: 0 refused, 1 done, 2 move on, 5 redraw.

#include "stl/Formatter.h"
#include "stl/TextLine.h"

#include <string>

namespace tarlon::stl {

constexpr int kMaxLineNumber = 4095;
constexpr int kMaxSectionNumber = 0x7FFE;

// The mark text of a network: "$", the number left-aligned in 5 columns,
// "@" and the paragraph mark.
std::string MarkText(unsigned network);
// The 1-based index of the mark line of network n, inserted with an empty
// text line behind it when missing; 0 when out of memory.
int InsertMarkLine(LineList& list, unsigned network);
// After network a + 1 was inserted (b > 0) or removed (b < 0).
int ShiftDocNetworkMarks(LineList& list, unsigned a, int b);

bool IsNoMarkChar(int character);
bool IsZeroBasedNumbering(const LineList& list);
// The number of the line before and after a line; -1 when missing or a
// section line.
void GetNeighbourNumbers(LineList& list, const TextLine& line, int& previous, int& next);
void ShiftLineAddresses(const FormatContext& context, LineList& list, TextLine& line, int number);
void RenumberSectionLines(const FormatContext& context, LineList& list, TextLine& line);

// Checks: 15 documentation line, 26 section or numbered line by its
// keyword, 27 the number of a numbered line, 28 of a section line.
int CheckDocLine(TextLine& line);
int CheckSectionKeyword(TextLine& line);
int CheckNumberedLine(LineList& list, TextLine& line, const TextLine* stored);
int CheckSectionLine(LineList& list, TextLine& line, const TextLine* stored);

int UpdateMarkLine(LineList& list, TextLine& stored, TextLine& edited, int key, int column);
int UpdateNumberedLine(const FormatContext& context, LineList& list, TextLine& stored, TextLine& edited, int key);
int UpdateSectionLine(const FormatContext& context, LineList& list, TextLine& stored, TextLine& edited, int key);
// Re-flows the paragraphs from a documentation line on.
void ReflowDocLines(LineList& list, TextLine& from);

// The editor's joining of documentation lines. Delete at the end of the
// text (key kKeyDeleteAtEnd) lets the line flow into the next one;
// Backspace at the start of a line lets the previous line flow into it, and
// the caret goes to the previous line at its former end-mark column
// (caretLine, caretColumn). 1 when the lines were joined, 0 otherwise.
constexpr int kKeyDeleteAtEnd = 0xFFFF;
int EditMarkLine(LineList& list, TextLine& stored, TextLine& edited, int key, TextLine*& caretLine, int& caretColumn);
// After the editor removed a character with Backspace or Delete: a line
// without its mark flows on into the next one.
void MarkLineCaretMoved(LineList& list, TextLine& stored, TextLine& edited, int column, int key);

int InsertNumberedLine(const FormatContext& context, LineList& list, TextLine& current, const TextLine* given,
    bool useGiven);
int InsertSectionLine(const FormatContext& context, LineList& list, TextLine& current, const TextLine* given,
    bool useGiven);
int DeleteNumberedLine(const FormatContext& context, LineList& list, TextLine& line);
int DeleteSectionLine(const FormatContext& context, LineList& list, TextLine& line);
// The editor's command that turns a section line into a numbered line and
// back (nothing in a list numbered from 0): 1 done, 0 not possible.
int ToggleNumberedLine(const FormatContext& context, LineList& list, TextLine& line);

} // namespace tarlon::stl
