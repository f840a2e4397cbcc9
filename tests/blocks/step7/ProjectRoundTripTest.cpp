#include "blocks/step7/LinkDatei.h"
#include "blocks/step7/PgFile.h"
#include "blocks/step7/ProjectExport.h"
#include "blocks/step7/ProjectImport.h"
#include "blocks/step7/ProjectTables.h"

#include "DbaseTestSupport.h"
#include "TableColumn.h"
#include "IndependentReader.h"
#include "ProjectTestSupport.h"
#include "RealProject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace tarlon::step7 {
namespace {

namespace fs = std::filesystem;
using test::block;
using test::column;
using test::fileBytes;
using test::mc7Image;
using test::TempDir;
using test::expectSamePrograms;
using test::genericTable;

// A program with blocks of every group the tables hold: OB 1 with its
// pre-header and comment, FB 10 with a name, FC 5 with an additional part,
// DB 1 and DB 2 with their pre-headers, SFC 20, a variable table, and two
// SDBs.
ProjectProgram sample()
{
    ProjectProgram p;
    p.insertSorted(16, block(1, mc7Image(0x08, 1, 40, 0, 0, 1, 0, 20)));
    p.insertSorted(243, block(1, mc7Image(0x03, 1, 6, 0, 0, 2)));
    p.insertSorted(81, block(1, mc7Image(0x11, 1, 30, 0, 0, 3)));
    p.insertSorted(8, block(10, mc7Image(0x0E, 10, 700, 90, 0, 4), "MOTOR"));
    p.insertSorted(244, block(5, mc7Image(0x0C, 5, 12, 6, 520, 5)));
    p.insertSorted(1, block(1, mc7Image(0x0A, 1, 0, 10, 0, 6)));
    p.insertSorted(1, block(2, mc7Image(0x0A, 2, 0, 14, 0, 7)));
    p.insertSorted(6, block(1, mc7Image(0x06, 1, 8, 0, 0, 8)));
    p.insertSorted(6, block(2, mc7Image(0x06, 2, 8, 0, 0, 9)));
    p.insertSorted(250, block(20, mc7Image(0x0D, 20, 16, 4, 0, 10)));
    p.insertSorted(242, block(3, mc7Image(0x1B, 3, 5, 0, 0, 11)));
    p.insertSorted(247, block(0, test::sdbImage(0, 64, 12)));
    p.insertSorted(247, block(1, test::sdbImage(1, 200, 13)));
    return p;
}

struct Saved
{
    TempDir dir;
    fs::path file = dir / "Anlage.S7P";
    fs::path root = dir / "ANLAGE";
    test::RecordingObserver observer;

