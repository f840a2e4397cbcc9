#pragma once

// The two kinds of program document for the workspace: S5 programs
// (resource 3, ".S5D") and S7 programs and projects (resource 19, ".S7D",
// ".S7P"), both a ProgramDoc shown in a block directory window.

#include <cstdint>

namespace tarlon::framework {
class DocTemplate;
class Workspace;
}

namespace tarlon::directory {

inline constexpr uint32_t kS5ProgramKind = 3;
inline constexpr uint32_t kS7ProgramKind = 19;

struct ProgramTemplates
{
    framework::DocTemplate* s5 = nullptr;
    framework::DocTemplate* s7 = nullptr;
};
ProgramTemplates addProgramTemplates(framework::Workspace& workspace);

} // namespace tarlon::directory
