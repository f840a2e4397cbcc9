// The statement-list editor window in the program, driven as a user does:
// a block chosen in the block directory opens with its statement lines,
// typed lines are checked when the caret leaves them, and a save writes the
// block back into the program file.

#include "EditorFixture.h"
#include "EditorProjectFixture.h"
#include "EditorWindowFixture.h"

#include "shell/frame/ProgressPane.h"

#include "blocks/AppContext.h"
#include "blocks/BlockNames.h"
#include "blocks/ProgramFile.h"
#include "directory/DirectoryView.h"
#include "program/ProgramDoc.h"
#include "editor/StlEditorView.h"
#include "editor/core/EditorCommandIds.h"
#include "framework/CommandIds.h"
#include "framework/FunctionKeys.h"
#include "framework/Texts.h"
#include "framework/Commands.h"
#include "framework/MessageBoxes.h"
#include "framework/View.h"
#include "framework/Workspace.h"
#include "platform/Folders.h"
#include "platform/TextFormat.h"
#include "shell/TarlonApp.h"
#include "shell/core/AppCommands.h"
#include "services/ProjectPaths.h"
#include "services/RecentFiles.h"
#include "settings/ProfileSettings.h"
#include "stl/SymbolTableLines.h"
#include "support/FileDialogAnswer.h"
#include "support/Person.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"
#include "symbols/SymbolEntry.h"
#include "symbols/SymbolFile.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <unistd.h>

using namespace tarlon;
using namespace tarlon::editor;
using namespace tarlon::editor::test;

TEST(StlEditorWindow, BlockChosenInTheDirectoryOpensEditsAndSavesBack)
{
    preparedStart();
    framework::ScopedMessageBoxAnswerer boxes([](const framework::MessageBoxRequest&) { return framework::answer::kOk; });
    tarlon::test::TempDir dir;
    const std::filesystem::path path = dir / "ANLAGE.S5D";
    writeProgram(path, ob1Code());
    const std::vector<std::string> ob1 { "U E 1.0", "= A 2.0", "***", "U E 2.0", "= A 3.0", "BE" };
    {
        shell::CTarlonApp app;
        ASSERT_EQ(app.InitInstance({}), 1);
        StlEditorView* view = openOb1(app, path);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(squeezedStatements(view->txtDoc()), ob1);
        StlEditor& ed = view->editor();
        EXPECT_EQ(ed.caretLine(), 1);
        LineGridWidget& grid = view->grid();
        grid.setFocus();

        // A new statement in front of the first: typed, checked, written
        // back.
        ed.setInsertMode(true);
        ASSERT_TRUE(app.workspace()->router().execute(command::kInsertLine));
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(&grid, Qt::Key_Delete);
        QTest::keyClicks(&grid, "L KF +5");
        QTest::keyClick(&grid, Qt::Key_Down);
        EXPECT_EQ(squeezedStatements(view->txtDoc())[0], "L KF +5");

        // A wrong one keeps the caret on its line until Esc restores it.
        ASSERT_TRUE(app.workspace()->router().execute(command::kInsertLine));
        const int line = ed.caretLine();
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(&grid, Qt::Key_Delete);
        QTest::keyClicks(&grid, "LL KF");
        QTest::keyClick(&grid, Qt::Key_Down);
        EXPECT_EQ(ed.caretLine(), line);
        EXPECT_LT(ed.errorColumn(), 0);
        QTest::keyClick(&grid, Qt::Key_Escape);
        ASSERT_TRUE(app.workspace()->router().execute(command::kDeleteLine));
        EXPECT_EQ(ed.caretLine(), line);
        QTest::keyClick(&grid, Qt::Key_Up);
        EXPECT_EQ(ed.caretLine(), line - 1);

        const QImage shot = view->grab().toImage();
        shot.save(QString::fromStdString((std::filesystem::temp_directory_path() / "tarlon-editor-ob1.png").string()));

        // Saved into the program file through the program's save.
        EXPECT_TRUE(app.workspace()->router().execute(framework::command::kFileSave));
        EXPECT_FALSE(view->txtDoc().IsModified());
        app.ExitInstance();
    }
    CS5Doc reread;
    ProgramFile& file = reread.GetProgramFile();
    file.SetPath(path.string());
    ASSERT_TRUE(file.Load());
    reread.RebuildKeyLists();
    EXPECT_EQ(listedOb1(reread), (std::vector<std::string> { "L KF +5", "U E 1.0", "= A 2.0", "***", "U E 2.0", "= A 3.0", "BE" }));
}

