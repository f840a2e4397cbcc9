#pragma once

// Symbols in statement lines, both ways: the symbol of an absolute operand
// for the display, and a statement typed with a symbol (the symbol prefix
// character and the symbol in the operand, "U -Motor_Ein") turned into the
// absolute operand before it is assembled. The program's symbol table is
// reached through the block source.

#include "stl/Formatter.h"
#include "stl/TextLine.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tarlon::stl {

class BlockSource;

// The symbol prefix character: the first character of text 20367 of the
// current pack ('-' without one).
char SymbolPrefixChar();

// Results of the last symbol resolution (EngineContext::symbolResolveResult).
enum SymbolResolve : int {
    SymbolResolved = 0,
    SymbolUnknown = 1,
    SymbolDoesNotFit = 2, // known, but the statement does not assemble with its operand
};

// The symbol of an operand text: its first min(length, 11) characters with
// the blanks left out ("E 1.0" finds the symbol of E1.0); null without one.
const SymbolEntry* SearchSymLstAbs(BlockSource* document, const char* text, size_t length);
// The record of a symbol (its first 24 characters); null without one.
const SymbolEntry* SearchSymLstSym(BlockSource* document, std::string_view symbol);

// The column of the symbol prefix in the statement (from the operation
// column to the statement end, 11 columns further with symbol and absolute
// operand shown), or -1; out receives the symbol behind it (at most 24
// characters, not past the end column).
int FindSymbolInLine(const TextLine& line, std::string& out);

// Replaces a typed symbol by its absolute operand and assembles the line:
// 1 resolved and assembled, 0 no symbol typed, otherwise minus the column of
// the prefix (symbol unknown: message 5614; its operand does not fit the
// operation: 5613, both in the status bar of an interactive check). The
// line is changed only when the result is 1.
int ResolveLineSymbol(const FormatContext& context, TextLine& line);

// The record whose symbol equals the 24 characters one column behind the
// line's operand column, with its index in the symbol list; null when none.
const SymbolEntry* FindSymbolOfLine(BlockSource* document, const TextLine& line, size_t* index);

} // namespace tarlon::stl
