/*
 * Turns a compact table of text rows, one for each line type, into the column layouts and check
 * lists that callers ask for by type number. The field starts are parsed at compile time and the
 * full rows on first use; after that both are only read, and the column functions pick their
 * answers from them by index. The display lists replace a row's own columns when the engine's
 * symbol settings, and for tab stops the line's flags, call for other widths. Typed characters,
 * left fields and committed lines are judged by check codes from the row, where an installed hook
 * takes precedence over the built-in check.
 */
#include "stl/LineTypes.h"

#include "stl/BlockSource.h"
#include "stl/Engine.h"
#include "stl/S5Checks.h"

#include <cstdlib>
#include <string_view>

namespace tarlon::stl {

namespace {

// One row as text: flags, tab stops, field starts (ending with the line
// width), field flags and field checks as "field:value", the line checks in
// list order, insert kind, delete kind.
struct RowText
{
    // Sum of LineTypeFlag bits: 0x18C is 0x100 + 0x080 + 0x008 + 0x004, so the line accepts
    // pastes, goes to the clipboard and has its typed characters and its left fields checked.
    uint16_t flags;
    // At most 17 numbers, each below 255, since they are stored as bytes and 255 marks the end of
    // a list. A repeated number, as in 36 36, keeps the later stops at their index.
    const char* tabs;
    // Position matters: the column functions address these by index, so inserting a number shifts
    // what they return for the type.
    const char* starts;
    // Fields not named here get 0. The value is a sum of FieldFlag bits: 5:3 makes field 5
    // editable and of free length, 1:4 makes field 1 a paste target.
    const char* fieldFlags;
    const char* fieldChecks;
    // At most 16 codes. A list that is not empty closes with 1, because the unused places are 0
    // and CheckLine stops early only at a 1 or a failed check.
    const char* lineChecks;
    int insertKind;
    int deleteKind;
};

// clang-format off
constexpr RowText kRows[kLineTypeCount] = {
    /*  0 */ { 0x000, "", "", "", "", "", 0, 0 },
    /*  1 S5 DB head */ { 0x1A0, "0 24 56 60 65 70 91", "0 24 60 65 91", "1:1 4:1", "1:3 4:2", "3 2 1", 0, 0 },
    /*  2 S5 DB line */ { 0x18C, "0 2 6 12 14 17 43 46 78 91", "1 12 17 43 46 91", "3:1 5:3 7:1", "3:4 5:5", "4 5 3 1", 1, 1 },
    /*  3 S5 DB chars */ { 0x18C, "0 2 6 12 14 17 42 43 46 78 91", "1 12 16 43 46 91", "3:1 5:3 8:1", "3:4 5:5", "4 5 1", 1, 1 },
    /*  4 FB network */ { 0x1A0, "0 29 61 65 70 75 91", "0 29 65 70 91", "1:1 4:1", "1:3 4:2", "3 2 1", 12, 0 },
    /*  5 FB name */ { 0x020, "0 5 6 14 47 79 91", "0 5 6 47 91", "2:1 4:1", "", "7 3 1", 0, 0 },
    /*  6 FB param */ { 0x1AC, "0 5 6 10 16 29 30 32 43 45 91", "0 5 6 16 29 32 43 91", "2:1 5:1 8:1", "2:8 5:9 8:10", "8 9 10 1", 4, 3 },
    /*  7 FB param */ { 0x1AC, "0 5 6 10 16 29 30 32 57 59 91", "0 5 6 16 29 32 57 91", "2:1 5:1 8:1", "2:8 5:9 8:10", "8 9 10 1", 4, 3 },
    /*  8 FB param */ { 0x1AC, "0 5 6 10 16 29 30 91", "0 5 6 16 29 91", "2:1 5:1", "2:8 5:9", "8 9 1", 4, 3 },
    /*  9 FB call */ { 0x1B0, "0 4 6 36 36 47 79 91", "0 5 6 11 36 47 91", "0:1 2:1 5:1", "", "12 11 3 1", 2, 2 },
    /* 10 FB call name */ { 0x1B0, "0 91", "0 5 6 14 36 47 91", "", "", "1", 0, 0 },
    /* 11 FB call param */ { 0x1B0, "0 5 6 11 36 36 47 79 91", "0 5 6 11 36 47 91", "3:1 6:1", "", "13 3 1", 0, 0 },
    /* 12 FB statement */ { 0x1B0, "0 4 6 36 36 47 79 91", "0 5 6 11 36 47 91", "0:1 2:1 5:1", "", "12 11 3 1", 2, 2 },
    /* 13 FB jump */ { 0x1B0, "0 4 6 36 36 47 79 91", "0 5 6 11 36 47 91", "0:1 2:1 5:1", "", "12 11 3 1", 5, 4 },
    /* 14 FB param operand */ { 0x1B0, "0 4 6 36 36 47 79 91", "0 5 6 11 36 47 91", "0:1 2:1 5:1", "", "12 11 3 1", 5, 4 },
    /* 15 OB network */ { 0x1A0, "0 29 61 65 70 75 91", "0 29 65 70 91", "1:1 4:1", "1:3 4:2", "3 2 1", 12, 0 },
    /* 16 OB call */ { 0x1B0, "0 5 6 36 36 47 79 91", "0 5 6 11 36 47 91", "2:1 5:1", "", "14 3 1", 5, 4 },
    /* 17 OB call name */ { 0x1B0, "0 91", "0 5 6 14 36 47 91", "", "", "1", 0, 0 },
    /* 18 OB call param */ { 0x1B0, "0 5 6 11 36 36 47 79 91", "0 5 6 11 36 47 91", "3:1 6:1", "", "13 3 1", 0, 0 },
    /* 19 OB statement */ { 0x1B0, "0 5 6 36 36 47 79 91", "0 5 6 11 36 47 91", "2:1 5:1", "", "11 3 1", 5, 4 },
    /* 20 PB network */ { 0x1A0, "0 29 61 65 70 75 91", "0 29 65 70 91", "1:1 4:1", "1:3 4:2", "3 2 1", 0, 0 },
    /* 21 PB call */ { 0x1B0, "0 5 6 36 36 47 79 91", "0 5 6 11 36 47 91", "2:1 5:1", "", "14 3 1", 5, 4 },
    /* 22 PB call name */ { 0x1B0, "0 91", "0 5 6 14 36 47 91", "", "", "1", 0, 0 },
    /* 23 PB call param */ { 0x1B0, "0 5 6 11 36 36 47 79 91", "0 5 6 11 36 47 91", "3:1 6:1", "", "13 3 1", 0, 0 },
    /* 24 PB statement */ { 0x1B0, "0 5 6 36 36 47 79 91", "0 5 6 11 36 47 91", "2:1 5:1", "", "11 3 1", 5, 4 },
    /* 25 SB network */ { 0x1A0, "0 29 61 65 70 75 91", "0 29 65 70 91", "1:1 4:1", "1:3 4:2", "3 2 1", 0, 0 },
    /* 26 SB call */ { 0x1B0, "0 5 6 36 36 47 79 91", "0 5 6 11 36 47 91", "2:1 5:1", "", "14 3 1", 5, 4 },
    /* 27 SB call name */ { 0x1B0, "0 91", "0 5 6 14 36 47 91", "", "", "1", 0, 0 },
    /* 28 SB call param */ { 0x1B0, "0 5 6 11 36 36 47 79 91", "0 5 6 11 36 47 91", "3:1 6:1", "", "13 3 1", 0, 0 },
    /* 29 SB statement */ { 0x1B0, "0 5 6 36 36 47 79 91", "0 5 6 11 36 47 91", "2:1 5:1", "", "11 3 1", 5, 4 },
    /* 30 documentation */ { 0x18C, "0 81 91", "0 81 91", "0:3", "0:22", "15 1", 8, 7 },
    // The symbol lines hold the whole 80-character comment of a symbol.
    /* 31 symbol */ { 0x184, "0 1 11 12 36 37 117 131", "1 12 37 117 117 131", "1:1 3:1 5:1", "1:25", "16 17 18 1", 9, 8 },
    /* 32 symbol comment */ { 0x184, "0 1 81 81 81 84 84 95", "1 81 84 84 84 95", "1:1", "1:25", "18 1", 9, 8 },
    /* 33 numbered */ { 0x180, "0 17 23 24 30 31 63 91", "17 24 31 63 80 91", "1:4 3:1 5:1", "", "26 27 3 1", 10, 9 },
    /* 34 section */ { 0x180, "0 17 23 24 30 31 63 91", "17 24 31 63 80 91", "1:4 3:1 5:1", "", "26 28 3 1", 11, 10 },
    /* 35 S7 statement */ { 0x1B4, "0 4 6 37 37 48 116 117", "0 5 6 11 37 48 117", "0:1 2:1 5:1", "0:29 1:29", "31 30 3 1", 12, 11 },
    /* 36 S7 comment */ { 0x180, "0 3 77 77 77 117 117 117", "0 3 77 117 117 117", "1:1", "", "29 1", 12, 11 },
    /* 37 S7 head OB DB */ { 0x180, "0 6 30 31 71 72 94 148 149 149", "0 6 31 72 94 149 149", "", "", "", 0, 0 },
    /* 38 S7 head FB FC */ { 0x180, "0 6 12 13 63 64 78 79 103 146 149 149", "0 6 13 64 79 103 146 149 149", "", "", "", 0, 0 },
    /* 39 S7 decl OB DB */ { 0x180, "0 6 30 31 71 72 94 173", "0 6 31 72 94 173", "1:1 3:1 5:1 6:1", "", "32 32 1", 12, 11 },
    /* 40 S7 decl FB FC */ { 0x180, "0 6 12 13 37 38 78 79 103 182", "0 6 13 38 79 103 182", "1:1 3:1 5:1 7:1 8:1", "", "32 32 32 1", 12, 11 },
    /* 41 S7 decl operand */ { 0x1B0, "0 4 6 37 37 48 116 117", "0 5 6 11 37 48 117", "0:1 2:1 5:1", "", "31 30 3 1", 12, 11 },
    /* 42 S7 call */ { 0x1B0, "0 4 6 37 37 48 116 117", "0 5 6 11 37 48 117", "0:1 2:1 5:1", "", "31 30 3 1", 12, 11 },
    /* 43 S7 call param */ { 0x1B0, "0 24 26 31 49 49 57 116 117", "0 24 26 31 49 57 117", "3:1 6:1", "", "33 3 1", 0, 0 },
    /* 44 S7 block call */ { 0x1B0, "0 4 6 37 37 48 116 117", "0 5 6 11 37 48 117", "0:1 2:1 5:1", "", "31 30 3 1", 12, 11 },
    /* 45 S7 call param 44 */ { 0x1B0, "0 24 26 31 49 49 57 116 117", "0 24 26 31 49 57 117", "3:1 6:1", "", "33 3 1", 0, 0 },
    /* 46 undecodable */ { 0x000, "0 91", "0 91", "", "", "", 0, 4 },
};
// clang-format on

// The field starts of every row, read from the rows when the program is
// built: every line a listing formats asks for them many times.
using FieldStartRows = std::array<std::array<uint8_t, 17>, kLineTypeCount>;
// Parses the digits by hand because std::atoi, which numbers() relies on, cannot run at compile
// time.
constexpr FieldStartRows kFieldStarts = [] {
    FieldStartRows rows {};
    for (size_t t = 0; t < rows.size(); ++t) {
        // Unused places hold 0xFF, which FieldStart reports as 0 and rowList takes as the end.
        rows[t].fill(kListEnd);
        const std::string_view text = kRows[t].starts;
        size_t n = 0;
        size_t p = 0;
        // The bound on n keeps a long row from writing past its 17 places.
        while (p < text.size() && n < rows[t].size()) {
            while (p < text.size() && text[p] == ' ')
                ++p;
            if (p >= text.size())
                break;
            int value = 0;
            while (p < text.size() && text[p] >= '0' && text[p] <= '9')
                value = value * 10 + (text[p++] - '0');
            // Columns must fit a byte and stay below 255; the widest line in the table ends at
            // 182.
            rows[t][n++] = uint8_t(value);
        }
    }
    return rows;
}();

// Splits a row's text at blanks. An empty text gives an empty list, so rows without tab stops or
// line checks need no special case.
std::vector<int> numbers(std::string_view text)
{
    std::vector<int> out;
    size_t p = 0;
    while (p < text.size()) {
        while (p < text.size() && text[p] == ' ')
            ++p;
        if (p >= text.size())
            break;
        // atoi needs a terminated string, which a string_view does not promise, hence the copy. It
        // stops at the blank behind the number, so the rest of the text does not matter.
        out.push_back(std::atoi(std::string(text.substr(p)).c_str()));
        while (p < text.size() && text[p] != ' ')
            ++p;
    }
    return out;
}

// Writes each value to the place its field number names: "1:3 4:2" sets target[1] to 3 and
// target[4] to 2. Other places stay as they were, so the caller passes a zeroed array. Field
// numbers must lie in 0..15 and each pair needs its colon.
template <typename T>
void fillPairs(std::array<T, 16>& target, std::string_view text)
{
    size_t p = 0;
    while (p < text.size()) {
        while (p < text.size() && text[p] == ' ')
            ++p;
        if (p >= text.size())
            break;
        const size_t colon = text.find(':', p);
        const size_t end = text.find(' ', p);
        const int field = std::atoi(std::string(text.substr(p, colon - p)).c_str());
        // Behind the last pair there is no blank: end is npos, and substr then takes everything up
        // to the end of the text.
        const int value = std::atoi(std::string(text.substr(colon + 1, end == std::string_view::npos ? end : end - colon - 1)).c_str());
        target[size_t(field)] = T(value);
        p = end == std::string_view::npos ? text.size() : end;
    }
}

// The static is filled on the first call, which C++ does once even when several threads arrive
// together. The reference stays usable for the rest of the run.
const std::array<LineTypeRow, kLineTypeCount>& table()
{
    static const std::array<LineTypeRow, kLineTypeCount> rows = [] {
        std::array<LineTypeRow, kLineTypeCount> out {};
        for (int t = 0; t < kLineTypeCount; ++t) {
            const RowText& r = kRows[t];
            LineTypeRow& row = out[size_t(t)];
            row.flags = r.flags;
            // Must come before the stops are copied in; places left at 0 would read as further
            // stops at column 0.
            row.tabStops.fill(kListEnd);
            const auto tabs = numbers(r.tabs);
            for (size_t i = 0; i < tabs.size(); ++i)
                row.tabStops[i] = uint8_t(tabs[i]);
            // Copied from the compile-time array, so that the row and FieldStart cannot disagree.
            row.fieldStarts = kFieldStarts[size_t(t)];
            fillPairs(row.fieldFlags, r.fieldFlags);
            fillPairs(row.fieldChecks, r.fieldChecks);
            const auto checks = numbers(r.lineChecks);
            for (size_t i = 0; i < checks.size(); ++i)
                row.lineChecks[i] = checks[i];
            row.insertKind = r.insertKind;
            row.deleteKind = r.deleteKind;
        }
        return out;
    }();
    return rows;
}

bool inTypes(int type, std::initializer_list<int> types)
{
    for (int t : types)
        if (t == type)
            return true;
    return false;
}

// Leaves out the empty row 0 and row 46, the undecodable line, although both exist in the table
// and GetLineTypeRow and FieldStart accept them.
bool valid(int type)
{
    return type >= 1 && type <= 45;
}

// Needed in the conditional expressions below, where a bare braced list is not allowed.
std::vector<int> listOf(std::initializer_list<int> values)
{
    return std::vector<int>(values);
}

// Drops the end marker and what follows it. For field starts the line width is the last number and
// stays in the result.
std::vector<int> rowList(const std::array<uint8_t, 17>& list)
{
    std::vector<int> out;
    for (uint8_t v : list) {
        if (v == kListEnd)
            break;
        out.push_back(v);
    }
    return out;
}

} // namespace

// The fallback row 0 has no flags set, so for a bad type both field checks accept without looking
// at a code.
const LineTypeRow& GetLineTypeRow(int type)
{
    if (type < 0 || type >= kLineTypeCount)
        return table()[0];
    return table()[size_t(type)];
}

// Reads the compile-time array and not table(), which spares the first-use test on a path that is
// taken very often. A result of 0 is ambiguous: FieldStart(1, 0) is a real column 0, FieldStart(1,
// 5) a field that row 1 does not have.
int FieldStart(int type, int n)
{
    if (type < 0 || type >= kLineTypeCount || n < 0 || n >= 17)
        return 0;
    const uint8_t start = kFieldStarts[size_t(type)][size_t(n)];
    return start == kListEnd ? 0 : start;
}

// These five return the first starts under names that suit statement lines: 0, 5, 6, 11 and 36 for
// type 12. They do not test the type, and in other layouts the same index can be a different sort
// of field.
int GetLabelCol(int type) { return FieldStart(type, 0); }
int GetColonCol(int type) { return FieldStart(type, 1); }
int GetOpCol(int type) { return FieldStart(type, 2); }
int GetOperandCol(int type) { return FieldStart(type, 3); }
int GetStatementEndCol(int type) { return FieldStart(type, 4); }

// Type 39 has this column at start 1, which is 6; type 40 has one more field in front, so it is
// start 2, which is 13.
int GetParamNameCol(int type)
{
    return type == 39 ? FieldStart(type, 1) : FieldStart(type, 2);
}

namespace {

// The types are grouped by the index of the field, which depends on how many fields come before
// it. Type 4 uses start 1 (29), while type 12 falls through to start 5 (47). A type added to the
// table without a place here gets start 5 as well, once valid() admits it.
int commentColOf(int type)
{
    if (!valid(type))
        return 0;
    if (inTypes(type, { 1, 4, 15, 20, 25, 36 }))
        return FieldStart(type, 1);
    if (inTypes(type, { 2, 3, 37, 38, 39, 40 }))
        return FieldStart(type, 4);
    if (type == 5)
        return FieldStart(type, 3);
    if (inTypes(type, { 6, 7, 8, 30 }))
        return 0;
    if (inTypes(type, { 31, 33, 34 }))
        return FieldStart(type, 2);
    if (type == 32)
        return FieldStart(type, 0);
    return FieldStart(type, 5);
}

// The line end need not be the row's width: type 31 has the starts 1 12 37 117 117 131, and the
// answer is start 3, 117. Types not named here use start 6, which is 91 for type 12.
int lineEndColOf(int type)
{
    if (!valid(type))
        return 0;
    if (inTypes(type, { 1, 4, 5, 15, 20, 25, 37, 39 }))
        return FieldStart(type, 4);
    if (inTypes(type, { 2, 3, 8, 38, 40 }))
        return FieldStart(type, 5);
    if (inTypes(type, { 6, 7 }))
        return FieldStart(type, 7);
    if (inTypes(type, { 30, 32 }))
        return FieldStart(type, 1);
    if (inTypes(type, { 31, 33, 34, 36 }))
        return FieldStart(type, 3);
    return FieldStart(type, 6);
}

// The two columns above for every row, worked out once: every line a
// listing formats asks for them.
struct DerivedColumns
{
    std::array<uint8_t, kLineTypeCount> comment {};
    std::array<uint8_t, kLineTypeCount> lineEnd {};
};

// Types 0 and 46 are filled too, with the 0 that valid() leads to, so the getters need only a
// range test. The casts lose nothing, since FieldStart returns values that were stored as bytes.
const DerivedColumns& derivedColumns()
{
    static const DerivedColumns columns = [] {
        DerivedColumns out;
        for (int t = 0; t < kLineTypeCount; ++t) {
            out.comment[size_t(t)] = uint8_t(commentColOf(t));
            out.lineEnd[size_t(t)] = uint8_t(lineEndColOf(t));
        }
        return out;
    }();
    return columns;
}

} // namespace

int GetCommentCol(int type)
{
    return type >= 0 && type < kLineTypeCount ? derivedColumns().comment[size_t(type)] : 0;
}

// Eight columns in front of the comment, or 0 if that falls below column 8. Type 12 gives 47 - 8 =
// 39; type 36 gives 3 - 8 = -5 and so 0, as does a type whose comment column is 0.
int GetCommentPrefixCol(int type)
{
    const int col = GetCommentCol(type) - 8;
    return col < 8 ? 0 : col;
}

int GetLineEndCol(int type)
{
    return type >= 0 && type < kLineTypeCount ? derivedColumns().lineEnd[size_t(type)] : 0;
}

int GetCaretStartCol(int type)
{
    if (!valid(type))
        return 0;
    if (inTypes(type, { 1, 4, 15, 20, 25, 36, 37, 38, 39, 40 }))
        return FieldStart(type, 1);
    // In call parameter lines the caret starts three columns into field 3: 11 + 3 = 14 for type
    // 11, 31 + 3 = 34 for type 43.
    if (inTypes(type, { 11, 18, 23, 28, 43, 45 }))
        return FieldStart(type, 3) + 3;
    if (type == 30)
        return 0;
    if (type == 31 || type == 32)
        return FieldStart(type, 0);
    // In statement lines this is the field behind label and colon, column 6 for type 12.
    return FieldStart(type, 2);
}

namespace {

// Counterpart of FieldStart for tab stops, with the same 0 for a missing one. A bad type ends up
// in row 0, which has no stops, and gives 0 too.
int tabStop(int type, int n)
{
    const LineTypeRow& row = GetLineTypeRow(type);
    if (n < 0 || n >= 17 || row.tabStops[size_t(n)] == kListEnd)
        return 0;
    return row.tabStops[size_t(n)];
}

} // namespace

int GetPrintTextCol(int type, bool s7Mode, bool wide)
{
    // For type 4 the wide form starts at field 1, column 29, and the narrow one at tab stop 3,
    // column 65.
    if (inTypes(type, { 1, 4, 15, 20, 25 }))
        return wide ? FieldStart(type, 1) : tabStop(type, 3);
    if (type == 2 || type == 3)
        return FieldStart(type, 1);
    if ((type >= 5 && type <= 14) || type == 33 || type == 34 || type == 35 || (type >= 41 && type <= 43))
        return FieldStart(type, 0);
    // Outside S7 mode the columns before start 1 are left out: type 19 begins at 5, in S7 mode at
    // 0.
    if ((type >= 16 && type <= 19) || (type >= 21 && type <= 24) || (type >= 26 && type <= 29) || type == 44 || type == 45)
        return s7Mode ? FieldStart(type, 0) : FieldStart(type, 1);
    if (type == 37 || type == 39)
        return FieldStart(type, 4);
    if (type == 38 || type == 40)
        return FieldStart(type, 5);
    return 0;
}

// Each width is the difference of two columns of the same row, so a changed row changes it as
// well. Types that no case names give 0.
int GetPrintTextWidth(int type, bool s7Mode, bool wide)
{
    auto fs = [type](int n) { return FieldStart(type, n); };
    // For type 4 that is 75 - 29 = 46 when wide and 75 - 65 = 10 when not.
    if (inTypes(type, { 1, 4, 15, 20, 25 }))
        return wide ? tabStop(type, 5) - tabStop(type, 1) : tabStop(type, 5) - tabStop(type, 3);
    if (type == 2 || type == 3)
        return (wide ? fs(5) : fs(3)) - fs(1);
    if (type == 5)
        return wide ? fs(4) - fs(0) : fs(3) - fs(0);
    if (type == 33 || type == 34)
        return fs(3) - fs(0);
    if ((type >= 9 && type <= 14) || type == 35 || (type >= 41 && type <= 43))
        return wide ? fs(6) - fs(0) : fs(4) - fs(0);
    if (type >= 6 && type <= 8)
        return fs(4) - fs(0);
    // Type 19 narrow is 36 - 0 = 36 in S7 mode and 36 - 5 = 31 otherwise; wide outside S7 mode it
    // is 91 - 5 = 86.
    if (inTypes(type, { 16, 19, 21, 24, 26, 29, 44 })) {
        if (s7Mode)
            return (wide ? fs(6) : fs(4)) - fs(0);
        return (wide ? fs(6) : fs(4)) - fs(1);
    }
    if (inTypes(type, { 18, 23, 28, 45 }))
        return (wide ? fs(6) : fs(4)) - fs(1);
    if (type == 37 || type == 39)
        return fs(4) - fs(1);
    if (inTypes(type, { 17, 22, 27 }))
        return fs(3) - fs(1);
    if (type == 38 || type == 40)
        return fs(5) - fs(1);
    return 0;
}

// Whether a symbol or its comment counts is decided by the flags of this line, whereas
// GetLineFieldStarts, which gets only a type, goes by the engine's settings.
std::vector<int> GetLineTabStops(const TextLine& line)
{
    const EngineSettings& s = engine().settings;
    const int type = line.lineType;
    const bool both = s.symbolAndAbsolute();
    const bool sym = (line.flags & LineSymbolic) != 0;
    const bool cmt = (line.flags & LineSymbolComment) != 0;
    // The letters name the case: b for symbol and absolute operand together, s for a line flagged
    // symbolic, c for one with a symbol comment. Without b the symbolic flag plays no part, and a
    // line without a comment keeps its row's stops.
    auto pick = [&](std::vector<int> bsc, std::vector<int> bs, std::vector<int> bc, std::vector<int> b,
                    std::vector<int> c) -> std::vector<int> {
        if (both)
            return sym ? (cmt ? bsc : bs) : (cmt ? bc : b);
        if (cmt)
            return c;
        return rowList(GetLineTypeRow(type).tabStops);
    };
    // Shared by types 9, 12, 13 and 14 and, in S7 mode, by the types 16, 19, 21, 24, 26 and 29
    // further down.
    const std::vector<int> stmtBsc = { 0, 4, 6, 22, 47, 50, 90, 91 };
    const std::vector<int> stmtBs = { 0, 4, 6, 22, 47, 58, 90, 91 };
    const std::vector<int> stmtBc = { 0, 4, 6, 36, 36, 49, 89, 90 };
    const std::vector<int> stmtB = { 0, 4, 6, 36, 36, 58, 90, 91 };
    const std::vector<int> stmtC = { 0, 4, 6, 37, 37, 40, 80, 81 };
    if (inTypes(type, { 9, 12, 13, 14 }))
        return pick(stmtBsc, stmtBs, stmtBc, stmtB, stmtC);
    if (inTypes(type, { 11, 18, 23, 28 }))
        return pick({ 0, 5, 6, 11, 21, 46, 49, 89, 90 }, { 0, 5, 6, 11, 21, 46, 58, 90, 91 },
            { 0, 5, 6, 11, 36, 36, 49, 89, 90 }, { 0, 5, 6, 11, 36, 36, 58, 90, 91 }, { 0, 5, 6, 11, 36, 36, 39, 79, 80 });
    if (inTypes(type, { 35, 41, 42, 44 }))
        return pick({ 0, 4, 6, 22, 47, 51, 116, 117 }, { 0, 4, 6, 22, 47, 59, 116, 117 },
            { 0, 4, 6, 36, 36, 49, 116, 117 }, { 0, 4, 6, 36, 36, 59, 117, 117 }, { 0, 4, 6, 37, 37, 40, 116, 117 });
    // Handled apart from pick because the second stop is 5 normally but 4 in S7 mode, which
    // doubles the cases.
    if (inTypes(type, { 16, 19, 21, 24, 26, 29 })) {
        if (both) {
            if (s.s7Mode)
                return sym ? (cmt ? stmtBsc : stmtBs) : (cmt ? stmtBc : stmtB);
            if (cmt)
                return sym ? listOf({ 0, 5, 6, 21, 46, 49, 89, 90 }) : listOf({ 0, 5, 6, 36, 36, 49, 89, 90 });
            return sym ? listOf({ 0, 5, 6, 21, 46, 58, 90, 91 }) : listOf({ 0, 5, 6, 36, 36, 58, 90, 91 });
        }
        if (cmt)
            return s.s7Mode ? stmtC : listOf({ 0, 5, 6, 36, 36, 39, 79, 80 });
        // The rows of these types begin 0 5 6, so S7 mode borrows row 12 or row 9, whose stops
        // begin 0 4 6.
        if (s.s7Mode)
            return rowList(GetLineTypeRow(inTypes(type, { 19, 24, 29 }) ? 12 : 9).tabStops);
        return rowList(GetLineTypeRow(type).tabStops);
    }
    return rowList(GetLineTypeRow(type).tabStops);
}

std::vector<int> GetLineFieldStarts(int type)
{
    const EngineSettings& s = engine().settings;
    const bool both = s.symbolAndAbsolute();
    const bool cmt = s.symbolComment;
    // The combined display is tested first, then the comment alone, then the row is used. For type
    // 9, start 5 thereby moves from 47 to 50 (bc), 58 (b) or 40 (c).
    auto pick = [&](std::vector<int> bc, std::vector<int> b, std::vector<int> c) -> std::vector<int> {
        if (both)
            return cmt ? bc : b;
        if (cmt)
            return c;
        return rowList(GetLineTypeRow(type).fieldStarts);
    };
    if (inTypes(type, { 9, 13, 14, 16, 21, 26 }))
        return pick({ 0, 5, 6, 11, 47, 50, 91 }, { 0, 5, 6, 11, 47, 58, 91 }, { 0, 5, 6, 11, 37, 40, 81 });
    if (inTypes(type, { 10, 17, 22, 27 }))
        return pick({ 0, 5, 6, 14, 46, 49, 90 }, { 0, 5, 6, 14, 46, 57, 90 }, { 0, 5, 6, 14, 36, 39, 80 });
    if (inTypes(type, { 11, 18, 23, 28 }))
        return pick({ 0, 5, 6, 11, 46, 49, 90 }, { 0, 5, 6, 11, 46, 57, 90 }, { 0, 5, 6, 11, 36, 39, 80 });
    if (inTypes(type, { 12, 19, 24, 29 }))
        return pick({ 0, 5, 6, 22, 47, 50, 91 }, { 0, 5, 6, 22, 47, 58, 91 }, { 0, 5, 6, 11, 36, 39, 81 });
    if (type == 35)
        return pick({ 0, 5, 6, 22, 47, 50, 117 }, { 0, 5, 6, 22, 47, 59, 117 }, { 0, 5, 6, 11, 36, 39, 117 });
    if (type == 42 || type == 44)
        return pick({ 0, 5, 6, 11, 47, 50, 117 }, { 0, 5, 6, 11, 47, 58, 117 }, { 0, 5, 6, 11, 37, 40, 117 });
    // Types 41, 43 and 45 also end here, so their starts do not follow the symbol settings.
    return rowList(GetLineTypeRow(type).fieldStarts);
}

// Returns one kind number for each field, in field order. Fields beyond a listed set keep 0, and
// so does every field of types 0 and 46.
std::array<uint8_t, 16> GetLineFieldKinds(const TextLine& line)
{
    std::array<uint8_t, 16> kinds {};
    auto set = [&](std::initializer_list<uint8_t> values) {
        size_t i = 0;
        for (uint8_t v : values)
            kinds[i++] = v;
    };
    const int t = line.lineType;
    // Both are required: the setting, and the flag on this line. It changes only the fourth field,
    // from 0 to 1, in the two groups that test it.
    const bool symbolic = engine().settings.symbolicDisplay && (line.flags & LineSymbolic);
    if (inTypes(t, { 1, 4, 15, 20, 25 }))
        set({ 0, 1 });
    else if (t == 2 || t == 3)
        set({ 0, 0, 0, 5, 1 });
    else if (t == 5)
        set({ 2, 2, 3, 1, 1 });
    else if (t >= 6 && t <= 8)
        set({ 6, 6, 0, 6, 0, 6 });
    else if (inTypes(t, { 9, 16, 21, 26, 42, 44 }))
        set({ 7, 0, 0, 2, 5, 1 });
    else if (inTypes(t, { 10, 17, 22, 27 }))
        set({ 2, 0, 3, 0, 5, 1 });
    else if (inTypes(t, { 11, 18, 23, 28, 43, 45 }))
        symbolic ? set({ 2, 0, 0, 1, 5, 1 }) : set({ 2, 0, 0, 0, 5, 1 });
    else if (inTypes(t, { 12, 19, 24, 29, 35 }))
        symbolic ? set({ 7, 0, 0, 1, 5, 1 }) : set({ 7, 0, 0, 0, 5, 1 });
    else if (t == 13)
        set({ 7, 0, 0, 7, 5, 1 });
    else if (t == 14 || t == 41)
        set({ 7, 0, 0, 2, 5, 1 });
    else if (t == 30 || t == 36)
        set({ 1, 1 });
    else if (t == 31)
        set({ 2, 1, 5 });
    else if (t == 32)
        set({ 1 });
    else if (t == 33 || t == 34)
        set({ 0, 2, 2, 1 });
    else if (t == 37 || t == 39)
        set({ 7, 0, 2, 1, 2 });
    else if (t == 38 || t == 40)
        set({ 7, 2, 0, 2, 1, 2 });
    return kinds;
}

int CheckFieldCharacter(TextLine& line, int field, int character)
{
    const LineTypeRow& row = GetLineTypeRow(line.lineType);
    // The flag decides before the code does: type 1 has codes for fields 1 and 4 but lacks 0x004,
    // so any character is accepted there.
    if (!(row.flags & RowChecksTypedChar) || field < 0 || field >= 16)
        return 1;
    const int code = row.fieldChecks[size_t(field)];
    const bool erase = character == kKeyBackspace || character == kKeyDelete;
    // Tested ahead of the hooks, so an installed check for these codes is never asked about an
    // erase key.
    if (erase && (code == 4 || code == 5 || code == 9 || code == 10))
        return 1;
    if (const CharacterCheck check = engine().hooks.characterCheck(code))
        return check(line, field, character);
    bool handled = false;
    // handled is not evaluated here; the returned value alone decides about the character.
    return S5CharacterCheck(code, line, field, character, handled);
}

namespace {

// The installed check of a code, or the engine's own.
int runLineCheck(int code, BlockSource* document, LineList& list, TextLine& edited, TextLine& stored, int key,
    int previous)
{
    // An installed check replaces the built-in one completely; the two are not chained.
    if (const LineCheck check = engine().hooks.lineCheck(code))
        return check(document, list, edited, stored, key);
    bool handled = false;
    const int result = S5LineCheck(code, document, list, edited, stored, key, handled);
    // A code that the built-in checks do not handle must not alter the outcome, so the caller's
    // value comes back unchanged.
    return handled ? result : previous;
}

} // namespace

int CheckLeftField(BlockSource* document, LineList& list, TextLine& edited, TextLine& stored, int field)
{
    const LineTypeRow& row = GetLineTypeRow(edited.lineType);
    if (!(row.flags & RowChecksLeftField) || field < 0 || field >= 16)
        return 1;
    const int code = row.fieldChecks[size_t(field)];
    // Only for these codes does leaving the field run a line check. In type 2, leaving field 3
    // runs code 4 and leaving field 5 runs code 5; code 22 of type 30 serves typed characters only
    // and passes here.
    const bool lineMeaning = code == 2 || code == 4 || code == 5 || code == 6 || (code >= 7 && code <= 14);
    if (!lineMeaning)
        return 1;
    // No key is involved in leaving a field, so 0 is passed; the 1 lets an unhandled code pass.
    return runLineCheck(code, document, list, edited, stored, 0, 1);
}

// Runs the codes in list order and stops at the first result below 1, which is then returned. A
// later check can therefore rely on the earlier ones having passed.
int CheckLine(BlockSource* document, LineList& list, TextLine& edited, TextLine& stored, int key)
{
    // An unchanged line passes unchecked unless Enter commits it. The comparison covers the whole
    // structure, so a different flag or line type counts as a change just as text does.
    if (key != kKeyEnter && std::memcmp(&edited, &stored, sizeof edited) == 0)
        return 1;
    int result = 1;
    for (int i = 0; i < 16; ++i) {
        // The row is looked up on each pass because the checks receive the line by non-const
        // reference and may give it another type; the walk then continues at the same index of the
        // new row.
        const int code = GetLineTypeRow(edited.lineType).lineChecks[size_t(i)];
        if (code == 1)
            break;
        // Code 3 is stepped over and leaves the result alone. The list 4 5 3 1 of type 2 runs 4,
        // then 5, skips 3 and ends at 1.
        if (code != 3)
            result = runLineCheck(code, document, list, edited, stored, key, result);
        if (result < 1)
            break;
    }
    // Clears the mark only once the checks have passed; a refused line keeps it, and so does one
    // that returned early as unchanged.
    if (result > 0 && edited.lineType != LtUndecodable)
        edited.flags &= uint8_t(~LineUndecodable);
    return result;
}

} // namespace tarlon::stl
