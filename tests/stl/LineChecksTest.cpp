// The checks a typed line goes through, by check code, with the message an
// interactive check shows; and the updates that follow a committed,
// inserted or deleted line: renumbering, bracket depths, network ends, call
// parameter lines, comment shifting, FB parameter declarations and the
// calls that follow them.

#include "MemoryProgram.h"
#include "StlTestSupport.h"

#include "stl/DocLines.h"
#include "stl/FrontDoor.h"
#include "stl/LineEdits.h"
#include "stl/LineTypes.h"
#include "stl/Messages.h"
#include "stl/S5Checks.h"
#include "stl/S7Messages.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tarlon::stl;
using tarlon::stl::test::field;
using tarlon::stl::test::keyOf;
using tarlon::stl::test::MemoryProgram;
using tarlon::stl::test::s5Image;
using tarlon::stl::test::S5Engine;

namespace {

using Bytes = std::vector<uint8_t>;

class RecordingUi : public EngineUi
{
public:
    void reportError(uint32_t id, const std::string& argument) override { errors.push_back({ id, argument }); }
    void setStatusText(const std::string& text) override
    {
        if (!text.empty())
            status.push_back(text);
    }
    int message(const tarlon::MessageRequest& request) override
    {
        questions.push_back(request.id);
        return request.kind == tarlon::MessageKind::AskYesNoIdStr ? yesNo : okCancel;
    }

    std::vector<std::pair<uint32_t, std::string>> errors;
    std::vector<std::string> status;
    std::vector<uint32_t> questions;
    int okCancel = 2;
    int yesNo = 2;
};

struct FbParam
{
    uint8_t kind;
    uint8_t type;
    const char* name;
};

// An FB image: the jump over name and parameters, the name, the entries,
// then the code.
Bytes fbBody(const char* name, const std::vector<FbParam>& params, const Bytes& code)
{
    Bytes body { 0x2D, uint8_t(3 * params.size() + 5) };
    for (int i = 0; i < 8; ++i)
        body.push_back(uint8_t(name[i]));
    for (const FbParam& p : params) {
        body.push_back(p.kind);
        body.push_back(p.type);
        for (int i = 0; i < 4; ++i)
            body.push_back(uint8_t(p.name[i]));
    }
    body.insert(body.end(), code.begin(), code.end());
    return body;
}

struct Fixture
{
    S5Engine engine;
    RecordingUi ui;
    MemoryProgram program;

    Fixture()
    {
        engine.context().setUi(&ui);
        engine.context().lineCheckMessages = true;
        // FB 5: EIN1 (E BI), WERT (D KG), AUS1 (A BY); U =EIN1, BE.
        program.put(8, 5,
            s5Image(8, 5,
                fbBody("TESTFB  ", { { 2, 0x80, "EIN1" }, { 4, 0x08, "WERT" }, { 8, 0x40, "AUS1" } },
                    { 0x07, 0x01, 0x65, 0x00 })));
        // FB 6 without parameters, for calls.
        program.put(8, 6, s5Image(8, 6, fbBody("LEER    ", {}, { 0x65, 0x00 })));
    }
    ~Fixture() { engine.context().setUi(nullptr); }

    LineListPtr list(uint8_t type, uint16_t number)
    {
        BlockKey key = keyOf(type, number);
        return BlockToLines(key, &program, false);
    }
    std::string lastStatus() const { return ui.status.empty() ? std::string() : ui.status.back(); }
};

TextLine& lineAt(LineList& list, size_t index)
{
    return *std::next(list.begin(), long(index));
}

TextLine typedStatement(int type, const std::string& statement, const std::string& label = "")
{
    TextLine line = NewClearedLine();
    line.lineType = type;
    line.network = 1;
    PutText(line, GetLabelCol(type), label);
    PutText(line, GetOpCol(type), statement);
    return line;
}

} // namespace