    Saved() { forgetProjectStates(); }
    int save(const ProjectProgram& p) { return WriteS7Project(file, p, {}, observer); }
    ProjectProgram load()
    {
        forgetProjectStates();
        ProjectProgram p;
        EXPECT_EQ(ImportS7Project(root / "Anlage.S7P", p, observer), 1);
        return p;
    }
    fs::path container() const { return root / "OMBSTX" / "OFFLINE" / "00000001"; }
    // Records appended to the container's "SUBBLK.DBF": sub-block type,
    // number, total length (4 bytes of code, no other parts).
    struct Record
    {
        const char* subType;
        const char* number;
        long total;
    };
    void addSubblkRecords(const std::vector<Record>& records) const
    {
        CDBASEDatei t;
        ASSERT_EQ(t.DBASEOpen(container() / "SUBBLK.DBF"), 1);
        for (const Record& r : records) {
            t.DBASEAddData();
            writeFields(t, { { "SUBBLKTYP", r.subType }, { "BLKNUMBER", r.number }, { "BLKTOTLEN", rightAligned(r.total, 11) },
                               { "MC5LEN", rightAligned(4, 11) }, { "SSBLEN", rightAligned(0, 11) },
                               { "ADDLEN", rightAligned(0, 11) } });
        }
        t.DBASEClose();
    }
};


TEST(ProjectRoundTrip, SavedProgramImportsWithTheSameBlocks)
{
    Saved s;
    const ProjectProgram program = sample();
    ASSERT_EQ(s.save(program), 1);
    EXPECT_TRUE(s.observer.messages.empty()) << s.observer.messages[0].text();
    expectSamePrograms(s.load(), program);
    EXPECT_TRUE(s.observer.offered.empty()); // one program: no choice shown
}

TEST(ProjectRoundTrip, BlockRecordsAndSubBlockLists)
{
    Saved s;
    ASSERT_EQ(s.save(sample()), 1);
    const fs::path bst = s.container() / "BAUSTEIN.DBF";
    const fs::path blk = s.container() / "SUBBLK.DBF";
    EXPECT_EQ(column(blk, "SUBBLKTYP").size(), 11u);
    EXPECT_EQ(column(bst, "TYP"), (std::vector<std::string> { "00010", "00010", "00014", "00008", "00027", "00012", "00013" }));
    // DB 1 and 2 get ids 1 and 2, their pre-headers the ids of their blocks.
    EXPECT_EQ(column(bst, "ID")[0], "00000000001");
    EXPECT_EQ(column(bst, "ID")[1], "00000000002");
    const auto objectIds = column(blk, "OBJECTID");
    const auto types = column(blk, "SUBBLKTYP");
    const auto numbers = column(blk, "BLKNUMBER");
    for (size_t i = 0; i < types.size(); ++i) {
        if (types[i] == "00006") {
            EXPECT_EQ(AtoL(objectIds[i]), AtoL(numbers[i]));
        }
    }
    EXPECT_EQ(column(blk, "BLOCKNAME")[std::find(types.begin(), types.end(), "00014") - types.begin()],
        std::string("MOTOR\0\0\0", 8));

    // The sub-block list of DB 2: (6, its pre-header), (10, itself); of OB 1
    // all three; the memo of a part that is empty has the number 0.
    CDBASEDatei t;
    ASSERT_EQ(t.DBASEOpen(bst), 1);
    auto pairsOf = [&](uint32_t record) {
        std::vector<uint8_t> memo;
        t.MemoCopyData(memo, uint32_t(AtoL(t.fieldOf(record, fieldNumber(t, "SUBBLOCKS")))));
        std::vector<std::pair<uint32_t, uint32_t>> pairs;
        for (size_t i = 0; i + 8 <= memo.size(); i += 8)
            pairs.emplace_back(loadLe32(&memo[i]), loadLe32(&memo[i + 4]));
        return pairs;
    };
    const auto db2 = pairsOf(1);
    ASSERT_EQ(db2.size(), 2u);
    EXPECT_EQ(db2[0].first, 6u);
    EXPECT_EQ(types[db2[0].second - 1], "00006");
    EXPECT_EQ(numbers[db2[0].second - 1], "00002");
    EXPECT_EQ(db2[1].first, 10u);
    EXPECT_EQ(pairsOf(2).size(), 1u); // FB 10 alone
    EXPECT_EQ(pairsOf(3).size(), 3u); // OB 1 with pre-header and comment
    t.DBASEClose();
    const auto ssb = column(blk, "SSBPART");
    EXPECT_EQ(ssb[std::find(types.begin(), types.end(), "00008") - types.begin()], "         0");
    EXPECT_EQ(loadLe32(fileBytes(s.container() / "baustein.id").data()), 8u);
}

TEST(ProjectRoundTrip, SecondSaveUpdatesInPlace)
{
    Saved s;
    ProjectProgram program = sample();
    ASSERT_EQ(s.save(program), 1);
    const auto ids = column(s.container() / "BAUSTEIN.DBF", "ID");
    program.lists[0].blocks[0].image[40] ^= 0xFF; // DB 1 changes
    ASSERT_EQ(s.save(program), 1);
    EXPECT_EQ(column(s.container() / "BAUSTEIN.DBF", "ID"), ids);
    EXPECT_EQ(column(s.container() / "SUBBLK.DBF", "OBJECTID").size(), 11u);
    // The container keeps its one link to the program.
    EXPECT_EQ(column(s.root / "SDB" / "00000001" / "LINK" / "00000001.DBF", "TOI").size(), 1u);
    EXPECT_EQ(column(s.root / "SDB" / "S0112001.DBF", "ID"), std::vector<std::string> { "00000000001" });
    EXPECT_EQ(column(s.root / "SDB" / "00000001" / "LIST" / "00000001.DBF", "ID").size(), 2u);
    expectSamePrograms(s.load(), program);
}

TEST(ProjectRoundTrip, NewBlocksGetIdsAboveEveryExistingOne)
{
    // New ids used to start at 1 whatever the tables held, so a new block
    // could get the id of a block already there.
    Saved s;
    ProjectProgram first;
    first.insertSorted(16, block(1, mc7Image(0x08, 1, 4, 0, 0, 1)));
    ASSERT_EQ(s.save(first), 1);
    // Another tool left ids up to 40 in the id file.
    std::vector<uint8_t> idFile(4);
    storeLe32(idFile.data(), 41);
    test::writeBytes(s.container() / "baustein.id", idFile);
    ProjectProgram second = first;
    second.insertSorted(244, block(7, mc7Image(0x0C, 7, 4, 0, 0, 2)));
    second.insertSorted(244, block(8, mc7Image(0x0C, 8, 4, 0, 0, 3)));
    ASSERT_EQ(s.save(second), 1);
    EXPECT_EQ(column(s.container() / "BAUSTEIN.DBF", "ID"),
        (std::vector<std::string> { "00000000001", "00000000041", "00000000042" }));
    EXPECT_EQ(loadLe32(fileBytes(s.container() / "baustein.id").data()), 43u);
}

TEST(ProjectRoundTrip, RemovedBlocksDoNotComeBack)
{
    // Records and ".PG" files of blocks deleted from the program used to
    // stay, and the next import brought the blocks back.
    Saved s;
    ProjectProgram program = sample();
    ASSERT_EQ(s.save(program), 1);
    ASSERT_TRUE(fs::exists(s.root / "SDB" / "00000001" / "00000002.PG"));
    program.lists.erase(std::remove_if(program.lists.begin(), program.lists.end(),
                            [](const ProjectBlockList& l) { return l.type == 8 || l.type == 243; }),
        program.lists.end());
    program.getOrCreate(247).blocks.pop_back(); // SDB 1
    ASSERT_EQ(s.save(program), 1);
    EXPECT_FALSE(fs::exists(s.root / "SDB" / "00000001" / "00000002.PG"));
    EXPECT_EQ(column(s.container() / "SUBBLK.DBF", "OBJECTID").size(), 9u);
    // The sub-block lists name live records only: OB 1 lost its pre-header.
    CDBASEDatei bst;
    CDBASEDatei blk;
    ASSERT_EQ(bst.DBASEOpen(s.container() / "BAUSTEIN.DBF"), 1);
    ASSERT_EQ(blk.DBASEOpen(s.container() / "SUBBLK.DBF"), 1);
    size_t obPairs = 0;
    for (uint32_t r = 0; r < bst.GetAnzDS(); ++r) {
        if (bst.isDeleted(r))
            continue;
        std::vector<uint8_t> memo;
        bst.MemoCopyData(memo, uint32_t(AtoL(bst.fieldOf(r, fieldNumber(bst, "SUBBLOCKS")))));
        for (size_t i = 0; i + 8 <= memo.size(); i += 8) {
            const uint32_t record = loadLe32(&memo[i + 4]) - 1;
            EXPECT_FALSE(blk.isDeleted(record)) << "type " << loadLe32(&memo[i]);
            EXPECT_EQ(AtoL(blk.fieldOf(record, fieldNumber(blk, "SUBBLKTYP"))), long(loadLe32(&memo[i])));
        }
        if (bst.fieldOf(r, fieldNumber(bst, "TYP")) == "00008")
            obPairs = memo.size() / 8;
    }
    EXPECT_EQ(obPairs, 2u);
    expectSamePrograms(s.load(), program);
}

TEST(ProjectRoundTrip, SystemDataIdsAboveEveryListedOne)
{
    // An SDB that the list names keeps its id and file; a new one gets the
    // id above the highest listed one, never one that is taken.
    Saved s;
    ProjectProgram first;
    first.insertSorted(247, block(5, test::sdbImage(5, 10, 1)));
    first.insertSorted(247, block(9, test::sdbImage(9, 10, 2)));
    ASSERT_EQ(s.save(first), 1);
    const fs::path list = s.root / "SDB" / "00000001" / "LIST" / "00000001.DBF";
    {
        CDBASEDatei t;
        ASSERT_EQ(t.DBASEOpen(list), 1);
        t.setCurrent(0);
        t.DBASESetData(zeroFilled(7, 11), 0); // SDB 5 is listed as id 7
        t.DBASEClose();
        fs::rename(s.root / "SDB" / "00000001" / "00000001.PG", s.root / "SDB" / "00000001" / "00000007.PG");
    }
    ProjectProgram second = first;
    second.insertSorted(247, block(6, test::sdbImage(6, 10, 3)));
    ASSERT_EQ(s.save(second), 1);
    EXPECT_EQ(column(list, "ID"), (std::vector<std::string> { "00000000007", "00000000002", "00000000008" }));
    EXPECT_EQ(column(list, "NUMBER"), (std::vector<std::string> { "00000000005", "00000000009", "00000000006" }));
    EXPECT_TRUE(fs::exists(s.root / "SDB" / "00000001" / "00000008.PG"));
    expectSamePrograms(s.load(), second);
}

TEST(ProjectRoundTrip, SubBlocksOfTypesTheStoreDoesNotTake)
{
    Saved s;
    ProjectProgram p;
    p.insertSorted(16, block(1, mc7Image(0x08, 1, 4, 0, 0, 1)));
    ASSERT_EQ(s.save(p), 1);
    s.addSubblkRecords({ { "00002", "00004", 40 }, { "00011", "00004", 40 } });
    const ProjectProgram back = s.load();
    ASSERT_EQ(back.lists.size(), 2u);
    EXPECT_EQ(back.lists[1].type, 247); // 11 is an SDB; 2 is not taken
    EXPECT_EQ(back.lists[1].blocks.at(0).number, 4);
    EXPECT_EQ(back.lists[1].blocks.at(0).image.size(), 40u);
    // The program does not hold the sub-block of kind 2; a save of its OB
    // back into the project leaves that record as it is.
    const auto before = test::rawRecords(s.container() / "SUBBLK.DBF");
    ProjectProgram ob;
    ob.lists.push_back(back.lists[0]);
    ASSERT_EQ(WriteS7Project(s.root / "Anlage.S7P", ob, {}, s.observer), 1);
    const auto after = test::rawRecords(s.container() / "SUBBLK.DBF");
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(column(s.container() / "SUBBLK.DBF", "SUBBLKTYP")[1], "00002");
}

// An SDB that a block container holds as a sub-block of kind 11 with
// fewer bytes than the header and trailer of the system-data file form
// (56 here) made the whole save fail ("too short"). It stays a sub-block,
// as it is: saved back, its record does not change; in a new project it
// comes back from there; an SDB that left the program takes its record
// along.
TEST(ProjectRoundTrip, AnSdbThatOnlyABlockContainerHoldsStaysThere)
{
    Saved s;
    ProjectProgram p;
    p.insertSorted(16, block(1, mc7Image(0x08, 1, 4, 0, 0, 1)));
    p.insertSorted(247, block(4, mc7Image(0x0B, 4, 20, 0, 0, 2)));
    p.insertSorted(247, block(5, test::sdbImage(5, 64, 3)));
    ASSERT_EQ(s.save(p), 1);
    EXPECT_TRUE(s.observer.messages.empty()) << s.observer.messages[0].text();
    EXPECT_EQ(column(s.root / "SDB" / "00000001" / "LIST" / "00000001.DBF", "NUMBER"),
        std::vector<std::string> { "00000000005" });
    const auto types = column(s.container() / "SUBBLK.DBF", "SUBBLKTYP");
    EXPECT_EQ(std::count(types.begin(), types.end(), "00011"), 1);
    const ProjectProgram back = s.load();
    expectSamePrograms(back, p);

    const auto records = test::rawRecords(s.container() / "SUBBLK.DBF");
    ASSERT_EQ(WriteS7Project(s.root / "Anlage.S7P", back, {}, s.observer), 1);
    EXPECT_TRUE(s.observer.messages.empty()) << s.observer.messages[0].text();
    EXPECT_EQ(test::rawRecords(s.container() / "SUBBLK.DBF"), records);
    expectSamePrograms(s.load(), p);

    ProjectProgram without = back;
    without.getOrCreate(247).blocks.erase(without.getOrCreate(247).blocks.begin());
    ASSERT_EQ(WriteS7Project(s.root / "Anlage.S7P", without, {}, s.observer), 1);
    expectSamePrograms(s.load(), without);
}

TEST(ProjectRoundTrip, LargeBlocksAndKindsTheWorkbenchDoesNotShowComeBackWhole)
{
    // Data blocks of 12,500 and 65,535 bytes, an FB whose interface and
    // additional part take 35,000 bytes, the largest SDB, and sub-blocks the
    // workbench neither lists nor shows (a UDT, variable tables and their
    // comments, the kinds 25, 39, 64 and 71): each comes back whole from a
    // save and from a second save into the same project.
    Saved s;
    ProjectProgram p;
    p.insertSorted(1, block(3, mc7Image(0x0A, 3, 12500, 24, 0, 21)));
    p.insertSorted(1, block(4, mc7Image(0x0A, 4, 65535 - 36 - 40, 40, 0, 22)));
    p.insertSorted(8, block(7, mc7Image(0x0E, 7, 30000, 20000, 15000, 23)));
    p.insertSorted(247, block(3, test::sdbImage(3, 65535 - 72, 24)));
    const std::pair<uint8_t, uint8_t> kinds[] = { { 225, 1 }, { 242, 27 }, { 100, 38 }, { 228, 25 }, { 230, 39 },
        { 231, 64 }, { 237, 71 } };
    for (const auto& [type, subType] : kinds)
        p.insertSorted(type, block(subType, mc7Image(subType, subType, 300, 40, 20, subType)));
    ASSERT_EQ(s.save(p), 1);
    EXPECT_TRUE(s.observer.messages.empty()) << s.observer.messages[0].text();
    const ProjectProgram back = s.load();
    expectSamePrograms(back, p);
    ASSERT_EQ(WriteS7Project(s.root / "Anlage.S7P", back, {}, s.observer), 1);
    EXPECT_TRUE(s.observer.messages.empty()) << s.observer.messages[0].text();
    expectSamePrograms(s.load(), p);
}

// Each block was inserted into its list by a search from the front (and
// compared with every block of the list before), so a program of 40,000
// blocks took over a second to load; the lists are sorted once at the end.
// Records in any order still come in by number, and of a number that
// stands twice the first record counts.
TEST(ProjectRoundTrip, RecordsInAnyOrderComeInByNumber)
{
    Saved s;
    ProjectProgram p;
    p.insertSorted(244, block(5, mc7Image(0x0C, 5, 4, 0, 0, 1)));
    ASSERT_EQ(s.save(p), 1);
    s.addSubblkRecords({ { "00012", "00009", 40 }, { "00012", "00003", 44 }, { "00012", "00009", 48 } });
    const ProjectProgram back = s.load();
    const ProjectBlockList* fcs = back.find(244);
    ASSERT_NE(fcs, nullptr);
    ASSERT_EQ(fcs->blocks.size(), 3u);
    EXPECT_EQ(fcs->blocks[0].number, 3);
    EXPECT_EQ(fcs->blocks[1].number, 5);
    EXPECT_EQ(fcs->blocks[2].number, 9);
    EXPECT_EQ(fcs->blocks[2].image.size(), 40u);
}

TEST(ProjectRoundTrip, BadBlockIsSkippedAndTheSaveSaysSo)
{
    // A block that could not be written used to end its whole list while
    // the save reported success.
    Saved s;
    ProjectProgram program;
    program.insertSorted(244, block(1, mc7Image(0x0C, 1, 4, 0, 0, 1)));
    auto bad = mc7Image(0x0C, 2, 4, 0, 0, 2);
    bad[3] = 0; // not a complete image
    program.insertSorted(244, block(2, bad));
    program.insertSorted(244, block(3, mc7Image(0x0C, 3, 4, 0, 0, 3)));
    auto shortImage = mc7Image(0x0C, 4, 4, 0, 0, 4);
    shortImage.resize(20);
    program.insertSorted(244, block(4, shortImage));
    program.insertSorted(247, block(5, std::vector<uint8_t>(50, 0x11))); // an SDB that is no image
    EXPECT_EQ(s.save(program), 0);
    EXPECT_TRUE(s.observer.has(StoreMessageId::ExportIncomplete));
    EXPECT_TRUE(s.observer.has(StoreMessageId::BlockNotWritten));
    EXPECT_TRUE(s.observer.has(StoreMessageId::BlockImageTooShort));
    EXPECT_EQ(s.observer.messages.back().args.at(1), "3");
    const ProjectProgram back = s.load();
    ASSERT_EQ(back.lists.size(), 1u);
    ASSERT_EQ(back.lists[0].blocks.size(), 2u);
    EXPECT_EQ(back.lists[0].blocks[1].number, 3);
}

TEST(ProjectRoundTrip, ImageBytesBehindThePartsComeBackAsZeros)
{
    Saved s;
    ProjectProgram program;
    auto uploaded = mc7Image(0x0C, 9, 10, 4, 2, 1, 36);
    std::fill(uploaded.end() - 36, uploaded.end(), 0xEE);
    program.insertSorted(244, block(9, uploaded));
    ASSERT_EQ(s.save(program), 1);
    const ProjectProgram back = s.load();
    auto expected = uploaded;
    std::fill(expected.end() - 36, expected.end(), 0);
    ASSERT_EQ(back.lists.size(), 1u);
    EXPECT_EQ(back.lists[0].blocks[0].image, expected);
}

TEST(ProjectRoundTrip, SystemDataFileForm)
{
    // SDB 0 of 100 bytes: a file of 106 bytes whose length field reads 106;
    // bytes 20-23 hold the additional-part length in their low half and the
    // interface length in their high half, as the hardware configuration
    // program writes them.
    auto image = mc7Image(0x0B, 0, 20, 6, 2, 1, 36);
    ASSERT_EQ(image.size(), 100u);
    StoreMessage why;
    const auto file = pgFileFromImage(image, "SDB 0", why);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->size(), 106u);
    EXPECT_EQ(loadLe32(&(*file)[8]), 106u);
    EXPECT_EQ(loadLe32(&(*file)[20]), (6u << 16) | 2u);
    EXPECT_EQ(loadLe16(&(*file)[12]), 20);
    const auto back = imageFromPgFile(*file, "x");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->image, image);

    // SDB 0 as the hardware configuration program stores it: 74-byte head,
    // parameter blocks of P bytes, the count word and n rack entries.
    const uint32_t p = 28;
    const uint32_t n = 4;
    const uint32_t length = 80 + p + 12 * n;
    std::vector<uint8_t> station(length, 0);
    const uint8_t head[] = { 0x07, 0x00, 0x0B, 0x00, 0x00, 0x00, 0x02, 0x03 };
    std::copy(std::begin(head), std::end(head), station.begin());
    storeLe32(&station[8], length);
    storeLe32(&station[12], p);
    storeLe32(&station[20], 12 * n + 6);
    const uint8_t date[] = { 0, 0, 0, 0, 0x0E, 0x45 };
    std::copy(std::begin(date), std::end(date), station.begin() + 26);
    std::copy(std::begin(date), std::end(date), station.begin() + 32);
    storeLe32(&station[38], 0x80000000);
    station[78] = 28; // MPI parameter block
    station[79] = 3;
    storeBe16(&station[78 + p], n - 1);
    const auto read = imageFromPgFile(station, "00000001.PG");
    ASSERT_TRUE(read);
    const auto& h = read->image;
    ASSERT_EQ(h.size(), length - 6);
    EXPECT_EQ(read->number, 0);
    EXPECT_EQ(h[5], 0x0B);
    EXPECT_EQ(std::vector<uint8_t>(h.begin() + 2, h.begin() + 5), (std::vector<uint8_t> { 3, 2, 7 }));
    EXPECT_EQ(loadBe16(&h[28]), 0); // interface
    EXPECT_EQ(loadBe16(&h[30]), 12 * n + 6); // additional part
    EXPECT_EQ(loadBe16(&h[34]), p); // code
    EXPECT_EQ(loadBe32(&h[12]), 0x80000000u);
    EXPECT_EQ(h[36], 28);
    // Written back, the file is the same bytes.
    const auto again = pgFileFromImage(h, "SDB 0", why);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, station);
}

