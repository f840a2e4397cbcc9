#include "buspath/PathFile.h"
#include "framework/CommandIds.h"
#include "framework/DocTemplate.h"
#include "framework/FunctionKeys.h"
#include "framework/View.h"
#include "framework/Workspace.h"
#include "framework/MessageBoxes.h"
#include "framework/Texts.h"
#include "platform/Folders.h"
#include "platform/Profile.h"
#include "stl/Engine.h"
#include "shell/MainFrame.h"
#include "shell/TarlonApp.h"
#include "shell/core/AppCommands.h"
#include "settings/ProfileSettings.h"
#include "shell/NetworkTitleDlg.h"
#include "shell/StartDialogs.h"
#include "shell/frame/ListBoxPrint.h"
#include "shell/frame/core/StartWork.h"
#include "document/CS5Doc.h"
#include "settings/widgets/OverwriteEdit.h"
#include "shell/frame/PaletteIcons.h"
#include "shell/frame/MainToolBar.h"
#include "shell/frame/PaletteWindow.h"
#include "platform/ResourcePack.h"
#include "framework/ElementPalette.h"
#include "shell/frame/ProgressPane.h"
#include "shell/frame/core/FrameCommandIds.h"
#include "shell/frame/core/ToolBarLayout.h"
#include "support/DialogClicker.h"
#include "support/Person.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QListWidget>
#include <QPrinter>
#include <QApplication>
#include <QMdiArea>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

using namespace tarlon;
using namespace tarlon::shell;
namespace fw = tarlon::framework;

namespace {

constexpr uint32_t kTestKind = 9901;
constexpr int kF1 = fw::command::kFunctionKeyFirst;

// A view of a kind the test names: the level it asks for and its tool-bar
// mode; it records the keys that reach its own actions.
struct ViewKind
{
    const char* name;
    int level; // -1: leaves the bar alone
    int toolBarMode;
    int paletteMode = 0; // 1, 2: a graphic editor with its element commands
};

class KindView : public fw::View, public fw::FunctionKeyView
{
public:
    KindView(fw::Document* d, const ViewKind& kind)
        : View(d)
        , m_kind(kind)
    {
        fw::addFunctionKeyCommands(commands(), *this);
        if (kind.paletteMode == 0)
            return;
        // The element last chosen is the current tool, with its check mark.
        auto enabled = [this] { return elementsEnabled; };
        auto add = [this, enabled](int id) {
            commands().add(
                id, [this, id] { elements.push_back(id); }, enabled,
                [this, id] { return !elements.empty() && elements.back() == id; });
        };
        for (int id = 18000; id <= 18088; ++id)
            add(id);
        add(18345);
    }
    int functionKeyLevel(int) const override { return m_kind.level; }
    int toolBarMode() const override { return m_kind.toolBarMode; }
    int paletteMode() const override { return m_kind.paletteMode; }
    std::vector<int> elements;
    bool elementsEnabled = true;
    void onFunctionKeyAction(int level, int key) override { actions.emplace_back(level, key); }

    std::vector<std::pair<int, int>> actions;

private:
    ViewKind m_kind;
};

ViewKind g_nextKind { "", -1, 0 };

// A started program with the function-key bar on, in S5 or S7 mode.
struct StartedApp
{
    // Menus in German unless another language is given (1 English, 2
    // French).
    explicit StartedApp(bool s7, int language = 0)
    {
        test::qtApp();
        const auto folder = platform::appDataFolder() / "Tarlon";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        test::writeFile(folder / "Tarlon.ini",
            "[Einstellungen]\r\nShowInterface=0\r\nSprache=" + std::to_string(language)
                + "\r\nVersion=1536\r\nFkt.Tasten.Anzeige=1\r\n"
                  "Werkzeugleiste.Anzeige=1\r\nStatuszeile.Anzeige=1\r\nBefehlssatz="
                + (s7 ? "4" : "0") + "\r\n");
        test::writeFile(folder / "ZqContrl.ini", "");
        test::writeFile(folder / "Pelvar.ini", "");
        theSettings = ProfileSettings();
        theSavedSettings = ProfileSettings();
        started = app.InitInstance({ "-NOPARAM" }) == 1;
        if (!started)
            return;
        frame = app.mainFrame();
        // With the bar on and no program named, the start posted the start
        // dialog; these tests count it in place of answering it.
        frame->frameCommands().add(app_command::kStartDialog, [this] { ++startDialogs; });
        frame->resize(900, 560);
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
        kind = frame->workspace().addTemplate(std::make_unique<fw::DocTemplate>(
            kTestKind, frame->workspace(), [] { return std::make_unique<fw::Document>(); },
            [](fw::Document* d) { return new KindView(d, g_nextKind); }));
    }
    ~StartedApp()
    {
        if (!exited)
            app.ExitInstance();
    }

    KindView* open(const ViewKind& k)
    {
        g_nextKind = k;
        fw::Document* d = kind->OpenDocumentFile("");
        QCoreApplication::processEvents();
        return d ? dynamic_cast<KindView*>(frame->workspace().activeView()) : nullptr;
    }
    QString buttonText(int key) const { return frame->fkeyButton(key)->text(); }
    void shot(const char* name)
    {
        std::filesystem::create_directories(TARLON_FRAME_SHOTS);
        frame->grab().save(QString::fromStdString(std::string(TARLON_FRAME_SHOTS) + "/" + name + ".png"));
    }

    int startDialogs = 0;
    CTarlonApp app;
    bool started = false;
    bool exited = false;
    CMainFrame* frame = nullptr;
    fw::DocTemplate* kind = nullptr;
};

} // namespace

// The bar follows the active view: each kind of view sets its level and
// the tool bar its mode; F1-F8 then reach the view's own actions, switch
// levels or end up in the frame's commands.
TEST(MainFrame, FunctionKeyBarFollowsTheActiveView)
{
    StartedApp s(false);
    ASSERT_TRUE(s.started);
    ASSERT_TRUE(s.frame->IsFKeyBarVisible());
    // The help rule of the application asks the frame.
    EXPECT_TRUE(s.app.IsFunctionKeyBarVisible());
    // After the start: the level of the start dialog.
    EXPECT_EQ(s.frame->GetFKeyLevel(), FrameCore::kLevelStart);

    struct Row
    {
        ViewKind kind;
        int levelAfterActivation;
        int barMode;
        int key; // pressed with the view active
        int levelAfterKey;
        std::vector<std::pair<int, int>> viewActions;
    };
    const std::vector<Row> rows = {
        { { "directory", 1, bar_mode::kNoEditor }, 1, bar_mode::kNoEditor, 1, 3, {} },
        { { "directory after the second start", 53, bar_mode::kNoEditor }, 53, bar_mode::kNoEditor, 0, 53, { { 53, 0 } } },
        { { "statement list", 12, bar_mode::kStl }, 12, bar_mode::kStl, 2, 12, { { 12, 2 } } },
        { { "statement list, search level", 12, bar_mode::kStl }, 12, bar_mode::kStl, 1, 21, {} },
        { { "graphic editor", 24, bar_mode::kGraphic }, 24, bar_mode::kGraphic, 4, 26, {} },
        { { "status table", 5, bar_mode::kStatus }, 5, bar_mode::kStatus, 5, 5, { { 5, 5 } } },
        { { "a view that leaves the bar alone", -1, bar_mode::kNoEditor }, 5, bar_mode::kNoEditor, 7, 4, {} },
    };
    for (const Row& row : rows) {
        KindView* view = s.open(row.kind);
        ASSERT_NE(view, nullptr) << row.kind.name;
        s.frame->OnTimer();
        EXPECT_EQ(s.frame->GetFKeyLevel(), row.levelAfterActivation) << row.kind.name;
        EXPECT_EQ(s.frame->core().barMode(), row.barMode) << row.kind.name;
        EXPECT_TRUE(s.buttonText(0).startsWith(QStringLiteral("F1"))) << row.kind.name;
        QTest::keyClick(s.frame, Qt::Key(Qt::Key_F1 + row.key));
        QCoreApplication::processEvents();
        EXPECT_EQ(s.frame->GetFKeyLevel(), row.levelAfterKey) << row.kind.name;
        EXPECT_EQ(view->actions, row.viewActions) << row.kind.name;
    }
}

