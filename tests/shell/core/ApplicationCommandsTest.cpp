#include "document/CS5Doc.h"
#include "shell/core/AppCommands.h"
#include "shell/core/EditorKey.h"
#include "shell/core/ProfileSettings.h"
#include "shell/core/ProjectPaths.h"
#include "shell/core/RecentFiles.h"

#include "ShellTestApp.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::shell;
using namespace tarlon::shell::app_command;

namespace {

// The commands' states under the conditions that decide them.
struct RuleApp : test::ShellTestApp
{
    int locked = 0; // the class the access password locks
    int IsAccessLocked(int accessClass) const override { return accessClass == locked; }
};

bool enabled(const RuleApp& app, int id)
{
    const auto rule = EnableRule(app, id);
    return !rule || rule();
}

} // namespace

TEST(ApplicationCommands, EnableRulesInOneTable)
{
    RuleApp app;
    struct Row
    {
        int id;
        bool idle;
        bool running;
        bool busy;
        bool s7;
        int lockedBy; // 0: no class locks it
    };
    const Row rows[] = {
        { kPlcInfo, true, false, false, true, 0 },
        { kMemoryReset, true, false, false, true, 2 },
        { kPlcStop, true, false, false, true, 2 },
        { kMemoryAreas, true, false, false, false, 0 },
        { kNewStatusTable, true, false, false, false, 0 },
        { kNewSymbolTable, true, true, true, true, 1 },
        { kRamToRom, false, false, false, true, 2 },
        { kDiagnosticBuffer, false, false, false, true, 2 },
        { 57600, true, false, false, true, 1 },
        { 57601, true, false, false, true, 0 },
        { 57603, true, false, false, true, 1 },
        { 57606, true, true, true, true, 4 },
        { 15472, true, false, false, true, 0 },
        { 16201, true, false, true, true, 0 },
        { 16101, true, false, true, false, 0 },
        { 16010, true, false, true, false, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.id);
        app.setModeWord(0);
        EXPECT_EQ(enabled(app, row.id), row.idle);
        app.m_bStatusRunning = 1;
        EXPECT_EQ(enabled(app, row.id), row.running && row.idle);
        app.m_bStatusRunning = 0;
        app.TryEnterBusy();
        EXPECT_EQ(enabled(app, row.id), row.busy && row.idle);
        app.LeaveBusy();
        app.setModeWord(4);
        EXPECT_EQ(enabled(app, row.id), row.s7);
        app.setModeWord(0);
        if (row.lockedBy) {
            app.locked = row.lockedBy;
            EXPECT_FALSE(enabled(app, row.id));
            app.locked = 0;
        }
    }
    // The symbol switches keep their check marks while a status job runs.
    app.m_bStatusRunning = 1;
    theSettings.symbolComment = 1;
    EXPECT_TRUE(CheckRule(app, kSymbolComment)());
    EXPECT_FALSE(CheckRule(app, kSymbolAbsOperand)());
    EXPECT_FALSE(CheckRule(app, kPlcInfo));
}

TEST(ApplicationCommands, AboutFace)
{
    EXPECT_EQ(AboutFaceOf("6.00", false).versionLine, "Version 6.00");
    EXPECT_EQ(AboutFaceOf("6.00", false).marker, "");
    EXPECT_EQ(AboutFaceOf("6.00b", false).versionLine, " Hotfix 6.00b");
    EXPECT_EQ(AboutFaceOf("6.00b", false).marker, " HotFix");
    EXPECT_EQ(AboutFaceOf("6.00", true).marker, "Passwort aktiv");
}

TEST(RecentFiles, AddMovesOrReplacesTheFirstEntry)
{
    RecentFileLists lists;
    for (int k = 0; k < 10; ++k)
        lists.programs[size_t(k)] = "/p/f" + std::to_string(k) + ".s5d";
    RecentAdvanceFlag = 0;
    EXPECT_EQ(AddToRecentList(lists, "/p/new.s5d", recent_list::kPrograms, false), -1);
    EXPECT_EQ(lists.programs[0], "/p/new.s5d");
    EXPECT_EQ(lists.programs[1], "/p/f1.s5d");
    RecentAdvanceFlag = 1;
    EXPECT_EQ(AddToRecentList(lists, "/P/F4.S5D", recent_list::kPrograms, false), 4);
    EXPECT_EQ(lists.programs[0], "/P/F4.S5D");
    EXPECT_EQ(lists.programs[1], "/p/new.s5d");
    EXPECT_EQ(lists.programs[4], "/p/f3.s5d");
    EXPECT_EQ(lists.programs[5], "/p/f5.s5d");
    EXPECT_EQ(AddToRecentList(lists, "/p/other.s5d", recent_list::kPrograms, false), -1);
    EXPECT_EQ(lists.programs[9], "/p/f8.s5d"); // f9 dropped
    RecentAdvanceFlag = 0;

    const std::vector<std::string> texts = RecentMenuTexts(lists.programs, {});
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(texts[0], "&1 /p/other.s5d");
    EXPECT_EQ(texts[9], "1&0 /p/f8.s5d");
    std::array<std::string, 10> online { "C:\\X\\AG", "SIMUL" };
    EXPECT_EQ(RecentMenuTexts(online, {}), (std::vector<std::string> { "&1 AG", "&2 SIMUL" }));
}