TEST(ProjectRoundTrip, DamagedInputGivesMessages)
{
    // Each damaged ".PG" file is told with the byte where it goes wrong: its
    // end, or the length field at byte 8.
    const auto tooShort = imageFromPgFile(std::vector<uint8_t>(77, 0), "A.PG");
    ASSERT_FALSE(tooShort);
    EXPECT_EQ(tooShort.message().id, StoreMessageId::PgFileTooShort);
    EXPECT_EQ(tooShort.message().args, (std::vector<std::string> { "A.PG", "77" }));
    EXPECT_EQ(tooShort.where().file, "A.PG");
    EXPECT_EQ(tooShort.where().offset, 77u);
    std::vector<uint8_t> pg(200, 0);
    const struct {
        uint32_t stored;
        uint64_t offset;
    } lengths[] = { { 0, 8 }, { 77, 8 }, { 300, 200 }, { 70000, 200 }, { 300000, 8 } };
    for (const auto& c : lengths) {
        storeLe32(&pg[8], c.stored);
        const auto read = imageFromPgFile(pg, "B.PG");
        ASSERT_FALSE(read) << c.stored;
        EXPECT_EQ(read.message().id, StoreMessageId::PgFileLength);
        EXPECT_EQ(read.where().offset, c.offset) << c.stored;
        EXPECT_EQ(read.message().args.at(1), std::to_string(c.offset));
    }

    Saved s;
    ASSERT_EQ(s.save(sample()), 1);
    // A sub-block whose total length is below its header, and one whose memo
    // pointer lies behind the memo file: both are skipped with a message,
    // the other blocks come in; a ".PG" file cut short likewise.
    {
        CDBASEDatei t;
        ASSERT_EQ(t.DBASEOpen(s.container() / "SUBBLK.DBF"), 1);
        t.setCurrent(0);
        t.DBASESetData(rightAligned(20, 11), fieldNumber(t, "BLKTOTLEN"));
        t.setCurrent(1);
        t.DBASESetData(rightAligned(999999, 10), fieldNumber(t, "MC5CODE"));
        t.DBASEClose();
    }
    auto pgFile = fileBytes(s.root / "SDB" / "00000001" / "00000001.PG");
    pgFile.resize(60);
    test::writeBytes(s.root / "SDB" / "00000001" / "00000001.PG", pgFile);
    const ProjectProgram back = s.load();
    size_t blocks = 0;
    for (const auto& l : back.lists)
        blocks += l.blocks.size();
    EXPECT_EQ(blocks, 13u - 3u);
    EXPECT_TRUE(s.observer.has(StoreMessageId::SubblkLengths));
    EXPECT_TRUE(s.observer.has(StoreMessageId::MemoPastEnd));
    EXPECT_TRUE(s.observer.has(StoreMessageId::PgFileTooShort));

    // Without the memo file of the sub-blocks their parts cannot be read:
    // the blocks are not taken as empty ones, and the loss is told once.
    Saved noMemo;
    ASSERT_EQ(noMemo.save(sample()), 1);
    fs::remove(noMemo.container() / "SUBBLK.DBT");
    const ProjectProgram without = noMemo.load();
    ASSERT_EQ(without.lists.size(), 1u);
    EXPECT_EQ(without.lists[0].type, 247);
    EXPECT_EQ(std::count_if(noMemo.observer.messages.begin(), noMemo.observer.messages.end(),
                  [](const StoreMessage& m) { return m.id == StoreMessageId::MemoFileMissing; }),
        1);
}

