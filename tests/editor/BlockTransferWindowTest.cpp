// Blocks into the emulated PLC as a person sends them: the block directory's
// Block, Copy to, Emulated PLC copies the block of the current row, asks in
// a sentence before it overwrites, says what it copied, and the PLC's open
// directory and block editor show the new block; the editor sends its own
// block with File, Transfer to the PLC.
//
// These broke: the emulated PLC was refused with "not found: DornakE.DLL
// and QUORLDLL32.DLL" (no driver binding for the directory's transfers),
// the block that opening had marked went instead of the current one, the
// question was a bare "PB 1", nothing was confirmed, the PLC's windows kept
// the old code, and the editor had no entry for its transfer.

#include "EditorFixture.h"
#include "EditorWindowFixture.h"

#include "blocks/BlockNames.h"
#include "directory/DirectoryView.h"
#include "program/ProgramDoc.h"
#include "editor/StlEditorView.h"
#include "framework/FileDialogs.h"
#include "framework/MessageBoxes.h"
#include "framework/Workspace.h"
#include "shell/MainFrame.h"
#include "shell/TarlonApp.h"
#include "shell/frame/ProgressPane.h"
#include "support/Person.h"
#include "support/TestEnvironment.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace tarlon;
using namespace tarlon::editor;
using namespace tarlon::editor::test;

namespace {

// PB 1: U E 1.0, = A 5.0, BE.
std::vector<uint8_t> pb1Code()
{
    return { 0xC0, 0x01, 0xD8, 0x85, 0x65, 0x00 };
}

QMdiSubWindow* frameOf(QWidget* view)
{
    for (QWidget* w = view; w; w = w->parentWidget())
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w))
            return frame;
    return nullptr;
}

// The directory window of a program (the emulated PLC's: "SIMUL").
directory::DirectoryView* directoryOf(framework::Workspace& ws, bool plc)
{
    for (framework::ChildFrame* frame : ws.frames()) {
        auto* view = dynamic_cast<directory::DirectoryView*>(frame->view());
        if (view && view->program().program().IsOnline() == plc)
            return view;
    }
    return nullptr;
}

// The editor window of a block of the PLC or of the file.
StlEditorView* editorOf(framework::Workspace& ws, uint8_t type, uint16_t number, bool plc)
{
    for (framework::ChildFrame* frame : ws.frames()) {
        auto* view = dynamic_cast<StlEditorView*>(frame->view());
        if (!view)
            continue;
        const shell::EditorKey& key = view->txtDoc().GetEditorKey();
        if (key.block.type == type && key.block.number == number && key.document
            && key.document->IsOnline() == plc)
            return view;
    }
    return nullptr;
}

QMdiSubWindow* frameOf(QWidget* view);

// Brings the directory forward by its caption and puts the current row on a
// block with the arrow keys, as a person does.
void goToRow(directory::DirectoryView& view, uint8_t type, uint16_t number)
{
    // The caption may lie under the other window: the window comes forward
    // as the window list brings it.
    QMdiSubWindow* frame = frameOf(&view);
    frame->mdiArea()->setActiveSubWindow(frame);
    QApplication::processEvents();
    QTableView& table = view.table();
    QTest::keyClick(&table, Qt::Key_Home, Qt::ControlModifier);
    for (size_t row = 0; row < view.rows().rowCount(); ++row) {
        const BlockKey* key = view.rows().GetRowKey(*view.currentRow());
        if (key && key->type == type && key->number == number)
            return;
        QTest::keyClick(&table, Qt::Key_Down);
    }
}

void doubleClickRow(directory::DirectoryView& view, uint8_t type, uint16_t number)
{
    goToRow(view, type, number);
    QTableView& table = view.table();
    const QRect cell = table.visualRect(table.currentIndex());
    // The first click of the double click, then the second.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
}

// The program started with its window shown, OB 1 and PB 1 in its file,
// and an emulated PLC of the test's own.
struct ProgramAndEmulatedPlc
{
    StartedProgram started;
    tarlon::test::TempDir plcFolder;
    tarlon::test::ScopedEnvironment shm;
    tarlon::test::ScopedEnvironment image { "TARLON_EMULATOR_DIR", plcFolder.path().string() };
    bool shown = false;

    explicit ProgramAndEmulatedPlc(const std::string& section)
        : shm("TARLON_EMULATOR_SHM", "/tarlon-test-" + section + "-" + std::to_string(::getpid()))
    {
        if (!started.started)
            return;
        ProgramFile program;
        program.SetPath(started.path.string());
        if (!program.Load())
            return;
        putCode(program, keyOf(4, 1), pb1Code());
        if (program.Save() != 1)
            return;
        shell::CMainFrame& frame = *started.app->mainFrame();
        frame.show();
        frame.activateWindow();
        shown = QTest::qWaitForWindowActive(&frame);
    }
    ~ProgramAndEmulatedPlc()
    {
        if (started.started)
            started.app->ExitInstance();
        started.started = false;
    }
};

} // namespace

