#include "shell/frame/core/ModeSwitch.h"

namespace tarlon::shell {

bool ModeSwitch::SwitchMode(ModeSwitchHost& host, uint16_t mode, int32_t& library)
{
    // S7 mode always keeps its default library program.
    if (isS7(mode))
        library = 1;
    if (mode == host.modeWord())
        return true;
    host.showProgress(kProgressText);
    if (!host.prepareInstructionSet(mode)) {
        // The old library, its tables and the old mode word stay.
        host.endProgress();
        return false;
    }
    host.setModeWord(mode);
    host.commitInstructionSet();
    host.loadLibraryProgram();
    host.selectDriver();
    host.toolBarChanged();
    host.endProgress();
    return true;
}

} // namespace tarlon::shell
