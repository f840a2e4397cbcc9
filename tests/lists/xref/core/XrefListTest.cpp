// The cross-reference list of a program: what a build lists, in which order,
// the compact form, the list file and the lines shown.

#include "XrefFixture.h"

#include "demo/DemoCompiler.h"

#include "platform/AtomicFile.h"
#include "stl/FrontDoor.h"
#include "stl/LineTypes.h"
#include "stl/S7TestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

using namespace tarlon;
using namespace tarlon::lists;
using namespace tarlon::test;

namespace {

// A use as a test reads it: operand, block, 1-based line and access mark.
struct Use
{
    std::string operand;
    std::string block;
    int line;
    char access; // ' ' read, '*' written, '-' other, 'P' parameter
    bool operator==(const Use&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Use& u)
{
    return os << "{" << u.operand << ", " << u.block << ", " << u.line << ", '" << u.access << "'}";
}

// The text without leading and trailing blanks, runs of blanks as one.
std::string trimmedText(const std::string& text)
{
    std::string out;
    for (char c : text)
        if (c != ' ' || (!out.empty() && out.back() != ' '))
            out += c;
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// The lines of the list: "#" for a header, "END" for the end line, the use
// of every other line.
std::vector<std::string> layout(const XrefList& list)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < list.recordCount(); ++i) {
        const QvlRecord& r = list.record(i);
        if (r.isHeader())
            out.push_back("#");
        else if (r.isEnd())
            out.push_back("END");
        else
            out.push_back(trimmedText(std::string(XrefList::operandOf(r, 11))));
    }
    return out;
}

std::string blockName(const QvlRecord& r)
{
    const char* type = r.blockType == 16 ? "OB" : r.blockType == 4 ? "PB" : "?";
    return type + std::string(" ") + std::to_string(r.blockNumber);
}

std::vector<Use> uses(const XrefList& list)
{
    std::vector<Use> out;
    for (size_t i = 0; i < list.recordCount(); ++i) {
        const QvlRecord& r = list.record(i);
        if (!r.isUse())
            continue;
        const char mark = r.access == 0 ? '-' : r.access == 2 ? '*' : r.access == 4 ? 'P' : ' ';
        out.push_back({ trimmedText(std::string(XrefList::operandOf(r, 11))), blockName(r), r.line[0], mark });
    }
    return out;
}

class XrefListTest : public ::testing::Test
{
protected:
    void SetUp() override { putSmallProgram(program); }

    XrefList build(XrefSettings settings, const XrefOptions& options = {})
    {
        XrefList list(settings);
        list.SetProgramDocument(&program);
        EXPECT_EQ(list.Build(options, true), 1);
        list.Distribute(&options);
        list.FilterByOptions(options, true);
        return list;
    }
    static XrefSettings normal()
    {
        XrefSettings s;
        s.compact = false;
        return s;
    }

