/*
 * Runs the checks that fit a block's kind and turns the first failure into an error position and a
 * message. CheckBlockLines collects pointers to the lines, so the checks can index them and still
 * write into the caller's list, as checkJumpTargets does when it stores jump distances. A check
 * returns true to pass, or fills the shared Failure and returns false, and the && chain then skips
 * the rest. Line addresses must be final before the call, because the jump distances are computed
 * from them.
 */
#include "stl/BlockChecks.h"

#include "stl/Engine.h"
#include "stl/FbListing.h"
#include "stl/Formatter.h"
#include "stl/InstrTable.h"
#include "stl/LineTypes.h"
#include "stl/Messages.h"
#include "stl/S5Checks.h"
#include "stl/S7Messages.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tarlon::stl {

namespace {

// What a failing check hands to CheckBlockLines. The line is an index into the block, an empty
// argument stands for the block's name, and always shows the message in spite of quiet.
struct Failure
{
    uint32_t message = 0;
    size_t line = 0;
    int column = 0;
    std::string argument;
    bool always = false;
};

using Lines = std::vector<TextLine*>;

// Kinds that go through the length check alone; 81, 49 and 33 are the comment types that
// CodeListing.cpp pairs with block types 16, 4 and 2.
bool isCommentKind(uint8_t t)
{
    return t == 33 || t == 49 || t == 65 || t == 81 || t == 90 || t == 91 || t == 92;
}

bool s7()
{
    return engine().settings.s7Mode;
}

std::string trimmed(std::string_view s)
{
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return std::string(s);
}

// Only the last line is looked at; a block without lines passes.
bool checkBlockEnd(const Lines& lines, Failure& f)
{
    if (lines.empty() || (lines.back()->stmtFlags & StmtBlockEnd))
        return true;
    f = { MsgNoBlockEnd, lines.size() - 1, GetOpCol(lines.back()->lineType) };
    return false;
}

bool checkBrackets(const Lines& lines, Failure& f)
{
    int depth = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TextLine& l = *lines[i];
        if (l.stmtFlags & StmtOpensBracket)
            ++depth;
        // A closing bracket with none open leaves the counter at 0; going negative would let it
        // cancel a bracket opened later.
        if ((l.stmtFlags & StmtClosesBracket) && depth > 0)
            --depth;
        // Both the line's own depth and the counter must be back at 0.
        if ((l.stmtFlags & StmtNetworkEnd) && (l.depth != 0 || depth != 0)) {
            f = { MsgBracketsOpen, i, GetOpCol(l.lineType) };
            return false;
        }
    }
    // Catches open brackets in a block whose last line has no network end flag.
    if (!lines.empty() && (lines.back()->depth != 0 || depth != 0)) {
        f = { MsgBracketsOpen, lines.size() - 1, GetOpCol(lines.back()->lineType) };
        return false;
    }
    return true;
}

bool checkIncompleteParams(const Lines& lines, Failure& f)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        const TextLine& l = *lines[i];
        // A parameter line counts as incomplete as long as it carries LineFirstFlag.
        if (!(l.flags & LineFirstFlag))
            continue;
        if (IsFbParamDeclLineType(l.lineType)) {
            f = { MsgFbParamIncomplete, i, GetOpCol(l.lineType) };
            return false;
        }
        if (IsCallParamLineType(l.lineType)) {
            f = { MsgCallParamIncomplete, i, GetOpCol(l.lineType) };
            return false;
        }
    }
    return true;
}

// A view of the 4 characters in the line itself, valid only as long as the line.
std::string_view labelOf(const TextLine& l)
{
    return std::string_view(l.label, 4);
}

// The label a jump line names: the 4 characters behind its operand column.
std::string jumpTarget(const TextLine& l)
{
    std::string label(LineText(l, GetOperandCol(l.lineType) + 1, 4));
    // Padded to the fixed width so that it can equal a blank-padded label: M1 becomes M1 and two
    // blanks.
    label.resize(4, ' ');
    return label;
}

