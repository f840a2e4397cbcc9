#pragma once

// Box recognition: which template of the box library a box statement and
// the statements around it make up, and how its statements split into the
// box's inputs. A box (timer, counter, compare, arithmetic or word
// operation, flip-flop, block call) is a run of statements: the logic that
// feeds its inputs, loads of its values, the box statement, transfers and
// resets; its template's statement patterns describe that run (BoxLibrary.h).
//
// Positions are list positions of statements; `end` bounds every walk (the
// end of the network's lines). A walk starts at the box's first statement
// (FindElementStart).

#include "graphic/model/BoxLibrary.h"

#include "stl/TextLine.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarlon::graphic {

class GfxKeywords;

// An input of a box: its statements [start, last], the parameter (pin) it
// feeds and what it is.
enum BoxInputKind : uint16_t {
    InputLogicBlock = 0xFFFF,
    InputStatement = 0xFFFE, // a value, or a parameter line of a block call
    InputAccu1 = 0xFFFD,
    InputAccu2 = 0xFFFC,
};

struct BoxInput
{
    stl::LinePos start;
    stl::LinePos last;
    int parameter = 0;
    uint16_t kind = InputStatement;
};

// The operands one match recorded, by parameter number.
using RecordedOperands = std::array<std::string, kMaxPatternParameter + 1>;

class BoxRecognizer
{
public:
    BoxRecognizer(stl::LineList& list, const BoxLibrary& library, const GfxKeywords& keywords);

    // While quiet (a reload, printing), a list without templates shows no
    // message.
    void setQuiet(bool quiet) { m_quiet = quiet; }
    const std::vector<uint32_t>& messages() const { return m_messages; }

    // The template of the element of a box statement, or null.
    const BoxTemplate* TemplateForLine(stl::LinePos statement, stl::LinePos end);
    // The first template of the list whose patterns match the statements from
    // the first one on, or null.
    const BoxTemplate* MatchTemplateList(stl::LinePos first, stl::LinePos end,
        const std::vector<const BoxTemplate*>& templates);
    // The position after the statements the template takes from the first
    // one on; none when it takes none.
    std::optional<stl::LinePos> MatchTemplate(stl::LinePos first, stl::LinePos end, const BoxTemplate& tmpl);
    // 0 when pattern i has no group or its group is there at the statement;
    // 1 when the group is absent.
    int MatchPatternGroup(const BoxTemplate& tmpl, int i, stl::LinePos at, stl::LinePos end,
        const RecordedOperands& recorded);
    // The line's operand is already the operand of another parameter of a
    // pattern before pattern i.
    bool ParamOperandTaken(const RecordedOperands& recorded, int i, const BoxTemplate& tmpl,
        const stl::TextLine& line) const;
    // 0, or -3 (accumulator 1 feeds the input) or -4 (accumulator 2).
    int CheckAccumulatorLetter(stl::LinePos at, const BoxTemplate& tmpl, int pattern) const;
    // The inputs of the box whose first statement is given.
    std::vector<BoxInput> SplitBoxInputs(stl::LinePos first, stl::LinePos end, const BoxTemplate* tmpl);

    // The position after the logic block that starts at the position: logic
    // statements, bracket groups, and midline outputs go on; the first other
    // statement ends it.
    stl::LinePos SkipLogicBlock(stl::LinePos at, stl::LinePos end) const;

private:
    bool isLoad(const stl::TextLine& line) const;
    bool isTransfer(const stl::TextLine& line) const;
    stl::LinePos skipPlaceholders(stl::LinePos at, stl::LinePos end) const;
    // The logic block at a position with the closing bracket right after it.
    stl::LinePos skipInputBlock(stl::LinePos at, stl::LinePos end) const;
    stl::LinePos lastOfBlock(stl::LinePos at, stl::LinePos end) const;

    stl::LineList& m_list;
    const BoxLibrary& m_library;
    const GfxKeywords& m_keywords;
    bool m_quiet = false;
    std::vector<uint32_t> m_messages;
};

// The statement text of a line (operation and operand), and whether a
// pattern's text begins it.
std::string_view StatementText(const stl::TextLine& line);
bool PatternMatches(const StatementPattern& pattern, const stl::TextLine& line);
// The operand of a statement, without trailing blanks (at most 32 characters).
std::string StatementOperand(const stl::TextLine& line);

} // namespace tarlon::graphic
