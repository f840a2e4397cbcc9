#pragma once

// A STEP 7 project for the editor's window tests: OB 1 of U E 1.0, = A 2.0
// as the S7 engine compiles it.

#include "../stl/S7TestSupport.h"
#include "EditorFixture.h"

#include "blocks/step7/ProjectExport.h"
#include "blocks/step7/ProjectModel.h"

#include <filesystem>

namespace tarlon::editor::test {

// A STEP 7 project of the blocks at the path, in a folder of the project's
// name.
inline void writeProjectFile(const std::filesystem::path& project, const step7::ProjectProgram& blocks)
{
    struct : step7::ProjectObserver
    {
        void report(const step7::StoreMessage& m) override { ADD_FAILURE() << m.text(); }
    } observer;
    step7::forgetProjectStates();
    ASSERT_EQ(step7::WriteS7Project(project.parent_path().parent_path() / project.filename(), blocks, {}, observer), 1);
    step7::forgetProjectStates();
}

// The project of OB 1 at the path.
inline void writeProject(const std::filesystem::path& project)
{
    stl::test::S7Engine engine;
    stl::test::S7Program program;
    const BlockKey key = keyOf(16, 1);
    stl::LineList lines = stl::test::buildList(key,
        { { 'N', "" }, { 'S', "", "U    E 1.0", "" }, { 'S', "", "=    A 2.0", "" }, { 'S', "", "BE", "" } }, &program);
    ASSERT_EQ(stl::LinesToBlock(lines, &program, key), 1);
    step7::ProjectProgram blocks;
    blocks.insertSorted(16, step7::ProjectBlock { 1, *program.get(16, 1), "" });
    writeProjectFile(project, blocks);
}

// The settings of a program that ran before in S7 mode.
inline constexpr const char* kS7Settings = "Sprache=0\r\nBefehlssatz=4\r\n";

} // namespace tarlon::editor::test
