#pragma once

// The block directory's calls of the project-control add-on: report the
// Controller command (32777), archive a version (32771), the project's
// properties (32773) and its history (32772). They are enabled while the
// add-on is loaded and do nothing for a program the add-on does not
// control (project id 0).

#include "common/SharedTypes.h"
#include "stl/TextLine.h"

#include <array>
#include <cstdint>

namespace tarlon::directory {

class ProgramDoc;

namespace addon_command {
inline constexpr int kArchiveVersion = 32771;
inline constexpr int kShowHistory = 32772;
inline constexpr int kProperties = 32773;
inline constexpr int kReport = 32777;
inline constexpr std::array<int, 4> kAll = { kReport, kArchiveVersion, kProperties, kShowHistory };
} // namespace addon_command

bool AddOnCommandEnabled();
void RunAddOnCommand(ProgramDoc& document, int id);

// The add-on's statement-line request on a block (codes 4200, 4203, 4204;
// see shell::ControlHost::editLine): the block is listed, the line put,
// taken out or put back, the lines compiled and stored again. False when
// the block cannot be listed or compiled.
bool CarryOutLineRequest(ProgramDoc& document, int32_t code, const BlockKey& key, int32_t position,
    const stl::TextLine& line);

} // namespace tarlon::directory
