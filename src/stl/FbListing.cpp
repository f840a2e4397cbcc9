/*
 * Turns the binary image of a function block into listing lines and gives its jumps readable
 * labels. FbBlockToLines runs the steps in order: name and parameters, decoded statements,
 * networks, comments, labels from the label block, jump operands, and last the removal of labels
 * no jump reached. Jump targets are found by address, in S5 by walking the network and in S7
 * mostly through an index of the list. The engine's labelMap remembers the targets found, so it
 * must be emptied between lists. GenerateLabels names targets that the label block leaves unnamed.
 */
#include "stl/FbListing.h"

#include "stl/BlockSource.h"
#include "stl/Engine.h"
#include "stl/Formatter.h"
#include "stl/InstrTable.h"
#include "stl/LineTypes.h"
#include "stl/Networks.h"
#include "stl/OpcodePatterns.h"
#include "stl/S7Blocks.h"
#include "stl/TextScan.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tarlon::stl {

namespace {

constexpr FbBlockKind kKinds[] = {
    { 8, 13, 65 },
    { 5, 10, 90 },
};

// Columns by which a statement comment moves right when symbol and absolute operand are both
// shown; MergeFbComments flags such lines LineShifted.
constexpr int kShift = 11;

bool isS7()
{
    return engine().settings.s7Mode;
}

// The instruction class bits of a line's statement, from the instruction
// table: in a graphic editor mode the line's class field holds the graphic
// element class instead.
uint32_t definedClass(const TextLine& line)
{
    // Only in the statement list editor does instrClass still hold the instruction class; in the
    // other modes the code is disassembled again.
    if (engine().settings.editorMode == 0)
        return line.instrClass;
    std::string text;
    uint16_t flags = 0;
    uint32_t cls = 0;
    // codeLength counts 16-bit words, so 3 words give 6 bytes, capped at the size of the code
    // array. A length of 0 still offers the first word. Code that can't be disassembled yields
    // class 0, so the line counts neither as a jump nor as a parameter operand.
    const size_t available = line.codeLength ? std::min<size_t>(size_t(line.codeLength) * 2, sizeof line.code) : 2;
    return DisassembleInstruction(std::span<const uint8_t>(line.code, available), text, flags, cls) ? cls : 0;
}

bool isJumpLine(const TextLine& line)
{
    // In S7 the class alone decides, whatever the line type; in S5 the line must also be of an FB
    // instruction type.
    return (IsFbInstructionLineType(line.lineType) || isS7()) && (definedClass(line) & ClassRelativeJump);
}

bool hasLabel(const TextLine& line)
{
    return line.label[0] != 0;
}

// Writes the label twice, into the field that searches compare and into the visible text. Shorter
// names are filled with blanks, \"M1\" becoming M, 1 and two blanks, because labels are always
// compared over four characters.
void setLabel(TextLine& line, std::string_view label)
{
    char l[4] = { ' ', ' ', ' ', ' ' };
    std::memcpy(l, label.data(), std::min<size_t>(4, label.size()));
    std::memcpy(line.label, l, 4);
    PutTextN(line, GetLabelCol(LtFbStatement), std::string_view(l, 4), 4);
}

// Zeroes the field and blanks the columns together; hasLabel looks only at the first byte, so a
// zero there means no label.
void clearLabel(TextLine& line)
{
    std::memset(line.label, 0, 4);
    BlankColumns(line, 0, 4);
}

std::string_view labelOf(const TextLine& line)
{
    return std::string_view(line.label, 4);
}

// The label M001 becomes the operand #M001 in S7 and =M001 in S5.
void writeJumpOperand(TextLine& jump, std::string_view label)
{
    const int col = GetOperandCol(jump.lineType);
    const std::string text = std::string(1, isS7() ? '#' : '=') + std::string(label);
    PutText(jump, col, text);
}

// The line that stands at a found position: past call name lines, network
// headers and (S7) network separators, on to the first statement.
LinePos settle(LineList& list, LinePos p)
{
    if (p == list.end())
        return p;
    const bool s7 = isS7();
    auto skipped = [&](const TextLine& l) {
        return IsCallNameLineType(l.lineType) || IsNetworkLineType(l.lineType)
            || (s7 && l.codeLength < 2 && op::matches(l.code, op::kNetworkEnd));
    };
    // This step leaves a skipped line even when it is itself of an instruction type, on which the
    // loop below would stop at once.
    if (skipped(*p))
        ++p;
    while (p != list.end() && !IsInstructionLineType(p->lineType))
        ++p;
    return p;
}

// Returns the line at the jump's address plus its displacement, both in words: a jump at 20 with
// -6 looks for 14. Where several lines share the address, the forward walk takes the first and the
// backward walk the last. An S5 search ends at the edge of the jump's network. list.end() means
// that no line stands there.
LinePos findTarget(LineList& list, LinePos jump, bool forward)
{
    const bool s7 = isS7();
    const int target = int(jump->address) + JumpDisplacement(*jump);
    const unsigned network = jump->network;
    // No S7 target: a network separator, and a call's parameter line, whose
    // address is its parameter's place in the declarations and not in the
    // code (a jump back over a call stopped at it, far from its target).
    auto skipped = [](const TextLine& l) {
        return (l.codeLength < 2 && op::matches(l.code, op::kNetworkEnd)) || IsCallParamLineType(l.lineType);
    };
    if (forward) {
        for (LinePos it = std::next(jump); it != list.end(); ++it) {
            if (!s7 && it->network != network)
                return list.end();
            if (s7 && skipped(*it))
                continue;
            if (int(it->address) == target)
                return settle(list, it);
        }
        return list.end();
    }
    // A displacement of 0 is a jump to itself; the walk below starts at the line before and would
    // miss it.
    if (s7 && int(jump->address) == target)
        return settle(list, jump);
    for (LinePos it = jump; it != list.begin();) {
        --it;
        if (!s7 && it->network != network)
            return list.end();
        if (s7 && skipped(*it))
            continue;
        if (int(it->address) == target)
            return settle(list, it);
        // Behind the target (into a statement of more words, or a line the
        // list folds): no line stands there, and a label on the one before
        // would move the jump.
        if (s7 && int(it->address) < target)
            return list.end();
    }
    return list.end();
}

// The target of a jump through the index of an S7 list, else by the walk.
LinePos targetOf(LineList& list, LinePos jump, bool forward, const S7JumpTargets* index)
{
    return index ? index->find(jump) : findTarget(list, jump, forward);
}

// Finds a jump's target through labelMap, keyed by target address, and searches the list only for
// an address not seen yet. The map holds positions in one list, so entries left from another list
// would be returned as targets here. Failed searches are not stored.
LinePos lookUp(LineList& list, LinePos jump, bool forward, const S7JumpTargets* index = nullptr)
{
    EngineContext& e = engine();
    const uint16_t target = uint16_t(int(jump->address) + JumpDisplacement(*jump));
    const auto cached = e.labelMap.find(target);
    if (cached != e.labelMap.end())
        return cached->second;
    LinePos found = targetOf(list, jump, forward, index);
    if (found == list.end())
        return found;
    // One call names the targets of all jumps in this network, in S7 of the whole block. This jump
    // is among them when it counts as a jump line, so the target then has its label before the
    // caller reads it.
    if (!hasLabel(*found))
        GenerateLabels(list, jump->network);
    e.labelMap[target] = found;
    return found;
}

// Reads the number of a generated label: M012 gives 12. Names of another form, such as LOOP or an
// M followed by blanks, give -1 and so don't affect the numbering in GenerateLabels.
int labelNumber(std::string_view label)
{
    if (label.size() < 4 || label[0] != 'M')
        return -1;
    int n = 0;
    for (int i = 1; i < 4; ++i) {
        if (label[size_t(i)] < '0' || label[size_t(i)] > '9')
            return -1;
        n = n * 10 + (label[size_t(i)] - '0');
    }
    return n;
}

// The remainder keeps the number within three digits, so that prefix and number fit the four label
// characters; 1003 becomes 3.
std::string numbered(char prefix, int n)
{
    return std::string(1, prefix) + formatDecimal(n % 1000, false, 3);
}

} // namespace

