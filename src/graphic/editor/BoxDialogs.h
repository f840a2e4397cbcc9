#pragma once

// The operand dialogs of the boxes of a LAD or FBD network without their
// windows: which dialog a kind of element has (template, operand rows with
// the control ids of their operand, symbol and comment fields, the choice
// groups, the field that takes the focus), and the rules of a dialog while
// it runs: every row knows which of its fields changed, leaving an operand
// field fills the row's symbol and comment from the symbol table (unless the
// person typed a symbol or comment of the row's own), leaving a
// symbol field its operand and comment, the timer and counter choices stay
// in the half of their group that fits the element, and once the editor
// took the operands, symbols and comments the user typed are offered for
// the symbol table, one question per row.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarlon::symbols {
struct SymbolEntry;
}

namespace tarlon {
class CS5Doc;
}

namespace tarlon::stl {
class BlockSource;
}

namespace tarlon::graphic {

enum class BoxDialogKind : uint8_t {
    Arith,
    Counter,
    Operand,
    Contact,
    FlipFlop,
    Coil,
    FupCoil,
    Timer,
    Compare,
    Convert,
    Shift,
    CreateDb,
};
inline constexpr int kBoxDialogKinds = 12;

struct RowControls
{
    uint16_t operand = 0;
    uint16_t symbol = 0;
    uint16_t comment = 0;
};

// A group of radio buttons: their control ids in index order.
struct ChoiceGroup
{
    uint16_t count = 0;
    std::array<uint16_t, 13> ids {};
};

struct BoxDialogShape
{
    BoxDialogKind kind;
    int templateId;
    int rowCount;
    std::array<RowControls, 4> rows;
    // The rows in the order the symbol table is offered their symbols.
    std::array<uint8_t, 4> offerOrder;
    ChoiceGroup choices;
    // The compare dialog's number types.
    ChoiceGroup types;
    // The row whose operand field takes the focus for a focus value (index
    // 0..3); -1 leaves the focus to the first control. A value outside the
    // table moves it nowhere.
    std::array<int8_t, 4> focusRows;
    // The timer and counter dialogs: the size of the group's first half,
    // whose buttons stand for the first variants of the element.
    int firstHalf;
    // The operand dialog's negation check box.
    uint16_t negation;
};

const BoxDialogShape& BoxDialog(BoxDialogKind kind);
const BoxDialogShape* BoxDialogOfTemplate(int templateId);

// The field limits of a row: the operand and the symbol as the symbol
// table holds them, the comment its 80 characters (a shorter field would
// cut a comment of the table and offer the cut text as a new one).
inline constexpr int kOperandFieldLimit = 24;
inline constexpr int kSymbolFieldLimit = 24;
inline constexpr int kCommentFieldLimit = 80;

enum class RowField : uint8_t {
    Operand,
    Symbol,
    Comment,
};

struct OperandRow
{
    std::string operand;
    std::string symbol;
    std::string comment;
    bool operandChanged = false;
    bool symbolChanged = false;
    bool commentChanged = false;
};

// What a dialog asks while it stores symbols.
class SymbolOfferHost
{
public:
    virtual ~SymbolOfferHost() = default;
    // A Yes/No question: true for Yes.
    virtual bool askYesNo(const std::string& text) = 0;
    // A record of the document's table was renamed (added false) or
    // appended: an open symbol editor of the document shows it, and every
    // editor of the document formats its lines again.
    virtual void symbolStored(CS5Doc& document, const symbols::SymbolEntry& entry, bool added) = 0;
};

class BoxDialogForm
{
public:
    BoxDialogForm(const BoxDialogShape& shape, CS5Doc* document);

    const BoxDialogShape& shape() const { return m_shape; }
    CS5Doc* document() const { return m_document; }

    // Filled by the editor before the first run.
    std::array<OperandRow, 4> rows;
    int choice = -1;
    int type = -1;
    int negation = 0;
    bool negationShown = true;
    int focus = -1;
    int elementCode = 0;

    // The dialog opens: a field filled with a text counts as changed. Only
    // the first run does this; a dialog run again keeps its flags.
    void Open();
    // Symbols and comments are shown and offered only with the symbolic
    // display on.
    bool symbolsShown() const;
    // A field's text as the user leaves it: changed when it differs.
    void SetText(int row, RowField field, std::string_view text);
    const std::string& text(int row, RowField field) const;
    // The field left: the lookups of the symbol table.
    void LeaveOperand(int row);
    void LeaveSymbol(int row);
    // A click on a choice button (timer and counter dialogs keep the
    // choice in the half that fits the element).
    void ClickChoice(int index);
    // The control that takes the focus when the dialog opens, 0 for none.
    uint16_t FocusControl() const;
    // After the editor took the operands: each row's symbol and comment
    // offered for the symbol table when they differ from it.
    void OfferSymbols(SymbolOfferHost& host);

private:
    const BoxDialogShape& m_shape;
    CS5Doc* m_document;
    bool m_opened = false;
    // The symbols and comments the rows opened with: the table's texts of
    // the old operands, which follow a new operand.
    std::array<std::string, 4> m_openedSymbols;
    std::array<std::string, 4> m_openedComments;
};

// The symbol and comment of an operand in the document's table (blanks at
// their ends left out): false when the table does not hold it.
bool LookUpOperand(std::string_view operand, stl::BlockSource* document, std::string& symbol, std::string& comment);

// One operand's symbol and comment offered for the document's table
// (question 5182): on Yes the record of the operand is renamed or a new
// record appended, the maps kept in step. False when nothing was stored.
bool StoreOperandSymbol(CS5Doc& document, std::string_view operand, std::string_view symbol,
    std::string_view comment, SymbolOfferHost& host);

// Message texts.
inline constexpr uint32_t kMsgStoreSymbol = 5182;
inline constexpr uint32_t kMsgSymbolNameTaken = 5179;

} // namespace tarlon::graphic
