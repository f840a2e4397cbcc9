/*
 * Carries edits, insertions and deletions of single listing lines through to the rest of a block's
 * line list. ApplyLineEdit picks a handler by line type, and the handler compares the edited line
 * with the stored one, adjusts the lines behind it (bracket depth, call parameter lines, network
 * headers, addresses) and leaves the final copy of the edit to the dispatcher. Until that copy the
 * stored line's old flags must survive, because several steps depend on the difference.
 * RenumberLines derives addresses from code lengths, so a new length has to be in the stored line
 * before it runs. UpdateCallsOfFb applies the same tools to the calls in a list of blocks.
 */
#include "stl/LineEdits.h"

#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"

#include "stl/BlockSource.h"
#include "stl/DocLines.h"
#include "stl/Decoder.h"
#include "stl/Engine.h"
#include "stl/FrontDoor.h"
#include "stl/InstrTable.h"
#include "stl/LineAssembly.h"
#include "stl/LineTypes.h"
#include "stl/ListingTexts.h"
#include "stl/Messages.h"
#include "stl/Networks.h"
#include "stl/S5Checks.h"
#include "stl/S5DataLines.h"
#include "stl/SymbolTableLines.h"
#include "stl/TextBlocks.h"

#include <algorithm>

namespace tarlon::stl {

namespace {

// Columns by which the comment of a line flagged LineShifted stands further right.
constexpr int kShift = 11;
// Code length in words of one parameter declaration: a declaration at address 5 is followed by one
// at 8.
constexpr uint16_t kFbParamWords = 3;

bool s7()
{
    return engine().settings.s7Mode;
}

// Gives 0 for an opening bracket, 1 for a closing one and 2 for neither; opening wins if both
// flags are set. The values index kDepthChange, so their order must match that table.
int bracketClass(uint16_t flags)
{
    return (flags & StmtOpensBracket) ? 0 : (flags & StmtClosesBracket) ? 1 : 2;
}

// Depth change of the following lines by new class x 3 + old class.
constexpr int kDepthChange[9] = { 0, 2, 1, -2, 0, -1, -1, 1, 0 };

// A statement line whose text is blank is the empty statement (BLD 130,
// the blank line of the display); anything else is assembled.
int assembleOrBlank(TextLine& line, BlockSource* document)
{
    const int t = line.lineType;
    const std::string_view text = LineText(line, GetOpCol(t), GetStatementEndCol(t) - GetOpCol(t));
    // Text of blanks alone counts as empty. It bypasses the assembler and gets fixed code, so that
    // an empty line still occupies one word and has an address.
    if (RTrimLength(text.data(), text.size()) != 0)
        return AssembleLine(line, document);
    std::memset(line.code, 0, sizeof line.code);
    line.code[0] = 0x10;
    line.code[1] = 0x82;
    line.codeLength = 1;
    line.stmtFlags = 0;
    line.instrClass = 0;
    line.lineType = GetBaseLineType(t);
    return 1;
}

bool isFbLine(int t)
{
    return t >= 4 && t <= 14;
}

// Compares addresses, not contents, so the argument must be the list's own element; a copy of the
// last line doesn't count as last.
bool isLast(const LineList& list, const TextLine& line)
{
    return !list.empty() && &list.back() == &line;
}

void formatStatement(const FormatContext& context, LineList& list, TextLine& line)
{
    FormatLine(list, line, context);
}

// A blank statement line of the group behind a line (InsertLineAfterStatement
// and the call name line's Enter).
TextLine* insertBlankStatement(const FormatContext& context, LineList& list, LinePos after, const TextLine& model,
    int* assembled = nullptr)
{
    TextLine* line = InsertNewLineAfter(list, after);
    if (!line)
        return nullptr;
    line->lineType = GetBaseLineType(model.lineType);
    line->network = model.network;
    line->depth = model.depth;
    // The new line starts where the model's code ends: address 10 with 2 words gives 12.
    line->address = uint16_t(model.address + model.codeLength);
    const int r = assembleOrBlank(*line, context.document);
    if (assembled)
        *assembled = r;
    // A caller that passes assembled learns of a failure and gets the line unformatted; without it
    // the line is formatted whatever the result. The line stays in the list in both cases.
    if (r > 0 || !assembled)
        FormatStatementLine(*line, context.document);
    return line;
}

// The comment of a line as the shifting sees it: the keep field while the
// symbol comment is shown, else the text at the comment column.
char* commentField(TextLine& line, int& width)
{
    const int t = line.lineType;
    if (line.flags & LineSymbolComment) {
        width = int(sizeof line.savedComment);
        return line.savedComment;
    }
    const int col = GetCommentCol(t) + ((line.flags & LineShifted) ? kShift : 0);
    // The limit of 32 matches the buffers in ShiftCommentsDown, which copy this many bytes. The
    // next step also keeps a shifted field from running past the end of the line text.
    width = std::clamp(GetLineEndCol(t) - GetCommentCol(t), 0, 32);
    width = std::min(width, kLineWidth - col);
    return line.text + col;
}

bool isCallNameLine(const TextLine& line)
{
    return IsCallNameLineType(line.lineType);
}

// Compares the network end flag of the edit with that of the stored line, so it must run before
// the edit is copied over. Gives 0 if nothing changed, 5 if a network was split or joined, and 1
// if no header line could be inserted.
int updateNetworkEnd(
    const FormatContext& context, LineList& list, LinePos stored, const TextLine& edited, EditObserver* observer)
{
    const bool newEnds = (edited.stmtFlags & StmtNetworkEnd) != 0;
    const bool oldEnds = (stored->stmtFlags & StmtNetworkEnd) != 0;
    if (newEnds && !oldEnds) {
        TextLine* header = InsertNewLineAfter(list, stored);
        if (!header)
            return 1;
        header->lineType = GetNetworkLineType(stored->lineType);
        // The header goes in with the number of the network that ends here and the address behind
        // the ending statement. The shift that follows works on a list that already contains it.
        header->network = edited.network;
        header->depth = edited.depth;
        header->address = uint16_t(edited.address + edited.codeLength);
        ShiftDocNetworksAfterInsert(list, stored, context.document, context.key);
        return 5;
    }
    if (oldEnds && !newEnds) {
        // Labels are compared while the two networks still have different numbers; once the header
        // is gone and the numbers are shifted, the second network could no longer be told apart.
        if (isFbLine(stored->lineType))
            MarkDuplicateLabelsOnJoin(list, *stored);
        for (LinePos it = std::next(stored); it != list.end(); ++it) {
            if (IsNetworkLineType(it->lineType)) {
                // The observer is told before the erase, while the header and its index in the
                // list are still valid.
                if (observer)
                    observer->networkHeaderRemoved(*it, size_t(std::distance(list.begin(), it)));
                list.erase(it);
                ShiftDocNetworksAfterDelete(list, stored, context.document, context.key);
                break;
            }
        }
        return 5;
    }
    return 0;
}

int updateCallLines(const FormatContext& context, LineList& list, LinePos stored, TextLine& edited, bool& changed)
{
    // Packs new and old call flags into one number: 1 and 2 for the edit's StmtCallByte3 and
    // StmtCallByte1, 4 and 8 for the stored line's. An edit from a StmtCallByte3 call to a
    // StmtCallByte1 call gives 4 + 2 = 6 and is rebuilt; 4 or 8 alone means that the line stopped
    // being a call.
    const unsigned c = ((edited.stmtFlags & StmtCallByte3) ? 1u : 0u) | ((edited.stmtFlags & StmtCallByte1) ? 2u : 0u)
        | ((stored->stmtFlags & StmtCallByte3) ? 4u : 0u) | ((stored->stmtFlags & StmtCallByte1) ? 8u : 0u);
    // The new call's lines are built from the new code; the stored line
    // keeps its other old fields until the edit is copied over it.
    auto build = [&] {
        changed = true;
        const uint16_t oldFlags = stored->stmtFlags;
        std::memcpy(stored->code, edited.code, sizeof edited.code);
        stored->codeLength = edited.codeLength;
        stored->stmtFlags = edited.stmtFlags;
        const int r = RebuildCallParamLines(context, list, *stored, stored);
        // The old flags go back because updateNetworkEnd, which runs next, still has to compare
        // them with the edit's.
        stored->stmtFlags = oldFlags;
        return r;
    };
    auto rebuild = [&] {
        // The old lines must go first. New ones are inserted directly behind the call, so old ones
        // left in place would follow them as additional parameters.
        RemoveCallParamLines(list, *stored, stored);
        return build();
    };
    switch (c) {
    case 1: case 2: return build();
    case 4: case 8:
        changed = true;
        return RemoveCallParamLines(list, *stored, stored);
    // Same kind of call before and after: if the deciding code byte is unchanged, the parameter
    // lines stay, together with the operands already entered in them.
    case 5: return edited.code[3] == stored->code[3] ? 0 : rebuild();
    case 10: return edited.code[1] == stored->code[1] ? 0 : rebuild();
    case 6: case 9: return rebuild();
    default: return 0;
    }
}

TextLine newDeclLine(uint16_t address, int type)
{
    TextLine line = NewClearedLine();
    line.lineType = type;
    line.network = 1;
    line.address = address;
    line.codeLength = kFbParamWords;
    line.flags = LineFirstFlag;
    return line;
}

// The code lines that follow a call line: its name and parameter lines.
bool isCallCompanion(const TextLine& line)
{
    return IsCallNameLineType(line.lineType) || IsCallParamLineType(line.lineType);
}

// Inserts a statement ahead of current, taking over its address, network and depth; current and
// the lines after it then move up by renumbering. With check set, a line that fails is not
// inserted and the result is 0. Without check the line is inserted even if assembly fails, and the
// assembler's negative result is returned.
int insertStatement(const FormatContext& context, LineList& list, LinePos current, const TextLine* given, bool useGiven,
    bool check)
{
    TextLine line = useGiven && given ? *given : NewClearedLine();
    line.lineType = GetBaseLineType(current->lineType);
    line.address = current->address;
    line.network = current->network;
    line.depth = current->depth;
    const std::string_view typed = LineText(line, GetOpCol(line.lineType), 30);
    const bool blank = RTrimLength(typed.data(), typed.size()) == 0;
    int r = 1;
    if (blank) {
        r = assembleOrBlank(line, context.document);
    } else if (check) {
        r = CheckStatementLine(context, &list, line);
        if (r < 1)
            return 0;
    } else {
        r = AssembleLine(line, context.document);
    }
    LinePos at = list.insert(current, line);
    formatStatement(context, list, *at);
    RenumberLines(list, *at);
    return check ? 1 : r;
}

// Deletes in two steps: the line is first edited into an empty statement, then removed. The first
// step lets UpdateStatementLine undo what the statement caused elsewhere, such as bracket depth,
// call parameter lines or a network header. The first line of the list can't be deleted.
int deleteStatement(const FormatContext& context, LineList& list, LinePos at)
{
    if (at == list.begin())
        return 1;
    if (at->lineType == LtUndecodable) {
        const std::string where = std::to_string(at->address) + " / " + std::to_string(at->network);
        if (engine().ui().askYesNo(MsgDeleteUndecodable, where) != 2)
            return 1;
        // After consent (answer 2) the line becomes an ordinary empty statement, so the steps
        // below find neutral flags and a length of one word.
        at->lineType = LtObStatement;
        std::memset(at->code, 0, sizeof at->code);
        at->code[0] = 0x10;
        at->code[1] = 0x82;
        at->codeLength = 1;
        at->stmtFlags = 0;
        at->instrClass = 0;
        at->flags &= uint8_t(~LineUndecodable);
    }
    TextLine blank = *at;
    BlankColumns(blank, 0, kLineWidth);
    if (assembleOrBlank(blank, context.document) > 0) {
        UpdateStatementLine(context, list, *at, blank, 0);
        *at = blank;
        formatStatement(context, list, *at);
    }
    // With two lines left the emptied statement stays, so that the block keeps a line to type in.
    if (list.size() > 2) {
        // Taken before the erase, which invalidates at. Renumbering from the line ahead closes the
        // gap: if it stands at 10 with 1 word, the next line gets 11.
        LinePos previous = std::prev(at);
        list.erase(at);
        RenumberLines(list, *previous);
    }
    return 1;
}

} // namespace

// Walks from the given line to the end and gives each line the sum of the code lengths ahead of
// it, starting from the address that line already has. A wrong address or length in the starting
// line therefore spreads to the lines behind. A line that isn't in the list changes nothing.
void RenumberLines(LineList& list, TextLine& from)
{
    LinePos it = FindLine(list, &from);
    if (it == list.end())
        return;
    const bool s7Mode = s7();
    const unsigned start = from.address;
    unsigned address = start;
    int previous = 0;
    for (; it != list.end(); ++it) {
        const int t = it->lineType;
        // Declaration lines occupy no code: they keep their own addresses, and the first line
        // behind them begins again at the start address.
        if (s7Mode && (t == LtS7DeclObDb || t == LtS7DeclFb)) {
            previous = t;
            continue;
        }
        if (s7Mode && (previous == LtS7DeclObDb || previous == LtS7DeclFb))
            address = start;
        // Leaving a run of parameter lines adds three words: if the parameters end at address 20,
        // the next line gets 23.
        if (s7Mode && (previous == LtS7CallParam || previous == LtS7BlockCallParam) && t != LtS7CallParam
            && t != LtS7BlockCallParam)
            address += 3;
        // An S7 call parameter line keeps the formal parameter's
        // declaration address, where the call's expansion copies its
        // actual operand.
        if (!(s7Mode && (t == LtS7CallParam || t == LtS7BlockCallParam)))
            it->address = uint16_t(address);
        address += it->codeLength;
        previous = t;
        if (IsNetworkLineType(t) && t != LtS7Statement) {
            FormatNetworkLine(list, *it);
        } else if ((t >= 9 && t <= 12) || (t >= 16 && t <= 19) || (t >= 21 && t <= 24) || (t >= 26 && t <= 29)) {
            PutText(*it, GetColonCol(t), ":");
            FormatDepthColumn(*it);
        } else if (t == LtS7Call) {
            address += 3;
        }
    }
}

// Moves the comments from the given line down to the next network header by one line each. The
// carry starts out blank, so the starting line ends up without a comment, and the comment of the
// last line is dropped. CheckLastCommentFree tells beforehand whether that would lose text.
void ShiftCommentsDown(LineList& list, TextLine& from)
{
    LinePos it = FindLine(list, &from);
    char carried[32];
    std::memset(carried, ' ', sizeof carried);
    for (; it != list.end(); ++it) {
        // The starting line is exempt from the test, so a shift may begin on a network header
        // without ending at once.
        if (it != FindLine(list, &from) && IsNetworkLineType(it->lineType))
            break;
        if (isCallNameLine(*it))
            continue;
        int width = 0;
        char* field = commentField(*it, width);
        char swap[32];
        std::memcpy(swap, field, size_t(width));
        std::memcpy(field, carried, size_t(width));
        // Fields differ in width, so the carry is blanked before it is filled; otherwise the tail
        // of a longer, earlier comment would show up in the next wide field. A comment of 24
        // characters moving into 20 columns loses its last 4.
        std::memset(carried, ' ', sizeof carried);
        std::memcpy(carried, swap, size_t(width));
    }
}

// The reverse shift: each line takes the comment of the next line that isn't a call name line. The
// starting line's comment is overwritten, and the last line before a network header or the end of
// the list is left blank.
void ShiftCommentsUp(LineList& list, TextLine& from)
{
    LinePos it = FindLine(list, &from);
    while (it != list.end()) {
        if (isCallNameLine(*it)) {
            ++it;
            continue;
        }
        LinePos next = std::next(it);
        while (next != list.end() && isCallNameLine(*next))
            ++next;
        int width = 0;
        char* field = commentField(*it, width);
        if (next == list.end() || IsNetworkLineType(next->lineType)) {
            std::memset(field, ' ', size_t(width));
            return;
        }
        int sourceWidth = 0;
        const char* source = commentField(*next, sourceWidth);
        // Blanked over its full width first, because the source field can be narrower and would
        // leave the end of the old comment standing.
        std::memset(field, ' ', size_t(width));
        std::memcpy(field, source, size_t(std::min(width, sourceWidth)));
        it = next;
    }
}

// Gives 1 if comments may be shifted down from this line and 0 if the user refuses. It looks for
// the last line of the network that takes part in the shift, passing over call name lines just as
// the shift does, and asks only if that line has a comment.
int CheckLastCommentFree(LineList& list, TextLine& from)
{
    LinePos it = FindLine(list, &from);
    TextLine* last = nullptr;
    for (LinePos p = it; p != list.end(); ++p) {
        if (p != it && IsNetworkLineType(p->lineType))
            break;
        if (!isCallNameLine(*p))
            last = &*p;
    }
    if (!last)
        return 1;
    const int col = GetCommentCol(last->lineType);
    const int end = GetLineEndCol(last->lineType);
    const std::string_view comment = LineText(*last, col, end - col);
    if (RTrimLength(comment.data(), comment.size()) == 0)
        return 1;
    return engine().ui().askOkCancel(MsgLastCommentLost, std::string()) == 2 ? 1 : 0;
}

// Prepares the joining of a line's network with the next one by marking labels of the second that
// also occur in the first. The second is found by its number, n + 1, so this has to run before
// networks are renumbered. Without code lines in that network there is nothing to compare.
void MarkDuplicateLabelsOnJoin(LineList& list, TextLine& line)
{
    const unsigned n = line.network;
    TextLine* nextStart = nullptr;
    for (TextLine& l : list)
        if (l.network == n + 1 && IsCodeAreaLineType(l.lineType)) {
            nextStart = &l;
            break;
        }
    if (!nextStart)
        return;
    for (TextLine& l : list) {
        if (l.network != n || !IsCodeAreaLineType(l.lineType))
            continue;
        if (l.label[0] != 0) {
            TextLine* found = nullptr;
            const unsigned address
                = FindJumpLabelLine(list, *nextStart, &found, std::string_view(l.label, 4), nullptr, false);
            // An address of 0 counts as not found. The mark goes on the line in the second
            // network, not on the one whose label was searched for.
            if (found && address != 0)
                found->libNumber[0] = 1;
        }
        if (l.stmtFlags & StmtNetworkEnd)
            break;
    }
}

// Inserts a name line and one line for each formal parameter behind a call, reading the parameters
// from the called block's data. Returns 0 if that data can't be had; the call and the list are
// then unchanged. In S7 mode another builder takes over once the call's line type is set.
int BuildCallParamLines(LineList& list, TextLine& call, LinePos position, BlockSource* document)
{
    EngineContext& e = engine();
    const BlockKey key = GetCalledBlockKey(call);
    BlockImage image = document ? document->blockData(key) : std::nullopt;
    if (!image) {
        if (e.lineCheckMessages) {
            std::string text = e.languageText(MsgMissingBlocks);
            const size_t at = text.find("%1");
            if (at != std::string::npos)
                text.replace(at, 2, FormatBlockName(key));
            e.ui().setStatusText(text);
        }
        return 0;
    }
    call.lineType = GetCallLineType(call.lineType);
    if (s7())
        return BuildS7CallParamLines(MakeFormatContext(document, BlockKey {}), list, position);
    const std::span<const uint8_t> fb = *image;
    TextLine* name = InsertNewLineAfter(list, position);
    LinePos at = std::next(position);
    name->lineType = GetCallNameLineType(call.lineType);
    // The name line follows the call's code and occupies one word itself: a call at 10 with 2
    // words puts it at 12 and the first parameter at 13.
    name->address = uint16_t(call.address + call.codeLength);
    name->network = call.network;
    name->depth = call.depth;
    name->codeLength = 1;
    if (fb.size() >= 20)
        PutTextN(*name, GetOpCol(name->lineType), std::string_view(reinterpret_cast<const char*>(fb.data() + 12), 8), 8);
    FormatCallNameLine(*name);
    int entries = 0;
    // Byte 11 is a word count that also covers a fixed part of 10 bytes, with 6 bytes for each
    // parameter: 11 words give (22 - 10) / 6 = 2 entries. The second bound limits this to the
    // entries that fit in the data, so a count too large for the block doesn't read past its end.
    if (fb.size() >= 20 && fb[10] == 0x2D && fb[11] > 4)
        entries = std::min<int>((2 * fb[11] - 10) / 6, int((fb.size() - 20) / 6));
    const std::span<const uint8_t> entryBytes = entries > 0 ? fb.subspan(20, size_t(entries) * 6) : fb.subspan(0, 0);
    static constexpr uint8_t kNoOperand[6] = {};
    unsigned running = name->address + 1u;
    unsigned total = 0;
    for (int i = 0; i < entries; ++i) {
        TextLine* param = InsertNewLineAfter(list, at);
        ++at;
        param->lineType = GetCallParamLineType(call.lineType);
        param->flags = LineFirstFlag;
        param->address = uint16_t(running);
        const int words = BuildParamLineFromEntry(*param, entryBytes, kNoOperand, i);
        param->network = call.network;
        param->depth = call.depth;
        FormatCallParamLine(*param, document);
        running += unsigned(words);
        total += unsigned(words);
    }
    name->code[0] = 0x2D;
    // The count spans the name line's own word plus the operand words, so two parameters of one
    // word each give 3.
    name->code[1] = uint8_t(total + 1);
    return 1;
}

int RebuildCallParamLines(const FormatContext& context, LineList& list, TextLine& call, LinePos position)
{
    return BuildCallParamLines(list, call, position, context.document) ? 5 : 0;
}

// Turns the call back into a plain statement and erases the unbroken run of name and parameter
// lines behind it. The iterator returned by erase carries the loop on.
int RemoveCallParamLines(LineList& list, TextLine& call, LinePos position)
{
    call.lineType = GetBaseLineType(call.lineType);
    LinePos it = std::next(position);
    while (it != list.end() && isCallCompanion(*it))
        it = list.erase(it);
    return 5;
}

// Brings the list in line with an edited statement; stored keeps its old flags so that each step
// can see what changed. The empty line for Enter goes in first, and call lines built later are
// inserted directly behind the statement, thus ahead of it. Returns 0 if stored isn't in the list,
// 1 if a network header couldn't be inserted, 5 if call lines, a header or the lines behind a
// block end changed, and otherwise 2.
int UpdateStatementLine(
    const FormatContext& context, LineList& list, TextLine& stored, TextLine& edited, int key, EditObserver* observer)
{
    LinePos at = FindLine(list, &stored);
    if (at == list.end())
        return 0;
    // A new line after Enter on the last line (or on every line with
    // "EnterNewLine").
    if (key == kKeyEnter && (isLast(list, stored) || engine().settings.enterNewLine)
        && !(edited.stmtFlags & StmtBlockEnd))
        insertBlankStatement(context, list, at, stored);

    const int oldClass = bracketClass(stored.stmtFlags);
    const int newClass = bracketClass(edited.stmtFlags);
    if (oldClass != newClass && IsInstructionLineType(edited.lineType)) {
        // New class times 3 plus old class: a plain statement turned into an opening bracket gives
        // 0 * 3 + 2, so +1; an opening bracket turned into a closing one gives 1 * 3 + 0, so -2,
        // because one level is lost and another one closed.
        const int change = kDepthChange[newClass * 3 + oldClass];
        for (LinePos it = std::next(at); it != list.end(); ++it) {
            if (IsNetworkLineType(it->lineType)) {
                // A header at depth 0 ends the change, since no bracket is open there. A header at
                // another depth lies inside the bracket, so it is adjusted and the walk goes on
                // into its network.
                if (it->depth == 0)
                    break;
                it->depth = int8_t(it->depth + change);
                continue;
            }
            it->depth = int8_t(it->depth + change);
            FormatDepthColumn(*it);
        }
        // The addresses follow a statement of another length as well.
        if (stored.codeLength != edited.codeLength) {
            stored.codeLength = edited.codeLength;
            RenumberLines(list, stored);
        }
        return 2;
    }

    bool callsChanged = false;
    updateCallLines(context, list, at, edited, callsChanged);
    if (callsChanged) {
        // The new length has to be stored before renumbering, which reads it from the list and not
        // from the edit.
        stored.codeLength = edited.codeLength;
        RenumberLines(list, stored);
    }
    const int network = updateNetworkEnd(context, list, at, edited, observer);
    if (network != 0) {
        formatStatement(context, list, stored);
        stored.codeLength = edited.codeLength;
        RenumberLines(list, stored);
        return network == 1 ? 1 : 5;
    }
    if (edited.stmtFlags & StmtBlockEnd) {
        // Nothing may follow the block end, so the rest of the list is dropped. The headers that
        // remain are then formatted again, including those ahead of the edited line.
        list.erase(std::next(at), list.end());
        for (TextLine& line : list)
            if (IsNetworkLineType(line.lineType))
                FormatNetworkLine(list, line);
        return 5;
    }
    stored.codeLength = edited.codeLength;
    RenumberLines(list, stored);
    return callsChanged ? 5 : 2;
}

// Adds an empty statement behind a call name line, and only for Enter on the last line or with
// enterNewLine set. In other cases it returns 1 with the list unchanged; after an insertion it
// returns the assembly result of the new line.
int ApplyCallNameLineEdit(const FormatContext& context, LineList& list, TextLine& stored, TextLine& edited, int key)
{
    if (key != kKeyEnter)
        return 1;
    if (!isLast(list, stored) && !engine().settings.enterNewLine)
        return 1;
    LinePos at = FindLine(list, &stored);
    if (at == list.end())
        return 0;
    int assembled = 0;
    if (!insertBlankStatement(context, list, at, edited, &assembled))
        return 0;
    RenumberLines(list, stored);
    return assembled;
}

// Enter on the name line opens a first declaration directly behind it, ahead of those already
// there. At the limit of kMaxFbParams an error is reported and nothing is inserted.
int UpdateFbNameLine(const FormatContext& context, LineList& list, TextLine& stored, int key)
{
    if (key != kKeyEnter)
        return 1;
    if (CountFbParams(list) >= kMaxFbParams) {
        engine().ui().reportError(MsgTooManyParams, std::string());
        return 2;
    }
    LinePos at = FindLine(list, &stored);
    if (at == list.end())
        return 0;
    LinePos inserted = list.insert(std::next(at), newDeclLine(5, LtFbParamEA));
    RenumberLines(list, stored);
    FormatLine(list, *inserted, context);
    return 2;
}

// Enter on a filled declaration adds another of the same line type behind it. Enter on an empty
// one, with kind 0, ends the declarations: if none follows, the line becomes the first statement
// of the block. If one does follow, the empty line stays and addresses are merely recomputed.
int UpdateFbParamDeclLine(const FormatContext& context, LineList& list, TextLine& stored, TextLine& edited, int key)
{
    LinePos at = FindLine(list, &stored);
    if (at == list.end())
        return 0;
    if (key != kKeyEnter) {
        RenumberLines(list, stored);
        return 1;
    }
    if (edited.kind != 0) {
        if (CountFbParams(list) > kMaxFbParams - 1) {
            engine().ui().reportError(MsgTooManyParams, std::string());
            return 2;
        }
        LinePos inserted
            = list.insert(std::next(at), newDeclLine(uint16_t(stored.address + kFbParamWords), stored.lineType));
        FormatLine(list, *inserted, context);
    } else {
        LinePos next = std::next(at);
        const bool declFollows = next != list.end() && IsFbParamDeclLineType(next->lineType);
        if (!declFollows) {
            BlankColumns(edited, 0, kLineWidth);
            edited.lineType = LtFbStatement;
            edited.codeLength = 1;
            edited.network = 1;
            edited.kind = 0;
            edited.paramType = 0;
            AssembleLine(edited, context.document);
            FormatStatementLine(edited, context.document);
            // Length and type are stored ahead of the dispatcher's copy, because the renumbering
            // below already works with them.
            stored.codeLength = edited.codeLength;
            stored.lineType = edited.lineType;
        }
    }
    RenumberLines(list, stored);
    return 2;
}

// Declarations begin at the third line, so two lines are skipped, and the count ends at the first
// line of another type. A list of fewer than three lines gives 0.
int CountFbParams(const LineList& list)
{
    int count = 0;
    auto it = list.begin();
    for (int i = 0; i < 2 && it != list.end(); ++i)
        ++it;
    for (; it != list.end() && IsFbParamDeclLineType(it->lineType); ++it)
        ++count;
    return count;
}

std::vector<FbParamDecl> GetFbParamDecls(const LineList& list)
{
    std::vector<FbParamDecl> out;
    auto it = list.begin();
    for (int i = 0; i < 2 && it != list.end(); ++i)
        ++it;
    for (; it != list.end() && IsFbParamDeclLineType(it->lineType) && out.size() < size_t(kMaxFbParams); ++it) {
        FbParamDecl d;
        d.kind = it->kind;
        d.type = it->paramType;
        d.name.assign(LineText(*it, GetParamNameCol(it->lineType), 4));
        d.typeText.assign(LineText(*it, FieldStart(it->lineType, 4), 2));
        // This type has no second text field; two blanks take its place so that the text keeps the
        // layout of the other types.
        d.typeText += it->lineType == LtFbParamBTZ ? std::string("  ")
                                                    : std::string(LineText(*it, FieldStart(it->lineType, 6), 2));
        out.push_back(d);
    }
    return out;
}

// Finds the next call of a block by type and number. A position of end() starts at the first line;
// any other starts behind that line, so repeated calls step through the list. The position moves
// only on a hit.
TextLine* FindCallOfBlock(LineList& list, const BlockKey& key, LinePos& position)
{
    LinePos it = position == list.end() ? list.begin() : std::next(position);
    for (; it != list.end(); ++it) {
        if (!IsCallLineType(it->lineType))
            continue;
        const BlockKey called = GetCalledBlockKey(*it);
        if (called.type == key.type && called.number == key.number) {
            position = it;
            return &*it;
        }
    }
    return nullptr;
}

// Names alone don't decide: the first four columns must agree and the kinds must be compatible.
// Kind and type are packed into one value for that test, so kind 2 with type 3 becomes 0x0203. The
// first line that fits wins.
TextLine* FindMatchingParamLine(LineList& list, const TextLine& old)
{
    const std::string_view name = LineText(old, 0, 4);
    for (TextLine& l : list) {
        if (!IsCallParamLineType(l.lineType) || LineText(l, 0, 4) != name)
            continue;
        if (IsParamKindCompatible(unsigned(old.kind) << 8 | old.paramType, unsigned(l.kind) << 8 | l.paramType))
            return &l;
    }
    return nullptr;
}

namespace {

// One call of the block rebuilt as a call of the edited FB; false when the
// edited FB gives no parameter lines (the call then stays as it was).
bool updateOneFbCall(const FormatContext& context, LineList& list, const std::vector<std::string>& operands,
    const BlockKey& editedKey, LinePos& position)
{
    // The new call is built in a list of its own, so a failure to assemble it or to get its
    // parameters leaves the block's lines as they were.
    TextLine& call = *position;
    LineList temp;
    TextLine* statement = AddNewLineTail(temp);
    statement->lineType = GetBaseLineType(call.lineType);
    statement->address = call.address;
    statement->network = call.network;
    const std::string mnemonic = engine().texts.text(editedKey.type == 8 ? 20228 : 20229);
    std::string name = FormatBlockName(editedKey);
    PutText(*statement, GetOpCol(statement->lineType), mnemonic + " " + name);
    if (AssembleLine(*statement, context.document) < 1)
        return false;
    if (RebuildCallParamLines(context, temp, *statement, temp.begin()) == 0)
        return false;

    // The operand texts of the new parameter lines.
    uint8_t jump[2] = { 0x2D, 1 };
    int index = 0;
    for (TextLine& l : temp) {
        if (IsCallNameLineType(l.lineType)) {
            jump[0] = l.code[0];
            jump[1] = l.code[1];
        } else if (IsCallParamLineType(l.lineType)) {
            // Texts are matched to parameters by position. An empty or absent text leaves the line
            // flagged as having no operand, and the index still advances so that later texts keep
            // their parameters.
            if (index < int(operands.size()) && !operands[size_t(index)].empty()) {
                const int col = GetOperandCol(l.lineType);
                const int end = GetStatementEndCol(l.lineType);
                BlankColumns(l, col, end);
                PutTextN(l, col, operands[size_t(index)], end - col);
                l.flags &= uint8_t(~LineFirstFlag);
            }
            ++index;
        }
    }
    // The old parameter lines give their operands to the matching new ones.
    LinePos nameLine = std::next(position);
    // A call that had no name line gets the one from the temporary list, where it stands directly
    // behind the statement.
    if (nameLine == list.end() || !IsCallNameLineType(nameLine->lineType)) {
        TextLine* inserted = InsertNewLineAfter(list, position);
        *inserted = *std::next(temp.begin());
        nameLine = std::next(position);
    }
    for (LinePos it = std::next(nameLine); it != list.end() && IsCallParamLineType(it->lineType);) {
        // A line without an actual operand has none to keep: the new line
        // keeps the text given for it.
        const bool hasOperand = !((it->flags & LineFirstFlag) && it->codeLength == 0);
        // An operand already present outranks the text given for that parameter, because the old
        // line replaces the new one as a whole. Old parameters without a match disappear with the
        // erase.
        if (TextLine* match = hasOperand ? FindMatchingParamLine(temp, *it) : nullptr)
            *match = *it;
        it = list.erase(it);
    }
    // The number of parameter words may differ now, so the name line takes the word count of the
    // newly built call.
    nameLine->code[0] = jump[0];
    nameLine->code[1] = jump[1];
    LinePos last = nameLine;
    for (const TextLine& l : temp) {
        if (!IsCallParamLineType(l.lineType))
            continue;
        TextLine copy = l;
        // The temporary lines know nothing of the surrounding brackets, so depth and line type
        // come from the real call. Inserting behind last keeps the parameters in their declared
        // order.
        copy.depth = call.depth;
        copy.lineType = GetCallParamLineType(call.lineType);
        last = list.insert(std::next(last), copy);
        if (!(last->flags & LineFirstFlag))
            CheckCallParamAndFormat(context, *last);
        else
            FormatCallParamLine(*last, context.document);
    }
    // Left on the last parameter line, so that the caller's next search continues behind this call
    // and the loop comes to an end.
    position = last;
    return true;
}

} // namespace

// Goes through the listed code blocks and rebuilds the calls of calledKey with the parameters of
// editedKey. Returns 0 without a document, without the edited FB's data, or if a listing can't be
// made or opened; blocks handled before such a stop are not reverted. A user abort returns 1 and
// still shows the closing message.
int UpdateCallsOfFb(BlockSource* document, const std::vector<BlockKey>& blocks, const BlockKey& calledKey,
    const BlockKey& editedKey, const std::vector<std::string>& operandTexts, CallUpdateEditors& editors)
{
    EngineContext& e = engine();
    if (!document)
        return 0;
    std::vector<std::string> operands;
    for (const std::string& text : operandTexts) {
        // Blanks are taken out of the operand texts: "M 10.0" becomes "M10.0", and a text of
        // blanks alone becomes empty, which means no operand given.
        std::string compact;
        for (char c : text)
            if (c != ' ')
                compact += c;
        operands.push_back(compact);
    }
    // Without the edited FB no call can get its parameters: every call stays
    // as it is.
    if (!document->hasBlock(editedKey) || !document->blockData(editedKey)) {
        e.ui().reportError(MsgMissingBlocks, FormatBlockName(editedKey));
        return 0;
    }
    for (const BlockKey& listed : blocks) {
        if (e.ui().checkUserAbort())
            break;
        if (!IsCodeBlockType(listed.type))
            continue;
        BlockKey key = listed;
        e.ui().setStatusText(e.languageText(TxtUpdatingCalls) + FormatBlockName(listed));
        LineListPtr lines = BlockToLines(key, document, false);
        e.ui().setStatusText(std::string());
        if (!lines) {
            e.ui().reportError(MsgListingFailed, FormatBlockName(listed));
            return 0;
        }
        LinePos position = lines->end();
        // Searching before opening means that blocks without such a call don't get an editor.
        if (!FindCallOfBlock(*lines, calledKey, position))
            continue;
        // Ownership of the lines passes to the editors here. From now on only the list returned by
        // open may be used, which is why position is set again from its end.
        LineList* open = editors.open(key, std::move(lines));
        if (!open) {
            e.ui().reportError(MsgListingFailed, FormatBlockName(listed));
            return 0;
        }
        const FormatContext context = MakeFormatContext(document, key);
        position = open->end();
        while (FindCallOfBlock(*open, calledKey, position))
            updateOneFbCall(context, *open, operands, editedKey, position);
        // One pass from the first line is enough after all calls are rebuilt, because the inserted
        // parameter lines can move every address behind them.
        if (!open->empty())
            RenumberLines(*open, open->front());
        // A result of 0 ends the whole run early, without the closing message.
        if (editors.updated(key) == 0)
            return 1;
    }
    e.ui().reportError(MsgCallsUpdated, FormatBlockName(calledKey));
    return 1;
}

// Entry point for a finished edit: the type of the edited line selects the handler, whose result
// is passed on. Handlers see old and new line side by side, and the edit is copied into the list
// only after they return.
int ApplyLineEdit(const FormatContext& context, LineList& list, TextLine& edited, TextLine& stored, int key, int column,
    EditObserver* observer)
{
    // An unchanged line needs no work, except on Enter, which can insert a line even without a
    // change.
    if (key != kKeyEnter && std::memcmp(&edited, &stored, sizeof edited) == 0)
        return 1;
    int result = 1;
    const int t = edited.lineType;
    switch (t) {
    case 1: case 2: case 3: result = UpdateDbLine(list, stored, edited, key); break;
    case 5: result = UpdateFbNameLine(context, list, stored, key); break;
    case 6: case 7: case 8: result = UpdateFbParamDeclLine(context, list, stored, edited, key); break;
    case 10: case 17: case 22: case 27:
    case 11: case 18: case 23: case 28: result = ApplyCallNameLineEdit(context, list, stored, edited, key); break;
    case 30: result = UpdateMarkLine(list, stored, edited, key, column); break;
    case 31: case 32: result = UpdateSymbolLine(list, stored, key); break;
    case 33: result = UpdateNumberedLine(context, list, stored, edited, key); break;
    case 34: result = UpdateSectionLine(context, list, stored, edited, key); break;
    case 4: case 9: case 12: case 13: case 14: case 15: case 16: case 19: case 20: case 21: case 24: case 25:
    case 26: case 29:
        result = UpdateStatementLine(context, list, stored, edited, key, observer);
        break;
    case 35: case 36: case 37: case 38: case 39: case 40: case 41: case 42: case 44:
        result = UpdateDeclarationLine(context, list, stored, edited, key, observer);
        break;
    default: result = 1; break; // 0, 43, 45, 46: nothing
    }
    // A handler may have erased the stored line, so it is looked up by its address before anything
    // is written to it.
    if (FindLine(list, &stored) != list.end())
        stored = edited;
    return result;
}

int ApplyLineLeave(LineList& list, TextLine& edited, TextLine& stored)
{
    switch (edited.lineType) {
    case 2: case 3: return ApplyDbLineTransition(list, stored, edited);
    case 6: case 7: case 8: return 0;
    default: return 1;
    }
}

// Inserts a line ahead of current, of the kind that the line type table gives for it. An FB name
// line is the exception: the new declaration goes behind it. Kinds that don't accept a given line
// return 1 without inserting.
int InsertLineOfKind(const FormatContext& context, LineList& list, TextLine& current, const TextLine* given, bool useGiven)
{
    LinePos at = FindLine(list, &current);
    if (at == list.end())
        return 0;
    switch (GetLineTypeRow(current.lineType).insertKind) {
    case 1: {
        if (useGiven)
            return 1;
        TextLine line = NewClearedLine();
        line.lineType = LtDbLine;
        // An empty data line is followed by the same sort of empty line. Otherwise the new line
        // takes over the neighbour's format, and character formats also need their own line type.
        if (current.flags & DbBlankLine) {
            line.flags |= DbBlankLine;
            line.dataFormat = DbKH;
        } else {
            line.dataFormat = current.dataFormat;
            if (IsDbCharFormat(line.dataFormat))
                line.lineType = LtDbChars;
        }
        line.address = current.address;
        line.flags |= DbValueNotSet;
        FormatDbLine(*list.insert(at, line));
        return 1;
    }
    case 2: case 4: {
        if (IsFbInstructionLineType(current.lineType) || current.lineType == LtFbJump
            || current.lineType == LtFbParamOperand)
            return insertStatement(context, list, at, given, useGiven, true);
        if (CountFbParams(list) >= kMaxFbParams) {
            engine().ui().reportError(MsgTooManyParams, std::string());
            return 0;
        }
        TextLine line = useGiven && given ? *given : newDeclLine(current.address, current.lineType);
        line.codeLength = kFbParamWords;
        line.network = current.network;
        line.flags |= LineFirstFlag;
        LinePos inserted;
        if (current.lineType == LtFbName) {
            line.lineType = LtFbParamEA;
            inserted = list.insert(std::next(at), line);
        } else {
            line.lineType = current.lineType;
            inserted = list.insert(at, line);
        }
        FormatLine(list, *inserted, context);
        // Behind the name line, numbering starts from that line. Otherwise the new declaration
        // already has current's address and numbering starts there: inserted at 8, it pushes
        // current to 11.
        RenumberLines(list, current.lineType == LtFbName ? current : *inserted);
        return 2;
    }
    case 5: case 6: case 7: return insertStatement(context, list, at, given, useGiven, false);
    case 8: {
        if (useGiven)
            return 1;
        TextLine line = NewClearedLine();
        line.lineType = LtDocText;
        line.text[0] = char(kParagraphMark);
        line.textLength = 0;
        list.insert(at, line);
        return 1;
    }
    case 9: {
        TextLine line = useGiven && given ? *given : NewClearedLine();
        line.lineType = LtSymbol;
        list.insert(at, line);
        ResetDupLines();
        return 1;
    }
    case 10: return InsertNumberedLine(context, list, current, given, useGiven);
    case 11: return InsertSectionLine(context, list, current, given, useGiven);
    case 12: {
        TextLine buffer = given ? *given : NewClearedLine();
        return InsertDeclarationLine(context, list, current, &buffer, useGiven && given);
    }
    default: return 1;
    }
}

// Deletes a line by the kind its type has in the table. Kinds that need a minimum of content blank
// the last line instead of removing it, so the list remains editable.
int DeleteLineOfKind(const FormatContext& context, LineList& list, TextLine& line)
{
    LinePos at = FindLine(list, &line);
    if (at == list.end())
        return 0;
    switch (GetLineTypeRow(line.lineType).deleteKind) {
    case 1: {
        if (at == list.begin())
            return 1;
        LinePos previous = std::prev(at);
        // With two lines, the data line is reset to an unset value at its old address instead of
        // being erased.
        if (list.size() == 2) {
            TextLine blank = NewClearedLine();
            blank.lineType = LtDbLine;
            blank.dataFormat = DbKH;
            blank.address = at->address;
            blank.flags = DbValueNotSet | DbBlankLine;
            *at = blank;
            FormatDbLine(*at);
            return 1;
        }
        list.erase(at);
        TextLine edited = *previous;
        ReaddressDbLines(list, &*previous, edited, &previous);
        return 1;
    }
    case 2: case 3: {
        if (at == list.begin())
            return 1;
        if (IsFbInstructionLineType(line.lineType) || line.lineType == LtFbJump || line.lineType == LtFbParamOperand)
            return deleteStatement(context, list, at);
        if (!IsFbParamDeclLineType(line.lineType))
            return 1;
        // Fetched before the erase, since the line ahead is where renumbering must start.
        LinePos previous = std::prev(at);
        list.erase(at);
        RenumberLines(list, *previous);
        return 1;
    }
    case 4: case 5: case 6: return deleteStatement(context, list, at);
    case 7:
        if (list.size() == 1) {
            TextLine empty = NewClearedLine();
            empty.lineType = LtDocText;
            empty.text[0] = char(kTextEndMark);
            *at = empty;
            return 1;
        }
        list.erase(at);
        return 1;
    case 8:
        if (list.size() == 2)
            BlankColumns(*at, 0, kLineWidth);
        else
            list.erase(at);
        ResetDupLines();
        return 1;
    case 9: return DeleteNumberedLine(context, list, line);
    case 10: return DeleteSectionLine(context, list, line);
    case 11: return RemoveDeclarationLine(context, list, line);
    default: return 1;
    }
}

// Gives the place of network n. Lines ahead of the first header or code line are skipped, and for
// n of 0 or 1 that first place is the answer, even if it is a code line. Otherwise it is the first
// header numbered n or higher: with networks 1, 2 and 4, asking for 3 gives 4. If there is none,
// the end of the list is returned.
LinePos FindNetworkPosition(LineList& list, unsigned n)
{
    LinePos it = list.begin();
    if (it != list.end() && !IsNetworkLineType(it->lineType))
        while (it != list.end() && !IsNetworkLineType(it->lineType) && !IsCodeAreaLineType(it->lineType))
            ++it;
    if (n <= 1 || it == list.end())
        return it;
    for (; it != list.end(); ++it)
        if (IsNetworkLineType(it->lineType) && it->network >= n)
            return it;
    return list.end();
}

} // namespace tarlon::stl
