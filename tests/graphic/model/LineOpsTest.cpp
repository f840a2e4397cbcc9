// Statement-line operations of the graphic editors: copies, the first
// statement of an element, removing a network's old lines, symbol look-up.

#include "graphic/model/BoxLibrary.h"
#include "graphic/model/Keywords.h"
#include "graphic/model/LineOps.h"
#include "graphic/model/Network.h"

#include "GraphicTestLines.h"
#include "GraphicTestSupport.h"

#include "MemoryProgram.h"

#include "stl/Engine.h"
#include "stl/LineTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarlon::graphic {
namespace {

// Sets the handful of keywords these tests rely on, each with its trailing blank, so the line
// operations that take a keyword table can be tested without loading one.
GfxKeywords germanS5Keywords()
{
    GfxKeywords k;
    k.set(KwLoad, "L ");
    k.set(KwAnd, "U ");
    k.set(KwTransfer, "T ");
    k.set(KwPulseTimer, "SI ");
    k.set(KwBlockEnd, "BE ");
    return k;
}

// Builds a line from a cleared one and writes the text at the operation column of its type, so the
// type decides where the text lands. Nothing is assembled: code bytes and instruction class stay
// as cleared until a test sets them. An empty text with type LtPbNetwork makes a network's heading
// line.
stl::TextLine stmt(std::string_view text, int network = 1, int type = stl::LtPbStatement)
{
    stl::TextLine line = stl::NewClearedLine();
    line.lineType = type;
    line.network = uint16_t(network);
    stl::PutText(line, stl::GetOpCol(type), text);
    return line;
}

// Reads 20 characters from the operation column and strips the padding, so expected lists can be
// written as short literals. A heading line made with an empty text comes out as "".
std::vector<std::string> texts(const stl::LineList& list)
{
    std::vector<std::string> out;
    for (const stl::TextLine& l : list) {
        std::string s(stl::LineText(l, stl::GetOpCol(l.lineType), 20));
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        out.push_back(s);
    }
    return out;
}

TEST(LineOps, CopiesTakeTheLineButNotItsClass)
{
    const GfxKeywords k = germanS5Keywords();
    stl::TextLine source = stmt("U    E 1.0", 3);
    source.code[0] = 0xC0;
    source.codeLength = 1;
    source.graphicMark = 'Z';
    // Exactly 32 characters, copied without a terminating zero. Index 24 is 'y', the first
    // character that must not arrive in the copy.
    std::memcpy(source.savedComment, "abcdefghijklmnopqrstuvwxyz012345", 32);
    // An arbitrary mark that no classification here yields: CopyLineText must leave it behind, and
    // CopyLineList must replace it with a class worked out from the text.
    source.instrClass = 0x12345;
    stl::TextLine copy = stl::NewClearedLine();
    CopyLineText(copy, source);
    EXPECT_EQ(std::memcmp(copy.text, source.text, sizeof copy.text), 0);
    EXPECT_EQ(copy.code[0], 0xC0);
    EXPECT_EQ(copy.network, 3);
    EXPECT_EQ(copy.graphicMark, 'Z');
    EXPECT_EQ(std::string(copy.savedComment, 24), "abcdefghijklmnopqrstuvwx");
    EXPECT_NE(copy.savedComment[24], 'y') << "only the first 24 characters of the saved comment";
    EXPECT_EQ(copy.instrClass, 0u);

    stl::LineList list { source, stmt("T    A 1.0", 2) };
    // The sources belong to networks 3 and 2; both copies must come out with the 7 passed here.
    const stl::LineList copied = CopyLineList(list, 7, k);
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied.front().network, 7) << "the current network, whatever network the lines came from";
    EXPECT_EQ(copied.back().network, 7);
    EXPECT_EQ(copied.front().instrClass, ClsAnd) << "classified anew";
    EXPECT_EQ(copied.back().instrClass, 0x80000002u);
}