TEST(MainFrame, FrameKeysPostTheirCommandsWithoutAView)
{
    StartedApp s(false);
    ASSERT_TRUE(s.started);
    std::vector<int> ran;
    for (int id : { int(frame_command::kOpenProgramFiles), int(app_command::kStartDialog),
             int(app_command::kPlcInfo), int(frame_command::kOpenOnlineBlock), int(frame_command::kStartStatus) })
        s.frame->frameCommands().add(id, [&ran, id] { ran.push_back(id); });
    s.frame->workspace().updateCommandStates();
    s.frame->SetFKeyLevel(1);
    EXPECT_EQ(s.buttonText(5), QStringLiteral("F6\nDateien"));
    QTest::keyClick(s.frame, Qt::Key_F6);
    s.frame->SetFKeyLevel(3);
    QTest::keyClick(s.frame, Qt::Key_F3);
    s.frame->SetFKeyLevel(8);
    QTest::keyClick(s.frame, Qt::Key_F3);
    // A click on the button does what the key does.
    s.frame->SetFKeyLevel(1);
    QTest::mouseClick(s.frame->fkeyButton(7), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, (std::vector<int> { frame_command::kOpenProgramFiles, app_command::kPlcInfo,
                       frame_command::kOpenOnlineBlock, frame_command::kStartStatus, app_command::kStartDialog }));

    // While a status job runs, the online keys rest.
    ran.clear();
    s.app.m_bStatusRunning = 1;
    s.frame->SetFKeyLevel(3);
    s.frame->workspace().updateCommandStates();
    EXPECT_FALSE(s.frame->fkeyButton(2)->isEnabled());
    QTest::keyClick(s.frame, Qt::Key_F3);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran.empty());
    s.frame->OnTimer();
    EXPECT_EQ(s.frame->paneText(frame_command::kPaneClock), QStringLiteral("Status läuft "));
    s.app.m_bStatusRunning = 0;

    s.frame->SetFKeyLevel(1);
    s.frame->OnTimer();
    s.shot("mainframe-s5");
}

TEST(MainFrame, S7ModeHasNoFunctionKeyBar)
{
    StartedApp s(true);
    ASSERT_TRUE(s.started);
    EXPECT_FALSE(s.frame->IsFKeyBarVisible());
    EXPECT_FALSE(s.app.IsFunctionKeyBarVisible());
    EXPECT_FALSE(s.frame->fkeyBar()->isVisible());
    // The toggle does not show it either.
    s.frame->workspace().router().execute(frame_command::kToggleFKeyBar);
    EXPECT_FALSE(s.frame->fkeyBar()->isVisible());
    KindView* view = s.open({ "statement list", 12, bar_mode::kStl });
    ASSERT_NE(view, nullptr);
    s.frame->OnTimer();
    EXPECT_EQ(s.frame->core().barMode(), bar_mode::kStl);
    QTest::keyClick(s.frame, Qt::Key_F3);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->actions.empty());
    s.shot("mainframe-s7");
    theSettings.confirmExit = 0; // closed without the exit question
    s.frame->close();
    QCoreApplication::processEvents();
    // Closing stores the hidden bar: S7 mode never stores it shown.
    EXPECT_EQ(theSettings.functionKeyBar, 0);
}

TEST(MainFrame, ProgressInTheFirstPane)
{
    StartedApp s(false);
    ASSERT_TRUE(s.started);
    ProgressPane* pane = s.frame->progressPane();
    s.frame->ShowProgressText(QStringLiteral("Lesen"), 100, 50);
    EXPECT_EQ(pane->text(), QStringLiteral("Lesen"));
    EXPECT_TRUE(pane->barShown());
    const QRect inner = pane->innerRect();
    EXPECT_EQ(pane->fillRight(), inner.left() + inner.width() / 2);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    s.frame->EndProgress();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(pane->barShown());
    // Ending again changes nothing.
    s.frame->SetStatusText(QStringLiteral("Fertig"));
    s.frame->EndProgress();
    EXPECT_EQ(pane->text(), QStringLiteral("Fertig"));
    EXPECT_EQ(s.frame->paneText(frame_command::kPaneInsert), QStringLiteral("EINF"));
}

namespace {

// A program folder of the test's own: the build's files, but for the packs
// the test replaces or leaves out.
struct ProgramFolder
{
    explicit ProgramFolder(const std::string& without)
    {
        const std::filesystem::path bin = platform::programFolder();
        for (const auto& e : std::filesystem::directory_iterator(bin))
            if (e.path().filename() != without)
                std::filesystem::create_symlink(e.path(), dir / e.path().filename());
        previous = bin.string();
        ::setenv("TARLON_PROGRAM_DIR", dir.path().c_str(), 1);
    }
    ~ProgramFolder() { ::setenv("TARLON_PROGRAM_DIR", previous.c_str(), 1); }

    test::TempDir dir;
    std::string previous;
};

std::vector<std::string> shownTexts;
fw::ScopedMessageBoxAnswerer recordBoxes()
{
    shownTexts.clear();
    return fw::ScopedMessageBoxAnswerer([](const fw::MessageBoxRequest& r) {
        shownTexts.push_back(r.text);
        return fw::answer::kOk;
    });
}

} // namespace

// S5 to S7 and back reloads the instruction table of the mode; a missing
// instruction-set pack or a damaged table leaves the program in its old
// mode, with its table, and the failed mode is not stored.
TEST(MainFrame, ModeSwitchAndItsFailures)
{
    StartedApp s(false);
    ASSERT_TRUE(s.started);
    auto answerer = recordBoxes();
    const size_t s5Size = stl::engine().instructions.size();
    ASSERT_GT(s5Size, 0u);
    fw::CommandRouter& router = s.frame->workspace().router();

    EXPECT_TRUE(router.execute(frame_command::kSwitchToS7));
    EXPECT_EQ(s.app.modeWord(), 4);
    EXPECT_EQ(theSettings.library, 1);
    EXPECT_NE(stl::engine().instructions.size(), s5Size);
    EXPECT_FALSE(s.frame->fkeyBar()->isVisible());
    EXPECT_TRUE(router.state(frame_command::kSwitchToS7).checked.value_or(false));
    s.frame->OnTimer();
    s.shot("mainframe-s7-switched");

    EXPECT_TRUE(router.execute(frame_command::kSwitchToS5));
    EXPECT_EQ(s.app.modeWord(), 0);
    EXPECT_EQ(stl::engine().instructions.size(), s5Size);
    EXPECT_TRUE(s.frame->fkeyBar()->isVisible());
    EXPECT_TRUE(shownTexts.empty());

    {
        ProgramFolder folder("tarlons7g.pack");
        router.execute(frame_command::kSwitchToS7);
    }
    EXPECT_EQ(s.app.modeWord(), 0);
    EXPECT_EQ(stl::engine().instructions.size(), s5Size);
    EXPECT_EQ(shownTexts.size(), 1u);

    {
        ProgramFolder folder("tarlons7g.pack");
        const auto pack = folder.dir / "tarlons7g.pack";
        std::filesystem::copy(std::filesystem::path(folder.previous) / "tarlons7g.pack", pack,
            std::filesystem::copy_options::recursive);
        test::writeFile(pack / "text" / "ADEF.TXT", "this is not an instruction\n");
        router.execute(frame_command::kSwitchToS7);
    }
    EXPECT_EQ(s.app.modeWord(), 0);
    EXPECT_EQ(stl::engine().instructions.size(), s5Size);
    ASSERT_EQ(shownTexts.size(), 2u);
    EXPECT_NE(shownTexts[0], shownTexts[1]);

    // Still working in S5 mode; and S5 mode is what the settings keep.
    theSettings.confirmExit = 0; // closed without the exit question
    s.frame->close();
    QCoreApplication::processEvents();
    s.app.ExitInstance();
    s.exited = true;
    platform::IniFile ini;
    ASSERT_TRUE(ini.load(platform::appDataFolder() / "Tarlon" / "Tarlon.ini"));
    EXPECT_EQ(ini.getInt("Einstellungen", "Befehlssatz", -1), 0);
}

