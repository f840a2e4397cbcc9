// Statement lines, the line-type table, the formatter's display modes,
// networks and the assembly of an edited statement line.

#include "MemoryProgram.h"
#include "StlTestSupport.h"

#include "stl/Formatter.h"
#include "stl/FrontDoor.h"
#include "stl/LineAssembly.h"
#include "stl/LineTypes.h"
#include "stl/Messages.h"
#include "stl/Networks.h"

#include <gtest/gtest.h>

using namespace tarlon::stl;
using tarlon::stl::test::field;
using tarlon::stl::test::keyOf;
using tarlon::stl::test::MemoryProgram;
using tarlon::stl::test::s5Image;

namespace {

// A statement line of type t assembled from a text, with a comment.
TextLine statementLine(int type, const std::string& statement, const std::string& comment = "")
{
    // Assembly runs without a program, so a statement handed in here must not need its block or
    // its symbols looked up. A failed assembly is reported by EXPECT but does not stop the helper:
    // the line is returned all the same.
    TextLine line = NewClearedLine();
    line.lineType = type;
    PutText(line, GetOpCol(type), statement);
    if (!comment.empty())
        PutText(line, GetCommentCol(type), comment);
    EXPECT_EQ(AssembleLine(line, nullptr), 1) << statement;
    return line;
}

} // namespace

TEST(TextLines, ClearedLinesAndListOperations)
{
    TextLine fresh = NewClearedLine();
    TextLine cleared;
    // The 0x55 pattern stands for used memory. As memcmp below compares the whole structure,
    // ClearTextLine has to set the bytes of each member; one it left out would still hold 0x55.
    std::memset(&cleared, 0x55, sizeof cleared);
    ClearTextLine(cleared);
    EXPECT_EQ(std::memcmp(&fresh, &cleared, sizeof fresh), 0);
    // A cleared line is not all zero: libFlags starts at 0x80, and the text counts as empty
    // because it holds nothing that RTrimLength keeps.
    EXPECT_EQ(fresh.libFlags, 0x80);
    EXPECT_EQ(RTrimLength(fresh.text, sizeof fresh.text), 0u);

    LineList list;
    TextLine* a = AddNewLineTail(list);
    TextLine* c = AddNewLineTail(list);
    // The pointers a and c are used again after this insertion, so the list has to keep its
    // elements in place when a line is added between them.
    TextLine* b = InsertNewLineAfterLine(list, a);
    ASSERT_TRUE(b);
    EXPECT_EQ(GetNextLine(list, a), b);
    EXPECT_EQ(GetPrevLine(list, c), b);
    EXPECT_EQ(GetPrevLine(list, a), nullptr);
    // A line that is not an element of the list is a permitted argument: the search for it ends
    // without a match, and the result is null with nothing inserted.
    TextLine stranger = NewClearedLine();
    EXPECT_EQ(InsertNewLineBeforeLine(list, &stranger), nullptr);
    EXPECT_EQ(GetNextLine(list, &stranger), nullptr);

    a->address = 7;
    // With end() given for both limits the copy takes in the whole list, here three lines, and not
    // an empty range.
    LineList copy = CopyLineRange(list, list.end(), list.end());
    ASSERT_EQ(copy.size(), 3u);
    copy.front().address = 9;
    EXPECT_EQ(a->address, 7) << "the copy is independent";
}

// Types form groups, and each function leads from a member to the group's type for one purpose.
// Base type 24 and its call type 21 are the pair a statement line moves between when
// CallsChangeTheLineTypeAndNeedTheirBlock edits a call in and out.
TEST(TextLines, GroupMappings)
{
    EXPECT_EQ(GetBaseLineType(46), 19);
    EXPECT_EQ(GetBaseLineType(30), 19);
    EXPECT_EQ(GetBaseLineType(13), 12);
    EXPECT_EQ(GetBaseLineType(22), 24);
    EXPECT_EQ(GetCallLineType(35), 42);
    EXPECT_EQ(GetCallLineType(19), 16);
    EXPECT_EQ(GetCallLineType(24), 21);
    EXPECT_EQ(GetCallParamLineType(35), 43);
    EXPECT_EQ(GetCallNameLineType(29), 27);
    EXPECT_EQ(GetNetworkLineType(12), 4);
    EXPECT_EQ(GetNetworkLineType(35), 15);
}

