// Opening a block by name and renaming blocks.

#include "directory/core/BlockRename.h"

#include "blocks/AppContext.h"
#include "blocks/Block.h"
#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "blocks/Messages.h"
#include "program/BlockCopy.h"
#include "program/BlockOpening.h"
#include "directory/core/DirectoryCommands.h"
#include "program/ProgramDoc.h"
#include "services/ControlBinding.h"

#include <cstring>

namespace tarlon::directory {

namespace {

constexpr int kProgramAccess = 144;
// The answers as compared below: 2 is yes, 1 is no, and any other value counts as cancel.
constexpr int kAnswerYes = 2;
constexpr int kAnswerNo = 1;

// Changes the type in a copy only; the other fields, the length among them, are still those of the
// original block.
BlockKey withType(BlockKey key, int type)
{
    key.type = uint8_t(type);
    return key;
}

// Gives a named object's name without "#"; RenameBlock puts it in front of the typed text where
// needed. strnlen is used because the name may fill its array without a terminating zero.
std::string nameText(const BlockKey& key)
{
    return key.type == BlockType::Named ? std::string(key.name, strnlen(key.name, sizeof key.name))
                                        : FormatBlockName(key);
}

// The types a name may give here: in S7 mode FB, DB, OB, their comment
// types and the S7 types; in S5 mode no S7 type. Then only PLC types,
// comment and named types and the type 100.
bool openableType(int type, bool s7)
{
    // Asked with true whatever the mode, so that an S7 type is recognised in an S5 program too and
    // can be turned away there.
    const bool s7Type = IsS7BlockType(type, true) || IsS7CommentType(type, true) || IsS7PreHeaderType(type, true);
    if (s7) {
        const bool classic = type == 8 || type == 1 || type == 16 || type == 65 || type == 91 || type == 81;
        if (!classic && !s7Type)
            return false;
    } else if (s7Type && !IsPlcBlockType(type, false) && !IsCommentBlockType(type, false)) {
        return false;
    }
    return IsPlcBlockType(type, s7) || IsCommentBlockType(type, s7) || type == 100;
}

// A missing block and a block without data both give nullopt, so callers handle them alike. The
// bytes are copied, so the image outlives the removal of its block.
std::optional<std::vector<uint8_t>> dataOf(Block* block)
{
    if (!block)
        return std::nullopt;
    const auto data = block->GetData();
    if (!data)
        return std::nullopt;
    return std::vector<uint8_t>(data->begin(), data->end());
}

// Gives the document a block for key with this image and the type's header.
void placeBlock(CS5Doc& program, BlockKey key, std::vector<uint8_t> image)
{
    // Removed first, so that a block already under this key is replaced and does not lend its old
    // data to the new one.
    program.RemoveBlock(key);
    // Taken from the image and not from the old key, and before the image is moved away below.
    key.length = KeyLengthOf(image.size());
    Block* block = program.GetOrCreateBlock(key);
    if (!block)
        return;
    // An image shorter than two bytes has nothing to clear, so it is passed on unchanged.
    if (image.size() >= 2)
        image[0] = image[1] = 0;
    block->SetData(std::move(image), key);
    block->BuildHeader(key.type, &program);
}

// The block of key under the name of newKey: copied, then the old one
// removed (in the PLC too for an online program, and there only after the
// copy was made: a copy that was refused, stopped or failed leaves the
// old block where it is).
bool moveBlock(ProgramDoc& document, const BlockKey& key, const BlockKey& newKey, bool withCompanions)
{
    AppContext& app = appContext();
    CS5Doc& program = document.program();
    // Read before anything is changed: without an image the function returns false and the program
    // is as it was.
    std::optional<std::vector<uint8_t>> image = dataOf(program.GetProgramFile().FindBlock(key));
    if (!image)
        return false;
    // Starts from the old key, so the type stays whatever newKey says; only number and name are
    // taken from newKey.
    BlockKey target = key;
    target.number = newKey.number;
    std::memcpy(target.name, newKey.name, sizeof target.name);
    // Other types get their name formatted from the key; a named object keeps the name just
    // copied.
    if (target.type != BlockType::Named)
        SetFormattedKeyName(target);
    target.selected = 0;
    // From here both blocks are in the program. Each failing branch below removes target again,
    // and the others remove the old block once the new one is in place.
    placeBlock(program, target, std::move(*image));

    if (program.IsOnline()) {
        // Stays false when the connection was already open, and the connection is then left open
        // at the end.
        bool openedHere = false;
        if (app.OpenIfClosed(app.Connection(), openedHere)) {
            ProgramFile& plc = program.GetProgramFile();
            int yesToAll = 0;
            const int answer = CopyBlock(plc, plc, target, target, yesToAll, &program);
            // Only these three answers mean that the copy was written to the PLC; after any other
            // the old block stays and the new one is dropped.
            if (answer == copy::kCopied || answer == copy::kYes || answer == copy::kYesToAll) {
                int goOn = 1;
                // On a refusal the old block stays in the program as it does in the PLC, next to
                // the new one.
                if (plc.DeletePlcBlock(key, goOn) == DeleteOutcome::Refused)
                    app.ShowMessageIdNum(msg::kPlcDeleteRefused, app.Connection().Fehler);
                else
                    program.RemoveBlock(key);
                if (withCompanions)
                    MoveCompanionBlocks(document, key, target);
            } else {
                program.RemoveBlock(target);
            }
            if (openedHere && !app.ClosePlcConnection(app.Connection()))
                app.ShowMessageIdNum(tarlon::msg::kCloseFailed, app.Connection().Fehler);
        } else {
            program.RemoveBlock(target);
            app.EndProgress();
        }
    } else {
        if (withCompanions)
            MoveCompanionBlocks(document, key, target);
        program.RemoveBlock(key);
        document.SetModifiedFlag(true);
        program.SetContentChanged(true);
    }
    // The key lists come before the views, which would otherwise still show the old name.
    program.RebuildKeyLists();
    document.UpdateAllViews(nullptr, 0);
    return true;
}

} // namespace

// Asks until the text names a block that may be opened here or the question is cancelled. If the
// block exists, yes opens it, no goes on to make a new one, and cancel ends the command. True
// means that the block was given to an editor or newly made.
bool OpenBlockByName(ProgramDoc& document, int mode, const BlockKey* current, BlockNameQuestion& question)
{
    if (AccessLocked(kProgramAccess))
        return false;
    AppContext& app = appContext();
    CS5Doc& program = document.program();
    const bool s7 = program.s7Mode;
    std::string text = current ? nameText(*current) : std::string();
    BlockKey key;
    for (;;) {
        if (!question.ask(text))
            return false;
        // A fresh key for each try, so nothing from a rejected name is left in it.
        key = BlockKey {};
        if (ParseBlockName(text, key, s7) != 1) {
            app.ShowMessageId(msg::kNotABlockName);
            continue;
        }
        if (!openableType(key.type, s7)) {
            app.ShowMessageId(msg::kTypeNotHere);
            continue;
        }
        break;
    }
    if (key.type != BlockType::Named)
        SetFormattedKeyName(key);
    ProgramEditors& editors = programEditors();
    // Tested before the block itself, so an open companion ends the command even when the block is
    // open as well.
    if (const std::optional<BlockKey> related = CompanionOf(key, s7);
        related && editors.showsBlock(document, *related)) {
        app.ShowMessageId(msg::kCompanionOpen);
        return false;
    }
    // Modes other than 0 and 1 do not ask: answerFor then gives 2, which is yes, and an existing
    // block is simply opened.
    const bool asks = mode == 0 || mode == 1;
    auto answerFor = [&] { return asks ? app.AskYesNoCancelIdStr(msg::kBlockOpenQuestion, nameText(key)) : 2; };
    if (editors.showsBlock(document, key)) {
        const int answer = answerFor();
        if (answer == kAnswerYes) {
            editors.editBlock(document, key);
            return true;
        }
        // The editor is closed only after a no. If it does not close, no new block is made and the
        // open one stays.
        if (answer != kAnswerNo || !editors.closeBlockEditor(document, key))
            return false;
    } else if (program.FindBlock(key)) {
        const int answer = answerFor();
        if (answer == kAnswerYes) {
            // The key from the list is preferred because the typed one holds no more than what was
            // parsed from the name.
            const BlockKey* listed = program.FindKey(key);
            editors.editBlock(document, listed ? *listed : key);
            return true;
        }
        if (answer != kAnswerNo)
            return false;
    }
    // Reached for a name not in use yet, or after a no for an existing block.
    if (!editors.newBlock(document, key))
        return false;
    document.SetModifiedFlag(true);
    return true;
}

// Both keys must be of the same type: the companion types come from newKey and are used to find
// the blocks of oldKey as well. A companion already standing under the new name is replaced,
// because placeBlock removes it first.
void MoveCompanionBlocks(ProgramDoc& document, const BlockKey& oldKey, const BlockKey& newKey)
{
    CS5Doc& program = document.program();
    for (const int type : { CommentTypeOf(newKey.type), PreHeaderTypeOf(newKey.type, program.s7Mode) }) {
        if (type == 0 || type == newKey.type)
            continue;
        const BlockKey from = withType(oldKey, type);
        std::optional<std::vector<uint8_t>> image = dataOf(program.FindBlock(from));
        // A companion that does not exist or has no data is skipped, and the other one is still
        // moved.
        if (!image)
            continue;
        BlockKey to = withType(newKey, type);
        // The name in newKey is that of the main block, so it is formatted again for the
        // companion's type.
        SetFormattedKeyName(to);
        placeBlock(program, to, std::move(*image));
        program.RemoveBlock(from);
    }
}

bool RenameBlock(ProgramDoc& document, const BlockKey& key, RenameQuestion& question, bool& withCompanions)
{
    if (AccessLocked(kProgramAccess))
        return false;
    AppContext& app = appContext();
    // After this every return has to call LeaveBusy, the cancelled question included.
    if (!app.TryEnterBusy())
        return false;
    ProgramDoc::JobGuard job(document);
    CS5Doc& program = document.program();
    const bool s7 = program.s7Mode;
    std::string text = nameText(key);
    // The check box works on a copy, so a cancelled rename leaves the caller's choice as it was.
    bool box = withCompanions;
    BlockKey newKey;
    for (;;) {
        if (!question.ask(text, box)) {
            app.LeaveBusy();
            return false;
        }
        // Nine characters at most, "#" and eight more. For a named object "MOTOR_1" becomes
        // "#MOTOR_1", and "CONVEYOR1" becomes "#CONVEYOR". An empty text becomes "#" and is left
        // to the parser.
        std::string typed = text.substr(0, 9);
        if (key.type == BlockType::Named && (typed.empty() || typed[0] != '#'))
            typed = "#" + typed.substr(0, 8);
        newKey = BlockKey {};
        if (ParseBlockName(typed, newKey, s7) != 1) {
            app.ShowMessageId(msg::kNotABlockName);
            continue;
        }
        // A rename keeps the type, because the image and the companions are carried over under it.
        if (newKey.type != key.type) {
            app.ShowMessageId(msg::kRenameOtherType);
            continue;
        }
        // Typing the old name again ends up here too, since the block itself is then found.
        if (program.FindBlock(newKey)) {
            app.ShowMessageId(msg::kRenameExists);
            continue;
        }
        break;
    }
    withCompanions = box;
    // The removals and copies of the rename are one change for the add-on.
    shell::SuspendConDatenEintrag(1);
    // No return may stand between the two suspend calls, or the entries would stay suspended after
    // the rename.
    const bool renamed = moveBlock(document, key, newKey, withCompanions);
    shell::SuspendConDatenEintrag(0);
    if (renamed)
        shell::ReportControlRename(program, key, newKey, withCompanions);
    app.LeaveBusy();
    return renamed;
}

// Asks nothing and does not look whether the name is in use: the caller must have checked newKey,
// because placeBlock replaces a block that already stands there.
bool RenameBlockTo(ProgramDoc& document, const BlockKey& key, const BlockKey& newKey, bool withCompanions)
{
    CS5Doc& program = document.program();
    // Offline the busy state is not entered, so this path also works for a caller that is already
    // busy; online such a call returns false.
    if (!program.IsOnline())
        return moveBlock(document, key, newKey, withCompanions);
    AppContext& app = appContext();
    if (!app.TryEnterBusy())
        return false;
    ProgramDoc::JobGuard job(document);
    const bool renamed = moveBlock(document, key, newKey, withCompanions);
    app.LeaveBusy();
    return renamed;
}

} // namespace tarlon::directory
