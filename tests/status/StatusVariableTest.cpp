// The row of a status table: operand texts in both modes, the range checks,
// the format names and the value text of every display format.

#include "StatusTestSupport.h"

#include "status/StatusVariable.h"

#include <gtest/gtest.h>

namespace tarlon::status::test {
namespace {

// Checks a single row: reading and showing its operand, the range and format checks, and the
// conversion between value and text. Most tests run a list of cases through one loop, with a trace
// naming the case that failed. The row() helper first switches the fixture's one table to the
// wanted mode and kind, then builds the row on it and types the operand, because the same text can
// be valid in one mode or kind and refused in another.
class StatusVariableTest : public testing::Test
{
protected:
    StatusVariable row(const char* operand, bool s7 = false, int kind = kind::kLogger)
    {
        table.SetS7Mode(s7);
        table.SetKind(kind);
        StatusVariable r(&table);
        r.SetOperandText(operand);
        return r;
    }

    // Declared before the table, so the keywords are in force before the table is built and until
    // after it is destroyed.
    PackScope pack;
    StatusTable table;
};

// One typed operand and the fields it must fill; parts the operand lacks are 0. "DB 10" only
// selects a block, so db is 10 and number 0, while "DB10.DBW4" fills both, db 10 and number 4.
struct OperandCase
{
    const char* text;
    bool s7;
    int area;
    int number;
    int bit;
    int db;
    // The number is right-aligned to three places after a two-place keyword and a blank, so 12
    // shows as "EW  12", and four digits simply run longer, as in "SY 4095". Number and bit are
    // aligned together: "A    4.3" and "D   3.15" are both eight characters long.
    const char* shown;
};

TEST_F(StatusVariableTest, OperandTextsParseAndShow)
{
    // Blanks and letter case do not matter to the parser: "e w 1 2" is EW 12. In S7 mode a data
    // operand may stand without its block; "DBW 6" then has db 0 and shows in the short form.
    const OperandCase cases[] = {
        { "EW 12", false, area::kInputWord, 12, 0, 0, "EW  12" },
        { "e w 1 2", false, area::kInputWord, 12, 0, 0, "EW  12" },
        { "ew12", false, area::kInputWord, 12, 0, 0, "EW  12" },
        { "A 4.3", false, area::kOutputBit, 4, 3, 0, "A    4.3" },
        { "MD 8", false, area::kFlagDoubleWord, 8, 0, 0, "MD   8" },
        { "T 5", false, area::kTimer, 5, 0, 0, "T    5" },
        { "Z 17", false, area::kCounter, 17, 0, 0, "Z   17" },
        { "DW 3", false, area::kDataWord, 3, 0, 0, "DW   3" },
        { "DL 3", false, area::kDataHighByte, 3, 0, 0, "DL   3" },
        { "DR 3", false, area::kDataLowByte, 3, 0, 0, "DR   3" },
        { "D 3.15", false, area::kDataBit, 3, 15, 0, "D   3.15" },
        { "S 100.7", false, area::kSFlagBit, 100, 7, 0, "S  100.7" },
        { "SY 4095", false, area::kSFlagByte, 4095, 0, 0, "SY 4095" },
        { "DB 10", false, area::kDbSelect, 0, 0, 10, "DB  10" },
        { "DX 7", false, area::kDxSelect, 0, 0, 7, "DX   7" },
        { "DB 10", true, area::kDbSelect, 0, 0, 10, "DB  10" },
        { "DB10.DBW4", true, area::kDataWord, 4, 0, 10, "DB  10.DBW   4" },
        { "DB 2.DBD 8", true, area::kDataDoubleWord, 8, 0, 2, "DB   2.DBD   8" },
        { "DB 2.DBB 9", true, area::kDataLowByte, 9, 0, 2, "DB   2.DBB   9" },
        { "DB 2.DBI 6.12", true, area::kDataBit, 6, 12, 2, "DB   2.DBI   6.12" },
        { "DBW 6", true, area::kDataWord, 6, 0, 0, "DW   6" },
        { "EW 1000", true, area::kInputWord, 1000, 0, 0, "EW 1000" },
    };
    for (const OperandCase& c : cases) {
        SCOPED_TRACE(c.text);
        StatusVariable r = row(c.text, c.s7);
        EXPECT_EQ(r.Area(), c.area);
        EXPECT_EQ(r.number, c.number);
        EXPECT_EQ(r.bit, c.bit);
        EXPECT_EQ(r.dbNumber, c.db);
        EXPECT_EQ(r.OperandText(), c.shown);
        EXPECT_EQ(r.changed, 1);
        EXPECT_EQ(r.CheckOperandText(c.text), 1);
        // What the grid shows reads back as the same row.
        StatusVariable again = row(r.OperandText().c_str(), c.s7);
        // For "DBW 6" this also proves that the short form "DW   6" is accepted in S7 mode.
        EXPECT_EQ(again.Area(), c.area);
        EXPECT_EQ(again.number, c.number);
        EXPECT_EQ(again.dbNumber, c.db);
    }
}

struct CheckCase
{
    const char* text;
    bool s7;
    int kind;
    int valid;
};

TEST_F(StatusVariableTest, OperandCheckKeepsToTheRangesOfTheFamilyAndTheTableKind)
{
    // A word needs two bytes, so with byte 127 as the last input "EW 126" fits and "EW 127" does
    // not, though "EB 127" does. In S7 mode "MW 65534" ends on byte 65535. A force table accepts
    // outputs only. Blanks count as valid, since they clear the operand, but an empty text does
    // not.
    const CheckCase cases[] = {
        { "EW 126", false, kind::kLogger, 1 },
        { "EW 127", false, kind::kLogger, 0 },
        { "EB 127", false, kind::kLogger, 1 },
        { "E 127.8", false, kind::kLogger, 0 },
        { "D 4095.15", false, kind::kLogger, 1 },
        { "DW 4095", false, kind::kLogger, 0 },
        { "MW 65534", true, kind::kLogger, 1 },
        { "MW 70000", true, kind::kLogger, 0 },
        { "DL 1", true, kind::kLogger, 0 },
        { "SW 0", true, kind::kLogger, 1 },
        { "SW 2", true, kind::kLogger, 0 },
        { "DX 1", true, kind::kLogger, 0 },
        { "DB 2.DBI 6.15", true, kind::kLogger, 1 },
        { "DB 2.MW 6", true, kind::kLogger, 0 },
        { "MW 10", false, kind::kForce, 0 },
        { "AW 10", false, kind::kForce, 1 },
        { "AD 10", false, kind::kForce, 1 },
        { "   ", false, kind::kLogger, 1 },
        { "", false, kind::kLogger, 0 },
        { "XY 3", false, kind::kLogger, 0 },
        { "EW", false, kind::kLogger, 0 },
        { "E 3.", false, kind::kLogger, 0 },
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The row itself has no operand; the check judges the text it is given by the mode and
        // kind of the table.
        StatusVariable r = row("", c.s7, c.kind);
        EXPECT_EQ(r.CheckOperandText(c.text), c.valid);
    }
}

// The operands are read in the keywords of the pack in force, also when
// another pack comes to stand where the one before stood: the status table
// of an English program started after a German one in the same process
// refused "Q 5.1" with the German keywords it had kept.
TEST_F(StatusVariableTest, OperandsAreReadInTheKeywordsOfThePackLoadedNow)
{
    // One pack object is loaded again for each language, so its address stays the same while its
    // keywords change. Keywords kept by the address of the pack would go stale here.
    platform::ResourcePack same;
    const platform::ScopedResourcePack current(&same);
    const struct
    {
        const char* library;
        int german;
        // The German pack comes twice, so the change is tested in both directions.
        int international;
    } packs[] = { { "tarlonger.dll", 1, 0 }, { "tarloneng.dll", 0, 1 }, { "tarlonger.dll", 1, 0 } };
    for (const auto& p : packs) {
        SCOPED_TRACE(p.library);
        ASSERT_EQ(same.load(p.library), platform::ResourcePack::Status::Loaded) << same.error();
        StatusVariable r = row("");
        EXPECT_EQ(r.CheckOperandText("A 5.1"), p.german);
        EXPECT_EQ(r.CheckOperandText("Q 5.1"), p.international);
    }
}

TEST_F(StatusVariableTest, ABitOperandAlwaysShowsTheBitPatternAndBlanksLeaveNoOperand)
{
    StatusVariable r = row("MW 4");
    r.SetFormatText("KF");
    ASSERT_EQ(r.Format(), format::kKF);
    r.SetOperandText("M 4.1");
    EXPECT_EQ(r.Format(), format::kKM);

    r.SetOperandText("   ");
    EXPECT_EQ(r.Area(), area::kNone);

    // The same operand typed again changes nothing; a new format does.
    StatusVariable same = row("MW 4");
    // row() has already set the mark by typing the operand, so it is cleared to show whether the
    // next call sets it again.
    same.changed = 0;
    same.SetOperandText("mw4");
    EXPECT_EQ(same.changed, 0);
    same.SetFormatText("KH");
    EXPECT_EQ(same.changed, 1);
}

TEST_F(StatusVariableTest, FormatNamesSuitTheirWidths)
{
    struct Case
    {
        const char* operand;
        const char* format;
        int kind;
        int accepted;
    };
    // The width of the operand decides: KM fits a word but not a double word, KG the reverse, and
    // a single bit refuses KH. A block select accepts even "xx", so the name is not checked there.
    const Case cases[] = {
        { "MW 2", "KH", kind::kLogger, 1 },
        { "M 2.0", "KH", kind::kLogger, 0 },
        { "MD 2", "KM", kind::kLogger, 0 },
        { "MD 2", "KG", kind::kLogger, 1 },
        { "MW 2", "KG", kind::kLogger, 0 },
        { "MB 2", "KB", kind::kLogger, 1 },
        { "MW 2", "KT", kind::kLogger, 1 },
        { "AW 2", "KT", kind::kForce, 0 },
        { "AW 2", "KZ", kind::kForce, 0 },
        { "MW 2", "xx", kind::kLogger, 0 },
        { "DB 3", "xx", kind::kLogger, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.operand) + " " + c.format);
        StatusVariable r = row(c.operand, false, c.kind);
        EXPECT_EQ(r.CheckConstant(c.format), c.accepted);
    }
    // The time and counter formats exclude each other.
    StatusVariable t = row("MW 2");
    // "MW 2" takes KZ on a fresh row, as the value cases below show; it is the KT already set that
    // makes the check refuse it.
    t.SetFormatText("KT");
    EXPECT_EQ(t.CheckConstant("KZ"), 0);
    // A force table does not take them at all.
    StatusVariable f = row("AW 2", false, kind::kForce);
    f.SetFormatText("KT");
    EXPECT_EQ(f.Format(), format::kNone);
}

// Used in both directions: one test sets the value and expects the text, the other types the text
// and expects the value.
struct ValueCase
{
    const char* operand;
    const char* format;
    uint32_t value;
    const char* text;
    bool s7 = false;
};

TEST_F(StatusVariableTest, ValuesShowInEveryFormat)
{
    // KT and KZ depend on the operand. For a timer the lower 12 bits are binary: 0x2123 gives
    // 0x123 = 291 and the digit 2 above them follows the point, "291.2". For a flag word the same
    // bits are decimal digits, "123.2". A digit above 9, as in 0x012A, shows question marks.
    const ValueCase cases[] = {
        { "MW 2", "KH", 0x12AB, "12AB" },
        { "MB 2", "KH", 0x12AB, "AB" },
        { "M 2.1", "KH", 0x3, "1" },
        { "MD 2", "KH", 0x1234ABCD, "1234ABCD" },
        { "MW 2", "KM", 0x0F0F, "00001111 00001111" },
        { "MB 2", "KM", 0xA5, "10100101" },
        { "MW 2", "KC", 0x4100, "A " },
        { "MD 2", "KC", 0x41424344, "ABCD" },
        { "MB 2", "KY", 7, "007" },
        { "MW 2", "KY", 0x0102, "001,002" },
        { "MD 2", "KY", 0x01020304, "001,002,003,004" },
        { "MW 2", "KF", 0xFFFF, "-00001" },
        { "MB 2", "KF", 0xFF, "-00001" },
        { "T 2", "KT", 0x2123, "291.2" },
        { "MW 2", "KT", 0x2123, "123.2" },
        { "MW 2", "KT", 0x512A, "???.?" },
        { "Z 2", "KZ", 0x0123, "291" },
        { "MW 2", "KZ", 0x0045, "045" },
        { "MW 2", "KZ", 0x012A, "???" },
        { "MB 2", "KB", 0x1FE, "254" },
        { "MD 2", "KD", 0xFFFFFFFF, "-1" },
        { "MD 2", "KG", 0x3FC00000, "1.5", true },
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(std::string(c.operand) + " " + c.format);
        StatusVariable r = row(c.operand, c.s7);
        r.SetFormatText(c.format);
        // Set directly, without the text parser, so a value may be wider than its operand. Only
        // the low part shows: 0x12AB in a byte gives "AB", and 0x3 in a bit gives "1".
        r.value = c.value;
        EXPECT_EQ(r.ValueToText(), c.text);
    }
}

TEST_F(StatusVariableTest, ValueTextsParseBackInTheirFormat)
{
    // Negative numbers are stored in the width of the operand: "-1" in a byte becomes 0xFF, not
    // 0xFFFFFFFF.
    const ValueCase cases[] = {
        { "MW 2", "KH", 0x12AB, "12ab" },
        { "MD 2", "KH", 0x1234ABCD, "1234 ABCD" },
        { "MW 2", "KM", 0x0F0F, "00001111 00001111" },
        { "MD 2", "KY", 0x01020304, "1,2,3,4" },
        { "MW 2", "KC", 0x4142, "AB" },
        { "MB 2", "KF", 0xFF, "-1" },
        { "T 2", "KT", 0x2123, "291.2" },
        { "Z 2", "KZ", 0x0123, "291" },
        { "MB 2", "KB", 254, "254" },
        { "MD 2", "KD", 0xFFFFFFFE, "-2" },
        { "MD 2", "KG", 0x3FC00000, "1.5", true },
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(std::string(c.operand) + " " + c.format + " " + c.text);
        StatusVariable r = row(c.operand, c.s7);
        r.SetFormatText(c.format);
        // Typing the operand and format has set the mark; cleared here, it can only come from the
        // value.
        r.changed = 0;
        r.SetValueText(c.text);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.changed, 1);
    }
    // A text the format refuses keeps the value.
    StatusVariable r = row("MW 2");
    r.SetFormatText("KF");
    r.value = 7;
    // 99999 does not fit into the 16 bits of a word, so the 7 must stay.
    r.SetValueText("99999");
    EXPECT_EQ(r.value, 7u);
}

