#pragma once

// Find and replace across the selected blocks of a program. The search goes
// block by block: a block that holds the text is opened in the
// statement-list editor (or its open editor brought forward), every match
// is shown there with a question beside it, and at the end of a block that
// the search opened the user decides whether its editor stays open. A
// block without the text is never opened. Replacing goes through the
// editor, so every changed line passes its line check and is one undo
// step. The texts and options are the program's one search state
// (stl/SearchState.h), shared with the editors' own find.

#include "stl/SearchState.h"

#include <cstdint>
#include <string>

namespace tarlon::directory {

class ProgramDoc;
class SearchedEditor;

namespace cmd {
inline constexpr int kFindInBlocks = 15188;
inline constexpr int kReplaceInBlocks = 15186;
} // namespace cmd

namespace msg {
inline constexpr int32_t kSearchingBlock = 5021; // followed by the block's name
inline constexpr int32_t kMatchQuestion = 5156;
inline constexpr int32_t kKeepSearchEditor = 5157;
inline constexpr int32_t kFindEnded = 5158;
inline constexpr int32_t kReplaceEnded = 5159;
inline constexpr int32_t kReplaceQuestion = 5098; // "%1": the replacement
inline constexpr int32_t kTextNotFound = 5574;
inline constexpr int32_t kNothingReplaced = 5578;
inline constexpr int32_t kSearchNoMemory = 5510;
inline constexpr int32_t kSearchFormatUnknown = 5691;
inline constexpr int32_t kSearchUndecodable = 5712;
} // namespace msg

// The buttons of the question at a match: "Next" and "Next block".
inline constexpr uint32_t kNextMatchCaption = 21505;
inline constexpr uint32_t kNextBlockCaption = 21506;

// The find dialog's values: what it shows and, after OK, what it took.
struct FindDialogValues
{
    bool replace = false;
    std::string searchText;
    std::string replaceText;
    int options[5] {};
    int startChoice = 0; // the start mode of the search
    int scope = 0; // 14 find, 30 replace from the directory
};

inline constexpr int kFindScope = 14;
inline constexpr int kReplaceScope = 30;

// What the search asks of the windows.
class BlockSearchHost
{
public:
    virtual ~BlockSearchHost() = default;
    // The find or replace dialog; true for OK (the values then taken).
    virtual bool runFindDialog(FindDialogValues& values) = 0;
    // The question at a shown match, beside the search state's placement
    // rectangle: a text (with "%1" the argument), and the Yes and No
    // captions (0: the usual ones). 2 Yes, 1 No, 0 Cancel.
    virtual int askAtMatch(int32_t textId, const std::string& argument, uint32_t yesCaption, uint32_t noCaption) = 0;
};

// Commands 15188 and 15186: the dialog, then the search over the selected
// blocks. Replace does nothing while the access lock of programs holds.
void RunFindInBlocks(ProgramDoc& document, BlockSearchHost& host);
void RunReplaceInBlocks(ProgramDoc& document, BlockSearchHost& host);

// The search over the selected blocks with the search state as it is.
void SearchSelectedBlocks(ProgramDoc& document, BlockSearchHost& host);

// Replaces the matches in an editor's lines with the search state, from the
// state's start mode on, asking at each match while option 5 (confirm) is
// set and going on after a replacement only with option 4 (replace all).
enum class ReplaceOutcome {
    Done, // to the end, or stopped by a No without replace all
    Cancelled, // Cancel at a question
    Refused, // a replaced line failed its check
};
ReplaceOutcome ReplaceInEditor(SearchedEditor& editor, BlockSearchHost& host);

} // namespace tarlon::directory
