// The graphic editor window as a person uses it: PB 2 of the demo opened
// from the block directory after the tool bar chose LAD, its networks paged
// with the keys, the zoom from the menu and its dialog, the block switched
// between LAD, FBD and the statement list at one network with the menus of
// the graphic editor and the tool bar of the main window, and the timer
// boxes of a network shown in FBD.

#include "editor/EditorWindowFixture.h"

#include "graphic/editor/GfxCommandIds.h"
#include "graphic/window/GfxEditorView.h"
#include "graphic/model/GraphicTestLines.h"

#include "editor/StlEditorView.h"
#include "platform/Folders.h"
#include "shell/MainFrame.h"
#include "shell/frame/PaletteWindow.h"
#include "support/DialogClicker.h"
#include "support/Person.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScrollBar>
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

namespace {

// A click on the element palette's button of a command; false when the
// palette shows no such button.
bool clickPalette(shell::CMainFrame& frame, uint32_t command)
{
    shell::CPaletteBarWindow* palette = frame.paletteBar();
    if (!palette || !palette->isVisible())
        return false;
    const shell::CPaletteBar& core = palette->core();
    for (int i = 0; i < core.buttonCount(); ++i) {
        if (core.GetButtonInfo(i).command != command)
            continue;
        const shell::BarRect r = core.GetItemRect(i);
        QTest::mouseClick(palette, Qt::LeftButton, {}, QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        return true;
    }
    return false;
}

// The middle of a cell of the network the window shows, in its viewport.
QPoint cellPoint(GfxEditorView& view, int row, int column)
{
    const graphic::GfxNetwork& n = view.editor()->network();
    const graphic::GfxLayout& layout = *n.GetLayout();
    const QPoint at(n.ColumnToX(column) + layout.cellWidth / 2, n.RowToY(row) + layout.cellHeight / 2);
    return at - QPoint(view.canvas().horizontalScrollBar()->value(), view.canvas().verticalScrollBar()->value());
}

// A click in the middle of a cell.
void clickCell(GfxEditorView& view, int row, int column)
{
    QTest::mouseClick(view.canvas().viewport(), Qt::LeftButton, {}, cellPoint(view, row, column));
}

// The tool bar puts the editor into LAD and PB 2 of the demo opens there,
// its window made 820 x 520; null when no graphic editor came.
GfxEditorView* openPb2InLad(StartedProgram& program, test::Person& person)
{
    shell::CMainFrame& frame = *program.app->mainFrame();
    frame.resize(1100, 760);
    if (!person.clickToolButton(*frame.toolBar(), QStringLiteral("Bausteine als KOP")))
        return nullptr;
    auto* lad = dynamic_cast<GfxEditorView*>(openDemoBlock(program, 4, 2));
    if (!lad || !lad->editor())
        return nullptr;
    program.app->workspace()->activeFrame()->resize(820, 520);
    QTest::qWait(1);
    return lad;
}

} // namespace


TEST(GfxEditorWindow, Pb2InLadThenFbdThenStatementListAtOneNetwork)
{
    StartedProgram program("DEMOST.S5D");
    ASSERT_TRUE(program.started);
    shell::CTarlonApp& app = *program.app;
    shell::CMainFrame& frame = *app.mainFrame();
    test::Person person(frame);

    // The tool bar puts the editor into LAD; the block opens there.
    GfxEditorView* lad = openPb2InLad(program, person);
    ASSERT_NE(lad, nullptr);
    EXPECT_EQ(app.m_editorMode, 2);
    EXPECT_TRUE(lad->editor()->network().IsKop());
    EXPECT_EQ(lad->editor()->networkNo(), 1u);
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

    // The timers of network 4 show in FBD as boxes: paged there, the
    // block stays in its window.
    back->canvas().setFocus();
    QTest::keyClick(&back->canvas(), Qt::Key_PageDown);
    EXPECT_EQ(back->editor()->networkNo(), 4u);
    EXPECT_EQ(back->editor()->network().GetStateFlags(), 0);
    EXPECT_EQ(activeView<GfxEditorView>(*app.workspace()), back);
    shoot(*app.workspace()->activeFrame(), "gfx-pb2-fbd-network4.png");
    EXPECT_EQ(app.m_editorMode, 1);
    EXPECT_TRUE(program.boxes.texts.empty()) << program.boxes.last();
}

TEST(GfxEditorWindow, ContactPlacedTypedUndoneCopiedSavedAndSeenInTheStatementList)
{
    StartedProgram program("DEMOST.S5D");
    ASSERT_TRUE(program.started);
    shell::CTarlonApp& app = *program.app;
    shell::CMainFrame& frame = *app.mainFrame();
    test::Person person(frame);
    GfxEditorView* lad = openPb2InLad(program, person);
    ASSERT_NE(lad, nullptr);
    ASSERT_TRUE(person.choose({ "Ansicht", "100 %" })) << person.missing.toStdString();
    lad->canvas().setFocus();
    QTest::keyClick(&lad->canvas(), Qt::Key_PageDown);
    ASSERT_EQ(lad->editor()->networkNo(), 2u);
    QTest::qWait(1);
    shoot(*app.workspace()->activeFrame(), "gfx-pb2-lad-network2-before.png");

    // A normally open contact from the palette, put behind T 11.
    ASSERT_TRUE(clickPalette(frame, 18069));
    clickCell(*lad, 0, 1);
    ASSERT_NE(lad->editor()->network().GetCell(0, 2), nullptr);
    EXPECT_EQ(lad->editor()->network().GetCell(0, 2)->elementCode, 1);

    // The edit tool opens its dialog: a wrong operand is refused, then
    // E 1.0 normally closed.
    ASSERT_TRUE(clickPalette(frame, 18048));
    int dialogs = 0;
    {
        auto answer = [&](const QString& operand, bool closed) {
            return [&, operand, closed](QWidget& dialog) {
                auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("1676"));
                if (!field)
                    return false;
                ++dialogs;
                field->selectAll();
                QTest::keyClicks(field, operand);
                if (closed)
                    test::clickButton(dialog.findChild<QAbstractButton*>(QStringLiteral("1817")));
                return test::clickButton(dialog.findChild<QAbstractButton*>(QStringLiteral("1")));
            };
        };
        test::DialogClicker clicker({ answer(QStringLiteral("X 99.9"), false), answer(QStringLiteral("E 1.0"), true) });
        clickCell(*lad, 0, 2);
        EXPECT_TRUE(test::waitUntil([&] { return clicker.done(); }));
    }
    EXPECT_EQ(dialogs, 2);
    ASSERT_EQ(program.boxes.texts.size(), 1u);
    EXPECT_EQ(lad->editor()->network().GetCell(0, 2)->elementCode, 3);
    shoot(*app.workspace()->activeFrame(), "gfx-pb2-lad-network2-after.png");