namespace {

std::string pdfText(const std::filesystem::path& pdf)
{
    const std::filesystem::path txt = pdf.string() + ".txt";
    const std::string command = "pdftotext -layout '" + pdf.string() + "' '" + txt.string() + "'";
    if (std::system(command.c_str()) != 0)
        return {};
    std::ifstream in(txt);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// A list printed to PDF: its titles, the tab fields in columns, the mark of
// the selected line, a page break and the closing line of every page.
TEST(ListBoxPrinting, ToPdf)
{
    StartedApp s(false);
    ASSERT_TRUE(s.started);
    QListWidget list;
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    for (int i = 0; i < 130; ++i)
        list.addItem(QStringLiteral("OB%1\tcycle\t%2").arg(i).arg(i * 7));
    list.item(3)->setSelected(true);

    test::TempDir dir;
    const auto pdf = dir / "list.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    ListBoxPrintOptions options;
    options.titles = { QStringLiteral("Block list"), QStringLiteral("PROG.S5D") };
    options.lineWidth = 80;
    ASSERT_TRUE(PrintListBox(&list, s.frame, options, &printer));
    EXPECT_TRUE(s.frame->isEnabled());

    const std::string text = pdfText(pdf);
    ASSERT_FALSE(text.empty()) << "pdftotext gave nothing";
    const size_t pages = size_t(std::count(text.begin(), text.end(), '\f'));
    EXPECT_GE(pages, 2u);
    EXPECT_NE(text.find("Block list"), std::string::npos);
    // The fields in columns: widths from the longest field plus one.
    EXPECT_NE(text.find("OB1   cycle 7"), std::string::npos) << text.substr(0, 600);
    EXPECT_NE(text.find("* OB3   cycle 21"), std::string::npos);
    EXPECT_NE(text.find("OB129 cycle 903"), std::string::npos);
    // Every page has its closing line; the last one the last page number.
    EXPECT_NE(text.find("Seite 1"), std::string::npos);
    EXPECT_NE(text.find("Seite " + std::to_string(pages)), std::string::npos);
    // Both titles head every page.
    size_t titles = 0;
    for (size_t at = 0; (at = text.find("PROG.S5D", at)) != std::string::npos; ++at)
        ++titles;
    EXPECT_EQ(titles, pages);

    // A look at the first page.
    std::filesystem::create_directories(TARLON_FRAME_SHOTS);
    const std::string png = std::string(TARLON_FRAME_SHOTS) + "/listprint";
    std::system(("pdftoppm -png -r 50 -f 1 -l 1 '" + pdf.string() + "' '" + png + "'").c_str());
}

// The frame's commands reach their handlers through the command chain and
// follow their rules.
TEST(MainFrame, CommandsReachTheirHandlers)
{
    StartedApp s(false);
    ASSERT_TRUE(s.started);
    auto answerer = recordBoxes();
    fw::CommandRouter& router = s.frame->workspace().router();
    s.frame->workspace().updateCommandStates();

    struct Row
    {
        const char* what;
        int id;
        std::function<bool()> done;
    };
    const Row rows[] = {
        { "presentation FBD", frame_command::kDisplayFbdChecked, [&] { return s.app.m_editorMode == 1; } },
        { "presentation LAD", frame_command::kDisplayLadChecked, [&] { return s.app.m_editorMode == 2; } },
        { "presentation STL", frame_command::kDisplayStl, [&] { return s.app.m_editorMode == 0; } },
        { "function-key bar off", frame_command::kToggleFKeyBar, [&] { return !s.frame->fkeyBar()->isVisible(); } },
        { "function-key bar on", frame_command::kToggleFKeyBar, [&] { return s.frame->fkeyBar()->isVisible(); } },
        // No PLC answers in this test: the command opens the connection,
        // which fails and is reported.
        { "PLC stop", app_command::kPlcStop, [&] { return !shownTexts.empty(); } },
    };
    for (const Row& row : rows) {
        shownTexts.clear();
        EXPECT_TRUE(router.state(row.id).enabled) << row.what;
        EXPECT_TRUE(router.execute(row.id)) << row.what;
        EXPECT_TRUE(row.done()) << row.what;
    }
    EXPECT_EQ(s.app.IsBusy(), 0);
    EXPECT_FALSE(s.app.AG.AGIstInitialisiert);
    EXPECT_TRUE(router.state(frame_command::kDisplayStl).checked.value_or(false));

    // Rules: busy disables the online ones and the mode switch; save is
    // never the frame's; a command nobody carries out stays disabled.
    ASSERT_EQ(s.app.TryEnterBusy(), 0);
    EXPECT_FALSE(router.state(app_command::kPlcStart).enabled);
    EXPECT_FALSE(router.state(frame_command::kSwitchToS7).enabled);
    EXPECT_FALSE(router.state(fw::command::kFileNew).enabled);
    s.app.LeaveBusy();
    EXPECT_TRUE(router.state(fw::command::kFileNew).enabled);
    EXPECT_FALSE(router.state(fw::command::kFileSave).enabled);
    EXPECT_TRUE(router.state(frame_command::kPrintFormat).enabled) << "the print format is the frame's";
    EXPECT_FALSE(router.state(frame_command::kDiagnosis).enabled);
    // The slots of the command-state table switch whole groups.
    s.frame->core().EnableFKeyLevel(0, 0);
    EXPECT_FALSE(router.state(fw::command::kFileNew).enabled);
    EXPECT_FALSE(router.state(app_command::kPlcStart).enabled);
    s.frame->core().EnableFKeyLevel(0, 1);
    EXPECT_TRUE(router.state(app_command::kPlcStart).enabled);
}

// Help > Version history: the file "VERSION.TXT" that comes with the
// program is handed to the desktop's viewer (here a script of the test's
// own, first on the path, that keeps what it was given); it is the history
// of this version in the three languages. Without the file message 5689
// says so.
TEST(MainFrame, HelpVersionHistoryShowsTheFileOrSaysItIsMissing)
{
    StartedApp s(false);
    ASSERT_TRUE(s.started);
    test::TempDir tools;
    const std::filesystem::path opened = tools / "opened";
    const std::filesystem::path shown = tools / "shown";
    test::writeFile(tools / "xdg-open", "#!/bin/sh\ncp \"$1\" \"" + shown.string() + "\"\necho \"$@\" > \"" + opened.string()
            + ".part\"\nmv \"" + opened.string() + ".part\" \"" + opened.string() + "\"\n");
    std::filesystem::permissions(tools / "xdg-open", std::filesystem::perms::owner_all);
    test::ScopedEnvironment path("PATH", tools.path().string() + ":" + platform::environment("PATH"));
    test::Person person(*s.frame);

    {
        auto answerer = recordBoxes();
        ASSERT_TRUE(person.choose({ "Hilfe", "Versionshistorie" })) << person.missing.toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return std::filesystem::exists(opened); }, 5000));
        EXPECT_TRUE(shownTexts.empty()) << testing::PrintToString(shownTexts);
        const std::filesystem::path installed = platform::programFolder() / "VERSION.TXT";
        EXPECT_EQ(test::readFile(opened), installed.string() + "\n");
        const std::string history = test::readFile(shown);
        EXPECT_EQ(history.substr(0, history.find('\n')), "Tarlon " + std::string(ProfileSettings::kCurrentVersion));
        for (const char* heading : { "\nDeutsch\n", "\nEnglish\n", "\nFrançais\n" })
            EXPECT_NE(history.find(heading), std::string::npos) << heading;
        std::filesystem::remove(opened);
    }
    ProgramFolder folder("VERSION.TXT");
    {
        auto answerer = recordBoxes();
        ASSERT_TRUE(person.choose({ "Hilfe", "Versionshistorie" })) << person.missing.toStdString();
        ASSERT_EQ(shownTexts.size(), 1u);
        EXPECT_EQ(shownTexts[0], framework::fromQString(framework::loadQString(5689)));
        EXPECT_FALSE(std::filesystem::exists(opened));
    }
    test::writeFile(folder.dir / "VERSION.TXT", "Tarlon\r\n");
    auto answerer = recordBoxes();
    ASSERT_TRUE(person.choose({ "Hilfe", "Versionshistorie" })) << person.missing.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return std::filesystem::exists(opened); }, 5000));
    EXPECT_EQ(test::readFile(opened), (folder.dir / "VERSION.TXT").string() + "\n");
    EXPECT_TRUE(shownTexts.empty());
}