// A block saved into the emulated PLC runs there; its block status shows,
// beside each statement, what the engine's block status gives for it, and
// Esc ends the status. Reopened from the PLC, the block has the same lines.
TEST(StlEditorWindow, BlockStatusOfTheBlockRunningInTheEmulatedPlc)
{
    preparedStart();
    std::vector<std::string> texts;
    framework::ScopedMessageBoxAnswerer boxes([&](const framework::MessageBoxRequest& r) {
        texts.push_back(r.text);
        return framework::answer::kOk;
    });
    tarlon::test::TempDir dir;
    tarlon::test::TempDir plc;
    tarlon::test::ScopedEnvironment shm("TARLON_EMULATOR_SHM", "/tarlon-test-editor-" + std::to_string(::getpid()));
    tarlon::test::ScopedEnvironment image("TARLON_EMULATOR_DIR", plc.path().string());
    const std::filesystem::path path = dir / "ANLAGE.S5D";
    writeProgram(path,
        {
            0x30, 0x04, 0x00, 0x05, // L KF +5
            0x13, 0x0A, // T MW 10
            0x30, 0x04, 0x00, 0x07, // L KF +7
            0x65, 0x00, // BE
        });
    shell::CTarlonApp app;
    ASSERT_EQ(app.InitInstance({}), 1);
    StlEditorView* view = openOb1(app, path);
    ASSERT_NE(view, nullptr);
    const std::vector<std::string> lines = squeezedStatements(view->txtDoc());
    ASSERT_EQ(lines, (std::vector<std::string> { "L KF +5", "T MW 10", "L KF +7", "BE" }));

    // Into the emulated PLC.
    ASSERT_TRUE(app.SaveEditorBlockAs(view->txtDoc().GetEditorKey(), 0, shell::app_command::kSourceSimulator))
        << (texts.empty() ? std::string() : texts.back());
    CS5Doc* program = view->txtDoc().GetEditorKey().document;
    ASSERT_TRUE(program && program->IsSimulator());
    EXPECT_FALSE(view->txtDoc().IsModified());

    framework::CommandRouter& router = app.workspace()->router();
    view->editor().GotoLine(1);
    EXPECT_TRUE(program->IsOnline());
    EXPECT_TRUE(view->txtDoc().IsCodeBlock());
    EXPECT_EQ(app.IsStatusRunning(), 0);
    EXPECT_FALSE(appContext().IsBusy());
    ASSERT_TRUE(view->CanStartBlockStatus());
    ASSERT_TRUE(router.execute(command::kStatusStart));
    ASSERT_TRUE(view->blockStatusRunning());
    EXPECT_EQ(app.IsStatusRunning(), 1);
    EXPECT_TRUE(view->editor().readOnly());
    // The engine's clock runs the PLC; the editor's timer asks for the
    // answers while the window goes on taking events.
    for (int i = 0; i < 400 && view->statusJob() && view->statusJob()->textOf(1).empty(); ++i)
        QTest::qWait(10);
    ASSERT_TRUE(view->statusJob());
    const std::string loaded = view->statusJob()->textOf(1);
    const std::string second = view->statusJob()->textOf(3);
    ASSERT_FALSE(loaded.empty());
    EXPECT_EQ(loaded.substr(4, 4), "0005") << loaded;
    EXPECT_EQ(second.substr(4, 4), "0007") << second;
    // The row of the line shows the status text.
    EXPECT_EQ(view->editor().rowAt(1).status, loaded);
    // The heads of the status columns stand in a strip above the rows
    // (they were missing), over the status texts.
    QWidget* heads = view->grid().findChild<QWidget*>(QStringLiteral("statusHeader"));
    ASSERT_NE(heads, nullptr);
    EXPECT_TRUE(heads->isVisible());
    EXPECT_TRUE(view->grid().statusHeader().contains(QStringLiteral("VKE")));
    EXPECT_LT(heads->geometry().bottom(), view->grid().viewport()->geometry().top());
    keepScreenshot(*view, "editor-block-status.png");
    // Under the heads the network line shows nothing: its library field
    // "BIB" stood there as if it were one more head, a row below them.
    {
        LineGridWidget& grid = view->grid();
        ASSERT_EQ(grid.grid().topLine(), 0);
        ASSERT_NE(view->editor().rowAt(0).text.find("BIB"), std::string::npos);
        const int column = view->editor().rowAt(1).statusColumn - grid.grid().leftColumn();
        const QImage rows = grid.viewport()->grab().toImage();
        const QColor background = grid.colours()[0];
        int other = 0;
        for (int y = 0; y < grid.lineHeight(); ++y)
            for (int x = column * grid.cellWidth(); x < rows.width(); ++x)
                other += rows.pixelColor(x, y) != background;
        EXPECT_EQ(other, 0) << "the network line under the heads";
    }

    const QImage shot = view->grab().toImage();
    shot.save(QString::fromStdString((std::filesystem::temp_directory_path() / "tarlon-editor-status.png").string()));

    QTest::keyClick(&view->grid(), Qt::Key_Escape);
    EXPECT_FALSE(view->blockStatusRunning());
    EXPECT_EQ(app.IsStatusRunning(), 0);
    EXPECT_FALSE(view->editor().readOnly());
    EXPECT_TRUE(view->editor().rowAt(1).status.empty());
    EXPECT_FALSE(heads->isVisible());

    // Reopened from the PLC: the same lines.
    auto* frame = app.workspace()->activeFrame();
    ASSERT_TRUE(frame && frame->view() == view);
    frame->close();
    QTest::qWait(1);
    auto* directory = findView<directory::DirectoryView>(*app.workspace());
    ASSERT_NE(directory, nullptr);
    auto& online = static_cast<directory::ProgramDoc&>(*directory->GetDocument());
    const bool connected = appContext().Connection().AGIstInitialisiert != 0;
    directory::programEditors().editBlock(online, keyOf(16, 1));
    EXPECT_FALSE(appContext().IsBusy());
    EXPECT_EQ(appContext().Connection().AGIstInitialisiert != 0, connected) << "a connection opened for it is closed";
    StlEditorView* again = findView<StlEditorView>(*app.workspace());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(squeezedStatements(again->txtDoc()), lines);
    app.ExitInstance();
}

namespace {

// A shown function-key bar of the test's own.
class FakeBar : public framework::FunctionKeyBar
{
public:
    framework::FunctionKeyTable table;
    int level = 12;
    std::vector<int> posted;

    bool IsFKeyBarVisible() const override { return true; }
    int GetFKeyLevel() const override { return level; }
    void SetFKeyLevel(int l) override { level = l; }
    const framework::FKeyEntry& entry(int l, int k) const override { return table.entry(l, k); }
    bool IsFKeyEnabled(int id) const override
    {
        return framework::isFunctionKeyEnabled(table.entry(level, id - framework::command::kFunctionKeyFirst), false);
    }
    bool IsStatusRunning() const override { return false; }
    uint8_t GetFKeyState(int, int) const override { return 1; }
    void EnableFKeyLevel(int, int) override { }
    void SetCommandState(int, int, int) override { }
    void ShowKeyHelp() override { }
    void SwallowHelpRequest() override { }
    void PostFrameCommand(int id) override { posted.push_back(id); }
};

} // namespace

// With the bar shown the editor takes its levels, its keys act by level
// and key, a first Esc restores the edit line and a second one in a row
// steps the bar back, closing the editor at level 12.
TEST(StlEditorWindow, FunctionKeysAndEscapeWithTheBar)
{
    preparedStart();
    framework::ScopedMessageBoxAnswerer boxes([](const framework::MessageBoxRequest&) { return framework::answer::kNo; });
    tarlon::test::TempDir dir;
    const std::filesystem::path path = dir / "ANLAGE.S5D";
    writeProgram(path, ob1Code());
    shell::CTarlonApp app;
    ASSERT_EQ(app.InitInstance({}), 1);
    StlEditorView* view = openOb1(app, path);
    ASSERT_NE(view, nullptr);
    FakeBar bar;
    framework::ScopedFunctionKeyBar scope(&bar);
    EXPECT_EQ(view->functionKeyLevel(10), 51);
    EXPECT_EQ(view->functionKeyLevel(21), 21);
    EXPECT_EQ(view->functionKeyLevel(3), 12);

    // F1 at level 12 is the symbolic display's key (action code 96).
    bar.table.entry(12, 0).defined = 1;
    bar.table.entry(12, 0).action = -1;
    framework::CommandRouter& router = app.workspace()->router();
    ASSERT_TRUE(router.execute(framework::command::kFunctionKeyFirst));
    EXPECT_EQ(bar.posted, std::vector<int> { 15099 });

    // Copy the caret line (288), delete it (328).
    StlEditor& ed = view->editor();
    view->RunFunctionKeyAction(288);
    EXPECT_EQ(squeezed(framework::fromQString(QGuiApplication::clipboard()->text())), ":U E 1.0");
    view->RunFunctionKeyAction(328);
    EXPECT_EQ(squeezedStatements(view->txtDoc()).front(), "= A 2.0");

    QTest::keyClicks(&view->grid(), "UN");
    QTest::keyClick(&view->grid(), Qt::Key_Escape);
    EXPECT_EQ(squeezed(statementOf(ed.editBuffer())), "= A 2.0");
    EXPECT_TRUE(ed.escArmed());
    EXPECT_NE(findView<StlEditorView>(*app.workspace()), nullptr);
    QTest::keyClick(&view->grid(), Qt::Key_Escape);
    QTest::qWait(5);
    EXPECT_EQ(findView<StlEditorView>(*app.workspace()), nullptr) << "the second Esc at level 12 closes the editor";
    app.ExitInstance();
}

