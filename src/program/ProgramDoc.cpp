// The program document inside the document machinery: open, store, close.

#include "program/ProgramDoc.h"

#include "blocks/AppContext.h"
#include "blocks/BlockNames.h"
#include "program/BlockCopy.h"
#include "blocks/BlockTypes.h"
#include "blocks/Messages.h"
#include "program/ProgramEnvironment.h"
#include "program/ReferenceProgram.h"
#include "blocks/SectorIo.h"
#include "platform/AtomicFile.h"
#include "platform/ResourceStrings.h"
#include "platform/StoredPath.h"
#include "services/AppCore.h"
#include "services/ControlBinding.h"
#include "settings/ProfileSettings.h"
#include "services/ProjectPaths.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace tarlon::directory {

namespace {

// Stands in with the default answers of ProgramEditors while nothing is installed, so g_editors is
// never null and callers need no check.
ProgramEditors g_noEditors;
ProgramEditors* g_editors = &g_noEditors;

// Puts a failed write through the error handling of the sector layer: the context with path and
// document is set first, then a local SectorFile is failed with the reason.
void reportWriteError(const std::string& path, ProgramDocument* document, const std::string& reason)
{
    SetSectorIoContext(path, document);
    SectorFile unwritable;
    unwritable.fail(true, reason);
}

} // namespace

ProgramEditors& programEditors() { return *g_editors; }
// Only the pointer is kept, so the installed object must outlive its use here; null brings the
// default answers back.
void setProgramEditors(ProgramEditors* editors) { g_editors = editors ? editors : &g_noEditors; }

std::string BackupPathOf(std::string_view path)
{
    const size_t slash = path.find_last_of("/\\:");
    const size_t dot = path.find_last_of('.');
    // A dot counts as the start of an extension only behind the last separator: "DEMO.S5D" gives
    // "DEMO.BAK", but "C:\prog.d\DEMO" has its dot in the folder and gives "C:\prog.d\DEMO.BAK".
    const size_t end = (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) ? dot : path.size();
    return std::string(path.substr(0, end)) + ".BAK";
}

std::string StripPathQuotes(std::string_view path)
{
    // More than two characters means that something stands between the quotes; a bare pair of
    // quotes comes back unchanged.
    if (path.size() > 2 && path.front() == '"')
        return std::string(path.substr(1, path.size() - 2));
    return std::string(path);
}

bool SaveProgramWithBackup(ProgramFile& program, ProgramDocument* document)
{
    // A STEP 7 project is written by the project store into its folder.
    if (program.kind() == ProgramKind::S7Project)
        return program.Save(document) == 1;

    const std::string& path = program.path();
    const fs::path target = platform::resolveSaveTarget(platform::resolveStoredPath(path));
    const fs::path backup = platform::resolveStoredPath(BackupPathOf(path));
    std::error_code error;
    const bool exists = fs::exists(target, error);
    if (exists) {
        if (fs::is_directory(target, error)) {
            appContext().ShowMessageIdStr(msg::kBackupFolder, path);
            return false;
        }
        // Write-protected as the file's mode says, whoever saves.
        const fs::perms mode = fs::status(target, error).permissions();
        // One write bit of owner, group or others is enough to pass: mode 0444 is refused, 0644 is
        // not.
        if ((mode & (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write)) == fs::perms::none) {
            appContext().ShowMessageIdStr(msg::kBackupReadOnly, path);
            return false;
        }
    }

    SetSectorIoContext(path, document);
    std::vector<uint8_t> bytes;
    // The image is built in memory before anything is written, so a program that cannot be stored
    // leaves the old file and the backup as they are.
    if (!program.SaveImage(bytes))
        return false;

    // The new file first, complete and on disk, beside the old one.
    fs::path fresh = target;
    // The suffix is appended to the whole name, DEMO.S5D becoming DEMO.S5D.new~. Being in the
    // target's own folder, the file can take its place by a plain rename.
    fresh += ".new~";
    if (const platform::WriteResult written = platform::writeFileAtomically(fresh, bytes); !written) {
        fs::remove(fresh, error);
        reportWriteError(path, document, written.error);
        return false;
    }
    // Then the old file becomes the backup (replacing the previous one)
    // and the new file takes its place.
    if (exists) {
        // The rename replaces an existing backup. From here until the second rename no file stands
        // under the target's name, so nothing that can take long or fail for other reasons belongs
        // in between.
        fs::rename(target, backup, error);
        if (error) {
            fs::remove(fresh, error);
            reportWriteError(path, document, error.message());
            return false;
        }
    }
    fs::rename(fresh, target, error);
    if (error) {
        // The reason is taken before the clean-up, because the calls below reuse error and would
        // overwrite it. If there was an old file, it goes back under its own name.
        const std::string reason = error.message();
        if (exists)
            fs::rename(backup, target, error);
        fs::remove(fresh, error);
        reportWriteError(path, document, reason);
        return false;
    }
    return true;
}

