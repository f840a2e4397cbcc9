// Box recognition over the shipped box definitions: which template a box
// statement and its neighbours make up, and its inputs.

#include "graphic/model/BoxLibrary.h"
#include "graphic/model/BoxRecognition.h"
#include "graphic/model/LineOps.h"

#include "GraphicTestLines.h"

#include "stl/Networks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarlon::graphic {
namespace {

// A statement's text with its runs of blanks made one, as the tests write it.
std::string plain(const stl::TextLine& line)
{
    return test::PlainText(StatementText(line));
}

// A network of the German S5 set prepared as the graphic editors prepare it
// (classes and box marks), with the recogniser over it.
class Recognition : public ::testing::TestWithParam<int>
{
protected:
    // An ASSERT in a helper leaves only the helper, not the test that called it: after a failure
    // here the test goes on with lines that are not prepared.
    void prepare(std::initializer_list<const char*> statements)
    {
        m_lines = test::AssembledLines(stl::LtPbStatement, statements);
        ASSERT_EQ(stl::PrepareNetworkForGraphic(m_lines), 1);
    }
    // Gives the first line whose text matches exactly, so a test has to name a statement that does
    // not occur earlier in the network in the same form.
    stl::LinePos at(std::string_view statement)
    {
        for (stl::LinePos it = m_lines.begin(); it != m_lines.end(); ++it)
            if (plain(*it) == statement)
                return it;
        ADD_FAILURE() << "no statement " << statement;
        return m_lines.end();
    }
    // Each question gets a recogniser of its own, so messages and state of one do not reach the
    // next.
    std::string nameAt(std::string_view statement)
    {
        BoxRecognizer r(m_lines, m_library, gfxKeywords());
        const BoxTemplate* t = r.TemplateForLine(at(statement), m_lines.end());
        return t ? t->name : "none";
    }
    // A BoxInput with the text of its start line in place of the position, so that expected inputs
    // can be written out and compared by value.
    struct Input
    {
        int parameter;
        uint16_t kind;
        std::string start;
        bool operator==(const Input&) const = default;
        // GoogleTest finds this function through the type and uses it in failure messages. The
        // stream is set back to decimal after the kind so that later numbers print as usual.
        friend void PrintTo(const Input& in, std::ostream* os)
        {
            *os << "{" << in.parameter << ", " << std::hex << in.kind << std::dec << ", \"" << in.start << "\"}";
        }
    };
    std::vector<Input> inputsOf(std::string_view statement)
    {
        BoxRecognizer r(m_lines, m_library, gfxKeywords());
        const stl::LinePos main = at(statement);
        const BoxTemplate* t = r.TemplateForLine(main, m_lines.end());
        // The named statement stands inside the box: for SI T 1 the time value is loaded on the
        // line before. The split must therefore begin at the element's first line, not at the
        // statement.
        const stl::LinePos first = FindElementStart(m_lines, main, GetElementCode(*main), gfxKeywords());
        std::vector<Input> out;
        for (const BoxInput& in : r.SplitBoxInputs(first, m_lines.end(), t)) {
            out.push_back({ in.parameter, in.kind, plain(*in.start) });
        }
        return out;
    }
    std::string afterBox(std::string_view statement)
    {
        BoxRecognizer r(m_lines, m_library, gfxKeywords());
        const stl::LinePos main = at(statement);
        const BoxTemplate* t = r.TemplateForLine(main, m_lines.end());
        // MatchTemplate takes the template by reference, so a missing one has to be caught before
        // the call.
        if (!t)
            return "no template";
        // The match yields the position after the last line the box consumed, which can be the end
        // of the network, or no value when the template does not fit.
        const auto after = r.MatchTemplate(FindElementStart(m_lines, main, GetElementCode(*main), gfxKeywords()),
            m_lines.end(), *t);
        if (!after)
            return "nothing";
        return *after == m_lines.end() ? "end" : plain(**after);
    }

    void SetUp() override { ASSERT_EQ(m_library.Load(GetParam(), GetParam() == 1 ? "FDEF.TXT" : "KDEF.TXT"), BoxLoadDone); }