// The caret was drawn black on the dark-blue background, Shift+End
// selected without painting the selection, and a character typed over the
// selection changed only the modified mark. Now the caret stands out from
// the cell under it, the selection is painted, and typing replaces the
// selected text (undone in one step).
TEST(StlEditorWindow, CaretAndSelectionShowAndTypingReplacesTheSelection)
{
    StartedProgram program;
    ASSERT_TRUE(program.started);
    shell::CTarlonApp& app = *program.app;
    StlEditorView* view = openOb1(app, program.path);
    ASSERT_NE(view, nullptr);
    view->window()->activateWindow();
    LineGridWidget& grid = view->grid();
    grid.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view->window()));
    StlEditor& ed = view->editor();
    const QColor background = grid.colours()[0];
    const QColor selection = grid.colours()[1];
    auto cellColour = [&](int line, int column) {
        const QImage shot = grid.viewport()->grab().toImage();
        const int x = (column - ed.leftColumn()) * grid.cellWidth() + 1;
        const int y = (line - ed.topLine()) * grid.lineHeight() + 1;
        return shot.pixelColor(x, y);
    };
    auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };

    // The caret in overwrite mode is a block that stands out from the
    // background (more than a third of the full distance).
    ed.setInsertMode(false);
    QTest::keyClick(&grid, Qt::Key_Home);
    const int line = ed.caretLine();
    const int start = ed.caretColumn();
    EXPECT_GT(distance(cellColour(line, start), background), 255);

    // Shift+End selects from the caret to the end of the statement, and
    // the selected cells are painted in the selection colour.
    QTest::keyClick(&grid, Qt::Key_End, Qt::ShiftModifier);
    ASSERT_TRUE(ed.selectionExists());
    int from = 0;
    int to = 0;
    ASSERT_TRUE(ed.selectedColumns(line, from, to));
    EXPECT_EQ(from, start);
    EXPECT_GT(to, from + 4);
    EXPECT_EQ(cellColour(line, from + 1), selection);
    keepScreenshot(*view, "editor-selection.png");

    // Typed text replaces the selection; the line is checked when the caret
    // leaves it, and one undo brings the old statement back.
    QTest::keyClicks(&grid, "UN E 1.0");
    EXPECT_FALSE(ed.selectionExists());
    keepScreenshot(*view, "editor-typed.png");
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(squeezedStatements(view->txtDoc()).front(), "UN E 1.0");
    EXPECT_TRUE(view->txtDoc().IsModified());
    // A person presses Ctrl+Z once the program offers the undo (its menu
    // entry enabled).
    QAction* undo = app.workspace()->router().actionFor(57643);
    ASSERT_TRUE(QTest::qWaitFor([undo] { return undo->isEnabled(); }, 2000));
    QTest::keyClick(&grid, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(squeezedStatements(view->txtDoc()).front(), "U E 1.0");
}

namespace tarlon::editor::test {
namespace {

// The caret's line typed over as a person does: its text selected from
// Home to End, the new text typed, the caret moved down (which checks it).
void typeOverCaretLine(StlEditorView& view, const char* text)
{
    LineGridWidget& grid = view.grid();
    view.window()->activateWindow();
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_Home);
    QTest::keyClick(&grid, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClicks(&grid, text);
    QTest::keyClick(&grid, Qt::Key_Down);
}

// OB 1 of the started program opened with its first line typed over as
// "UN E 1.0"; null when it did not open.
StlEditorView* editedOb1(StartedProgram& program)
{
    StlEditorView* view = program.started ? openOb1(*program.app, program.path) : nullptr;
    if (view)
        typeOverCaretLine(*view, "UN E 1.0");
    return view;
}

// The texts the status line's first pane showed, as each was painted.
class PaneTexts : public QObject
{
public:
    explicit PaneTexts(shell::ProgressPane& pane)
        : m_pane(pane)
    {
        pane.installEventFilter(this);
    }
    ~PaneTexts() override { m_pane.removeEventFilter(this); }
    QStringList texts;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && (texts.isEmpty() || texts.back() != m_pane.text()))
            texts << m_pane.text();
        return false;
    }

private:
    shell::ProgressPane& m_pane;
};

// The status text of the undo list (5065) was never shown: a statement
// typed over and left, then Edit, Undo and Edit, Redo: the status line
// says each time that the undo list is worked on, and is idle again after.
TEST(StlEditorWindow, TheStatusLineSaysWhenTheUndoListIsWorkedOn)
{
    StartedProgram program;
    ASSERT_TRUE(program.started);
    shell::CTarlonApp& app = *program.app;
    app.mainFrame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.mainFrame()));
    StlEditorView* view = openOb1(app, program.path);
    ASSERT_NE(view, nullptr);
    const QString working = QStringLiteral("R\u00fcckg\u00e4ngig-Liste wird bearbeitet ...");
    tarlon::test::Person person(*app.mainFrame());
    for (int step = 0; step < 3; ++step) {
        PaneTexts pane(*app.mainFrame()->progressPane());
        if (step == 0)
            typeOverCaretLine(*view, "UN E 1.0");
        else
            ASSERT_TRUE(person.choose({ "Bearbeiten", step == 1 ? "Rückgängig" : "Wiederherstellen" }))
                << person.missing.toStdString();
        EXPECT_TRUE(pane.texts.contains(working)) << step << ": " << pane.texts.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(app.mainFrame()->progressPane()->barShown()) << step;
    }
    EXPECT_EQ(squeezedStatements(view->txtDoc()).front(), "UN E 1.0");
    view->txtDoc().SetModifiedFlag(false);
}

