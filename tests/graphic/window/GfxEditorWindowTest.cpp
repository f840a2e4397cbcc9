// The graphic editor window as a person uses it: PB 2 of the demo opened
// from the block directory after the tool bar chose LAD, its networks paged
// with the keys, the zoom from the menu and its dialog, the block switched
// between LAD, FBD and the statement list at one network with the menus of
// the graphic editor and the tool bar of the main window, and the timer
// boxes of a network shown in FBD.

#include "editor/EditorWindowFixture.h"

#include "graphic/editor/GfxCommandIds.h"
#include "graphic/window/GfxBoxDialogs.h"
#include "graphic/window/GfxEditorView.h"
#include "graphic/model/GraphicTestLines.h"
#include "stl/S7TestSupport.h"
#include "graphic/model/RecordingPainter.h"

#include "blockdoc/UndoList.h"
#include "blocks/BlockNames.h"
#include "editor/StlEditorView.h"
#include "directory/DirectoryView.h"
#include "document/CS5Doc.h"
#include "program/ProgramDoc.h"
#include "lists/xref/ShowView.h"
#include "framework/CommandIds.h"
#include "framework/FunctionKeys.h"
#include "framework/Texts.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "platform/ResourcePack.h"
#include "shell/FirstStartDialogs.h"
#include "shell/MainFrame.h"
#include "shell/frame/core/FrameCommandIds.h"
#include "shell/frame/PaletteWindow.h"
#include "support/DialogClicker.h"
#include "support/fakeplc/FakePlcLink.h"
#include "support/PrintDialogAnswer.h"
#include "support/Person.h"
#include "support/TestEnvironment.h"
#include "settings/ProfileSettings.h"
#include "shell/frame/ProgressPane.h"
#include "stl/FrontDoor.h"
#include "services/AppCommandIds.h"
#include "graphic/model/StatusState.h"

#include <QApplication>
#include <QClipboard>
#include <QPrinter>
#include <QGroupBox>
#include <QLabel>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QCursor>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <tuple>

using namespace tarlon;
using namespace tarlon::editor::test;
using tarlon::graphic::GfxEditorView;
using tarlon::test::pdfLayoutText;

namespace {

template <typename T>
T* activeView(framework::Workspace& ws)
{
    framework::ChildFrame* frame = ws.activeFrame();
    return frame ? dynamic_cast<T*>(frame->view()) : nullptr;
}

// A block of the program chosen in the directory and opened with Enter, its
// window in front once it has come, as a person waits for it (the window
// comes to the front when the main window is active again, which may take
// a moment): its editor of the kind asked for, null when none came. (The
// opener looks for a statement-list editor, which does not come in LAD or
// FBD.)
template <typename T>
T* openedInFront(shell::CTarlonApp& app, const std::filesystem::path& path, uint8_t type, uint16_t number)
{
    openBlock(app, path, type, number);
    test::waitUntil([&] { return activeView<T>(*app.workspace()) != nullptr; });
    return activeView<T>(*app.workspace());
}

// The demo program in the test's folder, a block of it opened from the
// directory; its editor of the kind asked for in front.
template <typename T>
T* openDemoBlock(StartedProgram& program, uint8_t type, uint16_t number)
{
    std::filesystem::copy_file(platform::programFolder() / "demo" / "DEMOST.S5D", program.path,
        std::filesystem::copy_options::overwrite_existing);
    return openedInFront<T>(*program.app, program.path, type, number);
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
    if (!palette || !test::waitUntil([&] { return palette->isVisible(); }))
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

// A double click as the window gets it from a person's two presses: a
// click, then the second press with its double click, and the release.
void doubleClick(QWidget* widget, Qt::MouseButton button, const QPoint& at)
{
    QTest::mouseClick(widget, button, {}, at);
    QTest::mousePress(widget, button, {}, at);
    QTest::mouseDClick(widget, button, {}, at);
    QTest::mouseRelease(widget, button, {}, at);
}

// The tool bar puts the editor into LAD and PB 2 of the demo opens there,
// its window made 820 x 520; null when no graphic editor came.
GfxEditorView* openPb2InLad(StartedProgram& program, test::Person& person)
{
    shell::CMainFrame& frame = *program.app->mainFrame();
    frame.resize(1100, 760);
    if (!person.clickToolButton(*frame.toolBar(), QStringLiteral("Bausteine als KOP")))
        return nullptr;
    auto* lad = openDemoBlock<GfxEditorView>(program, 4, 2);
    if (!lad || !lad->editor())
        return nullptr;
    program.app->workspace()->activeFrame()->resize(820, 520);
    QTest::qWait(1);
    return lad;
}

// The menu entry of a command is enabled (the menus follow the program's
// state when it is idle).
bool commandOffered(shell::CTarlonApp& app, int command)
{
    QAction* action = app.workspace()->router().action(command);
    return action && action->isEnabled();
}

// PB 2 in LAD at 100 % and paged on to a network with Page Down.
GfxEditorView* openPb2InLadAt(StartedProgram& program, test::Person& person, unsigned network)
{
    GfxEditorView* lad = openPb2InLad(program, person);
    if (!lad || !person.choose({ "Ansicht", "100 %" }))
        return nullptr;
    lad->canvas().setFocus();
    for (int i = 0; i < 8 && lad->editor()->networkNo() < network; ++i)
        QTest::keyClick(&lad->canvas(), Qt::Key_PageDown, Qt::ControlModifier);
    QTest::qWait(1);
    return lad->editor()->networkNo() == network ? lad : nullptr;
}

// The block saved from the menu, switched to the statement list, that
// editor closed by its close button and the block opened again from the
// file: its statement-list editor, null when a step failed.
editor::StlEditorView* savedAndReopenedAsStatements(StartedProgram& program, test::Person& person,
    GfxEditorView& view, uint8_t type, uint16_t number)
{
    shell::CTarlonApp& app = *program.app;
    if (!person.choose({ "Datei", "Speichern" }) || view.editor()->document().IsModified())
        return nullptr;
    QPointer<GfxEditorView> oldView = &view;
    if (!person.choose({ "Ansicht", "Baustein als AWL" }) || !test::waitUntil([&] { return oldView.isNull(); })
        || !activeView<editor::StlEditorView>(*app.workspace()))
        return nullptr;
    if (!test::Person::clickCloseButton(*app.workspace()->activeFrame())
        || !test::waitUntil([&] { return app.workspace()->activeFrame() == nullptr; }))
        return nullptr;
    return openedInFront<editor::StlEditorView>(app, program.path, type, number);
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

    // Ctrl+Page Down pages on to the timers of network 4; Page Down alone
    // scrolls the window.
    lad->canvas().setFocus();
    QTest::keyClick(&lad->canvas(), Qt::Key_PageDown, Qt::ControlModifier);
    QTest::keyClick(&lad->canvas(), Qt::Key_PageDown, Qt::ControlModifier);
    QTest::keyClick(&lad->canvas(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(lad->editor()->networkNo(), 4u);
    QTest::keyClick(&lad->canvas(), Qt::Key_PageDown);
    EXPECT_EQ(lad->editor()->networkNo(), 4u);
    EXPECT_GT(lad->canvas().verticalScrollBar()->value(), 0);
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
    QTest::keyClick(&lad->canvas(), Qt::Key_PageUp, Qt::ControlModifier);
    QTest::keyClick(&lad->canvas(), Qt::Key_PageUp, Qt::ControlModifier);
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
    QTest::keyClick(&fbd->canvas(), Qt::Key_PageDown, Qt::ControlModifier);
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
    QTest::keyClick(&back->canvas(), Qt::Key_PageDown, Qt::ControlModifier);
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
    GfxEditorView* lad = openPb2InLadAt(program, person, 2);
    ASSERT_NE(lad, nullptr);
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
    // The menus take the new state when the program is idle: the person
    // waits until Copy is offered.
    ASSERT_TRUE(test::waitUntil([&] { return commandOffered(app, graphic::kCopyCommand); }));
    QTest::keyClick(&lad->canvas(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty());
    QTest::keyClick(&lad->canvas(), Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_EQ(lad->editor()->networkNo(), 3u);
    clickCell(*lad, 3, 0);
    ASSERT_TRUE(test::waitUntil([&] { return commandOffered(app, graphic::kPasteCommand); }));
    QTest::keyClick(&lad->canvas(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_NE(lad->editor()->network().GetCell(3, 2), nullptr);
    EXPECT_EQ(lad->editor()->network().GetCell(3, 2)->elementCode, 3);
    shoot(*app.workspace()->activeFrame(), "gfx-pb2-lad-network3-pasted.png");

    // Saved, switched to the statement list, closed and opened again from
    // the file: network 2 holds UN E 1.0 behind U T 11, network 3 its own
    // rung and the copy (the blank line the store put between them is no
    // statement of the code; a second statement-list window of the block,
    // which the switch had opened, still showed it).
    auto* stl = savedAndReopenedAsStatements(program, person, *lad, 4, 2);
    ASSERT_NE(stl, nullptr) << person.missing.toStdString();
    std::vector<std::string> networks;
    for (const stl::TextLine& line : *stl->editor().document().GetLineList())
        if (line.network == 2 || line.network == 3)
            networks.push_back(graphic::test::PlainText(stl::LineText(line, 0, 40)));
    EXPECT_EQ(networks,
        (std::vector<std::string> { "Netzwerk 2 von 5 Schritt 2:", ":U M 10.1", ":U T 11", ":UN E 1.0", ":S M 10.2",
            ":R M 10.1", ":***", "Netzwerk 3 von 5 Schritt 3:", ":U M 10.2", ":U T 12", ":S M 10.3", ":R M 10.2",
            ":U M 10.1", ":U T 11", ":UN E 1.0", ":S M 10.2", ":R M 10.1", ":***" }));
    EXPECT_EQ(program.boxes.texts.size(), 1u) << program.boxes.last();
}

namespace {

// The field of a dialog named by its control id; the text typed into it as
// a person types: the old text selected and typed over, then Tab.
void typeInto(QWidget& dialog, int id, const QString& text)
{
    auto* field = dialog.findChild<QLineEdit*>(QString::number(id));
    ASSERT_NE(field, nullptr) << id;
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

QString fieldText(QWidget& dialog, int id)
{
    auto* field = dialog.findChild<QLineEdit*>(QString::number(id));
    return field ? field->text() : QStringLiteral("(no field %1)").arg(id);
}

// An element dialog answered by reading its operand and Cancel.
std::function<bool(QWidget&)> readOperandAndCancel(QString& operand)
{
    return [&operand](QWidget& dialog) {
        operand = fieldText(dialog, 1676);
        return test::clickButton(dialog.findChild<QAbstractButton*>(QStringLiteral("2")));
    };
}

bool checked(QWidget& dialog, int id)
{
    auto* button = dialog.findChild<QAbstractButton*>(QString::number(id));
    return button && button->isChecked();
}

} // namespace

TEST(GfxEditorWindow, TimerBoxEditedInItsDialogWithTheEditTool)
{
    StartedProgram program("DEMOST.S5D");
    ASSERT_TRUE(program.started);
    shell::CTarlonApp& app = *program.app;
    shell::CMainFrame& frame = *app.mainFrame();
    test::Person person(frame);
    GfxEditorView* lad = openPb2InLadAt(program, person, 4);
    ASSERT_NE(lad, nullptr);
    const graphic::GfxNetwork& network = lad->editor()->network();
    ASSERT_EQ(network.GetCell(4, 1)->elementCode, 21);
    ASSERT_EQ(network.GetCell(4, 1)->main.GetText(), "T 12");

    // The edit tool on SE T 12: the timer dialog with the timer and its
    // time value. A time value that is no time is refused (5508) and the
    // dialog comes again; there a click on a button of the second half
    // stays in the first, and OK makes it an off delay of 5 s.
    ASSERT_TRUE(clickPalette(frame, 18048));
    QStringList opened;
    bool secondHalfRefused = false;
    {
        test::DialogClicker clicker({
            [&](QWidget& dialog) {
                opened << dialog.objectName() << fieldText(dialog, 1708) << fieldText(dialog, 1709);
                typeInto(dialog, 1709, QStringLiteral("E 1.0"));
                shoot(dialog, "gfx-dialog-141-timer-de.png");
                return test::clickButton(dialog.findChild<QAbstractButton*>(QStringLiteral("1")));
            },
            [&](QWidget& dialog) {
                typeInto(dialog, 1708, QStringLiteral("T 14"));
                typeInto(dialog, 1709, QStringLiteral("KT 050.1"));
                test::clickButton(dialog.findChild<QAbstractButton*>(QStringLiteral("2411")));
                secondHalfRefused = checked(dialog, 1815) && !checked(dialog, 2411);
                return test::clickButton(dialog.findChild<QAbstractButton*>(QStringLiteral("1")));
            },
        });
        clickCell(*lad, 4, 1);
        EXPECT_TRUE(test::waitUntil([&] { return clicker.done(); }));
    }
    EXPECT_EQ(opened, (QStringList { QStringLiteral("boxDialog141"), QStringLiteral("T 12"), QStringLiteral("KT 030.1") }));
    EXPECT_TRUE(secondHalfRefused);
    ASSERT_EQ(program.boxes.texts.size(), 1u);
    for (int row = 4; row <= 6; ++row)
        EXPECT_EQ(network.GetCell(row, 1)->elementCode, 22) << row;
    EXPECT_EQ(network.GetCell(4, 1)->main.GetText(), "T 14");
    EXPECT_EQ(network.GetCell(5, 1)->params[0].GetText(), "KT 050.1");
    shoot(*app.workspace()->activeFrame(), "gfx-pb2-lad-network4-timer-edited.png");

    // Undo from the menu brings the on delay of T 12 back.
    ASSERT_TRUE(person.choose({ "Bearbeiten", "Rückgängig" })) << person.missing.toStdString();
    EXPECT_EQ(network.GetCell(4, 1)->elementCode, 21);
    EXPECT_EQ(network.GetCell(4, 1)->main.GetText(), "T 12");
}

// Every box dialog with its rows filled, as a person sees it in German and
// in English: every label, button and group caption has its text from the
// pack and is as wide as its text needs.
TEST(GfxBoxDialogs, EveryDialogShowsItsTextsUnclippedInGermanAndEnglish)
{
    StartedProgram program("DEMOST.S5D");
    ASSERT_TRUE(program.started);
    program.app->setSymbolicDisplay(1);
    for (const char* language : { "de", "en" }) {
        platform::ResourcePack english;
        std::optional<platform::ScopedResourcePack> scope;
        if (std::string_view(language) == "en") {
            ASSERT_EQ(english.load("tarloneng.dll"), platform::ResourcePack::Status::Loaded);
            scope.emplace(&english);
        }
        for (int k = 0; k < graphic::kBoxDialogKinds; ++k) {
            const graphic::BoxDialogShape& shape = graphic::BoxDialog(graphic::BoxDialogKind(k));
            graphic::BoxDialogForm form(shape, nullptr);
            const char* samples[] = { "MW 20", "DW 1", "A 4.3", "KT 050.1" };
            for (int r = 0; r < shape.rowCount; ++r) {
                form.rows[size_t(r)].operand = samples[r];
                form.rows[size_t(r)].symbol = "TEILE";
                form.rows[size_t(r)].comment = "Anzahl gepr\xFC" "fter Teile";
            }
            form.choice = 0;
            form.type = 0;
            graphic::GfxBoxDialog dialog(form);
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            const std::string where = std::to_string(shape.templateId) + " " + language;
            EXPECT_FALSE(dialog.windowTitle().isEmpty()) << where;
            for (QLabel* label : dialog.findChildren<QLabel*>()) {
                EXPECT_FALSE(label->text().isEmpty()) << where;
                EXPECT_GE(label->width(), label->sizeHint().width()) << where << " " << label->text().toStdString();
            }
            for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
                EXPECT_FALSE(button->text().isEmpty()) << where << " " << button->objectName().toStdString();
                EXPECT_GE(button->width(), button->sizeHint().width()) << where << " " << button->text().toStdString();
            }
            for (QGroupBox* group : dialog.findChildren<QGroupBox*>())
                EXPECT_FALSE(group->title().isEmpty()) << where;
            const std::string file = "gfx-dialog-" + std::to_string(shape.templateId) + "-" + language + ".png";
            shoot(dialog, file.c_str());
            dialog.close();
        }
    }
}

// With the function-key bar shown: the editor's level, an element placed
// with its key at the keyboard cursor, Esc back to the top level, Delete at
// the cursor, a selection made with Shift and the arrows and copied, and
// the network deleted from the Edit menu.
TEST(GfxEditorWindow, FunctionKeysAndTheKeyboardCursorEditTheNetwork)
{
    StartedProgram program("DEMOST.S5D");
    ASSERT_TRUE(program.started);
    shell::CTarlonApp& app = *program.app;
    shell::CMainFrame& frame = *app.mainFrame();
    shell::theSettings.functionKeyBar = 1;
    frame.ShowFKeyBar(true);
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    test::Person person(frame);
    GfxEditorView* lad = openPb2InLadAt(program, person, 2);
    ASSERT_NE(lad, nullptr);
    QWidget* canvas = &lad->canvas();
    canvas->setFocus();
    QApplication::processEvents();
    auto level = [] { return framework::functionKeyBar().GetFKeyLevel(); };
    EXPECT_EQ(level(), 14);
    const graphic::GfxNetwork& network = lad->editor()->network();

    // F4 "Elements", then F1: a normally open contact behind U T 11.
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_F4);
    EXPECT_EQ(level(), 25);
    QTest::keyClick(canvas, Qt::Key_F1);
    ASSERT_NE(network.GetCell(0, 2), nullptr);
    EXPECT_EQ(network.GetCell(0, 2)->elementCode, 1);
    shoot(*app.workspace()->activeFrame(), "gfx-pb2-lad-fkey-contact.png");
    QTest::keyClick(canvas, Qt::Key_Escape);
    EXPECT_EQ(level(), 14);

    // Delete at the new contact takes it away again.
    QTest::keyClick(canvas, Qt::Key_Right);
    QTest::keyClick(canvas, Qt::Key_Delete);
    EXPECT_EQ(network.GetCell(0, 2)->main.GetText(), "M 10.2");

    // Shift with the arrows selects the two contacts; Ctrl+C copies them.
    QTest::keyClick(canvas, Qt::Key_Home);
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_TRUE(test::waitUntil([&] { return commandOffered(app, graphic::kCopyCommand); }));
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(canvas, Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty());

    // The network deleted from the menu, the question answered Yes: the
    // block has four networks and shows the one that followed.
    program.boxes.reply = framework::answer::kYes;
    ASSERT_TRUE(person.choose({ "Bearbeiten", "Netzwerk löschen" })) << person.missing.toStdString();
    EXPECT_EQ(lad->editor()->networkCount(), 4u);
    EXPECT_EQ(lad->editor()->networkNo(), 2u);
    EXPECT_EQ(network.GetCell(0, 0)->main.GetText(), "M 10.2");
    ASSERT_FALSE(program.boxes.texts.empty());
    EXPECT_EQ(program.boxes.texts.back(), "Das angezeigte Netzwerk l\xF6schen?");
}

namespace {

bool printInto(GfxEditorView& view, const std::filesystem::path& pdf, uint32_t from, uint32_t to)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    return view.PrintTo(printer, from, to);
}

} // namespace

// PB 2 in LAD printed into a PDF file: its five networks with their
// titles, the page header with the page number, the graphic drawn; a page
// range prints only its pages; the editor shows its network again; then
// the block in FBD printed too.
TEST(GfxEditorWindow, TheBlockPrintsItsNetworksPageByPageAndHonoursTheRange)
{
    StartedProgram program("DEMOST.S5D");
    ASSERT_TRUE(program.started);
    test::Person person(*program.app->mainFrame());
    GfxEditorView* lad = openPb2InLadAt(program, person, 3);
    ASSERT_NE(lad, nullptr);
    const std::filesystem::path pdf = program.dir / "pb2.pdf";
    ASSERT_TRUE(printInto(*lad, pdf, 1, 65535)) << program.boxes.last();
    EXPECT_EQ(lad->editor()->networkNo(), 3u);
    const std::string text = pdfLayoutText(pdf);
    if (text.empty())
        GTEST_SKIP() << "pdftotext is not available";
    if (const char* folder = std::getenv("TARLON_SCREENSHOTS"))
        platform::runProgram("pdftoppm", { "-png", "-r", "150", "-f", "1", "-l", "1", pdf.string(),
                                             (std::filesystem::path(folder) / "gfx-print-pb2-page1").string() });
    for (const char* expected : { "Netzwerk 1", "Netzwerk 5", "Seite 1", "M 10.1", "T 11", "DEMOST.S5D" })
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    const auto pages = std::count(text.begin(), text.end(), '\f');
    EXPECT_GE(pages, 1);

    // The second page alone: laid out as in the whole printout, nothing of
    // the first.
    const std::filesystem::path second = program.dir / "pb2-2.pdf";
    ASSERT_TRUE(printInto(*lad, second, 2, 2));
    const std::string two = pdfLayoutText(second);
    EXPECT_EQ(two.find("Seite 1"), std::string::npos) << two;
    if (pages > 1) {
        EXPECT_NE(two.find("Seite 2"), std::string::npos) << two;
    }

    // The same block in FBD, its & and = boxes and negations on paper.
    QPointer<GfxEditorView> old = lad;
    ASSERT_TRUE(person.choose({ "Ansicht", "Baustein als FUP" })) << person.missing.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return old.isNull(); }));
    auto* fbd = activeView<GfxEditorView>(*program.app->workspace());
    ASSERT_NE(fbd, nullptr);
    const std::filesystem::path fbdPdf = program.dir / "pb2-fbd.pdf";
    ASSERT_TRUE(printInto(*fbd, fbdPdf, 1, 65535)) << program.boxes.last();
    const std::string fbdText = pdfLayoutText(fbdPdf);
    for (const char* expected : { "Netzwerk 1", "Netzwerk 5", "M 10.1", "T 11", "&" })
        EXPECT_NE(fbdText.find(expected), std::string::npos) << expected << "\n" << fbdText;
    if (const char* folder = std::getenv("TARLON_SCREENSHOTS"))
        platform::runProgram("pdftoppm", { "-png", "-r", "150", "-f", "1", "-l", "1", fbdPdf.string(),
                                             (std::filesystem::path(folder) / "gfx-print-pb2-fbd-page1").string() });
}

// PB 2 of the demo opened in LAD at network 2, as a person opens it.
class Pb2Window : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.started);
        person.emplace(*program.app->mainFrame());
        lad = openPb2InLadAt(program, *person, 2);
        ASSERT_NE(lad, nullptr);
    }
    StartedProgram program { "DEMOST.S5D" };
    std::optional<test::Person> person;
    GfxEditorView* lad = nullptr;
};