const FbBlockKind* FbBlockKindOf(uint8_t blockType)
{
    for (const FbBlockKind& k : kKinds)
        if (k.blockType == blockType)
            return &k;
    return nullptr;
}

// Distance in words from the jump's own address, negative for a jump back. S7 keeps it as a signed
// 16-bit value, high byte first: FF FA is -6. A jump list stores its entry count, so 3 entries
// give 3 * 2 + 2 = 8. S5 uses a signed byte, FB being -5; the two-word form 60 0C keeps it in its
// fourth byte and adds 1, so 5 gives 6.
int JumpDisplacement(const TextLine& line)
{
    if (isS7()) {
        int d = int16_t((line.code[2] << 8) | line.code[3]);
        if (line.code[0] == 0x70 && line.code[1] == 0x09)
            d = d * 2 + 2;
        return d;
    }
    if (line.code[0] == 0x60 && line.code[1] == 0x0C)
        return int8_t(line.code[3]) + 1;
    return int8_t(line.code[1]);
}

// The inverse of the S7 part of JumpDisplacement: a jump list with distance 8 stores 8 / 2 - 1 = 3
// entries, and -6 is written as FF FA.
void SetS7JumpDisplacement(TextLine& line, int displacement)
{
    // A jump list (SPL) counts its entries: the target lies behind them.
    if (line.code[0] == 0x70 && line.code[1] == 0x09)
        displacement = displacement / 2 - 1;
    line.code[2] = uint8_t(uint16_t(displacement) >> 8);
    line.code[3] = uint8_t(displacement);
}

