// S5 code blocks listed into networks and statement lines and compiled back
// into the same images, on small hand-written blocks.

#include "MemoryProgram.h"
#include "StlTestSupport.h"

#include "stl/FrontDoor.h"
#include "stl/LineTypes.h"
#include "stl/Networks.h"

#include <gtest/gtest.h>

using namespace tarlon::stl;
using tarlon::stl::test::BuildS5Header;
using tarlon::stl::test::commentImage;
using tarlon::stl::test::field;
using tarlon::stl::test::keyOf;
using tarlon::stl::test::MemoryProgram;
using tarlon::stl::test::s5Image;

namespace {

// Lists S5 code blocks as text lines and compiles the lines back, checking both directions on
// small images written out by hand. SetUp() stores OB 1, FB 5 and their comment and label blocks
// in a MemoryProgram; a test may add more, lists one with BlockToLines and looks at line types and
// text columns through the small readers here. LinesToBlock then stores its result into the same
// program. Block types pair up: 81 holds the comments of OBs (16), 49 of PBs (4), 33 of SBs (2)
// and 65 of FBs (8), while 13 holds the labels of FBs.
std::string trimmed(const TextLine& line)
{
    std::string s(line.text, RTrimLength(line.text, sizeof line.text));
    return s;
}

// Cuts from the operation column to the end of the statement, so label and comment are left out.
std::string statementOf(const TextLine& line)
{
    return field(line, GetOpCol(line.lineType), GetStatementEndCol(line.lineType));
}

std::string commentOf(const TextLine& line)
{
    // A shifted line carries its comment 11 columns further right; 32 is the longest comment a
    // line keeps.
    const int col = GetCommentCol(line.lineType) + ((line.flags & LineShifted) ? 11 : 0);
    return field(line, col, col + 32);
}

// The pointers reach into the list and hold only as long as it lives.
std::vector<const TextLine*> ofType(const LineList& list, int type)
{
    std::vector<const TextLine*> out;
    for (const TextLine& l : list)
        if (l.lineType == type)
            out.push_back(&l);
    return out;
}

// OB 1: three networks with brackets, an FB call with three actual
// parameters, a PB call and the block end.
std::vector<uint8_t> ob1Code()
{
    // Addresses count words: the first *** stands at 6, the FB call at 10, its jump at 11. The
    // jump's 4 is the three parameter words plus one and leads from 11 to the *** at 15.
    return {
        0xC0, 0x01, // U E 1.0
        0xBA, 0x00, // U(
        0xC9, 0x01, // O E 1.1
        0x8B, 0x0A, // O M 10.3
        0xBF, 0x00, // )
        0xD8, 0x82, // = A 2.0
        0x10, 0xFF, // *** (network end)
        0x30, 0x04, 0x00, 0x05, // L KF +5
        0x13, 0x14, // T MW 20
        0x3D, 0x05, // SPA FB 5
        0x2D, 0x04, // the jump over the three parameter words
        0xC4, 0x03, // EIN1: E 3.4
        0x12, 0x02, // WERT: MW 2
        0x00, 0x2A, // ZAHL: KF +42
        0x10, 0xFF, // ***
        0x75, 0x03, // SPA PB 3
        0x65, 0x00, // BE
    };
}

std::vector<uint8_t> ob1Comments()
{
    // False entries title a network by its number, true ones belong to a line counted from 1
    // inside the network. "Istwert" is 6 because the call's name line and EIN1 count too: L, T,
    // SPA FB, NAME, EIN1, WERT.
    return commentImage(81, 1,
        {
            { false, 1, "Freigabe" },
            { true, 6, "Motor ein" },
            { false, 2, "Werte" },
            { true, 3, "Aufruf Motor" },
            { true, 6, "Istwert" },
            { false, 3, "" },
        });
}

// FB 5 "MOTOR": parameters EIN1 (E BI), WERT (E W), ZAHL (D KF); a
// conditional jump to a label, formal operands, a comment.
std::vector<uint8_t> fb5Code()
{
    // The first jump takes one word, the name four and each parameter three, so the code begins at
    // 1 + 4 + 3 * 3 = 14, the 0x0E of the jump. SPB at 15 adds 3 and reaches M001 at 18. Operands
    // such as =EIN1 are coded by the parameter's place in the list, here 1.
    return {
        0x2D, 0x0E, 'M', 'O', 'T', 'O', 'R', ' ', ' ', ' ', // jump over name and 3 parameters
        0x02, 0x80, 'E', 'I', 'N', '1', //
        0x02, 0x20, 'W', 'E', 'R', 'T', //
        0x04, 0x04, 'Z', 'A', 'H', 'L', //
        0x07, 0x01, // 14: U =EIN1
        0xFA, 0x03, // 15: SPB =M001
        0x46, 0x02, // 16: L =WERT
        0x13, 0x1E, // 17: T MW 30
        0x30, 0x04, 0x00, 0x01, // 18: M001: L KF +1
        0x65, 0x00, // 20: BE
    };
}

std::vector<uint8_t> fb5Labels()
{
    // Eight bytes are left free for BuildS5Header; a label record behind them takes six, four
    // characters and a word with the low byte first. 23 equals address 18 of M001 plus the five
    // header words of the code block.
    std::vector<uint8_t> image = { 0, 0, 0, 0, 0, 0, 0, 0, 'M', '0', '0', '1', 23, 0 };
    BuildS5Header(image, keyOf(13, 5));
    return image;
}

std::vector<uint8_t> fb5Comments()
{
    // "Sollwert" lands on T MW 30, the eighth line behind the network header, so the count in this
    // FB runs one ahead of the lines.
    return commentImage(65, 5, { { false, 1, "Motorsteuerung" }, { true, 9, "Sollwert" } });
}

class CodeListing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program.put(16, 1, s5Image(16, 1, ob1Code(), 0x82, 12345));
        program.put(81, 1, ob1Comments());
        // Compiling OB 1 writes its flags 0x82 into the comment block too, so the stored image
        // must already have them or the round trip would not match byte for byte.
        std::vector<uint8_t> comments = ob1Comments();
        comments[4] = 0x82; // the comment block carries the code block's flags
        program.put(81, 1, comments);
        program.put(8, 5, s5Image(8, 5, fb5Code()));
        program.put(13, 5, fb5Labels());
        program.put(65, 5, fb5Comments());
    }

    test::S5Engine engine;
    MemoryProgram program;
};

} // namespace

