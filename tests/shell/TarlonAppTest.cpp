#include "blocks/BlockTypes.h"
#include "directory/DirectoryView.h"
#include "blocks/ProgramFile.h"
#include "program/ProgramDoc.h"
#include "framework/CommandIds.h"
#include "framework/DocTemplate.h"
#include "framework/FileDialogs.h"
#include "framework/MessageBoxes.h"
#include "framework/View.h"
#include "framework/Workspace.h"
#include "platform/Folders.h"
#include "platform/Profile.h"
#include "platform/ResourcePack.h"
#include "shell/EditorRegistry.h"
#include "shell/MainFrame.h"
#include "shell/SingleInstance.h"
#include "shell/TarlonApp.h"
#include "shell/core/AppCommands.h"
#include "shell/frame/core/PlcDataDialogs.h"
#include "services/AccessLock.h"
#include "services/DriverChoice.h"
#include "settings/ProfileSettings.h"
#include "services/ProjectPaths.h"
#include "services/RecentFiles.h"
#include "status/StatusView.h"
#include "directory/core/ProgramFixture.h"
#include "support/DialogClicker.h"
#include "support/FileDialogAnswer.h"
#include "support/Person.h"
#include "support/PrintDialogAnswer.h"
#include "support/QtTestApp.h"
#include "support/fakeplc/FakePlc.h"
#include "support/fakeplc/FakePlcLink.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QMenuBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <fstream>
#include <set>
#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::shell;
using framework::MessageBoxRequest;
using framework::ScopedMessageBoxAnswerer;

namespace {

std::filesystem::path appSettingsFolder()
{
    return platform::appDataFolder() / "Tarlon";
}

// The settings of a program that ran before, in a language.
void preparedStart(int language = 0)
{
    test::qtApp();
    std::filesystem::remove_all(appSettingsFolder());
    std::filesystem::create_directories(appSettingsFolder());
    // Without a reference program: an online program with "Referenzdatei
    // verwenden" on and no file named asks for one when it opens.
    test::writeFile(appSettingsFolder() / "Tarlon.ini",
        "[Einstellungen]\r\nShowInterface=0\r\nSprache=" + std::to_string(language)
            + "\r\nVersion=1536\r\nReferenzdatei verwenden=0\r\n");
    test::writeFile(appSettingsFolder() / "ZqContrl.ini", "");
    test::writeFile(appSettingsFolder() / "Pelvar.ini", "");
    theSettings = ProfileSettings();
    theSavedSettings = ProfileSettings();
}

// An empty S5 program file.
void writeProgram(const std::filesystem::path& path)
{
    std::filesystem::create_directories(path.parent_path());
    ProgramFile program;
    program.SetPath(path.string());
    std::vector<uint8_t> bytes;
    ASSERT_EQ(program.SaveImage(bytes), 1);
    test::writeFile(path, std::string(bytes.begin(), bytes.end()));
}

// Clicks, in turn, the buttons named by the ids in the modal windows that
// come up.
class AppDialogClicker
{
public:
    explicit AppDialogClicker(std::deque<int> clicks)
        : m_clicks(std::move(clicks))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || m_clicks.empty())
                return;
            auto* button = modal->findChild<QAbstractButton*>(QString::number(m_clicks.front()));
            m_clicks.pop_front();
            ASSERT_NE(button, nullptr);
            button->click();
        });
        m_timer.start(5);
    }
    bool done() const { return m_clicks.empty(); }

private:
    std::deque<int> m_clicks;
    QTimer m_timer;
};

// Every box answered with one answer, and recorded.
struct Boxes
{
    std::vector<std::string> texts;
    int answer = framework::answer::kOk;
    ScopedMessageBoxAnswerer answerer { [this](const MessageBoxRequest& r) {
        texts.push_back(r.text);
        return answer;
    } };
};

// The key of block 1 of a type in a program.
EditorKey editorKeyOf(CS5Doc* program, uint8_t type, const char* name)
{
    BlockKey block;
    block.type = type;
    block.number = 1;
    std::strcpy(block.name, name);
    EditorKey key;
    MakeEditorKey(program, block, key);
    return key;
}

// The application, with the progress texts it shows by number recorded
// and ended counted.
class ProgressApp : public CTarlonApp
{
public:
    void ShowProgress(uint32_t stringId, int maximum, int position) override
    {
        progress.push_back(stringId);
        CTarlonApp::ShowProgress(stringId, maximum, position);
    }
    void EndProgress() override
    {
        ++ended;
        CTarlonApp::EndProgress();
    }
    std::vector<uint32_t> progress;
    int ended = 0;
};

std::vector<std::string> openPaths(const CTarlonApp& app)
{
    std::vector<std::string> paths;
    for (CS5Doc* doc : app.ProgramDocuments(false))
        paths.push_back(doc->GetPathName());
    return paths;
}

} // namespace

// The command line is taken argument by argument: a switch never opens a
// file of its name ("-NOPARAM" alone opens nothing), and a path that holds a
// switch's letters ("-WAIT") or blanks opens.
TEST(TarlonCommandLine, EverySwitchAndThePathLeft)
{
    test::TempDir dir;
    const std::string waitPath = (dir / "x-WAIT" / "prog.s5d").string();
    const std::string blankPath = (dir / "my prog.s5d").string();
    writeProgram(waitPath);
    writeProgram(blankPath);
    struct Row
    {
        std::vector<std::string> args;
        std::vector<std::string> opened;
        bool dataLog;
    };
    const Row rows[] = {
        { {}, {}, false },
        { { "-NOPARAM" }, {}, false },
        { { "-WAIT" }, {}, false },
        { { "-NOS7CALL", "-NOGFXCHECK", "-PRJEDIT" }, {}, false },
        { { waitPath }, { waitPath }, false },
        { { "-DIAGNOSE", blankPath }, { blankPath }, false },
        { { "-WAIT", "\"" + blankPath + "\"" }, { blankPath }, false },
        { { "-DATALOG", (dir / "t.blt").string() }, {}, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args.empty() ? std::string("none") : row.args[0]);
        preparedStart();
        Boxes boxes;
        CTarlonApp app;
        ASSERT_EQ(app.InitInstance(row.args), 1);
        std::vector<std::string> opened = openPaths(app);
        for (std::string& p : opened)
            p = std::filesystem::path(p).filename().string();
        std::vector<std::string> wanted;
        for (const std::string& p : row.opened)
            wanted.push_back(std::filesystem::path(p).filename().string());
        EXPECT_EQ(opened, wanted);
        EXPECT_EQ(app.commandLine().dataLog, row.dataLog);
        app.ExitInstance();
        EXPECT_TRUE(boxes.texts.empty()) << boxes.texts[0];
    }
}

// Settings of an earlier version keep the access password scrambled; a
// start reads it once and the settings written at the end hold its hash,
// which the same password still opens.
TEST(TarlonStartSettings, ScrambledPasswordIsKeptAsHash)
{
    preparedStart();
    {
        std::ofstream(appSettingsFolder() / "Tarlon.ini", std::ios::app) << "Password=aE7aA4aC4aA9aA6aA3\r\n";
    }
    Boxes boxes;
    {
        CTarlonApp app;
        ASSERT_EQ(app.InitInstance({}), 1);
        app.ExitInstance();
    }
    platform::IniFile written;
    ASSERT_TRUE(written.load(appSettingsFolder() / "Tarlon.ini"));
    const std::string stored = written.getString("Einstellungen", "Password");
    EXPECT_EQ(stored.rfind("$pbkdf2-sha256-scrambled$", 0), 0u) << stored;
    EXPECT_TRUE(PasswordMatches("geheim", stored));
    EXPECT_FALSE(PasswordMatches("aE7aA4aC4aA9aA6aA3", stored));
}

// "-TESSIK" hands back an S7 project: a start in S5 mode switches to S7
// mode before it opens the project, whose path may hold blanks.
TEST(TarlonCommandLine, TessikSwitchesToS7Mode)
{
    preparedStart();
    Boxes boxes;
    test::TempDir dir;
    const std::string project = (dir / "my project" / "ANLAGE.S7P").string();
    CTarlonApp app;
    ASSERT_EQ(app.IsS7Mode(), 0);
    ASSERT_EQ(app.InitInstance({ "-TESSIK", "\"" + project + "\"" }), 1);
    EXPECT_EQ(app.IsS7Mode(), 1);
    EXPECT_EQ(app.commandLine().tessikPath, project);
    EXPECT_TRUE(app.ProgramDocuments(false).empty());
    app.ExitInstance();
}