LinePos FindJumpTargetForward(LineList& list, LinePos jump)
{
    return findTarget(list, jump, true);
}

LinePos FindJumpTargetBackward(LineList& list, LinePos jump)
{
    return findTarget(list, jump, false);
}

// Indexes an S7 list by address so that each jump needs no walk of its own. It keeps positions in
// the list, so it must be rebuilt once lines are removed or addresses change.
S7JumpTargets::S7JumpTargets(LineList& list)
    : m_list(list)
{
    // The lines findTarget looks at: no separator, no call parameter line,
    // nothing of the declaration part.
    LinePos it = list.begin();
    // Declaration lines are left out, so that their addresses can't be mistaken for code
    // addresses.
    while (it != list.end() && IsDeclarationPartLine(*it))
        ++it;
    for (; it != list.end(); ++it) {
        if ((it->codeLength < 2 && op::matches(it->code, op::kNetworkEnd)) || IsCallParamLineType(it->lineType))
            continue;
        // emplace keeps the first line of an address and the assignment below the last, the same
        // lines that findTarget meets walking forward and backward.
        m_first.emplace(int(it->address), it);
        m_last[int(it->address)] = it;
    }
}

// If two lines stand at address 10, a forward jump gets the first and a backward jump the second.
// The condition below holds only for displacement 0, where the jump is its own target.
LinePos S7JumpTargets::find(LinePos jump) const
{
    const int displacement = JumpDisplacement(*jump);
    const int target = int(jump->address) + displacement;
    if (displacement <= 0 && target == int(jump->address))
        return settle(m_list, jump);
    const auto& index = displacement > 0 ? m_first : m_last;
    const auto found = index.find(target);
    return found == index.end() ? m_list.end() : settle(m_list, found->second);
}

LinePos LookUpJumpTargetForward(LineList& list, LinePos jump)
{
    return lookUp(list, jump, true);
}

LinePos LookUpJumpTargetBackward(LineList& list, LinePos jump)
{
    return lookUp(list, jump, false);
}

// Puts the name line at the head and one line per formal parameter at the tail. The image has the
// block name at byte 12 and 6-byte parameter entries from byte 20. An image too short or without a
// declaration part still gets a name line, with NONAMEFB and a header that declares no parameters.
int FbParamsToLines(std::span<const uint8_t> image, LineList& list)
{
    const bool hasPart = image.size() >= 20 && image[10] == 0x2D && image[11] > 4;
    TextLine* name = AddNewLineHead(list);
    name->lineType = LtFbName;
    name->codeLength = 5;
    const int nameCol = GetOpCol(LtFbName);
    if (!hasPart) {
        PutText(*name, nameCol, "NONAMEFB");
        name->code[0] = 0x2D;
        name->code[1] = 0x05;
        return 1;
    }
    name->code[0] = image[10];
    name->code[1] = image[11];
    PutTextN(*name, nameCol, std::string_view(reinterpret_cast<const char*>(image.data() + 12), 8), 8);
    const int n = int8_t(image[11]);
    // The length byte counts words, 5 of them for the name part and 3 for each parameter: 11 words
    // give (22 - 10) / 6 = 2 parameters, at addresses 5 and 8. The next line limits the count to
    // the entries the image really holds.
    int count = (n * 2 - 10) / 6;
    count = std::min<int>(count, int((image.size() - 20) / 6));
    for (int k = 0; k < count; ++k) {
        const uint8_t* entry = image.data() + 20 + size_t(k) * 6;
        TextLine* line = AddNewLineTail(list);
        line->address = uint16_t(3 * k + 5);
        line->codeLength = 3;
        line->kind = entry[0];
        line->paramType = entry[1];
        line->lineType = (entry[0] == 2 || entry[0] == 8) ? LtFbParamEA : entry[0] == 4 ? LtFbParamD : LtFbParamBTZ;
        char chars[4];
        // Zero bytes in a name become blanks, so the name fills its four columns.
        for (int i = 0; i < 4; ++i)
            chars[i] = entry[2 + i] ? char(entry[2 + i]) : ' ';
        PutTextN(*line, GetParamNameCol(line->lineType), std::string_view(chars, 4), 4);
    }
    return 1;
}

