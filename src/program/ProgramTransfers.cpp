// Whole programs and selected blocks between file, PLC, emulator and EPROM.

#include "program/ProgramTransfers.h"

#include "blocks/AppContext.h"
#include "blocks/Block.h"
#include "blocks/BlockTypes.h"
#include "blocks/ProgramFile.h"
#include "program/ProgramEnvironment.h"
#include "program/ProgramDoc.h"
#include "program/ReferenceProgram.h"
#include "document/CS5Doc.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tarlon::directory {

namespace {

// The classes put to AccessLocked: the first before a whole program is stored, the second before
// selected blocks are transferred.
constexpr int kWholeProgramAccess = 129;
constexpr int kBlockAccess = 144;
constexpr int32_t kStoringText = 5042;
constexpr int32_t kTransferText = 5038;

bool isTarget(int id)
{
    return id >= target::kFile && id <= target::kProject;
}

bool isOnlineTarget(int id)
{
    return id == target::kPlc || id == target::kEmulator || id == target::kModem;
}

std::string onlinePath(int id)
{
    // The modem shares the path of the PLC, so a program open over one counts as open for the
    // other; only the ModemLine around the transfer tells them apart.
    return id == target::kEmulator ? "SIMUL" : "AG";
}

void showEmulatorMissing(AppContext& app)
{
    const std::optional<std::string> text = app.LoadString(msg::kEmulatorMissingText);
    app.ShowMessageIdStr(msg::kEmulatorMissing, text.value_or(std::string()));
}

// Says which blocks a transfer copied, and where to.
void tellTransferred(int id, const std::vector<std::string>& copied)
{
    AppContext& app = appContext();
    if (copied.empty()) {
        app.ShowMessageId(msg::kNothingCopied);
        return;
    }
    std::string names;
    for (const std::string& name : copied)
        names += (names.empty() ? "" : ", ") + name;
    const int32_t text = id == target::kPlc || id == target::kModem ? msg::kCopiedToPlc
        : id == target::kEmulator                                   ? msg::kCopiedToEmulator
                                                                    : msg::kCopiedToProgram;
    app.ShowMessageIdStr(text, names);
}

// The modem line for the length of a command.
class ModemLine
{
public:
    // With on false the object does nothing, which lets callers create it unconditionally. The
    // destructor switches the line off on every way out, and copying is barred so that this
    // happens once.
    ModemLine(TransferHost& host, bool on)
        : m_host(host)
        , m_on(on)
    {
        if (m_on)
            m_host.setModemLine(true);
    }
    ~ModemLine()
    {
        if (m_on)
            m_host.setModemLine(false);
    }
    ModemLine(const ModemLine&) = delete;
    ModemLine& operator=(const ModemLine&) = delete;

private:
    TransferHost& m_host;
    bool m_on;
};

// Every block of an online program read from the PLC, so that a file gets
// complete blocks whatever the quick directory settings were.
bool uploadAll(CS5Doc& program)
{
    // GetData() is called for its effect of fetching the block. Keys without a block and blocks
    // not in the PLC are passed over; the first block that yields no data ends the upload with
    // false.
    ProgramFile& file = program.GetProgramFile();
    for (const BlockKey& key : program.GetKeyList())
        if (Block* block = file.FindBlock(key); block && block->inPlc && !block->GetData())
            return false;
    return true;
}

// The program into a file under a new path.
bool storeIntoFile(ProgramDoc& document, const std::string& path, TransferHost& host, bool writeInterface)
{
    // Writing over a program that another document has open would leave that document out of step
    // with its file. The document itself may be the one found, which is a save onto its own path.
    if (ProgramDoc* other = host.openProgram(path); other && other != &document) {
        appContext().ShowMessageIdStr(msg::kTargetOpen, path);
        return false;
    }
    CS5Doc& program = document.program();
    // The upload must come before SetPathName replaces the PLC's path with that of the file.
    if (program.IsOnline() && !uploadAll(program))
        return false;
    if (writeInterface && !program.IsOnline())
        host.saveInterface(path);
    // SaveBlock writes to the path the document carries, so the new one goes in first; if the save
    // fails, the old path and title come back.
    const std::string previous = document.GetPathName();
    document.SetPathName(path);
    if (document.SaveBlock(true) == framework::SaveResult::Saved)
        return true;
    document.SetPathName(previous);
    return false;
}

// What the PLC does not hold (comment blocks, pre-headers, documentation
// files) goes into the reference program of the now online document.
void keepCompanions(CS5Doc& program)
{
    ProgramFile& from = program.GetProgramFile();
    ProgramFile& to = program.GetReferenceContainer();
    for (const BlockKey& key : program.GetKeyList()) {
        if (IsPlcBlockType(key.type, program.s7Mode))
            continue;
        const Block* block = from.FindBlock(key);
        if (!block || !block->hasData())
            continue;
        // The key's length is worked out anew from the image, and the same key serves to create
        // the block and to set its data, so both agree on the size.
        BlockKey sized = key;
        sized.length = KeyLengthOf(block->image().size());
        if (Block* copy = to.GetOrCreateBlock(sized))
            copy->SetData(std::vector<uint8_t>(block->image().begin(), block->image().end()), sized);
    }
    // The container's key list is built once, after the last block has been added.
    to.BuildKeyList();
}

// The program into the PLC, the emulator or the PLC over the modem.
bool storeIntoPlc(ProgramDoc& document, int id, TransferHost& host)
{
    AppContext& app = appContext();
    const std::string reference = host.referenceFile();
    if (!reference.empty() && document.GetPathName() == reference) {
        app.ShowMessageId(msg::kReferenceToPlc);
        return false;
    }
    const std::string path = onlinePath(id);
    // Created before the checks that follow, so that each return below switches the modem line off
    // again.
    ModemLine modem(host, id == target::kModem);
    if (ProgramDoc* other = host.openProgram(path); other && other != &document) {
        app.ShowMessageIdStr(msg::kTargetOpen, path);
        return false;
    }
    const bool emulator = id == target::kEmulator;
    if (emulator && !host.loadEmulatorDriver()) {
        showEmulatorMissing(app);
        return false;
    }
    // The editors' lines must be in the program before it is sent. Without markSaved the editors
    // keep their changed marks, whatever becomes of the transfer.
    bool stored = programEditors().compileEditors(document, false);
    if (stored) {
        ProgramDoc::JobGuard job(document);
        CS5Doc& program = document.program();
        ProgramFile& file = program.GetProgramFile();
        const std::string previous = program.GetPathName();
        // For the transfer only the ProgramFile gets the online path. The document keeps its own
        // path and title until the download has succeeded, so after a failure just the file's path
        // has to be put back.
        file.SetPath(path);
        program.RebuildKeyLists();
        app.ShowProgress(5017, 100, 0);
        stored = file.DownloadAll() == 1;
        app.EndProgress();
        if (stored) {
            if (programEnvironment().referenceHost)
                if (ReferenceHost* referenceHost = programEnvironment().referenceHost()) {
                    // The container must be filled before it is written, or the reference file
                    // would lack this program's comment blocks and pre-headers.
                    keepCompanions(program);
                    SaveReferenceFile(program, *referenceHost, true);
                }
            document.SetPathName(path);
            document.SetModifiedFlag(false);
            program.SetContentChanged(false);
        } else {
            file.SetPath(previous);
        }
        document.UpdateAllViews(nullptr, 0);
    }
    // The default driver is loaded again whether the transfer succeeded or not; if that fails, the
    // whole command counts as failed.
    if (emulator && !host.loadDefaultDriver())
        return false;
    return stored;
}

} // namespace