TEST(LineChecks, EveryCheckCodeWithItsMessage)
{
    Fixture f;
    LineListPtr fb = f.list(8, 5);
    ASSERT_TRUE(fb);
    // Lines: 0 network header, 1 name, 2-4 declarations, 5 U =EIN1, 6 BE.
    ASSERT_GE(fb->size(), 7u);
    ASSERT_EQ(lineAt(*fb, 2).lineType, LtFbParamEA);
    ASSERT_EQ(lineAt(*fb, 5).lineType, LtFbParamOperand);
    const std::string msgParam = f.engine.context().languageText(MsgParamUse);

    struct Case
    {
        const char* name;
        size_t index; // the stored line in the FB list; npos for a line by itself
        std::function<void(TextLine&)> edit;
        int result; // 1: above 0; otherwise the exact result
        uint32_t message; // status text expected, 0 none
        std::function<void(const TextLine&)> verify;
    };
    const size_t none = size_t(-1);
    auto put = [](int col, std::string text) { return [col, text](TextLine& l) { PutText(l, col, text); }; };
    const std::vector<Case> cases = {
        { "7 name upper-cased", 1, put(6, "motor1  "), 1, 0,
            [](const TextLine& l) { EXPECT_EQ(field(l, 6, 14), "MOTOR1"); } },
        { "7 name starting with a blank", 1, put(6, " MOTOR  "), -6, 0, nullptr },
        { "8 a name another parameter has", 3, put(6, "EIN1"), -6, MsgParamUse, nullptr },
        { "8 a new name", 3, put(6, "neu1"), 1, 0,
            [](const TextLine& l) { EXPECT_EQ(field(l, 6, 10), "NEU1"); } },
        { "9 an unknown kind on a line with a kind", 2, put(29, "Q"), -29, 0, nullptr },
        { "9 E to D: the type becomes KH", 2, put(29, "D"), 1, 0,
            [](const TextLine& l) {
                EXPECT_EQ(l.kind, 4);
                EXPECT_EQ(l.lineType, LtFbParamD);
                EXPECT_EQ(l.paramType, 0x40);
            } },
        { "9 and 10 D with KF", 3, put(57, "kf"), 1, 0, [](const TextLine& l) { EXPECT_EQ(l.paramType, 0x04); } },
        { "10 an unknown type falls back to KH", 3, put(57, "XX"), 1, 0,
            [](const TextLine& l) { EXPECT_EQ(l.paramType, 0x40); } },
        { "11 a formal operand", 5, put(6, "U    =EIN1"), 1, 0,
            [](const TextLine& l) {
                EXPECT_EQ(l.lineType, LtFbParamOperand);
                EXPECT_EQ(l.code[0], 0x07);
                EXPECT_EQ(l.code[1], 0x01);
                EXPECT_EQ(field(l, 11, 16), "=EIN1");
            } },
        { "11 a formal operand that does not suit the operation", 5, put(6, "L    =EIN1"), -11, MsgParamUse, nullptr },
        { "11 a jump to a label", 5, put(6, "SPA  =M001"), 1, 0,
            [](const TextLine& l) {
                EXPECT_EQ(l.lineType, LtFbJump);
                EXPECT_EQ(field(l, 11, 16), "=M001");
            } },
        { "11 a jump with a displacement", 5, put(6, "SPA  +000 "), -6, 0, nullptr },
        { "12 a jump label", 6, put(0, "m002"), 1, 0,
            [](const TextLine& l) { EXPECT_EQ(std::string(l.label, 4), "M002"); } },
        { "14 an unknown statement", 5, put(6, "XYZ       "), 0, MsgUnknownStatement, nullptr },
        { "2 a library number above 99999", 0, put(70, "100000"), -70, MsgLibraryNumber, nullptr },
    };
    for (const Case& c : cases) {
        f.ui.status.clear();
        LineListPtr list = f.list(8, 5);
        ASSERT_TRUE(list);
        TextLine& stored = lineAt(*list, c.index);
        TextLine edited = stored;
        c.edit(edited);
        const int r = CheckLine(&f.program, *list, edited, stored, kKeyEnter);
        if (c.result == 1) {
            EXPECT_GT(r, 0) << c.name;
        } else if (c.result == 0) {
            EXPECT_LT(r, 1) << c.name;
        } else {
            EXPECT_EQ(r, c.result) << c.name;
        }
        if (c.message) {
            EXPECT_EQ(f.lastStatus(), f.engine.context().languageText(c.message)) << c.name;
        }
        if (c.verify && r > 0)
            c.verify(edited);
    }
    (void)none;
    (void)msgParam;

    // The type check by itself refuses an unknown type at its column.
    LineListPtr list = f.list(8, 5);
    TextLine data = lineAt(*list, 3);
    PutText(data, 57, "XX");
    EXPECT_EQ(CheckFbParamType(list.get(), data), -57);
}