    stl::test::S5Engine engine;
    CS5Doc program;
    TempDir dir;
};

TEST_F(XrefListTest, EveryOperandIsListedInItsAreaWithBlockLineAndAccess)
{
    const XrefList list = build(normal());
    // Areas in the default order: inputs, outputs, flags, blocks; the
    // constant KF +5 makes no record.
    EXPECT_EQ(layout(list),
        std::vector<std::string>({ "#", "E 1.0", "E 1.0", "E 1.1", "#", "A 2.0", "A 2.0", "#", "M 10.3", "MW 20",
            "MW 20", "#", "PB 3", "END" }));
    EXPECT_EQ(uses(list),
        std::vector<Use>({ { "E 1.0", "OB 1", 2, ' ' }, { "E 1.0", "PB 3", 2, ' ' }, { "E 1.1", "OB 1", 4, ' ' },
            { "A 2.0", "OB 1", 7, '*' }, { "A 2.0", "PB 3", 3, '*' }, { "M 10.3", "OB 1", 5, ' ' },
            { "MW 20", "OB 1", 11, '*' }, { "MW 20", "PB 3", 4, ' ' }, { "PB 3", "OB 1", 14, '-' } }));
    EXPECT_EQ(list.firstLine(7), 1);
    EXPECT_EQ(list.firstLine(6), 5);
    EXPECT_EQ(list.firstLine(5), 8);
    EXPECT_EQ(list.firstLine(9), 12);
    EXPECT_EQ(list.firstLine(3), -1);
    // Bit numbers come from the text behind the point.
    EXPECT_EQ(list.record(3).operandNumber, 1);
    EXPECT_EQ(list.record(3).bitNumber, 1);
}

TEST_F(XrefListTest, AStatementWithoutAnOperandIsNoUseWhateverItsCommentSays)
{
    // "Antrieb ein" and "Sprung weiter" begin with the letters of outputs
    // and S flags.
    demo::SourceBlock block;
    block.name = "PB4.AWL";
    block.key = xrefKey(4, 4);
    block.rows = { "Netzwerk 1 von 1", "     :U    E   1.0                              Taster",
        "     :!=F                                         Antrieb ein",
        "     :><F                                         Sprung weiter", "     :BE" };
    std::vector<demo::SourceError> errors;
    ASSERT_TRUE(demo::CompileBlock(block, program, errors)) << (errors.empty() ? "" : demo::FormatError(errors[0]));
    program.RebuildKeyLists();
    std::vector<Use> ofPb4;
    for (const Use& use : uses(build(normal())))
        if (use.block == "PB 4")
            ofPb4.push_back(use);
    EXPECT_EQ(ofPb4, std::vector<Use>({ { "E 1.0", "PB 4", 2, ' ' } }));
}

TEST_F(XrefListTest, TheOrderSettingsPlaceAreasAndNumbers)
{
    struct Case
    {
        const char* name;
        std::array<uint16_t, 10> rows;
        uint8_t sortOperand;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Blocks first, then flags; inputs twice (the first row counts),
        // outputs in no row: not listed.
        { "rows", { 0x100, 0x04, 0x01, 0x01, 0, 0, 0, 0, 0, 0 }, 0,
            { "#", "PB 3", "#", "M 10.3", "MW 20", "MW 20", "#", "E 1.0", "E 1.0", "E 1.1", "END" } },
        { "descending", { 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, 1, { "#", "MW 20", "MW 20", "M 10.3", "END" } },
        // Unsorted numbers: the width decides (the bit operand last).
        { "unsorted", { 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0 }, 7, { "#", "MW 20", "MW 20", "M 10.3", "END" } },
    };
    for (const Case& c : cases) {
        XrefSettings s = normal();
        s.sortAreas = c.rows;
        s.sortOperand = c.sortOperand;
        EXPECT_EQ(layout(build(s)), c.expected) << c.name;
    }
}

TEST_F(XrefListTest, TheOptionsChooseAreasWidthsAndSearchHits)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> values;
        std::string search;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // The inputs are bits alone: their header stays, empty.
        { "outputs off, bits off", { { 1743, 0 }, { 1746, 0 } }, "", { "#", "#", "MW 20", "MW 20", "#", "PB 3", "END" } },
        // A search hit lists the line in area 10 only.
        { "search", { { 1537, 1 } }, "MW20",
            { "#", "E 1.0", "E 1.0", "E 1.1", "#", "A 2.0", "A 2.0", "#", "M 10.3", "#", "PB 3", "#", "MW 20",
                "MW 20", "END" } },
        { "search only", { { 1537, 1 }, { 1555, 0 } }, "A2.0", { "#", "A 2.0", "A 2.0", "END" } },
        { "nothing", { { 1555, 0 } }, "", { "END" } },
    };
    for (const Case& c : cases) {
        XrefOptions options;
        for (auto [id, v] : c.values)
            options.setValue(id, v);
        options.setSearchText(c.search);
        EXPECT_EQ(layout(build(normal(), options)), c.expected) << c.name;
    }
}

TEST_F(XrefListTest, OnlyTheMarkedBlocksAreScannedUnlessAllAreChosen)
{
    for (BlockKey& key : program.GetKeyList())
        key.selected = key.type == 4;
    EXPECT_EQ(uses(build(normal())).size(), 3u);
    XrefOptions all;
    all.setValue(option::kScanAll, 1);
    EXPECT_EQ(uses(build(normal(), all)).size(), 9u);
}