TEST(LineTypeTable, ColumnsOfAStatementLine)
{
    EXPECT_EQ(GetLabelCol(19), 0);
    EXPECT_EQ(GetColonCol(19), 5);
    EXPECT_EQ(GetOpCol(19), 6);
    EXPECT_EQ(GetOperandCol(19), 11);
    // The end columns are exclusive: the statement takes columns 6 to 35, and the comment takes 47
    // to 90, which is 44 characters.
    EXPECT_EQ(GetStatementEndCol(19), 36);
    EXPECT_EQ(GetCommentCol(19), 47);
    EXPECT_EQ(GetCommentPrefixCol(19), 39);
    EXPECT_EQ(GetLineEndCol(19), 91);
    EXPECT_EQ(GetCommentCol(15), 29);
    // Type 46 has 19 as its base type but not its columns: the comment column is 47 for 19 and 0
    // for 46. Columns must be asked for with the line's own type.
    EXPECT_EQ(GetCommentCol(46), 0);
    EXPECT_EQ(GetCaretStartCol(18), 14);
    EXPECT_EQ(GetLineTypeRow(46).deleteKind, 4);
    EXPECT_EQ(GetLineTypeRow(31).lineChecks[0], 16);
}

TEST(LineTypeTable, DisplayVariantsFollowTheSettings)
{
    test::S5Engine engine;
    EngineSettings& s = engine.context().settings;
    EXPECT_EQ(GetLineFieldStarts(12), std::vector<int>({ 0, 5, 6, 11, 36, 47, 91 }));
    // The settings add up from here on. The symbol comment alone moves the comment field from 47
    // to 39 and the line end from 91 to 81.
    s.symbolComment = true;
    EXPECT_EQ(GetLineFieldStarts(12), std::vector<int>({ 0, 5, 6, 11, 36, 39, 81 }));
    s.symbolicDisplay = true;
    // With symbol and absolute operand together a symbol field opens at 22, and the statement end
    // moves 11 columns, from 36 to 47. The comment field, already at 39 for the symbol comment,
    // moves by the same 11 to 50.
    s.symbolAbsOperand = true;
    EXPECT_EQ(GetLineFieldStarts(12), std::vector<int>({ 0, 5, 6, 22, 47, 50, 91 }));
    TextLine line = NewClearedLine();
    line.lineType = 19;
    // Tab stops and field kinds are asked for with a line and its flags, while the field starts
    // above are asked for with a bare type.
    line.flags = LineSymbolic | LineSymbolComment;
    EXPECT_EQ(GetLineTabStops(line), std::vector<int>({ 0, 5, 6, 21, 46, 49, 89, 90 }));
    line.flags = LineSymbolic;
    EXPECT_EQ(GetLineFieldKinds(line)[3], 1) << "a symbol is drawn in its own style";
}

