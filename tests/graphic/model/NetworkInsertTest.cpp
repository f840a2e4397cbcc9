#include "graphic/model/BoxLibrary.h"
#include "graphic/model/Network.h"

#include "GraphicTestLines.h"
#include "GraphicTestSupport.h"
#include "stl/Networks.h"

#ifdef TARLON_DEMO_PROGRAM
#include "DemoProgram.h"
#include "blocks/BlockTypes.h"
#include "stl/FrontDoor.h"
#endif

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tarlon::graphic {
namespace {

// The cells of a grid text one a line, for a failing comparison.
std::string cellsOf(const std::string& gridText)
{
    Layer layer;
    if (!layer.LoadText(nullptr, gridText))
        return "(no grid)";
    std::string out;
    for (int r = 0; r < layer.Hoehe; ++r)
        for (int c = 0; c < layer.Breite; ++c) {
            const NetCell* cell = layer.GetCell(r, c);
            if (!cell || (cell->IsEmpty() && !cell->HasLinkDown()))
                continue;
            char buffer[96];
            std::snprintf(buffer, sizeof buffer, "%d,%d kind %d code %d flags %04X in %d out %d", r, c, cell->kind,
                cell->elementCode, cell->flags, cell->inputNumber, cell->outputMark);
            out += buffer;
            out += " main '" + cell->main.GetText() + "' pin " + std::to_string(cell->main.pin);
            for (int s = 0; s < 4; ++s)
                if (cell->flags & (FlagSlot1 << s))
                    out += " slot '" + cell->params[s].GetText() + "' pin " + std::to_string(cell->params[s].pin);
            out += "\n";
        }
    return out;
}

#define EXPECT_SAME_GRID(a, b) EXPECT_EQ(a, b) << cellsOf(a) << "--- against ---\n" << cellsOf(b)

// New elements inserted with the placing tools into networks of the German
// S5 set, in LAD (editor mode 2) and FBD (1). The grid after the placing
// and the typing of the operands is compared, through the layer text, with
// the grid the expected statements load into: what is placed is written as
// those statements and read back as the same cells.
class Insert : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_library.Load(GetParam(), lad() ? "KDEF.TXT" : "FDEF.TXT"), BoxLoadDone);
        for (GfxNetwork* n : { &m_network, &m_expected }) {
            n->SetBoxLibrary(&m_library);
            BlockKey key;
            key.type = 4;
            key.number = 7;
            n->SetBlock(key);
            StoreOptions options;
            options.emptyLineBetweenRungs = false;
            options.placeholders = false;
            n->SetStoreOptions(options);
        }
        m_network.SetChangeRecorder([this] { m_snapshots.push_back(m_network.SaveGridText()); });
    }
    bool lad() const { return GetParam() == 2; }
    static stl::LineList block(const std::vector<std::string>& statements)
    {
        stl::LineList lines = test::AssembledLines(stl::LtPbStatement, {});
        for (const std::string& statement : statements) {
            stl::LineList one = test::AssembledLines(stl::LtPbStatement, { statement.c_str() });
            lines.splice(lines.end(), one);
        }
        for (stl::TextLine& line : lines)
            stl::PutText(line, stl::GetColonCol(line.lineType), ":");
        EXPECT_EQ(stl::SplitIntoNetworks(stl::LtPbStatement, lines), 1);
        return lines;
    }
    void load(const std::vector<std::string>& statements)
    {
        std::vector<std::string> all = statements;
        all.push_back("BE");
        m_lines = block(all);
        m_network.SetLineList(&m_lines);
        m_network.LoadNetwork(1);
        ASSERT_EQ(m_network.GetStateFlags(), 0);
        m_snapshots.clear();
    }
    // The grid the statements load into, in its text form.
    std::string loaded(const std::vector<std::string>& statements)
    {
        std::vector<std::string> all = statements;
        all.push_back("BE");
        m_expectedLines = block(all);
        m_expected.SetLineList(&m_expectedLines);
        m_expected.LoadNetwork(1);
        EXPECT_EQ(m_expected.GetStateFlags(), 0);
        return normalised(m_expected);
    }
    // The grid's text with the layer numbers the conversion stamps on its
    // cells taken out (a placed cell has none).
    static std::string normalised(const GfxNetwork& network)
    {
        Layer layer;
        EXPECT_TRUE(layer.LoadText(nullptr, network.SaveGridText()));
        for (int r = 0; r < layer.Hoehe; ++r)
            for (int c = 0; c < layer.Breite; ++c)
                if (CellSlot* slot = layer.GetSlot(r, c); slot && slot->Get()) {
                    slot->Get()->layerNr = 0;
                    // A row of the result of logic between segments is a
                    // free row.
                    if (slot->Get()->IsRlo() && slot->Get()->flags == 0)
                        slot->Release();
                }
        return layer.SaveText();
    }
    // The statements the grid writes, blanks made one; "-" when it cannot.
    std::vector<std::string> written() const
    {
        const std::optional<stl::LineList> lines = m_network.GenerateLines();
        if (!lines)
            return { "-" };
        std::vector<std::string> out;
        for (const stl::TextLine& line : *lines)
            out.push_back(test::PlainText(stl::LineText(line, 0, stl::kLineWidth)).substr(1));
        return out;
    }
    // The operand typed into the main slot of the cell at (row, column).
    void type(int row, int column, const char* operand)
    {
        NetCell* cell = m_network.GetCell(row, column);
        ASSERT_TRUE(cell) << row << "," << column;
        ASSERT_EQ(m_network.SetElementOperand(row, column, operand, cell->elementCode), 1) << row << "," << column;
    }
    // The operand typed into parameter slot `slot` of the box cell.
    void typeSlot(int row, int column, int slot, const char* operand)
    {
        NetCell* cell = m_network.GetCell(row, column);
        ASSERT_TRUE(cell && cell->IsBox() && (cell->flags & (FlagSlot1 << slot))) << row << "," << column;
        const uint8_t pin = cell->params[slot].pin;
        const uint8_t direction = cell->params[slot].direction;
        cell->params[slot].Parse(nullptr, operand);
        cell->params[slot].pin = pin;
        cell->params[slot].direction = direction;
    }
    // Stored into the block and loaded again: the same cells (or the
    // ones given).
    void storedAndReloaded(std::optional<std::string> expected = std::nullopt)
    {
        const std::string placed = expected ? *expected : normalised(m_network);
        ASSERT_TRUE(m_network.StoreNetwork());
        m_network.LoadNetwork(1);
        ASSERT_EQ(m_network.GetStateFlags(), 0);
        EXPECT_SAME_GRID(normalised(m_network), placed);
    }

    test::GraphicEngine m_engine { "tarlonger.dll", GetParam() };
    BoxLibrary m_library;
    GfxNetwork m_network;
    GfxNetwork m_expected;
    stl::LineList m_lines;
    stl::LineList m_expectedLines;
    std::vector<std::string> m_snapshots;
};

