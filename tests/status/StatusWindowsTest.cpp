// The status table and chart windows driven as a user does: typing rows
// into the grid, a status run against the scripted PLC that repaints the
// values, a force with its indicator, a table that does not close while
// it runs, and the logger's chart fed at every sample. Screenshots of the
// windows go to the test's folder.

#include "StatusTestSupport.h"

#include "blocks/Block.h"
#include "blocks/BlockTypes.h"
#include "document/CS5Doc.h"
#include "framework/CommandIds.h"
#include "framework/FrozenColumnsView.h"
#include "framework/FunctionKeys.h"
#include "status/StatusBlock.h"
#include "framework/MessageBoxes.h"
#include "framework/Workspace.h"
#include "status/ChartView.h"
#include "status/StatusCommands.h"
#include "status/StatusView.h"
#include "status/StatusWindows.h"
#include "settings/ProfileSettings.h"
#include "support/DialogClicker.h"
#include "support/Person.h"
#include "support/FileDialogAnswer.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"
#include "support/fakeplc/FakeAppContext.h"
#include "support/fakeplc/FakePlc.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace tarlon::status::test {
namespace {

using tarlon::test::FakePlc;
using Area = FakePlc::Area;

struct StatusWindowsTest : testing::Test
{
    StatusWindowsTest()
    {
        plc.bind(app.driver());
        app.s7Mode = false;
        window.setCentralWidget(area);
        workspace = std::make_unique<framework::Workspace>(&window, area);
        windows = std::make_unique<StatusWindows>(*workspace, host);
        window.resize(1000, 640);
        window.show();
    }
    ~StatusWindowsTest() override
    {
        windows.reset();
        workspace.reset();
    }
    // Types a text into the current cell and leaves it with Tab.
    void type(StatusView& view, const char* text)
    {
        QTableView& grid = view.grid();
        grid.setFocus();
        // Editors that closed go first.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        grid.edit(grid.currentIndex());
        auto* edit = grid.viewport()->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
        QApplication::processEvents();
    }
    void screenshot(QWidget& w, const char* name)
    {
        const QString file = QString::fromStdString((dir.path() / name).string());
        EXPECT_TRUE(w.grab().save(file));
        if (const char* keep = std::getenv("TARLON_SCREENSHOTS"))
            w.grab().save(QString(keep) + "/" + name);
    }