// The main window's own undo: a block changed and saved, its editor and
// its program closed by their close buttons; Edit > Undo of the main
// window opens the program of that change again, so that its editor can
// undo it.
TEST(StlEditorWindow, TheFramesUndoOpensTheProgramOfTheNewestChange)
{
    StartedProgram program;
    StlEditorView* view = editedOb1(program);
    ASSERT_NE(view, nullptr);
    shell::CTarlonApp& app = *program.app;
    tarlon::test::Person person(*app.mainFrame());
    ASSERT_TRUE(person.chooseCommand(framework::command::kFileSave)) << person.missing.toStdString();
    ASSERT_FALSE(view->txtDoc().IsModified());

    ASSERT_TRUE(tarlon::test::clickCloseButton(subWindowOf(view)));
    ASSERT_TRUE(tarlon::test::waitUntil([&] { return !findView<StlEditorView>(*app.workspace()); }));
    auto* directory = findView<directory::DirectoryView>(*app.workspace());
    ASSERT_NE(directory, nullptr);
    ASSERT_TRUE(tarlon::test::clickCloseButton(subWindowOf(directory)));
    ASSERT_TRUE(tarlon::test::waitUntil([&] { return app.workspace()->documents().empty(); }));

    QAction* undo = app.workspace()->router().actionFor(framework::command::kEditUndo);
    ASSERT_TRUE(tarlon::test::waitUntil([undo] { return undo->isEnabled(); })) << "the change is kept after the close";
    ASSERT_TRUE(person.choose({ "Bearbeiten", "Rückgängig" })) << person.missing.toStdString();
    ASSERT_TRUE(tarlon::test::waitUntil([&] { return findView<directory::DirectoryView>(*app.workspace()) != nullptr; }));
    auto* reopened = dynamic_cast<directory::ProgramDoc*>(findView<directory::DirectoryView>(*app.workspace())->GetDocument());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(std::filesystem::path(reopened->GetPathName()), program.path);
}

