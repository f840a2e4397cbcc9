// The operand dialogs of the elements of the shown network: which dialog
// an element has, how its rows, choice and focus are filled from the
// element's cells, the check of what the user typed, and what OK writes
// back into the cells.

#include "graphic/editor/GfxEditor.h"

#include "graphic/model/Classify.h"
#include "graphic/model/Keywords.h"
#include "graphic/model/LineOps.h"

#include "blockdoc/TxtDoc.h"
#include "stl/Engine.h"

#include <algorithm>

namespace tarlon::graphic {

namespace {

// Where the click fell: on the element itself, or on an empty cell to the left (input) or right
// (output) of a box.
enum Side : int {
    OnElement = 0,
    InputSide = 1,
    OutputSide = 2,
};

// Both ends belong to the range.
bool inRange(int code, int first, int last)
{
    return code >= first && code <= last;
}

// The same range decides in BoxDialogForm::ClickChoice which half of the choices fits, so the two
// must stay equal.
bool isSecondVariant(int code)
{
    return inRange(code, 150, 156);
}

// The boxes a click beside them edits.
bool editedFromBeside(int code)
{
    // Contacts, coils, flip-flops and the boxes of the one-operand dialog are not in this list and
    // open only by a click on the element.
    return inRange(code, 20, 24) || inRange(code, 150, 154) || code == 35 || code == 36 || code == 155 || code == 156
        || inRange(code, 60, 63) || inRange(code, 127, 139) || inRange(code, 106, 126) || code == 14
        || inRange(code, 40, 57) || code == 91 || code == 93;
}

// Choice index and element code of the dialogs whose group is one list.
struct ChoiceCodes
{
    // The place of a code in the list is the index of its button in the dialog table. Places past
    // count are zero and must not be searched.
    BoxDialogKind kind;
    std::array<uint8_t, 13> codes;
    int count;
};
// The lists must follow the button order of the dialog table. For timers and counters the second
// half repeats the first in the same order, for example 22 at index 0 and 152 at index 5, because
// ClickChoice moves between the halves by adding or subtracting the half size.
constexpr std::array<ChoiceCodes, 7> kChoiceCodes { {
    { BoxDialogKind::Arith, { 137, 138, 139, 127, 130, 133, 135, 128, 131, 129, 132, 134, 136 }, 13 },
    { BoxDialogKind::Counter, { 36, 35, 156, 155 }, 4 },
    { BoxDialogKind::FlipFlop, { 58, 59 }, 2 },
    { BoxDialogKind::Timer, { 22, 21, 20, 24, 23, 152, 151, 150, 154, 153 }, 10 },
    { BoxDialogKind::Convert, { 113, 114, 115, 116, 117, 118, 119, 120, 121, 14 }, 10 },
    { BoxDialogKind::Shift, { 106, 107, 108, 109, 110, 111, 112, 122, 123, 124, 125, 126 }, 12 },
    { BoxDialogKind::CreateDb, { 91, 93 }, 2 },
} };

const ChoiceCodes* choiceCodes(BoxDialogKind kind)
{
    for (const ChoiceCodes& c : kChoiceCodes)
        if (c.kind == kind)
            return &c;
    // Null for compare boxes, contacts and coils, whose codes editBox calculates, and for the
    // one-operand dialog, which keeps its code.
    return nullptr;
}

// The compare codes: a number type (base 40, 46, 52) and a relation.
constexpr std::array<int, 6> kRelationOffsets { 0, 1, 4, 5, 2, 3 };

// The pins of a box's rows a to d; 0 the box's own operand.
struct BoxRows
{
    BoxDialogKind kind;
    std::array<int, 4> pins;
};

std::optional<BoxRows> rowsOf(int code, bool lad)
{
    // In the second variants the pins after the box's own operand are one higher: the timer rows
    // use 4, 5 and 2 in the first variants and 5, 6 and 3 in the second.
    const bool second = isSecondVariant(code);
    // Codes 1 to 4 have a dialog in LAD only; in FBD they fall through to the end and nothing
    // opens.
    if (lad && inRange(code, 1, 4))
        return BoxRows { BoxDialogKind::Contact, { 0 } };
    // The FBD coil dialog has no operand row, just the choice of the coil.
    if (inRange(code, 10, 12))
        return lad ? BoxRows { BoxDialogKind::Coil, { 0 } } : BoxRows { BoxDialogKind::FupCoil, {} };
    if (code == 14 || inRange(code, 113, 121))
        return BoxRows { BoxDialogKind::Convert, { 1, 2 } };
    if (inRange(code, 20, 24) || inRange(code, 150, 154))
        return second ? BoxRows { BoxDialogKind::Timer, { 0, 5, 6, 3 } } : BoxRows { BoxDialogKind::Timer, { 0, 4, 5, 2 } };
    if (code == 35 || code == 36 || code == 155 || code == 156)
        return second ? BoxRows { BoxDialogKind::Counter, { 0, 7, 8, 6 } }
                      : BoxRows { BoxDialogKind::Counter, { 0, 6, 7, 5 } };
    if (inRange(code, 40, 57))
        return BoxRows { BoxDialogKind::Compare, { 1, 2 } };
    if (code == 58 || code == 59)
        return BoxRows { BoxDialogKind::FlipFlop, { 0 } };
    if (inRange(code, 65, 70) || code == 90 || code == 92 || code == 77)
        return BoxRows { BoxDialogKind::Operand, { 0 } };
    if (code == 91 || code == 93)
        return BoxRows { BoxDialogKind::CreateDb, { 1, 2 } };
    if (inRange(code, 106, 112) || inRange(code, 122, 126))
        return BoxRows { BoxDialogKind::Shift, { 1, 2, 3 } };
    if (inRange(code, 127, 139))
        return BoxRows { BoxDialogKind::Arith, { 1, 2, 3 } };
    // No dialog for this code: editBox then returns false before it asks anything.
    return std::nullopt;
}

// The result is an index into focusRows of the shape, not a row. A timer clicked on its output
// side gives 1 or 2 by the half of the cell, on its input side 3, and on the box 0. The default of
// -1 selects no field.
int focusOf(BoxDialogKind kind, int side, bool lowerHalf)
{
    switch (kind) {
    case BoxDialogKind::Timer:
    case BoxDialogKind::Counter:
        // The order of the tests matters: the half of the cell counts on the output side only.
        return side == OutputSide ? (lowerHalf ? 2 : 1) : side == InputSide ? 3 : 0;
    case BoxDialogKind::Convert:
    case BoxDialogKind::CreateDb:
        return side == OutputSide ? 1 : 0;
    case BoxDialogKind::Compare:
        return lowerHalf ? 1 : 0;
    case BoxDialogKind::Shift:
        return side == OutputSide ? 2 : 1;
    case BoxDialogKind::Arith:
        return side == OutputSide ? 2 : lowerHalf ? 1 : 0;
    default:
        return -1;
    }
}

// The slot of a pin in the box's rows, walking down from the top: the head
// cell's own slot when its pin matches, else a parameter slot in use.
OperandSlot* pinSlot(GfxNetwork& network, int top, int foot, int column, int pin)
{
    for (int row = top; row <= foot; ++row) {
        NetCell* cell = network.GetCell(row, column);
        if (!cell)
            continue;
        // The head's own slot is considered in the top row only; in the rows below just the
        // parameter slots are searched.
        if (row == top && cell->UsesMainSlot() && cell->main.pin == pin)
            return &cell->main;
        for (int i = 0; i < cell->UsedSlotCount(); ++i)
            if (cell->params[i].pin == pin)
                return &cell->params[i];
    }
    // Null tells editBox that the box has no such pin, and a text typed for it is then refused.
    return nullptr;
}

void fillRow(OperandRow& row, const OperandSlot* slot, stl::BlockSource* document)
{
    // The reset also clears the changed flags, so a row starts untouched and Open decides what
    // counts as changed. An empty slot leaves the row blank.
    row = OperandRow();
    if (!slot || slot->IsEmpty())
        return;
    row.operand = slot->GetText();
    LookUpOperand(row.operand, document, row.symbol, row.comment);
}

// An operand typed for a slot: read and fitting the element.
bool fits(GfxNetwork& network, const NetCell& element, const OperandSlot& slot, const std::string& text,
    OperandSlot& parsed)
{
    // Parsing works on a copy, so a refused text leaves the network as it was, and the copy starts
    // with the pin of the slot.
    parsed = slot;
    parsed.Parse(network.GetProgramDoc(), text);
    const bool empty = TrimOperand(text, text.size()).empty();
    // A text that is not blank but parses to an empty operand is a typo and is refused. A blank
    // text passes this first test but still has to be accepted by the element's own check.
    return (empty || !parsed.IsEmpty()) && network.CheckCellOperand(&element, &parsed) == 1;
}

} // namespace

void GfxEditor::recordGrid()
{
    // Stores the grid as it is now, so it must run before the first write. The callers run it
    // after the last check, and a cancelled dialog therefore leaves no undo step.
    editor::UndoList::instance().AddGraphicChange(m_document.GetEditorKey(), m_editorMode, networkNo(), snapshot());
}

bool GfxEditor::EditElementAt(int row, int column, bool lowerHalf)
{
    NetCell* cell = m_network.GetCell(row, column);
    int side = OnElement;
    if (!cell || cell->IsEmpty()) {
        // The box to the right is tried first, so a click in the gap between two boxes edits the
        // inputs of the right one. The last column has no right neighbour.
        NetCell* right = column < kGridColumns - 1 ? m_network.GetCell(row, column + 1) : nullptr;
        if (right && right->IsBox() && editedFromBeside(right->elementCode)) {
            cell = right;
            column += 1;
            side = InputSide;
        } else {
            // From the last column the box is looked for two columns back, from the others one. A
            // negative column is caught in the next line.
            const int left = column < kGridColumns - 1 ? column - 1 : column - 2;
            cell = left >= 0 ? m_network.GetCell(row, left) : nullptr;
            if (!cell || !cell->IsBox() || !editedFromBeside(cell->elementCode))
                return false;
            column = left;
            side = OutputSide;
        }
    }
    // Operand cells have a dialog of their own in FBD only; in LAD the click does nothing.
    if (cell->IsOperand())
        return !isLad() && editOperandCell(row, column);
    if (!cell->IsBox())
        return false;
    // Both start at the clicked row, which may lie anywhere in the box, and serve after FindBox as
    // its first and last row.
    int top = row;
    int foot = row;
    NetCell* head = m_network.FindBox(top, column, foot);
    if (!head)
        return false;
    // Block calls have a variable number of parameters and use their own form instead of the
    // dialog table.
    if (inRange(head->elementCode, 60, 63))
        return editBlockCall(top, foot, column, side, row);
    return editBox(*head, top, foot, column, side, lowerHalf, row);
}

bool GfxEditor::editOperandCell(int row, int column)
{
    NetCell* cell = m_network.GetCell(row, column);
    NetCell* right = m_network.GetCell(row, column + 1);
    // The operand is checked against the element it belongs to, not against its own cell: the
    // right neighbour, or the left one when there is none on the right. Without a neighbour no
    // dialog opens.
    NetCell* check = right ? right : (column > 0 ? m_network.GetCell(row, column - 1) : nullptr);
    if (!check)
        return false;
    stl::BlockSource* symbols = m_network.GetProgramDoc();
    BoxDialogForm form(BoxDialog(BoxDialogKind::Operand), m_document.GetEditorKey().document);
    fillRow(form.rows[0], &cell->main, symbols);
    form.negation = cell->IsNegated();
    // Negation is offered only for an operand in front of a box that is not a coil.
    form.negationShown = right && right->IsBox() && !inRange(right->elementCode, 10, 12);
    OperandSlot parsed;
    // The same form goes back to the user after a refusal, so the typed texts are still there.
    for (;;) {
        if (!m_host.askBox(form))
            return false;
        if (fits(m_network, *check, cell->main, form.rows[0].operand, parsed))
            break;
        stl::engine().ui().reportError(kMsgOperandRefused, form.rows[0].operand);
    }
    recordGrid();
    // The slot keeps the text line it had: the pointer is saved before the assignment and put back
    // after it. editBox does the same for its slots.
    stl::TextLine* line = cell->main.GetLine();
    cell->main = parsed;
    cell->main.SetLine(line);
    // When the check box was not shown the flag stays as it was.
    if (form.negationShown)
        cell->flags = uint16_t(form.negation ? cell->flags | FlagNegated : cell->flags & ~FlagNegated);
    m_network.SetModified(ModifiedStructure);
    // The operand is already written here, so a No to the symbol question does not take it back.
    form.OfferSymbols(m_host);
    return true;
}

bool GfxEditor::editBox(NetCell& head, int top, int foot, int column, int side, bool lowerHalf, int clickedRow)
{
    (void)clickedRow;
    const int code = head.elementCode;
    const std::optional<BoxRows> rows = rowsOf(code, isLad());
    if (!rows)
        return false;
    const BoxDialogShape& shape = BoxDialog(rows->kind);
    stl::BlockSource* symbols = m_network.GetProgramDoc();
    BoxDialogForm form(shape, m_document.GetEditorKey().document);
    form.elementCode = code;
    form.focus = focusOf(rows->kind, side, lowerHalf);

    // The slot of each row; a block of one operand uses its first
    // parameter where its own slot holds none (and always in FBD).
    std::array<OperandSlot*, 4> slots {};
    for (int i = 0; i < shape.rowCount; ++i) {
        const int pin = rows->pins[size_t(i)];
        slots[size_t(i)] = pin == 0 ? &head.main : pinSlot(m_network, top, foot, column, pin);
    }
    // Code 77 is left out and keeps its own slot in both languages.
    if (rows->kind == BoxDialogKind::Operand && code != 77 && (!isLad() || head.main.IsEmpty())
        && head.UsedSlotCount() > 0)
        slots[0] = &head.params[0];
    for (int i = 0; i < shape.rowCount; ++i)
        fillRow(form.rows[size_t(i)], slots[size_t(i)], symbols);

    if (rows->kind == BoxDialogKind::Compare) {
        // Code 50 gives type 10 / 6 = 1 and offset 10 % 6 = 4, which stands at index 2 of
        // kRelationOffsets, so the third button is set. The way back is 40 + 6 + 4 = 50.
        form.type = (code - 40) / 6;
        const int offset = (code - 40) % 6;
        form.choice = int(std::find(kRelationOffsets.begin(), kRelationOffsets.end(), offset) - kRelationOffsets.begin());
    } else if (rows->kind == BoxDialogKind::Contact) {
        form.choice = IsNegatingLogicCode(code) ? 1 : 0;
    } else if (rows->kind == BoxDialogKind::Coil || rows->kind == BoxDialogKind::FupCoil) {
        form.choice = code - 10;
    } else if (const ChoiceCodes* codes = choiceCodes(rows->kind)) {
        // The search ends at count, so the zeros that fill up the list cannot match.
        const auto end = codes->codes.begin() + codes->count;
        const auto at = std::find(codes->codes.begin(), end, uint8_t(code));
        form.choice = at == end ? -1 : int(at - codes->codes.begin());
    }
    form.negationShown = false;

    // Every operand is read and checked before anything is written.
    std::array<OperandSlot, 4> parsed {};
    for (;;) {
        if (!m_host.askBox(form))
            return false;
        bool good = true;
        // Stops at the first row that does not fit. The parsed slots are kept for the write below,
        // and every row is read again when the dialog comes back.
        for (int i = 0; i < shape.rowCount && good; ++i) {
            const std::string& text = form.rows[size_t(i)].operand;
            OperandSlot* slot = slots[size_t(i)];
            if (!slot) {
                // A pin the box does not have takes no operand.
                good = TrimOperand(text, text.size()).empty();
                continue;
            }
            good = fits(m_network, head, *slot, text, parsed[size_t(i)]);
        }
        // A timer or counter may change its kind but not its variant: the pins differ between the
        // variants, and the slots keep the pins they have.
        if (good && shape.firstHalf > 0)
            good = isSecondVariant(code) ? form.choice >= shape.firstHalf
                                         : form.choice >= 0 && form.choice < shape.firstHalf;
        if (good)
            break;
        stl::engine().ui().reportError(kMsgOperandRefused, std::string());
    }

    // A choice outside its range keeps the old code, so just the operands change.
    int newCode = code;
    if (rows->kind == BoxDialogKind::Compare) {
        if (form.type >= 0 && form.type <= 2 && form.choice >= 0 && form.choice < 6)
            newCode = 40 + 6 * form.type + kRelationOffsets[size_t(form.choice)];
    } else if (rows->kind == BoxDialogKind::Contact) {
        // Family 8 gives base code 2, any other family 1, and the negated choice adds 2: a negated
        // contact of family 8 becomes 4.
        const int family = GetContactFamily(code) == 8 ? 2 : 1;
        newCode = family + (form.choice == 1 ? 2 : 0);
    } else if (rows->kind == BoxDialogKind::Coil || rows->kind == BoxDialogKind::FupCoil) {
        if (form.choice >= 0 && form.choice <= 2)
            newCode = 10 + form.choice;
    } else if (const ChoiceCodes* codes = choiceCodes(rows->kind)) {
        if (form.choice >= 0 && form.choice < codes->count)
            newCode = codes->codes[size_t(form.choice)];
    }

    recordGrid();
    for (int i = 0; i < shape.rowCount; ++i)
        if (OperandSlot* slot = slots[size_t(i)]) {
            stl::TextLine* line = slot->GetLine();
            *slot = parsed[size_t(i)];
            slot->SetLine(line);
        }
    // Sets the flag also when the operand was left blank. A box whose first row is a parameter
    // slot does not get it here.
    if (slots[0] == &head.main && shape.rowCount > 0)
        head.flags |= FlagMainSlot;
    const bool headOnly = rows->kind == BoxDialogKind::Contact || rows->kind == BoxDialogKind::Coil
        || rows->kind == BoxDialogKind::FupCoil;
    // Every cell of a box carries its code and template, so the lower rows must change with the
    // head or the box would be of two kinds. Contacts and coils change in the head cell alone.
    for (int row = top; row <= (headOnly ? top : foot); ++row) {
        NetCell* cell = row == top ? &head : m_network.GetOrCreateCell(row, column);
        // Cells below the head that are not part of a box are left as they are.
        if (!cell || (row != top && !cell->IsBox()))
            continue;
        cell->elementCode = newCode;
        cell->boxTemplate = m_network.GetTemplate(newCode);
    }
    m_network.SetModified(ModifiedStructure);
    form.OfferSymbols(m_host);
    return true;
}

bool GfxEditor::editBlockCall(int top, int foot, int column, int side, int clickedRow)
{
    BlockCallForm form;
    if (!form.Init(m_network, top, foot, column))
        return false;
    // With the box top in row 3, a click beside row 5 on the input side gives 2 x (5 - 3 - 1) + 1
    // = 3. A click in the top row gives a negative value.
    form.focus = 2 * (clickedRow - top - 1) + (side == InputSide ? 1 : 0);
    for (;;) {
        // The typed texts live in the form until WriteBack, so a cancel leaves the network
        // unchanged.
        if (!m_host.askBlockCall(form))
            return false;
        std::string unreadable;
        if (form.Parse(unreadable))
            break;
        // A typo never becomes an empty operand of the call.
        stl::engine().ui().reportError(kMsgOperandRefused, unreadable);
    }
    recordGrid();
    // Comes after the undo record and after a full parse, so either all operands are written or
    // none. Unlike the other two dialogs this one offers no symbols.
    form.WriteBack(m_network);
    m_network.SetModified(ModifiedStructure);
    return true;
}

} // namespace tarlon::graphic