void lowerCaseTree(const fs::path& root)
{
    std::vector<fs::path> entries;
    for (const auto& e : fs::recursive_directory_iterator(root))
        entries.push_back(e.path());
    // Deepest first, so that a folder is renamed after its content.
    std::sort(entries.begin(), entries.end(), [](const fs::path& a, const fs::path& b) { return a.string().size() > b.string().size(); });
    for (const fs::path& p : entries) {
        std::string name = p.filename().string();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        fs::rename(p, p.parent_path() / name);
    }
}

TEST(ProjectRoundTrip, NamesAreMatchedWithoutRegardToCase)
{
    Saved s;
    const ProjectProgram program = sample();
    ASSERT_EQ(s.save(program), 1);
    lowerCaseTree(s.root);
    forgetProjectStates();
    ProjectProgram back;
    ASSERT_EQ(ImportS7Project(s.root / "anlage.s7p", back, s.observer), 1);
    expectSamePrograms(back, program);
    // Saving into the lower-case tree updates its files; no second tree.
    ASSERT_EQ(WriteS7Project(s.root / "anlage.s7p", program, {}, s.observer), 1);
    EXPECT_FALSE(fs::exists(s.root / "OMBSTX"));
    EXPECT_FALSE(fs::exists(s.root / "ombstx" / "offline" / "00000001" / "BAUSTEIN.DBF"));
    EXPECT_EQ(column(s.root / "ombstx" / "offline" / "00000001" / "baustein.dbf", "ID").size(), 7u);
}

