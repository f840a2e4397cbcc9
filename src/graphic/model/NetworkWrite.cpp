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

#include "graphic/model/Classify.h"
#include "graphic/model/Keywords.h"
#include "graphic/model/Network.h"

#include "stl/Engine.h"
#include "stl/LineTypes.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace tarlon::graphic {

namespace {

struct Term
{
    enum Kind { Leaf, All, Any, Either } kind = Leaf;
    const NetCell* cell = nullptr; // Leaf
    bool negated = false;
    int family = 16; // the operation the leaf was written with: 16 AND, 8 OR, 32 XOR
    int row = 0;
    int column = 0;
    std::vector<Term> parts;
};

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

// One output and the term that drives it.
struct Output
{
    std::vector<const NetCell*> coils; // a stack of coils on one wire
    Term term;
};

class Writer
{
public:
    Writer(int lineType, bool lad, const stl::LineList* source)
        : m_type(lineType), m_lad(lad), m_source(source)
    {
    }

    void first(const Term& t)
    {
        switch (t.kind) {
        case Term::Leaf:
            leaf(t, t.family == 8 ? (t.negated ? KwOrNot : KwOr)
                    : t.family == 32 ? (t.negated ? KwXorNot : KwXor)
                                     : (t.negated ? KwAndNot : KwAnd));
            return;
        case Term::All:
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

    void coil(const NetCell& cell, const NetCell& operand)
    {
        const uint32_t keyword = cell.elementCode == 11 ? KwSet : cell.elementCode == 12 ? KwReset : KwAssign;
        put(keyword, operand.main.GetText(), &operand);
    }

    void emptyLine() { put(0, "", nullptr); }

    bool failed() const { return m_failed; }
    stl::LineList take() { return std::move(m_lines); }

private:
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
        if (from && from->main.line && ownsLine(from->main.line)) {
            const int column = stl::GetCommentCol(m_type);
            const stl::TextLine& old = *from->main.line;
            if (column > 0 && stl::GetCommentCol(old.lineType) == column)
                stl::PutText(line, column, stl::LineText(old, column, stl::kLineWidth - column));
        }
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
    const stl::LineList* m_source;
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

int statementLineType(const stl::LineList* lines)
{
    if (stl::engine().settings.s7Mode)
        return stl::LtS7Statement;
    if (!lines || lines->empty())
        return stl::LtPbStatement;
    return stl::GetBaseLineType(lines->front().lineType);
}

std::optional<stl::LineList> writeOutputs(const std::vector<Output>& outputs, const GfxNetwork& network, bool lad,
    const std::vector<std::pair<const NetCell*, const NetCell*>>& operands)
{
    Writer writer(statementLineType(network.GetLineList()), lad, network.GetLineList());
    for (size_t i = 0; i < outputs.size(); ++i) {
        if (i > 0 && network.GetStoreOptions().emptyLineBetweenRungs)
            writer.emptyLine();
        writer.first(outputs[i].term);
        for (const NetCell* coil : outputs[i].coils) {
            const auto it = std::find_if(operands.begin(), operands.end(), [coil](const auto& p) { return p.first == coil; });
            writer.coil(*coil, *it->second);
        }
    }
    if (writer.failed())
        return std::nullopt;
    return writer.take();
}

} // namespace

std::optional<stl::LineList> GfxNetwork::GenerateKopLines() const
{
    if (m_rows <= 0 || m_columns <= 0)
        return stl::LineList();
    Circuit circuit(m_rows);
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
            } else
                return std::nullopt;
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
    // Every contact must drive a coil.
    size_t used = 0;
    std::function<void(const Term&)> count = [&](const Term& t) {
        if (t.kind == Term::Leaf)
            ++used;
        for (const Term& p : t.parts)
            count(p);
    };
    for (const Output& o : outputs)
        count(o.term);
    if (used != c.edges().size())
        return std::nullopt;
    return writeOutputs(outputs, *this, true, operands);
}

std::optional<stl::LineList> GfxNetwork::GenerateFupLines() const
{
    if (m_rows <= 0 || m_columns <= 0)
        return stl::LineList();
    std::vector<const NetCell*> used;
    bool broken = false;
    // The value at the right edge of a cell, and the cell it comes from.
    std::function<std::optional<Term>(int, int, int)> outputOf;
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
        if (!cell->IsBox() || !isContactCode(cell->elementCode) || !cell->IsBoxFoot())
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
            std::optional<Term> part = inputOf(r, column, depth);
            if (!part) {
                broken = true;
                return std::nullopt;
            }
            if (part->kind == Term::Leaf && part->cell->elementCode == 0)
                part->family = family;
            parts.push_back(std::move(*part));
        }
        Term t = parts.size() == 1 ? std::move(parts.front())
                                   : combine(family == 8 ? Term::Any : family == 32 ? Term::Either : Term::All,
                                         std::move(parts), false);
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
    // Every operand and box must feed an output.
    for (int row = 0; row < m_rows; ++row)
        for (int column = 0; column < m_columns; ++column) {
            const NetCell* cell = GetCell(row, column);
            if (cell && (cell->IsOperand() || cell->IsBox()) && std::find(used.begin(), used.end(), cell) == used.end())
                return std::nullopt;
        }
    return writeOutputs(outputs, *this, false, operands);
}

} // namespace tarlon::graphic
