/*
 * Leads from the start dialog to an open program or symbol table in S5 mode. OnStartDialog turns
 * the dialog's end code into a posted command; OnOpenProgramFiles and OnOpenSymbolTable then
 * prefill their dialogs from the recent lists and theSettings, and after OK write the choices back
 * before opening anything. A cancelled files dialog posts the start dialog again, while a refused
 * reference posts the same command again, so the dialogs do not nest. The functions in
 * start_dialogs hold no state: they work out list keys and conventional file names from their
 * arguments alone.
 */
#include "shell/frame/core/StartWork.h"

#include "document/CS5Doc.h"
#include "framework/CommandIds.h"
#include "platform/ResourceStrings.h"
#include "platform/StoredPath.h"
#include "shell/core/AppCommands.h"
#include "services/AppCore.h"
#include "settings/ProfileSettings.h"
#include "services/ProjectPaths.h"
#include "services/RecentFiles.h"
#include "shell/frame/core/FrameCommandIds.h"
#include "shell/frame/core/FrameCore.h"

namespace tarlon::shell {

namespace {

namespace fc = frame_command;

// Entry 0 of a recent list; a companion that is not there is kept as a
// blank.
std::string newestOf(TarlonAppCore& app, int list)
{
    RecentFileLists* lists = app.recentFiles();
    if (!lists)
        return {};
    std::string entry = recentList(*lists, list)[0];
    // A companion stored as " " comes back empty, so callers can test it with empty().
    while (!entry.empty() && entry.back() == ' ')
        entry.pop_back();
    while (!entry.empty() && entry.front() == ' ')
        entry.erase(entry.begin());
    return entry;
}

void toRecent(TarlonAppCore& app, const std::string& path, int list)
{
    if (RecentFileLists* lists = app.recentFiles())
        AddToRecentList(*lists, path, list, app.IsS7Mode() != 0);
}

// The function-key bar is at level 0 with every key disabled while a start
// command's dialogs are open, and its keys come back however it ends.
class DialogKeys
{
public:
    explicit DialogKeys(FrameCore& frame)
        : m_frame(frame)
    {
        m_frame.SetFKeyLevel(FrameCore::kLevelDialogs);
        m_frame.DisableAllFKeys();
    }
    // Runs on every return of the command, early ones included; it enables the keys but sets no
    // level.
    ~DialogKeys() { m_frame.EnableAllFKeys(); }
    // A copy would enable the keys in its own destructor while the dialogs are still open.
    DialogKeys(const DialogKeys&) = delete;
    DialogKeys& operator=(const DialogKeys&) = delete;

private:
    FrameCore& m_frame;
};

} // namespace

namespace start_dialogs {

KeyAction StartListKey(ListKey key, int& selection, int count)
{
    switch (key) {
    case ListKey::Up:
        if (selection > 0) {
            --selection;
            return KeyAction::Moved;
        }
        return KeyAction::None;
    case ListKey::Down:
        // With count 3 the selection stops at 2; with nothing selected (-1) Down goes to 0 if the
        // list has entries.
        if (selection + 1 < count) {
            ++selection;
            return KeyAction::Moved;
        }
        return KeyAction::None;
    case ListKey::Insert:
    case ListKey::F1:
        return KeyAction::EndOk;
    case ListKey::F8:
        return KeyAction::EndCancel;
    case ListKey::F4:
        return KeyAction::ShowAbout;
    case ListKey::F5:
        return KeyAction::PostInterfaceSettings;
    default:
        return KeyAction::None;
    }
}

KeyAction FilesListKey(ListKey key, int& selection, int count, bool upDown)
{
    switch (key) {
    case ListKey::Up:
    case ListKey::Down:
        return upDown ? StartListKey(key, selection, count) : KeyAction::None;
    case ListKey::Insert:
    case ListKey::F6:
        return KeyAction::EndOk;
    case ListKey::F3:
        // In an empty list the step below would select entry 0, which does not exist. With count 3
        // it goes 0, 1, 2, then 0 again.
        if (count <= 0)
            return KeyAction::None;
        selection = selection + 1 < count ? selection + 1 : 0;
        return KeyAction::Moved;
    case ListKey::F7:
        return KeyAction::PostHelp;
    default:
        return KeyAction::None;
    }
}

bool ReferenceShown(const std::string& program)
{
    return IsOnlinePath(program) || IsEpromPath(program);
}

std::string FooterFileName(const std::string& program)
{
    std::string footer = MakeProjectFileName(program, file_kind::kFooterFirst);
    // The two names must differ: when the conventional footer name is the program's own, the
    // extension becomes .INI instead.
    if (footer == program)
        footer = platform::replaceExtension(program, ".INI");
    return footer;
}

void FillCompanions(ProjectFiles& files, int symbolChoice, int footerChoice)
{
    // A PLC, emulator or EPROM program gives no file name to derive from, so the reference lends
    // its own; while that is empty too, the fields stay as they are.
    const std::string& source = ReferenceShown(files.program) ? files.reference : files.program;
    if (source.empty())
        return;
    if (symbolChoice == 0 && files.symbols.empty())
        files.symbols = ProgramSymbolFile(source);
    if (footerChoice == 0 && files.footer.empty())
        files.footer = FooterFileName(source);
}

} // namespace start_dialogs

StartWork::StartWork(TarlonAppCore& app, FrameCore& frame, StartWorkHost& host)
    : m_app(app)
    , m_frame(frame)
    , m_host(host)
{
}

std::string StartWork::AppendDefaultExtension(const std::string& path)
{
    // Tested first, since "AG.S5D" would name a file and no longer the PLC.
    if (IsOnlinePath(path))
        return path;
    platform::StoredPathParts parts = platform::splitStoredPathParts(path);
    if (!parts.ext.empty())
        return path;
    parts.ext = ".S5D";
    return platform::makeStoredPath(parts);
}

void StartWork::OnStartDialog()
{
    m_frame.SetFKeyLevel(FrameCore::kLevelStart);
    // Stays -1 if the dialog sets no line; OK then posts the start dialog again, as for a line
    // outside 0 to 2.
    int line = -1;
    switch (m_host.runStartDialog(line)) {
    case 1:
        m_host.postCommand(line == 0 ? fc::kOpenProgramFiles
                : line == 1          ? fc::kOpenProgramFiles2
                : line == 2          ? fc::kOpenSymbolTable
                                     : app_command::kStartDialog);
        break;
    case 2:
        if (m_app.ShowBox(BoxRequest::ofId(MessageKind::AskYesNoId, start_message::kAskExit)) == 2)
            m_host.postCommand(framework::command::kAppExit);
        else
            m_host.postCommand(app_command::kStartDialog);
        break;
    case kStartEndExit:
        m_host.postCommand(framework::command::kAppExit);
        break;
    case kStartEndHideFKeyBar:
        m_host.hideFKeyBar();
        break;
    default:
        break;
    }
}

void StartWork::OnOpenProgramFiles(bool withPresentation)
{
    DialogKeys keys(m_frame);
    openProgramFiles(withPresentation);
}

void StartWork::openProgramFiles(bool withPresentation)
{
    // Kept for prepareReference, which posts this same command to ask again after a refusal.
    const int command = withPresentation ? fc::kOpenProgramFiles : fc::kOpenProgramFiles2;
    ProjectFiles files;
    files.presentation = m_app.m_editorMode;
    files.useSymbols = m_app.IsSymbolicDisplay() != 0;
    files.printFooter = theSettings.printFooter != 0;
    files.program = newestOf(m_app, recent_list::kPrograms);
    // Of an online entry just name and extension are shown, without the folder it may have been
    // stored with.
    if (IsOnlinePath(files.program)) {
        const platform::StoredPathParts parts = platform::splitStoredPathParts(files.program);
        files.program = parts.name + parts.ext;
    }
    files.reference = theSettings.referenceFile;
    files.symbols = newestOf(m_app, recent_list::kSymbols);
    files.footer = newestOf(m_app, recent_list::kFooters);

    if (!m_host.runProjectFilesDialog(files, withPresentation)) {
        m_host.postCommand(app_command::kStartDialog);
        return;
    }
    // The names stay as typed: the file system tells letter case apart.
    if (withPresentation)
        m_app.m_editorMode = uint8_t(files.presentation);
    // Symbolic display needs a file: the choice without a name counts as off.
    if (files.useSymbols && !files.symbols.empty()) {
        m_app.setSymbolicDisplay(1);
        toRecent(m_app, files.symbols, recent_list::kSymbols);
    } else {
        m_app.setSymbolicDisplay(0);
    }
    m_app.UpdateEngineSettings();
    if (files.printFooter) {
        theSettings.printFooter = 1;
        toRecent(m_app, files.footer, recent_list::kFooters);
    } else {
        theSettings.printFooter = 0;
    }
    // AppendDefaultExtension turns an empty name into an extension alone, so the test for no name
    // needs the text as typed.
    const std::string typed = files.program;
    const std::string program = AppendDefaultExtension(files.program);
    // 0 is a program with presentation, 1 a program alone; the symbol table sets 2.
    m_frame.setStartKind(withPresentation ? 0 : 1);

    const bool online = IsOnlinePath(program);
    // An online path names no file, so it must not fall into the branch for new programs.
    if (!online && !m_host.fileExists(program)) {
        // A new program: named as typed, or by the default name and saved
        // at once when no name was typed.
        const bool unnamed = typed.empty();
        const std::string path = unnamed ? platform::LoadResString(start_message::kDefaultProgramName) : program;
        if (CS5Doc* document = m_host.newProgram(path, unnamed))
            m_host.loadSymbols(*document, files.symbols);
        return;
    }
    if (online && !prepareReference(files, command))
        return;
    CS5Doc* document = m_host.openProgram(program);
    if (!document) {
        m_host.postCommand(app_command::kStartDialog);
        return;
    }
    m_host.loadSymbols(*document, files.symbols);
    // The program may have been open already, in the presentation used before.
    if (withPresentation)
        m_host.redrawViews(*document);
}

bool StartWork::prepareReference(const ProjectFiles& files, int command)
{
    const std::string& reference = files.reference;
    // Working online without a reference is allowed; its use is just switched off.
    if (reference.empty()) {
        theSettings.useReferenceFile = 0;
        return true;
    }
    // The reference stands in for what the PLC does not hold, so the PLC or the emulator cannot
    // serve as one.
    if (IsOnlinePath(reference)) {
        m_app.ShowBox(BoxRequest::ofId(MessageKind::ShowMessageId, start_message::kReferenceOnline));
        m_host.postCommand(command);
        return false;
    }
    if (!m_host.fileExists(reference)) {
        // The file is made only after answer 2; a no and a failed creation both lead back to the
        // files dialog.
        if (m_app.ShowBox(BoxRequest::ofId(MessageKind::AskYesNoId, start_message::kAskCreateReference)) != 2
            || !m_host.createEmptyProgram(reference)) {
            m_host.postCommand(command);
            return false;
        }
    }
    theSettings.useReferenceFile = 1;
    theSettings.referenceFile = reference;
    return true;
}

void StartWork::OnOpenSymbolTable()
{
    DialogKeys keys(m_frame);
    SymbolFooterFiles files;
    files.symbols = newestOf(m_app, recent_list::kSymbols);
    files.footer = newestOf(m_app, recent_list::kFooters);
    files.printFooter = theSettings.printFooter != 0;
    if (!m_host.runSymbolFooterDialog(files)) {
        m_host.postCommand(app_command::kStartDialog);
        return;
    }
    if (files.printFooter) {
        theSettings.printFooter = 1;
        toRecent(m_app, files.footer, recent_list::kFooters);
    } else {
        theSettings.printFooter = 0;
    }
    m_frame.setStartKind(2);
    m_app.m_globalSymbolFile = files.symbols;
    // Result 2 keeps the file out of the recent list, but its name stays in m_globalSymbolFile and
    // the table is shown in either case.
    if (m_host.readGlobalSymbols(files.symbols) == 2)
        m_app.ShowBox(BoxRequest::ofId(MessageKind::ShowMessageId, start_message::kSymbolFormat));
    else
        toRecent(m_app, files.symbols, recent_list::kSymbols);
    m_host.showGlobalSymbolTable();
}

} // namespace tarlon::shell