// The lines that carry each label, in the order of the block: one walk for
// all jumps and all labels of the block.
class LabelIndex
{
public:
    explicit LabelIndex(const Lines& lines)
    {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i]->label[0] == 0)
                continue;
            const auto [at, added] = m_first.try_emplace(labelOf(*lines[i]), Places { long(i), -1 });
            if (!added && at->second.second < 0)
                at->second.second = long(i);
        }
    }

    // The first line with the label, -1 for none.
    long find(std::string_view label) const
    {
        const auto at = m_first.find(label);
        return at == m_first.end() ? -1 : at->second.first;
    }

    // Whether a line other than the one at `own` carries the label.
    bool sharedBy(std::string_view label, size_t own) const
    {
        const auto at = m_first.find(label);
        return at != m_first.end() && (at->second.first != long(own) || at->second.second >= 0);
    }

private:
    using Places = std::pair<long, long>; // the first two lines, -1 for none
    // The keys are views into the lines, so the lines must outlive the index and their labels must
    // not change meanwhile.
    std::unordered_map<std::string_view, Places> m_first;
};

// The first pass resolves the jumps and writes their distances into the code, the second looks for
// duplicate labels. A failure in either leaves the jumps handled so far changed.
bool checkJumpTargets(const Lines& lines, Failure& f)
{
    const LabelIndex labels(lines);
    for (size_t i = 0; i < lines.size(); ++i) {
        TextLine& l = *lines[i];
        if (l.lineType != LtFbJump)
            continue;
        const std::string label = jumpTarget(l);
        const long target = labels.find(label);
        if (target < 0) {
            // The one failure that sets always, so even a quiet caller's user sees it.
            f = { MsgLabelNotFound, i, GetOperandCol(l.lineType), trimmed(label), true };
            return false;
        }
        // Negative for a jump backwards: from address 10 to a label at 4 it is -6.
        const int distance = int(lines[size_t(target)]->address) - int(l.address);
        if (s7()) {
            SetS7JumpDisplacement(l, distance);
        } else {
            // The S5 distance has to fit one signed byte; -6 is stored as 0xFA.
            if (distance < -128 || distance > 127) {
                f = { MsgJumpTooFar, i, GetOperandCol(l.lineType), trimmed(label) };
                return false;
            }
            // Code that begins with 60 0C keeps the distance in its fourth byte and one lower, so
            // 5 is stored as 4.
            if (l.code[0] == 0x60 && l.code[1] == 0x0C)
                l.code[3] = uint8_t(distance - 1);
            else
                l.code[1] = uint8_t(distance);
        }
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        const TextLine& l = *lines[i];
        const int t = l.lineType;
        const bool codeLine = t == 9 || (t >= 12 && t <= 14) || t == LtS7Statement || t == LtS7DeclOperand;
        // Duplicates are reported only on these lines, but the index they are compared with holds
        // the labels of all line types.
        if (!codeLine || l.libNumber[0] != 1 || l.label[0] == 0)
            continue;
        if (labels.sharedBy(labelOf(l), i)) {
            f = { MsgDuplicateLabelBlock, i, FieldStart(t, 0), trimmed(labelOf(l)) };
            return false;
        }
    }
    return true;
}

bool checkLabelStatements(LineList& list, const Lines& lines, BlockSource* document, Failure& f)
{
    // The S5 statement check is the engine's own unless one is installed.
    const LineCheck check = engine().hooks.lineCheck(11);
    // With no check installed there is nothing to run in S7 mode, and the block passes.
    if (!check && engine().settings.s7Mode)
        return true;
    for (size_t i = 0; i < lines.size(); ++i) {
        TextLine& l = *lines[i];
        if (l.lineType != LtFbParamOperand && l.lineType != LtS7DeclOperand)
            continue;
        // The check gets a fresh copy for each line besides the line itself; a result of 0 or less
        // is a failure.
        TextLine copy = l;
        bool handled = false;
        const int r = check ? check(document, list, copy, l, 0) : S5LineCheck(11, document, list, copy, l, 0, handled);
        if (r <= 0) {
            f = { MsgLabelStatement, i, GetOpCol(l.lineType) };
            return false;
        }
    }
    return true;
}