TEST_F(CodeListing, ObListsIntoNetworksWithCallsAndComments)
{
    BlockKey key = keyOf(16, 1);
    LineListPtr list = BlockToLines(key, &program, false);
    ASSERT_TRUE(list);
    EXPECT_EQ(GetListingStatus(), 0);
    EXPECT_EQ(key.libFlags, 0x82) << "the library data go into the caller's key";

    const auto headers = ofType(*list, LtObNetwork);
    ASSERT_EQ(headers.size(), 3u);
    EXPECT_EQ(field(*headers[0], 0, 29), "Netzwerk 1 von 3");
    EXPECT_EQ(commentOf(*headers[0]), "Freigabe");
    EXPECT_EQ(field(*headers[0], 65, 75), "BIB  12345") << "the number stands in the label's last column";
    EXPECT_EQ(field(*headers[1], 0, 29), "Netzwerk 2 von 3");
    EXPECT_EQ(headers[1]->address, 7) << "a header stands at the address behind the network end";

    std::vector<std::string> statements;
    for (const TextLine& l : *list)
        if (l.lineType == LtObStatement || l.lineType == LtObCall)
            statements.push_back(statementOf(l));
    const std::vector<std::string> expected = { "U    E   1.0", "U(", "O    E   1.1", "O    M  10.3", ")",
        "=    A   2.0", "***", "L    KF +5", "T    MW  20", "SPA  FB   5", "***", "SPA  PB   3", "BE" };
    EXPECT_EQ(statements, expected);

    // Depths: the lines inside the bracket, up to its closing line, at 1.
    auto it = list->begin();
    // Counting starts at the network header: 1 is U E 1.0, 2 is U( and 3 the first line inside the
    // bracket.
    std::advance(it, 3); // O E 1.1
    EXPECT_EQ(it->depth, 1);
    EXPECT_EQ(field(*it, 36, 38), "01");
    std::advance(it, 2); // )
    EXPECT_EQ(it->depth, 1);
    std::advance(it, 1); // = A 2.0
    EXPECT_EQ(it->depth, 0);
    EXPECT_EQ(commentOf(*it), "Motor ein");

    // The FB call: its name line and one line per parameter.
    const auto calls = ofType(*list, LtObCall);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(commentOf(*calls[0]), "Aufruf Motor");
    const auto names = ofType(*list, LtObCallName);
    ASSERT_EQ(names.size(), 1u);
    // The call itself holds only the FB's number; its name and the parameter names come from FB 5
    // in the program.
    EXPECT_EQ(field(*names[0], 0, 14), "NAME :MOTOR");
    const auto params = ofType(*list, LtObCallParam);
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(field(*params[0], 0, 36), "EIN1 :     E   3.4");
    EXPECT_EQ(field(*params[1], 0, 36), "WERT :     MW   2");
    EXPECT_EQ(commentOf(*params[1]), "Istwert");
    EXPECT_EQ(field(*params[2], 0, 36), "ZAHL :     KF +00042");
    EXPECT_EQ(params[2]->address, 14);
}