// A line changed in the statement-list editor and saved onto a full disk,
// in an S5 program file and in a STEP 7 project: the editor had counted as
// saved after the failed write.
TEST(StlEditorWindow, AFailedSaveKeepsTheEditAndItsQuestion)
{
    struct Case
    {
        const char* file;
        std::function<void(const std::filesystem::path&)> write;
        const char* settings;
        int downToStatement; // from the line the caret opens on
        const char* picture;
    };
    const Case cases[] = {
        { "ANLAGE.S5D", [](const std::filesystem::path& at) { writeProgram(at, ob1Code()); }, "Sprache=0\r\n", 0,
            "editor-failed-save.png" },
        { "ANLAGE/ANLAGE.S7P", writeProject, kS7Settings, 1, "editor-failed-save-s7p.png" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        StartedProgram program(c.file, c.write, c.settings);
        ASSERT_TRUE(program.started);
        StlEditorView* view = openOb1(*program.app, program.path);
        ASSERT_NE(view, nullptr);
        for (int k = 0; k < c.downToStatement; ++k)
            QTest::keyClick(&view->grid(), Qt::Key_Down);
        typeOverCaretLine(*view, "UN E 1.0");
        expectFailedSaveKeepsTheEdit(program, view->txtDoc(), *view, c.picture);
    }
}

namespace {

// The dialog of View, Symbol of the operand answered: the symbol typed, OK.
tarlon::test::DialogClicker::Answer typeSymbol(const QString& text)
{
    return [text](QWidget& dialog) {
        auto* symbol = dialog.findChild<QLineEdit*>(QStringLiteral("1525"));
        if (!symbol)
            return false;
        QTest::keyClicks(symbol, text);
        return tarlon::test::clickButton(tarlon::test::buttonShowing(dialog, QStringLiteral("OK")));
    };
}

} // namespace

// A symbol given to an operand of OB 1 in a STEP 7 project (View, Symbol of
// the operand), whose symbol table the project keeps, and the project saved
// onto a full disk: the project's files stay byte for byte, the symbol
// stays, and the program's close asks whether to save it (the program had
// not counted as changed, and its close dropped the symbol with or without
// a save); saved with room again, the project holds the symbol.
TEST(StlEditorWindow, AnS7SymbolIsKeptAfterAFailedProjectSave)
{
    StartedProgram program("ANLAGE/ANLAGE.S7P", writeProject, kS7Settings);
    ASSERT_TRUE(program.started);
    shell::CTarlonApp& app = *program.app;
    StlEditorView* view = openOb1(app, program.path);
    ASSERT_NE(view, nullptr);
    QTest::keyClick(&view->grid(), Qt::Key_Down);
    tarlon::test::Person person(*app.mainFrame());
    {
        tarlon::test::DialogClicker entry({ typeSymbol(QStringLiteral("Start")) });
        ASSERT_TRUE(person.choose({ "Ansicht", "Symbol des Operanden..." })) << person.missing.toStdString();
        ASSERT_TRUE(tarlon::test::waitUntil([&] { return entry.done(); }));
    }
    ASSERT_EQ(view->txtDoc().GetEditorKey().document->GetSymbolTable().list.size(), 1u);
    const auto before = tarlon::test::filesBelow(program.dir.path());
    program.boxes.texts.clear();
    {
        tarlon::test::FileSizeLimit full(16);
        ASSERT_TRUE(person.choose({ "Datei", "Speichern" })) << person.missing.toStdString();
    }
    ASSERT_FALSE(program.boxes.texts.empty());
    EXPECT_NE(program.boxes.texts.front().find(std::strerror(EFBIG)), std::string::npos) << program.boxes.texts.front();
    EXPECT_TRUE(tarlon::test::filesBelow(program.dir.path()) == before);
    keepScreenshot(*app.mainFrame(), "s7-symbol-failed-save.png");

    auto* directory = findView<directory::DirectoryView>(*app.workspace());
    ASSERT_NE(directory, nullptr);
    program.boxes.texts.clear();
    program.boxes.reply = framework::answer::kCancel;
    ASSERT_TRUE(tarlon::test::clickCloseButton(subWindowOf(directory)));
    EXPECT_EQ(program.boxes.texts,
        std::vector<std::string> { platform::FormatString1(platform::LoadResString(5547), program.path.string()) });
    EXPECT_TRUE(directory->isVisible());

    program.boxes.reply = framework::answer::kOk;
    ASSERT_TRUE(tarlon::test::Person::clickTitle(*subWindowOf(view)));
    ASSERT_TRUE(person.choose({ "Datei", "Speichern" })) << person.missing.toStdString();
    CS5Doc saved;
    saved.s7Mode = true;
    ASSERT_TRUE(saved.ReadProjectSymbols(program.path.string()));
    ASSERT_EQ(saved.GetSymbolTable().list.size(), 1u);
    EXPECT_EQ(symbols::SymbolOf(*saved.GetSymbolTable().list.front()), "Start");
    program.boxes.texts.clear();
    ASSERT_TRUE(tarlon::test::clickCloseButton(subWindowOf(directory)));
    ASSERT_TRUE(tarlon::test::waitUntil([&] { return app.workspace()->documents().empty(); }));
    EXPECT_TRUE(program.boxes.texts.empty()) << program.boxes.last();
}

// A symbol given to an operand of OB 1 of an S5 program with Ctrl+K, whose
// symbol file holds the program's table: the close button of the program's
// window asks whether to save the symbol file (it asked nothing, and the
// symbol was gone); Yes onto a full disk names the cause, leaves the file
// as it was and the window open, and the next close asks again; Yes with
// room writes the symbol beside the file's own and closes the window.
TEST(StlEditorWindow, AnS5SymbolIsAskedForWhenTheProgramCloses)
{
    StartedProgram program("ANLAGE.S5D", [](const std::filesystem::path& at) { writeProgram(at, ob1Code()); },
        "Sprache=0\r\nzugehoerige SEQ laden=1\r\n");
    const std::filesystem::path symbolFile = program.dir / "ANLAGEZ0.SEQ";
    tarlon::test::writeFile(symbolFile, "\tA 2.0\tLampe\t\r\n\x1a");
    ASSERT_TRUE(program.started);
    shell::CTarlonApp& app = *program.app;
    StlEditorView* view = openOb1(app, program.path);
    ASSERT_NE(view, nullptr);
    tarlon::test::Person person(*app.mainFrame());
    {
        tarlon::test::DialogClicker entry({ typeSymbol(QStringLiteral("Start")) });
        person.press(Qt::Key_K, Qt::ControlModifier);
        ASSERT_TRUE(tarlon::test::waitUntil([&] { return entry.done(); }));
    }
    CS5Doc& doc = *view->txtDoc().GetEditorKey().document;
    ASSERT_EQ(doc.GetSymbolTable().list.size(), 2u);
    const std::string stored = tarlon::test::readFile(symbolFile);
    const std::string question
        = platform::formatWithString(platform::LoadResString(5175), shell::MakeDocTitle(symbolFile.string()));

    auto* directory = findView<directory::DirectoryView>(*app.workspace());
    ASSERT_NE(directory, nullptr);
    program.boxes.reply = framework::answer::kYes;
    program.boxes.texts.clear();
    {
        tarlon::test::FileSizeLimit full(16);
        ASSERT_TRUE(tarlon::test::clickCloseButton(subWindowOf(directory)));
    }
    ASSERT_EQ(program.boxes.texts.size(), 2u) << program.boxes.last();
    EXPECT_EQ(program.boxes.texts[0], question);
    EXPECT_NE(program.boxes.texts[1].find(std::strerror(EFBIG)), std::string::npos) << program.boxes.texts[1];
    EXPECT_EQ(tarlon::test::readFile(symbolFile), stored);
    EXPECT_TRUE(directory->isVisible());
    keepScreenshot(*app.mainFrame(), "s5-symbol-failed-save.png");

    program.boxes.texts.clear();
    ASSERT_TRUE(tarlon::test::clickCloseButton(subWindowOf(directory)));
    ASSERT_TRUE(tarlon::test::waitUntil([&] { return app.workspace()->documents().empty(); }));
    EXPECT_EQ(program.boxes.texts, std::vector<std::string> { question });
    symbols::SymbolTable saved;
    symbols::SymbolFileHost host;
    ASSERT_EQ(symbols::ReadSymbolFile(symbolFile, saved, stl::CurrentSymbolRules(), host).result,
        symbols::ReadResult::Read);
    std::vector<std::string> names;
    for (const auto& entry : saved.list)
        names.emplace_back(symbols::SymbolOf(*entry));
    EXPECT_EQ(names, (std::vector<std::string> { "Lampe", "Start" }));
    EXPECT_EQ(tarlon::test::readFile(program.dir / "ANLAGEZ0.SBK"), stored);
}

// A line changed and the block saved with File, Save as under a new name
// onto a full disk: the program had taken the new name (its window's title,
// the recent programs) and the next File, Save wrote the new file. Now the
// program keeps its name and file, and the edit and its question stay.
TEST(StlEditorWindow, AFailedSaveAsKeepsTheProgramsNameAndTheEdit)
{
    StartedProgram program;
    StlEditorView* view = editedOb1(program);
    ASSERT_NE(view, nullptr);
    shell::CTarlonApp& app = *program.app;
    auto* directory = findView<directory::DirectoryView>(*app.workspace());
    ASSERT_NE(directory, nullptr);
    const std::string titles[] = { subWindowOf(directory)->windowTitle().toStdString(),
        subWindowOf(view)->windowTitle().toStdString() };
    const shell::RecentFileLists recent = *shell::settingsHost()->recentFiles();
    const auto saveAs = [&](tarlon::test::Person& person) {
        tarlon::test::DialogClicker files(
            { tarlon::test::answerFileDialog(program.dir / "NEU.S5D", tarlon::test::FileDialogWay::TypeName) });
        ASSERT_TRUE(person.choose({ "Datei", "Speichern unter..." })) << person.missing.toStdString();
        EXPECT_TRUE(tarlon::test::waitUntil([&] { return files.done(); }));
        EXPECT_EQ(subWindowOf(directory)->windowTitle().toStdString(), titles[0]);
        EXPECT_EQ(subWindowOf(view)->windowTitle().toStdString(), titles[1]);
        EXPECT_TRUE(*shell::settingsHost()->recentFiles() == recent);
    };
    expectFailedSaveKeepsTheEdit(program, view->txtDoc(), *view, "editor-failed-save-as.png", saveAs);
    // The save with room again went into the program's own file.
    for (const auto& [name, bytes] : tarlon::test::filesBelow(program.dir.path()))
        EXPECT_EQ(name.find("NEU"), std::string::npos) << name;
    CS5Doc reread;
    reread.GetProgramFile().SetPath(program.path.string());
    ASSERT_TRUE(reread.GetProgramFile().Load());
    reread.RebuildKeyLists();
    EXPECT_EQ(listedOb1(reread).front(), "UN E 1.0");
}

// FC 1 of an S7 program with a parameter and three networks with titles,
// written by the S7 engine: into a program file (".S7D"), or into a STEP 7
// project at the path (in a folder of the project's name).
void writeFc1WithNetworks(const std::filesystem::path& path)
{
    stl::test::S7Engine engine;
    const std::vector<stl::test::Row> rows { { 'D', "IN", "x", "INT", "", "" }, { 'N', "Eins" },
        { 'S', "", "L    MW 10", "" }, { 'S', "", "T    MW 12", "" }, { 'S', "", "BLD 255", "" }, { 'N', "Zwei" },
        { 'S', "", "L    MW 14", "" }, { 'S', "", "T    MW 16", "" }, { 'S', "", "BLD 255", "" }, { 'N', "Drei" },
        { 'S', "", "L    MW 18", "" }, { 'S', "", "BE", "" } };
    BlockKey key = keyOf(244, 1);
    SetFormattedKeyName(key);
    if (path.extension() != ".S7P") {
        CS5Doc doc;
        doc.s7Mode = true;
        doc.SetPathName(path.string());
        stl::LineList lines = stl::test::buildList(key, rows, &doc);
        ASSERT_EQ(stl::LinesToBlock(lines, &doc, key), 1);
        doc.GetProgramFile().SetPath(path.string());
        ASSERT_EQ(doc.GetProgramFile().Save(), 1);
        return;
    }
    stl::test::S7Program program;
    stl::LineList lines = stl::test::buildList(key, rows, &program);
    ASSERT_EQ(stl::LinesToBlock(lines, &program, key), 1);
    step7::ProjectProgram blocks;
    for (const uint8_t type : { 244, 245, 246 }) {
        ASSERT_TRUE(program.get(type, 1)) << int(type);
        blocks.insertSorted(type, step7::ProjectBlock { 1, *program.get(type, 1), "" });
    }
    writeProjectFile(path, blocks);
}

// The block as the editor shows it behind its head line: declarations and
// network headers (number and title) as they stand, the statements.
std::vector<std::string> shownFc1(const TxtDoc& doc)
{
    std::vector<std::string> out;
    for (int i = 1; i < doc.GetLineCount(); ++i) {
        const stl::TextLine& line = *doc.GetLineAt(i);
        if (stl::IsNetworkLineType(line.lineType))
            out.push_back(squeezed(stl::test::field(line, 0, stl::GetCommentCol(line.lineType) + 32)));
        else if (stl::IsDeclarationPartLine(line))
            out.push_back(squeezed(stl::test::field(line, 0, 60)));
        else
            out.push_back(squeezed(statementOf(line)));
    }
    return out;
}

// The caret moved to a line with the cursor keys.
void caretTo(StlEditorView& view, int line)
{
    for (int k = 0; k < 100 && view.editor().caretLine() != line; ++k)
        QTest::keyClick(&view.grid(), view.editor().caretLine() < line ? Qt::Key_Down : Qt::Key_Up);
}

// The editor's block saved with File, Save, the editor's window and the
// program's closed by their close buttons and the block opened again from
// the file: its editor, null when a step failed.
StlEditorView* savedAndOpenedAgain(StartedProgram& program, StlEditorView* view, uint8_t type, uint16_t number)
{
    shell::CTarlonApp& app = *program.app;
    tarlon::test::Person person(*app.mainFrame());
    if (!person.choose({ "Datei", "Speichern" }) || view->txtDoc().IsModified()
        || !tarlon::test::clickCloseButton(subWindowOf(view))
        || !tarlon::test::waitUntil([&] { return !findView<StlEditorView>(*app.workspace()); })
        || !tarlon::test::clickCloseButton(subWindowOf(findView<directory::DirectoryView>(*app.workspace())))
        || !tarlon::test::waitUntil([&] { return app.workspace()->documents().empty(); }))
        return nullptr;
    return openBlock(app, program.path, type, number);
}

// An S7 block's networks edited in the statement-list editor, saved, closed
// and opened again from the program file and from the STEP 7 project, as a
// person does it: Edit, Insert network on a statement (it did nothing in S7:
// the editor put the S5 network end "***" there, which no S7 set knows),
// Edit, Delete network on the first network (it took the block's
// declarations with it: the parameter was gone once the block was saved), a
// statement changed and one typed in front of a network's end. Each network
// keeps its boundary and its title.
TEST(StlEditorWindow, NetworksOfAnS7BlockKeepTheirBoundariesAndTitles)
{
    for (const char* file : { "ANLAGE.S7D", "ANLAGE/ANLAGE.S7P" }) {
        SCOPED_TRACE(file);
        StartedProgram program(file, writeFc1WithNetworks, "Sprache=0\r\nBefehlssatz=4\r\n");
        ASSERT_TRUE(program.started);
        shell::CTarlonApp& app = *program.app;
        tarlon::test::Person person(*app.mainFrame());
        StlEditorView* view = openBlock(app, program.path, 244, 1);
        ASSERT_NE(view, nullptr);
        const std::vector<std::string> listed { "000.0 IN x INT", "Netzwerk 1 von 3 Eins", "L MW 10", "T MW 12",
            "BLD 255", "Netzwerk 2 von 3 Zwei", "L MW 14", "T MW 16", "BLD 255", "Netzwerk 3 von 3 Drei", "L MW 18", "BE" };
        ASSERT_EQ(shownFc1(view->txtDoc()), listed);

        // A network begins at T MW 16; the caret goes to its header, where
        // the title is typed.
        caretTo(*view, 8);
        ASSERT_TRUE(person.choose({ "Bearbeiten", "Netzwerk einfügen" })) << person.missing.toStdString();
        EXPECT_EQ(view->editor().caretLine(), 9);
        QTest::keyClicks(&view->grid(), "Neu");
        QTest::keyClick(&view->grid(), Qt::Key_Down);
        // The first network goes, the declaration stays.
        caretTo(*view, 3);
        ASSERT_TRUE(person.choose({ "Bearbeiten", "Netzwerk löschen" })) << person.missing.toStdString();
        // L MW 18 changed; NOP 0 typed in front of the end of network Zwei.
        caretTo(*view, 9);
        typeOverCaretLine(*view, "L    MW 20");
        caretTo(*view, 4);
        ASSERT_TRUE(person.choose({ "Bearbeiten", "Zeile einfügen" })) << person.missing.toStdString();
        typeOverCaretLine(*view, "NOP 0");
        const std::vector<std::string> edited { "000.0 IN x INT", "Netzwerk 1 von 3 Zwei", "L MW 14", "NOP 0",
            "BLD 255", "Netzwerk 2 von 3 Neu", "T MW 16", "BLD 255", "Netzwerk 3 von 3 Drei", "L MW 20", "BE" };
        EXPECT_EQ(shownFc1(view->txtDoc()), edited);
        keepScreenshot(*app.mainFrame(), "editor-s7-networks.png");

        // Saved, the program closed by its window's close button and opened
        // again from its file.
        StlEditorView* reopened = savedAndOpenedAgain(program, view, 244, 1);
        ASSERT_NE(reopened, nullptr) << program.boxes.last();
        EXPECT_EQ(shownFc1(reopened->txtDoc()), edited);
    }
}


// A code block whose block end was typed over or deleted is not stored, as
// a person meets it: File, Save names the missing block end, puts the caret
// on the block's last line and leaves the program's files as they were;
// with the block end typed on a line of its own behind, the block is saved
// and comes back so. (It was stored without its end, BE 65 00, which a PLC
// runs past.) An S5 OB of a program file; an S7 FC of a program file and
// of a STEP 7 project.
TEST(StlEditorWindow, ACodeBlockWithoutItsBlockEndIsNotSaved)
{
    struct Case
    {
        const char* file;
        uint8_t type;
        std::vector<std::string> statements; // as listed, the BE behind them
    };
    const Case cases[] = {
        { "ANLAGE.S5D", 16, { "U E 1.0", "= A 2.0", "***", "U E 2.0", "= A 3.0" } },
        { "ANLAGE.S7D", 244, { "L MW 10", "T MW 12", "BLD 255", "L MW 14", "T MW 16", "BLD 255", "L MW 18" } },
        { "ANLAGE/ANLAGE.S7P", 244, { "L MW 10", "T MW 12", "BLD 255", "L MW 14", "T MW 16", "BLD 255", "L MW 18" } },
    };
    for (const Case& c : cases)
        for (const bool deleted : { false, true }) {
            SCOPED_TRACE(std::string(c.file) + (deleted ? ", BE deleted" : ", BE typed over"));
            const bool s7 = c.type == 244;
            StartedProgram program(c.file,
                s7 ? writeFc1WithNetworks : [](const std::filesystem::path& at) { writeProgram(at, ob1Code()); },
                s7 ? "Sprache=0\r\nBefehlssatz=4\r\n" : "Sprache=0\r\n");
            ASSERT_TRUE(program.started);
            shell::CTarlonApp& app = *program.app;
            tarlon::test::Person person(*app.mainFrame());
            StlEditorView* view = openBlock(app, program.path, c.type, 1);
            ASSERT_NE(view, nullptr);
            std::vector<std::string> listed = c.statements;
            listed.push_back("BE");
            ASSERT_EQ(squeezedStatements(view->txtDoc()), listed);
            caretTo(*view, view->txtDoc().GetLineCount() - 1);
            if (deleted)
                ASSERT_TRUE(person.choose({ "Bearbeiten", "Zeile löschen" })) << person.missing.toStdString();
            else
                typeOverCaretLine(*view, "NOP 0");
            ASSERT_TRUE(view->txtDoc().IsModified());
            const auto before = tarlon::test::filesBelow(program.dir.path());
            program.boxes.texts.clear();
            ASSERT_TRUE(person.choose({ "Datei", "Speichern" })) << person.missing.toStdString();
            ASSERT_EQ(program.boxes.texts.size(), 1u);
            EXPECT_NE(program.boxes.texts.front().find("Der Baustein endet nicht mit einem Bausteinende (BE)."),
                std::string::npos)
                << program.boxes.last();
            EXPECT_TRUE(view->txtDoc().IsModified());
            EXPECT_EQ(tarlon::test::filesBelow(program.dir.path()), before);
            const int last = view->txtDoc().GetLineCount() - 1;
            EXPECT_TRUE(tarlon::test::waitUntil([&] { return view->editor().caretLine() == last; }));
            keepScreenshot(*app.mainFrame(), (std::string("editor-no-block-end-") + (s7 ? "s7" : "s5") + ".png").c_str());
            if (deleted)
                continue;

            // Enter on the last line gives a line behind it, where the block
            // end is typed; saved, closed and opened again.
            QTest::keyClick(&view->grid(), Qt::Key_Return);
            ASSERT_EQ(view->editor().caretLine(), last + 1);
            typeOverCaretLine(*view, "BE");
            program.boxes.texts.clear();
            StlEditorView* reopened = savedAndOpenedAgain(program, view, c.type, 1);
            ASSERT_NE(reopened, nullptr) << program.boxes.last();
            EXPECT_TRUE(program.boxes.texts.empty()) << program.boxes.last();
            std::vector<std::string> saved = c.statements;
            saved.push_back("NOP 0");
            saved.push_back("BE");
            EXPECT_EQ(squeezedStatements(reopened->txtDoc()), saved);
        }
}

// Edit, Delete network on the first network of an S5 FB of a program
// file: the network goes, the FB's name and parameters stay; saved, closed
// and opened again, the FB declares them still. (They went with the
// network: a plain edit lost the FB's interface.)
TEST(StlEditorWindow, TheFirstNetworkOfAnS5FbDeletedLeavesTheFbsParameters)
{
    StartedProgram program("ANLAGE.S5D", [](const std::filesystem::path& at) {
        CS5Doc doc;
        putCode(doc, keyOf(8, 7), fb7Code(true));
        doc.GetProgramFile().SetPath(at.string());
        ASSERT_EQ(doc.GetProgramFile().Save(), 1);
    });
    ASSERT_TRUE(program.started);
    shell::CTarlonApp& app = *program.app;
    tarlon::test::Person person(*app.mainFrame());
    StlEditorView* view = openBlock(app, program.path, 8, 7);
    ASSERT_NE(view, nullptr);
    caretTo(*view, 4);
    ASSERT_EQ(squeezed(statementOf(*view->editor().currentLine())), "U E 1.0");
    ASSERT_TRUE(person.choose({ "Bearbeiten", "Netzwerk löschen" })) << person.missing.toStdString();
    const std::vector<std::string> edited { "Netzwerk 1 von 1", "NAME :ZEIT", "BEZ :TAKT E/A/D/B/T/Z: E BI/BY/W/D: BI",
        "BEZ :SPUL E/A/D/B/T/Z: A BI/BY/W/D: BI", ":U E 2.0", ":= A 3.0", ":BE" };
    auto shown = [](const TxtDoc& doc) {
        std::vector<std::string> out;
        for (int i = 0; i < doc.GetLineCount(); ++i)
            out.push_back(squeezed(std::string(stl::LineText(*doc.GetLineAt(i), 0, 60))));
        return out;
    };
    EXPECT_EQ(shown(view->txtDoc()), edited);
    keepScreenshot(*app.mainFrame(), "editor-s5-fb-network1-deleted.png");
    StlEditorView* reopened = savedAndOpenedAgain(program, view, 8, 7);
    ASSERT_NE(reopened, nullptr) << program.boxes.last();
    EXPECT_EQ(shown(reopened->txtDoc()), edited);
}

// Statements typed into an S7 block, on a line inserted from the menu and
// over a statement, show as the listing shows them: behind the colon, in
// the engine's form, the rows the same as those of the block saved and
// opened again. (They showed as typed, without the colon, until the block
// was listed again.)
TEST(StlEditorWindow, StatementsTypedIntoAnS7BlockShowAsTheListingShowsThem)
{
    StartedProgram program("ANLAGE.S7D", writeFc1WithNetworks, "Sprache=0\r\nBefehlssatz=4\r\n");
    ASSERT_TRUE(program.started);
    shell::CTarlonApp& app = *program.app;
    tarlon::test::Person person(*app.mainFrame());
    StlEditorView* view = openBlock(app, program.path, 244, 1);
    ASSERT_NE(view, nullptr);
    // In front of T MW 12: NOP 0; over L MW 18: L MW 20.
    caretTo(*view, 4);
    ASSERT_TRUE(person.choose({ "Bearbeiten", "Zeile einfügen" })) << person.missing.toStdString();
    typeOverCaretLine(*view, "nop 0");
    caretTo(*view, 12);
    typeOverCaretLine(*view, "l mw 20");
    const int typed[] = { 4, 12 };
    std::vector<std::string> rows;
    for (const int line : typed) {
        const RowView row = view->editor().rowAt(line);
        EXPECT_EQ(row.text[size_t(row.prefix + stl::GetColonCol(stl::LtS7Statement))], ':') << row.text;
        rows.push_back(row.text);
    }
    EXPECT_EQ(squeezed(rows[0]), ":NOP 0");
    EXPECT_EQ(squeezed(rows[1]), ":L MW 20");
    keepScreenshot(*app.mainFrame(), "editor-s7-typed-statements.png");
    StlEditorView* reopened = savedAndOpenedAgain(program, view, 244, 1);
    ASSERT_NE(reopened, nullptr) << program.boxes.last();
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(reopened->editor().rowAt(typed[i]).text, rows[i]);
}


// Statements typed one after the other into a block that ends with its
// block end, in insert mode, as a person types them: U E 0.0, Return,
// = A 4.0, saved with File, Save; the block holds the two statements and
// its block end. (The typed text went in front of BE and Return could not
// leave the failed line.) A new S7 FC made with Block, Open or create by
// name, and an S5 PB of its block end alone, chosen in the directory.
TEST(StlEditorWindow, StatementsTypedOneAfterTheOtherInFrontOfTheBlockEnd)
{
    for (const bool s7 : { true, false }) {
        SCOPED_TRACE(s7 ? "new S7 FC 2" : "S5 PB 5 of BE");
        const auto writeS5 = [](const std::filesystem::path& at) {
            ProgramFile file;
            file.SetPath(at.string());
            putCode(file, keyOf(16, 1), ob1Code());
            putCode(file, keyOf(4, 5), { 0x65, 0x00 });
            ASSERT_EQ(file.Save(), 1);
        };
        StartedProgram program(s7 ? "ANLAGE.S7D" : "ANLAGE.S5D",
            s7 ? std::function<void(const std::filesystem::path&)>(writeFc1WithNetworks) : writeS5,
            std::string(s7 ? kS7Settings : "Sprache=0\r\n") + "Eingabemodus=1\r\n");
        ASSERT_TRUE(program.started);
        shell::CTarlonApp& app = *program.app;
        tarlon::test::Person person(*app.mainFrame());
        const uint8_t type = s7 ? 244 : 4;
        const uint16_t number = s7 ? 2 : 5;
        StlEditorView* view = nullptr;
        if (s7) {
            ASSERT_NE(app.OpenDocumentFile(program.path.string()), nullptr);
            auto* directory = findView<directory::DirectoryView>(*app.workspace());
            ASSERT_NE(directory, nullptr);
            ASSERT_TRUE(tarlon::test::Person::clickTitle(*subWindowOf(directory)));
            tarlon::test::DialogClicker name({ [](QWidget& dialog) {
                auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("name"));
                if (!edit)
                    return false;
                edit->selectAll();
                QTest::keyClicks(edit, QStringLiteral("FC 2"));
                return tarlon::test::clickButton(tarlon::test::buttonShowing(dialog, QStringLiteral("OK")));
            } });
            ASSERT_TRUE(person.choose({ "Baustein", "Nach Namen öffnen oder anlegen..." })) << person.missing.toStdString();
            ASSERT_TRUE(name.done());
            for (framework::ChildFrame* frame : app.workspace()->frames()) {
                auto* editor = dynamic_cast<StlEditorView*>(frame->view());
                if (editor && editor->txtDoc().GetEditorKey().block.number == 2)
                    view = editor;
            }
        } else {
            view = openBlock(app, program.path, type, number);
        }
        ASSERT_NE(view, nullptr) << program.boxes.last();
        StlEditor& ed = view->editor();
        ASSERT_EQ(squeezedStatements(view->txtDoc()).back(), "BE");
        LineGridWidget& grid = view->grid();
        view->window()->activateWindow();
        grid.setFocus();
        const int last = view->txtDoc().GetLineCount() - 1;
        for (int i = 0; i < last && ed.caretLine() < last; ++i)
            QTest::keyClick(&grid, Qt::Key_Down);
        ASSERT_EQ(ed.caretLine(), last);
        ASSERT_TRUE(ed.insertMode());
        QTest::keyClicks(&grid, "U E 0.0");
        QTest::keyClick(&grid, Qt::Key_Return);
        QTest::keyClicks(&grid, "= A 4.0");
        EXPECT_EQ(ed.caretLine(), last + 1);
        EXPECT_EQ(ed.errorColumn(), 0);
        keepScreenshot(*app.mainFrame(), s7 ? "editor-s7-typed-before-be.png" : "editor-s5-typed-before-be.png");
        program.boxes.texts.clear();
        StlEditorView* reopened = savedAndOpenedAgain(program, view, type, number);
        ASSERT_NE(reopened, nullptr) << program.boxes.last();
        const std::vector<std::string> stored = squeezedStatements(reopened->txtDoc());
        ASSERT_GE(stored.size(), 3u);
        EXPECT_EQ(std::vector<std::string>(stored.end() - 3, stored.end()),
            (std::vector<std::string> { "U E 0.0", "= A 4.0", "BE" }));
        EXPECT_EQ(stored.size(), 3u);
    }
}

} // namespace
} // namespace tarlon::editor::test