using Lines = std::vector<std::string>;

TEST_P(Insert, ATimerBehindTheLogicTakesItsStartTimeValueAndReset)
{
    // LAD: behind the contact; FBD: behind the AND box of two inputs.
    const Lines before = lad() ? Lines { "U E 1.0", "= A 1.0" } : Lines { "U E 1.0", "U E 1.1", "= A 1.0" };
    ASSERT_NO_FATAL_FAILURE(load(before));
    const int feedRow = lad() ? 0 : 1;
    const int feedColumn = lad() ? 0 : 1;
    ASSERT_EQ(m_network.FupPlaceElement(20, feedRow, feedColumn) + m_network.KopPlaceElement(20, feedRow, feedColumn), 1);
    ASSERT_FALSE(m_snapshots.empty());
    // The timer stands behind the logic on the row of its output: the
    // start input on its head row, the time value below it, the reset
    // input on its own row, the output to the old assignment.
    const int top = feedRow;
    const int column = feedColumn + 1;
    const NetCell* head = m_network.GetCell(top, column);
    ASSERT_TRUE(head && head->IsBox()) << test::picture(m_network, m_network.GetRowCount(), m_network.GetColumnCount());
    EXPECT_EQ(head->elementCode, 20);
    EXPECT_EQ(head->inputNumber, 1);
    EXPECT_EQ(head->main.pin, 7);
    type(top, column, "T 1");
    typeSlot(top + 1, column, 0, "KT 005.1");
    type(top + 2, column - 1, "E 1.2");
    const Lines after = lad()
        ? Lines { "U E 1.0", "L KT 005.1", "SI T 1", "U E 1.2", "R T 1", "U T 1", "= A 1.0" }
        : Lines { "U E 1.0", "U E 1.1", "L KT 005.1", "SI T 1", "U E 1.2", "R T 1", "U T 1", "= A 1.0" };
    EXPECT_EQ(written(), after);
    // The outputs not wired yet stand as empty slots on their own row;
    // stored, they are not written, and the box comes back without them.
    const NetCell* outputs = m_network.GetCell(top + 3, column);
    ASSERT_TRUE(outputs && outputs->IsBox());
    EXPECT_EQ(outputs->UsedSlotCount(), 2);
    EXPECT_EQ(outputs->params[0].pin, 4);
    EXPECT_EQ(outputs->params[1].pin, 5);
    EXPECT_TRUE(outputs->params[0].IsEmpty() && outputs->params[1].IsEmpty());
    EXPECT_EQ(m_network.GetCell(top + 4, column)->outputMark, kOutputMark);
    storedAndReloaded(loaded(after));
}