TEST(LineChecks, StatementAndCallParameterChecks)
{
    Fixture f;
    LineList list;
    const FormatContext context = MakeFormatContext(&f.program, keyOf(16, 1));
    struct Case
    {
        const char* statement;
        int type;
        int result; // 1 accepted, otherwise minus this column (0: any refusal)
        uint32_t message;
    };
    const Case cases[] = {
        { "U    E 1.0", LtObStatement, 1, 0 },
        { "BI", LtObStatement, -6, MsgFbOnlyStatement }, // allowed in FBs only
        { "BI", LtFbStatement, 1, 0 },
        { "SPA  FB 99", LtObStatement, 0, MsgMissingBlocks }, // the called block is missing
    };
    for (const Case& c : cases) {
        f.ui.status.clear();
        TextLine line = typedStatement(c.type, c.statement);
        const int r = CheckStatementLine(context, &list, line);
        if (c.result == 1) {
            EXPECT_EQ(r, 1) << c.statement;
        } else if (c.result == 0) {
            EXPECT_LT(r, 1) << c.statement;
        } else {
            EXPECT_EQ(r, c.result) << c.statement;
        }
        if (c.message) {
            ASSERT_FALSE(f.ui.status.empty()) << c.statement;
            EXPECT_NE(f.ui.status.back().find(f.engine.context().languageText(c.message).substr(0, 10)),
                std::string::npos)
                << c.statement;
        }
    }

    // Call parameter lines (code 13) by the formal parameter's kind and type.
    struct ParamCase
    {
        uint8_t kind, type;
        const char* operand;
        bool accepted;
        Bytes code;
    };
    const ParamCase params[] = {
        { 2, 0x40, "EB   5", true, { 0x4A, 0x05 } }, // E BY takes a byte operand
        { 2, 0x40, "E    1.0", false, {} }, // not a bit
        { 2, 0x80, "E    1.0", true, { 0xC0, 0x01 } },
        { 5, 0, "T    3", true, { 0x02, 0x03 } },
        { 5, 0, "Z    3", false, {} }, // a counter for a timer
        { 4, 0x04, "KF +100", true, { 0x00, 0x64 } },
        { 4, 0x40, "KH 12345", false, {} },
        { 7, 0, "FB   6", true, { 0x3D, 0x06 } },
    };
    for (const ParamCase& p : params) {
        f.ui.status.clear();
        TextLine line = NewClearedLine();
        line.lineType = LtObCallParam;
        line.kind = p.kind;
        line.paramType = p.type;
        PutText(line, GetOperandCol(LtObCallParam), p.operand);
        const int r = CheckCallParamAndFormat(context, line);
        if (p.accepted) {
            ASSERT_EQ(r, 1) << p.operand;
            EXPECT_EQ(Bytes(line.code, line.code + 2), p.code) << p.operand;
        } else {
            EXPECT_EQ(r, -GetOperandCol(LtObCallParam)) << p.operand;
            EXPECT_EQ(f.lastStatus(), f.engine.context().languageText(MsgCallParamOperand)) << p.operand;
        }
    }
}

