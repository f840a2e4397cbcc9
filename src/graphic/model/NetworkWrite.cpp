// A network's grid written back as statement lines.
//
// Both diagrams are first read as logic terms, one per output (or per
// stack of outputs on one wire): a ladder grid as a circuit from the power
// rail to each coil, reduced to series and parallel connections; a
// function block grid from each coil leftwards through its boxes. The terms
// are then written in the forms the network loader reads back into the
// same grid: a first check in the operation the element was written with,
// series parts as AND, parallel parts as OR (an AND group behind an OR
// without operand in ladder, a bracket in function block form), brackets
// where a part needs its own result of logic. A grid that is no such
// circuit, or holds what these terms cannot express, gives no lines.

#include "graphic/model/BoxLibrary.h"
#include "graphic/model/BoxRecognition.h"
#include "graphic/model/CellMatrix.h"
#include "graphic/model/Classify.h"
#include "graphic/model/Keywords.h"
#include "graphic/model/Network.h"

#include "stl/Engine.h"
#include "stl/LineTypes.h"

#include <algorithm>
#include <map>
#include <memory>
#include <numeric>

namespace tarlon::graphic {

namespace {

// The text of a binary output that something is wired to.
constexpr char kWiredOutput = '*';

// What a box of the library says about its pins: the operand text of each
// pin that has one, and which pins are wired (logic inputs with something on
// their left, the output with something on its right).
struct BoxPins
{
    const BoxTemplate* tmpl = nullptr;
    std::map<int, std::string> texts;
    std::vector<int> wired;
};

struct Term
{
    // Box: a box of the library, its parts the logic of its inputs.
    enum Kind { Leaf, All, Any, Either, Box } kind = Leaf;
    const NetCell* cell = nullptr; // Leaf; Box: its head cell
    bool negated = false;
    int family = 16; // the operation the leaf was written with: 16 AND, 8 OR, 32 XOR
    int row = 0;
    int column = 0;
    int pin = 0; // the pin of a box this part feeds
    std::shared_ptr<const BoxPins> pins; // Box
    std::vector<Term> parts;
};

// The box of the library whose head is at (head, column): its pins, read
// from the slots of its rows; the binary output counts as wired when the
// cell right of the output row holds something.
template <typename Grid>
std::shared_ptr<BoxPins> readBoxPins(const Grid& grid, int head, int foot, int column)
{
    auto pins = std::make_shared<BoxPins>();
    const NetCell* top = grid.GetCell(head, column);
    pins->tmpl = top ? grid.GetCellTemplate(top) : nullptr;
    for (int r = head; r <= foot; ++r) {
        const NetCell* cell = grid.GetCell(r, column);
        if (!cell)
            continue;
        if (r == head && cell->UsesMainSlot() && !cell->main.IsEmpty())
            pins->texts[cell->main.pin] = cell->main.GetText();
        for (int i = 0; i < cell->UsedSlotCount(); ++i)
            if (!cell->params[i].IsEmpty() || cell->params[i].kind == 0x95 || cell->params[i].kind == 0x96)
                pins->texts[cell->params[i].pin] = cell->params[i].GetText();
        const NetCell* left = grid.GetCell(r, column - 1);
        const bool fed = left && !left->IsEmpty() && !left->IsRlo() && !(left->IsOperand() && left->main.IsEmpty());
        if (cell->inputNumber != kNoInput && (fed || column == 0))
            pins->wired.push_back(cell->inputNumber);
        if (cell->outputMark == kOutputMark) {
            const NetCell* right = grid.GetCell(r, column + 1);
            if (right && !right->IsEmpty() && !right->IsRlo() && pins->tmpl)
                for (const TemplatePin& p : pins->tmpl->pins)
                    if ((p.pinFlags & PinA) && (p.pinFlags & PinI))
                        pins->texts.insert_or_assign(p.pinNumber, std::string(1, kWiredOutput));
        }
    }
    return pins;
}

// Parts of the same kind are taken into the term; the term's place is its
// topmost, leftmost part.
// Parallel parts stand in the order of their places unless they come in
// the order of a box's inputs.
Term combine(Term::Kind kind, std::vector<Term> parts, bool byPlace = true)
{
    Term t;
    t.kind = kind;
    for (Term& p : parts) {
        if (p.kind == kind)
            for (Term& q : p.parts)
                t.parts.push_back(std::move(q));
        else
            t.parts.push_back(std::move(p));
    }
    if (kind != Term::All && byPlace)
        std::stable_sort(t.parts.begin(), t.parts.end(),
            [](const Term& a, const Term& b) { return std::tie(a.row, a.column) < std::tie(b.row, b.column); });
    t.row = t.parts.front().row;
    t.column = t.parts.front().column;
    for (const Term& p : t.parts)
        if (std::tie(p.row, p.column) < std::tie(t.row, t.column)) {
            t.row = p.row;
            t.column = p.column;
        }
    return t;
}

int familyOfCode(int code)
{
    switch (code) {
    case 2:
    case 4:
        return 8;
    case 5:
    case 6:
        return 32;
    default:
        return 16;
    }
}

bool isContactCode(int code)
{
    return code >= 1 && code <= 6;
}

// An OR with an AND group among its later parts: that group is written
// after an OR without operand, and everything that follows the OR's
// statements would join the group. Logic after such an OR needs it in
// brackets.
bool hasOrOfAndGroups(const Term& t)
{
    return t.kind == Term::Any
        && std::any_of(t.parts.begin() + 1, t.parts.end(), [](const Term& p) { return p.kind == Term::All; });
}

// One output and the term that drives it.
struct Output
{
    std::vector<const NetCell*> coils; // a stack of coils on one wire
    Term term;
};

class Writer
{
public:
    Writer(int lineType, bool lad, const stl::LineList* source, bool placeholders, stl::BlockSource* document)
        : m_type(lineType), m_lad(lad), m_placeholders(placeholders), m_source(source), m_document(document)
    {
    }

