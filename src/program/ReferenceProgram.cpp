// The reference program of an online program document.

#include "program/ReferenceProgram.h"

#include "blocks/AppContext.h"
#include "blocks/ProgramFile.h"
#include "program/ProgramEnvironment.h"
#include "program/ProgramDoc.h"
#include "document/CS5Doc.h"
#include "services/ProjectPaths.h"
#include "stl/Engine.h"

#include <cctype>
#include <filesystem>

namespace tarlon::directory {

namespace {

// The name of the reference file; a missing one is asked for when allowed.
std::string referenceName(ReferenceHost& host, const ReferenceSettings& settings, bool mayAsk)
{
    // With questions not allowed, the configured name goes back as it stands, even empty, so
    // callers must test for an empty name.
    if (!settings.file.empty() || !mayAsk)
        return settings.file;
    AppContext& app = appContext();
    const std::string choose = app.LoadString(msg::kChooseReferenceFile).value_or(std::string());
    // Answer 2 goes on to the file choice; any other answer switches the use of the reference off
    // and gives an empty name.
    if (app.AskOkCancelIdStr(msg::kNoReferenceFile, choose) == 2) {
        if (const std::optional<std::string> chosen = host.chooseReferenceFile())
            return *chosen;
        // The name is read from the host again here, since the copy in settings is known to be
        // empty at this point.
        return host.referenceSettings().file;
    }
    host.stopUsingReference();
    return {};
}

bool symbolsShown()
{
    const auto& settings = stl::engine().settings;
    return settings.symbolicDisplay || settings.symbolComment;
}

// A STEP 7 project by its name: ".s7p" or ".s7l".
bool isProjectName(const std::string& path)
{
    // At least one character must stand before the ending: ".s7p" alone is no project, "a.s7p" is.
    if (path.size() <= 4)
        return false;
    std::string end = path.substr(path.size() - 4);
    for (char& c : end)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return end == ".s7p" || end == ".s7l";
}

// The symbol file that belongs to an S5 program file, read; 0 after a
// format error.
int loadMatching(CS5Doc& document, const std::string& programPath)
{
    AppContext& app = appContext();
    const std::string symbols = shell::ProgramSymbolFile(programPath);
    // The name is set before the read, which gets no name of its own. It stays in the document
    // afterwards, so a later LoadSymbolTable takes the path for named symbol files.
    document.SetSymbolFileName(symbols);
    const int read = document.ReadOwnSymbolFile();
    if (read == 1)
        app.ShowMessageIdStr(msg::kSymbolFileMissing, symbols);
    else if (read == 2)
        app.ShowMessageId(msg::kNotASymbolFile);
    // Only a format error (2) counts as a failure; after a missing file (1) the message is shown
    // and the caller still gets 1.
    return read == 2 ? 0 : 1;
}

// The symbols of a document from its project or its symbol file; the
// project path is the document's or its reference program's.
int loadNamedSymbols(CS5Doc& document, const std::string& projectPath, bool force)
{
    // While neither symbols nor symbol comments are shown, nothing is read and the table is marked
    // as not loaded; force reads it all the same.
    if (!symbolsShown() && !force) {
        document.symbolsLoaded = false;
        return 1;
    }
    // When the project's table cannot be read, control falls through to the document's symbol
    // file.
    if (document.s7Mode && isProjectName(projectPath) && document.ReadProjectSymbols(projectPath))
        return 1;
    // An S7 program without project and symbol file keeps what it has.
    if (document.GetSymbolFileName().empty())
        return 1;
    if (document.ReadOwnSymbolFile() == 2) {
        appContext().ShowMessageId(msg::kNotASymbolFile);
        return 0;
    }
    return 1;
}

} // namespace

int LoadSymbolTable(CS5Doc& document, bool force, bool matchingSymbolFile)
{
    const std::string& path = document.GetPathName();
    // An S7 document always goes this way, even without a symbol file name. Past this line the
    // document is in S5 mode and has no symbol file.
    if (!document.GetSymbolFileName().empty() || document.s7Mode)
        return loadNamedSymbols(document, path, force);
    if (matchingSymbolFile && !IsOnlinePath(path) && !appContext().IsS7Mode())
        return loadMatching(document, path);
    return 1;
}

int LoadReferenceProgram(CS5Doc& document, ReferenceHost& host)
{
    const ReferenceSettings settings = host.referenceSettings();
    if (!settings.use)
        return 1;
    const std::string file = referenceName(host, settings, true);
    // This must come before the symbols are loaded below: a symbol file name set here makes that
    // step read the named file instead of the one matching the reference file.
    if (settings.takeReferenceFiles && !document.s7Mode) {
        if (!settings.symbols.empty())
            document.SetSymbolFileName(settings.symbols);
        if (!settings.footer.empty())
            host.loadFooter(settings.footer);
    }
    std::error_code error;
    // An empty name means the choice was cancelled. The error code form makes an unreadable path
    // count as missing instead of throwing.
    if (file.empty() || !std::filesystem::is_regular_file(file, error))
        return 0;
    ProgramFile& reference = document.GetReferenceContainer();
    // The container is cleared before the load, so nothing of an earlier reference remains, and
    // again after a failed load, so no partly read program stays in it.
    reference.Clear();
    reference.SetPath(file);
    if (reference.Load(&document) != 1) {
        reference.Clear();
        return 0;
    }
    // The symbols: the document's symbol file or the reference project's
    // table, else the symbol file that belongs to the reference file.
    if (!document.GetSymbolFileName().empty() || document.s7Mode)
        loadNamedSymbols(document, file, false);
    else if (settings.matchingSymbolFile && !IsOnlinePath(file))
        loadMatching(document, file);
    return 1;
}

int SaveReferenceFile(CS5Doc& document, ReferenceHost& host, bool mayAsk)
{
    const ReferenceSettings settings = host.referenceSettings();
    if (!settings.use)
        return 1;
    AppContext& app = appContext();
    // Without leave to ask, a missing name is only reported and still returns 1, so the caller
    // does not take it for a failed write.
    if (settings.file.empty() && !mayAsk) {
        app.ShowMessageId(msg::kNoReferenceToWrite);
        return 1;
    }
    const std::string file = referenceName(host, settings, mayAsk);
    // Cancelling the choice of a name returns 0, whereas declining the write question below
    // returns 1.
    if (file.empty())
        return 0;
    // The setting works only together with mayAsk; without it the file is written with no
    // question.
    if (mayAsk && settings.askBeforeWriting
        && app.AskOkCancelIdStr(msg::kWriteReferenceQuestion, file) != 2)
        return 1;
    app.ShowProgress(msg::kWritingReference, 100, 0);
    ProgramFile& reference = document.GetReferenceContainer();
    // The path is set anew because the name may have been chosen only a moment ago and differ from
    // the one the container was loaded from.
    reference.SetPath(file);
    reference.BuildKeyList();
    const int saved = reference.Save(&document);
    app.EndProgress();
    return saved == 1 ? 1 : 0;
}

int32_t ReferenceClash(const std::string& path, const ReferenceSettings& settings)
{
    if (!settings.use || settings.file.empty())
        return 0;
    bool referenceOpen = false;
    bool onlineOpen = false;
    // Online documents only set onlineOpen; their paths are never compared with the reference
    // file.
    for (ProgramDoc* document : ProgramDoc::openDocuments()) {
        const CS5Doc& program = document->program();
        if (program.IsOnline())
            onlineOpen = true;
        else if (IsSameFilePath(program.GetPathName(), settings.file, program.s7Mode))
            referenceOpen = true;
    }
    if (IsOnlinePath(path))
        return referenceOpen ? msg::kReferenceOpenAsProgram : 0;
    const bool isReference = IsSameFilePath(path, settings.file, IsS7Path(path, appContext().IsS7Mode()));
    return isReference && onlineOpen ? msg::kReferenceWhileOnline : 0;
}

void ToggleUseReference(ReferenceHost& host)
{
    if (AccessLocked(132))
        return;
    // The use is switched on before the checks, so each refusal below has to switch it off again
    // before it returns.
    const bool on = !host.usingReference();
    host.setUsingReference(on);
    if (!on)
        return;
    AppContext& app = appContext();
    const std::string file = host.referenceSettings().file;
    bool referenceOpen = false;
    bool onlineOpen = false;
    bool onlineEditor = false;
    for (ProgramDoc* document : ProgramDoc::openDocuments()) {
        CS5Doc& program = document->program();
        if (program.IsOnline()) {
            onlineOpen = true;
            onlineEditor = onlineEditor || programEditors().hasEditors(*document);
        } else if (!file.empty() && IsSameFilePath(program.GetPathName(), file, program.s7Mode)) {
            referenceOpen = true;
        }
    }
    // Either one alone is allowed; only the reference file open as a program together with an
    // online program is refused.
    if (referenceOpen && onlineOpen) {
        host.setUsingReference(false);
        app.ShowMessageId(msg::kReferenceOpenAsProgram);
        return;
    }
    if (onlineEditor) {
        host.setUsingReference(false);
        app.ShowMessageId(msg::kReferenceEditorsOpen);
        return;
    }
    // The reload waits for a second pass, so no document is changed before all of them have passed
    // the checks. Settings are fetched anew for each document, so once the host has switched the
    // use off, the remaining ones load nothing.
    for (ProgramDoc* document : ProgramDoc::openDocuments()) {
        if (!document->program().IsOnline())
            continue;
        LoadReferenceProgram(document->program(), host);
        document->UpdateAllViews(nullptr);
    }
}

} // namespace tarlon::directory
