// The S7 call sequences read back into CALL lines, on a small instruction
// table of the statements they are made of.

#include "MemoryProgram.h"
#include "StlTestSupport.h"

#include "stl/CodeListing.h"
#include "stl/Engine.h"
#include "stl/Formatter.h"
#include "stl/InstrTable.h"
#include "stl/LineTypes.h"
#include "stl/S7Calls.h"

#include "platform/ResourcePack.h"

#include <gtest/gtest.h>

using namespace tarlon::stl;
using tarlon::stl::test::keyOf;
using tarlon::stl::test::MemoryProgram;

namespace {

const char* kTable = "BLD|BLD   @A[d]|0-255 |0001 0000 AAAA AAAA|0|0\n"
                     "CALL|CALL FB @A[e], DB @B[e]|0-65535 0-65535 |0001 0000 0000 0011 0000 0011 CCCC CCCC BBBB BBBB "
                     "BBBB BBBB 0000 0000 0000 0000 AAAA AAAA AAAA AAAA|0|0\n"
                     "TAR2|TAR2||1111 1011 0111 1100|0|0\n"
                     "AUFDI|AUF  DI @A[D]|0-65535 |1111 1011 0111 1001 AAAA AAAA AAAA AAAA|0|0\n"
                     "TDB|TDB||1111 1110 0110 1111|0|0\n"
                     "LAR2|LAR2||1111 1110 0000 1011|0|0\n"
                     "LAR2X|LAR2 X||1111 1110 0110 1011|0|0\n"
                     "LMW|L    MW @A[d]|0-255 |0001 0010 AAAA AAAA|0|0\n"
                     "TDIW|T    DIW @A[D]|0-65535 |0111 1110 0101 0110 AAAA AAAA AAAA AAAA|0|0\n"
                     "TLD|T    LD @A[D]|0-65535 |0111 1110 0110 0111 AAAA AAAA AAAA AAAA|0|0\n"
                     "UCFB|UC   FB @A[d]|0-255 |0111 0101 AAAA AAAA|0|0\n"
                     "UCFC|UC   FC @A[d]|0-255 |0011 1101 AAAA AAAA 0111 0000 0000 1011 BBBB BBBB BBBB BBBB|0|0\n"
                     "LDIW|L    DIW [AR2,P#@A[e].@B[e]]|0-8191 0 |1011 1110 0101 1010 AAAA AAAA AAAA ABBB|0|0\n"
                     "UCMI|UC   #@A[d]|0-255 |1011 1111 0110 0000 AAAA AAAA AAAA AAAA|0|0\n";

class S7Calls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pack.load("tarlonger.dll");
        packScope = std::make_unique<tarlon::platform::ScopedResourcePack>(&pack);
        ASSERT_EQ(context.instructions.loadText(kTable), 0) << context.instructions.lastError();
        context.settings.s7Mode = true;
        context.suppressListingQuestions = true;
        // FB 1 of a program file with its parameter table: IN1 (IN, INT).
        std::vector<uint8_t> fb(10 + 128, 0);
        fb[10] = 0x02;
        fb[11] = 0x65;
        fb[12] = 1;
        fb[13] = 5;
        std::memcpy(fb.data() + 14, "IN1                     ", 24);
        program.put(8, 1, fb);
    }

    // The S7 instruction-set pack with its instruction table: a call
    // sequence is recognised only where its CALL line compiles back into
    // the same code, which takes the real table.
    void useS7Table()
    {
        ASSERT_EQ(s7Pack.load("tarlons7g.dll"), tarlon::platform::ResourcePack::Status::Loaded);
        packScope.reset();
        packScope = std::make_unique<tarlon::platform::ScopedResourcePack>(&s7Pack);
        ASSERT_EQ(LoadInstrTable("ADEF.TXT"), 0) << context.instructions.lastError();
        context.texts.LoadListingTexts();
        // The block names stay those of the language pack.
        packScope.reset();
        packScope = std::make_unique<tarlon::platform::ScopedResourcePack>(&pack);
    }

    // Decodes a code area from its start into a list, as the listings do.
    LineList decode(const std::vector<uint8_t>& code, MissingBlocks& missing)
    {
        LineList list;
        size_t at = 0;
        while (at < code.size()) {
            TextLine* line = AddNewLineTail(list);
            line->lineType = LtS7Statement;
            line->address = uint16_t(at / 2);
            const int n = DecodeStatementAt(std::span<const uint8_t>(code).subspan(at), list, std::prev(list.end()),
                &program, missing);
            EXPECT_GT(n, 0);
            if (n <= 0)
                break;
            at += size_t(n) * 2;
        }
        return list;
    }

    EngineContext context;
    ScopedEngineContext scope { context };
    tarlon::platform::ResourcePack pack;
    tarlon::platform::ResourcePack s7Pack;
    std::unique_ptr<tarlon::platform::ScopedResourcePack> packScope;
    MemoryProgram program;
};

