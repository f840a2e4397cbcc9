// The S7 line checks (declarations, labels, call parameters) and the
// block-level checks, each as a table of typed lines with its result.

#include "S7TestSupport.h"

#include "stl/BlockChecks.h"
#include "stl/LineEdits.h"
#include "stl/S7Messages.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::stl;
using namespace tarlon::stl::test;

namespace {

// The messages the engine shows.
class S7RecordingUi : public EngineUi
{
public:
    // Keeps what the engine reports instead of showing it. The entries pile up in order, so a test
    // that checks several cases clears the list before each one to be able to expect exactly one
    // message.
    void reportError(uint32_t id, const std::string& argument) override { messages.push_back({ id, argument }); }
    std::vector<std::pair<uint32_t, std::string>> messages;
};

// Fixture for all the checks below: it hooks the recording UI into the engine context, so a
// refused line or block can be judged by its message as well as by the result.
class S7Checks : public S7BlockTest
{
protected:
    S7Checks() { engine.context().setUi(&ui); }
    // The member ui is destroyed before the base class part, so the context has to let go of the
    // pointer here or it would be left dangling.
    ~S7Checks() override { engine.context().setUi(nullptr); }

    // A declaration line of the FB layout (section, name, type, value) or,
    // with section null, of the OB and DB layout.
    static TextLine declaration(const char* section, const char* type, const char* value)
    {
        // The section decides the layout, and the layout decides the columns: all fields are
        // placed through the column functions of this line type, so the helper holds no column
        // numbers of its own.
        const int t = section ? LtS7DeclFb : LtS7DeclObDb;
        TextLine line = NewClearedLine();
        line.lineType = t;
        if (section)
            PutText(line, FieldStart(t, 1), section);
        PutText(line, DeclNameCol(t), "v");
        PutText(line, DeclTypeCol(t), type);
        PutText(line, DeclValueCol(t), value);
        return line;
    }

    S7RecordingUi ui;
};

} // namespace

