// Whether a network's grid can be shown: every operand is valid for its
// place (tested as a statement of the block, as the statement-list editor
// tests a typed line), and every cell obeys the neighbourhood rules of its
// diagram.

#include "graphic/model/BoxLibrary.h"
#include "graphic/model/Classify.h"
#include "graphic/model/Keywords.h"
#include "graphic/model/Network.h"

#include "stl/Engine.h"
#include "stl/FrontDoor.h"
#include "stl/LineTypes.h"

namespace tarlon::graphic {

namespace {

bool isElement(const NetCell* cell)
{
    return cell && cell->IsBox();
}

bool isLineOrElement(const NetCell* cell)
{
    return cell && (cell->IsBox() || cell->IsLine());
}

bool hasLink(const NetCell* cell)
{
    return cell && cell->HasLinkDown();
}

bool counts(const NetCell* cell)
{
    return cell && !cell->IsEmpty();
}

bool isContactElement(const NetCell* cell)
{
    return isElement(cell) && cell->elementCode >= 1 && cell->elementCode <= 4;
}

bool isCoilElement(const NetCell* cell)
{
    return isElement(cell) && IsCoilCode(cell->elementCode);
}

// The operation an operand of a slot kind is tried with when no pattern
// names its pin.
uint32_t operationOfKind(int kind)
{
    switch (kind) {
    case 17: case 33: case 49: case 65: case 81:
        return KwAnd;
    case 18: case 21: case 22: case 34: case 37: case 38: case 50: case 53: case 54: case 69: case 70: case 78:
    case 83: case 84: case 85: case 86: case 101: case 117: case 181: case 190: case 210: case 213:
        return KwLoad;
    case 135: case 136: case 137: case 138:
        return KwJumpAlways;
    case 139:
        return KwOpenDb;
    case 140:
        return KwCallFxAlways;
    case 141:
        return KwOpenDx;
    default:
        return kind >= 161 && kind <= 171 ? uint32_t(KwLoad) : 0u;
    }
}

int wrapPin(const BoxTemplate* tmpl, int pin)
{
    if (pin == 255 || pin < 0 || !tmpl || tmpl->pinCount() == 0)
        return 0;
    return pin > tmpl->pinCount() ? pin % (tmpl->pinCount() + 1) : pin;
}

bool pinInGroup(const BoxTemplate* tmpl, int pin)
{
    if (!tmpl)
        return false;
    for (const StatementPattern& p : tmpl->patterns)
        if (pin != 0 && (p.firstGroup() == pin || p.secondGroup() == pin))
            return true;
    return false;
}

} // namespace

int GfxNetwork::failAt(int row, int column)
{
    m_errorCursor = true;
    SetCursor(column, row);
    return 0;
}

int GfxNetwork::CheckCellOperand(const NetCell* cell, OperandSlot* slot)
{
    if (!cell || !slot)
        return 0;
    const BoxTemplate* tmpl = GetCellTemplate(cell);
    if (slot->IsEmpty())
        return IsKop() || pinInGroup(tmpl, slot->pin) ? 1 : 0;
    const GfxKeywords& keywords = gfxKeywords();
    const std::string operand = slot->GetText();
    std::string operation;
    if (cell->elementCode >= 1 && cell->elementCode <= 4) {
        operation = keywords.text(KwAnd);
    } else {
        const StatementPattern* pattern = nullptr;
        const int pin = wrapPin(tmpl, slot->pin);
        // A call's parameters have no pattern: each is tried by its kind,
        // a value as a load.
        const bool callParameter = IsBlockCallCode(cell->elementCode) && slot != &cell->main;
        if (tmpl && !callParameter)
            for (const StatementPattern& p : tmpl->patterns)
                if (p.parameter() == pin) {
                    pattern = &p;
                    break;
                }
        if (pattern) {
            const char letter = pattern->accumulatorLetter();
            if ((letter >= 'A' && letter <= 'D' && keywords.matches(KwAccu1, operand))
                || (letter == 'B' && keywords.matches(KwAccu2, operand)))
                return 1;
            operation = pattern->isLogicBlock() ? keywords.text(KwAnd) : std::string(pattern->statement());
        } else if (const uint32_t id = operationOfKind(slot->kind)) {
            operation = keywords.text(id);
        } else if (callParameter) {
            operation = keywords.text(KwLoad);
        }
    }

    const bool s7 = stl::engine().settings.s7Mode;
    const int type = s7 ? int(stl::LtS7Statement)
                        : (m_lines && !m_lines->empty() ? stl::GetBaseLineType(m_lines->front().lineType)
                                                        : int(stl::LtPbStatement));
    BlockKey key = m_block;
    stl::LineListPtr listing = stl::NewBlockToLines(key, m_document);
    if (!listing)
        return 0;
    stl::TextLine test = stl::NewClearedLine();
    test.lineType = type;
    stl::PutText(test, stl::GetColonCol(type), ":");
    stl::PutTextN(test, stl::GetOpCol(type), operation, 32);
    stl::PutTextN(test, stl::GetOperandCol(type), operand, 32);
    if (stl::IsFbInstructionLineType(type) && m_lines && m_lines->size() > 2)
        for (auto it = std::next(m_lines->begin(), 2); it != m_lines->end() && stl::IsFbParamDeclLineType(it->lineType);
             ++it)
            listing->push_back(*it);
    ClassifyStatementLine(test);
    stl::TextLine stored = test;
    return stl::CheckLine(m_document, *listing, test, stored, stl::kKeyEnter) == 1 ? 1 : 0;
}

int GfxNetwork::CheckDisplayable()
{
    const int rows = std::min(m_rows, kGridRows);
    const int columns = std::min(m_columns, kGridColumns);
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            NetCell* cell = GetCell(i, j);
            if (!cell || cell->IsEmpty())
                continue;
            if (cell->IsOperand()) {
                NetCell* left = j >= 1 ? GetCell(i, j - 1) : nullptr;
                NetCell* right = j <= 30 ? GetCell(i, j + 1) : nullptr;
                const bool leftCounts = counts(left);
                const bool rightCounts = counts(right);
                if (leftCounts)
                    cell->main.pin = left->outputMark;
                if (rightCounts)
                    cell->main.pin = right->inputNumber;
                if (leftCounts && rightCounts)
                    return failAt(i, j);
                const NetCell* owner = rightCounts ? right : leftCounts ? left : cell;
                if (!CheckCellOperand(owner, &cell->main))
                    return failAt(i, j);
            } else if (cell->IsBox()) {
                if (cell->UsesMainSlot() && !CheckCellOperand(cell, &cell->main))
                    return failAt(i, j);
                for (int s = 0; s < cell->UsedSlotCount(); ++s)
                    if (!CheckCellOperand(cell, &cell->params[s]))
                        return failAt(i, j);
            }
        }
    return IsFbd() ? CheckFbdStructure() : CheckLadStructure();
}

