// The graphic editor window as a person uses it: the demo's OB 1 opened
// from the block directory after the tool bar chose FBD, its networks
// paged with the keys, the zoom from the menu and its dialog, and the block
// switched between FBD, LAD and the statement list at one network, with
// the menus of the graphic editor and the tool bar of the main window.

#include "editor/EditorWindowFixture.h"

#include "graphic/editor/GfxCommandIds.h"
#include "graphic/window/GfxEditorView.h"

#include "editor/StlEditorView.h"
#include "platform/Folders.h"
#include "shell/MainFrame.h"
#include "support/DialogClicker.h"
#include "support/Person.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::editor::test;
using tarlon::graphic::GfxEditorView;

namespace {

template <typename T>
T* activeView(framework::Workspace& ws)
{
    framework::ChildFrame* frame = ws.activeFrame();
    return frame ? dynamic_cast<T*>(frame->view()) : nullptr;
}

// The demo program in the test's folder, its OB 1 chosen in the directory
// and opened with Enter.
framework::View* openDemoOb1(StartedProgram& program)
{
    std::filesystem::copy_file(platform::programFolder() / "demo" / "DEMOST.S5D", program.path,
        std::filesystem::copy_options::overwrite_existing);
    // The statement-list editor is not the one that opens: the opener finds
    // none and the window in front is the block's.
    shell::CTarlonApp& app = *program.app;
    openBlock(app, program.path, 16, 1);
    framework::ChildFrame* frame = app.workspace()->activeFrame();
    return frame ? frame->view() : nullptr;
}

// The picture of a window, for a person to look at.
void shoot(QWidget& window, const char* name)
{
    keepScreenshot(window, name);
}

} // namespace

TEST(GfxEditorWindow, Ob1InFbdThenLadThenStatementListAtOneNetwork)
{
    StartedProgram program("DEMOST.S5D");
    ASSERT_TRUE(program.started);
    shell::CTarlonApp& app = *program.app;
    shell::CMainFrame& frame = *app.mainFrame();
    frame.resize(1100, 760);
    test::Person person(frame);

    // The tool bar puts the editor into FBD; the block opens there.
    ASSERT_TRUE(person.clickToolButton(*frame.toolBar(), QStringLiteral("Bausteine als FUP")));
    EXPECT_EQ(app.m_editorMode, 1);
    auto* fbd = dynamic_cast<GfxEditorView*>(openDemoOb1(program));
    ASSERT_NE(fbd, nullptr);
    ASSERT_NE(fbd->editor(), nullptr);
    EXPECT_FALSE(fbd->editor()->network().IsKop());
    EXPECT_EQ(fbd->editor()->networkNo(), 1u);
    app.workspace()->activeFrame()->resize(820, 520);
    QTest::qWait(1);

    // Ctrl+Page Down pages to the timer network.
    fbd->canvas().setFocus();
    QTest::keyClick(&fbd->canvas(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(fbd->editor()->networkNo(), 2u);
    EXPECT_GT(fbd->editor()->network().GetRowCount(), 1);
    shoot(*app.workspace()->activeFrame(), "gfx-ob1-fbd-network2.png");

    // The zoom from the menu: a half, then a percent typed in its dialog.
    ASSERT_TRUE(person.choose({ "Ansicht", "50 %" })) << person.missing.toStdString();
    EXPECT_EQ(fbd->editor()->layout().zoomMode, graphic::kZoomModeHalf);
    {
        test::DialogClicker clicker({ [](QWidget& dialog) {
            auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("1127"));
            if (!field)
                return false;
            field->selectAll();
            QTest::keyClicks(field, QStringLiteral("80"));
            return test::clickButton(dialog.findChild<QAbstractButton*>(QStringLiteral("1")));
        } });
        ASSERT_TRUE(person.choose({ "Ansicht", "Zoomfaktor..." })) << person.missing.toStdString();
        EXPECT_TRUE(test::waitUntil([&] { return clicker.done(); }));
    }
    EXPECT_FLOAT_EQ(fbd->editor()->layout().zoomPercent, 80.0f);
    shoot(*app.workspace()->activeFrame(), "gfx-ob1-fbd-zoom80.png");
    ASSERT_TRUE(person.choose({ "Ansicht", "In Fenster einpassen" })) << person.missing.toStdString();
    EXPECT_EQ(fbd->editor()->layout().zoomMode, graphic::kZoomModeFit);

    // Back at network 1, the menu switches the block to LAD there, in the
    // FBD window's place; the FBD window closes.
    QTest::keyClick(&fbd->canvas(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(fbd->editor()->networkNo(), 1u);
    const QRect place = app.workspace()->activeFrame()->geometry();
    QPointer<GfxEditorView> oldView = fbd;
    ASSERT_TRUE(person.choose({ "Ansicht", "Baustein als KOP" })) << person.missing.toStdString();
    EXPECT_TRUE(test::waitUntil([&] { return oldView.isNull(); }));
    auto* lad = activeView<GfxEditorView>(*app.workspace());
    ASSERT_NE(lad, nullptr);
    ASSERT_NE(lad->editor(), nullptr);
    EXPECT_TRUE(lad->editor()->network().IsKop());
    EXPECT_EQ(lad->editor()->networkNo(), 1u);
    EXPECT_EQ(app.m_editorMode, 2);
    EXPECT_EQ(app.workspace()->activeFrame()->geometry(), place);
    lad->canvas().setFocus();
    QTest::keyClick(&lad->canvas(), Qt::Key_PageDown);
    EXPECT_EQ(lad->editor()->networkNo(), 2u);
    shoot(*app.workspace()->activeFrame(), "gfx-ob1-lad-network2.png");

    // Into the statement list at network 2, and back to FBD from its tool
    // bar.
    oldView = lad;
    ASSERT_TRUE(person.choose({ "Ansicht", "Baustein als AWL" })) << person.missing.toStdString();
    EXPECT_TRUE(test::waitUntil([&] { return oldView.isNull(); }));
    auto* stl = activeView<editor::StlEditorView>(*app.workspace());
    ASSERT_NE(stl, nullptr);
    ASSERT_NE(stl->editor().currentLine(), nullptr);
    EXPECT_EQ(stl->editor().currentLine()->network, 2);
    EXPECT_EQ(app.m_editorMode, 0);

    QPointer<editor::StlEditorView> stlView = stl;
    ASSERT_TRUE(person.clickToolButton(*frame.toolBar(), QStringLiteral("Bausteine als FUP")));
    EXPECT_TRUE(test::waitUntil([&] { return stlView.isNull(); }));
    auto* back = activeView<GfxEditorView>(*app.workspace());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->editorMode(), 1);
    EXPECT_EQ(back->editor()->networkNo(), 2u);
    EXPECT_TRUE(program.boxes.texts.empty()) << program.boxes.last();
}
