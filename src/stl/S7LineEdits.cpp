/*
 * Applies inserts, deletes and committed edits to a block's line list and repairs what depends on
 * the changed line. A commit takes the old line, which must be an element of the list, and the
 * edited copy. It tries the structural consequences in a fixed order (bracket depth, call
 * parameter lines, network header, block end) and stores the edited line afterwards. Deleting
 * reuses the commit with an emptied statement, so both undo a statement's effects by one path.
 * Declaration changes end in a fresh address pass over the declarations, statement changes in a
 * renumbering of the code addresses.
 */
#include "stl/S7LineEdits.h"

#include "stl/BlockSource.h"
#include "stl/Decoder.h"
#include "stl/Engine.h"
#include "stl/InstrTable.h"
#include "stl/LineAssembly.h"
#include "stl/LineTypes.h"
#include "stl/OpcodePatterns.h"
#include "stl/S7Blocks.h"
#include "stl/S7LineChecks.h"

#include <algorithm>
#include <cstring>

namespace tarlon::stl {

namespace {

// A CALL record (or a BLD of an odd number below 16), and the record of a
// multi-instance's CALL (a BLD 14 or 16 with its record behind it).
bool isBlockCall(const TextLine& line)
{
    // The mask 0xF1 keeps the high half and the lowest bit of the second byte, so 0x07 passes
    // while 0x08 and 0x11 do not. The length test keeps out a multi-instance BLD that has no call
    // record behind it yet.
    return line.code[0] == op::kBld
        && ((line.code[1] & 0xF1) == 0x01 || (op::callsMultiInstance(line.code[1]) && line.codeLength >= 5));
}

bool isObOrDb(const FormatContext& context)
{
    return context.key.type == 1 || context.key.type == 16;
}

int checkStatement(const FormatContext& context, LineList& list, TextLine& line)
{
    // An installed check gets an untouched copy as the stored line, because it may change the line
    // it is given. Without a hook the line is assembled directly.
    if (const LineCheck check = engine().hooks.lineCheck(14)) {
        TextLine stored = line;
        return check(context.document, list, line, stored, 0);
    }
    return AssembleLine(line, context.document);
}

// Index into the table of shiftBracketDepth: 0 opens, 1 closes, 2 does neither.
int bracketState(const TextLine& line)
{
    if (line.stmtFlags & StmtOpensBracket)
        return 0;
    if (line.stmtFlags & StmtClosesBracket)
        return 1;
    return 2;
}

// Numbers the networks anew and rewrites their headers.
void renumberNetworks(LineList& list)
{
    // Headers are counted in list order, so the numbers they carried before do not matter. Lines
    // in front of the first header still get network 1, and declaration lines keep theirs.
    uint16_t network = 0;
    for (TextLine& line : list) {
        if (IsNetworkLineType(line.lineType))
            ++network;
        if (!IsDeclarationPartLine(line))
            line.network = std::max<uint16_t>(network, 1);
    }
    // A second pass, so that every line already has its new number when the header texts are
    // written.
    for (TextLine& line : list)
        if (IsNetworkLineType(line.lineType))
            FormatNetworkLine(list, line);
}

int shiftBracketDepth(LineList& list, const TextLine& old, const TextLine& edited, LinePos position)
{
    // Rows are the edited state, columns the old one. A plain statement that becomes an opening
    // bracket gives row 0, column 2: +1. One that changes from closing to opening gives +2,
    // because the step down is lost and a step up is gained.
    static const int8_t kDelta[3][3] = { { 0, 2, 1 }, { -2, 0, -1 }, { -1, 1, 0 } };
    const int delta = kDelta[bracketState(edited)][bracketState(old)];
    if (delta == 0)
        return 0;
    // The edited line itself is left alone; only what follows is nested differently. A network
    // header at depth 0 ends the walk, since no bracket is open across it. A header inside an open
    // bracket is shifted along, without a depth column to rewrite.
    for (LinePos it = std::next(position); it != list.end(); ++it) {
        if (IsNetworkLineType(it->lineType)) {
            if (it->depth == 0)
                break;
            it->depth = int8_t(it->depth + delta);
            continue;
        }
        it->depth = int8_t(it->depth + delta);
        FormatDepthColumn(*it);
    }
    return 2;
}

// The call goes back to its base type, then the unbroken run of name and parameter lines behind it
// is erased. The first line of another type ends the run.
void removeCallParamLines(LineList& list, LinePos call)
{
    call->lineType = GetBaseLineType(call->lineType);
    LinePos it = std::next(call);
    while (it != list.end() && (IsCallNameLineType(it->lineType) || IsCallParamLineType(it->lineType)))
        it = list.erase(it);
}

int updateCallLines(const FormatContext& context, LineList& list, const TextLine& old, const TextLine& edited,
    LinePos position)
{
    const bool wasCall = isBlockCall(old);
    const bool isCall = isBlockCall(edited);
    if (!wasCall && !isCall)
        return 0;
    // Code bytes 2, 8 and 9 are unchanged: the parameter lines stay, and with them the actual
    // operands already typed in.
    if (wasCall && isCall && old.code[8] == edited.code[8] && old.code[9] == edited.code[9]
        && old.code[2] == edited.code[2])
        return 0;
    if (wasCall)
        removeCallParamLines(list, position);
    // The old call's lines are gone and nothing replaces them, but the list still has to be
    // redrawn.
    if (!isCall)
        return 5;
    *position = edited;
    // The edited line had to be stored first, because the called block is read from the line in
    // the list.
    return BuildS7CallParamLines(context, list, position) ? 5 : 0;
}

int updateNetworkEnd(const FormatContext& context, LineList& list, const TextLine& old, const TextLine& edited,
    LinePos position, S7EditObserver* observer)
{
    const bool ends = (edited.stmtFlags & StmtNetworkEnd) != 0;
    const bool ended = (old.stmtFlags & StmtNetworkEnd) != 0;
    // The edit adds a network end. The new header goes directly behind the statement, and its
    // number is provisional until renumberNetworks counts the headers. The documentation's
    // networks behind the edited one move up by one to stay with their code.
    if (ends && !ended) {
        TextLine* header = InsertNewLineAfter(list, position);
        header->lineType = GetNetworkLineType(edited.lineType);
        header->network = uint16_t(edited.network + 1);
        header->address = uint16_t(edited.address + edited.codeLength);
        header->depth = edited.depth;
        renumberNetworks(list);
        if (context.document)
            context.document->shiftDocumentationNetworks(context.key, edited.network, 1);
        return 5;
    }
    // The edit takes a network end away, so the two networks become one: the next header in the
    // list is the one to go.
    if (ended && !ends) {
        LinePos header = std::next(position);
        while (header != list.end() && !IsNetworkLineType(header->lineType))
            ++header;
        if (header == list.end())
            return 0;
        // The observer is told before the erase, while the header and its index in the list still
        // exist.
        if (observer)
            observer->networkHeaderRemoved(*header, size_t(std::distance(list.begin(), header)));
        // Read before the erase destroys the line; the documentation is shifted from this number
        // afterwards.
        const uint16_t removed = header->network;
        list.erase(header);
        renumberNetworks(list);
        if (context.document)
            context.document->shiftDocumentationNetworks(context.key, removed, -1);
        return 5;
    }
    return 0;
}

// A block end makes everything behind it unreachable to the listing, so those lines are erased and
// the remaining network headers are formatted again.
int truncateAfterBlockEnd(LineList& list, const TextLine& edited, LinePos position)
{
    if (!(edited.stmtFlags & StmtBlockEnd))
        return 0;
    list.erase(std::next(position), list.end());
    for (TextLine& line : list)
        if (IsNetworkLineType(line.lineType))
            FormatNetworkLine(list, line);
    return 5;
}

// Turns a line into an empty statement: code bytes 00 00 counting as length 1, and a colon at the
// start of field 1.
void newStatementText(TextLine& line, BlockSource* document)
{
    line.code[0] = 0;
    line.code[1] = 0;
    line.codeLength = 1;
    PutText(line, FieldStart(LtS7Statement, 1), ":");
    FormatStatementLine(line, document);
}

int appendLineOnEnter(const FormatContext& context, LineList& list, LinePos position, const TextLine& edited, int key)
{
    // Key 13 is Enter. Nothing is added behind a block end, where truncateAfterBlockEnd would cut
    // it off again.
    if (key != 13 || (edited.stmtFlags & StmtBlockEnd))
        return 0;
    // Behind the last line Enter adds a line whatever the setting says; further up it does so only
    // with enterNewLine on.
    const bool last = std::next(position) == list.end();
    if (!last && !engine().settings.enterNewLine)
        return 0;
    // The new line takes network, depth and type from the line as it still stands in the list,
    // before the edit is stored.
    const TextLine& old = *position;
    TextLine* line = InsertNewLineAfter(list, position);
    line->lineType = GetBaseLineType(old.lineType);
    line->network = old.network;
    line->depth = old.depth;
    line->address = uint16_t(old.address + old.codeLength);
    const int t = old.lineType;
    if (t == LtS7Statement || t == LtS7DeclOperand || t == LtS7Comment) {
        line->lineType = t == LtS7Comment ? LtS7Comment : LtS7Statement;
        if (line->lineType == LtS7Statement)
            newStatementText(*line, context.document);
        else
            PutText(*line, 0, "// ");
    } else if (t == LtS7HeadObDb || t == LtS7DeclObDb) {
        // A data block gets a static WORD with a start value of two zero bytes, complete as it
        // stands. An OB gets a temporary variable that has no type yet.
        line->lineType = LtS7DeclObDb;
        line->kind = context.key.type == 1 ? SectionStat : SectionTemp;
        if (context.key.type == 1) {
            line->kind |= kKindHasValue;
            line->paramType = S7Word;
            line->codeLength = 2;
        }
        FormatDeclLine(*line);
        ReaddressDeclarations(context, list, line);
    } else if (t == LtS7HeadFb || t == LtS7DeclFb) {
        line->lineType = LtS7DeclFb;
        line->kind = SectionIn;
        FormatDeclLine(*line);
        ReaddressDeclarations(context, list, line);
    }
    return 2;
}

// Gives the new line the place, network and depth of the current one, checks it there and rewrites
// the addresses once the check has passed. The line is taken by value, so the caller's buffer
// stays as it was.
int insertS7LineBefore(const FormatContext& context, LineList& list, TextLine& current, TextLine newLine)
{
    const LinePos at = FindLine(list, &current);
    if (at == list.end())
        return 1;
    newLine.lineType = GetBaseLineType(current.lineType);
    newLine.address = current.address;
    newLine.network = current.network;
    newLine.depth = current.depth;
    const int t = current.lineType;
    if (t == LtS7Statement || t == LtS7DeclOperand || t == LtS7Comment) {
        // A comment line does not pass its type on: what goes in before it is a statement.
        if (t == LtS7Comment)
            newLine.lineType = LtS7Statement;
        const LinePos inserted = list.insert(at, newLine);
        const int result = checkStatement(context, list, *inserted);
        if (result > 0) {
            FormatLine(list, *inserted, context);
            ReaddressDeclarations(context, list, &*inserted);
            RenumberS7Lines(list, UsesMc7Form(context.document));
        }
        return result;
    }
    // A network header closes the declaration part, so a line put before it becomes the last
    // declaration, in the layout of the block's type.
    if (t == LtS7DeclObDb || (IsNetworkLineType(t) && isObOrDb(context)) || t == LtS7HeadObDb)
        newLine.lineType = LtS7DeclObDb;
    else if (t == LtS7DeclFb || (IsNetworkLineType(t) && IsS7CodeBlockType(context.key.type)) || t == LtS7HeadFb)
        newLine.lineType = LtS7DeclFb;
    else
        return 1;
    const LinePos inserted = list.insert(at, newLine);
    const int result = CheckDeclarationLine(*inserted, context.key.type == 1, context.document);
    if (result > 0) {
        FormatDeclLine(*inserted);
        ReaddressDeclarations(context, list, &*inserted);
    }
    return result;
}

} // namespace

// Lays the code addresses anew from 0. Lengths count pairs of code bytes, as the separator 10 FF
// with its length of 1 shows. With lengths 1, 2 and 1 the statements stand at 0, 1 and 3.
void RenumberS7Lines(LineList& list, bool mc7)
{
    uint32_t address = 0;
    for (TextLine& line : list) {
        if (IsDeclarationPartLine(line))
            continue;
        // The MC7 form keeps the networks in its network table; a program
        // file has the separator statement in its code.
        if (line.lineType == LtS7Statement && line.codeLength < 2 && line.code[0] == 0x10 && line.code[1] == 0xFF)
            line.codeLength = mc7 ? 0 : 1;
        // A call parameter line keeps the formal parameter's declaration
        // address, where the call's expansion copies its actual operand.
        if (!IsCallParamLineType(line.lineType))
            line.address = uint16_t(address);
        // Lines of these types carry code and move the address on. A line of another type shares
        // the address of the code that follows it.
        const int t = line.lineType;
        if (t == 35 || t == 46 || t == 9 || t == 14 || t == 41 || t == 13 || t == 43 || t == 45)
            address += line.codeLength;
    }
}

// Recomputes the whole declaration part, since each address depends on the types and sections
// before it. A head line is stepped over, and the first line that is no declaration ends the pass.
// A null line is allowed and gives 0.
int ReaddressDeclarations(const FormatContext&, LineList& list, const TextLine* line)
{
    const bool declaration = line && line->lineType >= LtS7HeadObDb && line->lineType <= LtS7DeclFb;
    LinePos it = list.begin();
    if (it != list.end() && (it->lineType == LtS7HeadObDb || it->lineType == LtS7HeadFb))
        ++it;
    DeclAddressCounter counter;
    for (; it != list.end() && IsDeclarationLine(*it); ++it) {
        counter.next(*it);
        FormatDeclLine(*it);
    }
    return declaration ? 5 : 0;
}

int BuildS7CallParamLines(const FormatContext& context, LineList& list, LinePos call)
{
    BlockKey key = GetCalledBlockKey(*call);
    LineListPtr interface = S7InterfaceToLines(key, context.document, true);
    if (!interface)
        return 0;
    const bool pointers = call->code[1] == 1 || call->code[1] == 7;
    // A type that already is a call type stays; whatever is neither of the two S7 call types
    // becomes LtS7Call, because the parameter lines take their type from it.
    call->lineType = GetCallLineType(call->lineType) == call->lineType ? call->lineType : LtS7Call;
    if (call->lineType != LtS7Call && call->lineType != LtS7BlockCall)
        call->lineType = LtS7Call;
    LinePos at = call;
    // An array's element line and a structure's members are no parameters
    // of their own.
    const std::vector<bool> top = TopLevelDeclarations(*interface);
    // Counts declaration lines alone, as TopLevelDeclarations does. It has to advance before the
    // section is tested; otherwise a skipped static variable would shift the flags of the lines
    // after it.
    size_t k = 0;
    for (const TextLine& d : *interface) {
        const int section = d.kind & 7;
        if (!IsDeclarationLine(d) || !top[k++]
            || !(section == SectionIn || section == SectionOut || section == SectionInOut || section == SectionReturn))
            continue;
        TextLine* p = InsertNewLineAfter(list, at);
        // Moves on to the line just made, so the parameters stand in the order of the interface.
        ++at;
        p->lineType = GetCallParamLineType(call->lineType);
        p->kind = uint8_t(section | (pointers ? 0x80 : 0));
        p->paramType = d.paramType;
        // The formal parameter's own declaration address, which RenumberS7Lines leaves in place.
        SetDeclAddress(*p, DeclAddress(d));
        p->network = call->network;
        p->depth = call->depth;
        p->flags = LineFirstFlag;
        PutTextN(*p, 0, DeclName(d), 24);
        PutText(*p, 24, d.paramType == S7Pointer ? "P#" : "  :=   ");
    }
    return 1;
}

int InsertDeclarationLine(const FormatContext& context, LineList& list, TextLine& line, TextLine* buffer, bool useBuffer)
{
    if (!engine().settings.s7Mode)
        return 1;
    const int t = line.lineType;
    // Of the network headers only the first borders on the declarations; before a later one there
    // is nothing to declare.
    const bool firstHeader = IsNetworkLineType(t) && line.network == 1;
    if (!(t == LtS7Statement || t == LtS7Comment || t == LtS7DeclObDb || t == LtS7DeclFb || t == LtS7DeclOperand || firstHeader))
        return 1;
    TextLine fresh = useBuffer && buffer ? *buffer : NewClearedLine();
    return insertS7LineBefore(context, list, line, fresh);
}

// Lets through the line types that may be deleted; heads, network headers and parameter lines
// answer 1 and stay.
int RemoveDeclarationLine(const FormatContext& context, LineList& list, TextLine& line)
{
    const int t = line.lineType;
    if (t == LtS7Statement || t == LtS7Comment || t == LtS7DeclObDb || t == LtS7DeclFb || t == LtS7DeclOperand
        || t == LtS7Call || t == LtS7BlockCall)
        return DeleteDeclarationLine(context, list, line);
    return 1;
}

int DeleteDeclarationLine(const FormatContext& context, LineList& list, TextLine& line)
{
    const LinePos at = FindLine(list, &line);
    // The first line is the head and is never deleted, and a list of three lines or fewer is not
    // shortened.
    if (at == list.end() || at == list.begin() || list.size() <= 3)
        return 1;
    const int t = line.lineType;
    if (t == LtS7Statement || t == LtS7DeclOperand || t == LtS7Call || t == LtS7BlockCall) {
        // Undo the statement's effects on the list first: its bracket, its
        // parameter lines, the network header behind its network end.
        TextLine empty = line;
        empty.stmtFlags = 0;
        std::memset(empty.code, 0, sizeof empty.code);
        empty.codeLength = 0;
        // Key 0 keeps the commit from appending a line as Enter would.
        UpdateDeclarationLine(context, list, line, empty, 0);
    }
    // Looked up again, since the update may have erased or inserted lines around it.
    const LinePos position = FindLine(list, &line);
    if (position == list.end())
        return 1;
    list.erase(position);
    ReaddressDeclarations(context, list, nullptr);
    RenumberS7Lines(list, UsesMc7Form(context.document));
    return 1;
}

int UpdateDeclarationLine(const FormatContext& context, LineList& list, TextLine& old, TextLine& edited, int key,
    S7EditObserver* observer)
{
    const LinePos position = FindLine(list, &old);
    if (position == list.end())
        return 0;
    // Done before the edit's own consequences: parameter lines or a network header inserted later
    // go directly behind the statement and so stand before the new line, and a changed bracket
    // shifts the new line too.
    appendLineOnEnter(context, list, position, edited, key);
    // Declarations have no brackets, calls or networks. The line is stored, the addresses follow,
    // and the caller gets the line back with its new address.
    if (IsDeclarationPartLine(edited)) {
        *position = edited;
        const int r = ReaddressDeclarations(context, list, &*position);
        edited = *position;
        return r;
    }
    // A copy, because old is the list's own element and the steps below overwrite it.
    const TextLine before = old;
    int result = shiftBracketDepth(list, before, edited, position);
    // The first step that changes something decides the result, and the later ones are then
    // skipped. If none does, the result is 2 and the caret just moves on.
    if (result == 0) {
        result = updateCallLines(context, list, before, edited, position);
        if (result == 0)
            result = updateNetworkEnd(context, list, before, edited, position, observer);
        if (result == 0) {
            const int cut = truncateAfterBlockEnd(list, edited, position);
            if (cut != 0) {
                const TextLine keep = *position;
                *position = edited;
                position->lineType = keep.lineType == edited.lineType ? edited.lineType : position->lineType;
                return cut;
            }
            result = 2;
        }
    }
    // Read before the line is overwritten: building the parameter lines may have made this a call
    // line, while the edited copy still has the type it was typed with.
    const int type = position->lineType;
    *position = edited;
    if (IsCallLineType(type) && isBlockCall(edited))
        position->lineType = type;
    RenumberS7Lines(list, UsesMc7Form(context.document));
    // Hands the renumbered address and the final type back to the caller.
    edited = *position;
    return result;
}

} // namespace tarlon::stl