bool checkNetworkLength(const Lines& lines, uint8_t blockType, Failure& f)
{
    if (!engine().settings.checkNetworkLength || s7())
        return true;
    // The lines behind a header up to and including the next header; the
    // first network of an FB counts one line more.
    const bool fb = blockType == 5 || blockType == 8;
    // Stays -1 up to the first header, so lines ahead of it are not counted.
    long count = -1;
    bool first = true;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (IsNetworkLineType(lines[i]->lineType)) {
            // The header that ends a network counts with it: 255 lines and the next header make
            // 256 and pass, one line more fails. The last network has no closing header and may
            // hold 256 lines. In the first network of an FB one line less fits.
            if (count >= 0 && ++count > 256) {
                f = { MsgBlockTooLong, i == 0 ? 0 : i - 1, FieldStart(LtObStatement, 2) };
                return false;
            }
            count = first && fb ? 1 : 0;
            first = false;
        } else if (count >= 0) {
            ++count;
        }
    }
    if (count > 256) {
        f = { MsgBlockTooLong, lines.size() >= 2 ? lines.size() - 2 : 0, FieldStart(LtObStatement, 2) };
        return false;
    }
    return true;
}

// Counts each line's characters up to and including its first 0xA6 or 0xB6 and leaves out what
// stands behind. A textLength of 0 means that the trimmed text gives the length, and no line
// counts more than 80.
size_t namedBlockLength(const Lines& lines)
{
    size_t n = 0;
    bool endsWithEnd = false;
    bool endAfterBreak = false;
    for (const TextLine* l : lines) {
        const size_t length = std::min<size_t>(l->textLength ? l->textLength : RTrimLength(l->text, 80), 80);
        for (size_t c = 0; c < length; ++c) {
            const uint8_t ch = uint8_t(l->text[c]);
            endAfterBreak = ch == 0xB6 && c > 0 && uint8_t(l->text[c - 1]) == 0xA6;
            endsWithEnd = ch == 0xB6;
            ++n;
            if (ch == 0xA6 || ch == 0xB6)
                break;
        }
    }
    if (!endsWithEnd)
        n += 2;
    else if (!endAfterBreak)
        n += 1;
    return n;
}

bool checkBlockLength(const Lines& lines, const BlockKey& key, Failure& f)
{
    if (!engine().settings.checkBlockLength || s7() || key.type == 0)
        return true;
    const size_t last = lines.empty() ? 0 : lines.size() - 1;
    const int column = lines.empty() ? 0 : GetOpCol(lines.back()->lineType);
    // These kinds are measured in bytes, the others in words.
    if (key.type == 32 || isCommentKind(key.type)) {
        size_t bytes = 0;
        if (key.type == 32) {
            bytes = namedBlockLength(lines);
        } else {
            // 26 bytes of header, then 3 bytes plus the text for each line with a comment, the
            // record layout that CommentRecords reads back. Empty comments take no room.
            bytes = 26;
            for (const TextLine* l : lines) {
                const int col = l->lineType == LtSection ? FieldStart(LtSection, 2) : GetCommentCol(l->lineType);
                const size_t n = RTrimLength(l->text + col, size_t(std::min(32, kLineWidth - col)));
                if (n > 0)
                    bytes += n + 3;
            }
        }
        // Rounded up to whole words: 27 becomes 28, 26 stays 26.
        bytes = (bytes + 1) / 2 * 2;
        if (bytes < 16384)
            return true;
        f = { MsgBlockTooLong, last, column };
        return false;
    }
    // The 5 header words count too: with the limit 4096, 4090 words of code give 4095 and pass,
    // 4091 fail.
    size_t words = 5;
    for (const TextLine* l : lines) {
        const int t = l->lineType;
        if (IsStatementLineType(t) || IsCallLineType(t) || IsCallNameLineType(t) || IsCallParamLineType(t) || t == 35
            || t == 2 || t == 3)
            words += l->codeLength;
    }
    const size_t limit = (key.type == 1 || key.type == 12) ? 32768 : 4096;
    if (words < limit)
        return true;
    f = { MsgBlockTooLong, last, column };
    return false;
}

