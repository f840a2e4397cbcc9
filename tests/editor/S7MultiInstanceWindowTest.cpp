// The call of a multi-instance in the statement-list editor: FB 1 of a
// STEP 7 project calls its instance of FB 2; the editor shows one CALL row
// that names the instance, with a row per parameter of FB 2.

#include "../stl/S7MultiInstanceFixture.h"
#include "EditorWindowFixture.h"

#include "blockdoc/TxtDoc.h"
#include "editor/StlEditorView.h"
#include "editor/core/StlEditor.h"
#include "linegrid/LineGridWidget.h"
#include "stl/FrontDoor.h"

#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

using namespace tarlon;
using namespace tarlon::editor;

TEST(S7MultiInstanceWindow, TheCallOfAMultiInstanceShowsAsOneCallRowWithItsParameters)
{
    tarlon::test::qtApp();
    stl::test::S7Engine engine;
    stl::test::S7Program program;
    stl::test::putFb2(program);
    stl::test::putFb1(program);
    BlockKey key = stl::test::keyOf(8, 1);
    TxtDoc doc;
    doc.SetTextLines(stl::BlockToLines(key, &program, false));
    StlEditorView view(&doc);
    view.resize(900, 320);
    view.show();
    view.OnInitialUpdate();
    StlEditor& ed = view.editor();
    int call = -1;
    for (int i = 0; i < doc.GetLineCount() && call < 0; ++i)
        if (ed.rowAt(i).text.find("CALL") != std::string::npos)
            call = i;
    ASSERT_GT(call, 0);
    // Down to the CALL row, as a person goes there.
    LineGridWidget& grid = view.grid();
    grid.setFocus();
    ed.GotoLine(0);
    for (int i = 0; i < 20 && ed.caretLine() < call; ++i)
        QTest::keyClick(&grid, Qt::Key_Down);
    ASSERT_EQ(ed.caretLine(), call);
    auto shown = [&](int line) {
        const RowView row = ed.rowAt(line);
        std::string text = row.text.substr(size_t(row.prefix));
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text;
    };
    EXPECT_EQ(shown(call), "     :CALL #inst");
    const char* const params[] = { "en                        :=   M   1.0", "a                         :=   MW  10",
        "b                         :=   MW  12", "c                         :=   MW  14" };
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(shown(call + 1 + k), params[k]);
    EXPECT_EQ(shown(call + 5), "     :BE");
    const QImage shot = view.grab().toImage();
    shot.save(QString::fromStdString((std::filesystem::temp_directory_path() / "tarlon-editor-multiinstance.png").string()));
    keepScreenshot(view, "editor-multiinstance.png");
    view.detachDocument();
}