namespace {

// The rules a cell of either diagram obeys, on a grid read through `at`.
// A place of the used area without a cell counts as an empty cell.
// A box of the library (no contact, coil or midline output).
bool isBoxElementCell(const NetCell* cell)
{
    return isElement(cell) && cell->elementCode != 0 && cell->boxTemplate && !(cell->elementCode >= 1 && cell->elementCode <= 4)
        && !IsCoilCode(cell->elementCode) && cell->elementCode != 77;
}

template <typename At>
struct Rules
{
    At at;
    int rows;
    int columns = kGridColumns;

    // A box input reached from (i, j) going right over lines and box rows.
    // In these walks an empty cell counts as a place without a cell (the
    // grid keeps empty cells where links ran or cells were cleared), and an
    // empty place reaches no input.
    bool findBoxInputRight(int i, int j) const
    {
        const NetCell* first = at(i, j);
        if (!counts(first))
            return false;
        for (int c = j; c < kGridColumns; ++c) {
            const NetCell* cell = at(i, c);
            if (cell && cell->IsLine())
                continue;
            if (!isElement(cell))
                return false;
            if (isBoxElementCell(cell) && cell->inputNumber != kNoInput)
                return true;
        }
        return false;
    }
    // Where a branch that comes down to row i from the row above ends.
    int findChainEndColumn(int i, int j) const
    {
        if (!counts(at(i, j)))
            return j;
        int c = j;
        const NetCell* examined = at(i, j);
        for (int step = 0; step < kGridColumns * 2 && c < kGridColumns; ++step) {
            if (!isLineOrElement(examined))
                return c - 2;
            if (hasLink(examined))
                return c - 1;
            const NetCell* above = at(i - 1, c);
            if (!counts(above))
                return c - 1;
            examined = above;
            ++c;
        }
        return c;
    }
    // How a walk down a chain of links ends without a row deciding it: at
    // a chain cell without the link (the branch's last row), or at the
    // grid's last row with the link still running on.
    static constexpr int kChainEnds = -1;
    static constexpr int kChainRunsOut = -2;
    // Every row the chain of links down from (i, j) reaches, from i + 1:
    // the answer of the first row whose step decides (0 or 1), else how
    // the chain ended.
    template <typename Step>
    int walkChain(int i, int j, Step step) const
    {
        int r = i;
        for (; r + 1 < rows; ++r) {
            if (!hasLink(at(r, j)))
                return kChainEnds;
            const int answer = step(r + 1);
            if (answer >= 0)
                return answer;
        }
        return r == i || !hasLink(at(r, j)) ? kChainEnds : kChainRunsOut;
    }
    // A link whose row runs into a box input joins no other row that runs
    // into one (two inputs of a box wired together). The rows below that
    // run into the box's inner rows, or into nothing, are the parallel
    // paths of that one input: an OR in front of a set or reset input.
    bool linkFeedsBoxInput(int i, int j) const
    {
        if (!findBoxInputRight(i, j + 1))
            return true;
        const int answer = walkChain(i, j, [&](int r) {
            const NetCell* right = at(r, j + 1);
            if (!counts(right))
                return 1;
            if (isLineOrElement(right) && findBoxInputRight(r, j + 1))
                return 0;
            return -1;
        });
        return answer >= 0 ? answer == 1 : answer == kChainEnds;
    }
    bool linkReachesBoxInput(int i, int j) const
    {
        if (!findBoxInputRight(i, j + 1))
            return true;
        int column = j;
        for (int r = i;; ++r) {
            // The branch's last row: its path came back up short of the box.
            if (!hasLink(at(r, column)))
                return true;
            // The link runs on to the grid's last row.
            if (r + 1 >= rows)
                return r == i;
            const NetCell* right = at(r + 1, column + 1);
            if (!counts(right))
                return true;
            if (isLineOrElement(right)) {
                const int end = findChainEndColumn(r + 1, column + 1);
                for (int c = column + 1; c < end; ++c) {
                    const NetCell* cell = at(i, c);
                    if (!counts(cell))
                        return true;
                    if (isBoxElementCell(cell))
                        return false;
                }
                if (end > column)
                    column = std::min(end, kGridColumns - 1);
            }
        }
    }
    bool linkBranchClear(int i, int j) const
    {
        if (!at(i, j + 1) || !counts(at(i + 1, j + 1)))
            return true;
        for (int c = j + 1; c < kGridColumns; ++c) {
            const NetCell* cell = at(i, c);
            if (!cell || !cell->IsLine())
                return true;
            if (hasLink(cell))
                return false;
        }
        return true;
    }
    bool linkChainClear(int i, int j) const
    {
        const int answer = walkChain(i, j, [&](int r) {
            const NetCell* right = at(r, j + 1);
            if (!counts(right))
                return 1;
            if (isLineOrElement(right))
                for (int c = j + 1; c < kGridColumns; ++c) {
                    const NetCell* cell = at(r, c);
                    if (!counts(cell))
                        return 1;
                    if (!cell->IsLine())
                        break;
                    if (hasLink(cell))
                        return 0;
                }
            return -1;
        });
        return answer != 0;
    }

