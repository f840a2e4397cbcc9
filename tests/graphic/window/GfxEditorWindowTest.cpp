// The graphic editor window as a person uses it: PB 2 of the demo opened
// from the block directory after the tool bar chose LAD, its networks paged
// with the keys, the zoom from the menu and its dialog, the block switched
// between LAD, FBD and the statement list at one network with the menus of
// the graphic editor and the tool bar of the main window, and a network
// FBD cannot show (timer boxes) handed to the statement list at that network.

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

// The demo program in the test's folder, a block chosen in the directory
// and opened with Enter; the window in front.
framework::View* openDemoBlock(StartedProgram& program, uint8_t type, uint16_t number)
{
    std::filesystem::copy_file(platform::programFolder() / "demo" / "DEMOST.S5D", program.path,
        std::filesystem::copy_options::overwrite_existing);
    // The opener looks for a statement-list editor, which does not come:
    // the block's window is the one in front.
    shell::CTarlonApp& app = *program.app;
    openBlock(app, program.path, type, number);
    framework::ChildFrame* frame = app.workspace()->activeFrame();
    return frame ? frame->view() : nullptr;
}

// The picture of a window, for a person to look at.
void shoot(QWidget& window, const char* name)
{
    keepScreenshot(window, name);
}

} // namespace

TEST(GfxEditorWindow, Pb2InLadThenFbdThenStatementListAtOneNetwork)
{
    StartedProgram program("DEMOST.S5D");
    ASSERT_TRUE(program.started);
    shell::CTarlonApp& app = *program.app;
    shell::CMainFrame& frame = *app.mainFrame();
    frame.resize(1100, 760);
    test::Person person(frame);

    // The tool bar puts the editor into LAD; the block opens there.
    ASSERT_TRUE(person.clickToolButton(*frame.toolBar(), QStringLiteral("Bausteine als KOP")));
    EXPECT_EQ(app.m_editorMode, 2);
    auto* lad = dynamic_cast<GfxEditorView*>(openDemoBlock(program, 4, 2));
    ASSERT_NE(lad, nullptr);
    ASSERT_NE(lad->editor(), nullptr);
    EXPECT_TRUE(lad->editor()->network().IsKop());
    EXPECT_EQ(lad->editor()->networkNo(), 1u);
    app.workspace()->activeFrame()->resize(820, 520);
    QTest::qWait(1);
    shoot(*app.workspace()->activeFrame(), "gfx-pb2-lad-network1.png");

    // Page Down and Ctrl+Page Down page on to the timers of network 4.
    lad->canvas().setFocus();
    QTest::keyClick(&lad->canvas(), Qt::Key_PageDown);
    QTest::keyClick(&lad->canvas(), Qt::Key_PageDown, Qt::ControlModifier);
    QTest::keyClick(&lad->canvas(), Qt::Key_PageDown);
    EXPECT_EQ(lad->editor()->networkNo(), 4u);
    shoot(*app.workspace()->activeFrame(), "gfx-pb2-lad-network4.png");

    // The zoom from the menu: a half, then a percent typed in its dialog.
    ASSERT_TRUE(person.choose({ "Ansicht", "50 %" })) << person.missing.toStdString();
    EXPECT_EQ(lad->editor()->layout().zoomMode, graphic::kZoomModeHalf);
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
    EXPECT_FLOAT_EQ(lad->editor()->layout().zoomPercent, 80.0f);
    shoot(*app.workspace()->activeFrame(), "gfx-pb2-lad-zoom80.png");
    ASSERT_TRUE(person.choose({ "Ansicht", "In Fenster einpassen" })) << person.missing.toStdString();
    EXPECT_EQ(lad->editor()->layout().zoomMode, graphic::kZoomModeFit);

    // Back to network 2, and the menu switches the block to FBD there, in
    // the LAD window's place; the LAD window closes.
    lad->canvas().setFocus();
    QTest::keyClick(&lad->canvas(), Qt::Key_PageUp);
    QTest::keyClick(&lad->canvas(), Qt::Key_PageUp);
    EXPECT_EQ(lad->editor()->networkNo(), 2u);
    const QRect place = app.workspace()->activeFrame()->geometry();
    QPointer<GfxEditorView> oldView = lad;
    ASSERT_TRUE(person.choose({ "Ansicht", "Baustein als FUP" })) << person.missing.toStdString();
    EXPECT_TRUE(test::waitUntil([&] { return oldView.isNull(); }));
    auto* fbd = activeView<GfxEditorView>(*app.workspace());
    ASSERT_NE(fbd, nullptr);
    ASSERT_NE(fbd->editor(), nullptr);
    EXPECT_FALSE(fbd->editor()->network().IsKop());
    EXPECT_EQ(fbd->editor()->networkNo(), 2u);
    EXPECT_EQ(app.m_editorMode, 1);
    EXPECT_EQ(app.workspace()->activeFrame()->geometry(), place);
    shoot(*app.workspace()->activeFrame(), "gfx-pb2-fbd-network2.png");
    fbd->canvas().setFocus();
    QTest::keyClick(&fbd->canvas(), Qt::Key_PageDown);
    EXPECT_EQ(fbd->editor()->networkNo(), 3u);

    // Into the statement list at network 3, and back to FBD from the tool
    // bar.
    oldView = fbd;
    ASSERT_TRUE(person.choose({ "Ansicht", "Baustein als AWL" })) << person.missing.toStdString();
    EXPECT_TRUE(test::waitUntil([&] { return oldView.isNull(); }));
    auto* stl = activeView<editor::StlEditorView>(*app.workspace());
    ASSERT_NE(stl, nullptr);
    ASSERT_NE(stl->editor().currentLine(), nullptr);
    EXPECT_EQ(stl->editor().currentLine()->network, 3);
    EXPECT_EQ(app.m_editorMode, 0);

    QPointer<editor::StlEditorView> stlView = stl;
    ASSERT_TRUE(person.clickToolButton(*frame.toolBar(), QStringLiteral("Bausteine als FUP")));
    EXPECT_TRUE(test::waitUntil([&] { return stlView.isNull(); }));
    auto* back = activeView<GfxEditorView>(*app.workspace());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->editorMode(), 1);
    EXPECT_EQ(back->editor()->networkNo(), 3u);

    // The timers of network 4 do not show in FBD: paged there, the block
    // goes to the statement list at network 4, and FBD stays the mode of
    // the next block.
    oldView = back;
    back->canvas().setFocus();
    QTest::keyClick(&back->canvas(), Qt::Key_PageDown);
    EXPECT_TRUE(test::waitUntil([&] { return oldView.isNull(); }));
    stl = activeView<editor::StlEditorView>(*app.workspace());
    ASSERT_NE(stl, nullptr);
    ASSERT_NE(stl->editor().currentLine(), nullptr);
    EXPECT_EQ(stl->editor().currentLine()->network, 4);
    EXPECT_EQ(app.m_editorMode, 1);
    EXPECT_TRUE(program.boxes.texts.empty()) << program.boxes.last();
}