TEST(LineTypeTable, CheckLineRunsTheChecksOfTheTypeAsItChanges)
{
    // The checks live in the context's hooks: a context of its own starts
    // without any and takes them along when it goes.
    EngineContext context;
    ScopedEngineContext scope(context);
    // The checks are lambdas without captures, so what they record has to be static. It outlives
    // the test body and is therefore emptied before use.
    static std::vector<int> ran;
    ran.clear();
    // Code 18 turns a symbol line (31) into a symbol comment line (32): the
    // codes behind it come from row 32.
    context.hooks.setLineCheck(16, [](BlockSource*, LineList&, TextLine&, TextLine&, int) { ran.push_back(16); return 1; });
    context.hooks.setLineCheck(17, [](BlockSource*, LineList&, TextLine&, TextLine&, int) { ran.push_back(17); return 1; });
    context.hooks.setLineCheck(18, [](BlockSource*, LineList&, TextLine& l, TextLine&, int) {
        ran.push_back(18);
        l.lineType = LtSymbolComment;
        return 1;
    });
    LineList list;
    TextLine stored = NewClearedLine();
    stored.lineType = LtSymbol;
    TextLine edited = stored;
    // The edited line equals the stored one and the key is 0; CheckLine then reports success
    // without calling a hook.
    EXPECT_EQ(CheckLine(nullptr, list, edited, stored, 0), 1);
    EXPECT_TRUE(ran.empty()) << "an unchanged line left with a cursor key runs no check";
    // The flag makes the edited line differ from the stored one, and it also shows below that a
    // line which passes its checks loses LineUndecodable.
    edited.flags |= LineUndecodable;
    EXPECT_EQ(CheckLine(nullptr, list, edited, stored, kKeyEnter), 1);
    EXPECT_EQ(ran, std::vector<int>({ 16, 17, 18 }));
    EXPECT_EQ(edited.lineType, LtSymbolComment);
    EXPECT_FALSE(edited.flags & LineUndecodable);

    // A failing check stops the list.
    context.hooks.setLineCheck(16, [](BlockSource*, LineList&, TextLine&, TextLine&, int) { return -12; });
    // The run before left the line as a symbol comment, so the type is set back to reach check 16
    // again. The new check 16 records nothing: an empty list afterwards proves that 17 and 18 were
    // not reached, and its -12 comes back unchanged.
    edited.lineType = LtSymbol;
    ran.clear();
    EXPECT_EQ(CheckLine(nullptr, list, edited, stored, kKeyEnter), -12);
    EXPECT_TRUE(ran.empty());

    // An undecodable line has no checks and keeps its flag.
    TextLine word = NewClearedLine();
    word.lineType = LtUndecodable;
    word.flags = LineUndecodable;
    TextLine before = word;
    EXPECT_EQ(CheckLine(nullptr, list, word, before, kKeyEnter), 1);
    EXPECT_TRUE(word.flags & LineUndecodable);
}

TEST(Formatter, SymbolAndAbsoluteOperandMovesCommentAndDepth)
{
    test::S5Engine engine;
    EngineSettings& s = engine.context().settings;
    MemoryProgram program;
    program.addSymbol("E 1.0", "START", "Taster Start");
    TextLine line = statementLine(19, "U E 1.0", "mein Kommentar");
    line.depth = 3;
    FormatStatementLine(line, &program);
    EXPECT_EQ(field(line, 36, 38), "03");
    EXPECT_EQ(field(line, 47, 91), "mein Kommentar");

    s.symbolicDisplay = true;
    s.symbolAbsOperand = true;
    RefreshLineList(nullptr, &program);
    // The second pass formats a line that is already shifted. LineShifted marks that state; moving
    // the comment again would put it at 69 instead of 58.
    for (int pass = 0; pass < 2; ++pass) {
        FormatStatementLine(line, &program);
        EXPECT_EQ(field(line, 6, 22), "U    E   1.0") << pass;
        EXPECT_EQ(field(line, 22, 36), "-START") << pass;
        EXPECT_EQ(field(line, 47, 49), "03") << "the depth stands 11 columns behind the statement end";
        EXPECT_EQ(field(line, 58, 91), "mein Kommentar") << pass;
        EXPECT_TRUE(line.flags & LineShifted);
    }
    // Only the absolute operand is assembled.
    EXPECT_EQ(AssembleLine(line, &program), 1);
    EXPECT_EQ(line.code[0], 0xC0);

    // Switching both settings off has to undo the shift once: the depth returns from 47 to 36 and
    // the comment from 58 to 47, and the second pass leaves them there.
    s.symbolAbsOperand = false;
    s.symbolicDisplay = false;
    for (int pass = 0; pass < 2; ++pass) {
        FormatStatementLine(line, &program);
        EXPECT_EQ(field(line, 6, 36), "U    E   1.0") << pass;
        EXPECT_EQ(field(line, 36, 47), "03") << pass;
        EXPECT_EQ(field(line, 47, 91), "mein Kommentar") << pass;
        EXPECT_FALSE(line.flags & LineShifted);
    }

    // The symbol's comment covers the line's own comment from column 39. The own text must survive
    // while it is hidden, since the next formatting brings it back at 47, which is eight blanks
    // behind 39.
    s.symbolComment = true;
    FormatStatementLine(line, &program);
    EXPECT_EQ(field(line, 39, 91), "Taster Start");
    s.symbolComment = false;
    FormatStatementLine(line, &program);
    EXPECT_EQ(field(line, 39, 91), "        mein Kommentar");

    // E 2.0 has no symbol. The settings only ask for symbols; the line's flags tell whether one is
    // shown, and without one the operand stays absolute and the own comment stays in place.
    TextLine plain = statementLine(19, "U E 2.0", "ohne Symbol");
    s.symbolicDisplay = true;
    s.symbolComment = true;
    FormatStatementLine(plain, &program);
    EXPECT_EQ(field(plain, 6, 36), "U    E   2.0");
    EXPECT_EQ(field(plain, 47, 91), "ohne Symbol");
    EXPECT_FALSE(plain.flags & (LineSymbolic | LineSymbolComment));
}

