// Find and replace across the selected blocks of a program.

#include "directory/core/BlockSearch.h"

#include "blocks/AppContext.h"
#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "directory/core/DirectoryCommands.h"
#include "program/ProgramDoc.h"
#include "program/SearchedEditor.h"
#include "stl/FrontDoor.h"
#include "stl/LineSearch.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace tarlon::directory {

using stl::searchState;

namespace {

constexpr int32_t kNoBlockSelected = 5110;

// Values of GetListingStatus that the search reacts to. The first two are looked at when
// BlockToLines gave no lines; kListingUndecodable is reported, but the lines are still searched.
enum ListingStatus : int {
    kListingFailed = 1,
    kListingFormatUnknown = 3,
    kListingUndecodable = 5,
};

// Asks the program's key list, the same one SearchSelectedBlocks collects its keys from.
bool anySelected(CS5Doc& program)
{
    const std::vector<BlockKey>& keys = program.GetKeyList();
    return std::any_of(keys.begin(), keys.end(), [](const BlockKey& key) { return key.selected != 0; });
}

// optionCount must not exceed 5, the size of both arrays. Both callers pass 3, so the state's
// options 4 and 5 never reach the dialog; RunReplaceInBlocks sets its own values for them.
void load(const stl::SearchState& state, FindDialogValues& values, int optionCount)
{
    values.searchText = state.searchText;
    values.replaceText = state.replaceText;
    const int options[5] = { state.option1, state.option2, state.option3, state.option4, state.option5 };
    std::copy_n(options, optionCount, values.options);
    values.startChoice = 0;
}

// Counterpart of load after OK. A find stores 3 options, so options 4 and 5 of the state keep what
// they held; a replace stores all 5.
void store(const FindDialogValues& values, stl::SearchState& state, int optionCount)
{
    state.replaceMode = values.replace ? 1 : 0;
    state.searchText = values.searchText;
    state.replaceText = values.replaceText;
    // Same field order as in load, so that index i means the same option in both directions.
    int* options[5] = { &state.option1, &state.option2, &state.option3, &state.option4, &state.option5 };
    for (int i = 0; i < optionCount; ++i)
        *options[i] = values.options[i];
    state.startMode = values.startChoice;
}

// The search text as the search compares it, by the operand option.
std::string comparedText(const stl::SearchState& state)
{
    return stl::NormalizeSearchText(state.searchText, state.option2 != 0);
}

// Only whether a line comes back counts. The match position lands in locals that are dropped, so
// this test stores no position in the search state.
bool holdsText(stl::LineList& lines, const std::string& text, unsigned flags)
{
    int column = 0;
    int length = 0;
    int start = 0;
    return stl::SearchLines(lines, 0, 0, 0, text, column, length, start, flags, stl::SearchWholeList) != nullptr;
}

// The matches of one block in find mode, each with its question; false when
// the user cancelled the whole search.
bool stepThroughMatches(SearchedEditor& editor, BlockSearchHost& host, const std::string& text, unsigned flags)
{
    stl::SearchState& state = searchState();
    stl::LineList& lines = *editor.lines();
    state.currentLine = 0;
    int startColumn = 0;
    for (;;) {
        int column = 0;
        int length = 0;
        int index = -1;
        int start = startColumn;
        if (!stl::SearchLines(
                lines, state.currentLine, 0, 0, text, column, length, start, flags, state.startMode, &index))
            return true;
        // Without a line index from the search, the caret's line stands in for it.
        state.currentLine = index >= 0 ? index : editor.caretLine();
        state.matchColumn = column;
        state.matchLength = length;
        editor.showMatch(state.currentLine, column, length);
        state.matchShown = 1;
        const int answer = host.askAtMatch(msg::kMatchQuestion, {}, kNextMatchCaption, kNextBlockCaption);
        // Cleared right after the question, before the answer is judged, so that no way out of the
        // loop leaves a match marked as shown.
        state.matchShown = 0;
        editor.hideMatch();
        if (answer == 1)
            return true;
        if (answer != 2)
            return false;
        // The next match, also a second one on the same line.
        startColumn = column + 1;
        // The caller starts each block with SearchWholeList. After the first match the search must
        // go forward from currentLine and startColumn instead of starting over.
        state.startMode = stl::SearchForward;
    }
}

} // namespace

