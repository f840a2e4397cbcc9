// Quorl32 as a person uses it, beside the main program on the one emulated
// PLC: the demo program run from the front end, start and stop from both
// sides, a run-time error in the window, the language switch and the About
// box.

#include "core/SharedPlcFixture.h"

#include "emulator/frontend/app/MainFrame.h"
#include "emulator/frontend/app/Quorl32App.h"
#include "emulator/frontend/app/core/QuorlCommands.h"
#include "emulator/frontend/sheet/Quorl32View.h"

#include "framework/CommandIds.h"
#include "framework/FileDialogs.h"
#include "framework/MessageBoxes.h"
#include "framework/Workspace.h"
#include "platform/Profile.h"
#include "support/DialogClicker.h"
#include "support/QtTestApp.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QTableView>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace tarlon::quorl::test {
namespace {

class Quorl32 : public SharedPlc
{
protected:
    void SetUp() override
    {
        tarlon::test::qtApp();
        SharedPlc::SetUp();
    }
    void TearDown() override
    {
        std::filesystem::remove_all(QuorlAppCore::settingsFile().parent_path());
        SharedPlc::TearDown();
    }
    // Dialog 106's boxes: inputs, outputs, flags, timers, counters; OK.
    static constexpr int kOutputs = 115;
    static constexpr int kFlags = 116;
    static constexpr int kOk = 1;
    static constexpr int kCancel = 2;

    // Starts the program with a new sheet of the areas ticked in dialog 106
    // (or on the sheet a file argument names) and brings its window to the
    // front.
    CMainFrame* start(CQuorl32App& app, std::vector<int> boxes = { kFlags },
        const std::vector<std::string>& arguments = {})
    {
        boxes.push_back(kOk);
        tarlon::test::DialogClicker dialog106(std::deque<std::vector<int>> { boxes });
        EXPECT_TRUE(app.InitInstance(arguments));
        EXPECT_EQ(dialog106.done(), arguments.empty()) << "dialog 106 only for a new sheet";
        CMainFrame* frame = app.mainFrame();
        if (!frame)
            return nullptr;
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
        return frame;
    }
    static QString pane(CMainFrame* frame, const char* name)
    {
        auto* label = frame->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }
    static bool waitFor(const std::function<bool()>& condition, int ms = 3000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > ms)
                return false;
            QTest::qWait(10);
        }
        return true;
    }
    static bool checked(CMainFrame* frame, int id)
    {
        frame->workspace().updateCommandStates();
        QAction* action = frame->workspace().router().action(id);
        return action && action->isChecked();
    }
    // The text of a cell of the sheet's list as the window shows it.
    static QString cell(CMainFrame* frame, int row, int column)
    {
        auto* view = dynamic_cast<CQuorl32View*>(frame->view());
        if (!view)
            return QString();
        QAbstractItemModel* model = view->findChild<QTableView*>()->model();
        return model->data(model->index(row, column)).toString().trimmed();
    }
    uint8_t outputByte(int n)
    {
        uint8_t b = 0;
        EXPECT_EQ(q().QuorlRdB(q().QuorlGetCPU(), 'A', n, &b), 1);
        return b;
    }
};

