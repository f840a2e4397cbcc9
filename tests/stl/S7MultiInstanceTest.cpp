// Calls of multi-instances: an FB that keeps the instance of another FB in
// its own static data calls it with CALL #name; the listing shows the call
// sequence as that CALL line with its parameter lines, and the compiler
// writes the same sequence again.

#include "S7MultiInstanceFixture.h"
#include "S7TestSupport.h"

#include "stl/Decoder.h"
#include "stl/FrontDoor.h"
#include "stl/LineTypes.h"
#include "stl/S7Calls.h"
#include "stl/S7Compiler.h"
#include "stl/S7LineChecks.h"
#include "stl/LineEdits.h"
#include "stl/S7LineEdits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <tuple>

using namespace tarlon;
using namespace tarlon::stl;
using namespace tarlon::stl::test;

namespace {

class S7MultiInstance : public S7BlockTest
{
protected:
    void SetUp() override { putFb2(program); }
    // FB n with its code as one network and its declaration text.
    void putCaller(uint16_t number, const std::vector<uint8_t>& code, const std::vector<uint8_t>& entries,
        const char* text, uint16_t localData)
    {
        program.put(8, number, mc7Image(8, number, code, entries, {}, { uint16_t(code.size() - 2) }, {}, localData));
        program.put(13, number, documentationImage(13, number, text));
    }
    // The lines of a listed block behind its declarations.
    std::vector<std::string> codeLines(const LineList& lines)
    {
        std::vector<std::string> out;
        for (const TextLine& l : lines)
            if (!IsDeclarationPartLine(l) && !IsNetworkLineType(l.lineType))
                out.push_back(field(l, 0, kLineWidth));
        return out;
    }
    // Lists the block, compiles the list and expects the stored image to be
    // the one listed, byte for byte; the list shows the same lines again.
    void expectSameBytes(uint16_t number)
    {
        const std::vector<uint8_t> before = stored(8, number);
        LineListPtr lines = list(8, number);
        ASSERT_TRUE(lines);
        const std::vector<std::string> shown = texts(*lines);
        const BlockKey key = keyOf(8, number);
        ASSERT_EQ(LinesToBlock(*lines, &program, key), 1);
        const std::vector<uint8_t> after = stored(8, number);
        const Mc7Segments was = SplitMc7Image(before);
        const Mc7Segments is = SplitMc7Image(after);
        EXPECT_EQ(std::vector<uint8_t>(is.code.begin(), is.code.end()), std::vector<uint8_t>(was.code.begin(), was.code.end()));
        EXPECT_EQ(after, before);
        EXPECT_EQ(texts(*lines), shown) << "the editor's list shows the CALL line again";
        // Saved again from the same lines, as an editor that stays open
        // saves: its parameter lines had taken the call's code address, and
        // every actual operand went to the first place of the instance.
        ASSERT_EQ(LinesToBlock(*lines, &program, key), 1);
        EXPECT_EQ(stored(8, number), before) << "saved twice";
        LineListPtr again = list(8, number);
        ASSERT_TRUE(again);
        EXPECT_EQ(texts(*again), shown);
    }
};

} // namespace