// Each row is typed into a fresh line and checked. A result of 1 accepts the line; a refusal is
// the negative column of the field at fault, which tells a bad section, type and value apart.
TEST_F(S7Checks, DeclarationLinesTakeTheirSectionTypeAndStartValueWithinRange)
{
    const int fbType = DeclTypeCol(LtS7DeclFb);
    const int fbValue = DeclValueCol(LtS7DeclFb);
    struct Case
    {
        const char* section; // null: a DB line
        const char* type;
        const char* value;
        int result;
        std::vector<uint8_t> code; // the start value as the value area holds it
    };
    // Numbers are stored high byte first: 17 gives 00 11, and -70000 gives FF FE EE 90. A DATE
    // counts days from 1990-01-01, so 1993-01-01 is 365 + 365 + 366 = 1096, or 04 48. A STRING
    // starts with its declared and its actual length, then the characters. S5TIME ends at
    // 2H46M30S, so 2H47M is out of range.
    const Case cases[] = {
        { "IN", "INT", "17", 1, { 0x00, 0x11 } },
        { "IN", "INT", "-32768", 1, { 0x80, 0x00 } },
        { "IN", "INT", "70000", -fbValue, {} }, // not truncated
        { "IN", "INT", "12x", -fbValue, {} },
        { "IN", "BYTE", "255", 1, { 0xFF } },
        { "IN", "BYTE", "300", -fbValue, {} }, // not 44
        { "IN", "WORD", "W#16#FFFF", 1, { 0xFF, 0xFF } },
        { "IN", "WORD", "w#16#ffff", 1, { 0xFF, 0xFF } },
        { "IN", "WORD", "16", 1, { 0x00, 0x10 } },
        { "IN", "WORD", "W#16#10000", -fbValue, {} },
        { "IN", "DINT", "-70000", 1, { 0xFF, 0xFE, 0xEE, 0x90 } },
        { "IN", "DWORD", "DW#16#FFFFFFFF", 1, { 0xFF, 0xFF, 0xFF, 0xFF } },
        { "IN", "REAL", "1.5", 1, { 0x3F, 0xC0, 0x00, 0x00 } },
        { "IN", "REAL", "1e99", -fbValue, {} },
        { "IN", "BOOL", "true", 1, { 0x01 } },
        { "IN", "BOOL", "maybe", -fbValue, {} },
        { "IN", "CHAR", "'A", 1, { 0x41 } },
        { "IN", "DATE", "1993-01-01", 1, { 0x04, 0x48 } },
        { "IN", "DATE", "1993-02-30", -fbValue, {} },
        { "IN", "TIME_OF_DAY", "25:00:00.000", -fbValue, {} },
        { "IN", "S5TIME", "2H47M", -fbValue, {} },
        { "IN", "STRING[4]", "'abcd'", 1, { 4, 4, 'a', 'b', 'c', 'd' } },
        { "IN", "STRING[4]", "'abcde'", -fbValue, {} }, // longer than declared
        { "IN", "POINTER", "", 1, {} },
        { "IN", "COUNTER", "5", -fbValue, {} }, // no start value for this type
        { "RET_VAL", "INT", "", 1, {} }, // the return value can be typed
        { "INOUT", "INT", "", 1, {} }, // the longest section word it begins with: IN
        { "XYZ", "INT", "", -FieldStart(LtS7DeclFb, 1), {} },
        { "IN", "FOO", "", -fbType, {} },
        { nullptr, "INT", "3", 1, { 0x00, 0x03 } },
        { nullptr, "POINTER", "", -DeclTypeCol(LtS7DeclObDb), {} }, // no pointer in a DB
        { nullptr, "ANY", "", -DeclTypeCol(LtS7DeclObDb), {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section ? c.section : "DB") + " " + c.type + " " + c.value);
        TextLine line = declaration(c.section, c.type, c.value);
        // DB and OB lines share one line type, so the second argument has to tell them apart. Here
        // a row without a section counts as a DB line; the temp case at the end of the test passes
        // false for the same layout.
        EXPECT_EQ(CheckDeclarationLine(line, c.section == nullptr, &program), c.result);
        // Accepted rows without a start value have an empty code list. They are checked by their
        // result alone, as there are no value bytes to compare.
        if (c.result == 1 && !c.code.empty()) {
            EXPECT_EQ(std::vector<uint8_t>(line.code, line.code + c.code.size()), c.code);
            EXPECT_TRUE(line.kind & kKindHasValue);
        }
    }
    // The table looks at value bytes only. These three lines check what else an accepted
    // declaration fills in: parameter type, length and section.
    TextLine pointer = declaration("IN", "POINTER", "");
    ASSERT_EQ(CheckDeclarationLine(pointer, false), 1);
    EXPECT_EQ(pointer.paramType, S7Pointer);
    EXPECT_EQ(pointer.codeLength, 4);
    TextLine ret = declaration("RET_VAL", "INT", "");
    ASSERT_EQ(CheckDeclarationLine(ret, false), 1);
    // The low three bits of kind hold the section. They are masked out because kind also carries
    // flags such as kKindHasValue.
    EXPECT_EQ(ret.kind & 7, SectionReturn);
    TextLine temp = declaration(nullptr, "WORD", "");
    ASSERT_EQ(CheckDeclarationLine(temp, false), 1);
    EXPECT_EQ(temp.kind & 7, SectionTemp) << "an OB's declarations are temporary";
}

