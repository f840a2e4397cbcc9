// The boxes of the box library placed in a ladder layer: the template a box
// statement and its neighbours make up (BoxRecognizer), its logic inputs
// laid out and stacked below the current path, a column of box cells whose
// rows carry the pins, the value parameters in the parameter slots of those
// cells, the box's own operand in the main slot of its top cell and the
// output marked on its last row.

#include "graphic/model/BoxRecognition.h"
#include "graphic/model/CellMatrix.h"
#include "graphic/model/Classify.h"
#include "graphic/model/Keywords.h"
#include "graphic/model/LineOps.h"
#include "graphic/model/Network.h"

#include "stl/Engine.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace tarlon::graphic {

namespace {

bool endsBeforeEmptyRow(int code)
{
    return IsTimerCode(code) || IsCounterCode(code) || IsArithmeticCode(code) || IsWordOpCode(code);
}

bool keepsItsRow(int code)
{
    return IsCompareCode(code) || IsBlockCallCode(code) || IsMidlineCode(code) || IsArithmeticCode(code)
        || IsWordOpCode(code) || IsCoilFormCode(code) || IsStatementBoxCode(code);
}

// The direction of a call's parameter line: kPinDirectionOutput for an
// output (S5 kind A, S7 section OUT), its kind otherwise.
uint8_t callParameterDirection(const stl::TextLine& line)
{
    const int kind = stl::engine().settings.s7Mode ? (line.kind & 7) : line.kind;
    const int output = stl::engine().settings.s7Mode ? 2 : 8;
    return kind == output ? kPinDirectionOutput : uint8_t(kind);
}

// The position after a call statement's name and parameter lines.
stl::LinePos afterCallLines(stl::LinePos call, stl::LinePos end)
{
    stl::LinePos p = std::next(call);
    if (p != end && stl::IsCallNameLineType(p->lineType))
        ++p;
    while (p != end && stl::IsCallParamLineType(p->lineType))
        ++p;
    return p;
}

// The lines a call box keeps: a framing line, the call statement with its
// name and parameter lines as the block has them, a framing line.
CallLines keptCallLines(stl::LinePos call, stl::LinePos after, int frameType)
{
    auto lines = std::make_shared<stl::LineList>();
    lines->push_back(stl::NewClearedLine());
    lines->back().lineType = frameType;
    for (stl::LinePos p = call; p != after; ++p)
        lines->push_back(*p);
    lines->push_back(stl::NewClearedLine());
    lines->back().lineType = frameType;
    return lines;
}

} // namespace

void GfxNetwork::makeBoxCell(NetCell& cell, const NetCell& top)
{
    if (!cell.IsBox()) {
        cell.Init();
        cell.kind = CellBox;
    }
    cell.elementCode = top.elementCode;
    cell.boxTemplate = top.boxTemplate;
    cell.layerNr = top.layerNr;
    cell.callLines = top.callLines;
    cell.firstSource = top.firstSource;
    cell.lastSource = top.lastSource;
}

NetCell* GfxNetwork::newBoxRow(Layer& layer, int row, int column, const NetCell& top, int& slot)
{
    NetCell* cell = layer.GetOrCreateCell(row, column);
    if (!cell)
        return nullptr;
    makeBoxCell(*cell, top);
    slot = cell->UsedSlotCount();
    return slot < 4 ? cell : nullptr;
}

namespace {

// Whether two pins of a box stand at the same side and level of their row.
bool samePinPlace(const BoxTemplate& tmpl, int a, int b)
{
    const int ia = tmpl.FindConnector(a);
    const int ib = tmpl.FindConnector(b);
    if (a == b || ia < 0 || ib < 0 || ia >= tmpl.elementCount() || ib >= tmpl.elementCount())
        return false;
    const TemplateElement& ea = tmpl.elements[size_t(ia)];
    const TemplateElement& eb = tmpl.elements[size_t(ib)];
    return ia != ib && ea.connector[1] == eb.connector[1] && ea.connector[2] == eb.connector[2];
}

} // namespace