TEST_F(Quorl32, RunsTheDemoProgramOfTheMainProgramsPlcFromItsRunLoop)
{
    // The main program opened the emulated PLC with the demo's image.
    std::filesystem::copy_file(std::filesystem::path(TARLON_DEMO_BUILT) / "S5PROG.BIN", data / "S5PROG.BIN");
    connectProgrammingDevice();

    // A new sheet of the outputs and the flags.
    CQuorl32App app;
    CMainFrame* frame = start(app, { kOutputs, kFlags });
    ASSERT_TRUE(frame);
    EXPECT_EQ(cell(frame, 4, 0), QStringLiteral("AB 4"));
    EXPECT_EQ(cell(frame, 32, 0), QStringLiteral("MB 0"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Unbenannt1 - Quorl"));
    EXPECT_EQ(frame->runControl().clients(), kQuorlClientFrontEnd | kQuorlClientProgrammingDevice);
    EXPECT_EQ(pane(frame, "PgPane"), QStringLiteral("PG angeschlossen"));
    EXPECT_EQ(frame->menuBar()->actions().at(1)->text(), QStringLiteral("&Simulator"));
    frame->workspace().updateCommandStates();
    EXPECT_FALSE(frame->workspace().router().action(framework::command::kFilePrint)->isEnabled())
        << "the frame prints nothing";

    // F5: the run loop runs the demo; with no input set the automatic mode
    // is on and the belt (A 4.0) runs.
    QTest::keyClick(frame, Qt::Key_F5);
    EXPECT_TRUE(frame->runControl().running());
    EXPECT_TRUE(waitFor([&] { return (outputByte(4) & 1) != 0; })) << "belt A 4.0";
    EXPECT_TRUE(checked(frame, command::kSimulatorRun));
    EXPECT_TRUE(waitFor([&] { return pane(frame, "LoopPane") == QStringLiteral("Simulator läuft"); }));
    EXPECT_EQ(pane(frame, "PlcPane"), QStringLiteral("AG: RUN"));
    // The loop's refresh reaches the sheet: AB 4 shows the belt's bit.
    EXPECT_TRUE(waitFor([&] { return cell(frame, 4, 3).endsWith(QLatin1Char('1')); }))
        << cell(frame, 4, 3).toStdString();
    QTest::qWait(300);
    if (const char* folder = std::getenv("TARLON_SCREENSHOTS"))
        frame->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/quorl32-demo.png"));

    // The main program stops the PLC: the window shows it.
    ASSERT_EQ(pg().S5AGStop(&ag), 1);
    EXPECT_TRUE(waitFor([&] { return pane(frame, "PlcPane") == QStringLiteral("AG: STOP"); }));
    EXPECT_TRUE(checked(frame, command::kPlcStop));
    // The window starts it again: the main program sees RUN.
    frame->workspace().router().execute(command::kPlcRun);
    EXPECT_FALSE(plcStoppedForProgrammingDevice());

    // F5 again ends the loop.
    QTest::keyClick(frame, Qt::Key_F5);
    EXPECT_TRUE(waitFor([&] { return !frame->runControl().running(); }));
    EXPECT_TRUE(checked(frame, command::kSimulatorStop));
    frame->close();
    app.ExitInstance(0);
    EXPECT_EQ(q().QuorlGetConnection(q().QuorlGetCPU()), kQuorlClientProgrammingDevice)
        << "the front end leaves, the engine stays open for the main program";
}

TEST_F(Quorl32, ShowsTheEnginesRunTimeErrorInItsWindow)
{
    connectProgrammingDevice();
    CQuorl32App app;
    CMainFrame* frame = start(app);
    ASSERT_TRUE(frame);
    // The main program loads an OB 1 with an instruction word the CPU does
    // not know; the PLC stands still until the front end runs it.
    ASSERT_TRUE(writeBlock(kOB, 1, { mc5::kNoInstruction, mc5::BE }));
    // F10: one cycle, which meets the bad instruction.
    QTest::keyClick(frame, Qt::Key_F10);
    QMessageBox* box = nullptr;
    EXPECT_TRUE(waitFor([&] { return (box = frame->findChild<QMessageBox*>(QStringLiteral("EngineMessage"))); }));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Quorl Fehlermeldung"));
    EXPECT_EQ(box->text(), QStringLiteral("BST : OB   1   CMD : 1A00\nERR : unbekannter Befehl\n"));
    EXPECT_FALSE(box->isModal()) << "the box does not hold the window";
    ASSERT_EQ(frame->engineMessages().size(), 1u);
    EXPECT_TRUE(waitFor([&] { return pane(frame, "PlcPane") == QStringLiteral("AG: STOP"); }));
    if (const char* folder = std::getenv("TARLON_SCREENSHOTS"))
        box->grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/quorl32-error.png"));
    box->close();
    frame->close();
    app.ExitInstance(0);
}

TEST_F(Quorl32, LanguageSwitchTellsTheEngineAtOnceAndTheMenusAtTheNextStart)
{
    std::vector<std::string> asked;
    framework::ScopedMessageBoxAnswerer answerer([&](const framework::MessageBoxRequest& request) {
        asked.push_back(request.text);
        return framework::answer::kOk;
    });
    {
        CQuorl32App app;
        CMainFrame* frame = start(app);
        ASSERT_TRUE(frame);
        EXPECT_TRUE(frame->workspace().router().execute(command::kLanguageEnglish));
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked[0], "Starten Sie das Programm neu damit diese Einstellung g\xFCltig wird");
        EXPECT_EQ(q().QuorlSetLanguage(-1), 1);
        EXPECT_EQ(frame->menuBar()->actions().at(0)->text(), QStringLiteral("&Datei")) << "until the next start";
        frame->close();
        app.ExitInstance(0);
    }
    EXPECT_EQ(platform::profileInt(QuorlAppCore::settingsFile(), "Settings", "Language", -1), 1);
    CQuorl32App next;
    CMainFrame* frame = start(next);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->menuBar()->actions().at(0)->text(), QStringLiteral("&File"));
    EXPECT_TRUE(checked(frame, command::kLanguageEnglish));
    frame->close();
    next.ExitInstance(0);
}

