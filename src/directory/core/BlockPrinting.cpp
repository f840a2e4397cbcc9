// Printing from the block directory.

#include "directory/core/BlockPrinting.h"

#include "blocks/AppContext.h"
#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "directory/core/DirectoryRows.h"
#include "directory/core/ListingSwitches.h"
#include "program/ProgramDoc.h"
#include "services/AppCore.h"
#include "services/EditorKey.h"
#include "stl/FrontDoor.h"
#include "stl/TextLine.h"

#include <algorithm>
#include <cstring>

namespace tarlon::directory {

namespace {

constexpr int32_t kNoSelection = 5110;
constexpr uint8_t kDocMark = 0xA6;
constexpr uint8_t kDocMarkShifted = 0xB6;

// Falls back to the bare block name when the message text comes back empty, so the progress
// display still names the block.
std::string progressText(AppContext& app, const BlockKey& key)
{
    const std::string text = app.FormatString(msg::kPrintingBlock, { FormatBlockName(key) });
    return text.empty() ? FormatBlockName(key) : text;
}

// The lines onto pages; false when Esc or a page failed (the job is
// aborted then).
bool printPages(PrintJob& job, const std::string& heading, const std::vector<std::string>& lines)
{
    AppContext& app = appContext();
    // At least 1, because a job that reports 0 lines would leave the loop below without a step and
    // it would never end.
    const size_t perPage = size_t(std::max(1, job.linesPerPage()));
    for (size_t first = 0; first < lines.size() || first == 0; first += perPage) {
        if (app.TakeEscapePressed()) {
            job.abort();
            return false;
        }
        // Both ends are cut to the number of lines, so a short last page does not reach past the
        // end.
        const auto from = lines.begin() + long(std::min(first, lines.size()));
        const auto to = lines.begin() + long(std::min(first + perPage, lines.size()));
        if (!job.printPage(heading, std::vector<std::string>(from, to))) {
            job.abort();
            return false;
        }
        if (lines.empty())
            break;
    }
    return true;
}

// NotTaken sends the caller on to the listing of the block, while Stopped ends the whole job.
enum class GraphicPrint { Printed, NotTaken, Stopped };

// The block printed by its graphic editor into the job.
GraphicPrint printGraphic(ProgramDoc& document, const BlockKey& key, PrintJob& job)
{
    // Tested before an editor is opened, so a job without graphic printing leaves the editors
    // alone.
    shell::RemotePrintJob* print = job.remotePrint();
    if (!print)
        return GraphicPrint::NotTaken;
    namespace pc = shell::pending_command;
    ProgramEditors& editors = programEditors();
    // An editor that was open before stays open with its changes.
    const bool wasOpen = editors.showsBlock(document, key);
    // wasOpen has to be read before this call, since afterwards the block would count as open in
    // either case.
    editors.editBlock(document, key);
    shell::EditorKey editor;
    shell::MakeEditorKey(&document.program(), key, editor);
    shell::PendingCommand record;
    record.editor = &editor;
    record.print = print;
    print->begun = false;
    print->continuePrinting = true;
    print->result = shell::RemotePrintJob::Result::Printed;
    // The fields of print are set before this call because begun is read right after it. The code
    // relies on the command having been handled when the call returns, and record points to locals
    // of this function.
    shell::PostPendingCommand(pc::kBeginPrinting, record);
    GraphicPrint outcome = GraphicPrint::NotTaken;
    if (print->begun) {
        // One command per page, until continuePrinting is cleared or the result is no longer
        // Printed.
        while (print->continuePrinting && print->result == shell::RemotePrintJob::Result::Printed) {
            shell::PostPendingCommand(pc::kPrintPage, record);
            // Esc is asked for only while pages are still due, so a print that has just finished
            // is not turned into an aborted one.
            if (print->continuePrinting && appContext().TakeEscapePressed())
                print->result = shell::RemotePrintJob::Result::Aborted;
        }
        // Sent after a stop or a failed page too, so that every print that had begun is also
        // ended.
        shell::PostPendingCommand(pc::kEndPrinting, record);
        outcome = print->result == shell::RemotePrintJob::Result::Printed ? GraphicPrint::Printed : GraphicPrint::Stopped;
    }
    // Also reached when the editor took no print, so an editor opened just for this job does not
    // stay behind.
    if (!wasOpen)
        shell::PostPendingCommand(pc::kClose, record);
    // Needed for NotTaken as well, because the caller then prints the listing into the same job.
    job.resume();
    return outcome;
}

// Modes 1 and 2 are the graphic ones. Without an application object the answer is false, and code
// blocks print as listings.
bool graphicEditorMode()
{
    const shell::TarlonAppCore* app = shell::tarlonApp();
    return app && (app->m_editorMode == 1 || app->m_editorMode == 2);
}

} // namespace

// A type not named here is skipped, so a new block type prints nothing until it is added. Code
// differs from Listing only in that the graphic editor may print it.
PrintKind PrintKindOf(uint8_t type)
{
    switch (type) {
    case 1: case 12: case 32: case 33: case 49: case 65: case 81: case 90: case 91: case 92:
    case 246: case 249: case 251: case 254:
        return PrintKind::Listing;
    case 2: case 4: case 5: case 8: case 16: case 244: case 247: case 250: case 253:
        return PrintKind::Code;
    default:
        return PrintKind::Skip;
    }
}

// Appends to lines and does not clear them; when the block cannot be listed, nothing has been
// added.
bool BlockPrintLines(ProgramDoc& document, BlockKey key, std::vector<std::string>& lines)
{
    stl::LineListPtr list = stl::BlockToLines(key, &document.program(), false);
    if (!list)
        return false;
    for (stl::TextLine& line : *list) {
        // A named object's documentation marks print as blanks.
        if (key.type == BlockType::Named && line.textLength < sizeof line.text) {
            // The mark stands directly behind the statement's text; the bound above keeps this
            // access inside the array.
            char& mark = line.text[line.textLength];
            // Plain char may be signed, and 0xA6 would then read as a negative number and never
            // match; hence the cast.
            if (uint8_t(mark) == kDocMark || uint8_t(mark) == kDocMarkShifted)
                mark = ' ';
        }
        lines.push_back(TrimmedLineText(line));
    }
    return true;
}

bool PrintSelectedBlocks(ProgramDoc& document, PrintJob& job)
{
    AppContext& app = appContext();
    CS5Doc& program = document.program();
    std::vector<BlockKey> selected;
    for (const BlockKey& key : program.GetKeyList())
        if (key.selected)
            selected.push_back(key);
    // Tested before the job begins, so an empty selection starts no print job.
    if (selected.empty()) {
        app.ShowMessageId(kNoSelection);
        return false;
    }
    ProgramDoc::JobGuard hold(document);
    if (!job.begin(document.GetTitle())) {
        app.ShowMessageId(msg::kPrintCannotStart);
        return false;
    }
    // Wherever this becomes false the job has already been aborted, here or inside printPages, so
    // end() follows only a job that ran through.
    bool complete = true;
    for (const BlockKey& key : selected) {
        // Passed over without a message; a selection of nothing but such blocks still begins and
        // ends a job and returns true.
        if (PrintKindOf(key.type) == PrintKind::Skip)
            continue;
        app.ShowProgressText(progressText(app, key), 0, 0);
        if (app.TakeEscapePressed()) {
            job.abort();
            complete = false;
            break;
        }
        if (PrintKindOf(key.type) == PrintKind::Code && graphicEditorMode()) {
            const GraphicPrint graphic = printGraphic(document, key, job);
            if (graphic == GraphicPrint::Stopped) {
                job.abort();
                complete = false;
                break;
            }
            // Only a finished graphic print skips the rest; NotTaken falls through to the listing.
            if (graphic == GraphicPrint::Printed)
                continue;
        }
        std::vector<std::string> lines;
        if (!BlockPrintLines(document, key, lines)) {
            job.abort();
            complete = false;
            break;
        }
        // Called once the lines are there and before their first page. A block printed by its
        // graphic editor does not get here.
        job.beginBlock(key);
        if (!printPages(job, FormatBlockName(key), lines)) {
            complete = false;
            break;
        }
    }
    if (complete)
        job.end();
    app.EndProgress();
    app.SetStatusText({});
    return complete;
}

std::vector<std::string> BlockListLines(const DirectoryRows& rows, const BlockListOptions& options)
{
    std::vector<std::string> out;
    CS5Doc& program = rows.document();
    for (size_t row = 0; row < rows.rowCount(); ++row) {
        std::string line;
        // Every cell is followed by one blank, an empty one too; the columns are joined and not
        // aligned.
        for (Column column : { Column::Name, Column::Length, Column::Address, Column::Library, Column::BlockName })
            line += rows.cellText(row, column) + " ";
        if (options.symbolComments)
            line += rows.cellText(row, Column::Description) + " ";
        out.push_back(line);
        const BlockKey* key = rows.GetRowKey(row);
        if (!options.withNetworks || !IsPlcBlockType(key->type, program.s7Mode))
            continue;
        BlockKey comment = *key;
        comment.type = uint8_t(CommentTypeOf(key->type));
        // 0 means that the type has no comment block, and the block's own type would list the
        // block as its own comment.
        if (comment.type == 0 || comment.type == key->type)
            continue;
        // The key from the program's list is used from here on, because the one built above still
        // carries the other fields of the code block, such as its length.
        BlockKey* listed = program.FindKey(comment);
        if (!listed)
            continue;
        // A copy, so the entry in the key list stays as it is whatever is done with the key.
        BlockKey copy = *listed;
        if (stl::LineListPtr lines = stl::BlockToLines(copy, &program, false))
            for (const stl::TextLine& note : *lines)
                if (note.lineType == stl::LtSection)
                    out.push_back(TrimmedLineText(note));
    }
    return out;
}

bool PrintBlockList(ProgramDoc& document, const DirectoryRows& rows, const BlockListOptions& options, PrintJob& job)
{
    // All lines are made before the job begins, so nothing that happens while listing can leave a
    // job half started.
    const std::vector<std::string> lines = BlockListLines(rows, options);
    std::string title = document.GetPathName().substr(0, 258);
    if (!job.begin(title)) {
        appContext().ShowMessageId(msg::kPrintCannotStart);
        return false;
    }
    // printPages has aborted the job by then, so end() must not follow.
    if (!printPages(job, title, lines))
        return false;
    job.end();
    return true;
}

} // namespace tarlon::directory
