// The signal state of a point of a cell under online status.

#include "graphic/model/StatusState.h"

#include "graphic/model/Network.h"

namespace tarlon::graphic {

namespace {

constexpr uint8_t kRlo = 2;
constexpr uint8_t kSta = 4;
constexpr uint8_t kOr = 8;
// Item kinds of S5 block status that carry no operand value.
constexpr uint8_t kRegisterItem = 20;
constexpr uint8_t kStatusByteItem = 21;

// These code ranges choose the rules below. For example, code 3 is a contact, 11 an output, and 2
// and 4 are contacts that also count as OR types.
bool isContact(int code) { return code >= 1 && code <= 4; }
bool isOutput(int code) { return code >= 10 && code <= 12; }
bool isOrType(int code) { return code == 2 || code == 4; }
bool hasOperand(const NetCell& cell) { return cell.main.kind != 0; }
bool isTimerCounter(const NetCell& cell)
{
    // The high nibble of the kind is its group, so kinds 0x60 to 0x7F pass: 0x63 >> 4 is 6 and
    // 0x7A >> 4 is 7.
    const int group = cell.main.kind >> 4;
    return group == 6 || group == 7;
}
// The pair word that names no entry at all.
bool noPair(const NetCell& cell) { return cell.statusIndices == 0xFFFF; }

// Function block boxes whose own connection carries no signal.
bool isValueBox(int code)
{
    // fbdMain answers 0 for these codes at the main and operand points, but still evaluates them
    // when the signal arriving at a neighbour is asked for.
    return (code >= 40 && code <= 57) || (code >= 127 && code <= 139) || code == 14 || (code >= 106 && code <= 126)
        || (code >= 65 && code <= 70) || (code >= 90 && code <= 93) || code == 95 || (code >= 100 && code <= 105)
        || code == 144 || code == 145;
}

} // namespace

// Both arguments are held by reference and must outlive this object. The form taken from the
// results here is overwritten by evaluate() before a rule reads it.
GfxStatusState::GfxStatusState(const GfxNetwork& network, const GfxStatusResults& results)
    : m_network(network)
    , m_results(results)
    , m_s7(results.s7)
{
}

uint8_t GfxStatusState::PowerFlow(const NetCell* cell, int row, int column, int point) const
{
    return evaluate(cell, row, column, point, m_results.s7);
}

uint8_t GfxStatusState::StatusPowerFlowS5(const NetCell* cell, int row, int column, int point) const
{
    return evaluate(cell, row, column, point, false);
}

uint8_t GfxStatusState::StatusPowerFlowS7(const NetCell* cell, int row, int column, int point) const
{
    return evaluate(cell, row, column, point, true);
}

char GfxStatusState::StatusBitChar(const StatusOperand& entry, const OperandSlot& slot)
{
    // The mask keeps the shift count within 0 to 31. With value 0x0004, bit 2 answers '1' and bit
    // 3 answers '0'.
    return (entry.value >> (slot.bit & 31) & 1) ? '1' : '0';
}

uint8_t GfxStatusState::evaluate(const NetCell* cell, int row, int column, int point, bool s7) const
{
    // The null test has to come first because the later ones read the cell. A pair with 255 in one
    // byte alone passes here; entry() refuses that byte when a rule looks it up.
    if (!cell || m_results.invalid || !cell->IsStatusShown() || noPair(*cell))
        return 0;
    // The form asked for decides which status byte the rules read.
    m_s7 = s7;
    // Both rule sets reach the form through m_s7, not through a parameter, so it must be set
    // before this call, and one object can serve one query at a time.
    return m_network.IsKop() ? ladder(*cell, row, column, point) : fbd(*cell, row, column, point);
}

const NetCell* GfxStatusState::baseOf(const NetCell& cell, int& row, int column) const
{
    int foot = row;
    if (cell.IsBox())
        if (const NetCell* head = m_network.FindBox(row, column, foot))
            return head;
    // Cells that are not boxes, and boxes for which no head is found, stand for themselves, so
    // callers can use the answer without a null test.
    return &cell;
}

const NetCell* GfxStatusState::at(int row, int column) const
{
    // Callers take null as a missing cell. The downward scans in ladderLink and fbdLink have no
    // row limit of their own: they end at a null or at a cell without a link down.
    return m_network.GetCell(row, column);
}

const StatusOperand* GfxStatusState::entry(int index) const
{
    // 255 is refused even if the results hold more than 255 entries, since it marks an unused byte
    // of the pair. The pointer goes into the results' vector and is valid until that vector
    // changes.
    if (index < 0 || index == kNoStatusEntry || size_t(index) >= m_results.entries.size())
        return nullptr;
    return &m_results.entries[size_t(index)];
}

bool GfxStatusState::rlo(int index) const
{
    // A missing entry gives false here, just like a cleared bit. Rules that must tell "no state"
    // from "signal 0" therefore test entry() before they call this.
    const StatusOperand* e = entry(index);
    return e && ((m_s7 ? e->statusS7 : e->statusS5) & kRlo);
}

bool GfxStatusState::sta(int index) const
{
    const StatusOperand* e = entry(index);
    return e && ((m_s7 ? e->statusS7 : e->statusS5) & kSta);
}

bool GfxStatusState::orPending(int index) const
{
    const StatusOperand* e = entry(index);
    return e && ((m_s7 ? e->statusS7 : e->statusS5) & kOr);
}

uint8_t GfxStatusState::timerSignal(const NetCell& cell) const
{
    const StatusOperand* e = entry(StatusEntryOf(cell));
    if (!e)
        return 0;
    const uint16_t top = e->value & 0xC000;
    // Exactly one of the two top bits must be set for signal 1: 0x4000 and 0x8000 give 2, while
    // 0x0000 and 0xC000 give 1.
    return top != 0 && top != 0xC000 ? 2 : 1;
}

bool GfxStatusState::operandBit(const NetCell& cell) const
{
    const StatusOperand* e = entry(StatusEntryOf(cell));
    if (!e)
        return false;
    // The block status item of a bit statement brings the result of logic
    // and the status byte, not the operand's byte: the operand's signal is
    // the status bit.
    if (e->kind == kStatusByteItem || e->kind == kRegisterItem)
        return sta(StatusEntryOf(cell));
    return StatusBitChar(*e, cell.main) == '1';
}

uint8_t GfxStatusState::negatedRule(const NetCell& cell, int index) const
{
    // The status bit is flipped by the cell's negation: bit 1 plain or bit 0 negated gives 2, the
    // other two cases give 1. The result of logic and the OR bit are not read here; callers have
    // tested them before.
    const bool negated = cell.HasFlag(FlagStatusNegated);
    if (sta(index))
        return negated ? 1 : 2;
    return negated ? 2 : 1;
}

const NetCell* GfxStatusState::walkRow(const NetCell& cell, int row, int column) const
{
    const NetCell* c = &cell;
    // The start cell alone sets the direction, and it is returned at once if it has an operand. A
    // walk that reaches the first or last column returns the cell there even without an operand,
    // so callers still have to test hasOperand().
    if (isOutput(cell.elementCode)) {
        while (c && !hasOperand(*c) && column + 1 < m_network.GetColumnCount())
            c = at(row, ++column);
    } else {
        while (c && !hasOperand(*c) && column > 0)
            c = at(row, --column);
    }
    return c;
}

const NetCell* GfxStatusState::walkColumn(const NetCell& cell, int row, int column) const
{
    // An output's operand is looked for along the row, never up the column. For other elements the
    // climb ends at row 0 at the latest, and the cell returned there may lack an operand.
    if (isOutput(cell.elementCode))
        return walkRow(cell, row, column);
    const NetCell* c = &cell;
    while (c && !hasOperand(*c) && row > 0)
        c = at(--row, column);
    return c;
}

// ---- ladder ----

uint8_t GfxStatusState::ladder(const NetCell& cell, int row, int column, int point) const
{
    const uint8_t e = StatusEntryOf(cell);
    switch (point) {
    case StatusPointOperand: {
        // Timers and counters are settled first because their signal lies in the top bits of the
        // value, which neither the bit lookup nor the status byte would show.
        if (isTimerCounter(cell))
            return timerSignal(cell);
        const NetCell* found = walkRow(cell, row, column);
        if (!found)
            return 1;
        // The order of tests matters: a found cell without an entry has no state (0), while one
        // with an entry but no operand counts as signal 0 (1).
        if (!entry(StatusEntryOf(*found)))
            return 0;
        if (!hasOperand(*found))
            return 1;
        return bySignal(m_s7 ? rlo(StatusEntryOf(*found)) : operandBit(*found));
    }
    case StatusPointOutput: {
        if (isContact(cell.elementCode)) {
            if (!entry(e))
                return 0;
            const int above = row - 1 > 1 ? row - 2 : row - 1;
            const NetCell* up = at(above, column);
            // With no link down at the contact or at the cell looked at above it, the result of
            // logic is taken as its output in both forms.
            if (!cell.HasLinkDown() && !(up && up->HasLinkDown()))
                return bySignal(rlo(e));
            if (m_s7)
                return bySignal(rlo(e));
            // In the S5 form a contact beside a link answers from its own operand, flipped by the
            // negation flag: bit 0 with the flag gives 2, bit 1 with the flag gives 1.
            return bySignal(operandBit(cell) != bool(cell.HasFlag(FlagStatusNegated)));
        }
        int head = row;
        const NetCell* base = baseOf(cell, head, column);
        if (isTimerCounter(*base))
            return timerSignal(*base);
        if (const NetCell* found = walkColumn(cell, row, column)) {
            if (!entry(StatusEntryOf(*found)))
                return 0;
            return bySignal(m_s7 ? rlo(StatusEntryOf(*found)) : operandBit(*found));
        }
        // Reached only when the walk ran into a missing cell. The S7 form then answers signal 0,
        // while the S5 form falls back on the operand of the box's head.
        if (m_s7)
            return 1;
        if (!entry(StatusEntryOf(*base)))
            return 0;
        return bySignal(operandBit(*base));
    }
    case StatusPointLink: return ladderLink(row, column);
    case StatusPointInput: return ladderInput(row, column);
    default: return 0;
    }
}

uint8_t GfxStatusState::ladderLink(int row, int column) const
{
    // Finds the foot of the link. Starting at row 2, with a link down in row 3 and none in row 4,
    // r ends at 4.
    int r = row + 1;
    while (at(r, column) && at(r, column)->HasLinkDown())
        ++r;
    const NetCell* c = at(r, column);
    if (!c) {
        // Coils side by side hang from the element the link starts at: the
        // link carries what comes out of it.
        const NetCell* top = at(row, column);
        return top && top->IsStatusShown() ? rloState(StatusEntryOf(*top)) : 0;
    }
    // A contact or coil is the cell of a rung; only real boxes stop here.
    const bool element = c && c->IsBox() && (isContact(c->elementCode) || isOutput(c->elementCode));
    if (c && !c->IsLine() && (!c->IsBox() || element))
        while (r > 0 && at(r, column) && at(r, column)->IsEmpty())
            c = at(--r, column);
    // A line cell only passes a signal on, so the element that feeds it is looked for to the left,
    // at most as far as column 0.
    int col = column;
    while (c && c->IsLine() && col > 0)
        c = at(r, --col);
    if (!c || !c->IsStatusShown())
        return 0;
    // A nonzero high byte takes precedence over the cell's own entry: pair 0x0305 reads entry 3,
    // pair 0x0005 reads entry 5.
    if (SecondStatusEntryOf(*c) != 0)
        return entry(SecondStatusEntryOf(*c)) ? bySignal(rlo(SecondStatusEntryOf(*c))) : 0;
    return rloState(StatusEntryOf(*c));
}

uint8_t GfxStatusState::ladderInput(int row, int column) const
{
    int col = column - 1;
    if (col < 0)
        return 2; // the power rail
    // Lines carry the signal unchanged, so they are skipped. Running past column 0 means the rung
    // hangs on the power rail, which is always signal 1.
    while (col >= 0 && at(row, col) && at(row, col)->IsLine())
        --col;
    if (col < 0)
        return 2;
    if (!at(row, col)) {
        for (int r = row - 2; r >= 0; --r)
            if (const NetCell* c = at(r, col))
                return rloState(StatusEntryOf(*c));
        return 2;
    }
    // Missing and empty cells are climbed over until a cell that can feed this one turns up. After
    // the loop, r is either negative or names an existing cell, which the dereference below relies
    // on.
    int r = row;
    while (r >= 0 && (!at(r, col) || at(r, col)->IsEmpty()))
        --r;
    if (r < 0)
        return 2;
    const NetCell& c = *at(r, col);
    const uint8_t e = StatusEntryOf(c);
    if (!entry(e))
        return 0;
    if (rlo(e))
        return 2;
    // A 0 from the left neighbour is not final: a link down one column further left may still
    // bring a signal, so that link's answer is returned instead.
    if (col > 0 && at(r, col - 1) && at(r, col - 1)->HasLinkDown())
        return ladderLink(r, col - 1);
    return 1;
}

// ---- function block diagram ----

uint8_t GfxStatusState::fbd(const NetCell& cell, int row, int column, int point) const
{
    switch (point) {
    case StatusPointOutput: return fbdOutput(cell, row, column);
    case StatusPointLink: return fbdLink(row, column);
    case StatusPointInput: {
        // A line has no signal of its own; it shows the output of the first cell to its left that
        // is not a line.
        if (cell.IsLine()) {
            int col = column - 1;
            while (col >= 0 && at(row, col) && at(row, col)->IsLine())
                --col;
            if (col < 0)
                return 2;
            const NetCell* from = at(row, col);
            return from ? fbdOutput(*from, row, col) : 0;
        }
        const NetCell* taken = nullptr;
        int r = row;
        int col = column;
        if (column > 0) {
            col = column - 1;
            while (col >= 0 && at(row, col) && at(row, col)->IsLine())
                --col;
            if (col < 0)
                return 2;
            taken = at(row, col);
        }
        // At column 0 nothing has been taken yet, so that case also goes to the search above.
        if (!taken || taken->IsEmpty() || taken->IsRlo()) {
            // Fed from above: the cell itself, or the first line or box
            // above it.
            col = column;
            taken = at(row, col);
            if (row > 0) {
                r = row - 1;
                while (r >= 0 && at(r, col) && !at(r, col)->IsLine() && !at(r, col)->IsBox())
                    --r;
                if (r < 0)
                    return 2;
                taken = at(r, col);
            }
        }
        if (!taken || !taken->IsStatusShown())
            return 0;
        // The input point is passed on so that fbdMain does not turn away a value box as the
        // source.
        return fbdMain(*taken, r, col, point);
    }
    case StatusPointMain:
    case StatusPointOperand: return fbdMain(cell, row, column, point);
    default: return 0;
    }
}

uint8_t GfxStatusState::fbdOutput(const NetCell& cell, int row, int column) const
{
    int head = row;
    const NetCell* base = baseOf(cell, head, column);
    // Without an operand the status byte has to answer. The entry comes from the cell asked about,
    // while the element code comes from the box's head.
    if (!hasOperand(*base)) {
        const uint8_t e = StatusEntryOf(cell);
        if (!entry(e))
            return 0;
        if (rlo(e))
            return orPending(e) ? negatedRule(cell, e) : 2;
        // An OR type with result 0 and an OR pending is decided by its second entry: with pair
        // 0x0704, entry 4 has the OR bit and entry 7 gives the signal. If entry 7 is missing,
        // entry 4's status bit and the negation decide.
        if (isOrType(base->elementCode) && orPending(e)) {
            const uint8_t e2 = SecondStatusEntryOf(cell);
            return entry(e2) ? bySignal(rlo(e2)) : negatedRule(cell, e);
        }
        return 1;
    }
    if (!entry(StatusEntryOf(*base)))
        return 0;
    if (isTimerCounter(*base))
        return timerSignal(*base);
    // The base has an operand here, so walkColumn returns it at once; only an output's walk can
    // move on to another cell.
    const NetCell* found
        = isOutput(base->elementCode) ? walkRow(cell, row, column) : walkColumn(*base, head, column);
    if (!found)
        return 1;
    if (!entry(StatusEntryOf(*found)))
        return 0;
    return bySignal(operandBit(*found));
}

uint8_t GfxStatusState::fbdLink(int row, int column) const
{
    int r = row;
    while (at(r, column) && at(r, column)->HasLinkDown())
        ++r;
    const NetCell* c = at(r, column);
    int col = column;
    // An operand cell at the foot is left for the column to its right. With links in rows 1 and 2,
    // r goes from 3 up to 2 and back to 3, and col grows by one.
    if (c && !c->IsLine() && !c->IsBox()) {
        while (r > 0 && at(r, col) && !at(r, col)->HasLinkDown())
            --r;
        ++r;
        ++col;
        c = at(r, col);
    }
    while (c && c->IsLine() && col > 0)
        c = at(r, --col);
    if (!c || !c->IsStatusShown())
        return 0;
    return rloState(StatusEntryOf(*c));
}

uint8_t GfxStatusState::fbdMain(const NetCell& cell, int row, int column, int point) const
{
    if (cell.IsBox() && isValueBox(cell.elementCode) && point != StatusPointInput)
        return 0;
    if (cell.IsOperand() || point == StatusPointOperand) {
        if (isTimerCounter(cell))
            return timerSignal(cell);
        const NetCell* found = walkRow(cell, row, column);
        // The walk may end at a cell other than the one evaluate() checked, so its pair is tested
        // again. Unlike in a ladder, the S7 form reads the status bit here, not the result of
        // logic.
        if (!found || noPair(*found) || !hasOperand(*found))
            return 1;
        const uint8_t e = StatusEntryOf(*found);
        if (!entry(e))
            return 0;
        return bySignal(m_s7 ? sta(e) : operandBit(*found));
    }
    const uint8_t e = StatusEntryOf(cell);
    if (!entry(e))
        return 0;
    if (rlo(e))
        return orPending(e) ? negatedRule(cell, e) : 2;
    // With result 0, an OR type to the left can still supply the signal while its OR is pending,
    // by the same second-entry rule as in fbdOutput but with the neighbour's pair and negation.
    const NetCell* left = column > 0 ? at(row, column - 1) : nullptr;
    if (left && isOrType(left->elementCode) && !noPair(cell)) {
        const uint8_t le = StatusEntryOf(*left);
        if (!entry(le))
            return 0;
        if (orPending(le)) {
            const uint8_t e2 = SecondStatusEntryOf(*left);
            return entry(e2) ? bySignal(rlo(e2)) : negatedRule(*left, le);
        }
    }
    return 1;
}

uint8_t GfxNetwork::StatusAt(const NetCell* cell, int row, int column, int point) const
{
    // Without results set on the network, each point has no state. The evaluator is built for this
    // one question and keeps nothing between calls.
    if (!m_statusResults || !cell)
        return 0;
    return GfxStatusState(*this, *m_statusResults).PowerFlow(cell, row, column, point);
}

} // namespace tarlon::graphic