TEST_P(Insert, ANewTimerHasItsInputTheBoxALineAndAnAssignment)
{
    // The element layer of an on-delay timer with input and output: the
    // start input in column 0 (a contact in LAD, an operand in FBD), the
    // timer box over five rows (time value, reset input, the outputs not
    // wired yet, its foot with the output), one line cell and the
    // assignment on the foot's row.
    std::unique_ptr<Layer> layer = m_network.BuildElementLayer(21, true, true, nullptr);
    ASSERT_TRUE(layer);
    const std::string expected = lad() ? "BB../.B../BB../.B../.B-B/" : "oB.../.B.../oB.../.B.../.B-Bo/";
    EXPECT_EQ(test::picture(*layer, layer->Hoehe, layer->Breite), expected);
    const NetCell* foot = layer->GetCell(4, 1);
    ASSERT_TRUE(foot && foot->IsBoxFoot());
    EXPECT_EQ(foot->outputMark, kOutputMark);
    EXPECT_EQ(layer->GetCell(4, 3)->elementCode, 10);
    EXPECT_EQ(layer->GetCell(2, 1)->inputNumber, 3);
    // Without input and output: the box and its reset input only.
    layer = m_network.BuildElementLayer(21, false, false, nullptr);
    ASSERT_TRUE(layer);
    EXPECT_EQ(test::picture(*layer, layer->Hoehe, layer->Breite), lad() ? ".B./.B./BB./.B./.B-/" : ".B./.B./oB./.B./.B-/");
}

TEST_P(Insert, ANewSegmentBelowTheLastHasItsInputsAndAnAssignment)
{
    ASSERT_NO_FATAL_FAILURE(load({ "U E 1.0", "= A 1.0" }));
    const int free = m_network.GetRowCount() + 2;
    ASSERT_EQ(m_network.FupPlaceElement(1, free, 3) + m_network.KopPlaceElement(1, free, 3), 1);
    // One free row between the segments; the new one from column 0.
    const int row = m_network.GetRowCount() - (lad() ? 1 : 2);
    EXPECT_TRUE(m_network.IsRowEmpty(row - 1));
    if (lad()) {
        // A contact in front of the contact, then the coil.
        type(row, 0, "E 2.0");
        type(row, 1, "E 2.1");
        type(row, 2, "A 2.0");
    } else {
        // The AND box with its two inputs, then the assignment.
        type(row, 0, "E 2.0");
        type(row + 1, 0, "E 2.1");
        type(row + 1, 3, "A 2.0");
    }
    const Lines after { "U E 1.0", "= A 1.0", "U E 2.0", "U E 2.1", "= A 2.0" };
    EXPECT_EQ(written(), after);
    EXPECT_SAME_GRID(normalised(m_network), loaded(after));
    storedAndReloaded();
}

