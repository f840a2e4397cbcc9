// New elements for the editing tools: the cells of one element laid out in
// a layer of its own (its input in front of it, the element, its output or
// an assignment behind it), made as tall as the logic that feeds the place
// it goes to; the empty box of the box library with one empty input per
// logic pin and empty slots for its values; the logic that feeds a place.
//
// The cells look as the conversion of statement lines makes them, so that
// a placed element, once its operands are typed, is written as statements
// and read back into the same cells.

#include "graphic/model/BoxLibrary.h"
#include "graphic/model/CellMatrix.h"
#include "graphic/model/Classify.h"
#include "graphic/model/Keywords.h"
#include "graphic/model/LineOps.h"
#include "graphic/model/Network.h"

#include "stl/LineTypes.h"
#include "stl/TextLine.h"

#include <algorithm>

namespace tarlon::graphic {

namespace {

bool inCodes(int code, std::initializer_list<std::pair<int, int>> ranges)
{
    for (const auto& [first, last] : ranges)
        if (code >= first && code <= last)
            return true;
    return false;
}

// The boxes the conversion marks with their output on their last row.
bool marksItsOutput(int code)
{
    return !(IsBlockCallCode(code) || IsCoilFormCode(code) || IsStatementBoxCode(code) || IsArithmeticCode(code)
        || IsWordOpCode(code));
}

} // namespace

bool GfxNetwork::TakesInputElement(int code)
{
    return inCodes(code, { { 1, 4 }, { 10, 13 }, { 20, 30 }, { 35, 38 }, { 58, 59 }, { 62, 63 }, { 72, 72 }, { 77, 77 },
                             { 94, 94 }, { 140, 141 }, { 150, 156 } });
}

bool GfxNetwork::TakesOutputAssignment(int code)
{
    return inCodes(code, { { 1, 4 }, { 10, 10 }, { 20, 24 }, { 35, 36 }, { 40, 59 }, { 150, 156 } });
}

std::vector<std::unique_ptr<Layer>> GfxNetwork::MakeDefaultBoxInputs(const BoxTemplate& tmpl) const
{
    std::vector<std::unique_ptr<Layer>> inputs;
    if (tmpl.isBlockCall())
        return inputs;
    for (const StatementPattern& pattern : tmpl.patterns) {
        const int parameter = pattern.parameter();
        if (parameter <= 0 || parameter > kMaxPatternParameter)
            continue;
        const bool taken = std::any_of(
            inputs.begin(), inputs.end(), [parameter](const auto& in) { return in->Parameternummer == parameter; });
        if (taken)
            continue;
        auto input = std::make_unique<Layer>();
        input->AllocCells(1, 1);
        input->LayerNr = pattern.isLogicBlock() ? 0xFFFF : 0xFFFE;
        input->Parameternummer = uint8_t(parameter);
        NetCell* cell = input->GetOrCreateCell(0, 0);
        if (IsFbd()) {
            cell->kind = CellOperand;
            cell->flags = FlagBoxHead | FlagMainSlot;
            cell->main.pin = uint8_t(parameter);
        } else {
            cell->kind = CellBox;
            cell->flags = FlagBoxHead | FlagBoxFoot | FlagMainSlot;
        }
        cell->elementCode = 1;
        cell->boxTemplate = GetTemplate(1);
        cell->layerNr = kNoLayerNr;
        inputs.push_back(std::move(input));
    }
    return inputs;
}

void GfxNetwork::PlaceEmptyBoxParameters(Layer& layer, int after, int before,
    const std::vector<std::unique_ptr<Layer>>& inputs, int row, int column)
{
    for (const auto& in : inputs) {
        const int p = in->Parameternummer;
        if (in->LayerNr == 0xFFFF || p <= after || p >= before)
            continue;
        const NetCell* box = matrix::boxAtOrAbove(layer, row, column);
        if (!box || !box->boxTemplate)
            continue;
        const char letter = box->boxTemplate->PinLetter(p);
        if (letter != 'L' && letter != 'R' && letter != 'M')
            continue;
        const NetCell top = *box;
        // A cell whose four slots are in use passes on to the row below.
        int slot = 4;
        NetCell* target = nullptr;
        for (int r = row; r < kGridRows && slot >= 4; ++r) {
            target = layer.GetOrCreateCell(r, column);
            if (!target)
                break;
            makeBoxCell(*target, top);
            slot = target->UsedSlotCount();
        }
        if (!target || slot >= 4)
            continue;
        OperandSlot& s = target->params[slot];
        s.Clear();
        s.pin = uint8_t(p);
        target->flags |= uint16_t(FlagSlot1 << slot);
    }
}

void GfxNetwork::PlaceEmptyBox(int& row, int& column, int code, Layer& layer)
{
    const BoxTemplate* tmpl = GetTemplate(code);
    if (!tmpl) {
        m_stateFlags |= StateUnknownStatement;
        return;
    }
    const std::vector<std::unique_ptr<Layer>> inputs = MakeDefaultBoxInputs(*tmpl);
    // Each logic input is one cell wide and stands right before the box.
    bool anyLogic = false;
    for (const auto& in : inputs)
        anyLogic = anyLogic || in->LayerNr == 0xFFFF;
    if (anyLogic && column < 1) {
        layer.ShiftRowsRight(0, 1 - column);
        column = 1;
    }
    const int boxColumn = ClampColumn(&layer, column, 0);
    const int topRow = row;
    NetCell* top = layer.GetOrCreateCell(row, boxColumn);
    if (!top)
        return;
    top->Init();
    top->kind = CellBox;
    top->elementCode = code;
    top->boxTemplate = tmpl;
    top->layerNr = layer.LayerNr;
    if (!IsBoxWithoutLogicInput(code))
        top->inputNumber = 1;
    for (const auto& in : inputs)
        if (in->LayerNr != 0xFFFF && tmpl->PinLetter(in->Parameternummer) == 'O') {
            top->flags |= FlagBoxHead | FlagMainSlot;
            top->main.Clear();
            top->main.pin = in->Parameternummer;
        }
    const NetCell topCopy = *top;

    int previousPin = IsBoxWithoutLogicInput(code) ? 0 : 1;
    for (const auto& in : inputs) {
        if (in->LayerNr != 0xFFFF)
            continue;
        const int pin = in->Parameternummer;
        PlaceEmptyBoxParameters(layer, previousPin, pin, inputs, std::max(layer.FirstEmptyRow(), 0), boxColumn);
        const int at = std::max(layer.FirstEmptyRow(), 0);
        CopyLayerInto(layer, *in, at, boxColumn - 1);
        if (NetCell* pinCell = layer.GetOrCreateCell(at, boxColumn)) {
            makeBoxCell(*pinCell, topCopy);
            pinCell->inputNumber = uint8_t(pin);
        }
        previousPin = pin;
    }
    // The remaining values from the last row; the box ends on the row before
    // the first empty row, one lower when that row takes no input.
    int lastRow = std::max(layer.FirstEmptyRow(), 0);
    if (IsBoxWithoutLogicInput(code) || IsCoilFormCode(code))
        lastRow = std::max(lastRow - 1, topRow);
    PlaceEmptyBoxParameters(layer, previousPin, kOutputMark, inputs, lastRow, boxColumn);
    lastRow = std::max(std::max(layer.FirstEmptyRow(), 0) - 1, topRow);
    for (int r = topRow + 1; r <= lastRow; ++r)
        if (NetCell* c = layer.GetOrCreateCell(r, boxColumn); c && !c->IsBox()) {
            makeBoxCell(*c, topCopy);
            c->kind = CellInsertedBox;
        }
    const NetCell* last = layer.GetCell(lastRow, boxColumn);
    if (last && last->inputNumber == kNoInput && last->UsedSlotCount() > 0 && !IsBoxWithoutLogicInput(code)
        && !IsCoilFormCode(code)) {
        lastRow = ClampRow(&layer, lastRow, 1);
        if (NetCell* c = layer.GetOrCreateCell(lastRow, boxColumn))
            makeBoxCell(*c, topCopy);
    }
    if (NetCell* foot = layer.GetCell(lastRow, boxColumn)) {
        foot->flags |= FlagBoxFoot;
        if (marksItsOutput(code))
            foot->outputMark = kOutputMark;
        if (IsCoilFormCode(code))
            foot->flags |= FlagBoxHead;
    }
    row = ClampRow(&layer, lastRow, 1);
    column = boxColumn;
}

std::unique_ptr<Layer> GfxNetwork::BuildElementLayer(int code, bool withInput, bool withOutput,
    const stl::LineList* callLines)
{
    auto layer = std::make_unique<Layer>();
    layer->LayerNr = 0;
    layer->AllocCells(kGridRows, kGridColumns);
    const BoxTemplate* tmpl = GetTemplate(code);
    const bool lad = IsKop();
    const bool logic = code >= 1 && code <= 4;
    int r = 0;
    int c = 1;
    const auto oneRowBox = [&](int row, int column, int element, uint16_t flags) {
        NetCell* cell = layer->GetOrCreateCell(row, column);
        cell->Init();
        cell->kind = CellBox;
        cell->flags = flags;
        cell->elementCode = element;
        cell->boxTemplate = GetTemplate(element);
        return cell;
    };
    const auto operandCell = [&](int row, int column, int element, uint8_t pin) {
        NetCell* cell = layer->GetOrCreateCell(row, column);
        cell->Init();
        cell->kind = CellOperand;
        cell->flags = FlagBoxHead | FlagMainSlot;
        cell->elementCode = element;
        cell->boxTemplate = element ? GetTemplate(element) : nullptr;
        cell->main.pin = pin;
        return cell;
    };

    // 1. The input in front of the element.
    if (withInput && TakesInputElement(code)) {
        if (lad) {
            oneRowBox(0, 0, logic ? code : 1, FlagBoxHead | FlagBoxFoot | FlagMainSlot);
        } else {
            // An operand of a logic box carries the box's code; one of a
            // box of the library the pin it feeds.
            operandCell(0, 0, GetContactFamily(code) == 8 ? code : 1, logic ? kNoInput : 1);
        }
    }
    if (logic) {
        // 2. A contact, or a logic box of two inputs.
        if (lad) {
            oneRowBox(r, c, code, FlagBoxHead | FlagBoxFoot | FlagMainSlot);
            c = c + 1;
        } else {
            oneRowBox(r, c, code, 0);
            NetCell* foot = oneRowBox(r + 1, c, code, FlagBoxFoot);
            foot->outputMark = kOutputMark;
            operandCell(r + 1, c - 1, code, kNoInput);
            r = r + 1;
            c = c + 1;
        }
    } else if (IsCoilCode(code)) {
        // 3. An output.
        if (lad) {
            oneRowBox(r, c, code, FlagBoxHead | FlagBoxFoot | FlagMainSlot);
        } else {
            oneRowBox(r, c, code, FlagBoxFoot)->outputMark = kOutputMark;
            operandCell(r, c + 1, 0, kOutputMark);
            c = c + 1;
        }
        c = c + 1;
    } else {
        // 4. A box: a call from its statement lines as the conversion lays
        // it out, any other box empty.
        if (IsBlockCallCode(code) && callLines && callLines->size() >= 2) {
            // A classified copy, as the network's own lines are.
            stl::LineList lines = CopyLineList(*callLines, int(m_networkNo), gfxKeywords());
            stl::LineList* kept = m_lines;
            m_lines = &lines;
            const stl::LinePos call = std::next(lines.begin());
            const std::optional<stl::LinePos> placed
                = lad ? PlaceLadBox(r, c, *layer, call, lines.end()) : PlaceFbdBox(r, c, *layer, call, lines.end());
            m_lines = kept;
            // The lines were a copy: the cells keep none of them but the
            // box's own list. The parameters have no operands yet (their
            // lines hold the skeleton of the parameter's kind): they show
            // as empty until the user types them.
            for (int row = 0; row < kGridRows; ++row)
                for (int column = 0; column < kGridColumns; ++column)
                    if (NetCell* cell = layer->GetCell(row, column)) {
                        cell->main.SetLine(nullptr);
                        for (OperandSlot& slot : cell->params) {
                            const uint8_t pin = slot.pin;
                            const uint8_t direction = slot.direction;
                            slot.Clear();
                            slot.pin = pin;
                            slot.direction = direction;
                        }
                        cell->firstSource.reset();
                        cell->lastSource.reset();
                    }
            if (!placed)
                return nullptr;
            // The call's own parameter lines say that they lack their
            // operands: a call written before they are typed is refused.
            CallLines callList;
            for (int row = 0; row < kGridRows && !callList; ++row)
                if (const NetCell* cell = layer->GetCell(row, c))
                    callList = cell->callLines;
            if (callList) {
                const std::string_view empty = gfxKeywords().text(KwEmptyOperand);
                for (stl::TextLine& line : *callList)
                    if (stl::IsCallParamLineType(line.lineType) && !empty.empty()) {
                        const int column = stl::GetOperandCol(line.lineType);
                        const int end = stl::GetCommentCol(line.lineType) > column ? stl::GetCommentCol(line.lineType)
                                                                                    : stl::kLineWidth;
                        stl::BlankColumns(line, column, end);
                        stl::PutTextN(line, column, empty, end - column);
                    }
            }
            r = r + 1;
        } else if (tmpl) {
            PlaceEmptyBox(r, c, code, *layer);
        } else {
            return nullptr;
        }
        r = std::max(r - 1, 0);
        c = ClampColumn(layer.get(), c, 1);
        if (IsTimerCode(code) || IsCounterCode(code)) {
            DrawLineCells(*layer, r, c, 1, false);
            c = ClampColumn(layer.get(), c, 1);
        }
    }

    // 5. The output.
    const int outputAt = (IsTimerCode(code) || IsCounterCode(code)) ? c - 2 : c - 1;
    if (withOutput && TakesOutputAssignment(code)) {
        // A contact carries no output mark: the rung goes on from it.
        if (NetCell* before = layer->GetCell(r, outputAt); before && before->IsBox() && marksItsOutput(before->elementCode)
            && !(lad && before->elementCode >= 1 && before->elementCode <= 4))
            before->outputMark = kOutputMark;
        if (lad) {
            oneRowBox(r, c, 10, FlagBoxHead | FlagBoxFoot | FlagMainSlot);
        } else {
            oneRowBox(r, c, 10, FlagBoxFoot)->outputMark = kOutputMark;
            operandCell(r, c + 1, 0, kOutputMark);
        }
    } else if (!logic && !IsCoilCode(code) && marksItsOutput(code)) {
        if (NetCell* before = layer->GetCell(r, outputAt); before && before->IsBox())
            before->outputMark = kOutputMark;
    }

    // 6. From the top left corner, compacted.
    for (int n = 0; n < layer->Hoehe && layer->IsRowEmpty(0); ++n)
        layer->ShiftCells('O', 1);
    for (int n = 0; n < layer->Breite && layer->IsColumnEmpty(0); ++n)
        layer->ShiftCells('L', 1);
    layer->Compact();
    if (layer->Hoehe == 0 || layer->Breite == 0)
        return nullptr;
    layer->ClipEndeZeile = layer->Hoehe - 1;
    layer->ClipEndeSpalte = layer->Breite - 1;
    return layer;
}

std::unique_ptr<Layer> GfxNetwork::BuildElementLayerFitted(int code, bool withInput, bool withOutput,
    const stl::LineList* callLines, int row, int column)
{
    std::unique_ptr<Layer> element = BuildElementLayer(code, withInput, withOutput, callLines);
    if (!element)
        return nullptr;
    const int n = column > 0 ? FeedEndRow(row, column - 1) - row : 0;
    if (n <= 0)
        return element;
    auto fitted = std::make_unique<Layer>();
    fitted->LayerNr = 0;
    fitted->AllocCells(std::min(element->Hoehe + n, kGridRows), element->Breite);
    CopyLayerInto(*fitted, *element, 0, 0);
    // The rows below the first open one by one; every box of the element
    // runs through them.
    for (int i = 0; i < n; ++i) {
        fitted->MoveBlock(1, 0, 2, 0);
        fitted->OpenRow(1, 0, 0);
    }
    fitted->Compact();
    fitted->ClipEndeZeile = fitted->Hoehe - 1;
    fitted->ClipEndeSpalte = fitted->Breite - 1;
    return fitted;
}

void GfxNetwork::feedRows(int row, int column, int& first, int& last) const
{
    // From the place leftwards: boxes and vertical links in the columns
    // before it widen the rows that belong to its logic.
    first = row;
    last = row;
    for (bool grew = true; grew;) {
        grew = false;
        for (int c = std::min(column, kGridColumns - 1); c >= 0; --c)
            for (int r = first; r <= last; ++r) {
                const NetCell* cell = GetCell(r, c);
                if (!cell)
                    continue;
                if (cell->IsBox() && c < column) {
                    int top = r;
                    int foot = r;
                    if (FindBox(top, c, foot)) {
                        if (top < first || foot > last)
                            grew = true;
                        first = std::min(first, top);
                        last = std::max(last, foot);
                    }
                }
                if (cell->HasLinkDown() && c < column && r + 1 > last && r + 1 < kGridRows) {
                    last = r + 1;
                    grew = true;
                }
                const NetCell* above = GetCell(r - 1, c);
                if (above && above->HasLinkDown() && c < column && r - 1 < first) {
                    first = r - 1;
                    grew = true;
                }
            }
    }
}

int GfxNetwork::FeedStartRow(int row, int column) const
{
    int first = row;
    int last = row;
    feedRows(row, column + 1, first, last);
    return first;
}

int GfxNetwork::FeedEndRow(int row, int column) const
{
    int first = row;
    int last = row;
    feedRows(row, column + 1, first, last);
    return last;
}

} // namespace tarlon::graphic