// A contact of network 2 negated in LAD and saved onto a full disk: the
// editor had counted as saved after the failed write.
TEST_F(Pb2Window, AFailedSaveKeepsTheEditAndItsQuestion)
{
    ASSERT_TRUE(clickPalette(*program.app->mainFrame(), 18345));
    clickCell(*lad, 0, 1);
    ASSERT_EQ(lad->editor()->network().GetCell(0, 1)->elementCode, 3);
    expectFailedSaveKeepsTheEdit(program, lad->editor()->document(), *lad, "gfx-lad-failed-save.png");
}

// The right button shows a contact's operand information in the status bar
// and its double click opens the contact's dialog; a double click with the
// negation tool negates and un-negates; a click above the grid opens the
// network's title dialog, whose title then stands above the network.
TEST_F(Pb2Window, RightButtonDoubleClicksAndTheTitleAsAPersonUsesThem)
{
    shell::CTarlonApp& app = *program.app;
    shell::CMainFrame& frame = *app.mainFrame();
    const graphic::GfxNetwork& network = lad->editor()->network();
    QWidget* area = lad->canvas().viewport();

    // The right button on U T 11: its operand in the status bar as the
    // settings choose the parts.
    shell::theSettings.rmbAbsOperand = 1;
    QTest::mouseClick(area, Qt::RightButton, {}, cellPoint(*lad, 0, 1));
    EXPECT_TRUE(frame.progressPane()->text().startsWith(QStringLiteral("T 11|"))) << frame.progressPane()->text().toStdString();

    // Its double click opens the contact's dialog on T 11, whatever the
    // tool; Cancel leaves the contact.
    ASSERT_TRUE(clickPalette(frame, 18069));
    QString shown;
    {
        test::DialogClicker clicker({ readOperandAndCancel(shown) });
        doubleClick(area, Qt::RightButton, cellPoint(*lad, 0, 1));
        EXPECT_TRUE(test::waitUntil([&] { return clicker.done(); }));
    }
    EXPECT_EQ(shown, QStringLiteral("T 11"));
    EXPECT_EQ(network.GetCell(0, 1)->elementCode, 1);
    EXPECT_EQ(network.GetCell(0, 2)->elementCode, 11) << "the contact tool placed nothing";

    // The negation tool twice on one cell by a double click: negated and
    // back, two steps to undo.
    ASSERT_TRUE(clickPalette(frame, 18345));
    doubleClick(area, Qt::LeftButton, cellPoint(*lad, 0, 1));
    EXPECT_EQ(network.GetCell(0, 1)->elementCode, 1) << "negated and back";
    ASSERT_TRUE(test::waitUntil([&] { return commandOffered(app, graphic::kUndoCommand); }));
    ASSERT_TRUE(person->choose({ "Bearbeiten", "Rückgängig" })) << person->missing.toStdString();
    EXPECT_EQ(network.GetCell(0, 1)->elementCode, 3) << "the first click's negation";
    ASSERT_TRUE(person->choose({ "Bearbeiten", "Rückgängig" })) << person->missing.toStdString();
    EXPECT_EQ(network.GetCell(0, 1)->elementCode, 1);

    // A click above the grid: the title dialog; the title typed stands in
    // the network's first line and is drawn above the network.
    ASSERT_TRUE(clickPalette(frame, 18048));
    {
        test::DialogClicker clicker({ [&](QWidget& dialog) {
            if (dialog.objectName() != QStringLiteral("124"))
                return false;
            typeInto(dialog, 1612, QStringLiteral("Teil weitergeben"));
            return test::clickButton(dialog.findChild<QAbstractButton*>(QStringLiteral("1")));
        } });
        QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(40, lad->editor()->layout().originY / 2));
        EXPECT_TRUE(test::waitUntil([&] { return clicker.done(); }));
    }
    EXPECT_EQ(lad->editor()->NetworkTitle(2), "Teil weitergeben");
    EXPECT_TRUE(lad->editor()->document().IsModified());
    shoot(*app.workspace()->activeFrame(), "gfx-pb2-lad-network2-title.png");
    EXPECT_TRUE(program.boxes.texts.empty()) << program.boxes.last();
}