TEST(LineChecks, DuplicateJumpLabels)
{
    Fixture f;
    LineList list;
    TextLine first = typedStatement(LtFbStatement, "BE", "M001");
    std::memcpy(first.label, "M001", 4);
    list.push_back(first);
    TextLine second = typedStatement(LtFbStatement, "BE", "m001");
    list.push_back(second);
    TextLine edited = list.back();
    EXPECT_EQ(CheckJumpLabel(list, edited, &list.back()), 0);
    ASSERT_EQ(f.ui.errors.size(), 1u);
    EXPECT_EQ(f.ui.errors[0].first, MsgDuplicateLabel);
    EXPECT_EQ(f.ui.errors[0].second, "M001");
    {
        ScopedSwitch paste(f.engine.context().allowDuplicateLabels, true);
        EXPECT_EQ(CheckJumpLabel(list, edited, &list.back()), 1);
        EXPECT_EQ(edited.libNumber[0], 1) << "marked as duplicate";
    }
    // In another network the label is free.
    edited.network = 2;
    EXPECT_EQ(CheckJumpLabel(list, edited, &list.back()), 1);
    EXPECT_EQ(edited.libNumber[0], 0);
}

TEST(LineChecks, NumberedAndSectionLines)
{
    Fixture f;
    MemoryProgram& program = f.program;
    program.put(49, 1,
        tarlon::stl::test::commentImage(49, 1,
            { { false, 1, "a" }, { true, 5, "five" }, { true, 6, "six" }, { false, 2, "b" } }));
    BlockKey key = keyOf(49, 1);
    LineListPtr list = BlockToLines(key, &program, false);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 4u);
    // A number between 5 and 6 cannot be typed; the numbers must climb.
    TextLine& six = lineAt(*list, 2);
    TextLine edited = six;
    PutText(edited, FieldStart(LtNumbered, 1), "5     ");
    EXPECT_EQ(CheckLine(&program, *list, edited, six, kKeyEnter), -FieldStart(LtNumbered, 1));
    EXPECT_EQ(f.lastStatus(), f.engine.context().languageText(MsgLineNumberOutOfOrder));
    PutText(edited, FieldStart(LtNumbered, 1), "9     ");
    EXPECT_GT(CheckLine(&program, *list, edited, six, kKeyEnter), 0);
    EXPECT_EQ(edited.address, 9);
    // A section number must lie above the section before it.
    TextLine& second = lineAt(*list, 3);
    edited = second;
    PutText(edited, FieldStart(LtSection, 1), "1     ");
    EXPECT_EQ(CheckLine(&program, *list, edited, second, kKeyEnter), -FieldStart(LtSection, 1));
    EXPECT_EQ(f.lastStatus(), f.engine.context().languageText(MsgSectionNumberOutOfOrder));
    // The section keyword turns a numbered line into a section line.
    edited = six;
    BlankColumns(edited, 0, FieldStart(LtNumbered, 2));
    PutText(edited, FieldStart(LtNumbered, 0), f.engine.context().texts.text(TxtSectionLine));
    PutText(edited, FieldStart(LtNumbered, 1), "2");
    EXPECT_EQ(CheckSectionKeyword(edited), 1);
    EXPECT_EQ(edited.lineType, LtSection);

    // Inserting a numbered line before the 6: it takes 6, the old 6 goes to 7.
    const FormatContext context = MakeFormatContext(&program, key);
    TextLine& current = lineAt(*list, 2);
    EXPECT_EQ(InsertLineOfKind(context, *list, current, nullptr, false), 1);
    EXPECT_EQ(lineAt(*list, 2).address, 6);
    EXPECT_EQ(lineAt(*list, 3).address, 7);
    // The first section line cannot be deleted while numbered lines follow.
    EXPECT_EQ(DeleteLineOfKind(context, *list, list->front()), 0);
    // The toggle: the last section line becomes a numbered line behind the
    // 7; the 7 becomes a section line, the numbers behind it restart.
    ASSERT_EQ(lineAt(*list, 4).lineType, LtSection);
    EXPECT_EQ(ToggleNumberedLine(context, *list, lineAt(*list, 4)), 1);
    EXPECT_EQ(lineAt(*list, 4).lineType, LtNumbered);
    EXPECT_EQ(lineAt(*list, 4).address, 8);
    EXPECT_EQ(ToggleNumberedLine(context, *list, lineAt(*list, 3)), 1);
    EXPECT_EQ(lineAt(*list, 3).lineType, LtSection);
    EXPECT_EQ(lineAt(*list, 3).network, 2);
    EXPECT_EQ(lineAt(*list, 4).address, 1);

    // Documentation lines: a '$' line with other than digits before '@'.
    TextLine doc = NewClearedLine();
    doc.lineType = LtDocText;
    PutText(doc, 0, "$1x   @");
    EXPECT_EQ(CheckDocLine(doc), 0);
    PutText(doc, 0, "$12   @");
    EXPECT_EQ(CheckDocLine(doc), 1);
    EXPECT_EQ(CheckFieldCharacter(doc, 0, 0xA6), 0) << "mark characters cannot be typed";
}

