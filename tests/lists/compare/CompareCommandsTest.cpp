// The directory's comparison and rewiring commands over its second-program
// engine: the target file opened and written only when the run succeeded.

#include "lists/compare/CompareCommands.h"

#include "CompareFixture.h"

#include "directory/core/DirectoryCommands.h"
#include "program/ProgramDoc.h"
#include "program/ProgramTransfers.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tarlon;
using namespace tarlon::compare;
using namespace tarlon::compare::test;

namespace {

namespace fs = std::filesystem;

// Runs the compare and rewire commands on a source document saved in a temporary folder. Two host
// objects answer in place of the user's windows: one gives the chosen path and looks up open
// documents, the other supplies the typed table and records what would have been shown. A test
// sets the path and the table first, calls RunCompareCommand, then checks the recorded calls, the
// messages asked and the files on disk.
struct Files : directory::TransferHost
{
    std::string chosen;
    std::optional<std::string> chooseProgram(bool, bool, const std::string&) override
    {
        // An empty path plays a cancelled file choice.
        return chosen.empty() ? std::nullopt : std::optional<std::string>(chosen);
    }
    directory::ProgramDoc* openProgram(const std::string& path) override
    {
        // The paths are compared as text, so a document open under another spelling of the same
        // path is not found and null is returned.
        for (directory::ProgramDoc* doc : directory::ProgramDoc::openDocuments())
            if (doc->GetPathName() == path)
                return doc;
        return nullptr;
    }
};

struct Windows : CompareCommandHost
{
    std::vector<CompareResult> results;
    int tableDialogs = 0;
    int logs = 0;
    RewireTable typed;
    void showResult(directory::ProgramDoc&, CompareResult result) override { results.push_back(std::move(result)); }
    bool runRewireDialog(RewireDialogCore& core) override
    {
        ++tableDialogs;
        // The table is copied, so a test can change one operand in typed between two runs and keep
        // the rest.
        core.table = typed;
        return true;
    }
    void showRewireLog() override { ++logs; }
    std::optional<std::string> chooseSymbolFile(int32_t) override { return std::nullopt; }
};

class Commands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        source.SetPathName(path("QUELLEST.S5D"));
        store(source.program(), BlockType::PB, 1, kAnd00);
        store(source.program(), BlockType::PB, 2, kAnd11);
        // The commands work on selected blocks, so without this the tests would end at the message
        // for an empty selection.
        selectAll(source.program());
        ASSERT_TRUE(source.OnSaveDocument(source.GetPathName()));
    }
    std::string path(const char* name) const { return (folder.path() / name).string(); }

    stl::test::S5Engine engine;
    tarlon::test::FakeAppContext app;
    tarlon::test::TempDir folder;
    directory::ProgramDoc source;
    Files files;
    Windows windows;
};

TEST_F(Commands, NothingSelectedIsToldBeforeAnyWindow)
{
    for (BlockKey& key : source.program().GetKeyList())
        key.selected = 0;
    for (int id : { cmd::kCompareWithFile, cmd::kRewireIntoFile, cmd::kRewireBySymbolsIntoFile }) {
        EXPECT_FALSE(RunCompareCommand(source, id, files, windows));
    }
    // One message for each of the three commands in the loop.
    EXPECT_EQ(app.asked(5110), 3);
    EXPECT_EQ(windows.tableDialogs, 0);
    EXPECT_EQ(windows.logs, 0);
}

TEST_F(Commands, CompareWithAFileShowsTheResultAndWritesNothing)
{
    const std::string target = path("ZIELSTST.S5D");
    {
        // The target document lives only in this inner scope. It is gone before the command runs,
        // so the comparison has to get the program from the file.
        directory::ProgramDoc other;
        other.SetPathName(target);
        store(other.program(), BlockType::PB, 1, kAnd01);
        other.program().RebuildKeyLists();
        ASSERT_TRUE(other.OnSaveDocument(target));
    }
    // Taken after the save and before the command, so an equal time afterwards shows that the
    // target was not written again.
    const auto written = fs::last_write_time(target);

    files.chosen = target;
    EXPECT_TRUE(RunCompareCommand(source, cmd::kCompareWithFile, files, windows));
    ASSERT_EQ(windows.results.size(), 1u);
    // PB 1 is in both programs with a different first statement (0xC0 against 0xC1), PB 2 is in
    // the source alone: two entries.
    const std::vector<CompareEntry>& entries = windows.results[0].entries;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_TRUE(entries[0].differs && !entries[0].missing);
    EXPECT_TRUE(entries[1].missing);
    ASSERT_TRUE(windows.results[0].copy);
    EXPECT_TRUE(windows.results[0].copy->FindBlock(entries[0].key)) << "the window keeps the target's block";
    EXPECT_EQ(fs::last_write_time(target), written);
    EXPECT_FALSE(fs::exists(path("ZIELSTST.BAK")));
}

TEST_F(Commands, RewireIntoANewFileWritesItOnlyWhenTheRunSucceeded)
{
    files.chosen = path("NEUST.S5D");
    // The bit number of an operand runs from 0 to 7, so E1.9 fits no statement and the run must be
    // refused.
    windows.typed.oldOperands[0] = "E1.1";
    windows.typed.newOperands[0] = "E1.9";
    EXPECT_FALSE(RunCompareCommand(source, cmd::kRewireIntoFile, files, windows));
    EXPECT_EQ(windows.logs, 1) << "the log tells why";
    EXPECT_FALSE(fs::exists(files.chosen)) << "a refused run writes no file";

    // The old operand is still E1.1 from the first run; only the replacement becomes one that
    // fits.
    windows.typed.newOperands[0] = "E2.1";
    EXPECT_TRUE(RunCompareCommand(source, cmd::kRewireIntoFile, files, windows));
    ASSERT_TRUE(fs::exists(files.chosen));
    // Read back from disk into a fresh document, so the check covers what was saved and not what
    // the run held in memory.
    directory::ProgramDoc written;
    ASSERT_TRUE(written.OnOpenDocument(files.chosen));
    BlockKey pb2;
    pb2.type = BlockType::PB;
    pb2.number = 2;
    const std::vector<uint8_t> image = imageOf(written.program(), pb2);
    // Ten header bytes and six bytes of code.
    ASSERT_EQ(image.size(), 16u);
    // U E 1.1 is 0xC1 0x01, with the bit in the low three bits of the first byte and the byte
    // address in the second. E 2.1 therefore changes 0x01 to 0x02, and the other two statements
    // stay as they were.
    EXPECT_EQ(std::vector<uint8_t>(image.begin() + 10, image.end()),
        (std::vector<uint8_t> { 0xC1, 0x02, 0xC9, 0x04, 0x65, 0x00 }));
}

TEST_F(Commands, EnableRules)
{
    // Locking this one class disables both rewiring commands and leaves the comparison enabled.
    directory::programEnvironment().accessLocked = [](int accessClass) { return accessClass == 16; };
    EXPECT_TRUE(CompareCommandEnabled(cmd::kCompareWithFile));
    EXPECT_FALSE(CompareCommandEnabled(cmd::kRewireIntoFile));
    EXPECT_FALSE(CompareCommandEnabled(cmd::kRewireBySymbolsIntoFile));
    // The hook belongs to the shared environment and would outlast this test if it were not reset.
    directory::programEnvironment().accessLocked = nullptr;
    EXPECT_TRUE(CompareCommandEnabled(cmd::kRewireIntoFile));
    ASSERT_TRUE(app.TryEnterBusy());
    EXPECT_FALSE(CompareCommandEnabled(cmd::kCompareWithFile));
    app.LeaveBusy();
}

} // namespace
