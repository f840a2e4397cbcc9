// The reference program of an online program document.

#include "directory/core/ReferenceProgram.h"

#include "blocks/AppContext.h"
#include "blocks/ProgramFile.h"
#include "document/CS5Doc.h"

#include <filesystem>

namespace tarlon::directory {

namespace {

// The name of the reference file; a missing one is asked for when allowed.
std::string referenceName(ReferenceHost& host, const ReferenceSettings& settings, bool mayAsk)
{
    // With asking not allowed an empty name goes back as it is, so callers must be ready for an
    // empty result.
    if (!settings.file.empty() || !mayAsk)
        return settings.file;
    AppContext& app = appContext();
    const std::string choose = app.LoadString(msg::kChooseReferenceFile).value_or(std::string());
    if (app.AskOkCancelIdStr(msg::kNoReferenceFile, choose) == 2) {
        if (const std::optional<std::string> chosen = host.chooseReferenceFile())
            return *chosen;
        // The settings are fetched again because the copy passed in is known to hold no file; a
        // name the host has set since then is still found this way.
        return host.referenceSettings().file;
    }
    host.stopUsingReference();
    return {};
}

} // namespace

int LoadReferenceProgram(CS5Doc& document, ReferenceHost& host)
{
    const ReferenceSettings settings = host.referenceSettings();
    // A program that uses no reference counts as success, and the reference container stays
    // untouched.
    if (!settings.use)
        return 1;
    const std::string file = referenceName(host, settings, true);
    // The error_code form reports a bad path as false instead of throwing.
    std::error_code error;
    if (file.empty() || !std::filesystem::is_regular_file(file, error))
        return 0;
    ProgramFile& reference = document.GetReferenceContainer();
    reference.Clear();
    reference.SetPath(file);
    if (reference.Load(&document) != 1) {
        // A failed load may have filled part of the container, so it is emptied again.
        reference.Clear();
        return 0;
    }
    return 1;
}

int SaveReferenceFile(CS5Doc& document, ReferenceHost& host, bool mayAsk)
{
    const ReferenceSettings settings = host.referenceSettings();
    if (!settings.use)
        return 1;
    AppContext& app = appContext();
    // Without asking, a missing name is reported and still answered with 1; the empty name further
    // down gives 0.
    if (settings.file.empty() && !mayAsk) {
        app.ShowMessageId(msg::kNoReferenceToWrite);
        return 1;
    }
    const std::string file = referenceName(host, settings, mayAsk);
    if (file.empty())
        return 0;
    // Declining the question is no failure: nothing is written and the answer is 1.
    if (mayAsk && settings.askBeforeWriting
        && app.AskOkCancelIdStr(msg::kWriteReferenceQuestion, file) != 2)
        return 1;
    app.ShowProgress(msg::kWritingReference, 100, 0);
    ProgramFile& reference = document.GetReferenceContainer();
    reference.SetPath(file);
    reference.BuildKeyList();
    const int saved = reference.Save(&document);
    app.EndProgress();
    return saved == 1 ? 1 : 0;
}

} // namespace tarlon::directory