TEST(LineEdits, StatementUpdates)
{
    Fixture f;
    // OB 1: U E 1.0, = A 2.0, ***, L KF +5, T MW 20, BE.
    f.program.put(16, 1,
        s5Image(16, 1, { 0xC0, 0x01, 0xD8, 0x82, 0x10, 0xFF, 0x30, 0x04, 0x00, 0x05, 0x13, 0x14, 0x65, 0x00 }));
    const FormatContext context = MakeFormatContext(&f.program, keyOf(16, 1));
    struct Removals : EditObserver
    {
        void networkHeaderRemoved(const TextLine& header, size_t index) override
        {
            removed.push_back({ header.network, index });
        }
        std::vector<std::pair<unsigned, size_t>> removed;
    } observer;
    auto commit = [&](LineList& list, size_t index, const std::string& statement, int key) {
        TextLine& stored = lineAt(list, index);
        TextLine edited = stored;
        BlankColumns(edited, GetOpCol(edited.lineType), GetStatementEndCol(edited.lineType));
        PutText(edited, GetOpCol(edited.lineType), statement);
        EXPECT_GT(CheckLine(&f.program, list, edited, stored, key), 0) << statement;
        return ApplyLineEdit(context, list, edited, stored, key, 0, &observer);
    };
    auto addresses = [](const LineList& list) {
        std::vector<unsigned> out;
        for (const TextLine& l : list)
            out.push_back(l.address);
        return out;
    };

    // A longer statement moves the addresses of every following line.
    LineListPtr list = f.list(16, 1);
    ASSERT_TRUE(list);
    // 0 NW1, 1 U, 2 =, 3 ***, 4 NW2, 5 L KF, 6 T, 7 BE
    ASSERT_EQ(list->size(), 8u);
    EXPECT_EQ(commit(*list, 1, "L    KF +1", 0), 2);
    EXPECT_EQ(addresses(*list), (std::vector<unsigned> { 0, 0, 2, 3, 4, 4, 6, 7 }));

    // An opening bracket: the depth of the following lines up to the next
    // network header of depth 0 grows by one.
    list = f.list(16, 1);
    EXPECT_EQ(commit(*list, 1, "U(", 0), 2);
    EXPECT_EQ(lineAt(*list, 2).depth, 1);
    EXPECT_EQ(lineAt(*list, 5).depth, 0);

    // The network end typed in the middle of a network inserts a header
    // behind it; all later networks move up by one number.
    list = f.list(16, 1);
    EXPECT_EQ(commit(*list, 1, "***", 0), 5);
    ASSERT_EQ(list->size(), 9u);
    EXPECT_TRUE(IsNetworkLineType(lineAt(*list, 2).lineType));
    EXPECT_EQ(lineAt(*list, 5).network, 3);
    // And removed again: the header behind it goes.
    EXPECT_EQ(commit(*list, 1, "U    E 1.0", 0), 5);
    EXPECT_EQ(list->size(), 8u);
    using Removed = std::vector<std::pair<unsigned, size_t>>;
    EXPECT_EQ(observer.removed, (Removed { { 2, 2 } })) << "the removed header reported for undo";

    // A block end in the middle deletes every following line.
    list = f.list(16, 1);
    EXPECT_EQ(commit(*list, 1, "BE", 0), 5);
    EXPECT_EQ(list->size(), 2u);

    // A new line inserted on a statement is the empty statement, and the
    // addresses behind it move on by its word.
    list = f.list(16, 1);
    EXPECT_EQ(InsertLineOfKind(context, *list, lineAt(*list, 2), nullptr, false), 1);
    EXPECT_EQ(lineAt(*list, 2).code[0], 0x10);
    EXPECT_EQ(lineAt(*list, 2).code[1], 0x82);
    EXPECT_EQ(addresses(*list), (std::vector<unsigned> { 0, 0, 1, 2, 3, 4, 4, 6, 7 }));

    // Enter on the last line appends a blank statement at the next address;
    // on a middle line it only moves on.
    list = f.list(16, 1);
    EXPECT_EQ(commit(*list, 6, "T    MW 22", kKeyEnter), 2);
    EXPECT_EQ(list->size(), 8u);
    EXPECT_EQ(commit(*list, 7, "BE", kKeyEnter), 5);
    EXPECT_EQ(list->size(), 8u) << "no line after a block end";

    // A call of FB 5 gets its name line and three parameter lines; another
    // FB number replaces them.
    list = f.list(16, 1);
    EXPECT_EQ(commit(*list, 5, "SPA  FB 5", 0), 5);
    ASSERT_TRUE(IsCallNameLineType(lineAt(*list, 6).lineType));
    EXPECT_EQ(lineAt(*list, 6).code[0], 0x2D);
    EXPECT_EQ(lineAt(*list, 6).code[1], 1 + 1 + 2 + 1) << "the jump over the four parameter words";
    // The call at word 3, its jump word at 4, EIN1 at 5, WERT (KG) at 6.
    EXPECT_EQ(lineAt(*list, 8).address, 6);
    EXPECT_EQ(lineAt(*list, 9).address, 8) << "KG takes two words";
    EXPECT_TRUE(lineAt(*list, 7).flags & LineFirstFlag);
    EXPECT_EQ(commit(*list, 5, "SPA  FB 6", 0), 5);
    ASSERT_TRUE(IsCallNameLineType(lineAt(*list, 6).lineType));
    EXPECT_FALSE(IsCallParamLineType(lineAt(*list, 7).lineType));
}

