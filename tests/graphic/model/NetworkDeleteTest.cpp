// The delete tool on ladder and function block networks of the German S5
// set: what the grid holds after each case, as its layer text, what it
// writes back, that the written lines read back into the same grid, and
// the one undo snapshot each deletion takes (none when it is refused).

#include "NetworkEditFixture.h"

#include "graphic/model/Classify.h"
#include "graphic/model/Layer.h"

#ifdef TARLON_DEMO_PROGRAM
#include "blocks/BlockTypes.h"
#include "DemoProgram.h"
#include "stl/FrontDoor.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace tarlon::graphic {
namespace {

struct DeleteCase
{
    const char* what;
    std::vector<const char*> network;
    // The place clicked: the cell of the element, or of the operand that
    // shows the text (FBD).
    std::function<std::pair<int, int>(const GfxNetwork&)> at;
    // The network the deletion must leave, written and drawn as these
    // statements are.
    std::vector<const char*> expected;
};

std::pair<int, int> cell(int row, int column)
{
    return { row, column };
}

// The place of the operand cell showing the text, or of the box right of it.
std::function<std::pair<int, int>(const GfxNetwork&)> operand(std::string text, int right = 0)
{
    return [text, right](const GfxNetwork& n) {
        for (int r = 0; r < n.GetRowCount(); ++r)
            for (int c = 0; c < n.GetColumnCount(); ++c)
                if (const NetCell* x = n.GetCell(r, c); x && x->IsOperand() && x->main.GetText() == text)
                    return std::make_pair(r, c + right);
        ADD_FAILURE() << text;
        return std::make_pair(0, 0);
    };
}

// The place of the first box cell of an element code.
std::function<std::pair<int, int>(const GfxNetwork&)> box(int code)
{
    return [code](const GfxNetwork& n) {
        for (int r = 0; r < n.GetRowCount(); ++r)
            for (int c = 0; c < n.GetColumnCount(); ++c)
                if (const NetCell* x = n.GetCell(r, c); x && x->IsBox() && x->elementCode == code)
                    return std::make_pair(r, c);
        ADD_FAILURE() << code;
        return std::make_pair(0, 0);
    };
}

std::function<std::pair<int, int>(const GfxNetwork&)> place(int row, int column)
{
    return [row, column](const GfxNetwork&) { return cell(row, column); };
}

// The grid read from its layer text, as a picture that says what the
// network means: per cell its kind ('o' operand, 'B'/'b' box, '-' line,
// 'v' result of logic; an empty cell and no cell are both '_'), its element
// code ('C' a normally open, 'N' a normally closed contact in LAD, whose AND
// or OR class follows from where it stands; none for an operand, which is
// written by the box it feeds), 'h' head, 'f' foot, '|' link
// down, '!' negated, '>' output mark and the operand; rows end with '/'.
std::string picture(const std::string& layerText, bool lad)
{
    Layer layer;
    if (!layer.LoadText(nullptr, layerText))
        return "no layer text";
    std::string out;
    for (int r = 0; r < layer.Hoehe; ++r) {
        for (int c = 0; c < layer.Breite; ++c) {
            const NetCell* x = layer.GetCell(r, c);
            if (!x || x->IsEmpty()) {
                out += x && x->HasLinkDown() ? "_| " : "_ ";
                continue;
            }
            out += "_oBb-v"[x->kind];
            if (lad && GetContactFamily(x->elementCode) != 0)
                out += IsNegatingLogicCode(x->elementCode) ? "N" : "C";
            else if (x->elementCode && !x->IsOperand())
                out += std::to_string(x->elementCode);
            out += x->IsBoxHead() ? "h" : "";
            out += x->IsBoxFoot() ? "f" : "";
            out += x->HasLinkDown() ? "|" : "";
            out += x->IsNegated() ? "!" : "";
            out += x->outputMark == kOutputMark ? ">" : "";
            out += x->main.IsEmpty() ? "" : "[" + x->main.GetText() + "]";
            out += ' ';
        }
        out += "/\n";
    }
    return out;
}

class DeleteRun
{
public:
    // The case run on the fixture's network: the deletion, the grid and
    // lines it leaves, the store and the reload, and undo.
    template <typename Fixture>
    static void run(Fixture& t, const DeleteCase& c, const std::function<int(GfxNetwork&, int, int)>& tool)
    {
        SCOPED_TRACE(c.what);
        std::vector<const char*> expected = c.expected;
        expected.push_back("BE");
        ASSERT_NO_FATAL_FAILURE(t.load(expected));
        const bool lad = t.m_network.IsKop();
        const std::string expectedGrid = picture(t.m_network.SaveGridText(), lad);
        const std::vector<std::string> expectedLines = t.written();

        std::vector<const char*> statements = c.network;
        statements.push_back("BE");
        ASSERT_NO_FATAL_FAILURE(t.load(statements));
        const std::string before = t.m_network.SaveGridText();
        const auto [row, column] = c.at(t.m_network);
        ASSERT_EQ(tool(t.m_network, row, column), 1);
        const std::string after = t.m_network.SaveGridText();
        EXPECT_EQ(picture(after, lad), expectedGrid);
        EXPECT_EQ(t.written(), expectedLines);
        EXPECT_TRUE(t.m_network.GetModifiedFlags() & ModifiedStructure);
        ASSERT_EQ(t.m_snapshots.size(), 1u);
        EXPECT_EQ(t.m_snapshots.front(), before);

        // Stored and read back: the same grid, no statement lost.
        ASSERT_TRUE(t.m_network.StoreNetwork());
        int depth = 0;
        for (const stl::TextLine& line : t.m_lines) {
            const std::string text = test::PlainText(stl::LineText(line, 0, stl::kLineWidth));
            depth += text.ends_with("(") ? 1 : 0;
            depth -= text == ":)" ? 1 : 0;
            EXPECT_GE(depth, 0) << text;
        }
        EXPECT_EQ(depth, 0);
        t.m_network.LoadNetwork(1);
        EXPECT_EQ(t.m_network.GetStateFlags(), 0);
        EXPECT_EQ(picture(t.m_network.SaveGridText(), lad), picture(after, lad));
        EXPECT_EQ(t.written(), expectedLines);

        // Undo brings the network back as it was.
        ASSERT_TRUE(t.m_network.RestoreGridText(t.m_snapshots.front()));
        EXPECT_EQ(t.m_network.SaveGridText(), before);
    }
};

class Delete : public test::LadEditFixture
{
    friend class DeleteRun;
};

class FbdDelete : public test::FbdEditFixture
{
    friend class DeleteRun;
};

int ladTool(GfxNetwork& n, int row, int column)
{
    return n.KopDeleteElement(row, column);
}

int fbdTool(GfxNetwork& n, int row, int column)
{
    return n.FupDeleteElement(row, column);
}

TEST_F(Delete, ElementsOfARungGoAndTheGapCloses)
{
    const DeleteCase cases[] = {
        { "a contact between two contacts", { "U E 1.0", "U E 1.1", "U E 1.2", "= A 1.0" }, place(0, 1),
            { "U E 1.0", "U E 1.2", "= A 1.0" } },
        { "the first contact", { "U E 1.0", "U E 1.1", "U E 1.2", "= A 1.0" }, place(0, 0),
            { "U E 1.1", "U E 1.2", "= A 1.0" } },
        { "the last contact of a branch", { "U E 1.0", "O(", "U E 1.1", "U E 1.2", ")", "= A 1.0" }, place(1, 1),
            { "U E 1.0", "O E 1.1", "= A 1.0" } },
        { "the only contact of a one-row rung, with its coil",
            { "U E 1.0", "= A 1.0", "U E 2.0", "U E 2.1", "= A 2.0" }, place(0, 0),
            { "U E 2.0", "U E 2.1", "= A 2.0" } },
        { "a timer in the middle of the path", { "U E 1.0", "L KT 010.2", "SE T 1", "U T 1", "= A 1.0" }, place(1, 1),
            { "U E 1.0", "= A 1.0" } },
        { "a timer with its reset contact", { "U E 1.0", "L KT 010.2", "SE T 1", "U E 1.3", "R T 1", "U T 1", "= A 1.0" },
            place(0, 1), { "U E 1.0", "= A 1.0" } },
        { "a counter in the middle of the path", { "U E 1.0", "ZV Z 1", "U Z 1", "= A 1.0" }, place(0, 1),
            { "U E 1.0", "= A 1.0" } },
        { "a counter with its reset contact", { "U E 1.0", "ZV Z 1", "U E 1.3", "R Z 1", "U Z 1", "= A 1.0" },
            place(0, 1), { "U E 1.0", "= A 1.0" } },
        { "the reset contact of a timer", { "U E 1.0", "L KT 010.2", "SE T 1", "U E 1.3", "R T 1", "U T 1", "= A 1.0" },
            place(2, 0), { "U E 1.0", "L KT 010.2", "SE T 1", "U T 1", "= A 1.0" } },
        { "an intermediate flag", { "U E 1.0", "= M 1.0", "U M 1.0", "U E 1.1", "= A 1.0" }, place(0, 1),
            { "U E 1.0", "U E 1.1", "= A 1.0" } },
        { "a stacked coil", { "U E 1.0", "= A 1.0", "= A 1.1", "= A 1.2" }, place(1, 1),
            { "U E 1.0", "= A 1.0", "= A 1.2" } },
        { "the last stacked coil", { "U E 1.0", "= A 1.0", "= A 1.1", "= A 1.2" }, place(2, 1),
            { "U E 1.0", "= A 1.0", "= A 1.1" } },
    };
    for (const DeleteCase& c : cases)
        DeleteRun::run(*this, c, ladTool);
}

TEST_F(FbdDelete, BoxesAndInputsGoAndTheTreeMovesOn)
{
    const DeleteCase cases[] = {
        { "a box fed by another box", { "U(", "O E 1.0", "O E 1.1", ")", "U E 1.2", "= A 1.0" }, operand("E 1.2", 1),
            { "O E 1.0", "O E 1.1", "= A 1.0" } },
        { "a timer in the middle of the path", { "U E 1.0", "U E 1.1", "L KT 010.2", "SE T 1", "U T 1", "= A 1.0" },
            operand("E 1.1", 2), { "U E 1.0", "U E 1.1", "= A 1.0" } },
        { "a counter in the middle of the path", { "U E 1.0", "U E 1.1", "ZV Z 1", "U Z 1", "= A 1.0" },
            box(36), { "U E 1.0", "U E 1.1", "= A 1.0" } },
        { "a counter with its reset in the middle of the path",
            { "U E 1.0", "U E 1.1", "ZV Z 1", "U E 1.3", "R Z 1", "U Z 1", "= A 1.0" }, box(36),
            { "U E 1.0", "U E 1.1", "= A 1.0" } },
        { "the first box: its first operand feeds the successor", { "U E 1.0", "U E 1.1", "O E 1.2", "= A 1.0" },
            operand("E 1.0", 1), { "O E 1.0", "O E 1.2", "= A 1.0" } },
        { "the first of three stacked outputs", { "U E 1.0", "= A 1.0", "= A 1.1", "= A 1.2" }, operand("A 1.0", -1),
            { "U E 1.0", "= A 1.1", "= A 1.2" } },
        { "the only input of an OR fed by a box takes the OR", { "U E 1.0", "U E 1.1", "O E 1.2", "= A 1.0" },
            operand("E 1.2"), { "U E 1.0", "U E 1.1", "= A 1.0" } },
        { "the middle input of three", { "U E 1.0", "U E 1.1", "U E 1.2", "= A 1.0" }, operand("E 1.1"),
            { "U E 1.0", "U E 1.2", "= A 1.0" } },
    };
    for (const DeleteCase& c : cases)
        DeleteRun::run(*this, c, fbdTool);
}

// An output deleted alone leaves its logic without an output: a network in
// the making, which the store refuses until it has one again (the block's
// lines stay as they were).
TEST_F(Delete, ALoneCoilLeavesItsContacts)
{
    ASSERT_NO_FATAL_FAILURE(load({ "U E 1.0", "U E 1.1", "= A 1.0", "BE" }));
    const stl::LineList lines = m_lines;
    ASSERT_EQ(m_network.KopDeleteElement(0, 2), 1);
    EXPECT_EQ(picture(m_network.SaveGridText(), true), "BChf[E 1.0] BChf[E 1.1] /\n");
    EXPECT_EQ(m_snapshots.size(), 1u);
    EXPECT_FALSE(m_network.StoreNetwork());
    EXPECT_EQ(m_lines.size(), lines.size());
    // A one-row rung of two contacts: either is its only element, and the
    // rung goes.
    ASSERT_EQ(m_network.KopDeleteElement(0, 1), 1);
    EXPECT_EQ(picture(m_network.SaveGridText(), true), "");
    EXPECT_EQ(m_snapshots.size(), 2u);
}

TEST_F(FbdDelete, ALoneOutputLeavesItsTreeAndTheLastBoxGoesNext)
{
    ASSERT_NO_FATAL_FAILURE(load({ "U(", "O E 1.0", "O E 1.1", ")", "U E 1.2", "= A 1.0", "BE" }));
    const auto [row, column] = at("A 1.0");
    ASSERT_EQ(m_network.FupDeleteElement(row, column - 1), 1);
    EXPECT_EQ(picture(m_network.SaveGridText(), false),
        "oh[E 1.0] B2 _ /\n"
        "oh[E 1.1] B2f> B1 /\n"
        "_ oh[E 1.2] B1f /\n");
    // The AND box has a predecessor and no successor: it goes with its
    // input, the OR tree stays.
    ASSERT_EQ(m_network.FupDeleteElement(row, column - 2), 1);
    EXPECT_EQ(picture(m_network.SaveGridText(), false), "oh[E 1.0] B2 /\noh[E 1.1] B2f> /\n");
    // Still without an output, the tree cannot be written yet.
    EXPECT_EQ(written(), (std::vector<std::string> { "-" }));
    EXPECT_EQ(m_snapshots.size(), 2u);
}

// The intermediate flag between a timer and an AND box: the timer's output
// line moves on into the flag's place, beside the AND box. The lines stored
// load again and are shown: the timer read bare before the AND box's other
// input did not (the network went to the statement list); it is written in
// a bracket.
TEST_F(FbdDelete, AnIntermediateFlagHandsTheTimerOnToTheAndBox)
{
    ASSERT_NO_FATAL_FAILURE(load({ "UN M 2.0", "L KT 005.1", "SE T 1", "U T 1", "= M 2.0", "U M 2.0", "UN M 2.1", "O",
        "UN M 2.0", "U M 2.1", "= M 2.1", "BE" }));
    const auto [row, column] = box(77)(m_network);
    ASSERT_EQ(m_network.FupDeleteElement(row, column), 1);
    EXPECT_EQ(picture(m_network.SaveGridText(), false),
        "oh![M 2.0] B21h[T 1] _ _ _ _ _ /\n"
        "_ B21 _ _ _ _ _ /\n"
        "_ B21f> - B3 _ _ _ /\n"
        "_ _ oh![M 2.1] B3f> B2 _ _ /\n"
        "_ _ oh![M 2.0] B3 b2 _ _ /\n"
        "_ _ oh[M 2.1] B3f> B2f> B10f> oh[M 2.1] /\n");
    const std::vector<std::string> lines { ":U(", ":UN M 2.0", ":L KT 005.1", ":SE T 1", ":NOP 0", ":NOP 0", ":NOP 0",
        ":U T 1", ":)", ":UN M 2.1", ":O", ":UN M 2.0", ":U M 2.1", ":= M 2.1" };
    EXPECT_EQ(written(), lines);
    EXPECT_EQ(m_snapshots.size(), 1u);
    // Read back, the timer's output wire is one cell shorter.
    ASSERT_TRUE(m_network.StoreNetwork());
    m_network.LoadNetwork(1);
    ASSERT_EQ(m_network.GetStateFlags(), 0);
    EXPECT_EQ(written(), lines);
}

TEST_F(Delete, RefusedDeletionsChangeAndRecordNothing)
{
    struct Refused
    {
        const char* what;
        std::vector<const char*> network;
        int row;
        int column;
    };
    const Refused cases[] = {
        { "the contact in front of the timer's start",
            { "U E 1.0", "L KT 010.2", "SE T 1", "U T 1", "= A 1.0", "BE" }, 0, 0 },
        { "a line", { "U E 1.0", "L KT 010.2", "SE T 1", "U T 1", "= A 1.0", "BE" }, 2, 2 },
        { "outside the grid", { "U E 1.0", "= A 1.0", "BE" }, 600, 40 },
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(load(c.network));
        const std::string before = m_network.SaveGridText();
        EXPECT_EQ(m_network.KopDeleteElement(c.row, c.column), 0);
        EXPECT_EQ(m_network.SaveGridText(), before);
        EXPECT_TRUE(m_snapshots.empty());
        EXPECT_EQ(m_network.GetModifiedFlags(), 0);
    }
}

TEST_F(FbdDelete, RefusedDeletionsChangeAndRecordNothing)
{
    struct Refused
    {
        const char* what;
        std::vector<const char*> network;
        std::function<std::pair<int, int>(const GfxNetwork&)> at;
    };
    const Refused cases[] = {
        { "a box fed by two boxes", { "U(", "O E 1.0", "O E 1.1", ")", "U(", "O E 1.2", "O E 1.3", ")", "= A 1.0", "BE" },
            operand("E 1.3", 2) },
        { "the operand of an output", { "U E 1.0", "U E 1.1", "= A 1.0", "BE" }, operand("A 1.0") },
        { "the start operand of a timer", { "U E 1.0", "L KT 010.2", "SE T 1", "U T 1", "= A 1.0", "BE" },
            operand("E 1.0") },
        { "outside the grid", { "U E 1.0", "= A 1.0", "BE" }, place(511, 31) },
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(load(c.network));
        const std::string before = m_network.SaveGridText();
        const auto [row, column] = c.at(m_network);
        EXPECT_EQ(m_network.FupDeleteElement(row, column), 0);
        EXPECT_EQ(m_network.SaveGridText(), before);
        EXPECT_TRUE(m_snapshots.empty());
        EXPECT_EQ(m_network.GetModifiedFlags(), 0);
    }
}

#ifdef TARLON_DEMO_PROGRAM
// A call of FB 10 of the demo with its parameters, behind its enabling
// logic or alone, deleted with the delete tool in LAD and FBD. Nothing can
// stand behind a call box (its output feeds nothing: the tools put nothing
// there, and a coil after a call is not shown), so a call goes as the last
// element of its path or as the only one: the enabling logic stays, a
// network in the making that the store refuses until it has an output
// again; a call alone takes its network's statements with it.
TEST(DeleteCall, ACallGoesAsTheLastOrTheOnlyElement)
{
    struct Case {
        const char* what;
        int mode;
        std::vector<std::string> statements; // before the parameter rows
        const char* left; // the grid the deletion leaves
    };
    const Case cases[] = {
        { "LAD: a conditional call behind two contacts", 2, { "     :U    E   1.0", "     :U    E   1.1", "     :SPB  FB  10" },
            "BB/" },
        { "FBD: a conditional call behind an AND box", 1, { "     :U    E   1.0", "     :U    E   1.1", "     :SPB  FB  10" },
            "oB/oB/" },
        { "LAD: a call alone", 2, { "     :SPA  FB  10" }, "" },
        { "FBD: a call alone", 1, { "     :SPA  FB  10" }, "" },
        { "FBD: a conditional call behind its only operand", 1, { "     :U    E   1.0", "     :SPB  FB  10" }, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::GraphicEngine engine { "tarlonger.dll", c.mode };
        engine.context().texts.LoadListingTexts();
        CS5Doc program;
        ASSERT_NO_FATAL_FAILURE(test::CompileDemoProgram(program));
        demo::SourceBlock block;
        block.name = "PB6.AWL";
        block.key.type = BlockType::PB;
        block.key.number = 6;
        block.rows = { "Netzwerk 1 von 1" };
        block.rows.insert(block.rows.end(), c.statements.begin(), c.statements.end());
        for (const char* row : { "NAME :BAND", "FREI :     M  10.1", "STOE :     E   0.2", "TAKT :     M   2.1",
                 "LAUF :     A   4.0", "MELD :     A   4.7", "     :BE" })
            block.rows.push_back(row);
        std::vector<demo::SourceError> errors;
        ASSERT_TRUE(demo::CompileBlock(block, program, errors));
        stl::LineListPtr lines = stl::BlockToLines(block.key, &program, false);
        ASSERT_TRUE(lines);
        BoxLibrary library;
        ASSERT_EQ(library.Load(c.mode, c.mode == 1 ? "FDEF.TXT" : "KDEF.TXT"), BoxLoadDone);
        GfxNetwork network;
        network.SetBoxLibrary(&library);
        network.SetBlock(block.key);
        network.SetProgramDoc(&program);
        network.SetLineList(lines.get());
        int snapshots = 0;
        network.SetChangeRecorder([&snapshots] { ++snapshots; });
        network.LoadNetwork(1);
        ASSERT_EQ(network.GetStateFlags(), 0);
        int row = -1;
        int column = -1;
        for (int r = 0; r < network.GetRowCount() && row < 0; ++r)
            for (int k = 0; k < network.GetColumnCount(); ++k)
                if (const NetCell* cell = network.GetCell(r, k); cell && IsBlockCallCode(cell->elementCode)) {
                    row = r;
                    column = k;
                    break;
                }
        ASSERT_GE(row, 0);
        const size_t count = lines->size();
        ASSERT_EQ(c.mode == 2 ? network.KopDeleteElement(row, column) : network.FupDeleteElement(row, column), 1);
        EXPECT_EQ(snapshots, 1);
        EXPECT_EQ(test::picture(network, network.GetRowCount(), network.GetColumnCount()), c.left);
        if (*c.left) {
            EXPECT_FALSE(network.GenerateLines());
            EXPECT_FALSE(network.StoreNetwork());
            EXPECT_EQ(lines->size(), count);
        } else {
            // The header and the block end stay.
            ASSERT_TRUE(network.StoreNetwork());
            EXPECT_EQ(lines->size(), 2u);
        }
    }
}
#endif

// At the grid's last row and column the walks stop at its edge: the
// deletions work there and touch no place outside the grid.
TEST_F(FbdDelete, AtTheGridsEdgesTheWalksStop)
{
    m_network.ClearGrid();
    const auto put = [this](int row, int column, int kind, int code, uint16_t flags, const char* operand) {
        NetCell* cell = m_network.GetOrCreateCell(row, column);
        cell->kind = kind;
        cell->elementCode = code;
        cell->flags = flags;
        cell->boxTemplate = m_network.GetTemplate(code);
        if (operand)
            cell->main.Parse(nullptr, operand);
    };
    // A two-input AND box in the last column, its inputs in the last rows.
    put(510, 30, CellOperand, 1, FlagBoxHead | FlagMainSlot, "E 1.0");
    put(511, 30, CellOperand, 1, FlagBoxHead | FlagMainSlot, "E 1.1");
    put(510, 31, CellBox, 1, 0, nullptr);
    put(511, 31, CellBox, 1, FlagBoxFoot, nullptr);
    m_network.SetUsedSize(kGridRows, kGridColumns);
    EXPECT_TRUE(m_network.IsStackedInput(511, 30));
    EXPECT_FALSE(m_network.IsStackedInput(512, 30));
    EXPECT_EQ(m_network.CountBoxInputs(511, 31), 2);
    // The last input goes: the one above takes its place.
    EXPECT_EQ(m_network.DeleteOperand(511, 30, false), 1);
    EXPECT_EQ(m_network.CountBoxInputs(510, 31), 1);
    ASSERT_NE(m_network.GetCell(510, 30), nullptr);
    EXPECT_EQ(m_network.GetCell(510, 30)->main.GetText(), "E 1.0");
    // The box with its only input: the segment goes.
    m_snapshots.clear();
    EXPECT_EQ(m_network.FupDeleteElement(510, 30), 1);
    EXPECT_EQ(m_snapshots.size(), 1u);
    EXPECT_EQ(m_network.GetRowCount(), 0);
}

} // namespace
} // namespace tarlon::graphic