TEST(Formatter, HeadersDeclarationsAndLabels)
{
    test::S5Engine engine;
    LineList list;
    for (int n = 1; n <= 5; ++n) {
        TextLine* h = AddNewLineTail(list);
        h->lineType = LtPbNetwork;
        h->network = uint16_t(n);
    }
    // The 2 in the header text comes from the line's network number and the 5 from the headers in
    // the list, so a header is formatted together with its list.
    FormatLineList(list, nullptr, keyOf(4, 1));
    EXPECT_EQ(field(*std::next(list.begin()), 0, 29), "Netzwerk 2 von 5");
    EXPECT_EQ(field(list.front(), 65, 75), "BIB") << "no library number without flag 0x02";
    list.front().libFlags = 0x02;
    // The number is printed with five digits: 7 becomes 00007, and the text fills columns 65 to
    // 74.
    list.front().libNumber[2] = 7;
    FormatLine(list, list.front(), MakeFormatContext(nullptr, keyOf(4, 1)));
    EXPECT_EQ(field(list.front(), 65, 75), "BIB  00007");

    TextLine d = NewClearedLine();
    d.lineType = LtFbParamD;
    d.kind = 4;
    d.paramType = 0x03; // no data type
    PutText(d, 6, "WERT");
    FormatLine(list, d, MakeFormatContext(nullptr, keyOf(8, 1)));
    EXPECT_EQ(field(d, 0, 57), "BEZ  :WERT      E/A/D/B/T/Z: D  KM/KH/KY/KC/KF/KT/KZ/KG:");
    // The helper field() drops blanks at the end, so the empty data type is compared in the raw
    // text.
    EXPECT_EQ(std::string(d.text + 57, 3), "   ");

    TextLine jump = NewClearedLine();
    jump.lineType = LtFbJump;
    PutText(jump, 6, "SPA  =ABCD");
    FormatLine(list, jump, MakeFormatContext(nullptr, keyOf(8, 1)));
    EXPECT_EQ(field(jump, 0, 20), "     :SPA  =ABCD") << "a jump line keeps its text";

    // The format comes from a text, and %s would take a number for a pointer. Such a format is not
    // used, and the plain pair is returned. Widths, left alignment and %% are honoured: 1 and 2
    // give "  1" and "2  " in the next case.
    EXPECT_EQ(FormatTwoNumbers("%s kaputt %u", 1, 2), "1/2") << "a text with foreign conversions falls back";
    EXPECT_EQ(FormatTwoNumbers("N%3u/%-3u|100%%", 1, 2), "N  1/2  |100%");
}