// Works with its own line, column and mode and only reads the state's start mode. Each turn finds
// a match, shows it, asks if confirm is on, and replaces it through the editor. The loop ends when
// nothing more is found, at the same place found twice, at Cancel, at a refused line, or after the
// first match when replace all is off.
ReplaceOutcome ReplaceInEditor(SearchedEditor& editor, BlockSearchHost& host)
{
    stl::SearchState& state = searchState();
    stl::LineList* lines = editor.lines();
    if (!lines)
        return ReplaceOutcome::Done;
    const std::string text = comparedText(state);
    const unsigned flags = state.flags();
    const bool replaceAll = state.option4 != 0;
    const bool confirm = state.option5 != 0;
    int mode = state.startMode;
    int line = mode == stl::SearchWholeList ? 0 : editor.caretLine();
    int startColumn = 0;
    int lastLine = -1;
    int lastColumn = -1;
    bool found = false;
    bool replaced = false;
    ReplaceOutcome outcome = ReplaceOutcome::Done;
    // An empty text is never searched for; found then stays false.
    while (!text.empty()) {
        int column = 0;
        int length = 0;
        int index = -1;
        int start = startColumn;
        if (!stl::SearchLines(*lines, line, 0, 0, text, column, length, start, flags, mode, &index) || index < 0)
            break;
        // A replacement that brings the text back must not loop.
        if (index == lastLine && column == lastColumn)
            break;
        found = true;
        lastLine = index;
        lastColumn = column;
        line = index;
        mode = stl::SearchForward;
        editor.showMatch(index, column, length);
        bool replaceHere = true;
        if (confirm) {
            state.matchShown = 1;
            const int answer = host.askAtMatch(msg::kReplaceQuestion, state.replaceText, 0, 0);
            state.matchShown = 0;
            editor.hideMatch();
            if (answer == 0) {
                outcome = ReplaceOutcome::Cancelled;
                break;
            }
            // No ends the run as Done without replace all; with it, only this match is left as it
            // is.
            if (answer == 1) {
                if (!replaceAll)
                    break;
                replaceHere = false;
            }
        }
        if (!replaceHere) {
            // A skipped match moves the search on by one column: No at column 4 goes on at column
            // 5.
            startColumn = column + 1;
            continue;
        }
        // A refused line ends the run here; replacements already made in this editor are not taken
        // back.
        if (!editor.replaceMatch(index, column, length, state.replaceText)) {
            outcome = ReplaceOutcome::Refused;
            break;
        }
        replaced = true;
        if (!replaceAll)
            break;
        // Goes on behind the inserted text, so that it is not searched again: 3 characters put in
        // at column 10 give column 13.
        startColumn = column + int(state.replaceText.size());
    }
    // Nothing replaced means that matches were found but each was answered with No.
    // SearchSelectedBlocks sets silent, so these messages do not come up for every block.
    if (!state.silent && outcome == ReplaceOutcome::Done) {
        if (!found)
            appContext().ShowMessageId(msg::kTextNotFound);
        else if (!replaced)
            appContext().ShowMessageId(msg::kNothingReplaced);
    }
    return outcome;
}

