#pragma once

// The lines of an S5 data block (DB, DX): a header line with the block's
// library number, then data lines that each cover one or more data words in
// one data format. A data line keeps its value in its code bytes: numbers
// as words low byte first (KG: the first, high word at bytes 0-1 and the
// second at bytes 2-3), characters as the block holds them; the word count
// is the line's code length and the value text length its text length.
//
// This file writes the text of the lines from their data, checks the three
// editable fields (library number, data format, value), and keeps the list
// in step when a line's data format changes: the number of words a line
// covers depends on its format, so a change can split a line, join it with
// the following word, or move the addresses of the following lines. Data
// words never move by a format change: a join takes the word off the line
// that follows, a split hands the rest on to a new line.

#include "stl/TextLine.h"

#include <cstdint>

namespace tarlon::stl {

class BlockSource;

enum DbLineFormat : uint8_t {
    DbKM = 1,
    DbKH = 2,
    DbKY = 3,
    DbKC = 4,
    DbKF = 5,
    DbKT = 6,
    DbKZ = 7,
    DbKG = 8,
    DbKY2 = 11, // a second two-byte format (the KY parser)
    DbKC2 = 12, // a second character format (the KC parser)
    DbNotSet = 128, // written as KH
};

// Line flags of data lines.
constexpr uint8_t DbValueNotSet = LineFirstFlag; // a new line; a blank value passes
constexpr uint8_t DbBlankLine = LineDbFlag2; // neither keyword nor value is written
constexpr uint8_t DbUnprintable = LineDbFlag4; // characters shown as '?', not re-parsed

// Header flag (libFlags) of the header line: the library number is shown.
constexpr uint8_t DbLibraryShown = 0x02;

constexpr int kDbMaxCharWords = 12;

bool IsDbCharFormat(int format);
bool IsDbOneWordFormat(int format);
// The number of words a line of the format covers (characters: 0, any).
int DbFormatWords(int format);

// Value word n of a data line as a number: numbers as the line holds them
// (low byte first), characters as the block holds them (high byte first).
uint16_t DbValueWord(const TextLine& line, int n);
void SetDbValueWord(TextLine& line, int n, uint16_t word);

bool IsValidKtWord(uint16_t word);
bool IsValidKzWord(uint16_t word);
// All 2 x word count value bytes are printable characters.
bool IsPrintableValue(const TextLine& line);
// A character a data format may be typed with (key filter of the format
// field).
bool IsDbFormatLetter(int character);

// The line texts.
void FormatDbLine(TextLine& line);
void FormatDbAddress(TextLine& line);
void FormatDbKeyword(TextLine& line);
void FormatDbValue(TextLine& line);
void FormatDbMark(TextLine& line);
// Header lines get the library field, data lines FormatDbLine.
void FormatDbHeaderOrLine(TextLine& line);

// Field checks: 1 valid, otherwise minus the field's start column. The
// messages go to the status bar while the context's lineCheckMessages is on.
int CheckHeaderNumberField(TextLine& line);
int CheckDbFormatField(TextLine& line);
int CheckDbValueField(TextLine& line);

// The format change of an edited copy `edited` of the list's line `stored`.
// ApplyDbLineTransition adjusts the copy when the editor leaves the line: 1,
// 2 (the copy took a word of the next line) or 0 (a line that must follow
// is missing). UpdateDbLine applies the change to the list when the line is
// committed (the caller then copies the edited line over the stored one):
// 2 when lines were inserted, removed or readdressed (the editor redraws),
// 1 nothing further, 0 failed.
int ApplyDbLineTransition(LineList& list, TextLine& stored, TextLine& edited);
int UpdateDbLine(LineList& list, TextLine& stored, TextLine& edited, int key);
// Readdresses the lines from `stored` on after its word count became the
// edited line's: 1 unchanged, 2 addresses moved. With a position given, it
// stands for the stored line.
int ReaddressDbLines(LineList& list, TextLine* stored, TextLine& edited, LinePos* position = nullptr);

// The line checks (codes 2, 4, 5, 6) and character checks (4, 5) of data
// block lines, as the line-type table calls them.
int DbLineCheck(int code, TextLine& edited);
int DbCharacterCheck(int code, TextLine& line, int character, bool& handled);

} // namespace tarlon::stl