TEST(LineEdits, CommentsStayOnTheirRows)
{
    Fixture f;
    LineList list;
    TextLine header = NewClearedLine();
    header.lineType = LtPbNetwork;
    list.push_back(header);
    const char* comments[] = { "first", "second", "third" };
    for (const char* c : comments) {
        TextLine line = typedStatement(LtPbStatement, "BE");
        PutText(line, GetCommentCol(LtPbStatement), c);
        list.push_back(line);
    }
    // The symbol-and-absolute display shifts the comment 11 columns; the
    // shift must move the comments there and leave the operands alone.
    TextLine& shifted = lineAt(list, 2);
    const std::string second = field(shifted, GetCommentCol(LtPbStatement), GetCommentCol(LtPbStatement) + 32);
    BlankColumns(shifted, GetCommentCol(LtPbStatement), kLineWidth);
    PutText(shifted, GetOperandCol(LtPbStatement) + 11, "-SYMBOL");
    PutText(shifted, GetCommentCol(LtPbStatement) + 11, second);
    shifted.flags |= LineShifted;

    auto commentOf = [](const TextLine& l) {
        const int col = GetCommentCol(l.lineType) + ((l.flags & LineShifted) ? 11 : 0);
        return field(l, col, col + 32);
    };
    EXPECT_EQ(CheckLastCommentFree(list, lineAt(list, 1)), 1) << "OK answered";
    EXPECT_EQ(f.ui.questions, std::vector<uint32_t> { MsgLastCommentLost });
    ShiftCommentsDown(list, lineAt(list, 1));
    EXPECT_EQ(commentOf(lineAt(list, 1)), "");
    EXPECT_EQ(commentOf(lineAt(list, 2)), "first");
    EXPECT_EQ(commentOf(lineAt(list, 3)), "second");
    EXPECT_EQ(field(lineAt(list, 2), GetOperandCol(LtPbStatement) + 11, GetOperandCol(LtPbStatement) + 18), "-SYMBOL");
    ShiftCommentsUp(list, lineAt(list, 1));
    EXPECT_EQ(commentOf(lineAt(list, 1)), "first");
    EXPECT_EQ(commentOf(lineAt(list, 2)), "second");
    EXPECT_EQ(commentOf(lineAt(list, 3)), "");
    f.ui.okCancel = 0;
    PutText(lineAt(list, 3), GetCommentCol(LtPbStatement), "x");
    EXPECT_EQ(CheckLastCommentFree(list, lineAt(list, 1)), 0);
}

