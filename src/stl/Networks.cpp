/*
 * Cuts a block's statement list into networks and prepares its lines for the graphic editors. A
 * forward walk gives each line its number and bracket depth and hands it to markingStep, which
 * compares it with the last line seen at the same depth; what that does not settle goes to
 * markLine. Marking carries the state of one such walk. The old marks are cleared, and the
 * classifier, if there is one, has run, before the walk starts, because the marking looks ahead at
 * the classes of later lines and also writes marks on them. After an edit, shiftNetworks and
 * NumberNetworks renumber without touching the marks.
 */
#include "stl/Networks.h"

#include "stl/BlockSource.h"
#include "stl/Engine.h"
#include "stl/Formatter.h"
#include "stl/InstrTable.h"
#include "stl/LineTypes.h"

#include <array>

namespace tarlon::stl {

namespace {


// Bounds the arrays of Marking. Lines at depth 64 or deeper still get a depth, but no line is
// remembered for them, so each index has to be tested against this limit first.
constexpr int kDepthSlots = 64;

// The marking state of one pass: the last line seen at each bracket depth,
// the pending lone OR per depth, the Z run flag.
struct Marking
{
    // An entry is a real position only while hasAtDepth is true at the same index. The positions
    // are kept while headers are inserted, so the list type must not invalidate them on insertion.
    std::array<LinePos, kDepthSlots> atDepth;
    std::array<bool, kDepthSlots> hasAtDepth {};
    std::array<LinePos, kDepthSlots> loneOr;
    std::array<bool, kDepthSlots> hasLoneOr {};
    // True while consecutive lines are all followed by the same kind of lone OR, so that only the
    // first of them gets its Z by that rule.
    bool zRun = false;
    // Set when markingStep has dealt with a line as logic, which keeps markLine away from it. It
    // is reset only when a line has a predecessor at its depth, so the first line inside a bracket
    // still sees the value of the opening line.
    bool handled = false;
    LineList* list = nullptr;
    bool lad = false;
    bool s7 = false;
};

uint32_t cls(const TextLine& l)
{
    return l.instrClass;
}

bool inRange(uint32_t v, uint32_t a, uint32_t b)
{
    return v >= a && v <= b;
}

std::string_view operandText(const TextLine& l)
{
    const int from = GetOperandCol(l.lineType);
    return LineText(l, from, GetStatementEndCol(l.lineType) - from);
}

// An operand counts as blank when its first two columns are blank or it is shorter than two
// characters. A class 8 line with such an operand is the lone OR that the marking treats apart
// from an OR with an operand.
bool blankOperand(const TextLine& l)
{
    const std::string_view op = operandText(l);
    return op.size() < 2 || (op[0] == ' ' && op[1] == ' ');
}

// Surplus closing brackets can take the depth below zero; those lines share slot 0. The upper end
// is not limited here, so the caller compares the result with kDepthSlots.
int slot(int depth)
{
    return depth < 0 ? 0 : depth;
}


// Behind the bracket group that opens at the position.
LinePos skipBracketGroup(Marking& m, LinePos p)
{
    if (p == m.list->end())
        return p;
    int count = p->depth;
    for (LinePos it = p; it != m.list->end(); ++it) {
        const int before = count;
        if (it->stmtFlags & StmtOpensBracket)
            ++count;
        if (it->stmtFlags & StmtClosesBracket)
            --count;
        // Only the step from 1 to 0 ends the group, so inner pairs are passed over: with the
        // counts 1, 2, 1, 0 the answer is the position behind the line that brings the 0. A list
        // without that step gives the list end.
        if (before == 1 && count == 0)
            return std::next(it);
    }
    return m.list->end();
}

// The position after the first line outside the logic run that starts at p.
LinePos skipLogicRun(Marking& m, LinePos p)
{
    LinePos it = p;
    while (it != m.list->end()) {
        const uint32_t c = cls(*it);
        // These classes continue the run by themselves. Class 0x8000 does so only in S7 mode, and
        // the bracket classes 1, 2 and 3 are skipped as whole groups below.
        bool inRun = c == 1024 || (m.s7 && c == 0x8000) || c == 4 || c == 16 || c == 8 || c == 9 || c == 32 || c == 33;
        if (!inRun && (c == 1 || c == 2 || c == 3)) {
            // a bracket up to the class-512 line that closes it
            int depth = 0;
            LinePos j = it;
            for (; j != m.list->end(); ++j) {
                const uint32_t cj = cls(*j);
                if (cj == 1 || cj == 2 || cj == 3)
                    ++depth;
                else if (cj == 512 && --depth == 0)
                    break;
            }
            if (j == m.list->end())
                return j;
            it = std::next(j);
            continue;
        }
        // Class 64 stays in the run only together with a class 4 line behind it that has the same
        // operand, the pair for which markLine sets its K. The next turn of the loop then accepts
        // the class 4 line on its own.
        if (!inRun && c == 64) {
            LinePos n = std::next(it);
            inRun = n != m.list->end() && cls(*n) == 4 && operandText(*n) == operandText(*it);
        }
        if (!inRun)
            return std::next(it);
        ++it;
    }
    return it;
}

// Puts the operand lines and the bracket opener of one operation into one family, so that
// followedByLoneOr can compare them. Classes outside the three operations give 0, which matches no
// line that it starts from.
int family(uint32_t c)
{
    if (c == 8 || c == 32 || c == 2)
        return 1; // OR
    if (c == 4 || c == 16 || c == 1)
        return 2; // AND
    if (c == 9 || c == 33 || c == 3)
        return 3; // XOR
    return 0;
}

// Looks ahead from the line through lines of its own family, and answers true if a lone OR comes
// next. Classes 4, 4, 8 with a blank last operand give true; 4, 32 gives false, because family 1
// follows family 2.
bool followedByLoneOr(Marking& m, LinePos l)
{
    const uint32_t c = cls(*l);
    if (!(c == 8 || c == 32 || c == 4 || c == 16 || c == 9 || c == 33 || c == 3 || c == 2 || c == 1))
        return false;
    if (c == 8 && blankOperand(*l))
        return true;
    const int fam = family(c);
    const uint32_t bracketClass = fam == 1 ? 2 : fam == 2 ? 1 : 3;
    LinePos it = std::next(l);
    while (it != m.list->end()) {
        const uint32_t ci = cls(*it);
        // This test has to stand before the family test: a lone OR is class 8 and so belongs to
        // family 1, and behind a run of AND lines it would otherwise be refused as a change of
        // family.
        if (ci == 8 && blankOperand(*it))
            return true;
        if (family(ci) != fam)
            return false;
        if (ci == bracketClass) {
            it = skipBracketGroup(m, std::next(it));
            continue;
        }
        ++it;
    }
    return false;
}

void markZ(TextLine& l)
{
    l.graphicMark = 'Z';
}

// Decides whether P, the last line seen at the depth of L, gets a Z now that L is known. Only the
// letter U is told apart; O and X share the other branch. Two class 4 lines in a row give the
// first one a Z, while class 4 followed by class 32 leaves it unmarked.
void markBranch(Marking& m, char letter, LinePos l)
{
    const int d = slot(l->depth);
    if (d >= kDepthSlots || !m.hasAtDepth[size_t(d)])
        return;
    LinePos p = m.atDepth[size_t(d)];
    const uint32_t pc = cls(*p);
    const uint32_t lc = cls(*l);
    LinePos pred = l == m.list->begin() ? m.list->end() : std::prev(l);
    // Whether P opens a branch: decided anew for each line, so that an OR
    // earlier in the block does not mark every later line of its depth
    // (a midline output's or flip-flop's 'K' among them).
    bool branch = false;
    if (letter == 'U') {
        // P is a bracket opener here. The lines inside the group, its closing line included, stand
        // one depth deeper, so P is still the last line at this depth, and the line directly
        // before L is the one that ends the group.
        if (pc == 1 && pred != m.list->end()) {
            markZ(*pred);
            branch = true;
        }
        if (pc == 4 || pc == 16)
            branch = true;
        if (!((pc == 8 || pc == 32 || pc == 9 || pc == 33) && lc == 1)) {
            if (branch)
                markZ(*p);
            return;
        }
    } else {
        if ((pc == 2 || pc == 3) && pred != m.list->end()) {
            markZ(*pred);
            branch = true;
        }
        if ((pc == 8 && !blankOperand(*p)) || pc == 32 || pc == 9 || pc == 33)
            branch = true;
        if (!((pc == 4 || pc == 16) && lc == 2)) {
            if (branch)
                markZ(*p);
            return;
        }
    }
    // Reached only when a bracket of the other operation follows a plain operand line, such as
    // class 8 and then 1, or 4 and then 2. P is then marked unless it is the first line of the
    // list or the line before it already has a Z.
    if (p != m.list->begin() && std::prev(p)->graphicMark != 'Z')
        branch = true;
    if (branch)
        markZ(*p);
}

// Classes that get their K without a look at the neighbouring lines. The raised classes that
// markLine writes, such as 0x10001, are not among them.
bool isBoxClass(uint32_t c)
{
    return c == 0x40000 || c == 0x10000 || c == 0x20000 || c == 0x80000 || c == 0x100000 || c == 0x200000
        || c == 0x400000
        || inRange(c, 0x800001, 0x800003) || inRange(c, 0x1000001, 0x1000003) || inRange(c, 0x2000001, 0x2000003)
        || inRange(c, 0x4000001, 0x4000003) || inRange(c, 0x8000001, 0x8000003) || inRange(c, 0x10000001, 0x10000003)
        || inRange(c, 0x20000001, 0x20000006) || inRange(c, 0x40000001, 0x40000004)
        || inRange(c, 0x40000011, 0x40000014) || c == 0x40000021 || c == 0x40000022
        || inRange(c, 0x40000031, 0x40000035) || inRange(c, 0x40000101, 0x40000113)
        || inRange(c, 0x40000200, 0x40000207) || inRange(c, 2049, 2051) || inRange(c, 4097, 4099) || c == 2048
        || c == 4096 || c == 8192 || c == 0x4000;
}

bool isAssign(uint32_t c)
{
    return c == 64 || c == 128 || c == 256;
}

void markLine(Marking& m, LinePos l)
{
    TextLine& line = *l;
    const uint32_t c = cls(line);
    LinePos end = m.list->end();
    if (isBoxClass(c)) {
        line.graphicMark = 'K';
        return;
    }
    // Looks for the counterpart of an assignment behind the logic run: 256 wants 128, and 128
    // wants 256, with the same operand text. The K is set only if neither the line before L nor
    // the line behind N is an assignment itself, so chains of assignments stay unmarked. The line
    // behind N then gets the F.
    if (c == 256 || c == 128) {
        LinePos n = skipLogicRun(m, std::next(l));
        if (n == end)
            return;
        // skipLogicRun answers the position after the first line outside
        // the run: that line is N.
        LinePos nLine = std::prev(n);
        if (nLine == l)
            return;
        LinePos mPos = n;
        LinePos b = l == m.list->begin() ? end : std::prev(l);
        const uint32_t want = c == 256 ? 128 : 256;
        const bool bFree = b == end || !isAssign(cls(*b));
        if (cls(*nLine) == want && bFree && (mPos == end || !isAssign(cls(*mPos)))
            && operandText(*nLine) == operandText(line)) {
            line.graphicMark = 'K';
            if (mPos != end)
                mPos->graphicMark = 'F';
        }
        // A class 128 line can also belong to a box with the same operand, either behind N or at N
        // itself. Its class is then replaced by the box class plus one, 0x10000 giving 0x10001, so
        // code that reads instrClass afterwards no longer finds 128.
        if (c == 128) {
            if (mPos != end) {
                const uint32_t mc = cls(*mPos);
                if ((mc == 0x10000 || mc == 0x20000 || mc == 0x40000 || mc == 0x80000 || mc == 0x100000) && bFree
                    && operandText(*mPos) == operandText(line)) {
                    line.graphicMark = 'K';
                    line.instrClass = mc + 1;
                }
            }
            const uint32_t nc = cls(*nLine);
            if ((nc == 0x200000 || nc == 0x400000) && bFree && operandText(*nLine) == operandText(line)) {
                line.graphicMark = 'K';
                line.instrClass = nc + 1;
            }
        }
        return;
    }
    // An assignment whose operand is read again at once by a class 4 line: the K goes to the
    // assignment and the F to the line behind the pair. The walk has not reached that line yet,
    // and a mark set there later replaces the F.
    if (c == 64) {
        LinePos n = std::next(l);
        if (n != end && cls(*n) == 4 && operandText(*n) == operandText(line)) {
            line.graphicMark = 'K';
            LinePos mPos = std::next(n);
            if (mPos != end)
                mPos->graphicMark = 'F';
        }
        return;
    }
    if (c == 0x80000001) {
        LinePos n = std::next(l);
        if (n == end)
            return;
        const uint32_t nc = cls(*n);
        if (nc == 0x80000002 || nc == 0x40000000 || inRange(nc, 0x40000200, 0x40000203)
            || inRange(nc, 0x20000000, 0x20000004) || nc == 0x8000 || nc == 0x4000 || nc == 8192
            || inRange(nc, 4096, 4099) || inRange(nc, 2048, 2051) || nc == 1024 || nc == 512 || nc == 33 || nc == 32
            || nc == 16 || nc == 9 || nc == 8 || nc == 4 || nc == 3 || nc == 2 || nc == 1)
            line.graphicMark = 'K';
        return;
    }
    if (c == 0x80000002 && l != m.list->begin()) {
        const uint32_t pc = cls(*std::prev(l));
        if (pc == 0x80000001 || pc == 0x80000002)
            line.graphicMark = 'K';
    }
}

// The marking step for one line at its depth.
void markingStep(Marking& m, LinePos l, bool firstPass)
{
    TextLine& line = *l;
    const int d = slot(line.depth);
    const bool tracked = d < kDepthSlots;
    bool stepOne = false;
    // The logic rules need a predecessor at the same depth. Without one, the line skips them and
    // goes straight to the test at the end of the step.
    if (tracked && m.hasAtDepth[size_t(d)]) {
        stepOne = true;
        m.handled = false;
        if (!m.lad) {
            if (followedByLoneOr(m, l)) {
                if (!m.zRun) {
                    m.zRun = true;
                    markZ(line);
                }
            } else {
                m.zRun = false;
            }
            const uint32_t c = cls(line);
            // A lone OR gets its Z only when an OR or XOR line, or one of their brackets, follows
            // at the same depth. AND lines leave it pending.
            auto takeLoneOr = [&] {
                if (m.hasLoneOr[size_t(d)]) {
                    markZ(*m.loneOr[size_t(d)]);
                    m.hasLoneOr[size_t(d)] = false;
                }
            };
            if (c == 9 || c == 33) {
                markBranch(m, 'X', l);
                takeLoneOr();
                m.handled = true;
            } else if ((c == 8 && !blankOperand(line)) || c == 32) {
                markBranch(m, 'O', l);
                takeLoneOr();
                m.handled = true;
            } else if (c == 4 || c == 16) {
                markBranch(m, 'U', l);
                m.handled = true;
            } else if (c == 3 || c == 2) {
                markBranch(m, c == 3 ? 'X' : 'O', l);
                takeLoneOr();
                markZ(line);
                m.handled = true;
            } else if (c == 1) {
                markBranch(m, 'U', l);
                markZ(line);
                m.handled = true;
            } else if (line.stmtFlags & StmtClosesBracket) {
                // Forgets the inner depth, so that the next bracket group at this depth does not
                // take a line of the closed one as its predecessor. SplitIntoNetworks keeps the
                // slot empty, as it does not store a line behind which the depth is lower.
                m.hasAtDepth[size_t(d)] = false;
                m.handled = true;
            } else if (c == 8 && blankOperand(line)) {
                m.loneOr[size_t(d)] = l;
                m.hasLoneOr[size_t(d)] = true;
                m.handled = true;
                m.zRun = false;
            }
        }
    }
    // In the pass of PrepareNetworkForGraphic, where firstPass is false, a line without a
    // predecessor at its depth is not given to markLine at all.
    if (!m.handled && (stepOne || firstPass))
        markLine(m, l);
    (void)firstPass;
}

} // namespace

// Editor mode 0 gets headers, numbers and depths only; in the other modes the marking runs in the
// same walk, mode 2 being LAD.
int SplitIntoNetworks(int baseType, LineList& list)
{
    const int mode = engine().settings.editorMode;
    Marking m;
    m.list = &list;
    m.lad = mode == 2;
    m.s7 = engine().settings.s7Mode;
    for (TextLine& line : list) {
        line.graphicMark = 0;
        if (mode != 0 && engine().hooks.classifier)
            engine().hooks.classifier(line);
    }

    const int headerType = GetNetworkLineType(baseType);
    if (baseType == LtS7Statement || baseType == LtS7DeclOperand) {
        LinePos at = list.begin();
        // Declaration lines at the head of an S7 list stay in front of the first header. A header
        // is inserted only when the search does not stop on one. The other base types below always
        // get a new header, so their list must come in without one.
        while (at != list.end() && !IsNetworkLineType(at->lineType) && !IsInstructionLineType(at->lineType))
            ++at;
        if (at == list.end() || !IsNetworkLineType(at->lineType)) {
            TextLine* header = InsertNewLineBefore(list, at);
            header->lineType = GetNetworkLineType(LtS7Statement);
            header->network = 1;
        }
    } else {
        TextLine* header = AddNewLineHead(list);
        header->lineType = headerType;
        header->network = 1;
        if (headerType == LtFbNetwork)
            header->libFlags = 0x84;
    }

    int number = 1;
    int depth = 0;
    for (LinePos it = list.begin(); it != list.end(); ++it) {
        TextLine& line = *it;
        line.network = uint16_t(number);
        // The depth is stored before the brackets of the line are counted: an opening line has the
        // outer depth, the lines inside and the closing line have the inner one. A single pair
        // around one line gives 0, 1, 1 and then 0 again.
        line.depth = int8_t(depth);
        if (line.stmtFlags & StmtNetworkEnd) {
            ++number;
            TextLine* header = InsertNewLineAfter(list, it);
            header->lineType = headerType;
            header->network = uint16_t(number);
            // The header stands where the next statement begins: a network end at address 10 with
            // code length 1 gives 11. A network end on the last line gets a header behind it too.
            header->address = uint16_t(line.address + line.codeLength);
            depth = 0;
            ++it; // the new header is not visited
            if (mode != 0)
                markingStep(m, std::prev(it), true);
            continue;
        }
        if (line.stmtFlags & StmtOpensBracket)
            ++depth;
        if (line.stmtFlags & StmtClosesBracket)
            --depth;
        if (mode != 0) {
            if (mode == 2)
                m.handled = false;
            markingStep(m, it, true);
            const int d = slot(line.depth);
            if (d < kDepthSlots && depth >= line.depth) {
                m.atDepth[size_t(d)] = it;
                m.hasAtDepth[size_t(d)] = true;
            }
        }
    }
    return 1;
}

int NumberNetworks(TextLine* headerAfter, LineList& list)
{
    int number = 1;
    int depth = 0;
    for (LinePos it = list.begin(); it != list.end(); ++it) {
        TextLine& line = *it;
        line.network = uint16_t(number);
        line.depth = int8_t(depth);
        // The count goes up only after the line has its number, so the network end still belongs
        // to the network it closes. A header is inserted only if headerAfter is itself a network
        // end; with null the list is just renumbered.
        if (line.stmtFlags & StmtNetworkEnd) {
            ++number;
            depth = 0;
            if (&line == headerAfter) {
                TextLine* header = InsertNewLineAfter(list, it);
                header->lineType = GetNetworkLineType(line.lineType);
                header->network = uint16_t(number);
                header->address = uint16_t(line.address + line.codeLength);
                ++it;
                it->network = uint16_t(number);
            }
        }
        if (line.stmtFlags & StmtOpensBracket)
            ++depth;
        if (line.stmtFlags & StmtClosesBracket)
            --depth;
    }
    return 1;
}

int PrepareNetworkForGraphic(LineList& list)
{
    return PrepareNetworkForGraphic(list, engine().settings.editorMode == 2);
}

// Code length counts words of two bytes, so length 1 covers exactly the two bytes compared here;
// 0x83 is 131.
bool IsStatementListMark(const TextLine& line)
{
    // Read from the code, which is the same in every instruction set.
    return !engine().settings.s7Mode && IsInstructionLineType(line.lineType) && line.codeLength == 1
        && line.code[0] == 0x10 && line.code[1] == 0x83;
}

int PrepareNetworkForGraphic(LineList& list, bool lad)
{
    Marking m;
    m.list = &list;
    m.lad = lad;
    m.s7 = engine().settings.s7Mode;
    for (TextLine& line : list) {
        line.graphicMark = 0;
        if (engine().hooks.classifier)
            engine().hooks.classifier(line);
    }
    int depth = 0;
    for (LinePos it = list.begin(); it != list.end(); ++it) {
        TextLine& line = *it;
        line.depth = int8_t(depth);
        const uint32_t c = cls(line);
        if (line.stmtFlags & StmtNetworkEnd)
            depth = 0;
        else if (c == 1 || c == 2 || c == 3) {
            // Depth is taken from the classes here, not from the statement flags as in
            // SplitIntoNetworks, because the classifier may have changed them. It stays between 0
            // and 63, so every line of this pass has a slot.
            if (depth < kDepthSlots - 1)
                ++depth;
        } else if (c == 512 && depth > 0) {
            --depth;
        }
        markingStep(m, it, false);
        const int d = slot(line.depth);
        if (d < kDepthSlots) {
            m.atDepth[size_t(d)] = it;
            m.hasAtDepth[size_t(d)] = true;
        }
    }
    return 1;
}

namespace {

void shiftNetworks(LineList& list, LinePos position, BlockSource* document, const BlockKey& key, int delta)
{
    if (position == list.end())
        return;
    const int network = position->network;
    if (document)
        document->shiftDocumentationNetworks(key, network, delta);
    // The numbers move before the header lines are formatted, since NumberNetworks, which counts
    // everything anew further down, does not format any line.
    for (LinePos it = std::next(position); it != list.end(); ++it)
        it->network = uint16_t(it->network + delta);
    for (TextLine& line : list)
        if (IsNetworkLineType(line.lineType))
            FormatNetworkLine(list, line);
    TextLine& x = *position;
    const uint16_t saved = x.stmtFlags;
    // NumberNetworks finds the borders by this flag alone. For an insertion the position has to
    // count as a network end, so that the lines behind it come out one higher; for a deletion it
    // must not, so that they join its network.
    if (delta > 0)
        x.stmtFlags |= StmtNetworkEnd;
    else
        x.stmtFlags &= uint16_t(~StmtNetworkEnd);
    NumberNetworks(nullptr, list);
    if (delta > 0)
        x.stmtFlags &= uint16_t(~StmtNetworkEnd);
    else
        x.stmtFlags |= StmtNetworkEnd;
    (void)saved;
}

} // namespace

void ShiftDocNetworksAfterInsert(LineList& list, LinePos position, BlockSource* document, const BlockKey& key)
{
    shiftNetworks(list, position, document, key, +1);
}

void ShiftDocNetworksAfterDelete(LineList& list, LinePos position, BlockSource* document, const BlockKey& key)
{
    shiftNetworks(list, position, document, key, -1);
}

} // namespace tarlon::stl