TEST(BlockTransferWindow, CopyToTheEmulatedPlcSendsTheCurrentBlockAsksConfirmsAndRefreshesThePlcWindows)
{
    ProgramAndEmulatedPlc program("transfer");
    ASSERT_TRUE(program.shown);
    StartedProgram& started = program.started;
    shell::CTarlonApp& app = *started.app;
    shell::CMainFrame& frame = *app.mainFrame();
    framework::Workspace& ws = *app.workspace();
    AnsweredBoxes& boxes = started.boxes;
    // The PLC's program asks for a reference file: the person cancels.
    framework::ScopedFileDialogAnswerer files([](const framework::FileDialogRequest&) { return std::nullopt; });

    // The emulated PLC's directory through File, Open from, Simulator.
    ASSERT_TRUE(tarlon::test::chooseRoute(*frame.menuBar(), { "Datei", "Öffnen aus", "Simuliertes AG" }))
        << boxes.last();
    directory::DirectoryView* plc = directoryOf(ws, true);
    ASSERT_NE(plc, nullptr) << boxes.last();
    const size_t plcRows = plc->rows().rowCount();

    // The program: OB 1 opened with a double click and closed again; its
    // row keeps no mark.
    ASSERT_NE(app.OpenDocumentFile(started.path.string()), nullptr);
    directory::DirectoryView* file = directoryOf(ws, false);
    ASSERT_NE(file, nullptr);
    doubleClickRow(*file, 16, 1);
    StlEditorView* ob1 = editorOf(ws, 16, 1, false);
    ASSERT_NE(ob1, nullptr);
    tarlon::test::clickCloseButton(*frameOf(ob1));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(1);
    EXPECT_EQ(editorOf(ws, 16, 1, false), nullptr);
    for (const BlockKey& key : file->program().program().GetKeyList())
        EXPECT_EQ(key.selected, 0) << int(key.type) << " " << key.number;

    // PB 1, the current row, goes into the emulated PLC and is named in the
    // confirmation; the PLC's directory lists it.
    goToRow(*file, 4, 1);
    boxes.texts.clear();
    ASSERT_TRUE(tarlon::test::chooseRoute(*frame.menuBar(), { "Baustein", "Kopieren nach", "Simuliertes AG" }))
        << boxes.last();
    ASSERT_FALSE(boxes.texts.empty());
    EXPECT_EQ(boxes.last(), "In das simulierte AG \xFC" "bertragen: PB 1.");
    ASSERT_EQ(plc->rows().rowCount(), plcRows + 1);

    // The PLC's PB 1 open in its editor.
    doubleClickRow(*plc, 4, 1);
    StlEditorView* plcPb1 = editorOf(ws, 4, 1, true);
    ASSERT_NE(plcPb1, nullptr) << boxes.last();
    EXPECT_EQ(squeezedStatements(plcPb1->txtDoc()), (std::vector<std::string> { "U E 1.0", "= A 5.0", "BE" }));

    // PB 1 changed in the program file and saved there.
    doubleClickRow(*file, 4, 1);
    StlEditorView* pb1 = editorOf(ws, 4, 1, false);
    ASSERT_NE(pb1, nullptr);
    LineGridWidget& grid = pb1->grid();
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Down);
    QTest::keyClick(&grid, Qt::Key_Home);
    QTest::keyClick(&grid, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClicks(&grid, "= A 5.1");
    QTest::keyClick(&grid, Qt::Key_Up);
    ASSERT_TRUE(tarlon::test::chooseRoute(*frame.menuBar(), { "Datei", "Speichern" }));
    ASSERT_EQ(squeezedStatements(pb1->txtDoc()), (std::vector<std::string> { "U E 1.0", "= A 5.1", "BE" }));
    EXPECT_FALSE(pb1->txtDoc().IsModified()) << boxes.last();
    tarlon::test::clickCloseButton(*frameOf(pb1));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(1);

    // Again into the emulated PLC: the question is a sentence, Yes
    // overwrites, and the PLC's editor shows the new statement.
    goToRow(*file, 4, 1);
    boxes.texts.clear();
    boxes.reply = 15069;
    ASSERT_TRUE(tarlon::test::chooseRoute(*frame.menuBar(), { "Baustein", "Kopieren nach", "Simuliertes AG" }))
        << boxes.last();
    boxes.reply = framework::answer::kOk;
    ASSERT_GE(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts.front(), "Den Baustein PB 1 gibt es im Ziel schon. Soll er \xFC" "berschrieben werden?");
    EXPECT_EQ(boxes.last(), "In das simulierte AG \xFC" "bertragen: PB 1.");
    plcPb1 = editorOf(ws, 4, 1, true);
    ASSERT_NE(plcPb1, nullptr);
    EXPECT_EQ(squeezedStatements(plcPb1->txtDoc()), (std::vector<std::string> { "U E 1.0", "= A 5.1", "BE" }));
    keepScreenshot(frame, "transfer-plc-editor.png");
}