TEST_P(Insert, ASecondOutputGoesBelowTheOutput)
{
    ASSERT_NO_FATAL_FAILURE(load({ "U E 1.0", "U E 1.1", "= A 1.0" }));
    int row = 0;
    int column = 0;
    for (int r = 0; r < m_network.GetRowCount(); ++r)
        for (int c = 0; c < m_network.GetColumnCount(); ++c)
            if (const NetCell* cell = m_network.GetCell(r, c); cell && cell->IsBox() && cell->elementCode == 10) {
                row = r;
                column = c;
            }
    ASSERT_EQ(m_network.FupPlaceCoil(10, row, column) + m_network.KopPlaceCoil(10, row, column), 1);
    EXPECT_TRUE(m_network.GetCell(row, column - 1)->HasLinkDown());
    type(row + 1, lad() ? column : column + 1, "A 1.1");
    const Lines after { "U E 1.0", "U E 1.1", "= A 1.0", "= A 1.1" };
    EXPECT_EQ(written(), after);
    EXPECT_SAME_GRID(normalised(m_network), loaded(after));
    storedAndReloaded();
}

TEST_P(Insert, AMidlineOutputGoesBetweenTheLogicAndTheNextContact)
{
    ASSERT_NO_FATAL_FAILURE(load({ "U E 1.0", "U E 1.1", "= A 1.0" }));
    if (lad()) {
        // Clicked on the first contact: the flag behind it.
        ASSERT_EQ(m_network.KopPlaceConnector(0, 0), 1);
        type(0, 1, "M 1.0");
        const Lines after { "U E 1.0", "= M 1.0", "U M 1.0", "U E 1.1", "= A 1.0" };
        EXPECT_EQ(written(), after);
        storedAndReloaded();
    } else {
        // Behind the AND box stands the assignment: a midline output has
        // no place in front of an output. Nothing changes and nothing is
        // recorded, though the tool answers that it ran.
        const std::string grid = m_network.SaveGridText();
        EXPECT_EQ(m_network.FupPlaceConnector(1, 1), 1);
        EXPECT_EQ(m_network.SaveGridText(), grid);
        EXPECT_TRUE(m_snapshots.empty());
    }
}