TEST(Networks, HeadersNumbersAndDepths)
{
    test::S5Engine engine;
    LineList list;
    for (const char* s : { "U E 1.0", "***", "U(", "O E 1.1", ")", "***", "BE" }) {
        list.push_back(statementLine(19, s));
    }
    // Addresses count code words and must stand before the split, because the headers take theirs
    // from the statements. Each statement here has one word, so the networks begin at 0, 2 and 6.
    uint16_t address = 0;
    for (TextLine& l : list) {
        l.address = address;
        address = uint16_t(address + l.codeLength);
    }
    ASSERT_EQ(SplitIntoNetworks(19, list), 1);
    // Network and address are packed into one number: 202 is network 2 at address 2.
    std::vector<int> headers;
    for (const TextLine& l : list)
        if (IsNetworkLineType(l.lineType))
            headers.push_back(l.network * 100 + l.address);
    EXPECT_EQ(headers, std::vector<int>({ 100, 202, 306 }));
    std::vector<int> depths;
    for (const TextLine& l : list)
        if (!IsNetworkLineType(l.lineType))
            depths.push_back(l.depth);
    // The depth is the nesting before the statement takes effect: U( still stands at 0, the O
    // inside at 1, and the closing bracket also at 1.
    EXPECT_EQ(depths, std::vector<int>({ 0, 0, 0, 1, 1, 0, 0 }));
    for (const TextLine& l : list)
        EXPECT_EQ(l.graphicMark, 0) << "statement list mode marks nothing";

    // An edited network end gets its header from NumberNetworks.
    auto first = std::next(list.begin());
    // The line behind the first header is U E 1.0. Marked as a network end, it is followed by a
    // new header with number 2; the iterator is used again after that insertion.
    first->stmtFlags &= uint16_t(~StmtNetworkEnd);
    TextLine* end = &*first;
    end->stmtFlags |= StmtNetworkEnd;
    const size_t before = list.size();
    ASSERT_EQ(NumberNetworks(end, list), 1);
    EXPECT_EQ(list.size(), before + 1);
    EXPECT_EQ(std::next(first)->network, 2);

    // The numbers of all lines are kept, headers and statements alike, so the comparison would
    // also notice a line added or removed.
    std::vector<int> numbers;
    for (const TextLine& l : list)
        numbers.push_back(l.network);
    PrepareNetworkForGraphic(list);
    std::vector<int> after;
    for (const TextLine& l : list)
        after.push_back(l.network);
    EXPECT_EQ(numbers, after) << "preparing for the graphic editor keeps the network numbers";

    // A network inserted behind the first network's end shifts the block's
    // documentation from that network on, through the program; removing it
    // shifts back.
    test::MemoryProgram program;
    BlockKey key;
    key.type = 16;
    key.number = 3;
    auto endOfFirst = std::find_if(list.begin(), list.end(),
        [](const TextLine& l) { return (l.stmtFlags & StmtNetworkEnd) != 0; });
    ASSERT_NE(endOfFirst, list.end());
    const int network = endOfFirst->network;
    ShiftDocNetworksAfterInsert(list, endOfFirst, &program, key);
    ShiftDocNetworksAfterDelete(list, endOfFirst, &program, key);
    using Shift = std::array<int, 3>;
    // Each entry holds the block number, the network of the end line and the direction, so
    // insertion and deletion at the same place cancel out.
    EXPECT_EQ(program.documentationShifts, std::vector<Shift>({ Shift { 3, network, +1 }, Shift { 3, network, -1 } }));
    ShiftDocNetworksAfterInsert(list, endOfFirst, nullptr, key); // without a program only the list changes
}

