#pragma once

// The symbol table as the symbol editor shows it: one line a record, under
// a header line with the column titles.
//
//   line type 0   the header (first line only): the titles of text 20431 at
//                 column 1, 20432 at column 12, 20433 at column 37
//   line type 31  a symbol: operand at columns 1-11, symbol 12-35, the whole
//                 80-character comment from column 37
//   line type 32  a comment line of the table: ';' and its text from
//                 column 1, 80 characters
//
// The checks of the symbol lines (codes 16, 17 and 18 of the line-type
// table) go into the engine context's hooks with InstallSymbolLineChecks.

#include "stl/CodeListing.h"
#include "stl/EngineHooks.h"
#include "stl/TextLine.h"

#include "symbols/SymbolTable.h"

#include <string>

namespace tarlon::stl {

class BlockSource;

constexpr int kSymbolOperandCol = 1;
constexpr int kSymbolNameCol = 12;
constexpr int kSymbolCommentCol = 37;

// The records as lines; null when memory ran out (listing status 1). An
// empty table gives the header and one empty symbol line.
LineListPtr SymbolsToLines(const symbols::SymbolList& list);

// The lines back into records: the list emptied (and the maps that are
// given) and filled anew from the symbol and comment lines. The first symbol
// line with an operand and no symbol asks question 5170; Yes takes the
// operand as the symbol of that and every later such line.
int LinesToSymbols(LineList& lines, symbols::SymbolList& list, symbols::SymbolMap* operands = nullptr,
    symbols::SymbolMap* names = nullptr);

// A line of the page-break keywords (texts 20223 and 20224) at column 0 or 1.
bool IsReservedLinePrefix(const TextLine& line);
// The rules of the duplicate check of symbol tables: the reserved keywords
// of the current pack and the setting "Symbolikeditor SaveCheck".
symbols::SymbolRules CurrentSymbolRules();

// Brings an operand into the form the statements print it in ("E 1.0" and
// "e1.0" become "E1.0"): the test statements of texts 20225-20234 are tried
// with it. 1 done (a blank operand too), -11 when no statement takes it
// (the operand is left as it was).
int NormalizeSymbolOperand(char* operand);

// Check code 16: the operand field. ';' at column 1 makes a comment line;
// a blank operand passes; otherwise the operand is normalised, and one no
// statement takes is refused (message 5628) unless it names an OB, a UDT or
// a VAT.
int CheckSymbolOperand(TextLine& line);
// Check code 17 (with "Symbolikeditor OPDCheck" on): the operand and the
// symbol of the edited line against the other lines of the list.
int CheckSymbolDuplicates(LineList& list, TextLine& edited, const TextLine& stored);
// Check code 18: a comment line or a symbol line laid out anew.
int CheckSymbolComment(TextLine& line);
// The key filter of the symbol lines' first field: ';' typed at column 1
// of a symbol line makes it a comment line; on a comment line any character
// but Backspace at column 1, or Backspace at column 2, makes it a symbol
// line again. Always 1.
int SymbolLineKeyFilter(TextLine& line, int character, int column);
// The text at the three symbol columns kept, everything else blanked; type 31.
void MakeSymbolLine(TextLine& line);

// Enter on the last line (or on any line with "EnterNewLine" on) inserts a
// blank line of the same type behind it: 2; otherwise 1.
int UpdateSymbolLine(LineList& list, TextLine& stored, int key);

// The index of the second line of the first pair of symbol lines with the
// same operand (columns 1-11) or the same symbol (columns 12-36); -1 none.
// Comment and header lines, blank fields and page-break lines take no part.
int FindDuplicateOperand(LineList& list);
int FindDuplicateSymbol(LineList& list);
int FindDuplicateInColumns(LineList& list, int firstColumn, int endColumn);
int GetDupFirstLine();
int GetDupSecondLine();
void ResetDupLines();

// The lines sorted into `sorted` (the header first): by the symbol (column
// 12) or by the operand (any other column). Comment lines and lines without
// operand keep their places; the runs between them are sorted each, and
// equal lines keep their order.
void SortSymbolLines(LineList& list, LineList& sorted, int column, int width);

// Installs the checks of codes 16, 17 and 18 into an engine context's hooks.
void InstallSymbolLineChecks(EngineHooks& hooks);

} // namespace tarlon::stl
