/*
 * Maps the frame's menu commands to calls of the control add-on and back to menu state.
 * ControlModeOf is the one place that ties a command id to a mode, and both the running of a
 * command and its check mark go through it.
 */
#include "shell/frame/core/ControlCommands.h"

#include "platform/TextFormat.h"
#include "services/ControlBinding.h"

namespace tarlon::shell {

int ControlModeOf(int id)
{
    switch (id) {
    case control_command::kFirstMode:
        return 1;
    case control_command::kSecondMode:
        return 2;
    case control_command::kThirdMode:
        return 3;
    default:
        return 0;
    }
}

bool IsFrameControlCommand(int id)
{
    for (int command : control_command::kFrameCommands)
        if (command == id)
            return true;
    return false;
}

void RunControlCommand(int id)
{
    ControlApi& api = controlApi();
    if (const int mode = ControlModeOf(id))
        api.conWechsleModus(mode);
    else if (id == control_command::kSwitchUser)
        api.conWechsleBenutzer();
    else if (id == control_command::kSettings)
        api.conProgrammEinstellungen();
}

bool IsControlCommandChecked(int id)
{
    // Mode 0 is tested first, so the add-on is not asked about a command that chooses no mode.
    const int mode = ControlModeOf(id);
    return mode != 0 && controlApi().conHoleModus() == mode;
}

std::string ControlUserMenuText(std::string_view format, const char* user)
{
    const std::string name = user ? user : "";
    // "USER1" becomes " USER1 ", while null, "" and "(x)" each become a single blank.
    const std::string framed = name.empty() || name.front() == '(' ? " " : " " + name + " ";
    return platform::formatWithString(format, framed);
}

} // namespace tarlon::shell
