// The symbol-table editor in the program: a new table typed in, sorted and
// the sort undone, exported into a symbol file, and imported; an import of
// a damaged file leaves the table as it was.

#include "EditorFixture.h"
#include "EditorWindowFixture.h"

#include "blocks/ProgramFile.h"
#include "editor/StlEditorView.h"
#include "editor/core/EditorCommandIds.h"
#include "framework/CommandIds.h"
#include "framework/Commands.h"
#include "framework/FileDialogs.h"
#include "framework/MessageBoxes.h"
#include "framework/View.h"
#include "framework/Workspace.h"
#include "platform/Folders.h"
#include "shell/TarlonApp.h"
#include "settings/ProfileSettings.h"
#include "symbolcommands/SymbolCommands.h"
#include "stl/SymbolTableLines.h"
#include "support/FileDialogAnswer.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace tarlon;
using namespace tarlon::editor;
using namespace tarlon::editor::test;

namespace {

StlEditorView* symbolEditor(framework::Workspace& ws)
{
    for (framework::ChildFrame* frame : ws.frames()) {
        auto* view = dynamic_cast<StlEditorView*>(frame->view());
        if (view && view->txtDoc().IsSymbolTable())
            return view;
    }
    return nullptr;
}

std::string field(const stl::TextLine& line, int from, int to)
{
    return squeezed(std::string(line.text + from, size_t(to - from)));
}

// The symbols of the editor's lines, in order.
std::vector<std::string> symbolsOf(const TxtDoc& doc)
{
    std::vector<std::string> out;
    for (int i = 0; i < doc.GetLineCount(); ++i) {
        const stl::TextLine& line = *doc.GetLineAt(i);
        if (line.lineType == stl::LtSymbol && !field(line, stl::kSymbolNameCol, stl::kSymbolCommentCol).empty())
            out.push_back(field(line, stl::kSymbolNameCol, stl::kSymbolCommentCol));
    }
    return out;
}

// The records of a table that name a symbol.
size_t namedRecords(const symbols::SymbolTable& table)
{
    size_t n = 0;
    for (const auto& entry : table.list)
        n += symbols::SymbolOf(*entry).empty() ? 0 : 1;
    return n;
}

std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A symbol file loaded through Extras, Symbol file, its file chosen in the
// file dialog; the symbol table's editor, or null.
StlEditorView* loadSymbolFile(shell::CTarlonApp& app, tarlon::test::Person& person, const std::filesystem::path& file)
{
    tarlon::test::DialogClicker clicker({ tarlon::test::answerFileDialog(file) });
    if (!person.choose({ "Extras", "Symboldatei laden..." }) || !tarlon::test::waitUntil([&] { return clicker.done(); }))
        return nullptr;
    return symbolEditor(*app.workspace());
}

} // namespace