// A second start while one runs brings the running window to the front and
// ends, with "-WAIT" too (after its wait); once the first has ended, a start
// with "-WAIT" runs.
TEST(TarlonStart, SecondInstanceActivatesTheFirst)
{
    preparedStart();
    Boxes boxes;
    SingleInstance::waitMs() = 100;
    CTarlonApp first;
    ASSERT_EQ(first.InitInstance({}), 1);
    for (const std::vector<std::string>& args : { std::vector<std::string> {}, std::vector<std::string> { "-WAIT" } }) {
        CTarlonApp second;
        EXPECT_EQ(second.InitInstance(args), 0);
        EXPECT_EQ(second.mainFrame(), nullptr);
        second.ExitInstance();
    }
    for (int i = 0; i < 100 && first.activations() < 2; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(first.activations(), 2);
    first.ExitInstance();
    CTarlonApp third;
    EXPECT_EQ(third.InitInstance({ "-WAIT" }), 1);
    third.ExitInstance();
    SingleInstance::waitMs() = SingleInstance::kWaitMs;
}

// The start shows the About box as its splash over the main window, without
// taking the keyboard, until its timer ends it or a dialog comes; the libraries of every
// language and mode in the program folder stay loaded until the exit.
TEST(TarlonStart, SplashAndKeptLibraries)
{
    preparedStart();
    Boxes boxes;
    CTarlonApp app;
    ASSERT_EQ(app.InitInstance({}), 1);
    QPointer<QDialog> splash = app.splash();
    ASSERT_TRUE(splash);
    EXPECT_TRUE(splash->isVisible());
    EXPECT_FALSE(splash->isModal());
    EXPECT_EQ(splash->objectName(), QStringLiteral("100"));
    EXPECT_EQ(splash->parentWidget(), app.mainFrame());
    for (int slot : { 0, 1, 2, 3, 4, 5 })
        EXPECT_TRUE(app.keptLibraries().isLoaded(slot)) << slot;
    EXPECT_FALSE(app.keptLibraries().isLoaded(6)) << "no DornakO in the program folder";
    // The first dialog ends it (it stayed behind the start's questions):
    // Help, About, answered with Esc.
    bool goneWithTheDialog = false;
    {
        test::DialogClicker about({ [&](QWidget& modal) {
            goneWithTheDialog = app.splash() == nullptr;
            QTest::keyClick(&modal, Qt::Key_Escape);
            return true;
        } });
        ASSERT_TRUE(test::chooseCommand(*app.mainFrame()->menuBar(), framework::command::kAppAbout));
        EXPECT_TRUE(test::waitUntil([&] { return about.done(); }));
    }
    EXPECT_TRUE(goneWithTheDialog);
    EXPECT_EQ(app.splash(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(splash) << "the splash is gone once ended";
    app.ExitInstance();
    for (int slot = 0; slot < KeptLibraries::kSlots; ++slot)
        EXPECT_FALSE(app.keptLibraries().isLoaded(slot)) << slot;
    EXPECT_TRUE(boxes.texts.empty());
}

// A language pack that cannot be read stops the start with the program's
// own message and the place of the fault.
TEST(TarlonStart, DamagedLanguagePack)
{
    preparedStart();
    test::TempDir programs;
    std::filesystem::create_directories(programs / "tarlonger.pack");
    test::writeFile(programs / "tarlonger.pack" / "strings.txt", "2\tTarlon\nkein Text\n");
    test::ScopedEnvironment folder("TARLON_PROGRAM_DIR", programs.path().string());
    Boxes boxes;
    CTarlonApp app;
    EXPECT_EQ(app.InitInstance({}), 0);
    app.ExitInstance();
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0].rfind("Fehler beim Laden der Programmkomponente", 0), 0u);
    EXPECT_NE(boxes.texts[0].find("strings.txt:2"), std::string::npos);
}

// One window per editor key: the same block of two programs opens side by
// side; finding a key gives its own editor; a changed representation moves
// the editor into the kind its key asks for.
TEST(TarlonEditors, OpenFindReopenAndTitleByKey)
{
    preparedStart();
    Boxes boxes;
    test::TempDir dir;
    writeProgram(dir / "anlage1.s5d");
    writeProgram(dir / "anlage2.s5d");
    CTarlonApp app;
    ASSERT_EQ(app.InitInstance({}), 1);
    CS5Doc* a = app.OpenDocumentFile((dir / "anlage1.s5d").string());
    CS5Doc* b = app.OpenDocumentFile((dir / "anlage2.s5d").string());
    ASSERT_TRUE(a && b);
    BlockKey fb1;
    fb1.type = 8;
    fb1.number = 1;
    std::strcpy(fb1.name, "FB1");
    EditorKey keyA;
    EditorKey keyB;
    MakeEditorKey(a, fb1, keyA);
    MakeEditorKey(b, fb1, keyB);
    EditorRegistry& registry = *app.editorRegistry();
    EditorDocument* edA = registry.OpenBlockEditor(keyA, { ":U E 1.0", ":= A 1.0" }, MakeEditorTitle(a, fb1));
    EditorDocument* edB = registry.OpenBlockEditor(keyB, { ":BE" }, MakeEditorTitle(b, fb1));
    ASSERT_TRUE(edA && edB);
    EXPECT_NE(edA, edB);
    EXPECT_EQ(registry.FindEditorView(keyA), edA);
    EXPECT_EQ(registry.FindEditorView(keyB), edB);
    EXPECT_EQ(edA->GetTitle(), "FB1 - " + MakeDocTitle(a->GetPathName()));
    EXPECT_EQ(app.workspace()->frames().size(), 4u);
    EXPECT_NE(registry.templateOf(view_kind::kStl), nullptr);

    app.m_editorMode = 2; // LAD
    ASSERT_TRUE(registry.ReopenEditorView(edA));
    EXPECT_EQ(app.workspace()->templateOfDocument(edA), registry.templateOf(view_kind::kLad));
    EXPECT_EQ(registry.FindEditorView(keyA), edA);
    app.ExitInstance();
}

// The program used to crash at its end when a document window had been
// closed just before: the document area went before the windows.
// Saving an editor's block of a program that has no target yet asks for
// one; a cancelled choice answers "not saved", keeps the editor open and
// changed; choosing a file saves there and lets the editor close.
TEST(TarlonSave, CancelledTargetKeepsTheEdit)
{
    preparedStart();
    Boxes boxes;
    boxes.answer = framework::answer::kYes;
    test::TempDir dir;
    CTarlonApp app;
    ASSERT_EQ(app.InitInstance({}), 1);
    app.OnFileNew();
    ASSERT_EQ(app.ProgramDocuments(false).size(), 1u);
    CS5Doc* program = app.ProgramDocuments(false)[0];
    const EditorKey key = editorKeyOf(program, 4, "PB1");
    EditorDocument* editor = app.editorRegistry()->OpenBlockEditor(key, { ":BE" }, "PB1");
    ASSERT_NE(editor, nullptr);
    editor->SetModifiedFlag();
    framework::ChildFrame* frame = app.workspace()->activeFrame();
    ASSERT_EQ(frame->document(), editor);
    {
        AppDialogClicker clicker({ 2 }); // the source choice: Cancel
        EXPECT_FALSE(frame->close());
        EXPECT_TRUE(clicker.done());
    }
    EXPECT_TRUE(editor->IsModified());
    EXPECT_EQ(app.editorRegistry()->FindEditorView(key), editor);
    EXPECT_TRUE(program->GetPathName().empty());

    const std::string target = (dir / "neu.s5d").string();
    framework::ScopedFileDialogAnswerer file([&](const framework::FileDialogRequest& r) {
        EXPECT_TRUE(r.saving);
        return std::optional<std::string>(target);
    });
    {
        AppDialogClicker clicker({ 15450 });
        EXPECT_TRUE(frame->close());
    }
    QCoreApplication::processEvents();
    // The chosen name in the program file convention (STEP 5 names).
    const std::string saved = MakeProjectFileName(target, file_kind::kS5Program);
    EXPECT_EQ(program->GetPathName(), saved);
    EXPECT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(app.editorRegistry()->FindEditorView(key), nullptr);
    EXPECT_EQ(app.recentFiles()->programs[0], saved);
    app.ExitInstance();
}

namespace {

// The emulated PLC of a test: its shared section and its program folder,
// the section removed at the end.
struct OwnEmulatedPlc
{
    test::TempDir folder;
    std::string section = "/tarlon-test-app-" + std::to_string(::getpid());
    test::ScopedEnvironment shm { "TARLON_EMULATOR_SHM", section };
    test::ScopedEnvironment image { "TARLON_EMULATOR_DIR", folder.path().string() };
    ~OwnEmulatedPlc() { ::shm_unlink(section.c_str()); }
};

} // namespace

// The emulated PLC opens through DornakE as the document "SIMUL"; the
// configured driver is bound again after, and the end of the program
// leaves no client of the engine's shared memory behind.
TEST(TarlonSources, EmulatedPlcThroughDornakE)
{
    preparedStart();
    Boxes boxes;
    OwnEmulatedPlc plc;
    const std::string& section = plc.section;
    {
        CTarlonApp app;
        ASSERT_EQ(app.InitInstance({}), 1);
        app.OnOpenProgram(app_command::kOpenFromFirst + 2);
        ASSERT_EQ(app.ProgramDocuments(false).size(), 1u);
        CS5Doc* simul = app.ProgramDocuments(false)[0];
        EXPECT_TRUE(simul->IsSimulator());
        EXPECT_EQ(app.m_bTransferLoad, 0);
        EXPECT_EQ(app.recentFiles()->programs[0], "SIMUL");
        app.ExitInstance();
    }
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts[0];
    const int fd = ::shm_open(section.c_str(), O_RDONLY, 0);
    if (fd >= 0)
        ::close(fd);
    ::shm_unlink(section.c_str());
    EXPECT_LT(fd, 0) << "the engine's section outlived the program";
}

using test::FakePlcLink;

// The PLC as a source: its program opens as the document "AG" with the
// PLC's blocks. A new program saved with the PLC as its target becomes the
// document "AG" and saves over the connection; a PLC that cannot be reached
// leaves it unsaved and changed, so that nothing is lost.
TEST(TarlonSources, FakePlcOpenAndSave)
{
    preparedStart();
    Boxes boxes;
    test::FakePlc plc(test::FakePlc::Family::S5);
    plc.putS5Block(BlockType::OB, 1, std::vector<uint8_t>(12, 0x70));
    plc.putS5Block(BlockType::PB, 3, std::vector<uint8_t>(20, 0x11));
    FakePlcLink link(plc);
    ProgressApp app;
    app.setPlcAccess(&link);
    ASSERT_EQ(app.InitInstance({}), 1);

    app.OnOpenProgram(app_command::kOpenFromFirst + 1);
    ASSERT_EQ(app.ProgramDocuments(false).size(), 1u);
    CS5Doc* online = app.ProgramDocuments(false)[0];
    EXPECT_TRUE(online->IsOnline());
    EXPECT_EQ(online->GetPathName(), "AG");
    EXPECT_EQ(app.m_bTransferLoad, 0);
    EXPECT_NE(online->GetProgramFile().FindBlock(test::keyOf(BlockType::PB, 3)), nullptr);
    EXPECT_NE(online->GetProgramFile().FindBlock(test::keyOf(BlockType::OB, 1)), nullptr);
    EXPECT_EQ(app.recentFiles()->programs[0], "AG");

    // A block of the PLC's program opens over a connection opened for it
    // first and closed after it; a connection that does not open is said
    // once and nothing opens (the listing is never tried).
    directory::ProgramDoc& onlineDoc = *app.ProgramDocOf(*online);
    EditorKey pb3;
    MakeEditorKey(online, test::keyOf(BlockType::PB, 3), pb3);
    ASSERT_EQ(app.AG.AGIstInitialisiert, 0);
    boxes.texts.clear();
    plc.failNext("S5Init", test::FakePlc::kNotConnected, 0, -1);
    plc.clearCalls();
    directory::programEditors().editBlock(onlineDoc, test::keyOf(BlockType::PB, 3));
    EXPECT_EQ(app.editorRegistry()->FindEditorView(pb3), nullptr);
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(plc.callCount("S5Init"), 1);
    plc.clearFailures();
    plc.clearCalls();
    app.progress.clear();
    app.ended = 0;
    directory::programEditors().editBlock(onlineDoc, test::keyOf(BlockType::PB, 3));
    EXPECT_NE(app.editorRegistry()->FindEditorView(pb3), nullptr);
    EXPECT_EQ(plc.callCount("S5Init"), 1);
    EXPECT_EQ(plc.callCount("S5Exit"), 1);
    EXPECT_EQ(app.AG.AGIstInitialisiert, 0);
    EXPECT_EQ(app.IsBusy(), 0);
    EXPECT_EQ(std::count(app.progress.begin(), app.progress.end(), 5021u), 1) << testing::PrintToString(app.progress);
    EXPECT_GE(app.ended, 1);
    // A new block: its progress text while its lines are made.
    app.progress.clear();
    EditorKey pb9;
    MakeEditorKey(online, test::keyOf(BlockType::PB, 9), pb9);
    ASSERT_TRUE(directory::programEditors().newBlock(onlineDoc, test::keyOf(BlockType::PB, 9)));
    EditorDocument* made = app.editorRegistry()->FindEditorView(pb9);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(app.progress, std::vector<uint32_t> { 5022 });
    made->SetModifiedFlag(false);
    app.workspace()->CloseDocument(app.ProgramDocOf(*online));
    ASSERT_TRUE(app.ProgramDocuments(false).empty());

    for (const bool refused : { true, false }) {
        SCOPED_TRACE(refused ? "refused" : "taken");
        app.OnFileNew();
        ASSERT_EQ(app.ProgramDocuments(false).size(), 1u);
        CS5Doc* program = app.ProgramDocuments(false)[0];
        test::putBlock(program->GetProgramFile(), test::keyOf(BlockType::FB, 7), 40);
        program->RebuildKeyLists();
        directory::ProgramDoc* doc = app.ProgramDocOf(*program);
        doc->SetModifiedFlag();
        if (refused)
            plc.failNext("S5Init", test::FakePlc::kNotConnected, 0, -1);
        plc.clearCalls();
        {
            AppDialogClicker clicker({ app_command::kSourcePlc });
            const framework::SaveResult saved = doc->DoFileSave();
            EXPECT_TRUE(clicker.done());
            EXPECT_EQ(saved, refused ? framework::SaveResult::NotSaved : framework::SaveResult::Saved);
        }
        EXPECT_EQ(doc->IsModified(), refused);
        // A save the PLC refused leaves the program new, without a target.
        EXPECT_EQ(program->GetPathName(), refused ? "" : "AG");
        EXPECT_EQ(plc.callCount("S5Init"), 1);
        EXPECT_EQ(plc.callCount("S5Exit"), refused ? 0 : 1) << "the connection opened for the save is closed";
        plc.clearFailures();
        doc->SetModifiedFlag(false);
        app.workspace()->CloseDocument(doc);
    }
    app.ExitInstance();
}

// The PLC's program with the reference program in use but no reference
// file named: the question asks for one and the main frame's choice names
// it (a new name becomes an empty program after its own question); the
// program reads it and the setting keeps it. Cancel in the question
// switches the use off.
TEST(TarlonSources, AnOnlineProgramAsksForItsReferenceFile)
{
    preparedStart();
    test::TempDir dir;
    test::FakePlc plc(test::FakePlc::Family::S5);
    plc.putS5Block(BlockType::PB, 3, std::vector<uint8_t>(20, 0x11));
    FakePlcLink link(plc);
    CTarlonApp app;
    app.setPlcAccess(&link);
    ASSERT_EQ(app.InitInstance({}), 1);
    for (const bool taken : { true, false }) {
        SCOPED_TRACE(taken ? "taken" : "cancelled");
        theSettings.useReferenceFile = 1;
        theSettings.referenceFile.clear();
        Boxes boxes;
        boxes.answer = taken ? framework::answer::kOk : framework::answer::kCancel;
        int chosen = 0;
        framework::ScopedFileDialogAnswerer file([&](const framework::FileDialogRequest&) {
            ++chosen;
            return std::optional<std::string>((dir / "REFERENZ.S5D").string());
        });
        app.OnOpenProgram(app_command::kOpenFromFirst + 1);
        ASSERT_EQ(app.ProgramDocuments(false).size(), 1u);
        CS5Doc* online = app.ProgramDocuments(false)[0];
        EXPECT_EQ(chosen, taken ? 1 : 0);
        if (taken) {
            EXPECT_EQ(boxes.texts.size(), 2u); // the question and the one before a new file
            EXPECT_EQ(theSettings.useReferenceFile, 1);
            EXPECT_TRUE(std::filesystem::is_regular_file(theSettings.referenceFile)) << theSettings.referenceFile;
            EXPECT_EQ(std::filesystem::path(theSettings.referenceFile).parent_path(), dir.path());
            EXPECT_EQ(online->GetReferenceContainer().path(), theSettings.referenceFile);
        } else {
            EXPECT_EQ(boxes.texts.size(), 1u);
            EXPECT_TRUE(theSettings.referenceFile.empty());
            EXPECT_EQ(theSettings.useReferenceFile, 0);
        }
        app.workspace()->CloseDocument(app.ProgramDocOf(*online));
    }
    app.ExitInstance();
}

// The block stack dialog lists the PLC's levels, read over a connection it
// opens and closes itself.
TEST(TarlonCommands, BlockStackDialog)
{
    preparedStart();
    Boxes boxes;
    test::FakePlc plc(test::FakePlc::Family::S5);
    plc.putS5Block(BlockType::OB, 1, std::vector<uint8_t>(20, 0x70));
    FakePlcLink link(plc);
    CTarlonApp app;
    app.setPlcAccess(&link);
    ASSERT_EQ(app.InitInstance({}), 1);
    app.EndSplash();
    S7 probe {};
    probe.Code = kCallerCode;
    ASSERT_EQ(link.OpenPlcConnection(probe, false), 1);
    S7BST header {};
    uint16_t ob1 = 0;
    ASSERT_EQ(link.Driver()->S5BstInfo(&probe, &header, 4, 1, &ob1), 1);
    link.ClosePlcConnection(probe);
    plc.setBlockStack({ 0, uint16_t(ob1 + 4) });
    QStringList listed;
    QTimer looker;
    QObject::connect(&looker, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != QStringLiteral("112"))
            return;
        auto* list = modal->findChild<QListWidget*>(QStringLiteral("1135"));
        for (int i = 0; list && i < list->count(); ++i)
            listed << list->item(i)->text();
        modal->findChild<QAbstractButton*>(QStringLiteral("1"))->click();
    });
    looker.start(5);
    QAction* command = app.workspace()->router().actionFor(app_command::kPlcStatus);
    app.workspace()->updateCommandStates();
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    ASSERT_EQ(listed.size(), 1);
    EXPECT_TRUE(listed[0].startsWith(QStringLiteral("OB"))) << listed[0].toStdString();
    EXPECT_EQ(app.AG.AGIstInitialisiert, 0) << "the connection opened for it is closed";
    EXPECT_EQ(app.IsBusy(), 0);
    EXPECT_TRUE(boxes.texts.empty());
    app.ExitInstance();
}

