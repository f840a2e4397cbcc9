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
        cell.main.Parse(m_document, OperandText(line));
        cell.main.SetLine(&line);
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
            if (above && !above->IsOperand() && !(above->IsBox() && above->IsBoxFoot()) && !above->IsEmpty())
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
    const bool top = layer.LayerNr == 0;
    auto currentBox = [&]() { return layer.GetCell(row - 1, column); };
    auto stop = [&](uint16_t flag) {
        ClearGrid();
        m_stateFlags |= flag;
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
            previous = nullptr;
        }

        // Brackets, ORs without operand and the boxes of the box library
        // are not laid out in function block form here: such a network is
        // one this layout cannot show yet.
        if (IsBracketOpenLine(&line) || IsContinuationLine(line) || IsBoxMarked(line))
            return stop(StateUnknownStatement);

        const int code = GetElementCode(line);
        if (isLogic(&line)) {
            const bool continues = continuesLogicBox(previous, line);
            const bool afterCoil = !continues && row == pathStart + 1 && previous && IsCoilLine(*previous)
                && previous->graphicMark == 0 && !IsCompareLine(*previous);
            if (continues || afterCoil) {
                if (afterCoil)
                    if (NetCell* box = currentBox())
                        FillFbdBoxCell(*box, layer, line, p);
                FillFbdBoxCell(*layer.GetOrCreateCell(row, column), layer, line, p);
                NetCell& operand = *layer.GetOrCreateCell(row, column - 1);
                FillFbdOperandCell(operand, layer, line, p, IsNegatingLogicCode(code));
                operand.elementCode = code;
                operand.boxTemplate = GetTemplate(code);
                row = ClampRow(&layer, row, 1);
            } else {
                markOutput(currentBox());
                const int boxColumn = ClampColumn(&layer, column, 1);
                FillFbdBoxCell(*layer.GetOrCreateCell(std::max(row - 1, 0), boxColumn), layer, line, p);
                FillFbdBoxCell(*layer.GetOrCreateCell(row, boxColumn), layer, line, p);
                FillFbdOperandCell(*layer.GetOrCreateCell(row, column), layer, line, p, IsNegatingLogicCode(code));
                row = ClampRow(&layer, row, 1);
                column = boxColumn;
            }
        } else {
            // A coil or a statement box.
            markOutput(currentBox());
            if (outputPlaced && IsCoilLine(line))
                if (NetCell* left = layer.GetCell(row - 1, column - 1))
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