TEST(LineEdits, DispatchByLineType)
{
    Fixture f;
    const FormatContext dbContext = MakeFormatContext(&f.program, keyOf(1, 1));
    // An unchanged line committed with a cursor key does nothing.
    BlockKey key = keyOf(1, 1);
    LineListPtr db = NewBlockToLines(key, &f.program);
    ASSERT_TRUE(db);
    TextLine& blank = db->back();
    TextLine same = blank;
    EXPECT_EQ(ApplyLineEdit(dbContext, *db, same, blank, 0, 0), 1);
    // Deleting the only data line leaves an empty KH line.
    EXPECT_EQ(DeleteLineOfKind(dbContext, *db, db->back()), 1);
    ASSERT_EQ(db->size(), 2u);
    EXPECT_EQ(db->back().dataFormat, 2);
    // A leave of a data line runs the format transition.
    TextLine edited = db->back();
    EXPECT_EQ(ApplyLineLeave(*db, edited, db->back()), 1);

    // The FB name line: Enter adds a parameter line behind it; inserting on
    // the name line puts the new line after it, on a parameter line before.
    LineListPtr fb = f.list(8, 5);
    ASSERT_TRUE(fb);
    const FormatContext fbContext = MakeFormatContext(&f.program, keyOf(8, 5));
    TextLine& name = lineAt(*fb, 1);
    TextLine nameEdit = name;
    EXPECT_EQ(ApplyLineEdit(fbContext, *fb, nameEdit, name, kKeyEnter, 0), 2);
    EXPECT_EQ(CountFbParams(*fb), 4);
    EXPECT_EQ(lineAt(*fb, 2).lineType, LtFbParamEA);
    EXPECT_EQ(lineAt(*fb, 3).address, 8) << "the declarations renumbered";
    EXPECT_EQ(InsertLineOfKind(fbContext, *fb, lineAt(*fb, 3), nullptr, false), 2);
    EXPECT_EQ(CountFbParams(*fb), 5);
    // A 41st parameter is refused with message 5589.
    while (CountFbParams(*fb) < kMaxFbParams)
        ASSERT_EQ(InsertLineOfKind(fbContext, *fb, lineAt(*fb, 2), nullptr, false), 2);
    EXPECT_EQ(InsertLineOfKind(fbContext, *fb, lineAt(*fb, 2), nullptr, false), 0);
    ASSERT_FALSE(f.ui.errors.empty());
    EXPECT_EQ(f.ui.errors.back().first, MsgTooManyParams);
    TextLine enterOnName = lineAt(*fb, 1);
    EXPECT_EQ(ApplyLineEdit(fbContext, *fb, enterOnName, lineAt(*fb, 1), kKeyEnter, 0), 2) << "refused, moves on";

    // The only documentation line stays as an empty line.
    LineList doc;
    TextLine only = NewClearedLine();
    only.lineType = LtDocText;
    doc.push_back(only);
    EXPECT_EQ(DeleteLineOfKind(dbContext, doc, doc.front()), 1);
    ASSERT_EQ(doc.size(), 1u);
    EXPECT_EQ(uint8_t(doc.front().text[0]), 0xB6);

    // Deleting an undecodable line answered No leaves it.
    LineList code;
    TextLine headLine = NewClearedLine();
    headLine.lineType = LtObNetwork;
    headLine.network = 1;
    code.push_back(headLine);
    TextLine undecodable = typedStatement(LtUndecodable, "??? 01 02");
    undecodable.codeLength = 1;
    code.push_back(undecodable);
    code.push_back(typedStatement(LtObStatement, "BE"));
    f.ui.yesNo = 1;
    EXPECT_EQ(DeleteLineOfKind(dbContext, code, lineAt(code, 1)), 1);
    EXPECT_EQ(code.size(), 3u);
    EXPECT_EQ(lineAt(code, 1).lineType, LtUndecodable);

    // The position of a network; beyond the last there is none.
    LineListPtr ob = f.list(8, 5);
    EXPECT_EQ(FindNetworkPosition(*ob, 1), ob->begin());
    EXPECT_EQ(FindNetworkPosition(*ob, 9), ob->end());
}