// CheckLabelField gets the edited copy and the stored line it came from. The stored line is part
// of the list, so the search must not take it for a second user of the label.
TEST_F(S7Checks, ALabelUsedByAnotherLineIsRefusedUnlessPasted)
{
    LineList list;
    TextLine* other = AddNewLineTail(list);
    other->lineType = LtS7Statement;
    std::memcpy(other->label, "M001", 4);
    TextLine* stored = AddNewLineTail(list);
    stored->lineType = LtS7Statement;
    PutText(*stored, 0, "M002 :L    MW  10");

    // The edit is made on a copy, so the stored line keeps its text M002 and can serve every case
    // of this test.
    TextLine edited = *stored;
    PutText(edited, 0, "M001");
    EXPECT_EQ(CheckLabelField(list, edited, *stored), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].first, uint32_t(MsgDuplicateLabel));
    {
        // Duplicates are accepted while this switch is set, and it falls back at the end of the
        // block. The label is then taken over with a mark, which leaves the decision to
        // CheckBlockLines.
        ScopedSwitch<bool> pasting(engine.context().allowDuplicateLabels, true);
        EXPECT_EQ(CheckLabelField(list, edited, *stored), 1);
        EXPECT_EQ(std::string(edited.label, 4), "M001");
        EXPECT_EQ(edited.libNumber[0], 1) << "marked for the block check";
    }
    // Four blanks over the label field remove the label: the check succeeds and leaves the label
    // empty.
    TextLine blank = *stored;
    PutText(blank, 0, "    ");
    EXPECT_EQ(CheckLabelField(list, blank, *stored), 1);
    EXPECT_EQ(blank.label[0], 0);

    // "//" over the first two characters makes a comment line that still
    // shows the whole statement.
    TextLine commented = *stored;
    PutText(commented, 0, "//");
    // The two slashes have overwritten "M0" in the edited line, so the full label in the expected
    // text can only come from the stored line.
    EXPECT_EQ(CheckLabelField(list, commented, *stored), 1);
    EXPECT_EQ(commented.lineType, LtS7Comment);
    EXPECT_EQ(field(commented, 0, 40), "// M002 :L    MW  10");
}

// The kind of the parameter line selects the form of the result: with 0x81 the operand becomes a
// four-byte pointer, with 0x01 a statement that loads or sets the value.
TEST_F(S7Checks, CallParameterOperandsBecomePointersOrStatements)
{
    struct Case
    {
        int kind;
        int type;
        const char* actual;
        int result;
        std::vector<uint8_t> code;
        const char* shown;
    };
    // A pointer is an area byte followed by the bit address, which is byte times 8 plus bit: E 1.3
    // gives 11 (0B), DBX 2.1 gives 17 (11) and DID 4 gives 32 (20). A timer has its number in the
    // first two bytes instead. Refusals are -31 because the operand is typed at column 31; E 1.9
    // fails as a byte has bits 0 to 7.
    const Case cases[] = {
        { 0x81, S7Word, "MW 10", 1, { 0x83, 0x00, 0x00, 0x50 }, "MW 10" }, // bit address 80
        { 0x81, S7Word, "MB 10", -31, {}, "" }, // a byte is no word
        { 0x81, S7Bool, "E 1.3", 1, { 0x81, 0x00, 0x00, 0x0B }, "E 1.3" },
        { 0x81, S7Bool, "DBX 2.1", 1, { 0x84, 0x00, 0x00, 0x11 }, "DBX 2.1" },
        { 0x81, S7Bool, "E 1.9", -31, {}, "" },
        { 0x81, S7Dword, "DID 4", 1, { 0x85, 0x00, 0x00, 0x20 }, "DID 4" },
        { 0x81, S7Timer, "T 5", 1, { 0x00, 0x05, 0x00, 0x00 }, "T 5" },
        { 0x81, S7Int, "5", 1, { 0x87, 0xFF, 0xFF, 0xF8 }, "5" }, // a constant goes through the local data
        { 0x01, S7Bool, "true", 1, { 0x68, 0x1D }, "TRUE" }, // SET
        { 0x01, S7Bool, "FALSE", 1, { 0x68, 0x1C }, "FALSE" }, // CLR
        { 0x01, S7Int, "MW 12", 1, { 0x12, 0x0C }, "MW 12" },
        { 0x01, S7DateAndTime, "MD 2", -31, {}, "" }, // no statement form
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actual);
        TextLine line = NewClearedLine();
        line.lineType = LtS7CallParam;
        line.kind = uint8_t(c.kind);
        line.paramType = uint8_t(c.type);
        // Set beforehand so that the last check of the loop means something: an accepted operand
        // must clear the flag. A parameter line that still carries it is refused by the block
        // check, as ACallParameterWithoutActualOperandIsIncomplete shows.
        line.flags = LineFirstFlag;
        PutText(line, 0, "p");
        PutText(line, 31, c.actual);
        EXPECT_EQ(CheckS7CallParamLine(&program, line), c.result);
        if (c.result != 1)
            continue;
        EXPECT_EQ(std::vector<uint8_t>(line.code, line.code + c.code.size()), c.code);
        // The operand is written back in its standard form, so a typed "true" has to read "TRUE"
        // afterwards.
        EXPECT_EQ(field(line, 31, 49), c.shown);
        EXPECT_FALSE(line.flags & LineFirstFlag);
    }
}