// Window > Window list: the titles of the open programs, then of the
// editors (a status table is none of them); nothing is chosen at first; OK
// brings every document of the chosen title forward, also two programs of
// one title.
TEST(TarlonCommands, WindowListBringsTheChosenDocumentForward)
{
    preparedStart();
    Boxes boxes;
    test::TempDir dir;
    // Two programs of one title: the title keeps the first and the last two
    // parts of a long path.
    writeProgram(dir / "A" / "WERK" / "ANLAGE.S5D");
    writeProgram(dir / "B" / "WERK" / "ANLAGE.S5D");
    writeProgram(dir / "MISCHER.S5D");
    CTarlonApp app;
    ASSERT_EQ(app.InitInstance({}), 1);
    app.EndSplash();
    CS5Doc* first = app.OpenDocumentFile((dir / "A" / "WERK" / "ANLAGE.S5D").string());
    CS5Doc* twin = app.OpenDocumentFile((dir / "B" / "WERK" / "ANLAGE.S5D").string());
    CS5Doc* second = app.OpenDocumentFile((dir / "MISCHER.S5D").string());
    ASSERT_TRUE(first && twin && second);
    const std::string title = MakeDocTitle(first->GetPathName());
    ASSERT_EQ(MakeDocTitle(twin->GetPathName()), title);
    EditorDocument* editor
        = app.editorRegistry()->OpenBlockEditor(editorKeyOf(second, 8, "FB1"), { ":BE" }, "FB1 - MISCHER");
    ASSERT_NE(editor, nullptr);
    framework::Workspace& ws = *app.workspace();
    test::Person menus(*app.mainFrame());
    const size_t before = ws.documents().size();
    ASSERT_TRUE(menus.chooseCommand(app_command::kNewStatusTable)) << menus.missing.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return ws.documents().size() == before + 1; }));
    auto programOf = [&](framework::Document* d) {
        auto* doc = dynamic_cast<directory::ProgramDoc*>(d);
        return doc ? &doc->program() : nullptr;
    };

    QStringList listed;
    bool chosenAtFirst = true;
    test::DialogClicker person({ [&](QWidget& d) {
        auto* list = d.findChild<QListWidget*>(QStringLiteral("2625"));
        if (!list)
            return false;
        chosenAtFirst = !list->selectedItems().isEmpty();
        for (int i = 0; i < list->count(); ++i)
            listed << list->item(i)->text();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        d.grab().save(QDir::temp().filePath(QStringLiteral("window-list.png")));
        return test::clickButton(d.findChild<QAbstractButton*>(QStringLiteral("1")));
    } });
    ASSERT_TRUE(menus.chooseCommand(app_command::kWindowList)) << menus.missing.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return person.done(); }));
    EXPECT_FALSE(chosenAtFirst);
    const QStringList expected { framework::toQString(title), framework::toQString(title),
        framework::toQString(MakeDocTitle(second->GetPathName())), framework::toQString(editor->GetTitle()) };
    EXPECT_EQ(listed, expected) << listed.join(QLatin1Char('|')).toStdString();
    // Both programs of the title came forward: they are the two windows on
    // top, the one activated last in front.
    ASSERT_TRUE(test::waitUntil([&] { return ws.activeView() && programOf(ws.activeView()->GetDocument()) == twin; }));
    const QList<QMdiSubWindow*> stack = ws.area()->subWindowList(QMdiArea::StackingOrder);
    ASSERT_GE(stack.size(), 2);
    std::set<CS5Doc*> onTop;
    for (QMdiSubWindow* window : { stack[stack.size() - 1], stack[stack.size() - 2] }) {
        auto* frame = dynamic_cast<framework::ChildFrame*>(window);
        ASSERT_NE(frame, nullptr);
        onTop.insert(programOf(frame->view()->GetDocument()));
    }
    EXPECT_EQ(onTop, (std::set<CS5Doc*> { first, twin }));
    app.ExitInstance();
}