TEST_F(XrefListTest, TheCompactFormGathersSevenUsesAndKeepsTheScanOrder)
{
    // Nine reads of E 1.0 in OB 2: seven in one record, two in the next.
    putRepeatedReads(program, 2, 9);
    XrefOptions inputs;
    for (int area = 1; area <= 9; ++area)
        inputs.setValue(option::kArea[size_t(area)], area == 7);
    const XrefList list = build(XrefSettings {}, inputs);
    ASSERT_TRUE(list.isCompact());
    std::vector<std::pair<std::string, int>> records;
    for (const QvlRecord& r : list.records())
        if (r.isUse())
            records.emplace_back(trimmedText(std::string(XrefList::operandOf(r, 11))) + " " + std::to_string(r.blockNumber),
                r.refCount);
    EXPECT_EQ(records,
        (std::vector<std::pair<std::string, int>> {
            { "E 1.0 1", 1 }, { "E 1.0 2", 7 }, { "E 1.0 2", 2 }, { "E 1.0 3", 1 }, { "E 1.1 1", 1 } }));
    const QvlRecord& seven = list.record(2);
    EXPECT_EQ(std::vector<int>(seven.line.begin(), seven.line.end()), std::vector<int>({ 2, 3, 4, 5, 6, 7, 8 }));
    EXPECT_EQ(std::string(seven.text.data() + QvlRecord::kReferenceOffset, 16), "  1/U     1/U   ");
    EXPECT_EQ(list.record(3).line[0], 9);

    // The second record of OB 2 continues the first: no operand, no block.
    const std::string continued = list.FormatLine(3, &list.record(2));
    EXPECT_EQ(continued.substr(0, 46), std::string(46, ' '));
    EXPECT_EQ(continued.substr(46, 8), "  1/U   ");
    EXPECT_EQ(trimmedText(list.FormatLine(2, &list.record(1)).substr(39, 7)), "OB 2");
}

TEST_F(XrefListTest, ResortKeepsEveryReferenceOfCompactRecords)
{
    // Re-sorting once merged records into others and kept only their first
    // reference; they now keep their references as they are.
    putRepeatedReads(program, 2, 9);
    XrefList list = build(XrefSettings {});
    auto references = [&list] {
        int n = 0;
        for (const QvlRecord& r : list.records())
            if (r.isUse())
                n += r.refCount;
        return n;
    };
    const int before = references();
    list.settings().sortOperand = 1;
    list.Resort();
    EXPECT_EQ(references(), before);
    EXPECT_EQ(layout(list).back(), "END");
}

TEST_F(XrefListTest, ResortOrdersEachAreaAsItsComparisonAndKeepsEqualRecordsInTheirOrder)
{
    // Records of every area with many ties, under orders of every kind: each
    // area comes out as a stable sort by the list's own comparison makes it.
    std::mt19937 random(34);
    const uint8_t blockTypes[] = { 16, 4, 2, 8, 1, 5, 12, 244 };
    const char* blockNames[] = { "OB", "PB", "SB", "FB", "DB", "FX", "DX", "FC" };
    const uint8_t accesses[] = { 0, 1, 2, 4 };
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        XrefSettings settings;
        settings.compact = round % 2 == 0;
        settings.sortOperand = uint8_t(round % 3);
        settings.sortBit = uint8_t((round / 3) % 3);
        std::shuffle(settings.sortWidths.begin(), settings.sortWidths.end(), random);
        std::shuffle(settings.sortBlockTypes.begin(), settings.sortBlockTypes.end(), random);
        std::vector<QvlRecord> records;
        for (int i = 0; i < 400; ++i) {
            QvlRecord r;
            r.text.fill(' ');
            const int area = 1 + int(random() % 10);
            r.kind = uint16_t(area << 4 | (1 + random() % 8));
            r.access = accesses[random() % 4];
            r.refCount = 1;
            r.operandNumber = uint16_t(random() % 6);
            r.bitNumber = uint16_t(random() % 3);
            r.blockType = blockTypes[random() % 8];
            r.blockNumber = uint16_t(random() % 4);
            r.line[0] = uint16_t(i + 1); // tells equal records apart
            // The block a reference names stands where either kind of line
            // has its operand.
            for (int column : { stl::GetOperandCol(stl::LtFbCallParam), stl::GetOperandCol(stl::LtObStatement) })
                if (column >= 0 && column + 2 <= int(r.text.size()))
                    std::memcpy(r.text.data() + column, blockNames[random() % 8], 2);
            records.push_back(r);
        }
        std::string file(QvlHeader::kSize + records.size() * QvlRecord::kSize, '\0');
        const auto head = QvlHeader::make(settings.compact);
        std::copy(head.begin(), head.end(), file.begin());
        for (size_t i = 0; i < records.size(); ++i)
            records[i].encode(std::span<uint8_t, QvlRecord::kSize>(
                reinterpret_cast<uint8_t*>(file.data()) + QvlHeader::kSize + i * QvlRecord::kSize, QvlRecord::kSize));
        const auto path = dir / "SORT.QVL";
        writeFile(path, file);

        XrefList list(settings);
        list.ReadQvl(path.string(), true);
        ASSERT_EQ(list.recordCount(), records.size());
        list.Resort();
        for (int area = 1; area <= kAreaCount; ++area) {
            SCOPED_TRACE(area);
            std::vector<QvlRecord> expected;
            std::copy_if(records.begin(), records.end(), std::back_inserter(expected),
                [area](const QvlRecord& r) { return r.area() == area; });
            std::stable_sort(expected.begin(), expected.end(),
                [&list](const QvlRecord& a, const QvlRecord& b) { return list.Compare(a, b) < 0; });
            std::vector<uint16_t> expectedLines;
            for (const QvlRecord& r : expected)
                expectedLines.push_back(r.line[0]);
            std::vector<uint16_t> lines;
            for (const QvlRecord& r : list.records())
                if (r.isUse() && r.area() == area)
                    lines.push_back(r.line[0]);
            EXPECT_EQ(lines, expectedLines);
        }
    }
}