// Every faulty list must give result 0, one message and the index of the line. More than one
// message would mean that the check went on after the first fault.
TEST_F(S7Checks, BlockChecksStopAtTheFirstFaultWithItsMessageAndPlace)
{
    struct Case
    {
        const char* what;
        uint8_t type;
        std::vector<Row> rows;
        uint32_t message; // 0: passes
        int line; // index of the faulty line
        bool quiet;
    };
    // The line index counts from the start of the built list, which has one line ahead of the
    // rows, so the first row is index 1. An open bracket is reported where its network ends: at
    // BLD 255 (index 3) in the third case, and at BE when no other network follows.
    const std::vector<Case> cases = {
        { "passes", 244, { { 'N', "" }, { 'S', "", "L    MW 10", "" }, { 'S', "", "BE", "" } }, 0, 0, false },
        { "no block end", 16, { { 'N', "" }, { 'S', "", "L    MW 10", "" } }, MsgNoBlockEnd, 2, false },
        { "open bracket at the network end", 244,
            { { 'N', "" }, { 'S', "", "U(", "" }, { 'S', "", "BLD 255", "" }, { 'N', "" }, { 'S', "", "BE", "" } },
            MsgBracketsOpen, 3, false },
        { "open bracket at the end", 8, { { 'N', "" }, { 'S', "", "U(", "" }, { 'S', "", "BE", "" } }, MsgBracketsOpen, 3,
            false },
        { "closed bracket", 8, { { 'N', "" }, { 'S', "", "U(", "" }, { 'S', "", ")", "" }, { 'S', "", "BE", "" } }, 0, 0,
            false },
        { "a data block has only the length check", 1, { { 'D', "", "a", "INT", "", "" } }, 0, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.messages.clear();
        const BlockKey key = keyOf(c.type, 1);
        LineList lines = buildList(key, c.rows, &program);
        // Starts with a value that no case expects, so a fault that leaves the position unwritten
        // cannot pass.
        uint32_t position = 0xFFFFFFFF;
        const int result = CheckBlockLines(lines, key, c.quiet, position);
        EXPECT_EQ(result, c.message == 0 ? 1 : 0);
        if (c.message == 0)
            continue;
        // The upper 16 bits of the position are the line index, the lower ones the column, as
        // MakeErrorPosition packs them.
        EXPECT_EQ(position >> 16, uint32_t(c.line));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].first, c.message);
    }
}