// Adds up the comment block that the comments of these lines would fill, with the same sum as
// checkBlockLength and under the same setting. The sum is tested after each line, so the failure
// names the line whose comment goes over.
bool checkCommentLength(const Lines& lines, Failure& f)
{
    if (!engine().settings.checkBlockLength || s7())
        return true;
    size_t bytes = 26;
    const bool symbolComment = engine().settings.symbolComment;
    for (size_t i = 0; i < lines.size(); ++i) {
        const TextLine& l = *lines[i];
        const int t = l.lineType;
        size_t n = 0;
        if (IsNetworkLineType(t)) {
            n = RTrimLength(l.text + GetCommentCol(t), 32);
        } else if (IsStatementLineType(t) || IsCallLineType(t) || IsCallParamLineType(t) || t == 5 || t == 13 || t == 14
            || t == 41) {
            // Such a line is measured by savedComment, not by what its text shows.
            if (symbolComment && (l.flags & LineSymbolComment)) {
                n = RTrimLength(l.savedComment, 32);
            } else {
                // A shifted comment starts 11 columns further right, as MergeCommentBlock puts it;
                // a start beyond the line width counts as no comment.
                const int col = GetCommentCol(t) + ((l.flags & LineShifted) ? 11 : 0);
                n = col < kLineWidth ? RTrimLength(l.text + col, size_t(std::min(32, kLineWidth - col))) : 0;
            }
        }
        if (n > 0)
            bytes += n + 3;
        // The largest size that passes is 16382, as in checkBlockLength, since the rounded sum is
        // even.
        if ((bytes + 1) / 2 * 2 > 16383) {
            f = { MsgCommentTooLong, i, lines.empty() ? 0 : GetOpCol(lines.back()->lineType) };
            return false;
        }
    }
    return true;
}

} // namespace

int CheckBlockLines(LineList& list, const BlockKey& key, bool quiet, uint32_t& errorPosition, const FormatContext* context,
    BlockSource* document)
{
    Lines lines;
    for (TextLine& l : list)
        lines.push_back(&l);
    Failure f;
    // Stays true for a kind that no branch names: such a block passes without a check.
    bool ok = true;
    const uint8_t t = key.type;
    if (t == 1 || t == 12 || t == 32 || isCommentKind(t)) {
        ok = checkBlockLength(lines, key, f);
    } else if (t == 2 || t == 4 || t == 16) {
        // Jumps are resolved here in S7 mode only. The order of the chain decides which of several
        // failures is shown.
        ok = checkBlockEnd(lines, f) && checkBrackets(lines, f) && checkIncompleteParams(lines, f)
            && (!s7() || checkJumpTargets(lines, f)) && checkBlockLength(lines, key, f) && checkCommentLength(lines, f)
            && checkNetworkLength(lines, t, f);
    } else if (t == 5 || t == 8 || t == 244 || t == 250 || t == 253) {
        // Jumps come after the structure and length checks, so a block that fails one of those
        // keeps its code bytes as they were.
        ok = checkBlockEnd(lines, f) && checkBrackets(lines, f) && checkIncompleteParams(lines, f)
            && checkNetworkLength(lines, t, f) && checkBlockLength(lines, key, f) && checkCommentLength(lines, f)
            && checkJumpTargets(lines, f) && (!context || checkLabelStatements(list, lines, document, f));
    }
    if (ok)
        return 1;
    errorPosition = MakeErrorPosition(f.line, f.column);
    if (!quiet || f.always) {
        std::string argument = f.argument;
        // strnlen stops at the end of the array, so a name that fills it without a terminator is
        // not overrun.
        if (argument.empty())
            argument = std::string(key.name, strnlen(key.name, sizeof key.name));
        engine().ui().reportError(f.message, argument);
    }
    return 0;
}

} // namespace tarlon::stl