TEST(SymbolTableWindow, TypeSortUndoExportAndImport)
{
    preparedStart();
    std::vector<std::string> texts;
    framework::ScopedMessageBoxAnswerer boxes([&](const framework::MessageBoxRequest& r) {
        texts.push_back(r.text);
        return framework::answer::kOk;
    });
    tarlon::test::TempDir dir;
    const std::filesystem::path program = dir / "ANLAGEST.S5D";
    {
        ProgramFile file;
        file.SetPath(program.string());
        putCode(file, keyOf(16, 1), ob1Code());
        ASSERT_EQ(file.Save(), 1);
    }
    shell::CTarlonApp app;
    ASSERT_EQ(app.InitInstance({}), 1);
    ASSERT_NE(app.OpenDocumentFile(program.string()), nullptr);
    framework::CommandRouter& router = app.workspace()->router();
    // No symbol file yet: none chosen, a new table after the question.
    {
        framework::ScopedFileDialogAnswerer none([](const framework::FileDialogRequest&) { return std::nullopt; });
        ASSERT_TRUE(router.execute(shell::symbol_command::kShowSymbolTable));
    }
    StlEditorView* view = symbolEditor(*app.workspace());
    ASSERT_NE(view, nullptr);
    StlEditor& ed = view->editor();
    LineGridWidget& grid = view->grid();
    grid.setFocus();
    ed.setInsertMode(false);

    const char* rows[][3] = { { "E 1.0", "Start", "Taster Start" }, { "A 4.0", "Motor", "Motor Band 1" },
        { "M 2.0", "Merker", "Hilfsmerker" } };
    for (const auto& row : rows) {
        ed.GotoPos(ed.caretLine(), stl::kSymbolOperandCol + ed.prefixWidth());
        QTest::keyClicks(&grid, row[0]);
        QTest::keyClick(&grid, Qt::Key_Tab);
        QTest::keyClicks(&grid, row[1]);
        QTest::keyClick(&grid, Qt::Key_Tab);
        QTest::keyClicks(&grid, row[2]);
        QTest::keyClick(&grid, Qt::Key_Return);
    }
    ASSERT_EQ(symbolsOf(view->txtDoc()), (std::vector<std::string> { "Start", "Motor", "Merker" }))
        << (texts.empty() ? "" : texts.back());

    view->grab().toImage().save(
        QString::fromStdString((std::filesystem::temp_directory_path() / "tarlon-editor-symbols.png").string()));

    // Sorted by symbol, undone, redone: one step each.
    ASSERT_TRUE(router.execute(command::kSortBySymbol));
    EXPECT_EQ(symbolsOf(view->txtDoc()), (std::vector<std::string> { "Merker", "Motor", "Start" }));
    ASSERT_TRUE(router.execute(command::kEditUndo));
    EXPECT_EQ(symbolsOf(view->txtDoc()), (std::vector<std::string> { "Start", "Motor", "Merker" }));
    ASSERT_TRUE(router.execute(command::kEditRedo));
    EXPECT_EQ(symbolsOf(view->txtDoc()), (std::vector<std::string> { "Merker", "Motor", "Start" }));

    // Exported into a symbol file of its own ("save as").
    const std::filesystem::path exported = dir / "EXPORTZ0.SEQ";
    {
        framework::ScopedFileDialogAnswerer file(
            [&](const framework::FileDialogRequest&) { return std::optional<std::string>(exported.string()); });
        EXPECT_EQ(view->txtDoc().DoSaveAs(), framework::SaveResult::Saved);
    }
    const std::string bytes = readAll(exported);
    EXPECT_NE(bytes.find("Motor Band 1"), std::string::npos);
    EXPECT_EQ(bytes.back(), '\x1A');

    // A damaged file: the table and the lines stay.
    const std::filesystem::path damaged = dir / "KAPUTTZ0.SEQ";
    tarlon::test::writeFile(damaged, "\tE1.0\tEins\tgut\r\nkaputt\r\n\x1A");
    texts.clear();
    EXPECT_FALSE(view->ImportSymbolFile(damaged.string()));
    EXPECT_FALSE(texts.empty()) << "the failed import says so";
    EXPECT_EQ(symbolsOf(view->txtDoc()), (std::vector<std::string> { "Merker", "Motor", "Start" }));
    CS5Doc* doc = view->txtDoc().GetEditorKey().document;
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(namedRecords(doc->GetSymbolTable()), 3u);

    // A good one replaces them, in the file's order.
    const std::filesystem::path other = dir / "ANDERSZ0.SEQ";
    tarlon::test::writeFile(other, "\tE 3.1\tNotAus\tNot-Aus Kreis 1\r\n\tA 5.0\tLampe\tMeldelampe\r\n\x1A");
    EXPECT_TRUE(view->ImportSymbolFile(other.string()));
    EXPECT_EQ(symbolsOf(view->txtDoc()), (std::vector<std::string> { "NotAus", "Lampe" }));
    EXPECT_EQ(namedRecords(doc->GetSymbolTable()), 2u);
    EXPECT_TRUE(view->txtDoc().IsModified());
    // The import is one undo step.
    ASSERT_TRUE(router.execute(command::kEditUndo));
    EXPECT_EQ(symbolsOf(view->txtDoc()), (std::vector<std::string> { "Merker", "Motor", "Start" }));
    view->txtDoc().SetModifiedFlag(false);
    app.ExitInstance();
}