    QApplication& qt = tarlon::test::qtApp();
    PackScope pack;
    FakePlc plc;
    tarlon::test::FakeAppContext app { &plc };
    TestHost host;
    tarlon::test::TempDir dir;
    QMainWindow window;
    QMdiArea* area = new QMdiArea;
    std::unique_ptr<framework::Workspace> workspace;
    std::unique_ptr<StatusWindows> windows;
};

TEST_F(StatusWindowsTest, RowsTypedIntoTheGridAreWatchedInThePlc)
{
    StatusView* view = windows->OpenTable(kind::kLogger, "Datenlogger-Tabelle");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->model().rowCount(), 1);
    EXPECT_EQ(view->model().headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Operand");
    // Operand, format, value and comment of two rows; Tab in the comment
    // of the last row appends the next.
    type(*view, "mw 10");
    type(*view, "KF");
    type(*view, "");
    type(*view, "Drehzahl");
    type(*view, "EB 3");
    type(*view, "KM");
    ASSERT_EQ(view->model().rowCount(), 2);
    EXPECT_EQ(view->model().index(0, 1).data().toString(), "MW  10");
    EXPECT_EQ(view->model().index(0, 4).data().toString().trimmed(), "Drehzahl");
    EXPECT_EQ(view->model().index(1, 2).data().toString(), "KM");

    plc.area(Area::Flags)[10] = 0x01;
    plc.area(Area::Flags)[11] = 0x2C;
    plc.area(Area::Inputs)[3] = 0xA5;
    workspace->router().execute(command::kStartStatus);
    ASSERT_TRUE(view->run().IsStatusRunning());
    EXPECT_FALSE(workspace->router().state(command::kStartStatus).enabled);
    EXPECT_TRUE(workspace->router().state(command::kStopStatus).enabled);
    view->CycleOnce();
    EXPECT_EQ(view->model().index(0, 3).data().toString(), "+00300");
    EXPECT_EQ(view->model().index(1, 3).data().toString(), "10100101");
    screenshot(window, "status-table.png");

    // A table whose status runs does not close; the run stops.
    int asked = 0;
    framework::ScopedMessageBoxAnswerer answers([&](const framework::MessageBoxRequest&) {
        ++asked;
        return framework::answer::kOk;
    });
    auto* frame = qobject_cast<QMdiSubWindow*>(view->parentWidget());
    ASSERT_NE(frame, nullptr);
    frame->close();
    EXPECT_EQ(windows->tables().size(), 1u);
    EXPECT_EQ(app.asked(int32_t(msg::kCloseWhileRunning)), 1);
    EXPECT_FALSE(view->run().IsStatusRunning());
    view->CycleOnce();
    EXPECT_EQ(plc.callCount("S5StatusExit"), 1);
    EXPECT_FALSE(app.IsBusy());
    frame->close();
    QApplication::processEvents();
    EXPECT_TRUE(windows->tables().empty());
}

TEST_F(StatusWindowsTest, AHeldForceShowsItsIndicatorUntilTheWindowCloses)
{
    StatusView* view = windows->OpenTable(kind::kForce, "Steuer-/Forcetabelle");
    ASSERT_NE(view, nullptr);
    type(*view, "AW 4");
    type(*view, "KH");
    type(*view, "1234");
    EXPECT_FALSE(workspace->router().state(command::kStartStatus).enabled) << "a force table has no status run";
    workspace->router().execute(command::kForce);
    EXPECT_TRUE(view->run().IsForceHeld());
    EXPECT_TRUE(view->forceIndicator().isVisible());
    EXPECT_EQ(plc.forcedOutputs().size(), 2u);
    screenshot(window, "force-table.png");
    workspace->CloseDocument(&view->doc());
    EXPECT_TRUE(plc.forcedOutputs().empty()) << "closing the window ends the force";
    EXPECT_EQ(host.statusRunning, 0);
}

TEST_F(StatusWindowsTest, TheLoggerFeedsItsChartAndClosingTheChartStopsTheRun)
{
    StatusView* view = windows->OpenTable(kind::kLogger, "Datenlogger-Tabelle");
    ASSERT_NE(view, nullptr);
    StatusTable& table = view->table();
    table.rows.clear();
    addRows(table, { { "MW 10", "KF" }, { "M 0.0", "KM" }, { "MB 3", "KH" } });
    // The channels are set up: no row waits for the setup dialog.
    for (auto& row : table.rows)
        row->changed = 0;
    LoggerSettings& s = view->run().settings();
    s.toFile = 0;
    s.intervalIndex = 0;
    s.chartScrollCount = 6;
    s.channels[0] = { "MW 10", "Treppen", "Rot", "100", "1000", "-1000" };
    s.channels[1] = { "M 0.0", "Balken", "Blau", "1", "1", "0" };
    s.channels[2] = { "MB 3", "Punkte", "Dunkelgr\xFCn", "16", "255", "0" };
    view->run().logger().loggerOn = 1;
    view->model().reset();
    workspace->router().execute(command::kStartStatus);
    ASSERT_TRUE(view->run().IsStatusRunning());
    for (int i = 0; i < 60; ++i) {
        const int v = int(800 * std::sin(i / 6.0));
        plc.area(Area::Flags)[10] = uint8_t(uint16_t(v) >> 8);
        plc.area(Area::Flags)[11] = uint8_t(v);
        plc.area(Area::Flags)[0] = (i / 7) % 2;
        plc.area(Area::Flags)[3] = uint8_t(i * 4);
        view->CycleOnce();
    }
    ChartView* chart = view->chartView();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->model().config.channelCount, 3);
    EXPECT_GT(chart->model().config.writePosition, 0);
    chart->resize(640, 320);
    screenshot(*chart, "logger-chart.png");

    // The chart's close stops the run of its table.
    workspace->CloseDocument(chart->GetDocument());
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_FALSE(view->run().IsStatusRunning());
    view->CycleOnce();
    EXPECT_FALSE(app.IsBusy());
}

TEST_F(StatusWindowsTest, ATableBoundToABlockShowsTwentyRowsAndSavesIntoIt)
{
    CS5Doc program;
    BlockKey key;
    key.type = BlockType::Further;
    key.number = 1;
    key.length = uint16_t(kStatusBlockSize);
    std::snprintf(key.name, sizeof key.name, "ST 1");
    program.GetOrCreateBlock(key)->SetData(NewStatusBlock(), key);
    StatusView* view = windows->OpenTable(kind::kLogger, "Datenlogger-Tabelle - ST 1", &program, &key);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->model().rowCount(), 20);
    EXPECT_EQ(view->model().columnCount(), 6);
    type(*view, "MW 4");
    type(*view, "KF");
    workspace->router().execute(framework::command::kFileSave);
    const std::span<uint8_t> data = *program.FindBlock(key)->GetData(false);
    EXPECT_EQ(data[kBlockHeader], 54) << "the flag word went into the first entry";
    EXPECT_EQ(data[kBlockHeader + 4], 5);
    EXPECT_EQ(host.programSaves, 1);
    screenshot(window, "bound-table.png");
}

