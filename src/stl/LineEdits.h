#pragma once

// What follows an edit of a line list: the editor commits, inserts or
// deletes one line at a time and does not know what the line means; these
// operations dispatch by line type and carry the consequences into the rest
// of the list: a new line after Enter, bracket depths, the name and
// parameter lines of block calls, network boundaries, a block end, the word
// addresses of the following lines, and the FB parameter declarations with
// the calls that follow them.
//
// Results: 0 refused or failed (the editor keeps its edit buffer), 1 done,
// 2 done and the caret moves to the next line, 5 done and the editor redraws
// the list.

#include "stl/CodeListing.h"
#include "stl/Formatter.h"
#include "stl/S7LineEdits.h"

#include <string>
#include <vector>

namespace tarlon::stl {

// What an edit reports beyond the list (a network header removed because
// its network end went away: the editor records it for undo, the
// project-control add-on hears of it).
using EditObserver = S7EditObserver;

// Commit of an edited line after CheckLine passed: the handler of the
// edited line's type, then the stored line takes the edited one.
int ApplyLineEdit(const FormatContext& context, LineList& list, TextLine& edited, TextLine& stored, int key, int column,
    EditObserver* observer = nullptr);
// The caret moved into another field of the same line.
int ApplyLineLeave(LineList& list, TextLine& edited, TextLine& stored);
// The editor's insert and delete commands, by the insert and delete kind of
// the current line's type. Insert puts a new line (or the given one, when
// `useGiven` is set) at the current line.
int InsertLineOfKind(const FormatContext& context, LineList& list, TextLine& current, const TextLine* given,
    bool useGiven);
int DeleteLineOfKind(const FormatContext& context, LineList& list, TextLine& line);
// The position of the first line of network n (n = 1: the first network
// header or code line), end() when there is none.
LinePos FindNetworkPosition(LineList& list, unsigned n);

// Statement and call lines.
int UpdateStatementLine(const FormatContext& context, LineList& list, TextLine& stored, TextLine& edited, int key,
    EditObserver* observer = nullptr);
int ApplyCallNameLineEdit(const FormatContext& context, LineList& list, TextLine& stored, TextLine& edited, int key);
// The name and parameter lines of the call behind its call line: 1 built,
// 0 when the called block is missing or unreadable (message 5533).
int BuildCallParamLines(LineList& list, TextLine& call, LinePos position, BlockSource* document);
int RebuildCallParamLines(const FormatContext& context, LineList& list, TextLine& call, LinePos position);
int RemoveCallParamLines(LineList& list, TextLine& call, LinePos position);
// Addresses from the line on; headers and statement columns rewritten.
void RenumberLines(LineList& list, TextLine& from);
// The comments stay on their rows while a statement is inserted (Up, from
// the new line) or deleted (Down, from the line before it goes).
void ShiftCommentsDown(LineList& list, TextLine& from);
void ShiftCommentsUp(LineList& list, TextLine& from);
// 1 go on; 0 when the last comment of the network would be lost and the
// user cancelled (question 5155).
int CheckLastCommentFree(LineList& list, TextLine& from);
void MarkDuplicateLabelsOnJoin(LineList& list, TextLine& line);

// FB parameter declarations.
constexpr int kMaxFbParams = 40;
int UpdateFbNameLine(const FormatContext& context, LineList& list, TextLine& stored, int key);
int UpdateFbParamDeclLine(const FormatContext& context, LineList& list, TextLine& stored, TextLine& edited, int key);
int CountFbParams(const LineList& list);

struct FbParamDecl
{
    uint8_t kind = 0;
    uint8_t type = 0;
    std::string name; // 4 characters
    std::string typeText; // kind letters and type letters, 4 characters
};
std::vector<FbParamDecl> GetFbParamDecls(const LineList& list);

// The editors that UpdateCallsOfFb opens the changed blocks in.
class CallUpdateEditors
{
public:
    virtual ~CallUpdateEditors() = default;
    // Opens an editor on the lines of a block (ownership passes); the list
    // the editor holds, or null when it cannot open one.
    virtual LineList* open(const BlockKey& key, LineListPtr lines) = 0;
    // The calls of the block were updated and its editor marked modified:
    // 2 close the editor (its own save question follows) and go on, 1 keep
    // it open and go on, 0 stop (question 5157).
    virtual int updated(const BlockKey& key) = 0;
};

// Rebuilds the parameter lines of every call of `calledKey` in the code
// blocks of `blocks` as calls of the edited FB with its declarations as the
// program holds them: parameters that keep name and kind keep their actual
// operands, new ones get the given texts. When the edited FB is missing,
// every call stays as it is and message 5533 names the FB. 1 done or
// stopped by the user, 0 failed (message 5510).
int UpdateCallsOfFb(BlockSource* document, const std::vector<BlockKey>& blocks, const BlockKey& calledKey,
    const BlockKey& editedKey, const std::vector<std::string>& operands, CallUpdateEditors& editors);
// The next call of the block from the position on (from the head when it
// is end()); the position moves to it.
TextLine* FindCallOfBlock(LineList& list, const BlockKey& key, LinePos& position);
TextLine* FindMatchingParamLine(LineList& list, const TextLine& old);

} // namespace tarlon::stl
