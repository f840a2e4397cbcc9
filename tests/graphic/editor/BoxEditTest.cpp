// The editor's element dialogs on the demo's boxes: what a dialog is
// filled with, what OK writes back (only once every operand fits), the
// variant halves of timers, the compare codes, an FBD input with its
// negation, and a block call's parameters.

#include "GfxEditorFixture.h"
#include "graphic/model/GraphicTestLines.h"

#include "graphic/editor/GfxCommandIds.h"
#include "graphic/model/Classify.h"

#include "blockdoc/TxtDoc.h"
#include "stl/Networks.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tarlon::graphic {
namespace {

using test::DemoProgram;

struct Opened
{
    Opened(DemoProgram& demo, int mode, uint8_t type, uint16_t number, unsigned network)
        : doc(demo.open(type, number))
        , library(GfxBoxLibrary(mode))
    {
        if (!library)
            return;
        editor = std::make_unique<GfxEditor>(*doc, mode, library, window);
        editor->OnInitialUpdate();
        shown = editor->ShowNetwork(network) && editor->network().GetStateFlags() == 0;
        editor->commands().onCommand(command::kToolEdit);
    }
    ~Opened() { editor::UndoList::instance().Clear(); }
    // The pixel in a cell of the network, in its upper or lower half.
    void click(int row, int column, bool lower = false)
    {
        const GfxNetwork& n = editor->network();
        const int h = n.GetLayout()->cellHeight;
        editor->ClickAt(n.ColumnToX(column) + n.GetLayout()->cellWidth / 2, n.RowToY(row) + (lower ? h - 2 : 2));
    }
    const NetCell* cell(int row, int column) const { return editor->network().GetCell(row, column); }

