// Statement lines to a ladder network: the network's lines are cut into a
// tree of layers (one per bracket and per OR without operand), each layer is
// laid out innermost first, and the top layer becomes the grid.
//
// Contacts stand in series along a row; an OR opens a branch from column 0
// in the first empty row, closed by vertical links once the next statement
// is no OR; coils after each other stack in one column; a statement that
// starts a new rung leaves a result-of-logic row behind the rung before.

#include "graphic/model/CellMatrix.h"
#include "graphic/model/Classify.h"
#include "graphic/model/Network.h"

#include <algorithm>
#include <vector>

namespace tarlon::graphic {

namespace {

bool hasCode(const stl::TextLine& line)
{
    return stl::IsInstructionLineType(line.lineType);
}

// The position after the closing bracket that matches an opening bracket
// before `from`.
stl::LinePos findBracketEnd(stl::LinePos from, stl::LinePos end)
{
    // The caller has already passed the opening bracket, so the count starts at one. Nested
    // brackets raise and lower it, and only the close that brings it to zero matches. Without a
    // match the result is `end`.
    int depth = 1;
    for (stl::LinePos p = from; p != end; ++p) {
        if (IsBracketOpenLine(&*p))
            ++depth;
        else if (IsBracketCloseLine(*p) && --depth < 1)
            return std::next(p);
    }
    return end;
}

// The end of the AND group from `from`: AND statements, a bracketed AND
// group counting as one.
stl::LinePos findAndGroupEnd(stl::LinePos from, stl::LinePos end)
{
    stl::LinePos p = from;
    while (p != end) {
        // Lines without code are absorbed and do not end the group. A bracketed AND is jumped over
        // whole, so an OR inside the bracket cannot cut the group short.
        if (!hasCode(*p) || IsAndLine(*p))
            ++p;
        else if (p->instrClass == ClsAndBracket)
            p = findBracketEnd(std::next(p), end);
        else
            break;
    }
    return p;
}

bool isBoxStartClass(uint32_t cls)
{
    return (cls >= 0x40000001 && cls <= 0x40000205) || cls == 0x20000001 || cls == 0x20000003 || cls == 0x20000004
        || (cls >= 2049 && cls <= 2051);
}

// Whether a ladder layer holds an element other than contacts.
bool holdsMoreThanContacts(const Layer& layer)
{
    // Codes 1 to 6 pass as contacts. Missing cells and cells that are not boxes, such as plain
    // lines, do not count.
    for (int r = 0; r < layer.Hoehe; ++r)
        for (int c = 0; c < layer.Breite; ++c)
            if (const NetCell* cell = layer.GetCell(r, c);
                cell && cell->IsBox() && (cell->elementCode < 1 || cell->elementCode > 6))
                return true;
    return false;
}

bool isLogic(const stl::TextLine& line)
{
    return GetLogicFamily(line.instrClass) != 0;
}

} // namespace

void GfxNetwork::FreeLayers()
{
    // Destroys the layers themselves, so any reference from addLayer or pointer from childLayer
    // dangles afterwards.
    m_layers.clear();
}

Layer& GfxNetwork::addLayer(uint16_t number, stl::LinePos start, stl::LinePos end)
{
    // The number is the nesting depth, so sibling layers share it. Each layer has its own heap
    // allocation, so the returned reference survives later growth of m_layers.
    auto layer = std::make_unique<Layer>();
    layer->LayerNr = number;
    layer->ParentNr = 0;
    layer->AnfangsPos = start;
    layer->EndePos = end;
    m_layers.push_back(std::move(layer));
    return *m_layers.back();
}

int GfxNetwork::BuildLayers(stl::LinePos start, stl::LinePos end)
{
    FreeLayers();
    // Layer 0 spans the whole network; the nested layers cover parts of the same range.
    addLayer(0, start, end).Flags = 1;
    int depth = 0;
    int count = 0;
    bool endsWithBracket = false;
    std::vector<stl::LinePos> groupEnds;
    for (stl::LinePos p = start; p != end; ++p) {
        stl::TextLine& line = *p;
        if (!IsPlaceholderLine(line) && !IsLayoutLine(line))
            ++count;
        if (hasCode(line)) {
            if (IsBracketOpenLine(&line)) {
                ++depth;
                // The layer starts behind the opening bracket, and its end lies behind the closing
                // one, so the closing line belongs to the inner range. childLayer later finds the
                // layer by exactly this start position.
                addLayer(uint16_t(depth), std::next(p), findBracketEnd(std::next(p), end));
            } else if (IsBracketCloseLine(line)) {
                --depth;
                endsWithBracket = true;
            } else if (IsContinuationLine(line)) {
                const stl::LinePos groupEnd = findAndGroupEnd(std::next(p), end);
                // A continuation with no AND group behind it gets no layer, and the conversion
                // then finds no child and skips the statement.
                if (groupEnd != std::next(p)) {
                    ++depth;
                    addLayer(uint16_t(depth), std::next(p), groupEnd);
                    groupEnds.push_back(groupEnd);
                }
            }
            if (!IsBracketCloseLine(line) && !IsLayoutLine(line) && !IsPlaceholderLine(line) && !IsBlockEndLine(line))
                endsWithBracket = false;
        }
        // Groups have no closing statement, so their depth is taken back once the line just
        // handled is the last of the group. With an OR and two ANDs the depth is 1 for both and 0
        // after the second. It is a loop because nested groups may end at the same place.
        while (!groupEnds.empty() && groupEnds.back() == std::next(p)) {
            groupEnds.pop_back();
            --depth;
        }
    }
    // Set when the last code statement, disregarding layout, placeholder and block end lines,
    // closes a bracket, so that nothing uses its result.
    if (endsWithBracket)
        m_stateFlags |= StateNotDisplayable;
    return count & 0xFFFF;
}

void GfxNetwork::ConvertLadLayers()
{
    // No top layer comes back when some layer turned out empty, and then nothing is copied. The
    // copy has to precede FreeLayers, which destroys the layer pointed to.
    if (Layer* top = convertLayers(&GfxNetwork::ConvertLadLayer))
        CopyLayerToGrid(*top);
    FreeLayers();
}

Layer* GfxNetwork::convertLayers(void (GfxNetwork::*convert)(Layer&))
{
    for (;;) {
        Layer* next = nullptr;
        // Picks the highest depth among layers still without a matrix, and the last one on a tie.
        // Children are thus finished before the parent that copies them in. The converter has to
        // allocate the matrix, or the same layer would be picked forever.
        for (const auto& layer : m_layers)
            if (!layer->HasMatrix() && (!next || layer->LayerNr >= next->LayerNr))
                next = layer.get();
        if (!next)
            break;
        (this->*convert)(*next);
        next->Compact();
        if (next->Hoehe == 0 || next->Breite == 0)
            return nullptr;
    }
    for (const auto& layer : m_layers)
        if (layer->LayerNr == 0)
            return layer.get();
    return nullptr;
}

Layer* GfxNetwork::childLayer(const Layer& parent, stl::LinePos start) const
{
    // Each nested layer starts behind its own opening statement, so the start position identifies
    // it. A parent numbered kNoLayerNr accepts a child of any depth.
    for (const auto& layer : m_layers) {
        const bool child = parent.LayerNr == kNoLayerNr || layer->LayerNr == parent.LayerNr + 1;
        if (child && layer.get() != &parent && layer->AnfangsPos && *layer->AnfangsPos == start)
            return layer.get();
    }
    return nullptr;
}

void GfxNetwork::readOperand(OperandSlot& slot, stl::TextLine& line)
{
    const std::string_view text = OperandText(line);
    slot.Parse(m_document, text);
    slot.SetLine(&line);
    // Only an operand that has text but was not recognised marks the network; a statement with no
    // operand passes.
    if (slot.kind == 0 && !TrimOperand(text, 20).empty())
        m_stateFlags |= StateUnknownStatement;
}

void GfxNetwork::FillElementCell(NetCell& cell, const Layer& layer, stl::TextLine& line, stl::LinePos position)
{
    readOperand(cell.main, line);
    cell.kind = CellBox;
    // The element fills a single cell, so that cell is head and foot at once. The flags are added
    // to those present, which keeps a link already set on the cell.
    cell.flags |= FlagBoxHead | FlagBoxFoot | FlagMainSlot;
    cell.elementCode = GetElementCode(line);
    cell.layerNr = layer.LayerNr;
    cell.boxTemplate = GetTemplate(cell.elementCode);
    cell.firstSource = position;
    cell.lastSource = position;
}

void GfxNetwork::DrawLineCells(Layer& layer, int row, int firstColumn, int count, bool endMark)
{
    NetCell* last = nullptr;
    for (int i = 0; i < count; ++i) {
        NetCell* cell = layer.GetOrCreateCell(row, ClampColumn(&layer, firstColumn, i));
        if (!cell)
            break;
        cell->Init();
        cell->kind = CellLine;
        cell->layerNr = layer.LayerNr;
        last = cell;
    }
    if (endMark && last)
        last->flags |= FlagNegated;
}

// The link runs through every row it spans: where no cell stands (the rows
// of a bracket's inner branches left of it, or right of the end of a
// branch's own rows), an empty cell carries it. With links on the existing
// cells only, a third branch in parallel hung loose and the network could
// not be stored.
int GfxNetwork::SetVerticalLinks(Layer& layer, int firstRow, int column, int count)
{
    int row = firstRow;
    for (int i = 0; i < count; ++i) {
        row = ClampRow(&layer, firstRow, i);
        // A link on row r joins it to row r + 1, so the last row reached carries no flag. From row
        // 0 with count 2, rows 0 and 1 are flagged and 2 is returned.
        if (NetCell* cell = layer.GetOrCreateCell(row, column))
            cell->flags |= FlagLinkDown;
    }
    return count > 0 ? row + 1 : firstRow;
}

void GfxNetwork::FillResultRow(Layer& layer, int row)
{
    for (int column = 0; column < layer.Breite; ++column)
        if (NetCell* cell = layer.GetOrCreateCell(row, column)) {
            cell->Init();
            cell->kind = CellRlo;
            cell->layerNr = layer.LayerNr;
        }
}

void GfxNetwork::CopyLayerInto(Layer& target, const Layer& source, int row, int column)
{
    for (int r = 0; r < source.Hoehe; ++r)
        for (int c = 0; c < source.Breite; ++c) {
            // Empty places in the source are skipped, so they leave whatever the target already
            // holds there.
            const NetCell* cell = source.GetCell(r, c);
            if (!cell)
                continue;
            NetCell* place = target.GetOrCreateCell(ClampRow(&target, row, r), ClampColumn(&target, column, c));
            NetCell::CopyFrom(place, cell);
        }
}

bool GfxNetwork::StartsNewPath(stl::LinePos position) const
{
    const stl::TextLine& line = *position;
    if (IsUnconditionalCallLine(line) || IsCompareLine(line))
        return true;
    // Everything below depends on the preceding statement, which cannot be looked up without the
    // line list.
    if (!m_lines)
        return false;
    stl::LinePos p = position;
    const stl::TextLine* previous = nullptr;
    while (p != m_lines->begin()) {
        --p;
        if (!IsLayoutLine(*p)) {
            previous = &*p;
            break;
        }
    }
    if (!previous)
        return false;
    const stl::TextLine& prev = *previous;
    if (isLogic(line)
        && (IsBlockCallLine(prev) || stl::IsCallLineType(prev.lineType) || stl::IsCallNameLineType(prev.lineType)
            || stl::IsCallParamLineType(prev.lineType)))
        return true;
    if (stl::IsNetworkLineType(prev.lineType))
        return false;
    const bool prevCoil = IsCoilLine(prev);
    // An 'F' mark behind a coil stays on the rung only if both name the same operand.
    if (prevCoil && line.graphicMark == 'F' && OperandText(line) != OperandText(prev))
        return true;
    if (!prevCoil || line.graphicMark == 'K') {
        if (IsPlaceholderLine(prev) || IsPlainStatement(prev))
            return true;
        if (IsLoadTransferLine(prev) && IsPlaceholderLine(line))
            return true;
        if (IsLayoutLine(prev))
            return false;
        // Here the statement normally continues the rung, as a contact behind a contact does. Only
        // the box start classes, or a load or transfer marked 'K', break away.
        if (prevCoil || IsBracketOpenLine(&prev) || IsBracketCloseLine(prev) || IsCompareLine(prev) || isLogic(prev)
            || GetLogicFamily(line.instrClass) == 0)
            return isBoxStartClass(line.instrClass) || (IsLoadTransferLine(line) && line.graphicMark == 'K');
        return true;
    }
    // An unmarked coil behind a coil stacks on the same rung. A contact behind a coil falls
    // through to the last return and starts a new one.
    if (prevCoil && IsCoilLine(line) && line.graphicMark == 0)
        return false;
    return true;
}

void GfxNetwork::ConvertLadLayer(Layer& layer)
{
    struct Branch {
        int row;
        int endColumn;
    };
    layer.AllocCells(kGridRows, kGridColumns);
    layer.ClipAnfangZeile = 0;
    layer.ClipAnfangSpalte = 0;
    // Row and column are the place for the next element. While branches are open, column still
    // holds the end of the path before the first OR; closeOr moves it to the common end.
    int row = 0;
    int column = 0;
    std::vector<Branch> branches;
    bool coilPlaced = false;
    bool lineDue = false;
    const bool top = layer.LayerNr == 0;

    auto closeOr = [&] {
        if (branches.empty())
            return;
        // Shorter branches are lengthened with line cells to the widest end, then joined in that
        // last column. With ends 1, 1 and 2 on rows 0 to 2, rows 0 and 1 get a line in column 1,
        // links go on rows 0 and 1 there, and the path continues at column 2. Lines come first,
        // because drawing initialises the cells.
        int widest = 0;
        for (const Branch& branch : branches)
            widest = std::max(widest, branch.endColumn);
        for (const Branch& branch : branches)
            if (branch.endColumn < widest)
                DrawLineCells(layer, branch.row, branch.endColumn, widest - branch.endColumn, false);
        column = widest;
        SetVerticalLinks(layer, row, widest - 1, branches.back().row - row);
        branches.clear();
    };
    auto openBranch = [&](int branchRow, int branchEnd, int pathEnd) {
        // The first OR also records the path already standing, so that it takes part in the
        // closing. End columns are exclusive.
        if (branches.empty())
            branches.push_back({ row, pathEnd });
        branches.push_back({ branchRow, branchEnd });
    };

    const stl::LinePos first = *layer.AnfangsPos;
    const stl::LinePos end = *layer.EndePos;
    for (stl::LinePos p = first; p != end; ++p) {
        stl::TextLine& line = *p;
        // A further network line ends the layer; one at the very start is its own heading.
        if (stl::IsNetworkLineType(line.lineType) && p != first)
            break;
        if (!hasCode(line))
            continue;
        if (IsPlainStatement(line)) {
            m_stateFlags |= StateUnknownStatement;
            continue;
        }
        if (IsUnshowableLine(line)) {
            ClearGrid();
            m_stateFlags |= StateNotDisplayable;
            return;
        }
        if (!HasGraphicElement(line))
            continue;

        // Only the top layer holds several rungs, and nothing is separated until the current one
        // has an element. A rung on rows 0 and 1 gets the result row at 2, and the next starts at
        // row 3.
        if (top && column > 0 && StartsNewPath(p)) {
            const int empty = std::max(layer.FirstEmptyRow(), 0);
            FillResultRow(layer, empty);
            row = ClampRow(&layer, empty, 1);
            column = 0;
            coilPlaced = false;
            lineDue = false;
        }
        const uint32_t cls = line.instrClass;
        // Has to run before the element is placed, because it moves the column to the end of the
        // widest branch.
        if (GetLogicFamily(cls) != 8)
            closeOr();
        // A timer or counter whose last consumed statement was a logic one leaves a gap of one
        // line cell before the next element. At column 3 the line goes into 3 and the element into
        // 4.
        if (lineDue) {
            column = ClampColumn(&layer, column, 1);
            DrawLineCells(layer, row, column - 1, 1, false);
            lineDue = false;
        }

        if (IsBracketOpenLine(&line) || IsContinuationLine(line)) {
            Layer* child = childLayer(layer, std::next(p));
            if (!child)
                continue;
            if (cls == ClsAndBracket) {
                // Behind a contact a ladder shows a bracket of contacts
                // only: what takes the result of logic inside the bracket
                // (a box, a coil, a midline output) takes it from the
                // bracket's first statement, not through the contacts in
                // front, which only join the bracket's result.
                if (column > 0 && holdsMoreThanContacts(*child))
                    m_stateFlags |= StateUnknownStatement;
                CopyLayerInto(layer, *child, row, column);
                if (column > 0) {
                    int rows = 0;
                    // Looks for the lowest inner row that begins in the bracket's first column.
                    // Links left of the bracket down to that row feed its parallel branches from
                    // the contact in front. At column 0 none are needed, since the branches start
                    // at the left edge.
                    for (int r = child->Hoehe - 1; r > 0; --r) {
                        const NetCell* cell = child->GetCell(r, 0);
                        if (cell && (cell->IsBox() || cell->IsLine())) {
                            rows = r;
                            break;
                        }
                    }
                    SetVerticalLinks(layer, row, column - 1, rows);
                }
                column = ClampColumn(&layer, column, child->ClipEndeSpalte);
                row = ClampRow(&layer, row, child->ClipEndeZeile);
            } else {
                const int empty = std::max(layer.FirstEmptyRow(), 0);
                CopyLayerInto(layer, *child, empty, 0);
                // When the OR is the first statement, column is 0 and the standing path takes the
                // child's own end.
                openBranch(ClampRow(&layer, empty, child->ClipEndeZeile), child->ClipEndeSpalte,
                    column != 0 ? column : child->ClipEndeSpalte);
            }
            // The child has drawn all its statements; stepping back one lets the loop's increment
            // land exactly on its end.
            p = std::prev(*child->EndePos);
            continue;
        }
        if (isLogic(line)) {
            if (IsAndLine(line)) {
                FillElementCell(*layer.GetOrCreateCell(row, column), layer, line, p);
                column = ClampColumn(&layer, column, 1);
            } else {
                const int empty = std::max(layer.FirstEmptyRow(), 0);
                FillElementCell(*layer.GetOrCreateCell(empty, 0), layer, line, p);
                // An OR contact opening the layer yields two entries for the same row, so closing
                // that pair alone sets no link.
                openBranch(empty, 1, column == 0 ? 1 : column);
            }
            continue;
        }
        if (IsBoxMarked(line)) {
            const std::optional<stl::LinePos> placed = PlaceLadBox(row, column, layer, p, end);
            // Without a placed box the statement is passed over and the column stays.
            if (!placed)
                continue;
            const stl::LinePos next = *placed;
            column = ClampColumn(&layer, column, 1);
            const int code = GetElementCode(line);
            if (IsTimerCode(code) || IsCounterCode(code)) {
                if (next != first && isLogic(*std::prev(next)))
                    lineDue = true;
                else
                    coilPlaced = true;
            }
            p = std::prev(next);
            continue;
        }
        if (IsCoilLine(line)) {
            if (coilPlaced) {
                // The wire runs down past the coils above: a third coil's
                // link starts in the empty place below the rung's end.
                column = ClampColumn(&layer, column, -1);
                if (NetCell* left = column > 0 ? layer.GetOrCreateCell(row, column - 1) : nullptr)
                    left->flags |= FlagLinkDown;
                row = ClampRow(&layer, row, 1);
            } else {
                coilPlaced = true;
            }
        }
        FillElementCell(*layer.GetOrCreateCell(row, column), layer, line, p);
        column = ClampColumn(&layer, column, 1);
    }
    // A layer may end on an OR. Closing has to come before the end position is stored, because the
    // parent layer continues from that row and column.
    closeOr();
    layer.ClipEndeZeile = row;
    layer.ClipEndeSpalte = column;
}

} // namespace tarlon::graphic