// Walks lines and comment records side by side; both must be in ascending order, as a record
// passed over is never looked at again. It needs the network lines of SplitIntoNetworks. Returns 0
// when the records ran past their image, otherwise 1, also without a comment block.
int MergeFbComments(BlockImage image, LineList& list)
{
    if (!image)
        return 1;
    CommentRecords records(*image);
    const bool shifted = engine().settings.symbolAndAbsolute();
    const int shift = shifted ? kShift : 0;
    // A leading record with key 0 belongs to no network of the list, so it is dropped with the
    // statement comments behind it.
    if (!records.atEnd() && !records.isStatement() && records.key() == 0) {
        records.consume();
        while (!records.atEnd() && records.isStatement())
            records.consume();
    }
    unsigned position = 0;
    for (TextLine& line : list) {
        if (records.atEnd())
            break;
        if (IsNetworkLineType(line.lineType)) {
            position = 1;
            // Statement comments left over from the network before are dropped here; otherwise
            // they would block the text of this network.
            while (!records.atEnd() && records.isStatement())
                records.consume();
            if (!records.atEnd() && !records.isStatement() && records.key() == line.network) {
                PutTextN(line, GetCommentCol(line.lineType), records.text(), 32);
                records.consume();
            }
            continue;
        }
        // A record is due once its key is 0 or no higher than the line's position in the network.
        // On a parameter declaration line it is used up without being shown, which keeps the later
        // records in step.
        if (records.byte1Set() && (records.key() == 0 || records.key() <= position)) {
            if (!IsFbParamDeclLineType(line.lineType)) {
                PutTextN(line, GetCommentCol(line.lineType) + shift, records.text(), 32);
                if (shifted)
                    line.flags |= LineShifted;
            }
            records.consume();
        }
        // The name line of network 1 counts as two positions: it stands at 1 and the line behind
        // it at 3, so a record with key 2 or 3 lands on that following line.
        if (line.lineType == LtFbName && line.network == 1)
            ++position;
        ++position;
    }
    return records.overran() ? 0 : 1;
}

void MarkParameterOperandLines(LineList& list)
{
    for (TextLine& line : list) {
        if ((line.lineType != LtFbStatement && line.lineType != LtS7Statement)
            || !(definedClass(line) & ClassBlockParameter))
            continue;
        if (line.lineType == LtFbStatement)
            line.lineType = LtFbParamOperand;
        else if (line.lineType == LtS7Statement)
            line.lineType = LtS7DeclOperand;
    }
}

// Gives the lines the names stored in the label block. Without such a block all labels are
// generated. Lines and entries are matched in a single pass, which relies on both being in
// ascending address order.
void ApplyLabelTable(BlockImage image, LineList& list)
{
    if (!image) {
        GenerateLabels(list, 0xFFFF);
        return;
    }
    const std::span<const uint8_t> labels = *image;
    // Bytes 6 and 7 hold the length in words, high byte first: 9 words are 18 bytes, or 3 entries
    // of four name characters and an address, low byte first. The count is then limited to what
    // the block holds behind its 8-byte head.
    size_t entries = labels.size() >= 8 ? size_t((labels[6] << 8) | labels[7]) * 2 / 6 : 0;
    entries = std::min(entries, labels.size() >= 8 ? (labels.size() - 8) / 6 : 0);
    size_t k = 0;
    auto entryAddress = [&](size_t i) {
        const uint8_t* e = labels.data() + 8 + i * 6;
        return unsigned(e[4] | (e[5] << 8));
    };
    for (TextLine& line : list) {
        if (k >= entries)
            break;
        const int t = line.lineType;
        if (!(IsFbInstructionLineType(t) || t == LtS7Statement || t == LtS7Call || t == LtS7BlockCall))
            continue;
        // Addresses in the table are 5 higher than those of the lines: the line at 12 takes the
        // entry for 17.
        const unsigned address = unsigned(line.address) + 5;
        // An entry that no line takes is passed over, so that it does not
        // hold back the names of the labels behind it.
        while (k < entries && entryAddress(k) < address)
            ++k;
        if (k < entries && entryAddress(k) == address) {
            setLabel(line, std::string_view(reinterpret_cast<const char*>(labels.data() + 8 + k * 6), 4));
            ++k;
        }
    }
}