    void first(const Term& t)
    {
        switch (t.kind) {
        case Term::Box:
            return box(t);
        case Term::Leaf:
            leaf(t, t.family == 8 ? (t.negated ? KwOrNot : KwOr)
                    : t.family == 32 ? (t.negated ? KwXorNot : KwXor)
                                     : (t.negated ? KwAndNot : KwAnd));
            return;
        case Term::All:
            if (hasOrOfAndGroups(t.parts.front()))
                bracket(KwAndBracket, t.parts.front());
            else
                first(t.parts.front());
            for (size_t i = 1; i < t.parts.size(); ++i)
                andPart(t.parts[i]);
            return;
        case Term::Any:
        case Term::Either:
            first(t.parts.front());
            for (size_t i = 1; i < t.parts.size(); ++i)
                orPart(t.parts[i], t.kind == Term::Either);
            return;
        }
    }

    void andPart(const Term& t)
    {
        if (t.kind == Term::Leaf)
            return leaf(t, t.negated ? KwAndNot : KwAnd);
        if (t.kind == Term::All) {
            for (const Term& p : t.parts)
                andPart(p);
            return;
        }
        bracket(KwAndBracket, t);
    }

    void orPart(const Term& t, bool exclusive)
    {
        if (t.kind == Term::Leaf)
            return leaf(t, exclusive ? (t.negated ? KwXorNot : KwXor) : (t.negated ? KwOrNot : KwOr));
        if (t.kind == Term::All && m_lad && !exclusive) {
            // An OR without operand and the AND group that follows it.
            put(KwOr, "", nullptr);
            for (const Term& p : t.parts)
                andPart(p);
            return;
        }
        bracket(exclusive ? KwXorBracket : KwOrBracket, t);
    }

    // Function block form: a term is a box (its parts its inputs from the
    // top) or an operand. The statements of a box form its result: its
    // first input, then one statement or bracket per further input, in the
    // forms the loader reads back into the same boxes.
    void fbdBox(const Term& box)
    {
        if (box.kind == Term::Leaf || box.kind == Term::Box)
            return first(box);
        fbdFirst(box.parts.front(), box);
        bool afterBracket = false;
        for (size_t i = 1; i < box.parts.size(); ++i) {
            const Term& part = box.parts[i];
            if (afterBracket && part.kind == Term::Leaf) {
                // An operand after an input in brackets (or an AND group
                // after a bare OR) stands in a bracket of its own: bare, it
                // joined the group, or read back as a second box fed by
                // the first.
                bracket(openingOf(box.kind), part);
                continue;
            }
            fbdInput(part, box);
            afterBracket = afterBracket || part.kind != Term::Leaf;
        }
    }

    void coil(const NetCell& cell, const NetCell& operand)
    {
        const uint32_t keyword = cell.elementCode == 11 ? KwSet : cell.elementCode == 12 ? KwReset : KwAssign;
        put(keyword, operand.main.GetText(), &operand);
    }

    bool failed() const { return m_failed; }
    // The lines written since the last take.
    stl::LineList take()
    {
        stl::LineList lines;
        lines.splice(lines.end(), m_lines);
        return lines;
    }

private:
    static uint32_t openingOf(Term::Kind kind)
    {
        return kind == Term::Any ? KwOrBracket : kind == Term::Either ? KwXorBracket : KwAndBracket;
    }

    // A box fed by a box of its own kind on its first input needs a bracket
    // (one box would take both); a box of another kind starts the box,
    // unless it is an OR of AND groups. A timer or counter does too, in a
    // bracket (as the programming package writes it): its output read bare
    // and another input after it do not read back as the box it feeds.
    void fbdFirst(const Term& part, const Term& box)
    {
        if (part.kind == Term::Leaf)
            return first(part);
        const bool timerOrCounter
            = part.kind == Term::Box && (IsTimerCode(part.cell->elementCode) || IsCounterCode(part.cell->elementCode));
        if (part.kind != box.kind && !hasOrOfAndGroups(part) && !timerOrCounter)
            return fbdBox(part);
        put(openingOf(box.kind), "", nullptr);
        fbdBox(part);
        put(KwCloseBracket, "", nullptr);
    }

    void fbdInput(const Term& part, const Term& box)
    {
        if (part.kind == Term::Leaf) {
            const bool n = part.negated;
            return leaf(part, box.kind == Term::Any ? (n ? KwOrNot : KwOr)
                    : box.kind == Term::Either     ? (n ? KwXorNot : KwXor)
                                                   : (n ? KwAndNot : KwAnd));
        }
        if (box.kind == Term::Any && part.kind == Term::All) {
            // An OR without operand and the AND group that follows it.
            put(KwOr, "", nullptr);
            for (const Term& p : part.parts) {
                if (p.kind == Term::Leaf) {
                    leaf(p, p.negated ? KwAndNot : KwAnd);
                    continue;
                }
                put(KwAndBracket, "", nullptr);
                fbdBox(p);
                put(KwCloseBracket, "", nullptr);
            }
            return;
        }
        put(openingOf(box.kind), "", nullptr);
        fbdBox(part);
        put(KwCloseBracket, "", nullptr);
    }

