// The statement-list editor window in the program, driven as a user does:
// a block chosen in the block directory opens with its statement lines,
// typed lines are checked when the caret leaves them, and a save writes the
// block back into the program file.

#include "EditorFixture.h"

#include "blocks/ProgramFile.h"
#include "directory/DirectoryView.h"
#include "directory/core/ProgramDoc.h"
#include "editor/StlEditorView.h"
#include "editor/core/EditorCommandIds.h"
#include "framework/CommandIds.h"
#include "framework/Commands.h"
#include "framework/MessageBoxes.h"
#include "framework/View.h"
#include "framework/Workspace.h"
#include "platform/Folders.h"
#include "shell/TarlonApp.h"
#include "shell/core/ProfileSettings.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

using namespace tarlon;
using namespace tarlon::editor;
using namespace tarlon::editor::test;

namespace {

// The settings of a program that ran before.
void preparedStart()
{
    tarlon::test::qtApp();
    const std::filesystem::path folder = platform::appDataFolder() / "Tarlon";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    tarlon::test::writeFile(folder / "Tarlon.ini", "[Einstellungen]\r\nSprache=0\r\nVersion=1536\r\n");
    tarlon::test::writeFile(folder / "ZqContrl.ini", "");
    tarlon::test::writeFile(folder / "Pelvar.ini", "");
    shell::theSettings = shell::ProfileSettings();
    shell::theSavedSettings = shell::ProfileSettings();
}

// A program file with OB 1.
void writeProgram(const std::filesystem::path& path, const std::vector<uint8_t>& code)
{
    ProgramFile program;
    program.SetPath(path.string());
    putCode(program, keyOf(16, 1), code);
    ASSERT_EQ(program.Save(), 1);
}

template <typename T>
T* findView(framework::Workspace& ws)
{
    for (framework::ChildFrame* frame : ws.frames()) {
        if (auto* view = dynamic_cast<T*>(frame->view()))
            return view;
    }
    return nullptr;
}

// OB 1 of a program as listed now.
std::vector<std::string> listedOb1(CS5Doc& program)
{
    TxtDoc doc;
    BlockKey key = keyOf(16, 1);
    doc.SetTextLines(stl::BlockToLines(key, &program, false));
    return squeezedStatements(doc);
}

// Opens OB 1 through the directory window: the row is chosen, Enter opens.
StlEditorView* openOb1(shell::CTarlonApp& app, const std::filesystem::path& path)
{
    CS5Doc* doc = app.OpenDocumentFile(path.string());
    if (!doc)
        return nullptr;
    auto* directory = findView<directory::DirectoryView>(*app.workspace());
    if (!directory)
        return nullptr;
    for (size_t row = 0; row < directory->rows().rowCount(); ++row) {
        const BlockKey* key = directory->rows().GetRowKey(row);
        if (key && key->type == 16 && key->number == 1)
            directory->setCurrentRow(row);
    }
    QTest::keyClick(&directory->table(), Qt::Key_Return);
    return findView<StlEditorView>(*app.workspace());
}

} // namespace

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

        // A new statement behind the first: typed, checked, written back.
        ed.setInsertMode(true);
        ASSERT_TRUE(app.workspace()->router().execute(command::kInsertLine));
        QTest::keyClicks(&grid, "L KF +5");
        QTest::keyClick(&grid, Qt::Key_Down);
        EXPECT_EQ(squeezedStatements(view->txtDoc())[1], "L KF +5");

        // A wrong one keeps the caret on its line until Esc restores it.
        ASSERT_TRUE(app.workspace()->router().execute(command::kInsertLine));
        const int line = ed.caretLine();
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
    EXPECT_EQ(listedOb1(reread), (std::vector<std::string> { "U E 1.0", "L KF +5", "= A 2.0", "***", "U E 2.0", "= A 3.0", "BE" }));
}