TEST_F(StatusWindowsTest, ChosenNamesTakeTheProgramsStandardExtensions)
{
    windows->projectFileName = [](const std::string& path, char kind) {
        return path + (kind == '0' ? ".BLT" : kind == '6' ? ".DLG" : "");
    };
    StatusView* view = windows->OpenTable(kind::kLogger, "Datenlogger-Tabelle");
    ASSERT_NE(view, nullptr);
    view->run().settings().intervalIndex = 7;
    const std::filesystem::path base = dir.path() / "ANLAGE";
    view->OnExportSettings(base);
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "ANLAGE.DLG"));
    view->run().settings().intervalIndex = 2;
    view->OnImportSettings(base);
    EXPECT_EQ(view->run().settings().intervalIndex, 7);

    StatusTable saved;
    addRows(saved, { { "MW 8" } });
    std::string error;
    ASSERT_TRUE(saved.Save(dir.path() / "ANLAGE.BLT", error));
    view->OnOpenTable(base);
    ASSERT_EQ(view->model().rowCount(), 1);
    EXPECT_EQ(view->model().index(0, 1).data().toString(), "MW   8");
    EXPECT_EQ(view->document()->GetTitle(), "Statustabelle - ANLAGE.BLT");

    // File, Open: Qt's file dialog lists the table under the pack's type,
    // and the table picked there opens (its name kept as chosen).
    windows->projectFileName = {};
    addRows(saved, { { "MW 10" } });
    ASSERT_TRUE(saved.Save(dir.path() / "ANLAGE.BLT", error));
    tarlon::test::FileDialogSeen seen;
    {
        tarlon::test::DialogClicker files(
            { tarlon::test::answerFileDialog(dir.path() / "ANLAGE.BLT", tarlon::test::FileDialogWay::PickInList, &seen) });
        workspace->router().execute(framework::command::kFileOpen);
    }
    EXPECT_TRUE(seen.listed.contains(QStringLiteral("ANLAGE.BLT"))) << seen.listed.join(' ').toStdString();
    EXPECT_EQ(seen.type, QStringLiteral("Statustabellen (*.BLT)"));
    EXPECT_EQ(view->model().rowCount(), 2);
}

// A shown bar whose levels 5 and 52 hold the table's keys: F6 the table's
// own action, F8 a switch to level 4.
struct Bar : framework::FunctionKeyBar
{
    int level = 5;
    framework::FKeyEntry own { 1, -1, 0, {} };
    framework::FKeyEntry toLevel4 { 1, 4, 0, {} };
    framework::FKeyEntry none {};
    bool IsFKeyBarVisible() const override { return true; }
    int GetFKeyLevel() const override { return level; }
    void SetFKeyLevel(int l) override { level = l; }
    const framework::FKeyEntry& entry(int, int key) const override
    {
        return key == 5 ? own : key == 7 ? toLevel4 : none;
    }
    bool IsFKeyEnabled(int) const override { return true; }
    bool IsStatusRunning() const override { return false; }
    uint8_t GetFKeyState(int, int) const override { return 1; }
    void EnableFKeyLevel(int, int) override { }
    void SetCommandState(int, int, int) override { }
    void ShowKeyHelp() override { }
    void SwallowHelpRequest() override { }
    void PostFrameCommand(int) override { }
};