// The choice of one S7 program of a project: with two or more the dialog
// lists them, each with its id behind its path at one tab stop, and a
// double click chooses; with one it never shows; with none there is nothing
// to choose; Cancel chooses nothing.
TEST(TarlonCommands, S7ProgramChoice)
{
    test::qtApp();
    CTarlonApp app;
    struct Case
    {
        const char* name;
        std::vector<std::string> paths;
        int row; // the row double-clicked; -1 Cancel; -2 no window expected
        int chosen;
    };
    const Case cases[] = {
        { "two, the second chosen",
            { "SIMATIC 300(1)\\CPU 315-2 DP\\S7-Programm(1)\\Bausteine\t(1)",
                "SIMATIC 400(1)\\CPU 416-2\\S7-Programm(2)\\Bausteine\t(2)" },
            1, 1 },
        { "three, cancelled", { "A\t(1)", "B\t(2)", "C\t(3)" }, -1, -1 },
        { "one: no window", { "Bausteine" }, -2, 0 },
        { "none", {}, -2, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList shown;
        int windows = 0;
        test::DialogClicker person({}, [&](QWidget& d) {
            ++windows;
            auto* list = d.findChild<QListWidget*>(QStringLiteral("2550"));
            for (int i = 0; list && i < list->count(); ++i)
                shown << list->item(i)->text();
            if (list && c.row == 1)
                d.grab().save(QDir::temp().filePath(QStringLiteral("s7-program-choice.png")));
            if (c.row < 0 || !list)
                return test::clickButton(d.findChild<QAbstractButton*>(QStringLiteral("2")));
            // A double click: the first press picks the line, the second
            // ends the choice.
            const QPoint at = list->visualItemRect(list->item(c.row)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            return true;
        });
        EXPECT_EQ(app.ChooseS7Program(c.paths), c.chosen);
        QCoreApplication::processEvents();
        EXPECT_EQ(windows, c.row == -2 ? 0 : 1);
        if (c.row != -2) {
            QStringList lines;
            for (const std::string& line : c.paths)
                lines << framework::toQString(line);
            EXPECT_EQ(shown, lines);
        }
    }
}

// A restart asked for at the end (here the EPROM programmer) is started by
// its argument vector once everything else is released, and is reaped when
// it ends: no process of it stays behind, not even a zombie.
TEST(TarlonExit, RestartedProgramIsReaped)
{
    preparedStart();
    Boxes boxes;
    test::TempDir dir;
    const std::filesystem::path marker = dir / "started";
    const std::filesystem::path script = dir / "galdric.sh";
    test::writeFile(script, "#!/bin/sh\nprintf '%s|' \"$@\" > '" + marker.string() + "'\n");
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    CTarlonApp app;
    ASSERT_EQ(app.InitInstance({}), 1);
    theSettings.galdricPath = script.string();
    // As the hand-over commands ask for it, without their exit command.
    app.m_bExitForRestart = 1;
    app.m_bRestart = 1;
    app.m_restartKind = restart_kind::kGaldric;
    app.m_restartArg = "C:\\S5\\MY PROG.S5D";
    app.ExitInstance();
    const int pid = app.restartedProcess();
    ASSERT_GT(pid, 0);
    // Reaped: the pid no longer names a process (a zombie still would).
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i) {
        gone = ::kill(pid, 0) != 0 && errno == ESRCH;
        if (!gone)
            ::usleep(10000);
    }
    EXPECT_TRUE(gone) << "process " << pid << " was not reaped";
    ASSERT_TRUE(std::filesystem::exists(marker));
    std::ifstream in(marker);
    std::string arguments((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(arguments, "-MORVIK|C:\\S5\\MY PROG.S5D|") << "one argument, blanks and all, never through a shell";
}

// The message filter sees keys, menus and mouse buttons before their window
// and hides the tips; the idle pass asks the commands' states again and
// takes the activation back from a floating window of the main window.
TEST(TarlonIdle, MessageFilterAndIdlePass)
{
    preparedStart();
    Boxes boxes;
    CTarlonApp app;
    ASSERT_EQ(app.InitInstance({}), 1);
    app.EndSplash();
    std::vector<FilteredInput> seen;
    const int id = app.inputObservers().add([&](FilteredInput input, const void*) { seen.push_back(input); });
    QWidget* area = app.mainFrame()->centralWidget();
    QTest::keyClick(area, Qt::Key_A);
    QTest::mouseClick(area, Qt::LeftButton);
    QTest::mouseMove(area, QPoint(5, 5));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), FilteredInput::KeyOrCommand);
    EXPECT_EQ(seen.back(), FilteredInput::MouseDown) << "a mouse move is not filtered";
    app.inputObservers().remove(id);

    QAction* open = app.workspace()->router().actionFor(framework::command::kFileOpen);
    app.workspace()->updateCommandStates();
    EXPECT_TRUE(open->isEnabled());
    app.m_bStatusRunning = 1;
    app.OnIdle(0);
    EXPECT_FALSE(open->isEnabled());
    app.m_bStatusRunning = 0;
    app.OnIdle(1);
    EXPECT_FALSE(open->isEnabled()) << "only the first idle pass after input";
    app.OnIdle(0);
    EXPECT_TRUE(open->isEnabled());

    // The main window owns it.
    auto* palette = new QWidget(app.mainFrame(), Qt::Tool);
    palette->show();
    palette->activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), palette);
    app.OnIdle(0);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), app.mainFrame());
    app.ExitInstance();
}

// The print setup shows the page setup of the program's printer, unless the
// access password locks it.
TEST(TarlonCommands, PrintSetup)
{
    preparedStart();
    Boxes boxes;
    CTarlonApp app;
    ASSERT_EQ(app.InitInstance({}), 1);
    app.EndSplash();
    QAction* setup = app.workspace()->router().actionFor(framework::command::kFilePrintSetup);
    app.workspace()->updateCommandStates();
    ASSERT_TRUE(setup->isEnabled());
    QStringList shown;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown << modal->objectName();
            static_cast<QDialog*>(modal)->reject();
        }
    });
    closer.start(5);
    setup->trigger();
    EXPECT_EQ(shown, QStringList { QStringLiteral("printsetup") });
    shown.clear();
    theSettings.usePassword = 1;
    app.workspace()->updateCommandStates();
    EXPECT_FALSE(setup->isEnabled());
    app.OnFilePrintSetup();
    EXPECT_TRUE(shown.isEmpty());
    theSettings.usePassword = 0;
    app.ExitInstance();
}

// A STEP 5 project: its settings file chosen, shown on the project settings
// pages (which take no input without "-PRJEDIT") and confirmed; its program
// opens with the representation, bus path and symbol options taken over.
// Cancel opens nothing.
TEST(TarlonSources, Step5Project)
{
    preparedStart();
    Boxes boxes;
    test::TempDir dir;
    const std::string program = (dir / "ANLAGEST.S5D").string();
    writeProgram(program);
    const std::filesystem::path settings = dir / "ANLAGEPX.INI";
    test::writeFile(settings,
        "[BlocksSettings]\r\nProgFile=" + program + "\r\nRepresent=1\r\n[SymbSettings]\r\nSymbols=1\r\n"
        "SymbDisplay=1\r\nSymbSeqFile=" + (dir / "ANLAGEZ0.SEQ").string() + "\r\n[OnlineSettings]\r\nPathOptions=1\r\n"
        "PathName=STRANG 1\r\nPLCInterfacePar=COM2:SONDER4\r\n");
    CTarlonApp app;
    ASSERT_EQ(app.InitInstance({}), 1);
    app.EndSplash();
    // The program brings no interface file of its own that would replace the
    // project's bus path.
    theSettings.fileSaveInterface = 0;
    framework::ScopedFileDialogAnswerer file([&](const framework::FileDialogRequest& r) {
        EXPECT_FALSE(r.saving);
        EXPECT_EQ(r.defaultExtension, "INI");
        return std::optional<std::string>(settings.string());
    });
    for (const bool confirm : { false, true }) {
        SCOPED_TRACE(confirm ? "OK" : "Cancel");
        QStringList seen;
        QTimer looker;
        QObject::connect(&looker, &QTimer::timeout, [&] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!modal || modal->objectName() != QStringLiteral("229"))
                return;
            auto* progFile = modal->findChild<QLineEdit*>(QStringLiteral("3072"));
            auto* represent = modal->findChild<QComboBox*>(QStringLiteral("3054"));
            auto* port = modal->findChild<QComboBox*>(QStringLiteral("3051"));
            seen << (progFile ? progFile->text() : QString()) << QString::number(represent ? represent->currentIndex() : -9)
                 << (port ? port->currentText() : QString());
            if (const char* folder = std::getenv("TARLON_SCREENSHOTS"))
                modal->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/project-settings.png"));
            // Without "-PRJEDIT" a click changes nothing.
            auto* checksum = modal->findChild<QCheckBox*>(QStringLiteral("3074"));
            if (checksum) {
                QTest::mouseClick(checksum, Qt::LeftButton);
                seen << (checksum->isChecked() ? QStringLiteral("changed") : QStringLiteral("kept"));
            }
            modal->findChild<QAbstractButton*>(QString::number(confirm ? 1 : 2))->click();
        });
        looker.start(5);
        app.OnOpenProgram(app_command::kOpenFromFirst + 5);
        looker.stop();
        ASSERT_EQ(seen.size(), 4);
        EXPECT_EQ(seen[0], QString::fromStdString(program));
        EXPECT_EQ(seen[1], QStringLiteral("2")) << "Represent 1 shows the third row";
        EXPECT_EQ(seen[2], QStringLiteral("COM2:SONDER4"));
        EXPECT_EQ(seen[3], QStringLiteral("kept"));
        EXPECT_EQ(app.ProgramDocuments(false).size(), confirm ? 1u : 0u);
    }
    EXPECT_EQ(openPaths(app), std::vector<std::string> { program });
    EXPECT_EQ(app.m_editorMode, 2) << "ladder";
    EXPECT_EQ(theSettings.busPathSelect, 1);
    EXPECT_EQ(theSettings.pathName, "STRANG 1");
    EXPECT_EQ(app.IsSymbolicDisplay(), 1);
    EXPECT_EQ(theSettings.symbolAbsOperand, 1);
    EXPECT_EQ(app.ProgramDocuments(false)[0]->GetSymbolFileName(), (dir / "ANLAGEZ0.SEQ").string());
    app.ExitInstance();
}