    // A box of the library: its statements in the order of its template's
    // patterns, each logic input where its pattern stands (input 1, the
    // logic before the box, first); a pattern whose pin is not wired gives
    // the placeholder statements or nothing ("NOPTZ").
    void box(const Term& t)
    {
        const BoxPins& pins = *t.pins;
        if (!pins.tmpl) {
            m_failed = true;
            return;
        }
        const auto inputOf = [&t](int pin) -> const Term* {
            for (const Term& p : t.parts)
                if (p.pin == pin)
                    return &p;
            return nullptr;
        };
        const auto& patterns = pins.tmpl->patterns;
        bool feedWritten = false;
        // The box's statements as the block has them: each line written
        // from a pattern takes the comment of the statement it repeats.
        std::vector<const stl::TextLine*> sources;
        if (t.cell->firstSource && t.cell->lastSource && ownsLine(&**t.cell->firstSource))
            for (stl::LinePos p = *t.cell->firstSource; p != *t.cell->lastSource && p != m_source->end(); ++p)
                sources.push_back(&*p);
        if (t.cell->main.line && ownsLine(t.cell->main.line))
            sources.push_back(t.cell->main.line);
        struct Restore {
            std::vector<const stl::TextLine*>*& current;
            std::vector<const stl::TextLine*>* outer;
            ~Restore() { current = outer; }
        } restore { m_boxSources, m_boxSources };
        m_boxSources = &sources;
        const auto writeInput = [&](const Term& input) {
            if (m_lad)
                first(input);
            else
                fbdBox(input);
            m_boxSources = &sources;
        };
        if (pins.tmpl->isBlockCall()) {
            if (const Term* feed = inputOf(1); feed && !IsUnconditionalCallCode(t.cell->elementCode))
                writeInput(*feed);
            return call(*t.cell, pins);
        }
        bool feedsByPattern = false;
        for (const StatementPattern& p : patterns)
            feedsByPattern = feedsByPattern || (p.isLogicBlock() && p.parameter() == 1);
        if (!feedsByPattern)
            if (const Term* feed = inputOf(1)) {
                writeInput(*feed);
                feedWritten = true;
            }
        const size_t lineCount = size_t(GfxNetwork::GetTemplateLineCount(pins.tmpl));
        for (size_t k = 0; k < lineCount; ++k) {
            const StatementPattern& p = patterns[k];
            const int n = p.parameter();
            if (p.isLogicBlock()) {
                if (const Term* input = inputOf(n); input && !(n == 1 && feedWritten))
                    writeInput(*input);
                continue;
            }
            if (unwired(pins, k)) {
                if (!m_placeholders)
                    continue;
                const int a = p.firstGroup();
                const int b = p.secondGroup() == 98 ? 0 : p.secondGroup();
                const StatementPattern* next = k + 1 < lineCount ? &patterns[k + 1] : nullptr;
                const int a2 = next ? next->firstGroup() : 0;
                const int b2 = next && next->secondGroup() != 98 ? next->secondGroup() : 0;
                const auto shared = [&](int g) { return g != 0 && (g == a2 || g == b2); };
                if (shared(a) || shared(b))
                    continue;
                put(KwPlaceholder, "0", nullptr);
                if (a != 0 && b != 0 && a != b)
                    put(KwPlaceholder, "0", nullptr);
                continue;
            }
            const auto text = pins.texts.find(n);
            const std::string operand = text == pins.texts.end() ? std::string() : text->second;
            // A statement that needs an operand the box does not have is
            // not written half.
            if (n != 0 && operand.empty()) {
                m_failed = true;
                return;
            }
            putPattern(p.statement(), operand);
        }
    }

    // A call box: its call statement, name and parameter lines as the box
    // keeps them, each parameter line with the operand of its pin (pin p
    // the line at p + 1 of the kept list for an unconditional call, at p
    // for a conditional one). A line whose operand is the one it was read
    // with stays as it was, comment and all.
    void call(const NetCell& head, const BoxPins& pins)
    {
        if (!head.callLines || head.callLines->size() < 3) {
            m_failed = true;
            return;
        }
        const int shift = IsUnconditionalCallCode(head.elementCode) ? 1 : 0;
        const int ownPin = shift ? 1 : 2;
        std::vector<stl::TextLine> lines(head.callLines->begin(), head.callLines->end());
        const auto setOperand = [this](stl::TextLine& line, const std::string& text) {
            OperandSlot read;
            read.Parse(m_document, OperandText(line));
            if (read.GetText() == text)
                return;
            const int column = stl::GetOperandCol(line.lineType);
            const int end = stl::GetCommentCol(line.lineType) > column ? stl::GetCommentCol(line.lineType) : stl::kLineWidth;
            stl::PutText(line, column, std::string(size_t(end - column), ' '));
            stl::PutTextN(line, column, text, end - column);
        };
        for (const auto& [pin, text] : pins.texts) {
            const size_t at = size_t(pin == ownPin ? 1 : pin + shift);
            if (at == 0 || at + 1 >= lines.size())
                continue;
            if (text.empty() || text == std::string(1, kWiredOutput)) {
                m_failed = true;
                return;
            }
            setOperand(lines[at], text);
        }
        const std::string_view empty = gfxKeywords().text(KwEmptyOperand);
        for (size_t i = 1; i + 1 < lines.size(); ++i) {
            const std::string_view operand = OperandText(lines[i]);
            if (!empty.empty() && operand.substr(0, empty.size()) == empty) {
                if (i == 1 || stl::IsCallParamLineType(lines[i].lineType)) {
                    // A parameter without its operand is no call.
                    m_failed = true;
                    return;
                }
                continue;
            }
            m_lines.push_back(lines[i]);
        }
    }