// The companions of a program stay in step with it. A program without a
// symbol file of its own gets its conventional one, which is never the
// program itself: with the conforming names off the convention gave the
// program's own path back, and a later symbol save would have written over
// the program.
TEST(RecentFiles, CompanionsFollowTheirProgram)
{
    test::ShellTestApp app;
    theSettings.conformingFileNames = 0;
    RecentFileLists lists;
    // The open commands set the flag before they hand the path over.
    RecentAdvanceFlag = 1;
    AddToRecentFileList(lists, "/p/anlage.s5d", false);
    EXPECT_EQ(lists.programs[0], "/p/anlage.s5d");
    EXPECT_EQ(lists.symbols[0], "/p/anlage.SEQ");
    EXPECT_EQ(lists.footers[0], " ");
    lists.symbols[0] = "/p/own.seq";
    RecentAdvanceFlag = 1;
    AddToRecentFileList(lists, "AG", false);
    EXPECT_EQ(lists.symbols[0], " ");
    EXPECT_EQ(lists.symbols[1], "/p/own.seq");
    RecentAdvanceFlag = 1;
    AddToRecentFileList(lists, "/p/anlage.s5d", false);
    EXPECT_EQ(lists.programs[0], "/p/anlage.s5d");
    EXPECT_EQ(lists.symbols[0], "/p/own.seq");
    EXPECT_EQ(lists.programs[1], "AG");
    RemoveRecentProgram(lists, 0);
    EXPECT_EQ(lists.programs[0], "AG");
    EXPECT_EQ(lists.symbols[0], " ");
    EXPECT_TRUE(lists.programs[1].empty());

    EXPECT_EQ(CompanionFileName("/p/anlage.s5d", file_kind::kInterface), "/p/anlage.INI");
    EXPECT_EQ(CompanionFileName("/p/anlage.seq", file_kind::kSymbolFile), "/p/anlage.SEQ.SEQ");
}

// Saving a block of a program without a target: a cancelled or refused
// choice answers 0 (not saved) and changes nothing; the EPROM programmer
// takes no save.
TEST(SaveBySource, CancelledOrRefusedChoiceSavesNothing)
{
    struct App : test::ShellTestApp
    {
        int source = 2;
        std::optional<std::string> path;
        int saves = 0;
        std::vector<CS5Doc*> open;
        int ChooseSource(bool) override { return source; }
        std::optional<std::string> ChooseProgramPath(int, bool) override { return path; }
        std::vector<CS5Doc*> ProgramDocuments(bool s7) const override
        {
            return s7 ? std::vector<CS5Doc*> {} : open;
        }
        int SaveBlock(CS5Doc&, const EditorKey&, int) override { return ++saves, 1; }
    } app;
    CS5Doc doc;
    CS5Doc other;
    other.SetPathName("/p/taken.s5d");
    app.open = { &doc, &other };
    BlockKey fb;
    fb.type = 8;
    EditorKey key;
    MakeEditorKey(&doc, fb, key);

    for (int source : { 2, 0, 15453 }) {
        app.source = source;
        EXPECT_EQ(app.SaveEditorBlock(key, 0), 0);
    }
    app.source = 15450;
    app.path = std::nullopt;
    EXPECT_EQ(app.SaveEditorBlock(key, 0), 0);
    app.path = "/p/taken.s5d";
    EXPECT_EQ(app.SaveEditorBlock(key, 0), 0);
    EXPECT_EQ(app.shownIds().back(), 5073u);
    EXPECT_EQ(app.saves, 0);
    EXPECT_TRUE(doc.GetPathName().empty());

    const std::string target = (app.dir() / "neu.s5d").string();
    app.path = target;
    EXPECT_EQ(app.SaveEditorBlock(key, 0), 1);
    EXPECT_EQ(doc.GetPathName(), target);
    EXPECT_EQ(app.saves, 1);
    EXPECT_EQ(app.recentFiles()->programs[0], doc.GetPathName());

    // The PLC as target: the document becomes "AG", unless another has it.
    CS5Doc fresh;
    app.open = { &fresh, &other };
    other.SetPathName("AG");
    EXPECT_EQ(app.ChooseSaveTarget(fresh, 15451), 2);
    EXPECT_EQ(app.m_bTransferLoad, 0);
    other.SetPathName("/p/x.s5d");
    EXPECT_EQ(app.ChooseSaveTarget(fresh, 15451), 15451);
    EXPECT_EQ(fresh.GetPathName(), "AG");
}