    bool lineContinuesRight(int i, int j) const
    {
        if (isLineOrElement(at(i, j + 1)))
            return true;
        return i > 0 && hasLink(at(i - 1, j));
    }
    bool lineFedFromLeft(int i, int j) const
    {
        if (j == 0 || isLineOrElement(at(i, j - 1)))
            return true;
        return i > 0 && hasLink(at(i - 1, j - 1));
    }
    bool contactContinuesRight(int i, int j) const
    {
        const NetCell* right = at(i, j + 1);
        if (!counts(right) || right->IsLine() || right->IsBox())
            return true;
        return i > 0 && hasLink(at(i - 1, j));
    }
    bool coilHasInput(int i, int j) const
    {
        if (j == 0)
            return false;
        const NetCell* left = at(i, j - 1);
        if (!counts(left) || left->IsBox())
            return true;
        for (int c = j - 1; c >= 0; --c) {
            const NetCell* cell = at(i, c);
            if (isElement(cell))
                return true;
            if (!counts(cell) || c == 0)
                return false;
            if (!cell->IsLine())
                return i > 0 && hasLink(at(i - 1, c));
        }
        return false;
    }
    bool coilPlacementOk(int i, int j) const
    {
        const NetCell* coil = at(i, j);
        if (j == 0 || hasLink(coil) || isLineOrElement(at(i, j + 1)))
            return false;
        const NetCell* examined = coil;
        if (hasLink(at(i, j - 1))) {
            const NetCell* below = at(i + 1, j);
            if (i + 1 >= rows || (isElement(below) && !isCoilElement(below) && !IsTimerCode(below->elementCode)))
                return false;
            examined = below;
        }
        // A coil whose wire comes from the left: no branch may come down
        // into the elements and lines that lead to it.
        int c = j;
        if (isElement(examined) && i > 0 && !hasLink(at(i - 1, j - 1)))
            for (c = j - 1; c >= 0 && isLineOrElement(at(i, c)); --c)
                if (hasLink(at(i - 1, c)))
                    return false;
        c = std::max(c, 0);
        // A coil hung on a branch from above stands below an output (past
        // empty rows the wire runs through).
        if (i > 0 && c > 0 && hasLink(at(i - 1, c - 1))) {
            int r = i - 1;
            while (r > 0 && !counts(at(r, c)) && hasLink(at(r - 1, c - 1)))
                --r;
            const NetCell* above = at(r, c);
            if (!isElement(above) || isContactElement(above))
                return false;
        }
        return true;
    }
    bool linkedCellOk(int i, int j) const
    {
        const NetCell* cell = at(i, j);
        if (!cell || isLineOrElement(cell))
            return true;
        return i > 0 && hasLink(at(i - 1, j));
    }
    bool emptyOperandNotFollowed(int i, int j, int columns) const
    {
        const NetCell* last = nullptr;
        for (int c = j + 1; c < columns; ++c) {
            last = at(i, c);
            if (!hasLink(last))
                break;
        }
        return !(isContactElement(last) || isCoilElement(last));
    }
    bool fbdLogicOutputOk(int i, int j) const
    {
        const NetCell* left = at(i, j - 1);
        if (!left || !left->IsOperand())
            return true;
        const NetCell* self = at(i, j);
        return !(self && self->IsBoxFoot()) || isElement(at(i, j + 1));
    }
};

} // namespace

