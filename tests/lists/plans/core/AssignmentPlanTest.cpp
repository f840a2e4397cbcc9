// The assignment plan: the marks of each kind of operand, the layout of the
// used areas, the demo program's plan against its source, and the ".BLG"
// file.

#include "PlanFixture.h"

#include "lists/plans/core/AssignmentPlan.h"
#include "lists/plans/core/ProgramScan.h"
#include "stl/StlTestSupport.h"
#include "support/TestEnvironment.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>

using namespace tarlon;
using namespace tarlon::lists;
using namespace tarlon::test;

namespace {

// The plan of these operands, assembled.
AssignmentPlan planOf(std::initializer_list<const char*> operands)
{
    // Each call makes a plan of its own, so the marks of one operand can't show up in the check of
    // another.
    AssignmentPlan plan;
    CS5Doc empty;
    // The program has no blocks, so the build marks nothing, and the operands entered below are
    // the only source of marks.
    plan.Build(empty);
    for (const char* operand : operands)
        plan.EnterOperand(operand);
    // The lines are laid out from the marks, so this has to follow the last operand.
    plan.Assemble();
    return plan;
}

// The line of an area showing this number, "" when the plan has none.
std::string lineOf(const AssignmentPlan& plan, int area, int number)
{
    // One record shows two neighbouring bytes (or two timers or counters) and carries the even
    // number. Clearing the lowest bit therefore finds the line from either half: 5 becomes 4.
    // Header and end lines don't match, because their kind is not the area's data kind.
    for (size_t i = 0; i < plan.lineCount(); ++i) {
        const BlgRecord& r = plan.records()[i];
        if (r.kind == planArea(area).dataKind && r.number == (number & ~1))
            return plan.FormatLine(i);
    }
    return {};
}

// GoogleTest makes a new fixture object for each test, so no test sees the engine or the temporary
// folder of another.
class AssignmentPlanTest : public ::testing::Test
{
protected:
    stl::test::S5Engine engine;
    TempDir dir;
};

// Each row is checked in a plan holding that one operand, so every mark and every blanked cell of
// the line comes from it. Together the rows cover bits, bytes, words and double words, timers and
// counters, and the four-digit numbers of the S flags.
TEST_F(AssignmentPlanTest, EachOperandMarksItsCellsAndUseColumns)
{
    struct Case
    {
        const char* operand;
        int area;
        int number; // the line of this byte
        std::string expected; // the line, trailing blanks not shown
    };
    // In each half the eight cells run from bit 7 on the left to bit 0 on the right, and the three
    // use columns stand for byte, word and double word. A dash is an unused cell, while a blank
    // cell is covered by a wider operand. Only the first byte of that operand gets the use mark:
    // "MD  10" blanks bytes 10 to 13 but puts its X at byte 10 alone.
    const Case cases[] = {
        { "E   0.1", kInputs, 0,
            " BYTE 000 | - - - - - - X - | - - - |    BYTE 001 | - - - - - - - - | - - - |" },
        { "E   1.0", kInputs, 0,
            " BYTE 000 | - - - - - - - - | - - - |    BYTE 001 | - - - - - - - X | - - - |" },
        // A word at an odd byte: byte 1 and byte 2 (the next line) blank.
        { "EW  1", kInputs, 0,
            " BYTE 000 | - - - - - - - - | - - - |    BYTE 001 |                 | - X - |" },
        { "EW  1", kInputs, 2,
            " BYTE 002 |                 | - - - |    BYTE 003 | - - - - - - - - | - - - |" },
        { "MD  10", kFlags, 10,
            " BYTE 010 |                 | - - X |    BYTE 011 |                 | - - - |" },
        { "MD  10", kFlags, 12,
            " BYTE 012 |                 | - - - |    BYTE 013 |                 | - - - |" },
        { "T   5", kTimers, 4,
            " WORT 004 | - - - - - - - - | - - - |    WORT 005 |                 | - X - |" },
        { "Z   2", kCounters, 2,
            " WORT 002 |                 | - X - |    WORT 003 | - - - - - - - - | - - - |" },
        { "SY  4095", kSFlags, 4094,
            " BYTE4094 | - - - - - - - - | - - - |    BYTE4095 |                 | X - - |" },
        { "AB  127", kOutputs, 126,
            " BYTE 126 | - - - - - - - - | - - - |    BYTE 127 |                 | X - - |" },
    };
    for (const Case& c : cases) {
        const AssignmentPlan plan = planOf({ c.operand });
        std::string line = lineOf(plan, c.area, c.number);
        EXPECT_EQ(line.size(), 80u) << c.operand;
        // For a line that is empty or all blanks the search gives npos, and npos + 1 wraps to 0,
        // so the whole string is erased instead of an exception being thrown.
        line.erase(line.find_last_not_of(' ') + 1);
        EXPECT_EQ(line, c.expected) << c.operand;
    }
    // The example of a bit of byte 4 and the byte 5.
    EXPECT_EQ(lineOf(planOf({ "E   4.0", "EB  5" }), kInputs, 4),
        " BYTE 004 | - - - - - - - X | - - - |    BYTE 005 |                 | X - - |   ");
}

// Two results have to be told apart here: an operand that is ignored does not even make its area
// used, while one that starts on the last byte still marks the cells that exist.
TEST_F(AssignmentPlanTest, OperandsOutsideTheAreaOrWithoutABitOfAByteAreIgnored)
{
    // Beyond the inputs' 128 bytes, bit 8 and 9, a word and a double word
    // running past the last byte (only the existing cells are marked).
    const AssignmentPlan plan = planOf({ "EB  200", "E   3.8", "A   1.9", "MD  255", "AW  127" });
    // Both input operands are ignored, so the inputs are not laid out at all and there is no line
    // to find.
    EXPECT_EQ(lineOf(plan, kInputs, 0), "");
    // Columns 50 to 79 are the right half of the line after its label, here byte 255, the last
    // flag byte. Its cells are blanked and the double word column is marked, although the other
    // three bytes of the operand do not exist.
    EXPECT_EQ(lineOf(plan, kFlags, 254).substr(50, 30), "|                 | - - X |   ");
    EXPECT_EQ(lineOf(plan, kOutputs, 126).substr(50, 30), "|                 | - X - |   ");
    // "AW  127" brings the outputs into the plan. Bit 9 of byte 1 would have left its mark on this
    // line, for instance as a carry into a neighbouring cell.
    EXPECT_EQ(lineOf(plan, kOutputs, 0).find('X'), std::string::npos);
}

// The operands are entered in a different order from the one expected, which shows that the layout
// follows a fixed order of areas and not the order of use.
TEST_F(AssignmentPlanTest, OnlyUsedAreasAreLaidOutEachBehindItsHeadersWithTheEndLast)
{
    const AssignmentPlan plan = planOf({ "S   100.0", "Z   1", "M   200.1", "E   0.0" });
    // Inputs, flags (a second header before bytes 128/129), counters, S
    // flags (a header before every 64 records).
    std::vector<int> headers;
    for (size_t i = 0; i < plan.lineCount(); ++i)
        if (AssignmentPlan::isHeader(plan.records()[i]))
            headers.push_back(int(i));
    // A header and 64 records of two bytes make a block of 65 lines. The 128 input bytes take one
    // block, the 256 flag bytes two and the 128 counters one, so the S flags start at 65 + 130 +
    // 65 = 260.
    const int inputs = 0, flags = 65, counters = flags + 130, sflags = counters + 65;
    std::vector<int> expected { inputs, flags, flags + 65, counters, sflags };
    // The 4096 bytes of the S flags need 2048 records, which is 32 blocks. The header of the first
    // is already in the list, so the loop starts at 1.
    for (int h = 1; h < 32; ++h)
        expected.push_back(sflags + 65 * h);
    EXPECT_EQ(headers, expected);
    // 260 lines before the S flags, 32 blocks of 65 and the end line give 2341.
    EXPECT_EQ(plan.lineCount(), size_t(sflags + 32 * 65 + 1));
    EXPECT_EQ(plan.records().back().kind, kEndKind);
    EXPECT_EQ(plan.FormatLine(plan.lineCount() - 1),
        "_________________________ENDE_BELEGUNGSPLAN_____________________________________");
    // A jump goes to the first record below the area's header, hence the + 1. An area that is not
    // laid out answers -1, which can't be mistaken for a line.
    EXPECT_EQ(plan.jumpLine(kInputs), 1);
    EXPECT_EQ(plan.jumpLine(kFlags), flags + 1);
    EXPECT_EQ(plan.jumpLine(kCounters), counters + 1);
    EXPECT_EQ(plan.jumpLine(kSFlags), sflags + 1);
    EXPECT_EQ(plan.jumpLine(kOutputs), -1);
    EXPECT_EQ(plan.jumpLine(kTimers), -1);
    EXPECT_NE(plan.FormatLine(size_t(flags)).find("Merker"), std::string::npos);
    // Nothing used: the end line alone.
    EXPECT_EQ(planOf({}).lineCount(), 1u);
}

// In English mnemonics the flags have the letter F, so "FB" looks like a flag byte but names a
// function block. The flag byte is written "FY", and only that may count as an operand of the
// plan.
TEST_F(AssignmentPlanTest, EnglishMnemonicsKeepFunctionBlocksOutOfTheFlags)
{
    stl::test::S5Engine english("tarloneng.dll");
    AssignmentPlan plan(PlanSettings { true });
    EXPECT_FALSE(plan.IsPlanOperand("FB  10"));
    EXPECT_FALSE(plan.IsPlanOperand("FX  10"));
    EXPECT_TRUE(plan.IsPlanOperand("FY  10"));
    EXPECT_TRUE(plan.IsPlanOperand("Q   4.0"));
    EXPECT_TRUE(plan.IsPlanOperand("C   1"));
    EXPECT_FALSE(plan.IsPlanOperand("DB  10"));
    EXPECT_FALSE(plan.IsPlanOperand("SB  2"));
}

// The demo's bit uses, byte and word uses as its source rows name them,
// read without the statement engine.
struct SourceUses
{
    std::map<char, std::set<std::pair<int, int>>> bits; // area letter: (byte, bit)
    std::map<char, std::set<int>> words; // T, Z and word operands: number
    std::map<char, std::set<int>> bytes;
};

// Gives the demo test an expectation that owes nothing to the code under test: the rows are split
// at blanks, and the area letter, width and number are taken from fixed places among the fields.
SourceUses demoUses()
{
    SourceUses uses;
    // The pattern has to match the whole field, so block names such as "DB", "PB" or "FB" are not
    // taken for areas.
    const std::regex area("^([EAMSTZ])([BWDY]?)$");
    for (const auto& file : std::filesystem::directory_iterator(TARLON_DEMO_SOURCE)) {
        if (file.path().extension() != ".AWL")
            continue;
        std::ifstream in(file.path());
        for (std::string row; std::getline(in, row);) {
            // A row without a colon holds no operand. Searching backwards from position 0 can only
            // match at the start of the row, so this is a test for the prefix.
            const size_t colon = row.find(':');
            if (colon == std::string::npos || row.rfind("Netzwerk", 0) == 0 || row.rfind("BEZ", 0) == 0)
                continue;
            // Only the 40 characters behind the colon are split, so text further to the right
            // can't supply a field.
            std::istringstream fields(row.substr(colon + 1, 40));
            std::vector<std::string> t;
            for (std::string f; fields >> f;)
                t.push_back(f);
            std::smatch m;
            // Index of the field with the area letter. In a statement the operation comes first,
            // and "S" or "A" there would match the pattern too, so the operand is looked for in
            // field 1. A parameter row has no operation and starts with its operand.
            size_t at = 0;
            const bool parameter = row[0] != ' '; // "FREI :     M  10.1"
            if (parameter && !t.empty() && std::regex_match(t[0], m, area))
                at = 0;
            else if (!parameter && t.size() >= 2 && std::regex_match(t[1], m, area))
                at = 1;
            else
                continue;
            if (t.size() <= at + 1)
                continue;
            const char letter = m[1].str()[0];
            const std::string width = m[2].str();
            const std::string number = t[at + 1];
            // Timers and counters are filed with the words because the plan marks them in the word
            // column. For a bit such as "10.1", stoi stops at the point and gives 10, and the text
            // behind the point gives bit 1.
            if (letter == 'T' || letter == 'Z' || width == "W")
                uses.words[letter].insert(std::stoi(number));
            else if (width == "B" || width == "Y")
                uses.bytes[letter].insert(std::stoi(number));
            else
                uses.bits[letter].insert({ std::stoi(number), std::stoi(number.substr(number.find('.') + 1)) });
        }
    }
    return uses;
}

TEST_F(AssignmentPlanTest, TheDemoPlanMarksEveryBitAndWordItsSourceUses)
{
    CS5Doc program;
    compileDemo(program);
    RecordingHost host;
    AssignmentPlan plan({}, &host);
    ASSERT_TRUE(plan.Build(program));
    plan.Assemble();
    EXPECT_TRUE(host.messages.empty());
    const SourceUses uses = demoUses();
    // Without this, a source folder that yields no rows would leave nothing worth comparing.
    ASSERT_FALSE(uses.bits.empty());
    const std::map<char, int> areaOf { { 'E', kInputs }, { 'A', kOutputs }, { 'M', kFlags }, { 'T', kTimers },
        { 'Z', kCounters } };
    // Every "X" of a bit cell is one bit the source uses, and each is there.
    std::map<char, std::set<std::pair<int, int>>> shownBits;
    std::map<char, std::set<int>> shownWords;
    for (size_t i = 0; i < plan.lineCount(); ++i) {
        const BlgRecord& r = plan.records()[i];
        const std::string line = plan.FormatLine(i);
        for (const auto& [letter, area] : areaOf) {
            if (r.kind != planArea(area).dataKind)
                continue;
            for (int half = 0; half < 2; ++half) {
                // Cells stand two columns apart with bit 0 rightmost, at column 26 in the left
                // half and 66 in the right. Bit 3 of the odd byte is therefore at 66 - 6 = 60.
                for (int bit = 0; bit < 8; ++bit)
                    if (line[size_t((half ? 66 : 26) - 2 * bit)] == 'X')
                        shownBits[letter].insert({ r.number + half, bit });
                // The word column of either half, which also holds the marks of timers and
                // counters.
                if (line[size_t(half ? 72 : 32)] == 'X')
                    shownWords[letter].insert(r.number + half);
            }
        }
    }
    // Comparing whole maps works in both directions: a mark the source does not explain fails just
    // as a use without a mark does.
    EXPECT_EQ(shownBits, uses.bits);
    EXPECT_EQ(shownWords, uses.words);
    EXPECT_EQ(uses.bits.at('E').size(), 3u); // E 0.1, 0.2, 0.3
    // Every used area has its jump line; the demo uses no S flags.
    for (int area : { kInputs, kOutputs, kFlags, kTimers, kCounters })
        EXPECT_GT(plan.jumpLine(area), 0) << area;
    EXPECT_EQ(plan.jumpLine(kSFlags), -1);
}

// The host counts every attempt to enter the busy state, refused ones included, but a leave may
// only follow an attempt that succeeded.
TEST_F(AssignmentPlanTest, AnOfflineBuildLeavesTheBusyMarkAloneAndABusyConnectionGivesNothing)
{
    CS5Doc program;
    compileRows(program, 4, 1, { "U    E   1.0", "BE" });
    RecordingHost host;
    AssignmentPlan offline({}, &host);
    EXPECT_TRUE(offline.Build(program));
    EXPECT_EQ(host.entered + host.left, 0);

    // With this path name the same program is built over the connection, so from here on the
    // builds ask the host first.
    program.SetPathName("AG");
    host.busy = true;
    AssignmentPlan refused({}, &host);
    EXPECT_FALSE(refused.Build(program));
    refused.Assemble();
    EXPECT_EQ(refused.lineCount(), 1u);
    // The refused build never got the busy mark, so giving it back would release a mark held by
    // someone else.
    EXPECT_EQ(host.left, 0);
    host.busy = false;
    AssignmentPlan online({}, &host);
    EXPECT_TRUE(online.Build(program));
    // One refused and one successful attempt, but only the second is followed by a leave.
    EXPECT_EQ(host.entered, 2);
    EXPECT_EQ(host.left, 1);
}

TEST_F(AssignmentPlanTest, TheLineLimitStopsTheBuildWithAMessage)
{
    CS5Doc program;
    compileRows(program, 4, 1, { "U    E   0.0", "U    E   0.1", "=    A   2.0", "BE" });
    RecordingHost host;
    AssignmentPlan plan({}, &host);
    // The limit admits the two input bits and stops the build at the output. That still counts as
    // a successful build: the user gets one message, and the marks made so far are laid out.
    plan.setLineLimit(2);
    EXPECT_TRUE(plan.Build(program));
    plan.Assemble();
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].first, list_text::kTooManyLines);
    EXPECT_EQ(plan.jumpLine(kOutputs), -1);
    EXPECT_EQ(lineOf(plan, kInputs, 0).substr(10, 18), "| - - - - - - X X ");
}

