/*
 * Copies, searches and removes statement lines in a line list and looks up symbols for operands. A
 * line copy takes only the leading bytes of a line, and CopyLineList then sets the network and
 * classifies each copy anew. RemoveNetworkLines relies on NetworkLastLine for the end of its
 * range, and searches without a result return the list's end.
 */
#include "graphic/model/LineOps.h"

#include "graphic/model/Classify.h"
#include "graphic/model/Keywords.h"

#include "stl/Symbols.h"
#include "stl/TextLine.h"

#include "symbols/SymbolEntry.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>

namespace tarlon::graphic {

// The copied bytes have to end exactly 24 bytes into savedComment and before instrClass. A change
// to the layout of TextLine that breaks this stops the build instead of corrupting copies.
static_assert(offsetof(stl::TextLine, savedComment) + 24 == kCopiedLineBytes);
static_assert(offsetof(stl::TextLine, instrClass) >= kCopiedLineBytes);

namespace {

// The line n places before a position, or null.
const stl::TextLine* lineBefore(stl::LineList& list, stl::LinePos position, int n)
{
    // The check comes before the step, because moving back from the first line is undefined.
    for (int i = 0; i < n; ++i) {
        if (position == list.begin())
            return nullptr;
        --position;
    }
    return &*position;
}

// Accepts null, so a result of lineBefore can be passed straight in.
bool isLoad(const stl::TextLine* line, const GfxKeywords& keywords)
{
    return line && keywords.matches(KwLoad, OperationText(*line));
}

// strnlen is used because a field that fills its whole width has no terminator. At least one
// character stays, so a field of blanks gives a single blank and only an empty field gives an
// empty string.
std::string trimmed(const char* text, size_t width)
{
    size_t n = strnlen(text, width);
    while (n > 1 && text[n - 1] == ' ')
        --n;
    return std::string(text, n);
}

} // namespace

// Fields behind the copied bytes keep the values the destination had.
void CopyLineText(stl::TextLine& destination, const stl::TextLine& source)
{
    std::memcpy(&destination, &source, kCopiedLineBytes);
}

stl::LineList CopyLineList(const stl::LineList& list, int network, const GfxKeywords& keywords)
{
    stl::LineList copy;
    for (const stl::TextLine& line : list) {
        stl::TextLine& added = copy.emplace_back(stl::NewClearedLine());
        CopyLineText(added, line);
        added.network = uint16_t(network);
        ClassifyStatementLine(added, keywords);
    }
    return copy;
}

// Finds the first line of an element by stepping back over the loads that feed its main line. Two
// loads followed by a comparison start at the first load; with one load they start there, and with
// none at the main line. Other codes take at most one load, and code 14 takes none.
stl::LinePos FindElementStart(stl::LineList& list, stl::LinePos main, int code, const GfxKeywords& keywords)
{
    auto back = [&](int n) {
        stl::LinePos at = main;
        for (int i = 0; i < n && at != list.begin(); ++i)
            --at;
        return at;
    };
    const bool loadBefore = isLoad(lineBefore(list, main, 1), keywords);
    if (IsCompareCode(code) || IsArithmeticCode(code)) {
        if (!loadBefore)
            return main;
        return isLoad(lineBefore(list, main, 2), keywords) ? back(2) : back(1);
    }
    if (IsWordOpCode(code))
        return code != 14 && loadBefore ? back(1) : main;
    const bool takesLoad = code == 13 || (code >= 25 && code <= 29) || code == 140 || (code >= 20 && code <= 24)
        || code == 91 || code == 93;
    return takesLoad && loadBefore ? back(1) : main;
}

// Gives list.end() when the network has no line. The scan stops at a higher network number only
// after a match, so with networks 1, 2, 2, 3 a search for 2 ends at the 3.
stl::LinePos NetworkLastLine(stl::LineList& list, int network)
{
    stl::LinePos last = list.end();
    for (stl::LinePos it = list.begin(); it != list.end(); ++it) {
        if (it->network == network)
            last = it;
        else if (it->network > network && last != list.end())
            break;
    }
    return last;
}

// Removes the statements of a network except its last line, which stays in the list and serves as
// the loop's end. Lines outside the code area and those with flag 0x100 stay too. The result is
// the number of lines removed.
int RemoveNetworkLines(stl::LineList& list, int network)
{
    const stl::LinePos last = NetworkLastLine(list, network);
    if (last == list.end())
        return 0;
    stl::LinePos it = list.begin();
    while (it != last && it->network != network)
        ++it;
    int removed = 0;
    while (it != last) {
        const bool statement = stl::IsCodeAreaLineType(it->lineType) && !(it->stmtFlags & 0x100);
        if (statement && it->network == network) {
            it = list.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

// Looks up by symbol or by operand and returns 1 only for a hit. By symbol, a miss clears the
// operand, and the symbol argument is left as passed unless the text is empty or blank.
int GetSymbolInfo(std::string_view text, stl::BlockSource* document, std::string& operand, std::string& symbol,
    std::string& comment, bool bySymbol)
{
    if (text.empty()) {
        operand.clear();
        symbol.clear();
        comment.clear();
        return 0;
    }
    operand = std::string(text.substr(0, 80));
    std::string key;
    if (bySymbol) {
        key = std::string(text.substr(0, 80));
    } else {
        key = std::string(text.substr(0, 32));
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which characters above 127 can have.
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    }
    // Trailing blanks would spoil the lookup. A text of blanks alone ends up empty and counts as
    // not found.
    while (!key.empty() && key.back() == ' ')
        key.pop_back();
    if (key.empty()) {
        symbol.clear();
        comment.clear();
        return 0;
    }
    const symbols::SymbolEntry* found = bySymbol ? stl::SearchSymLstSym(document, key)
                                                 : stl::SearchSymLstAbs(document, key.data(), key.size());
    if (!found) {
        if (bySymbol)
            operand.clear();
        else
            symbol.clear();
        comment.clear();
        return 0;
    }
    // By operand the operand stays as given (as the cell shows it).
    if (bySymbol)
        operand = trimmed(found->operand, sizeof found->operand);
    comment = trimmed(found->comment, sizeof found->comment);
    if (!bySymbol)
        symbol = trimmed(found->symbol, sizeof found->symbol);
    return 1;
}

} // namespace tarlon::graphic