// Three stages on one list: a label that resolves, one that does not exist, and a target label
// that occurs twice with one of the two marked as pasted.
TEST_F(S7Checks, JumpLabelsResolveAndTheirDistancesAreWritten)
{
    const BlockKey key = keyOf(244, 1);
    LineList lines = buildList(key,
        { { 'N', "" }, { 'S', "", "SPA  1", "" }, { 'S', "", "L    MW 10", "" }, { 'S', "DA", "T    MW 12", "" },
            { 'S', "", "BE", "" } },
        &program);
    auto jump = std::next(lines.begin(), 2);
    // The row was built as a plain SPA statement. It is turned into a jump line by hand, with '#'
    // and the label padded to four characters as its operand.
    jump->lineType = LtFbJump;
    PutText(*jump, GetOperandCol(LtFbJump), "#DA  ");
    uint32_t position = 0;
    ASSERT_EQ(CheckBlockLines(lines, key, true, position), 1);
    // SPA at word 0, T MW 12 at word 3: distance 3.
    EXPECT_EQ(jump->code[2], 0x00);
    // The distance counts words from the jump itself, not from the statement behind it. SPA takes
    // words 0 and 1 and the load word 2, so DA stands at word 3. It is stored in bytes 2 and 3,
    // high byte first.
    EXPECT_EQ(jump->code[3], 0x03);

    PutText(*jump, GetOperandCol(LtFbJump), "#NONE");
    EXPECT_EQ(CheckBlockLines(lines, key, true, position), 0);
    // The position leads to the operand of the jump, not to the start of its line.
    EXPECT_EQ(position, MakeErrorPosition(2, GetOperandCol(LtFbJump)));
    ASSERT_EQ(ui.messages.size(), 1u) << "shown even in quiet mode";
    EXPECT_EQ(ui.messages[0].first, uint32_t(MsgLabelNotFound));

    // A pasted duplicate label.
    PutText(*jump, GetOperandCol(LtFbJump), "#DA  ");
    auto load = std::next(jump);
    std::memcpy(load->label, "DA  ", 4);
    // The same mark that CheckLabelField leaves on a pasted duplicate. The block check refuses a
    // twin because of this mark; two equal labels without it pass, as the next test shows.
    load->libNumber[0] = 1;
    ui.messages.clear();
    EXPECT_EQ(CheckBlockLines(lines, key, false, position), 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].first, uint32_t(MsgDuplicateLabelBlock));
}

