// The interfaces of real MC7 blocks that came back otherwise than they
// were: each case a small block made from the bytes the real block holds,
// listed and compiled back byte for byte, and again after each of its
// declaration lines was typed again as a person retypes it; each saved
// twice.

#include "S7MultiInstanceFixture.h"
#include "S7TestSupport.h"

#include "stl/ConstantFormats.h"
#include "stl/FrontDoor.h"
#include "stl/LineEdits.h"
#include "stl/LineTypes.h"
#include "stl/S7Compiler.h"
#include "stl/TextScan.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

using namespace tarlon;
using namespace tarlon::stl;
using namespace tarlon::stl::test;

namespace {

struct InterfaceCase
{
    const char* name;
    uint8_t type;
    uint16_t number;
    std::vector<uint8_t> code; // a data block's data area
    std::vector<uint8_t> interface;
    std::vector<uint8_t> table;
    uint16_t localData;
    std::vector<std::string> shown; // texts the listing shows, in this order
    const char* declarations = nullptr; // the documentation block's text
    uint16_t called = 0; // an FB the block calls, with these entries
    std::vector<uint8_t> calledEntries = {};
};

const std::vector<uint8_t> kJustBlockEnd = { 0x65, 0x00 };
const std::vector<uint8_t> kNoNetworkTable = { 0x00, 0x00, 0x00, 0x00 };

// Instances within instances, as the structures of the interface carry
// them: FB 80 keeps a STRUCT, an instance of FB 81 (whose structure holds an
// instance of FB 82, whose structure holds an ARRAY and an instance of FB
// 83), an ARRAY OF STRUCT and an INT behind them.
std::vector<uint8_t> nestedStructure(int levels)
{
    // The innermost: IN INT.
    std::vector<uint8_t> inner = { S7Struct, SectionStat, 1, S7Int, SectionIn };
    for (int level = levels - 1; level >= 1; --level) {
        std::vector<uint8_t> outer = { S7Struct, SectionStat, 3, S7Bool, SectionIn, S7FbInstance, SectionStat,
            uint8_t(81 + level) };
        outer.insert(outer.end(), inner.begin(), inner.end());
        outer.insert(outer.end(), { S7Array, SectionStat, 1, 0x01, 0x00, 0x03, 0x00, S7Int, SectionStat });
        inner = outer;
    }
    return inner;
}

std::vector<uint8_t> nestedEntries(int levels, bool temp)
{
    std::vector<uint8_t> e = { S7Struct, SectionStat, 2, S7Int, SectionStat, S7Bool, SectionStat, //
        S7FbInstance, SectionStat, 81 };
    const std::vector<uint8_t> s = nestedStructure(levels);
    e.insert(e.end(), s.begin(), s.end());
    e.insert(e.end(), { S7Array, SectionStat, 1, 0x01, 0x00, 0x02, 0x00, S7Struct, SectionStat, 2, S7Int, SectionStat, S7Int,
                          SectionStat, S7Int, SectionStat });
    if (temp)
        e.insert(e.end(), { S7Int, SectionTemp });
    return e;
}

// FB 81's call of its instance of FB 82 (at 2.0): b := M 1.0.
std::vector<uint8_t> innerCallCode()
{
    return memberCallCode(14, 0, { 0x80, 0x01, 0x79, 0xDA, 0x00, 0x10 }, { 0xFE, 0x0A, 0x00, 0x10, 0x75, 0x52 }, {});
}

std::vector<InterfaceCase> interfaceCases()
{
    std::vector<InterfaceCase> cases;
    // Local data: an IEC date and time family holds 2 bytes more than its
    // temporary variables reach.
    cases.push_back({ "FC 120: DATE_AND_TIME IN, TEMP up to 14, local data 16", 244, 120, kJustBlockEnd,
        mc7Interface(0x01, 0, { S7DateAndTime, SectionIn, S7DateAndTime, SectionTemp, S7Dword, SectionTemp, S7Int, SectionTemp }, {}),
        kNoNetworkTable, 16, {} });
    cases.push_back({ "FC 121: DATE_AND_TIME RET_VAL, TEMP up to 10, local data 12", 244, 121, kJustBlockEnd,
        mc7Interface(0x01, 0, { S7Int, SectionIn, S7DateAndTime, SectionReturn, S7Dword, SectionTemp, S7Dword, SectionTemp,
                                  S7Int, SectionTemp },
            {}),
        kNoNetworkTable, 12, {} });
    cases.push_back({ "FC 122: DATE_AND_TIME IN and RET_VAL, TEMP up to 12, local data 14", 244, 122, kJustBlockEnd,
        mc7Interface(0x01, 0, { S7DateAndTime, SectionIn, S7DateAndTime, SectionReturn, S7Dword, SectionTemp, S7Dword, SectionTemp,
                                  S7Dword, SectionTemp },
            {}),
        kNoNetworkTable, 14, {} });
    // The start-value part of a data block's interface holds more than its
    // entries' start values: the length in the head's bytes 5-6 stays.
    cases.push_back({ "DB 30: head 0C 00, 12 bytes of start values where the entries give 4", 1, 30,
        { 0x04, 0xE2, 0x09, 0xC4, 0x00, 0x00 },
        mc7Interface(kInterfaceGlobalDb, 30,
            { S7Struct, SectionStat, 3, S7Int, SectionStat | kKindHasValue, S7Word, SectionStat | kKindHasValue, S7S5Time,
                SectionStat },
            { 0xE2, 0x04, 0xC4, 0x09, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x16 }),
        {}, 0, { "1250" } });
    cases.push_back({ "DB 31, an SFB's instance: head 07 00, 7 bytes of start values where the entries give none", 1, 31,
        std::vector<uint8_t>(12, 0),
        mc7Interface(kInterfaceSfbInstance, 4,
            { S7Bool, SectionIn, S7Time, SectionIn, S7Bool, SectionOut, S7Time, SectionOut },
            { 0x01, 0xE8, 0x03, 0x00, 0x00, 0x05, 0x00 }),
        {}, 0, { "000.0", "002.0", "006.0", "008.0" } });
    // Multi-instances: the type, the block number (low byte first), a zero
    // byte and the size of the instance (low byte first), six bytes with no
    // structure behind them.
    const std::vector<uint8_t> instances = { S7Int, SectionStat, //
        S7SfbInstance, 0x0C, 0x00, 0x00, 0x1A, 0x00, // 2.0, SFB 12 of 26 bytes
        S7Int, SectionStat, // 28.0
        S7SfbInstance, 0x04, 0x00, 0x00, 0x16, 0x00, // 30.0, SFB 4 of 22 bytes
        S7SfbInstance, 0x34, 0x00, 0x00, 0x1C, 0x00, // 52.0, SFB 52 of 28 bytes
        S7FbInstance, 0x29, 0x00, 0x00, 0x7E, 0x00, // 80.0, FB 41 of 126 bytes
        S7Int, SectionStat }; // 206.0
    const std::vector<std::string> instancesShown
        = { "002.0", "SFB   12", "028.0", "030.0", "SFB    4", "052.0", "SFB   52", "080.0", "FB    41", "206.0" };
    cases.push_back({ "FB 50: instances of SFB 12, SFB 4, SFB 52 and FB 41 list with their numbers", 8, 50, kJustBlockEnd,
        mc7Interface(0x01, 0, instances, {}), kNoNetworkTable, 0, instancesShown });
    cases.push_back({ "DB 50, FB 50's instance: its instances list with their numbers and it keeps its data area", 1, 50,
        std::vector<uint8_t>(208, 0x11), mc7Interface(kInterfaceFbInstance, 50, instances, {}), {}, 0, instancesShown });
    {
        // Start values of CHAR, STRING and REAL (low byte first in the value
        // area), and REAL constants in the code, each of awkward value: ln 10,
        // 1/3, 0.1, the smallest and the largest normal value, the smallest
        // denormal, the largest denormal, 1 + 2^-23, 2^24 - 1, -0.
        const uint32_t reals[] = { 0x40135D8E, 0x3EAAAAAB, 0x3DCCCCCD, 0x00800000, 0x7F7FFFFF, 0x00000001, 0x007FFFFF,
            0x3F800001, 0x4B7FFFFF, 0x80000000 };
        std::vector<uint8_t> entries = { S7Char, SectionIn | kKindHasValue, S7String, SectionIn | kKindHasValue, 4, S7Char,
            SectionStat | kKindHasValue };
        std::vector<uint8_t> values = { 'A', 0x04, 0x02, 'h', 'i', 0x00, 0x00, 0x27 };
        // A STRING[40] whose start value fills it.
        const std::string fox = "The quick brown fox jumps over the dog.!";
        entries.insert(entries.end(), { S7String, SectionStat | kKindHasValue, 40 });
        values.insert(values.end(), { 40, 40 });
        values.insert(values.end(), fox.begin(), fox.end());
        std::vector<uint8_t> code;
        for (const uint32_t r : reals) {
            entries.insert(entries.end(), { S7Real, SectionStat | kKindHasValue });
            values.insert(values.end(), { uint8_t(r), uint8_t(r >> 8), uint8_t(r >> 16), uint8_t(r >> 24) });
            code.insert(code.end(), { 0x38, 0x01, uint8_t(r >> 24), uint8_t(r >> 16), uint8_t(r >> 8), uint8_t(r) });
        }
        code.insert(code.end(), kJustBlockEnd.begin(), kJustBlockEnd.end());
        std::vector<uint8_t> table = { 0x01, 0x00 };
        putLe16(table, unsigned(code.size() - 2));
        table.insert(table.end(), { 0x00, 0x00 });
        cases.push_back({ "FB 60: CHAR, STRING and REAL start values, REAL constants", 8, 60, code,
            mc7Interface(0x01, 0, entries, values), table, 0, { "65", "'hi'", "39", "'The quick" } });
    }
    {
        // DB 32: CHAR and STRING start values, the data area holding other
        // current values.
        const std::string fox = "The quick brown fox jumps over the dog.!";
        std::vector<uint8_t> values = { 'x', 40, 40 };
        values.insert(values.end(), fox.begin(), fox.end());
        values.push_back('y');
        std::vector<uint8_t> data = { 'a', 0x00, 40, 3, 'd', 'o', 'g' };
        data.resize(44, 0);
        data[44 - 2] = 'b';
        cases.push_back({ "DB 32: CHAR and STRING start values and other current values", 1, 32, data,
            mc7Interface(kInterfaceGlobalDb, 32,
                { S7Struct, SectionStat, 3, S7Char, SectionStat | kKindHasValue, S7String, SectionStat | kKindHasValue, 40,
                    S7Char, SectionStat | kKindHasValue },
                values),
            {}, 0, { "120", "'The quick", "121" } });
    }
    // Instances within instances, two and three levels deep, with a STRUCT
    // and an ARRAY beside them: FB 80, its instance DB 80, and FB 81, whose
    // call of its inner instance keeps its name.
    for (const int levels : { 2, 3 }) {
        // FB 81's instance takes 10 bytes with two levels, 18 with three.
        const std::vector<std::string> shown = levels == 2
            ? std::vector<std::string> { "000.0", "004.0", "FB    81", "014.0", "022.0" }
            : std::vector<std::string> { "000.0", "004.0", "FB    81", "022.0", "030.0" };
        cases.push_back({ levels == 2 ? "FB 80, two levels" : "FB 80, three levels", 8, 80, kJustBlockEnd,
            mc7Interface(0x01, 0, nestedEntries(levels, true), {}), kNoNetworkTable, 2, shown });
        std::vector<uint8_t> data(levels == 2 ? 24 : 32);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = uint8_t(0xA0 + i);
        cases.push_back({ levels == 2 ? "DB 80, two levels" : "DB 80, three levels", 1, 80, data,
            mc7Interface(kInterfaceFbInstance, 80, nestedEntries(levels, false), {}), {}, 0, shown });
    }
    {
        std::vector<uint8_t> entries = { S7Int, SectionIn, S7FbInstance, SectionStat, 82 };
        const std::vector<uint8_t> s = nestedStructure(2);
        entries.insert(entries.end(), s.begin(), s.end());
        const std::vector<uint8_t> code = innerCallCode();
        std::vector<uint8_t> table = { 0x01, 0x00 };
        putLe16(table, unsigned(code.size() - 2));
        table.insert(table.end(), { 0x00, 0x00 });
        cases.push_back({ "FB 81: the call of its instance of FB 82, which holds an instance of FB 83", 8, 81, code,
            mc7Interface(0x01, 0, entries, {}), table, 6, { "CALL #inner", "M   1.0" },
            "\r\nVAR_INPUT\r\n  x : INT ;\t\r\nEND_VAR\r\nVAR\r\n  inner : FB 82 ;\t\r\nEND_VAR\r\n",
            82, std::vector<uint8_t>(s.begin() + 3, s.end()) });
    }
    {
        // The same nesting with instance entries of six bytes: FB 92 keeps an
        // instance of FB 91 (10 bytes), which keeps one of FB 90 (2 bytes)
        // and calls it.
        const std::vector<uint8_t> fb90 = { S7Int, SectionIn };
        const std::vector<uint8_t> fb91 = { S7Bool, SectionIn, S7FbInstance, 90, 0x00, 0x00, 0x02, 0x00, S7Array, SectionStat,
            1, 0x01, 0x00, 0x03, 0x00, S7Int, SectionStat };
        std::vector<uint8_t> fb92 = { S7Struct, SectionStat, 2, S7Int, SectionStat, S7Bool, SectionStat, //
            S7FbInstance, 91, 0x00, 0x00, 0x0A, 0x00, //
            S7Array, SectionStat, 1, 0x01, 0x00, 0x02, 0x00, S7Struct, SectionStat, 2, S7Int, SectionStat, S7Int, SectionStat, //
            S7Int, SectionStat };
        const std::vector<std::string> shown = { "000.0", "004.0", "FB    91", "014.0", "022.0" };
        std::vector<uint8_t> data(24);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = uint8_t(0xB0 + i);
        cases.push_back({ "DB 92, instance entries of six bytes", 1, 92, data, mc7Interface(kInterfaceFbInstance, 92, fb92, {}),
            {}, 0, shown });
        fb92.insert(fb92.end(), { S7Int, SectionTemp });
        cases.push_back({ "FB 92, instance entries of six bytes", 8, 92, kJustBlockEnd, mc7Interface(0x01, 0, fb92, {}),
            kNoNetworkTable, 2, shown });
        // CALL #inner (a := MW 10): T DIW [AR2,P#2.0], +AR2 P#2.0, UC FB 90.
        const std::vector<uint8_t> code = memberCallCode(14, 0, { 0x12, 0x0A, 0xBE, 0x5E, 0x00, 0x10 },
            { 0xFE, 0x0A, 0x00, 0x10, 0x75, 0x5A }, {});
        std::vector<uint8_t> table = { 0x01, 0x00 };
        putLe16(table, unsigned(code.size() - 2));
        table.insert(table.end(), { 0x00, 0x00 });
        cases.push_back({ "FB 91: the call of its six-byte instance of FB 90", 8, 91, code, mc7Interface(0x01, 0, fb91, {}), table,
            6, { "002.0", "FB    90", "CALL #inner", "MW  10" },
            "\r\nVAR_INPUT\r\n  b : BOOL ;\t\r\nEND_VAR\r\nVAR\r\n  inner : FB 90 ;\t\r\n  r : ARRAY [1..3] OF INT ;\t\r\nEND_VAR\r\n",
            90, fb90 });
    }
    return cases;
}

class S7RealInterfaceCases : public S7BlockTest
{
protected:
    enum class Path {
        Listed,
        Retyped, // each declaration line and each statement with a REAL constant typed again, checked and taken by the editor
    };

