// Starting work from the start dialog: where each answer leads, what the
// program-files dialog is given and what its answers do with the settings,
// the recent lists, a new or missing file and the reference program.

#include "ShellTestApp.h"

#include "document/CS5Doc.h"
#include "framework/CommandIds.h"
#include "shell/core/AppCommands.h"
#include "settings/ProfileSettings.h"
#include "services/RecentFiles.h"
#include "shell/frame/core/FrameCommandIds.h"
#include "shell/frame/core/FrameCore.h"
#include "shell/frame/core/StartWork.h"

#include <gtest/gtest.h>

#include <set>

using namespace tarlon;
using namespace tarlon::shell;
namespace fc = tarlon::shell::frame_command;

namespace {

class NoFrame : public FrameHost
{
public:
    bool isS7Mode() const override { return false; }
    bool isStatusRunning() const override { return false; }
    void showHelp(uint32_t, int) override { }
    void swallowHelpRequest() override { }
    void postCommand(int) override { }
};

class FakeStartHost : public StartWorkHost
{
public:
    int startEnd = 1;
    int startLine = 0;
    bool filesOk = true;
    ProjectFiles answer; // what the user leaves in the dialog
    ProjectFiles shown; // what the dialog was given
    bool shownWithPresentation = false;
    SymbolFooterFiles symbolAnswer;
    std::vector<int> posted;
    std::set<std::string> files;
    std::vector<std::string> created;
    bool createWorks = true;
    std::vector<std::pair<std::string, bool>> newPrograms;
    std::vector<std::string> opened;
    bool openWorks = true;
    std::vector<std::string> symbolLoads;
    int redraws = 0;
    int globalRead = 1;
    std::vector<std::string> globalReads;
    int tablesShown = 0;
    int barHidden = 0;
    int fkeyLevelInDialog = -1;
    FrameCore* frame = nullptr;
    CS5Doc doc;

    int runStartDialog(int& line) override
    {
        line = startLine;
        return startEnd;
    }
    bool runProjectFilesDialog(ProjectFiles& f, bool withPresentation) override
    {
        shown = f;
        shownWithPresentation = withPresentation;
        if (frame)
            fkeyLevelInDialog = frame->GetFKeyLevel();
        if (filesOk)
            f = answer;
        return filesOk;
    }
    bool runSymbolFooterDialog(SymbolFooterFiles& f) override
    {
        if (filesOk)
            f = symbolAnswer;
        return filesOk;
    }
    void postCommand(int id) override { posted.push_back(id); }
    void hideFKeyBar() override { ++barHidden; }
    bool fileExists(const std::string& path) override { return files.count(path) != 0; }
    CS5Doc* newProgram(const std::string& path, bool saveNow) override
    {
        newPrograms.emplace_back(path, saveNow);
        return &doc;
    }
    bool createEmptyProgram(const std::string& path) override
    {
        created.push_back(path);
        return createWorks;
    }
    CS5Doc* openProgram(const std::string& path) override
    {
        opened.push_back(path);
        return openWorks ? &doc : nullptr;
    }
    void loadSymbols(CS5Doc&, const std::string& symbolFile) override { symbolLoads.push_back(symbolFile); }
    void redrawViews(CS5Doc&) override { ++redraws; }
    int readGlobalSymbols(const std::string& path) override
    {
        globalReads.push_back(path);
        return globalRead;
    }
    void showGlobalSymbolTable() override { ++tablesShown; }
};

class StartWorkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(frame.ReadFKeyTable(), framework::FunctionKeyTable::kEntries);
        frame.setFKeyBarShown(true);
        host.frame = &frame;
    }
    test::ShellTestApp app;
    NoFrame frameHost;
    FrameCore frame { frameHost };
    FakeStartHost host;
    StartWork start { app, frame, host };
};

