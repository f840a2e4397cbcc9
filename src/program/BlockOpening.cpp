/*
 * Decides whether a block may open in an editor or be newly made, and shows the message when the
 * answer is no. MayOpenBlock() runs before the listing and relies on CompanionOf() for the block
 * that must not be open at the same time. ListingOpens() judges the listing's outcome afterwards,
 * and MayCreateBlock() stands apart for new blocks. Nothing is stored here: the answers come from
 * the arguments, the settings and the program's editors.
 */
#include "program/BlockOpening.h"

#include "blocks/AppContext.h"
#include "blocks/BlockTypes.h"
#include "program/ProgramDoc.h"
#include "program/ProgramEnvironment.h"
#include "settings/ProfileSettings.h"

namespace tarlon::directory {

namespace {

// The listing's status values (stl::GetListingStatus).
constexpr int kListingFailed = 1;
constexpr int kListingFormatUnknown = 3;
constexpr int kListingUndecodable = 5;
constexpr int kAnswerYes = 2;
constexpr int kFirstCheckedOb = 40;

BlockKey withType(BlockKey key, int type)
{
    key.type = uint8_t(type);
    return key;
}

bool statusRunsWithSingleAccess(bool s7)
{
    // The callback may be unset, which counts as no status running.
    const std::function<bool()>& running = programEnvironment().statusRunning;
    if (!running || !running())
        return false;
    return (s7 ? shell::theSettings.singleAccessS7 : shell::theSettings.singleAccess) != 0;
}

} // namespace

std::optional<BlockKey> CompanionOf(const BlockKey& key, bool s7)
{
    // MayOpenBlock() leaves this type out of its companion test; otherwise a block that is its own
    // companion could not come forward once open.
    if (key.type == 100)
        return key;
    if (IsPlcBlockType(key.type, s7)) {
        const int comment = CommentTypeOf(key.type);
        // A type of 0, or one equal to the block's own, means that there is no companion.
        return comment && comment != key.type ? std::optional<BlockKey>(withType(key, comment)) : std::nullopt;
    }
    if (IsCommentBlockType(key.type, s7)) {
        const int base = BaseTypeOf(key.type);
        return base && base != key.type ? std::optional<BlockKey>(withType(key, base)) : std::nullopt;
    }
    return std::nullopt;
}

bool MayOpenBlock(ProgramDoc& document, const BlockKey& key)
{
    const CS5Doc& program = document.program();
    const bool s7 = program.s7Mode;
    if (key.type == BlockType::DB && key.number == 0)
        return false;
    if (s7 && (key.type == 250 || key.type == 253))
        return false;
    AppContext& app = appContext();
    if (program.IsOnline() && statusRunsWithSingleAccess(s7)) {
        app.ShowMessageId(open_message::kSingleAccessStatus);
        // The status is stopped, yet this attempt is still refused; the user has to open the block
        // again.
        programEditors().stopBlockStatus(document);
        return false;
    }
    if (key.type != 100)
        if (const std::optional<BlockKey> companion = CompanionOf(key, s7);
            companion && programEditors().showsBlock(document, *companion)) {
            app.ShowMessageId(open_message::kCompanionOpen);
            return false;
        }
    return true;
}

bool ListingOpens(bool listed, int listingStatus)
{
    AppContext& app = appContext();
    if (!listed) {
        // Other status values also refuse to open, but without a message.
        if (listingStatus == kListingFailed)
            app.ShowMessageId(open_message::kListingNoMemory);
        else if (listingStatus == kListingFormatUnknown)
            app.ShowMessageId(open_message::kListingUnknownFormat);
        return false;
    }
    // Lines did come, so this is only a warning and the editor opens.
    if (listingStatus == kListingUndecodable)
        app.ShowMessageId(open_message::kListingUndecodable);
    return true;
}

bool MayCreateBlock(const ProgramDoc& document, const BlockKey& key)
{
    if (key.type == BlockType::DB && key.number == 0)
        return false;
    const bool checked = !document.program().s7Mode && shell::theSettings.checkOb == 1;
    // OB 39 is made without a question, OB 40 is the first to ask.
    if (!checked || key.type != BlockType::OB || key.number < kFirstCheckedOb)
        return true;
    return appContext().AskYesNoId(open_message::kNewInterruptOb) == kAnswerYes;
}

} // namespace tarlon::directory