bool SaveProgramTo(ProgramDoc& document, int id, TransferHost& host)
{
    if (AccessLocked(kWholeProgramAccess))
        return false;
    AppContext& app = appContext();
    // An id of 0 leaves the choice to the host. Whatever falls outside the target range, from the
    // caller or from the choice, ends here without a message.
    if (id == 0)
        id = host.chooseTarget();
    if (!isTarget(id))
        return false;
    const bool s7 = document.program().s7Mode;
    app.ShowProgress(kStoringText, 100, 0);
    bool done = false;
    switch (id) {
    case target::kFile:
        if (const std::optional<std::string> chosen = host.chooseProgram(s7, true, document.GetPathName()))
            done = storeIntoFile(document, host.programFileName(*chosen, s7), host, true);
        break;
    case target::kProject:
        if (const std::optional<std::string> project = host.chooseProject())
            if (const std::optional<std::string> path = host.projectProgramFile(*project))
                done = storeIntoFile(document, *path, host, false);
        break;
    case target::kEprom:
        // The programmer is given the path of the program's file, which does not contain what
        // still stands in changed editors.
        if (programEditors().anyEditorModified(document))
            app.ShowMessageId(msg::kEditorsChanged);
        else if (!(done = host.startEpromProgrammer(document.GetPathName())))
            app.ShowMessageId(msg::kEpromMissing);
        break;
    default:
        done = storeIntoPlc(document, id, host);
        break;
    }
    app.EndProgress();
    return done;
}

