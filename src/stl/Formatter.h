#pragma once

// The line formatter: rewrites the display text of a statement line from its
// data (type, code bytes, address, parameter bytes, flags), in the columns of
// its line type, after a listing, after every edit and when a symbol display
// setting changes. Formatting is idempotent.

#include "stl/TextLine.h"

#include "common/SharedTypes.h"
#include "symbols/SymbolEntry.h"

#include <string>

namespace tarlon::stl {

class BlockSource;

// What a line is formatted for: the mode, the block and its program.
struct FormatContext
{
    bool s7Mode = false;
    BlockKey key {};
    BlockSource* document = nullptr;
};

FormatContext MakeFormatContext(BlockSource* document, const BlockKey& key);

void FormatLine(LineList& list, TextLine& line, const FormatContext& context);
void FormatLineList(LineList& list, BlockSource* document, const BlockKey& key);
// After a display setting changed: the symbol-dependent parts of every line.
void RefreshLineList(LineList* list, BlockSource* document);

void FormatNetworkLine(LineList& list, TextLine& line);
void FormatStatementLine(TextLine& line, BlockSource* document);
void FormatStatementText(TextLine& line);
void FormatDepthColumn(TextLine& line);
void FormatSymbolColumn(TextLine& line, BlockSource* document);
using symbols::SymbolEntry;
void ShowSymbol(TextLine& line, const SymbolEntry& symbol, int operandCol, int endCol);
void ShowSymbolComment(TextLine& line, bool show, const SymbolEntry& symbol);
int RestoreLineComment(TextLine& line);
void FormatLibraryField(TextLine& line);
void FormatCallNameLine(TextLine& line);

// Call parameter lines of S5 calls, and the operand skeleton of a
// parameter without actual operand.
void FormatCallParamLine(TextLine& line, BlockSource* document);
void FormatCallParamSkeleton(TextLine& line);

// The S7 call and call parameter lines.
void FormatS7CallLine(LineList& list, TextLine& line, BlockSource* document);
void FormatS7CallParamLine(LineList& list, TextLine& line);

// A statement that addresses a block parameter or a declaration shows its
// name ('=' and the name in S5, '#' and the name in S7).
void FormatParamReference(LineList& list, TextLine& line);
// The declaration line a statement refers to, or null.
TextLine* FindParamDecl(LineList& list, const TextLine& line);

// The undecodable word: "??? %02X %02X".
std::string UndecodableText(const TextLine& line);
// Marks a line undecodable: one word, no flags, type 46.
void MakeUndecodable(TextLine& line);

// A display text of the language packs used as a format with two unsigned
// numbers; a text with other conversions falls back to "%u/%u".
std::string FormatTwoNumbers(const std::string& format, unsigned a, unsigned b);

// Formatters of line types that other parts of the engine own (data block
// lines, declaration lines) come from the context's hooks
// (EngineHooks::setLineFormatter) and take the place of the built-in ones.

} // namespace tarlon::stl