TEST_F(CodeListing, ObPbAndSbCompileBackToTheSameImages)
{
    program.put(4, 7, s5Image(4, 7, ob1Code()));
    std::vector<uint8_t> pbComments = ob1Comments();
    // Bytes 2 and 3 hold the block's type and number, so OB 1's comments turn into those of PB 7.
    pbComments[2] = 49;
    pbComments[3] = 7;
    program.put(49, 7, pbComments);
    program.put(2, 9, s5Image(2, 9, { 0xC0, 0x00, 0xD8, 0x80, 0x65, 0x00 }));
    program.put(33, 9, commentImage(33, 9, { { false, 1, "Schritt" } }));
    struct Row
    {
        uint8_t type;
        uint16_t number;
        uint8_t commentType;
    };
    for (const Row r : { Row { 16, 1, 81 }, Row { 4, 7, 49 }, Row { 2, 9, 33 } }) {
        // Copies are needed, since LinesToBlock overwrites both blocks in the program.
        const std::vector<uint8_t> code = *program.get(r.type, r.number);
        const std::vector<uint8_t> comments = *program.get(r.commentType, r.number);
        BlockKey key = keyOf(r.type, r.number);
        LineListPtr list = BlockToLines(key, &program, false);
        ASSERT_TRUE(list) << int(r.type);
        ASSERT_EQ(LinesToBlock(*list, &program, key), 1);
        EXPECT_EQ(*program.get(r.type, r.number), code) << int(r.type);
        EXPECT_EQ(*program.get(r.commentType, r.number), comments) << int(r.type);
    }
}

TEST_F(CodeListing, PbAndSbLinesTakeTheirGroupsTypes)
{
    program.put(4, 7, s5Image(4, 7, ob1Code()));
    BlockKey key = keyOf(4, 7);
    LineListPtr list = BlockToLines(key, &program, true);
    ASSERT_TRUE(list);
    EXPECT_EQ(ofType(*list, 20).size(), 3u);
    EXPECT_EQ(ofType(*list, 21).size(), 1u);
    EXPECT_EQ(ofType(*list, 22).size(), 1u);
    EXPECT_EQ(ofType(*list, 23).size(), 3u);
    // The thirteen statements less the SPA FB, which has type 21.
    EXPECT_EQ(ofType(*list, 24).size(), 12u);
    for (const TextLine& l : *list)
        EXPECT_TRUE(l.lineType >= 20 && l.lineType <= 24) << l.lineType;
    for (const TextLine& l : *list)
        EXPECT_EQ(commentOf(l), "") << "the without-comments flag leaves the comment block out";
}