// For each selected block, takes its open editor or lists the block into lines, tests them with
// holdsText, and only on a hit activates or opens an editor and runs the find or replace there.
// goOn turns false at Cancel and stops the loop before the next block.
void SearchSelectedBlocks(ProgramDoc& document, BlockSearchHost& host)
{
    // Questions and editors run event loops: the program stays open.
    ProgramDoc::JobGuard job(document);
    AppContext& app = appContext();
    CS5Doc& program = document.program();
    stl::SearchState& state = searchState();
    // A copy of the selected keys, because the program's key list may change while questions and
    // editors run their event loops.
    std::vector<BlockKey> keys;
    for (const BlockKey& key : program.GetKeyList())
        if (key.selected)
            keys.push_back(key);
    const std::string text = comparedText(state);
    const unsigned flags = state.flags();
    const bool replacing = state.replaceMode == 1;
    bool goOn = !text.empty();
    for (const BlockKey& listed : keys) {
        if (!goOn)
            break;
        if (!IsPlcBlockType(listed.type, program.s7Mode) && !IsCommentBlockType(listed.type, program.s7Mode))
            continue;
        std::unique_ptr<SearchedEditor> editor = programEditors().findSearchEditor(document, listed);
        bool openedHere = false;
        if (editor) {
            // The order matters: lines() is checked before it is used, and the caret's line is
            // committed before the text test reads the lines. If one condition fails, the block is
            // passed over.
            if (!editor->isStatementList() || !editor->lines() || !editor->commitCaretLine()
                || !holdsText(*editor->lines(), text, flags))
                continue;
        } else {
            const std::string prefix = app.LoadString(msg::kSearchingBlock).value_or(std::string());
            app.ShowProgressText(prefix + FormatBlockName(listed), 100, 0);
            BlockKey key = listed;
            stl::LineListPtr lines = stl::BlockToLines(key, &program, false);
            // GetListingStatus names no block, so it is read directly after BlockToLines, before
            // another listing can change it.
            const int status = stl::GetListingStatus();
            app.EndProgress();
            // A block without lines ends the whole search, not just its own turn, and the closing
            // message is not shown.
            if (!lines) {
                if (status == kListingFailed)
                    app.ShowMessageId(msg::kSearchNoMemory);
                else if (status == kListingFormatUnknown)
                    app.ShowMessageId(msg::kSearchFormatUnknown);
                return;
            }
            if (status == kListingUndecodable)
                app.ShowMessageId(msg::kSearchUndecodable);
            if (!holdsText(*lines, text, flags))
                continue;
            // The editor takes over the lines; from here on they are reached through
            // editor->lines().
            editor = programEditors().openSearchEditor(document, listed, std::move(lines));
            if (!editor) {
                app.ShowMessageId(msg::kSearchNoMemory);
                return;
            }
            openedHere = true;
        }
        editor->activate();
        state.searchRunning = 1;
        // Set anew for each block, since stepThroughMatches leaves SearchForward behind after a
        // match.
        state.startMode = stl::SearchWholeList;
        if (replacing) {
            // The earlier silent value is put back after the block. A Refused result does not end
            // the search; the next block follows.
            const bool wasSilent = state.silent;
            state.silent = true;
            // Cancel at a replacement ends the whole search, as it does at a
            // match of the find.
            if (ReplaceInEditor(*editor, host) == ReplaceOutcome::Cancelled)
                goOn = false;
            state.silent = wasSilent;
        } else {
            goOn = stepThroughMatches(*editor, host, text, flags);
        }
        state.searchRunning = 0;
        // After Cancel the editor of the current block stays as it is.
        if (openedHere && goOn) {
            const int answer = app.AskYesNoCancelIdStr(msg::kKeepSearchEditor, FormatBlockName(listed));
            if (answer == 2)
                editor->close();
            else if (answer == 0)
                goOn = false;
        }
    }
    // Also reached after Cancel and with an empty search text.
    app.ShowMessageId(replacing ? msg::kReplaceEnded : msg::kFindEnded);
}

void RunFindInBlocks(ProgramDoc& document, BlockSearchHost& host)
{
    if (!anySelected(document.program())) {
        appContext().ShowMessageId(kNoBlockSelected);
        return;
    }
    stl::SearchState& state = searchState();
    FindDialogValues values;
    values.replace = false;
    load(state, values, 3);
    values.scope = kFindScope;
    if (!host.runFindDialog(values))
        return;
    // The dialog could have changed the flag; the command decides between find and replace.
    values.replace = false;
    store(values, state, 3);
    SearchSelectedBlocks(document, host);
}

void RunReplaceInBlocks(ProgramDoc& document, BlockSearchHost& host)
{
    // Tested first, so that under the lock neither the dialog opens nor the search state changes.
    if (AccessLocked(144))
        return;
    if (!anySelected(document.program())) {
        appContext().ShowMessageId(kNoBlockSelected);
        return;
    }
    stl::SearchState& state = searchState();
    FindDialogValues values;
    values.replace = true;
    load(state, values, 3);
    // Replace all and confirm each, whatever the last replace left.
    values.options[3] = 1;
    // With option 5 set, each replacement is asked about unless the dialog clears it.
    values.options[4] = 1;
    values.scope = kReplaceScope;
    if (!host.runFindDialog(values))
        return;
    values.replace = true;
    store(values, state, 5);
    SearchSelectedBlocks(document, host);
}

} // namespace tarlon::directory
