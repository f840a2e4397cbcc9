// Opening and saving programs by source: a program file, the PLC ("AG"),
// the emulated PLC ("SIMUL"), the EPROM programmer, the PLC over the modem
// and a STEP 5 project.

#include "document/CS5Doc.h"
#include "services/AppCommandIds.h"
#include "services/AppCore.h"
#include "services/CommandLine.h"
#include "services/DriverChoice.h"
#include "services/EditorKey.h"
#include "settings/ProfileSettings.h"
#include "services/ProjectPaths.h"
#include "settings/ProjectSettings.h"
#include "services/RecentFiles.h"

#include "platform/ResourceStrings.h"
#include "platform/StoredPath.h"

namespace tarlon::shell {

namespace {

using namespace app_command;

namespace msg {
constexpr int32_t kOpenElsewhere = 5073;
constexpr int32_t kFileMissing = 5162;
constexpr int32_t kS7FileInS7Mode = 5207;
constexpr int32_t kS7FileInS5Mode = 5209;
constexpr int32_t kNoEpromProgrammer = 5240;
constexpr uint32_t kEmulatorFiles = 10153;
// "%1": the name a program file is saved under when it is not the name
// typed: by the STEP 5 naming, or by the program's own rule.
constexpr uint32_t kNamedAsStep5 = 5895;
constexpr uint32_t kNamedSo = 5896;
} // namespace msg

const char* const kPlcPath = "AG";
const char* const kSimulatorPath = "SIMUL";

// An empty path, a folder and a failed file system query all count as no file; the error_code
// overload keeps the query from throwing.
bool fileExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(platform::resolveStoredPath(path), ec);
}

} // namespace

// ChooseSaveTarget answers with the same number when no target was chosen.
int TarlonAppCore::ChooseSource(bool)
{
    return 2;
}

// The callers pass 0 for an S5 program, 1 for an S7 program and 2 for a STEP 5 project, and true
// when saving. They treat no value and an empty path alike and stop there.
std::optional<std::string> TarlonAppCore::ChooseProgramPath(int, bool)
{
    return std::nullopt;
}

int TarlonAppCore::OpenBlockDocumentation(const EditorKey&, int)
{
    return 0;
}

int TarlonAppCore::TransferBlockToPlc(const EditorKey&)
{
    return 0;
}

CS5Doc* TarlonAppCore::OpenDocumentFile(const std::string&)
{
    return nullptr;
}

// An empty list means nothing stands in the way: OtherModeOpenAllowed then agrees, and
// ChooseSaveTarget finds no target open elsewhere.
std::vector<CS5Doc*> TarlonAppCore::ProgramDocuments(bool) const
{
    return {};
}

void TarlonAppCore::SetDocumentPath(CS5Doc& document, const std::string& path)
{
    document.SetPathName(path);
    AddToRecentFileList(*recentFiles(), path, isS7Mode());
}

std::string TarlonAppCore::DocumentTitle(CS5Doc& document)
{
    return document.GetTitle();
}

// Goes past the recent files list, unlike SetDocumentPath. The title is set last so that it stands
// whatever SetPathName does to it.
void TarlonAppCore::RestoreDocumentPath(CS5Doc& document, const std::string& path, const std::string& title)
{
    document.SetPathName(path);
    document.SetTitle(title);
}

// Takes a snapshot of all that ChooseSaveTarget may change on the document and the application, so
// it must be built before that call and live until the save has its result.
SaveTargetChoice::SaveTargetChoice(TarlonAppCore& app, CS5Doc& document)
    : m_app(app)
    , m_document(document)
    , m_path(document.GetPathName())
    , m_title(app.DocumentTitle(document))
    , m_recent(*app.recentFiles())
    , m_transferLoad(app.m_bTransferLoad)
    , m_modemMode(app.m_bModemMode)
{
}