TEST(ProjectRoundTrip, SystemDataFilesOfEarlierWriters)
{
    // Earlier writers put the ".PG" files into the folder named like the
    // offline block container while the list named another container.
    Saved s;
    const ProjectProgram program = sample();
    ASSERT_EQ(s.save(program), 1);
    const fs::path sdb = s.root / "SDB";
    fs::rename(sdb / "00000001", sdb / "00000005");
    fs::rename(sdb / "00000005" / "LIST" / "00000001.DBF", sdb / "00000005" / "LIST" / "00000005.DBF");
    fs::rename(sdb / "00000005" / "LIST" / "00000001.MDX", sdb / "00000005" / "LIST" / "00000005.MDX");
    fs::rename(sdb / "00000005" / "LINK" / "00000001.DBF", sdb / "00000005" / "LINK" / "00000005.DBF");
    {
        CDBASEDatei t;
        ASSERT_EQ(t.DBASEOpen(sdb / "S0112001.DBF"), 1);
        t.setCurrent(0);
        t.DBASESetData(zeroFilled(5, 11), 0);
        t.DBASEClose();
    }
    fs::create_directories(sdb / "00000001");
    for (const char* pg : { "00000001.PG", "00000002.PG" })
        fs::rename(sdb / "00000005" / pg, sdb / "00000001" / pg);
    expectSamePrograms(s.load(), program);
}