TEST_F(StatusVariableTest, FloatValuesOfTheLimitsStayInRange)
{
    // The double-word limit 4294967295 is beyond a signed 32-bit number; it
    // is taken modulo 2^32 and shows as the all-ones pattern.
    StatusVariable d = row("MD 4");
    d.SetFormatText("KH");
    EXPECT_EQ(d.FormatFloatValue(4294967295.0), "FFFFFFFF");
    // 1e30 is beyond any 64-bit integer, and C++ does not define such a conversion. It must show
    // the same text as 9.2e18, which lies just below 2^63.
    EXPECT_EQ(d.FormatFloatValue(1e30), d.FormatFloatValue(9.2e18));
    // The fraction is cut off, not rounded: -32767.9 gives -32767. Parsed back, -32767 is returned
    // as its unsigned 16-bit pattern, 65536 - 32767 = 32769.
    StatusVariable w = row("MW 4");
    w.SetFormatText("KF");
    EXPECT_EQ(w.FormatFloatValue(-32767.9), "-32767");
    // A word keeps its 16 bits; the chart reads them by the format.
    EXPECT_FLOAT_EQ(w.ParseValueAsFloat("-32767"), 32769.0f);
    EXPECT_EQ(w.value, 0u) << "the row is left as it was";
}

} // namespace
} // namespace tarlon::status::test
