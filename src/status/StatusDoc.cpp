/*
 * Closes, saves and titles a status table document through callbacks that its window sets. An
 * unset callback counts as a no: nothing runs, nothing is saved. A close during a run is refused
 * but stops the run, so a later close can reach the base class's question.
 */
#include "status/StatusDoc.h"

#include "blocks/AppContext.h"
#include "platform/Codepage.h"
#include "status/StatusCommands.h"

#include <filesystem>

namespace tarlon::status {

bool StatusDoc::SaveModified()
{
    if (isRunning && isRunning()) {
        appContext().ShowMessageId(int32_t(msg::kCloseWhileRunning));
        if (stopRun)
            stopRun();
        return false;
    }
    return framework::Document::SaveModified();
}

framework::SaveResult StatusDoc::DoFileSave()
{
    return saveTable && saveTable() ? framework::SaveResult::Saved : framework::SaveResult::NotSaved;
}

void StatusDoc::OnCloseDocument()
{
    if (closing)
        closing();
}

void StatusDoc::SetPathAndTitle(const std::string& path)
{
    SetPathName(path);
    const std::string name = std::filesystem::path(path).filename().string();
    // A path without a file name, such as an empty one, leaves the title to the bound block.
    if (!name.empty())
        SetTitle(platform::cp1252ToUpper(name));
    else if (table.IsBound())
        SetTitle(table.GetBlockKey()->name);
}

} // namespace tarlon::status