// FindElementStart walks back from an element's main statement over the loads that feed it; the
// element code decides whether and how far it walks. Starting too early would claim lines of the
// element before, starting too late would leave a load behind.
TEST(LineOps, FirstStatementOfAnElement)
{
    const GfxKeywords k = germanS5Keywords();
    struct Case
    {
        const char* what;
        std::vector<const char*> lines; // the element's main statement last
        int code;
        int start; // index of the element's first statement
    };
    // Start indexes count from 0. In the second case the walk takes "L MW 2" at 2 and stops at the
    // transfer at 1, so one load is enough. Codes 14, 150 and 10 stay on their own statement even
    // with a load right before it, while 20 and 91 take that load in. The lone "SLW 2" checks that
    // the walk does not step before the list's beginning.
    const Case cases[] = {
        { "compare with two loads", { "U    E 1.0", "L    MW 1", "L    MW 2", "!=F" }, 40, 1 },
        { "compare with one load", { "U    E 1.0", "T    MW 1", "L    MW 2", "!=F" }, 40, 2 },
        { "arithmetic without loads", { "U    E 1.0", "+F" }, 127, 1 },
        { "word operation after its load", { "U    E 1.0", "L    MW 1", "SLW  2" }, 106, 1 },
        { "word operation at the block's start", { "SLW  2" }, 106, 0 },
        { "transfer box keeps its statement", { "L    MW 1", "T    MW 2" }, 14, 1 },
        { "timer after its time value", { "U    E 1.0", "L    KT 10.2", "SI   T 1" }, 20, 1 },
        { "second timer form keeps its statement", { "L    KT 10.2", "R    T 1" }, 150, 1 },
        { "data block operation", { "L    KF 1", "E    DB 3" }, 91, 0 },
        { "coil", { "L    KF 1", "=    A 1.0" }, 10, 1 },
    };
    for (const Case& c : cases) {
        stl::LineList list;
        for (const char* s : c.lines)
            list.push_back(stmt(s));
        // A block end follows the element as in a real block, which puts the main statement second
        // from the end.
        list.push_back(stmt("BE"));
        const stl::LinePos main = std::prev(list.end(), 2);
        const stl::LinePos start = FindElementStart(list, main, c.code, k);
        EXPECT_EQ(std::distance(list.begin(), start), c.start) << c.what;
    }
}

// Network 2 has five lines, of which only "U E 2.0" and "= A 2.0" go. Its heading, the flagged
// block end and its last line stay, so the network still exists in the list and new lines have a
// place to go.
TEST(LineOps, RemovingANetworkKeepsItsLastLineAndFlaggedBlockEnds)
{
    stl::LineList list;
    list.push_back(stmt("", 1, stl::LtPbNetwork));
    list.push_back(stmt("U    E 1.0", 1));
    list.push_back(stmt("***", 1));
    list.push_back(stmt("", 2, stl::LtPbNetwork));
    list.push_back(stmt("U    E 2.0", 2));
    stl::TextLine kept = stmt("BE", 2);
    // This flag spares the block end, which is neither the heading nor the last line of its
    // network.
    kept.stmtFlags = 0x100;
    list.push_back(kept);
    list.push_back(stmt("=    A 2.0", 2));
    list.push_back(stmt("***", 2));
    list.push_back(stmt("", 3, stl::LtPbNetwork));
    list.push_back(stmt("U    E 3.0", 3));
    EXPECT_EQ(RemoveNetworkLines(list, 2), 2);
    EXPECT_EQ(texts(list), (std::vector<std::string> { "", "U    E 1.0", "***", "", "BE", "***", "", "U    E 3.0" }));
    EXPECT_EQ(NetworkLastLine(list, 2)->network, 2);
    // "U E 3.0" is the only statement of network 3 and also its last line, so nothing is left to
    // remove.
    EXPECT_EQ(RemoveNetworkLines(list, 3), 0) << "the last network keeps the block's last line";
    EXPECT_EQ(RemoveNetworkLines(list, 9), 0);
    // A network number that does not occur and an empty list both count 0 removed lines.
    stl::LineList empty;
    EXPECT_EQ(RemoveNetworkLines(empty, 1), 0);
}