// Two lines with one label: a jump goes to the first of them, and the
// pasted one (marked) is found whether it stands before or behind its twin.
TEST_F(S7Checks, TwinLabelsSendAJumpToTheFirstAndTheMarkedTwinIsFound)
{
    const BlockKey key = keyOf(244, 1);
    struct Case
    {
        const char* what;
        int marked; // the line marked as pasted, 0 for none
        uint32_t message;
        uint8_t distance; // SPA at word 0 to the first DA
    };
    // SPA fills words 0 and 1, so the first DA is at word 2 and the second at word 4; a distance
    // of 2 proves that the first one was taken. A mark on a line without a label is no fault,
    // since there is nothing to be a duplicate of.
    const Case cases[] = {
        { "no line marked: the first twin is the target", 0, 0, 2 },
        { "the first twin marked", 3, MsgDuplicateLabelBlock, 0 },
        { "the second twin marked", 5, MsgDuplicateLabelBlock, 0 },
        { "the line without a label marked", 4, 0, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui.messages.clear();
        // Built anew for each case, because the mark and the jump line change the list.
        LineList lines = buildList(key,
            { { 'N', "" }, { 'S', "", "SPA  1", "" }, { 'S', "DA", "L    MW 10", "" }, { 'S', "", "L    MW 12", "" },
                { 'S', "DA", "T    MW 14", "" }, { 'S', "", "BE", "" } },
            &program);
        auto jump = std::next(lines.begin(), 2);
        jump->lineType = LtFbJump;
        PutText(*jump, GetOperandCol(LtFbJump), "#DA  ");
        if (c.marked)
            std::next(lines.begin(), c.marked)->libNumber[0] = 1;
        uint32_t position = 0;
        const int result = CheckBlockLines(lines, key, false, position);
        EXPECT_EQ(result, c.message == 0 ? 1 : 0);
        if (c.message) {
            // The fault is placed on the marked line, whichever of the two comes first, and not on
            // its twin.
            EXPECT_EQ(position >> 16, uint32_t(c.marked));
            ASSERT_EQ(ui.messages.size(), 1u);
            EXPECT_EQ(ui.messages[0].first, c.message);
        } else {
            EXPECT_EQ(jump->code[3], c.distance);
        }
    }
}

// A jump to a label typed on a statement line ("SPA #DA") becomes a jump
// line; the statement check refused it, as no S7 statement has '#' for an
// operand.
TEST_F(S7Checks, AJumpToALabelTypedOnAStatementLineBecomesAJumpLine)
{
    const BlockKey key = keyOf(244, 1);
    LineList lines = buildList(key,
        { { 'N', "" }, { 'S', "", "L    MW 10", "" }, { 'S', "DA", "T    MW 12", "" }, { 'S', "", "L    MW 14", "" },
            { 'S', "", "BE", "" } },
        &program);
    TextLine& typed = *std::next(lines.begin(), 4); // L MW 14
    TextLine edited = typed;
    // PutText replaces just the columns it writes, so the old statement is blanked first;
    // otherwise the end of a longer one could remain behind the new operand.
    BlankColumns(edited, GetOpCol(LtS7Statement), GetStatementEndCol(LtS7Statement));
    PutText(edited, GetOpCol(LtS7Statement), "SPA  #DA");
    ASSERT_EQ(CheckLine(&program, lines, edited, typed, 0), 1);
    EXPECT_EQ(edited.lineType, LtFbJump);
    // CheckLine has changed the copy only. Storing it back puts the jump line into the list that
    // the block check reads.
    typed = edited;
    // The jump takes two words where the load took one, so what follows has moved. The list is
    // renumbered before distances are worked out from it.
    RenumberS7Lines(lines, true);
    uint32_t position = 0;
    ASSERT_EQ(CheckBlockLines(lines, key, true, position), 1);
    // SPA at word 2, T MW 12 at word 1: one word back.
    EXPECT_EQ(typed.code[2], 0xFF);
    EXPECT_EQ(typed.code[3], 0xFF);
}

TEST_F(S7Checks, ACallParameterWithoutActualOperandIsIncomplete)
{
    const BlockKey key = keyOf(244, 1);
    LineList lines = buildList(key, { { 'N', "" }, { 'S', "", "L    MW 10", "" }, { 'S', "", "BE", "" } }, &program);
    // Goes in behind the load at index 2 and so stands at index 3, the line the fault is expected
    // on.
    TextLine* param = InsertNewLineAfter(lines, std::next(lines.begin(), 2));
    param->lineType = LtS7CallParam;
    param->flags = LineFirstFlag;
    uint32_t position = 0;
    EXPECT_EQ(CheckBlockLines(lines, key, false, position), 0);
    EXPECT_EQ(position >> 16, 3u);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].first, uint32_t(MsgCallParamIncomplete));
}

// Typing a comment behind a call must not have its statement assembled into something else: the
// line type and the call record have to survive the commit.
TEST_F(S7Checks, ACallLineCommittedUnchangedStaysAsItIs)
{
    program.put(8, 2, mc7Image(8, 2, { 0x65, 0x00 }, { 5, 1 }, {}, { 2 }, {}, 2));
    program.put(1, 5, mc7Image(1, 5, { 0, 0 }, { 0x11, 0x04, 0x01, 5, 1 }, {}, {}, {}, 0));
    const BlockKey key = keyOf(244, 1);
    LineList lines = buildList(key, { { 'N', "" }, { 'B', "3", "2", "5" }, { 'P', "x", "1", "5", "MW 10", "0" }, { 'S', "", "BE", "" } },
        &program);
    TextLine& call = *std::next(lines.begin(), 2);
    // Without a real call line to start from, the comparison at the end would prove nothing, so
    // the test stops here if the list was built differently.
    ASSERT_EQ(call.lineType, LtS7Call);
    TextLine edited = call;
    // The text goes into the comment column, so the statement columns of the copy still equal
    // those of the stored line.
    PutText(edited, GetCommentCol(LtS7Call), "a comment typed behind it");
    EXPECT_GT(CheckLine(&program, lines, edited, call, 13), 0);
    EXPECT_EQ(edited.lineType, LtS7Call);
    // Ten bytes are the whole call record, five words, with both block numbers in it.
    EXPECT_EQ(std::vector<uint8_t>(edited.code, edited.code + 10), std::vector<uint8_t>(call.code, call.code + 10));
}

