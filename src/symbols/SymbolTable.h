#pragma once

// The symbol table of a program: an ordered list of records (the order of
// the file or project table; the entry number in messages is the 1-based
// position) with two look-up maps, one keyed by the 11 operand characters
// and one by the 24 symbol characters. The maps point into the list and own
// nothing. A key is in a map at most once: of two records with the same
// operand or symbol only the first is found, the later one is a duplicate.

#include "symbols/SymbolEntry.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace tarlon::symbols {

// Records are allocated one by one, so that the maps' pointers stay valid
// while the list grows.
using SymbolList = std::vector<std::unique_ptr<SymbolEntry>>;
using SymbolMap = std::unordered_map<std::string, SymbolEntry*>;

// The map operations take the first n key characters (the callers pass 11
// with the operand field and 24 with the symbol field). Without a map, Add
// answers 1, Remove 0 and Lookup null.
int SymbolMapAdd(SymbolMap* map, SymbolEntry* entry, const char* key, size_t n);
int SymbolMapRemove(SymbolMap* map, const char* key, size_t n);
SymbolEntry* SymbolMapLookup(const SymbolMap* map, const char* key, size_t n);

// Deletes every record of the list and empties the maps that are given.
void FreeSymbolTable(SymbolList& list, SymbolMap* operands, SymbolMap* names);

enum class DuplicateField {
    None,
    Operand,
    Symbol,
};

// A duplicate: the later record's position and the earlier one's (both
// 1-based), and which key they share.
struct Duplicate
{
    DuplicateField field = DuplicateField::None;
    size_t position = 0;
    size_t earlierPosition = 0;
    SymbolEntry entry {}; // the later record as it was read
};

// Adds a record's operand and symbol to the maps (a blank key is left out:
// it names nothing). The answer is the key that was already there when the
// record takes part in the duplicate check (IsValidSymbolEntry and the
// setting "Symbolikeditor SaveCheck" off), else None.
DuplicateField AddToSymbolMaps(SymbolMap* operands, SymbolMap* names, SymbolEntry* entry, const SymbolRules& rules);

// The 1-based position of a record in the list, 0 when it is not there.
size_t PositionOf(const SymbolList& list, const SymbolEntry* entry);

// A program's table: the list and its two maps.
struct SymbolTable
{
    SymbolList list;
    SymbolMap byOperand;
    SymbolMap byName;

    void clear() { FreeSymbolTable(list, &byOperand, &byName); }
    size_t size() const { return list.size(); }
    bool empty() const { return list.empty(); }
    const SymbolEntry& at(size_t i) const { return *list[i]; }

    // Appends a copy of a record and adds it to the maps; the first
    // duplicate it makes, when any.
    std::optional<Duplicate> append(const SymbolEntry& entry, const SymbolRules& rules);
    // Builds both maps anew from the list; the first duplicate, when any.
    std::optional<Duplicate> rebuildMaps(const SymbolRules& rules);

    // The record of an absolute operand (blanks left out) or of a symbol.
    const SymbolEntry* findOperand(std::string_view operand) const;
    const SymbolEntry* findSymbol(std::string_view symbol) const;
};

// The duplicate of a record just added, described for the messages.
Duplicate DescribeDuplicate(const SymbolTable& table, DuplicateField field, size_t position);

} // namespace tarlon::symbols