// CALL FB 1, DB 2 with IN1 := MW 10, as the compiler writes it: a sequence
// is a CALL only where the CALL line compiles back into the same code.
const std::vector<uint8_t> kFbCall = {
    0x10, 0x03, // BLD 3
    0x41, 0x60, 0x00, 0x04, // = L 4.0: the result of logic operation kept
    0xFB, 0x7C, // TDB
    0xFB, 0x79, 0x00, 0x02, // AUF DI 2
    0xFE, 0x6F, 0x00, 0x00, // TAR2 LD 0
    0x12, 0x0A, // L MW 10: the actual operand
    0x7E, 0x56, 0x00, 0x00, // T DIW 0: the instance's parameter
    0xFE, 0x0B, 0x84, 0x00, 0x00, 0x00, // LAR2 P#DBX 0.0
    0x75, 0x01, // UC FB 1
    0xFE, 0x6B, 0x00, 0x00, // LAR2 LD 0
    0xFB, 0x7C, // TDB
    0x10, 0x04, // BLD 4
};
constexpr size_t kParameterAddressAt = 21; // the low byte of T DIW 0

} // namespace

TEST_F(S7Calls, AnFbCallWithInstanceDbBecomesOneCallLine)
{
    useS7Table();
    MissingBlocks missing;
    std::vector<uint8_t> code = kFbCall;
    code.insert(code.end(), { 0x12, 0x0B });
    LineList list = decode(code, missing);
    ASSERT_EQ(list.size(), 3u);
    const TextLine& call = list.front();
    EXPECT_EQ(call.lineType, LtS7Call);
    EXPECT_EQ(call.codeLength, 5);
    const std::vector<uint8_t> record(call.code, call.code + 10);
    EXPECT_EQ(record, std::vector<uint8_t>({ 0x10, 0x03, 3, 1, 0x00, 0x02, 0, 0, 0x00, 0x01 }));
    const TextLine& param = *std::next(list.begin());
    EXPECT_EQ(param.lineType, LtS7CallParam);
    EXPECT_EQ(param.kind, 1);
    EXPECT_EQ(param.paramType, 5);
    EXPECT_EQ(std::string(param.text, 3), "IN1");
    EXPECT_EQ(param.code[0], 0x12);
    EXPECT_EQ(list.back().address, 19) << "the sequence takes 19 words";
    EXPECT_TRUE(missing.empty());

    TextLine shown = param;
    FormatS7CallParamLine(list, shown);
    EXPECT_EQ(std::string(shown.text + 24, 13), "  :=   MW  10");
    FormatS7CallLine(list, list.front(), &program);
    EXPECT_EQ(tarlon::stl::test::field(list.front(), 6, 40), "CALL FB     1, DB     2");
}

TEST_F(S7Calls, WithoutTheCalledBlockOrWithNoS7CallTheStatementsStay)
{
    useS7Table();
    program.removeBlock(keyOf(8, 1));
    MissingBlocks missing;
    LineList list = decode(kFbCall, missing);
    EXPECT_EQ(list.size(), 12u) << "every statement of the sequence as a line of its own";
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing[0], "FB   001");

    program.put(8, 1, std::vector<uint8_t>(10, 0));
    context.settings.noS7Call = true;
    missing.clear();
    list = decode(kFbCall, missing);
    EXPECT_EQ(list.size(), 12u);
    EXPECT_TRUE(missing.empty());
}

TEST_F(S7Calls, PointerBlocksOfFcCalls)
{
    // UC FC 3 with a jump over two pointers: the first to M 10.2, the
    // second to DBW 4.
    const std::vector<uint8_t> code = { 0x3D, 0x03, 0x70, 0x0B, 0x00, 0x06, //
        0x83, 0x00, 0x00, 0x52, 0x84, 0x00, 0x00, 0x20 };
    MissingBlocks missing;
    LineList list = decode(code, missing);
    ASSERT_EQ(list.size(), 3u);
    auto at = std::next(list.begin());
    EXPECT_EQ(at->lineType, LtS7CallParam);
    EXPECT_EQ(at->kind, 0x81);
    EXPECT_EQ(std::string(at->text + 24, 14), "P#  M     10.2");
    ++at;
    EXPECT_EQ(std::string(at->text + 24, 15), "P#  DB      4.0");

    // A jump over three words: the word behind the pointer is a line of its
    // own (it was in none, and the block lost it when compiled).
    const std::vector<uint8_t> odd = { 0x3D, 0x03, 0x70, 0x0B, 0x00, 0x05, 0x83, 0x00, 0x00, 0x52, 0x12, 0x34 };
    list = decode(odd, missing);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(std::next(list.begin())->codeLength, 2);
    EXPECT_EQ(list.back().codeLength, 1);
    EXPECT_EQ(list.back().code[0], 0x12);
    EXPECT_EQ(list.back().code[1], 0x34);
}