    static bool isXblock(const BoxPins& pins, int pin)
    {
        for (const StatementPattern& p : pins.tmpl->patterns)
            if (p.parameter() == pin)
                return p.isLogicBlock();
        return false;
    }

    bool pinTextEmpty(const BoxPins& pins, int pin) const
    {
        const auto it = pins.texts.find(pin);
        if (it == pins.texts.end() || it->second.empty())
            return true;
        const std::string_view empty = gfxKeywords().text(KwEmptyOperand);
        return !empty.empty() && std::string_view(it->second).substr(0, empty.size()) == empty;
    }

    bool wired(const BoxPins& pins, int pin) const
    {
        return std::find(pins.wired.begin(), pins.wired.end(), pin) != pins.wired.end();
    }

    // Whether pattern k's statement has nothing to say: its pin holds an
    // accumulator, or the pins of its groups are not wired.
    bool unwired(const BoxPins& pins, size_t k) const
    {
        const StatementPattern& p = pins.tmpl->patterns[k];
        const int n = p.parameter();
        const char letter = p.accumulatorLetter();
        const auto matches = [&](uint32_t keyword) {
            const auto it = pins.texts.find(n);
            const std::string_view word = gfxKeywords().text(keyword);
            return it != pins.texts.end() && !word.empty() && word.substr(0, it->second.size()) == it->second;
        };
        if ((letter == 'A' || letter == 'B' || letter == 'C') && (matches(KwAccu1) || matches(KwAccu2)))
            return true;
        if (letter == 'D' && matches(KwAccu1))
            return true;
        const int a = p.firstGroup();
        if (a > 0) {
            if (isXblock(pins, a) ? !wired(pins, a) : pinTextEmpty(pins, a))
                return true;
        }
        const int b = p.secondGroup();
        if (b < 1 || b == 98)
            return false;
        return isXblock(pins, b) ? !wired(pins, b) : pinTextEmpty(pins, b);
    }

    void putPattern(std::string_view statement, std::string_view operand)
    {
        stl::TextLine& line = m_lines.emplace_back(stl::NewClearedLine());
        line.lineType = m_type;
        stl::PutText(line, stl::GetColonCol(m_type), ":");
        stl::PutTextN(line, stl::GetOpCol(m_type), statement, 32);
        if (!operand.empty())
            stl::PutTextN(line, stl::GetOperandCol(m_type), operand, 32);
        if (!m_boxSources)
            return;
        const std::string written = squeezed(StatementText(line));
        for (auto it = m_boxSources->begin(); it != m_boxSources->end(); ++it)
            if (squeezed(StatementText(**it)) == written) {
                copyComment(line, **it);
                m_boxSources->erase(it);
                break;
            }
    }

    // A statement text with its runs of blanks made one, none at its ends.
    static std::string squeezed(std::string_view text)
    {
        std::string out;
        for (char c : text)
            if (c != ' ' || (!out.empty() && out.back() != ' '))
                out += c;
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        return out;
    }

    void copyComment(stl::TextLine& line, const stl::TextLine& old) const
    {
        const int column = stl::GetCommentCol(m_type);
        if (column > 0 && stl::GetCommentCol(old.lineType) == column)
            stl::PutText(line, column, stl::LineText(old, column, stl::kLineWidth - column));
    }

    void bracket(uint32_t open, const Term& t)
    {
        put(open, "", nullptr);
        first(t);
        put(KwCloseBracket, "", nullptr);
    }

    void leaf(const Term& t, uint32_t keyword)
    {
        if (t.cell->main.IsEmpty()) {
            m_failed = true;
            return;
        }
        put(keyword, t.cell->main.GetText(), t.cell);
    }

    void put(uint32_t keyword, std::string_view operand, const NetCell* from)
    {
        stl::TextLine& line = m_lines.emplace_back(stl::NewClearedLine());
        line.lineType = m_type;
        stl::PutText(line, stl::GetColonCol(m_type), ":");
        if (keyword != 0) {
            std::string_view text = gfxKeywords().text(keyword);
            while (!text.empty() && text.back() == ' ')
                text.remove_suffix(1);
            if (text.empty())
                m_failed = true;
            stl::PutTextN(line, stl::GetOpCol(m_type), text, 32);
        }
        stl::PutTextN(line, stl::GetOperandCol(m_type), operand, 32);
        // The comment of the statement the element was read from.
        if (from && from->main.line && ownsLine(from->main.line))
            copyComment(line, *from->main.line);
    }

