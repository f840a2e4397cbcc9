#pragma once

// The archive commands of the main program: archive a program with a
// configured packer (40037, and the block directory's archive command),
// restore an archive (40038) and the packer settings (40039), with their
// windows over the main frame.

#include "framework/CommandTable.h"
#include "projects/dialogs/ArchiveWindows.h"

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace tarlon::projects {

// Archives a program with a packer (none: asks for the program).
using PackProgram = std::function<void(const std::optional<std::string>& path)>;

// Adds the three commands to the table, each with the rule ruleOf gives
// it; answers the archiving of a program for the block directory.
PackProgram AddArchiveCommands(framework::CommandTable& table, ArchiveApplication application, QWidget* parent,
    const std::function<framework::CommandTable::Rule(int id)>& ruleOf);

} // namespace tarlon::projects