TEST(ProjectRoundTrip, ProgramChoiceOfAProjectWithTwoPrograms)
{
    Saved s;
    ProjectProgram one;
    one.insertSorted(16, block(1, mc7Image(0x08, 1, 4, 0, 0, 1)));
    ASSERT_EQ(s.save(one), 1);
    // A second container, "00000002", holding FC 2.
    ProjectProgram two;
    two.insertSorted(244, block(2, mc7Image(0x0C, 2, 4, 0, 0, 2)));
    ProjectState& state = projectStateFor(s.file);
    state.OfflineContainerName = "00000002";
    state.ContainerId = 2;
    ASSERT_EQ(s.save(two), 1);

    forgetProjectStates();
    ProjectProgram chosen;
    s.observer.choice = -1;
    EXPECT_EQ(ImportS7Project(s.root / "Anlage.S7P", chosen, s.observer), 0);
    // Each program has its resource record, which names it.
    EXPECT_EQ(s.observer.offered, (std::vector<std::string> { "S7-Programm(1)\\Bausteine\t(1)", "S7-Programm(2)\\Bausteine\t(2)" }));
    s.observer.choice = 1;
    ASSERT_EQ(ImportS7Project(s.root / "Anlage.S7P", chosen, s.observer), 1);
    expectSamePrograms(chosen, two);
    EXPECT_EQ(projectStateFor(s.root / "Anlage.S7P").OfflineContainerName, "00000002");
}

