/*
 * Answers the archiving commands' questions with modal dialogs and passes the rest on to the
 * application's callbacks. A cancelled dialog becomes nullopt or -1, which is how the commands
 * learn of it. The callbacks may be unset, so they are tested before use.
 */
#include "projects/dialogs/ArchiveWindows.h"

#include "framework/FileDialogs.h"
#include "framework/Texts.h"
#include "projects/dialogs/PackerDialogs.h"

#include <system_error>

namespace tarlon::projects {

ArchiveWindowsHost::ArchiveWindowsHost(QWidget* parent, ArchiveApplication application)
    : m_parent(parent)
    , m_application(std::move(application))
{
}

std::optional<std::string> ArchiveWindowsHost::chooseProgram(bool s7)
{
    framework::FileDialogRequest request;
    request.filter = framework::loadString(s7 ? archive_text::kS7ProgramFilter : archive_text::kS5ProgramFilter);
    request.defaultExtension = s7 ? "S7P" : "S5D";
    // Calling an empty std::function would throw; without the callback the request keeps its
    // default folder.
    if (m_application.workFolder)
        request.folder = m_application.workFolder();
    return framework::chooseFile(m_parent, request);
}

int ArchiveWindowsHost::choosePacker(const std::vector<PackerEntry>& packers, PackerMode mode)
{
    CSelectPackerDlg dialog(packers, m_parent);
    dialog.SetMode(mode == PackerMode::Pack ? 1 : 0);
    // DoModal gives 1 for OK and 2 for Cancel.
    if (dialog.DoModal() != 1)
        return -1;
    return dialog.m_chosen;
}

std::optional<std::string> ArchiveWindowsHost::chooseArchive(const PackerEntry& entry, const std::string& preset, bool packing)
{
    framework::FileDialogRequest request;
    request.saving = packing;
    request.title = entry.name;
    // An entry named ZIP with the filter *.zip gives "ZIP (*.zip);;" followed by the text for all
    // files.
    request.filter = entry.name + " (" + entry.filter + ");;" + framework::loadString(archive_text::kAllFiles);
    request.fileName = preset;
    return framework::chooseFile(m_parent, request);
}

std::optional<std::string> ArchiveWindowsHost::chooseFolder()
{
    CFolderDlg dialog(m_application.workFolder ? m_application.workFolder() : std::string(), m_parent);
    if (dialog.DoModal() != 1 || dialog.m_path.empty())
        return std::nullopt;
    return dialog.m_path;
}

void ArchiveWindowsHost::postFrameCommand(int id)
{
    if (m_application.postFrameCommand)
        m_application.postFrameCommand(id);
}

void ArchiveWindowsHost::openRestoredProgram(const std::string& folder)
{
    // The open dialog that follows starts in the restored folder.
    std::error_code error;
    // Must come before openProgram and changes the folder of the whole process. A folder that
    // cannot be entered does not throw, and the open command still runs.
    std::filesystem::current_path(folder, error);
    if (m_application.openProgram)
        m_application.openProgram();
}

bool ArchiveWindowsHost::s7Mode() const
{
    // Without the callback the mode counts as S5.
    return m_application.s7Mode && m_application.s7Mode();
}

} // namespace tarlon::projects