// The logger's setup the way a person goes through it: Datenlogger >
// Einstellungen..., the file output ticked (its path field shows), an
// interval of its own (its field shows; a letter is refused, the digits
// typed over the old value), the chart output ticked; OK brings the channel
// dialog, where the first label is typed over; OK keeps both and clears
// the rows' changed marks. Cancel switches the logger off and keeps the
// settings as they were.
TEST_F(StatusWindowsTest, LoggerSetupDialogsThroughTheMenu)
{
    StatusView* view = windows->OpenTable(kind::kLogger, "Datenlogger-Tabelle");
    ASSERT_NE(view, nullptr);
    StatusTable& table = view->table();
    table.rows.clear();
    addRows(table, { { "MW 10", "KF" }, { "M 0.0", "KM" } });
    view->model().reset();
    LoggerSettings& s = view->run().settings();
    s.toFile = 0;
    s.toChart = 0;
    s.intervalIndex = 0;
    s.customIntervalMs = 0;
    const int inputMode = shell::theSettings.inputMode;
    shell::theSettings.inputMode = 0;
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    tarlon::test::Person person(window);
    using tarlon::test::clickButton;
    tarlon::test::DialogClicker answers({
        [&](QWidget& d) {
            auto* path = d.findChild<QLineEdit*>(QStringLiteral("1466"));
            auto* custom = d.findChild<QLineEdit*>(QStringLiteral("1829"));
            EXPECT_TRUE(path && custom && !path->isVisible() && !custom->isVisible());
            clickButton(d.findChild<QCheckBox*>(QStringLiteral("1833")));
            EXPECT_TRUE(path && path->isVisible());
            // Typed over the default name from its start.
            QTest::mouseClick(path, Qt::LeftButton);
            QTest::keyClick(path, Qt::Key_Home);
            QTest::keyClicks(path, QStringLiteral("/tmp/anlage.log"));
            clickButton(d.findChild<QRadioButton*>(QStringLiteral("1828")));
            EXPECT_TRUE(custom && custom->isVisible());
            QTest::mouseClick(custom, Qt::LeftButton);
            QTest::keyClick(custom, Qt::Key_Home);
            QTest::keyClicks(custom, QStringLiteral("x250"));
            clickButton(d.findChild<QCheckBox*>(QStringLiteral("1817")));
            screenshot(d, "logger-settings.png");
            return clickButton(d.findChild<QAbstractButton*>(QStringLiteral("1")));
        },
        [&](QWidget& d) {
            auto* label = d.findChild<QLineEdit*>(QStringLiteral("1034"));
            EXPECT_NE(label, nullptr);
            if (label) {
                QTest::mouseClick(label, Qt::LeftButton);
                QTest::keyClick(label, Qt::Key_Home);
                QTest::keyClicks(label, QStringLiteral("Druckluft"));
            }
            screenshot(d, "logger-channels.png");
            return clickButton(d.findChild<QAbstractButton*>(QStringLiteral("1")));
        },
    });
    ASSERT_TRUE(person.choose({ "Datenlogger", "Einstellungen..." })) << person.missing.toStdString();
    ASSERT_TRUE(tarlon::test::waitUntil([&] { return answers.done(); }));
    EXPECT_EQ(s.toFile, 1);
    EXPECT_EQ(s.logFilePath, "/tmp/anlage.log");
    EXPECT_EQ(s.intervalIndex, 10);
    EXPECT_EQ(s.customIntervalMs, 250);
    EXPECT_EQ(s.toChart, 1);
    EXPECT_EQ(s.channels[0].label, "Druckluft");
    for (const auto& row : table.rows)
        EXPECT_EQ(row->changed, 0);

    view->run().logger().loggerOn = 1;
    const LoggerSettings before = s;
    tarlon::test::DialogClicker cancel({ [&](QWidget& d) {
        clickButton(d.findChild<QCheckBox*>(QStringLiteral("1833")));
        return clickButton(d.findChild<QAbstractButton*>(QStringLiteral("2")));
    } });
    ASSERT_TRUE(person.choose({ "Datenlogger", "Einstellungen..." })) << person.missing.toStdString();
    ASSERT_TRUE(tarlon::test::waitUntil([&] { return cancel.done(); }));
    EXPECT_EQ(view->run().logger().loggerOn, 0);
    EXPECT_EQ(s.toFile, before.toFile);
    EXPECT_EQ(s.logFilePath, before.logFilePath);
    shell::theSettings.inputMode = inputMode;
}

TEST_F(StatusWindowsTest, FunctionKeysForceAndCloseTheTable)
{
    Bar bar;
    framework::ScopedFunctionKeyBar installed(&bar);
    StatusView* view = windows->OpenTable(kind::kForce, "Steuer-/Forcetabelle");
    ASSERT_NE(view, nullptr);
    type(*view, "AB 2");
    type(*view, "KH");
    type(*view, "7F");
    // F6 at level 5 of a force table forces, and the bar goes to level 52.
    workspace->router().execute(framework::command::kFunctionKeyFirst + 5);
    QApplication::processEvents();
    EXPECT_TRUE(view->run().IsForceHeld());
    EXPECT_EQ(bar.level, 52);
    EXPECT_EQ(plc.area(Area::Outputs)[2], 0x7F);
    // F8 at level 5 closes the window, which ends the force.
    bar.level = 5;
    workspace->router().execute(framework::command::kFunctionKeyFirst + 7);
    QApplication::processEvents();
    EXPECT_TRUE(windows->tables().empty());
    EXPECT_TRUE(plc.forcedOutputs().empty());
    EXPECT_EQ(bar.level, 4);
}

} // namespace
} // namespace tarlon::status::test