// Without the keyboard cursor ("GFXCursor" off) the keys steer the mouse
// pointer and the scroll bars: Tab puts the pointer on the next operand,
// Return edits the element under it, the arrows and Page Down scroll, and
// Ctrl+Page Down still pages the networks.
TEST(GfxEditorWindow, WithoutTheKeyboardCursorTheKeysSteerThePointerAndTheScrollBars)
{
    StartedProgram program("DEMOST.S5D");
    ASSERT_TRUE(program.started);
    shell::CTarlonApp& app = *program.app;
    shell::CMainFrame& frame = *app.mainFrame();
    test::Person person(frame);
    shell::theSettings.gfxCursor = 0;
    GfxEditorView* lad = openPb2InLadAt(program, person, 2);
    ASSERT_NE(lad, nullptr);
    QWidget* canvas = &lad->canvas();
    QWidget* area = lad->canvas().viewport();
    canvas->setFocus();

    QCursor::setPos(area->mapToGlobal(cellPoint(*lad, 0, 0)));
    QTest::keyClick(canvas, Qt::Key_Tab);
    EXPECT_EQ(area->mapFromGlobal(QCursor::pos()), cellPoint(*lad, 0, 1));
    EXPECT_EQ(lad->editor()->network().GetCursorColumn(), 0) << "the keyboard cursor stays";
    QString shown;
    {
        test::DialogClicker clicker({ readOperandAndCancel(shown) });
        QTest::keyClick(canvas, Qt::Key_Return);
        EXPECT_TRUE(test::waitUntil([&] { return clicker.done(); }));
    }
    EXPECT_EQ(shown, QStringLiteral("T 11"));

    QScrollBar* vertical = lad->canvas().verticalScrollBar();
    ASSERT_GT(vertical->maximum(), 0);
    QTest::keyClick(canvas, Qt::Key_Down);
    EXPECT_EQ(vertical->value(), vertical->singleStep());
    QTest::keyClick(canvas, Qt::Key_PageDown);
    EXPECT_EQ(vertical->value(), vertical->singleStep() + vertical->pageStep());
    QTest::keyClick(canvas, Qt::Key_Up);
    EXPECT_EQ(vertical->value(), vertical->pageStep());
    EXPECT_EQ(lad->editor()->networkNo(), 2u);
    QTest::keyClick(canvas, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(lad->editor()->networkNo(), 3u);
    EXPECT_EQ(vertical->value(), 0);
    shell::theSettings.gfxCursor = 1;
}

// A network inserted from the Edit menu behind the shown one, and the
// cross-reference list opened from the Test menu at the operand under the
// keyboard cursor.
TEST_F(Pb2Window, ANetworkInsertedAndTheCursorsOperandInTheCrossReferenceList)
{
    shell::CTarlonApp& app = *program.app;
    ASSERT_TRUE(person->choose({ "Bearbeiten", "Netzwerk einfügen" })) << person->missing.toStdString();
    EXPECT_EQ(lad->editor()->networkCount(), 6u);
    EXPECT_EQ(lad->editor()->networkNo(), 3u);
    shoot(*app.workspace()->activeFrame(), "gfx-pb2-lad-network3-inserted.png");

    QTest::keyClick(&lad->canvas(), Qt::Key_PageUp, Qt::ControlModifier);
    QTest::keyClick(&lad->canvas(), Qt::Key_Right);
    ASSERT_EQ(lad->editor()->OperandAtCursor(), "T 11");
    ASSERT_TRUE(person->choose({ "Test", "Operand in der Querverweisliste" })) << person->missing.toStdString();
    auto* xref = findView<lists::CShowView>(*app.workspace());
    ASSERT_NE(xref, nullptr) << program.boxes.last();
    EXPECT_GT(xref->grid().lineCount(), 0);
    shoot(*app.workspace()->activeFrame(), "gfx-xref-t11.png");
}

// Ctrl with the arrows as a person presses them: a column opened in the
// rung and an empty row put in above the reset coil, then both closed.
TEST_F(Pb2Window, CtrlWithTheArrowsOpensAndClosesAColumnAndARow)
{
    shell::CTarlonApp& app = *program.app;
    const graphic::GfxNetwork& network = lad->editor()->network();
    const std::string before = network.SaveGridText();
    QWidget* canvas = &lad->canvas();
    QTest::keyClick(canvas, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(canvas, Qt::Key_Down);
    QTest::keyClick(canvas, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(network.GetCell(0, 2)->main.GetText(), "T 11");
    EXPECT_EQ(network.GetCell(2, 3)->main.GetText(), "M 10.1");
    shoot(*app.workspace()->activeFrame(), "gfx-pb2-lad-network2-opened.png");
    QTest::keyClick(canvas, Qt::Key_Up, Qt::ControlModifier);
    QTest::keyClick(canvas, Qt::Key_Left, Qt::ControlModifier);
    EXPECT_EQ(network.SaveGridText(), before);
}

// The cells' font chosen from the View menu in the font dialog: the size
// typed in points, stored in pixels, and the network drawn larger with it;
// Cancel in the title's font dialog keeps the title's font.
TEST_F(Pb2Window, TheCellFontChosenInItsDialogDrawsTheNetworkLarger)
{
    shell::CTarlonApp& app = *program.app;
    const shell::LogFont cellKept = shell::theSettings.grxFont;
    const shell::LogFont titleKept = shell::theSettings.grxNwFont;
    const int cellHeight = lad->editor()->layout().cellHeight;
    {
        test::DialogClicker clicker({ [](QWidget& dialog) {
            if (dialog.objectName() != QStringLiteral("fontDialog"))
                return false;
            for (auto* field : dialog.findChildren<QLineEdit*>()) {
                if (!field->validator())
                    continue;
                field->setFocus();
                field->selectAll();
                QTest::keyClicks(field, QStringLiteral("20"));
                return test::clickButton(dialog.findChild<QAbstractButton*>(QStringLiteral("1")));
            }
            return false;
        } });
        ASSERT_TRUE(person->choose({ "Ansicht", "Schriftart Zellen..." })) << person->missing.toStdString();
        EXPECT_TRUE(test::waitUntil([&] { return clicker.done(); }));
    }
    const int pixels = int(std::lround(20 * lad->logicalDpiY() / 72.0));
    EXPECT_EQ(shell::theSettings.grxFont.height, -pixels);
    EXPECT_EQ(lad->canvas().cellFont().pixelSize(), pixels);
    EXPECT_GT(lad->editor()->layout().cellHeight, cellHeight);
    shoot(*app.workspace()->activeFrame(), "gfx-pb2-lad-cell-font-20pt.png");
    {
        test::DialogClicker clicker({ [](QWidget& dialog) {
            return dialog.objectName() == QStringLiteral("fontDialog")
                && test::clickButton(dialog.findChild<QAbstractButton*>(QStringLiteral("2")));
        } });
        ASSERT_TRUE(person->choose({ "Ansicht", "Schriftart Titel..." })) << person->missing.toStdString();
        EXPECT_TRUE(test::waitUntil([&] { return clicker.done(); }));
    }
    EXPECT_EQ(shell::theSettings.grxNwFont, titleKept);
    shell::theSettings.grxFont = cellKept;
    shell::theSettings.grxNwFont = titleKept;
}

// The colours chosen from the View menu: a row picked in the list, its
// colour typed in the chooser, the background drawn in it at once and kept
// in the settings; Default colours takes effect at once too, and Cancel
// then puts the colours from before the dialog back.
TEST_F(Pb2Window, TheColourDialogRecoloursTheBackgroundAtOnceAndCancelPutsItBack)
{
    const auto kept = shell::theSettings.grxColors;
    const shell::ColorRef blue = shell::makeColorRef(0x33, 0x66, 0x99);
    const shell::ColorRef white = shell::makeColorRef(255, 255, 255);
    const auto background = [&] { return lad->editor()->layout().colours[graphic::ColourBackground]; };
    const auto pickRow = [](QWidget& dialog, int row) {
        auto* list = dialog.findChild<QListWidget*>(QStringLiteral("1574"));
        if (!list || list->count() != 20 || !list->selectedItems().isEmpty())
            return false;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
        return list->item(row)->text() == QStringLiteral("Hintergrund");
    };
    const auto typeColour = [](QWidget& chooser) {
        if (chooser.objectName() != QStringLiteral("colourChooser"))
            return false;
        for (auto* field : chooser.findChildren<QLineEdit*>()) {
            if (!field->text().startsWith(u'#'))
                continue;
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, QStringLiteral("#336699"));
            return test::clickButton(chooser.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
        }
        return false;
    };
    {
        bool drawnAtOnce = false;
        test::DialogClicker clicker({ [&](QWidget& dialog) {
            if (dialog.objectName() != QStringLiteral("gfxColoursDialog") || !pickRow(dialog, 0))
                return false;
            shoot(dialog, "gfx-colours-dialog.png");
            test::clickButton(dialog.findChild<QAbstractButton*>(QStringLiteral("15043")));
            drawnAtOnce = background() == blue && shell::theSettings.grxColors[graphic::ColourBackground] == blue;
            return test::clickButton(dialog.findChild<QAbstractButton*>(QStringLiteral("1")));
        }, typeColour });
        ASSERT_TRUE(person->choose({ "Ansicht", "Farben..." })) << person->missing.toStdString();
        EXPECT_TRUE(test::waitUntil([&] { return clicker.done(); }));
        EXPECT_TRUE(drawnAtOnce);
    }
    EXPECT_EQ(background(), blue);
    EXPECT_EQ(shell::theSettings.grxColors[graphic::ColourBackground], blue);
    const QImage picture = lad->canvas().viewport()->grab().toImage();
    EXPECT_EQ(picture.pixelColor(picture.width() - 3, picture.height() - 3), QColor(0x33, 0x66, 0x99));
    shoot(*program.app->workspace()->activeFrame(), "gfx-pb2-lad-background-colour.png");
    {
        bool defaultsAtOnce = false;
        test::DialogClicker clicker({ [&](QWidget& dialog) {
            if (dialog.objectName() != QStringLiteral("gfxColoursDialog"))
                return false;
            test::clickButton(dialog.findChild<QAbstractButton*>(QStringLiteral("40022")));
            defaultsAtOnce = background() == white && shell::theSettings.grxColors[graphic::ColourBackground] == white
                && shell::theSettings.grxColors[graphic::ColourTitle] == shell::makeColorRef(0, 191, 0);
            return test::clickButton(dialog.findChild<QAbstractButton*>(QStringLiteral("2")));
        } });
        ASSERT_TRUE(person->choose({ "Ansicht", "Farben..." })) << person->missing.toStdString();
        EXPECT_TRUE(test::waitUntil([&] { return clicker.done(); }));
        EXPECT_TRUE(defaultsAtOnce);
    }
    EXPECT_EQ(background(), blue);
    EXPECT_EQ(shell::theSettings.grxColors[graphic::ColourBackground], blue);
    shell::theSettings.grxColors = kept;
}

// Go to, Network... in the graphic editor: the number typed in the dialog
// that lists the block's networks shows that network; Cancel stays.
TEST_F(Pb2Window, TheGoToNetworkDialogShowsTheNetworkTyped)
{
    const unsigned shown = lad->editor()->networkNo();
    const auto answer = [](const char* number, int button) {
        return [number, button](QWidget& dialog) {
            auto* field = dialog.findChild<QSpinBox*>(QStringLiteral("1001"));
            auto* list = dialog.findChild<QListWidget*>(QStringLiteral("1576"));
            if (dialog.objectName() != QStringLiteral("numberDialog133") || !field || !list || list->count() != 5)
                return false;
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, QString::fromLatin1(number));
            return test::clickButton(dialog.findChild<QAbstractButton*>(QString::number(button)));
        };
    };
    for (const auto& [number, button, expected] : { std::tuple { "4", 2, shown }, std::tuple { "4", 1, 4u },
             std::tuple { "1", 1, 1u } }) {
        test::DialogClicker clicker({ answer(number, button) });
        ASSERT_TRUE(person->choose({ "Gehe zu", "Netzwerk..." })) << person->missing.toStdString();
        EXPECT_TRUE(test::waitUntil([&] { return clicker.done(); })) << number;
        EXPECT_EQ(lad->editor()->networkNo(), expected) << number << " " << button;
    }
}

// The tool bar's documentation button in the graphic editor opens the
// block's documentation file at the mark of the shown network.
TEST_F(Pb2Window, TheDocumentationButtonOpensTheFileAtTheShownNetwork)
{
    shell::CTarlonApp& app = *program.app;
    QTest::keyClick(&lad->canvas(), Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_EQ(lad->editor()->networkNo(), 3u);
    ASSERT_TRUE(person->clickToolButton(*app.mainFrame()->toolBar(), QStringLiteral("Dokumentation zum Netzwerk öffnen")));
    framework::ChildFrame* frame = app.workspace()->activeFrame();
    auto* docView = frame ? dynamic_cast<editor::StlEditorView*>(frame->view()) : nullptr;
    ASSERT_NE(docView, nullptr);
    EXPECT_EQ(docView->txtDoc().GetEditorKey().block.type, 32);
    EXPECT_EQ(std::string(docView->editor().editBuffer().text, 2), "$3");
}

// The selection grows while the mouse moves with the left button held: the
// cells between the press and the mouse are selected and drawn before the
// button is let go (only the release used to select).
TEST_F(Pb2Window, TheSelectionFollowsTheMouseWhileTheButtonIsHeld)
{
    const graphic::GfxNetwork& network = lad->editor()->network();
    QWidget* area = lad->canvas().viewport();
    auto moveHeld = [area](const QPoint& at) {
        QMouseEvent move(QEvent::MouseMove, at, area->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(area, &move);
    };
    QTest::mousePress(area, Qt::LeftButton, {}, cellPoint(*lad, 0, 0));
    EXPECT_TRUE(network.IsSelectionShown());
    EXPECT_FALSE(network.IsSelectionFinished());
    moveHeld(cellPoint(*lad, 1, 2));
    int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
    network.GetSelection(c1, r1, c2, r2);
    EXPECT_EQ(std::tuple(c1, r1, c2, r2), std::tuple(0, 0, 2, 1));
    EXPECT_FALSE(network.IsSelectionFinished());
    shoot(*program.app->workspace()->activeFrame(), "gfx-pb2-lad-drag-held.png");
    // Back to a smaller rectangle, then let go there.
    moveHeld(cellPoint(*lad, 0, 1));
    network.GetSelection(c1, r1, c2, r2);
    EXPECT_EQ(std::tuple(c2, r2), std::tuple(1, 0));
    QTest::mouseRelease(area, Qt::LeftButton, {}, cellPoint(*lad, 0, 1));
    network.GetSelection(c1, r1, c2, r2);
    EXPECT_EQ(std::tuple(c1, r1, c2, r2), std::tuple(0, 0, 1, 0));
    EXPECT_TRUE(network.IsSelectionFinished());
    // A move without the button changes nothing.
    test::hover(*area, cellPoint(*lad, 1, 3));
    network.GetSelection(c1, r1, c2, r2);
    EXPECT_EQ(std::tuple(c2, r2), std::tuple(1, 0));
}

// The view menu's palette entry hides the element palette and shows it
// again, its check mark following.
TEST_F(Pb2Window, ThePaletteEntryHidesAndShowsTheElementPalette)
{
    shell::CTarlonApp& app = *program.app;
    shell::CMainFrame& frame = *app.mainFrame();
    ASSERT_TRUE(test::waitUntil([&] { return frame.paletteBar()->isVisible(); }));
    QAction* entry = app.workspace()->router().action(graphic::command::kPalette);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return entry->isChecked(); }));
    ASSERT_TRUE(person->choose({ "Ansicht", "Elementpalette" })) << person->missing.toStdString();
    EXPECT_FALSE(frame.paletteBar()->isVisible());
    EXPECT_EQ(shell::theSettings.paletteBar, 0);
    EXPECT_TRUE(test::waitUntil([&] { return !entry->isChecked(); }));
    // The palette stays hidden when the editor gets the focus again.
    lad->canvas().setFocus();
    QTest::qWait(1);
    EXPECT_FALSE(frame.paletteBar()->isVisible());
    ASSERT_TRUE(person->choose({ "Ansicht", "Elementpalette" })) << person->missing.toStdString();
    EXPECT_TRUE(frame.paletteBar()->isVisible());
    EXPECT_TRUE(test::waitUntil([&] { return entry->isChecked(); }));
    EXPECT_TRUE(clickPalette(frame, 18069));
    EXPECT_EQ(lad->editor()->tool(), 1);
}

// With the tool bar's LAD the block directory prints its selected code
// blocks as networks: each opens in the graphic editor, which prints into
// the directory's job and closes again; a data block prints its listing in
// the same job; an editor that was open before stays open.
TEST(GfxEditorWindow, TheDirectoryPrintsCodeBlocksAsNetworksInLad)
{
    StartedProgram program("DEMOST.S5D");
    ASSERT_TRUE(program.started);
    test::Person person(*program.app->mainFrame());
    // PB 2 open in LAD before the job.
    GfxEditorView* lad = openPb2InLad(program, person);
    ASSERT_NE(lad, nullptr);
    shell::CTarlonApp& app = *program.app;
    framework::ChildFrame* directoryFrame = nullptr;
    for (framework::ChildFrame* frame : app.workspace()->frames())
        if (dynamic_cast<directory::DirectoryView*>(frame->view()))
            directoryFrame = frame;
    ASSERT_NE(directoryFrame, nullptr);
    auto* directory = static_cast<directory::DirectoryView*>(directoryFrame->view());
    CS5Doc& doc = directory->program().program();
    // The directory in front by a click on its title, then PB 2, PB 3, OB 1
    // and the first data block marked by a click on each one's row.
    ASSERT_TRUE(test::Person::clickTitle(*directoryFrame));
    ASSERT_TRUE(test::waitUntil([&] { return app.workspace()->activeFrame() == directoryFrame; }));
    std::vector<BlockKey> marked;
    for (const BlockKey& key : doc.GetKeyList()) {
        const bool code = (key.type == 4 && (key.number == 2 || key.number == 3)) || (key.type == 16 && key.number == 1);
        const bool firstDb = key.type == 1 && std::none_of(marked.begin(), marked.end(), [](const BlockKey& k) {
            return k.type == 1;
        });
        if (code || firstDb)
            marked.push_back(key);
    }
    ASSERT_EQ(marked.size(), 4u);
    QTableView& table = directory->table();
    for (const BlockKey& key : marked) {
        const std::optional<size_t> row = directory->rows().GetRowOfKey(key);
        ASSERT_TRUE(row);
        ASSERT_TRUE(test::Person::clickCell(table, directory->model().index(int(*row), 3)));
    }
    for (const BlockKey& key : marked) {
        const auto listed = std::find_if(doc.GetKeyList().begin(), doc.GetKeyList().end(), [&](const BlockKey& k) {
            return k.type == key.type && k.number == key.number;
        });
        ASSERT_NE(listed, doc.GetKeyList().end());
        EXPECT_TRUE(listed->selected) << int(key.type) << " " << key.number;
    }
    const size_t framesBefore = app.workspace()->frames().size();
    const std::filesystem::path pdf = program.dir / "directory-lad.pdf";
    {
        bool printed = false;
        test::DialogClicker print(std::deque<test::DialogClicker::Answer> { test::printToFile(pdf, &printed) });
        ASSERT_TRUE(person.choose({ "Datei", "Drucken..." })) << person.missing.toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return print.done(); }));
        EXPECT_TRUE(printed);
    }
    ASSERT_TRUE(test::waitUntil([&] { return std::filesystem::exists(pdf); }));
    QTest::qWait(1);
    // The editors opened for the job are gone; PB 2's is still there.
    EXPECT_EQ(app.workspace()->frames().size(), framesBefore);
    EXPECT_NE(lad->editor(), nullptr);
    const std::string text = pdfLayoutText(pdf);
    if (text.empty())
        GTEST_SKIP() << "pdftotext is not available";
    if (const char* folder = std::getenv("TARLON_SCREENSHOTS"))
        platform::runProgram("pdftoppm", { "-png", "-r", "50", pdf.string(),
                                             (std::filesystem::path(folder) / "gfx-directory-lad").string() });
    // The networks' operands drawn in the cells, not their statements.
    for (const char* expected : { "Baustein OB", "Baustein PB", "Baustein DB", "M 10.1", "T 11", "Netzwerk 1 von 5" })
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find(":U M 10.1"), std::string::npos) << text;
    // One header per page: OB 1, PB 2 (two pages), PB 3 and the data block.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 5) << text;
    EXPECT_TRUE(program.boxes.texts.empty()) << program.boxes.last();
}

