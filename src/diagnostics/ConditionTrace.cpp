// The condition trace: from an operand and its wanted state to the writers
// of the operand, the conditions that keep each writer from giving that
// state, and on to the operands those conditions scan.

#include "diagnostics/Diagnosis.h"

#include "blocks/Block.h"
#include "blocks/BlockNames.h"
#include "diagnostics/Mc5Patterns.h"

#include <algorithm>

namespace tarlon::diagnostics {

namespace {

// The wanted state is stored unchanged in the flags of a condition and later tested there with
// node_flag::kWantsOne, so this value has to be that flag's bit.
constexpr uint16_t kWantOne = 4;
constexpr uint16_t kWantZero = 0;
constexpr uint16_t kStopsBehindCall = 0x17D9;
constexpr char kAreaLetters[] = " EAMTZDS";

const Mc5Pattern* entryOf(uint16_t word, uint16_t range)
{
    // The same word can have an entry in one range and none in another, so callers choose the
    // range for the role they ask about and must expect null.
    const uint16_t e = FindOpEntry(word, range);
    return e == kNoEntry ? nullptr : &Mc5Patterns()[e];
}

bool sameInstruction(const DiagNode& a, const DiagNode& b)
{
    // Only the place counts, not flags, level or value: an instruction enters a list once, even if
    // it is reached again with the opposite wanted state.
    return a.blockType == b.blockType && a.blockNumber == b.blockNumber && a.position == b.position;
}

bool contains(const NodeList& list, const DiagNode& node)
{
    return std::any_of(list.begin(), list.end(), [&](const DiagNode& n) { return sameInstruction(n, node); });
}

// Every node of more that the list does not hold yet, behind the list.
void mergeUnique(NodeList& list, NodeList more)
{
    // The list is searched again after each addition, so duplicates within more are dropped too.
    for (DiagNode& node : more)
        if (!contains(list, node))
            list.push_back(node);
}

char areaLetter(uint16_t a)
{
    // The sizeof counts the closing zero of the literal, hence the minus one: areas 0 to 7 have a
    // letter, 8 and above give a blank.
    return a < sizeof kAreaLetters - 1 ? kAreaLetters[a] : ' ';
}

char sizeLetter(uint16_t size)
{
    if (size == size_class::kWord)
        return 'W';
    if (size == size_class::kByte)
        return 'B';
    if (size == size_class::kDouble)
        return 'D';
    return ' ';
}

bool wordBit(uint16_t word, unsigned bit)
{
    // A bit number above 15 reads as 0; without the check the shift could exceed the width of the
    // type.
    return bit < 16 && ((word >> bit) & 1) != 0;
}

} // namespace

// Takes German and international letters alike. "E4.3" and "I4.3" both give kind 0x41, byte 4 and
// bit 3. An empty text changes nothing, and an unknown first letter leaves the kind as it was
// while the numbers are still read.
void ParseDiagOperand(DiagOperand& operand, std::string_view text)
{
    if (text.empty())
        return;
    switch (text[0]) {
    case 'A':
    case 'Q': operand.kind = 0x42; break;
    case 'C':
    case 'Z': operand.kind = 0x45; break;
    case 'E':
    case 'I': operand.kind = 0x41; break;
    case 'F':
    case 'M':
    case 'O': operand.kind = 0x43; break;
    case 'T': operand.kind = 0x44; break;
    default: break;
    }
    // Reads digits up to the first other character and gives 0 if there are none. The limit on n
    // ends the loop at 999999 at the latest, so a long row of digits cannot overflow.
    auto numberAt = [&text](size_t at) {
        unsigned n = 0;
        for (size_t i = at; i < text.size() && text[i] >= '0' && text[i] <= '9' && n < 100000; ++i)
            n = n * 10 + unsigned(text[i] - '0');
        return n;
    };
    operand.byte = uint16_t(numberAt(1));
    operand.bit = 0;
    if (const size_t dot = text.find('.'); dot != std::string_view::npos)
        operand.bit = uint8_t(numberAt(dot + 1));
    if (const size_t comma = text.find(','); comma != std::string_view::npos)
        operand.bit = uint8_t(numberAt(comma + 1));
}

// Builds, for each table entry of the operand's area, the instruction word that would write this
// operand, and searches the program for it. Whether a writer can give the wanted state is decided
// later, in TraceOperand.
NodeList CDiagnosis::CollectWriters(const DiagOperand& op)
{
    NodeList writers;
    const uint16_t wantedArea = AreaOf(op.kind);
    // No operand byte of the program lies beyond the first code byte's
    // reach; a larger number has no writers.
    if (op.byte > 0xFF)
        return writers;
    const auto& table = Mc5Patterns();
    for (size_t e = 60; e < table.size(); ++e) {
        const Mc5Pattern& entry = table[e];
        if (AreaOf(entry.kind) != wantedArea)
            continue;
        const bool bitKind = SizeClassOf(entry.kind) == size_class::kBit;
        // The byte number goes into the low byte and the bit number into the low three bits of the
        // high byte: byte 4, bit 3 adds 0x0304 to the pattern.
        uint16_t code = uint16_t(entry.pattern | op.byte);
        if (bitKind)
            code = uint16_t(code | ((op.bit & 7) << 8));
        // For a word that starts at the operand byte, this byte is the high one, so its bit 3 is
        // bit 11 of the written value.
        NodeList found = FindInstructions(code, false, uint8_t(bitKind ? op.bit : op.bit + 8));
        writers.insert(writers.end(), found.begin(), found.end());
        if (SizeClassOf(entry.kind) == size_class::kWord) {
            // The word that holds the operand byte as its low byte.
            found = FindInstructions(uint16_t(entry.pattern | uint16_t(op.byte - 1)), false, op.bit);
            writers.insert(writers.end(), found.begin(), found.end());
        }
    }
    return writers;
}

// Walks back from the writer to where its logic chain starts, then forward again, collecting the
// scans whose operand state works against the wanted result. The limits from and to are
// instruction indexes, with to exclusive; 0xFFFF means up to the node itself. Brackets are handled
// by a recursive call on their content. Unreadable block code gives an empty list.
NodeList CDiagnosis::FindLogicConditions(const DiagNode& node, uint16_t wanted, int from, int to)
{
    NodeList result;
    const std::optional<std::vector<uint16_t>> code = codeOf(node.blockType, node.blockNumber, false);
    if (!code)
        return result;
    const std::vector<uint16_t> index = BuildInstructionIndex(*code, node.blockType);
    const int count = int(index.size());
    const int end = std::min<int>(IndexOfPosition(index, node.position), to);
    const Block* block = blockOf(node.blockType, node.blockNumber);
    const uint16_t plcAddress = block ? block->plcAddress : 0;
    auto word = [&](int i) { return (*code)[index[size_t(i)]]; };
    const bool nodeWantsOne = (node.flags & node_flag::kWantsOne) != 0;

    // Back to the start of the chain that decides the node.
    int i = end - 1;
    // The walk does not pass from, which keeps a recursive call inside its bracket.
    while (i > from) {
        const Mc5Pattern* e = entryOf(word(i), op_range::kAll);
        if (!e) {
            --i;
            continue;
        }
        // A call ends the walk. The parameter jump behind it, if there is one, is stepped over to
        // look at the next real instruction, which decides whether the forward pass begins at the
        // call or behind it.
        if (e->flags & op_flag::kBlockCall) {
            int behind = i + 1;
            if (i != 0 && behind < count && IsParameterJump(word(behind), word(i)))
                ++behind;
            const Mc5Pattern* next = behind < count ? entryOf(word(behind), op_range::kAll) : nullptr;
            if (!next || (next->flags & kStopsBehindCall))
                ++i;
            break;
        }
        // A bracket is skipped as a whole: depth rises at each closing bracket and is back at 0 on
        // the opening one that matches. Two nested brackets give 1, 2, 1, 0.
        if (e->flags & op_flag::kCloseBracket) {
            int depth = 0;
            while (i > from) {
                if (const Mc5Pattern* b = entryOf(word(i), op_range::kBrackets)) {
                    if (b->flags & op_flag::kCloseBracket)
                        ++depth;
                    if (b->flags & op_flag::kOpenBracket)
                        --depth;
                }
                if (depth == 0)
                    break;
                --i;
            }
        } else {
            const uint16_t status = ReadInstructionStatus(node, index[size_t(i)], 1);
            // With bit 0 set, the chain begins behind this instruction, so i moves one forward
            // again.
            if (status & 1) {
                ++i;
                break;
            }
            // The result already had the state the node wants here, so what spoiled it can only
            // follow; earlier scans need no look.
            if (((status & 2) != 0) == nodeWantsOne)
                break;
        }
        --i;
    }
    // For a node at index 0 the walk starts at -1, which must not be used as an index.
    i = std::max(i, 0);

    // Forward over the chain: the scans that do not give the wanted result.
    while (i < end) {
        const Mc5Pattern* e = entryOf(word(i), op_range::kReading);
        if (!e) {
            ++i;
            continue;
        }
        // Finds the matching closing bracket. If end comes first, j equals end, while examined
        // stays on the last instruction inside the range, so the status is read from there.
        if (e->flags & op_flag::kOpenBracket) {
            int depth = 0;
            int j = i;
            int examined = i;
            while (j < end) {
                examined = j;
                if (const Mc5Pattern* b = entryOf(word(j), op_range::kBrackets)) {
                    if (b->flags & op_flag::kCloseBracket)
                        --depth;
                    if (b->flags & op_flag::kOpenBracket)
                        ++depth;
                }
                if (depth == 0)
                    break;
                ++j;
            }
            const uint16_t status = ReadInstructionStatus(node, index[size_t(examined)], 1);
            const bool one = (status & 2) != 0;
            // Only a bracket whose own result is wrong is opened up; one that already gives the
            // wanted state cannot be the cause.
            if ((one && wanted == kWantZero) || (!one && wanted == kWantOne)) {
                NodeList inner = FindLogicConditions(node, wanted, i + 1, j);
                result.insert(result.end(), inner.begin(), inner.end());
            }
            i = j;
        } else {
            const uint16_t value = ReadInstructionStatus(node, index[size_t(i)], 2);
            const unsigned bit = (word(i) >> 8) & 7;
            uint16_t w = wanted;
            // A negated scan gives 1 when its operand is 0, so a wanted 1 asks for an operand of
            // 0, and the scan is collected if the bit is set.
            if (e->flags & op_flag::kNegated)
                w = w == kWantOne ? kWantZero : kWantOne;
            const bool set = wordBit(value, bit);
            if ((!set && w == kWantOne) || (set && w == kWantZero)) {
                DiagNode condition = nodeAt(*code, index[size_t(i)], node.blockType, node.blockNumber, plcAddress);
                // Replaces the flags as a whole, so the condition starts out neither visited nor
                // expanded.
                condition.flags = w;
                condition.value = uint8_t(bit);
                // Scans go to the front and bracket contents to the end, so the result is not in
                // program order.
                result.insert(result.begin(), condition);
            }
        }
        ++i;
    }
    return result;
}

// The counterpart of FindLogicConditions for writers of more than one bit: looks for the
// instruction that put the value into the accumulator. It returns one node at most, and none when
// the written bit already has the wanted state.
NodeList CDiagnosis::FindLoadConditions(const DiagNode& node, uint16_t wanted, int from, int to)
{
    NodeList result;
    const std::optional<std::vector<uint16_t>> code = codeOf(node.blockType, node.blockNumber, true);
    if (!code)
        return result;
    const std::vector<uint16_t> index = BuildInstructionIndex(*code, node.blockType);
    const int end = std::min<int>(IndexOfPosition(index, node.position), to);
    if (end >= int(index.size()))
        return result;
    const uint16_t value = ReadInstructionStatus(node, index[size_t(end)], 2);
    // node.value is the number of the bit in the written value that the trace is about.
    if (wordBit(value, node.value) == (wanted == kWantOne))
        return result;

    int i = end - 1;
    const uint16_t suppliers = op_flag::kLoad | op_flag::kAccuOperation | op_flag::kBlockCall;
    // Calls count as suppliers because the called block may have left the value. The loop also
    // ends on from without having tested that instruction, so the flags are checked once more
    // below.
    while (i > from) {
        const Mc5Pattern* e = entryOf((*code)[index[size_t(i)]], op_range::kAll);
        if (e && (e->flags & suppliers))
            break;
        --i;
    }
    if (i < 0)
        return result;
    const Mc5Pattern* e = entryOf((*code)[index[size_t(i)]], op_range::kAll);
    if (!e || !(e->flags & suppliers))
        return result;
    const Block* block = blockOf(node.blockType, node.blockNumber);
    DiagNode supplier
        = nodeAt(*code, index[size_t(i)], node.blockType, node.blockNumber, block ? block->plcAddress : 0);
    // The wanted state and the bit number pass to the supplier unchanged, so TraceOperand can go
    // on asking about the same bit of a loaded operand.
    supplier.flags = wanted;
    supplier.value = node.value;
    if (e->flags & op_flag::kLoad) {
        const uint16_t mode = AreaOf(e->kind) == area::kConstant ? 3 : 2;
        supplier.status1 = ReadInstructionStatus(supplier, supplier.position, mode);
    } else {
        supplier.status1 = ReadInstructionStatus(supplier, supplier.position, 3);
        supplier.status2 = ReadInstructionStatus(supplier, supplier.position, 4);
    }
    result.push_back(supplier);
    return result;
}

// Works in steps of two levels: writers of the operand at level, their conditions at level + 1,
// and the writers of the operands scanned there at level + 2 by recursion. It returns true only if
// it added a writer. A writer already in m_conditions is not added again, which ends the recursion
// when operands depend on each other in a circle.
bool CDiagnosis::TraceOperand(const DiagOperand& op, uint16_t level)
{
    const bool wantsOne = (op.kind & kWantsOneKind) != 0;
    bool added = false;
    for (DiagNode& w : CollectWriters(op)) {
        const Mc5Pattern* e = entryOf(w.code[0], op_range::kWriting);
        // kAssigns serves as a mask over the set and reset bits. An assignment matters for either
        // wanted state, a set only for 1 and a reset only for 0.
        const uint16_t does = e ? (e->flags & op_flag::kAssigns) : 0;
        const bool relevant = does == op_flag::kAssigns || (wantsOne && (does & op_flag::kSets))
            || (!wantsOne && (does & op_flag::kResets));
        // Tested before relevance, so a writer in a block without status is noted in
        // m_unobservable even if it could not give the wanted state.
        if (!ProbeBlockStatus(w.blockType, w.blockNumber)) {
            if (!contains(m_unobservable, w))
                m_unobservable.insert(m_unobservable.begin(), w);
            continue;
        }
        if (!relevant || contains(m_conditions, w))
            continue;
        w.seq = m_sequence++;
        w.level = level;
        w.flags = wantsOne ? node_flag::kWantsOne : 0;
        m_conditions.insert(m_conditions.begin(), w);
        added = true;
    }
    if (!added)
        return false;

    // The writers of this level: the conditions behind each.
    for (size_t k = 0; k < m_conditions.size(); ++k) {
        // Writers of other operands can share this level; kVisited keeps them from being expanded
        // twice.
        if ((m_conditions[k].flags & node_flag::kVisited) || m_conditions[k].level != level)
            continue;
        m_conditions[k].flags |= node_flag::kVisited;
        const DiagNode w = m_conditions[k];
        const Mc5Pattern* e = entryOf(w.code[0], op_range::kWriting);
        if (!e)
            continue;
        const bool bitKind = SizeClassOf(e->kind) == size_class::kBit;
        NodeList found;
        uint16_t wanted = 0;
        bool look = false;
        if ((e->flags & op_flag::kSets) && (w.flags & node_flag::kWantsOne)) {
            wanted = kWantOne;
            look = true;
        } else if ((e->flags & op_flag::kResets) && !(w.flags & node_flag::kWantsOne)) {
            wanted = kWantZero;
            look = true;
        }
        // A bit writer depends on the logic chain before it, a byte or word writer on the value
        // loaded before it.
        if (look)
            found = bitKind ? FindLogicConditions(w, wanted, 0, 0xFFFF) : FindLoadConditions(w, wanted, 0, 0xFFFF);
        if (found.empty())
            continue;
        for (DiagNode& c : found) {
            c.level = uint16_t(level + 1);
            c.seq = m_sequence++;
        }
        // Appends behind the list, so k still points to the same writer on the next line.
        mergeUnique(m_conditions, std::move(found));
        m_conditions[k].flags |= node_flag::kExpanded;
    }

    // The conditions of this level: the operands they scan, traced in turn.
    for (size_t k = 0; k < m_conditions.size(); ++k) {
        // A copy, because the recursion below inserts at the front of m_conditions. That moves
        // entries only towards the end, so none is passed over, and those met a second time are
        // skipped by kVisited.
        const DiagNode c = m_conditions[k];
        if ((c.flags & (node_flag::kVisited | node_flag::kExpanded)) || c.level != level + 1)
            continue;
        m_conditions[k].flags |= node_flag::kVisited;
        const Mc5Pattern* e = entryOf(c.code[0], op_range::kReading);
        // Calls and accumulator operations have no operand to follow; they stay unexpanded and so
        // appear in the final list.
        if (!e || !(e->flags & (op_flag::kScan | op_flag::kLoad)))
            continue;
        DiagOperand sub;
        sub.kind = e->kind;
        const uint16_t a = AreaOf(e->kind);
        const uint8_t b2 = uint8_t(c.code[0] & 0xFF);
        const uint8_t b1 = uint8_t(c.code[0] >> 8);
        // In these areas bit 7 of the low byte is not part of the number: 0x83 gives 3.
        if (a == area::kInput || a == area::kOutput || a == area::kTimer || a == area::kCounter)
            sub.byte = b2 & 0x7F;
        else if (a == area::kFlag || a == area::kData || a == area::kSFlag)
            sub.byte = b2;
        if (SizeClassOf(e->kind) == size_class::kBit) {
            sub.bit = (a == area::kTimer || a == area::kCounter) ? 0 : uint8_t(b1 & 7);
        } else if (c.value < 8) {
            // Bits 0 to 7 of a word lie in its second byte. For word 10, value 3 leads to byte 11,
            // bit 3, and value 11 to byte 10, bit 3.
            sub.bit = c.value;
            sub.byte = uint16_t(sub.byte + 1);
        } else if (c.value != kNoValue) {
            sub.bit = uint8_t(c.value - 8);
        }
        // The scanned operand ought to have the state the condition wants
        // of it: for a negated scan the opposite of the chain's result, and
        // for a chain that ought to give 0 the state that gives 0.
        if (c.flags & node_flag::kWantsOne)
            sub.kind |= kWantsOneKind;
        if (TraceOperand(sub, uint16_t(level + 2))) {
            for (DiagNode& n : m_conditions)
                if (sameInstruction(n, c)) {
                    // The node is searched for by its place, since k may no longer point to it.
                    // Marked as expanded, it leaves the list in favour of the deeper causes.
                    n.flags |= node_flag::kExpanded;
                    break;
                }
        }
    }
    return true;
}

// Lets through the ends of the trace only: conditions for which TraceOperand found nothing further
// behind them.
bool CDiagnosis::IsListedCondition(const DiagNode& node) const
{
    const Mc5Pattern* e = entryOf(node.code[0], op_range::kAll);
    constexpr uint16_t kListed = op_flag::kScan | op_flag::kCompare | op_flag::kTimerScan | op_flag::kCounterScan
        | op_flag::kBlockCall | op_flag::kLoad | op_flag::kAccuOperation;
    return e && (e->flags & kListed) && !(node.flags & node_flag::kExpanded);
}

void CDiagnosis::AddOperandLine(const DiagOperand& op)
{
    const uint16_t a = AreaOf(op.kind);
    const unsigned wanted = (op.kind & kWantsOneKind) ? 1 : 0;
    std::string line;
    line += areaLetter(a);
    line += sizeLetter(SizeClassOf(op.kind));
    // Timers and counters are addressed by number alone, so their line has no bit.
    if (a == area::kTimer || a == area::kCounter)
        line += formatText(diag_text::kCountLine, { unsigned(op.byte), wanted });
    else
        line += formatText(diag_text::kBitLine, { unsigned(op.byte), unsigned(op.bit), wanted });
    AddLine(line);
}

void CDiagnosis::AddConditionList(const NodeList& nodes)
{
    for (const DiagNode& node : nodes) {
        if (!IsListedCondition(node))
            continue;
        // IsListedCondition has found an entry for the same word and range, so e is a valid index
        // here.
        const uint16_t e = FindOpEntry(node.code[0], op_range::kAll);
        const Mc5Pattern& entry = Mc5Patterns()[e];
        const unsigned wanted = (node.flags & node_flag::kWantsOne) ? 1 : 0;
        const uint16_t a = AreaOf(entry.kind);
        const uint16_t size = SizeClassOf(entry.kind);
        const uint8_t b1 = uint8_t(node.code[0] >> 8);
        const uint8_t b2 = uint8_t(node.code[0] & 0xFF);
        const std::string typeName = BlockTypeName(node.blockType);
        const unsigned number = node.blockNumber;
        const unsigned position = node.position;

        if (entry.flags & (op_flag::kScan | op_flag::kTimerScan | op_flag::kCounterScan | op_flag::kLoad)) {
            // A constant has no address to name, so its place in the code and its value are shown
            // instead.
            if ((entry.flags & op_flag::kLoad) && a == area::kConstant) {
                AddLine(formatText(diag_text::kCodeLocation, { typeName, number, position }));
                AddLine("KH" + formatText(diag_text::kConstantLine, { unsigned(node.status1), unsigned(node.value), wanted }));
                continue;
            }
            std::string line;
            line += areaLetter(a);
            // Once a single bit is known, the line names that bit and the size letter is left
            // blank; kNoValue keeps the letter.
            if (size == size_class::kBit)
                line += ' ';
            else
                line += node.value == kNoValue ? sizeLetter(size) : ' ';
            const unsigned byte = (a == area::kInput || a == area::kOutput) ? (b2 & 0x7F) : b2;
            unsigned bit = 0;
            if (size == size_class::kBit)
                bit = (a == area::kTimer || a == area::kCounter) ? 0 : (b1 & 7);
            else if (node.value != kNoValue)
                bit = node.value >= 8 ? node.value - 8 : node.value;
            if (a == area::kTimer || a == area::kCounter)
                line += formatText(diag_text::kCountLine, { byte, wanted });
            else
                line += formatText(diag_text::kBitLine, { byte, bit, wanted });
            AddLine(line);
        } else if (entry.flags & op_flag::kBlockCall) {
            AddMessage(diag_text::kCallHead);
            AddLine(formatText(diag_text::kCodeLocation, { typeName, number, position }));
            // The text leaves columns 5 and 6 for the block type, which follows from the high byte
            // of the call. Each type has two codes, 0x20 apart; any other code leaves the columns
            // blank.
            std::string line = formatText(diag_text::kCallLine, { unsigned(b2), wanted });
            const char* kind = "  ";
            if (b1 == 0x1D || b1 == 0x3D)
                kind = "FB";
            else if (b1 == 0x4D || b1 == 0x6D)
                kind = "OB";
            else if (b1 == 0x55 || b1 == 0x75)
                kind = "PB";
            else if (b1 == 0x5D || b1 == 0x7D)
                kind = "SB";
            if (line.size() >= 7)
                line.replace(5, 2, kind);
            AddLine(line);
        } else if (entry.flags & op_flag::kAccuOperation) {
            AddLine(formatText(diag_text::kLocation, { typeName, number, position }));
            std::string line = formatText(diag_text::kAccuLine, { unsigned(node.status1), unsigned(node.value), wanted });
            // Only a mnemonic of exactly three characters is put in, so the columns behind it keep
            // their place.
            const std::string_view name = AccuMnemonic(e);
            if (line.size() >= 3 && name.size() == 3)
                line.replace(0, 3, name);
            AddLine(line);
        }
    }
}

} // namespace tarlon::diagnostics