namespace {

// The lines that carry each label, where a new label must be unique: S7
// labels through the block, S5 labels within their network. Built at the
// first new label, it follows the labels given and cleared from then on.
class LabelHolders
{
public:
    LabelHolders(LineList& list, bool s7) : m_s7(s7)
    {
        for (TextLine& line : list)
            if (hasLabel(line))
                m_holders[keyOf(line.network, labelOf(line))].push_back(&line);
    }

    // `label` goes to `target` and leaves every other line of its range.
    void give(TextLine& target, std::string_view label)
    {
        std::vector<TextLine*>& holders = m_holders[keyOf(target.network, label)];
        // A line given a new label stays recorded under its old one, so the label it carries now
        // is tested before it is cleared.
        for (TextLine* other : holders)
            if (other != &target && hasLabel(*other) && labelOf(*other) == label)
                clearLabel(*other);
        holders.assign(1, &target);
        setLabel(target, label);
    }

private:
    // The network goes into the upper 32 bits and the label's four bytes into the lower. M001 in
    // networks 2 and 3 thus makes two keys in S5 but one in S7, where the network is left out.
    uint64_t keyOf(unsigned network, std::string_view label) const
    {
        uint32_t bytes = 0;
        std::memcpy(&bytes, label.data(), std::min<size_t>(4, label.size()));
        return (m_s7 ? 0 : uint64_t(network) << 32) | bytes;
    }

    bool m_s7;
    std::unordered_map<uint64_t, std::vector<TextLine*>> m_holders;
};

} // namespace

// Writes a label operand into every jump it visits and names targets that have none. The network
// 0xFFFF stands for the whole list; another number limits an S5 run to that network, while an S7
// run covers the block in either case. Labels already present are kept.
void GenerateLabels(LineList& list, unsigned network)
{
    const bool s7 = isS7();
    const bool single = network != 0xFFFF;
    int counter = 1;
    LinePos start = list.begin();
    if (single && !s7) {
        for (LinePos it = list.begin(); it != list.end(); ++it) {
            if (IsCodeAreaLineType(it->lineType) && it->network == network) {
                start = it;
                break;
            }
        }
    }
    auto highest = [&](unsigned net) {
        int top = 0;
        for (const TextLine& line : list)
            if ((s7 || line.network == net) && hasLabel(line))
                top = std::max(top, labelNumber(labelOf(line)));
        return top;
    };
    // Numbering goes on above the highest generated label, so with M003 present the next number is
    // 4. A run over the whole list starts at 1 instead, and in S5 again at each network.
    if (single)
        counter = highest(network) + 1;
    std::optional<S7JumpTargets> index; // no line moves here
    std::optional<LabelHolders> holders;
    for (LinePos it = start; it != list.end(); ++it) {
        TextLine& line = *it;
        if (IsNetworkLineType(line.lineType) && !s7) {
            // Networks stand in ascending order, so a higher number means the wanted one is
            // finished.
            if (single && line.network > network)
                break;
            if (!single)
                counter = 1;
            continue;
        }
        if (!isJumpLine(line))
            continue;
        if (s7 && !index)
            index.emplace(list);
        LinePos target = targetOf(list, it, JumpDisplacement(line) > 0, index ? &*index : nullptr);
        std::string label;
        if (target == list.end()) {
            // A jump whose target has no line gets a name with a question mark. It draws on the
            // same counter: if it takes 1, the next new label gets 2.
            label = numbered('?', counter++);
        } else if (!hasLabel(*target)) {
            label = numbered('M', counter++);
            // S5 labels are numbered per network and need to be unique only
            // there; S7 labels count through the block.
            if (!holders)
                holders.emplace(list, s7);
            holders->give(*target, label);
        } else {
            label = std::string(labelOf(*target));
        }
        writeJumpOperand(line, label);
        if (target != list.end()) {
            setLabel(*target, label);
            target->flags |= LineJumpTarget;
        }
        line.lineType = LtFbJump;
    }
}