TEST(LineAssembly, CallsChangeTheLineTypeAndNeedTheirBlock)
{
    test::S5Engine engine;
    MemoryProgram program;
    // FB 5 is the one block in the program: the call of FB 5 finds it, the call of FB 9 further
    // down does not.
    program.put(8, 5, s5Image(8, 5, { 0x2D, 0x05, 'F', 'B', ' ', ' ', ' ', ' ', ' ', ' ', 0x65, 0x00 }));
    TextLine line = NewClearedLine();
    line.lineType = LtPbStatement;
    PutText(line, 6, "SPA FB 5");
    EXPECT_EQ(AssembleLine(line, &program), 1);
    EXPECT_EQ(line.lineType, 21);
    // The statement columns are blanked before new text goes in, so that nothing of the former
    // call can be assembled along with it.
    BlankColumns(line, 6, 36);
    PutText(line, 6, "U E 1.0");
    EXPECT_EQ(AssembleLine(line, &program), 1);
    EXPECT_EQ(line.lineType, 24);

    struct Status : EngineUi
    {
        void setStatusText(const std::string& t) override { text = t; }
        std::string text;
    } ui;
    engine.context().setUi(&ui);
    BlankColumns(line, 6, 36);
    PutText(line, 6, "SPA FB 9");
    {
        // Messages are switched on for this one call, and the scope restores the former setting.
        // The -6 is the negative column where the statement starts.
        ScopedSwitch<bool> interactive(engine.context().lineCheckMessages, true);
        EXPECT_EQ(AssembleLine(line, &program), -6);
    }
    EXPECT_EQ(line.lineType, 24) << "a call of a missing block keeps the line type";
    // The code is written although the call fails, so a caller has to go by the return value and
    // not by the code bytes.
    EXPECT_EQ(line.code[0], 0x3D) << "and the new code";
    EXPECT_NE(ui.text.find("FB   009"), std::string::npos) << ui.text;
    // ui is destroyed before engine, being declared after it; the context must let go of the
    // pointer first.
    engine.context().setUi(nullptr);

    BlankColumns(line, 6, 36);
    PutText(line, 6, "L MB 300");
    // In the typed text the number 300 starts at offset 5, and the statement starts at column 6,
    // which gives -11.
    EXPECT_EQ(AssembleLine(line, &program), -(6 + 5)) << "the column of the error in the line";
    EXPECT_EQ(engine.context().asmErrorId, MsgOperandRange);
}

TEST(LineTypeTable, TypedCharactersAndLeftFieldsRunTheFieldChecks)
{
    EngineContext context;
    ScopedEngineContext scope(context);
    // Character checks and line checks are separate tables, so code 4 can have one entry in each:
    // this one judges a typed character, the one below judges the field when it is left.
    context.hooks.setCharacterCheck(4, [](TextLine&, int, int c) { return c == 'x' ? 0 : 1; });
    static int leftChecks = 0;
    leftChecks = 0;
    context.hooks.setLineCheck(4, [](BlockSource*, LineList&, TextLine&, TextLine&, int) {
        ++leftChecks;
        return -3;
    });
    TextLine line = NewClearedLine();
    line.lineType = LtDbLine; // field 3: the data format, check code 4
    EXPECT_EQ(CheckFieldCharacter(line, 3, 'x'), 0);
    EXPECT_EQ(CheckFieldCharacter(line, 3, 'K'), 1);
    EXPECT_EQ(CheckFieldCharacter(line, 3, kKeyBackspace), 1) << "erasing needs no check";
    EXPECT_EQ(CheckFieldCharacter(line, 1, 'x'), 1) << "a field without a check";
    LineList list;
    TextLine stored = line;
    // The result of the installed check is passed on unchanged, here -3.
    EXPECT_EQ(CheckLeftField(nullptr, list, line, stored, 3), -3);
    EXPECT_EQ(CheckLeftField(nullptr, list, line, stored, 5), -FieldStart(LtDbLine, 2))
        << "code 5 has no check installed here: the engine's own value check refuses the blank value";
    // One call in all: typing characters did not run the line check, and leaving field 5 did not
    // run the check of code 4.
    EXPECT_EQ(leftChecks, 1);
    line.lineType = LtObStatement; // no field checks on statement lines
    EXPECT_EQ(CheckFieldCharacter(line, 2, 'x'), 1);
}