    // Undo twice from the menu: the network as it was; redo twice.
    ASSERT_TRUE(person.choose({ "Bearbeiten", "Rückgängig" })) << person.missing.toStdString();
    ASSERT_TRUE(person.choose({ "Bearbeiten", "Rückgängig" })) << person.missing.toStdString();
    EXPECT_EQ(lad->editor()->network().GetCell(0, 2)->elementCode, 11);
    QTest::keyClick(&lad->canvas(), Qt::Key_Y, Qt::ControlModifier);
    QTest::keyClick(&lad->canvas(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(lad->editor()->network().GetCell(0, 2)->elementCode, 3);

    // The rung dragged over and copied with Ctrl+C, pasted with Ctrl+V
    // below the rung of network 3 where the edit tool put the cursor.
    QWidget* area = lad->canvas().viewport();
    QTest::mousePress(area, Qt::LeftButton, {}, cellPoint(*lad, 0, 0));
    QTest::mouseRelease(area, Qt::LeftButton, {}, cellPoint(*lad, 1, 3));
    EXPECT_TRUE(lad->editor()->network().IsSelectionShown());
    // The menus take the new state when the program is idle.
    app.workspace()->updateCommandStates();
    QTest::keyClick(&lad->canvas(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty());
    QTest::keyClick(&lad->canvas(), Qt::Key_PageDown);
    ASSERT_EQ(lad->editor()->networkNo(), 3u);
    clickCell(*lad, 3, 0);
    app.workspace()->updateCommandStates();
    QTest::keyClick(&lad->canvas(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_NE(lad->editor()->network().GetCell(3, 2), nullptr);
    EXPECT_EQ(lad->editor()->network().GetCell(3, 2)->elementCode, 3);
    shoot(*app.workspace()->activeFrame(), "gfx-pb2-lad-network3-pasted.png");

    // Saved, switched to the statement list, closed and opened again from
    // the file: network 2 holds UN E 1.0 behind U T 11, network 3 its own
    // rung and the copy.
    ASSERT_TRUE(person.choose({ "Datei", "Speichern" })) << person.missing.toStdString();
    EXPECT_FALSE(lad->editor()->document().IsModified());
    QPointer<GfxEditorView> oldView = lad;
    ASSERT_TRUE(person.choose({ "Ansicht", "Baustein als AWL" })) << person.missing.toStdString();
    EXPECT_TRUE(test::waitUntil([&] { return oldView.isNull(); }));
    ASSERT_NE(activeView<editor::StlEditorView>(*app.workspace()), nullptr);
    ASSERT_TRUE(test::Person::clickCloseButton(*app.workspace()->activeFrame()));
    EXPECT_TRUE(test::waitUntil([&] { return app.workspace()->activeFrame() == nullptr; }));
    openBlock(app, program.path, 4, 2);
    auto* stl = activeView<editor::StlEditorView>(*app.workspace());
    ASSERT_NE(stl, nullptr);
    std::vector<std::string> networks;
    for (const stl::TextLine& line : *stl->editor().document().GetLineList())
        if (line.network == 2 || line.network == 3)
            networks.push_back(graphic::test::PlainText(stl::LineText(line, 0, 40)));
    EXPECT_EQ(networks,
        (std::vector<std::string> { "Netzwerk 2 von 5 Schritt 2:", ":U M 10.1", ":U T 11", ":UN E 1.0", ":S M 10.2",
            ":R M 10.1", ":***", "Netzwerk 3 von 5 Schritt 3:", ":U M 10.2", ":U T 12", ":S M 10.3", ":R M 10.2", ":",
            ":U M 10.1", ":U T 11", ":UN E 1.0", ":S M 10.2", ":R M 10.1", ":***" }));
    EXPECT_EQ(program.boxes.texts.size(), 1u) << program.boxes.last();
}
