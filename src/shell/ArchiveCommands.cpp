// The archive commands wired to the application: its mode, working folder,
// frame and program opening; the block directory archives through them.

#include "shell/TarlonApp.h"

#include "directory/core/DirectoryCommands.h"
#include "projects/dialogs/ArchiveCommands.h"
#include "shell/MainFrame.h"
#include "shell/core/AppCommands.h"
#include "settings/ProfileSettings.h"


namespace tarlon::shell {

void CTarlonApp::AddArchiveCommands()
{
    projects::ArchiveApplication application;
    application.s7Mode = [this] { return IsS7Mode() != 0; };
    application.workFolder = [] { return WorkDirectory().string(); };
    application.postFrameCommand = [this](int id) { m_mainFrame->postCommand(id); };
    application.openProgram = [this] { OnOpenProgram(projects::kOpenProgramFile); };
    directory::directoryEnvironment().packProject = projects::AddArchiveCommands(
        m_commands, std::move(application), m_mainFrame, [this](int id) { return EnableRule(*this, id); });
}

} // namespace tarlon::shell