TEST(ProjectRoundTrip, TypePredicatesAndSubBlockTypes)
{
    // Every sub-block type the map takes is written back under the same
    // type, so a block returns to its own list.
    for (unsigned s = 0; s < 256; ++s) {
        if (const uint8_t code = SubBlockTypeMap(s)) {
            EXPECT_EQ(SubBlockTypeOf(code), s) << s;
        }
    }
    EXPECT_EQ(SubBlockTypeMap(2), 0);
    EXPECT_EQ(SubBlockTypeMap(11), 247);
    EXPECT_EQ(SubBlockTypeMap(300), 0);
    for (unsigned s : { 8u, 10u, 11u, 12u, 13u, 14u, 15u, 27u })
        EXPECT_TRUE(IsBausteinType(s)) << s;
    for (unsigned s : { 3u, 4u, 17u, 20u, 38u, 2u })
        EXPECT_FALSE(IsBausteinType(s)) << s;
    for (uint8_t t : { 5, 8, 244, 250, 253 })
        EXPECT_TRUE(IsParamBlockType(t));
    for (uint8_t t : { 1, 16, 247, 65 })
        EXPECT_FALSE(IsParamBlockType(t));
    EXPECT_EQ(SwapDword(0x11223344), 0x44332211u);
}

// A table of numbered generic fields ("F0", "F1" ...) with the given records.
TEST(ProjectRoundTrip, StationAndCpuInTheProgramChoice)
{
    // The hardware tables of a station lead from the project's link file
    // through the station and rack relations to the program's resource and
    // its page in "HRS\LINKHRS.LNK", which names the container.
    Saved s;
    ProjectProgram p;
    p.insertSorted(16, block(1, mc7Image(0x08, 1, 4, 0, 0, 1)));
    ASSERT_EQ(s.save(p), 1);
    CLinkDatei link;
    ASSERT_EQ(link.LINKOpen(s.root / "LINK.LNK"), 1);
    DataElem station;
    station.Data = { 0x112001, 6, 0x141099, 0, 2, 2 };
    link.LINKSetData(station, 7);
    ASSERT_EQ(link.LINKClose(), 1);
    const fs::path hw = s.root / "homsave7";
    genericTable(hw / "s7hstatx" / "hrelati1.dbf", { { "          7", "x", "    1315838", "         21" } }, 4, 11);
    genericTable(hw / "s7hk31ax" / "hrelati1.dbf", { { "         21", "          3", "         16", "          1" } }, 4, 11);
    genericTable(hw / "s7hstatx" / "hobject1.dbf", { { "          7", "", "", "", "SIMATIC 300(1)" } });
    genericTable(hw / "s7hk31ax" / "hobject1.dbf",
        { { "         21", "          9", "", "", "Other" }, { "         21", "          3", "", "", "CPU 315-2 DP" } });
    forgetProjectStates();
    ProgramChoice choice;
    ASSERT_TRUE(GetS7ProgramPath(s.root / "Anlage.S7P", 0, choice));
    EXPECT_EQ(choice.path, "SIMATIC 300(1)\\CPU 315-2 DP\\S7-Programm(1)\\Bausteine");
    EXPECT_EQ(choice.idText, "          1");
    EXPECT_FALSE(GetS7ProgramPath(s.root / "Anlage.S7P", 1, choice));
    // A chain that breaks leaves the station out.
    fs::remove(hw / "s7hk31ax" / "hrelati1.dbf");
    std::string name;
    EXPECT_FALSE(FindStationName(s.root, "          1", name));
}