// Writes the target's label into each jump and marks the target line as used. Labels of the label
// block should be in place before, since lookUp generates a name for a target without one.
void ResolveJumps(LineList& list)
{
    // Labels are given, no line moves: an S7 list's targets come from one
    // index of its addresses.
    std::optional<S7JumpTargets> index;
    if (isS7())
        index.emplace(list);
    for (LinePos it = list.begin(); it != list.end(); ++it) {
        if (!isJumpLine(*it))
            continue;
        const bool forward = JumpDisplacement(*it) > 0;
        LinePos target = lookUp(list, it, forward, index ? &*index : nullptr);
        // Without a target this pass leaves the jump's type and operand as they are.
        if (target == list.end())
            continue;
        // A jump with a label operand is a line of type 13 in both modes.
        it->lineType = LtFbJump;
        writeJumpOperand(*it, labelOf(*target));
        target->flags |= LineJumpTarget;
    }
}

// Relies on the LineJumpTarget flags, so the jumps must be resolved first; before that, labels
// still in use would be cleared too. With spmDelete off every label stays.
void DropUnusedLabels(LineList& list)
{
    if (!engine().settings.spmDelete)
        return;
    for (TextLine& line : list)
        if (hasLabel(line) && !(line.flags & LineJumpTarget))
            clearLabel(line);
}

// Returns null for a type that is no function block, a missing document or block, or code that
// can't be decoded; only the last sets listingStatus to 1.
LineListPtr FbBlockToLines(BlockKey& key, BlockSource* document, bool withoutComments)
{
    const FbBlockKind* kind = FbBlockKindOf(key.type);
    if (!kind || !document)
        return nullptr;
    BlockImage image = document->blockData(key);
    if (!image)
        return nullptr;
    BlockKey labelKey = key;
    labelKey.type = kind->labelType;
    // A missing label block is no error: ApplyLabelTable gets no image and generates the labels.
    const BlockImage labels = document->hasBlock(labelKey) ? document->blockData(labelKey) : std::nullopt;
    BlockKey commentKey = key;
    commentKey.type = kind->commentType;
    const BlockImage comments
        = !withoutComments && document->hasBlock(commentKey) ? document->blockData(commentKey) : std::nullopt;

    auto list = std::make_unique<LineList>();
    FbParamsToLines(*image, *list);
    if (DecodeStatementList(LtFbStatement, *image, *list, document) == 0) {
        engine().listingStatus = 1;
        return nullptr;
    }
    SplitIntoNetworks(LtFbStatement, *list);
    MergeFbComments(comments, *list);
    MarkParameterOperandLines(*list);
    // Positions from an earlier listing would lead the jumps into another list.
    engine().labelMap.clear();
    ApplyLabelTable(labels, *list);
    ResolveJumps(*list);
    DropUnusedLabels(*list);
    // The map's positions point into this list, which now passes to the caller and may change or
    // go.
    engine().labelMap.clear();
    document->blockLibrary(key, key.libNumber, key.libFlags);
    StoreLibraryInHeadLine(*list, key);
    FormatLineList(*list, document, key);
    return list;
}

// Builds the lines of an empty block: the header of network 1 and a name line whose 5-word code
// declares no parameters. The caller's key is changed too, as its library flags are set before
// they go into the head line.
LineListPtr NewFbLines(BlockKey& key, BlockSource* document)
{
    auto list = std::make_unique<LineList>();
    TextLine* header = AddNewLineTail(*list);
    header->lineType = LtFbNetwork;
    header->network = 1;
    TextLine* name = AddNewLineTail(*list);
    name->lineType = LtFbName;
    name->network = 1;
    name->codeLength = 5;
    name->code[0] = 0x2D;
    name->code[1] = 0x05;
    key.libFlags = 0x84;
    StoreLibraryInHeadLine(*list, key);
    FormatLineList(*list, document, key);
    return list;
}

} // namespace tarlon::stl
