#include "stl/Engine.h"
#include "stl/InstrTable.h"
#include "stl/Messages.h"

#include "platform/ResourcePack.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tarlon::stl;

namespace {

InstrTable tableOf(const std::string& text)
{
    InstrTable t;
    EXPECT_EQ(t.loadText(text), 0) << t.lastError();
    return t;
}

std::string disassemble(const InstrTable& t, std::vector<uint8_t> code, int* length = nullptr)
{
    std::string text;
    uint16_t flags = 0;
    uint32_t cls = 0;
    const int n = t.disassemble(code, text, flags, cls);
    if (length)
        *length = n;
    return n ? text : std::string("<none>");
}

} // namespace

TEST(InstrTable, RangeListsEndWithABlank)
{
    struct Row
    {
        const char* ranges;
        int operand;
        int count;
        uint32_t from0, to0, from1, to1;
    };
    const Row rows[] = {
        { "0-9", 0, 0, 0, 0, 0, 0 }, // no blank after the list: no ranges
        { "0-9 ", 0, 1, 0, 9, 0, 0 },
        { "0-7,10-15 ", 0, 2, 0, 7, 10, 15 },
        { "5 0-255 ", 0, 1, 5, 5, 0, 0 },
        { "5 0-255 ", 1, 1, 0, 255, 0, 0 },
        { "1,2,3,4 ", 0, 4, 1, 1, 2, 2 },
    };
    for (const Row& r : rows) {
        const std::string line = std::string("X|X @A[d] @B[d]|") + r.ranges + "|1000AAAA|0|0";
        auto def = ParseInstrDef(line);
        ASSERT_TRUE(def) << line;
        const OperandDesc& d = def->operands[r.operand];
        EXPECT_EQ(d.rangeCount, r.count) << r.ranges;
        if (r.count >= 1) {
            EXPECT_EQ(d.ranges[0].from, r.from0) << r.ranges;
            EXPECT_EQ(d.ranges[0].to, r.to0) << r.ranges;
        }
        if (r.count >= 2) {
            EXPECT_EQ(d.ranges[1].from, r.from1) << r.ranges;
            EXPECT_EQ(d.ranges[1].to, r.to1) << r.ranges;
        }
    }
}

TEST(InstrTable, FieldsKindsTemplateAndFlags)
{
    auto def = ParseInstrDef("LKB|L KB @A[dh]|0-255 |0010 1000 AAAA AAAA|30|4");
    ASSERT_TRUE(def);
    EXPECT_EQ(def->keyText(), "LKB");
    EXPECT_EQ(def->key[3], '\0');
    EXPECT_EQ(def->key[4], ' ') << "the key field is blank-filled behind its zero byte";
    EXPECT_EQ(def->operandCount, 1);
    EXPECT_EQ(def->operands[0].kind, KindHex4) << "the last recognised kind character counts";
    EXPECT_EQ(def->codeLength, 2) << "blanks in the template are no positions";
    EXPECT_EQ(def->flags, 0x30);
    EXPECT_EQ(def->instrClass, 4u);
    EXPECT_EQ(def->keyByte(), 0x28);

    auto plain = ParseInstrDef("X|X @A|0-3 |0000 00AA|0|0");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->operands[0].kind, KindDecimal16) << "a placeholder without brackets";

    // Operand bits in the first byte count as the lowest bit of their letter
    // number for the byte map: A (1) gives 1, B (2) gives 0.
    auto ab = ParseInstrDef("X|X @A[d] @B[d]|0-1 0-1 |0000 00AB 0000 0000|0|0");
    ASSERT_TRUE(ab);
    EXPECT_EQ(ab->keyByte(), 0x02);
}

