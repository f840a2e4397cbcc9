/*
 * Carries out two frame commands through host interfaces: showing the version file in the first
 * viewer that starts, and opening the place of the newest undo or redo change.
 */
#include "shell/frame/core/FrameExtras.h"

#include "platform/StoredPath.h"

namespace tarlon::shell {

std::vector<FileViewer> VersionFileViewers()
{
    return { { "xdg-open", {} }, { "x-terminal-emulator", { "-e", "less" } } };
}

void ShowVersionFile(const std::filesystem::path& programFolder, VersionFileHost& host)
{
    const std::filesystem::path file = platform::resolveComponent(programFolder, kVersionFile);
    if (!host.fileExists(file)) {
        host.showMessage(kVersionFileMissing);
        return;
    }
    for (const FileViewer& viewer : VersionFileViewers()) {
        std::vector<std::string> arguments = viewer.argumentsBefore;
        // The path goes last, so the terminal gets "-e", "less" and then the file.
        arguments.push_back(file.string());
        if (host.start(viewer.program, arguments))
            return;
    }
}

void OpenNewestChange(bool redo, FrameChangeHost& host)
{
    const std::optional<FrameChange> change = host.newestChange(redo);
    // An empty list or an entry without a file name ends the command silently.
    if (!change || change->file.empty())
        return;
    switch (change->kind) {
    case 'S':
        host.loadSymbolFile(change->file);
        break;
    case 'A':
    case '1':
    case '2':
        host.openProgram(change->file);
        break;
    default:
        break;
    }
}

} // namespace tarlon::shell
