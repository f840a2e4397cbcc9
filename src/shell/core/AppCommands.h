#pragma once

// The application's commands and the rules that enable or check them, in
// one table: a command is disabled while an online status job runs, while
// a job holds the PLC connection, while the access password locks its
// class, or in the mode it does not belong to.

#include "framework/CommandTable.h"
#include "framework/MenuResource.h"
#include "services/AppCommandIds.h"

#include <string>
#include <vector>

namespace tarlon::shell {

class TarlonAppCore;

// The rule that enables a command of the application; empty when the
// table has none for it.
framework::CommandTable::Rule EnableRule(const TarlonAppCore& app, int id);
// The rule of its check mark; empty when it has none.
framework::CommandTable::Rule CheckRule(const TarlonAppCore& app, int id);
// Every command the table has rules for.
std::vector<int> RuledCommands();

// The face of the About box: the version line, and the marker beside it
// (" HotFix" for a hot-fix version, whose fifth character is a lower-case
// letter; string 420 while the access password is in use; else none).
struct AboutFace
{
    std::string versionLine;
    std::string marker;
};
AboutFace AboutFaceOf(const std::string& version, bool passwordInUse);

// Without the project-control add-on, a menu whose second-to-last entry is
// "&Controller" loses that entry; true when it did.
bool RemoveControllerMenu(framework::MenuResource& menu, bool addOnLoaded);

} // namespace tarlon::shell