// Every kind of edit made on network 2 as a person makes it (negation,
// operand, delete with its gap closed, line, a new column, cut,
// paste, title), then undone step by step from the menu and redone with
// Ctrl+Y: each step gives back the grid and the title of its turn (the
// title's undo used to give back the grid only, and the title stayed).
TEST_F(Pb2Window, EveryKindOfEditIsUndoneAndRedoneStepByStep)
{
    shell::CTarlonApp& app = *program.app;
    shell::CMainFrame& frame = *app.mainFrame();
    graphic::GfxEditor& ed = *lad->editor();
    const graphic::GfxNetwork& network = ed.network();
    QWidget* area = lad->canvas().viewport();
    auto state = [&] { return network.SaveGridText() + "|" + ed.NetworkTitle(2); };
    std::vector<std::string> states { state() };
    const size_t entriesBefore = editor::UndoList::instance().undoCount();
    auto edited = [&](const char* what) {
        const std::string now = state();
        EXPECT_NE(now, states.back()) << what << " changed nothing";
        states.push_back(now);
        EXPECT_EQ(editor::UndoList::instance().undoCount() - entriesBefore, states.size() - 1) << what;
    };

    // The negation of U T 11.
    ASSERT_TRUE(clickPalette(frame, 18345));
    clickCell(*lad, 0, 1);
    EXPECT_EQ(network.GetCell(0, 1)->elementCode, 3);
    edited("negation");
    // M 10.1 typed over with M 10.5 in the contact's dialog.
    ASSERT_TRUE(clickPalette(frame, 18048));
    {
        test::DialogClicker clicker({ [](QWidget& dialog) {
            typeInto(dialog, 1676, QStringLiteral("M 10.5"));
            return test::clickButton(dialog.findChild<QAbstractButton*>(QStringLiteral("1")));
        } });
        clickCell(*lad, 0, 0);
        EXPECT_TRUE(test::waitUntil([&] { return clicker.done(); }));
    }
    EXPECT_EQ(network.GetCell(0, 0)->main.GetText(), "M 10.5");
    edited("operand");
    // The negated T 11 deleted: the coils close up behind M 10.5.
    ASSERT_TRUE(clickPalette(frame, 18043));
    clickCell(*lad, 0, 1);
    ASSERT_NE(network.GetCell(0, 1), nullptr);
    EXPECT_EQ(network.GetCell(0, 1)->main.GetText(), "M 10.2") << "the gap is closed";
    EXPECT_TRUE(!network.GetCell(0, 2) || network.GetCell(0, 2)->main.IsEmpty());
    edited("delete");
    shoot(*app.workspace()->activeFrame(), "gfx-pb2-lad-network2-deleted.png");
    // A line below the contact.
    ASSERT_TRUE(clickPalette(frame, 18041));
    clickCell(*lad, 2, 0);
    edited("line");
    // A column opened with Ctrl+Right at the cursor, taken up to the
    // contact with the keys.
    QTest::keyClick(&lad->canvas(), Qt::Key_Up);
    QTest::keyClick(&lad->canvas(), Qt::Key_Up);
    QTest::keyClick(&lad->canvas(), Qt::Key_Right, Qt::ControlModifier);
    edited("column");
    // The line of row 2 dragged over, cut, and pasted back at the cursor
    // the drag left at its start.
    // (The palette window took the activation; the click into the editor
    // gives it back to the main window, whose keys the cut and paste are.)
    test::giveActivation(frame);
    QTest::mousePress(area, Qt::LeftButton, {}, cellPoint(*lad, 2, 0));
    QTest::mouseRelease(area, Qt::LeftButton, {}, cellPoint(*lad, 2, 1));
    ASSERT_TRUE(test::waitUntil([&] { return commandOffered(app, graphic::kCutCommand); }));
    QTest::keyClick(&lad->canvas(), Qt::Key_X, Qt::ControlModifier);
    edited("cut");
    ASSERT_TRUE(test::waitUntil([&] { return commandOffered(app, graphic::kPasteCommand); }));
    QTest::keyClick(&lad->canvas(), Qt::Key_V, Qt::ControlModifier);
    edited("paste");
    // The title above the grid.
    {
        test::DialogClicker clicker({ [&](QWidget& dialog) {
            if (dialog.objectName() != QStringLiteral("124"))
                return false;
            typeInto(dialog, 1612, QStringLiteral("Bohren neu"));
            return test::clickButton(dialog.findChild<QAbstractButton*>(QStringLiteral("1")));
        } });
        QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(40, ed.layout().originY / 2));
        EXPECT_TRUE(test::waitUntil([&] { return clicker.done(); }));
    }
    edited("title");
    shoot(*app.workspace()->activeFrame(), "gfx-pb2-lad-network2-every-edit.png");

    for (size_t step = states.size() - 1; step > 0; --step) {
        ASSERT_TRUE(test::waitUntil([&] { return commandOffered(app, graphic::kUndoCommand); })) << step;
        ASSERT_TRUE(person->choose({ "Bearbeiten", "Rückgängig" })) << person->missing.toStdString();
        EXPECT_EQ(state(), states[step - 1]) << "undo of step " << step;
    }
    for (size_t step = 1; step < states.size(); ++step) {
        QTest::keyClick(&lad->canvas(), Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(state(), states[step]) << "redo of step " << step;
    }
    EXPECT_TRUE(program.boxes.texts.empty()) << program.boxes.last();
}