// The main tool bar wraps its buttons into rows when the frame is too
// narrow for one row: every button stays on the bar and can be clicked;
// a wide frame takes one row again.
TEST(MainFrame, ToolBarButtonsWrapIntoRowsOfTheFrameWidth)
{
    StartedApp s(false);
    ASSERT_TRUE(s.started);
    CMainToolBar& bar = *s.frame->buttonBar();
    QCoreApplication::processEvents();
    ASSERT_EQ(bar.core().rows(), 1);
    const int oneRow = s.frame->toolBar()->height();

    s.frame->resize(260, 560);
    ASSERT_TRUE(test::waitUntil([&] { return bar.core().rows() > 1; }));
    QCoreApplication::processEvents();
    s.shot("toolbar-rows");
    EXPECT_GT(s.frame->toolBar()->height(), oneRow);
    int lowest = 0;
    for (QToolButton* button : bar.toolButtons()) {
        if (!button)
            continue;
        EXPECT_TRUE(button->isVisible());
        const QRect at = button->geometry();
        EXPECT_TRUE(bar.rect().contains(at)) << button->defaultAction()->toolTip().toStdString() << " at " << at.x() << ","
                                              << at.y() << " " << at.width() << "x" << at.height() << " in "
                                              << bar.width() << "x" << bar.height();
        lowest = std::max(lowest, button->y());
    }
    EXPECT_GT(lowest, 0);

    // A button of a lower row, clicked.
    test::Person person(*s.frame);
    const auto fbd = std::find_if(bar.toolButtons().begin(), bar.toolButtons().end(),
        [](QToolButton* b) { return b && b->defaultAction() && b->defaultAction()->toolTip() == QStringLiteral("Bausteine als FUP"); });
    ASSERT_NE(fbd, bar.toolButtons().end());
    EXPECT_GT((*fbd)->y(), 0);
    ASSERT_TRUE(person.clickToolButton(*s.frame->toolBar(), QStringLiteral("Bausteine als FUP")));
    EXPECT_EQ(s.app.m_editorMode, 1);

    s.frame->resize(900, 560);
    ASSERT_TRUE(test::waitUntil([&] { return bar.core().rows() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(s.frame->toolBar()->height(), oneRow);
}

// With a program's directory active, save, close and the choice of the
// reference file follow the directory's rules in place of the frame's (the
// frame never enables save and offers the choice whatever the program);
// the status bar's line, column and insert panes are the directory's.
TEST(MainFrame, TheDirectoryDecidesTheFramesCommandsWhileActive)
{
    StartedApp s(false);
    ASSERT_TRUE(s.started);
    fw::CommandRouter& router = s.frame->workspace().router();
    s.app.OnFileNew();
    QCoreApplication::processEvents();
    ASSERT_EQ(s.app.ProgramDocuments(false).size(), 1u);
    ASSERT_TRUE(s.frame->workspace().activeView());
    const struct
    {
        const char* what;
        int id;
        bool enabled;
    } rows[] = {
        { "save", fw::command::kFileSave, true },
        { "close", fw::command::kFileClose, true },
        { "reference choice of an offline program", frame_command::kChooseReference, false },
    };
    for (const auto& row : rows)
        EXPECT_EQ(router.state(row.id).enabled, row.enabled) << row.what;
    // The save follows slot 2 of the command-state table; busy holds both.
    s.frame->core().SetCommandState(0, 2, 0);
    EXPECT_FALSE(router.state(fw::command::kFileSave).enabled);
    s.frame->core().SetCommandState(0, 2, 1);
    ASSERT_EQ(s.app.TryEnterBusy(), 0);
    EXPECT_FALSE(router.state(fw::command::kFileSave).enabled);
    EXPECT_FALSE(router.state(fw::command::kFileClose).enabled);
    s.app.LeaveBusy();

    s.frame->OnTimer();
    EXPECT_EQ(s.frame->paneText(frame_command::kPaneInsert), QStringLiteral("EINF"));
    EXPECT_EQ(s.frame->paneText(frame_command::kPaneLine), QString());
    EXPECT_EQ(s.frame->paneText(frame_command::kPaneColumn), QString());
}

// The edit field of the dialogs: overwrite typing, the Insert key that
// switches the mode of every field made later and the status bar's pane,
// and Ctrl+Q that runs command 15187.
TEST(OverwriteEdit, KeysOfTheField)
{
    StartedApp s(false);
    ASSERT_TRUE(s.started);
    int ctrlQ = 0;
    s.frame->frameCommands().add(15187, [&] { ++ctrlQ; });
    s.frame->workspace().updateCommandStates();
    theSettings.inputMode = 0;
    COverwriteEdit field(s.frame);
    field.setText(QStringLiteral("abc"));
    field.setCursorPosition(0);
    field.show();
    field.setFocus();
    QTest::keyClicks(&field, QStringLiteral("x"));
    EXPECT_EQ(field.text(), QStringLiteral("xbc"));
    QTest::keyClick(&field, Qt::Key_Q, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(ctrlQ, 1);
    EXPECT_EQ(field.text(), QStringLiteral("xbc"));
    s.frame->OnTimer();
    EXPECT_EQ(s.frame->paneText(frame_command::kPaneInsert), QStringLiteral("\u00DCB"));
    QTest::keyClick(&field, Qt::Key_Insert);
    EXPECT_EQ(theSettings.inputMode, 1);
    QTest::keyClicks(&field, QStringLiteral("y"));
    EXPECT_EQ(field.text(), QStringLiteral("xybc"));
    COverwriteEdit later(s.frame);
    EXPECT_TRUE(later.insertMode());
    s.frame->OnTimer();
    EXPECT_EQ(s.frame->paneText(frame_command::kPaneInsert), QStringLiteral("EINF"));
}

// The interface settings command: its dialog through its widgets; a time-out
// below the floor shows message 5109 and the dialog again; OK stores the
// mode's keys, the TCP/IP choice turns into the TCP/IP type; Cancel keeps
// everything. The S-flag area address through the hexadecimal value dialog.
TEST(MainFrame, InterfaceSettingsAndTheSFlagAddress)
{
    StartedApp s(false);
    ASSERT_TRUE(s.started);
    fw::CommandRouter& router = s.frame->workspace().router();
    s.frame->workspace().updateCommandStates();
    ASSERT_TRUE(router.state(frame_command::kInterfaceSettings).enabled);
    auto& settings = tarlon::shell::theSettings;
    settings.timeout = 4455;
    settings.tcpip = 0;
    int dialogs = 0;
    int boxes = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (modal->objectName() != QStringLiteral("118")) {
            ++boxes; // the message of the floor
            if (auto* box = qobject_cast<QDialog*>(modal))
                box->accept();
            return;
        }
        ++dialogs;
        auto* timeout = modal->findChild<QSpinBox*>(QStringLiteral("1885"));
        auto* tcpip = modal->findChild<QCheckBox*>(QStringLiteral("2907"));
        ASSERT_TRUE(timeout && tcpip);
        timeout->setValue(dialogs == 1 ? 100 : 2200);
        tcpip->setChecked(true);
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    timer.start(5);
    EXPECT_TRUE(router.execute(frame_command::kInterfaceSettings));
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(settings.timeout, 2200);
    EXPECT_EQ(settings.tcpip, 1);
    EXPECT_EQ(settings.interfaceType, 4); // the LAN adapter's S5 type
    timer.stop();

    QTimer hex;
    QObject::connect(&hex, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != QStringLiteral("103"))
            return;
        auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("1060"));
        edit->setText(QStringLiteral("1ab"));
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    hex.start(5);
    EXPECT_TRUE(router.execute(frame_command::kSFlagAddress));
    EXPECT_EQ(settings.sFlagAddress, 0x01AB);
}

namespace {

// The main window with the element palette and an open group bar where
// they stand over it.
void shotWithPalette(StartedApp& s, const char* name)
{
    CPaletteBarWindow* palette = s.frame->paletteBar();
    QWidget* group = palette->groupWindow();
    QRect all = s.frame->geometry();
    if (palette->isVisible())
        all |= palette->geometry();
    if (group && group->isVisible())
        all |= group->geometry();
    QImage shot(all.size(), QImage::Format_RGB32);
    shot.fill(Qt::darkGray);
    QPainter p(&shot);
    p.drawPixmap(s.frame->geometry().topLeft() - all.topLeft(), s.frame->grab());
    if (palette->isVisible())
        p.drawPixmap(palette->geometry().topLeft() - all.topLeft(), palette->grab());
    if (group && group->isVisible())
        p.drawPixmap(group->geometry().topLeft() - all.topLeft(), group->grab());
    p.end();
    std::filesystem::create_directories(TARLON_FRAME_SHOTS);
    shot.save(QString::fromStdString(std::string(TARLON_FRAME_SHOTS) + "/" + name + ".png"));
}

// A left-button event at a time of the test's choosing.
void mouseAt(QWidget* w, QEvent::Type type, QPoint pos, quint64 time)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, pos, w->mapToGlobal(pos), Qt::LeftButton, held, Qt::NoModifier);
    e.setTimestamp(time);
    QApplication::sendEvent(w, &e);
}

QPoint centre(const CFlatToolbar& bar, int index)
{
    const BarRect r = bar.GetItemRect(index);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Answers the modal windows that come up, by their object name (the
// dialog's template id); a window without an answer is left alone.
class ModalAnswers
{
public:
    explicit ModalAnswers(std::map<QString, std::function<void(QWidget*)>> answers)
        : m_answers(std::move(answers))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == m_last)
                return;
            const auto it = m_answers.find(modal->objectName());
            if (it == m_answers.end())
                return;
            m_last = modal;
            seen.push_back(modal->objectName());
            it->second(modal);
            m_last = nullptr;
        });
        m_timer.start(5);
    }
    std::vector<QString> seen;

private:
    std::map<QString, std::function<void(QWidget*)>> m_answers;
    QTimer m_timer;
    QWidget* m_last = nullptr;
};