    // Declared before the library, so the engine exists before SetUp loads the definitions and is
    // destroyed after the library.
    test::GraphicEngine m_engine { "tarlonger.dll", GetParam() };
    BoxLibrary m_library;
    stl::LineList m_lines;
};

TEST_P(Recognition, TimerWithEveryInputAndOutput)
{
    prepare({ "U E 1.0", "L KT 10.2", "SI T 1", "U E 1.1", "R T 1", "L T 1", "T MW 10", "LC T 1", "T MW 12", "U T 1",
        "= A 1.0", "BE" });
    EXPECT_EQ(nameAt("SI T 1"), "SIT");
    EXPECT_EQ(afterBox("SI T 1"), "= A 1.0");
    // The numbers are the template's parameters, not a running count. The reset condition is a
    // logic block named by its first line, the two transfers are single statements, and parameter
    // 7 starts at the timer statement itself.
    EXPECT_EQ(inputsOf("SI T 1"),
        (std::vector<Input> { { 2, InputStatement, "L KT 010.2" }, { 3, InputLogicBlock, "U E 1.1" },
            { 4, InputStatement, "T MW 10" }, { 5, InputStatement, "T MW 12" }, { 7, InputStatement, "SI T 1" } }));
}

TEST_P(Recognition, TimerWithoutItsOptionalInputs)
{
    // The timer's start statement follows its time value at the network's start.
    prepare({ "L KT 10.2", "SE T 2", "U T 2", "= A 1.0", "BE" });
    EXPECT_EQ(nameAt("SE T 2"), "SET");
    EXPECT_EQ(afterBox("SE T 2"), "= A 1.0");
    // Inputs left out of the network are missing from the list and the others keep their numbers,
    // so 7 directly follows 2.
    EXPECT_EQ(inputsOf("SE T 2"), (std::vector<Input> { { 2, InputStatement, "L KT 010.2" }, { 7, InputStatement, "SE T 2" } }));
}

TEST_P(Recognition, AnOperandThatDiffersFromItsParameterMatchesNoTemplate)
{
    // The timer is started as T 1 but reset as T 2. An operand recorded for a parameter has to be
    // the same wherever the parameter recurs in the box.
    prepare({ "U E 1.0", "L KT 10.2", "SI T 1", "U E 1.1", "R T 2", "U T 1", "= A 1.0", "BE" });
    EXPECT_EQ(nameAt("SI T 1"), "none");
}

TEST_P(Recognition, PlaceholdersStandForAnOptionalInput)
{
    prepare({ "U E 1.0", "L KT 10.2", "SA T 3", "NOP 0", "R T 3", "U T 3", "= A 1.0", "BE" });
    EXPECT_EQ(nameAt("SA T 3"), "SAT");
    EXPECT_EQ(afterBox("SA T 3"), "= A 1.0") << "the placeholder is consumed";
    const std::vector<Input> inputs = inputsOf("SA T 3");
    ASSERT_GE(inputs.size(), 2u);
    // The placeholder is still listed: it takes the place of the reset condition as input 3, with
    // the kind a real condition would have.
    EXPECT_EQ(inputs[1], (Input { 3, InputLogicBlock, "NOP 0" }));
}

TEST_P(Recognition, CountersFlipFlopsAndMidlineOutputs)
{
    // One network with several boxes in a row, so each lookup also has to stop at its own box and
    // not run into the next.
    prepare({ "U E 2.0", "ZV Z 1", "U E 2.1", "ZR Z 1", "U Z 1", "= A 2.0", "U E 3.0", "S M 1.0", "U E 3.1", "R M 1.0",
        "U M 1.0", "= A 4.0", "U E 4.0", "= M 5.0", "U M 5.0", "= A 5.0", "BE" });
    EXPECT_EQ(nameAt("ZV Z 1"), "Z\xe4hler Vorw\xe4rts");
    EXPECT_EQ(inputsOf("ZV Z 1")[0], (Input { 2, InputLogicBlock, "U E 2.1" }));
    EXPECT_EQ(nameAt("S M 1.0"), "S/R");
    // M 5.0 is assigned and read again by the next statement, which makes it a midline output; A
    // 5.0 ends the network and is a plain assignment.
    EXPECT_EQ(nameAt("= M 5.0"), "ZWISCHENMERKER");
    EXPECT_EQ(nameAt("= A 5.0"), "GLEICH");
}

TEST_P(Recognition, AccumulatorsFeedTheInputsWhoseLoadsAreMissing)
{
    prepare({ "L MW 20", "L KF +5", "+F", "T MW 22", "U E 1.0", "L MW 30", "xF", "T MW 32", "U E 2.0", ":F", "T MW 34",
        "BE" });
    EXPECT_EQ(inputsOf("+F"),
        (std::vector<Input> { { 1, InputStatement, "L MW 20" }, { 2, InputStatement, "L KF +5" },
            { 3, InputStatement, "T MW 22" } }));
    // Only one load stands before xF. It goes to input 2, and input 1 is marked as coming from the
    // accumulator, with the same line as its start.
    EXPECT_EQ(inputsOf("xF"),
        (std::vector<Input> { { 1, InputAccu1, "L MW 30" }, { 2, InputStatement, "L MW 30" },
            { 3, InputStatement, "T MW 32" } }));
    // Without any load both inputs come from the accumulator, and their start is the operation
    // itself.
    EXPECT_EQ(inputsOf(":F"),
        (std::vector<Input> { { 1, InputAccu1, ":F" }, { 2, InputAccu1, ":F" }, { 3, InputStatement, "T MW 34" } }));
}

TEST_P(Recognition, BlockCallsTakeTheirParameterLines)
{
    // The lines of a call have different types, so they are built by hand instead of through
    // prepare. The text goes to the column that belongs to the type, and the line is classified
    // last, once it is filled.
    auto call = [](int type, const char* text) {
        stl::TextLine line = stl::NewClearedLine();
        line.lineType = type;
        stl::PutText(line, stl::GetOpCol(type), text);
        ClassifyStatementLine(line);
        return line;
    };
    for (const char* statement : { "SPA  FB 10", "SPB  FB 10" }) {
        m_lines = { call(stl::LtPbStatement, "U    E 1.0"), call(21, statement), call(22, "NAME :MOTOR"),
            call(23, "EIN  : E 1.1"), call(23, "AUS  : E 1.2"), call(23, "RM   : A 1.0"), call(stl::LtPbStatement, "BE") };
        // The third letter tells the two calls apart: SPB is the conditional one, SPA the
        // unconditional one.
        const bool conditional = statement[2] == 'B';
        const std::string callStatement = plain(*std::next(m_lines.begin()));
        EXPECT_EQ(nameAt(callStatement), conditional ? "SPB FB " : "SPA FB ");
        const std::vector<Input> inputs = inputsOf(callStatement);
        ASSERT_EQ(inputs.size(), 4u) << statement;
        for (size_t i = 0; i < inputs.size(); ++i) {
            // The conditional call's inputs are numbered one higher: 2 to 5 instead of 1 to 4.
            EXPECT_EQ(inputs[i].parameter, int(i) + (conditional ? 2 : 1)) << statement;
            EXPECT_EQ(inputs[i].kind, InputStatement);
        }
    }
}

TEST_P(Recognition, AnEmptyTemplateListIsReported)
{
    prepare({ "U E 1.0", "BE" });
    BoxRecognizer r(m_lines, m_library, gfxKeywords());
    EXPECT_EQ(r.MatchTemplateList(m_lines.begin(), m_lines.end(), {}), nullptr);
    EXPECT_EQ(r.messages(), (std::vector<uint32_t> { MsgBoxNoTemplate }));
    BoxRecognizer quiet(m_lines, m_library, gfxKeywords());
    // Quiet drops only the message; the null result stays the same. A second recogniser is used
    // because the first still holds its message.
    quiet.setQuiet(true);
    EXPECT_EQ(quiet.MatchTemplateList(m_lines.begin(), m_lines.end(), {}), nullptr);
    EXPECT_TRUE(quiet.messages().empty());
}

// Each test runs once with the FBD definitions (1) and once with the LAD ones (2). GoogleTest
// requires the name suffixes to be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(Modes, Recognition, ::testing::Values(1, 2),
    [](const ::testing::TestParamInfo<int>& info) { return info.param == 1 ? std::string("Fbd") : std::string("Lad"); });

} // namespace
} // namespace tarlon::graphic