// The line of a program in the choice: its path, a tab and its id in
// parentheses without the blanks the id is stored with.
TEST(ProjectRoundTrip, ProgramChoiceLine)
{
    struct Case
    {
        ProgramChoice choice;
        const char* line;
    };
    const Case cases[] = {
        { { "SIMATIC 300(1)\\CPU 315-2 DP\\S7-Programm(1)\\Bausteine", "          1" },
            "SIMATIC 300(1)\\CPU 315-2 DP\\S7-Programm(1)\\Bausteine\t(1)" },
        { { "Bausteine", "   12345678" }, "Bausteine\t(12345678)" },
        { { "Bausteine", "12345678901" }, "Bausteine\t(12345678901)" },
        { { "Bausteine", "  7        " }, "Bausteine\t(7)" },
        { { "Bausteine", "           " }, "Bausteine\t()" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramChoiceLine(c.choice), c.line) << c.choice.idText;
}

TEST(ProjectRoundTrip, BlocksOfTheVersion3Table)
{
    // A container of the STEP 7 V3 form holds whole blocks in one record
    // of "BAUSTEIN.DBF": the type in fields 1 and 5, the number in 6, the
    // time stamps in 14 and 15, the three parts as memos in 25 to 27 and
    // the local data length in 28.
    Saved s;
    ProjectProgram p;
    p.insertSorted(16, block(1, mc7Image(0x08, 1, 4, 0, 0, 1)));
    ASSERT_EQ(s.save(p), 1);
    fs::remove(s.container() / "SUBBLK.DBF");
    fs::remove(s.container() / "SUBBLK.DBT");
    fs::remove(s.container() / "BAUSTEIN.DBF");
    fs::remove(s.container() / "BAUSTEIN.DBT");
    fs::remove(s.container() / "BAUSTEIN.MDX");
    CDBASEDatei t;
    for (unsigned f = 0; f < 29; ++f)
        t.DBASEDefineFeld(f, "V" + std::to_string(f), f >= 25 && f <= 27 ? 'M' : 'C', 10);
    ASSERT_EQ(t.DBASEInit(s.container() / "BAUSTEIN.DBF", CDBASEDatei::kWithMemo), 1);
    const std::vector<uint8_t> code = { 1, 2, 3, 4, 5 };
    const std::vector<uint8_t> iface = { 9, 8 };
    for (const char* type : { "00012", "00003" }) {
        t.DBASEAddData();
        t.DBASESetData(type, 1);
        t.DBASESetData(type, 5);
        t.DBASESetData("00007", 6);
        t.DBASESetData(std::string("\x01\x02\x03\x04\x05\x06", 6), 14);
        t.DBASESetData(std::string("\x11\x12\x13\x14\x15\x16", 6), 15);
        t.DBASESetData(rightAligned(t.MemoAddDataB(code), 10), 25);
        t.DBASESetData(rightAligned(t.MemoAddDataB(iface), 10), 26);
        t.DBASESetData("    12", 28);
    }
    // A sub-block of a block: its type in field 5 only.
    t.DBASEAddData();
    t.DBASESetData("00012", 1);
    t.DBASESetData("00005", 5);
    t.DBASESetData("00007", 6);
    t.DBASEClose();
    const ProjectProgram back = s.load();
    ASSERT_EQ(back.lists.size(), 2u);
    EXPECT_EQ(back.lists[0].type, 243);
    EXPECT_EQ(back.lists[1].type, 244);
    const auto& fc = back.lists[1].blocks.at(0);
    EXPECT_EQ(fc.number, 7);
    ASSERT_EQ(fc.image.size(), 5u + 2u + 76u);
    EXPECT_EQ(loadBe16(&fc.image[34]), 5);
    EXPECT_EQ(loadBe16(&fc.image[28]), 2);
    EXPECT_EQ(loadBe16(&fc.image[32]), 12);
    EXPECT_EQ(fc.image[16], 1);
    EXPECT_EQ(fc.image[27], 0x16);
    EXPECT_EQ(std::vector<uint8_t>(fc.image.begin() + 36, fc.image.begin() + 43), (std::vector<uint8_t> { 1, 2, 3, 4, 5, 9, 8 }));
}

TEST(ProjectRoundTrip, FormatFromTheProjectFile)
{
    TempDir dir;
    test::writeBytes(dir / "A.S7P", std::vector<uint8_t>(8, 0));
    test::writeBytes(dir / "B.S7P", {});
    test::writeBytes(dir / "C.S7P", { 1, 0, 0, 0 });
    EXPECT_EQ(projectFormatOf(dir / "A.S7P"), 3);
    EXPECT_EQ(projectFormatOf(dir / "B.S7P"), 2);
    EXPECT_EQ(projectFormatOf(dir / "C.S7P"), 2);
    EXPECT_EQ(projectFormatOf(dir / "MISSING.S7P"), 3);
    Saved s;
    ProjectProgram p;
    p.insertSorted(16, block(1, mc7Image(0x08, 1, 4, 0, 0, 1)));
    ExportOptions v3;
    v3.saveAsV3 = true;
    ASSERT_EQ(WriteS7Project(s.file, p, v3, s.observer), 1);
    EXPECT_EQ(fs::file_size(s.root / "Anlage.S7P"), 0u);
    expectSamePrograms(s.load(), p); // the tables tell the form, not the file
}

TEST(ProjectRoundTrip, TablesReadByTheIndependentReader)
{
    if (!test::independentReaderAvailable())
        GTEST_SKIP() << "python3-dbfread is not installed";
    Saved s;
    const std::vector<SymbolRow> symbols = { { "E1.5", "Start", "Taster \xe4", {} }, { "MW100", "Zaehler", "", {} } };
    ExportOptions options;
    options.symbols = &symbols;
    options.operandPrefixes = test::germanPrefixes();
    ASSERT_EQ(WriteS7Project(s.file, sample(), options, s.observer), 1);
    ASSERT_EQ(WriteS7Project(s.file, sample(), options, s.observer), 1);
    std::vector<fs::path> tables;
    for (const auto& e : fs::recursive_directory_iterator(s.root)) {
        if (e.path().extension() == ".DBF")
            tables.push_back(e.path());
    }
    std::sort(tables.begin(), tables.end());
    ASSERT_EQ(tables.size(), 11u);
    std::string error;
    const std::string theirs = test::dumpWithIndependentReader(tables, error);
    ASSERT_TRUE(error.empty()) << error;
    EXPECT_EQ(theirs, test::dumpWithEngine(tables));
}

} // namespace
} // namespace tarlon::step7