// Every end of the start dialog leads on: a way of working, the dialog
// again, or the end of the program (after the question on Cancel).
TEST_F(StartWorkTest, StartDialogLeadsToWorkOrToTheEnd)
{
    struct Case
    {
        const char* name;
        int end;
        int line;
        int exitAnswer;
        std::vector<int> posted;
        int barHidden;
    };
    const int again = app_command::kStartDialog;
    const int exitCommand = framework::command::kAppExit;
    const Case cases[] = {
        { "program with presentation", 1, 0, 0, { fc::kOpenProgramFiles }, 0 },
        { "program", 1, 1, 0, { fc::kOpenProgramFiles2 }, 0 },
        { "symbol table", 1, 2, 0, { fc::kOpenSymbolTable }, 0 },
        { "no line", 1, -1, 0, { again }, 0 },
        { "cancel, then yes", 2, 0, 2, { exitCommand }, 0 },
        { "cancel, then no", 2, 0, 1, { again }, 0 },
        { "exit button", kStartEndExit, 0, 0, { exitCommand }, 0 },
        { "without function keys", kStartEndHideFKeyBar, 0, 0, {}, 1 },
        { "another id", 15155, 0, 0, {}, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.posted.clear();
        host.barHidden = 0;
        app.boxes.clear();
        app.answers = { c.exitAnswer };
        host.startEnd = c.end;
        host.startLine = c.line;
        start.OnStartDialog();
        EXPECT_EQ(host.posted, c.posted);
        EXPECT_EQ(host.barHidden, c.barHidden);
        EXPECT_EQ(frame.GetFKeyLevel(), FrameCore::kLevelStart);
        EXPECT_EQ(app.shownIds(), c.end == 2 ? std::vector<uint32_t> { start_message::kAskExit } : std::vector<uint32_t> {});
    }
}

TEST_F(StartWorkTest, DefaultExtension)
{
    EXPECT_EQ(StartWork::AppendDefaultExtension("ANLAGE"), "ANLAGE.S5D");
    EXPECT_EQ(StartWork::AppendDefaultExtension("/prog/anlage"), "/prog/anlage.S5D");
    EXPECT_EQ(StartWork::AppendDefaultExtension("C:\\S5\\X.ABC"), "C:\\S5\\X.ABC");
    EXPECT_EQ(StartWork::AppendDefaultExtension("AG"), "AG");
    EXPECT_EQ(StartWork::AppendDefaultExtension("SIMUL"), "SIMUL");
}

// The dialog shows the newest recent entries and the settings; its answer
// sets the presentation, the symbolic display and the footer print, moves
// the companions to the top of their lists and opens the program with its
// symbols; the function keys are at level 0 while the dialog is open and
// open again afterwards.
TEST_F(StartWorkTest, OpensAnExistingProgramWithItsFiles)
{
    RecentFileLists& lists = *app.recentFiles();
    lists.programs[0] = "/p/DEMOST.S5D";
    lists.symbols[0] = "/p/DEMOZ0.SEQ";
    lists.footers[0] = " ";
    theSettings.referenceFile = "/p/REF.S5D";
    theSettings.printFooter = 0;
    app.m_editorMode = 2;

    host.files = { "/p/ANLAGE.S5D" };
    host.answer = { "/p/ANLAGE", "", "/p/ANLAGEZ0.SEQ", "/p/ANLAGEF1.INI", true, true, 1 };
    start.OnOpenProgramFiles(true);

    EXPECT_TRUE(host.shownWithPresentation);
    EXPECT_EQ(host.shown.program, "/p/DEMOST.S5D");
    EXPECT_EQ(host.shown.symbols, "/p/DEMOZ0.SEQ");
    EXPECT_EQ(host.shown.footer, "");
    EXPECT_EQ(host.shown.reference, "/p/REF.S5D");
    EXPECT_EQ(host.shown.presentation, 2);
    EXPECT_FALSE(host.shown.printFooter);
    EXPECT_EQ(host.fkeyLevelInDialog, FrameCore::kLevelDialogs);

    EXPECT_EQ(host.opened, std::vector<std::string> { "/p/ANLAGE.S5D" });
    EXPECT_EQ(host.symbolLoads, std::vector<std::string> { "/p/ANLAGEZ0.SEQ" });
    EXPECT_EQ(host.redraws, 1);
    EXPECT_EQ(app.m_editorMode, 1);
    EXPECT_EQ(app.IsSymbolicDisplay(), 1);
    EXPECT_EQ(theSettings.printFooter, 1);
    EXPECT_EQ(lists.symbols[0], "/p/ANLAGEZ0.SEQ");
    EXPECT_EQ(lists.footers[0], "/p/ANLAGEF1.INI");
    EXPECT_EQ(frame.startKind(), 0);
    EXPECT_TRUE(host.posted.empty());
}

// A program that does not exist is made new under its name; with no name
// typed it gets the default name and is saved at once. Without the
// presentation choice the way is kind 1 and the editor mode stays.
TEST_F(StartWorkTest, NewProgramAndCancel)
{
    app.m_editorMode = 2;
    host.answer = { "/p/NEU", "", "/p/NEUZ0.SEQ", "", false, false, 0 };
    start.OnOpenProgramFiles(false);
    ASSERT_EQ(host.newPrograms.size(), 1u);
    EXPECT_EQ(host.newPrograms[0], std::make_pair(std::string("/p/NEU.S5D"), false));
    EXPECT_EQ(app.m_editorMode, 2);
    EXPECT_EQ(app.IsSymbolicDisplay(), 0);
    EXPECT_EQ(frame.startKind(), 1);
    EXPECT_TRUE(host.opened.empty());

    host.answer.program = "";
    start.OnOpenProgramFiles(false);
    ASSERT_EQ(host.newPrograms.size(), 2u);
    EXPECT_EQ(host.newPrograms[1], std::make_pair(std::string("KEINNAME.S5D"), true));

    host.filesOk = false;
    start.OnOpenProgramFiles(true);
    EXPECT_EQ(host.posted, std::vector<int> { app_command::kStartDialog });

    // A program that cannot be opened leads back as well.
    host.filesOk = true;
    host.openWorks = false;
    host.posted.clear();
    host.answer.program = "SIMUL";
    start.OnOpenProgramFiles(true);
    EXPECT_EQ(host.posted, std::vector<int> { app_command::kStartDialog });
}

// The PLC or the emulator with a reference program: none switches its use
// off; the PLC as reference is refused; a missing one is made on Yes and
// the same command comes again on No.
TEST_F(StartWorkTest, ReferenceOfAnOnlineProgram)
{
    host.answer = { "AG", "", "", "", false, false, 0 };
    theSettings.useReferenceFile = 1;
    start.OnOpenProgramFiles(true);
    EXPECT_EQ(theSettings.useReferenceFile, 0);
    EXPECT_EQ(host.opened, std::vector<std::string> { "AG" });

    host.opened.clear();
    host.answer.reference = "SIMUL";
    start.OnOpenProgramFiles(false);
    EXPECT_EQ(app.shownIds(), std::vector<uint32_t> { start_message::kReferenceOnline });
    EXPECT_EQ(host.posted, std::vector<int> { fc::kOpenProgramFiles2 });
    EXPECT_TRUE(host.opened.empty());

    app.boxes.clear();
    host.posted.clear();
    host.answer.reference = "/p/REF.S5D";
    app.answers = { 1 };
    start.OnOpenProgramFiles(false);
    EXPECT_EQ(app.shownIds(), std::vector<uint32_t> { start_message::kAskCreateReference });
    EXPECT_EQ(host.posted, std::vector<int> { fc::kOpenProgramFiles2 });
    EXPECT_TRUE(host.created.empty());

    host.posted.clear();
    app.answers = { 2 };
    start.OnOpenProgramFiles(true);
    EXPECT_EQ(host.created, std::vector<std::string> { "/p/REF.S5D" });
    EXPECT_EQ(host.opened, std::vector<std::string> { "AG" });
    EXPECT_EQ(theSettings.useReferenceFile, 1);
    EXPECT_EQ(theSettings.referenceFile, "/p/REF.S5D");
    EXPECT_TRUE(host.posted.empty());
}

// The symbol table: its file into the application's own table and to the
// top of the recent list; a file of another format is told and the table
// shown all the same.
TEST_F(StartWorkTest, SymbolTable)
{
    host.symbolAnswer = { "/p/ANLAGEZ0.SEQ", "/p/F1.INI", false };
    start.OnOpenSymbolTable();
    EXPECT_EQ(host.globalReads, std::vector<std::string> { "/p/ANLAGEZ0.SEQ" });
    EXPECT_EQ(app.m_globalSymbolFile, "/p/ANLAGEZ0.SEQ");
    EXPECT_EQ(app.recentFiles()->symbols[0], "/p/ANLAGEZ0.SEQ");
    EXPECT_EQ(host.tablesShown, 1);
    EXPECT_EQ(frame.startKind(), 2);
    EXPECT_EQ(theSettings.printFooter, 0);

    host.globalRead = 2;
    host.symbolAnswer.symbols = "/p/KAPUTT.SEQ";
    start.OnOpenSymbolTable();
    EXPECT_EQ(app.shownIds(), std::vector<uint32_t> { start_message::kSymbolFormat });
    EXPECT_EQ(app.recentFiles()->symbols[0], "/p/ANLAGEZ0.SEQ");
    EXPECT_EQ(host.tablesShown, 2);

    host.filesOk = false;
    start.OnOpenSymbolTable();
    EXPECT_EQ(host.posted, std::vector<int> { app_command::kStartDialog });
}

TEST(StartDialogRules, ListKeys)
{
    using namespace start_dialogs;
    int sel = 2;
    EXPECT_EQ(StartListKey(ListKey::Down, sel, 3), KeyAction::None); // the last stays
    EXPECT_EQ(sel, 2);
    EXPECT_EQ(StartListKey(ListKey::Up, sel, 3), KeyAction::Moved);
    EXPECT_EQ(sel, 1);
    EXPECT_EQ(StartListKey(ListKey::Insert, sel, 3), KeyAction::EndOk);
    EXPECT_EQ(StartListKey(ListKey::F1, sel, 3), KeyAction::EndOk);
    EXPECT_EQ(StartListKey(ListKey::F8, sel, 3), KeyAction::EndCancel);
    EXPECT_EQ(StartListKey(ListKey::F5, sel, 3), KeyAction::PostInterfaceSettings);
    sel = 1;
    EXPECT_EQ(FilesListKey(ListKey::F3, sel, 2, false), KeyAction::Moved);
    EXPECT_EQ(sel, 0); // wrapped
    EXPECT_EQ(FilesListKey(ListKey::Down, sel, 2, false), KeyAction::None);
    EXPECT_EQ(FilesListKey(ListKey::Down, sel, 2, true), KeyAction::Moved);
    EXPECT_EQ(FilesListKey(ListKey::F6, sel, 2, false), KeyAction::EndOk);
    EXPECT_EQ(FilesListKey(ListKey::F7, sel, 2, false), KeyAction::PostHelp);
}

// Leaving the program field fills an empty symbol or footer field from the
// program (from the reference for the PLC), never one that holds text and
// never with the choice off; the footer is never the program file itself.
TEST(StartDialogRules, CompanionsFromTheProgram)
{
    using namespace start_dialogs;
    ProjectFiles f { "/p/ANLAGEST.S5D", "", "", "", true, true, 0 };
    FillCompanions(f, 0, 0);
    EXPECT_EQ(f.symbols.substr(f.symbols.size() - 4), ".SEQ");
    EXPECT_NE(f.footer, f.program);
    EXPECT_FALSE(f.footer.empty());

    ProjectFiles kept { "/p/ANLAGEST.S5D", "", "/p/OWN.SEQ", "", true, true, 0 };
    FillCompanions(kept, 0, 1);
    EXPECT_EQ(kept.symbols, "/p/OWN.SEQ");
    EXPECT_EQ(kept.footer, "");

    ProjectFiles online { "AG", "/p/REFST.S5D", "", "", true, true, 0 };
    FillCompanions(online, 0, -1);
    EXPECT_EQ(online.symbols.substr(0, 6), "/p/REF");
    EXPECT_EQ(online.symbols.substr(online.symbols.size() - 4), ".SEQ");
    EXPECT_EQ(online.footer, "");

    EXPECT_TRUE(ReferenceShown("AG"));
    EXPECT_TRUE(ReferenceShown("SIMUL"));
    EXPECT_TRUE(ReferenceShown("EPROM"));
    EXPECT_FALSE(ReferenceShown("/p/AG.S5D"));
}

} // namespace