// The recent programs survive the end of the program; one whose file was
// removed or renamed since leaves the lists with its companions when it is
// chosen.
TEST(TarlonRecentFiles, SurviveRestartAndLeaveWhenTheFileIsGone)
{
    preparedStart();
    Boxes boxes;
    test::TempDir dir;
    const std::string a = (dir / "alpha.s5d").string();
    const std::string b = (dir / "beta.s5d").string();
    writeProgram(a);
    writeProgram(b);
    {
        CTarlonApp app;
        ASSERT_EQ(app.InitInstance({}), 1);
        // As the open commands do, each open moves the older entries down.
        RecentAdvanceFlag = 1;
        ASSERT_NE(app.OpenDocumentFile(a), nullptr);
        RecentAdvanceFlag = 1;
        ASSERT_NE(app.OpenDocumentFile(b), nullptr);
        app.ExitInstance();
    }
    theSettings = ProfileSettings();
    theSavedSettings = ProfileSettings();
    std::filesystem::rename(b, dir / "gamma.s5d");
    {
        CTarlonApp app;
        ASSERT_EQ(app.InitInstance({}), 1);
        RecentFileLists& lists = *app.recentFiles();
        EXPECT_EQ(lists.programs[0], b);
        EXPECT_EQ(lists.programs[1], a);
        EXPECT_NE(lists.symbols[0], b); // never the program itself
        EXPECT_EQ(app.OnRecentProgram(16201), 1);
        EXPECT_EQ(lists.programs[0], a);
        EXPECT_TRUE(lists.programs[1].empty());
        EXPECT_FALSE(boxes.texts.empty()); // the open said why it failed
        EXPECT_EQ(app.OnRecentProgram(16201), 1);
        EXPECT_EQ(openPaths(app).size(), 1u);
        app.ExitInstance();
    }
}

// The recent programs listed the same program twice when it was opened in
// another spelling (a folder in other letters, a "..") and stood in the
// middle of the File menu: a program counts once where the file system
// finds one file, and the list stands at the foot of the menu, before Exit.
TEST(TarlonRecentFiles, OneFileInTwoSpellingsIsListedOnceAtTheFootOfTheFileMenu)
{
    preparedStart();
    Boxes boxes;
    test::TempDir dir;
    std::filesystem::create_directories(dir / "programs");
    const std::filesystem::path alpha = dir / "programs" / "alpha.s5d";
    writeProgram(alpha);
    writeProgram(dir / "programs" / "beta.s5d");
    CTarlonApp app;
    ASSERT_EQ(app.InitInstance({}), 1);
    app.mainFrame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.mainFrame()));
    test::Person person(*app.mainFrame());
    // Each through File, Open from, Program file, and closed again by the
    // close button of its window.
    const std::vector<std::string> spellings = { alpha.string(), (dir / "programs" / "beta.s5d").string(),
        (dir / "PROGRAMS" / "." / "ALPHA.S5D").string(), (dir / "programs" / ".." / "Programs" / "alpha.s5d").string() };
    for (const std::string& path : spellings) {
        framework::ScopedFileDialogAnswerer file([&](const framework::FileDialogRequest&) { return path; });
        ASSERT_TRUE(person.choose({ "Datei", "\xC3\x96" "ffnen aus", "Programmdatei..." })) << person.missing.toStdString();
        ASSERT_EQ(app.workspace()->frames().size(), 1u) << path << " " << boxes.texts.size();
        QPointer<QMdiSubWindow> window = app.workspace()->frames().front();
        ASSERT_TRUE(test::clickCloseButton(window.data()));
        ASSERT_TRUE(test::waitUntil([&] { return window.isNull(); }));
    }

    QMenu* fileMenu = person.openMenu(QStringLiteral("Datei"));
    ASSERT_NE(fileMenu, nullptr);
    QStringList entries;
    for (QAction* a : fileMenu->actions())
        entries << (a->isSeparator() ? QStringLiteral("-") : test::shownText(a->text()));
    test::closeMenus();
    // The newest first: alpha (in its last spelling), beta; then the
    // separator and Exit.
    ASSERT_GE(entries.size(), 4);
    EXPECT_EQ(entries.mid(entries.size() - 4).join(QLatin1Char('|')).toStdString(),
        (QStringList { QStringLiteral("1 ") + QString::fromStdString(spellings[3]),
            QStringLiteral("2 ") + QString::fromStdString(spellings[1]), QStringLiteral("-"), QStringLiteral("Beenden") })
            .join(QLatin1Char('|'))
            .toStdString());
    if (const char* folder = std::getenv("TARLON_SCREENSHOTS")) {
        QMenu* shown = person.openMenu(QStringLiteral("Datei"));
        if (shown)
            shown->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/recent-files-menu.png"));
        test::closeMenus();
    }
    app.ExitInstance();
}

// The main window's menus in the three languages: the same commands, each
// language's texts; the screenshots go to TARLON_SCREENSHOTS when it is
// set.
TEST(TarlonMenus, MainWindowInThreeLanguages)
{
    const QString files[3] = { QStringLiteral("&Datei"), QStringLiteral("&File"), QStringLiteral("&Fichier") };
    for (int language = 0; language < 3; ++language) {
        preparedStart(language);
        Boxes boxes;
        CTarlonApp app;
        ASSERT_EQ(app.InitInstance({}), 1);
        QMenuBar* bar = app.mainFrame()->menuBar();
        ASSERT_FALSE(bar->actions().isEmpty());
        EXPECT_EQ(bar->actions().at(0)->text(), files[language]);
        EXPECT_EQ(bar->actions().size(), 7); // the add-on's menu only with the add-on
        // A command without a handler here is disabled; the application's
        // are enabled while nothing runs.
        QAction* unhandled = app.workspace()->router().actionFor(59999);
        app.workspace()->updateCommandStates();
        EXPECT_TRUE(app.workspace()->router().actionFor(framework::command::kFileOpen)->isEnabled());
        EXPECT_FALSE(unhandled->isEnabled());
        EXPECT_TRUE(app.workspace()->router().actionFor(app_command::kMemoryAreas)->isEnabled());
        EXPECT_TRUE(app.workspace()->router().actionFor(app_command::kPlcInfo)->isEnabled());
        app.m_bStatusRunning = 1;
        app.workspace()->updateCommandStates();
        EXPECT_FALSE(app.workspace()->router().actionFor(framework::command::kFileOpen)->isEnabled());
        app.m_bStatusRunning = 0;
        if (const char* folder = std::getenv("TARLON_SCREENSHOTS")) {
            app.mainFrame()->resize(800, 500);
            QMenu* file = bar->actions().at(0)->menu();
            file->popup(app.mainFrame()->mapToGlobal(QPoint(0, bar->height())));
            QCoreApplication::processEvents();
            app.mainFrame()->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/main-%1.png").arg(language));
            file->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/file-%1.png").arg(language));
            file->hide();
        }
        app.ExitInstance();
    }
}

// File, Open, Program file: Qt's file dialog lists the program under the
// pack's type, and the program picked in the list opens.
TEST(TarlonFileDialogs, OpensTheProgramPickedInTheList)
{
    test::TempDir dir;
    const std::filesystem::path file = dir / "programs" / "ANLAGE.S5D";
    writeProgram(file);
    preparedStart(0);
    Boxes boxes;
    CTarlonApp app;
    ASSERT_EQ(app.InitInstance({}), 1);
    test::FileDialogSeen seen;
    test::DialogClicker person({ [](QWidget& modal) {
        return test::clickButton(modal.findChild<QAbstractButton*>(QString::number(app_command::kSourceFile)));
    }, test::answerFileDialog(file, test::FileDialogWay::PickInList, &seen) });
    ASSERT_TRUE(test::chooseCommand(*app.mainFrame()->menuBar(), framework::command::kFileOpen));
    EXPECT_TRUE(test::waitUntil([&person] { return person.done(); }));
    EXPECT_TRUE(seen.listed.contains(QStringLiteral("ANLAGE.S5D"))) << seen.listed.join(' ').toStdString();
    EXPECT_EQ(seen.type, QStringLiteral("S5-Programmdateien (*.s5d *.S5D)"));
    EXPECT_TRUE(seen.accepted);
    const std::vector<std::string> opened = openPaths(app);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(std::filesystem::path(opened[0]).filename(), "ANLAGE.S5D");
    app.ExitInstance();
}