template<typename W> W* child(QWidget* modal, int id)
{
    return modal->findChild<W*>(QString::number(id));
}

void clickOk(QWidget* modal)
{
    child<QAbstractButton>(modal, 1)->click();
}

} // namespace

// The palette is the graphic editor's: shown beside the frame while a
// graphic view is active, refilled for its element language, hidden for
// every other view and when the last window goes; the frame's palette
// switch keeps it hidden.
TEST(ElementPalette, FollowsTheActiveView)
{
    StartedApp s(false);
    ASSERT_TRUE(s.started);
    CPaletteBarWindow* palette = s.frame->paletteBar();
    ASSERT_NE(palette, nullptr);
    EXPECT_FALSE(palette->isVisible());
    EXPECT_TRUE(s.frame->PaletteSwitch()); // "Palette.Anzeige" 1 by default
    EXPECT_EQ(&fw::elementPalette(), static_cast<fw::ElementPalette*>(s.frame));

    struct Row
    {
        ViewKind kind;
        bool shown;
        uint32_t button1; // the command of button 1 while shown
    };
    const Row rows[] = {
        { { "directory", 1, bar_mode::kNoEditor }, false, 0 },
        { { "graphic editor, FBD", 24, bar_mode::kGraphic, 1 }, true, 18046 },
        { { "graphic editor, LAD", 25, bar_mode::kGraphic, 2 }, true, 18071 },
        { { "status table", 5, bar_mode::kStatus }, false, 0 },
        { { "graphic editor, FBD again", 24, bar_mode::kGraphic, 1 }, true, 18046 },
        { { "statement list", 12, bar_mode::kStl }, false, 0 },
    };
    for (const Row& row : rows) {
        ASSERT_NE(s.open(row.kind), nullptr) << row.kind.name;
        EXPECT_EQ(palette->isVisible(), row.shown) << row.kind.name;
        EXPECT_EQ(s.frame->IsPaletteShown(), row.shown) << row.kind.name;
        if (row.shown) {
            EXPECT_EQ(palette->core().GetButtonInfo(1).command, row.button1) << row.kind.name;
        }
    }
    // Back to a graphic editor, then every window closed.
    s.open({ "graphic editor", 24, bar_mode::kGraphic, 1 });
    EXPECT_TRUE(palette->isVisible());
    s.frame->workspace().CloseAllDocuments();
    QCoreApplication::processEvents();
    EXPECT_FALSE(palette->isVisible());

    // With the switch off a graphic editor only sets the mode; the switch
    // is what the settings keep.
    s.frame->SetPaletteSwitch(false);
    s.open({ "graphic editor", 24, bar_mode::kGraphic, 2 });
    EXPECT_FALSE(palette->isVisible());
    EXPECT_EQ(s.frame->GetPaletteMode(), 2);
    theSettings.confirmExit = 0; // closed without the exit question
    s.frame->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(theSettings.paletteBar, 0);
}