// Without keep(), each way out of the saving method puts the old target back, so a cancelled
// choice or a failed save does not leave the document pointing at a file it was never written to.
SaveTargetChoice::~SaveTargetChoice()
{
    if (m_kept)
        return;
    // The document is touched only when its path or title really changed; the recent lists and the
    // two transfer flags are put back in either case.
    if (m_document.GetPathName() != m_path || m_app.DocumentTitle(m_document) != m_title)
        m_app.RestoreDocumentPath(m_document, m_path, m_title);
    *m_app.recentFiles() = m_recent;
    m_app.m_bTransferLoad = m_transferLoad;
    m_app.m_bModemMode = m_modemMode;
}

// The key and the option play no part here. A result of 0 tells SaveEditorBlock that nothing was
// saved.
int TarlonAppCore::SaveBlock(CS5Doc& document, const EditorKey&, int)
{
    // Without windows the whole program is written.
    return document.GetProgramFile().Save(&document);
}

// The kind and argument are stored before PostExit, so they are in place once the exit is handled.
// The kind must fit in 16 bits.
void TarlonAppCore::RequestRestart(int kind, std::string argument)
{
    m_bExitForRestart = 1;
    m_bRestart = 1;
    m_restartKind = int16_t(kind);
    m_restartArg = std::move(argument);
    PostExit();
}

// In S5 mode, for example, an S7 path is refused while any S5 program is open or any open S7
// program is online; S7 programs opened from files do not block it.
bool TarlonAppCore::OtherModeOpenAllowed(const std::string& path) const
{
    const bool s7 = isS7Mode();
    if (IsS7Path(path, s7) == s7)
        return true;
    // A program of the other mode opens only while no program of this mode
    // and no online program is open.
    if (!ProgramDocuments(s7).empty())
        return false;
    for (CS5Doc* doc : ProgramDocuments(!s7)) {
        if (doc->IsOnline())
            return false;
    }
    return true;
}

void TarlonAppCore::OnOpenProgram(int id)
{
    // A command id from kOpenFromFirst to kOpenFromLast names its source directly, as the source
    // number plus 20; any other id asks for the source.
    const int choice = id >= kOpenFromFirst && id <= kOpenFromLast ? id - 20 : ChooseSource(false);
    const bool s7 = isS7Mode();
    switch (choice) {
    case kSourceFile: {
        m_bTransferLoad = 0;
        m_bModemMode = 0;
        const std::optional<std::string> path = ChooseProgramPath(s7 ? 1 : 0, false);
        if (!path || path->empty())
            return;
        if (!OtherModeOpenAllowed(*path)) {
            ReportError(s7 ? msg::kS7FileInS7Mode : msg::kS7FileInS5Mode);
            return;
        }
        // With the flag at 1 the recent list moves its entries down for the new one; at 0 the top
        // entry would be overwritten. AddToRecentFileList sets it back to 0.
        RecentAdvanceFlag = 1;
        OpenDocumentFile(*path);
        return;
    }
    case kSourcePlc:
    case kSourceSimulator:
    case kSourceModem: {
        const bool simulator = choice == kSourceSimulator;
        if (simulator) {
            // Below zero, also when there is no PLC access object, the missing emulator files are
            // reported; zero ends the command without a message; only a positive result goes on to
            // open.
            const int loaded = m_plcAccess ? m_plcAccess->LoadEmulatorDriver() : -1;
            if (loaded < 0) {
                ReportError(msg::kFileMissing, ReportArg::forText(platform::LoadResString(msg::kEmulatorFiles)));
                return;
            }
            if (loaded == 0)
                return;
        }
        // The PLC and the modem open under the same path "AG", so m_bModemMode alone tells them
        // apart. Both flags hold just for the call of OpenDocumentFile and are cleared afterwards,
        // so that a later file command does not run as a transfer.
        m_bTransferLoad = 1;
        m_bModemMode = choice == kSourceModem ? 1 : 0;
        RecentAdvanceFlag = 1;
        OpenDocumentFile(simulator ? kSimulatorPath : kPlcPath);
        m_bTransferLoad = 0;
        m_bModemMode = 0;
        // The default driver comes back whether or not a document was opened, since the emulator
        // driver was loaded for this command only.
        if (simulator && m_plcAccess)
            m_plcAccess->LoadDefaultDriver();
        return;
    }
    case kSourceEprom:
        // This source opens no document: the program exits with a restart request. The file is
        // checked first, so that a missing programmer gives a message instead of an exit.
        if (fileExists(theSettings.galdricPath))
            RequestRestart(restart_kind::kGaldric, {});
        else
            ReportError(msg::kNoEpromProgrammer);
        return;
    case kSourceProject:
        OpenStep5Project();
        return;
    default:
        return;
    }
}