// A rectangle through the timer box of network 4 is not cut: message 5650,
// the grid stays as it was.
TEST_F(Pb2Window, ACutThroughABoxIsRefusedWith5650)
{
    QTest::keyClick(&lad->canvas(), Qt::Key_PageDown, Qt::ControlModifier);
    QTest::keyClick(&lad->canvas(), Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_EQ(lad->editor()->networkNo(), 4u);
    const std::string before = lad->editor()->network().SaveGridText();
    QWidget* area = lad->canvas().viewport();
    QTest::mousePress(area, Qt::LeftButton, {}, cellPoint(*lad, 0, 0));
    QTest::mouseRelease(area, Qt::LeftButton, {}, cellPoint(*lad, 1, 1));
    ASSERT_TRUE(test::waitUntil([&] { return commandOffered(*program.app, graphic::kCutCommand); }));
    QTest::keyClick(&lad->canvas(), Qt::Key_X, Qt::ControlModifier);
    ASSERT_EQ(program.boxes.texts.size(), 1u);
    EXPECT_EQ(program.boxes.last().substr(0, 44), "Die Markierung schneidet eine Box oder eine ");
    EXPECT_EQ(lad->editor()->network().SaveGridText(), before);
}

namespace {

// OB 1 of the demo opened from the directory after the tool bar's button
// of a mode (its tip); null when no graphic editor came.
GfxEditorView* openOb1From(StartedProgram& program, test::Person& person, const char* modeButton)
{
    program.app->mainFrame()->resize(1100, 760);
    if (!person.clickToolButton(*program.app->mainFrame()->toolBar(), QString::fromUtf8(modeButton)))
        return nullptr;
    auto* view = openDemoBlock<GfxEditorView>(program, 16, 1);
    return view && view->editor() ? view : nullptr;
}

} // namespace

// OB 1 of the demo opens in FBD from the tool bar's FUP and shows its first
// network; the view menu puts it into LAD at the same network.
TEST(GfxEditorWindow, Ob1OfTheDemoOpensInFbdAndInLad)
{
    StartedProgram program("DEMOST.S5D");
    ASSERT_TRUE(program.started);
    shell::CTarlonApp& app = *program.app;
    test::Person person(*app.mainFrame());
    GfxEditorView* fbd = openOb1From(program, person, "Bausteine als FUP");
    ASSERT_NE(fbd, nullptr);
    EXPECT_EQ(fbd->editorMode(), 1);
    EXPECT_EQ(fbd->editor()->networkNo(), 1u);
    EXPECT_EQ(fbd->editor()->network().GetStateFlags(), 0);
    QTest::keyClick(&fbd->canvas(), Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_EQ(fbd->editor()->networkNo(), 2u);
    shoot(*app.workspace()->activeFrame(), "gfx-ob1-fbd-network2.png");
    QPointer<GfxEditorView> old = fbd;
    ASSERT_TRUE(person.choose({ "Ansicht", "Baustein als KOP" })) << person.missing.toStdString();
    EXPECT_TRUE(test::waitUntil([&] { return old.isNull(); }));
    auto* lad = activeView<GfxEditorView>(*app.workspace());
    ASSERT_NE(lad, nullptr);
    EXPECT_EQ(lad->editorMode(), 2);
    EXPECT_EQ(lad->editor()->networkNo(), 2u);
    EXPECT_EQ(lad->editor()->network().GetStateFlags(), 0);
    shoot(*app.workspace()->activeFrame(), "gfx-ob1-lad-network2.png");
    EXPECT_TRUE(program.boxes.texts.empty()) << program.boxes.last();
}

// The right button's double click on the FB 10 call of OB 1 opens the
// block call dialog on the call: the block, its name and the parameters
// with their operands; its captions lead to their fields (they showed
// their '&' before). Cancel leaves the call.
TEST(GfxEditorWindow, TheBlockCallDialogShowsTheCallOfOb1)
{
    StartedProgram program("DEMOST.S5D");
    ASSERT_TRUE(program.started);
    shell::CTarlonApp& app = *program.app;
    test::Person person(*app.mainFrame());
    GfxEditorView* ob1 = openOb1From(program, person, "Bausteine als KOP");
    ASSERT_NE(ob1, nullptr);
    app.workspace()->activeFrame()->resize(820, 520);
    QTest::keyClick(&ob1->canvas(), Qt::Key_PageDown, Qt::ControlModifier);
    QTest::keyClick(&ob1->canvas(), Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_EQ(ob1->editor()->networkNo(), 3u);
    const graphic::GfxNetwork& network = ob1->editor()->network();
    std::optional<std::pair<int, int>> box;
    for (int r = 0; r < network.GetRowCount() && !box; ++r)
        for (int c = 0; c < network.GetColumnCount() && !box; ++c)
            if (const graphic::NetCell* cell = network.GetCell(r, c); cell && cell->IsBox())
                box = std::pair(r, c);
    ASSERT_TRUE(box);
    const std::string before = network.SaveGridText();
    std::vector<std::string> seen;
    {
        test::DialogClicker clicker({ [&](QWidget& dialog) {
            if (dialog.objectName() != QStringLiteral("blockCallDialog"))
                return false;
            for (QLineEdit* field : dialog.findChildren<QLineEdit*>())
                if (field->isVisible() && !field->text().isEmpty())
                    seen.push_back(field->text().toStdString());
            for (QLabel* label : dialog.findChildren<QLabel*>()) {
                if (label->text().contains(QLatin1Char('&'))) {
                    EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
                }
            }
            return test::clickButton(dialog.findChild<QAbstractButton*>(QStringLiteral("2")));
        } });
        doubleClick(ob1->canvas().viewport(), Qt::RightButton, cellPoint(*ob1, box->first, box->second));
        EXPECT_TRUE(test::waitUntil([&] { return clicker.done(); }));
    }
    for (const char* expected : { "FB 10", "BAND", "M 10.1", "E 0.2", "M 2.1", "A 4.0", "A 4.7" })
        EXPECT_NE(std::find(seen.begin(), seen.end(), expected), seen.end()) << expected;
    EXPECT_EQ(network.SaveGridText(), before);
    EXPECT_TRUE(program.boxes.texts.empty()) << program.boxes.last();
}
namespace {

// One element's dialog opened with the edit tool on a cell and answered by
// typing into its fields (control id, text) and OK; false when no dialog
// came or a field was missing.
bool editWithDialog(GfxEditorView& view, int row, int column, std::vector<std::pair<int, QString>> fields,
    QString* seen = nullptr)
{
    bool typed = false;
    test::DialogClicker clicker({ [&](QWidget& dialog) {
        if (seen)
            *seen = dialog.objectName();
        typed = true;
        for (const auto& [id, text] : fields) {
            if (!dialog.findChild<QLineEdit*>(QString::number(id)))
                typed = false;
            else
                typeInto(dialog, id, text);
        }
        return test::clickButton(dialog.findChild<QAbstractButton*>(QStringLiteral("1")));
    } });
    clickCell(view, row, column);
    return test::waitUntil([&] { return clicker.done(); }) && typed;
}

// The statements of networks of a block as its statement-list editor
// shows them, blanks made one.
std::vector<std::string> networkLines(editor::StlEditorView& stl, std::initializer_list<int> networks)
{
    std::vector<std::string> out;
    for (const stl::TextLine& line : *stl.editor().document().GetLineList())
        if (std::find(networks.begin(), networks.end(), line.network) != networks.end())
            out.push_back(graphic::test::PlainText(stl::LineText(line, 0, 40)));
    return out;
}

} // namespace

// OB 1 of the demo in FBD and in LAD as a person edits it: two empty
// networks inserted from the menu, an on-delay timer placed from the
// palette into the first with its start, time value, reset and output
// typed into their dialogs, a call of FB 10 placed into the second, the
// block chosen in the block selection and the parameters typed into the
// block call dialog; saved, and the statements seen in the statement list.
class PlacedBoxes : public ::testing::TestWithParam<int>
{
};

TEST_P(PlacedBoxes, ATimerAndAnFbCallPlacedTypedSavedAndSeenAsStatements)
{
    const bool lad = GetParam() == 2;
    StartedProgram program("DEMOST.S5D");
    ASSERT_TRUE(program.started);
    shell::CTarlonApp& app = *program.app;
    shell::CMainFrame& frame = *app.mainFrame();
    test::Person person(frame);
    GfxEditorView* view = openOb1From(program, person, lad ? "Bausteine als KOP" : "Bausteine als FUP");
    ASSERT_NE(view, nullptr);
    app.workspace()->activeFrame()->resize(900, 560);
    ASSERT_TRUE(person.choose({ "Ansicht", "100 %" })) << person.missing.toStdString();
    const graphic::GfxNetwork& network = view->editor()->network();

    // Network 2: an empty one, the timer from the palette in its first row.
    ASSERT_TRUE(person.choose({ "Bearbeiten", "Netzwerk einfügen" })) << person.missing.toStdString();
    ASSERT_EQ(view->editor()->networkNo(), 2u);
    ASSERT_TRUE(clickPalette(frame, 18051)); // SE: on delay
    clickCell(*view, 0, 0);
    const graphic::NetCell* timer = network.GetCell(0, 1);
    ASSERT_TRUE(timer && timer->IsBox()) << network.GetRowCount() << "x" << network.GetColumnCount();
    EXPECT_EQ(timer->elementCode, 21);
    EXPECT_TRUE(view->editor()->document().IsModified());
    shoot(*app.workspace()->activeFrame(), lad ? "gfx-ob1-lad-timer-placed.png" : "gfx-ob1-fbd-timer-placed.png");

    // The edit tool: the timer and its time value, the start and reset
    // inputs, the output.
    ASSERT_TRUE(clickPalette(frame, 18048));
    QString dialog;
    ASSERT_TRUE(editWithDialog(*view, 0, 1, { { 1708, QStringLiteral("T 5") }, { 1709, QStringLiteral("KT 010.2") } }, &dialog));
    EXPECT_EQ(dialog, QStringLiteral("boxDialog141"));
    ASSERT_TRUE(editWithDialog(*view, 0, 0, { { 1676, QStringLiteral("E 1.0") } }));
    ASSERT_TRUE(editWithDialog(*view, 2, 0, { { 1676, QStringLiteral("E 1.1") } }));
    // The output: the coil in LAD, the assignment's operand in FBD.
    ASSERT_TRUE(editWithDialog(*view, 4, lad ? 3 : 4, { { 1676, QStringLiteral("A 2.0") } }));
    EXPECT_EQ(network.GetCell(0, 1)->main.GetText(), "T 5");
    EXPECT_EQ(network.GetCell(1, 1)->params[0].GetText(), "KT 010.2");
    shoot(*app.workspace()->activeFrame(), lad ? "gfx-ob1-lad-timer-typed.png" : "gfx-ob1-fbd-timer-typed.png");

    // Network 3: a call of FB 10, the block chosen in its selection.
    ASSERT_TRUE(person.choose({ "Bearbeiten", "Netzwerk einfügen" })) << person.missing.toStdString();
    ASSERT_EQ(view->editor()->networkNo(), 3u);
    ASSERT_TRUE(clickPalette(frame, 18061));
    QStringList offered;
    {
        test::DialogClicker clicker({ [&](QWidget& selection) {
            auto* list = selection.findChild<QListWidget*>(QStringLiteral("1552"));
            if (!list)
                return false;
            for (int i = 0; i < list->count(); ++i) {
                offered << list->item(i)->text();
                if (list->item(i)->text().contains(QStringLiteral("10")))
                    list->setCurrentRow(i);
            }
            shoot(selection, "gfx-dialog-109-select-block-de.png");
            return test::clickButton(selection.findChild<QAbstractButton*>(QStringLiteral("1")));
        } });
        clickCell(*view, 0, 0);
        EXPECT_TRUE(test::waitUntil([&] { return clicker.done(); }));
    }
    ASSERT_EQ(offered.size(), 1) << offered.join(QLatin1Char('|')).toStdString();
    const graphic::NetCell* call = network.GetCell(0, 1);
    ASSERT_TRUE(call && call->IsBox()) << network.GetRowCount() << "x" << network.GetColumnCount();
    EXPECT_EQ(call->elementCode, 60);
    EXPECT_EQ(call->main.GetText(), "FB 10");
    shoot(*app.workspace()->activeFrame(), lad ? "gfx-ob1-lad-call-placed.png" : "gfx-ob1-fbd-call-placed.png");

    // The block call dialog: the inputs FREI, STOE, TAKT, the outputs
    // LAUF and MELD.
    ASSERT_TRUE(clickPalette(frame, 18048));
    ASSERT_TRUE(editWithDialog(*view, 0, 1,
        { { 1693, QStringLiteral("M 10.1") }, { 1699, QStringLiteral("E 0.2") }, { 1700, QStringLiteral("M 2.1") },
            { 1677, QStringLiteral("A 4.0") }, { 1683, QStringLiteral("A 4.7") } },
        &dialog));
    EXPECT_EQ(dialog, QStringLiteral("blockCallDialog"));
    shoot(*app.workspace()->activeFrame(), lad ? "gfx-ob1-lad-call-typed.png" : "gfx-ob1-fbd-call-typed.png");

    // Saved, switched to the statement list: the new networks' statements.
    auto* stl = savedAndReopenedAsStatements(program, person, *view, 16, 1);
    ASSERT_NE(stl, nullptr) << person.missing.toStdString() << program.boxes.last();
    const std::vector<std::string> lines = networkLines(*stl, { 2, 3 });
    const std::vector<std::string> expected { "Netzwerk 2 von 7", ":U E 1.0", ":L KT 010.2", ":SE T 5", ":U E 1.1",
        ":R T 5", ":NOP 0", ":NOP 0", ":U T 5", ":= A 2.0", ":***", "Netzwerk 3 von 7", ":SPA FB 10", "NAME :BAND",
        "FREI : M 10.1", "STOE : E 0.2", "TAKT : M 2.1", "LAUF : A 4.0", "MELD : A 4.7", ":***" };
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(program.boxes.texts.empty()) << program.boxes.last();
}

INSTANTIATE_TEST_SUITE_P(FbdAndLad, PlacedBoxes, ::testing::Values(1, 2),
    [](const ::testing::TestParamInfo<int>& info) { return info.param == 1 ? "Fbd" : "Lad"; });

namespace {

// The head cell of the first box of an element code in the shown network.
std::optional<std::pair<int, int>> findBox(const graphic::GfxNetwork& n, int code)
{
    for (int r = 0; r < n.GetRowCount(); ++r)
        for (int c = 0; c < n.GetColumnCount(); ++c)
            if (const graphic::NetCell* cell = n.GetCell(r, c); cell && cell->IsBox() && cell->elementCode == code)
                return std::make_pair(r, c);
    return std::nullopt;
}

} // namespace

// The palette's delete tool on the timer of OB 1's blink network, in LAD
// (the timer between its contact and the intermediate flag M 2.0: the
// contact moves on to the flag) and in FBD (the timer is the first element
// of its path: its start operand feeds the flag); Edit > Undo brings the
// timer back.
TEST(GfxEditorWindow, TheDeleteToolTakesATimerOutAndUndoBringsItBack)
{
    StartedProgram program("DEMOST.S5D");
    ASSERT_TRUE(program.started);
    shell::CTarlonApp& app = *program.app;
    shell::CMainFrame& frame = *app.mainFrame();
    test::Person person(frame);
    GfxEditorView* lad = openOb1From(program, person, "Bausteine als KOP");
    ASSERT_NE(lad, nullptr);
    app.workspace()->activeFrame()->resize(820, 520);
    ASSERT_TRUE(person.choose({ "Ansicht", "100 %" })) << person.missing.toStdString();
    lad->canvas().setFocus();
    QTest::keyClick(&lad->canvas(), Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_EQ(lad->editor()->networkNo(), 2u);
    QTest::qWait(1);
    const std::string ladBefore = lad->editor()->network().SaveGridText();
    const std::optional<std::pair<int, int>> timer = findBox(lad->editor()->network(), 21);
    ASSERT_TRUE(timer);
    shoot(*app.workspace()->activeFrame(), "gfx-ob1-lad-delete-before.png");

    ASSERT_TRUE(clickPalette(frame, 18043));
    clickCell(*lad, timer->first, timer->second);
    const graphic::GfxNetwork& ladNet = lad->editor()->network();
    EXPECT_FALSE(findBox(ladNet, 21));
    // UN M 2.0 now leads straight to the intermediate flag M 2.0, both on
    // the rung's first row.
    ASSERT_NE(ladNet.GetCell(0, 0), nullptr);
    EXPECT_EQ(ladNet.GetCell(0, 0)->main.GetText(), "M 2.0");
    const std::optional<std::pair<int, int>> flag = findBox(ladNet, 77);
    ASSERT_TRUE(flag);
    EXPECT_EQ(flag->first, 0);
    const std::optional<stl::LineList> lines = ladNet.GenerateLines();
    ASSERT_TRUE(lines);
    std::vector<std::string> written;
    for (const stl::TextLine& line : *lines)
        written.push_back(graphic::test::PlainText(stl::LineText(line, 0, 40)));
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(written[0], ":UN M 2.0");
    EXPECT_EQ(written[1], ":= M 2.0");
    EXPECT_TRUE(lad->editor()->document().IsModified());
    QTest::qWait(1);
    shoot(*app.workspace()->activeFrame(), "gfx-ob1-lad-delete-after.png");

    ASSERT_TRUE(person.choose({ "Bearbeiten", "Rückgängig" })) << person.missing.toStdString();
    EXPECT_EQ(lad->editor()->network().SaveGridText(), ladBefore);
    QTest::qWait(1);
    shoot(*app.workspace()->activeFrame(), "gfx-ob1-lad-delete-undone.png");

    // The same network in FBD.
    QPointer<GfxEditorView> oldView = lad;
    ASSERT_TRUE(person.choose({ "Ansicht", "Baustein als FUP" })) << person.missing.toStdString();
    EXPECT_TRUE(test::waitUntil([&] { return oldView.isNull(); }));
    auto* fbd = activeView<GfxEditorView>(*app.workspace());
    ASSERT_NE(fbd, nullptr);
    ASSERT_NE(fbd->editor(), nullptr);
    ASSERT_EQ(fbd->editor()->networkNo(), 2u);
    const graphic::GfxNetwork& fbdNet = fbd->editor()->network();
    ASSERT_FALSE(fbdNet.IsKop());
    const std::string fbdBefore = fbdNet.SaveGridText();
    const std::optional<std::pair<int, int>> fbdTimer = findBox(fbdNet, 21);
    ASSERT_TRUE(fbdTimer);
    QTest::qWait(1);
    shoot(*app.workspace()->activeFrame(), "gfx-ob1-fbd-delete-before.png");

    ASSERT_TRUE(clickPalette(frame, 18043));
    clickCell(*fbd, fbdTimer->first, fbdTimer->second);
    EXPECT_FALSE(findBox(fbdNet, 21));
    // The timer's start operand, negated, now feeds the flag; the blink
    // tree stays with its OR box and the output M 2.1.
    const std::optional<std::pair<int, int>> fbdFlag = findBox(fbdNet, 77);
    ASSERT_TRUE(fbdFlag);
    const graphic::NetCell* input = fbdNet.GetCell(fbdFlag->first, fbdFlag->second - 1);
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(input->IsOperand());
    EXPECT_TRUE(input->IsNegated());
    EXPECT_EQ(input->main.GetText(), "M 2.0");
    EXPECT_TRUE(findBox(fbdNet, 2));
    EXPECT_TRUE(findBox(fbdNet, 10));
    QTest::qWait(1);
    shoot(*app.workspace()->activeFrame(), "gfx-ob1-fbd-delete-after.png");

    ASSERT_TRUE(person.choose({ "Bearbeiten", "Rückgängig" })) << person.missing.toStdString();
    EXPECT_EQ(fbd->editor()->network().SaveGridText(), fbdBefore);
    QTest::qWait(1);
    shoot(*app.workspace()->activeFrame(), "gfx-ob1-fbd-delete-undone.png");
    editor::UndoList::instance().Clear();
}

namespace {

// A program file with PB 1 of the statements (German S5 mnemonics, "***"
// between networks); false when it could not be written.
bool writtenPb1(const std::filesystem::path& path, const std::vector<std::string>& statements)
{
    CS5Doc doc;
    stl::LineList lines = graphic::test::PbLines(statements);
    BlockKey key {};
    key.type = 4;
    key.number = 1;
    if (stl::LinesToBlock(lines, &doc, key) != 1)
        return false;
    doc.GetProgramFile().SetPath(path.string());
    return doc.GetProgramFile().Save() == 1;
}

} // namespace

// A network that the program marks as statement list (BLD 131, a comment
// on a BLD 130), in a block of its own: opened in LAD and in FBD from the
// directory the block shows its first network; paged on with Ctrl+Page
// Down, the window hands the block to the statement list at the marked
// network, whose lines are as they were, the mark and the comment too.
TEST(GfxEditorWindow, ANetworkMarkedAsStatementListOpensInTheStatementList)
{
    StartedProgram program;
    ASSERT_TRUE(program.started);
    shell::CTarlonApp& app = *program.app;
    shell::CMainFrame& frame = *app.mainFrame();
    test::Person person(frame);
    ASSERT_TRUE(writtenPb1(program.path, { "U E 1.0", "= A 1.0", "***", "BLD 131",
        "BLD 130\tEinstellung Zeitintervall fuer", "U E 1.1", "= A 1.1", "BE" }));
    frame.resize(1100, 760);
    for (const char* button : { "Bausteine als KOP", "Bausteine als FUP" }) {
        SCOPED_TRACE(button);
        ASSERT_TRUE(person.clickToolButton(*frame.toolBar(), QString::fromUtf8(button)));
        QPointer<GfxEditorView> view = openedInFront<GfxEditorView>(app, program.path, 4, 1);
        ASSERT_FALSE(view.isNull());
        ASSERT_NE(view->editor(), nullptr);
        EXPECT_EQ(view->editor()->networkNo(), 1u);
        EXPECT_EQ(view->editor()->network().GetStateFlags(), 0);
        view->canvas().setFocus();
        QTest::keyClick(&view->canvas(), Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_TRUE(test::waitUntil([&] { return view.isNull(); }));
        auto* stl = activeView<editor::StlEditorView>(*app.workspace());
        ASSERT_NE(stl, nullptr);
        ASSERT_NE(stl->editor().currentLine(), nullptr);
        EXPECT_EQ(stl->editor().currentLine()->network, 2);
        std::vector<std::string> shown;
        for (const stl::TextLine& line : *stl->editor().document().GetLineList())
            if (line.network == 2)
                shown.push_back(graphic::test::PlainText(stl::LineText(line, 0, stl::kLineWidth)));
        EXPECT_EQ(std::count(shown.begin(), shown.end(), ":BLD 131"), 1);
        EXPECT_EQ(std::count(shown.begin(), shown.end(), ":BLD 130 Einstellung Zeitintervall fuer"), 1);
        EXPECT_FALSE(stl->editor().document().IsModified());
        shoot(*app.workspace()->activeFrame(), "gfx-marked-network-in-stl.png");
        ASSERT_TRUE(test::Person::clickCloseButton(*app.workspace()->activeFrame()));
        ASSERT_TRUE(test::waitUntil([&] { return app.workspace()->activeFrame() == nullptr; }));
    }
    EXPECT_TRUE(program.boxes.texts.empty()) << program.boxes.last();
}

// Boxes whose later inputs are ORs, in a block of their own: the tool bar
// chooses LAD, the block opens from the directory and every network stands
// in the ladder (none is handed to the statement list), the ORs as
// contacts in parallel in front of the reset and set inputs; in FBD as OR
// boxes.
TEST(GfxEditorWindow, ResetAndSetInputsFedByAnOrStandInLadAsParallelContacts)
{
    StartedProgram program;
    ASSERT_TRUE(program.started);
    shell::CTarlonApp& app = *program.app;
    shell::CMainFrame& frame = *app.mainFrame();
    test::Person person(frame);
    ASSERT_TRUE(writtenPb1(program.path, { "U E 0.0", "ZV Z 1", "U E 0.1", "O E 0.2", "ZR Z 1", "U E 0.4", "O",
        "U E 0.5", "U E 0.6", "R Z 1", "U Z 1", "= A 1.0", "***", "U E 1.0", "L KT 010.2", "SE T 1", "U E 1.1",
        "ON E 1.2", "O E 1.3", "R T 1", "U T 1", "= A 1.1", "***", "U E 2.0", "O E 2.1", "S M 1.0", "U E 2.2",
        "O E 2.3", "R M 1.0", "U M 1.0", "= A 1.2", "BE" }));
    frame.resize(1100, 760);
    ASSERT_TRUE(person.clickToolButton(*frame.toolBar(), QStringLiteral("Bausteine als KOP")));
    auto* lad = openedInFront<GfxEditorView>(app, program.path, 4, 1);
    ASSERT_NE(lad, nullptr);
    ASSERT_NE(lad->editor(), nullptr);
    app.workspace()->activeFrame()->resize(820, 520);
    ASSERT_TRUE(person.choose({ "Ansicht", "100 %" })) << person.missing.toStdString();
    lad->canvas().setFocus();
    const char* shots[] = { "gfx-lad-or-counter.png", "gfx-lad-or-timer.png", "gfx-lad-or-flipflop.png" };
    // The up counter, the on-delay timer and the set/reset box.
    const int boxes[] = { 36, 21, 58 };
    for (unsigned n = 1; n <= 3; ++n) {
        if (n > 1)
            QTest::keyClick(&lad->canvas(), Qt::Key_PageDown, Qt::ControlModifier);
        QTest::qWait(1);
        ASSERT_EQ(activeView<GfxEditorView>(*app.workspace()), lad) << "network " << n;
        ASSERT_EQ(lad->editor()->networkNo(), n);
        const graphic::GfxNetwork& network = lad->editor()->network();
        EXPECT_EQ(network.GetStateFlags(), 0) << "network " << n;
        // The box stands on the top row behind the widest of its inputs.
        int code = 0;
        for (int column = 1; column < network.GetColumnCount() && code == 0; ++column)
            if (const graphic::NetCell* cell = network.GetCell(0, column); cell && cell->boxTemplate)
                code = cell->elementCode;
        EXPECT_EQ(code, boxes[n - 1]) << "network " << n;
        // The OR's lower branch stands below its first contact, which the
        // link joins to it.
        const graphic::NetCell* first = network.GetCell(n == 1 ? 1 : 2, 0);
        ASSERT_NE(first, nullptr) << "network " << n;
        EXPECT_TRUE(first->HasLinkDown()) << "network " << n;
        shoot(*app.workspace()->activeFrame(), shots[n - 1]);
    }
    // In FBD the same networks stand as OR boxes in front of the inputs.
    QPointer<GfxEditorView> old = lad;
    ASSERT_TRUE(person.choose({ "Ansicht", "Baustein als FUP" })) << person.missing.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return old.isNull(); }));
    auto* fbd = activeView<GfxEditorView>(*app.workspace());
    ASSERT_NE(fbd, nullptr);
    const char* fbdShots[] = { "gfx-fbd-or-counter.png", "gfx-fbd-or-timer.png", "gfx-fbd-or-flipflop.png" };
    for (unsigned n = 3; n >= 1; --n) {
        ASSERT_EQ(fbd->editor()->networkNo(), n);
        EXPECT_EQ(fbd->editor()->network().GetStateFlags(), 0) << "network " << n;
        EXPECT_TRUE(findBox(fbd->editor()->network(), 2) || findBox(fbd->editor()->network(), 4)) << "network " << n;
        shoot(*app.workspace()->activeFrame(), fbdShots[n - 1]);
        if (n > 1)
            QTest::keyClick(&fbd->canvas(), Qt::Key_PageUp, Qt::ControlModifier);
    }
    EXPECT_TRUE(program.boxes.texts.empty()) << program.boxes.last();
}

namespace {

// The first line of the tip of a command's tool bar button, in the language
// of the menus.
QString tipOf(shell::CTarlonApp& app, int command)
{
    QAction* action = app.workspace()->router().action(command);
    return action ? action->toolTip().section(QLatin1Char('\n'), 0, 0) : QString();
}

// Tools, Language...: an instruction set checked in the dialog (0 German,
// 1 English, 2 French mnemonics), OK.
bool chooseInstructionSet(test::Person& person, int set)
{
    test::DialogClicker clicker(std::deque<std::vector<int>> { { shell::CLanguageDlg::kInstructionSetButtons + set, 1 } });
    return person.chooseCommand(shell::frame_command::kLanguage) && test::waitUntil([&] { return clicker.done(); });
}

// A network of the block in front as the set writes it: the operand of its
// first element and the element code of a box it holds.
struct ExpectedNetwork
{
    std::string firstOperand;
    int box;
};

// The block in front shown network by network with Ctrl+Page Down, each in
// the editor's diagram (none handed to the statement list) as expected;
// the window then closed by its close button. Empty when all was seen,
// else what was not.
std::string seenAndClosed(shell::CTarlonApp& app, const std::vector<ExpectedNetwork>& expected)
{
    auto* view = activeView<GfxEditorView>(*app.workspace());
    if (!view || !view->editor())
        return "no graphic editor in front";
    std::string failure;
    for (unsigned n = 1; n <= expected.size() && failure.empty(); ++n) {
        if (n > 1)
            QTest::keyClick(&view->canvas(), Qt::Key_PageDown, Qt::ControlModifier);
        if (activeView<GfxEditorView>(*app.workspace()) != view || view->editor()->networkNo() != n
            || view->editor()->network().GetStateFlags() != 0)
            return "network " + std::to_string(n) + " is not shown";
        const graphic::GfxNetwork& network = view->editor()->network();
        const graphic::NetCell* first = network.GetCell(0, 0);
        const std::string operand = first ? first->main.GetText() : std::string();
        bool box = false;
        for (int r = 0; r < network.GetRowCount() && !box; ++r)
            for (int c = 0; c < network.GetColumnCount() && !box; ++c)
                if (const graphic::NetCell* cell = network.GetCell(r, c); cell && cell->elementCode == expected[n - 1].box)
                    box = true;
        if (operand != expected[n - 1].firstOperand || !box)
            failure = "network " + std::to_string(n) + ": " + operand + (box ? "" : ", no box");
    }
    if (!test::Person::clickCloseButton(*app.workspace()->activeFrame())
        || !test::waitUntil([&] { return !activeView<GfxEditorView>(*app.workspace()); }))
        failure += " (the window did not close)";
    return failure;
}

// The element palette as the editor opened it: inside the screen (it
// opened off the screen's right edge beside a wide frame), and the tip of
// its first button in the language of the menus, shown when the mouse
// rests on the button (hover) or asked of the palette. Empty when so, else
// what was not.
std::string paletteSeen(shell::CMainFrame& frame, bool hover)
{
    shell::CPaletteBarWindow* palette = frame.paletteBar();
    if (!palette || !test::waitUntil([&] { return palette->isVisible(); }))
        return "no palette";
    const QRect screen = palette->screen()->geometry();
    if (!screen.contains(palette->frameGeometry()))
        return "the palette lies outside the screen";
    const shell::CPaletteBar& core = palette->core();
    const shell::BarRect r = core.GetItemRect(0);
    const QString tip = framework::loadQString(core.GetButtonInfo(0).command).section(QLatin1Char('\n'), 0, 0);
    if (tip.isEmpty())
        return "the pack has no tip";
    const QPoint middle((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    if (!hover)
        return palette->tipFor(core, middle) == tip ? std::string() : "the tip is not " + tip.toStdString();
    // A frame that leaves room for the palette beside it, where the mouse
    // reaches the palette and not the frame under it.
    const QRect wide = frame.geometry();
    frame.setGeometry(0, 0, screen.width() / 2, screen.height() / 2);
    test::giveActivation(frame);
    QTest::mouseMove(&frame, QPoint(10, 10));
    QTest::mouseMove(palette, middle);
    if (!test::waitUntil([&] { return QToolTip::isVisible() && QToolTip::text() == tip; }))
        return "no tip " + tip.toStdString() + " (" + QToolTip::text().toStdString() + ")";
    QToolTip::hideText();
    frame.setGeometry(wide);
    return {};
}

// The block opened from its program's directory in LAD (after the tool
// bar's button) and in FBD (the editor's menu), as expected each time.
std::string openedInLadAndFbd(StartedProgram& program, test::Person& person, const std::filesystem::path& path,
    uint8_t type, uint16_t number, const std::vector<ExpectedNetwork>& expected,
    const std::function<std::string()>& seenInLad = {})
{
    shell::CTarlonApp& app = *program.app;
    std::string failure;
    for (const int mode : { 2, 1 }) {
        const int command = mode == 2 ? graphic::command::kShowLad : graphic::command::kShowFbd;
        if (!person.clickToolButton(*app.mainFrame()->toolBar(), tipOf(app, command)))
            return "no tool bar button " + std::to_string(command);
        auto* view = openedInFront<GfxEditorView>(app, path, type, number);
        if (!view || view->editorMode() != mode) {
            framework::View* other = app.workspace()->activeView();
            return (mode == 2 ? "LAD" : "FBD") + std::string(": no graphic editor came")
                + (dynamic_cast<editor::StlEditorView*>(other) ? " (the statement list did)" : "")
                + (program.boxes.texts.empty() ? "" : ": " + program.boxes.last());
        }
        std::string seen = mode == 2 && seenInLad ? seenInLad() : std::string();
        seen += seenAndClosed(app, expected);
        if (!seen.empty())
            failure += (mode == 2 ? " LAD: " : " FBD: ") + seen;
    }
    return failure;
}

} // namespace

// Each language of the menus with each instruction set of the mode, the
// set chosen in Tools, Language... (English menus with German mnemonics is
// a common choice and one the first start offers): an S5 block and an S7
// FC open in LAD and FBD with their networks drawn, the contacts with the
// operands of the set. The box definitions and keywords were those of the
// menus' pack: every network with another set was handed to the statement
// list, and S7 blocks got the S5 boxes. The element palette lies on the
// screen and tells its elements in the menus' language.
TEST(GfxEditorWindow, EveryLanguageOfTheMenusWithEveryInstructionSetShowsTheNetworks)
{
    static constexpr const char* kFlag[] = { "M 10.1", "F 10.1", "F 10.1" };
    static constexpr const char* kS5Input[] = { "E 1.0", "I 1.0", "I 1.0" };
    static constexpr const char* kS7Input[] = { "E 1.0", "I 1.0", "I 1.0" };
    for (int language = 0; language < 3; ++language) {
        SCOPED_TRACE("menus " + std::to_string(language));
        StartedProgram program("ANLAGE.S5D", "Sprache=" + std::to_string(language) + "\r\nBefehlssatz=0\r\n");
        ASSERT_TRUE(program.started);
        shell::CTarlonApp& app = *program.app;
        shell::CMainFrame& frame = *app.mainFrame();
        frame.resize(1100, 760);
        test::Person person(frame);
        // A PB with the set/reset of a step and an on-delay timer.
        ASSERT_TRUE(writtenPb1(program.path,
            { "U M 10.1", "U T 11", "S M 10.2", "R M 10.1", "***", "U E 1.0", "L KT 010.2", "SE T 5", "U T 5", "= A 2.0",
                "BE" }));
        for (int set = 0; set < 3; ++set) {
            SCOPED_TRACE("S5 set " + std::to_string(set));
            ASSERT_TRUE(set == 0 || chooseInstructionSet(person, set)) << person.missing.toStdString();
            ASSERT_EQ(app.modeWord(), set);
            EXPECT_EQ(openedInLadAndFbd(program, person, program.path, 4, 1, { { kFlag[set], 11 }, { kS5Input[set], 21 } },
                          [&] { return set == 0 ? paletteSeen(frame, language == 0) : std::string(); }),
                "");
        }

        // S7 mode from the tool bar, once the S5 program is closed, with the
        // French mnemonics taken along; an FC of the same two networks.
        ASSERT_EQ(app.workspace()->frames().size(), 1u);
        ASSERT_TRUE(test::Person::clickCloseButton(*app.workspace()->frames().front()));
        ASSERT_TRUE(test::waitUntil([&] { return app.workspace()->frames().empty(); }));
        ASSERT_TRUE(person.clickToolButton(*frame.toolBar(), tipOf(app, shell::frame_command::kSwitchToS7)));
        ASSERT_TRUE(app.IsS7Mode());
        const std::filesystem::path s7Path = program.dir / "ANLAGE.S7D";
        {
            CS5Doc doc;
            doc.s7Mode = true;
            doc.SetPathName(s7Path.string());
            BlockKey key = stl::test::keyOf(244, 1);
            SetFormattedKeyName(key);
            stl::LineList lines = stl::test::buildList(key,
                { { 'N', "Step" }, { 'S', "", "A    M 10.1" }, { 'S', "", "A    T 11" }, { 'S', "", "S    M 10.2" },
                    { 'S', "", "R    M 10.1" }, { 'S', "", "BLD  255" }, { 'N', "Time" }, { 'S', "", "A    I 1.0" }, { 'S', "", "L    S5T#2S" },
                    { 'S', "", "SD   T 5" }, { 'S', "", "A    T 5" }, { 'S', "", "=    Q 2.0" }, { 'S', "", "BE" } },
                &doc);
            ASSERT_EQ(stl::LinesToBlock(lines, &doc, key), 1);
            doc.GetProgramFile().SetPath(s7Path.string());
            ASSERT_EQ(doc.GetProgramFile().Save(), 1);
        }
        for (const int set : { 2, 0, 1 }) {
            SCOPED_TRACE("S7 set " + std::to_string(set));
            ASSERT_TRUE(set == 2 || chooseInstructionSet(person, set)) << person.missing.toStdString();
            ASSERT_EQ(app.modeWord(), 4 + set);
            EXPECT_EQ(openedInLadAndFbd(program, person, s7Path, 244, 1, { { "M 10.1", 11 }, { kS7Input[set], 21 } }), "");
        }
        EXPECT_TRUE(program.boxes.texts.empty()) << program.boxes.last();
    }
}

// ---- S7 blocks online ----
//
// S7 blocks in LAD and FBD as a person works on them against the scripted
// S7 PLC of the tests: the PLC's program opened from the File menu, an FC
// and an FB opened in LAD, a contact negated with the element palette, the
// block saved into the PLC, its status watched with Test > Block status
// while the PLC's answer changes, Esc, and the same in FBD.

namespace {

// The scripted S7 PLC with block status: every entry of a read answers the
// result of logic and the operand state the script sets.
class StatusPlc : public test::FakePlc
{
public:
    StatusPlc()
        : FakePlc(Family::S7)
    {
        setReplaceExisting(true);
    }
    ~StatusPlc() override { s_plc = nullptr; }

    void bindWithStatus(DriverApi& api)
    {
        bind(api);
        s_plc = this;
        api.S5StatusBstInit = [](S7*, StatusOperand*, int32_t count, int32_t, int32_t, int32_t) {
            return count > 0 ? 1 : 0;
        };
        api.S5StatusBstRequestData = [](S7*) { return 1; };
        api.S5StatusBstData = [](S7*, StatusOperand* items, int32_t count, uint16_t*) {
            for (int32_t i = 0; i < count; ++i)
                items[i].statusS7 = s_plc->signal ? 0x06 : 0x00;
            return 1;
        };
        api.S5StatusExit = [](S7*, int32_t) { return 1; };
    }

    std::atomic<bool> signal { false };

private:
    static inline StatusPlc* s_plc = nullptr;
};

// The program in S7 mode with German mnemonics, its PLC the scripted one.
struct S7Online
{
    S7Online()
    {
        editor::test::preparedStart("Sprache=0\r\nBefehlssatz=4\r\nReferenzdatei verwenden=0\r\n");
        app = std::make_unique<shell::CTarlonApp>();
        app->setPlcAccess(&link);
        started = app->InitInstance({}) == 1;
    }
    ~S7Online()
    {
        if (started)
            app->ExitInstance();
    }

    editor::test::AnsweredBoxes boxes;
    StatusPlc plc;
    test::FakePlcLink link { plc, [this](DriverApi& api) { plc.bindWithStatus(api); } };
    std::unique_ptr<shell::CTarlonApp> app;
    bool started = false;
};

// A block compiled from its rows in the MC7 form the PLC holds.
std::vector<uint8_t> mc7Of(uint8_t type, uint16_t number, const std::vector<stl::test::Row>& rows)
{
    stl::test::S7Program program;
    BlockKey key = stl::test::keyOf(type, number);
    SetFormattedKeyName(key);
    stl::LineList lines = stl::test::buildList(key, rows, &program);
    EXPECT_EQ(stl::LinesToBlock(lines, &program, key), 1);
    const std::vector<uint8_t>* image = program.get(type, number);
    return image ? *image : std::vector<uint8_t>();
}

// The statements of a block as the PLC holds it.
std::vector<std::string> statementsOf(const std::vector<uint8_t>& image, uint8_t type, uint16_t number)
{
    stl::test::S7Program program;
    program.put(type, number, image);
    BlockKey key = stl::test::keyOf(type, number);
    std::vector<std::string> out;
    const stl::LineListPtr lines = stl::BlockToLines(key, &program, false);
    if (!lines)
        return out;
    for (const stl::TextLine& line : *lines)
        if (line.lineType == stl::LtS7Statement)
            out.push_back(graphic::test::PlainText(stl::LineText(line, 0, 40)));
    return out;
}

// The cell of an operand in the shown network.
bool findOperand(const graphic::GfxNetwork& n, const std::string& text, int& row, int& column)
{
    for (row = 0; row < n.GetRowCount(); ++row)
        for (column = 0; column < n.GetColumnCount(); ++column)
            if (const graphic::NetCell* cell = n.GetCell(row, column); cell && cell->main.GetText() == text)
                return true;
    return false;
}

// The block status of the shown network from the Test menu: the contact of
// the operand follows the PLC's answer; Esc ends the status and the window
// stays. Empty when so, else what was not.
std::string watched(S7Online& s, test::Person& person, GfxEditorView& view, const std::string& operand)
{
    const graphic::GfxNetwork& net = view.editor()->network();
    int row = 0;
    int column = 0;
    if (!findOperand(net, operand, row, column))
        return "no " + operand;
    if (!person.chooseCommand(graphic::command::kStatusStart))
        return "no status command";
    graphic::GfxOnlineStatus& status = view.editor()->onlineStatus();
    if (!status.running())
        return "the status did not start";
    const graphic::NetCell* cell = net.GetCell(row, column);
    for (const bool on : { true, false }) {
        s.plc.signal = on;
        if (!test::waitUntil([&] { return net.StatusAt(cell, row, column, graphic::StatusPointOperand) == (on ? 2 : 1); }))
            return std::string("the contact does not show ") + (on ? "1" : "0");
    }
    // Esc in the network (the palette and the menu had the mouse last: a
    // click into the window first).
    QWidget* area = view.canvas().viewport();
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(area->width() - 10, area->height() - 10));
    person.press(Qt::Key_Escape);
    if (activeView<GfxEditorView>(*s.app->workspace()) != &view || status.running())
        return "Esc did not end the status in the window";
    if (!test::waitUntil([&] { return !status.active(); }))
        return "the worker did not end";
    return {};
}

} // namespace

// An FC and an FB of the PLC, each opened in LAD and then in FBD: the
// first contact negated with the palette, the block saved into the PLC,
// the status watched and ended with Esc.
TEST(GfxS7Online, AnFcAndAnFbEditedSavedAndWatchedInLadAndFbd)
{
    S7Online s;
    ASSERT_TRUE(s.started);
    ASSERT_TRUE(s.app->IsS7Mode());
    shell::CTarlonApp& app = *s.app;
    shell::CMainFrame& frame = *app.mainFrame();
    frame.resize(1100, 760);
    test::Person person(frame);
    struct Block
    {
        uint8_t type;
        uint16_t number;
        const char* shown;
        std::vector<stl::test::Row> rows;
        std::vector<std::string> negated; // the statements with the first contact negated
    };
    const Block blocks[] = {
        { 244, 1, "FC   001",
            { { 'N', "Motor" }, { 'S', "", "U    E 0.0" }, { 'S', "", "U    E 0.1" }, { 'S', "", "=    A 4.0" },
                { 'S', "", "BE" } },
            { ":UN E 0.0", ":U E 0.1", ":= A 4.0", ":BE" } },
        { 8, 1, "FB   001",
            { { 'D', "IN", "frei", "BOOL", "", "" }, { 'D', "OUT", "lauf", "BOOL", "", "" }, { 'N', "Band" },
                { 'S', "", "U    E 0.2" }, { 'S', "", "UN   M 1.0" }, { 'S', "", "S    A 4.1" }, { 'S', "", "BE" } },
            { ":UN E 0.2", ":UN M 1.0", ":S A 4.1", ":BE" } },
    };
    for (const Block& b : blocks)
        s.plc.putBlock(b.type == 8 ? 3 : 5, b.number, mc7Of(b.type, b.number, b.rows));

    // File, Open from, PLC: the PLC's program in its directory.
    ASSERT_TRUE(person.chooseCommand(shell::app_command::kOpenFromFirst + 1)) << person.missing.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return app.ProgramDocuments(true).size() == 1; })) << s.boxes.last();
    CS5Doc* online = app.ProgramDocuments(true).front();
    ASSERT_TRUE(online->IsOnline());
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.shown);
        for (const int mode : { 2, 1 }) {
            SCOPED_TRACE(mode == 2 ? "LAD" : "FBD");
            ASSERT_TRUE(person.clickToolButton(
                *frame.toolBar(), tipOf(app, mode == 2 ? graphic::command::kShowLad : graphic::command::kShowFbd)));
            // The block's row of the directory clicked, Enter.
            directory::DirectoryView* directory = nullptr;
            framework::ChildFrame* directoryFrame = nullptr;
            for (framework::ChildFrame* f : app.workspace()->frames())
                if (auto* d = dynamic_cast<directory::DirectoryView*>(f->view()); d && &d->program().program() == online) {
                    directory = d;
                    directoryFrame = f;
                }
            ASSERT_NE(directory, nullptr);
            ASSERT_TRUE(test::Person::clickTitle(*directoryFrame));
            const int row = test::Person::rowShowing(directory->table(), 1, QString::fromLatin1(b.shown));
            ASSERT_GE(row, 0);
            ASSERT_TRUE(test::Person::clickCell(directory->table(), directory->model().index(row, 1)));
            QTest::keyClick(&directory->table(), Qt::Key_Return);
            ASSERT_TRUE(test::waitUntil([&] { return activeView<GfxEditorView>(*app.workspace()) != nullptr; })) << s.boxes.last();
            GfxEditorView* view = activeView<GfxEditorView>(*app.workspace());
            ASSERT_EQ(view->editorMode(), mode);
            const graphic::GfxNetwork& net = view->editor()->network();
            ASSERT_EQ(net.GetStateFlags(), 0);
            editor::test::keepScreenshot(*app.workspace()->activeFrame(),
                (std::string("gfx-s7-") + (b.type == 8 ? "fb" : "fc") + (mode == 2 ? "-lad" : "-fbd") + ".png").c_str());
            // The first contact negated with the palette's tool (in LAD,
            // taken back in FBD), the block saved into the PLC.
            const std::string first = b.rows[b.type == 8 ? 3 : 1].b.substr(5);
            int r = 0;
            int c = 0;
            ASSERT_TRUE(findOperand(net, first, r, c)) << first;
            ASSERT_TRUE(clickPalette(frame, mode == 2 ? 18345 : 18044));
            clickCell(*view, r, c);
            ASSERT_TRUE(view->editor()->document().IsModified());
            ASSERT_TRUE(person.chooseCommand(57603)) << person.missing.toStdString();
            EXPECT_FALSE(view->editor()->document().IsModified());
            const std::vector<uint8_t>* image = s.plc.block(b.type == 8 ? 3 : 5, b.number);
            ASSERT_NE(image, nullptr);
            // Every statement of the network is in the PLC (an S7 block came
            // back with its BE alone: the stored statements had no code).
            std::vector<std::string> expected = b.negated;
            if (mode == 1)
                expected.front() = ":U" + expected.front().substr(3);
            EXPECT_EQ(statementsOf(*image, b.type, b.number), expected);
            // Its status.
            EXPECT_EQ(watched(s, person, *view, first), "");
            ASSERT_TRUE(test::Person::clickCloseButton(*app.workspace()->activeFrame()));
            ASSERT_TRUE(test::waitUntil([&] { return activeView<GfxEditorView>(*app.workspace()) == nullptr; }));
        }
    }
    EXPECT_TRUE(s.boxes.texts.empty()) << s.boxes.last();
}