TEST(InstrTable, MalformedLinesFailTheWholeLoad)
{
    const char* bad[] = {
        "X|X|0 |00000000|0|", // empty sixth field at the end
        "X|X|0 |00000000|0", // five fields
        "X|X||00000000||", // fields 5 and 6 empty, the last at the end
        "KEYLONGERTHAN16CH|X|0 |00000000|0|0",
        "X|THIS PATTERN IS LONGER THAN 32 CHARACTERS|0 |00000000|0|0",
        "X|X @A @B @C @D @A|0 |00000000|0|0", // a fifth placeholder
        "X|X @E[d]|0 |0000EEEE|0|0", // an operand letter beyond D
        "X|X @A[d]|0 |0000AAAE|0|0", // a template letter beyond D
        "X|X @A[d]|1,2,3,4,5 |0000AAAA|0|0", // a fifth range
        "X|X|0 1 2 3 4 |00000000|0|0", // ranges for a fifth operand
        "X|X|0 |0000000|0|0", // not whole bytes
        "X|X|0 |00000000000000000000000000000000000000000000000000000000000000000000000000000000 00000000|0|0",
        "X|X|0 ||0|0", // no template at all
    };
    for (const char* line : bad) {
        InstrTable t;
        EXPECT_EQ(t.loadText(std::string("OK|OK||11111111|0|0\n") + line + "\n"), -1) << line;
        EXPECT_TRUE(t.empty()) << line;
        EXPECT_NE(t.lastError().find("line 2"), std::string::npos) << t.lastError();
    }
}

TEST(InstrTable, CommentsBlankLinesAndLineEnds)
{
    InstrTable t;
    ASSERT_EQ(t.loadText("; a comment line\r\n"
                         "\r\n"
                         "   \n"
                         "a||c|00000000|e|f ; comment after the fields\r\n"
                         "B|B||11111111|0|0\n"
                         "C|C||11110000|0|0"), // no line end: not read
        0)
        << t.lastError();
    EXPECT_EQ(t.size(), 2u);
    EXPECT_EQ(t.at(0).flags, 0xE);
    EXPECT_EQ(t.at(0).instrClass, 0xFu);

    // A line of 300 characters is read as 255 characters and the rest.
    const auto runs = SplitResourceLines(std::string(300, 'x') + "\n");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].size(), 255u);
    EXPECT_EQ(runs[1].size(), 46u);
    EXPECT_EQ(SplitResourceLines("ab\r\n").size(), 1u);
}

TEST(InstrTable, DisassemblerChoosesAmongNeighboursOfOneFirstByte)
{
    const InstrTable t = tableOf(
        "A|A @A[2]|0-255 |00000001 AAAAAAAA|0|0\n"
        "L|LONG @A[h]|0-65535 |00000001 00000000 AAAAAAAA AAAAAAAA|0|0\n" // longer wins for 01 00
        "E|EQUAL||00000001 00000000|0|0\n" // same length as line 1: the earlier wins
        "X|OTHER||00000010 00000000|0|0\n"
        "H|HIDDEN||00000001 11111111|0|0\n"); // behind another first byte: never found
    int n = 0;
    EXPECT_EQ(disassemble(t, { 0x01, 0x00, 0x12, 0x34 }, &n), "LONG 1234");
    EXPECT_EQ(n, 4);
    EXPECT_EQ(disassemble(t, { 0x01, 0x00 }, &n), "A 00") << "a form longer than the bytes left never matches";
    EXPECT_EQ(n, 2);
    EXPECT_EQ(disassemble(t, { 0x01, 0xFF }), "A FF");
    EXPECT_EQ(disassemble(t, { 0x03, 0x00 }), "<none>");
    EXPECT_EQ(disassemble(t, {}), "<none>");
}