// A click on a palette button sends its element to the active view's
// commands; a disabled element sends nothing; a right click opens the
// group bar, whose element becomes the group button's; a key closes it.
TEST(ElementPalette, ClicksReachTheActiveView)
{
    StartedApp s(false);
    ASSERT_TRUE(s.started);
    KindView* view = s.open({ "graphic editor, FBD", 24, bar_mode::kGraphic, 1 });
    ASSERT_NE(view, nullptr);
    CPaletteBarWindow* palette = s.frame->paletteBar();
    ASSERT_TRUE(palette->isVisible());
    CPaletteBar& core = palette->core();
    s.frame->workspace().updateCommandStates();
    QCoreApplication::processEvents();

    QTest::mouseClick(palette, Qt::LeftButton, {}, centre(core, 0));
    QTest::mouseClick(palette, Qt::LeftButton, {}, centre(core, 13));
    EXPECT_EQ(view->elements, (std::vector<int> { 18069, 18048 }));
    // The current tool shows checked, the one before not any more.
    s.frame->workspace().updateCommandStates();
    QCoreApplication::processEvents();
    EXPECT_EQ(core.GetButtonStyle(13) & (flat_style::kCheckBox | flat_style::kChecked),
        flat_style::kCheckBox | flat_style::kChecked);
    EXPECT_FALSE(core.GetButtonStyle(0) & flat_style::kChecked);
    // Dragged by its caption strip, the palette follows the mouse.
    const QPoint before = palette->pos();
    QTest::mousePress(palette, Qt::LeftButton, {}, QPoint(10, 5));
    QTest::mouseMove(palette, QPoint(30, 25));
    // The window has moved with the mouse: it stands where it was pressed.
    QTest::mouseRelease(palette, Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(palette->pos(), before + QPoint(20, 20));
    EXPECT_TRUE(palette->isVisible());
    // The caption strip drags and sends nothing.
    QTest::mouseClick(palette, Qt::LeftButton, {}, QPoint(10, 5));
    EXPECT_EQ(view->elements.size(), 2u);

    // Disabled by the view's rule: the button shows it and sends nothing.
    view->elementsEnabled = false;
    s.frame->workspace().updateCommandStates();
    QCoreApplication::processEvents();
    EXPECT_TRUE(core.GetButtonStyle(0) & flat_style::kDisabled);
    QTest::mouseClick(palette, Qt::LeftButton, {}, centre(core, 0));
    EXPECT_EQ(view->elements.size(), 2u);
    view->elementsEnabled = true;
    s.frame->workspace().updateCommandStates();
    QCoreApplication::processEvents();
    EXPECT_FALSE(core.GetButtonStyle(0) & flat_style::kDisabled);

    // The group of the word operations: 20 elements in 7 columns.
    QTest::mouseClick(palette, Qt::RightButton, {}, centre(core, 9));
    CPaletteGroupWindow* group = palette->groupWindow();
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->isVisible());
    ASSERT_NE(group->bar(), nullptr);
    EXPECT_EQ(group->bar()->columns(), 7);
    EXPECT_EQ(group->size(), QSize(33 * 7 + 7, 33 * 3 + 7));
    shotWithPalette(s, "palette-s5-group");
    QTest::mouseClick(group, Qt::LeftButton, {}, centre(*group->bar(), 3));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->elements.back(), 18025);
    EXPECT_EQ(core.GetButtonInfo(9).command, 18025u);
    EXPECT_EQ(palette->groupWindow(), nullptr);
    // The group button now runs the element chosen.
    QTest::mouseClick(palette, Qt::LeftButton, {}, centre(core, 9));
    EXPECT_EQ(view->elements.back(), 18025);

    // A double click opens the group bar as well (as the system sends it:
    // the second press as a double click); a key closes it.
    mouseAt(palette, QEvent::MouseButtonPress, centre(core, 5), 100000);
    mouseAt(palette, QEvent::MouseButtonRelease, centre(core, 5), 100050);
    mouseAt(palette, QEvent::MouseButtonDblClick, centre(core, 5), 100200);
    mouseAt(palette, QEvent::MouseButtonRelease, centre(core, 5), 100250);
    EXPECT_EQ(view->elements.back(), 18086); // the first click ran the element
    ASSERT_NE(palette->groupWindow(), nullptr);
    QTest::keyClick(s.frame, Qt::Key_A);
    QCoreApplication::processEvents();
    EXPECT_EQ(palette->groupWindow(), nullptr);
    // A click into another window closes it, one into the group bar not.
    QTest::mouseClick(palette, Qt::RightButton, {}, centre(core, 4));
    ASSERT_NE(palette->groupWindow(), nullptr);
    QTest::mousePress(palette->groupWindow(), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_NE(palette->groupWindow(), nullptr);
    QTest::mouseRelease(palette->groupWindow(), Qt::LeftButton, {}, QPoint(1, 1));
    QTest::mouseClick(s.frame->mdiArea()->viewport(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(palette->groupWindow(), nullptr);
}

// The palette of each element language at its default size, in S5 and in
// S7 mode, beside the main window with the flat tool bar.
TEST(ElementPalette, Screenshots)
{
    for (bool s7 : { false, true }) {
        StartedApp s(s7);
        ASSERT_TRUE(s.started);
        // Room for the palette beside the frame.
        s.frame->setGeometry(0, 0, 700, 560);
        KindView* view = s.open({ "graphic editor", s7 ? -1 : 24, bar_mode::kGraphic, s7 ? 2 : 1 });
        ASSERT_NE(view, nullptr);
        // One element the view refuses, to show the disabled look.
        view->commands().addRule(18043, [] { return false; });
        // The current tool, checked.
        s.frame->workspace().router().execute(18051);
        s.frame->workspace().updateCommandStates();
        s.frame->OnTimer();
        QCoreApplication::processEvents();
        CPaletteBarWindow* palette = s.frame->paletteBar();
        ASSERT_TRUE(palette->isVisible());
        EXPECT_TRUE(palette->core().GetButtonStyle(12) & flat_style::kDisabled);
        EXPECT_TRUE(palette->core().GetButtonStyle(4) & flat_style::kChecked);
        shotWithPalette(s, s7 ? "palette-s7-lad" : "palette-s5-fbd");
        // The small size.
        theSettings.smallToolbar = 1;
        s.frame->ApplyPaletteLook();
        QCoreApplication::processEvents();
        EXPECT_EQ(palette->size().width(), 22 - 1 + 7);
        EXPECT_TRUE(palette->isVisible());
        shotWithPalette(s, s7 ? "palette-s7-small" : "palette-s5-small");
        theSettings.smallToolbar = 0;
        if (s7)
            continue;
        // Every picture of the groups, at 1x and 2x: drawn at the pixel ratio,
        // not scaled up.
        const int bitmaps[] = { 501, 531, 512, 527, 535, 518, 524, 521, 506, 503, 509, 515 };
        QImage sheet(20 * 90, int(std::size(bitmaps)) * 60, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter p(&sheet);
        for (size_t row = 0; row < std::size(bitmaps); ++row) {
            for (int i = 0; i < 20; ++i) {
                const QPixmap one = palettePixmap(bitmaps[row], i, 28, 1.0);
                const QPixmap two = palettePixmap(bitmaps[row], i, 28, 2.0);
                if (one.isNull())
                    continue;
                EXPECT_EQ(two.size(), QSize(56, 56));
                EXPECT_EQ(two.devicePixelRatio(), 2.0);
                // The 1x picture, then the 2x one pixel for pixel.
                p.drawImage(QPoint(i * 90, int(row) * 60), one.toImage());
                QImage pixels = two.toImage();
                pixels.setDevicePixelRatio(1.0);
                p.drawImage(QPoint(i * 90 + 30, int(row) * 60), pixels);
            }
        }
        p.end();
        sheet.save(QString::fromStdString(std::string(TARLON_FRAME_SHOTS) + "/palette-pictures.png"));
    }
}

// The tip of a palette button names its element, while the main window is
// active, the setting "Sprechblasenhilfe" is on and no status job runs.
TEST(ElementPalette, TipsNameTheElement)
{
    StartedApp s(false);
    ASSERT_TRUE(s.started);
    ASSERT_NE(s.open({ "graphic editor, LAD", 25, bar_mode::kGraphic, 2 }), nullptr);
    CPaletteBarWindow* palette = s.frame->paletteBar();
    ASSERT_TRUE(palette->isVisible());
    s.frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(s.frame));
    auto tipAt = [&](int index) { return palette->tipFor(palette->core(), centre(palette->core(), index)); };
    EXPECT_EQ(tipAt(1), QStringLiteral("UND NICHT (Öffner)"));
    EXPECT_EQ(tipAt(4), QStringLiteral("Zeit als Einschaltverzögerung"));
    EXPECT_EQ(palette->tipFor(palette->core(), QPoint(5, 5)), QString()); // the caption strip
    // The tip event shows it.
    const QPoint pos = centre(palette->core(), 1);
    QHelpEvent help(QEvent::ToolTip, pos, palette->mapToGlobal(pos));
    QApplication::sendEvent(palette, &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("UND NICHT (Öffner)"));
    s.app.m_bStatusRunning = 1;
    EXPECT_EQ(tipAt(1), QString());
    s.app.m_bStatusRunning = 0;
    theSettings.toolTips = 0;
    EXPECT_EQ(tipAt(1), QString());
    theSettings.toolTips = 1;
}

// The tips of the main tool bar showed with the tips switched off in the
// settings and during an online status job: the mouse resting on a button
// shows its tip only while the setting is on and no status job runs.
TEST(MainToolBar, TipsFollowTheSettingAndTheStatusJob)
{
    StartedApp s(false);
    ASSERT_TRUE(s.started);
    s.frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(s.frame));
    QToolButton* open = nullptr;
    for (QToolButton* button : s.frame->toolBar()->findChildren<QToolButton*>())
        if (button->defaultAction() && button->defaultAction()->toolTip() == QStringLiteral("Programm \u00f6ffnen"))
            open = button;
    ASSERT_NE(open, nullptr);
    auto rest = [&] {
        QToolTip::hideText();
        test::waitUntil([] { return !QToolTip::isVisible(); });
        const QPoint at = open->rect().center();
        QTest::mouseMove(open, at);
        QHelpEvent help(QEvent::ToolTip, at, open->mapToGlobal(at));
        QApplication::sendEvent(open, &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(rest(), QStringLiteral("Programm \u00f6ffnen"));
    theSettings.toolTips = 0;
    EXPECT_EQ(rest(), QString()) << "tips switched off";
    theSettings.toolTips = 1;
    s.app.m_bStatusRunning = 1;
    EXPECT_EQ(rest(), QString()) << "a status job runs";
    s.app.m_bStatusRunning = 0;
    EXPECT_EQ(rest(), QStringLiteral("Programm \u00f6ffnen"));
    QToolTip::hideText();
}

// The source choice of File, Open had no question and its buttons moved
// from one start to the next: it asks where the program comes from, its
// buttons are of one width and stand in their places whatever is enabled,
// and its title fits with the program's name beside it.
TEST(SourceChoice, AsksItsQuestionWithItsButtonsInTheirPlaces)
{
    struct Seen
    {
        QString question;
        std::vector<QRect> places;
        bool titleFits = false;
    };
    // File, Open in a program started in S5 or in S7 mode, the choice
    // looked at and cancelled.
    auto openChoice = [](bool s7, const char* shot) {
        Seen seen;
        StartedApp s(s7);
        EXPECT_TRUE(s.started);
        if (!s.started)
            return seen;
        s.frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(s.frame));
        test::DialogClicker clicker(std::deque<test::DialogClicker::Answer> { [&](QWidget& modal) {
            if (auto* question = modal.findChild<QLabel*>(QStringLiteral("65535")))
                seen.question = question->text();
            for (int id = 15450; id <= 15455; ++id)
                if (auto* button = modal.findChild<QPushButton*>(QString::number(id)))
                    seen.places.push_back(button->geometry());
            QFont font = QApplication::font("QMdiSubWindowTitleBar");
            font.setBold(true);
            seen.titleFits = modal.width()
                >= QFontMetrics(font).horizontalAdvance(modal.windowTitle() + QStringLiteral(" \u2014 Tarlon")) + 100;
            std::filesystem::create_directories(TARLON_FRAME_SHOTS);
            modal.grab().save(QString::fromStdString(std::string(TARLON_FRAME_SHOTS) + "/" + shot + ".png"));
            return test::clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("2")));
        } });
        test::Person person(*s.frame);
        EXPECT_TRUE(person.choose({ "Datei", "\xC3\x96" "ffnen..." })) << person.missing.toStdString();
        EXPECT_TRUE(clicker.done());
        return seen;
    };
    const Seen s5 = openChoice(false, "source-choice");
    EXPECT_EQ(s5.question, QStringLiteral("Woher soll das Programm kommen?"));
    ASSERT_EQ(s5.places.size(), 6u);
    for (const QRect& place : s5.places)
        EXPECT_EQ(place.width(), s5.places.front().width());
    EXPECT_TRUE(s5.titleFits);
    // In S7 mode the emulated PLC and the STEP 5 project are disabled; the
    // buttons stand where they stood.
    const Seen s7 = openChoice(true, "source-choice-s7");
    EXPECT_EQ(s7.places, s5.places);
}