// File > Open starts in the work folder, whatever folder Tarlon was started
// from: the one set in the settings, else the folder of the newest program
// on the recent list, else the settings folder.
TEST(TarlonFileDialogs, OpenStartsInTheWorkFolder)
{
    test::TempDir dir;
    const std::filesystem::path set = dir / "work";
    const std::filesystem::path programs = dir / "programs";
    std::filesystem::create_directories(set);
    writeProgram(programs / "ANLAGE.S5D");
    const std::string recent = "[Recent File List]\r\nFile1=" + (programs / "ANLAGE.S5D").string() + "\r\n";
    const struct {
        const char* name;
        std::string settings;
        std::filesystem::path shown;
    } cases[] = {
        { "set", "Arbeitsverzeichnis verwenden=1\r\nArbeitsverzeichnis=" + set.string() + "\r\n" + recent, set },
        { "set, not in use", "Arbeitsverzeichnis verwenden=0\r\nArbeitsverzeichnis=" + set.string() + "\r\n" + recent, programs },
        { "recent program", recent, programs },
        { "nothing", "", appSettingsFolder() },
    };
    const std::filesystem::path started = std::filesystem::current_path();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        preparedStart(1);
        {
            std::ofstream(appSettingsFolder() / "Tarlon.ini", std::ios::app) << c.settings;
        }
        Boxes boxes;
        CTarlonApp app;
        ASSERT_EQ(app.InitInstance({}), 1);
        QString shown;
        test::DialogClicker person({ [](QWidget& modal) {
            return test::clickButton(modal.findChild<QAbstractButton*>(QString::number(app_command::kSourceFile)));
        }, [&shown](QWidget& modal) {
            auto* files = qobject_cast<QFileDialog*>(&modal);
            if (!files)
                return false;
            shown = files->directory().absolutePath();
            return test::clickButton(files->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel));
        } });
        ASSERT_TRUE(test::chooseCommand(*app.mainFrame()->menuBar(), framework::command::kFileOpen));
        EXPECT_TRUE(test::waitUntil([&person] { return person.done(); }));
        EXPECT_EQ(std::filesystem::weakly_canonical(shown.toStdString()), std::filesystem::weakly_canonical(c.shown));
        EXPECT_NE(std::filesystem::weakly_canonical(shown.toStdString()), std::filesystem::weakly_canonical(started));
        EXPECT_TRUE(openPaths(app).empty());
        app.ExitInstance();
    }
}

namespace {

// The settings of a program that ran before with the function-key bar
// shown, and further sections.
void preparedStartWithKeys(const std::string& more = {})
{
    preparedStart();
    test::writeFile(appSettingsFolder() / "Tarlon.ini",
        "[Einstellungen]\r\nShowInterface=0\r\nSprache=0\r\nVersion=1536\r\nReferenzdatei verwenden=0\r\n"
        "Fkt.Tasten.Anzeige=1\r\n"
            + more);
}

// The program started, its window 1100 x 700; the start dialog of the
// function-key bar is not part of the tests that use it.
bool startInAWindow(CTarlonApp& app)
{
    if (app.InitInstance({}) != 1)
        return false;
    app.EndSplash();
    app.mainFrame()->frameCommands().add(app_command::kStartDialog, [] { });
    app.mainFrame()->resize(1100, 700);
    return true;
}

} // namespace

// Extras, New status table opened the output force table, which refused
// "A 5.1" and put the next text typed into the Form column; the changed
// table closed without a question and left its keys on the bar, which did
// nothing in the empty frame. The entry opens a status table that takes
// every operand; the force table has its own entry, says which operands it
// takes and keeps the refused text in its cell to be mended; a changed
// table asks at its close button whether to save it, and the bar goes back
// to the keys that open a table.
TEST(TarlonStatusTables, ANewStatusTableTakesEveryOperandAndAChangedOneAsksBeforeItCloses)
{
    preparedStartWithKeys();
    test::TempDir dir;
    CTarlonApp app;
    ASSERT_TRUE(startInAWindow(app));
    CMainFrame& frame = *app.mainFrame();
    framework::Workspace& ws = *app.workspace();
    test::Person person(frame);
    auto table = [&]() -> status::StatusView* {
        framework::ChildFrame* active = ws.activeFrame();
        return active ? qobject_cast<status::StatusView*>(active->view()) : nullptr;
    };
    // A key's button shows its name below the key ("F1\nÖffnen").
    auto caption = [&](int key) { return frame.fkeyButton(key)->text().section(QLatin1Char('\n'), 1).trimmed(); };
    auto typeInto = [&](status::StatusView& view, int column, const char* text) {
        QTableView& grid = view.grid();
        ASSERT_TRUE(test::Person::clickCell(grid, view.model().index(0, column)));
        person.type(QString::fromUtf8(text));
        person.press(Qt::Key_Tab);
    };

    ASSERT_TRUE(person.choose({ "Extras", "Neue Statustabelle" })) << person.missing.toStdString();
    status::StatusView* watch = table();
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(watch->table().GetKind(), status::kind::kLogger);
    EXPECT_EQ(watch->document()->GetTitle(), "Statustabelle");
    EXPECT_EQ(caption(0), "Öffnen");
    typeInto(*watch, 1, "A 5.1");
    EXPECT_EQ(watch->model().index(0, 1).data().toString(), "A    5.1");
    EXPECT_TRUE(watch->document()->IsModified());
    std::filesystem::create_directories(TARLON_SHELL_SHOTS);
    frame.grab().save(QStringLiteral(TARLON_SHELL_SHOTS "/status-table-new.png"));
    // The close button asks; No closes it, and the bar shows the keys that
    // open a table again.
    {
        test::DialogClicker answers({ [](QWidget& box) { return test::clickButton(test::buttonShowing(box, "Nein")); } });
        ASSERT_TRUE(person.clickCloseButton(qobject_cast<QMdiSubWindow*>(watch->parentWidget())));
        ASSERT_TRUE(test::waitUntil([&] { return answers.done() && ws.frames().empty(); }));
        ASSERT_EQ(answers.seen.size(), 1u);
        EXPECT_TRUE(answers.seen[0].contains("Statustabelle")) << answers.seen[0].toStdString();
    }
    EXPECT_EQ(caption(3), "Rekorder");
    EXPECT_EQ(caption(4), "Steuern");
    frame.grab().save(QStringLiteral(TARLON_SHELL_SHOTS "/status-table-closed-keys.png"));

    // The force table refuses an output bit and says which operands it
    // takes; the text stays in its cell, and what is typed next mends it.
    ASSERT_TRUE(person.choose({ "Extras", "Neue Steuer-/Forcetabelle" })) << person.missing.toStdString();
    status::StatusView* force = table();
    ASSERT_NE(force, nullptr);
    EXPECT_EQ(force->table().GetKind(), status::kind::kForce);
    QString refusal;
    {
        test::DialogClicker answers({ [&](QWidget& box) {
            box.grab().save(QStringLiteral(TARLON_SHELL_SHOTS "/force-table-refusal.png"));
            return test::clickButton(test::buttonShowing(box, "OK"));
        } });
        typeInto(*force, 1, "A 5.1");
        ASSERT_TRUE(test::waitUntil([&] { return answers.done(); }));
        refusal = answers.seen.at(0);
    }
    EXPECT_TRUE(refusal.contains("nur Ausgangsbytes")) << refusal.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return force->grid().currentIndex().column() == 1; }));
    person.activate();
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr) << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    EXPECT_EQ(edit->text(), "A 5.1");
    person.type("AB 5");
    person.press(Qt::Key_Tab);
    EXPECT_EQ(force->model().index(0, 1).data().toString(), "AB   5");
    EXPECT_EQ(force->model().index(0, 2).data().toString(), "KH");
    frame.grab().save(QStringLiteral(TARLON_SHELL_SHOTS "/force-table-mended.png"));
    // Cancel keeps the changed table open; Yes saves it under the name
    // typed into the file dialog.
    auto* window = qobject_cast<QMdiSubWindow*>(force->parentWidget());
    {
        test::DialogClicker answers(
            { [](QWidget& box) { return test::clickButton(test::buttonShowing(box, "Abbrechen")); } });
        ASSERT_TRUE(person.clickCloseButton(window));
        ASSERT_TRUE(test::waitUntil([&] { return answers.done(); }));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(ws.frames().size(), 1u);
    const std::filesystem::path saved = dir / "AUSGANG.BLT";
    {
        test::DialogClicker answers({ [](QWidget& box) { return test::clickButton(test::buttonShowing(box, "Ja")); },
            test::answerFileDialog(saved, test::FileDialogWay::TypeName) });
        ASSERT_TRUE(person.clickCloseButton(window));
        ASSERT_TRUE(test::waitUntil([&] { return answers.done() && ws.frames().empty(); }));
    }
    ASSERT_TRUE(std::filesystem::exists(saved));
    EXPECT_EQ(std::filesystem::file_size(saved), status::kTableRecordSize);
    app.ExitInstance();
}

