// The editor window handing the block over to other places, driven as a
// user does: the documentation file at the caret's network, the block shown
// at a network in a new window at the old one's place, the block saved
// into the emulated PLC from its editor, a close that keeps the window when
// the edit line is wrong, and a symbol table converted to the other
// mnemonic language.

#include "EditorFixture.h"
#include "EditorWindowFixture.h"

#include "editor/EditorDialogs.h"
#include "editor/StlEditorView.h"
#include "editor/core/EditorCommandIds.h"
#include "framework/CommandIds.h"
#include "framework/Commands.h"
#include "framework/FileDialogs.h"
#include "framework/MessageBoxes.h"
#include "framework/Workspace.h"
#include "shell/EditorRegistry.h"
#include "shell/TarlonApp.h"
#include "services/PendingCommand.h"
#include "symbolcommands/SymbolCommands.h"
#include "stl/LineTypes.h"
#include "stl/SymbolTableLines.h"
#include "support/DialogClicker.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"

#include <QPointer>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace tarlon;
using namespace tarlon::editor;
using namespace tarlon::editor::test;

namespace {

StlEditorView* activeEditor(framework::Workspace& ws)
{
    framework::ChildFrame* frame = ws.activeFrame();
    return frame ? dynamic_cast<StlEditorView*>(frame->view()) : nullptr;
}

std::string textOf(const stl::TextLine& line)
{
    std::string s(line.text, sizeof line.text);
    return s.substr(0, s.find('\0'));
}

} // namespace

TEST(EditorHandOverWindow, DocumentationAtTheNetworkAndSaveIntoTheEmulatedPlc)
{
    tarlon::test::TempDir plc;
    tarlon::test::ScopedEnvironment shm("TARLON_EMULATOR_SHM", "/tarlon-test-handover-" + std::to_string(::getpid()));
    tarlon::test::ScopedEnvironment image("TARLON_EMULATOR_DIR", plc.path().string());
    StartedProgram program;
    ASSERT_TRUE(program.started);
    shell::CTarlonApp& app = *program.app;
    StlEditorView* view = openOb1(app, program.path);
    ASSERT_NE(view, nullptr);
    framework::CommandRouter& router = app.workspace()->router();
    view->grid().setFocus();

    // The function key of the first line sends the editor its own caret
    // command: line 0 at the operand column, the window where it was.
    const RectL before = view->windowRect();
    view->RunFunctionKeyAction(101);
    EXPECT_EQ(view->editor().caretLine(), 0);
    EXPECT_EQ(view->editor().caretColumn(), stl::GetOperandCol(stl::LtObNetwork) + view->editor().prefixWidth());
    EXPECT_EQ(view->windowRect(), before);

    // From network 2 the documentation file opens at its mark of network 2.
    ASSERT_TRUE(router.execute(command::kNextNetwork));
    ASSERT_EQ(view->editor().currentLine()->network, 2);
    EXPECT_TRUE(router.state(command::kOpenDocumentation).enabled);
    ASSERT_TRUE(router.execute(command::kOpenDocumentation));
    StlEditorView* docView = activeEditor(*app.workspace());
    ASSERT_NE(docView, nullptr);
    ASSERT_NE(docView, view);
    EXPECT_EQ(docView->txtDoc().GetEditorKey().block.type, 32);
    const std::string mark = textOf(docView->editor().editBuffer());
    EXPECT_EQ(mark.substr(0, 2), "$2") << mark;
    docView->grab().toImage().save(
        QString::fromStdString((std::filesystem::temp_directory_path() / "tarlon-editor-documentation.png").string()));

    // Asked again, the open file comes forward at the mark of network 1.
    app.workspace()->activateDocument(&view->txtDoc());
    view->editor().GotoLine(1);
    ASSERT_TRUE(router.execute(command::kOpenDocumentation));
    EXPECT_EQ(activeEditor(*app.workspace()), docView);
    EXPECT_EQ(textOf(docView->editor().editBuffer()).substr(0, 2), "$1");

    // Handed over into a window of its own at network 2 and at the old
    // window's place, as a graphic editor hands a block to the statement
    // list.
    auto* editorDoc = dynamic_cast<shell::EditorDocument*>(&view->txtDoc());
    ASSERT_NE(editorDoc, nullptr);
    const RectL place { 5, 6, 405, 306 };
    ASSERT_TRUE(app.editorRegistry()->ReopenAtNetwork(editorDoc, 2, place));
    StlEditorView* reopened = activeEditor(*app.workspace());
    ASSERT_TRUE(reopened && reopened != view);
    EXPECT_EQ(reopened->editor().currentLine()->network, 2);
    EXPECT_EQ(reopened->windowRect(), place);
    app.workspace()->activeFrame()->close();
    QTest::qWait(1);

    // A saved block of a file may go to the PLC; a changed one not.
    app.workspace()->activateDocument(&view->txtDoc());
    EXPECT_TRUE(router.state(command::kTransferToPlc).enabled);
    view->txtDoc().SetModifiedFlag(true);
    EXPECT_FALSE(router.state(command::kTransferToPlc).enabled);

    // Saved into the emulated PLC from the editor: the program is the
    // PLC's now, and the editor is saved.
    ASSERT_TRUE(router.state(command::kSaveToFirst + 2).enabled);
    ASSERT_TRUE(router.execute(command::kSaveToFirst + 2));
    CS5Doc* saved = view->txtDoc().GetEditorKey().document;
    ASSERT_TRUE(saved && saved->IsSimulator()) << program.boxes.last();
    EXPECT_FALSE(view->txtDoc().IsModified());
    EXPECT_FALSE(router.state(command::kTransferToPlc).enabled);
}

