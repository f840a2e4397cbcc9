/*
 * Matches the statements of a network against the statement patterns of box templates, to find
 * which box they form, where it ends and which statements feed its pins. TemplateForLine picks a
 * template by instruction class, calling MatchTemplateList for families with variants;
 * MatchTemplate and SplitBoxInputs then walk a known template. All three walks ask
 * MatchPatternGroup whether an optional part is there and step over input logic with
 * SkipLogicBlock. The operand first seen for a parameter number is kept for one walk only, so that
 * later statements of the same parameter can be held against it.
 */
#include "graphic/model/BoxRecognition.h"

#include "graphic/model/Classify.h"
#include "graphic/model/Keywords.h"

#include "stl/LineTypes.h"

namespace tarlon::graphic {

namespace {

// Operands are compared by their first 32 characters only, so two that differ later count as the
// same.
constexpr size_t kOperandWidth = 32;

// A pattern carries two group digits and so can belong to two optional parts at once. Asked for
// group 0, this is true as soon as either digit is 0.
bool inGroup(const StatementPattern& p, int g)
{
    return p.firstGroup() == g || p.secondGroup() == g;
}

bool carriesCode(const stl::TextLine& line)
{
    return stl::IsInstructionLineType(line.lineType);
}

// Goes by the instruction class alone; brackets are tested separately by the callers.
bool isLogic(const stl::TextLine& line)
{
    return GetLogicFamily(line.instrClass) != 0;
}

} // namespace

std::string_view StatementText(const stl::TextLine& line)
{
    const int from = stl::GetColonCol(line.lineType) + 1;
    const int to = stl::GetStatementEndCol(line.lineType);
    // The clamp to 0 matters for line types whose statement ends at or before the column after the
    // colon: they give empty text instead of a negative length.
    return stl::LineText(line, from, std::max(0, to - from));
}

// The pattern is a prefix: what follows it in the line, such as the operand, is ignored. A pattern
// without text matches nothing, otherwise an empty prefix would match every line.
bool PatternMatches(const StatementPattern& pattern, const stl::TextLine& line)
{
    const std::string_view text = pattern.statement();
    return !text.empty() && StatementText(line).substr(0, text.size()) == text;
}

// Trailing blanks go so that the same operand compares equal whatever padding its line has; an
// empty result means there is no operand, and the walks also read it as "nothing recorded yet".
std::string StatementOperand(const stl::TextLine& line)
{
    const int from = stl::GetOperandCol(line.lineType);
    const int to = stl::GetStatementEndCol(line.lineType);
    std::string operand(stl::LineText(line, from, std::max(0, to - from)).substr(0, kOperandWidth));
    while (!operand.empty() && operand.back() == ' ')
        operand.pop_back();
    return operand;
}

BoxRecognizer::BoxRecognizer(stl::LineList& list, const BoxLibrary& library, const GfxKeywords& keywords)
    : m_list(list)
    , m_library(library)
    , m_keywords(keywords)
{
}

// Compares the operation text with the keyword table, not the instruction class, so the result
// follows the keywords given to the recognizer.
bool BoxRecognizer::isLoad(const stl::TextLine& line) const
{
    return m_keywords.matches(KwLoad, OperationText(line));
}

bool BoxRecognizer::isTransfer(const stl::TextLine& line) const
{
    return m_keywords.matches(KwTransfer, OperationText(line));
}

// Returns the position after the longest run of input logic that starts at the given line, or that
// line itself when no logic starts there. Callers tell "no logic" by comparing the two, so the
// start must never be advanced for anything else.
stl::LinePos BoxRecognizer::SkipLogicBlock(stl::LinePos at, stl::LinePos end) const
{
    while (at != end) {
        const stl::TextLine& line = *at;
        if (IsBracketOpenLine(&line)) {
            // Nested brackets are counted, so the block ends at the matching close: open, open,
            // close, close gives depths 1, 2, 1, 0 and stops at the fourth line.
            int depth = 0;
            for (; at != end; ++at) {
                if (IsBracketOpenLine(&*at))
                    ++depth;
                else if (IsBracketCloseLine(*at) && --depth == 0)
                    break;
            }
            // A bracket that is not closed before the end takes up everything that is left.
            if (at == end)
                return end;
            ++at;
            continue;
        }
        if (isLogic(line)) {
            ++at;
            continue;
        }
        if (IsAssignLine(line)) {
            // An assignment directly followed by an AND of the same operand only stores an
            // intermediate result and goes on with it, for example an assignment to M 1.0 and then
            // an AND with M 1.0. Both lines belong to the block; any other assignment ends it.
            const stl::LinePos next = std::next(at);
            if (next != end && (next->instrClass == ClsAnd || next->instrClass == ClsAndNot)
                && StatementOperand(*next) == StatementOperand(line)) {
                at = std::next(next);
                continue;
            }
        }
        break;
    }
    return at;
}

// Also steps over one closing bracket that the logic runs into, so that the next pattern meets the
// statement behind it.
stl::LinePos BoxRecognizer::skipInputBlock(stl::LinePos at, stl::LinePos end) const
{
    stl::LinePos after = SkipLogicBlock(at, end);
    if (after != end && IsBracketCloseLine(*after))
        ++after;
    return after;
}

// Gives the last line itself, not the position after it, because a BoxInput names its range by
// first and last line. Without logic at the start the range is that single line.
stl::LinePos BoxRecognizer::lastOfBlock(stl::LinePos at, stl::LinePos end) const
{
    const stl::LinePos after = SkipLogicBlock(at, end);
    if (after == at)
        return at;
    return after == m_list.end() ? std::prev(m_list.end()) : std::prev(after);
}

stl::LinePos BoxRecognizer::skipPlaceholders(stl::LinePos at, stl::LinePos end) const
{
    while (at != end && IsPlaceholderLine(*at))
        ++at;
    return at;
}

// Tells whether the line's operand was already recorded for a different parameter of an earlier
// pattern. Such a line belongs to the box's own statements and must not be taken as the start of
// new input logic. Reuse by the same parameter is no conflict.
bool BoxRecognizer::ParamOperandTaken(const RecordedOperands& recorded, int i, const BoxTemplate& tmpl,
    const stl::TextLine& line) const
{
    if (i <= 0 || i > tmpl.patternCount())
        return false;
    const std::string operand = StatementOperand(line);
    const int own = tmpl.patterns[size_t(i)].parameter();
    for (int k = 0; k < i; ++k) {
        // The first operand of an earlier input's logic is no operand of
        // the box: taken as one, a reset whose logic began with the
        // operand the count's logic began with was not seen, and was lost
        // when the network was stored.
        if (tmpl.patterns[size_t(k)].isLogicBlock())
            continue;
        const int parameter = tmpl.patterns[size_t(k)].parameter();
        const std::string& r = recorded[size_t(parameter)];
        if (!r.empty() && r == operand && parameter != own)
            return true;
    }
    return false;
}

// Returns 0 when the optional part starting at pattern i is there, or when the pattern has no
// group, and 1 when it is absent. It only looks ahead: neither the position nor the recorded
// operands change, so callers advance themselves.
int BoxRecognizer::MatchPatternGroup(const BoxTemplate& tmpl, int i, stl::LinePos at, stl::LinePos end,
    const RecordedOperands& recorded)
{
    const int n = tmpl.patternCount();
    if (i >= n || !tmpl.patterns[size_t(i)].hasGroup())
        return 0;
    // The first pass tries the group itself; the later ones whether what
    // follows it is there instead.
    for (int start = i; start < n;) {
        // Each pass starts again at the same statement with the group of its first pattern. If
        // patterns 3 (XBLOCK) and 4 share group 2 and pattern 4 does not fit, the next pass starts
        // at pattern 5.
        const int g = tmpl.patterns[size_t(start)].secondGroup();
        int k = start;
        stl::LinePos s = at;
        bool success = false;
        while (k < n && inGroup(tmpl.patterns[size_t(k)], g)) {
            if (s == end || !carriesCode(*s))
                break;
            const StatementPattern& p = tmpl.patterns[size_t(k)];
            // A logic pattern whose operand already belongs to another parameter is not skipped as
            // logic but compared as text like any statement. An opening bracket has no such
            // operand and is exempt.
            if (!p.isLogicBlock() || (!IsBracketOpenLine(&*s) && ParamOperandTaken(recorded, k, tmpl, *s))) {
                // The copy has the N of a negated operation blanked, so "UN" also fits a pattern
                // written with "U "; the list itself is not touched.
                stl::TextLine plain = *s;
                const int opCol = stl::GetOpCol(plain.lineType);
                if (plain.text[opCol + 1] == 'N')
                    plain.text[opCol + 1] = ' ';
                success = PatternMatches(p, *s) || PatternMatches(p, plain);
                break;
            }
            const stl::LinePos after = SkipLogicBlock(s, end);
            // A group needs a statement after its logic to confirm it. No logic at all, or logic
            // that reaches the end, fails this pass.
            if (after == s || after == end)
                break;
            const stl::TextLine& last = *std::prev(after);
            if (!isLogic(last) && !IsBracketCloseLine(last))
                break;
            s = after != end && IsBracketCloseLine(*after) ? std::next(after) : after;
            ++k;
        }
        // Ungrouped patterns follow the optional part and must be there. If they fit here already,
        // the part was left out; if not, the statement is taken as belonging to the part.
        if (g == 0)
            return success ? 1 : 0;
        if (success)
            return start == i ? 0 : 1;
        start = k + 1;
    }
    return 1;
}

// Returns the first template whose patterns are all accounted for, so the order of the list
// decides between variants that both fit. A pattern adds at most one to the count, and one that
// fails leaves it below the pattern count for good.
const BoxTemplate* BoxRecognizer::MatchTemplateList(stl::LinePos first, stl::LinePos end,
    const std::vector<const BoxTemplate*>& templates)
{
    if (templates.empty()) {
        if (!m_quiet)
            m_messages.push_back(MsgBoxNoTemplate);
        return nullptr;
    }
    for (const BoxTemplate* t : templates) {
        RecordedOperands recorded;
        const int n = t->patternCount();
        int matched = 0;
        stl::LinePos s = first;
        for (int i = 0; i < n;) {
            const StatementPattern& p = t->patterns[size_t(i)];
            // When the statements run out, the remaining patterns count as matched, so a box that
            // is cut short still fits.
            if (s == end || !carriesCode(*s)) {
                matched += n - i;
                break;
            }
            // On the last line of the whole list only logic and optional patterns can still be
            // granted; one remaining required statement makes the template fail.
            if (std::next(s) == m_list.end()) {
                for (; i < n; ++i)
                    matched += t->patterns[size_t(i)].isLogicBlock() || t->patterns[size_t(i)].hasGroup();
                break;
            }
            if (p.hasGroup()) {
                const bool absent = MatchPatternGroup(*t, i, s, end, recorded) == 1;
                // Absent and placeholder parts both count as fulfilled, with all patterns of the
                // group, since a variant may leave them unwired.
                if (absent || IsPlaceholderLine(*s)) {
                    const int g = p.secondGroup();
                    for (; i < n && inGroup(t->patterns[size_t(i)], g); ++i)
                        ++matched;
                    s = skipPlaceholders(s, end);
                    if (absent && i < n) {
                        ++matched;
                        ++i;
                    }
                    continue;
                }
            }
            if (p.isLogicBlock()) {
                const stl::LinePos after = SkipLogicBlock(s, end);
                // Logic that runs to the end of the list has no box statement behind it, so the
                // template is given up.
                if (after == m_list.end())
                    break;
                if (after != s && (isLogic(*std::prev(after)) || IsBracketCloseLine(*std::prev(after))))
                    ++matched;
                s = after != end && IsBracketCloseLine(*after) ? std::next(after) : after;
                ++i;
                continue;
            }
            if (PatternMatches(p, *s)) {
                // The first statement of a parameter fixes its operand and later ones must repeat
                // it. With M 1.0 recorded for parameter 1, a later statement of parameter 1 on M
                // 2.0 is not counted, which leaves the count one short.
                std::string& r = recorded[size_t(p.parameter())];
                const std::string operand = StatementOperand(*s);
                if (r.empty()) {
                    r = operand;
                    ++matched;
                } else if (r == operand) {
                    ++matched;
                }
            }
            ++s;
            ++i;
        }
        if (matched < n)
            continue;
        // A call also needs its name line directly behind the first statement. If that is missing
        // the search ends with null, without trying later templates.
        if (t->isBlockCall()) {
            const stl::LinePos next = std::next(first);
            return next != m_list.end() && stl::IsCallNameLineType(next->lineType) ? t : nullptr;
        }
        return t;
    }
    return nullptr;
}

// Finds where the box ends: the position after its last consumed statement, or nullopt when the
// patterns were used up without consuming anything. Unlike MatchTemplateList it does not reject: a
// statement that does not fit stays in place and is offered to the next pattern.
std::optional<stl::LinePos> BoxRecognizer::MatchTemplate(stl::LinePos first, stl::LinePos end,
    const BoxTemplate& tmpl)
{
    RecordedOperands recorded;
    stl::LinePos s = first;
    for (int i = 0; i < tmpl.patternCount(); ++i) {
        while (s != end && IsLayoutLine(*s))
            ++s;
        // Running out of statements ends the box here, whatever patterns are left; the position
        // may then still be the start.
        if (s == end || !carriesCode(*s))
            return s;
        const StatementPattern& p = tmpl.patterns[size_t(i)];
        if (!p.hasGroup() || (!IsPlaceholderLine(*s) && MatchPatternGroup(tmpl, i, s, end, recorded) == 0)) {
            if (p.isLogicBlock()) {
                s = skipInputBlock(s, end);
            } else if (PatternMatches(p, *s)) {
                std::string& r = recorded[size_t(p.parameter())];
                const std::string operand = StatementOperand(*s);
                if (r.empty() || r == operand) {
                    r = operand;
                    ++s;
                }
            }
        } else if (IsPlaceholderLine(*s)) {
            s = skipPlaceholders(s, end);
        }
    }
    if (s == first)
        return std::nullopt;
    return s;
}

// Checks whether the operand of a pattern is loaded by a statement of its own. 0 means yes, or
// that nothing needs checking; -3 and -4 mean the value is already in an accumulator, which
// SplitBoxInputs turns into InputAccu1 and InputAccu2.
int BoxRecognizer::CheckAccumulatorLetter(stl::LinePos at, const BoxTemplate& tmpl, int pattern) const
{
    if (pattern < 0 || pattern >= tmpl.patternCount() || at == m_list.end())
        return 0;
    switch (tmpl.patterns[size_t(pattern)].accumulatorLetter()) {
    case 'A':
        return isLoad(*at) ? 0 : -4;
    // This letter wants two loads in a row; a single load at the end of the list is accepted.
    case 'B': {
        if (!isLoad(*at))
            return -3;
        const stl::LinePos next = std::next(at);
        return next == m_list.end() || isLoad(*next) ? 0 : -3;
    }
    case 'C':
        return isTransfer(*at) ? 0 : -3;
    case 'D':
        return isLoad(*at) ? 0 : -3;
    default:
        return 0;
    }
}

// Returns the inputs in rising parameter order, at most one for each parameter. It first records
// where each parameter starts and then filters, because whether an optional input is there can
// depend on operands recorded later in the walk.
std::vector<BoxInput> BoxRecognizer::SplitBoxInputs(stl::LinePos first, stl::LinePos end, const BoxTemplate* tmpl)
{
    std::vector<BoxInput> inputs;
    if (!tmpl || first == m_list.end() || first == end)
        return inputs;
    if (tmpl->isBlockCall()) {
        // The call statement, then its parameter lines behind the name line.
        int parameter = IsUnconditionalCallLine(*first) ? 1 : 2;
        // A conditional call keeps parameter 1 free and starts at 2. Its parameter lines therefore
        // get 3, 4 and so on, those of an unconditional call 2, 3 and so on.
        inputs.push_back({ first, first, parameter, InputStatement });
        stl::LinePos s = std::next(first);
        if (s != end && stl::IsCallNameLineType(s->lineType))
            ++s;
        for (; s != end && stl::IsCallParamLineType(s->lineType); ++s)
            inputs.push_back({ s, s, ++parameter, InputStatement });
        return inputs;
    }
    struct Recorded
    {
        bool used = false;
        stl::LinePos start;
        stl::LinePos last;
        int pattern = -1;
    };
    std::array<Recorded, kMaxPatternParameter + 1> parameters {};
    RecordedOperands recorded;
    // The first place found for a parameter wins; later statements of the same parameter do not
    // move it.
    auto record = [&](int parameter, stl::LinePos at, int pattern) {
        Recorded& r = parameters[size_t(parameter)];
        if (r.used)
            return;
        r = { true, at, lastOfBlock(at, end), pattern };
    };
    const int n = tmpl->patternCount();
    stl::LinePos s = first;
    for (int i = 0; i < n; ++i) {
        while (s != end && IsLayoutLine(*s))
            ++s;
        // The statements ran out: what was recorded so far stands.
        if (s == end)
            break;
        const StatementPattern& p = tmpl->patterns[size_t(i)];
        const int parameter = p.parameter();
        // Parameter 0 belongs to no pin: its statement is passed over without a record.
        if (parameter == 0) {
            ++s;
            continue;
        }
        const int accumulator = CheckAccumulatorLetter(s, *tmpl, i);
        // The value comes from an accumulator, so no statement is used up: the one at hand is left
        // for the next pattern and serves only as the place of the record.
        if (accumulator == -3 || accumulator == -4) {
            record(parameter, s, i);
            continue;
        }
        const bool present = !p.hasGroup() || (!IsPlaceholderLine(*s) && MatchPatternGroup(*tmpl, i, s, end, recorded) == 0);
        if (present) {
            if (recorded[size_t(parameter)].empty())
                recorded[size_t(parameter)] = StatementOperand(*s);
            // Must be read before record(), which marks the parameter as used. Only the first
            // pattern of a parameter skips a whole logic block; a repeated one moves on by a
            // single line.
            const bool fresh = !parameters[size_t(parameter)].used;
            record(parameter, s, i);
            s = fresh && p.isLogicBlock() ? skipInputBlock(s, end) : std::next(s);
            continue;
        }
        // An optional input that is not there, or stands as placeholders:
        // its parameter is recorded at the placeholder.
        const int a = p.firstGroup();
        const int b = p.secondGroup();
        int lastOfGroup = i;
        int owner = -1;
        // Finds the end of the optional part and the pattern that owns it, the one whose parameter
        // number equals a group digit: with digit 2 that is a pattern of parameter 2. If several
        // qualify, the last is taken.
        for (int k = i; k < n && (inGroup(tmpl->patterns[size_t(k)], a) || inGroup(tmpl->patterns[size_t(k)], b)); ++k) {
            lastOfGroup = k;
            const int pk = tmpl->patterns[size_t(k)].parameter();
            if (pk == a || pk == b)
                owner = k;
        }
        if (IsPlaceholderLine(*s) && owner >= 0) {
            const int ownerParameter = tmpl->patterns[size_t(owner)].parameter();
            if (recorded[size_t(ownerParameter)].empty())
                recorded[size_t(ownerParameter)] = StatementOperand(*s);
            record(ownerParameter, s, owner);
        }
        s = skipPlaceholders(s, end);
        // The loop's own increment then goes on with the pattern after the group.
        i = lastOfGroup;
    }
    for (int parameter = 1; parameter <= std::min(tmpl->pinCount(), kMaxPatternParameter); ++parameter) {
        const Recorded& r = parameters[size_t(parameter)];
        if (!r.used)
            continue;
        const StatementPattern& p = tmpl->patterns[size_t(r.pattern)];
        if (p.parameter() == 0)
            continue;
        // Parameters recorded for an accumulator value skipped the test for presence above, so
        // grouped ones are tested here and dropped when their part is absent. Placeholders pass on
        // to the next test.
        if (p.hasGroup() && (IsPlaceholderLine(*r.start) || MatchPatternGroup(*tmpl, r.pattern, r.start, end, recorded) != 0)
            && !IsPlaceholderLine(*r.start))
            continue;
        // A placeholder stands for a logic input that is not wired; a value
        // the box gives (a timer's or counter's value) that stands as
        // placeholders is not wired either. Taken as an input, it showed
        // accumulator 1 on its pin and was written as a load each time
        // the network was stored.
        if (IsPlaceholderLine(*r.start) && !p.isLogicBlock())
            continue;
        BoxInput input { r.start, r.last, parameter, p.isLogicBlock() ? InputLogicBlock : InputStatement };
        const int accumulator = CheckAccumulatorLetter(r.start, *tmpl, r.pattern);
        if (accumulator == -3)
            input.kind = InputAccu1;
        else if (accumulator == -4)
            input.kind = InputAccu2;
        inputs.push_back(input);
    }
    return inputs;
}

// Returns null when the line forms no box, or when the variant that fits belongs to another
// element code. Simple operations go straight to their element code; set, reset and assign depend
// on the line's graphic mark K.
const BoxTemplate* BoxRecognizer::TemplateForLine(stl::LinePos statement, stl::LinePos end)
{
    if (statement == m_list.end())
        return nullptr;
    const stl::TextLine& line = *statement;
    const uint32_t c = line.instrClass;
    const bool boxed = line.graphicMark == 'K';
    const bool fbd = m_library.IsFbd();
    auto byCode = [&](int code) { return m_library.TemplateOf(code); };
    auto matching = [&](stl::LinePos from, VariantList list, int code) -> const BoxTemplate* {
        const BoxTemplate* t = MatchTemplateList(from, end, m_library.variants(list));
        // Both classes of a family share one list, so a fit alone is not enough. A ClsCountUp line
        // wants code 36; if the first fitting template has code 156, the result is null.
        return t && m_library.ElementCodeOf(t) == code ? t : nullptr;
    };
    switch (c) {
    case ClsAnd:
    case ClsAndNot:
        // Function block diagrams use one template for the plain and the negated operation, ladder
        // diagrams one for each: a negated AND gives code 1 or 3.
        return byCode(fbd || c == ClsAnd ? 1 : 3);
    case ClsOr:
    case ClsOrNot:
        return byCode(fbd || c == ClsOr ? 2 : 4);
    case ClsXor:
    case ClsXorNot:
        return byCode(fbd || c == ClsXor ? 5 : 6);
    case ClsAndBracket:
        return byCode(81);
    case ClsOrBracket:
        return byCode(82);
    case ClsXorBracket:
        return byCode(83);
    case ClsSet:
        return boxed ? matching(statement, VariantList::SetReset, 58) : byCode(11);
    case ClsReset:
        return boxed ? matching(statement, VariantList::ResetSet, 59) : byCode(12);
    case ClsAssign:
        return byCode(boxed ? 77 : 10);
    default:
        break;
    }
    struct Family
    {
        uint32_t cls;
        VariantList list;
        int code;
    };
    // The lookup below relies on the class numbers: the class directly after each one listed is
    // the same timer's second form, matched from its own statement and not from the one before.
    constexpr Family kTimers[] = {
        { ClsPulseTimer, VariantList::PulseTimer, 20 }, { ClsOffDelayTimer, VariantList::OffDelayTimer, 22 },
        { ClsOnDelayTimer, VariantList::OnDelayTimer, 21 }, { ClsExtendedPulseTimer, VariantList::ExtendedPulseTimer, 23 },
        { ClsRetentiveTimer, VariantList::RetentiveTimer, 24 },
    };
    for (const Family& f : kTimers) {
        // A timer's patterns start at the time value loaded before it.
        if (c == f.cls)
            return matching(statement == m_list.begin() ? statement : std::prev(statement), f.list, f.code);
        if (c == f.cls + 1)
            return matching(statement, f.list, ElementCodeOfClass(c, 'K'));
    }
    if (c == ClsCountUp || c == ClsCountUp + 1)
        return matching(statement, VariantList::UpCounter, c == ClsCountUp ? 36 : 156);
    if (c == ClsCountDown || c == ClsCountDown + 1)
        return matching(statement, VariantList::DownCounter, c == ClsCountDown ? 35 : 155);
    const int code = ElementCodeOfClass(c, 'K');
    // Classes without an element code, and lines whose operand is a jump label, are not drawn as
    // boxes. Without this test TemplateOf would answer an unknown code with its default template.
    if (code == 0 || IsJumpLabelOperand(line))
        return nullptr;
    return byCode(code);
}

} // namespace tarlon::graphic
