// The operand dialogs' rules without their windows: the lookups when a
// field is left, the symbols offered for the table after OK, the choices
// of the timer and counter dialogs and the field that takes the focus.

#include "GfxEditorFixture.h"

#include "graphic/editor/BoxDialogs.h"

#include "services/AppCore.h"
#include "symbols/SymbolTable.h"

#include <gtest/gtest.h>

namespace tarlon::graphic {
namespace {

using test::DemoProgram;

class Offers : public SymbolOfferHost
{
public:
    bool askYesNo(const std::string& text) override
    {
        questions.push_back(text);
        return yes;
    }
    void symbolStored(CS5Doc&, const symbols::SymbolEntry& entry, bool added) override
    {
        stored.push_back(std::string(symbols::SymbolOf(entry)) + (added ? " added" : " renamed"));
    }
    std::vector<std::string> questions;
    std::vector<std::string> stored;
    bool yes = true;
};

// A program with three symbols, shown symbolically.
class SymbolForms : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app.setSymbolicDisplay(1);
        demo.program.SetSymbols({ symbols::MakeSymbolEntry("E0.1", "STOPP", "Taster Stopp"),
            symbols::MakeSymbolEntry("E0.2", "STOERUNG", "Sammelstörung"),
            symbols::MakeSymbolEntry("M1.0", "AUTOMATIK", std::string(80, 'k')) });
    }

    // The contact dialog's row as the editor fills it from an operand.
    BoxDialogForm contact(const std::string& operand = {})
    {
        BoxDialogForm form(BoxDialog(BoxDialogKind::Contact), &demo.program);
        form.rows[0].operand = operand;
        LookUpOperand(operand, &demo.program, form.rows[0].symbol, form.rows[0].comment);
        form.Open();
        return form;
    }
    std::string symbolOf(std::string_view operand)
    {
        const symbols::SymbolEntry* entry = demo.program.GetSymbolTable().findOperand(operand);
        return entry ? std::string(symbols::SymbolOf(*entry)) : std::string("(none)");
    }

    DemoProgram demo;
    shell::TarlonAppCore app;
    Offers offers;
};

TEST_F(SymbolForms, LeavingAFieldLooksTheTableUp)
{
    // An operand typed into an empty row brings its symbol and comment.
    BoxDialogForm typed = contact();
    typed.SetText(0, RowField::Operand, "e 0.2");
    typed.LeaveOperand(0);
    EXPECT_EQ(typed.rows[0].symbol, "STOERUNG");
    EXPECT_EQ(typed.rows[0].comment, "Sammelstörung");

    // A known symbol typed into an empty row brings its operand; an unknown
    // one only empties the comment.
    BoxDialogForm named = contact();
    named.SetText(0, RowField::Symbol, "STOPP");
    named.LeaveSymbol(0);
    EXPECT_EQ(named.rows[0].operand, "E0.1");
    EXPECT_EQ(named.rows[0].comment, "Taster Stopp");
    BoxDialogForm unknown = contact();
    unknown.SetText(0, RowField::Symbol, "NIRGENDS");
    unknown.SetText(0, RowField::Comment, "alt");
    unknown.LeaveSymbol(0);
    EXPECT_EQ(unknown.rows[0].operand, "");
    EXPECT_EQ(unknown.rows[0].comment, "");

    // A row that opened with a symbol takes the new operand's symbol and
    // comment when the operand changes (it kept the old operand's, which OK
    // then offered for the new one and refused as another operand's name),
    // and its operand is never replaced from a symbol.
    struct Case
    {
        const char* operand;
        const char* symbol;
        const char* comment;
    };
    for (const Case& c : { Case { "E 0.3", "", "" }, Case { "E 0.2", "STOERUNG", "Sammelstörung" } }) {
        BoxDialogForm opened = contact("E 0.1");
        opened.SetText(0, RowField::Operand, c.operand);
        opened.LeaveOperand(0);
        opened.LeaveSymbol(0);
        EXPECT_EQ(opened.rows[0].operand, c.operand);
        EXPECT_EQ(opened.rows[0].symbol, c.symbol) << c.operand;
        EXPECT_EQ(opened.rows[0].comment, c.comment) << c.operand;
        opened.OfferSymbols(offers);
    }
    EXPECT_TRUE(offers.questions.empty());
    EXPECT_TRUE(demo.ui.messages.empty()) << "no name refused";

    // A symbol or a comment the person typed stays with a new operand.
    struct Typed
    {
        RowField field;
        const char* text;
        const char* operand;
        const char* symbol;
        const char* comment;
    };
    for (const Typed& t : { Typed { RowField::Symbol, "HALT", "E 0.3", "HALT", "Taster Stopp" },
             Typed { RowField::Comment, "eigener", "E 0.2", "STOERUNG", "eigener" } }) {
        BoxDialogForm typed = contact("E 0.1");
        typed.SetText(0, t.field, t.text);
        typed.SetText(0, RowField::Operand, t.operand);
        typed.LeaveOperand(0);
        EXPECT_EQ(typed.rows[0].symbol, t.symbol) << t.text;
        EXPECT_EQ(typed.rows[0].comment, t.comment) << t.text;
    }
}