namespace {

class RecordingEditors : public CallUpdateEditors
{
public:
    LineList* open(const BlockKey& key, LineListPtr lines) override
    {
        opened.push_back(key.number);
        lists.push_back(std::move(lines));
        return lists.back().get();
    }
    int updated(const BlockKey&) override { return answer; }

    std::vector<uint16_t> opened;
    std::vector<LineListPtr> lists;
    int answer = 1;
};

std::vector<std::string> paramOperands(const LineList& list)
{
    std::vector<std::string> out;
    for (const TextLine& l : list)
        if (IsCallParamLineType(l.lineType))
            out.push_back(field(l, 0, 4) + ":" + field(l, GetOperandCol(l.lineType), GetStatementEndCol(l.lineType)));
    return out;
}

} // namespace

TEST(LineEdits, FbDeclarationsUpdateTheCalls)
{
    Fixture f;
    // OB 1 calls FB 5 with E 1.0, KG +1000000+01, AB 4; PB 2 calls it too.
    const Bytes call { 0x3D, 0x05, 0x2D, 0x05, 0xC0, 0x01, 0x01, 0x40, 0x00, 0x00, 0x4A, 0x04, 0x65, 0x00 };
    f.program.put(16, 1, s5Image(16, 1, call));
    f.program.put(4, 2, s5Image(4, 2, call));
    LineListPtr before = f.list(16, 1);
    ASSERT_TRUE(before);
    const std::vector<std::string> old = paramOperands(*before);
    ASSERT_EQ(old.size(), 3u);

    // FB 5 gets a fourth parameter (Z counter NEU1) and keeps the others.
    f.program.put(8, 5,
        s5Image(8, 5,
            fbBody("TESTFB  ", { { 2, 0x80, "EIN1" }, { 4, 0x08, "WERT" }, { 8, 0x40, "AUS1" }, { 6, 0, "NEU1" } },
                { 0x07, 0x01, 0x65, 0x00 })));
    RecordingEditors editors;
    const std::vector<BlockKey> blocks { keyOf(16, 1), keyOf(4, 2), keyOf(91, 1) };
    ASSERT_EQ(UpdateCallsOfFb(&f.program, blocks, keyOf(8, 5), keyOf(8, 5), { "", "", "", "Z 7" }, editors), 1);
    EXPECT_EQ(editors.opened, (std::vector<uint16_t> { 1, 2 }));
    for (const LineListPtr& list : editors.lists) {
        const std::vector<std::string> now = paramOperands(*list);
        ASSERT_EQ(now.size(), 4u);
        EXPECT_EQ(now[0], old[0]);
        EXPECT_EQ(now[1], old[1]) << "a KG data parameter keeps its operand";
        EXPECT_EQ(now[2], old[2]);
        EXPECT_EQ(now[3], "NEU1:Z   7");
        const TextLine& name = *std::next(list->begin(), 2);
        ASSERT_TRUE(IsCallNameLineType(name.lineType));
        EXPECT_EQ(name.code[1], 1 + 1 + 2 + 1 + 1);
    }

    // Cancel at the question stops the walk after the first block.
    RecordingEditors cancelling;
    cancelling.answer = 0;
    EXPECT_EQ(UpdateCallsOfFb(&f.program, blocks, keyOf(8, 5), keyOf(8, 5), {}, cancelling), 1);
    EXPECT_EQ(cancelling.opened.size(), 1u);

    // A missing FB leaves every call as it is and is reported.
    RecordingEditors untouched;
    f.ui.errors.clear();
    EXPECT_EQ(UpdateCallsOfFb(&f.program, blocks, keyOf(8, 5), keyOf(8, 77), {}, untouched), 0);
    EXPECT_TRUE(untouched.opened.empty());
    ASSERT_EQ(f.ui.errors.size(), 1u);
    EXPECT_EQ(f.ui.errors[0].first, MsgMissingBlocks);
}