TEST_F(S7MultiInstance, ACallOfAMultiInstanceListsAsOneCallLineAndCompilesBackIntoTheSameBytes)
{
    putFb1(program);
    LineListPtr lines = list(8, 1);
    ASSERT_TRUE(lines);
    EXPECT_EQ(codeLines(*lines),
        std::vector<std::string>({ "     :CALL #inst", "en                        :=   M   1.0",
            "a                         :=   MW  10", "b                         :=   MW  12",
            "c                         :=   MW  14", "     :BE" }));
    auto call = std::find_if(lines->begin(), lines->end(), [](const TextLine& l) { return l.lineType == LtS7Call; });
    ASSERT_NE(call, lines->end());
    // BLD 14, FB (index 3) 2, no instance DB, the offset 2.0 (0x20) low
    // byte first, the number; the places of the result bit (L 2.0), of the
    // AR2 save (LD 5) and of the DI number (LW 3).
    EXPECT_EQ(std::vector<uint8_t>(call->code, call->code + 17),
        std::vector<uint8_t>({ 0x10, 0x0E, 3, 2, 0, 0, 0x20, 0x00, 0x00, 0x02, 0x00, 0x10, 0x00, 0x05, 1, 0x00, 0x03 }));
    const BlockKey called = GetCalledBlockKey(*call);
    EXPECT_EQ(called.type, 8);
    EXPECT_EQ(called.number, 2);
    // The parameter lines carry the sections, types and addresses of FB 2's
    // declarations; the static s is no parameter.
    std::vector<std::tuple<int, int, int>> params;
    for (auto p = std::next(call); p != lines->end() && p->lineType == LtS7CallParam; ++p)
        params.emplace_back(p->kind, p->paramType, p->address);
    EXPECT_EQ(params, (std::vector<std::tuple<int, int, int>> { { 1, 1, 0 }, { 1, 5, 32 }, { 2, 5, 64 }, { 3, 5, 96 } }));
    expectSameBytes(1);

    // With "-NOS7CALL" every statement of the sequence is a line of its own,
    // and the block compiles into the same bytes as well.
    engine.context().settings.noS7Call = true;
    LineListPtr plain = list(8, 1);
    ASSERT_TRUE(plain);
    EXPECT_EQ(codeLines(*plain).size(), 23u);
    expectSameBytes(1);
}

namespace {

// SFB 4: IN IN BOOL (0.0), IN PT TIME (2.0), OUT Q BOOL (6.0), OUT ET TIME
// (8.0).
const std::vector<uint8_t> kSfb4Entries = { 0x01, 0x01, 0x0B, 0x01, 0x01, 0x02, 0x0B, 0x02 };
const char* const kSfb4Text = "\r\nVAR_INPUT\r\n  IN : BOOL ;\t\r\n  PT : TIME ;\t\r\nEND_VAR\r\nVAR_OUTPUT\r\n"
                              "  Q : BOOL ;\t\r\n  ET : TIME ;\t\r\nEND_VAR\r\n";

} // namespace