// A statement read again is read as the first time, whatever bytes follow
// it, though the table keeps the texts of the statements it read last.
TEST(InstrTable, AStatementReadAgainReadsAsItsBytesSay)
{
    const InstrTable t = tableOf(
        "A|A @A[2]|0-255 |00000001 AAAAAAAA|0|0\n"
        "L|LONG @A[h]|0-65535 |00000001 00000000 AAAAAAAA AAAAAAAA|0|0\n"
        "K|KG @A[g]|0-65535 |00000010 00000000 AAAAAAAA AAAAAAAA AAAAAAAA AAAAAAAA|0|0\n");
    struct Row
    {
        std::vector<uint8_t> code;
        const char* text;
        int length;
    };
    const Row rows[] = {
        { { 0x01, 0x00, 0x12, 0x34, 0x99 }, "LONG 1234", 4 },
        { { 0x01, 0x00, 0x12, 0x34 }, "LONG 1234", 4 }, // the statement's bytes alone
        { { 0x01, 0x00 }, "A 00", 2 }, // the longer form no longer fits
        { { 0x01, 0x00, 0x12 }, "A 00", 2 },
        { { 0x01, 0x00, 0x12, 0x35 }, "LONG 1235", 4 },
        { { 0x01, 0x00, 0x12, 0x34, 0x00 }, "LONG 1234", 4 },
        { { 0x01, 0x05, 0x12, 0x34 }, "A 05", 2 },
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const Row& row : rows) {
            int n = 0;
            EXPECT_EQ(disassemble(t, row.code, &n), row.text) << pass << " " << row.text;
            EXPECT_EQ(n, row.length) << pass << " " << row.text;
        }
    }
    // A constant shown by the mode of the program: switching the mode
    // shows it anew.
    EngineContext context;
    ScopedEngineContext scope(context);
    const std::vector<uint8_t> kg { 0x02, 0x00, 0x3F, 0x80, 0x00, 0x00 };
    context.settings.s7Mode = false;
    const std::string s5 = disassemble(t, kg);
    context.settings.s7Mode = true;
    const std::string s7 = disassemble(t, kg);
    EXPECT_NE(s5, s7);
    EXPECT_EQ(disassemble(t, kg), s7);
    context.settings.s7Mode = false;
    EXPECT_EQ(disassemble(t, kg), s5);
}

TEST(InstrTable, AssemblerNormalisesAndPrefersLongerKeys)
{
    EngineContext context;
    ScopedEngineContext scope(context);
    InstrTable t = tableOf(
        "LKB|L    KB @A[c]|0-255 |00101000 AAAAAAAA|0|0\n"
        "L|L    @A[h]|0-255 |11111111 AAAAAAAA|0|0\n"
        "LKH|L    KH @A[h]|0-65535 |00110000 01000000 AAAAAAAA AAAAAAAA|0|0\n"
        "LKM|L    KM @A[b]|0-65535 |00110000 10000000 AAAAAAAA AAAAAAAA|0|0\n"
        "LKC|L    KC @A[a]|0-65535 |00110000 00010000 AAAAAAAA AAAAAAAA|0|0\n"
        "LKF|L    KF @A[v]|0-65535 |00110000 00000100 AAAAAAAA AAAAAAAA|0|0\n"
        "R|R    @A[f]|0-1 |00111000 00000001 AAAAAAAA AAAAAAAA AAAAAAAA AAAAAAAA|0|0\n"
        "S|S5T  @A[t]|0-65535 |00110000 00001100 AAAAAAAA AAAAAAAA|0|0\n"
        "        |||10101010 10101010|0|0\n");
    struct Row
    {
        const char* in;
        int result;
        const char* out;
        std::vector<uint8_t> code;
    };
    const Row rows[] = {
        { "l kb 5", -1, "L    KB 5", { 0x28, 0x05 } },
        { "LKB5", -1, "L    KB 5", { 0x28, 0x05 } }, // blanks in text and pattern are independent
        { "L KB 256", 2, nullptr, {} }, // out of range; then key L, whose operand fails at 2: the last try counts
        { "L 5", -1, "L    0005", { 0xFF, 0x05 } },
        { "L KM 0000 0000 1111 1111", -1, "L    KM 00000000 11111111", { 0x30, 0x80, 0x00, 0xFF } },
        { "L KC ab", -1, "L    KC ab", { 0x30, 0x10, 'a', 'b' } }, // characters keep their case
        { "L KC  A", -1, "L    KC  A", { 0x30, 0x10, ' ', 'A' } },
        { "L KC  ", -1, "L    KC   ", { 0x30, 0x10, ' ', ' ' } },
        { "L KC \xE4\xF6", -1, "L    KC \xE4\xF6", { 0x30, 0x10, 0xE4, 0xF6 } }, // no sign extension
        { "L KF 40000", 2, nullptr, {} }, // beyond a signed word
        { "L KF -1", -1, "L    KF  -1", { 0x30, 0x04, 0xFF, 0xFF } },
        { "R 1.5", 2, nullptr, {} }, // a REAL needs its exponent
        { "R 0.0E+00", -1, "R    +0.000000e+000", { 0x38, 0x01, 0, 0, 0, 0 } }, // zero is a REAL
        { "R 1.5E+00", -1, "R    +1.500000e+000", { 0x38, 0x01, 0x3F, 0xC0, 0, 0 } },
        { "S5T 3H", 4, nullptr, {} }, // count 1080 in the 10 s base
        { "S5T 2H46M30S", -1, "S5T  2H46M30S", { 0x30, 0x0C, 0x39, 0x99 } },
        { "", -1, "", { 0xAA, 0xAA } }, // an empty text looks up the key of eight blanks
    };
    for (const Row& r : rows) {
        std::string text = r.in;
        std::vector<uint8_t> code;
        uint16_t flags = 0;
        uint32_t cls = 0;
        const int result = t.assemble(text, code, flags, cls);
        EXPECT_EQ(result, r.result) << r.in;
        if (r.result == -1) {
            EXPECT_EQ(text, r.out) << r.in;
            EXPECT_EQ(code, r.code) << r.in;
        }
    }
}

