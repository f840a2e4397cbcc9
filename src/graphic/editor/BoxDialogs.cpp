/*
 * Holds a constant table describing each operand dialog and runs the rules of a dialog on the
 * texts of its rows, without touching a window. A form is filled from outside, Open notes the
 * starting texts, SetText records changes, and LeaveOperand and LeaveSymbol fill in the other
 * fields of a row from the symbol table. After the operands are accepted, OfferSymbols goes
 * through the rows and hands those that differ from the table to StoreOperandSymbol, which asks
 * and then writes. The table's list owns the records and two maps find them by operand and by
 * name, so each change has to keep all three in step.
 */
#include "graphic/editor/BoxDialogs.h"

#include "graphic/model/Keywords.h"
#include "graphic/model/LineOps.h"

#include "document/CS5Doc.h"
#include "platform/ResourceStrings.h"
#include "services/AppCore.h"
#include "stl/Engine.h"
#include "symbols/SymbolTable.h"

#include <algorithm>
#include <cctype>

namespace tarlon::graphic {

namespace {

// The three ids are the row's operand, symbol and comment field, in that order. Several dialogs
// share a constant, kPin1 for example, so changing an id here changes it in all of them.
constexpr RowControls kRowA { 1676, 1858, 1559 };
constexpr RowControls kPin1 { 1711, 1866, 1567 };
constexpr RowControls kPin2 { 1712, 1867, 1568 };
constexpr RowControls kPin3 { 1707, 1862, 1562 };
constexpr RowControls kCount { 1710, 1865, 1566 };
constexpr RowControls kTime { 1708, 1863, 1564 };
constexpr RowControls kUpper { 1692, 1861, 1561 };
constexpr RowControls kLower { 1691, 1860, 1560 };
constexpr RowControls kCounterLast { 1713, 1868, 1569 };
constexpr RowControls kTimerLast { 1709, 1864, 1565 };
constexpr RowControls kShiftCount { 2505, 2706, 2507 };

// Fills a group with consecutive ids: run(1556, 3) gives 1556, 1557 and 1558. The count may not
// exceed the 13 places of the array.
constexpr ChoiceGroup run(uint16_t first, uint16_t count)
{
    ChoiceGroup group;
    group.count = count;
    for (uint16_t i = 0; i < count; ++i)
        group.ids[i] = uint16_t(first + i);
    return group;
}

constexpr ChoiceGroup kNone {};
// With -1 in every place FocusControl returns 0 whatever the focus value is.
constexpr std::array<int8_t, 4> kNoFocus { -1, -1, -1, -1 };
constexpr std::array<int8_t, 4> kFocus4 { 0, 1, 2, 3 };

// In the order of BoxDialogKind.
constexpr std::array<BoxDialogShape, kBoxDialogKinds> kDialogs { {
    { BoxDialogKind::Arith, 132, 3, { kPin1, kPin2, kPin3 }, { 2, 0, 1 }, run(2375, 13), kNone, { 0, 1, 2, -1 }, 0,
        0 },
    { BoxDialogKind::Counter, 133, 4, { kCount, kUpper, kLower, kCounterLast }, { 0, 3, 1, 2 },
        { 4, { 2444, 2441, 2416, 2417 } }, kNone, kFocus4, 2, 0 },
    { BoxDialogKind::Operand, 134, 1, { kRowA }, { 0 }, kNone, kNone, kNoFocus, 0, 1395 },
    { BoxDialogKind::Contact, 135, 1, { kRowA }, { 0 }, run(1816, 2), kNone, kNoFocus, 0, 0 },
    { BoxDialogKind::FlipFlop, 136, 1, { kRowA }, { 0 }, run(1838, 2), kNone, kNoFocus, 0, 0 },
    { BoxDialogKind::Coil, 137, 1, { kRowA }, { 0 }, run(1556, 3), kNone, kNoFocus, 0, 0 },
    { BoxDialogKind::FupCoil, 139, 0, {}, {}, run(1556, 3), kNone, kNoFocus, 0, 0 },
    { BoxDialogKind::Timer, 141, 4, { kTime, kUpper, kLower, kTimerLast }, { 0, 3, 1, 2 },
        { 10, { 1815, 1818, 1823, 1840, 1857, 2411, 2412, 2413, 2414, 2415 } }, kNone, kFocus4, 5, 0 },
    // The relation buttons leave out the ids of the number types.
    { BoxDialogKind::Compare, 142, 2, { kPin1, kPin2 }, { 0, 1 }, { 6, { 2379, 2380, 2381, 2385, 2386, 2387 } },
        run(2382, 3), { 0, 1, -1, -1 }, 0, 0 },
    { BoxDialogKind::Convert, 183, 2, { kPin1, kPin3 }, { 1, 0 }, run(2502, 10), kNone, { 0, 1, -1, -1 }, 0, 0 },
    { BoxDialogKind::Shift, 184, 3, { kPin1, kShiftCount, kPin3 }, { 2, 1, 0 }, run(2508, 12), kNone,
        { 0, 1, 2, -1 }, 0, 0 },
    { BoxDialogKind::CreateDb, 208, 2, { kPin1, kPin3 }, { 1, 0 }, run(2502, 2), kNone, { 0, 1, -1, -1 }, 0, 0 },
} };

// BoxDialog indexes the table with the kind itself, so an entry out of place would open another
// element's dialog. The two limits are the sizes of the row and id arrays that the loops run over.
constexpr bool tableInOrder()
{
    for (size_t i = 0; i < kDialogs.size(); ++i)
        if (size_t(kDialogs[i].kind) != i || kDialogs[i].rowCount > 4 || kDialogs[i].choices.count > 13)
            return false;
    return true;
}
static_assert(tableInOrder(), "the dialog table follows BoxDialogKind");

// Only the first count characters change, the rest is copied as it is. The cast is needed because
// toupper is undefined for negative char values.
std::string upper(std::string_view text, size_t count)
{
    std::string out(text);
    for (size_t i = 0; i < out.size() && i < count; ++i)
        out[i] = char(std::toupper(static_cast<unsigned char>(out[i])));
    return out;
}

// Cuts blanks at the end only; leading blanks stay, and a text of nothing but blanks becomes
// empty.
std::string rtrim(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return std::string(text);
}

// The operand as the table's operand field holds it: upper case, without
// blanks, at most 11 characters.
std::string tableOperand(std::string_view operand)
{
    // Blanks are skipped before the width is counted, so they use up no place: "m 10.0" becomes
    // "M10.0". Characters beyond the width are dropped without notice.
    std::string out;
    for (char c : upper(operand, operand.size()))
        if (c != ' ' && out.size() < symbols::kOperandWidth)
            out.push_back(c);
    return out;
}

} // namespace

bool LookUpOperand(std::string_view operand, stl::BlockSource* document, std::string& symbol, std::string& comment)
{
    std::string absolute;
    // Only the result 1 counts as found. The absolute operand is not needed here, and both texts
    // are trimmed in either case so that callers can compare them directly.
    const bool found = GetSymbolInfo(operand, document, absolute, symbol, comment, false) == 1;
    symbol = rtrim(symbol);
    comment = rtrim(comment);
    return found;
}

const BoxDialogShape& BoxDialog(BoxDialogKind kind)
{
    // There is no range check: the kind must be one of the enumerators.
    return kDialogs[size_t(kind)];
}

// Returns null for a template outside the table, such as 140, the block call dialog. A pointer it
// does return goes into the constant table and stays valid.
const BoxDialogShape* BoxDialogOfTemplate(int templateId)
{
    for (const BoxDialogShape& shape : kDialogs)
        if (shape.templateId == templateId)
            return &shape;
    return nullptr;
}

// The form keeps a reference to the shape, which must outlive it; the entries handed out by
// BoxDialog do. Without a document OfferSymbols does nothing.
BoxDialogForm::BoxDialogForm(const BoxDialogShape& shape, CS5Doc* document)
    : m_shape(shape)
    , m_document(document)
{
}

bool BoxDialogForm::symbolsShown() const
{
    const shell::TarlonAppCore* app = shell::tarlonApp();
    return app && app->IsSymbolicDisplay() == 1;
}

void BoxDialogForm::Open()
{
    // A form shown again after a refused operand keeps the flags and the starting texts of its
    // first run.
    if (m_opened)
        return;
    m_opened = true;
    // These copies let LeaveOperand tell a text that was there at opening from one that came
    // later, which the changed flags alone cannot do once the loop below has raised them.
    for (size_t i = 0; i < rows.size(); ++i) {
        m_openedSymbols[i] = rows[i].symbol;
        m_openedComments[i] = rows[i].comment;
    }
    for (OperandRow& row : rows) {
        row.operandChanged = row.operandChanged || !row.operand.empty();
        row.symbolChanged = row.symbolChanged || !row.symbol.empty();
        row.commentChanged = row.commentChanged || !row.comment.empty();
    }
}

const std::string& BoxDialogForm::text(int row, RowField field) const
{
    // A row outside 0 to 3 reads the nearest row, while SetText ignores a row the dialog does not
    // have.
    const OperandRow& r = rows[size_t(std::clamp(row, 0, 3))];
    switch (field) {
    case RowField::Symbol:
        return r.symbol;
    case RowField::Comment:
        return r.comment;
    case RowField::Operand:
        break;
    }
    return r.operand;
}

void BoxDialogForm::SetText(int row, RowField field, std::string_view text)
{
    if (row < 0 || row >= m_shape.rowCount)
        return;
    OperandRow& r = rows[size_t(row)];
    const size_t limit = field == RowField::Comment ? kCommentFieldLimit
        : field == RowField::Symbol                 ? kSymbolFieldLimit
                                                    : kOperandFieldLimit;
    // The text is cut before it is compared, so an overlong text whose kept part equals the stored
    // one does not count as a change.
    const std::string_view cut = text.substr(0, std::min(text.size(), limit));
    std::string& target = field == RowField::Operand ? r.operand : field == RowField::Symbol ? r.symbol : r.comment;
    // An equal text raises no flag, but a flag raised earlier stays up.
    if (target == cut)
        return;
    target = std::string(cut);
    (field == RowField::Operand ? r.operandChanged : field == RowField::Symbol ? r.symbolChanged : r.commentChanged)
        = true;
}

void BoxDialogForm::LeaveOperand(int row)
{
    if (row < 0 || row >= m_shape.rowCount)
        return;
    OperandRow& r = rows[size_t(row)];
    // A symbol the user typed stays; the one the dialog opened with is the
    // old operand's and follows the new one (kept, it was offered for the
    // new operand and refused as another operand's name).
    const bool symbolTyped = r.symbolChanged && r.symbol != m_openedSymbols[size_t(row)];
    if (!r.operandChanged || symbolTyped)
        return;
    std::string symbol;
    std::string comment;
    // The result is not looked at: both texts start empty, and what the lookup leaves in them goes
    // into the row.
    LookUpOperand(r.operand, m_document, symbol, comment);
    SetText(row, RowField::Symbol, symbol);
    // The comment is judged apart from the symbol: it follows the new operand unless it was
    // changed and differs from the one at opening.
    if (!(r.commentChanged && r.comment != m_openedComments[size_t(row)]))
        SetText(row, RowField::Comment, comment);
}

void BoxDialogForm::LeaveSymbol(int row)
{
    if (row < 0 || row >= m_shape.rowCount)
        return;
    OperandRow& r = rows[size_t(row)];
    // The operand has precedence over the symbol. Open flags each row that has an operand, so
    // after it this lookup serves rows that opened without one and have received none since.
    if (!r.symbolChanged || r.operandChanged)
        return;
    std::string operand;
    std::string symbol = r.symbol;
    std::string comment;
    // An unknown symbol leaves the operand as it was, but the comment below is set in both cases.
    if (GetSymbolInfo(r.symbol, m_document, operand, symbol, comment, true) == 1)
        SetText(row, RowField::Operand, rtrim(operand));
    SetText(row, RowField::Comment, rtrim(comment));
}

void BoxDialogForm::ClickChoice(int index)
{
    if (index < 0 || index >= m_shape.choices.count)
        return;
    choice = index;
    const int half = m_shape.firstHalf;
    if (half == 0)
        return;
    // Moves a click into the same place of the half that fits the element. In the timer dialog,
    // with a half of 5, index 1 becomes 6 for element code 150, and index 7 becomes 2 for code 20.
    // elementCode must be set before the first click.
    const bool secondVariant = elementCode >= 150 && elementCode <= 156;
    if (secondVariant && choice < half)
        choice += half;
    else if (!secondVariant && choice >= half)
        choice -= half;
}

uint16_t BoxDialogForm::FocusControl() const
{
    int row = -1;
    // The compare dialog has no value without a field: focus 1 selects the second row and anything
    // else the first.
    if (m_shape.kind == BoxDialogKind::Compare)
        row = focus == 1 ? 1 : 0;
    else if (focus >= 0 && focus < 4)
        row = m_shape.focusRows[size_t(focus)];
    if (row < 0 || row >= m_shape.rowCount)
        return 0;
    return m_shape.rows[size_t(row)].operand;
}

void BoxDialogForm::OfferSymbols(SymbolOfferHost& host)
{
    if (!m_document || !symbolsShown())
        return;
    // The questions come in the order of offerOrder, not from top to bottom: the arithmetic dialog
    // with { 2, 0, 1 } starts with its third row.
    for (int i = 0; i < m_shape.rowCount; ++i) {
        OperandRow& row = rows[m_shape.offerOrder[size_t(i)]];
        std::string symbol;
        std::string comment;
        // Untouched rows carry the table's texts.
        if (!row.symbolChanged && !row.commentChanged) {
            LookUpOperand(row.operand, m_document, row.symbol, row.comment);
            continue;
        }
        // No question is asked when the table already holds both texts; blanks at the end make no
        // difference.
        if (LookUpOperand(row.operand, m_document, symbol, comment) && symbol == rtrim(row.symbol)
            && comment == rtrim(row.comment))
            continue;
        // The result is ignored, so a No or a refused name for one row does not keep the next rows
        // from being offered.
        StoreOperandSymbol(*m_document, row.operand, row.symbol, row.comment, host);
    }
}

bool StoreOperandSymbol(CS5Doc& document, std::string_view operand, std::string_view symbol,
    std::string_view comment, SymbolOfferHost& host)
{
    const std::string key = tableOperand(operand.substr(0, std::min<size_t>(operand.size(), 80)));
    if (key.empty())
        return false;
    // Both texts are cut to the width of their field before they are tested and stored, so the
    // name searched for below is the name the record will hold.
    const std::string newSymbol = rtrim(symbol.substr(0, std::min(symbol.size(), symbols::kSymbolWidth)));
    const std::string newComment = rtrim(comment.substr(0, std::min(comment.size(), symbols::kCommentWidth)));
    // Clearing both fields does not clear an existing record; it only means there is nothing to
    // offer.
    if (newSymbol.empty() && newComment.empty())
        return false;
    if (gfxKeywords().matches(KwEmptyOperand, operand))
        return false;
    symbols::SymbolTable& table = document.GetSymbolTable();
    // This temporary record puts both search keys into the form of the record fields. A null entry
    // afterwards means the operand is new to the table.
    const symbols::SymbolEntry keys = symbols::MakeSymbolEntry(key, newSymbol, "");
    symbols::SymbolEntry* entry = symbols::SymbolMapLookup(&table.byOperand, keys.operand, symbols::kOperandWidth);
    // A symbol names one operand: a name another operand has is refused.
    if (!newSymbol.empty()) {
        const symbols::SymbolEntry* named = symbols::SymbolMapLookup(&table.byName, keys.symbol, symbols::kSymbolWidth);
        // A record may keep its own name. For a new operand entry is null, so any record found
        // under the name is a conflict.
        if (named && named != entry) {
            stl::engine().ui().message(
                MessageRequest::ofIdText(MessageKind::ShowMessageIdStr, kMsgSymbolNameTaken, newSymbol));
            return false;
        }
    }
    const std::string question = platform::LoadResString(kMsgStoreSymbol) + "\n" + std::string(operand) + " - "
        + std::string(symbol) + "\n" + std::string(comment);
    // The table has not been changed up to here, so a No leaves it as it was.
    if (!host.askYesNo(question))
        return false;
    bool added = false;
    if (entry) {
        // The record renamed: its old name leaves the name map.
        if (!symbols::TrimmedField(entry->symbol, symbols::kSymbolWidth).empty())
            symbols::SymbolMapRemove(&table.byName, entry->symbol, symbols::kSymbolWidth);
        // The name must be out of the map before this line overwrites it, because the removal
        // looks it up by the old text in the record. The operand stays the same and needs no
        // change in its map.
        symbols::SetField(entry->symbol, symbols::kSymbolWidth, newSymbol);
        symbols::SetField(entry->comment, symbols::kCommentWidth, newComment);
    } else {
        // The operand as lookups find it again: upper case, no blanks.
        auto made = std::make_unique<symbols::SymbolEntry>(symbols::MakeSymbolEntry(key, newSymbol, newComment));
        // The plain pointer is taken before the list takes ownership. The record itself does not
        // move, so the maps can refer to it by this pointer.
        entry = made.get();
        table.list.push_back(std::move(made));
        symbols::SymbolMapAdd(&table.byOperand, entry, entry->operand, symbols::kOperandWidth);
        added = true;
    }
    // Records without a name stay out of the name map, which matches the check before the removal
    // above.
    if (!newSymbol.empty())
        symbols::SymbolMapAdd(&table.byName, entry, entry->symbol, symbols::kSymbolWidth);
    document.symbolsChanged = true;
    // The host is called last, when the list and both maps already agree and the document is
    // marked as changed.
    host.symbolStored(document, *entry, added);
    return true;
}

} // namespace tarlon::graphic
