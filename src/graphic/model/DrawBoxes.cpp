// Drawing the boxes of a network from their templates: the template's
// elements (brackets, body, picture or caption, lines, fills, labels) scaled
// into the box's rectangle, the pins' labels and wires, the operands of the
// box's parameters, and the 3-D frame.

#include "graphic/model/BoxLibrary.h"
#include "graphic/model/CellMatrix.h"
#include "graphic/model/Classify.h"
#include "graphic/model/Network.h"
#include "graphic/model/StatusState.h"

#include "stl/LineTypes.h"

#include <algorithm>
#include <string>

namespace tarlon::graphic {

namespace {

constexpr int kAreaFillOffText = 0x1020; // ink 32 on the background 16
constexpr int kCoilTextSignal0 = 0x1025; // the dotted wire's colour 37 on 16
constexpr int kCoilTextSignal1 = 0x102B; // the thick wire's colour 43 on 16

struct Scale {
    PixelRect rect;
    double sx;
    double sy;
    int x(int v) const { return rect.left + int(v * sx); }
    int y(int v) const { return rect.top + int(v * sy); }
};

Scale scaleOf(const PixelRect& rect)
{
    return { rect, Width(rect) / 256.0, Height(rect) / 256.0 };
}

const TemplateElement* textOfRole(const BoxTemplate& tmpl, int role)
{
    for (const TemplateElement& e : tmpl.elements)
        if (e.kind == 'T' && e.pen == role)
            return &e;
    return nullptr;
}

const TemplateElement* connectorOf(const BoxTemplate& tmpl, int pin)
{
    const int index = tmpl.FindConnector(pin);
    if (index < 0 || index >= tmpl.elementCount())
        return nullptr;
    const TemplateElement& e = tmpl.elements[size_t(index)];
    return (e.kind == 'K' || e.kind == 'k') ? &e : nullptr;
}

// A label of the box at its own place (roles 0 and 94) or at the top right
// of the inner rectangle (role 96); a coil's labels under status in the
// colour of its operand's signal (coilState 1 or 2).
void drawBoxText(GfxNetwork& network, Painter& painter, const TemplateElement& e, const Scale& s,
    const PixelRect& inner, bool areaFill, int coilState)
{
    const std::string_view text = e.textView();
    const int width = painter.TextWidth(text);
    const int height = painter.TextHeight();
    int colourWord = areaFill ? int(e.colour) : kAreaFillOffText;
    if (coilState == 1)
        colourWord = kCoilTextSignal0;
    else if (coilState == 2)
        colourWord = kCoilTextSignal1;
    int x = s.x(e.x1);
    int y = s.y(e.y1) - height / 2 - 1;
    switch (e.align & 3) {
    case 0:
        x -= width / 2;
        break;
    case 1:
        x = inner.left + s.x(e.x1) - s.rect.left;
        break;
    case 2:
        x = inner.right - width;
        y -= 1;
        break;
    default:
        y = s.y(e.y1) - 1;
        break;
    }
    if (e.pen == 96) {
        x = inner.right - width;
        y = inner.top + 1;
    }
    network.DrawText(painter, x, y, text, colourWord, s.rect);
}

// The pin of the box's result: the output at the foot of its right side,
// where the output wire leaves the box (a timer's or a compare's Q); 0 when
// the template has none.
int resultPinOf(const BoxTemplate& tmpl)
{
    for (int pin = 1; pin <= tmpl.pinCount(); ++pin)
        if (const TemplateElement* c = connectorOf(tmpl, pin);
            c && c->connector[0] != 'E' && c->connector[1] == 'R' && c->connector[2] == '2')
            return pin;
    return 0;
}

} // namespace

PixelRect GfxNetwork::InnerRect(const BoxTemplate* tmpl, const PixelRect& cell) const
{
    if (tmpl)
        for (const TemplateElement& e : tmpl->elements)
            if (e.kind == 'F') {
                const Scale s = scaleOf({ 0, 0, Width(cell), Height(cell) });
                return { s.x(e.x1), s.y(e.y1), s.x(e.x2), s.y(e.y2) };
            }
    return InnerRect(cell);
}

bool GfxNetwork::usesInset(const BoxTemplate* tmpl, const Painter& painter) const
{
    // The frame and its inset belong to a box's body: contacts and coils
    // are lines on the wire (they were drawn in a frame like buttons).
    if (!tmpl || std::none_of(tmpl->elements.begin(), tmpl->elements.end(), [](const TemplateElement& e) {
            return e.kind == 'F';
        }))
        return false;
    const GfxLayout& layout = layoutOrDefault();
    return layout.drawOptions.frames3d[size_t(DrawStyle(painter))] || (tmpl->templateFlags & TemplateFixedInset);
}

void GfxNetwork::DrawBoxFrame(Painter& painter, const PixelRect& box, const NetCell& cell)
{
    const BoxTemplate* tmpl = GetCellTemplate(&cell);
    if (!tmpl || !usesInset(tmpl, painter))
        return;
    const PixelRect inner = InnerRect(tmpl, box);
    const int inset = (tmpl->templateFlags & TemplateFixedInset) ? 1 : m_boxBevel;
    Draw3DFrame(painter, box.left + inner.left, box.top + inner.top, box.left + inner.right - inset,
        box.top + inner.bottom - inset);
}

void GfxNetwork::DrawTimerStatus(Painter& painter, const PixelRect& box, const NetCell& cell)
{
    const int group = cell.main.kind >> 4;
    const GfxStatusResults* results = m_statusResults;
    if ((group != 6 && group != 7) || !cell.IsStatusShown() || !results || results->invalid || !results->timerTexts)
        return;
    const size_t entry = size_t(cell.statusIndices & 0xFF);
    if (cell.statusIndices == kNoStatusPair || entry >= results->entries.size())
        return;
    std::string value;
    std::string flags;
    results->timerTexts(results->entries[entry], group == 7, value, flags);
    // The value in the cell right of the box, the flag letters one cell
    // lower, on the background.
    const int height = layoutOrDefault().cellHeight;
    const PixelRect beside { box.right, box.top, box.right + Width(box), box.top + 2 * height };
    painter.FillRect(beside, GetElementColor(ColourBackground, false));
    const int left = beside.left + 1;
    DrawText(painter, FitTextX(left, beside.right, painter.TextWidth(value)), beside.top + 1, value, ColourInputText,
        { beside.left, beside.top, beside.right, beside.top + height });
    DrawText(painter, FitTextX(left, beside.right, painter.TextWidth(flags)), beside.top + height + 1, flags,
        ColourInputText, { beside.left, beside.top + height, beside.right, beside.bottom });
}

void GfxNetwork::DrawBox(Painter& painter, const PixelRect& box, int column, int row, const NetCell& cell)
{
    const BoxTemplate* tmpl = GetCellTemplate(&cell);
    if (!tmpl)
        return;
    const GfxLayout& layout = layoutOrDefault();
    const int style = DrawStyle(painter);
    const bool areaFill = layout.drawOptions.areaFill[size_t(style)];
    const bool printing = painter.IsPrinter();
    const int inset = frameInset(tmpl, painter);
    const PixelRect rect { box.left + inset, box.top + inset, box.right - inset, box.bottom - inset };
    const Scale s = scaleOf(rect);
    const PixelRect innerRelative = InnerRect(tmpl, rect);
    const PixelRect inner { rect.left + innerRelative.left, rect.top + innerRelative.top,
        rect.left + innerRelative.right, rect.top + innerRelative.bottom };
    auto ink = [&](const TemplateElement& e) {
        return GetElementColor(areaFill ? (e.colour & 0x0F) : int(ColourInk), printing);
    };
    // The template's pen as wide as the wires' width asks, which grows with
    // the cells: on the printer's pixels or at a large zoom the lines of a
    // contact or a coil stayed hairlines beside the wires.
    auto penWidth = [&](const TemplateElement& e) { return std::max(e.pen & 0x0F, 1) * std::max(1, m_lineWidth / 3); };
    // Under online status an element's selector (the high four bits of its
    // pen) picks the state of the box's input, operand or output.
    int states[3] = { 0, 0, 0 };
    if (cell.IsStatusShown() && !printing) {
        states[0] = StatusAt(&cell, row, column, 5);
        states[1] = StatusAt(&cell, row, column, 2);
        states[2] = StatusAt(&cell, row, column, 3);
    }
    auto selected = [&](const TemplateElement& e) {
        const int selector = e.pen >> 4;
        return selector >= 1 && selector <= 3 ? states[selector - 1] : -1;
    };

    for (const TemplateElement& e : tmpl->elements) {
        switch (e.kind) {
        case 'C': {
            const int cx = s.x(e.x1);
            const int cy = s.y(e.y1);
            const int rx = int(e.x2 * s.sx);
            const int ry = int(e.y2 * s.sy);
            const Rgb brush = GetElementColor(areaFill ? 8 : int(ColourBackground), printing);
            const PixelRect ellipse { cx - rx, cy - ry, cx + rx + 1, cy + ry + 1 };
            const int state = selected(e);
            if (state >= 0)
                painter.DrawEllipse(ellipse, GetElementColor(ColourBackground, printing), 3, PenStyle::Solid, brush);
            if (state == 1)
                painter.DrawEllipse(ellipse, GetElementColor(ColourDottedWire, printing), 1, PenStyle::Dotted, brush);
            else if (state == 2)
                painter.DrawEllipse(ellipse, GetElementColor(ColourThickWire, printing), 3, PenStyle::Solid, brush);
            else
                painter.DrawEllipse(ellipse, ink(e), penWidth(e), PenStyle::Solid, brush);
            // The middle of the ellipse painted over leaves the brackets.
            painter.FillRect({ cx - rx / 2, cy - ry - 1, cx + rx / 2, cy + ry + 2 }, brush);
            break;
        }
        case 'F': {
            int index = e.colour & 0x0F;
            if (!areaFill) {
                m_drawColour = index;
                index = ColourBackground;
            }
            index = BodyFillColour(painter, index, row, column);
            if (areaFill && (e.pen & 0x0F) == 1)
                FillCellRect(painter, s.x(e.x1) - 1, s.y(e.y1) - 1, s.x(e.x2) + 1, s.y(e.y2) + 2, index);
            break;
        }
        case 'I': {
            // A call box shows the called block's name in its place.
            if (IsBlockCallCode(cell.elementCode))
                break;
            const auto image = ElementImageOf(cell.elementCode, IsKop());
            bool drawn = false;
            if (layout.drawOptions.pictures[size_t(style)] && image) {
                const int w = std::max(e.x2, uint8_t(1));
                const int h = std::max(e.y2, uint8_t(1));
                int width = std::max((Width(inner) - 2) / w * w, w);
                int height = std::max((Height(inner) - 2) / h * h, h);
                width = height = std::min(width, height);
                int x = inner.left + int(e.x1 * s.sx);
                int y = inner.top + int(e.y1 * s.sy);
                if (e.align & 1)
                    x = inner.left + (Width(inner) - width) / 2;
                if (e.align & 2)
                    y = inner.top + (Height(inner) - height) / 2;
                drawn = painter.DrawImage(image->strip, image->index, printing || !areaFill,
                    { x, y, x + width, y + height });
            }
            if (!drawn)
                if (const TemplateElement* caption = textOfRole(*tmpl, 99)) {
                    const std::string_view text = caption->textView();
                    const int x = FitTextX(inner.left, inner.right, painter.TextWidth(text));
                    const int y = (caption->align & 2) ? inner.top + (Height(inner) - painter.TextHeight()) / 2
                                                       : inner.top;
                    DrawText(painter, x, y, text, areaFill ? int(caption->colour) : kAreaFillOffText, rect);
                }
            break;
        }
        case 'L': {
            const PixelPoint from { s.x(e.x1), s.y(e.y1) };
            const PixelPoint to { s.x(e.x2), s.y(e.y2) };
            const int state = selected(e);
            if (state >= 0)
                painter.DrawLine(from, to, GetElementColor(ColourBackground, printing), 3, PenStyle::Solid);
            if (state == 1)
                painter.DrawLine(from, to, GetElementColor(ColourDottedWire, printing), 1, PenStyle::Dotted);
            else if (state == 2)
                painter.DrawLine(from, to, GetElementColor(ColourThickWire, printing), 3, PenStyle::Solid);
            else
                painter.DrawLine(from, to, ink(e), penWidth(e), PenStyle::Solid);
            break;
        }
        case 'R':
            painter.FillRect({ s.x(e.x1), s.y(e.y1), s.x(e.x2), s.y(e.y2) }, ink(e));
            break;
        case 'T':
            if (e.pen == 0 || e.pen == 94 || e.pen == 96)
                drawBoxText(*this, painter, e, s, inner, areaFill, IsCoilCode(cell.elementCode) ? states[1] : 0);
            break;
        default:
            break;
        }
    }
}

void GfxNetwork::DrawPinLabel(
    Painter& painter, const BoxTemplate& tmpl, int pin, const PixelRect& rect, const PixelRect& room, bool onWire)
{
    const TemplateElement* label = textOfRole(tmpl, pin);
    if (!label)
        return;
    const GfxLayout& layout = layoutOrDefault();
    const bool areaFill = layout.drawOptions.areaFill[size_t(DrawStyle(painter))];
    const std::string_view text = label->textView();
    const int height = painter.TextHeight();
    const PixelRect inner = InnerRect(&tmpl, rect);
    const int wire = rect.top + GetPinOffset(4);
    // Clear of the frame: the labels at the top and the foot move in by it,
    // those on the right move left by it (a label at the foot or the right
    // side ran into the frame: the timer's "Q").
    const int inset = frameInset(&tmpl, painter);
    int y = wire - height / 2 - 1;
    if (onWire)
        y = wire - height / 2;
    else if (tmpl.pinCount() >= pin)
        if (const TemplateElement* connector = connectorOf(tmpl, pin))
            y = connector->connector[2] == '0' ? rect.top + inner.top + 1 + inset
                : connector->connector[2] == '2' ? rect.top + inner.bottom - height - 1 - inset
                                                : wire - height / 2;
    // Whole within the room it has.
    y = std::max(room.top, std::min(y, room.bottom - height));
    const Scale s = scaleOf(rect);
    int x = s.x(label->x1);
    if ((label->align & 3) == 0)
        x -= painter.TextWidth(text) / 2;
    else if ((label->align & 3) == 2)
        x = rect.left + inner.right - 1 - inset - painter.TextWidth(text);
    DrawText(painter, x, y, text, areaFill ? int(label->colour) : kAreaFillOffText, room);
}

int GfxNetwork::frameInset(const BoxTemplate* tmpl, const Painter& painter) const
{
    if (!usesInset(tmpl, painter))
        return 0;
    return (tmpl->templateFlags & TemplateFixedInset) ? 2 : m_boxBevel;
}

void GfxNetwork::drawCallTexts(Painter& painter, int row, int column, int foot, bool head, const PixelRect& box)
{
    const NetCell* top = GetCell(row, column);
    if (!top || !top->callLines)
        return;
    const GfxLayout& layout = layoutOrDefault();
    const int style = DrawStyle(painter);
    const bool areaFill = layout.drawOptions.areaFill[size_t(style)];
    const int inset = layout.drawOptions.wires3d[size_t(style)] ? m_lineWidth : 2;
    const PixelRect innerRelative = InnerRect(GetCellTemplate(top), box);
    const int innerLeft = box.left + innerRelative.left;
    const int innerRight = box.left + innerRelative.right;
    const int frame = frameInset(GetCellTemplate(top), painter);
    const std::vector<const stl::TextLine*> lines = [&] {
        std::vector<const stl::TextLine*> out;
        for (const stl::TextLine& l : *top->callLines)
            out.push_back(&l);
        return out;
    }();
    const int height = painter.TextHeight();
    // The called block's name at the top left, from its name line.
    if (head && lines.size() > 2 && stl::IsCallNameLineType(lines[2]->lineType)) {
        const stl::TextLine& name = *lines[2];
        std::string text(stl::LineText(name, stl::GetOpCol(name.lineType), 8));
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        // In the place of the box's caption: the operand above names the
        // kind of block already.
        DrawText(painter, innerLeft + inset, box.top + 1, text, areaFill ? int(ColourCalledBlock) : 0x1A20, box);
    }
    // Each parameter: its name inside the box, its operand beside it.
    const int shift = IsUnconditionalCallCode(top->elementCode) ? 1 : 0;
    for (int r = row; r <= foot; ++r) {
        const NetCell* part = GetCell(r, column);
        if (!part)
            continue;
        const int y = RowToY(r) + layout.cellHeight / 2 - height / 2;
        const PixelRect rowRect { box.left, RowToY(r), box.right, RowToY(r + 1) };
        for (int i = 0; i < part->UsedSlotCount(); ++i) {
            const OperandSlot& slot = part->params[i];
            const bool output = slot.direction == kPinDirectionOutput;
            const size_t at = size_t(slot.pin + shift);
            if (at < lines.size()) {
                const stl::TextLine& line = *lines[at];
                const int from = stl::GetLabelCol(line.lineType);
                std::string label(stl::LineText(line, from, std::max(0, std::min(4, stl::GetColonCol(line.lineType) - from))));
                while (!label.empty() && label.back() == ' ')
                    label.pop_back();
                // Each name keeps to its half of the box.
                const int middle = (innerLeft + innerRight) / 2;
                const int x = output ? std::max(middle + 1, innerRight - 2 - frame - painter.TextWidth(label))
                                     : innerLeft + inset;
                const PixelRect half = output ? PixelRect { middle + 1, rowRect.top, innerRight, rowRect.bottom }
                                              : PixelRect { innerLeft, rowRect.top, middle, rowRect.bottom };
                DrawText(painter, x, y - 1, label, areaFill ? int(ColourParameterName) : 0x1A20, half);
            }
            const PixelRect place = output ? PixelRect { rowRect.right, rowRect.top, rowRect.right + layout.cellWidth, rowRect.bottom }
                                           : PixelRect { rowRect.left - layout.cellWidth, rowRect.top, rowRect.left, rowRect.bottom };
            const std::string text = slot.GetDisplayText(m_document);
            const int x = FitTextX(place.left, place.right, painter.TextWidth(text));
            DrawText(painter, x, y, text, output ? int(ColourOutputText) : int(ColourInputText), place);
            joinToPin(painter, output, x, painter.TextWidth(text), y + height / 2, innerLeft, innerRight);
        }
    }
}

void GfxNetwork::joinToPin(Painter& painter, bool output, int textX, int textWidth, int y, int innerLeft, int innerRight)
{
    // The operand beside a box, joined to its pin by a wire: from the end of
    // an input's text to the box, from the box to an output's text, a
    // blank's width short of the text (a wire grows by a pixel at its start
    // and two at its end).
    if (output)
        DrawLine(painter, innerRight + 1, y, textX - 4, y, 0, 0);
    else
        DrawLine(painter, textX + textWidth + 2, y, innerLeft - 2, y, 0, 0);
}

void GfxNetwork::DrawBoxCell(Painter& painter, int row, int column, const NetCell& cell, const PixelRect& box)
{
    const GfxLayout& layout = layoutOrDefault();
    const BoxTemplate* tmpl = GetCellTemplate(&cell);
    const int code = cell.elementCode;
    const bool wires3d = layout.drawOptions.wires3d[size_t(DrawStyle(painter))];
    const PixelRect innerRelative = InnerRect(tmpl, box);
    const bool logicBox = GetContactFamily(code) != 0 || code == 5 || code == 6;
    const bool carriesOperands = !logicBox && !IsCoilCode(code) && !IsMidlineCode(code);
    const bool head = !matrix::isBox(GetCell(row - 1, column)) || GetCell(row - 1, column)->IsBoxFoot();
    int headRow = row;
    int foot = row;
    FindBox(headRow, column, foot);

    // A conditional call's enable input.
    if (IsBlockCallCode(code) && !IsUnconditionalCallCode(code) && head) {
        const int y = WireLevel(row);
        const NetCell* left = column > 0 ? GetCell(row, column - 1) : &cell;
        DrawLine(painter, box.left + 1, y, box.left + innerRelative.left - 1, y, left && left->IsNegated() ? 2 : 0, 0);
    }
    // The input wire into the box and its output wire.
    if ((carriesOperands || IsFbd()) && !IsBlockCallCode(code)) {
        // One wire into every row that carries an input: the head row, and
        // each lower row fed from its left: in function block form every
        // such row of the box, in ladder form the rows of the box's logic
        // inputs (a timer's reset).
        if (!IsCompareCode(code) && !IsArithmeticCode(code) && !IsWordOpCode(code) && !IsStatementBoxCode(code))
            for (int r = row; r <= foot; ++r) {
                const NetCell* part = GetCell(r, column);
                const NetCell* left = column > 0 ? GetCell(r, column - 1) : &cell;
                const bool fed = left && !left->IsEmpty() && !left->IsRlo();
                const bool input = part
                    && (IsFbd() ? part->kind == CellBox : part->inputNumber != kNoInput && part->inputNumber > 0);
                if (r > row && (!input || !fed))
                    continue;
                const int y = WireLevel(r);
                DrawLine(painter, box.left + 1, y, box.left + innerRelative.left - 1, y,
                    left && left->IsNegated() ? 2 : 0, StatusAt(part ? part : &cell, r, column, 5));
            }
        if (!IsCoilCode(code) && !IsCoilFormCode(code) && !IsArithmeticCode(code) && !IsWordOpCode(code)
            && !IsStatementBoxCode(code)) {
            const int y = RowToY(foot + 1) - GetPinOffset(3);
            DrawLine(painter, box.left + innerRelative.right + 1, y, box.right - 2, y, 0,
                StatusAt(GetCell(foot, column), foot, column, 3));
        } else if (IsFbd() && IsCoilCode(code)) {
            // An assignment, set or reset box leads to its operand in the
            // cell to its right (which stood there unjoined).
            const int y = WireLevel(row);
            DrawLine(painter, box.left + innerRelative.right + 1, y, box.right, y, 0, StatusAt(&cell, row, column, 3));
        }
    }

    // The operand above the box, and the rectangle the box leaves below it.
    PixelRect body = box;
    const int textLine = layout.cellHeight / TextLinesPerCell();
    if (head && cell.UsesMainSlot() && !cell.main.IsEmpty()) {
        const int left = box.left + (wires3d ? m_lineWidth : 1);
        const std::string text = FitText(painter, cell.main.GetDisplayText(m_document), box.right - left);
        const PixelRect clip { box.left, box.top, box.right, box.top + textLine };
        DrawText(painter, FitTextX(left, box.right, painter.TextWidth(text)), box.top + 1, text, ColourInputText, clip);
        if (carriesOperands)
            body.top += GetPinOffset(IsFbd() ? 2 : 1);
        if (!painter.IsPrinter())
            DrawTimerStatus(painter, box, cell);
    } else if (logicBox && !IsKop()) {
        body.top += GetPinOffset(6);
    }
    if (IsKop() && (logicBox || IsCoilCode(code) || IsMidlineCode(code))) {
        // A contact, coil or midline output stands on the wire below its
        // operand's line, as far from the cell's foot: neither the symbol
        // nor its caption runs into the operand.
        body.top = box.top + textLine;
        body.bottom = box.top + layout.cellHeight - textLine;
    } else if (IsMidlineCode(code)) {
        // Its operand stands above it.
        body.top = box.top + textLine + 1;
        body.bottom -= GetPinOffset(5);
    } else if (logicBox) {
        body.bottom -= GetPinOffset(5);
        // A box of one input keeps room for its caption above the wire.
        if (foot == row && !IsKop())
            body.top = std::min(body.top, WireLevel(row) - painter.TextHeight() - 2);
    }

    DrawBox(painter, body, column, row, cell);
    if (IsBlockCallCode(code))
        drawCallTexts(painter, row, column, foot, head, body);

    // Parameter operands beside the box.
    if (tmpl && !IsBlockCallCode(code))
        for (int r = row; r <= foot; ++r) {
            const NetCell* part = GetCell(r, column);
            if (!part)
                continue;
            PixelRect rowRect { box.left, RowToY(r), box.right, RowToY(r + 1) };
            // The labels stay within the body and above its frame's foot.
            const PixelRect room { rowRect.left, std::max(rowRect.top, body.top), rowRect.right,
                r == foot ? std::min(rowRect.bottom, body.bottom - frameInset(tmpl, painter)) : rowRect.bottom };
            // The label of the input the row's wire leads to (a timer's S
            // and R), on that wire.
            if (part->inputNumber != kNoInput && part->inputNumber > 0)
                DrawPinLabel(painter, *tmpl, part->inputNumber, rowRect, room, true);
            // The label of the result the output wire carries, at the foot.
            if (r == foot && part->outputMark != kNoOutputMark)
                if (const int pin = resultPinOf(*tmpl))
                    DrawPinLabel(painter, *tmpl, pin, rowRect, room, true);
            for (int i = 0; i < part->UsedSlotCount(); ++i) {
                const OperandSlot& slot = part->params[i];
                const TemplateElement* connector = connectorOf(*tmpl, slot.pin);
                const char side = connector ? connector->connector[1] : 'L';
                const char level = connector ? connector->connector[2] : '1';
                std::string text = slot.GetDisplayText(m_document);
                if (side == 'M' && level == '1')
                    if (const TemplateElement* prefix = textOfRole(*tmpl, 97))
                        text = std::string(prefix->textView()) + text;
                PixelRect place = rowRect;
                if (side == 'L')
                    place = { rowRect.left - layout.cellWidth, rowRect.top, rowRect.left, rowRect.bottom };
                else if (side == 'R')
                    place = { rowRect.right, rowRect.top, rowRect.right + layout.cellWidth, rowRect.bottom };
                const int height = painter.TextHeight();
                // A value in the middle stands on its row's wire, where the
                // label of its pin stands.
                const int y = level == '0' ? place.top + 1
                    : level == '2'         ? place.bottom - height - 1
                                           : WireLevel(r) - height / 2;
                const bool input = connector && connector->connector[0] == 'E';
                const int x = FitTextX(place.left, place.right, painter.TextWidth(text));
                DrawText(painter, x, y, text, input ? int(ColourInputText) : int(ColourOutputText), place);
                if (side == 'L' || side == 'R')
                    joinToPin(painter, side == 'R', x, painter.TextWidth(text), y + height / 2,
                        box.left + innerRelative.left, box.left + innerRelative.right);
                DrawPinLabel(painter, *tmpl, slot.pin, rowRect, room, false);
            }
        }

    DrawBoxFrame(painter, body, cell);
}

} // namespace tarlon::graphic
