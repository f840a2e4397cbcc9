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

#include <algorithm>
#include <memory>
#include <vector>

namespace tarlon::graphic {

namespace {

// The letter of pin n: where its operand stands ('O' the box's own operand,
// 'L', 'R', 'U', 'M' value parameters); 0 for none.
char pinLetter(const BoxTemplate& tmpl, int pin)
{
    const int index = tmpl.FindConnector(pin);
    if (index < 0 || index >= tmpl.elementCount())
        return 0;
    const TemplateElement& e = tmpl.elements[size_t(index)];
    return (e.kind == 'K' || e.kind == 'k') ? e.connector[1] : 0;
}

bool endsBeforeEmptyRow(int code)
{
    return IsTimerCode(code) || IsCounterCode(code) || IsArithmeticCode(code) || IsWordOpCode(code);
}

bool keepsItsRow(int code)
{
    return IsCompareCode(code) || IsBlockCallCode(code) || IsMidlineCode(code) || IsArithmeticCode(code)
        || IsWordOpCode(code) || IsCoilFormCode(code) || IsStatementBoxCode(code);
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

void GfxNetwork::PlaceBoxParameters(Layer& layer, int after, int before, const std::vector<BoxInput>& inputs,
    int row, int column)
{
    for (const BoxInput& in : inputs) {
        if (in.kind == InputLogicBlock || in.parameter <= after || in.parameter >= before)
            continue;
        // The box: the nearest box cell at or above the row.
        const NetCell* box = nullptr;
        for (int r = row; r >= 0 && !box; --r)
            if (const NetCell* c = layer.GetCell(r, column); c && c->IsBox())
                box = c;
        if (!box || !box->boxTemplate)
            continue;
        const char letter = pinLetter(*box->boxTemplate, in.parameter);
        if (letter != 'L' && letter != 'R' && letter != 'U' && letter != 'M')
            continue;
        const NetCell top = *box;
        NetCell* target = layer.GetOrCreateCell(row, column);
        if (!target)
            continue;
        makeBoxCell(*target, top);
        int slot = target->UsedSlotCount();
        const bool marked = target->inputNumber != kNoInput || target->outputMark != kNoOutputMark;
        if (slot >= 4 || (marked && !IsCoilFormCode(top.elementCode))) {
            const int empty = std::max(layer.FirstEmptyRow(), 0);
            target = layer.GetOrCreateCell(empty, column);
            if (!target)
                continue;
            makeBoxCell(*target, top);
            slot = target->UsedSlotCount();
            if (slot >= 4)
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
            s.Parse(m_document, OperandText(*in.start));
            s.SetLine(&*in.start);
        }
        s.pin = uint8_t(in.parameter);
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
    // Block calls keep their lines in the statement list for now.
    if (!tmpl || tmpl->isBlockCall() || IsBlockCallCode(code)) {
        m_stateFlags |= StateUnknownStatement;
        return std::nullopt;
    }
    const stl::LinePos first = FindElementStart(*m_lines, statement, code, gfxKeywords());
    const std::vector<BoxInput> inputs = recognizer.SplitBoxInputs(first, end, tmpl);
    const std::optional<stl::LinePos> matched = recognizer.MatchTemplate(first, end, *tmpl);
    if (fbd && !matched) {
        m_stateFlags |= StateUnknownStatement;
        return std::nullopt;
    }
    const stl::LinePos next = matched ? *matched : after;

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
    if (fbd) {
        // The inputs stand right-aligned before the box: the cells so far
        // move right when they do not fit.
        if (width > column) {
            layer.ShiftRowsRight(0, width - column);
            boxColumn = ClampColumn(&layer, width, 0);
        }
    } else {
        if (width > column || IsMidlineCode(code))
            boxColumn = IsMidlineCode(code) ? column : width;
        if (!(IsCompareCode(code) || IsArithmeticCode(code) || IsWordOpCode(code)) && boxColumn > column)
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
    if (!IsBoxWithoutLogicInput(code))
        top->inputNumber = 1;
    for (const BoxInput& in : inputs)
        if (in.kind != InputLogicBlock && pinLetter(*tmpl, in.parameter) == 'O') {
            top->flags |= FlagBoxHead | FlagMainSlot;
            top->main.Parse(m_document, OperandText(*in.start));
            top->main.SetLine(&*in.start);
            top->main.pin = uint8_t(in.parameter);
        }
    const NetCell topCopy = *top;

    int lastRow = keepsItsRow(code) ? row : std::max(layer.FirstEmptyRow(), 0);
    int previousPin = 1;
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
    PlaceBoxParameters(layer, previousPin, kOutputMark, inputs, lastRow, boxColumn);
    if (endsBeforeEmptyRow(code))
        lastRow = std::max(lastRow, layer.FirstEmptyRow() - 1);
    for (int r = topRow + 1; r <= lastRow; ++r)
        if (NetCell* c = layer.GetOrCreateCell(r, boxColumn); c && !c->IsBox()) {
            makeBoxCell(*c, topCopy);
            c->kind = CellInsertedBox;
        }
    const NetCell* last = layer.GetCell(lastRow, boxColumn);
    if (last && last->inputNumber == kNoInput && lastRow > topRow && !IsBoxWithoutLogicInput(code)) {
        lastRow = ClampRow(&layer, lastRow, 1);
        if (NetCell* c = layer.GetOrCreateCell(lastRow, boxColumn))
            makeBoxCell(*c, topCopy);
    }
    if (NetCell* foot = layer.GetCell(lastRow, boxColumn)) {
        if (!(IsCoilFormCode(code) || IsStatementBoxCode(code) || IsArithmeticCode(code) || IsWordOpCode(code)))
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