    bool ownsLine(const stl::TextLine* line) const
    {
        if (!m_source)
            return false;
        for (const stl::TextLine& l : *m_source)
            if (&l == line)
                return true;
        return false;
    }

    int m_type;
    bool m_lad;
    bool m_placeholders;
    const stl::LineList* m_source;
    stl::BlockSource* m_document;
    // The statements of the box being written whose comments are still to
    // be taken; the box's own while it writes its patterns.
    std::vector<const stl::TextLine*>* m_boxSources = nullptr;
    stl::LineList m_lines;
    bool m_failed = false;
};

// The circuit of a ladder grid: nodes are the junctions left of each cell
// (column 32 the right edge); lines and links join junctions, contacts
// connect them.
class Circuit
{
public:
    struct Edge
    {
        int from;
        int to;
        Term term;
    };

    explicit Circuit(int rows) : m_parent(size_t(rows) * 33)
    {
        std::iota(m_parent.begin(), m_parent.end(), 0);
        for (int row = 1; row < rows; ++row)
            join(node(row, 0), node(0, 0));
    }
    static int node(int row, int column) { return row * 33 + column; }
    int find(int n)
    {
        while (m_parent[size_t(n)] != n)
            n = m_parent[size_t(n)] = m_parent[size_t(m_parent[size_t(n)])];
        return n;
    }
    void join(int a, int b) { m_parent[size_t(find(a))] = find(b); }
    void addContact(int row, int column, const NetCell* cell)
    {
        Term t;
        t.cell = cell;
        t.negated = cell->elementCode == 3 || cell->elementCode == 4 || cell->elementCode == 6;
        t.family = familyOfCode(cell->elementCode);
        t.row = row;
        t.column = column;
        m_edges.push_back({ node(row, column), node(row, column + 1), std::move(t) });
    }

    // The term from the rail to a junction: series and parallel parts
    // reduced until one connection is left; nullopt when none or more remain.
    std::optional<Term> termTo(int target)
    {
        const int rail = find(0);
        target = find(target);
        if (target == rail)
            return std::nullopt;
        std::vector<Edge> edges;
        for (const Edge& e : m_edges) {
            const int a = find(e.from);
            const int b = find(e.to);
            if (a == b)
                return std::nullopt; // a contact shorted by a line
            edges.push_back({ a, b, e.term });
        }
        keepPaths(edges, rail, target);
        for (bool changed = true; changed;) {
            changed = false;
            // Parallel connections.
            std::map<std::pair<int, int>, std::vector<size_t>> groups;
            for (size_t i = 0; i < edges.size(); ++i)
                groups[{ edges[i].from, edges[i].to }].push_back(i);
            std::vector<Edge> merged;
            for (auto& [ends, indices] : groups) {
                if (indices.size() == 1) {
                    merged.push_back(std::move(edges[indices[0]]));
                    continue;
                }
                std::vector<Term> parts;
                for (size_t i : indices)
                    parts.push_back(std::move(edges[i].term));
                merged.push_back({ ends.first, ends.second, combine(Term::Any, std::move(parts)) });
                changed = true;
            }
            edges = std::move(merged);
            // Series connections.
            std::map<int, int> into;
            std::map<int, int> outOf;
            for (const Edge& e : edges) {
                ++outOf[e.from];
                ++into[e.to];
            }
            for (const auto& [n, count] : into) {
                if (n == target || count != 1 || outOf[n] != 1)
                    continue;
                auto in = std::find_if(edges.begin(), edges.end(), [node = n](const Edge& e) { return e.to == node; });
                auto out = std::find_if(edges.begin(), edges.end(), [node = n](const Edge& e) { return e.from == node; });
                Edge joined { in->from, out->to, combine(Term::All, { std::move(in->term), std::move(out->term) }) };
                const size_t a = size_t(in - edges.begin());
                const size_t b = size_t(out - edges.begin());
                edges.erase(edges.begin() + std::ptrdiff_t(std::max(a, b)));
                edges.erase(edges.begin() + std::ptrdiff_t(std::min(a, b)));
                edges.push_back(std::move(joined));
                changed = true;
                break;
            }
        }
        if (edges.size() != 1 || edges[0].from != rail || edges[0].to != target)
            return std::nullopt;
        return std::move(edges[0].term);
    }

    const std::vector<Edge>& edges() const { return m_edges; }
    // A box of the library: its output junction fed from the rail by the
    // box's own term.
    void addSource(int to, Term t) { m_edges.push_back({ node(0, 0), to, std::move(t) }); }

private:
    static void keepPaths(std::vector<Edge>& edges, int rail, int target)
    {
        auto reach = [&](int start, bool forward) {
            std::vector<int> seen { start };
            for (bool grew = true; grew;) {
                grew = false;
                for (const Edge& e : edges) {
                    const int a = forward ? e.from : e.to;
                    const int b = forward ? e.to : e.from;
                    if (std::count(seen.begin(), seen.end(), a) && !std::count(seen.begin(), seen.end(), b)) {
                        seen.push_back(b);
                        grew = true;
                    }
                }
            }
            return seen;
        };
        const std::vector<int> fromRail = reach(rail, true);
        const std::vector<int> toTarget = reach(target, false);
        std::erase_if(edges, [&](const Edge& e) {
            return !std::count(fromRail.begin(), fromRail.end(), e.from)
                || !std::count(toTarget.begin(), toTarget.end(), e.to);
        });
    }