    std::unique_ptr<editor::TxtDoc> doc;
    std::shared_ptr<const BoxLibrary> library;
    test::FakeWindow window;
    std::unique_ptr<GfxEditor> editor;
    bool shown = false;
};

// The texts of a form's rows, "operand" each.
std::vector<std::string> operands(const BoxDialogForm& form)
{
    std::vector<std::string> out;
    for (int i = 0; i < form.shape().rowCount; ++i)
        out.push_back(form.rows[size_t(i)].operand);
    return out;
}

TEST(BoxEdit, TimerRowsChoiceAndFocusFromTheBoxAndWrittenBackWhenAllFit)
{
    DemoProgram demo;
    // PB 2, network 4 in LAD: the second timer, SE T 12 with KT 030.1,
    // stands in rows 4 to 6 of column 1.
    Opened pb2(demo, 2, 4, 2, 4);
    ASSERT_TRUE(pb2.shown);
    ASSERT_EQ(pb2.cell(4, 1)->elementCode, 21);
    const std::string before = pb2.editor->network().SaveGridText();

    // Right of the box, lower half: the output side's BCD row has the focus.
    std::vector<std::string> seen;
    int focus = -1;
    int choice = -1;
    pb2.window.boxAnswers.push_back([&](BoxDialogForm& form) {
        seen = operands(form);
        focus = form.FocusControl();
        choice = form.choice;
        return false;
    });
    pb2.click(4, 2, true);
    EXPECT_EQ(pb2.window.dialogs, std::vector<int> { 141 });
    EXPECT_EQ(seen, (std::vector<std::string> { "T 12", "", "", "KT 030.1" }));
    EXPECT_EQ(focus, 1691);
    EXPECT_EQ(choice, 1);

    // A time value that is no time, then a second-variant choice: both are
    // refused and nothing is written; Cancel leaves the grid as it was.
    auto answer = [](std::string timer, std::string time, int chosen) {
        return [=](BoxDialogForm& form) {
            form.SetText(0, RowField::Operand, timer);
            form.SetText(3, RowField::Operand, time);
            form.choice = chosen;
            return true;
        };
    };
    pb2.window.boxAnswers
        = { answer("T 14", "E 1.0", 0), answer("T 14", "KT 050.1", 5), [](BoxDialogForm&) { return false; } };
    pb2.click(4, 1);
    EXPECT_EQ(demo.ui.messages, (std::vector<uint32_t> { kMsgOperandRefused, kMsgOperandRefused }));
    EXPECT_EQ(pb2.editor->network().SaveGridText(), before);
    EXPECT_EQ(editor::UndoList::instance().undoCount(), 0u);

    // An off delay of T 14 for 5 s: every row of the box takes the code.
    pb2.window.boxAnswers = { answer("T 14", "KT 050.1", 0) };
    pb2.click(4, 1);
    for (int row = 4; row <= 6; ++row)
        EXPECT_EQ(pb2.cell(row, 1)->elementCode, 22) << row;
    EXPECT_EQ(pb2.cell(4, 1)->main.GetText(), "T 14");
    EXPECT_EQ(pb2.cell(5, 1)->params[0].GetText(), "KT 050.1");
    EXPECT_EQ(pb2.editor->network().GetModifiedFlags(), ModifiedStructure);
    EXPECT_TRUE(pb2.doc->IsModified());

    // Stored, the block has the off delay in statements.
    ASSERT_TRUE(pb2.editor->CommitNetwork());
    std::vector<std::string> network4;
    for (const stl::TextLine& line : *pb2.doc->GetLineList())
        if (line.network == 4 && stl::IsStatementLineType(line.lineType))
            network4.push_back(test::PlainText(stl::LineText(line, 0, 20)));
    const std::vector<std::string> timer { ":U M 10.2", ":L KT 050.1", ":SA T 14" };
    EXPECT_NE(std::search(network4.begin(), network4.end(), timer.begin(), timer.end()), network4.end())
        << ::testing::PrintToString(network4);

    // One undo takes the whole edit back.
    ASSERT_TRUE(pb2.editor->Undo());
    EXPECT_EQ(pb2.cell(4, 1)->elementCode, 21);
    EXPECT_EQ(pb2.cell(4, 1)->main.GetText(), "T 12");
}

TEST(BoxEdit, CompareCodeFromNumberTypeAndRelation)
{
    DemoProgram demo;
    // PB 3, network 2 in LAD: ">=F" on DW 1 is code 43, row 4 of column 1
    // (its values stand left of it).
    Opened pb3(demo, 2, 4, 3, 2);
    ASSERT_TRUE(pb3.shown);
    ASSERT_EQ(pb3.cell(4, 1)->elementCode, 43);
    int type = -1;
    int relation = -1;
    pb3.window.boxAnswers.push_back([&](BoxDialogForm& form) {
        type = form.type;
        relation = form.choice;
        // Less or equal on floating point.
        form.type = 2;
        form.choice = 3;
        return true;
    });
    pb3.click(4, 1);
    EXPECT_EQ(pb3.window.dialogs, std::vector<int> { 142 });
    EXPECT_EQ(type, 0);
    EXPECT_EQ(relation, 5);
    EXPECT_EQ(pb3.cell(4, 1)->elementCode, 57);
}

TEST(BoxEdit, FbdInputOperandAndItsNegation)
{
    DemoProgram demo;
    // PB 2, network 2 in FBD: M 10.1 is the first input of the AND box.
    Opened pb2(demo, 1, 4, 2, 2);
    ASSERT_TRUE(pb2.shown);
    ASSERT_TRUE(pb2.cell(0, 0)->IsOperand());
    const std::string before = pb2.editor->network().SaveGridText();
    bool negationShown = false;
    pb2.window.boxAnswers = {
        [&](BoxDialogForm& form) {
            negationShown = form.negationShown;
            EXPECT_EQ(form.rows[0].operand, "M 10.1");
            form.SetText(0, RowField::Operand, "KT 010.1");
            return true;
        },
        [](BoxDialogForm&) { return false; },
        [](BoxDialogForm& form) {
            form.SetText(0, RowField::Operand, "M 10.4");
            form.negation = 1;
            return true;
        },
    };
    // A constant is no input of an AND: refused, then Cancel keeps the cell.
    pb2.click(0, 0);
    EXPECT_EQ(pb2.window.dialogs, (std::vector<int> { 134, 134 }));
    EXPECT_TRUE(negationShown);
    EXPECT_EQ(demo.ui.messages, std::vector<uint32_t> { kMsgOperandRefused });
    EXPECT_EQ(pb2.editor->network().SaveGridText(), before);

    pb2.click(0, 0);
    EXPECT_EQ(pb2.cell(0, 0)->main.GetText(), "M 10.4");
    EXPECT_TRUE(pb2.cell(0, 0)->IsNegated());
    ASSERT_TRUE(pb2.editor->CommitNetwork());
    std::vector<std::string> network2;
    for (const stl::TextLine& line : *pb2.doc->GetLineList())
        if (line.network == 2 && stl::IsStatementLineType(line.lineType))
            network2.push_back(test::PlainText(stl::LineText(line, 0, 20)));
    EXPECT_EQ(network2.at(0), ":UN M 10.4");
}

// A call of FB 10 built into a network: three inputs and two outputs in
// one cell each, their labels on the call lines FREI, STOE, TAKT, LAUF and
// MELD of OB 1's network 3.
void buildCall(GfxNetwork& network, const stl::LineList& ob1, int top, int column, int inputs)
{
    auto lines = std::make_shared<stl::LineList>();
    // The network's header, the call, its name and parameters.
    for (const stl::TextLine& line : ob1)
        if (line.network == 3 && lines->size() < 8) {
            lines->push_back(line);
            ClassifyStatementLine(lines->back());
        }
    const int rows = 1 + (inputs + 2 + 3) / 4;
    for (int r = 0; r < rows; ++r) {
        NetCell* cell = network.GetOrCreateCell(top + r, column);
        cell->kind = CellBox;
        cell->elementCode = 60;
        cell->boxTemplate = network.GetTemplate(60);
        cell->callLines = lines;
        cell->flags = uint16_t((r == 0 ? FlagBoxHead | FlagMainSlot : 0) | (r == rows - 1 ? FlagBoxFoot : 0));
    }
    network.GetCell(top, column)->main.Parse(nullptr, "FB 10");
    // Parameters from the second row on, four to a cell: inputs, then the
    // two outputs.
    const char* texts[] = { "M 10.1", "E 0.2", "M 2.1" };
    for (int i = 0; i < inputs + 2; ++i) {
        NetCell* cell = network.GetCell(top + 1 + i / 4, column);
        OperandSlot& slot = cell->params[i % 4];
        const bool output = i >= inputs;
        slot.Parse(nullptr, output ? (i == inputs ? "A 4.0" : "A 4.7") : texts[i % 3]);
        slot.pin = uint8_t(output ? 5 + (i - inputs) : 2 + std::min(i, 2));
        slot.direction = output ? kPinDirectionOutput : 0;
        cell->flags |= uint16_t(FlagSlot1 << (i % 4));
    }
    network.SetUsedSize(std::max(network.GetRowCount(), top + rows), std::max(network.GetColumnCount(), column + 1));
}

// A call built below the last network of PB 2 in LAD.
class CallInPb2 : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(pb2.shown); }
    void build(int column, int inputs) { buildCall(network, *ob1->GetLineList(), top, column, inputs); }

    DemoProgram demo;
    std::unique_ptr<editor::TxtDoc> ob1 = demo.open(16, 1);
    Opened pb2 { demo, 2, 4, 2, 5 };
    GfxNetwork& network = pb2.editor->network();
    const int top = network.GetRowCount() + 1;
};