TEST_F(S7Calls, MultiInstanceCallsTakeFifteenWords)
{
    std::vector<uint8_t> code = { 0x7E, 0x67, 0, 0, 0x70, 0x02, 0x7E, 0x67, 0, 0, 0xBE, 0x5A, 0x00, 0x10, 0x7E,
        0x66, 0, 0, 0x7E, 0x63, 0, 0, 0x7E, 0x63, 0, 0, 0xBF, 0x60, 0x00, 0x05 };
    LineList list;
    TextLine* line = AddNewLineTail(list);
    line->lineType = LtS7Statement;
    EXPECT_EQ(RecogniseMultiInstanceCall(code, list, *line), 15);
    EXPECT_EQ(line->codeLength, 15);
    // The call statement, with the operand of the statement that addresses
    // the instance.
    EXPECT_EQ(std::string(line->text + 6, 20), "UC   DIW [AR2,P#2.0]");

    code[27] = 0x6F;
    EXPECT_EQ(RecogniseMultiInstanceCall(code, list, *line), 15) << "only bits 0x70 of byte 27 count";
    code[27] = 0x7F;
    EXPECT_EQ(RecogniseMultiInstanceCall(code, list, *line), 0);
    code[27] = 0x60;
    EXPECT_EQ(RecogniseMultiInstanceCall(std::span<const uint8_t>(code).first(28), list, *line), 0)
        << "a code area that ends early does not match";
}

TEST_F(S7Calls, ParameterOperandsFromAreaPointers)
{
    struct Row
    {
        uint8_t type;
        uint32_t pointer;
        const char* text;
    };
    const Row rows[] = {
        { 1, 0x81000003, "  :=   E      0.3" },
        { 1, 0x84000011, "  :=   DBX      2.1" },
        { 5, 0x83000050, "  :=   MW     10" },
        { 8, 0x87000040, "  :=   LD      8" },
        { 24, 0x00070000, "  :=   FC      7" },
        { 28, 0x00030000, "  :=    Z       3" },
        { 4, 0x80000010, "  :=  PEW      2" },
        { 2, 0x80000010, "  :=  PEB      2" },
        { 20, 0x82000008, "P#  A      1.0" },
    };
    for (const Row& r : rows) {
        TextLine line = NewClearedLine();
        line.lineType = LtS7CallParam;
        line.paramType = r.type;
        MakeS7ParamOperand(line, r.pointer);
        const std::string text(line.text + 24, RTrimLength(line.text + 24, 60));
        EXPECT_EQ(text, r.text) << int(r.type);
        EXPECT_EQ(line.codeLength, 2);
        EXPECT_EQ(line.code[0], uint8_t(r.pointer >> 24));
    }
}

TEST_F(S7Calls, WithAnInterfaceTheActualOperandsGoToTheirDeclarations)
{
    // The PLC's FB 1 declares IN1 at byte 0 and IN2 at byte 2; the call
    // supplies IN2 only (T DIW 2).
    context.hooks.interfaceLister = [](const BlockKey&, BlockSource*) {
        auto decls = std::make_unique<LineList>();
        for (int i = 0; i < 2; ++i) {
            TextLine* d = AddNewLineTail(*decls);
            d->lineType = LtS7DeclFb;
            d->kind = 1;
            d->paramType = 5;
            d->address = uint16_t(i * 32);
            PutText(*d, GetParamNameCol(LtS7DeclFb), i == 0 ? "IN1" : "IN2");
        }
        return decls;
    };
    useS7Table();
    program.online = true;
    std::vector<uint8_t> code = kFbCall;
    code[kParameterAddressAt] = 0x02; // T DIW 2
    MissingBlocks missing;
    LineList list = decode(code, missing);
    ASSERT_EQ(list.size(), 3u);
    auto first = std::next(list.begin());
    auto second = std::next(first);
    EXPECT_EQ(std::string(first->text, 3), "IN1");
    EXPECT_EQ(first->code[0], 0) << "no actual operand";
    EXPECT_EQ(std::string(second->text, 3), "IN2");
    EXPECT_EQ(second->code[0], 0x12);
    EXPECT_EQ(second->address, 32);
}