    std::vector<int> m_parent;
    std::vector<Edge> m_edges;
};

// The pin a box row takes its logic on; the head row of a box whose
// template has no logic input (a conditional jump) takes the result of
// logic before the box as its condition.
int inputPin(const NetCell& cell, bool head)
{
    if (cell.inputNumber != kNoInput)
        return cell.inputNumber;
    return head ? 1 : kNoInput;
}

bool holdsBox(const Term& t, const NetCell* head)
{
    if (t.kind == Term::Box && t.cell == head)
        return true;
    return std::any_of(t.parts.begin(), t.parts.end(), [head](const Term& p) { return holdsBox(p, head); });
}

// A box whose output feeds nothing is an output of its own, in the order of
// the rows.
void addUnusedBoxes(std::vector<Output>& outputs, const std::vector<Term>& boxes)
{
    bool added = false;
    for (const Term& b : boxes) {
        const bool held = std::any_of(outputs.begin(), outputs.end(), [&b](const Output& o) { return holdsBox(o.term, b.cell); })
            || std::any_of(boxes.begin(), boxes.end(), [&b](const Term& other) { return &other != &b && holdsBox(other, b.cell); });
        if (held)
            continue;
        outputs.push_back({ {}, b });
        added = true;
    }
    if (added)
        std::stable_sort(outputs.begin(), outputs.end(), [](const Output& a, const Output& b) { return a.term.row < b.term.row; });
}

int statementLineType(const stl::LineList* lines)
{
    if (stl::engine().settings.s7Mode)
        return stl::LtS7Statement;
    if (!lines || lines->empty())
        return stl::LtPbStatement;
    return stl::GetBaseLineType(lines->front().lineType);
}

// The cells an output's term was read from: its operands, contacts and
// the rows of its boxes.
void collectCells(const Term& t, const GfxNetwork& network, std::vector<const NetCell*>& cells)
{
    if (t.kind == Term::Leaf && t.cell)
        cells.push_back(t.cell);
    if (t.kind == Term::Box) {
        int head = t.row;
        int foot = t.row;
        if (network.FindBox(head, t.column, foot))
            for (int r = head; r <= foot; ++r)
                if (const NetCell* cell = network.GetCell(r, t.column))
                    cells.push_back(cell);
    }
    for (const Term& p : t.parts)
        collectCells(p, network, cells);
}

std::optional<std::vector<WrittenOutput>> writeEachOutput(const std::vector<Output>& outputs, const GfxNetwork& network,
    bool lad, const std::vector<std::pair<const NetCell*, const NetCell*>>& operands)
{
    Writer writer(statementLineType(network.GetLineList()), lad, network.GetLineList(),
        network.GetStoreOptions().placeholders, network.GetProgramDoc());
    std::vector<WrittenOutput> written;
    for (const Output& output : outputs) {
        WrittenOutput& w = written.emplace_back();
        if (lad)
            writer.first(output.term);
        else
            writer.fbdBox(output.term);
        collectCells(output.term, network, w.cells);
        for (const NetCell* coil : output.coils) {
            const auto it = std::find_if(operands.begin(), operands.end(), [coil](const auto& p) { return p.first == coil; });
            writer.coil(*coil, *it->second);
            w.cells.push_back(coil);
            w.cells.push_back(it->second);
        }
        w.lines = writer.take();
    }
    if (writer.failed())
        return std::nullopt;
    return written;
}

} // namespace

std::optional<stl::LineList> GfxNetwork::GenerateKopLines() const
{
    return joinOutputs(writeKopOutputs());
}

std::optional<stl::LineList> GfxNetwork::GenerateFupLines() const
{
    return joinOutputs(writeFupOutputs());
}

std::optional<stl::LineList> GfxNetwork::joinOutputs(std::optional<std::vector<WrittenOutput>> outputs) const
{
    if (!outputs)
        return std::nullopt;
    stl::LineList lines;
    for (size_t i = 0; i < outputs->size(); ++i) {
        if (i > 0 && m_storeOptions.emptyLineBetweenRungs)
            lines.push_back(NewEmptyStatement());
        lines.splice(lines.end(), (*outputs)[i].lines);
    }
    return lines;
}

stl::TextLine GfxNetwork::NewEmptyStatement() const
{
    stl::TextLine line = stl::NewClearedLine();
    line.lineType = statementLineType(m_lines);
    stl::PutText(line, stl::GetColonCol(line.lineType), ":");
    return line;
}

std::optional<std::vector<WrittenOutput>> GfxNetwork::writeOutputs() const
{
    if (IsKop())
        return writeKopOutputs();
    if (IsFbd())
        return writeFupOutputs();
    return std::nullopt;
}

std::optional<std::vector<WrittenOutput>> GfxNetwork::writeKopOutputs() const
{
    if (m_rows <= 0 || m_columns <= 0)
        return std::vector<WrittenOutput>();
    Circuit circuit(m_rows);
    struct BoxPlace
    {
        int head;
        int foot;
        int column;
    };
    std::vector<BoxPlace> boxes;
    std::vector<std::pair<int, const NetCell*>> coils; // junction, coil
    std::vector<std::pair<const NetCell*, const NetCell*>> operands;
    for (int row = 0; row < m_rows; ++row)
        for (int column = 0; column < m_columns; ++column) {
            const NetCell* cell = GetCell(row, column);
            if (!cell || cell->IsRlo())
                continue;
            if (cell->HasLinkDown())
                circuit.join(Circuit::node(row, column + 1), Circuit::node(row + 1, column + 1));
            if (cell->IsEmpty())
                continue;
            if (cell->IsLine())
                circuit.join(Circuit::node(row, column), Circuit::node(row, column + 1));
            else if (cell->IsBox() && isContactCode(cell->elementCode))
                circuit.addContact(row, column, cell);
            else if (cell->IsBox() && IsCoilCode(cell->elementCode)) {
                coils.push_back({ Circuit::node(row, column), cell });
                operands.push_back({ cell, cell });
            } else if (cell->IsBox()) {
                int head = row;
                int foot = 0;
                if (FindBox(head, column, foot) && head == row)
                    boxes.push_back({ row, foot, column });
            } else
                return std::nullopt;
        }
    // The boxes from the left: each one's inputs are the junctions of its
    // input rows, its output feeds what stands right of its output row.
    std::stable_sort(boxes.begin(), boxes.end(), [](const BoxPlace& a, const BoxPlace& b) { return a.column < b.column; });
    std::vector<Term> boxTerms;
    for (const BoxPlace& b : boxes) {
        Term t;
        t.kind = Term::Box;
        t.cell = GetCell(b.head, b.column);
        t.row = b.head;
        t.column = b.column;
        t.pins = readBoxPins(*this, b.head, b.foot, b.column);
        int outputRow = b.foot;
        for (int r = b.head; r <= b.foot; ++r) {
            const NetCell* cell = GetCell(r, b.column);
            if (cell->outputMark == kOutputMark)
                outputRow = r;
            const int pin = inputPin(*cell, r == b.head);
            if (pin == kNoInput || b.column == 0)
                continue;
            const NetCell* left = GetCell(r, b.column - 1);
            if (!left || left->IsEmpty() || left->IsRlo())
                continue;
            std::optional<Term> input = circuit.termTo(Circuit::node(r, b.column));
            if (!input)
                return std::nullopt;
            input->pin = pin;
            t.parts.push_back(std::move(*input));
        }
        boxTerms.push_back(t);
        circuit.addSource(Circuit::node(outputRow, b.column + 1), std::move(t));
    }
    std::vector<Output> outputs;
    std::vector<int> junctions;
    Circuit& c = circuit;
    for (const auto& [junction, cell] : coils) {
        const int j = c.find(junction);
        const auto known = std::find(junctions.begin(), junctions.end(), j);
        if (known != junctions.end()) {
            outputs[size_t(known - junctions.begin())].coils.push_back(cell);
            continue;
        }
        std::optional<Term> term = c.termTo(j);
        if (!term)
            return std::nullopt;
        junctions.push_back(j);
        outputs.push_back({ { cell }, std::move(*term) });
    }
    addUnusedBoxes(outputs, boxTerms);
    // Every contact must drive a coil or a box, every box be written once.
    size_t used = 0;
    std::function<void(const Term&)> count = [&](const Term& t) {
        if (t.kind == Term::Leaf || t.kind == Term::Box)
            ++used;
        for (const Term& p : t.parts)
            count(p);
    };
    for (const Output& o : outputs)
        count(o.term);
    if (used != c.edges().size())
        return std::nullopt;
    return writeEachOutput(outputs, *this, true, operands);
}

std::optional<std::vector<WrittenOutput>> GfxNetwork::writeFupOutputs() const
{
    if (m_rows <= 0 || m_columns <= 0)
        return std::vector<WrittenOutput>();
    std::vector<const NetCell*> used;
    bool broken = false;
    // The value at the right edge of a cell, and the cell it comes from.
    std::function<std::optional<Term>(int, int, int)> outputOf;
    std::function<std::optional<Term>(int, int, int)> boxTerm;
    std::function<std::optional<Term>(int, int, int)> inputOf = [&](int row, int column, int depth) -> std::optional<Term> {
        if (column <= 0 || depth > kGridColumns * 4)
            return std::nullopt;
        const NetCell* left = GetCell(row, column - 1);
        if (left && !left->IsEmpty())
            return outputOf(row, column - 1, depth + 1);
        // A wire down from a cell above.
        for (int r = row - 1; r >= 0; --r) {
            const NetCell* above = GetCell(r, column - 1);
            if (!above || !above->HasLinkDown())
                return std::nullopt;
            if (!above->IsEmpty())
                return outputOf(r, column - 1, depth + 1);
        }
        return std::nullopt;
    };
    std::vector<Term> boxTerms;
    // A box of the library from any of its rows: its pins and the logic of
    // its wired inputs.
    boxTerm = [&](int row, int column, int depth) -> std::optional<Term> {
        int head = row;
        int foot = 0;
        if (!FindBox(head, column, foot))
            return std::nullopt;
        for (const Term& known : boxTerms)
            if (known.row == head && known.column == column)
                return known;
        Term t;
        t.kind = Term::Box;
        t.cell = GetCell(head, column);
        t.row = head;
        t.column = column;
        t.pins = readBoxPins(*this, head, foot, column);
        for (int r = head; r <= foot; ++r) {
            const NetCell* part = GetCell(r, column);
            used.push_back(part);
            const NetCell* left = GetCell(r, column - 1);
            const int pin = inputPin(*part, r == head);
            if (pin == kNoInput || !left || left->IsEmpty() || left->IsRlo())
                continue;
            std::optional<Term> input = inputOf(r, column, depth + 1);
            if (!input) {
                broken = true;
                return std::nullopt;
            }
            input->pin = pin;
            t.parts.push_back(std::move(*input));
        }
        boxTerms.push_back(t);
        return t;
    };
    outputOf = [&](int row, int column, int depth) -> std::optional<Term> {
        const NetCell* cell = GetCell(row, column);
        if (!cell)
            return std::nullopt;
        if (cell->IsLine())
            return inputOf(row, column, depth);
        if (cell->IsOperand()) {
            used.push_back(cell);
            Term t;
            t.cell = cell;
            t.negated = cell->IsNegated();
            t.family = familyOfCode(cell->elementCode);
            t.row = row;
            t.column = column;
            return t;
        }
        if (!cell->IsBox() || IsCoilCode(cell->elementCode))
            return std::nullopt;
        if (!isContactCode(cell->elementCode)) {
            if (cell->outputMark != kOutputMark)
                return std::nullopt;
            return boxTerm(row, column, depth);
        }
        if (!cell->IsBoxFoot())
            return std::nullopt;
        int head = row;
        while (head > 0) {
            const NetCell* above = GetCell(head - 1, column);
            if (!above || !above->IsBox() || above->IsBoxFoot())
                break;
            --head;
        }
        const int family = familyOfCode(cell->elementCode);
        std::vector<Term> parts;
        for (int r = head; r <= row; ++r) {
            used.push_back(GetCell(r, column));
            // The rows a lower input's logic needs carry no pin.
            if (GetCell(r, column)->kind == CellInsertedBox)
                continue;
            std::optional<Term> part = inputOf(r, column, depth);
            if (!part) {
                broken = true;
                return std::nullopt;
            }
            if (part->kind == Term::Leaf && part->cell->elementCode == 0)
                part->family = family;
            parts.push_back(std::move(*part));
        }
        if (parts.size() == 1)
            return std::move(parts.front());
        // Each box is a term of its own: boxes of one kind feeding each
        // other are written with brackets.
        Term t;
        t.kind = family == 8 ? Term::Any : family == 32 ? Term::Either : Term::All;
        t.row = head;
        t.column = column;
        t.parts = std::move(parts);
        return t;
    };

    std::vector<Output> outputs;
    std::vector<std::pair<const NetCell*, const NetCell*>> operands;
    const NetCell* lastSource = nullptr;
    for (int row = 0; row < m_rows; ++row)
        for (int column = 0; column < m_columns; ++column) {
            const NetCell* cell = GetCell(row, column);
            if (!cell || !cell->IsBox() || !IsCoilCode(cell->elementCode))
                continue;
            const NetCell* operand = GetCell(row, column + 1);
            if (!operand || !operand->IsOperand() || operand->main.IsEmpty())
                return std::nullopt;
            used.push_back(cell);
            used.push_back(operand);
            operands.push_back({ cell, operand });
            // The cell whose output the coil takes.
            const NetCell* source = nullptr;
            for (int r = row; r >= 0 && !source; --r) {
                const NetCell* left = GetCell(r, column - 1);
                if (left && !left->IsEmpty() && !(r < row && !left->HasLinkDown()))
                    source = left;
                else if (r < row && (!left || !left->HasLinkDown()))
                    break;
            }
            if (source && source == lastSource && !outputs.empty()) {
                outputs.back().coils.push_back(cell);
                continue;
            }
            std::optional<Term> term = inputOf(row, column, 0);
            if (!term || broken)
                return std::nullopt;
            lastSource = source;
            outputs.push_back({ { cell }, std::move(*term) });
        }
    // Boxes whose output feeds nothing.
    for (int row = 0; row < m_rows; ++row)
        for (int column = 0; column < m_columns; ++column) {
            const NetCell* cell = GetCell(row, column);
            if (!cell || !cell->IsBox() || isContactCode(cell->elementCode) || IsCoilCode(cell->elementCode))
                continue;
            int head = row;
            int foot = 0;
            if (!FindBox(head, column, foot) || head != row)
                continue;
            int outputRow = foot;
            for (int r = head; r <= foot; ++r)
                if (GetCell(r, column)->outputMark == kOutputMark)
                    outputRow = r;
            const NetCell* right = GetCell(outputRow, column + 1);
            if (right && !right->IsEmpty() && !right->IsRlo())
                continue;
            std::optional<Term> term = boxTerm(row, column, 0);
            if (!term || broken)
                return std::nullopt;
            outputs.push_back({ {}, std::move(*term) });
        }
    std::stable_sort(outputs.begin(), outputs.end(), [](const Output& a, const Output& b) { return a.term.row < b.term.row; });
    // Every operand and box must feed an output.
    for (int row = 0; row < m_rows; ++row)
        for (int column = 0; column < m_columns; ++column) {
            const NetCell* cell = GetCell(row, column);
            if (cell && (cell->IsOperand() || cell->IsBox()) && std::find(used.begin(), used.end(), cell) == used.end())
                return std::nullopt;
        }
    return writeEachOutput(outputs, *this, false, operands);
}

} // namespace tarlon::graphic