    void expectBack(const InterfaceCase& c, Path path)
    {
        const std::vector<uint8_t> image = mc7Block(c.type, c.number, c.code, c.interface, c.table, c.localData);
        program.put(c.type, c.number, image);
        if (c.called)
            program.put(8, c.called, mc7Image(8, c.called, kJustBlockEnd, c.calledEntries, {}, {}, {}, 0));
        if (c.declarations)
            program.put(c.type == 8 ? 13 : 6, c.number, documentationImage(c.type == 8 ? 13 : 6, c.number, c.declarations));
        LineListPtr lines = list(c.type, c.number);
        ASSERT_TRUE(lines);
        const BlockKey key = keyOf(c.type, c.number);
        SCOPED_TRACE(path == Path::Listed ? "listed" : "typed again");
        if (path == Path::Listed)
            expectShownInOrder(*lines, c.shown);
        if (path == Path::Retyped) {
            int typed = 0;
            for (TextLine& line : *lines) {
                const bool real = line.lineType == LtS7Statement && line.code[0] == 0x38 && line.code[1] == 0x01;
                if (!IsDeclarationLine(line) && !real)
                    continue;
                ++typed;
                TextLine edited = line;
                std::memset(edited.code, 0, sizeof edited.code);
                edited.codeLength = 0;
                ASSERT_EQ(CheckLine(&program, *lines, edited, line, 0), 1) << field(line, 0, kLineWidth);
                ASSERT_NE(ApplyLineEdit(MakeFormatContext(&program, key), *lines, edited, line, 0, 0), 0);
            }
            EXPECT_GT(typed, 0);
        }
        ASSERT_EQ(LinesToBlock(*lines, &program, key), 1);
        const std::vector<uint8_t> again = stored(c.type, c.number);
        const Mc7Segments want = SplitMc7Image(image);
        const Mc7Segments got = SplitMc7Image(again);
        EXPECT_EQ(hexBytes(got.interface), hexBytes(want.interface)) << "interface";
        EXPECT_EQ(hexBytes(got.code), hexBytes(want.code)) << "code";
        EXPECT_EQ(hexBytes(again), hexBytes(image));
        ASSERT_EQ(LinesToBlock(*lines, &program, key), 1);
        EXPECT_EQ(hexBytes(stored(c.type, c.number)), hexBytes(image)) << "saved twice";
    }
};

} // namespace

