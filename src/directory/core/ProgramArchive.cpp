/*
 * Runs the checks in a fixed order, from the access lock over unsaved editors to the kind of path,
 * and lets only a program that passes them reach the environment's packProject.
 */
#include "directory/core/ProgramArchive.h"

#include "blocks/AppContext.h"
#include "directory/core/DirectoryCommands.h"
#include "program/ProgramDoc.h"
#include "program/ProgramTransfers.h"
#include "document/CS5Doc.h"

namespace tarlon::directory {

namespace {

// The files class, asking for the password.
constexpr int kFilesAsking = 129;

} // namespace

void ArchiveProgram(ProgramDoc& document)
{
    if (AccessLocked(kFilesAsking))
        return;
    AppContext& app = appContext();
    if (programEditors().anyEditorModified(document)) {
        app.ShowMessageId(msg::kEditorsChanged);
        return;
    }
    // Without a packProject the command ends with no message.
    const auto& pack = directoryEnvironment().packProject;
    if (!pack)
        return;
    const std::string path = document.GetPathName();
    if (path.empty())
        pack(std::nullopt);
    else if (IsOnlinePath(path))
        app.ShowMessageId(kArchiveOnlinePath);
    else
        pack(path);
}

} // namespace tarlon::directory