TEST_F(SymbolForms, OkOffersOnlyWhatDiffersFromTheTable)
{
    // Untouched, and a comment of all 80 characters of the table: nothing
    // is asked (a field of 40 used to cut it and offer the cut text).
    for (const char* operand : { "E 0.1", "M 1.0", "" })
        contact(operand).OfferSymbols(offers);
    EXPECT_TRUE(offers.questions.empty());
    EXPECT_EQ(contact("M 1.0").rows[0].comment.size(), 80u);

    // A new name for a known operand: asked, No keeps the table.
    BoxDialogForm renamed = contact("E 0.1");
    renamed.SetText(0, RowField::Symbol, "HALT");
    offers.yes = false;
    renamed.OfferSymbols(offers);
    ASSERT_EQ(offers.questions.size(), 1u);
    EXPECT_EQ(offers.questions[0],
        "Diesen Symbolnamen und Kommentar in die Symboltabelle eintragen?\nE 0.1 - HALT\nTaster Stopp");
    EXPECT_EQ(symbolOf("E0.1"), "STOPP");

    // Yes renames it: the old name finds nothing any more.
    offers.yes = true;
    renamed.OfferSymbols(offers);
    EXPECT_EQ(symbolOf("E0.1"), "HALT");
    EXPECT_EQ(demo.program.GetSymbolTable().findSymbol("STOPP"), nullptr);
    ASSERT_NE(demo.program.GetSymbolTable().findSymbol("HALT"), nullptr);

    // A symbol for an operand the table lacks: a new record under the
    // operand as lookups find it (it used to keep the typed case and was
    // never found again).
    BoxDialogForm added = contact();
    added.SetText(0, RowField::Operand, "a 4.5");
    added.LeaveOperand(0);
    added.SetText(0, RowField::Symbol, "LAMPE");
    added.OfferSymbols(offers);
    EXPECT_EQ(symbolOf("A 4.5"), "LAMPE");
    added.OfferSymbols(offers);
    EXPECT_EQ(demo.program.GetSymbolTable().size(), 4u);
    EXPECT_EQ(offers.stored, (std::vector<std::string> { "HALT renamed", "LAMPE added" }));
    EXPECT_TRUE(demo.program.symbolsChanged);

    // A name that stands for another operand is refused, not asked.
    const size_t asked = offers.questions.size();
    BoxDialogForm taken = contact("E 0.2");
    taken.SetText(0, RowField::Symbol, "HALT");
    taken.OfferSymbols(offers);
    EXPECT_EQ(offers.questions.size(), asked);
    EXPECT_EQ(demo.ui.messages, std::vector<uint32_t> { kMsgSymbolNameTaken });
    EXPECT_EQ(symbolOf("E0.2"), "STOERUNG");

    // Without the symbolic display nothing is offered.
    app.setSymbolicDisplay(0);
    BoxDialogForm hidden = contact("E 0.2");
    hidden.SetText(0, RowField::Symbol, "NEU");
    hidden.OfferSymbols(offers);
    EXPECT_EQ(offers.questions.size(), asked);
}

TEST(BoxDialogForm, TimerAndCounterChoicesStayInTheHalfOfTheirElement)
{
    struct Case
    {
        BoxDialogKind kind;
        int code;
        int clicked;
        int chosen;
    };
    const Case cases[] = {
        { BoxDialogKind::Timer, 21, 7, 2 }, // a first-variant timer takes the first half
        { BoxDialogKind::Timer, 21, 3, 3 },
        { BoxDialogKind::Timer, 151, 1, 6 }, // a second-variant timer the second
        { BoxDialogKind::Timer, 151, 9, 9 },
        { BoxDialogKind::Counter, 36, 3, 1 },
        { BoxDialogKind::Counter, 155, 0, 2 },
        { BoxDialogKind::Counter, 155, 12, 2 }, // no such button: unchanged
        { BoxDialogKind::Arith, 127, 11, 11 }, // other groups take any button
    };
    for (const Case& c : cases) {
        BoxDialogForm form(BoxDialog(c.kind), nullptr);
        form.elementCode = c.code;
        form.choice = 2;
        form.ClickChoice(c.clicked);
        EXPECT_EQ(form.choice, c.chosen) << "code " << c.code << " button " << c.clicked;
    }
}

TEST(BoxDialogForm, TheClickedSideChoosesTheFocusField)
{
    struct Case
    {
        BoxDialogKind kind;
        int focus;
        uint16_t control;
    };
    const Case cases[] = {
        { BoxDialogKind::Arith, 2, 1707 },
        { BoxDialogKind::Timer, 3, 1709 },
        { BoxDialogKind::Counter, 0, 1710 },
        { BoxDialogKind::Compare, 1, 1712 },
        { BoxDialogKind::Compare, 7, 1711 }, // any other value: row a
        { BoxDialogKind::Shift, 1, 2505 },
        { BoxDialogKind::Convert, 1, 1707 },
        { BoxDialogKind::Timer, 4, 0 }, // outside the table: nowhere
        { BoxDialogKind::Contact, 0, 0 }, // the first control
    };
    for (const Case& c : cases) {
        BoxDialogForm form(BoxDialog(c.kind), nullptr);
        form.focus = c.focus;
        EXPECT_EQ(form.FocusControl(), c.control) << BoxDialog(c.kind).templateId << " focus " << c.focus;
    }
    // Every template names one dialog.
    for (int k = 0; k < kBoxDialogKinds; ++k)
        EXPECT_EQ(BoxDialogOfTemplate(BoxDialog(BoxDialogKind(k)).templateId), &BoxDialog(BoxDialogKind(k)));
}

} // namespace
} // namespace tarlon::graphic
