#pragma once

// The demo program compiled into a program of its own, as the graphic
// model's tests list and place its blocks (where the build has the demo's
// compiler).

#include "demo/DemoCompiler.h"
#include "document/CS5Doc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarlon::graphic::test {

inline void CompileDemoProgram(CS5Doc& program)
{
    std::vector<demo::SourceBlock> blocks;
    std::string why;
    ASSERT_TRUE(demo::ReadSourceFolder(TARLON_DEMO_SOURCE, blocks, why)) << why;
    demo::SortForCompiling(blocks);
    std::vector<demo::SourceError> errors;
    for (const demo::SourceBlock& block : blocks)
        ASSERT_TRUE(demo::CompileBlock(block, program, errors)) << block.name;
}

} // namespace tarlon::graphic::test