// "Programmateur d'EPROM" touched both edges of its button: in each
// language every source button leaves the style's margins beside its text.
TEST(SourceChoice, EachButtonHasRoomForItsText)
{
    for (const int language : { 0, 1, 2 }) {
        SCOPED_TRACE(language);
        StartedApp s(false, language);
        ASSERT_TRUE(s.started);
        s.frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(s.frame));
        std::vector<QString> cramped;
        int buttons = 0;
        test::DialogClicker clicker(std::deque<test::DialogClicker::Answer> { [&](QWidget& modal) {
            for (int id = 15450; id <= 15455; ++id) {
                auto* button = modal.findChild<QPushButton*>(QString::number(id));
                if (!button)
                    continue;
                ++buttons;
                const QStyle* style = button->style();
                const int margins = 2 * (style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
                    + style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
                const int text = button->fontMetrics().horizontalAdvance(test::shownText(button->text()));
                if (button->width() < text + margins + button->fontMetrics().averageCharWidth() * 2)
                    cramped.push_back(button->text());
            }
            std::filesystem::create_directories(TARLON_FRAME_SHOTS);
            modal.grab().save(QString::fromStdString(
                std::string(TARLON_FRAME_SHOTS) + "/source-choice-" + std::to_string(language) + ".png"));
            return test::clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("2")));
        } });
        test::Person person(*s.frame);
        EXPECT_TRUE(person.chooseCommand(57601)) << person.missing.toStdString();
        EXPECT_TRUE(clicker.done());
        EXPECT_EQ(buttons, 6);
        EXPECT_TRUE(cramped.empty()) << cramped.front().toStdString();
    }
}

// The start dialog as a person uses it: Down past the last line stays
// there, Up, and Insert takes the line "program" (without presentation);
// the program-files dialog then has no presentation choice, and a name
// without extension that does not exist becomes a new program ".S5D".
// Cancel in the start dialog asks whether to end; No brings it back.
TEST(StartDialog, KeysLeadToANewProgram)
{
    StartedApp s(false);
    ASSERT_TRUE(s.started);
    auto answerer = recordBoxes();
    const std::string program = (platform::appDataFolder() / "NEUST").string();
    bool presentationHidden = false;
    int selectedAtOk = -1;
    ModalAnswers answers({
        { QStringLiteral("178"),
            [&](QWidget* modal) {
                auto* list = child<QListWidget>(modal, CStartDlg::kList);
                EXPECT_EQ(list->count(), 3);
                EXPECT_EQ(list->item(0)->text(), QStringLiteral("Programm mit Darstellung bearbeiten"));
                for (int i = 0; i < 4; ++i)
                    QTest::keyClick(list, Qt::Key_Down);
                EXPECT_EQ(list->currentRow(), 2);
                QTest::keyClick(list, Qt::Key_Up);
                selectedAtOk = list->currentRow();
                QTest::keyClick(list, Qt::Key_Insert);
            } },
        { QStringLiteral("179"),
            [&](QWidget* modal) {
                presentationHidden = child<QWidget>(modal, CProjectFilesDlg::kPresentation)->isHidden();
                auto* edit = child<QLineEdit>(modal, CProjectFilesDlg::kProgram);
                edit->setText(QString::fromStdString(program));
                clickOk(modal);
            } },
    });
    s.frame->startWork().OnStartDialog();
    for (int i = 0; i < 200 && s.app.ProgramDocuments(false).empty(); ++i)
        QTest::qWait(10);
    EXPECT_EQ(selectedAtOk, 1);
    EXPECT_TRUE(presentationHidden);
    ASSERT_EQ(s.app.ProgramDocuments(false).size(), 1u);
    EXPECT_EQ(s.app.ProgramDocuments(false)[0]->GetPathName(), program + ".S5D");
    EXPECT_EQ(s.frame->core().startKind(), 1);
    EXPECT_EQ((std::vector<QString> { QStringLiteral("178"), QStringLiteral("179") }), answers.seen);
}

TEST(StartDialog, CancelAsksAndNoComesBack)
{
    StartedApp s(false);
    ASSERT_TRUE(s.started);
    shownTexts.clear();
    fw::ScopedMessageBoxAnswerer no([](const fw::MessageBoxRequest& r) {
        shownTexts.push_back(r.text);
        return fw::answer::kNo;
    });
    QCoreApplication::processEvents();
    const int before = s.startDialogs; // the one of the start
    ModalAnswers answers({ { QStringLiteral("178"), [](QWidget* modal) { child<QAbstractButton>(modal, 2)->click(); } } });
    s.frame->startWork().OnStartDialog();
    QCoreApplication::processEvents();
    ASSERT_EQ(shownTexts.size(), 1u);
    EXPECT_EQ(shownTexts[0], "Soll Tarlon beendet werden?");
    EXPECT_EQ(s.startDialogs, before + 1) << "posted again";
    EXPECT_TRUE(s.frame->isVisible());
}

// The general settings dialog switches "zugehoerige SEQ laden"; its
// screenshot is kept for a look.
TEST(GeneralSettings, TheDialogSwitchesTheOwnSymbolFile)
{
    StartedApp s(false);
    ASSERT_TRUE(s.started);
    auto answerer = recordBoxes();
    theSettings.loadMatchingSeq = 0;
    fw::CommandRouter& router = s.frame->workspace().router();
    s.frame->workspace().updateCommandStates();
    ASSERT_TRUE(router.state(frame_command::kGeneralSettings).enabled);
    ModalAnswers answers({ { QStringLiteral("125"), [](QWidget* modal) {
                               auto* seq = child<QCheckBox>(modal, 2552);
                               ASSERT_NE(seq, nullptr);
                               EXPECT_FALSE(seq->isChecked());
                               seq->click();
                               std::filesystem::create_directories(TARLON_FRAME_SHOTS);
                               modal->grab().save(QStringLiteral(TARLON_FRAME_SHOTS "/general-settings.png"));
                               clickOk(modal);
                           } } });
    EXPECT_TRUE(router.execute(frame_command::kGeneralSettings));
    EXPECT_EQ(theSettings.loadMatchingSeq, 1);
    EXPECT_EQ(answers.seen.size(), 1u);
}

// The bus settings: a slave number of 32 on the L1 bus is refused and the
// field comes back as 0.
TEST(BusSettings, SlaveNumberRange)
{
    StartedApp s(false);
    ASSERT_TRUE(s.started);
    auto answerer = recordBoxes();
    fw::CommandRouter& router = s.frame->workspace().router();
    s.frame->workspace().updateCommandStates();
    ASSERT_TRUE(router.state(frame_command::kBusPathSettings).enabled);
    int round = 0;
    ModalAnswers answers({ { QStringLiteral("186"), [&](QWidget* modal) {
                               auto* station = child<QSpinBox>(modal, 1824);
                               if (round++ == 0) {
                                   child<QCheckBox>(modal, 1570)->setChecked(true);
                                   station->setValue(32);
                               } else {
                                   EXPECT_EQ(station->value(), 0);
                                   station->setValue(12);
                               }
                               clickOk(modal);
                           } } });
    EXPECT_TRUE(router.execute(frame_command::kBusPathSettings));
    EXPECT_EQ(round, 2);
    EXPECT_EQ(shownTexts.size(), 1u);
    EXPECT_EQ(theSettings.slaveNumber, 12);
    EXPECT_EQ(theSettings.l1BusAccess, 1);
}

// A bus path through the menu bar (15515): the selection ticked in dialog
// 186, a path file typed, a name typed, the H1 access chosen with the keys,
// Apply, the record's project files looked at in 226, then OK: the hops are
// the settings' and the record is in the file.
TEST(BusSettings, APathChosenThroughTheMenuIsStoredWithItsRecord)
{
    StartedApp s(false);
    ASSERT_TRUE(s.started);
    auto answerer = recordBoxes();
    test::TempDir dir;
    const std::string file = (dir / "KESSELAP.INI").string();
    auto typeInto = [](QLineEdit* edit, const QString& text) {
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    };
    std::filesystem::create_directories(TARLON_FRAME_SHOTS);
    test::DialogClicker person({ [&](QWidget& modal) {
                                    if (!QTest::qWaitForWindowActive(&modal))
                                        return false;
                                    QTest::mouseClick(child<QCheckBox>(&modal, 1572), Qt::LeftButton, {}, QPoint(4, 4));
                                    auto* path = child<QLineEdit>(&modal, 2664);
                                    if (!path || !path->isVisible())
                                        return false;
                                    typeInto(path, QString::fromStdString(file));
                                    typeInto(child<QComboBox>(&modal, 2663)->lineEdit(), QStringLiteral("Kessel"));
                                    auto* level1 = child<QComboBox>(&modal, 2608);
                                    level1->setFocus();
                                    while (level1->currentIndex() < 1)
                                        QTest::keyClick(level1, Qt::Key_Down);
                                    QTest::mouseClick(child<QPushButton>(&modal, 6), Qt::LeftButton);
                                    modal.grab().save(QStringLiteral(TARLON_FRAME_SHOTS "/bus-path-de.png"));
                                    QTest::mouseClick(child<QPushButton>(&modal, 2997), Qt::LeftButton);
                                    QTest::mouseClick(child<QPushButton>(&modal, 1), Qt::LeftButton);
                                    return true;
                                },
        [&](QWidget& files) {
            EXPECT_EQ(files.objectName(), QStringLiteral("226"));
            EXPECT_EQ(child<QLineEdit>(&files, 3003)->text(), QStringLiteral("KESSELAP.INI"));
            files.grab().save(QStringLiteral(TARLON_FRAME_SHOTS "/project-files-de.png"));
            QTest::mouseClick(child<QPushButton>(&files, 1), Qt::LeftButton);
            return true;
        } });
    test::Person menus(*s.frame);
    ASSERT_TRUE(menus.choose({ "Extras", "Busanschaltung..." })) << menus.missing.toStdString();
    EXPECT_TRUE(person.done());
    EXPECT_EQ(theSettings.busPathSelect, 1);
    EXPECT_EQ(theSettings.pathFile, file);
    EXPECT_EQ(theSettings.pathName, "Kessel");
    EXPECT_EQ(theSettings.busPaths[0].type, 0x0004);
    const auto image = buspath::readPathFile(file, nullptr);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->records.size(), 1u);
    EXPECT_EQ(connection::recordName(image->records[0]), "Kessel");
    EXPECT_TRUE(shownTexts.empty()) << shownTexts.front();
}

