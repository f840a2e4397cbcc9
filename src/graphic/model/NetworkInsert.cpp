// Inserting new elements into the grid: the element is laid out in a layer
// of its own (ElementLayer.cpp) and copied into a place the grid makes for
// it. A free row below the segments starts a new segment; an element in
// front of a box input takes that input's operand as its first input; an
// element behind or in front of a box takes the logic feeding the place as
// its own input and the rest of the segment moves right and down to its
// output row; outputs stack below outputs or end a rung; contacts and
// midline outputs take the place of a line or open a column in a rung.
//
// Every insertion records the undo snapshot before its first change and
// ends compacted; one that does not apply changes nothing and records
// nothing.

#include "graphic/model/CellMatrix.h"
#include "graphic/model/Classify.h"
#include "graphic/model/Network.h"

#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "stl/BlockSource.h"
#include "stl/Engine.h"
#include "stl/TextLine.h"

#include <algorithm>

namespace tarlon::graphic {

namespace {

using matrix::isBox;
using matrix::isEmptyOrRlo;

// A contact or a logic box (AND, OR, each negated or not).
bool isLogicCode(int code)
{
    return GetContactFamily(code) != 0;
}

bool isLineCell(const NetCell* cell)
{
    return cell && cell->IsLine();
}

bool isOutputCell(const NetCell* cell)
{
    return isBox(cell) && IsCoilCode(cell->elementCode);
}

bool isMissingOrEmpty(const NetCell* cell)
{
    return !cell || cell->IsEmpty();
}

// Boxes that take nothing behind them in the rung.
bool closesRung(int code)
{
    return IsCoilFormCode(code) || IsArithmeticCode(code) || IsStatementBoxCode(code) || IsWordOpCode(code)
        || IsUnconditionalCallCode(code);
}

} // namespace

// Opens a row by growing m_rows first and then moving the used rows from this one on down by one.
// With 5 used rows and row 2, m_rows becomes 6 and rows 2 to 4 go to 3 to 5. The opened row is not
// emptied here, so callers clean it themselves. False means that nothing moved: the grid is full
// or the row is outside it or the last one.
bool GfxNetwork::openGridRow(int row)
{
    if (row < 0 || row >= kGridRows - 1 || m_rows >= kGridRows)
        return false;
    ++m_rows;
    if (row < m_rows - 1)
        MoveGridRows(row, 0, row + 1, 0, m_rows - 1);
    return true;
}

void GfxNetwork::ClearInsertedRow(int row, int pinColumn, int startColumn)
{
    matrix::cleanOpenedRow(*this, row, pinColumn, startColumn, m_columns, IsCoilCode);
}

// Decides for rows firstRow to lastRow, both included, whether a newly opened column carries the
// wire on. What the cell held before the move and its left neighbour decide it, so both are read
// before Init. The element itself has to be copied in afterwards, since this resets the cell in
// its row too.
void GfxNetwork::FillInsertedColumn(int firstRow, int lastRow, int column)
{
    const bool lad = IsKop();
    for (int i = firstRow; i <= lastRow; ++i) {
        NetCell* p = GetOrCreateCell(i, column);
        NetCell* q = column > 0 ? GetOrCreateCell(i, column - 1) : nullptr;
        if (!p)
            continue;
        // The wire down to the next row belongs on the right edge of a branch. Once a column has
        // been opened to the right of it, the flag moves from the left cell to the new one, so
        // that only one of the two draws it.
        const auto takeLink = [&] {
            if (q && q->HasLinkDown()) {
                p->flags |= FlagLinkDown;
                q->flags = uint16_t(q->flags & ~FlagLinkDown);
            }
        };
        if (p->IsBox() || p->IsLine()) {
            bool continues = q
                && (q->inputNumber != kNoInput || q->IsLine() || isLogicCode(q->elementCode) || IsCoilCode(q->elementCode));
            // An empty left cell can still carry an input number, and that alone must not start a
            // line in a rung.
            if (lad && column > 0 && continues)
                continues = !q->IsEmpty();
            p->Init();
            if (continues)
                p->kind = CellLine;
            if (lad)
                takeLink();
        } else {
            p->Init();
            if (lad && column > 0
                && (isLineCell(q) || (isBox(q) && (isLogicCode(q->elementCode) || IsMidlineCode(q->elementCode)))))
                p->kind = CellLine;
            takeLink();
        }
    }
}

// Tests the layer's whole rectangle. A place outside the grid counts as occupied, so a search that
// moves down must have a row limit of its own to end.
bool GfxNetwork::IsAreaFree(const Layer& layer, int row, int column) const
{
    for (int r = 0; r < layer.Hoehe; ++r)
        for (int c = 0; c < layer.Breite; ++c) {
            if (!inGridPlace(row + r, column + c))
                return false;
            if (!isEmptyOrRlo(GetCell(row + r, column + c)))
                return false;
        }
    return true;
}

// Tests a single row, not the layer's full height. Beyond the layer's own width it looks on to the
// last used column: an operand that does not belong to an output, or a timer or counter with used
// slots, means that the row already serves another box.
bool GfxNetwork::CanTakeLayerRow(const Layer& layer, int row, int column) const
{
    if (row < 0 || row >= kGridRows)
        return false;
    for (int c = column; c < column + layer.Breite; ++c)
        if (!isEmptyOrRlo(GetCell(row, c)))
            return false;
    for (int c = std::max(column, 0); c < m_columns; ++c) {
        const NetCell* cell = GetCell(row, c);
        if (!cell)
            continue;
        if (cell->IsOperand() && !IsCoilCode(cell->elementCode))
            return false;
        if (cell->IsBox() && (IsTimerCode(cell->elementCode) || IsCounterCode(cell->elementCode))
            && cell->UsedSlotCount() > 0)
            return false;
    }
    return true;
}

// Tries the numbered cases in order; the first that fits finishes the insertion. Cases 1 and 3
// only move the place (row, column, r) for the cases after them, so their position matters. Size
// checks and layer building come before recordChange, because 0 promises an unchanged grid.
// callLines may be null when the element is not a block call.
int GfxNetwork::InsertElement(int row, int column, int code, const stl::LineList* callLines)
{
    if (!inGridPlace(row, column) || !m_library)
        return 0;
    const bool lad = IsKop();
    const bool logic = isLogicCode(code);
    const bool output = IsCoilCode(code);
    NetCell* r = GetCell(row, column);
    // The common end of an insertion. Once a case has called recordChange it leaves through here,
    // so a recorded snapshot is followed by compacting and the modified mark.
    const auto done = [this] {
        Compact();
        SetModified(ModifiedStructure);
        return 1;
    };
    const auto build = [&](bool withInput, bool withOutput) { return BuildElementLayer(code, withInput, withOutput, callLines); };
    // Extends the used size to cover what was copied in. It never shrinks it below the present
    // size, within the grid limits.
    const auto growTo = [this](int rows, int columns) {
        m_rows = std::clamp(std::max(m_rows, rows), 0, kGridRows);
        m_columns = std::clamp(std::max(m_columns, columns), 0, kGridColumns);
    };

    // 1. On an input row of a box: the input operand is the place.
    if (isBox(r) && column > 0) {
        const NetCell* left = GetCell(row, column - 1);
        int top = row;
        int foot = row;
        const bool lastOfBox = FindBox(top, column, foot) && row == foot;
        // On the box's last row the place stays on the box, which lets case 5 insert behind it. On
        // a higher input row it becomes the operand, which leads to case 4.
        if (left && left->IsOperand() && !lastOfBox) {
            --column;
            r = GetCell(row, column);
        }
    }

    // 2. A new segment below the others.
    if (isEmptyOrRlo(r) && isFreeRow(row) && !output) {
        if (code == 77)
            return 0;
        if (row == 0 || isFreeRow(row - 1)) {
            std::unique_ptr<Layer> layer = build(true, true);
            if (!layer)
                return 0;
            // An empty grid takes the layer at its origin, and the used size is set to exactly the
            // layer's, with no free row in front.
            if (m_rows * m_columns == 0 || (m_rows <= 1 && m_columns <= 1 && isEmptyOrRlo(GetCell(0, 0)))) {
                recordChange();
                CopyFromLayer(*layer, 0, 0);
                SetUsedSize(layer->Hoehe, layer->Breite);
                return done();
            }
            const int a = FindGroupFirstRow(row);
            // Room for the segment and a free row before it.
            int opened = 0;
            // The layer needs its own rows plus a free one on either side, hence the 2. With a =
            // 10, a height of 3 and nothing opened, the grid must have at least 15 rows. The limit
            // also ends the search, as IsAreaFree stays false past the last row.
            while (!IsAreaFree(*layer, a + 1 + opened, 0) && a + 2 + opened + layer->Hoehe <= kGridRows)
                ++opened;
            if (a + 2 + opened + layer->Hoehe > kGridRows || layer->Breite > kGridColumns)
                return 0;
            recordChange();
            // Runs opened + 1 times, so at least one row is inserted even when the area was free
            // at once. The layer starts at a + 1, which leaves row a as the separator.
            for (int i = 0; i <= opened; ++i)
                InsertGridRow(a);
            if (m_columns < layer->Breite)
                m_columns = std::min(layer->Breite + 1, kGridColumns);
            if (m_rows < a + layer->Hoehe + 1)
                m_rows = std::min(a + layer->Hoehe + 2, kGridRows);
            CopyFromLayer(*layer, a + 1, 0);
            return done();
        }
    }

    // 3. LAD: a box put on the empty place behind a contact goes behind it.
    if (lad && !logic && !output && isMissingOrEmpty(r) && column > 0) {
        // With a contact on the left, the place becomes that contact and case 5 treats it like a
        // click on the contact itself.
        r = GetCell(row, column - 1);
        if (isBox(r) && isLogicCode(r->elementCode))
            --column;
    }

    // 4. In front of a box input: the operand becomes the new element's
    // first input.
    if (r && r->IsOperand()) {
        const NetCell* right = GetCell(row, column + 1);
        if (!isBox(right) || code == 77 || IsUnconditionalCallCode(code))
            return 0;
        // Built with inputs but without an output cell: the layer's last column lands on the
        // operand's column, directly in front of the box it feeds.
        std::unique_ptr<Layer> layer = build(true, false);
        if (!layer)
            return 0;
        const int s = FindGroupFirstRow(row);
        const int e = FindGroupLastRow(row) + 1;
        // Columns missing on the left for the layer to end at the operand's column. A layer 3 wide
        // at column 1 would start at column -1, so the segment moves right by 1.
        const int shift = std::max(layer->Breite - 1 - column, 0);
        if (m_columns + shift > kGridColumns || m_rows + layer->Hoehe > kGridRows)
            return 0;
        recordChange();
        // The operand and its negation are taken over while r still points at the old cell. They
        // have to be saved before r is reset and before the rows move, because r is a pointer into
        // the grid. Of the flags only FlagNegated is passed on; the layer cell keeps its others.
        if (NetCell* first = layer->GetOrCreateCell(0, 0)) {
            first->main = r->main;
            first->flags = uint16_t((first->flags & ~FlagNegated) | (r->flags & FlagNegated));
        }
        r->Init();
        // Moves the segment one column at a time. column is raised with it so that it stays on the
        // operand's old cell, and column 0 is cleared because the move leaves nothing valid there.
        for (int i = 0; i < shift; ++i) {
            ++m_columns;
            MoveGridRows(s, 0, s, 1, e);
            ++column;
            ClearRect(s, 0, e - 1, 0);
        }
        // The layer's last row, where its output comes, must lie on the input's row. With a height
        // of 3 and row 4 it starts at row 2. If row 2 is taken or lies above the segment, a row
        // opens at the input, which slides down to 5, and the start becomes 3. After height - 1
        // openings the start is the first opened row.
        int t = row - layer->Hoehe + 1;
        while ((!CanTakeLayerRow(*layer, t, column - layer->Breite + 1) || t < s) && m_rows < kGridRows) {
            if (!openGridRow(row))
                break;
            ClearInsertedRow(row, column, 0);
            ++row;
            t = row - layer->Hoehe + 1;
        }
        CopyFromLayer(*layer, t, column - layer->Breite + 1);
        // The box cell on the layer's last row is now fed by logic instead of an operand. Without
        // a number of its own it gets input 1.
        if (NetCell* box = GetCell(t + layer->Hoehe - 1, column + 1); isBox(box) && box->inputNumber == kNoInput)
            box->inputNumber = 1;
        growTo(t + layer->Hoehe, column + 2);
        return done();
    }

    // 5. Behind or in front of a box.
    const bool boxKind = !(output || IsCompareCode(code) || IsArithmeticCode(code) || IsWordOpCode(code)
        || IsStatementBoxCode(code));
    // In LAD a contact or midline output on a line is left to case 9, which replaces the line
    // without widening the rung. In FBD a line leads on to the box at its end for the kinds of
    // element allowed here.
    const bool onLine = isLineCell(r) && (lad ? (!logic && code != 77) : true);
    if ((isBox(r) || onLine) && boxKind) {
        const bool clickedBox = isBox(r);
        int at = column;
        while (isLineCell(GetCell(row, at)))
            ++at;
        NetCell* box = GetCell(row, at);
        if (!box || !isBox(box))
            return 0;
        // An output takes an element in front only when a box or a line already feeds it.
        if (IsCoilCode(box->elementCode)) {
            const NetCell* before = GetCell(row, at - 1);
            if (!isBox(before) && !isLineCell(before))
                return 0;
        }
        int top = row;
        int foot = row;
        FindBox(top, at, foot);
        const NetCell* element = nullptr;
        int insertRow = row;
        int insertColumn = at;
        bool go = true;
        // A click on the last row means behind the box, and on the first row in front of it. A box
        // of one row is both, and a direct click puts the element behind it. If the box was
        // reached along a line, or is an output or midline output, the element goes in front.
        if (clickedBox && row == foot && !IsCoilCode(box->elementCode) && !IsMidlineCode(box->elementCode)) {
            insertRow = foot;
            // Timers and counters keep a line cell between themselves and what follows, as case 7
            // lays it out. Behind a timer in column 3 the place is column 5, behind an AND box in
            // column 3 it is column 4.
            insertColumn = at + 1 + ((IsTimerCode(box->elementCode) || IsCounterCode(box->elementCode)) ? 1 : 0);
            element = GetCell(insertRow, insertColumn);
        } else if (row == top) {
            insertRow = top;
            element = GetCell(top, at);
        } else {
            go = false; // a middle row of a box: an output below an output, or nothing
        }
        if (go) {
            const NetCell* p = GetCell(insertRow, insertColumn);
            // A midline output beside another one or directly before an output is answered with 1,
            // but no snapshot is taken and the grid stays as it is.
            if (code == 77 && ((element && IsMidlineCode(element->elementCode)) || (p && IsMidlineCode(p->elementCode))
                                  || isOutputCell(p)))
                return 1;
            if (isBox(element) && closesRung(element->elementCode))
                return 1;
            if (insertColumn >= kGridColumns)
                return 0;
            std::unique_ptr<Layer> layer = BuildElementLayerFitted(code, false, false, callLines, insertRow, insertColumn);
            if (!layer)
                return 0;
            // With nothing at the place, the timer or counter has nothing to lead on to. Its last
            // cell is cleared and the layer compacted before the width is used to work out the
            // shift below.
            if ((IsTimerCode(code) || IsCounterCode(code)) && isMissingOrEmpty(p)) {
                if (NetCell* last = layer->GetCell(layer->Hoehe - 1, layer->Breite - 1))
                    last->Init();
                layer->Compact();
            }
            row = insertRow;
            column = insertColumn;
            int f = row;
            int l = row;
            if (column > 0) {
                // The rows of the tree that feeds the cell left of the
                // insertion point; in FBD the tree ends on the row itself.
                feedRows(row, column, f, l);
                if (!lad)
                    l = row;
            }
            const int s = FindGroupFirstRow(row);
            const int e = FindGroupLastRow(row) + 1;
            if (lad && (logic || code == 77)) {
                // A contact or a midline output put into a rung.
                if (m_columns >= kGridColumns)
                    return 0;
                recordChange();
                // The column count grows first, so m_columns - 2 is the last column used before.
                // With 6 columns it becomes 7, and columns up to 5 move one to the right.
                ++m_columns;
                MoveGridRect(s, column, e - 1, m_columns - 2, s, column + 1);
                NetCell* left = GetCell(row, column - 1);
                // The branch wire passes to the new element through its layer cell. A flag set
                // directly on the grid cell would be lost when the layer is copied over it.
                if (left && left->HasLinkDown()) {
                    left->flags = uint16_t(left->flags & ~FlagLinkDown);
                    layer->GetOrCreateCell(0, 0)->flags |= FlagLinkDown;
                }
                FillInsertedColumn(s, e - 1, column);
                CopyFromLayer(*layer, row, column);
                return done();
            }
            // The layer's first column shares column - 1 with the end of the feeding tree, so the
            // segment widens by one less than the layer. A layer 3 wide at column 4 fills columns
            // 3 to 5, and the old column 4 goes to 6. A layer of one column still needs one.
            const int w = std::max(layer->Breite - 1, 1);
            if (m_columns + w > kGridColumns || m_rows + layer->Hoehe > kGridRows)
                return 0;
            recordChange();
            // The logic in front of the place is saved, cleared and later put back at its old
            // position, while the rest of the segment moves right. The copy must be taken before
            // ClearRect and MoveGridRows change these cells.
            Layer tree;
            if (column > 0) {
                tree.AllocCells(l - f + 1, column);
                CopyToLayer(tree, 0, f, column - 1, l);
            }
            // A second copy keeps the state of the whole segment up to the place. The loop at the
            // end reads from it which rows had a wire down just left of the place, since the grid
            // no longer shows that.
            Layer segment;
            segment.AllocCells(e - s, column + 1);
            CopyToLayer(segment, 0, s, column, e - 1);
            if (column > 0)
                ClearRect(f, 0, l, column - 1);
            m_columns += w;
            MoveGridRows(s, 0, s, w, e);
            ClearRect(f, 0, row, w - 1);
            ClearRect(s, 0, e - 1, w - 1);
            // A wire down from the tree's last column is kept only if the tree has a cell below to
            // receive it. Otherwise it led to an output that has moved away to the right, and
            // would now hang loose.
            for (int i = 0; i < tree.Hoehe; ++i)
                if (NetCell* cell = tree.GetCell(i, column - 1); cell && cell->HasLinkDown()
                    && isMissingOrEmpty(tree.GetCell(i + 1, column - 1)))
                    cell->flags = uint16_t(cell->flags & ~FlagLinkDown);
            // Rows open at the insertion row, so the rest of the segment slides down to the
            // layer's last row, where its output is. A layer of height 3 opens two rows, and what
            // stood on row 4 continues on row 6.
            for (int i = 0; i < layer->Hoehe - 1; ++i) {
                if (!openGridRow(row))
                    break;
                ClearInsertedRow(row, 0, 0);
            }
            const bool single = layer->Hoehe == 1 && layer->Breite == 1;
            if (lad && layer->Hoehe == 1)
                FillInsertedColumn(s, e - 1, std::max(column - 1, 1));
            // A single cell has no input column to share and goes on the place itself. The tree is
            // copied after the layer because both cover column - 1, where the feeding logic must
            // remain.
            CopyFromLayer(*layer, row, single ? std::max(column, 1) : column - 1);
            if (column > 0)
                CopyFromLayer(tree, f, 0);
            // Puts the wires between stacked outputs back at the new element's output. With height
            // 3, width 3 and column 4, a wire that left row 2 is set again at row 4, column 5,
            // provided that row 5, column 6 holds something to connect to.
            for (int q = s; q < e; ++q) {
                const NetCell* old = segment.GetCell(q - s, segment.Breite - 2);
                if (!old || !old->HasLinkDown())
                    continue;
                NetCell* upper = single ? GetCell(q, std::max(column + 1, 1))
                                        : GetCell(q + layer->Hoehe - 1, column + layer->Breite - 2);
                const NetCell* lower = single ? GetCell(q + 1, column + 2)
                                              : GetCell(q + layer->Hoehe, column + layer->Breite - 1);
                if (upper && lower && !lower->IsEmpty())
                    upper->flags |= FlagLinkDown;
            }
            return done();
        }
    }

    // 6. An output below an output.
    if (isOutputCell(r) && output) {
        std::unique_ptr<Layer> layer = build(false, false);
        if (!layer || column == 0)
            return 0;
        // Down the stack of outputs; a row opens below it where the next
        // row carries nothing of the rung.
        int at = row;
        bool open = false;
        // Walks down the stack to the first row without an output. With outputs on rows 2 and 3
        // and a free row 4, a new row opens at 4 and the free one moves to 5, still separating the
        // segments. A row in use whose cell here is empty takes the output without opening.
        while (at < kGridRows - 1 && !isMissingOrEmpty(GetCell(at, column))) {
            const int next = at + 1;
            const NetCell* below = GetCell(next, column);
            at = next;
            if ((below && below->IsRlo()) || isFreeRow(next)) {
                open = true;
                break;
            }
        }
        // The row limits match those of openGridRow, so the opening below cannot fail once the
        // snapshot has been recorded.
        if (at >= kGridRows - 1 || (open && m_rows >= kGridRows) || column + layer->Breite > kGridColumns)
            return 0;
        recordChange();
        if (open) {
            openGridRow(at);
            // Covers the full grid width, since the opened row may still hold cells of the row
            // that moved down.
            for (int c = 0; c < kGridColumns; ++c)
                if (NetCell* cell = GetCell(at, c))
                    cell->Init();
        }
        CopyFromLayer(*layer, at, column);
        // A stacked output of a function block diagram is a box of its own.
        if (NetCell* placed = GetCell(at, column); placed && !lad)
            placed->flags |= FlagBoxHead;
        // The wire to the new output runs down from the cell left of the output above it.
        GetOrCreateCell(at - 1, column - 1)->flags |= FlagLinkDown;
        growTo(at + layer->Hoehe, column + layer->Breite);
        return done();
    }

    // 7. An output behind a box or a line.
    const NetCell* p = column > 0 ? GetCell(row, column - 1) : nullptr;
    if (isEmptyOrRlo(r) && output && (isBox(p) || isLineCell(p))) {
        // A line can be extended by an output at any time. A box must end on this row, and an
        // output, block call, coil form, arithmetic or word operation box takes none behind it.
        const bool fits = isLineCell(p)
            || (p->IsBoxFoot()
                && !(IsCoilCode(p->elementCode) || IsBlockCallCode(p->elementCode) || IsCoilFormCode(p->elementCode)
                    || IsArithmeticCode(p->elementCode) || IsWordOpCode(p->elementCode)));
        if (fits) {
            std::unique_ptr<Layer> layer = build(false, false);
            if (!layer)
                return 0;
            // A timer or counter is followed by a line cell first, so the output stands one column
            // further right and the width check counts that extra column.
            const bool timer = isBox(p) && (IsTimerCode(p->elementCode) || IsCounterCode(p->elementCode));
            if (column + layer->Breite + (timer ? 1 : 0) > kGridColumns)
                return 0;
            recordChange();
            if (timer) {
                NetCell* line = GetOrCreateCell(row, column);
                line->Init();
                line->kind = CellLine;
                CopyFromLayer(*layer, row, column + 1);
                growTo(row + layer->Hoehe, column + layer->Breite + 1);
            } else {
                CopyFromLayer(*layer, row, column);
                growTo(row + layer->Hoehe, column + layer->Breite);
            }
            if (NetCell* before = GetCell(row, column - 1); isBox(before))
                before->outputMark = kOutputMark;
            return done();
        }
    }

    // 8. LAD: a contact or an output on a free place of a rung.
    if (!isLineCell(r) || output || !(logic || code == 77)) {
        if (!(lad && (logic || output) && isEmptyOrRlo(r)))
            return 0;
        NetCell* d = column > 0 ? GetCell(row, column - 1) : nullptr;
        std::unique_ptr<Layer> layer = build(false, false);
        if (!layer || column + layer->Breite > kGridColumns || row + layer->Hoehe > kGridRows)
            return 0;
        // Carries a wire down from the replaced cell over to the new element. mark is set when the
        // box on the left is no contact and now has to show its output.
        const auto place = [&](bool mark) {
            recordChange();
            if (r && r->HasLinkDown())
                layer->GetOrCreateCell(0, 0)->flags |= FlagLinkDown;
            CopyFromLayer(*layer, row, column);
            growTo(row + layer->Hoehe, column + layer->Breite);
            if (mark && d)
                d->outputMark = kOutputMark;
            return done();
        };
        if (isBox(d) && !(IsCoilCode(d->elementCode) || IsBlockCallCode(d->elementCode) || closesRung(d->elementCode)
                            || IsCompareCode(d->elementCode))) {
            if (!d->IsBoxFoot())
                return 0;
            return place(!isLogicCode(d->elementCode));
        }
        // Without a box on the left, the place must begin a branch: it is at the left edge or a
        // wire comes down to it from the row above. A contact or output anywhere else would be
        // connected to nothing.
        const NetCell* aboveLeft = GetCell(row - 1, column - 1);
        if (column == 0 || (aboveLeft && aboveLeft->HasLinkDown())) {
            const NetCell* right = GetCell(row, column + 1);
            // A larger box directly to the right would have the new element pressed against its
            // input, so this place is refused.
            if (isMissingOrEmpty(r) && column < kGridColumns - 1 && isBox(right)
                && (IsTimerCode(right->elementCode) || IsCounterCode(right->elementCode) || IsBlockCallCode(right->elementCode)
                    || closesRung(right->elementCode) || IsCompareCode(right->elementCode)
                    || IsStatementBoxCode(right->elementCode)))
                return 0;
            return place(false);
        }
        return 0;
    }

    // 9. A contact or a midline output on a line.
    std::unique_ptr<Layer> layer = build(false, false);
    if (!layer || column + layer->Breite > kGridColumns)
        return 0;
    recordChange();
    // The line may be where a parallel branch leaves, so its wire down is passed to the element
    // that replaces it.
    if (r->HasLinkDown())
        layer->GetOrCreateCell(0, 0)->flags |= FlagLinkDown;
    CopyFromLayer(*layer, row, column);
    growTo(row + layer->Hoehe, column + layer->Breite);
    return done();
}

// Asks for a block, turns its name into call lines and hands them to InsertElement. An
// unconditional call needs an empty cell on a free row, a conditional one leaves the choice of
// place to InsertElement. No chooser, a cancelled choice or an empty name gives 0 before the grid
// is touched.
int GfxNetwork::FupPlaceBlockCall(int code, int row, int column)
{
    if (!IsBlockCallCode(code) || !inGridPlace(row, column))
        return 0;
    const NetCell* cell = GetCell(row, column);
    if (!((isMissingOrEmpty(cell) && isFreeRow(row)) || IsConditionalCallCode(code)))
        return 0;
    if (!m_blockChooser)
        return 0;
    const int type = (code == 60 || code == 62) ? BlockType::FB : BlockType::FX;
    const std::optional<std::string> chosen = m_blockChooser(type);
    if (!chosen)
        return 0;
    // The chosen row names the block before its tab.
    std::string text = chosen->substr(0, std::min(chosen->find('\t'), size_t(9)));
    // Without a tab find gives npos, and the name is cut at 9 characters. From "FB 10", blanks and
    // a tab, "FB 10" is left.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (text.empty())
        return 0;
    BlockKey key {};
    // Only a name that parses as type and number can be checked against the wanted type and, if
    // there is a document, its blocks. Other names go into the call unchanged.
    if (ParseBlockName(text, key) == 1) {
        if (key.type != type)
            return 0;
        // The call writes the name with one blank between type and number.
        text = BlockTypeName(key.type) + " " + std::to_string(key.number);
        if (m_document && !m_document->hasBlock(key))
            return 0;
    }
    stl::LineList lines;
    Layer::BuildCallLines(m_document, lines, text, code);
    // The lines take the line types of the edited block (an OB's call lines
    // are not an FB's): the block's lines are written with them.
    if (!stl::engine().settings.s7Mode && m_lines && !m_lines->empty()) {
        const int base = stl::GetBaseLineType(m_lines->front().lineType);
        for (stl::TextLine& line : lines) {
            if (stl::IsCallLineType(line.lineType))
                line.lineType = stl::GetCallLineType(base);
            else if (stl::IsCallNameLineType(line.lineType))
                line.lineType = stl::GetCallNameLineType(base);
            else if (stl::IsCallParamLineType(line.lineType))
                line.lineType = stl::GetCallParamLineType(base);
            else
                line.lineType = base;
        }
    }
    // The list is local, so InsertElement may use the pointer only during this call.
    return InsertElement(row, column, code, &lines);
}

} // namespace tarlon::graphic