// A save said nothing but took the "*" away, and the emulated PLC's
// directory kept a block's old address until it was opened again: the
// status line says what went where, and the PLC's directory shows the
// block where the PLC put it.
TEST(BlockTransferWindow, ASaveSaysWhatWentWhereAndThePlcDirectoryShowsTheNewPlace)
{
    ProgramAndEmulatedPlc program("saved");
    ASSERT_TRUE(program.shown);
    StartedProgram& started = program.started;
    shell::CTarlonApp& app = *started.app;
    shell::CMainFrame& frame = *app.mainFrame();
    framework::Workspace& ws = *app.workspace();
    AnsweredBoxes& boxes = started.boxes;
    framework::ScopedFileDialogAnswerer files([](const framework::FileDialogRequest&) { return std::nullopt; });
    tarlon::test::Person person(frame);
    auto statusLine = [&] { return frame.progressPane()->text().toStdString(); };
    auto changeSecondStatement = [&](StlEditorView& view, const char* statement) {
        LineGridWidget& grid = view.grid();
        grid.setFocus();
        // From the network's head: its first statement, then the second.
        QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClick(&grid, Qt::Key_Down);
        QTest::keyClick(&grid, Qt::Key_Down);
        QTest::keyClick(&grid, Qt::Key_Home);
        QTest::keyClick(&grid, Qt::Key_End, Qt::ShiftModifier);
        QTest::keyClicks(&grid, statement);
        QTest::keyClick(&grid, Qt::Key_Up);
    };

    // PB 1 of the file changed and saved with Ctrl+S: the status line names
    // the block and the file.
    ASSERT_NE(app.OpenDocumentFile(started.path.string()), nullptr);
    directory::DirectoryView* file = directoryOf(ws, false);
    ASSERT_NE(file, nullptr);
    doubleClickRow(*file, 4, 1);
    StlEditorView* pb1 = editorOf(ws, 4, 1, false);
    ASSERT_NE(pb1, nullptr);
    changeSecondStatement(*pb1, "= A 5.1");
    person.press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(pb1->txtDoc().IsModified()) << boxes.last();
    EXPECT_EQ(statusLine(), "In ANLAGE.S5D gespeichert: PB 1.");
    keepScreenshot(frame, "saved-to-file.png");

    // Copied into the emulated PLC; its directory through File, Open from,
    // Simulator, and its PB 1 opened there.
    goToRow(*file, 4, 1);
    ASSERT_TRUE(person.choose({ "Baustein", "Kopieren nach", "Simuliertes AG" })) << boxes.last();
    ASSERT_TRUE(person.choose({ "Datei", "\xC3\x96" "ffnen aus", "Simuliertes AG" })) << person.missing.toStdString();
    directory::DirectoryView* plc = directoryOf(ws, true);
    ASSERT_NE(plc, nullptr) << boxes.last();
    // The emulated PLC's window by the name its menus give it (its title
    // read "SIMUL"), the program's by its path in the path's own letters
    // (it was upper-cased, a path of no file here).
    EXPECT_TRUE(frameOf(plc)->windowTitle().startsWith(QStringLiteral("Simuliertes AG")))
        << frameOf(plc)->windowTitle().toStdString();
    EXPECT_TRUE(frameOf(file)->windowTitle().contains(QStringLiteral("tarlon-test")))
        << frameOf(file)->windowTitle().toStdString();
    const int row = tarlon::test::Person::rowShowing(plc->table(), 1, QStringLiteral("PB   001"));
    ASSERT_GE(row, 0);
    const QModelIndex addressCell = plc->model().index(row, int(directory::Column::Address));
    const QString before = addressCell.data().toString().trimmed();
    doubleClickRow(*plc, 4, 1);
    StlEditorView* plcPb1 = editorOf(ws, 4, 1, true);
    ASSERT_NE(plcPb1, nullptr) << boxes.last();

    // A longer statement in its place, saved into the PLC with Ctrl+S: the
    // status line says so, and the PLC's directory shows the address the
    // PLC gives for the block now.
    changeSecondStatement(*plcPb1, "L KF +1000");
    boxes.texts.clear();
    boxes.reply = 15069;
    person.press(Qt::Key_S, Qt::ControlModifier);
    boxes.reply = framework::answer::kOk;
    EXPECT_FALSE(plcPb1->txtDoc().IsModified()) << boxes.last();
    EXPECT_EQ(statusLine(), "In das simulierte AG \xC3\xBC" "bertragen: PB 1.");
    S7& ag = app.AG;
    ASSERT_EQ(app.OpenPlcConnection(ag, true), 1);
    S7BST header {};
    uint16_t placed = 0;
    ASSERT_EQ(app.Driver().S5BstInfo(&ag, &header, BlockTypeSlot(4), 1, &placed), 1);
    app.ClosePlcConnection(ag);
    char expected[8];
    std::snprintf(expected, sizeof expected, "%05X", unsigned(placed));
    EXPECT_EQ(addressCell.data().toString().trimmed().toStdString(), expected);
    EXPECT_NE(addressCell.data().toString().trimmed(), before) << "the longer block lies elsewhere";
    keepScreenshot(frame, "saved-to-plc.png");
    keepScreenshot(*frameOf(plc), "saved-plc-directory.png");
}