namespace tarlon::status::test {
namespace {

// Typed characters went into other cells than the one clicked. Now a
// click puts the caret into the cell under the pointer and what is typed
// next lands there, row after row.
TEST_F(StatusWindowsTest, TypingGoesIntoTheClickedCell)
{
    StatusView* view = windows->OpenTable(kind::kLogger, "Datenlogger-Tabelle");
    ASSERT_NE(view, nullptr);
    QTableView& grid = view->grid();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto clickCell = [&](int row, int column) {
        const QRect cell = grid.visualRect(view->model().index(row, column));
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
    };
    // Each key goes where the keyboard's focus is at that moment.
    auto typeText = [&](const char* text) {
        for (const char* c = text; *c; ++c) {
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            QTest::keyClick(QApplication::focusWidget(), *c);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
    };
    clickCell(0, 1);
    typeText("A 5.1");
    EXPECT_EQ(view->model().index(0, 1).data().toString(), "A    5.1");
    // The comment cell of the first row, clicked after the Return moved on.
    clickCell(0, 4);
    typeText("Leuchte");
    EXPECT_EQ(view->model().index(0, 4).data().toString().trimmed(), "Leuchte");
    EXPECT_EQ(view->model().index(0, 1).data().toString(), "A    5.1");
    screenshot(window, "status-table-a51.png");
}

// The changed mark stays at the left edge when a narrow table is scrolled
// sideways; a click on it makes its cell current where it is drawn, and the
// Right key goes on to the operand, which scrolls back into view beside the
// mark and opens its editor there.
TEST_F(StatusWindowsTest, TheChangedMarkStaysInViewWhenTheGridScrollsSideways)
{
    StatusView* view = windows->OpenTable(kind::kLogger, "Datenlogger-Tabelle");
    ASSERT_NE(view, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(view->parentWidget());
    ASSERT_NE(frame, nullptr);
    frame->showNormal();
    frame->resize(300, 260);
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    type(*view, "mw 10");
    type(*view, "KF");
    type(*view, "");
    type(*view, "Drehzahl");
    ASSERT_EQ(view->model().rowCount(), 2);
    auto& grid = dynamic_cast<framework::FrozenColumnsView&>(view->grid());
    QTableView& frozen = grid.frozenStrip();
    const QModelIndex mark = view->model().index(0, 0);
    ASSERT_EQ(mark.data().toString(), "*");
    ASSERT_TRUE(frozen.isVisible());
    EXPECT_EQ(frozen.width(), grid.columnWidth(0));
    const QRect strip(grid.viewport()->pos(), QSize(frozen.width(), grid.viewport()->height()));
    const QImage before = grid.grab(strip).toImage();

    QScrollBar& across = *grid.horizontalScrollBar();
    ASSERT_TRUE(tarlon::test::Person::clickScrollArrowToEnd(across));
    EXPECT_LT(grid.visualRect(mark).right(), 0) << "the grid's own mark column went out at the left";
    EXPECT_EQ(frozen.visualRect(mark).topLeft(), QPoint(0, 0));
    EXPECT_EQ(grid.indexAt(frozen.visualRect(mark).center()), mark);
    EXPECT_EQ(grid.grab(strip).toImage(), before) << "the mark column is drawn at the left as before";
    screenshot(window, "status-table-scrolled.png");

    const QModelIndex secondMark = view->model().index(1, 0);
    const int scrolled = across.value();
    EXPECT_EQ(tarlon::test::Person::clickShown(*grid.viewport(), frozen.visualRect(secondMark).center()),
        frozen.viewport());
    EXPECT_EQ(grid.currentIndex(), secondMark);
    EXPECT_EQ(across.value(), scrolled) << "a frozen cell needs no scrolling";
    EXPECT_EQ(QApplication::focusWidget(), &grid) << "the mark is static text: no editor";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    const QModelIndex operand = view->model().index(1, 1);
    ASSERT_EQ(grid.currentIndex(), operand);
    EXPECT_GE(grid.visualRect(operand).left(), frozen.width()) << "the operand is not under the mark column";
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->parentWidget(), grid.viewport());
    EXPECT_GE(edit->geometry().left(), frozen.width());
    for (const char c : std::string("EB 3"))
        QTest::keyClick(QApplication::focusWidget(), c);
    screenshot(window, "status-table-operand-beside-mark.png");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(operand.data().toString().simplified(), "EB 3");
    EXPECT_EQ(secondMark.data().toString(), "*");
}

} // namespace
} // namespace tarlon::status::test