// The last argument picks the direction: false looks up by operand, true by symbol. The result is
// 1 when found and 0 when not, and the three strings are written in both cases.
TEST(LineOps, SymbolLookUp)
{
    stl::EngineContext context;
    // Declared after the context, so it is destroyed first and the context outlives its use.
    stl::ScopedEngineContext scope(context);
    stl::test::MemoryProgram program;
    program.addSymbol("E 1.0", "Start", "Start button");
    // Filled with "x" so that a string the call fails to write would show.
    std::string operand = "x";
    std::string symbol = "x";
    std::string comment = "x";
    EXPECT_EQ(GetSymbolInfo("e 1.0", &program, operand, symbol, comment, false), 1);
    EXPECT_EQ(operand, "e 1.0") << "by operand the operand stays as given";
    EXPECT_EQ(symbol, "Start");
    EXPECT_EQ(comment, "Start button");

    EXPECT_EQ(GetSymbolInfo("Start", &program, operand, symbol, comment, true), 1);
    // Found by symbol, the operand comes back in the program's own form, without the blank it was
    // entered with.
    EXPECT_EQ(operand, "E1.0");

    EXPECT_EQ(GetSymbolInfo("E 2.0", &program, operand, symbol, comment, false), 0);
    // The operand held "E1.0" from the call before, so the searched text is written back even when
    // nothing is found.
    EXPECT_EQ(operand, "E 2.0") << "the operand stays";
    EXPECT_EQ(symbol, "");
    EXPECT_EQ(comment, "");

    symbol = "Stop";
    EXPECT_EQ(GetSymbolInfo("Stop", &program, operand, symbol, comment, true), 0);
    // Searching by symbol there is no operand to give back, so a miss clears it.
    EXPECT_EQ(operand, "");

    EXPECT_EQ(GetSymbolInfo("", &program, operand, symbol, comment, false), 0);
    EXPECT_EQ(GetSymbolInfo("   ", &program, operand, symbol, comment, false), 0);
    // Blank text finds nothing and is handed back untrimmed.
    EXPECT_EQ(operand, "   ");
}

// The lines a store gathers: moved from a list into a layer and from a child
// layer into its parent, a line whose operand is the empty-operand text
// dropped; the operand information of a cell's slot.
TEST(LineOps, LinesMoveIntoLayersAndSlotsFindTheirSymbols)
{
    test::GraphicEngine engine { "tarlonger.dll", 2 };
    stl::LineList list = test::AssembledLines(stl::LtPbStatement, { "U E 1.0", "= A 1.0" });
    // A copy of the first line goes between the two, and its operand is then overwritten with the
    // empty-operand keyword. Of the three lines only two reach the child layer.
    stl::TextLine& empty = *list.emplace(std::next(list.begin()), list.front());
    stl::PutText(empty, stl::GetOperandCol(empty.lineType), std::string(gfxKeywords().text(KwEmptyOperand)));
    Layer child;
    GfxNetwork::MoveLinesToLayer(child, list);
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(child.lines.size(), 2u);
    Layer parent;
    // Returns the number of lines moved and leaves the child empty. The order is kept, so the coil
    // is still last in the parent.
    EXPECT_EQ(GfxNetwork().MoveLayerLines(parent, child), 2);
    EXPECT_TRUE(child.lines.empty());
    EXPECT_EQ(test::PlainText(stl::LineText(parent.lines.back(), 0, stl::kLineWidth)), "= A 1.0");

    stl::test::MemoryProgram program;
    program.addSymbol("E 1.0", "Start", "Start button");
    GfxNetwork network;
    network.SetProgramDoc(&program);
    OperandSlot slot;
    slot.Parse(nullptr, "E 1.0");
    std::string operand;
    std::string symbol;
    std::string comment;
    network.GetOperandInfo(&slot, operand, symbol, comment);
    EXPECT_EQ(operand + "|" + symbol + "|" + comment, "E 1.0|Start|Start button");
    // Without a slot the call must clear the strings, which still hold the values found just
    // before.
    network.GetOperandInfo(nullptr, operand, symbol, comment);
    EXPECT_EQ(operand + symbol + comment, "");
    EXPECT_EQ(GfxNetwork::GetTemplateLineCount(nullptr), 0);
}

} // namespace
} // namespace tarlon::graphic