bool TarlonAppCore::ShowProjectSettings(const ProjectSettingsRecord&)
{
    return false;
}

// Everything up to the successful OpenProject leaves the settings alone, so a cancelled choice
// changes none of them. The general settings are taken over before the program is opened, the
// symbol settings after it, because the symbol file and table belong to the document.
void TarlonAppCore::OpenStep5Project()
{
    m_bTransferLoad = 0;
    m_bModemMode = 0;
    SetLockableControlsEnabled(m_projectEdit ? 1 : 0);
    const std::optional<std::string> chosen = ChooseProgramPath(2, false);
    if (!chosen || chosen->empty())
        return;
    CProjectSettings project;
    if (!OpenProject(project, *chosen, [this](const ProjectSettingsRecord& r) { return ShowProjectSettings(r); }))
        return;
    // The project's settings are taken over.
    m_editorMode = uint8_t(project.GetRepresentation());
    setAddressOutput(project.GetAddressOutput());
    theSettings.graphicBorder = project.GetGraphicBorder() ? 1 : 0;
    // With this off, MakeDocTitle adds the station number to online titles in S7 mode only.
    theSettings.l1BusAccess = 0;
    if (project.HasPathOptions()) {
        theSettings.busPathSelect = 1;
        theSettings.pathFile = project.GetPathFile();
        theSettings.pathName = project.GetPathName();
    } else {
        // Only the selection is switched off; the path file and path name keep their earlier
        // values.
        theSettings.busPathSelect = 0;
    }
    // The print footer file itself is loaded by the print footer, which
    // this program does not have yet; the option is taken over.
    theSettings.printFooter = project.IsFooterOn() ? 1 : 0;
    RecentAdvanceFlag = 1;
    CS5Doc* document = OpenDocumentFile(project.GetProgFile());
    if (!document)
        return;
    setSymbolicDisplay(project.IsSymbolsOn() ? 1 : 0);
    if (project.IsSymbolsOn()) {
        theSettings.symbolAbsOperand = project.IsSymbDisplayOn() ? 1 : 0;
        theSettings.symbolComment = project.IsSymbolCommentOn() ? 1 : 0;
        // The name goes in before LoadSymbolTable, which is handed just the document.
        document->SetSymbolFileName(project.GetSymbSeqFile());
        LoadSymbolTable(*document, true);
    }
    UpdateEngineSettings();
}