TEST_F(S7RealInterfaceCases, ListedRetypedAndCompiledBackByteForByte)
{
    for (const InterfaceCase& c : interfaceCases()) {
        SCOPED_TRACE(c.name);
        expectBack(c, Path::Listed);
        expectBack(c, Path::Retyped);
    }
}

// Local data kept only while nothing that needs it changes: a TEMP INT made
// a DATE_AND_TIME reaches 20 bytes, and the block gets them.
TEST_F(S7RealInterfaceCases, ChangedDeclarationsGetTheLocalDataTheyNeed)
{
    const InterfaceCase c = interfaceCases().front();
    program.put(c.type, c.number, mc7Block(c.type, c.number, c.code, c.interface, c.table, c.localData));
    LineListPtr lines = list(c.type, c.number);
    ASSERT_TRUE(lines);
    auto last = std::find_if(lines->rbegin(), lines->rend(), [](const TextLine& l) { return IsDeclarationLine(l); });
    ASSERT_NE(last, lines->rend());
    ASSERT_EQ(last->paramType, S7Int);
    last->paramType = S7DateAndTime;
    ASSERT_EQ(LinesToBlock(*lines, &program, keyOf(c.type, c.number)), 1);
    const std::vector<uint8_t> image = stored(c.type, c.number);
    ASSERT_GE(image.size(), 34u);
    EXPECT_EQ(image[32] << 8 | image[33], 20);
}