// ---- the document ----

namespace {

// A function-local static, so the list exists before the first document enters itself, whatever
// the order of static initialisation. It holds bare pointers and owns nothing: the constructor
// appends, the destructor erases.
std::vector<ProgramDoc*>& documents()
{
    static std::vector<ProgramDoc*> open;
    return open;
}

} // namespace

ProgramDoc::ProgramDoc()
{
    documents().push_back(this);
    // The symbol file's name is part of the title. The callback holds this, which is sound as long
    // as m_program is a member and ends with the document.
    m_program.OnSymbolFileChanged([this] { ShowTitle(); });
}

ProgramDoc::~ProgramDoc() { std::erase(documents(), this); }

const std::vector<ProgramDoc*>& ProgramDoc::openDocuments() { return documents(); }

ProgramDoc::JobGuard::JobGuard(ProgramDoc& document)
    : m_document(document)
{
    // A count and not a flag, so that jobs may overlap: with two guards alive the document stays
    // held until both are gone.
    ++m_document.m_jobs;
}

ProgramDoc::JobGuard::~JobGuard() { --m_document.m_jobs; }

bool ProgramDoc::OnNewDocument()
{
    DeleteContents();
    m_program.s7Mode = appContext().IsS7Mode();
    // DeleteContents has already rebuilt the lists, but under the previous mode; they are built
    // again now that s7Mode is set.
    m_program.RebuildKeyLists();
    // Two flags move together: the framework's modified flag and the program's own content flag,
    // by which SaveModified decides whether to ask.
    SetModifiedFlag(false);
    m_program.SetContentChanged(false);
    return true;
}

namespace {

constexpr int32_t kMatchingSymbolsMissing = 5199; // the symbol file's name
constexpr int32_t kNotASymbolFile = 5539;
constexpr uint32_t kSymbolTableCaption = 20190; // "Symboltabelle ", before the symbol file of a title
constexpr uint32_t kUnnamedSymbolFile = 20191; // "Unbenannt": a new table not saved yet

} // namespace