// Checks both directions: a call record is shown as text with padded numbers, and text typed with
// single blanks becomes a call record.
TEST_F(S7Checks, ACallLineShowsAndTakesItsCall)
{
    program.put(8, 2, mc7Image(8, 2, { 0x65, 0x00 }, { 5, 1 }, {}, { 2 }, {}, 2));
    program.put(1, 5, mc7Image(1, 5, { 0, 0 }, { 0x11, 0x04, 0x01, 5, 1 }, {}, {}, {}, 0));
    const BlockKey key = keyOf(244, 1);
    LineList lines = buildList(key, { { 'N', "" }, { 'B', "3", "2", "5" }, { 'S', "", "BE", "" } }, &program);
    const TextLine& call = *std::next(lines.begin(), 2);
    EXPECT_EQ(field(call, GetOpCol(LtS7Call), GetStatementEndCol(LtS7Call)), "CALL FB     2, DB     5");
    // Typed, the CALL assembles into its record and is a call line.
    TextLine typed = NewClearedLine();
    typed.lineType = LtS7Statement;
    PutText(typed, GetOpCol(LtS7Statement), "CALL FB 2, DB 5");
    // The line goes in as a statement; assembling it also changes its type to a call line.
    ASSERT_EQ(AssembleLine(typed, &program), 1);
    EXPECT_EQ(typed.lineType, LtS7Call);
    EXPECT_EQ(GetCalledBlockKey(typed).type, 8);
    EXPECT_EQ(GetCalledBlockKey(typed).number, 2);
    // The instance DB number is in bytes 4 and 5 of the record, high byte first.
    EXPECT_EQ(typed.code[4] << 8 | typed.code[5], 5);
}

// A call of a block with an ARRAY parameter got a parameter line for the
// array's element line too, and the call one pointer more than the block
// takes; each parameter gets one line.
TEST_F(S7Checks, ACallGetsOneParameterLinePerParameter)
{
    // The interface has three type entries for two parameters: the array with one dimension from 1
    // to 3, its INT element, and then x. The element entry must not become a parameter line.
    program.put(244, 7,
        mc7Image(244, 7, { 0x65, 0x00 }, { S7Array, SectionIn, 1, 0x01, 0x00, 0x03, 0x00, S7Int, SectionIn, S7Int, SectionIn },
            {}, { 2 }, {}, 0));
    // The parameter names come from this text, as the interface bytes above hold types and
    // sections only.
    program.put(245, 7,
        documentationImage(245, 7, "\r\nVAR_INPUT\r\n  arr : ARRAY [1..3] OF INT ;\t\r\n  x : INT ;\t\r\nEND_VAR\r\n"));
    const BlockKey key = keyOf(244, 1);
    LineList lines = buildList(key, { { 'N', "" }, { 'F', "7", "7" }, { 'S', "", "BE", "" } }, &program);
    const LinePos call = std::next(lines.begin(), 2);
    ASSERT_EQ(BuildCallParamLines(lines, *call, call, &program), 1);
    std::vector<std::pair<std::string, int>> params;
    // The parameter lines stand directly behind the call, so the first line of another type ends
    // them.
    for (auto p = std::next(call); p != lines.end() && p->lineType == LtS7CallParam; ++p)
        params.emplace_back(field(*p, 0, 24), int(DeclAddress(*p)));
    // A declaration address is the byte offset times 16. The array of three INTs takes 6 bytes,
    // which puts x at 6 * 16 = 96; a line for the element would show up as a third entry.
    EXPECT_EQ(params, (std::vector<std::pair<std::string, int>> { { "arr", 0 }, { "x", 6 * 16 } }));
}
