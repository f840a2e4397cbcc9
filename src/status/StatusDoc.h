#pragma once

// The document of one status table window: the table (rows, kind, the
// block it is bound to) and the rules of its closing: a table whose status
// runs does not close, a changed one asks whether to save it.

#include "framework/Document.h"
#include "status/StatusTable.h"

#include <functional>
#include <memory>
#include <string>

namespace tarlon::status {

class StatusDoc : public framework::Document
{
public:
    // The table lives as long as the document or a window that shows it,
    // whichever goes last: a window closed by the user outlives its
    // document for a moment.
    std::shared_ptr<StatusTable> tablePtr = std::make_shared<StatusTable>();
    StatusTable& table = *tablePtr;

    // The window's run: whether it goes, and how it is stopped.
    std::function<bool()> isRunning;
    std::function<void()> stopRun;
    // The document closes: the window's run or force ends now.
    std::function<void()> closing;
    void OnCloseDocument() override;

    // The window's save of the table (into its file or its block): whether
    // it was saved.
    std::function<bool()> saveTable;
    framework::SaveResult DoFileSave() override;

    // Refused once while the status runs (message 5066, the run stops);
    // otherwise a changed table asks whether to save it.
    bool SaveModified() override;
    // The path, and its file name upper-cased as the title (the block's
    // name for a bound table without a file).
    void SetPathAndTitle(const std::string& path);
};

} // namespace tarlon::status