namespace {

// FC 1 of an S7 program file: a parameter and three networks with titles,
// contacts and coils, the networks ended by BLD 255.
void writeFc1WithContacts(const std::filesystem::path& path)
{
    stl::test::S7Engine engine;
    BlockKey key = stl::test::keyOf(244, 1);
    SetFormattedKeyName(key);
    CS5Doc doc;
    doc.s7Mode = true;
    doc.SetPathName(path.string());
    stl::LineList lines = stl::test::buildList(key,
        { { 'D', "IN", "x", "BOOL", "", "" }, { 'N', "Eins" }, { 'S', "", "U    E 1.0" }, { 'S', "", "=    A 2.0" },
            { 'S', "", "BLD  255" }, { 'N', "Zwei" }, { 'S', "", "U    E 2.0" }, { 'S', "", "U    E 2.1" },
            { 'S', "", "=    A 3.0" }, { 'S', "", "BLD  255" }, { 'N', "Drei" }, { 'S', "", "U    E 3.0" },
            { 'S', "", "=    A 4.0" }, { 'S', "", "BE" } },
        &doc);
    ASSERT_EQ(stl::LinesToBlock(lines, &doc, key), 1);
    doc.GetProgramFile().SetPath(path.string());
    ASSERT_EQ(doc.GetProgramFile().Save(), 1);
}

} // namespace