// Finds or opens the second program, runs the operation on both, stores the second if needed and
// puts the driver back. The answer is 0 for a refusal, a cancelled choice or a failure, otherwise
// what the operation returned, or 1 for an EPROM start or an empty operation.
int RunWithSecondProgram(ProgramDoc& source, const SecondProgram& second, TransferHost& host,
    const ProgramOperation& operation)
{
    AppContext& app = appContext();
    CS5Doc& program = source.program();
    bool anySelected = false;
    for (const BlockKey& key : program.GetKeyList())
        anySelected = anySelected || key.selected;
    if (!anySelected) {
        app.ShowMessageId(msg::kNoSelection);
        return 0;
    }
    if (programEditors().anyEditorModified(source)) {
        app.ShowMessageId(msg::kEditorsChanged);
        return 0;
    }
    const bool s7 = program.s7Mode;
    const int id = second.target == 0 ? host.chooseTarget() : second.target;
    std::string path = source.GetPathName();
    switch (id) {
    case target::kFile: {
        const std::optional<std::string> chosen = host.chooseProgram(s7, second.create, path);
        if (!chosen)
            return 0;
        // An S7 choice is taken as it stands; an S5 choice first goes through programFileName,
        // which gives the path to open.
        path = s7 ? *chosen : host.programFileName(*chosen, s7);
        break;
    }
    case target::kProject: {
        // The project's program file is the target, never the source.
        const std::optional<std::string> project = host.chooseProject();
        const std::optional<std::string> file = project ? host.projectProgramFile(*project) : std::nullopt;
        if (!file)
            return 0;
        path = *file;
        break;
    }
    case target::kPlc:
    case target::kEmulator:
    case target::kModem:
        path = onlinePath(id);
        break;
    case target::kEprom:
        // The operation does not run for an EPROM: the programmer is started on the source's own
        // path, and there is no second program.
        if (!host.startEpromProgrammer(source.GetPathName())) {
            app.ShowMessageId(msg::kEpromMissing);
            return 0;
        }
        return 1;
    default:
        return 0;
    }
    if (second.refuseSame && IsSameFilePath(path, source.GetPathName(), s7)) {
        app.ShowMessageId(msg::kSameProgram);
        return 0;
    }
    ModemLine modem(host, id == target::kModem);
    const bool emulator = id == target::kEmulator;
    if (emulator && !host.loadEmulatorDriver()) {
        showEmulatorMissing(app);
        return 0;
    }

    // A document that is already open is used with its present, perhaps unsaved, contents.
    // Otherwise created owns one that lives for this call only, while target stays a plain pointer
    // in both cases.
    ProgramDoc* target = host.openProgram(path);
    const bool wasOpen = target != nullptr;
    std::unique_ptr<ProgramDoc> created;
    if (!target) {
        created = std::make_unique<ProgramDoc>();
        target = created.get();
        created->program().s7Mode = s7;
        if (isOnlineTarget(id)) {
            // With quickOpen the directory of the PLC is read through OnOpenDocument; without it
            // the document just receives the online path and starts with no blocks read. The
            // failure path must reload the default driver, as the end of the function is not
            // reached.
            if (second.quickOpen ? !created->OnOpenDocument(path) : false) {
                if (emulator)
                    host.loadDefaultDriver();
                return 0;
            }
            created->SetPathName(path);
        } else if (std::error_code error; std::filesystem::exists(path, error)) {
            if (!created->OnOpenDocument(path)) {
                if (emulator)
                    host.loadDefaultDriver();
                return 0;
            }
        } else {
            created->OnNewDocument();
            // OnNewDocument takes the mode from the application, so the source's mode is set once
            // more.
            created->program().s7Mode = s7;
            created->SetPathName(path);
        }
    }
    // The result is dropped on purpose: this empties the record, so that the views are later told
    // only of the types this operation changed.
    target->program().TakeChangedTypes();
    int result = 1;
    {
        // Neither document can be closed while the operation runs. The guards end with this block,
        // which matters because each counts down inside its document, and the target may be
        // destroyed below.
        ProgramDoc::JobGuard sourceJob(source);
        ProgramDoc::JobGuard targetJob(*target);
        if (operation)
            result = operation(source, *target);
    }
    const bool offline = !target->program().IsOnline();
    // A target that was open is only marked as changed and left for its own save; one opened here
    // is written at once, since its contents vanish with created.
    if (wasOpen) {
        if (offline && second.create)
            target->SetContentChanged();
        target->UpdateAllViews(nullptr, int(target->program().TakeChangedTypes()));
    } else if (result && offline && (second.create || second.saveRequest)) {
        if (!target->OnSaveDocument(path))
            result = 0;
    }
    // The temporary document goes before the driver is changed back, so that it is closed under
    // the driver it was opened with.
    created.reset();
    if (emulator && !host.loadDefaultDriver())
        return 0;
    source.UpdateAllViews(nullptr, 1);
    return result;
}