TEST(InstrTable, AssemblerMessagesAndPositions)
{
    EngineContext context;
    ScopedEngineContext scope(context);
    context.instructions.loadText("LMB|L    MB @A[d]|0-255 |00001010 AAAAAAAA|0|0\n"
                                  "TNB|TNB  @A[e]|0-255 |00000011 AAAAAAAA|0|0\n"
                                  "LMW|L    MW @A[D]|256-65535 |01111110 00110010 AAAAAAAA AAAAAAAA|0|0\n");
    std::vector<uint8_t> code;
    uint16_t flags = 0;
    uint32_t cls = 0;

    std::string text = "X 1";
    EXPECT_EQ(Assemble(text, code, flags, cls), 0);
    EXPECT_EQ(context.asmErrorId, MsgUnknownStatement);

    text = "L MB";
    EXPECT_EQ(Assemble(text, code, flags, cls), 8) << "incomplete: the length of the normalised text";
    EXPECT_EQ(context.asmErrorId, MsgStatementIncomplete);

    text = "L MB 300";
    EXPECT_EQ(Assemble(text, code, flags, cls), 5);
    EXPECT_EQ(context.asmErrorId, MsgOperandRange);

    // A number its 16 bits do not hold, though its low 16 bits lie in
    // the range (it came out as L MW 34463, and -1 as L MW 65535).
    for (const char* beyond : { "L MW 99999", "L MW -1" }) {
        text = beyond;
        EXPECT_EQ(Assemble(text, code, flags, cls), 5) << beyond;
        EXPECT_EQ(context.asmErrorId, MsgOperandRange) << beyond;
    }

    text = "TNB X";
    EXPECT_EQ(Assemble(text, code, flags, cls), 4) << "no digits is no number";
    EXPECT_EQ(context.asmErrorId, MsgOperandUnreadable);

    // The operand runs to the end of the text and must be the number alone.
    text = "L MB 5 Q";
    EXPECT_EQ(Assemble(text, code, flags, cls), 5);
    EXPECT_EQ(context.asmErrorId, MsgOperandUnreadable);

    text = "l mb 7";
    EXPECT_EQ(Assemble(text, code, flags, cls), -1);
    EXPECT_EQ(text, "L    MB   7");
    EXPECT_EQ(context.asmErrorId, 0u);
    EXPECT_TRUE(GetAsmErrorText().empty());
}