TEST_F(AssignmentPlanTest, TheFileHoldsTheRecordsWrittenWholeAndReadsBackWithoutAShortTail)
{
    const std::string path = (dir.path() / "PROG.BLG").string();
    AssignmentPlan plan = planOf({ "M   130.0", "E   4.0", "EB  5" });
    ASSERT_TRUE(plan.WriteBlg(path));
    EXPECT_EQ(std::filesystem::file_size(path), plan.lineCount() * BlgRecord::kSize);
    // The bytes of the example record: kind 0x10, number 4, cell 0 0x80,
    // cells 8-15 0x1, use 0x1 and 0x2.
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    const uint8_t* r = bytes.data() + 3 * BlgRecord::kSize;
    EXPECT_EQ(std::vector<uint8_t>(r, r + 6), std::vector<uint8_t>({ 0x10, 0, 4, 0, 0x80, 0 }));
    EXPECT_EQ(std::vector<uint8_t>(r + 20, r + 24), std::vector<uint8_t>({ 1, 0, 1, 0 }));
    EXPECT_EQ(std::vector<uint8_t>(r + 36, r + 40), std::vector<uint8_t>({ 1, 0, 2, 0 }));

    // The temporary stream is closed at the end of this statement, so the five extra bytes are in
    // the file before it is read. They are too few for a record and must be dropped.
    std::ofstream(path, std::ios::binary | std::ios::app) << "short";
    AssignmentPlan read;
    ASSERT_TRUE(read.ReadBlg(path));
    EXPECT_EQ(read.records(), plan.records());
    // The last header read of an area counts: the second flags header.
    EXPECT_EQ(read.jumpLine(kFlags), plan.jumpLine(kFlags) + 65);
    EXPECT_EQ(read.jumpLine(kInputs), plan.jumpLine(kInputs));
    EXPECT_FALSE(read.ReadBlg(path)); // only into an empty plan

    // A plan that cannot be written leaves the old file as it was; an
    // empty plan writes nothing.
    const std::filesystem::path folder = dir.path() / "gone" / "PROG.BLG";
    EXPECT_FALSE(plan.WriteBlg(folder.string()));
    AssignmentPlan empty;
    EXPECT_TRUE(empty.WriteBlg(path));
    // The file still has its five extra bytes, so writing the empty plan reported success without
    // touching it.
    EXPECT_EQ(std::filesystem::file_size(path), plan.lineCount() * BlgRecord::kSize + 5);
}

