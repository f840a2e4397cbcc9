// Symbol comments into the statement comments of a program.

#include "directory/core/SymbolComments.h"

#include "blocks/AppContext.h"
#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "directory/core/DirectoryCommands.h"
#include "directory/core/ListingSwitches.h"
#include "program/ProgramDoc.h"
#include "stl/Engine.h"
#include "stl/FrontDoor.h"
#include "stl/LineTypes.h"
#include "stl/TextLine.h"

#include <algorithm>
#include <cstring>

namespace tarlon::directory {

namespace {

constexpr int32_t kProgressText = 5124;

} // namespace

bool CopySymbolCommentsIntoBlocks(ProgramDoc& document, bool ask)
{
    if (AccessLocked(144))
        return false;
    AppContext& app = appContext();
    if (ask && app.AskYesNoId(msg::kSymbolCommentsQuestion) != 2)
        return false;
    ProgramDoc::JobGuard job(document);
    CS5Doc& program = document.program();
    bool complete = true;
    bool changed = false;
    {
        // The inner braces limit the lifetime of the listing switches to the loop, so they are
        // gone before the views are updated below.
        ListingSwitches listing(true);
        const std::vector<BlockKey> keys = program.GetKeyList();
        for (BlockKey key : keys) {
            const std::string name = FormatBlockName(key);
            const std::string text = app.FormatString(kProgressText, { name });
            app.ShowProgressText(text.empty() ? name : text, 0, 0);
            // The progress text is shown before this test, so skipped blocks appear in it too.
            if (!IsPlcBlockType(key.type, program.s7Mode))
                continue;
            stl::LineListPtr lines = stl::BlockToLines(key, &program, false);
            if (!lines) {
                complete = false;
                // Blocks already compiled back stay changed, and the update after the loop still
                // runs for them.
                break;
            }
            for (stl::TextLine& line : *lines) {
                if (!stl::IsInstructionLineType(line.lineType))
                    continue;
                // The clamp keeps the copy below inside line.text: a negative column becomes 0,
                // and at least 32 characters remain behind the highest one allowed. The 32 must
                // not be smaller than savedComment.
                const int column = std::clamp(stl::GetCommentPrefixCol(line.lineType), 0, int(sizeof line.text) - 32);
                // A fixed number of characters is taken, trailing blanks included, and no
                // terminator is added.
                std::memcpy(line.savedComment, line.text + column, sizeof line.savedComment);
            }
            stl::LinesToBlock(*lines, &program, key);
            changed = true;
        }
    }
    app.EndProgress();
    if (changed) {
        program.RebuildKeyLists();
        document.SetContentChanged();
        document.UpdateAllViews(nullptr, 0);
    }
    return complete;
}

} // namespace tarlon::directory
