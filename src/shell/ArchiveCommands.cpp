// Archiving programs with the configured packers, restoring archives and
// the packer settings: the main frame's commands 40037-40039 and the block
// directory's archive command.

#include "shell/TarlonApp.h"

#include "directory/core/DirectoryCommands.h"
#include "projects/dialogs/ArchiveWindows.h"
#include "projects/dialogs/PackerDialogs.h"
#include "shell/MainFrame.h"
#include "shell/core/AppCommands.h"
#include "shell/core/ProfileSettings.h"

#include <filesystem>
#include <memory>

namespace tarlon::shell {

void CTarlonApp::AddArchiveCommands()
{
    projects::ArchiveApplication application;
    application.s7Mode = [this] { return IsS7Mode() != 0; };
    application.workFolder = [] {
        return theSettings.useWorkFolder ? theSettings.workFolder : std::filesystem::current_path().string();
    };
    application.postFrameCommand = [this](int id) { m_mainFrame->postCommand(id); };
    application.openProgram = [this] { OnOpenProgram(projects::kOpenProgramFile); };
    auto host = std::make_shared<projects::ArchiveWindowsHost>(m_mainFrame, application);
    auto pack = [host](const std::optional<std::string>& path) {
        projects::PackProject(theSettings.packers, *host, path);
    };
    directory::directoryEnvironment().packProject = pack;
    auto add = [this](int id, framework::CommandTable::Handler handler) {
        m_commands.add(id, std::move(handler), EnableRule(*this, id));
    };
    add(projects::kArchiveCommand, [pack] { pack(std::nullopt); });
    add(projects::kRestoreCommand, [host] { projects::UnpackProject(theSettings.packers, *host); });
    add(projects::kPackerSettingsCommand, [this] {
        projects::CPackerDlg dialog(theSettings.packers, m_mainFrame);
        dialog.DoModal();
    });
}

} // namespace tarlon::shell
