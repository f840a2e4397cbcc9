/*
 * Checks what a project consists of on disk: the bytes of the project file, the folders, the link
 * files and the DBF tables. ErzVerzeichnis has to run first, since it sets ProjectFolder in the
 * ProjectState; ErzLinks then writes links and tables beneath that folder for the container named
 * in the state. The tests read the results back and compare field texts exactly, padding blanks
 * included.
 */
#include "blocks/step7/ProjectFolder.h"

#include "blocks/step7/LinkDatei.h"
#include "blocks/step7/ProjectTables.h"

#include "DbaseTestSupport.h"
#include "TableColumn.h"
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tarlon::step7 {
namespace {

namespace fs = std::filesystem;
using test::column;
using test::fileBytes;
using test::TempDir;

TEST(ProjectFolder, ProjectFileBytes)
{
    const auto b = projectFileBytes("Test.S7P", 3);
    // The size is 105 fixed bytes plus the 4 letters of the name without its extension. Each text
    // checked here has its length in front of it: 4 at offset 4, 17 at 9 and 38 at 30. The offsets
    // after the name hold for a name of 4 letters.
    ASSERT_EQ(b.size(), 105u + 4);
    EXPECT_EQ(loadLe32(&b[0]), 0u);
    EXPECT_EQ(b[4], 4);
    EXPECT_EQ(std::string(b.begin() + 5, b.begin() + 9), "Test");
    EXPECT_EQ(b[9], 17);
    EXPECT_EQ(std::string(b.begin() + 10, b.begin() + 27), "Programmer von ZQ");
    EXPECT_EQ(b[30], 38);
    EXPECT_EQ(std::string(b.begin() + 31, b.begin() + 69), "{00000000-0000-0000-0000-000000000000}");
    EXPECT_EQ(loadLe32(&b[69]), 3u);
    EXPECT_EQ(loadLe32(&b[73]), 0x00112001u);
    EXPECT_EQ(loadLe32(&b[89]), 512u);
    // The 3 passed above turns up at offset 69, while 2 yields no bytes at all.
    EXPECT_TRUE(projectFileBytes("Test.S7P", 2).empty());
}

TEST(ProjectFolder, FolderBesideTheFileOrTheExistingProject)
{
    TempDir dir;
    ProjectState state;
    state.OfflineContainerName = "00000001";
    state.SdbContainerName = "00000001";
    ErzVerzeichnis(state, dir / "Test.S7P");
    EXPECT_EQ(state.ProjectFolder, dir / "TEST");
    for (const char* p : { "HRS", "OMBSTX/OFFLINE/00000001", "SDB/00000001/LIST", "SDB/00000001/LINK", "YDBs" })
        EXPECT_TRUE(fs::is_directory(dir / "TEST" / p)) << p;
    StoreMessage message;
    ASSERT_EQ(WriteS7P(state, dir / "Test.S7P", message), 1);
    EXPECT_EQ(fileBytes(dir / "TEST" / "Test.S7P").size(), 109u);

    // Saving into a folder that holds "hrs" (in any letter case) uses it.
    fs::create_directories(dir / "P" / "hrs");
    // The copy still carries the folder TEST from the first call, so ErzVerzeichnis must replace
    // ProjectFolder and not keep it.
    ProjectState inside = state;
    ErzVerzeichnis(inside, dir / "P" / "X.S7P");
    EXPECT_EQ(inside.ProjectFolder, dir / "P");
    // Holds only on a file system that tells letter case apart; elsewhere the existing hrs would
    // answer to HRS.
    EXPECT_FALSE(fs::exists(dir / "P" / "HRS"));
    EXPECT_TRUE(fs::is_directory(dir / "P" / "OMBSTX"));
}

// Gives blocks whose lengths can be added up by hand: a code or data block is its parts plus 36
// bytes, so 20 + 30 + 4 makes 90, and the SDB is 50 + 72, or 122.
ProjectProgram sampleProgram()
{
    ProjectProgram p;
    p.insertSorted(16, test::block(1, test::mc7Image(0x08, 1, 10, 0, 0, 1)));
    p.insertSorted(8, test::block(10, test::mc7Image(0x0E, 10, 20, 30, 4, 2)));
    p.insertSorted(1, test::block(1, test::mc7Image(0x0A, 1, 0, 8, 0, 3)));
    p.insertSorted(1, test::block(2, test::mc7Image(0x0A, 2, 0, 8, 0, 4)));
    p.insertSorted(247, test::block(0, test::sdbImage(0, 50, 5)));
    return p;
}


TEST(ProjectFolder, LinksAndResourceTables)
{
    TempDir dir;
    ProjectState state;
    // The name is a hexadecimal number: 0000000A is container 10, the value expected in
    // LINKHRS.LNK and in the ID field below.
    state.OfflineContainerName = "0000000A";
    state.SdbContainerName = "00000001";
    ErzVerzeichnis(state, dir / "Anlage.S7P");
    const fs::path root = state.ProjectFolder;
    test::RecordingObserver observer;
    EXPECT_EQ(ErzLinks(state, sampleProgram(), observer), 0);
    EXPECT_TRUE(observer.messages.empty());

    CLinkDatei link;
    ASSERT_EQ(link.LINKOpen(root / "LINK.LNK"), 1);
    EXPECT_EQ(link.entries().size(), 3u);
    ASSERT_EQ(link.LINKOpen(root / "HRS" / "LINKHRS.LNK"), 1);
    const auto hrs = link.entries();
    ASSERT_EQ(hrs.size(), 4u);
    EXPECT_EQ(hrs[2].Data, (std::array<uint32_t, 6> { 0, 0, 0x112001, 0, 5, 1 }));
    EXPECT_EQ(hrs[3].Data, (std::array<uint32_t, 6> { 0, 0, 0x113001, 10, 0x18, 2 }));
    ASSERT_EQ(link.LINKOpen(root / "OMBSTX" / "OFFLINE" / "0000000A" / "LINKS.LNK"), 1);
    EXPECT_EQ(link.entries().size(), 2u);
    link.Init();

    const fs::path cnt = root / "OMBSTX" / "OFFLINE" / "BSTCNTOF.DBF";
    EXPECT_EQ(column(cnt, "ID"), std::vector<std::string> { "         10" });
    EXPECT_EQ(column(cnt, "ANZDB"), std::vector<std::string> { "          2" });
    EXPECT_EQ(column(cnt, "ANZOB"), std::vector<std::string> { "          1" });
    // All lists count into GESLEN, the DB, FB, OB and FC lists into LOADLEN.
    const long all = 46 + 90 + 44 + 44 + 36 + 50 + 36;
    EXPECT_EQ(AtoL(column(cnt, "GESLEN").at(0)), all);
    // Without the 122 bytes of the SDB, 46 + 90 + 44 + 44 leaves 224 for LOADLEN, against 346 in
    // GESLEN.
    EXPECT_EQ(AtoL(column(cnt, "LOADLEN").at(0)), all - (36 + 50 + 36));
    EXPECT_EQ(column(root / "HRS" / "S7RESOFF.DBF", "RSRVD4_L"), std::vector<std::string> { "        512" });
    EXPECT_EQ(column(root / "HRS" / "S7RESONL.DBF", "USERMPI"), std::vector<std::string> { "        -51" });

    // A second run: S7RESOFF stays, S7RESONL grows by a record, the
    // container record is rewritten in place, link files are unchanged.
    const auto links = fileBytes(root / "HRS" / "LINKHRS.LNK");
    const auto resOff = fileBytes(root / "HRS" / "S7RESOFF.DBF");
    ProjectProgram smaller = sampleProgram();
    // The first list is that of type 1, so erasing it removes both data blocks and ANZDB has to
    // fall from 2 to 0.
    smaller.lists.erase(smaller.lists.begin());
    EXPECT_EQ(ErzLinks(state, smaller, observer), 0);
    EXPECT_EQ(fileBytes(root / "HRS" / "LINKHRS.LNK"), links);
    EXPECT_EQ(fileBytes(root / "HRS" / "S7RESOFF.DBF"), resOff);
    EXPECT_EQ(column(root / "HRS" / "S7RESONL.DBF", "ID").size(), 2u);
    EXPECT_EQ(column(cnt, "ANZDB"), std::vector<std::string> { "          0" });
}

TEST(ProjectFolder, OtherContainersOfTheTableStayAsTheyAre)
{
    // The container record used to be written into the table's first
    // record, whichever container that was: the other program of the
    // project lost its container.
    TempDir dir;
    ProjectState state;
    state.OfflineContainerName = "00000002";
    state.SdbContainerName = "00000001";
    ErzVerzeichnis(state, dir / "Two.S7P");
    const fs::path cnt = state.ProjectFolder / "OMBSTX" / "OFFLINE" / "BSTCNTOF.DBF";
    {
        CDBASEDatei t;
        ASSERT_EQ(createTable(t, cnt, kBstCntOfTable), 1);
        t.DBASEAddData();
        // An ANZOB of 7 cannot come from sampleProgram, which has one block of type 16, so an
        // overwritten record would be noticed.
        writeFields(t, { { "ID", rightAligned(1, 11) }, { "NAME", paddedText("Andere", 24) }, { "ANZOB", rightAligned(7, 11) } });
        t.DBASEAddData();
        writeFields(t, { { "ID", rightAligned(2, 11) }, { "NAME", paddedText("Meine", 24) } });
        t.DBASEClose();
    }
    test::RecordingObserver observer;
    // Container 00000002 matches the record with ID 2, so the second record is the one to update
    // although another stands first.
    EXPECT_EQ(ErzLinks(state, sampleProgram(), observer), 0);
    EXPECT_EQ(column(cnt, "NAME"), (std::vector<std::string> { paddedText("Andere", 24), paddedText("Meine", 24) }));
    EXPECT_EQ(column(cnt, "ANZOB"), (std::vector<std::string> { "          7", "          1" }));
}

} // namespace
} // namespace tarlon::step7