TEST_F(CodeListing, FbListsParametersJumpLabelsAndFormalOperands)
{
    BlockKey key = keyOf(8, 5);
    LineListPtr list = BlockToLines(key, &program, false);
    ASSERT_TRUE(list);
    std::vector<std::string> lines;
    for (const TextLine& l : *list)
        lines.push_back(trimmed(l));
    const std::vector<std::string> expected = {
        "Netzwerk 1 von 1             Motorsteuerung                      BIB",
        "NAME :MOTOR",
        "BEZ  :EIN1      E/A/D/B/T/Z: E  BI/BY/W/D: BI",
        "BEZ  :WERT      E/A/D/B/T/Z: E  BI/BY/W/D: W",
        "BEZ  :ZAHL      E/A/D/B/T/Z: D  KM/KH/KY/KC/KF/KT/KZ/KG: KF",
        "     :U    =EIN1",
        "     :SPB  =M001",
        "     :L    =WERT",
        "     :T    MW  30                              Sollwert",
        "M001 :L    KF +1",
        "     :BE",
    };
    EXPECT_EQ(lines, expected);
    auto at = [&](int i) { return std::next(list->begin(), i); };
    EXPECT_EQ(at(5)->lineType, LtFbParamOperand);
    EXPECT_EQ(at(6)->lineType, LtFbJump);
    EXPECT_TRUE(at(9)->flags & LineJumpTarget);
    EXPECT_EQ(commentOf(*at(8)), "Sollwert");
    EXPECT_EQ(commentOf(*at(0)), "Motorsteuerung");
}

TEST_F(CodeListing, FbCompilesBackToItsCodeLabelAndCommentBlocks)
{
    const std::vector<uint8_t> code = *program.get(8, 5);
    const std::vector<uint8_t> labels = *program.get(13, 5);
    const std::vector<uint8_t> comments = *program.get(65, 5);
    BlockKey key = keyOf(8, 5);
    LineListPtr list = BlockToLines(key, &program, false);
    ASSERT_TRUE(list);
    // The jump over name and parameters has no line of its own in the listing, yet it must come
    // back with its distance of 14 words.
    ASSERT_EQ(LinesToBlock(*list, &program, key), 1);
    EXPECT_EQ(*program.get(8, 5), code);
    EXPECT_EQ(*program.get(13, 5), labels);
    EXPECT_EQ(*program.get(65, 5), comments);
}

TEST_F(CodeListing, FbWithoutLabelBlockGetsLabelsPerNetwork)
{
    // Two networks, a backward jump in each: labels count from M001 anew. (A
    // jump to itself would find no target: the search starts at the line
    // before it.)
    const std::vector<uint8_t> code = {
        0x2D, 0x05, 'X', ' ', ' ', ' ', ' ', ' ', ' ', ' ', //
        0xC0, 0x00, // 5: U E 0.0
        0xFA, 0xFF, // 6: SPB back to 5
        0x10, 0xFF, // 7: ***
        0xC0, 0x01, // 8: U E 1.0
        0x2D, 0xFF, // 9: SPA back to 8
        0x65, 0x00, // 10: BE
    };
    // No block 13 is stored for this FB, so the label names must be made up while listing. 0xFF is
    // -1: the jump at 6 goes to 5 and the one at 9 to 8.
    program.put(8, 6, s5Image(8, 6, code));
    BlockKey key = keyOf(8, 6);
    LineListPtr list = BlockToLines(key, &program, false);
    ASSERT_TRUE(list);
    std::vector<std::string> labelled;
    for (const TextLine& l : *list)
        if (l.label[0])
            labelled.push_back(std::string(l.label, 4) + " " + statementOf(l));
    const std::vector<std::string> expected = { "M001 U    E   0.0", "M001 U    E   1.0" };
    EXPECT_EQ(labelled, expected);
    ASSERT_EQ(LinesToBlock(*list, &program, key), 1);
    EXPECT_EQ(*program.get(8, 6), s5Image(8, 6, code));
    // Both labels read M001, yet each network keeps its own record: 8 + 2 * 6 = 20 bytes.
    EXPECT_EQ(program.get(13, 6)->size(), 8u + 2 * 6);
}