TEST_F(XrefListTest, TheListFileHoldsTheListAsShown)
{
    const XrefList built = build(normal());
    const std::string path = (dir / "ANLAGE.QVL").string();
    XrefList writer = build(normal());
    ASSERT_TRUE(writer.WriteQvl(path, true));
    EXPECT_EQ(std::filesystem::file_size(path), 32u + 140u * built.recordCount());

    XrefList reader(normal());
    EXPECT_TRUE(reader.TestQvlFile(path));
    reader.ReadQvl(path, true);
    ASSERT_EQ(reader.recordCount(), built.recordCount());
    for (size_t i = 0; i < built.recordCount(); ++i)
        EXPECT_EQ(reader.FormatLine(i, nullptr), built.FormatLine(i, nullptr)) << i;
    EXPECT_EQ(reader.firstLine(5), built.firstLine(5));

    // A list of the other form does not take the file.
    XrefList compact { XrefSettings {} };
    EXPECT_FALSE(compact.TestQvlFile(path));
    EXPECT_FALSE(reader.TestQvlFile((dir / "NONE.QVL").string()));

    // An empty list writes no file.
    XrefList empty(normal());
    EXPECT_TRUE(empty.WriteQvl((dir / "EMPTY.QVL").string(), true));
    EXPECT_FALSE(std::filesystem::exists(dir / "EMPTY.QVL"));

    EXPECT_EQ(XrefList::GetDefaultListPath(nullptr), "KEINNAME.QVL");
    program.SetPathName("/data/ANLAGEST.S5D");
    EXPECT_EQ(XrefList::GetDefaultListPath(&program), "/data/ANLAGEST.QVL");
}

TEST_F(XrefListTest, ADamagedListFileLosesOnlyItsDamagedRecords)
{
    // A record of an area beyond 10 made the re-sort index past the area
    // lists, a compact count of 0 or 9 the reference choice past its
    // slots; such records are now left out or held to 1-7 references.
    const XrefList built = build(XrefSettings {});
    const std::string path = (dir / "DAMAGED.QVL").string();
    std::string bytes(reinterpret_cast<const char*>(built.header().data()), 32);
    for (const QvlRecord& r : built.records()) {
        std::array<uint8_t, 140> raw {};
        r.encode(raw);
        bytes.append(reinterpret_cast<const char*>(raw.data()), raw.size());
    }
    bytes[32 + 140 + 0] = char(0xC1); // the first use: area 12
    bytes[32 + 2 * 140 + 3] = 0; // the second: no references
    bytes[32 + 3 * 140 + 3] = 9; // the third: nine
    bytes.append(50, 'x'); // a short last record
    ASSERT_TRUE(platform::writeFileAtomically(path, std::string_view(bytes)));

    XrefList reader { XrefSettings {} };
    ASSERT_TRUE(reader.TestQvlFile(path));
    reader.ReadQvl(path, true);
    ASSERT_EQ(reader.recordCount(), built.recordCount() - 1);
    EXPECT_EQ(reader.record(1).refCount, 1);
    EXPECT_EQ(reader.record(2).refCount, 7);
    reader.Resort();
    EXPECT_EQ(layout(reader).back(), "END");
}