// A comment changed in the symbol table of a symbol file and saved onto a
// full disk: the file stays, the table stays changed and its close asks
// whether to save it.
TEST(SymbolTableWindow, AFailedSaveKeepsTheEditAndItsQuestion)
{
    StartedProgram program;
    ASSERT_TRUE(program.started);
    const std::filesystem::path symbols = program.dir / "ANLAGEZ0.SEQ";
    tarlon::test::writeFile(symbols, "\tE 1.0\tStart\tTaster\r\n\x1a");
    shell::CTarlonApp& app = *program.app;
    ASSERT_NE(app.OpenDocumentFile(program.path.string()), nullptr);
    tarlon::test::Person person(*app.mainFrame());
    StlEditorView* view = loadSymbolFile(app, person, symbols);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(symbolsOf(view->txtDoc()), std::vector<std::string> { "Start" });
    StlEditor& ed = view->editor();
    LineGridWidget& grid = view->grid();
    grid.setFocus();
    ed.GotoPos(1, stl::kSymbolCommentCol + ed.prefixWidth());
    QTest::keyClick(&grid, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClicks(&grid, "Taster am Schrank");
    QTest::keyClick(&grid, Qt::Key_Return);
    expectFailedSaveKeepsTheEdit(program, view->txtDoc(), *view, "symbols-failed-save.png");
}

// A symbol table of a file: Ctrl+End and Return gave no new row, so that
// the next entry typed overwrote the operand of the last one, and Undo and
// Redo stayed disabled in the Edit menu. Ctrl+End, Return and the new entry
// typed give a new row after the others; Edit, Undo takes it back and Edit,
// Redo brings it again.
TEST(SymbolTableWindow, ANewRowAfterTheLastAndItsUndoAndRedoThroughTheMenu)
{
    StartedProgram program;
    ASSERT_TRUE(program.started);
    const std::filesystem::path symbols = program.dir / "ANLAGEZ0.SEQ";
    tarlon::test::writeFile(symbols, "\tE 1.0\tStart\tTaster\r\n\tA 4.0\tMotor\tBand\r\n\tM 2.0\tMerker\tHilfe\r\n\x1a");
    shell::CTarlonApp& app = *program.app;
    app.mainFrame()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app.mainFrame()));
    ASSERT_NE(app.OpenDocumentFile(program.path.string()), nullptr);
    tarlon::test::Person person(*app.mainFrame());
    StlEditorView* view = loadSymbolFile(app, person, symbols);
    ASSERT_NE(view, nullptr);
    const std::vector<std::string> loaded { "Start", "Motor", "Merker" };
    ASSERT_EQ(symbolsOf(view->txtDoc()), loaded);
    view->grid().setFocus();
    // Typed into the first entry's symbol and taken back with Edit, Undo
    // while the caret is still in its line.
    person.press(Qt::Key_Home, Qt::ControlModifier);
    person.press(Qt::Key_Down);
    person.press(Qt::Key_Home);
    person.press(Qt::Key_Tab);
    person.type(QStringLiteral("Neuer"));
    auto typedSymbol = [&] { return field(view->editor().editBuffer(), stl::kSymbolNameCol, stl::kSymbolCommentCol); };
    EXPECT_EQ(typedSymbol(), "NeuerStart");
    ASSERT_TRUE(person.choose({ "Bearbeiten", "Rückgängig" })) << person.missing.toStdString();
    EXPECT_EQ(typedSymbol(), "Start");
    EXPECT_EQ(symbolsOf(view->txtDoc()), loaded);

    person.press(Qt::Key_End, Qt::ControlModifier);
    person.press(Qt::Key_Return);
    person.type(QStringLiteral("E 9.7"));
    person.press(Qt::Key_Tab);
    person.type(QStringLiteral("Neu"));
    person.press(Qt::Key_Tab);
    person.type(QStringLiteral("Neuer Taster"));
    person.press(Qt::Key_Return);
    const std::vector<std::string> added { "Start", "Motor", "Merker", "Neu" };
    EXPECT_EQ(symbolsOf(view->txtDoc()), added);
    keepScreenshot(*app.mainFrame(), "symbols-new-row.png");

    ASSERT_TRUE(person.choose({ "Bearbeiten", "Rückgängig" })) << person.missing.toStdString();
    EXPECT_EQ(symbolsOf(view->txtDoc()), loaded);
    ASSERT_TRUE(person.choose({ "Bearbeiten", "Wiederherstellen" })) << person.missing.toStdString();
    EXPECT_EQ(symbolsOf(view->txtDoc()), added);
    view->txtDoc().SetModifiedFlag(false);
    app.ExitInstance();
    program.started = false;
}
