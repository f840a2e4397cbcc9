// Copying blocks between programs.

#include "program/BlockCopy.h"

#include "blocks/AppContext.h"
#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "blocks/Messages.h"
#include "blocks/ProgramFile.h"
#include "program/ProgramDoc.h"
#include "program/ProgramTransfers.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace tarlon::directory {

namespace {

inline constexpr int32_t kTargetOpenInEditor = 5688; // block name
inline constexpr int32_t kNoBlockName = 5526;
inline constexpr int32_t kOtherBlockType = 5546;

std::string nameOf(const BlockKey& key)
{
    // The name field may be filled to its last byte without a terminator, so the search for the
    // end is bounded by the field's size.
    if (key.name[0])
        return std::string(key.name, strnlen(key.name, sizeof key.name));
    return FormatBlockName(key);
}

// The source block's image into the target block of the key; the key takes
// the source's length and library marks. False when there is nothing to
// copy or no block to copy into.
bool copyImage(const Block& from, ProgramFile& target, BlockKey key, const ProgramDocument* targetDocument)
{
    if (!from.hasData())
        return false;
    const std::span<const uint8_t> image = from.image();
    // The length comes from the image being copied, not from the key passed in, which may still
    // carry another block's length.
    key.length = KeyLengthOf(image.size());
    std::memcpy(key.libNumber, from.libNumber, sizeof key.libNumber);
    key.libFlags = from.libFlags;
    Block* to = target.GetOrCreateBlock(key);
    if (!to)
        return false;
    // The bytes go into a vector of their own, so the target does not depend on the source's
    // storage. The header follows last, since it is built for the target's type on the data and
    // key just set.
    to->SetData(std::vector<uint8_t>(image.begin(), image.end()), key);
    to->BuildHeader(key.type, targetDocument);
    return true;
}

// An editor of the target that shows the block: an unchanged one closes
// for the copy and opens again after it, so that it shows what the target
// now holds; a target with changed editors is not written under them.
bool makeRoomInEditor(ProgramDoc& target, const BlockKey& key, std::vector<BlockKey>& reopen)
{
    ProgramEditors& editors = programEditors();
    if (!editors.showsBlock(target, key))
        return true;
    // One modified editor anywhere in the target is enough to refuse, even if it shows another
    // block.
    if (editors.anyEditorModified(target) || !editors.closeBlockEditor(target, key))
        return false;
    // Recorded only after the close succeeded, so that reopenEditors() opens just what was closed
    // here.
    reopen.push_back(key);
    return true;
}

void reopenEditors(ProgramDoc& target, const std::vector<BlockKey>& reopen)
{
    for (const BlockKey& key : reopen)
        programEditors().editBlock(target, key);
}

// The key is taken by value: the caller's key stays as it is, and the result differs from it in
// the type alone, which is how a block's comment and pre-header are found under the same number.
BlockKey withType(BlockKey key, int type)
{
    key.type = uint8_t(type);
    return key;
}

} // namespace

std::string ShownBlockName(const BlockKey& key)
{
    if (key.type == BlockType::Named)
        return nameOf(key);
    const std::string name = FormatBlockName(key);
    const size_t blank = name.find(' ');
    // Whatever stands between type and number is reduced to one blank and the plain number, so a
    // padded "PB   1" reads "PB 1". A name without a blank is returned unchanged.
    return blank == std::string::npos ? name : name.substr(0, blank) + " " + std::to_string(key.number);
}