// The interface of the program (15516) chosen through the menu bar: dialog
// 230 with the path file the settings name, its paths listed and the chosen
// one's hops shown level by level.
TEST(ProgramInterface, TheMenuShowsThePathFileAndItsChosenPath)
{
    StartedApp s(false);
    ASSERT_TRUE(s.started);
    auto answerer = recordBoxes();
    test::TempDir dir;
    const std::string file = (dir / "KESSELAP.INI").string();
    for (const auto& [name, type] : { std::pair { "Presse", 4 }, std::pair { "Ofen ueber H1", 38 } }) {
        buspath::SaveRequest q;
        q.path = file;
        q.name = name;
        q.typeCode = uint8_t(type);
        q.texts.a[1] = "08.00.06.01.02.03";
        q.texts.b[1] = "OFEN0001";
        ASSERT_TRUE(buspath::SaveRecord(q).written);
    }
    theSettings.busPathSelect = 1;
    theSettings.pathFile = file;
    theSettings.pathName = "ofen";
    ModalAnswers answers({ { QStringLiteral("230"), [&](QWidget* modal) {
                               auto* names = child<QComboBox>(modal, 2663);
                               EXPECT_EQ(names->count(), 2);
                               EXPECT_EQ(names->currentText(), QStringLiteral("Ofen ueber H1"));
                               EXPECT_EQ(child<QLineEdit>(modal, 2664)->text().toStdString(), file);
                               EXPECT_EQ(child<QComboBox>(modal, 2608)->currentIndex(), 1);
                               EXPECT_EQ(child<QComboBox>(modal, 2609)->currentIndex(), 1);
                               EXPECT_EQ(child<QLineEdit>(modal, 2526)->text(), QStringLiteral("OFEN0001"));
                               std::filesystem::create_directories(TARLON_FRAME_SHOTS);
                               modal->grab().save(QStringLiteral(TARLON_FRAME_SHOTS "/program-interface-de.png"));
                               clickOk(modal);
                           } } });
    test::Person person(*s.frame);
    ASSERT_TRUE(person.choose({ "Extras", "Schnittstelle des Programms..." })) << person.missing.toStdString();
    EXPECT_EQ(answers.seen, std::vector<QString> { QStringLiteral("230") });
}

// The network title dialog: without a title line only the title, at most
// 32 characters; with a numbered line the check box and the number, the
// check box changing the line at once; a number out of range is refused
// and the dialog stays.
TEST(NetworkTitle, TheDialog)
{
    StartedApp s(false);
    ASSERT_TRUE(s.started);
    auto answerer = recordBoxes();
    {
        CNetworkTitleDlg dialog;
        ModalAnswers answers({ { QStringLiteral("124"), [](QWidget* modal) {
                                   EXPECT_TRUE(child<QWidget>(modal, CNetworkTitleDlg::kHasNumber)->isHidden());
                                   EXPECT_TRUE(child<QWidget>(modal, CNetworkTitleDlg::kNumber)->isHidden());
                                   auto* title = child<QLineEdit>(modal, CNetworkTitleDlg::kTitle);
                                   title->setFocus();
                                   QTest::keyClicks(title, QString(40, QLatin1Char('x')));
                                   clickOk(modal);
                               } } });
        ASSERT_EQ(dialog.DoModal(), 1);
        EXPECT_EQ(dialog.m_title, std::string(32, 'x'));
    }
    stl::TextLine line;
    std::memset(&line, 0, sizeof line);
    line.libFlags = 0x02;
    line.libNumber[2] = 77; // number 77
    line.network = 1; // offered
    {
        CNetworkTitleDlg dialog;
        dialog.m_titleLine = &line;
        ModalAnswers answers({ { QStringLiteral("124"), [](QWidget* modal) {
                                   auto* check = child<QCheckBox>(modal, CNetworkTitleDlg::kHasNumber);
                                   auto* number = child<QLineEdit>(modal, CNetworkTitleDlg::kNumber);
                                   EXPECT_TRUE(check->isChecked());
                                   EXPECT_EQ(number->text(), QStringLiteral("77"));
                                   check->click();
                                   EXPECT_TRUE(number->isHidden());
                                   child<QAbstractButton>(modal, 2)->click();
                               } } });
        EXPECT_EQ(dialog.DoModal(), 2);
        EXPECT_EQ(line.libFlags, 0) << "cleared at once, even on Cancel";
    }
    {
        CNetworkTitleDlg dialog;
        dialog.m_titleLine = &line;
        int round = 0;
        ModalAnswers answers({ { QStringLiteral("124"), [&](QWidget* modal) {
                                   auto* check = child<QCheckBox>(modal, CNetworkTitleDlg::kHasNumber);
                                   auto* number = child<QLineEdit>(modal, CNetworkTitleDlg::kNumber);
                                   check->click();
                                   number->setText(QStringLiteral("1000000"));
                                   clickOk(modal);
                                   ++round;
                                   EXPECT_TRUE(modal->isVisible()) << "refused";
                                   number->setText(QStringLiteral("12"));
                                   clickOk(modal);
                               } } });
        ASSERT_EQ(dialog.DoModal(), 1);
        EXPECT_EQ(round, 1);
        EXPECT_EQ(dialog.m_number, 12);
        EXPECT_EQ(dialog.m_hasNumber, 1);
        EXPECT_EQ(line.libFlags, 0x02);
        ASSERT_EQ(shownTexts.size(), 1u);
        EXPECT_EQ(shownTexts[0], "Bitte geben Sie eine ganze Zahl zwischen 0 und 999999 ein.");
    }
}

// The element palette names its boxes in the words of the instruction set:
// English menus over German mnemonics show the on-delay timer "SE" as the
// German menus do (they showed the international "SD" beside German
// statements), and the international set shows "SD".
TEST(PaletteIcons, BoxNamesAreThoseOfTheInstructionSetWhateverTheMenus)
{
    tarlon::test::qtApp();
    platform::ResourcePack english;
    platform::ResourcePack german;
    ASSERT_EQ(english.load("tarloneng.dll"), platform::ResourcePack::Status::Loaded);
    ASSERT_EQ(german.load("tarlonger.dll"), platform::ResourcePack::Status::Loaded);
    const platform::ResourcePack* const set = stl::engine().instructionSetPack;
    const auto timer = [](const platform::ResourcePack* menus, const platform::ResourcePack* mnemonics) {
        const platform::ScopedResourcePack shown(menus);
        stl::engine().instructionSetPack = mnemonics;
        clearPalettePixmaps();
        // The FBD timer: a box with its name.
        return elementPixmap(18051, false, true, 28, 1.0).toImage();
    };
    const QImage germanOverGerman = timer(&german, &german);
    const QImage englishOverGerman = timer(&english, &german);
    const QImage englishOverEnglish = timer(&english, &english);
    stl::engine().instructionSetPack = set;
    clearPalettePixmaps();
    EXPECT_EQ(englishOverGerman, germanOverGerman);
    EXPECT_NE(englishOverEnglish, germanOverGerman);
    QImage sheet(28 * 3 + 8, 28, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    for (int i = 0; const QImage* image : { &germanOverGerman, &englishOverGerman, &englishOverEnglish })
        p.drawImage(QPoint(i++ * 32, 0), *image);
    p.end();
    sheet.save(QString::fromStdString(std::string(TARLON_FRAME_SHOTS) + "/palette-timer-names.png"));
}