int GfxNetwork::checkEveryCell(const std::function<bool(int, int, const NetCell&)>& rule)
{
    for (int i = 0; i < m_rows; ++i)
        for (int j = 0; j < m_columns; ++j)
            if (const NetCell* cell = GetCell(i, j); cell && !rule(i, j, *cell))
                return failAt(i, j);
    return 1;
}

int GfxNetwork::CheckFbdStructure()
{
    auto at = [this](int i, int j) { return GetCell(i, j); };
    const Rules<decltype(at)> rules { at, m_rows };
    return checkEveryCell([&](int i, int j, const NetCell& cell) {
        if (cell.IsLine())
            return rules.lineContinuesRight(i, j) && rules.lineFedFromLeft(i, j);
        if (isCoilElement(&cell))
            return rules.coilHasInput(i, j) && rules.coilPlacementOk(i, j);
        if (isContactElement(&cell))
            return rules.fbdLogicOutputOk(i, j);
        return true;
    });
}

int GfxNetwork::CheckLadStructure()
{
    auto at = [this](int i, int j) { return GetCell(i, j); };
    const Rules<decltype(at)> rules { at, m_rows };
    return checkEveryCell([&](int i, int j, const NetCell& cell) {
        bool ok = true;
        if (isContactElement(&cell))
            ok = rules.contactContinuesRight(i, j);
        else if (cell.IsLine())
            ok = rules.lineContinuesRight(i, j) && rules.lineFedFromLeft(i, j);
        else if (isCoilElement(&cell))
            ok = rules.coilHasInput(i, j) && rules.coilPlacementOk(i, j);
        if (ok && cell.HasLinkDown())
            ok = rules.linkedCellOk(i, j) && rules.linkFeedsBoxInput(i, j) && rules.linkReachesBoxInput(i, j)
                && rules.linkBranchClear(i, j) && rules.linkChainClear(i, j);
        if (ok && (isContactElement(&cell) || isCoilElement(&cell)) && cell.UsesMainSlot() && cell.main.IsEmpty())
            ok = rules.emptyOperandNotFollowed(i, j, m_columns);
        return ok;
    });
}

} // namespace tarlon::graphic