TEST_F(S7MultiInstance, TheCallFormsOfInstancesListAndCompileBackUnchanged)
{
    program.put(253, 4, mc7Image(253, 4, { 0x65, 0x00 }, kSfb4Entries, {}, { 2 }, {}, 0));
    program.put(255, 4, documentationImage(255, 4, kSfb4Text));
    // FB 5 keeps SFB 4 at 0.0 and calls it with BLD 16: PT from a double
    // word of DB 7, Q to M 0.1, ET to MD 20.
    std::vector<uint8_t> fb5 = { 0x1B, 0x04, 0x04, 0x11, 0x04, 0x04 };
    fb5.insert(fb5.end(), kSfb4Entries.begin(), kSfb4Entries.end());
    const std::vector<uint8_t> sfbCall = memberCallCode(16, 0,
        {
            0x80, 0x00, // U M 0.0
            0x79, 0xDA, 0x00, 0x00, // = DIX [AR2,P#0.0]: IN
            0xFB, 0x79, 0x00, 0x07, // AUF DI 7
            0x7E, 0x53, 0x00, 0x04, // L DID 4: DB 7.DBD 4
            0xFB, 0x69, 0x00, 0x01, // AUF DI [LW 1]
            0xBE, 0x5F, 0x00, 0x10, // T DID [AR2,P#2.0]: PT
        },
        {
            0xFE, 0x0A, 0x00, 0x00, // +AR2 P#0.0
            0xFB, 0x76, 0x00, 0x04, // UC SFB 4
        },
        {
            0x79, 0x58, 0x00, 0x30, // U DIX [AR2,P#6.0]: Q
            0x99, 0x00, // = M 0.1
            0xBE, 0x5B, 0x00, 0x40, // L DID [AR2,P#8.0]: ET
            0x1B, 0x14, // T MD 20
        });
    putCaller(5, sfbCall, fb5, "\r\nVAR\r\n  timer : SFB 4 ;\t\r\nEND_VAR\r\n", 8);

    // FB 6 calls FB 8 with its instance DB 9; FB 8's BOOL input lies in
    // byte 8. Its place was taken as byte 16, so the call stayed its
    // statements.
    program.put(8, 8, mc7Image(8, 8, { 0x65, 0x00 }, { 0x07, 0x01, 0x07, 0x01, 0x01, 0x01 }, {}, { 2 }, {}, 0));
    program.put(13, 8, documentationImage(13, 8, "\r\nVAR_INPUT\r\n  d1 : DINT ;\t\r\n  d2 : DINT ;\t\r\n  go : BOOL ;\t\r\nEND_VAR\r\n"));
    program.put(1, 9, mc7Image(1, 9, { 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, { 0x11, 0x04, 0x03, 0x07, 0x01, 0x07, 0x01, 0x01, 0x01 }, {}, {}, {}, 0));
    const std::vector<uint8_t> dbCall = {
        0x10, 0x03, // BLD 3
        0x41, 0x60, 0x00, 0x04, // = L 4.0
        0xFB, 0x7C, // TDB
        0xFB, 0x79, 0x00, 0x09, // AUF DI 9
        0xFE, 0x6F, 0x00, 0x00, // TAR2 LD 0
        0x82, 0x00, // U M 0.2
        0x41, 0x50, 0x00, 0x08, // = DIX 8.0: go
        0xFE, 0x0B, 0x84, 0x00, 0x00, 0x00, // LAR2 P#DBX 0.0
        0x75, 0x08, // UC FB 8
        0xFE, 0x6B, 0x00, 0x00, // LAR2 LD 0
        0xFB, 0x7C, // TDB
        0x10, 0x04, // BLD 4
        0x65, 0x00, // BE
    };
    putCaller(6, dbCall, {}, "", 6);

    // FB 50 keeps an instance of FB 51 at 2.0 whose members take the
    // places STEP 7 gives them (a POINTER six bytes at an even byte, a
    // STRING and an ANY at an even byte, an array filling its last word):
    // k at 8.0, s at 10.0 (9 bytes), a at 20.0, q at 30.0, 38 bytes of instance, z behind it at
    // 40.0. A POINTER of five bytes and a STRING of none put q at 18.0.
    const std::vector<uint8_t> fb51 = { S7Bool, SectionIn, S7Pointer, SectionIn, S7Byte, SectionIn, S7String, SectionIn, 7,
        S7Any, SectionIn, S7Int, SectionOut, S7Array, SectionStat, 1, 0x01, 0x00, 0x03, 0x00, S7Byte, SectionStat, S7Byte, SectionStat };
    program.put(8, 51, mc7Image(8, 51, { 0x65, 0x00 }, fb51, {}, { 2 }, {}, 0));
    program.put(13, 51,
        documentationImage(13, 51,
            "\r\nVAR_INPUT\r\n  en : BOOL ;\t\r\n  p : POINTER ;\t\r\n  k : BYTE ;\t\r\n  s : STRING[7] ;\t\r\n  a : ANY ;\t\r\n"
            "END_VAR\r\nVAR_OUTPUT\r\n  q : INT ;\t\r\nEND_VAR\r\nVAR\r\n  b : ARRAY [1..3] OF BYTE ;\t\r\n"
            "  x : BYTE ;\t\r\nEND_VAR\r\n"));
    std::vector<uint8_t> fb50 = { S7Int, SectionStat, S7FbInstance, SectionStat, 51, S7Struct, SectionStat, 8 };
    fb50.insert(fb50.end(), fb51.begin(), fb51.end());
    fb50.insert(fb50.end(), { S7Int, SectionStat, S7Int, SectionTemp });
    const std::vector<uint8_t> memberCall = memberCallCode(14, 2,
        {
            0x80, 0x01, // U M 1.0
            0x79, 0xDA, 0x00, 0x10, // = DIX [AR2,P#2.0]: en
        },
        {
            0xFE, 0x0A, 0x00, 0x10, // +AR2 P#2.0
            0x75, 0x33, // UC FB 51
        },
        {
            0xBE, 0x5A, 0x01, 0x00, // L DIW [AR2,P#32.0]: q
            0x13, 0x0C, // T MW 12
        });
    putCaller(50, memberCall, fb50,
        "\r\nVAR\r\n  w : INT ;\t\r\n  inst : FB 51 ;\t\r\n  z : INT ;\t\r\nEND_VAR\r\nVAR_TEMP\r\n  t : INT ;\t\r\n"
        "END_VAR\r\n",
        10);
    // Its instance DB 60: 42 bytes, z at 40.0.
    std::vector<uint8_t> db60(fb50.begin(), fb50.end() - 2);
    expectListedAndCompiledBack(1, 60,
        mc7Block(1, 60, std::vector<uint8_t>(42, 0), mc7Interface(kInterfaceFbInstance, 50, db60, {}), {}, 0),
        { "000.0", "002.0", "FB    51", "040.0" });

    // Beyond 4 KiB: FB 52 keeps 5,000 bytes before its instance of FB 2,
    // which lies at 5000.0; the additions to AR2 take up to P#4095.7 each.
    // FB 55 calls FB 53, whose input go lies at 5000.0, with its DB 54. The
    // places were kept in 16 bits of 1/16 byte: beyond 4 KiB they wrapped
    // round.
    const std::vector<uint8_t> bigArray = { S7Array, SectionStat, 1, 0x01, 0x00, 0x88, 0x13, S7Byte, SectionStat };
    std::vector<uint8_t> fb52 = bigArray;
    fb52.insert(fb52.end(), { S7FbInstance, SectionStat, 2, S7Struct, SectionStat, 5 });
    fb52.insert(fb52.end(), kFb2Entries.begin(), kFb2Entries.end());
    fb52.insert(fb52.end(), { S7Int, SectionTemp });
    const std::vector<uint8_t> farMemberCall = memberCallCode(14, 2,
        {
            0x80, 0x01, // U M 1.0
            0x79, 0xDA, 0x9C, 0x40, // = DIX [AR2,P#5000.0]: en
            0x12, 0x0A, // L MW 10
            0xBE, 0x5E, 0x9C, 0x50, // T DIW [AR2,P#5002.0]: a
            0x12, 0x0E, // L MW 14
            0xBE, 0x5E, 0x9C, 0x70, // T DIW [AR2,P#5006.0]: c in
        },
        {
            0xFE, 0x0A, 0x7F, 0xFF, // +AR2 P#4095.7
            0xFE, 0x0A, 0x1C, 0x41, // +AR2 P#904.1: the instance at 5000.0
            0x75, 0x02, // UC FB 2
        },
        {
            0xBE, 0x5A, 0x9C, 0x60, // L DIW [AR2,P#5004.0]: b
            0x13, 0x0C, // T MW 12
            0xBE, 0x5A, 0x9C, 0x70, // L DIW [AR2,P#5006.0]: c out
            0x13, 0x0E, // T MW 14
        });
    putCaller(52, farMemberCall, fb52,
        "\r\nVAR\r\n  big : ARRAY [1..5000] OF BYTE ;\t\r\n  inst : FB 2 ;\t\r\nEND_VAR\r\nVAR_TEMP\r\n  t : INT ;\t\r\n"
        "END_VAR\r\n",
        10);
    std::vector<uint8_t> fb53 = bigArray;
    fb53[1] = fb53[8] = SectionIn;
    fb53.insert(fb53.end(), { S7Bool, SectionIn, S7Int, SectionOut });
    program.put(8, 53, mc7Image(8, 53, { 0x65, 0x00 }, fb53, {}, { 2 }, {}, 0));
    program.put(13, 53,
        documentationImage(13, 53,
            "\r\nVAR_INPUT\r\n  big : ARRAY [1..5000] OF BYTE ;\t\r\n  go : BOOL ;\t\r\nEND_VAR\r\nVAR_OUTPUT\r\n"
            "  n : INT ;\t\r\nEND_VAR\r\n"));
    program.put(1, 54, mc7Block(1, 54, std::vector<uint8_t>(5004, 0), mc7Interface(kInterfaceFbInstance, 53, fb53, {}), {}, 0));
    const std::vector<uint8_t> farDbCall = {
        0x10, 0x03, // BLD 3
        0x41, 0x60, 0x00, 0x04, // = L 4.0
        0xFB, 0x7C, // TDB
        0xFB, 0x79, 0x00, 0x36, // AUF DI 54
        0xFE, 0x6F, 0x00, 0x00, // TAR2 LD 0
        0x82, 0x00, // U M 0.2
        0x41, 0x50, 0x13, 0x88, // = DIX 5000.0: go
        0xFE, 0x0B, 0x84, 0x00, 0x00, 0x00, // LAR2 P#DBX 0.0
        0x75, 0x35, // UC FB 53
        0xFE, 0x6B, 0x00, 0x00, // LAR2 LD 0
        0x7E, 0x52, 0x13, 0x8A, // L DIW 5002: n
        0x13, 0x14, // T MW 20
        0xFB, 0x7C, // TDB
        0x10, 0x04, // BLD 4
        0x65, 0x00, // BE
    };
    putCaller(55, farDbCall, {}, "", 6);

    // FB 56 keeps SFB 9 at 0.0 and builds the ANY of RD_1 in the instance,
    // relative to AR2 (T DIW [AR2,P#12.0] .. T DID [AR2,P#18.0]).
    putSfb9AndDb9(program);
    std::vector<uint8_t> fb56 = { S7SfbInstance, SectionStat, 9, S7Struct, SectionStat, 7 };
    fb56.insert(fb56.end(), kSfb9Entries.begin(), kSfb9Entries.end());
    const std::vector<uint8_t> anyCall = memberCallCode(16, 0,
        {
            0x80, 0x00, // U M 0.0
            0x79, 0xDA, 0x00, 0x00, // = DIX [AR2,P#0.0]: EN_R
            0x30, 0x00, 0x10, 0x02, // L W#16#1002
            0xBE, 0x5E, 0x00, 0x60, // T DIW [AR2,P#12.0]
            0x30, 0x03, 0x00, 0x14, // L 20
            0xBE, 0x5E, 0x00, 0x70, // T DIW [AR2,P#14.0]
            0x30, 0x03, 0x00, 0x0A, // L 10
            0xBE, 0x5E, 0x00, 0x80, // T DIW [AR2,P#16.0]
            0x38, 0x04, 0x84, 0x00, 0x00, 0x00, // L P#DBX 0.0
            0xBE, 0x5F, 0x00, 0x90, // T DID [AR2,P#18.0]: RD_1
        },
        {
            0xFE, 0x0A, 0x00, 0x00, // +AR2 P#0.0
            0xFB, 0x76, 0x00, 0x09, // UC SFB 9
        },
        {});
    putCaller(56, anyCall, fb56, "\r\nVAR\r\n  urcv : SFB 9 ;\t\r\nEND_VAR\r\n", 8);

    struct Case
    {
        uint16_t fb;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        { 5,
            { "     :CALL #timer", "IN                        :=   M   0.0", "PT                        :=   DB  7.DBD     4",
                "Q                         :=   M   0.1", "ET                        :=   MD  20", "     :BE" } },
        { 6,
            { "     :CALL FB     8, DB     9", "d1                        :=", "d2                        :=",
                "go                        :=   M   0.2", "     :BE" } },
        { 50,
            { "     :CALL #inst", "en                        :=   M   1.0", "p                       P#",
                "k                         :=", "s                         :=", "a                         :=", "q                         :=   MW  12",
                "     :BE" } },
        { 52,
            { "     :CALL #inst", "en                        :=   M   1.0", "a                         :=   MW  10",
                "b                         :=   MW  12", "c                         :=   MW  14", "     :BE" } },
        { 55,
            { "     :CALL FB    53, DB    54", "big                       :=", "go                        :=   M   0.2",
                "n                         :=   MW  20", "     :BE" } },
        { 56,
            { "     :CALL #urcv", "EN_R                      :=   M   0.0", "ID                        :=",
                "R_ID                      :=", "NDR                       :=", "ERROR                     :=",
                "STATUS                    :=", "RD_1                      :=   P#DB 10.DBX 0.0 BYTE 20", "     :BE" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fb);
        LineListPtr lines = list(8, c.fb);
        ASSERT_TRUE(lines);
        EXPECT_EQ(codeLines(*lines), c.lines);
        expectSameBytes(c.fb);
    }
}

TEST_F(S7MultiInstance, AWrittenCallOfAMultiInstanceCompilesIntoItsSequence)
{
    putFb1(program);
    LineListPtr listed = list(8, 1);
    ASSERT_TRUE(listed);
    // The CALL line as the editor has it when the places of the listed
    // block are not known: the sequence takes its local data from the end
    // of the temporary variables on (t takes bytes 0 and 1).
    auto call = std::find_if(listed->begin(), listed->end(), [](const TextLine& l) { return l.lineType == LtS7Call; });
    ASSERT_NE(call, listed->end());
    std::memset(call->code + kCallRloAt, 0, 7);
    const BlockKey key = keyOf(8, 1);
    ASSERT_EQ(LinesToBlock(*listed, &program, key), 1);
    // The image is kept: the segments point into it.
    const std::vector<uint8_t> image = stored(8, 1);
    const Mc7Segments parts = SplitMc7Image(image);
    EXPECT_EQ(std::vector<uint8_t>(parts.code.begin(), parts.code.end()), kCallCode)
        << "the places in the order = L, T LW, TAR2 LD behind the temporary variables";
    EXPECT_EQ(codeLines(*listed)[0], "     :CALL #inst");
}

TEST_F(S7MultiInstance, TheTimerOfAMultiInstanceIsOneStatementLine)
{
    // U #tim of FB 3 (IN tim TIMER): the timer's number from the instance
    // into a local word, the accumulators kept around it; fifteen words.
    const std::vector<uint8_t> code = { 0x7E, 0x67, 0x00, 0x00, // T LD 0
        0x70, 0x02, // TAK
        0x7E, 0x67, 0x00, 0x04, // T LD 4
        0xBE, 0x5A, 0x00, 0x00, // L DIW [AR2,P#0.0]
        0x7E, 0x66, 0x00, 0x08, // T LW 8
        0x7E, 0x63, 0x00, 0x04, // L LD 4
        0x7E, 0x63, 0x00, 0x00, // L LD 0
        0xBF, 0x60, 0x00, 0x08, // U T [LW 8]
        0x65, 0x00 };
    putCaller(3, code, { 0x1D, 0x01 }, "\r\nVAR_INPUT\r\n  tim : TIMER ;\t\r\nEND_VAR\r\n", 10);
    LineListPtr lines = list(8, 3);
    ASSERT_TRUE(lines);
    EXPECT_EQ(codeLines(*lines), std::vector<std::string>({ "     :U    #tim", "     :BE" }));
    expectSameBytes(3);
}

TEST_F(S7MultiInstance, AnActualOperandChangedInItsParameterLineGoesIntoTheSequence)
{
    putFb1(program);
    LineListPtr lines = list(8, 1);
    ASSERT_TRUE(lines);
    auto a = std::find_if(lines->begin(), lines->end(),
        [](const TextLine& l) { return l.lineType == LtS7CallParam && field(l, 0, 24) == "a"; });
    ASSERT_NE(a, lines->end());
    TextLine edited = *a;
    BlankColumns(edited, 31, GetStatementEndCol(edited.lineType));
    PutText(edited, 31, "MW 20");
    ASSERT_EQ(CheckS7CallParamLine(&program, edited, lines.get()), 1);
    *a = edited;
    const BlockKey key = keyOf(8, 1);
    ASSERT_EQ(LinesToBlock(*lines, &program, key), 1);
    std::vector<uint8_t> expected = kCallCode;
    expected[29] = 20; // L MW 20 for a
    // The image is kept: the segments point into it.
    const std::vector<uint8_t> image = stored(8, 1);
    const Mc7Segments parts = SplitMc7Image(image);
    EXPECT_EQ(std::vector<uint8_t>(parts.code.begin(), parts.code.end()), expected);
    EXPECT_EQ(codeLines(*lines)[2], "a                         :=   MW  20");
}

// Every edit of an S7 list renumbers its lines; the parameter lines of a
// call were given word addresses then, in place of the declaration
// addresses of their formal parameters, and the next save copied the
// actual operands to those places of the instance.
TEST_F(S7MultiInstance, RenumberedLinesKeepTheParametersPlaces)
{
    putFb1(program);
    for (int renumber = 0; renumber < 2; ++renumber) {
        SCOPED_TRACE(renumber);
        LineListPtr lines = list(8, 1);
        ASSERT_TRUE(lines);
        if (renumber == 0)
            RenumberS7Lines(*lines, true);
        else
            RenumberLines(*lines, lines->front());
        std::vector<int> places;
        for (const TextLine& l : *lines)
            if (l.lineType == LtS7CallParam)
                places.push_back(l.address);
        EXPECT_EQ(places, std::vector<int>({ 0, 32, 64, 96 }));
        const BlockKey key = keyOf(8, 1);
        ASSERT_EQ(LinesToBlock(*lines, &program, key), 1);
        // The image is kept: the segments point into it.
        const std::vector<uint8_t> image = stored(8, 1);
        const Mc7Segments parts = SplitMc7Image(image);
        EXPECT_EQ(std::vector<uint8_t>(parts.code.begin(), parts.code.end()), kCallCode);
    }
}

// In a program file the called FB's declarations are records; the actual
// operands went to its parameters in the order of their statements, which
// put the copies of the outputs on the in/out parameter: the call stayed
// its statements once saved.
TEST_F(S7MultiInstance, InAProgramFileTheCallListsBackAfterTheSave)
{
    program.project = false;
    const BlockKey fb2 = keyOf(8, 2);
    LineList called = buildList(fb2,
        { { 'D', "IN", "en", "BOOL", "", "" }, { 'D', "IN", "a", "INT", "", "" }, { 'D', "OUT", "b", "INT", "", "" },
            { 'D', "IN_OUT", "c", "INT", "", "" }, { 'N', "" }, { 'S', "", "BE", "" } },
        &program);
    ASSERT_EQ(LinesToBlock(called, &program, fb2), 1);
    const BlockKey fb1 = keyOf(8, 1);
    LineList lines = buildList(fb1,
        { { 'D', "STAT", "w", "INT", "", "" }, { 'D', "STAT", "inst", "FB 2", "", "" }, { 'N', "" },
            { 'P', "en", "1", "1", "M 1.0", "0" }, { 'P', "a", "1", "5", "MW 10", "32" },
            { 'P', "b", "2", "5", "MW 12", "64" }, { 'P', "c", "3", "5", "MW 14", "96" }, { 'S', "", "BE", "" } },
        &program);
    // CALL #inst: the instance at 2.0.
    TextLine call = NewClearedLine();
    call.lineType = LtS7Call;
    call.network = 1;
    const uint8_t record[10] = { 0x10, 0x0E, 3, 2, 0, 0, 0x20, 0, 0, 2 };
    std::memcpy(call.code, record, sizeof record);
    call.codeLength = 5;
    lines.insert(std::find_if(lines.begin(), lines.end(), [](const TextLine& l) { return l.lineType == LtS7CallParam; }),
        call);
    ASSERT_EQ(LinesToBlock(lines, &program, fb1), 1);
    const std::vector<std::string> shown = { "     :CALL #inst", "en                        :=   M   1.0",
        "a                         :=   MW  10", "b                         :=   MW  12", "c                         :=   MW  14",
        "     :BE" };
    EXPECT_EQ(codeLines(lines), shown);
    const std::vector<uint8_t> image = stored(8, 1);
    LineListPtr again = list(8, 1);
    ASSERT_TRUE(again);
    EXPECT_EQ(codeLines(*again), shown);
    ASSERT_EQ(LinesToBlock(*again, &program, fb1), 1);
    EXPECT_EQ(stored(8, 1), image);
}

// Deleted, the CALL of a multi-instance takes its parameter lines along:
// they stayed, and the save wrote their statements into the block.
TEST_F(S7MultiInstance, ADeletedCallTakesItsParameterLinesAlong)
{
    putFb1(program);
    LineListPtr lines = list(8, 1);
    ASSERT_TRUE(lines);
    const BlockKey key = keyOf(8, 1);
    auto call = std::find_if(lines->begin(), lines->end(), [](const TextLine& l) { return l.lineType == LtS7Call; });
    ASSERT_NE(call, lines->end());
    DeleteDeclarationLine(MakeFormatContext(&program, key), *lines, *call);
    EXPECT_EQ(codeLines(*lines), std::vector<std::string>({ "     :BE" }));
    ASSERT_EQ(LinesToBlock(*lines, &program, key), 1);
    // The image is kept: the segments point into it.
    const std::vector<uint8_t> image = stored(8, 1);
    const Mc7Segments parts = SplitMc7Image(image);
    EXPECT_EQ(std::vector<uint8_t>(parts.code.begin(), parts.code.end()), std::vector<uint8_t>({ 0x65, 0x00 }));
}

TEST_F(S7MultiInstance, ACallOfAMultiInstanceTypedInTheStatementList)
{
    putFb1(program);
    LineListPtr lines = list(8, 1);
    ASSERT_TRUE(lines);
    const BlockKey key = keyOf(8, 1);
    const FormatContext context = MakeFormatContext(&program, key);
    auto find = [&](int type) {
        return std::find_if(lines->begin(), lines->end(), [&](const TextLine& l) { return l.lineType == type; });
    };
    DeleteDeclarationLine(context, *lines, *find(LtS7Call));
    // A new line in front of BE, "CALL #inst" typed on it and committed.
    auto be = find(LtS7Statement);
    ASSERT_NE(be, lines->end());
    InsertDeclarationLine(context, *lines, *be, nullptr, false);
    TextLine& fresh = *find(LtS7Statement);
    TextLine edited = fresh;
    BlankColumns(edited, GetOpCol(LtS7Statement), GetStatementEndCol(LtS7Statement));
    PutText(edited, GetOpCol(LtS7Statement), "call #Inst");
    TextLine kept = fresh;
    ASSERT_EQ(CheckLine(&program, *lines, edited, kept, 0), 1);
    EXPECT_EQ(edited.lineType, LtS7Call);
    UpdateDeclarationLine(context, *lines, fresh, edited, 0);
    // The parameter lines of FB 2 follow; their actual operands typed.
    const char* const actuals[] = { "M 1.0", "MW 10", "MW 12", "MW 14" };
    auto param = std::next(find(LtS7Call));
    for (const char* actual : actuals) {
        ASSERT_EQ(param->lineType, LtS7CallParam);
        TextLine typed = *param;
        BlankColumns(typed, 31, GetStatementEndCol(typed.lineType));
        PutText(typed, 31, actual);
        ASSERT_EQ(CheckS7CallParamLine(&program, typed, lines.get()), 1) << actual;
        *param++ = typed;
    }
    // It compiles into the sequence of the listed call: the places of the
    // temporary area are the same here.
    ASSERT_EQ(LinesToBlock(*lines, &program, key), 1);
    // The image is kept: the segments point into it.
    const std::vector<uint8_t> image = stored(8, 1);
    const Mc7Segments parts = SplitMc7Image(image);
    EXPECT_EQ(std::vector<uint8_t>(parts.code.begin(), parts.code.end()), kCallCode);
    EXPECT_EQ(codeLines(*lines)[0], "     :CALL #inst");

    // An instance the block does not declare: the caret goes to the name.
    TextLine wrong = *find(LtS7Statement);
    TextLine before = wrong;
    BlankColumns(wrong, GetOpCol(LtS7Statement), GetStatementEndCol(LtS7Statement));
    PutText(wrong, GetOpCol(LtS7Statement), "CALL #w");
    EXPECT_EQ(CheckLine(&program, *lines, wrong, before, 0), -(GetOpCol(LtS7Statement) + 5));
}

// An instance beyond the 8 KiB the operands relative to AR2 reach cannot
// take its actual operands (the places were cut to 16 bits and the copies
// went elsewhere in the instance): the save stops and says so.
TEST_F(S7MultiInstance, AnInstanceBeyondWhatAr2ReachesIsNotCompiled)
{
    putFb1(program);
    const std::vector<uint8_t> before = stored(8, 1);
    LineListPtr lines = list(8, 1);
    ASSERT_TRUE(lines);
    auto call = std::find_if(lines->begin(), lines->end(), [](const TextLine& l) { return l.lineType == LtS7Call; });
    ASSERT_NE(call, lines->end());
    SetCallInstanceOffset(*call, 9000 * 16);
    EXPECT_EQ(messagesOfCompile(*lines, keyOf(8, 1)),
        std::vector<std::string>(
            { "In FB   001, line 6: the call does not compile, its statement = DIX [AR2,P#9000.0] cannot be assembled." }));
    EXPECT_EQ(stored(8, 1), before);
}