// An edit inside a network of an S7 FC of a program file, in LAD and in
// FBD: a contact of network 2 negated with the palette's tool, File, Save,
// the windows closed by their close buttons, the block opened again: the
// contact is negated and every network has its header, its title and its
// end (BLD 255) as before.
TEST(GfxEditorWindow, AnEditInsideANetworkOfAnS7FcKeepsTheNetworksOfTheProgramFile)
{
    for (const int mode : { 2, 1 }) {
        SCOPED_TRACE(mode == 2 ? "LAD" : "FBD");
        StartedProgram program("ANLAGE.S7D", writeFc1WithContacts, "Sprache=0\r\nBefehlssatz=4\r\n");
        ASSERT_TRUE(program.started);
        shell::CTarlonApp& app = *program.app;
        shell::CMainFrame& frame = *app.mainFrame();
        frame.resize(1100, 760);
        test::Person person(frame);
        ASSERT_TRUE(person.clickToolButton(
            *frame.toolBar(), tipOf(app, mode == 2 ? graphic::command::kShowLad : graphic::command::kShowFbd)));
        GfxEditorView* view = openedInFront<GfxEditorView>(app, program.path, 244, 1);
        ASSERT_NE(view, nullptr) << program.boxes.last();
        view->canvas().setFocus();
        QTest::keyClick(&view->canvas(), Qt::Key_PageDown, Qt::ControlModifier);
        ASSERT_EQ(view->editor()->networkNo(), 2u);
        const graphic::GfxNetwork& net = view->editor()->network();
        ASSERT_EQ(net.GetStateFlags(), 0);
        int row = 0;
        int column = 0;
        ASSERT_TRUE(findOperand(net, "E 2.0", row, column));
        ASSERT_TRUE(clickPalette(frame, mode == 2 ? 18345 : 18044));
        clickCell(*view, row, column);
        ASSERT_TRUE(view->editor()->document().IsModified());
        shoot(*app.workspace()->activeFrame(), mode == 2 ? "gfx-s7d-fc-lad-negated.png" : "gfx-s7d-fc-fbd-negated.png");
        ASSERT_TRUE(person.choose({ "Datei", "Speichern" })) << person.missing.toStdString();
        ASSERT_FALSE(view->editor()->document().IsModified()) << program.boxes.last();

        ASSERT_TRUE(test::Person::clickCloseButton(*app.workspace()->activeFrame()));
        ASSERT_TRUE(test::waitUntil([&] { return activeView<GfxEditorView>(*app.workspace()) == nullptr; }));
        for (framework::ChildFrame* f : app.workspace()->frames())
            ASSERT_TRUE(test::Person::clickCloseButton(*f));
        ASSERT_TRUE(test::waitUntil([&] { return app.workspace()->documents().empty(); }));
        GfxEditorView* reopened = openedInFront<GfxEditorView>(app, program.path, 244, 1);
        ASSERT_NE(reopened, nullptr) << program.boxes.last();
        std::vector<std::string> lines;
        for (const stl::TextLine& line : *reopened->editor()->document().GetLineList())
            if (line.lineType != stl::LtS7HeadFb)
                lines.push_back(graphic::test::PlainText(stl::LineText(line, 0, stl::GetCommentCol(line.lineType) + 4)));
        EXPECT_EQ(lines,
            (std::vector<std::string> { "000.0 IN x BOOL", "Netzwerk 1 von 3 Eins", ":U E 1.0", ":= A 2.0", ":BLD 255",
                "Netzwerk 2 von 3 Zwei", ":UN E 2.0", ":U E 2.1", ":= A 3.0", ":BLD 255", "Netzwerk 3 von 3 Drei",
                ":U E 3.0", ":= A 4.0", ":BE" }));
        EXPECT_TRUE(program.boxes.texts.empty()) << program.boxes.last();
    }
}