bool ProgramDoc::OnOpenDocument(const std::string& rawPath)
{
    const std::string path = StripPathQuotes(rawPath);
    // The clash check comes before DeleteContents, so a refused path leaves the present contents
    // alone. Zero means no clash, any other value is the id of the message to show. Without a
    // reference host there is no check.
    if (ReferenceHost* host = programEnvironment().referenceHost ? programEnvironment().referenceHost() : nullptr)
        if (const int32_t clash = ReferenceClash(path, host->referenceSettings())) {
            appContext().ShowMessageId(clash);
            return false;
        }
    DeleteContents();
    m_program.s7Mode = IsS7Path(path, appContext().IsS7Mode());
    ProgramFile& file = m_program.GetProgramFile();
    file.SetPath(path);
    if (IsOnlinePath(path)) {
        m_program.SetPathName(path);
        appContext().ShowProgress(5019, 100, 0);
        const int read = file.ReadPlcDirectory();
        appContext().EndProgress();
        if (!read) {
            // A read that failed may have left part of a program behind; the document is emptied
            // again instead of showing it.
            DeleteContents();
            return false;
        }
        // What the PLC does not hold comes from the reference program.
        if (programEnvironment().referenceHost)
            if (ReferenceHost* host = programEnvironment().referenceHost())
                LoadReferenceProgram(m_program, *host);
    } else {
        appContext().ShowProgress(5020, 100, 0);
        const int loaded = file.Load(&m_program);
        appContext().EndProgress();
        if (!loaded) {
            DeleteContents();
            return false;
        }
        // An S5 program brings its own symbol file when the settings say so.
        if (shell::theSettings.loadMatchingSeq == 1 && !m_program.s7Mode && !appContext().IsS7Mode()) {
            const std::string symbols = shell::ProgramSymbolFile(path);
            m_program.SetSymbolFileName(symbols);
            // Results 1 and 2 only raise a message; the program still opens.
            const int read = m_program.ReadOwnSymbolFile();
            if (read == 1)
                appContext().ShowMessageIdStr(kMatchingSymbolsMissing, symbols);
            else if (read == 2)
                appContext().ShowMessageId(kNotASymbolFile);
        }
    }
    // The lists are rebuilt last, after the file or the PLC directory, the reference program and
    // the symbols have been read.
    m_program.RebuildKeyLists();
    SetPathName(path);
    SetModifiedFlag(false);
    m_program.SetContentChanged(false);
    // Under the project-control add-on when it knows the program.
    shell::OpenControlProject(m_program);
    return true;
}

bool ProgramDoc::OnSaveDocument(const std::string& path)
{
    // Only the program file takes the path here; the document's own name and title change through
    // SetPathName. Both flags are cleared after the write has succeeded, so a failed save leaves
    // the document modified.
    m_program.GetProgramFile().SetPath(StripPathQuotes(path));
    if (!SaveProgramWithBackup(m_program.GetProgramFile(), &m_program))
        return false;
    SetModifiedFlag(false);
    m_program.SetContentChanged(false);
    shell::ReportControlEvent(m_program, con_message::kDocumentSaved);
    return true;
}

void ProgramDoc::SetPathName(std::string_view rawPath)
{
    // The path is held in three places: the CS5Doc, its ProgramFile and the framework's document.
    // Changing it here keeps them equal, and the title follows last because it is made from the
    // CS5Doc's path.
    const std::string path = StripPathQuotes(rawPath);
    m_program.SetPathName(path);
    m_program.GetProgramFile().SetPath(path);
    framework::Document::SetPathName(path);
    ShowTitle();
}

// The program's title: its file, for a PLC the reference program it is
// shown with, and its symbol file ("DEMOST.S5D - Symboltabelle DEMOZ0.SEQ").
void ProgramDoc::ShowTitle()
{
    const std::string& path = m_program.GetPathName();
    if (path.empty())
        return;
    std::string title = shell::MakeDocTitle(path);
    if (shell::theSettings.useReferenceFile && !shell::theSettings.referenceFile.empty() && IsOnlinePath(path))
        title += " : " + shell::MakeDocTitle(shell::theSettings.referenceFile);
    // A symbol table that is loaded but has no file name yet is shown as unnamed, though not for
    // an S7 program.
    if (!m_program.GetSymbolFileName().empty())
        title += " - " + platform::LoadResString(kSymbolTableCaption) + shell::MakeDocTitle(m_program.GetSymbolFileName());
    else if (m_program.symbolsLoaded && !m_program.s7Mode)
        title += " - " + platform::LoadResString(kSymbolTableCaption) + platform::LoadResString(kUnnamedSymbolFile);
    SetTitle(title);
}

void ProgramDoc::SetContentChanged()
{
    m_program.SetContentChanged(true);
    SetModifiedFlag(true);
}