TEST_F(CallInPb2, ParametersShownAndWrittenBackInBoxOrder)
{
    build(1, 3);

    BlockCallForm form;
    ASSERT_TRUE(form.Init(network, top, top + 2, 1));
    EXPECT_FALSE(form.blockText().empty());
    EXPECT_EQ(form.blockName(), "BAND");
    ASSERT_EQ(form.inputs().size(), 3u);
    ASSERT_EQ(form.outputs().size(), 2u);
    EXPECT_EQ(form.rowText(false, 1), "E 0.2");
    EXPECT_EQ(form.rowLabel(false, 0), "FREI");
    EXPECT_EQ(form.rowLabel(true, 1), "MELD");
    EXPECT_FALSE(form.rowShown(false, 3));
    EXPECT_FALSE(form.rowShown(true, 2));
    EXPECT_EQ(form.scrollMaximum(), 0);

    // Through the editor: clicked left of the box on its second parameter
    // row, the focus is on input row 1; a typo is refused (5508) and the
    // box keeps its operands, then the new output is written into its slot.
    uint16_t focus = 0;
    pb2.window.callAnswers = {
        [&](BlockCallForm& f) {
            focus = f.FocusControl();
            f.SetRowText(true, 0, "X 99.9");
            return true;
        },
        [](BlockCallForm& f) {
            f.SetRowText(true, 0, "A 5.0");
            return true;
        },
    };
    pb2.click(top + 2, 0);
    EXPECT_EQ(pb2.window.dialogs, (std::vector<int> { kBlockCallDialog, kBlockCallDialog }));
    EXPECT_EQ(focus, 1699);
    EXPECT_EQ(demo.ui.messages, std::vector<uint32_t> { kMsgOperandRefused });
    EXPECT_EQ(network.GetCell(top + 1, 1)->params[3].GetText(), "A 5.0");
    EXPECT_EQ(network.GetCell(top + 1, 1)->params[1].GetText(), "E 0.2");
}

TEST_F(CallInPb2, TwelveInputsScrollWithoutLosingAnEdit)
{
    build(0, 12);
    BlockCallForm form;
    ASSERT_TRUE(form.Init(network, top, top + 4, 0));
    ASSERT_EQ(form.inputs().size(), 12u);
    EXPECT_EQ(form.scrollMaximum(), 2);
    form.SetRowText(false, 0, "M 0.0");
    form.ScrollTo(1);
    EXPECT_EQ(form.rowText(false, 0), "E 0.2");
    EXPECT_TRUE(form.rowShown(false, 9));
    EXPECT_EQ(form.rowText(true, 0), "A 4.7");
    EXPECT_FALSE(form.rowShown(true, 1));
    form.ScrollTo(40);
    EXPECT_EQ(form.pageStart(), 2);
    std::string unreadable;
    ASSERT_TRUE(form.Parse(unreadable)) << unreadable;
    form.WriteBack(network);
    EXPECT_EQ(network.GetCell(top + 1, 0)->params[0].GetText(), "M 0.0");
}

} // namespace
} // namespace tarlon::graphic