// Gives the document a new target but does not write the program; the caller saves afterwards.
// Returns 2 when nothing was chosen, 1 for a file or a project's program, and the source number
// for the PLC, emulator and modem. A preset of 0 asks for the source.
int TarlonAppCore::ChooseSaveTarget(CS5Doc& document, int preset)
{
    const int choice = preset ? preset : ChooseSource(true);
    const bool s7 = isS7Mode();
    // Searches the programs of both modes but skips the document itself, so saving again under its
    // own path is allowed.
    auto openElsewhere = [&](const std::string& path) {
        for (bool kind : { false, true }) {
            for (CS5Doc* doc : ProgramDocuments(kind)) {
                if (doc != &document && IsSameFilePath(doc->GetPathName(), path, s7))
                    return true;
            }
        }
        return false;
    };
    switch (choice) {
    case kSourceFile: {
        m_bTransferLoad = 0;
        m_bModemMode = 0;
        const std::optional<std::string> chosen = ChooseProgramPath(s7 ? 1 : 0, true);
        if (!chosen || chosen->empty())
            return 2;
        // In S5 mode with conforming names on, "demo.s5d" becomes "DEMO@@ST.S5D": upper case,
        // filled to six characters, then the suffix.
        const std::string path = MakeProjectFileName(*chosen, s7 ? file_kind::kS7Project : file_kind::kS5Program);
        // A confirmed dialog that gives no name still saves nothing.
        if (path.empty())
            return 2;
        // The file never takes another name than the one typed without a
        // word: the person is told the name and why, and may go back.
        const std::string name = std::filesystem::path(path).filename().string();
        // The comparison is exact, so a change of letter case alone, "demo@@st.s5d" to
        // "DEMO@@ST.S5D", is asked about too.
        if (name != std::filesystem::path(*chosen).filename().string()) {
            const bool step5 = !s7 && theSettings.conformingFileNames != 0;
            // The box's answer 2 means go on, whereas the 2 returned here means no target.
            if (ShowBox({ BoxRequest::Kind::AskYesNoIdStr, step5 ? msg::kNamedAsStep5 : msg::kNamedSo, name, 0, 0 }) != 2)
                return 2;
        }
        if (openElsewhere(path)) {
            ReportError(msg::kOpenElsewhere, ReportArg::forText(path));
            return 2;
        }
        SaveProjectInterface(path);
        RecentAdvanceFlag = 1;
        SetDocumentPath(document, path);
        return 1;
    }
    case kSourcePlc:
    case kSourceSimulator:
    case kSourceModem: {
        const std::string target = choice == kSourceSimulator ? kSimulatorPath : kPlcPath;
        // On success both flags stay set, because the transfer itself happens in the caller's
        // SaveBlock. SaveTargetChoice puts them back if that save fails.
        m_bTransferLoad = 1;
        m_bModemMode = choice == kSourceModem ? 1 : 0;
        if (openElsewhere(target)) {
            ReportError(msg::kOpenElsewhere, ReportArg::forText(target));
            m_bTransferLoad = 0;
            m_bModemMode = 0;
            return 2;
        }
        SetDocumentPath(document, target);
        return choice;
    }
    case kSourceProject: {
        m_bTransferLoad = 0;
        m_bModemMode = 0;
        const std::optional<std::string> chosen = ChooseProgramPath(2, true);
        if (!chosen || chosen->empty())
            return 2;
        const std::string settingsPath = MakeProjectFileName(*chosen, file_kind::kStep5ProjectSettings);
        CProjectSettings project;
        // A project that gives no program file saves nothing.
        if (settingsPath.empty()
            || !OpenProject(project, settingsPath, [this](const ProjectSettingsRecord& r) { return ShowProjectSettings(r); }))
            return 2;
        // The document takes the program file named in the project, not the path of the settings
        // file that was chosen.
        const std::string path = project.GetProgFile();
        if (openElsewhere(path)) {
            ReportError(msg::kOpenElsewhere, ReportArg::forText(path));
            return 2;
        }
        RecentAdvanceFlag = 1;
        SetDocumentPath(document, path);
        return 1;
    }
    default:
        // The EPROM programmer takes no save, and a cancelled choice none.
        return 2;
    }
}

int TarlonAppCore::SaveEditorBlock(const EditorKey& key, int option)
{
    CS5Doc* document = key.document;
    if (!document)
        return 0;
    if (!document->GetPathName().empty())
        return SaveBlock(*document, key, option);
    // A program without a target gets one first; without one nothing is
    // saved, and the caller hears so.
    SaveTargetChoice choice(*this, *document);
    // From here each early return runs the destructor of choice, which undoes the new target.
    if (ChooseSaveTarget(*document, 0) == 2)
        return 0;
    const int saved = SaveBlock(*document, key, option);
    if (saved)
        choice.keep();
    return saved;
}

// Asks for a target even when the document has one, as "save as" needs; the preset is handed on to
// ChooseSaveTarget.
int TarlonAppCore::SaveEditorBlockAs(const EditorKey& key, int option, int preset)
{
    if (!key.document)
        return 0;
    SaveTargetChoice choice(*this, *key.document);
    if (ChooseSaveTarget(*key.document, preset) == 2)
        return 0;
    // The path is normally set by now, so SaveEditorBlock goes straight to SaveBlock and does not
    // ask a second time.
    const int saved = SaveEditorBlock(key, option);
    if (saved)
        choice.keep();
    return saved;
}

} // namespace tarlon::shell
