#pragma once

// Programs for the plan and structure tests: blocks compiled from the rows
// the S5 editor shows, in German mnemonics, and the demo program.

#include "demo/DemoCompiler.h"
#include "document/CS5Doc.h"
#include "lists/plans/core/ListHost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarlon::test {

inline void compileRows(CS5Doc& program, uint8_t type, uint16_t number, std::vector<std::string> rows)
{
    demo::SourceBlock block;
    block.name = "test";
    block.key.type = type;
    block.key.number = number;
    block.rows.push_back("Netzwerk 1 von 1");
    for (std::string& row : rows)
        block.rows.push_back("     :" + row);
    std::vector<demo::SourceError> errors;
    EXPECT_TRUE(demo::CompileBlock(block, program, errors)) << (errors.empty() ? "" : demo::FormatError(errors[0]));
    program.RebuildKeyLists();
}

inline void compileDemo(CS5Doc& program)
{
    std::vector<demo::SourceBlock> blocks;
    std::string why;
    ASSERT_TRUE(demo::ReadSourceFolder(TARLON_DEMO_SOURCE, blocks, why)) << why;
    demo::SortForCompiling(blocks);
    std::vector<demo::SourceError> errors;
    for (const demo::SourceBlock& block : blocks)
        ASSERT_TRUE(demo::CompileBlock(block, program, errors)) << demo::FormatError(errors.at(0));
    program.RebuildKeyLists();
}

// Counts what the lists ask of the application.
class RecordingHost : public lists::ListHost
{
public:
    bool tryEnterBusy() override
    {
        ++entered;
        return !busy;
    }
    void leaveBusy() override { ++left; }
    void message(uint32_t id, const std::string& argument) override { messages.push_back({ id, argument }); }

    bool busy = false;
    int entered = 0;
    int left = 0;
    std::vector<std::pair<uint32_t, std::string>> messages;
};

} // namespace tarlon::test