TEST_F(AssignmentPlanTest, ListFilesLieBesideTheProgram)
{
    CS5Doc program;
    EXPECT_EQ(MakeListFileName(&program, ".BLG"), "KEINNAME.BLG");
    EXPECT_EQ(MakeListFileName(nullptr, ".PAP"), "KEINNAME.PAP");
    program.SetPathName("/work/a.b/DEMOST.S5D");
    EXPECT_EQ(MakeListFileName(&program, ".BLG"), "/work/a.b/DEMOST.BLG");
    // The only point is in the folder's name, so the extension is appended and the path is not cut
    // at "a".
    EXPECT_EQ(ReplaceExtension("/work/a.b/PROG", ".PAP"), "/work/a.b/PROG.PAP");
}

TEST_F(AssignmentPlanTest, CopiedLinesAreEightyCharactersABlankAndALineEnd)
{
    const AssignmentPlan plan = planOf({ "E   0.0" });
    // The two ends of the selection may come in either order, and the text still starts with the
    // lower line.
    const std::string text = plan.ClipboardText(2, 1);
    ASSERT_EQ(text.size(), 2 * 83u);
    EXPECT_EQ(text.substr(0, 80), plan.FormatLine(1));
    EXPECT_EQ(text.substr(80, 3), " \r\n");
}

} // namespace