// A REAL's text reads back into its own four bytes, with seven significant
// digits where they do; numbers beyond the largest REAL are refused, those
// that round to it taken.
TEST(S7RealText, ReadsBackIntoItsOwnBytes)
{
    const struct
    {
        uint32_t bits;
        const char* text;
    } shown[] = { { 0x3F800000, "+1.000000e+000" }, { 0x3DCCCCCD, "+1.000000e-001" }, { 0x40135D8E, "+2.3025851e+000" },
        { 0x3EAAAAAB, "+3.3333334e-001" }, { 0x7F7FFFFF, "+3.4028235e+038" }, { 0x00000001, "+1.401298e-045" },
        { 0x80000000, "-0.000000e+000" }, { 0xBF800001, "-1.0000001e+000" } };
    for (const auto& s : shown) {
        SCOPED_TRACE(s.text);
        EXPECT_EQ(FormatS7Real(std::bit_cast<float>(s.bits)), s.text);
        double read = 0;
        ASSERT_TRUE(parseDouble(s.text, read));
        const std::optional<float> back = S7RealOf(read);
        ASSERT_TRUE(back);
        EXPECT_EQ(std::bit_cast<uint32_t>(*back), s.bits);
    }
    // Every 65,537th bit pattern of the finite REALs.
    for (uint64_t bits = 0; bits <= 0xFFFFFFFF; bits += 65537) {
        const float f = std::bit_cast<float>(uint32_t(bits));
        if (!std::isfinite(f))
            continue;
        double read = 0;
        ASSERT_TRUE(parseDouble(FormatS7Real(f), read));
        const std::optional<float> back = S7RealOf(read);
        ASSERT_TRUE(back) << bits;
        ASSERT_EQ(std::bit_cast<uint32_t>(*back), uint32_t(bits)) << FormatS7Real(f);
    }
    EXPECT_EQ(std::bit_cast<uint32_t>(S7RealOf(3.40282356e38).value()), 0x7F7FFFFFu);
    EXPECT_FALSE(S7RealOf(3.4028236e38));
    EXPECT_FALSE(S7RealOf(-1e39));
    EXPECT_FALSE(S7RealOf(std::numeric_limits<double>::infinity()));
}