namespace {

// The windows of a block: its editors of any kind.
int windowsOfBlock(shell::CTarlonApp& app, uint8_t type, uint16_t number)
{
    int count = 0;
    for (framework::ChildFrame* frame : app.workspace()->frames()) {
        const shell::EditorKey* key = nullptr;
        if (auto* stl = dynamic_cast<editor::StlEditorView*>(frame->view()))
            key = &stl->txtDoc().GetEditorKey();
        else if (auto* gfx = dynamic_cast<GfxEditorView*>(frame->view()); gfx && gfx->editor())
            key = &gfx->editor()->document().GetEditorKey();
        if (key && key->block.type == type && key->block.number == number)
            ++count;
    }
    return count;
}

} // namespace

// F7 (LAD) on FB 10 of the demo, none of whose networks a ladder can show
// (its parameters are named): each press opened one more statement-list
// window of the block, without a word. Now the block stays in its one
// window and a message says why.
TEST(GfxEditorWindow, F7OnABlockNoLadderCanShowSaysWhyAndKeepsItsOneWindow)
{
    StartedProgram program("DEMOST.S5D");
    ASSERT_TRUE(program.started);
    shell::CTarlonApp& app = *program.app;
    shell::CMainFrame& frame = *app.mainFrame();
    shell::theSettings.functionKeyBar = 1;
    frame.ShowFKeyBar(true);
    frame.resize(1100, 760);
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    test::Person person(frame);
    auto* stl = openDemoBlock<editor::StlEditorView>(program, 8, 10);
    ASSERT_NE(stl, nullptr);
    for (int press = 0; press < 3; ++press) {
        program.boxes.texts.clear();
        person.press(Qt::Key_F7);
        ASSERT_TRUE(test::waitUntil([&] { return !program.boxes.texts.empty(); })) << press;
        QTest::qWait(50);
        EXPECT_EQ(windowsOfBlock(app, 8, 10), 1) << press;
        EXPECT_EQ(program.boxes.texts,
            std::vector<std::string> { "Netzwerk 1 eines Funktionsbausteins enth\xE4lt die Deklarationen seiner "
                                       "Parameter, die KOP und FUP nicht zeigen: der Baustein wird in AWL gezeigt." })
            << press;
    }
    ASSERT_NE(activeView<editor::StlEditorView>(*app.workspace()), nullptr);
    // The message as a person sees it, answered with its OK button.
    {
        framework::ScopedMessageBoxAnswerer shown({});
        test::DialogClicker ok({ [](QWidget& box) {
            shoot(box, "gfx-fb10-f7-message.png");
            return test::clickButton(test::buttonShowing(box, "OK"));
        } });
        person.press(Qt::Key_F7);
        ASSERT_TRUE(test::waitUntil([&] { return ok.done(); }));
    }
    QTest::qWait(50);
    EXPECT_EQ(windowsOfBlock(app, 8, 10), 1);
    shoot(frame, "gfx-fb10-f7.png");
}

// The statement list's View menu leads to FBD and LAD as the graphic
// editors' View menu leads to all three (it had neither: only F7 and the
// tool bar went there), and the tool bar shows how the block is shown: FB
// 10, which stays in the statement list after F7, showed LAD pressed.
TEST(GfxEditorWindow, TheStatementListsViewMenuLeadsToLadAndFbdAndTheToolBarShowsStl)
{
    StartedProgram program("DEMOST.S5D");
    ASSERT_TRUE(program.started);
    shell::CTarlonApp& app = *program.app;
    shell::CMainFrame& frame = *app.mainFrame();
    frame.resize(1100, 760);
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    test::Person person(frame);
    QAction* stlButton = app.workspace()->router().action(15020);
    QAction* fbdButton = app.workspace()->router().action(15057);
    QAction* ladButton = app.workspace()->router().action(15080);
    ASSERT_TRUE(stlButton && fbdButton && ladButton);
    const auto pressed = [&] {
        app.workspace()->updateCommandStates();
        return std::string(stlButton->isChecked() ? "STL" : "") + (fbdButton->isChecked() ? "FBD" : "")
            + (ladButton->isChecked() ? "LAD" : "");
    };
    auto* fb10 = openDemoBlock<editor::StlEditorView>(program, 8, 10);
    ASSERT_NE(fb10, nullptr);
    EXPECT_EQ(pressed(), "STL");
    ASSERT_TRUE(person.choose({ "Ansicht", "Baustein als KOP" })) << person.missing.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return !program.boxes.texts.empty(); }));
    QTest::qWait(50);
    EXPECT_EQ(windowsOfBlock(app, 8, 10), 1);
    ASSERT_NE(activeView<editor::StlEditorView>(*app.workspace()), nullptr);
    EXPECT_EQ(pressed(), "STL") << "FB 10 stays in the statement list";
    shoot(frame, "gfx-fb10-view-lad-stays-stl.png");
    ASSERT_TRUE(test::Person::clickCloseButton(*app.workspace()->activeFrame()));
    program.boxes.texts.clear();

    // PB 1 opened as statements (the tool bar's STL button), then from the
    // View menu in FBD and in LAD, and back.
    ASSERT_TRUE(person.clickToolButton(*frame.toolBar(), tipOf(app, 15020)));
    auto* pb1 = openedInFront<editor::StlEditorView>(app, program.path, 4, 1);
    ASSERT_NE(pb1, nullptr);
    EXPECT_EQ(pressed(), "STL");
    ASSERT_TRUE(person.choose({ "Ansicht", "Baustein als FUP" })) << person.missing.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return activeView<GfxEditorView>(*app.workspace()) != nullptr; }));
    EXPECT_EQ(pressed(), "FBD");
    ASSERT_TRUE(person.choose({ "Ansicht", "Baustein als AWL" })) << person.missing.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return activeView<editor::StlEditorView>(*app.workspace()) != nullptr; }));
    ASSERT_TRUE(person.choose({ "Ansicht", "Baustein als KOP" })) << person.missing.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return activeView<GfxEditorView>(*app.workspace()) != nullptr; }));
    EXPECT_EQ(pressed(), "LAD");
    EXPECT_EQ(windowsOfBlock(app, 4, 1), 1);
    shoot(frame, "gfx-pb1-view-lad.png");
    EXPECT_TRUE(program.boxes.texts.empty()) << program.boxes.last();
}

// LAD editing with the symbols shown: the coil S M 10.2 (S_BOHREN) opened
// with the edit tool takes M 10.3, whose symbol its dialog then shows, and
// OK stores it without a word (the dialog kept S_BOHREN beside the new
// operand and refused it as another operand's name); the palette's contact
// button and a click on the coil put a new contact in front of it, whose
// dialog opens with empty fields.
TEST(GfxEditorWindow, ANewOperandTakesItsOwnSymbolAndAPlacedContactOpensEmpty)
{
    StartedProgram program("DEMOST.S5D");
    ASSERT_TRUE(program.started);
    shell::CMainFrame& frame = *program.app->mainFrame();
    test::Person person(frame);
    // The demo with its symbol file beside it, loaded with the program (as
    // the settings can choose), the symbols shown.
    std::filesystem::copy_file(platform::programFolder() / "demo" / "DEMOZ0.SEQ", program.dir / "DEMOZ0.SEQ");
    shell::theSettings.loadMatchingSeq = 1;
    program.app->setSymbolicDisplay(1);
    GfxEditorView* lad = openPb2InLadAt(program, person, 2);
    ASSERT_NE(lad, nullptr);
    const graphic::GfxNetwork& network = lad->editor()->network();
    ASSERT_EQ(network.GetCell(0, 2)->main.GetText(), "M 10.2");
    ASSERT_TRUE(clickPalette(frame, 18048));
    QString symbolShown;
    QString symbolOpened;
    {
        test::DialogClicker clicker({ [&](QWidget& dialog) {
            symbolOpened = fieldText(dialog, 1858);
            typeInto(dialog, 1676, QStringLiteral("M 10.3"));
            symbolShown = fieldText(dialog, 1858);
            shoot(dialog, "gfx-lad-coil-new-operand.png");
            return test::clickButton(dialog.findChild<QAbstractButton*>(QStringLiteral("1")));
        } });
        clickCell(*lad, 0, 2);
        ASSERT_TRUE(test::waitUntil([&] { return clicker.done(); }));
    }
    EXPECT_EQ(symbolOpened, QStringLiteral("S_BOHREN"));
    EXPECT_EQ(symbolShown, QStringLiteral("S_PRUEFEN"));
    EXPECT_EQ(network.GetCell(0, 2)->main.GetText(), "M 10.3");
    EXPECT_EQ(network.GetCell(0, 2)->elementCode, 11);
    EXPECT_TRUE(program.boxes.texts.empty()) << program.boxes.last();

    ASSERT_TRUE(clickPalette(frame, 18069));
    clickCell(*lad, 0, 2);
    ASSERT_EQ(network.GetCell(0, 2)->elementCode, 1) << "a contact in front of the coil";
    ASSERT_EQ(network.GetCell(0, 3)->elementCode, 11);
    ASSERT_TRUE(clickPalette(frame, 18048));
    QStringList fields;
    {
        test::DialogClicker clicker({ [&](QWidget& dialog) {
            for (int id : { 1676, 1858, 1559 })
                fields << fieldText(dialog, id);
            shoot(dialog, "gfx-lad-new-contact-dialog.png");
            return test::clickButton(dialog.findChild<QAbstractButton*>(QStringLiteral("2")));
        } });
        clickCell(*lad, 0, 2);
        ASSERT_TRUE(test::waitUntil([&] { return clicker.done(); }));
    }
    EXPECT_EQ(fields, (QStringList { QString(), QString(), QString() }));
    shoot(*program.app->workspace()->activeFrame(), "gfx-lad-new-contact.png");
}

namespace {

// A symbol longer than its cell (ZAEHLER_RUECK, given to a contact of PB 2)
// ends in an ellipsis, and the tip over the cell names it whole; it was cut
// at the cell's edge without a sign.
TEST(GfxEditorWindow, ASymbolLongerThanItsCellEndsInAnEllipsisAndItsTipNamesItWhole)
{
    StartedProgram program("DEMOST.S5D");
    ASSERT_TRUE(program.started);
    shell::CMainFrame& frame = *program.app->mainFrame();
    test::Person person(frame);
    // The demo with its symbol file, loaded with the program (as the
    // settings can choose).
    for (const char* name : { "DEMOST.S5D", "DEMOZ0.SEQ" })
        std::filesystem::copy_file(platform::programFolder() / "demo" / name, program.dir / name,
            std::filesystem::copy_options::overwrite_existing);
    shell::theSettings.loadMatchingSeq = 1;
    frame.resize(1100, 760);
    frame.show();
    // PB 2 as statements, View, Symbols, and View, Block as LAD; network 2.
    ASSERT_TRUE(person.clickToolButton(*frame.toolBar(), tipOf(*program.app, 15020)));
    ASSERT_NE(openedInFront<editor::StlEditorView>(*program.app, program.path, 4, 2), nullptr);
    ASSERT_TRUE(person.choose({ "Ansicht", "Symbolik" })) << person.missing.toStdString();
    ASSERT_TRUE(person.choose({ "Ansicht", "Baustein als KOP" })) << person.missing.toStdString();
    GfxEditorView* lad = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (lad = activeView<GfxEditorView>(*program.app->workspace())) != nullptr; }))
        << program.boxes.last();
    ASSERT_TRUE(person.choose({ "Ansicht", "100 %" })) << person.missing.toStdString();
    lad->canvas().setFocus();
    QTest::keyClick(&lad->canvas(), Qt::Key_PageDown, Qt::ControlModifier);
    ASSERT_EQ(lad->editor()->networkNo(), 2u);
    // The contact T 11 given E 0.3 in its dialog (the edit tool).
    ASSERT_TRUE(clickPalette(frame, 18048));
    {
        test::DialogClicker clicker({ [&](QWidget& dialog) {
            typeInto(dialog, 1676, QStringLiteral("E 0.3"));
            return test::clickButton(dialog.findChild<QAbstractButton*>(QStringLiteral("1")));
        } });
        clickCell(*lad, 0, 1);
        ASSERT_TRUE(test::waitUntil([&] { return clicker.done(); }));
    }
    const graphic::GfxNetwork& network = lad->editor()->network();
    const int row = 0;
    const int column = 1;
    ASSERT_EQ(network.GetCell(row, column)->main.GetText(), "E 0.3");
    const std::string whole = network.GetCell(row, column)->main.GetDisplayText(network.GetProgramDoc());
    ASSERT_NE(whole.find("ZAEHLER_RUECK"), std::string::npos) << whole;

    // What the cell draws at 50 % with letters wider than the screen's.
    ASSERT_TRUE(person.choose({ "Ansicht", "50 %" })) << person.missing.toStdString();
    graphic::test::RecordingPainter recorder;
    lad->editor()->network().Draw(recorder);
    bool cut = false;
    for (const std::string& call : recorder.calls)
        cut = cut || (call.rfind("text ", 0) == 0 && call.find("\x85'") != std::string::npos
                         && call.find("'" + whole.substr(0, 4)) != std::string::npos);
    EXPECT_TRUE(cut) << "no text of " << whole << " ends in an ellipsis";

    // The pointer over the cell: the tip.
    QWidget* area = lad->canvas().viewport();
    const QPoint at = cellPoint(*lad, row, column);
    QTest::mouseMove(area, at);
    QHelpEvent help(QEvent::ToolTip, at, area->mapToGlobal(at));
    QCoreApplication::sendEvent(area, &help);
    EXPECT_EQ(QToolTip::text(), framework::toQString(whole));
    shoot(*program.app->workspace()->activeFrame(), "gfx-pb3-lad-long-symbol.png");
}

} // namespace
