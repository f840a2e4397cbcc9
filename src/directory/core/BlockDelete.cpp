// Deleting the selected blocks of a program.

#include "directory/core/BlockDelete.h"

#include "blocks/AppContext.h"
#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "blocks/Messages.h"
#include "directory/core/DirectoryCommands.h"
#include "program/ProgramDoc.h"

#include <cstring>
#include <string>

namespace tarlon::directory {

namespace {

// Works on a copy, so the caller's key keeps its type while number and name carry over to the
// companion.
BlockKey withType(BlockKey key, int type)
{
    key.type = uint8_t(type);
    return key;
}

} // namespace

bool DeleteBlockWithCompanions(ProgramDoc& document, const BlockKey& key, const DeleteOptions& options)
{
    CS5Doc& program = document.program();
    const bool s7 = program.s7Mode;
    const bool online = program.IsOnline();
    // Companions of an online program live in the reference program.
    const bool companions = !online || options.useReferenceFile;
    // The PLC goes first: unless it reports the block as deleted, the function returns before the
    // program is touched, and the two still agree.
    if (online && IsPlcBlockType(key.type, s7)) {
        int goOn = 1;
        if (program.GetProgramFile().DeletePlcBlock(key, goOn) != DeleteOutcome::Deleted)
            return false;
    }
    program.RemoveBlock(key);
    if (!online)
        document.SetContentChanged();
    // Type 0 stands for no companion. The test against key.type keeps a block from being taken as
    // its own comment block and removed a second time.
    if (companions && options.withComment)
        if (const int comment = CommentTypeOf(key.type); comment && comment != key.type)
            program.RemoveBlock(withType(key, comment));
    if (companions && options.withPreHeader)
        if (const int head = PreHeaderTypeOf(key.type, s7))
            program.RemoveBlock(withType(key, head));
    return true;
}

// Cancel or a delete that fails ends the run, but blocks deleted before that stay deleted, the
// views are still updated and the result is true.
bool DeleteSelectedBlocks(ProgramDoc& document, DeleteOptions& options, DeleteQuestion& question)
{
    AppContext& app = appContext();
    CS5Doc& program = document.program();
    // The lock is tested first, so a locked program does not enter the busy state. After this line
    // every return has to call LeaveBusy.
    if (AccessLocked(144) || !app.TryEnterBusy())
        return false;
    ProgramDoc::JobGuard job(document);
    // Copies of the keys, because removing blocks in the loop below may change the list that is
    // walked here.
    std::vector<BlockKey> selected;
    for (const BlockKey& key : program.GetKeyList())
        if (key.selected)
            selected.push_back(key);
    if (selected.empty()) {
        app.ShowMessageId(msg::kNothingSelected);
        app.LeaveBusy();
        return false;
    }
    const bool online = program.IsOnline();
    bool openedHere = false;
    if (online) {
        if (!app.OpenIfClosed(app.Connection(), openedHere)) {
            app.LeaveBusy();
            return false;
        }
        program.GetProgramFile().askBeforeOverwrite = 1;
    }
    // The result is dropped on purpose: it clears types collected earlier, so the call after the
    // loop gives just those of this run.
    program.TakeChangedTypes();
    bool all = false;
    for (const BlockKey& key : selected) {
        if (programEditors().showsBlock(document, key)) {
            app.ShowMessageIdStr(msg::kSelectedBlockOpen, FormatBlockName(key));
            continue;
        }
        // SFC and SFB are part of the CPU's operating system and cannot be deleted, so they are
        // passed over without a question.
        if (online && (key.type == BlockType::SFC || key.type == BlockType::SFB))
            continue;
        if (!all) {
            // A name may fill its whole array without a terminating zero, so strnlen bounds the
            // read.
            std::string name = key.name[0] ? std::string(key.name, strnlen(key.name, sizeof key.name))
                                           : FormatBlockName(key);
            if (key.type == BlockType::Named)
                name = "#" + name;
            const DeleteQuestion::Answer answer = question.ask(key, name, options);
            if (answer == DeleteQuestion::Answer::Cancel)
                break;
            // Once set, the remaining blocks go without a question, with the check boxes as they
            // stood in the last dialog.
            all = answer == DeleteQuestion::Answer::DeleteAll;
        }
        if (!DeleteBlockWithCompanions(document, key, options))
            break;
        program.SetChangedType(key);
    }
    const int changed = int(program.TakeChangedTypes());
    // Rebuilt before the views are told, so that they list the program without the deleted blocks.
    program.RebuildKeyLists();
    document.UpdateAllViews(nullptr, changed);
    if (openedHere && !app.ClosePlcConnection(app.Connection()))
        app.ShowMessageIdNum(tarlon::msg::kCloseFailed, app.Connection().Fehler);
    app.LeaveBusy();
    app.EndProgress();
    return true;
}

} // namespace tarlon::directory
