// Statements of an S7 block that address one of its declared variables show
// the variable's name: on the code of the S7 tables, every form that the
// tables mark as naming a variable finds the declaration it means.

#include "stl/Engine.h"
#include "stl/Formatter.h"
#include "stl/InstrTable.h"
#include "stl/LineTypes.h"

#include "platform/ResourcePack.h"

#include <gtest/gtest.h>

namespace tarlon::stl::test {
namespace {

struct Decl
{
    const char* name;
    uint8_t section; // 1 IN, 5 TEMP
    uint8_t type;
    uint16_t address; // byte * 16 + bit
};

// An FC: IN0 BLOCK_FC, IN1 INT, CNT COUNTER, TIM TIMER, BFB BLOCK_FB,
// BDB BLOCK_DB; a temporary double word TMP at byte 8 and a temporary
// bit FLG at 12.3.
const Decl kDecls[] = {
    { "IN0", 1, 24, 0 },
    { "IN1", 1, 5, 16 },
    { "CNT", 1, 28, 32 },
    { "TIM", 1, 29, 48 },
    { "BFB", 1, 23, 64 },
    { "BDB", 1, 25, 80 },
    { "TMP", 5, 6, 8 * 16 },
    { "FLG", 5, 1, 12 * 16 + 3 },
};

class ParameterReferences : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(pack.load(std::string(GetParam()) + ".dll"), platform::ResourcePack::Status::Loaded);
        context.settings.s7Mode = true;
        ASSERT_EQ(LoadInstrTable("ADEF.TXT"), 0) << context.instructions.lastError();
        TextLine* head = AddNewLineTail(list);
        head->lineType = LtS7HeadObDb;
        for (const Decl& d : kDecls) {
            TextLine* line = AddNewLineTail(list);
            line->lineType = LtS7DeclFb;
            line->kind = d.section;
            line->paramType = d.type;
            line->address = d.address;
            PutText(*line, GetOpCol(LtS7DeclFb), d.name);
        }
    }

    EngineContext context;
    ScopedEngineContext scope { context };
    platform::ResourcePack pack;
    platform::ScopedResourcePack packScope { &pack };
    LineList list;
};

TEST_P(ParameterReferences, EveryNamingFormFindsItsDeclaration)
{
    struct Row
    {
        std::vector<uint8_t> code;
        const char* name;
    };
    const Row rows[] = {
        { { 0xFB, 0xC2, 0x00, 0x04 }, "IN1" }, // L #IN1 (second parameter)
        { { 0xFB, 0xB0, 0x00, 0x06 }, "CNT" }, // counter parameters
        { { 0xFB, 0xB6, 0x00, 0x06 }, "CNT" },
        { { 0xFB, 0xBB, 0x00, 0x06 }, "CNT" },
        { { 0xFB, 0xBD, 0x00, 0x06 }, "CNT" },
        { { 0xFB, 0xBF, 0x00, 0x06 }, "CNT" },
        { { 0xFB, 0xA0, 0x00, 0x08 }, "TIM" }, // timer parameters, the reset too
        { { 0xFB, 0xAF, 0x00, 0x08 }, "TIM" },
        { { 0xFB, 0xD0, 0x00, 0x02, 0x70, 0x0B, 0x00, 0x02 }, "IN0" }, // UC #IN0
        { { 0xFB, 0xD2, 0x00, 0x0A }, "BFB" }, // UC #BFB
        { { 0xFB, 0xD8, 0x00, 0x0C }, "BDB" }, // AUF #BDB
        { { 0x7E, 0x67, 0x00, 0x08 }, "TMP" }, // T LD 8
        { { 0xBA, 0x63, 0x00, 0x08 }, "TMP" }, // L MB [LD 8]
        { { 0xBB, 0x63, 0x00, 0x08 }, "TMP" }, // L MW [LD 8]
        { { 0xBF, 0x60, 0x00, 0x08 }, "TMP" }, // U T [LW 8]
        { { 0xFE, 0x63, 0x00, 0x08 }, "TMP" }, // LAR1 LD 8
        { { 0xFE, 0x6F, 0x00, 0x08 }, "TMP" }, // TAR2 LD 8
        { { 0xFE, 0x03, 0x86, 0x00, 0x00, 0x40 }, "TMP" }, // LAR1 P#L 8.0
        { { 0xFE, 0x0B, 0x86, 0x00, 0x00, 0x63 }, "FLG" }, // LAR2 P#L 12.3
        { { 0x00, 0x63, 0x00, 0x0C }, "FLG" }, // U L 12.3
    };
    for (const Row& r : rows) {
        TextLine line = NewClearedLine();
        line.lineType = LtS7Statement;
        std::copy(r.code.begin(), r.code.end(), line.code);
        line.codeLength = uint8_t(r.code.size() / 2);
        std::string text;
        uint16_t flags = 0;
        uint32_t cls = 0;
        ASSERT_EQ(DisassembleInstruction(r.code, text, flags, cls), int(r.code.size())) << text;
        EXPECT_TRUE(cls & ClassBlockParameter) << GetParam() << ": '" << text << "' names no variable";
        FormatStatementText(line);
        const TextLine* decl = FindParamDecl(list, line);
        ASSERT_TRUE(decl) << GetParam() << ": '" << text << "'";
        EXPECT_EQ(LineText(*decl, GetOpCol(LtS7DeclFb), 3), r.name) << GetParam() << ": '" << text << "'";
        FormatParamReference(list, line);
        EXPECT_EQ(line.lineType, LtS7DeclOperand) << text;
        const std::string shown(LineText(line, GetOpCol(line.lineType), 30));
        EXPECT_NE(shown.find(std::string("#") + r.name), std::string::npos)
            << GetParam() << ": '" << text << "' shows '" << shown << "'";
    }
}

INSTANTIATE_TEST_SUITE_P(S7Tables, ParameterReferences, ::testing::Values("tarlons7g", "tarlons7e"),
    [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace tarlon::stl::test
