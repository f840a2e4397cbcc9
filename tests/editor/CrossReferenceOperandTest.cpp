// The operand of the caret line that the editors show in the
// cross-reference window: from the operand column to the statement's end,
// a symbol shown in its place read as its operand.

#include "editor/core/CrossReferenceOperand.h"

#include "EditorFixture.h"

#include "stl/FrontDoor.h"
#include "stl/StlTestSupport.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::editor;
using namespace tarlon::editor::test;

namespace {

TEST(CrossReferenceOperand, TheOperandOfAStatementOrItsSymbolsOperand)
{
    stl::test::S5Engine engine;
    CS5Doc program;
    // U E 1.0 / T MW 20 / *** / BE
    putCode(program, keyOf(16, 1), { 0xC0, 0x01, 0x13, 0x14, 0x10, 0xFF, 0x65, 0x00 });
    program.SetSymbols({ symbols::MakeSymbolEntry("E1.0", "START", "") });
    struct Case
    {
        const char* name;
        bool symbolic;
        std::vector<std::string> operands; // per line of the listing
    };
    const Case cases[] = {
        { "absolute", false, { "", "E   1.0", "MW  20", "", "" } },
        { "symbolic", true, { "", "E1.0", "MW  20", "", "" } },
    };
    for (const Case& c : cases) {
        stl::ScopedSwitch<bool> symbolic(engine.context().settings.symbolicDisplay, c.symbolic);
        BlockKey key = keyOf(16, 1);
        stl::LineListPtr lines = stl::BlockToLines(key, &program, false);
        ASSERT_TRUE(lines);
        std::vector<std::string> found;
        for (const stl::TextLine& line : *lines)
            found.push_back(CrossReferenceOperand(line, &program));
        found.resize(c.operands.size());
        EXPECT_EQ(found, c.operands) << c.name;
    }
}

} // namespace