// S7 mode on the demo's emulated PLC: the function-key bar goes (S7 mode
// has none), and the settings' choice of it says that it is S5 only (the
// bar had vanished without a word); PLC, Diagnostic buffer said "Das AG
// konnte nicht gestoppt werden (Status 8006h)": it names the command and
// says that the emulated PLC is an S5 PLC and how an S7 CPU is reached.
TEST(TarlonS7Mode, TheBarIsS5OnlyAndTheEmulatedPlcHasNoDiagnosticBuffer)
{
    preparedStartWithKeys("[Schnittstelle]\r\nDirekter Schnittstellenzugriff=2\r\n");
    OwnEmulatedPlc plc;
    {
        CTarlonApp app;
        ASSERT_TRUE(startInAWindow(app));
        CMainFrame& frame = *app.mainFrame();
        test::Person person(frame);
        ASSERT_TRUE(frame.fkeyBar()->isVisible());
        ASSERT_TRUE(person.clickToolButton(*frame.toolBar(), QStringLiteral("S7-Betrieb")));
        ASSERT_TRUE(test::waitUntil([&] { return app.IsS7Mode() != 0; }));
        EXPECT_FALSE(frame.fkeyBar()->isVisible());
        std::filesystem::create_directories(TARLON_SHELL_SHOTS);

        bool offered = true;
        QString choice;
        {
            test::DialogClicker settings({ [&](QWidget& d) {
                auto* bar = d.findChild<QCheckBox*>(QStringLiteral("1412"));
                if (!bar)
                    return false;
                offered = bar->isEnabled();
                choice = bar->text();
                d.grab().save(QStringLiteral(TARLON_SHELL_SHOTS "/settings-s7-fkeybar.png"));
                return test::clickButton(test::buttonShowing(d, "Abbrechen"));
            } });
            ASSERT_TRUE(person.choose({ "Extras", "Einstellungen..." })) << person.missing.toStdString();
            ASSERT_TRUE(test::waitUntil([&] { return settings.done(); }));
        }
        EXPECT_FALSE(offered);
        EXPECT_EQ(choice, "Funktionstastenleiste (nur im S5-Betrieb)");

        test::DialogClicker message({ [](QWidget& box) {
            box.grab().save(QStringLiteral(TARLON_SHELL_SHOTS "/s7-diagnostic-buffer-emulated.png"));
            return test::clickButton(test::buttonShowing(box, "OK"));
        } });
        ASSERT_TRUE(person.choose({ "AG", "Diagnosepuffer..." })) << person.missing.toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return message.done(); }, 10000));
        ASSERT_EQ(message.seen.size(), 1u);
        const QString said = message.seen[0];
        EXPECT_TRUE(said.contains("Der Diagnosepuffer der CPU konnte nicht gelesen werden.")) << said.toStdString();
        EXPECT_TRUE(said.contains("ein S5-AG")) << said.toStdString();
        EXPECT_FALSE(said.contains("gestoppt")) << said.toStdString();
        app.ExitInstance();
    }
}

// ---- the PLC data and the diagnostic buffer as a person reads them: the
// entries chosen in the menu bar against the scripted PLC, the values read
// from the fields of the dialogs, lines marked in their lists by clicks,
// the buffer printed through the print dialog, each window closed with its
// OK button.

namespace {

void putBe16(std::vector<uint8_t>& out, size_t at, uint16_t v)
{
    out[at] = uint8_t(v >> 8);
    out[at + 1] = uint8_t(v);
}

// A CPU 315-2 DP: its module, its areas, its block limits, OB 1, 35 and 100,
// SFC 0 and 1 and SFB 4 present.
void scriptS7Cpu(test::FakePlc& plc)
{
    std::vector<uint8_t> module = { 0x00, 0x01 };
    const std::string order = "6ES7 315-2AF03-0AB0";
    module.insert(module.end(), order.begin(), order.end());
    module.resize(28, 0);
    plc.setSystemStatusList(0x0111, 0x0001, test::FakePlc::systemStatusList(0x0111, 0x0001, 28, module));
    // The areas' records of 8 bytes: inputs and outputs (bytes / 8), flags,
    // timers, counters, and local data in the sixth record at answer byte 64.
    std::vector<uint8_t> areas(64, 0);
    putBe16(areas, 16 - 12, 128);
    putBe16(areas, 24 - 12, 128);
    putBe16(areas, 32 - 12, 2048);
    putBe16(areas, 40 - 12, 128);
    putBe16(areas, 48 - 12, 64);
    putBe16(areas, 64 - 12, 1536);
    plc.setSystemStatusList(0x0014, 0, test::FakePlc::systemStatusList(0x0014, 0, 8, areas));
    std::vector<uint8_t> limits;
    for (const auto& [code, count, size] : { std::tuple<uint8_t, uint16_t, uint32_t> { 0x08, 12, 65536 },
             { 0x0A, 1023, 65536 }, { 0x0C, 2048, 65536 }, { 0x0E, 2048, 65536 } }) {
        std::vector<uint8_t> r(10, 0);
        r[0] = code;
        putBe16(r, 2, count);
        putBe16(r, 6, uint16_t(size >> 16));
        putBe16(r, 8, uint16_t(size));
        limits.insert(limits.end(), r.begin(), r.end());
    }
    plc.setSystemStatusList(0x0015, 0, test::FakePlc::systemStatusList(0x0015, 0, 10, limits));
    std::vector<uint8_t> obs;
    for (uint8_t ob : { 1, 35, 100 })
        obs.insert(obs.end(), { 0x00, 0x00, 0x00, ob });
    plc.setSystemStatusList(0x0021, 0, test::FakePlc::systemStatusList(0x0021, 0, 4, obs));
    std::vector<uint16_t> sfcs(65536, 0);
    sfcs[0] = sfcs[1] = 1;
    plc.setDirectory(2, sfcs);
    std::vector<uint16_t> sfbs(65536, 0);
    sfbs[4] = 1;
    plc.setDirectory(6, sfbs);
    // The diagnostic buffer: two entries, the newest first.
    std::vector<uint8_t> entries;
    for (const auto& [id, minute] : { std::pair<uint16_t, uint8_t> { 0x4302, 0x31 }, { 0x4301, 0x30 } }) {
        std::vector<uint8_t> e(20, 0);
        putBe16(e, 0, id);
        e[2] = 0x03;
        const std::array<uint8_t, 8> stamp = { 0x26, 0x12, 0x19, 0x17, minute, 0x05, 0x12, 0x34 };
        std::copy(stamp.begin(), stamp.end(), e.begin() + 12);
        entries.insert(entries.end(), e.begin(), e.end());
    }
    plc.setSystemStatusList(0x01A0, 0x0030, test::FakePlc::systemStatusList(0x01A0, 0x0030, 20, entries));
}

QString fieldText(QWidget& dialog, int control)
{
    auto* field = dialog.findChild<QLineEdit*>(QString::number(control));
    return field ? field->text() : QStringLiteral("(no field %1)").arg(control);
}

QStringList linesOf(QListWidget& list)
{
    QStringList lines;
    for (int i = 0; i < list.count(); ++i)
        lines << list.item(i)->text();
    return lines;
}

void clickLine(QListWidget& list, int row)
{
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
}

std::vector<int> markedRows(QListWidget& list)
{
    std::vector<int> rows;
    for (int i = 0; i < list.count(); ++i)
        if (list.item(i)->isSelected())
            rows.push_back(i);
    return rows;
}

void savePicture(QWidget& window, const char* name)
{
    std::filesystem::create_directories(TARLON_SHELL_SHOTS);
    window.grab().save(QStringLiteral(TARLON_SHELL_SHOTS "/") + QString::fromLatin1(name));
}

// The program against a scripted PLC, started and shown.
struct StartedAgainst
{
    explicit StartedAgainst(test::FakePlc::Family family)
        : plc(family)
    {
        preparedStart();
        // An S7 PLC: the program was left in S7 mode.
        if (family == test::FakePlc::Family::S7)
            test::writeFile(appSettingsFolder() / "Tarlon.ini",
                "[Einstellungen]\r\nShowInterface=0\r\nSprache=0\r\nVersion=1536\r\nReferenzdatei verwenden=0\r\n"
                "Befehlssatz=4\r\n");
        app.setPlcAccess(&link);
        EXPECT_EQ(app.InitInstance({}), 1);
        app.EndSplash();
    }
    ~StartedAgainst() { app.ExitInstance(); }

    Boxes boxes;
    test::FakePlc plc;
    test::FakePlcLink link { plc };
    CTarlonApp app;
};

} // namespace

// The S7 CPU data: order number, areas and block limits in the fields of
// their template, the organisation blocks and the system blocks in marking
// lists, in which a click marks a line and a second click takes the mark
// off, the marks made before staying.
TEST(PlcDataWindows, TheS7CpuDataStandInTheirFieldsAndTheirListsMarkLineByLine)
{
    StartedAgainst s(test::FakePlc::Family::S7);
    scriptS7Cpu(s.plc);
    test::Person person(*s.app.mainFrame());
    ASSERT_EQ(s.app.IsS7Mode(), 1);

    QStringList fields;
    QStringList obs;
    QStringList systemBlocks;
    std::vector<std::vector<int>> marks;
    test::DialogClicker answer({ [&](QWidget& d) {
        if (d.objectName() != QStringLiteral("PlcData%1").arg(plc_dialog::kS7CpuData))
            return false;
        for (int control : { 1588, 1738, 1737, 1595, 2437, 2435, 2976, 1591, 1587, 2974, 1589, 2975, 2977 })
            fields << fieldText(d, control);
        auto* ob = d.findChild<QListWidget*>(QString::number(plc_dialog::kOrganisationBlocks));
        auto* system = d.findChild<QListWidget*>(QString::number(plc_dialog::kSystemBlocks));
        if (!ob || !system)
            return test::clickButton(d.findChild<QAbstractButton*>(QStringLiteral("1")));
        obs = linesOf(*ob);
        systemBlocks = linesOf(*system);
        clickLine(*ob, 0);
        clickLine(*ob, 2);
        marks.push_back(markedRows(*ob));
        clickLine(*ob, 0);
        marks.push_back(markedRows(*ob));
        ob->setFocus();
        QTest::keyClick(ob, Qt::Key_Space);
        QTest::keyClick(ob, Qt::Key_Up);
        marks.push_back(markedRows(*ob));
        clickLine(*system, 3);
        marks.push_back(markedRows(*system));
        savePicture(d, "plc-data-30724.png");
        return test::clickButton(d.findChild<QAbstractButton*>(QStringLiteral("1")));
    } });
    ASSERT_TRUE(person.choose({ "AG", "AG-Info" })) << person.missing.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return answer.done(); }));
    EXPECT_EQ(fields,
        (QStringList { QStringLiteral("6ES7 315-2AF03-0AB0"), QStringLiteral("01024"), QStringLiteral("01024"),
            QStringLiteral("02048"), QStringLiteral("00128"), QStringLiteral("00064"), QStringLiteral("01536"),
            QStringLiteral("00012 (65536)"), QStringLiteral("01023 (65536)"), QStringLiteral("02048 (65536)"),
            QStringLiteral("02048 (65536)"), QStringLiteral("00002        "), QStringLiteral("00001        ") }))
        << fields.join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(obs.size(), 3);
    EXPECT_TRUE(obs[0].startsWith(QStringLiteral("OB 001 "))) << obs[0].toStdString();
    EXPECT_TRUE(obs[2].startsWith(QStringLiteral("OB 100 "))) << obs[2].toStdString();
    ASSERT_EQ(systemBlocks.size(), 4) << systemBlocks.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(systemBlocks[0].startsWith(QStringLiteral("SFB 004 ")));
    EXPECT_EQ(systemBlocks[1], QStringLiteral(" "));
    EXPECT_TRUE(systemBlocks[2].startsWith(QStringLiteral("SFC 000 ")));
    EXPECT_EQ(marks, (std::vector<std::vector<int>> { { 0, 2 }, { 2 }, { 2 }, { 3 } }));
    EXPECT_EQ(s.plc.callCount("S5Init"), s.plc.callCount("S5Exit")) << "the connection the command opened is closed";
    EXPECT_TRUE(s.boxes.texts.empty()) << s.boxes.texts.front();
}

