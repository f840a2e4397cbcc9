/*
 * Binds the archive, restore and packer settings commands to their handlers. They all work on the
 * packer list in theSettings, so an edit in the settings dialog holds for the next archive or
 * restore without a reload.
 */
#include "projects/dialogs/ArchiveCommands.h"

#include "projects/dialogs/PackerDialogs.h"
#include "settings/ProfileSettings.h"

#include <memory>

namespace tarlon::projects {

using shell::theSettings;

PackProgram AddArchiveCommands(framework::CommandTable& table, ArchiveApplication application, QWidget* parent,
    const std::function<framework::CommandTable::Rule(int id)>& ruleOf)
{
    // Shared by the handlers and the returned function, so the host lives until the last of them
    // is gone.
    auto host = std::make_shared<ArchiveWindowsHost>(parent, std::move(application));
    PackProgram pack = [host](const std::optional<std::string>& path) {
        PackProject(theSettings.packers, *host, path);
    };
    table.add(kArchiveCommand, [pack] { pack(std::nullopt); }, ruleOf(kArchiveCommand));
    table.add(kRestoreCommand, [host] { UnpackProject(theSettings.packers, *host); }, ruleOf(kRestoreCommand));
    table.add(kPackerSettingsCommand, [parent] {
        CPackerDlg dialog(theSettings.packers, parent);
        dialog.DoModal();
    }, ruleOf(kPackerSettingsCommand));
    return pack;
}

} // namespace tarlon::projects