TEST_F(XrefListTest, SymbolsShowBesideOperandsAndRepeatedOperandsAreLeftBlank)
{
    program.SetSymbols({ symbols::MakeSymbolEntry("E1.0", "START", "Starttaster") });
    XrefSettings s = normal();
    s.symbolicDisplay = true;
    s.symbolComments = true;
    const XrefList list = build(s);
    // A symbol comment line before each operand, then its uses.
    ASSERT_TRUE(list.record(1).isSymbolComment());
    const std::string comment = list.FormatLine(1, &list.record(0));
    EXPECT_EQ(trimmedText(comment.substr(0, 15)), "E 1.0");
    EXPECT_EQ(trimmedText(comment.substr(15, 24)), "START");
    EXPECT_EQ(trimmedText(comment.substr(39)), "Starttaster");
    EXPECT_EQ(list.firstLine(7), 1);

    const std::string first = list.FormatLine(2, nullptr);
    EXPECT_EQ(trimmedText(first.substr(15, 24)), "START");
    EXPECT_EQ(list.FormatLine(2, &list.record(1)).substr(0, 39), std::string(39, ' '));
    XrefSettings shown = s;
    shown.blankRepeated = false;
    XrefList unblanked = build(shown);
    EXPECT_EQ(trimmedText(unblanked.FormatLine(2, &unblanked.record(1)).substr(0, 15)), "E 1.0");
}

// The host of an online program: the busy mark taken and released.
struct BusyHost : XrefHost
{
    bool busy = false;
    int leaves = 0;
    bool tryEnterBusy() override
    {
        if (busy)
            return false;
        busy = true;
        return true;
    }
    void leaveBusy() override
    {
        busy = false;
        ++leaves;
    }
};

TEST_F(XrefListTest, TheBusyMarkIsTakenOnlyForAnOnlineProgramAndOnlyReleasedWhenTaken)
{
    // An offline list released the mark of a PLC job that was running.
    BusyHost host;
    host.busy = true;
    XrefList offline(normal(), &host);
    offline.SetProgramDocument(&program);
    EXPECT_EQ(offline.Build(XrefOptions {}, true), 1);
    EXPECT_TRUE(host.busy);
    EXPECT_EQ(host.leaves, 0);

    CS5Doc plc;
    plc.SetPathName("AG");
    XrefList online(normal(), &host);
    online.SetProgramDocument(&plc);
    EXPECT_EQ(online.Build(XrefOptions {}, true), 0);
    host.busy = false;
    EXPECT_EQ(online.Build(XrefOptions {}, true), 1);
    EXPECT_FALSE(host.busy);
    EXPECT_EQ(host.leaves, 1);
}

TEST_F(XrefListTest, AnEmptyProgramListsTheEndLineAlone)
{
    CS5Doc empty;
    XrefList list(normal());
    list.SetProgramDocument(&empty);
    ASSERT_EQ(list.Build(XrefOptions {}, true), 1);
    list.Distribute(nullptr);
    EXPECT_EQ(layout(list), std::vector<std::string>({ "END" }));
}

TEST(XrefS7List, AnS7BlockListsItsOperandsAndCalls)
{
    stl::test::S7Engine engine;
    CS5Doc program;
    program.s7Mode = true;
    const BlockKey key = xrefKey(16, 1);
    stl::LineList lines = stl::test::buildList(key,
        { { 'N', "" }, { 'S', "", "U E 1.0", "" }, { 'S', "", "= A 4.1", "" }, { 'S', "", "L MW 10", "" },
            { 'S', "", "T DBW 12", "" }, { 'S', "", "UC FC 3", "" }, { 'S', "", "BE", "" } },
        &program);
    ASSERT_EQ(stl::LinesToBlock(lines, &program, key), 1);
    program.RebuildKeyLists();
    XrefSettings s;
    s.compact = false;
    s.s7Mode = true;
    XrefList list(s);
    list.SetProgramDocument(&program);
    ASSERT_EQ(list.Build(XrefOptions {}, true), 1);
    list.Distribute(nullptr);
    EXPECT_EQ(layout(list),
        std::vector<std::string>({ "#", "E 1.0", "#", "A 4.1", "#", "MW 10", "#", "DBW 12", "#", "FC 3", "END" }));
    const std::vector<Use> found = uses(list);
    ASSERT_EQ(found.size(), 5u);
    EXPECT_EQ(found[3].access, '*');
    EXPECT_EQ(found[3].block, "OB 1");
    // DBW 12: the number stands behind the three letters.
    EXPECT_EQ(list.record(7).operandNumber, 12);
}

} // namespace