// The diagnostic buffer's lines in a marking list; printed through the
// print dialog, and closed with OK.
TEST(PlcDataWindows, TheDiagnosticBufferListsItsEntriesAndPrintsThem)
{
    StartedAgainst s(test::FakePlc::Family::S7);
    scriptS7Cpu(s.plc);
    test::TempDir dir;
    test::Person person(*s.app.mainFrame());
    QStringList lines;
    std::vector<int> marked;
    const std::filesystem::path pdf = dir / "buffer.pdf";
    bool printed = false;
    test::DialogClicker answer({ [&](QWidget& d) {
                                    auto* list = d.findChild<QListWidget*>(QString::number(plc_dialog::kDiagnosticLines));
                                    if (!list)
                                        return false;
                                    lines = linesOf(*list);
                                    clickLine(*list, 0);
                                    marked = markedRows(*list);
                                    savePicture(d, "diagnostic-buffer-220.png");
                                    test::clickButton(d.findChild<QAbstractButton*>(
                                        QString::number(plc_dialog::kPrint)));
                                    return test::clickButton(d.findChild<QAbstractButton*>(QStringLiteral("1")));
                                },
        test::printToFile(pdf, &printed) });
    ASSERT_TRUE(person.choose({ "AG", "Diagnosepuffer..." })) << person.missing.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return answer.done(); }));
    ASSERT_GE(lines.size(), 4) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("19.12.2026 17:31:05.123 Typ:4302"));
    EXPECT_TRUE(lines.contains(QStringLiteral("19.12.2026 17:30:05.123 Typ:4301")));
    EXPECT_EQ(marked, std::vector<int> { 0 });
    EXPECT_TRUE(printed);
    EXPECT_TRUE(std::filesystem::exists(pdf) && std::filesystem::file_size(pdf) > 0);
}

// The S5 system data: every value in the field of its control.
TEST(PlcDataWindows, TheS5SystemDataStandInTheFieldsOfTheirTemplate)
{
    StartedAgainst s(test::FakePlc::Family::S5);
    S7SYSDATEN& sys = s.plc.systemData();
    sys.LaengeDerBstListe[0] = 512;
    sys.LaengeDesDB0 = 2560;
    sys.AdrBS = 0xEA00;
    test::Person person(*s.app.mainFrame());
    QStringList fields;
    test::DialogClicker answer({ [&](QWidget& d) {
        if (d.objectName() != QStringLiteral("PlcData%1").arg(plc_dialog::kS5SystemData))
            return false;
        for (int control : { 1587, 1571, 1125, 1869 })
            fields << fieldText(d, control);
        savePicture(d, "plc-data-106.png");
        return test::clickButton(d.findChild<QAbstractButton*>(QStringLiteral("1")));
    } });
    ASSERT_TRUE(person.choose({ "AG", "AG-Info" })) << person.missing.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return answer.done(); }));
    const QString header = QString::number(sys.BstKopfLaenge);
    const QString db = QString::number(sys.BstKopfLaenge == 5 ? 512 : 256);
    EXPECT_EQ(fields, (QStringList { db, QStringLiteral("2560"), header, QStringLiteral("EA00") }))
        << fields.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(s.boxes.texts.empty()) << s.boxes.texts.front();
}

// A new program saved as "NEU1.S5D" became "U1@@@@ST.S5D" without a word:
// the name typed goes whole into the dialog, and the STEP 5 naming asks,
// naming the file it gives and why, before it saves under it.
TEST(TarlonSave, ANewProgramSavedUnderTheStep5NameAfterTheQuestion)
{
    preparedStart();
    test::TempDir dir;
    CTarlonApp app;
    ASSERT_TRUE(startInAWindow(app));
    CMainFrame& frame = *app.mainFrame();
    test::Person person(frame);
    ASSERT_TRUE(person.choose({ "Datei", "Neu" })) << person.missing.toStdString();
    QString typed;
    test::DialogClicker answers({ [](QWidget& d) { return test::clickButton(d.findChild<QAbstractButton*>("15450")); },
        [&](QWidget& d) {
            auto* name = d.findChild<QLineEdit*>("fileNameEdit");
            if (!name)
                return false;
            QTest::keyClicks(d.focusWidget(), QString::fromStdString((dir / "NEU1.S5D").string()));
            typed = name->text();
            QTest::keyClick(d.focusWidget(), Qt::Key_Return);
            return true;
        },
        [](QWidget& box) {
            std::filesystem::create_directories(TARLON_SHELL_SHOTS);
            box.grab().save(QStringLiteral(TARLON_SHELL_SHOTS "/save-step5-name.png"));
            return test::clickButton(test::buttonShowing(box, "Ja"));
        } });
    ASSERT_TRUE(person.choose({ "Datei", "Speichern" })) << person.missing.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return answers.done(); }));
    EXPECT_EQ(typed, QString::fromStdString((dir / "NEU1.S5D").string()));
    ASSERT_EQ(answers.seen.size(), 3u);
    EXPECT_TRUE(answers.seen[2].contains("NEU1@@ST.S5D")) << answers.seen[2].toStdString();
    EXPECT_TRUE(answers.seen[2].contains("STEP-5-konforme Dateinamen")) << answers.seen[2].toStdString();
    EXPECT_TRUE(std::filesystem::exists(dir / "NEU1@@ST.S5D"));
    EXPECT_FALSE(std::filesystem::exists(dir / "NEU1.S5D"));
    app.ExitInstance();
}

// The emulated PLC's directory of the demo, marked as a person marks: the
// length of the marked blocks went into the search box, in bytes, where the
// directory counts words; the compress of the PLC ended without a word; the
// marks counted as a change that the close button asked to save. The length
// stands in the status line in words, the compress says it was done, and
// the window closes without a question.
TEST(TarlonDirectory, MarkedLengthAndCompressInTheStatusLineMarksAreNoChange)
{
    preparedStart();
    OwnEmulatedPlc plc;
    std::filesystem::copy_file(platform::programFolder() / "demo" / "S5PROG.BIN", plc.folder / "S5PROG.BIN");
    Boxes boxes;
    CTarlonApp app;
    ASSERT_TRUE(startInAWindow(app));
    CMainFrame& frame = *app.mainFrame();
    test::Person person(frame);
    ASSERT_TRUE(person.choose({ "Datei", "Öffnen aus", "Simuliertes AG" })) << person.missing.toStdString();
    framework::ChildFrame* window = app.workspace()->activeFrame();
    ASSERT_NE(window, nullptr);
    auto* directory = qobject_cast<directory::DirectoryView*>(window->view());
    ASSERT_NE(directory, nullptr);
    QTableView& table = directory->table();
    ASSERT_GE(table.model()->rowCount(), 3);
    // A click on the mark of the first row, Space on the second, then all
    // of the type from the menu.
    ASSERT_TRUE(test::Person::clickCell(table, table.model()->index(0, 0)));
    ASSERT_TRUE(test::Person::clickCell(table, table.model()->index(1, 1)));
    person.press(Qt::Key_Space);
    ASSERT_TRUE(person.choose({ "Markieren", "Alle dieses Typs" })) << person.missing.toStdString();
    const QString searched = directory->findChild<QLineEdit*>(QStringLiteral("directorySearch"))->text();
    ASSERT_TRUE(person.choose({ "Markieren", "Länge der Markierten" })) << person.missing.toStdString();
    long marked = 0;
    long words = 0;
    for (size_t row = 0; row < directory->rows().rowCount(); ++row)
        if (const BlockKey* key = directory->rows().GetRowKey(row); key->selected)
            ++marked, words += key->length / 2;
    ASSERT_GT(marked, 0);
    EXPECT_EQ(frame.statusText(), QString::fromStdString("Markierte Bausteine: " + std::to_string(marked)
                                      + ", zusammen " + std::to_string(words) + " W."));
    EXPECT_EQ(directory->findChild<QLineEdit*>(QStringLiteral("directorySearch"))->text(), searched);
    std::filesystem::create_directories(TARLON_SHELL_SHOTS);
    frame.grab().save(QStringLiteral(TARLON_SHELL_SHOTS "/directory-marked-length.png"));
    ASSERT_TRUE(person.choose({ "AG", "Komprimieren" })) << person.missing.toStdString();
    EXPECT_EQ(frame.statusText(), "Der Speicher des AG ist komprimiert.");
    frame.grab().save(QStringLiteral(TARLON_SHELL_SHOTS "/directory-compressed.png"));
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    QPointer<framework::ChildFrame> closing(window);
    ASSERT_TRUE(person.clickCloseButton(window));
    ASSERT_TRUE(test::waitUntil([&] { return closing.isNull() || !closing->isVisible(); }));
    EXPECT_TRUE(boxes.texts.empty()) << boxes.texts.front();
    app.ExitInstance();
}
