// The element class of statement lines, by the keywords of each mnemonic
// set, and the element codes and pattern fields derived from it.

#include "graphic/model/BoxLibrary.h"
#include "graphic/model/Classify.h"
#include "graphic/model/Keywords.h"

#include "stl/Engine.h"
#include "stl/LineTypes.h"
#include "platform/ResourcePack.h"

#include <gtest/gtest.h>

#include <string>

namespace tarlon::graphic {
namespace {

// Operation and operand go to the columns that belong to the line type. The type passed here must
// therefore be the one the classification is to read, or it would look for the texts in the wrong
// place.
stl::TextLine statement(int type, std::string_view op, std::string_view operand)
{
    stl::TextLine line = stl::NewClearedLine();
    line.lineType = type;
    stl::PutText(line, stl::GetOpCol(type), op);
    stl::PutText(line, stl::GetOperandCol(type), operand);
    return line;
}

GfxKeywords keywordsOf(const char* pack)
{
    platform::ResourcePack p;
    // A plain EXPECT, because ASSERT can only be used in functions that return void. A pack that
    // fails to load is reported here, and the rows that follow fail with it.
    EXPECT_EQ(p.load(pack), platform::ResourcePack::Status::Loaded) << p.error();
    // Declared after the pack, so that it ends before the pack does. Both are gone once the
    // function returns, and the tests rely on the keywords still being usable then.
    platform::ScopedResourcePack scope(&p);
    GfxKeywords k;
    k.load();
    return k;
}

struct Row
{
    const char* op;
    const char* operand;
    uint32_t cls;
};

// The context is declared before the scope that refers to it, so it is built first and destroyed
// last. Tests switch between S5 and S7 by changing its settings.
class Classification : public ::testing::Test
{
protected:
    void expectRows(const GfxKeywords& k, int type, std::initializer_list<Row> rows)
    {
        for (const Row& r : rows) {
            stl::TextLine line = statement(type, r.op, r.operand);
            // Starting from a class other than 0 proves that the classification replaces the old
            // value: a row that expects 0 would fail if the 4 were left standing.
            line.instrClass = 4; // the instruction table's relative-jump bit
            ClassifyStatementLine(line, k);
            EXPECT_EQ(line.instrClass, r.cls) << r.op << " " << r.operand;
        }
    }
    stl::EngineContext m_context;
    stl::ScopedEngineContext m_scope { m_context };
};

TEST_F(Classification, S5GermanStatements)
{
    const GfxKeywords k = keywordsOf("tarlonger.dll");
    // The operand often decides along with the operation. SPA with FB 10 is a block call but with
    // =M001 has no class, and ADD differs between BF and KF. In comparisons the last digit is the
    // number type, 1 for F, 2 for D and 3 for G. Calls of OB, SB and PB are 2048 plus 1, 2 or 3,
    // and conditional ones start from 4096, so SPB SB 2 gives 4096 + 2 = 4098.
    expectRows(k, stl::LtPbStatement,
        {
            { "U", "E 1.0", ClsAnd }, { "UN", "E 1.0", ClsAndNot }, { "O", "M 2.0", ClsOr }, { "ON", "A 1.1", ClsOrNot },
            { "O", "", ClsOr }, { "U(", "", ClsAndBracket }, { "O(", "", ClsOrBracket }, { ")", "", ClsCloseBracket },
            { "=", "A 1.0", ClsAssign }, { "S", "M 1.0", ClsSet }, { "R", "T 1", ClsReset },
            { "SI", "T 1", ClsPulseTimer }, { "SE", "T 1", ClsOnDelayTimer }, { "SA", "T 1", ClsOffDelayTimer },
            { "SV", "T 1", ClsExtendedPulseTimer }, { "SS", "T 1", ClsRetentiveTimer }, { "ZV", "Z 1", ClsCountUp },
            { "ZR", "Z 1", ClsCountDown }, { "L", "KT 10.2", 0x80000001 }, { "LC", "T 1", 0x80000001 },
            { "T", "MW 10", 0x80000002 }, { "!=F", "", 0x8000001 }, { "><F", "", 0x10000001 }, { ">=F", "", 0x2000001 },
            { ">F", "", 0x800001 }, { "<=D", "", 0x4000002 }, { "<G", "", 0x1000003 }, { "+F", "", 0x40000001 },
            { ":G", "", 0x40000014 }, { "ADD", "BF 5", 0x40000031 }, { "ADD", "KF +7", 0x40000032 },
            { "D", "1", 0x40000034 }, { "SLW", "3", 0x40000107 }, { "DUF", "", 0x4000010F }, { "DED", "", 0x40000110 },
            { "UW", "", 0x40000102 }, { "TAK", "", 0x40000204 }, { "A", "DB 5", 0x20000003 }, { "E", "DB 5", 0x20000005 },
            { "BE", "", ClsBlockEnd }, { "BEA", "", 0x20000001 }, { "BEB", "", 0x20000002 }, { "***", "", ClsBlockEnd },
            { "SPA", "FB 10", ClsCallFb }, { "SPB", "FB 10", ClsCallFbIf }, { "BA", "FX 3", ClsCallFx },
            { "BAB", "FX 3", ClsCallFxIf }, { "SPA", "OB 1", 2049 }, { "SPA", "SB 2", 2050 }, { "SPA", "PB 3", 2051 },
            { "SPB", "SB 2", 4098 }, { "NOP", "0", ClsPlaceholder }, { "BLD", "130", ClsPlaceholder },
            { "STP", "", ClsUnshowable },
            // A jump to a label and a statement no keyword names have no element class.
            { "SPA", "=M001", 0 }, { "SPB", "=M001", 0 }, { "TNB", "10", 0 },
        });
}

// The same letters can mean something else in another mnemonic set: SE is an on-delay timer in the
// German rows and an extended pulse timer here. A line must be classified with the keywords of the
// language it is written in.
TEST_F(Classification, S5InternationalStatements)
{
    const GfxKeywords k = keywordsOf("tarloneng.dll");
    expectRows(k, stl::LtFbStatement,
        { { "A", "I 1.0", ClsAnd }, { "AN", "I 1.0", ClsAndNot }, { "A(", "", ClsAndBracket }, { "SP", "T 1", ClsPulseTimer },
            { "SE", "T 1", ClsExtendedPulseTimer }, { "SD", "T 1", ClsOnDelayTimer }, { "SF", "T 1", ClsOffDelayTimer },
            { "CU", "C 1", ClsCountUp }, { "CD", "C 1", ClsCountDown }, { "JU", "FB 2", ClsCallFb },
            { "JC", "PB 2", 4099 }, { "DO", "FX 2", ClsCallFx }, { "BEU", "", 0x20000001 }, { "C", "DB 3", 0x20000003 },
            { "CFW", "", 0x40000104 }, { "SSW", "2", 0x4000010C } });
}

TEST_F(Classification, S7StatementsAndTheDisplayStatement)
{
    // The mode is set before the rows run because classification reads it from the current
    // context, not from the keywords or the line type.
    m_context.settings.s7Mode = true;
    const GfxKeywords g = keywordsOf("tarlons7g.dll");
    // Several rows guard against matching too little or too much of the text. RND+ must not pass
    // for RND, nor SFC 3 for FC 3, and + with L#5 is another class than + with 5. BLD 101 and BLD
    // 102 differ by their number alone.
    expectRows(g, stl::LtS7Statement,
        { { "U", "E 1.0", ClsAnd }, { "X", "E 1.0", ClsXor }, { "XN", "E 1.0", ClsXorNot }, { "X(", "", ClsXorBracket },
            { "==I", "", 0x8000001 }, { "<>R", "", 0x10000003 }, { "+I", "", 0x40000001 }, { "*R", "", 0x40000013 },
            { "+", "5", 0x40000031 }, { "+", "L#5", 0x40000032 }, { "DEC", "1", 0x40000034 }, { "INVI", "", 0x40000104 },
            { "BTI", "", 0x4000010E }, { "RND", "", 0x40000113 }, { "RND+", "", 0 }, { "SET", "", 0x40000206 },
            { "CLR", "", 0x40000207 }, { "AUF", "DI 5", 0x20000003 }, { "CALL", "FB 1, DB 1", ClsCallFb },
            { "CALL", "FC 3", ClsCallFx }, { "CC", "FC 3", ClsCallFxIf }, { "CALL", "SFC 3", 0 },
            { "BLD", "101", ClsPlaceholder }, { "BLD", "102", ClsLayout }, { "SPA", "M001", 0 }, { "SPL", "M002", ClsUnshowable } });
    m_context.settings.s7Mode = false;
    // Line type and keywords are the same as in the S7 row for BLD 102, so the mode alone turns
    // ClsLayout into ClsPlaceholder.
    stl::TextLine display = statement(stl::LtS7Statement, "BLD", "102");
    ClassifyStatementLine(display, g);
    EXPECT_EQ(display.instrClass, ClsPlaceholder) << "in S5 mode always a placeholder";
}

TEST_F(Classification, AnEmptyKeywordMatchesNothing)
{
    // A missing keyword was an empty text that every operation began with:
    // every line then ended with one class, and storing the network deleted
    // its statements as empty operands.
    GfxKeywords k = keywordsOf("tarlonger.dll");
    k.set(KwAnd, "");
    k.set(KwAssign, "");
    EXPECT_FALSE(k.isComplete());
    // The list does not follow the order of the two calls: KwAssign comes first although KwAnd was
    // emptied first.
    EXPECT_EQ(k.problems(), (std::vector<uint32_t> { KwAssign, KwAnd }));
    // U and = lose their class, while UN has a keyword of its own and keeps working. One missing
    // text must not spread to its neighbours.
    expectRows(k, stl::LtPbStatement, { { "U", "E 1.0", 0 }, { "=", "A 1.0", 0 }, { "UN", "E 1.0", ClsAndNot } });
    EXPECT_FALSE(k.matches(KwAnd, "U    E 1.0"));
    EXPECT_FALSE(k.matches(KwEmptyOperand, "")) << "a keyword is not matched by a shorter text";

    GfxKeywords none;
    EXPECT_EQ(none.problems().size(), kKeywordCount) << "an unloaded catalogue is incomplete in every text";
}

TEST_F(Classification, LinesWithoutStatementsKeepTheirClass)
{
    const GfxKeywords k = keywordsOf("tarlonger.dll");
    // S is also the set operation in this keyword set, so the line type and not the text has to
    // keep a network header from being classified.
    stl::TextLine header = statement(stl::LtPbNetwork, "S", "");
    header.instrClass = 77;
    ClassifyStatementLine(header, k);
    EXPECT_EQ(header.instrClass, 77u);
}

// The mark picks between two forms of one class: ClsSet is code 11 plain and 58 with K, ClsAssign
// 10 and 77. Timers with K are given as the class plus 1, so ClsPulseTimer + 1 yields 150 where
// the plain class yields 20.
TEST(ElementCodes, OfClassesAndMarks)
{
    struct Case
    {
        uint32_t cls;
        uint8_t mark;
        int code;
    };
    // Comparison codes run from 40 to 45 by operator, plus 6 for each further number type:
    // 0x4000001 is 45, and 0x4000003 is 45 + 2 * 6 = 57. There is no fourth type, so 0x8000004
    // gives 0, as do classes that have no element, such as ClsBlockEnd.
    const Case cases[] = {
        { ClsAnd, 0, 1 }, { ClsAndBracket, 0, 1 }, { ClsOrBracket, 0, 2 }, { ClsAndNot, 0, 3 }, { ClsOrNot, 0, 4 },
        { ClsXorBracket, 0, 5 }, { ClsXorNot, 0, 6 }, { ClsPulseTimer, 0, 20 }, { ClsOnDelayTimer, 0, 21 },
        { ClsOffDelayTimer, 0, 22 }, { ClsExtendedPulseTimer, 0, 23 }, { ClsRetentiveTimer, 0, 24 },
        { ClsPulseTimer + 1, 'K', 150 }, { ClsRetentiveTimer + 1, 'K', 154 }, { ClsCountDown, 0, 35 },
        { ClsCountUp + 1, 'K', 156 }, { 0x8000001, 0, 40 }, { 0x10000001, 0, 41 }, { 0x800001, 0, 42 },
        { 0x2000001, 0, 43 }, { 0x1000001, 0, 44 }, { 0x4000001, 0, 45 }, { 0x8000002, 0, 46 }, { 0x4000003, 0, 57 },
        { 0x40000001, 0, 127 }, { 0x40000014, 0, 136 }, { 0x40000022, 0, 131 }, { 0x40000031, 0, 124 },
        { 0x40000035, 0, 123 }, { 0x40000101, 0, 139 }, { 0x40000106, 0, 115 }, { 0x40000107, 0, 106 },
        { 0x4000010D, 0, 112 }, { 0x4000010F, 0, 117 }, { 0x40000113, 0, 121 }, { 0x40000205, 0, 105 },
        { 0x40000207, 0, 145 }, { 0x80000001, 'K', 14 }, { 0x20000001, 0, 95 }, { 0x20000002, 0, 94 },
        { 0x20000005, 0, 91 }, { 0x20000006, 0, 93 }, { 2050, 0, 66 }, { 4099, 0, 70 }, { ClsSet, 0, 11 },
        { ClsSet, 'K', 58 }, { ClsReset, 0, 12 }, { ClsReset, 'K', 59 }, { ClsAssign, 0, 10 }, { ClsAssign, 'K', 77 },
        { ClsCallFb, 0, 60 }, { ClsCallFx, 0, 61 }, { ClsCallFbIf, 0, 62 }, { ClsCallFxIf, 0, 63 },
        { ClsBlockEnd, 0, 0 }, { ClsPlaceholder, 0, 0 }, { 0x8000004, 0, 0 }, { 0, 0, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ElementCodeOfClass(c.cls, c.mark), c.code) << std::hex << c.cls;
}

TEST(ElementCodes, PredicatesGroupTheCodes)
{
    // The groups are disjoint where the conversions rely on it.
    for (int code = 0; code <= 160; ++code) {
        // Adding the predicates counts the groups a code falls into. A sum of 0 is fine, for a
        // code in none of them; a sum of 2 would mean that the result of a conversion depends on
        // which predicate it asks first.
        const int groups = IsCoilCode(code) + IsTimerCode(code) + IsCounterCode(code) + IsCompareCode(code)
            + IsBlockCallCode(code) + IsArithmeticCode(code) + IsWordOpCode(code) + IsStatementBoxCode(code)
            + IsCoilFormCode(code) + IsFlipFlopCode(code) + IsMidlineCode(code);
        EXPECT_LE(groups, 1) << code;
    }
    // 44 is a comparison and 60 the unconditional FB call. 62 is the conditional call, and 94
    // comes from 0x20000002, the class of BEB, so both of these need a logic input.
    EXPECT_TRUE(IsBoxWithoutLogicInput(44));
    EXPECT_TRUE(IsBoxWithoutLogicInput(60));
    EXPECT_FALSE(IsBoxWithoutLogicInput(62)) << "a conditional call is enabled by its logic";
    EXPECT_FALSE(IsBoxWithoutLogicInput(94));
    // 0x108 and 8 share their low byte, so the higher bit does not count in the comparison.
    EXPECT_TRUE(IsSamePinDirection(0x108, 8));
    EXPECT_FALSE(IsSamePinDirection(8, 0));
}

TEST(TemplatePatterns, DigitsAndTextLengths)
{
    // One character is read as a hexadecimal digit, with X standing apart as 98. A blank is not
    // caught: its code 32 less the 48 of '0' gives -16, which callers have to expect. Two
    // characters are decimal, and a width of 3 gives 0.
    struct Digit
    {
        const char* text;
        int width;
        int value;
    };
    for (const Digit& d : { Digit { "X", 1, 98 }, Digit { "A", 1, 10 }, Digit { "F", 1, 15 }, Digit { "7", 1, 7 },
             Digit { " ", 1, -16 }, Digit { "42", 2, 42 }, Digit { "07", 2, 7 }, Digit { "12", 3, 0 } })
        EXPECT_EQ(DecodeTemplateDigit(d.text, d.width), d.value) << d.text;

    // The text starts at index 5 of the pattern and ends at @, at a zero or after the 20th
    // character. In the first row L is at 5 and @ at 10, so the length is 5, blanks included.
    // After 0000 a blank ends the text too, which is why TAK counts 3.
    struct Length
    {
        const char* pattern; // 20 characters are taken
        int length;
    };
    const Length lengths[] = {
        { "0200 L    @\0\0\0\0\0\0\0\0\0", 5 },
        { "0700 SI   T @\0\0\0\0\0\0\0", 7 },
        { "0000 !=F\0\0\0\0\0\0\0\0\0\0\0\0", 3 },
        { "0000 TAK ignored\0\0\0\0", 3 },
        { "0311 XBLOCK\0\0\0\0\0\0\0\0\0", 6 },
        // A pattern that fills its 20 characters ends there: the text was
        // read on into whatever followed it.
        { "0100 ABCDEFGHIJKLMNO", 15 },
        { "0000 ABCDEFGHIJKLMNO", 15 },
    };
    for (const Length& l : lengths)
        EXPECT_EQ(GetParamNameLength(l.pattern), l.length) << l.pattern;
}

TEST(LinePredicates, ByClassAndOperand)
{
    stl::EngineContext context;
    stl::ScopedEngineContext scope(context);
    // The class is set directly instead of being derived from the operation, so the predicates can
    // be tried with combinations of class, operand and mark that ClassifyStatementLine would not
    // produce from the X used here.
    auto line = [](uint32_t cls, std::string_view operand, uint8_t mark = 0) {
        stl::TextLine l = statement(stl::LtPbStatement, "X", operand);
        l.instrClass = cls;
        l.graphicMark = mark;
        return l;
    };
    // ClsOr covers both forms of the operation; only the missing operand tells a continuation from
    // an ordinary OR.
    EXPECT_TRUE(IsContinuationLine(line(ClsOr, "")));
    EXPECT_FALSE(IsContinuationLine(line(ClsOr, "E 1.0")));
    EXPECT_TRUE(IsPlainStatement(line(0, "")));
    // The operand outweighs the class here: ClsAnd would otherwise count as logic.
    EXPECT_TRUE(IsPlainStatement(line(ClsAnd, "=M001"))) << "a jump to a label";
    EXPECT_FALSE(IsPlainStatement(line(ClsCloseBracket, "")));
    EXPECT_FALSE(IsPlainStatement(line(0x40000001, "")));
    // A load has an element only when marked K, in line with the element code 14 that its class
    // gets with that mark.
    EXPECT_TRUE(HasGraphicElement(line(0x80000001, "KF 1", 'K')));
    EXPECT_FALSE(HasGraphicElement(line(0x80000001, "KF 1")));
    EXPECT_FALSE(HasGraphicElement(line(ClsLayout, "")));
    // A timer or counter that a branch marking marked 'Z' is still a box.
    EXPECT_TRUE(IsBoxMarked(line(ClsOnDelayTimer, "T 11", 'Z')));
    EXPECT_TRUE(IsBoxMarked(line(ClsCountUp, "Z 1", 'Z')));
    // The mark Z alone does not make a box; the class has to be one of a timer or counter as well.
    EXPECT_FALSE(IsBoxMarked(line(ClsAnd, "E 1.0", 'Z')));
    EXPECT_FALSE(IsBoxMarked(line(ClsOnDelayTimer, "T 11")));
    EXPECT_FALSE(IsPlaceholderLine(line(ClsLayout, "")));
    // The predicates read the mode at each call, so the same line gives the opposite answer after
    // the switch.
    context.settings.s7Mode = true;
    EXPECT_TRUE(IsPlaceholderLine(line(ClsLayout, ""))) << "in S7 mode a layout statement stands in for a box input";
    EXPECT_EQ(GetLogicFamily(ClsXorBracket), 32);
    // The bracket test takes a pointer and must answer false for null, so a caller may pass a line
    // that does not exist.
    EXPECT_FALSE(IsBracketOpenLine(nullptr));
}

} // namespace
} // namespace tarlon::graphic