TEST_P(Insert, RefusedInsertionsLeaveTheGridAndRecordNothing)
{
    ASSERT_NO_FATAL_FAILURE(load({ "U E 1.0", "U E 1.1", "= A 1.0" }));
    const std::string grid = m_network.SaveGridText();
    struct Case
    {
        const char* what;
        std::function<int(GfxNetwork&)> edit;
    };
    const Case cases[] = {
        { "a contact with nothing before it", [](GfxNetwork& n) { return n.KopPlaceElement(1, 0, 6); } },
        { "outside the grid", [](GfxNetwork& n) { return n.FupPlaceElement(1, 600, 0) + n.KopPlaceElement(1, 600, 0); } },
        { "a midline output in a free row", [](GfxNetwork& n) { return n.InsertElement(9, 0, 77, nullptr); } },
        { "an unconditional call on a used row",
            [](GfxNetwork& n) {
                n.SetBlockChooser([](int) { return std::optional<std::string>("FB 10"); });
                return n.FupPlaceBlockCall(60, 0, 0) + n.KopPlaceBlockCall(60, 0, 0);
            } },
        { "the block choice cancelled",
            [](GfxNetwork& n) {
                n.SetBlockChooser([](int) { return std::optional<std::string>(); });
                return n.FupPlaceBlockCall(62, 9, 0);
            } },
        { "an FX chosen for an FB call",
            [](GfxNetwork& n) {
                n.SetBlockChooser([](int) { return std::optional<std::string>("FX 10"); });
                return n.FupPlaceBlockCall(60, 9, 0);
            } },
        // A new segment needs room below the last one in the grid.
        { "a new segment at the grid's last row", [](GfxNetwork& n) { return n.InsertElement(511, 0, 20, nullptr); } },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.edit(m_network), 0) << c.what;
        EXPECT_EQ(m_network.SaveGridText(), grid) << c.what;
        EXPECT_TRUE(m_snapshots.empty()) << c.what;
        EXPECT_EQ(m_network.GetModifiedFlags(), 0) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(FbdAndLad, Insert, ::testing::Values(1, 2),
    [](const ::testing::TestParamInfo<int>& info) { return info.param == 1 ? "Fbd" : "Lad"; });

class FbdInsert : public Insert
{
};

TEST_P(FbdInsert, AnElementInFrontOfABoxInputTakesItsOperandAndNegation)
{
    ASSERT_NO_FATAL_FAILURE(load({ "U E 1.0", "UN E 1.1", "= A 1.0" }));
    // The OR box in front of the AND box's second input.
    ASSERT_EQ(m_network.FupPlaceElement(2, 1, 0), 1);
    const NetCell* first = m_network.GetCell(1, 0);
    ASSERT_TRUE(first && first->IsOperand()) << test::picture(m_network, m_network.GetRowCount(), m_network.GetColumnCount());
    EXPECT_EQ(first->main.GetText(), "E 1.1");
    EXPECT_TRUE(first->IsNegated());
    type(2, 0, "E 1.2");
    // The AND box's input now takes the OR box's output as its input 1.
    EXPECT_EQ(m_network.GetCell(2, 2)->inputNumber, 1);
    const Lines after { "U E 1.0", "U(", "ON E 1.1", "O E 1.2", ")", "= A 1.0" };
    EXPECT_EQ(written(), after);
    storedAndReloaded(loaded(after));
}

TEST_P(FbdInsert, ALogicElementOnTheSameKindOfBoxGoesBehindIt)
{
    // An AND placed on the AND box: a further AND box behind it.
    ASSERT_NO_FATAL_FAILURE(load({ "U E 1.0", "U E 1.1", "= A 1.0" }));
    ASSERT_EQ(m_network.FupPlaceElement(1, 1, 1), 1);
    EXPECT_EQ(written(), Lines { "-" }); // its second input has no operand yet
}

INSTANTIATE_TEST_SUITE_P(Fbd, FbdInsert, ::testing::Values(1));

class LadInsert : public Insert
{
};

TEST_P(LadInsert, AContactOnALineKeepsTheLinkDown)
{
    // E 1.1 in parallel to E 1.0 and E 1.2: the lower branch carries a
    // line under E 1.2 whose link joins it to the next branch.
    ASSERT_NO_FATAL_FAILURE(load({ "U E 1.0", "U E 1.2", "O E 1.1", "O E 1.3", "= A 1.0" }));
    int row = -1;
    int column = -1;
    for (int r = 0; r < m_network.GetRowCount(); ++r)
        for (int c = 0; c < m_network.GetColumnCount(); ++c)
            if (const NetCell* cell = m_network.GetCell(r, c); cell && cell->IsLine() && cell->HasLinkDown()) {
                row = r;
                column = c;
            }
    ASSERT_GE(row, 0) << test::picture(m_network, m_network.GetRowCount(), m_network.GetColumnCount());
    ASSERT_EQ(m_network.KopPlaceElement(1, row, column), 1);
    const NetCell* contact = m_network.GetCell(row, column);
    ASSERT_TRUE(contact && contact->IsBox());
    EXPECT_EQ(contact->elementCode, 1);
    EXPECT_TRUE(contact->HasLinkDown());
    type(row, column, "E 1.4");
    const Lines after { "U E 1.0", "U E 1.2", "O", "U E 1.1", "U E 1.4", "O E 1.3", "= A 1.0" };
    EXPECT_EQ(written(), after);
    storedAndReloaded(loaded(after));
}

INSTANTIATE_TEST_SUITE_P(Lad, LadInsert, ::testing::Values(2));

#ifdef TARLON_DEMO_PROGRAM
// The demo program compiled into a program of its own: an FB call placed
// with the block's parameter lines, its operands typed.
class CallInsert : public Insert
{
protected:
    void SetUp() override
    {
        Insert::SetUp();
        m_engine.context().texts.LoadListingTexts();
        ASSERT_NO_FATAL_FAILURE(test::CompileDemoProgram(m_program));
        for (GfxNetwork* n : { &m_network, &m_expected })
            n->SetProgramDoc(&m_program);
    }
    CS5Doc m_program;
};

TEST_P(CallInsert, AnFbCallTakesTheCallLinesOfTheCalledBlock)
{
    BlockKey ob1 {};
    ob1.type = BlockType::OB;
    ob1.number = 1;
    stl::LineListPtr listed = stl::BlockToLines(ob1, &m_program, false);
    ASSERT_TRUE(listed);
    m_expectedLines = std::move(*listed);
    m_expected.SetBlock(ob1);
    m_expected.SetLineList(&m_expectedLines);
    m_expected.LoadNetwork(3);
    ASSERT_EQ(m_expected.GetStateFlags(), 0);
    const std::string expected = normalised(m_expected);

    // An empty network of the block: the call in its first row.
    ASSERT_NO_FATAL_FAILURE(load({ "U E 1.0", "= A 1.0" }));
    m_network.ClearGrid();
    m_network.SetUsedSize(0, 0);
    std::vector<int> asked;
    m_network.SetBlockChooser([&asked](int type) {
        asked.push_back(type);
        return std::optional<std::string>("FB10");
    });
    ASSERT_EQ(m_network.FupPlaceBlockCall(60, 0, 0) + m_network.KopPlaceBlockCall(60, 0, 0), 1);
    EXPECT_EQ(asked, std::vector<int> { BlockType::FB });
    const NetCell* head = m_network.GetCell(0, 1);
    ASSERT_TRUE(head && head->IsBox() && head->callLines)
        << test::picture(m_network, m_network.GetRowCount(), m_network.GetColumnCount());
    EXPECT_EQ(head->main.GetText(), "FB 10");
    // No operands yet: written, the call is refused.
    EXPECT_EQ(written(), Lines { "-" });
    // The parameters in the order of the called block: inputs, then the
    // outputs beside them.
    const char* operands[] = { "M 10.1", "A 4.0", "E 0.2", "A 4.7", "M 2.1" };
    int n = 0;
    for (int r = 1; r < m_network.GetRowCount(); ++r)
        for (int s = 0; s < 2; ++s)
            if (const NetCell* cell = m_network.GetCell(r, 1); cell && (cell->flags & (FlagSlot1 << s)) && n < 5)
                typeSlot(r, 1, s, operands[n++]);
    EXPECT_EQ(n, 5);
    EXPECT_SAME_GRID(normalised(m_network), expected);
    // Written with the lines of the called block, in the line types of the
    // edited block (a PB here).
    const std::optional<stl::LineList> lines = m_network.GenerateLines();
    ASSERT_TRUE(lines);
    std::vector<std::string> texts;
    for (const stl::TextLine& line : *lines) {
        texts.push_back(test::PlainText(stl::LineText(line, 0, stl::kLineWidth)));
        EXPECT_EQ(stl::GetBaseLineType(line.lineType), stl::GetBaseLineType(m_lines.front().lineType)) << texts.back();
    }
    EXPECT_EQ(texts,
        (Lines { ":SPA FB 10", "NAME :BAND", "FREI : M 10.1", "STOE : E 0.2", "TAKT : M 2.1", "LAUF : A 4.0", "MELD : A 4.7" }));
    // A block the program lacks: nothing placed.
    m_network.SetBlockChooser([](int) { return std::optional<std::string>("FB 99"); });
    m_snapshots.clear();
    EXPECT_EQ(m_network.FupPlaceBlockCall(60, 9, 0) + m_network.KopPlaceBlockCall(60, 9, 0), 0);
    EXPECT_TRUE(m_snapshots.empty());
}

INSTANTIATE_TEST_SUITE_P(FbdAndLad, CallInsert, ::testing::Values(1, 2),
    [](const ::testing::TestParamInfo<int>& info) { return info.param == 1 ? "Fbd" : "Lad"; });
#endif

} // namespace
} // namespace tarlon::graphic
