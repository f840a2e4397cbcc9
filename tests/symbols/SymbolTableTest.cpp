/*
 * Checks the symbol table from the bottom up: first the map functions on their own, then the
 * duplicate report that append gives, the zero stripping of operands, and finally lookup and
 * clearing. Entries are built with MakeSymbolEntry from operand, symbol and comment, and lookups
 * are compared by address, so a test tells which of two equal entries was found. Each test builds
 * its own map or table, so no state passes between them.
 */
#include "symbols/SymbolTable.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tarlon::symbols {
namespace {

// Leaves saveCheck at its default; DuplicateRule sets it for each case on its own copy.
SymbolRules rules()
{
    SymbolRules r;
    r.reserved1 = "$SEITE";
    r.reserved2 = "$NEU";
    return r;
}

TEST(SymbolModel, MapsKeepTheFirstOfTwoEqualKeys)
{
    SymbolMap map;
    SymbolEntry a = MakeSymbolEntry("E1.0", "Start", "");
    SymbolEntry b = MakeSymbolEntry("E1.0", "Stopp", "");
    EXPECT_EQ(SymbolMapAdd(&map, &a, a.operand, kOperandWidth), 1);
    EXPECT_EQ(SymbolMapAdd(&map, &b, b.operand, kOperandWidth), 0);
    // The key comes from b's buffer, yet a is returned: keys match by content, and the refused add
    // has not replaced the first entry.
    EXPECT_EQ(SymbolMapLookup(&map, b.operand, kOperandWidth), &a);
    // Without a map every add succeeds and nothing is found or removed.
    EXPECT_EQ(SymbolMapAdd(nullptr, &b, b.operand, kOperandWidth), 1);
    EXPECT_EQ(SymbolMapLookup(nullptr, a.operand, kOperandWidth), nullptr);
    EXPECT_EQ(SymbolMapRemove(nullptr, a.operand, kOperandWidth), 0);
    EXPECT_EQ(SymbolMapRemove(&map, a.operand, kOperandWidth), 1);
    EXPECT_EQ(SymbolMapRemove(&map, a.operand, kOperandWidth), 0);
    EXPECT_EQ(SymbolMapLookup(&map, a.operand, kOperandWidth), nullptr);
}

TEST(SymbolModel, DuplicateRule)
{
    struct Case
    {
        const char* name;
        SymbolEntry first;
        SymbolEntry second;
        bool saveCheck;
        DuplicateField expected;
    };
    // Operand and symbol are tested separately, and the operand wins when both match. A blank or
    // reserved operand, or a blank symbol, silences the report even if that field repeats.
    const Case cases[] = {
        { "same operand", MakeSymbolEntry("E1.0", "A", ""), MakeSymbolEntry("E1.0", "B", ""), false,
            DuplicateField::Operand },
        { "same symbol", MakeSymbolEntry("E1.0", "A", ""), MakeSymbolEntry("E1.1", "A", ""), false,
            DuplicateField::Symbol },
        { "both: the operand is named", MakeSymbolEntry("E1.0", "A", ""), MakeSymbolEntry("E1.0", "A", ""), false,
            DuplicateField::Operand },
        { "comment lines", MakeSymbolEntry("", "", ";x"), MakeSymbolEntry("", "", ";x"), false, DuplicateField::None },
        { "blank operand", MakeSymbolEntry("", "A", ""), MakeSymbolEntry("", "B", ""), false, DuplicateField::None },
        { "blank symbol", MakeSymbolEntry("E1.0", "", ""), MakeSymbolEntry("E1.0", "", ""), false,
            DuplicateField::None },
        { "reserved keyword", MakeSymbolEntry("$SEITE", "A", ""), MakeSymbolEntry("$SEITE", "B", ""), false,
            DuplicateField::None },
        { "keyword from the second character", MakeSymbolEntry("x$NEU", "A", ""), MakeSymbolEntry("x$NEU", "B", ""),
            false, DuplicateField::None },
        { "SaveCheck set", MakeSymbolEntry("E1.0", "A", ""), MakeSymbolEntry("E1.0", "B", ""), true,
            DuplicateField::None },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SymbolRules r = rules();
        r.saveCheck = c.saveCheck;
        // A fresh table per case keeps the positions fixed at 1 and 2.
        SymbolTable t;
        EXPECT_FALSE(t.append(c.first, r));
        const auto d = t.append(c.second, r);
        EXPECT_EQ(d ? d->field : DuplicateField::None, c.expected);
        if (d) {
            // Reported positions count from 1, whereas at() counts from 0.
            EXPECT_EQ(d->position, 2u);
            EXPECT_EQ(d->earlierPosition, 1u);
        }
        EXPECT_EQ(t.size(), 2u) << "a duplicate stays in the list";
    }
}

TEST(SymbolModel, StripLeadingZeros)
{
    // A zero goes only where another digit follows it: MW010 loses one, but the zero in E0.1
    // stands before the dot and stays.
    const std::pair<const char*, const char*> cases[] = {
        { "MW010", "MW10" },
        { "DB001", "DB1" },
        { "MW0001", "MW01" }, // at most two zeros go
        { "E0.1", "E0.1" },
        { "MW10", "MW10" },
        { "M0.0", "M0.0" },
        { "T 005", "T5" }, // the blanks go with the zeros
        { "E 1.0", "E 1.0" }, // nothing stripped: the blanks stay
    };
    for (const auto& [in, out] : cases) {
        SymbolEntry e = MakeSymbolEntry(in, "", "");
        // Works in place on the entry's operand, so the result is read back from the same entry.
        StripLeadingZeros(e.operand);
        EXPECT_EQ(OperandOf(e), out) << in;
    }
}

TEST(SymbolModel, FreeAndLookUp)
{
    SymbolTable t;
    t.append(MakeSymbolEntry("E1.0", "Start", ""), rules());
    EXPECT_EQ(t.findOperand("E 1.0"), &t.at(0)) << "blanks in the operand do not count";
    // E1.0 and the seven blanks after it fill the 11 characters, so the text behind them never
    // reaches the key.
    EXPECT_EQ(t.findOperand("E1.0       trailing text"), &t.at(0)) << "only the first 11 characters are the key";
    EXPECT_EQ(t.findSymbol("Start"), &t.at(0));
    EXPECT_EQ(t.findSymbol(""), nullptr);
    t.clear();
    EXPECT_TRUE(t.empty());
    // The lookup after clear shows that the operand key went along with the entry.
    EXPECT_EQ(t.findOperand("E1.0"), nullptr);
    // Without maps only the list is emptied.
    SymbolList list;
    list.push_back(std::make_unique<SymbolEntry>(BlankSymbolEntry()));
    FreeSymbolTable(list, nullptr, nullptr);
    EXPECT_TRUE(list.empty());
}

} // namespace
} // namespace tarlon::symbols
