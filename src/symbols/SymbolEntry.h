#pragma once

// One symbol of a PLC program: an absolute operand (inputs, outputs, flags,
// timers, counters, blocks ...), the symbolic name the engineer gave it and
// a comment. The record has fixed widths, blank-padded and without
// terminators, as symbol files, the statement engine and the symbol editor
// exchange it. A record whose comment begins with ';' is a comment line of
// the table; its operand and symbol are blank.

#include <cstddef>
#include <string>
#include <string_view>

namespace tarlon::symbols {

#pragma pack(push, 1)
struct SymbolEntry
{
    char operand[11]; // without blanks: the operand written "E 1.0" is held as "E1.0"
    char symbol[24];
    char comment[80];
};
#pragma pack(pop)
static_assert(sizeof(SymbolEntry) == 115);

constexpr size_t kOperandWidth = sizeof(SymbolEntry::operand);
constexpr size_t kSymbolWidth = sizeof(SymbolEntry::symbol);
constexpr size_t kCommentWidth = sizeof(SymbolEntry::comment);

// A record of blanks.
SymbolEntry BlankSymbolEntry();
// A record of the three texts, each cut to its width.
SymbolEntry MakeSymbolEntry(std::string_view operand, std::string_view symbol, std::string_view comment);

// Writes a text into a fixed-width field: cut to the width, blank-padded.
void SetField(char* field, size_t width, std::string_view text);
// A field without its trailing blanks.
std::string_view TrimmedField(const char* field, size_t width);

inline std::string_view OperandOf(const SymbolEntry& e) { return TrimmedField(e.operand, kOperandWidth); }
inline std::string_view SymbolOf(const SymbolEntry& e) { return TrimmedField(e.symbol, kSymbolWidth); }
inline std::string_view CommentOf(const SymbolEntry& e) { return TrimmedField(e.comment, kCommentWidth); }

// A comment line of the table (its comment begins with ';').
inline bool IsCommentEntry(const SymbolEntry& e) { return e.comment[0] == ';'; }

// A fixed-width text with every blank left out, blank-padded to the width.
void CompressBlanksInPlace(char* field, size_t width);

// Removes at most two leading zeros of the first number of an operand
// (MW010 becomes MW10, DB001 DB1, MW0001 MW01), then every blank; E0.1 and
// MW10 stay as they are. Works on the 11 operand characters in place.
void StripLeadingZeros(char* operand);

// What decides whether a record takes part in the duplicate check: the
// setting "Symbolikeditor SaveCheck" (1: no record is ever a duplicate) and
// the two reserved page-break keywords of the language pack.
struct SymbolRules
{
    bool saveCheck = false;
    std::string reserved1;
    std::string reserved2;
};

// A text that begins, at its first or its second character, with one of
// the reserved keywords (an empty keyword matches nothing).
bool HasReservedPrefix(std::string_view text, const SymbolRules& rules);

// Whether a record takes part in the duplicate check: not a comment line,
// operand and symbol not blank in their first 10 characters, the operand no
// reserved keyword.
bool IsValidSymbolEntry(const SymbolEntry& entry, const SymbolRules& rules);

} // namespace tarlon::symbols
