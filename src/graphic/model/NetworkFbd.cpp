// Statement lines to a function block network: logic statements become
// AND, OR and exclusive-OR boxes with one operand cell per input on their
// left, coils become boxes with their operand on their right. The layout
// keeps its row on the row after the box being built: the current box's
// cell is the one a row above.

#include "graphic/model/CellMatrix.h"
#include "graphic/model/Classify.h"
#include "graphic/model/Network.h"

#include <algorithm>

namespace tarlon::graphic {

namespace {

bool isLogic(const stl::TextLine* line)
{
    return line && GetLogicFamily(line->instrClass) != 0;
}

// Whether the statement adds an input to the box the previous one built.
bool continuesLogicBox(const stl::TextLine* previous, const stl::TextLine& line)
{
    if (!previous)
        return true;
    const int family = GetLogicFamily(line.instrClass);
    if (previous->graphicMark == 'Z' || line.graphicMark == 'Z')
        return !IsContinuationLine(line) && family != 0 && GetLogicFamily(previous->instrClass) == family;
    return isLogic(previous) && !IsBracketOpenLine(previous) && GetLogicFamily(previous->instrClass) == family;
}

// The logic family of a box's element code: 16 AND, 8 OR, 32 exclusive OR.
int logicFamilyOfCode(int code)
{
    if (code == 5 || code == 6)
        return 32;
    return GetContactFamily(code);
}

void markOutput(NetCell* cell)
{
    if (matrix::isBox(cell)) {
        cell->outputMark = kOutputMark;
        cell->flags |= FlagBoxFoot;
    }
}

} // namespace

void GfxNetwork::FillFbdBoxCell(NetCell& cell, const Layer& layer, stl::TextLine& line, stl::LinePos position)
{
    cell.kind = CellBox;
    cell.elementCode = GetElementCode(line);
    cell.layerNr = layer.LayerNr;
    cell.boxTemplate = GetTemplate(cell.elementCode);
    cell.firstSource = position;
    cell.lastSource = position;
}

void GfxNetwork::FillFbdOperandCell(NetCell& cell, const Layer& layer, stl::TextLine& line, stl::LinePos position,
    bool negated)
{
    if (layer.LayerNr == 0xFFFD) {
        cell.main.SetMarkA();
    } else if (layer.LayerNr == 0xFFFC) {
        cell.main.SetMarkB();
    } else {
        readOperand(cell.main, line);
    }
    cell.kind = CellOperand;
    cell.flags = negated ? uint16_t(0x8021) : uint16_t(0x0021);
    cell.layerNr = layer.LayerNr;
    cell.firstSource = position;
    cell.lastSource = position;
}

void GfxNetwork::CollapseSingleInputBoxes(Layer& layer)
{
    for (int row = 0; row < layer.Hoehe; ++row)
        for (int column = 0; column + 1 < layer.Breite; ++column) {
            NetCell* operand = layer.GetCell(row, column);
            NetCell* box = layer.GetCell(row, column + 1);
            if (!operand || !operand->IsOperand() || !matrix::isBox(box) || GetContactFamily(box->elementCode) == 0
                || !box->IsBoxFoot())
                continue;
            const NetCell* above = layer.GetCell(row - 1, column + 1);
            // Nothing above: no cell, an operand, a box that ends, or the
            // row that separates two paths.
            if (above && !above->IsOperand() && !(above->IsBox() && above->IsBoxFoot()) && !above->IsEmpty()
                && !above->IsRlo())
                continue;
            const NetCell* next = layer.GetCell(row, column + 2);
            if (!next || IsCoilCode(next->elementCode))
                continue;
            NetCell::CopyFrom(box, operand);
            operand->Init();
        }
}

void GfxNetwork::ConvertFbdLayers()
{
    Layer* top = convertLayers(&GfxNetwork::ConvertFbdLayer);
    if (top) {
        CollapseSingleInputBoxes(*top);
        CopyLayerToGrid(*top);
        int rows = 0;
        int columns = 0;
        GetUsedSize(rows, columns);
        SetUsedSize(rows, columns);
        dropLeadingEmptyLines();
    }
    FreeLayers();
}

void GfxNetwork::ConvertFbdLayer(Layer& layer)
{
    layer.AllocCells(kGridRows, kGridColumns);
    layer.ClipAnfangZeile = 0;
    layer.ClipAnfangSpalte = 1;
    int row = 0;
    int column = 1;
    int pathStart = 0;
    const stl::TextLine* previous = nullptr;
    bool outputPlaced = false;
    // The current box stands on its own (a bracket laid out before it, a
    // box of the library): the next logic statement starts a box it feeds.
    bool standsAlone = false;
    bool lineDue = false;
    const bool top = layer.LayerNr == 0;
    auto currentBox = [&]() { return layer.GetCell(row - 1, column); };
    auto stop = [&](uint16_t flag) {
        ClearGrid();
        m_stateFlags |= flag;
    };
    auto familyOfBox = [&]() {
        const NetCell* box = currentBox();
        return matrix::isBox(box) ? logicFamilyOfCode(box->elementCode) : 0;
    };
    // The input of height `rows` whose output comes on its last row joins
    // the current box at the current row: the box grows down to it.
    auto growBox = [&](int inputRows, stl::TextLine& line, stl::LinePos p) {
        const NetCell* box = currentBox();
        if (!matrix::isBox(box))
            return;
        const NetCell head = *box;
        const int pinRow = ClampRow(&layer, row, inputRows - 1);
        for (int r = row; r < pinRow; ++r)
            if (NetCell* cell = layer.GetOrCreateCell(r, column)) {
                cell->Init();
                makeBoxCell(*cell, head);
                cell->kind = CellInsertedBox;
            }
        if (NetCell* pin = layer.GetOrCreateCell(pinRow, column)) {
            pin->Init();
            FillFbdBoxCell(*pin, layer, line, p);
            pin->elementCode = head.elementCode;
            pin->boxTemplate = head.boxTemplate;
        }
    };
    // A new box of the statement right of the current one, fed by it.
    auto startBox = [&](stl::TextLine& line, stl::LinePos p) {
        markOutput(currentBox());
        const int boxColumn = ClampColumn(&layer, column, 1);
        FillFbdBoxCell(*layer.GetOrCreateCell(std::max(row - 1, 0), boxColumn), layer, line, p);
        column = boxColumn;
    };
    // A laid-out bracket copied with its output against the current box's
    // input column (the cells so far move right when it does not fit).
    auto copyChild = [&](const Layer& child, int outputColumn) {
        const int firstColumn = outputColumn - child.ClipEndeSpalte;
        if (firstColumn < 0) {
            layer.ShiftRowsRight(pathStart, -firstColumn);
            column = ClampColumn(&layer, column, -firstColumn);
        }
        CopyLayerInto(layer, child, row, std::max(firstColumn, 0));
        return child.ClipEndeZeile + 1;
    };

    const stl::LinePos first = *layer.AnfangsPos;
    const stl::LinePos end = *layer.EndePos;
    for (stl::LinePos p = first; p != end; ++p) {
        stl::TextLine& line = *p;
        if (stl::IsNetworkLineType(line.lineType) && p != first)
            break;
        if (!stl::IsInstructionLineType(line.lineType) && line.lineType != stl::LtS7Statement)
            continue;
        if (IsPlainStatement(line))
            return stop(StateUnknownStatement);
        if (IsUnshowableLine(line))
            return stop(StateNotDisplayable);
        if (!HasGraphicElement(line))
            continue;

        if (top && row > 0 && (StartsNewPath(p) || (previous && IsStatementBoxClass(previous->instrClass)))) {
            markOutput(currentBox());
            const int empty = std::max(layer.FirstEmptyRow(), 0);
            FillResultRow(layer, empty);
            row = ClampRow(&layer, empty, 1);
            pathStart = row;
            column = 1;
            outputPlaced = false;
            standsAlone = false;
            lineDue = false;
            previous = nullptr;
        }
        if (lineDue) {
            column = ClampColumn(&layer, column, 1);
            if (NetCell* cell = layer.GetOrCreateCell(std::max(row - 1, 0), column)) {
                cell->Init();
                cell->kind = CellLine;
                cell->layerNr = layer.LayerNr;
            }
            lineDue = false;
        }

        const int code = GetElementCode(line);
        const int family = GetLogicFamily(line.instrClass);
        const bool boxBefore = matrix::isBox(currentBox()) && row > pathStart;
        if (IsBracketOpenLine(&line) || IsContinuationLine(line)) {
            Layer* child = childLayer(layer, std::next(p));
            if (!child)
                return stop(StateUnknownStatement);
            if (!boxBefore) {
                // The bracket opens the path: its box is the current one.
                column = std::max(column, child->ClipEndeSpalte);
                row = ClampRow(&layer, row, copyChild(*child, column));
                standsAlone = true;
            } else {
                // A bracket around one operand feeds the pin with the operand.
                if (child->Hoehe == 1 && child->Breite == 2) {
                    const NetCell* box = child->GetCell(0, 1);
                    if (matrix::isBox(box) && GetContactFamily(box->elementCode) != 0) {
                        child->GetOrCreateCell(0, 1)->Init();
                        child->Compact();
                        child->ClipEndeSpalte = 0;
                        child->ClipEndeZeile = 0;
                    }
                }
                if (standsAlone || familyOfBox() != family)
                    startBox(line, p);
                const int rows = copyChild(*child, column - 1);
                growBox(rows, line, p);
                row = ClampRow(&layer, row, rows);
                standsAlone = false;
            }
            previous = &line;
            p = std::prev(*child->EndePos);
            continue;
        }

        if (IsBoxMarked(line)) {
            // A box of the library: right of the box that feeds it, on that
            // box's output row.
            markOutput(currentBox());
            int boxRow = row;
            int boxColumn = column;
            const NetCell* feeding = currentBox();
            if (boxBefore || (feeding && feeding->IsLine() && row > pathStart)) {
                boxRow = ClampRow(&layer, row, -1);
                boxColumn = ClampColumn(&layer, column, 1);
            }
            const std::optional<stl::LinePos> placed = PlaceFbdBox(boxRow, boxColumn, layer, p, end);
            if (!placed)
                return stop(StateUnknownStatement);
            row = ClampRow(&layer, boxRow, 1);
            column = boxColumn;
            standsAlone = true;
            outputPlaced = false;
            if (IsTimerCode(code) || IsCounterCode(code)) {
                if (*placed != first && GetLogicFamily(std::prev(*placed)->instrClass) != 0)
                    lineDue = true;
                else
                    outputPlaced = true;
            }
            previous = &line;
            p = std::prev(*placed);
            continue;
        }

        if (family != 0) {
            const bool afterCoil = row == pathStart + 1 && previous && IsCoilLine(*previous)
                && previous->graphicMark == 0 && !IsCompareLine(*previous);
            const bool afterBracket = previous && (IsBracketOpenLine(previous) || IsContinuationLine(*previous));
            const bool joins = !boxBefore
                || (!standsAlone && !afterBracket && continuesLogicBox(previous, line))
                || (!standsAlone && afterBracket && familyOfBox() == family && previous->graphicMark != 'Z');
            if (joins || afterCoil) {
                if (afterCoil)
                    if (NetCell* box = currentBox())
                        FillFbdBoxCell(*box, layer, line, p);
                if (!boxBefore)
                    FillFbdBoxCell(*layer.GetOrCreateCell(row, column), layer, line, p);
                else
                    growBox(1, line, p);
                NetCell& operand = *layer.GetOrCreateCell(row, column - 1);
                FillFbdOperandCell(operand, layer, line, p, IsNegatingLogicCode(code));
                operand.elementCode = code;
                operand.boxTemplate = GetTemplate(code);
            } else {
                startBox(line, p);
                growBox(1, line, p);
                FillFbdOperandCell(*layer.GetOrCreateCell(row, column - 1), layer, line, p, IsNegatingLogicCode(code));
            }
            row = ClampRow(&layer, row, 1);
            standsAlone = false;
        } else {
            // A coil or a statement box.
            markOutput(currentBox());
            // A further output hangs on the wire down from the outputs
            // above: past the second one it runs through an empty place.
            if (outputPlaced && IsCoilLine(line) && row > 0 && column > 0)
                if (NetCell* left = layer.GetOrCreateCell(row - 1, column - 1))
                    left->flags |= FlagLinkDown;
            if (outputPlaced) {
                NetCell& box = *layer.GetOrCreateCell(row, column);
                FillFbdBoxCell(box, layer, line, p);
                box.flags |= FlagBoxHead | FlagBoxFoot;
                FillFbdOperandCell(*layer.GetOrCreateCell(row, ClampColumn(&layer, column, 1)), layer, line, p, false);
                row = ClampRow(&layer, row, 1);
            } else {
                // Right of the current box; a coil that starts the network
                // stands in the first row.
                const int boxRow = std::max(row - 1, 0);
                const int boxColumn = ClampColumn(&layer, column, 1);
                FillFbdBoxCell(*layer.GetOrCreateCell(boxRow, boxColumn), layer, line, p);
                FillFbdOperandCell(*layer.GetOrCreateCell(boxRow, ClampColumn(&layer, boxColumn, 1)), layer, line, p,
                    false);
                column = boxColumn;
                row = std::max(row, 1);
            }
            outputPlaced = true;
        }
        previous = &line;
    }

    if (row > 0) {
        NetCell* box = currentBox();
        if (matrix::isBox(box)) {
            const int c = box->elementCode;
            if (!IsBlockCallCode(c) && !IsCoilFormCode(c) && !IsStatementBoxCode(c) && !IsArithmeticCode(c)
                && !IsWordOpCode(c))
                box->outputMark = kOutputMark;
            box->flags |= FlagBoxFoot;
            row = ClampRow(&layer, row, -1);
        }
    }
    layer.ClipEndeZeile = row;
    layer.ClipEndeSpalte = column;
}

} // namespace tarlon::graphic