int CopyBlockWithCompanions(ProgramFile& source, ProgramFile& target, const BlockKey& sourceKey, BlockKey targetKey,
    int& yesToAll, bool withComment, bool withPreHeader, const ProgramDocument* targetDocument)
{
    AppContext& app = appContext();
    const bool s7 = app.IsS7Mode();
    const Block* from = source.FindBlock(sourceKey);
    // A missing or empty source block ends the whole job, not just this copy, because callers stop
    // on kStop.
    if (!from || !from->hasData())
        return copy::kStop;

    // Stays kCopied when no question is needed; otherwise the user's answer becomes the result.
    // The question is skipped for a new target block, after an earlier "Yes to all", or when the
    // settings always overwrite.
    int answer = copy::kCopied;
    if (target.FindBlock(targetKey) && !yesToAll && !app.Settings().alwaysOverwrite) {
        answer = app.RunTransferAskDialog(nameOf(targetKey));
        if (answer == copy::kStop || answer == copy::kNo)
            return answer;
        // yesToAll belongs to the caller, so the answer also holds for the blocks that follow in
        // the same job.
        if (answer == copy::kYesToAll)
            yesToAll = 1;
    }
    app.PumpMessages();
    app.ShowProgressText(app.FormatString(tarlon::msg::kWritingBlock, { nameOf(sourceKey) }), 0, 0);

    if (!copyImage(*from, target, targetKey, targetDocument)) {
        app.EndProgress();
        return copy::kStop;
    }
    if (withComment) {
        const int comment = CommentTypeOf(sourceKey.type);
        const int targetComment = CommentTypeOf(targetKey.type);
        // Type 0 means there is no comment type. When the source has no comment, the target's
        // comment is left alone, unlike a pre-header, which is removed below.
        if (comment && targetComment)
            if (const Block* note = source.FindBlock(withType(sourceKey, comment)); note && note->hasData())
                copyImage(*note, target, withType(targetKey, targetComment), targetDocument);
    }
    if (withPreHeader) {
        const int head = PreHeaderTypeOf(sourceKey.type, s7);
        const int targetHead = PreHeaderTypeOf(targetKey.type, s7);
        if (head && targetHead) {
            const Block* preHeader = source.FindBlock(withType(sourceKey, head));
            if (preHeader && preHeader->hasData()) {
                copyImage(*preHeader, target, withType(targetKey, targetHead), targetDocument);
            } else {
                // The copy has no pre-header, so the target keeps none that
                // would describe another block.
                const BlockKey stale = withType(targetKey, targetHead);
                if (const Block* old = target.FindBlock(stale); old && old->hasData())
                    target.RemoveBlock(stale);
            }
        }
    }
    app.EndProgress();
    return answer;
}

int CopyBlock(ProgramFile& source, ProgramFile& target, const BlockKey& sourceKey, BlockKey targetKey, int& yesToAll,
    const ProgramDocument* targetDocument)
{
    AppContext& app = appContext();
    // A type the PLC does not hold is answered as copied although nothing is sent. Callers must
    // sort such types out first, as both callers here do.
    if (!IsPlcBlockType(sourceKey.type, app.IsS7Mode()))
        return copy::kCopied;
    app.ShowProgressText(app.FormatString(tarlon::msg::kWritingBlock, { nameOf(sourceKey) }), 0, 0);
    const int slot = BlockTypeSlot(targetKey.type);
    int goOn = 1;
    int answer = copy::kCopied;
    // This first call runs on the source with the user's yesToAll and collects the answer. If it
    // fails while the answer is still kCopied, that must not read as success, so it becomes kStop.
    if (!source.DownloadBlock(targetKey, slot, yesToAll, goOn, answer, true) || !goOn)
        return answer == copy::kCopied ? copy::kStop : answer;
    if (answer == copy::kNo || answer == copy::kStop)
        return answer;

    Block* from = source.FindBlock(sourceKey);
    const std::optional<std::span<uint8_t>> image = from ? from->GetData(true) : std::nullopt;
    if (!image)
        return copy::kStop;
    // From here the image is stored in the target program, because the second DownloadBlock() runs
    // on the target and is given only a key, no data.
    targetKey.length = KeyLengthOf(image->size());
    Block* to = target.GetOrCreateBlock(targetKey);
    if (!to)
        return copy::kStop;
    to->SetData(std::vector<uint8_t>(image->begin(), image->end()), targetKey);
    to->BuildHeader(targetKey.type, targetDocument);

    // The question has been settled by now, so the transfer gets its own "yes to all" and its own
    // answer. The caller's yesToAll and the answer returned below stay as the user gave them.
    int transferYes = 1;
    int transferAnswer = copy::kCopied;
    goOn = 1;
    if (!target.DownloadBlock(targetKey, slot, transferYes, goOn, transferAnswer, false) || !goOn)
        return copy::kStop;
    return answer;
}