TEST_F(CodeListing, FbWithoutParameterPartGetsOneOnCompiling)
{
    program.put(8, 7, s5Image(8, 7, { 0xC0, 0x00, 0x65, 0x00 }));
    BlockKey key = keyOf(8, 7);
    LineListPtr list = BlockToLines(key, &program, true);
    ASSERT_TRUE(list);
    EXPECT_EQ(field(*std::next(list->begin()), 0, 14), "NAME :NONAMEFB");
    ASSERT_EQ(LinesToBlock(*list, &program, key), 1);
    // Five words go in front: the jump with distance 5 and the eight name characters. With no
    // parameters the old code now starts at word 5.
    const std::vector<uint8_t> expected = s5Image(8, 7,
        { 0x2D, 0x05, 'N', 'O', 'N', 'A', 'M', 'E', 'F', 'B', 0xC0, 0x00, 0x65, 0x00 });
    EXPECT_EQ(*program.get(8, 7), expected);
}

TEST_F(CodeListing, MissingCalledBlocksAreAskedAboutOnce)
{
    // Records a question as "id:text" and gives the set answer. In these runs 2 lets the listing
    // go on and 0 abandons it.
    struct Answers : EngineUi
    {
        int okCancel(uint32_t id, const std::string& text)
        {
            asked.push_back(std::to_string(id) + ":" + text);
            return answer;
        }
        int message(const tarlon::MessageRequest& request) override
        {
            EXPECT_EQ(request.kind, tarlon::MessageKind::AskOkCancelIdStr);
            return okCancel(request.id, request.text);
        }
        std::vector<std::string> asked;
        int answer = 2;
    } ui;
    engine.context().setUi(&ui);
    std::vector<uint8_t> code;
    // Each of the six FBs is called twice, so twelve calls must lead to one question that names
    // each FB once.
    for (int n = 10; n < 16; ++n) {
        code.insert(code.end(), { 0x3D, uint8_t(n), 0x2D, 0x02, 0x12, 0x00 }); // SPA FB n with one parameter
        code.insert(code.end(), { 0x3D, uint8_t(n), 0x2D, 0x01 }); // and once more without
    }
    code.insert(code.end(), { 0x65, 0x00 });
    program.put(16, 2, s5Image(16, 2, code));
    BlockKey key = keyOf(16, 2);
    LineListPtr list = BlockToLines(key, &program, true);
    ASSERT_TRUE(list);
    ASSERT_EQ(ui.asked.size(), 1u);
    // A line break follows the fifth name, before the comma that leads the sixth.
    EXPECT_EQ(ui.asked[0], "5533:FB   010, FB   011, FB   012, FB   013, FB   014\n, FB   015");
    // The unknown FB's parameter words list as plain statements.
    const auto names = ofType(*list, LtObCallName);
    ASSERT_EQ(names.size(), 12u);
    EXPECT_EQ(field(*names[0], 6, 14), "????????");
    // The question marks stand only in the listing; without the called blocks the words still
    // compile back to the same image.
    ASSERT_EQ(LinesToBlock(*list, &program, key), 1);
    EXPECT_EQ(*program.get(16, 2), s5Image(16, 2, code));

    ui.answer = 0;
    ui.asked.clear();
    EXPECT_FALSE(BlockToLines(key, &program, true)) << "Cancel abandons the listing";
    EXPECT_EQ(GetListingStatus(), 1);
    {
        // The answer is still 0 here, so a list comes back only if the question is not put.
        ScopedSwitch<bool> quiet(engine.context().suppressListingQuestions, true);
        EXPECT_TRUE(BlockToLines(key, &program, true));
    }
    EXPECT_TRUE(ui.asked.size() == 1) << "with questions suppressed nothing is asked";
    // The ui is a local and ends before the fixture's engine, so the context must let go of it
    // first.
    engine.context().setUi(nullptr);
}

TEST_F(CodeListing, CallOfAnFbWithMoreParametersThanSuppliedMarksTheMissingOnes)
{
    // SPA FB 5 with only one actual parameter word.
    const std::vector<uint8_t> code = { 0x3D, 0x05, 0x2D, 0x02, 0xC4, 0x03, 0x65, 0x00 };
    // The jump's 2 stands for one parameter word, while FB 5 in the program declares three.
    program.put(16, 3, s5Image(16, 3, code));
    BlockKey key = keyOf(16, 3);
    LineListPtr list = BlockToLines(key, &program, true);
    ASSERT_TRUE(list);
    const auto params = ofType(*list, LtObCallParam);
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(params[0]->codeLength, 1);
    // A missing parameter gets a line but no code words, so compiling adds nothing for it and the
    // image comes back unchanged.
    EXPECT_EQ(params[1]->codeLength, 0);
    EXPECT_TRUE(params[1]->flags & LineFirstFlag);
    EXPECT_EQ(field(*params[1], 47, 51), "????");
    EXPECT_EQ(field(*params[1], 11, 20), "EW") << "an input word without actual operand shows its skeleton";
    ASSERT_EQ(LinesToBlock(*list, &program, key), 1);
    EXPECT_EQ(*program.get(16, 3), s5Image(16, 3, code));
}