// A close asks to save; with a wrong edit line the editor's commit refuses
// and the window stays with the caret on the error. Restored, No closes.
TEST(EditorHandOverWindow, CloseWithAWrongLineKeepsTheWindow)
{
    StartedProgram program;
    ASSERT_TRUE(program.started);
    shell::CTarlonApp& app = *program.app;
    program.boxes.reply = framework::answer::kYes;
    StlEditorView* view = openOb1(app, program.path);
    ASSERT_NE(view, nullptr);
    LineGridWidget& grid = view->grid();
    grid.setFocus();
    view->editor().setInsertMode(true);
    ASSERT_TRUE(app.workspace()->router().execute(command::kInsertLine));
    for (int i = 0; i < 12; ++i)
        QTest::keyClick(&grid, Qt::Key_Delete);
    QTest::keyClicks(&grid, "LL KF");
    framework::ChildFrame* frame = app.workspace()->activeFrame();
    ASSERT_TRUE(frame && frame->view() == view);

    EXPECT_FALSE(frame->close());
    EXPECT_GE(program.boxes.texts.size(), 1u);
    EXPECT_LT(view->editor().errorColumn(), 0);
    EXPECT_TRUE(view->txtDoc().IsModified());

    QTest::keyClick(&grid, Qt::Key_Escape);
    program.boxes.reply = framework::answer::kNo;
    EXPECT_TRUE(frame->close());
}

// A closed editor window waits for its deletion after its document has
// gone; a command for the same key (the block opened again) reaches only the
// new window, never the one waiting.
TEST(EditorHandOverWindow, AClosedWindowHearsNoCommandsForItsKey)
{
    StartedProgram program;
    ASSERT_TRUE(program.started);
    shell::CTarlonApp& app = *program.app;
    StlEditorView* first = openOb1(app, program.path);
    ASSERT_NE(first, nullptr);
    const shell::EditorKey key = first->txtDoc().GetEditorKey();
    const int staleLine = first->editor().caretLine();
    QPointer<StlEditorView> stale = first;
    framework::ChildFrame* frame = app.workspace()->activeFrame();
    ASSERT_TRUE(frame && frame->view() == first);
    ASSERT_TRUE(frame->close());
    ASSERT_FALSE(stale.isNull()) << "deleted later, as a closed window is";

    StlEditorView* again = openOb1(app, program.path);
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again, stale.data());
    shell::PendingCommand record;
    record.editor = &key;
    record.network = 3;
    record.argument = again->editor().caretColumn();
    ASSERT_EQ(shell::PostPendingCommand(shell::pending_command::kPlaceCaret, record), 1);
    EXPECT_EQ(again->editor().caretLine(), 3);
    ASSERT_FALSE(stale.isNull());
    EXPECT_EQ(stale->editor().caretLine(), staleLine);
}