bool TransferBlockToPlc(CS5Doc& source, const BlockKey& key)
{
    AppContext& app = appContext();
    const bool s7 = app.IsS7Mode();
    // The type is tested first: TryEnterBusy() must not run for a refused type, since that return
    // would leave the busy flag set.
    if (!IsPlcBlockType(key.type, s7) || !app.TryEnterBusy())
        return false;
    app.ShowProgressText(app.FormatString(tarlon::msg::kWritingBlock, { nameOf(key) }), 0, 0);
    // Once the flag is held, each return passes through here or calls it beforehand, so the flag
    // and the progress display are released. The result is handed through unchanged.
    auto end = [&app](bool done) {
        app.LeaveBusy();
        app.EndProgress();
        return done;
    };
    constexpr const char* kPlc = "AG";
    ProgramDoc* plc = nullptr;
    for (ProgramDoc* open : ProgramDoc::openDocuments()) {
        // The document the block comes from is passed over, so a program is not chosen as its own
        // target.
        if (&open->program() != &source && IsSameFilePath(open->GetPathName(), kPlc, s7)) {
            plc = open;
            break;
        }
    }
    // Owns the document made for this job, while plc points either to it or to an open one. A
    // non-null value later means that there are no views to update.
    std::unique_ptr<ProgramDoc> made;
    if (!plc) {
        made = std::make_unique<ProgramDoc>();
        made->program().s7Mode = s7;
        made->SetPathName(kPlc);
        plc = made.get();
    }
    std::vector<BlockKey> reopen;
    // Done before the connection is touched, so a refusal has nothing to close.
    if (!makeRoomInEditor(*plc, key, reopen)) {
        app.ShowMessageIdStr(kTargetOpenInEditor, nameOf(key));
        return end(false);
    }
    // Declared after the document's owner, so the guard is destroyed first and does not outlive
    // the document it holds.
    ProgramDoc::JobGuard job(*plc);
    S7& record = app.Connection();
    // A connection already initialised is reused after a flush, if the driver offers one;
    // otherwise a new one is opened.
    if (record.AGIstInitialisiert) {
        if (app.Driver().S5FlushCom)
            app.Driver().S5FlushCom(&record);
    } else if (!app.OpenPlcConnection(record, true)) {
        app.ReportError(0);
        return end(false);
    }
    CS5Doc& target = plc->program();
    // The result is dropped on purpose: it clears changes noted earlier, so that the views are
    // told below only about this block's type.
    target.TakeChangedTypes();
    int yesToAll = 0;
    const int answer = CopyBlock(source.GetProgramFile(), target.GetProgramFile(), key, key, yesToAll, &target);
    if (!app.ClosePlcConnection(record))
        app.ReportError(tarlon::msg::kCloseFailed, ReportArg::forNumber(record.Fehler));
    // Leaves out kNo and kStop, the two answers with which nothing reached the PLC.
    const bool done = answer == copy::kCopied || answer == copy::kYes || answer == copy::kYesToAll;
    if (done) {
        target.SetChangedType(key);
        if (!made)
            plc->UpdateAllViews(nullptr, int(target.TakeChangedTypes()));
    }
    // The busy flag and progress display are released before editors open again and the closing
    // message appears.
    end(done);
    reopenEditors(*plc, reopen);
    if (done)
        app.ShowMessageIdStr(msg::kCopiedToPlc, ShownBlockName(key));
    return done;
}