void GfxNetwork::PlaceBoxParameters(Layer& layer, int after, int before, const std::vector<BoxInput>& inputs,
    int row, int column)
{
    for (const BoxInput& in : inputs) {
        if (in.kind == InputLogicBlock || in.parameter <= after || in.parameter >= before)
            continue;
        // The box: the nearest box cell at or above the row.
        const NetCell* box = matrix::boxAtOrAbove(layer, row, column);
        if (!box || !box->boxTemplate)
            continue;
        const char letter = box->boxTemplate->PinLetter(in.parameter);
        if (letter != 'L' && letter != 'R' && letter != 'U' && letter != 'M')
            continue;
        const NetCell top = *box;
        NetCell* target = layer.GetOrCreateCell(row, column);
        if (!target)
            continue;
        makeBoxCell(*target, top);
        int slot = target->UsedSlotCount();
        const bool marked = target->inputNumber != kNoInput || target->outputMark != kNoOutputMark;
        // Two parameters at one place of a row (a timer's DU and DE) would
        // stand over each other: the second gets a row of its own.
        const BoxTemplate& tmpl = *box->boxTemplate;
        const bool placeTaken = std::any_of(target->params, target->params + slot,
            [&](const OperandSlot& used) { return samePinPlace(tmpl, used.pin, in.parameter); });
        if (slot >= 4 || placeTaken || (marked && !IsCoilFormCode(top.elementCode))) {
            target = newBoxRow(layer, std::max(layer.FirstEmptyRow(), 0), column, top, slot);
            if (!target)
                continue;
        }
        OperandSlot& s = target->params[slot];
        s.Clear();
        if (in.kind == InputAccu1) {
            s.SetMarkA();
        } else if (in.kind == InputAccu2) {
            if (slot > 0 && target->params[slot - 1].kind == 0x95) {
                target->params[slot - 1].SetMarkB();
                s.SetMarkA();
            } else {
                s.SetMarkB();
            }
        } else {
            readOperand(s, *in.start);
        }
        s.pin = uint8_t(in.parameter);
        target->flags |= uint16_t(FlagSlot1 << slot);
    }
}

void GfxNetwork::placeCallParameters(Layer& layer, const std::vector<BoxInput>& inputs, int topRow, int column)
{
    const NetCell* top = layer.GetCell(topRow, column);
    if (!top || !top->boxTemplate)
        return;
    const NetCell head = *top;
    const bool unconditional = IsUnconditionalCallCode(head.elementCode);
    // The head row shows the called block (and a conditional call's enable
    // input): the parameters start below it.
    const int first = topRow + 1;
    // The call statement's own pin; the parameter lines' pins follow it.
    const int ownPin = unconditional ? 1 : 2;
    for (const BoxInput& in : inputs) {
        if (in.kind == InputLogicBlock || in.parameter <= ownPin)
            continue;
        const uint8_t direction = callParameterDirection(*in.start);
        // The first row of the box with a free slot: an empty row, or one
        // whose only parameter goes the other way.
        NetCell* target = nullptr;
        int slot = 0;
        int r = first;
        for (;; ++r) {
            NetCell* cell = layer.GetCell(r, column);
            const bool ofBox = cell && cell->IsBox() && (r == topRow || !layer.GetCell(r - 1, column)->IsBoxFoot());
            if (!ofBox || r >= kGridRows)
                break;
            const int used = cell->UsedSlotCount();
            if (used == 0 || (used == 1 && !IsSamePinDirection(cell->params[0].direction, direction))) {
                target = cell;
                slot = used;
                break;
            }
        }
        if (!target) {
            target = newBoxRow(layer, ClampRow(&layer, std::max(r, first), 0), column, head, slot);
            if (!target)
                continue;
        }
        OperandSlot& s = target->params[slot];
        s.Clear();
        readOperand(s, *in.start);
        s.pin = uint8_t(in.parameter);
        s.direction = direction;
        target->flags |= uint16_t(FlagSlot1 << slot);
    }
}

std::optional<stl::LinePos> GfxNetwork::PlaceLadBox(int& row, int& column, Layer& layer, stl::LinePos statement,
    stl::LinePos end)
{
    return placeBox(row, column, layer, statement, end, false);
}

std::optional<stl::LinePos> GfxNetwork::PlaceFbdBox(int& row, int& column, Layer& layer, stl::LinePos statement,
    stl::LinePos end)
{
    return placeBox(row, column, layer, statement, end, true);
}