TEST_F(CodeListing, NewBlocksStartWithOneNetworkOfOneStatement)
{
    BlockKey key = keyOf(4, 20);
    LineListPtr list = NewBlockToLines(key, &program);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ(list->front().lineType, LtPbNetwork);
    EXPECT_EQ(list->back().lineType, LtPbStatement);
    EXPECT_EQ(statementOf(list->back()), "BLD  130");
    ASSERT_EQ(LinesToBlock(*list, &program, key), 1);
    // 0x82 is 130, the number after BLD, and no BE is added behind the one statement.
    EXPECT_EQ(*program.get(4, 20), s5Image(4, 20, { 0x10, 0x82 }));

    BlockKey fb = keyOf(8, 20);
    list = NewBlockToLines(fb, &program);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->front().libFlags, 0x84);
    EXPECT_EQ(std::next(list->begin())->lineType, LtFbName);

    BlockKey other = keyOf(6, 1);
    EXPECT_FALSE(BlockToLines(other, &program, false)) << "a data format pre-header has no listing";
    EXPECT_FALSE(NewBlockToLines(other, &program));
    // The list still holds the lines of FB 20, so the key's type alone decides the refusal.
    EXPECT_EQ(LinesToBlock(*list, &program, other), 0);
}

TEST_F(CodeListing, CompilingIntoAnOnlineProgramCopiesToTheReference)
{
    program.online = true;
    BlockKey key = keyOf(16, 1);
    LineListPtr list = BlockToLines(key, &program, false);
    ASSERT_TRUE(list);
    ASSERT_EQ(LinesToBlock(*list, &program, key), 1);
    // Compiling the OB also stores comment block 81, but only type 16 appears among the copies.
    EXPECT_EQ(program.referenceCopies, std::vector<uint8_t>({ 16 }));
}

TEST_F(CodeListing, CommentImagesOfLinesWithoutComments)
{
    // A PB whose lines carry no comments still gets its 26 bytes and one
    // record per network; a 40-character comment keeps its first 32.
    program.put(4, 8, s5Image(4, 8, { 0xC0, 0x00, 0x10, 0xFF, 0x65, 0x00 }));
    BlockKey key = keyOf(4, 8);
    LineListPtr list = BlockToLines(key, &program, false);
    ASSERT_TRUE(list);
    TextLine& first = *std::next(list->begin());
    PutText(first, GetCommentCol(first.lineType), std::string(40, 'x'));
    ASSERT_EQ(LinesToBlock(*list, &program, key), 1);
    // Network titles get a record even when empty; statements without a comment get none.
    EXPECT_EQ(*program.get(49, 8),
        commentImage(49, 8, { { false, 1, "" }, { true, 1, std::string(32, 'x') }, { false, 2, "" } }));
}

TEST_F(CodeListing, FbListsTheSameInAGraphicEditorMode)
{
    // The graphic model writes its element classes into the lines while the
    // networks are split; jumps and parameter operands are still told by
    // the instruction table's classes.
    engine.context().hooks.classifier = [](TextLine& line) { line.instrClass = 0x40000000; };
    engine.context().settings.editorMode = 1;
    BlockKey key = keyOf(8, 5);
    LineListPtr list = BlockToLines(key, &program, false);
    // Set back before the assertion, which would leave the test at once if the listing failed.
    engine.context().settings.editorMode = 0;
    ASSERT_TRUE(list);
    auto at = [&](int i) { return std::next(list->begin(), i); };
    EXPECT_EQ(at(5)->lineType, LtFbParamOperand);
    EXPECT_EQ(at(6)->lineType, LtFbJump);
    EXPECT_EQ(std::string(at(9)->label, 4), "M001");
}