TEST_F(Quorl32, ASheetSavedAsSimFileOpensFromTheCommandLineWithoutDialog106)
{
    const std::string path = (data / "belt.sim").string();
    {
        CQuorl32App app;
        CMainFrame* frame = start(app, { kOutputs });
        ASSERT_TRUE(frame);
        framework::ScopedFileDialogAnswerer files([&](const framework::FileDialogRequest& request) {
            EXPECT_TRUE(request.saving);
            EXPECT_EQ(request.defaultExtension, "sim");
            return std::optional<std::string>(path);
        });
        EXPECT_TRUE(frame->workspace().router().execute(framework::command::kFileSave));
        EXPECT_EQ(frame->windowTitle(), QStringLiteral("belt.sim - Quorl"));
        frame->close();
        app.ExitInstance(0);
    }
    const std::string bytes = tarlon::test::readFile(path);
    ASSERT_EQ(bytes.size(), 8706u);
    EXPECT_EQ(bytes.substr(8704), std::string("\x00\x01", 2)) << "256 rows in use";

    CQuorl32App app;
    CMainFrame* frame = start(app, {}, { path });
    ASSERT_TRUE(frame);
    EXPECT_EQ(cell(frame, 0, 0), QStringLiteral("AB 0"));
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("belt.sim - Quorl"));
    ASSERT_FALSE(app.core().recentFiles().empty());
    EXPECT_EQ(app.core().recentFiles().front(), path);
    // Saved again unchanged, the file stays byte for byte.
    EXPECT_TRUE(frame->workspace().router().execute(framework::command::kFileSave));
    EXPECT_EQ(tarlon::test::readFile(path), bytes);
    frame->close();
    app.ExitInstance(0);
}

TEST_F(Quorl32, TheSheetFollowsTheMainProgramsWritesWhileTheLoopStandsStill)
{
    connectProgrammingDevice();
    CQuorl32App app;
    CMainFrame* frame = start(app, { kFlags });
    ASSERT_TRUE(frame);
    uint16_t word = 0x12AB;
    ASSERT_EQ(pg().S5WrMW(&ag, 0, 1, &word), 1);
    EXPECT_TRUE(waitFor([&] { return cell(frame, 0, 2) == QStringLiteral("12"); })) << cell(frame, 0, 2).toStdString();
    EXPECT_EQ(cell(frame, 1, 2), QStringLiteral("AB"));
    frame->close();
    app.ExitInstance(0);
}

TEST_F(Quorl32, CancellingTheFirstSheetEndsTheStartWithoutAWindow)
{
    CQuorl32App app;
    tarlon::test::DialogClicker dialog106(std::deque<std::vector<int>> { { kCancel } });
    EXPECT_FALSE(app.InitInstance({}));
    EXPECT_TRUE(dialog106.done());
    EXPECT_EQ(app.mainFrame(), nullptr);
    app.ExitInstance(1);
}

TEST_F(Quorl32, AboutBoxNamesTheProgramAndClosesWithOk)
{
    CQuorl32App app;
    CMainFrame* frame = start(app);
    ASSERT_TRUE(frame);
    QString shown;
    tarlon::test::DialogClicker clicker(std::deque<std::vector<int>> { { 1 } });
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget())
            if (auto* label = modal->findChild<QLabel*>(QStringLiteral("1000")))
                shown = label->text();
    });
    EXPECT_TRUE(frame->workspace().router().execute(framework::command::kAppAbout));
    EXPECT_TRUE(clicker.done());
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Quorl32"))) << shown.toStdString();
    frame->close();
    app.ExitInstance(0);
}

} // namespace
} // namespace tarlon::quorl::test