framework::SaveResult ProgramDoc::DoFileSave()
{
    // A running job refuses the save as well as the close, since the save would work on the same
    // program.
    if (IsJobRunning())
        return framework::SaveResult::NotSaved;
    if (!GetPathName().empty())
        return SaveBlock(true);
    // A new program gets its target first; a save that does not happen
    // leaves it new.
    std::optional<shell::SaveTargetChoice> choice;
    // Created before the path is asked for and alive until the method returns; keep() is called
    // only once the save has answered Saved, so a cancelled choice or a failed save ends without
    // it.
    if (shell::TarlonAppCore* app = shell::tarlonApp())
        choice.emplace(*app, m_program);
    const std::optional<std::string> path
        = framework::documentHost() ? framework::documentHost()->choosePathToSave(*this) : std::nullopt;
    if (!path || path->empty())
        return framework::SaveResult::NotSaved;
    // The path goes in before SaveBlock, which stores to the path the program carries.
    SetPathName(*path);
    const framework::SaveResult saved = SaveBlock(true);
    if (saved == framework::SaveResult::Saved && choice)
        choice->keep();
    return saved;
}

framework::SaveResult ProgramDoc::SaveBlock(bool writeFile)
{
    return m_program.IsOnline() ? SaveToPlc() : SaveToFile(writeFile);
}

framework::SaveResult ProgramDoc::SaveToFile(bool writeFile)
{
    // Asked before compiling: with markSaved a compiled editor no longer counts as changed, and
    // its block would be missing from the status line.
    const std::vector<BlockKey> changed = writeFile ? programEditors().changedBlocks(*this) : std::vector<BlockKey>();
    // An editor whose block is not in the file counts as changed.
    if (!programEditors().compileEditors(*this, writeFile)) {
        // Editors compiled before the failing one may already count as saved; nothing was written,
        // so their marks are taken back.
        programEditors().restoreEditorMarks(*this);
        return framework::SaveResult::NotSaved;
    }
    if (writeFile) {
        // Holds the document only while the file is written; the guard ends with this block,
        // before the views are updated and the status line is set.
        JobGuard job(*this);
        appContext().ShowProgress(5018, 100, 0);
        const bool written = SaveProgramWithBackup(m_program.GetProgramFile(), &m_program);
        appContext().EndProgress();
        if (!written) {
            programEditors().restoreEditorMarks(*this);
            UpdateAllViews(nullptr);
            return framework::SaveResult::NotSaved;
        }
    }
    AfterSave();
    if (writeFile)
        tellSaved(changed);
    return framework::SaveResult::Saved;
}

framework::SaveResult ProgramDoc::SaveToPlc()
{
    AppContext& app = appContext();
    // Collected before the transfer for the same reason as in SaveToFile: afterwards the editors
    // count as saved.
    const std::vector<BlockKey> changed = programEditors().changedBlocks(*this);
    m_program.GetProgramFile().askBeforeOverwrite = 1;
    // Busy is entered first and the connection opened second; each failure below undoes just the
    // steps already taken. Every later return must have passed LeaveBusy too.
    if (!app.TryEnterBusy())
        return framework::SaveResult::NotSaved;
    // Remembers whether this call opened the connection, so that one which was already open stays
    // open after the save.
    bool openedHere = false;
    if (!app.OpenIfClosed(app.Connection(), openedHere)) {
        app.LeaveBusy();
        app.EndProgress();
        return framework::SaveResult::NotSaved;
    }
    bool saved;
    {
        JobGuard job(*this);
        // For an online program the editors check, compile and transfer
        // their blocks; a failed check or transfer, or Cancel, stops it.
        saved = programEditors().compileEditors(*this, true);
    }
    // A failed close is reported but does not turn the save into a failure, since saved already
    // holds the outcome of the transfer.
    if (openedHere && !app.ClosePlcConnection(app.Connection()))
        app.ShowMessageIdNum(tarlon::msg::kCloseFailed, app.Connection().Fehler);
    app.LeaveBusy();
    // The transfer's progress text and wait cursor end with it (they
    // stayed after a block was saved into the PLC).
    app.EndProgress();
    // The comment blocks and pre-headers of the saved blocks live in the
    // reference program; it is written without a question. An editor whose
    // block reached neither counts as changed.
    if (saved && programEnvironment().referenceHost)
        if (ReferenceHost* host = programEnvironment().referenceHost())
            saved = SaveReferenceFile(m_program, *host, false) == 1;
    // This also covers a reference file that could not be written after the blocks had reached the
    // PLC. The document then stays modified, while restoreEditorMarks spares the editors whose
    // blocks did arrive.
    if (!saved) {
        programEditors().restoreEditorMarks(*this);
        UpdateAllViews(nullptr);
        return framework::SaveResult::NotSaved;
    }
    AfterSave();
    tellSaved(changed);
    return framework::SaveResult::Saved;
}