bool TransferBlocks(ProgramDoc& source, int command, TransferHost& host, const TransferOptions& options,
    TargetNameQuestion* question)
{
    if (command == cmd::kTransferAsk || command == 0) {
        const int answer = host.chooseTarget();
        // Command and target ids lie 30 apart. An answer from kPlc to kModem is turned into its
        // command here and back into the target below; other answers become kTransferTo.
        command = answer >= target::kPlc && answer <= target::kModem ? answer + 30 : cmd::kTransferTo;
        if (answer == 2)
            return false;
    }
    if (AccessLocked(kBlockAccess))
        return false;
    SecondProgram second;
    second.target = command - 30;
    // Blocks copied onto themselves would leave the program without them.
    second.refuseSame = true;
    std::vector<std::string> copied;
    // Tells a transfer that ran and copied nothing, which is reported, from a refused or cancelled
    // target or an EPROM start, where the operation never ran and no block message would fit.
    bool ran = false;
    const int result = RunWithSecondProgram(source, second, host, [&](ProgramDoc& from, ProgramDoc& to) {
        ran = true;
        return TransferSelectedBlocks(from, to, options, question, &copied);
    });
    AppContext& app = appContext();
    app.ShowProgress(kTransferText, 0, 0);
    app.EndProgress();
    if (ran)
        tellTransferred(second.target, copied);
    // Only a result of 1 counts as success.
    return result == 1;
}

} // namespace tarlon::directory