std::optional<stl::LinePos> GfxNetwork::placeBox(int& row, int& column, Layer& layer, stl::LinePos statement,
    stl::LinePos end, bool fbd)
{
    const stl::LinePos after = std::next(statement);
    const BoxLibrary* boxes = m_library ? m_library->Boxes() : nullptr;
    if (!boxes || !m_lines) {
        m_stateFlags |= StateUnknownStatement;
        return std::nullopt;
    }
    BoxRecognizer recognizer(*m_lines, *boxes, gfxKeywords());
    recognizer.setQuiet(GfxQuietLoad);
    const BoxTemplate* tmpl = recognizer.TemplateForLine(statement, end);
    const int code = GetElementCode(*statement);
    if (!tmpl) {
        m_stateFlags |= StateUnknownStatement;
        return std::nullopt;
    }
    const bool call = tmpl->isBlockCall() && IsBlockCallCode(code);
    const stl::LinePos first = FindElementStart(*m_lines, statement, code, gfxKeywords());
    const std::vector<BoxInput> inputs = recognizer.SplitBoxInputs(first, end, tmpl);
    const std::optional<stl::LinePos> matched = recognizer.MatchTemplate(first, end, *tmpl);
    if ((fbd && !matched) || (tmpl->isBlockCall() != IsBlockCallCode(code))) {
        m_stateFlags |= StateUnknownStatement;
        return std::nullopt;
    }
    // A call takes its name and parameter lines with it.
    const stl::LinePos next = call ? afterCallLines(statement, end) : matched ? *matched : after;

    // The logic inputs, each laid out on its own.
    std::vector<std::unique_ptr<Layer>> logic;
    std::vector<int> logicPins;
    int width = 0;
    for (const BoxInput& in : inputs) {
        if (in.kind != InputLogicBlock)
            continue;
        // An input that stands as placeholders is not wired.
        bool placeholders = true;
        for (stl::LinePos q = in.start; placeholders; ++q) {
            placeholders = IsPlaceholderLine(*q) || !stl::IsInstructionLineType(q->lineType);
            if (q == in.last)
                break;
        }
        if (placeholders)
            continue;
        auto input = std::make_unique<Layer>();
        input->LayerNr = kNoLayerNr;
        input->AnfangsPos = in.start;
        input->EndePos = std::next(in.last);
        if (fbd) {
            ConvertFbdLayer(*input);
            input->Compact();
            // A single operand feeds the pin without a box in front.
            const NetCell* box = input->GetCell(0, 1);
            if (input->Hoehe == 1 && input->Breite == 2 && matrix::isBox(box) && box->elementCode >= 1
                && box->elementCode <= 4) {
                input->GetOrCreateCell(0, 1)->Init();
                input->Compact();
                input->ClipEndeSpalte = 0;
            }
        } else {
            ConvertLadLayer(*input);
            input->Compact();
        }
        if (input->Hoehe == 0 || input->Breite == 0)
            return next;
        width = std::max(width, fbd ? input->ClipEndeSpalte + 1 : input->ClipEndeSpalte);
        logic.push_back(std::move(input));
        logicPins.push_back(in.parameter);
    }

    int boxColumn = column;
    // An unconditional call stands a column in: its inputs' operands stand
    // left of it.
    const bool unconditionalCall = call && IsUnconditionalCallCode(code);
    if (unconditionalCall) {
        boxColumn = ClampColumn(&layer, std::max(column, width), 1);
    } else if (fbd) {
        // The inputs stand right-aligned before the box: the cells so far
        // move right when they do not fit.
        if (width > column) {
            layer.ShiftRowsRight(0, width - column);
            boxColumn = ClampColumn(&layer, width, 0);
        }
    } else {
        // A conditional call's enabling contact stands in the column before.
        const int base = call ? std::max(column - 1, 0) : column;
        boxColumn = base;
        if (width > base || IsMidlineCode(code))
            boxColumn = IsMidlineCode(code) ? base : width;
        // Boxes whose values stand left of them take the next column.
        if (IsCompareCode(code) || call || IsArithmeticCode(code) || IsWordOpCode(code))
            boxColumn = ClampColumn(&layer, boxColumn, 1);
        else if (boxColumn > column)
            DrawLineCells(layer, row, column, boxColumn - column, false);
        boxColumn = ClampColumn(&layer, boxColumn, 0);
    }

    const int topRow = row;
    NetCell* top = layer.GetOrCreateCell(row, boxColumn);
    if (!top)
        return next;
    top->Init();
    top->kind = CellBox;
    top->elementCode = code;
    top->boxTemplate = tmpl;
    top->layerNr = layer.LayerNr;
    top->firstSource = first;
    top->lastSource = next;
    if (call)
        top->callLines = keptCallLines(statement, next,
            stl::engine().settings.s7Mode ? int(stl::LtS7Statement) : stl::GetBaseLineType(statement->lineType));
    if (!IsBoxWithoutLogicInput(code))
        top->inputNumber = 1;
    for (const BoxInput& in : inputs)
        if (in.kind != InputLogicBlock && tmpl->PinLetter(in.parameter) == 'O' && (!call || in.start == statement)) {
            top->flags |= FlagBoxHead | FlagMainSlot;
            readOperand(top->main, *in.start);
            top->main.pin = uint8_t(in.parameter);
        }
    const NetCell topCopy = *top;
    // An unconditional call's head takes two rows.
    if (unconditionalCall) {
        row = ClampRow(&layer, row, 1);
        if (NetCell* second = layer.GetOrCreateCell(row, boxColumn))
            makeBoxCell(*second, topCopy);
    }

    int lastRow = keepsItsRow(code) ? row : std::max(layer.FirstEmptyRow(), 0);
    // Pin 1 is the result of logic feeding the box, unless the box takes
    // none: then it is its first value.
    int previousPin = IsBoxWithoutLogicInput(code) ? 0 : 1;
    for (size_t i = 0; i < logic.size(); ++i) {
        const Layer& input = *logic[i];
        PlaceBoxParameters(layer, previousPin, logicPins[i], inputs, std::max(layer.FirstEmptyRow(), 0), boxColumn);
        const int at = std::max(layer.FirstEmptyRow(), 0);
        const int endRow = ClampRow(&layer, at, input.ClipEndeZeile);
        if (fbd) {
            CopyLayerInto(layer, input, at, std::max(boxColumn - input.ClipEndeSpalte - 1, 0));
        } else {
            CopyLayerInto(layer, input, at, 0);
            if (input.ClipEndeSpalte < boxColumn)
                DrawLineCells(layer, endRow, input.ClipEndeSpalte, boxColumn - input.ClipEndeSpalte, false);
        }
        if (NetCell* pinCell = layer.GetOrCreateCell(endRow, boxColumn)) {
            makeBoxCell(*pinCell, topCopy);
            pinCell->inputNumber = uint8_t(logicPins[i]);
        }
        previousPin = logicPins[i];
        lastRow = std::max(lastRow, endRow);
    }
    if (call) {
        placeCallParameters(layer, inputs, topRow, boxColumn);
        for (int r = topRow + 1; r < kGridRows; ++r) {
            const NetCell* c = layer.GetCell(r, boxColumn);
            if (!c || !c->IsBox())
                break;
            lastRow = std::max(lastRow, r);
        }
    } else {
        PlaceBoxParameters(layer, previousPin, kOutputMark, inputs, lastRow, boxColumn);
    }
    if (endsBeforeEmptyRow(code))
        lastRow = std::max(lastRow, layer.FirstEmptyRow() - 1);
    for (int r = topRow + 1; r <= lastRow; ++r)
        if (NetCell* c = layer.GetOrCreateCell(r, boxColumn); c && !c->IsBox()) {
            makeBoxCell(*c, topCopy);
            c->kind = CellInsertedBox;
        }
    const NetCell* last = layer.GetCell(lastRow, boxColumn);
    if (last && last->inputNumber == kNoInput && lastRow > topRow && !IsBoxWithoutLogicInput(code) && !call) {
        lastRow = ClampRow(&layer, lastRow, 1);
        if (NetCell* c = layer.GetOrCreateCell(lastRow, boxColumn))
            makeBoxCell(*c, topCopy);
    }
    if (NetCell* foot = layer.GetCell(lastRow, boxColumn)) {
        if (!(call || IsCoilFormCode(code) || IsStatementBoxCode(code) || IsArithmeticCode(code) || IsWordOpCode(code)))
            foot->outputMark = kOutputMark;
        foot->flags |= FlagBoxFoot;
        if (IsCoilFormCode(code))
            foot->flags |= FlagBoxHead;
    }
    row = lastRow;
    column = boxColumn;
    return next;
}

} // namespace tarlon::graphic
