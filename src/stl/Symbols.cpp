/*
 * Turns typed symbols into absolute operands and finds symbol records through the block source. A
 * typed symbol is located by its prefix character, looked up by name and replaced by the record's
 * operand in a copy of the line. Once that copy assembles, it gets its display text back and
 * replaces the caller's line. The two search functions cut their key to the field width and leave
 * the lookup to the block source.
 */
#include "stl/Symbols.h"

#include "stl/BlockSource.h"
#include "stl/Engine.h"
#include "stl/LineAssembly.h"
#include "stl/LineTypes.h"
#include "stl/Messages.h"

#include <algorithm>
#include <cstring>

namespace tarlon::stl {

namespace {

// Columns by which the statement moves right while symbol and absolute operand are shown together;
// the search end and the blanked range must use the same shift.
constexpr int kShift = 11;

void statusMessage(uint32_t id)
{
    EngineContext& e = engine();
    if (!e.lineCheckMessages)
        return;
    e.ui().setStatusText(e.languageText(id));
}

} // namespace

char SymbolPrefixChar()
{
    const std::string prefix = engine().languageText(20367);
    return prefix.empty() ? '-' : prefix[0];
}

const SymbolEntry* SearchSymLstAbs(BlockSource* document, const char* text, size_t length)
{
    if (!document || !text)
        return nullptr;
    return document->findSymbolByOperand(std::string_view(text, std::min<size_t>(length, symbols::kOperandWidth)));
}

const SymbolEntry* SearchSymLstSym(BlockSource* document, std::string_view symbol)
{
    if (!document)
        return nullptr;
    return document->findSymbolByName(symbol.substr(0, std::min(symbol.size(), symbols::kSymbolWidth)));
}

int FindSymbolInLine(const TextLine& line, std::string& out)
{
    out.clear();
    const int t = line.lineType;
    const int from = GetOpCol(t);
    const int end = std::min(GetStatementEndCol(t) + (engine().settings.symbolAndAbsolute() ? kShift : 0), kLineWidth);
    const char prefix = SymbolPrefixChar();
    for (int c = from; c < end; ++c) {
        if (line.text[c] != prefix)
            continue;
        // The copy stops one column before the end: with the prefix at 14 and end 30, columns 15
        // to 28 give 14 characters. Blanks are copied too, so the name may carry trailing ones.
        for (int i = c + 1; i < end - 1 && out.size() < symbols::kSymbolWidth; ++i)
            out += line.text[i];
        return c;
    }
    return -1;
}

int ResolveLineSymbol(const FormatContext& context, TextLine& line)
{
    EngineContext& e = engine();
    TextLine copy = line;
    const int t = copy.lineType;
    const int operandCol = GetOperandCol(t);
    const int statementEnd = GetStatementEndCol(t);
    int endCol = statementEnd;
    const char prefix = SymbolPrefixChar();
    if (e.settings.symbolAndAbsolute() && (copy.flags & LineShifted)) {
        // The symbol the display shows behind the absolute operand is no
        // symbol typed by the user.
        if (operandCol + kShift < kLineWidth && copy.text[operandCol + kShift] == prefix)
            BlankColumns(copy, operandCol + kShift, std::min(statementEnd + kShift, kLineWidth));
        endCol += kShift;
    }
    std::string name;
    const int column = FindSymbolInLine(copy, name);
    if (column < 0)
        return 0;
    const SymbolEntry* symbol = SearchSymLstSym(context.document, name);
    if (!symbol) {
        statusMessage(MsgSymbolUnknown);
        e.symbolResolveResult = SymbolUnknown;
        return -column;
    }
    // A prefix and a 24-character symbol cover 25 columns, the operand only 11; without blanking
    // first, the rest of the symbol would stay behind the operand.
    BlankColumns(copy, column, std::min(endCol, kLineWidth));
    PutTextN(copy, column, std::string_view(symbol->operand, symbols::kOperandWidth), int(symbols::kOperandWidth));
    // The statement is assembled from its absolute form.
    copy.flags &= uint8_t(~LineSymbolic);
    if (AssembleLine(copy, context.document) != 1) {
        statusMessage(MsgSymbolDoesNotFit);
        e.symbolResolveResult = SymbolDoesNotFit;
        return -column;
    }
    e.symbolResolveResult = SymbolResolved;
    FormatStatementText(copy);
    ShowSymbol(copy, *symbol, operandCol, statementEnd);
    line = copy;
    return 1;
}

// Compares all 24 characters exactly, so case and padding blanks count, and the first match wins.
// index stays untouched when nothing matches.
const SymbolEntry* FindSymbolOfLine(BlockSource* document, const TextLine& line, size_t* index)
{
    const symbols::SymbolList* list = document ? document->symbolList() : nullptr;
    if (!list)
        return nullptr;
    const int from = GetOperandCol(line.lineType) + 1;
    // Closer to the right edge fewer than 24 columns remain, and the memcmp would read past the
    // line width.
    if (from + int(symbols::kSymbolWidth) > kLineWidth)
        return nullptr;
    for (size_t i = 0; i < list->size(); ++i) {
        if (std::memcmp((*list)[i]->symbol, line.text + from, symbols::kSymbolWidth) == 0) {
            if (index)
                *index = i;
            return (*list)[i].get();
        }
    }
    return nullptr;
}

} // namespace tarlon::stl