namespace tarlon::graphic {
namespace {

// A child layer placed at row 1, columns 1 .. 3 of its parent: the parent's
// cells under it take the lines the child generated for the same kind of
// cell; in LAD the child's last column (its coil) is left to the parent.
TEST(LineOps, MovedLayersHandTheirCellsGeneratedLinesToTheParent)
{
    struct Case
    {
        bool lad;
        int clipEnd; // the child's last column after the move
        std::string linked; // the parent's columns 1..3 of row 1: 'x' took the child's lines
    };
    // The middle cell is '-' in both modes because its kinds differ. Only the coil column changes:
    // in LAD the child's end column shrinks from 3 to 2 and the parent's cell stays without lines,
    // in FBD it is handed over like the first.
    for (const Case& c : { Case { true, 2, "x-." }, Case { false, 3, "x-x" } }) {
        SCOPED_TRACE(c.lad ? "LAD" : "FBD");
        // The mode reaches the network only through its box library.
        test::FakeLibrary library { c.lad };
        GfxNetwork network;
        network.SetBoxLibrary(&library);
        // Only the addresses of these lines matter, since the cells point at them. Being declared
        // before the layers, they outlive the cells.
        stl::TextLine generated[3] = { stmt("U E 1.0"), stmt("U E 1.1"), stmt("= A 1.0") };
        Layer parent;
        parent.AllocCells(3, 5);
        Layer child;
        child.AllocCells(1, 3);
        // One row of three cells; with the clip start at row 1, column 1, child cell (0, k) lies
        // over parent cell (1, k + 1).
        child.ClipAnfangZeile = 1;
        child.ClipAnfangSpalte = 1;
        child.ClipEndeZeile = 1;
        child.ClipEndeSpalte = 3;
        // Column 1: operand over operand; 2: a box over an operand (not the
        // same kind); 3: operand over operand, the child's coil column in LAD.
        const int parentKinds[3] = { CellOperand, CellBox, CellOperand };
        // An operand cell just above the child's place, as a control: its kind would match, but
        // its position does not.
        parent.GetOrCreateCell(0, 1)->kind = CellOperand;
        for (int k = 0; k < 3; ++k) {
            parent.GetOrCreateCell(1, k + 1)->kind = parentKinds[k];
            NetCell* from = child.GetOrCreateCell(0, k);
            from->kind = CellOperand;
            // First and last are the same line, so each cell's range is a single statement that
            // identifies its column.
            from->firstGenerated = &generated[k];
            from->lastGenerated = &generated[k];
        }
        // The child has no lines of its own here, so this call shows the handing over of the cell
        // links alone.
        network.MoveLayerLines(parent, child);
        EXPECT_EQ(child.ClipEndeSpalte, c.clipEnd);
        std::string linked;
        for (int k = 0; k < 3; ++k) {
            const NetCell* to = parent.GetCell(1, k + 1);
            // 'x' needs both ends of the range to match. '?' marks a link to some other line and
            // appears in no expected text, so a mix-up of columns fails. '-' and '.' both mean no
            // link, on a box and on an operand.
            linked += to->firstGenerated == &generated[k] && to->lastGenerated == &generated[k] ? 'x'
                : to->firstGenerated                                                          ? '?'
                : parentKinds[k] == CellBox                                                   ? '-'
                                                                                              : '.';
        }
        EXPECT_EQ(linked, c.linked);
        EXPECT_EQ(parent.GetCell(0, 1)->firstGenerated, nullptr) << "cells outside the child's place keep theirs";
    }
}

} // namespace
} // namespace tarlon::graphic