void ProgramDoc::tellSaved(const std::vector<BlockKey>& blocks)
{
    // For an online program the list leaves out blocks of types the PLC does not hold, such as
    // comment blocks. If no name remains, the status line is left as it was.
    std::string names;
    for (const BlockKey& key : blocks)
        if (!m_program.IsOnline() || IsPlcBlockType(key.type, m_program.s7Mode))
            names += (names.empty() ? "" : ", ") + ShownBlockName(key);
    AppContext& app = appContext();
    std::string text;
    if (m_program.IsOnline()) {
        if (names.empty())
            return;
        const int32_t id = m_program.IsSimulator() ? msg::kSavedToEmulator : msg::kSavedToPlc;
        text = platform::FormatString1(app.LoadString(uint32_t(id)).value_or(std::string()), names);
    } else {
        const std::string file = std::filesystem::path(GetPathName()).filename().string();
        // A save without changed editors, for instance after blocks were only copied in, names
        // just the file.
        text = names.empty() ? app.FormatString(msg::kProgramSavedToFile, { file })
                             : app.FormatString(msg::kBlocksSavedToFile, { file, names });
    }
    app.SetStatusText(text);
}

void ProgramDoc::AfterSave()
{
    // An editor can have been changed again while the program was being written. The document then
    // stays modified and keeps its content flag, so that closing asks once more.
    if (programEditors().anyEditorModified(*this)) {
        SetModifiedFlag(true);
    } else {
        SetModifiedFlag(false);
        m_program.SetContentChanged(false);
    }
    UpdateAllViews(nullptr);
}

bool ProgramDoc::SaveModified()
{
    // A job that works on the program keeps it open.
    if (IsJobRunning())
        return false;
    // The editors are asked before the symbols, and one refusal ends the questions and keeps the
    // document open.
    if (!programEditors().saveModifiedEditors(*this) || !programEditors().saveChangedSymbols(*this))
        return false;
    // Tested only after the editors have had their questions, because a block compiled there marks
    // the program as changed.
    if (!m_program.IsContentChanged()) {
        SetModifiedFlag(false);
        return true;
    }
    AppContext& app = appContext();
    const int answer = m_program.IsOnline()
        ? app.AskYesNoCancelIdStr(msg::kSaveOnlineChanges, {})
        : app.AskYesNoCancelIdStr(msg::kSaveFileChanges, GetPathName().empty() ? GetTitle() : GetPathName());
    // Answer 1 lets the document close without saving, 2 saves first, and anything else keeps it
    // open.
    if (answer == 1) {
        SetModifiedFlag(false);
        return true;
    }
    if (answer != 2)
        return false;
    // Only a save that happened lets the document close.
    return DoFileSave() == framework::SaveResult::Saved;
}

void ProgramDoc::OnCloseDocument()
{
    DeleteContents();
}

void ProgramDoc::DeleteContents()
{
    // The editors go first, as they show blocks of the program that is cleared below. Opening and
    // creating a document come through here too, so this must also work on an empty one.
    programEditors().closeEditors(*this);
    shell::CloseControlProject(m_program);
    m_program.GetProgramFile().Clear();
    m_program.GetReferenceContainer().Clear();
    m_program.SetSymbols({});
    m_program.RebuildKeyLists();
}

} // namespace tarlon::directory
