// The comparison and rewiring commands' windows.

#include "lists/compare/dialogs/WindowCompareHost.h"

#include "lists/compare/dialogs/CompareWindows.h"
#include "lists/compare/dialogs/RewireWindows.h"

#include "framework/FileDialogs.h"
#include "framework/Texts.h"
#include "settings/ProfileSettings.h"

#include <QWidget>

#include <filesystem>

namespace tarlon::compare {

void WindowCompareHost::showResult(directory::ProgramDoc& source, CompareResult result)
{
    // The result window is modeless and outlives this call, so it hangs on the top-level window
    // and not on the widget that gave the command.
    ShowCompareResult(source, std::move(result), m_parent ? m_parent->window() : nullptr);
}

bool WindowCompareHost::runRewireDialog(RewireDialogCore& core)
{
    // The dialog is gone on return, but the operands stay in the caller's core.
    RewireDialog dialog(core, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

void WindowCompareHost::showRewireLog()
{
    RewireLogDialog dialog(m_parent);
    dialog.exec();
}

std::optional<std::string> WindowCompareHost::chooseSymbolFile(int32_t caption)
{
    constexpr uint32_t kSymbolFilter = 10122;
    framework::FileDialogRequest request;
    request.saving = false;
    (void)caption; // the dialog of the framework has no caption of its own
    request.filter = framework::loadString(kSymbolFilter);
    request.defaultExtension = "SEQ";
    request.folder = shell::theSettings.workFolder;
    std::optional<std::string> path = framework::chooseFile(m_parent, request);
    // Only a name without any extension is completed: "LIST" becomes "LIST.SEQ", while "LIST.TXT"
    // stays. A cancelled choice passes through as an empty optional.
    if (path && !std::filesystem::path(*path).has_extension())
        *path += ".SEQ";
    return path;
}

void InstallCompareCommand()
{
    CompareCommand& command = compareCommand();
    command.enabled = CompareCommandEnabled;
    command.run = [](directory::ProgramDoc& source, int id, directory::TransferHost& transfers, QWidget* parent) {
        // The host lives only for this one command, so nothing that stays open may keep a pointer
        // to it.
        WindowCompareHost host(parent);
        return RunCompareCommand(source, id, transfers, host);
    };
}

} // namespace tarlon::compare
