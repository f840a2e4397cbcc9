/*
 * Keeps an ordered record list and two lookup maps in step. Appending a record and rebuilding the
 * maps both go through AddToSymbolMaps, which enters the keys and tells whether one was already
 * taken; DescribeDuplicate then looks up the earlier owner of that key. The keys are whole
 * fixed-width fields, padding included, so a search must build its key to the full width first.
 * Changing a key inside a listed record does not touch the maps; rebuildMaps brings them back in
 * line.
 */
#include "symbols/SymbolTable.h"

#include <algorithm>
#include <cstring>

namespace tarlon::symbols {

namespace {

// Zero bytes count as blanks, so a field that was only zeroed names nothing either.
bool isBlank(const char* key, size_t n)
{
    return std::all_of(key, key + n, [](char c) { return c == ' ' || c == '\0'; });
}

} // namespace

int SymbolMapAdd(SymbolMap* map, SymbolEntry* entry, const char* key, size_t n)
{
    if (!map)
        return 1;
    // try_emplace leaves an existing entry alone: the first record keeps the key, and 0 reports
    // the clash.
    return map->try_emplace(std::string(key, n), entry).second ? 1 : 0;
}

int SymbolMapRemove(SymbolMap* map, const char* key, size_t n)
{
    if (!map)
        return 0;
    return map->erase(std::string(key, n)) ? 1 : 0;
}

SymbolEntry* SymbolMapLookup(const SymbolMap* map, const char* key, size_t n)
{
    if (!map || map->empty())
        return nullptr;
    const auto it = map->find(std::string(key, n));
    return it == map->end() ? nullptr : it->second;
}

void FreeSymbolTable(SymbolList& list, SymbolMap* operands, SymbolMap* names)
{
    // From here until the maps are emptied their pointers dangle, so a caller that passes null for
    // a map must clear that map itself.
    list.clear();
    if (operands)
        operands->clear();
    if (names)
        names->clear();
}

DuplicateField AddToSymbolMaps(SymbolMap* operands, SymbolMap* names, SymbolEntry* entry, const SymbolRules& rules)
{
    // Both keys are entered before any return, so a record left out of the duplicate check, or one
    // with a duplicate operand, can still be found by its other key.
    const bool operandAdded = isBlank(entry->operand, kOperandWidth)
        || SymbolMapAdd(operands, entry, entry->operand, kOperandWidth) == 1;
    const bool symbolAdded = isBlank(entry->symbol, kSymbolWidth)
        || SymbolMapAdd(names, entry, entry->symbol, kSymbolWidth) == 1;
    if (rules.saveCheck || !IsValidSymbolEntry(*entry, rules))
        return DuplicateField::None;
    if (!operandAdded)
        return DuplicateField::Operand;
    if (!symbolAdded)
        return DuplicateField::Symbol;
    return DuplicateField::None;
}

size_t PositionOf(const SymbolList& list, const SymbolEntry* entry)
{
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == entry)
            return i + 1;
    }
    return 0;
}

Duplicate DescribeDuplicate(const SymbolTable& table, DuplicateField field, size_t position)
{
    Duplicate d;
    d.field = field;
    d.position = position;
    // The position must be from 1 to the list size; 0 would wrap around to a huge index.
    d.entry = table.at(position - 1);
    const SymbolEntry* earlier = field == DuplicateField::Operand
        ? SymbolMapLookup(&table.byOperand, d.entry.operand, kOperandWidth)
        : SymbolMapLookup(&table.byName, d.entry.symbol, kSymbolWidth);
    d.earlierPosition = PositionOf(table.list, earlier);
    return d;
}

std::optional<Duplicate> SymbolTable::append(const SymbolEntry& entry, const SymbolRules& rules)
{
    list.push_back(std::make_unique<SymbolEntry>(entry));
    const DuplicateField field = AddToSymbolMaps(&byOperand, &byName, list.back().get(), rules);
    if (field == DuplicateField::None)
        return std::nullopt;
    return DescribeDuplicate(*this, field, list.size());
}

std::optional<Duplicate> SymbolTable::rebuildMaps(const SymbolRules& rules)
{
    byOperand.clear();
    byName.clear();
    std::optional<Duplicate> first;
    for (size_t i = 0; i < list.size(); ++i) {
        const DuplicateField field = AddToSymbolMaps(&byOperand, &byName, list[i].get(), rules);
        // The loop goes on after the first duplicate, because the maps must cover the whole list.
        if (field != DuplicateField::None && !first)
            first = DescribeDuplicate(*this, field, i + 1);
    }
    return first;
}

const SymbolEntry* SymbolTable::findOperand(std::string_view operand) const
{
    char key[kOperandWidth];
    std::memset(key, ' ', sizeof key);
    size_t n = 0;
    // "E 1.0" becomes "E1.0" followed by seven blanks. At most 11 characters are read, so n stays
    // within the key.
    for (char c : operand.substr(0, std::min(operand.size(), kOperandWidth))) {
        if (c != ' ')
            key[n++] = c;
    }
    if (n == 0)
        return nullptr;
    return SymbolMapLookup(&byOperand, key, kOperandWidth);
}

const SymbolEntry* SymbolTable::findSymbol(std::string_view symbol) const
{
    char key[kSymbolWidth];
    SetField(key, kSymbolWidth, symbol);
    if (isBlank(key, kSymbolWidth))
        return nullptr;
    return SymbolMapLookup(&byName, key, kSymbolWidth);
}

} // namespace tarlon::symbols