TEST(InstrTable, ANumberOperandIsTheNumberAlone)
{
    // With an integer form in front of a REAL form, a text that is no integer
    // must not pass as the integer its digits begin with.
    EngineContext context;
    ScopedEngineContext scope(context);
    InstrTable t = tableOf("L|L    @A[f]|0 |00111000 00000001 AAAAAAAA AAAAAAAA AAAAAAAA AAAAAAAA|0|0\n"
                           "L|L    @A[v]|0-65535 |00110000 00000011 AAAAAAAA AAAAAAAA|0|0\n"
                           "LKH|L    KH @A[h]|0-65535 |00110000 01000000 AAAAAAAA AAAAAAAA|0|0\n"
                           "LKB|L    KB @A[c]|0-255 |00101000 AAAAAAAA|0|0\n"
                           "LDH|L    DH @A[w]|0 |00111000 01000000 AAAAAAAA AAAAAAAA AAAAAAAA AAAAAAAA|0|0\n");
    struct Row
    {
        const char* in;
        bool accepted;
        std::vector<uint8_t> code;
    };
    const Row rows[] = {
        { "L 1.0", false, {} },
        { "L 12 3", false, {} },
        { "L 1.5E+00 X", false, {} },
        { "L KH 12G4", false, {} },
        { "L KB 7,", false, {} },
        { "L DH 0012FFFFX", false, {} },
        { "L 12 ", true, { 0x30, 0x03, 0x00, 0x0C } },
        { "L 1.0E+00", true, { 0x38, 0x01, 0x3F, 0x80, 0x00, 0x00 } },
        { "L KH 12AB  ", true, { 0x30, 0x40, 0x12, 0xAB } },
    };
    for (const Row& r : rows) {
        std::string text = r.in;
        std::vector<uint8_t> code;
        uint16_t flags = 0;
        uint32_t cls = 0;
        const int result = t.assemble(text, code, flags, cls);
        if (r.accepted) {
            EXPECT_EQ(result, -1) << r.in;
            EXPECT_EQ(code, r.code) << r.in;
        } else {
            EXPECT_GT(result, 0) << r.in;
            EXPECT_NE(t.errorId(), 0u) << r.in;
        }
    }
}

TEST(InstrTable, BlockTypeNamesAsOperands)
{
    // Kind 21: the operand is one of the block-type names of text 20400,
    // its value the name's position counted from 1.
    tarlon::platform::ResourcePack pack;
    ASSERT_EQ(pack.load("tarlonger.dll"), tarlon::platform::ResourcePack::Status::Loaded);
    tarlon::platform::ScopedResourcePack scope(&pack);
    EngineContext context;
    ScopedEngineContext engineScope(context);
    InstrTable t = tableOf("T|TYP @A[s]|1-11 |11110000 0000AAAA|0|0\n");
    const char* names[] = { "DB", "SB", "PB", "FB", "OB", "FX", "DX", "FC", "SDB", "SFC", "SFB" };
    for (int i = 0; i < 11; ++i) {
        std::string text = std::string("typ ") + names[i];
        std::vector<uint8_t> code;
        uint16_t flags = 0;
        uint32_t cls = 0;
        ASSERT_EQ(t.assemble(text, code, flags, cls), -1) << names[i];
        EXPECT_EQ(code[1], i + 1) << names[i];
        std::string back;
        ASSERT_EQ(t.disassemble(code, back, flags, cls), 2);
        EXPECT_EQ(back, std::string("TYP ") + (std::strlen(names[i]) < 3 ? " " : "") + names[i]);
    }
    std::string text = "TYP XY";
    std::vector<uint8_t> code;
    uint16_t flags = 0;
    uint32_t cls = 0;
    EXPECT_EQ(t.assemble(text, code, flags, cls), 4);
    EXPECT_EQ(t.errorId(), MsgOperandUnreadable);
}