int TransferSelectedBlocks(ProgramDoc& sourceDoc, ProgramDoc& targetDoc, const TransferOptions& options,
    TargetNameQuestion* question, std::vector<std::string>* copied)
{
    AppContext& app = appContext();
    const bool s7 = app.IsS7Mode();
    CS5Doc& source = sourceDoc.program();
    CS5Doc& target = targetDoc.program();
    const bool online = target.IsOnline();
    if (!app.TryEnterBusy()) {
        app.EndProgress();
        return 0;
    }
    ProgramDoc::JobGuard holdSource(sourceDoc);
    ProgramDoc::JobGuard holdTarget(targetDoc);
    bool openedHere = false;
    // openedHere records whether this job opened the connection; one that was already open stays
    // open at the end.
    if (online && !app.OpenIfClosed(app.Connection(), openedHere)) {
        app.LeaveBusy();
        app.EndProgress();
        return 0;
    }
    app.EndProgress();
    target.GetProgramFile().askBeforeOverwrite = 1;

    // A reference to the source's own list, not a copy: copyAs clears selection marks in it while
    // the loops below run over it.
    std::vector<BlockKey>& keys = source.GetKeyList();
    const uint8_t* order = DownloadOrder(s7);
    int yesToAll = 0;
    bool attempted = false;
    bool copiedToFile = false;
    bool stopped = false;
    // Each of the seven passes counts every key, skipped ones included, so 10 keys make 70 steps.
    const int maximum = int(keys.size()) * 7;
    int visited = 0;

    std::vector<BlockKey> reopen;
    // False stops the whole job. A target block held by an editor that cannot close returns true
    // instead: it is reported, passed over, and does not count as attempted.
    auto copyAs = [&](const BlockKey& from, const BlockKey& to, int pass) -> bool {
        if (!makeRoomInEditor(targetDoc, to, reopen)) {
            app.ShowMessageIdStr(kTargetOpenInEditor, nameOf(to));
            return true;
        }
        attempted = true;
        const int result = online
            ? CopyBlock(source.GetProgramFile(), target.GetProgramFile(), from, to, yesToAll, &target)
            : CopyBlockWithCompanions(source.GetProgramFile(), target.GetProgramFile(), from, to, yesToAll,
                  options.withComment, options.withPreHeader, &target);
        if (result == copy::kStop)
            return false;
        if (result == copy::kCopied || result == copy::kYes || result == copy::kYesToAll) {
            // Only a successful copy clears the mark. A block answered with No stays selected and
            // can be transferred again.
            if (BlockKey* listed = source.FindKey(from))
                listed->selected = 0;
            target.AddChangedType(pass);
            copiedToFile = copiedToFile || !online;
            if (copied)
                copied->push_back(ShownBlockName(to));
        }
        return true;
    };

    for (int pass = 0; pass < 7 && !stopped; ++pass) {
        for (size_t i = 0; i < keys.size() && !stopped; ++i) {
            app.ShowProgress(0, maximum, ++visited);
            // Copied out of the list, because copyAs changes the list's entry.
            const BlockKey key = keys[i];
            if (!key.selected)
                continue;
            const bool plcType = IsPlcBlockType(key.type, s7);
            // A PLC type is taken in the pass whose place in the download order names it. Other
            // types, such as comment blocks, wait for the last pass, 6, and are left out
            // altogether for an online target.
            if (plcType ? key.type != order[pass] : (pass != 6 || online))
                continue;
            if (!source.GetProgramFile().FindBlock(key)) {
                stopped = true;
                break;
            }
            // yesToAll serves both questions: "Yes to all" to an overwrite also ends the questions
            // for names.
            if (yesToAll || options.neverRename || !question) {
                stopped = !copyAs(key, key, pass);
                continue;
            }
            // Asks until the name is usable or the user cancels. The suggestion is rebuilt each
            // time, so after a rejected entry the original name is offered again.
            for (;;) {
                std::string name = nameOf(key);
                if (key.type == BlockType::Named)
                    name = "#" + name;
                const TargetNameQuestion::Answer answer = question->ask(key, name);
                if (answer == TargetNameQuestion::Answer::Cancel) {
                    stopped = true;
                    break;
                }
                if (answer == TargetNameQuestion::Answer::KeepAllNames) {
                    // Keeping all names also suppresses the overwrite question for this and the
                    // following blocks.
                    yesToAll = 1;
                    stopped = !copyAs(key, key, pass);
                    break;
                }
                // Starts as the source's key, so whatever the parser does not set keeps the
                // source's value.
                BlockKey parsed = key;
                if (!ParseBlockName(name, parsed, s7)) {
                    app.ShowMessageId(kNoBlockName);
                    continue;
                }
                if (parsed.type != key.type) {
                    app.ShowMessageId(kOtherBlockType);
                    continue;
                }
                if (parsed.type != BlockType::Named) {
                    // The name field still holds the source's name and has to match the new
                    // number. It is zeroed first and filled to at most one byte less than its
                    // size, so a terminator remains.
                    std::memset(parsed.name, 0, sizeof parsed.name);
                    const std::string formatted = FormatBlockName(parsed);
                    std::memcpy(parsed.name, formatted.data(), std::min(formatted.size(), sizeof parsed.name - 1));
                }
                std::memcpy(parsed.libNumber, key.libNumber, sizeof parsed.libNumber);
                parsed.libFlags = key.libFlags;
                stopped = !copyAs(key, parsed, pass);
                break;
            }
        }
    }
    // Tested before the busy flag is released, so the connection is closed while this job still
    // holds it.
    if (openedHere && !app.ClosePlcConnection(app.Connection()))
        app.ShowMessageIdNum(tarlon::msg::kCloseFailed, app.Connection().Fehler);
    app.LeaveBusy();
    app.EndProgress();
    // Set only by copies into a program file; an online transfer does not mark the document as
    // changed here.
    if (copiedToFile) {
        target.RebuildKeyLists();
        targetDoc.SetContentChanged();
        targetDoc.UpdateAllViews(nullptr);
    }
    // The source's views are refreshed too, since copied blocks have lost their selection.
    sourceDoc.UpdateAllViews(nullptr);
    // Comes last, so the editors open on the rebuilt key lists and the new contents.
    reopenEditors(targetDoc, reopen);
    return attempted ? 1 : 0;
}

} // namespace tarlon::directory