// 40029 in the symbol table: the direction is chosen in its dialog, the
// operands take the other language's identifiers, and undo takes it back.
TEST(EditorHandOverWindow, SymbolTableConvertedToEnglishMnemonics)
{
    StartedProgram program("ANLAGEST.S5D");
    ASSERT_TRUE(program.started);
    shell::CTarlonApp& app = *program.app;
    std::vector<std::string>& texts = program.boxes.texts;
    ASSERT_NE(app.OpenDocumentFile(program.path.string()), nullptr);
    framework::CommandRouter& router = app.workspace()->router();
    {
        framework::ScopedFileDialogAnswerer none([](const framework::FileDialogRequest&) { return std::nullopt; });
        ASSERT_TRUE(router.execute(shell::symbol_command::kShowSymbolTable));
    }
    StlEditorView* view = activeEditor(*app.workspace());
    ASSERT_TRUE(view && view->txtDoc().IsSymbolTable());
    StlEditor& ed = view->editor();
    LineGridWidget& grid = view->grid();
    grid.setFocus();
    ed.setInsertMode(false);
    for (const char* operand : { "E 1.0", "MB 4" }) {
        ed.GotoPos(ed.caretLine(), stl::kSymbolOperandCol + ed.prefixWidth());
        QTest::keyClicks(&grid, operand);
        QTest::keyClick(&grid, Qt::Key_Tab);
        QTest::keyClicks(&grid, QString("S") + QChar(operand[0]));
        QTest::keyClick(&grid, Qt::Key_Return);
    }
    auto operands = [&] {
        std::vector<std::string> out;
        for (int i = 0; i < view->txtDoc().GetLineCount(); ++i) {
            const stl::TextLine& line = *view->txtDoc().GetLineAt(i);
            std::string s(line.text + stl::kSymbolOperandCol, 11);
            std::erase(s, ' ');
            if (line.lineType == stl::LtSymbol && !s.empty())
                out.push_back(s);
        }
        return out;
    };
    ASSERT_EQ(operands(), (std::vector<std::string> { "E1.0", "MB4" })) << program.boxes.last();

    ASSERT_TRUE(router.state(command::kConvertMnemonics).enabled);
    texts.clear();
    {
        tarlon::test::DialogClicker clicker({ std::vector<int> { 1010, 1 } });
        ASSERT_TRUE(router.execute(command::kConvertMnemonics));
        EXPECT_TRUE(clicker.done());
    }
    EXPECT_EQ(operands(), (std::vector<std::string> { "I1.0", "FY4" }));
    EXPECT_EQ(texts.size(), 1u); // the end of the conversion
    ASSERT_TRUE(router.execute(command::kEditUndo));
    EXPECT_EQ(operands(), (std::vector<std::string> { "E1.0", "MB4" }));

    // The dialog names both directions and shows the preset one.
    MnemonicDirectionDialog dialog(true);
    EXPECT_TRUE(dialog.choice(true)->isChecked());
    EXPECT_FALSE(dialog.choice(true)->text().isEmpty());
    EXPECT_FALSE(dialog.choice(false)->text().isEmpty());
    dialog.grab().toImage().save(
        QString::fromStdString((std::filesystem::temp_directory_path() / "tarlon-editor-mnemonics.png").string()));
}
