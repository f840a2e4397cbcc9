/*
 * Builds, normalises and tests fixed-width symbol records. MakeSymbolEntry fills its fields
 * through SetField, and StripLeadingZeros blanks out characters, then lets CompressBlanksInPlace
 * close the gaps. Fields carry no terminator, so the widths bound the copies and scans.
 */
#include "symbols/SymbolEntry.h"

#include <algorithm>
#include <cstring>

namespace tarlon::symbols {

SymbolEntry BlankSymbolEntry()
{
    SymbolEntry e;
    std::memset(&e, ' ', sizeof e);
    return e;
}

SymbolEntry MakeSymbolEntry(std::string_view operand, std::string_view symbol, std::string_view comment)
{
    SymbolEntry e;
    SetField(e.operand, kOperandWidth, operand);
    SetField(e.symbol, kSymbolWidth, symbol);
    SetField(e.comment, kCommentWidth, comment);
    return e;
}

void SetField(char* field, size_t width, std::string_view text)
{
    const size_t n = std::min(width, text.size());
    std::memcpy(field, text.data(), n);
    std::memset(field + n, ' ', width - n);
}

std::string_view TrimmedField(const char* field, size_t width)
{
    size_t n = width;
    while (n > 0 && field[n - 1] == ' ')
        --n;
    return std::string_view(field, n);
}

void CompressBlanksInPlace(char* field, size_t width)
{
    // The write index never passes the read index, so no character is overwritten before it is
    // read.
    size_t out = 0;
    for (size_t i = 0; i < width; ++i) {
        if (field[i] != ' ')
            field[out++] = field[i];
    }
    std::memset(field + out, ' ', width - out);
}

void StripLeadingZeros(char* operand)
{
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    bool marked = false;
    for (size_t i = 0; i < kOperandWidth && operand[i] != '\0'; ++i) {
        const char c = operand[i];
        if (c >= '1' && c <= '9')
            break;
        // A zero counts as leading only when a digit follows: the 0 of "E0.1" stays because '.'
        // comes next, and the 1 then ends the scan.
        if (c == '0' && i + 1 < kOperandWidth && isDigit(operand[i + 1])) {
            marked = true;
            operand[i] = ' ';
            // At most one more zero goes, so "MW0001" becomes "MW01", not "MW1".
            if (operand[i + 1] == '0')
                operand[i + 1] = ' ';
            break;
        }
    }
    // An operand that lost no zero keeps its blanks.
    if (marked)
        CompressBlanksInPlace(operand, kOperandWidth);
}

bool HasReservedPrefix(std::string_view text, const SymbolRules& rules)
{
    for (const std::string* word : { &rules.reserved1, &rules.reserved2 }) {
        // Every text starts with an empty string, so an unset keyword would otherwise match
        // everything.
        if (word->empty())
            continue;
        if (text.starts_with(*word) || (text.size() > 1 && text.substr(1).starts_with(*word)))
            return true;
    }
    return false;
}

bool IsValidSymbolEntry(const SymbolEntry& entry, const SymbolRules& rules)
{
    auto blank10 = [](const char* field) { return std::all_of(field, field + 10, [](char c) { return c == ' '; }); };
    // Tested first, since a comment line is excluded whatever its other fields hold.
    if (IsCommentEntry(entry))
        return false;
    if (blank10(entry.operand) || blank10(entry.symbol))
        return false;
    return !HasReservedPrefix(std::string_view(entry.operand, kOperandWidth), rules);
}

} // namespace tarlon::symbols
