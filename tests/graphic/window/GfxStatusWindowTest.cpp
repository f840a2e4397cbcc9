// The online status of the graphic editor as a person uses it, on the demo
// with its emulated PLC running: the PLC's program opened from the tool
// bar, PB 1 opened in LAD, Test > Block status; the contact of the fault
// input changes its look when the PLC's input changes; Esc or Test > Stop
// status ends the status and the window stays; then the same network in
// FBD.

#include "journey/JourneySupport.h"

#include "graphic/model/StatusState.h"
#include "graphic/window/GfxEditorView.h"

#include <QImage>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

#include <memory>

namespace tarlon::journey {
namespace {

using graphic::GfxEditorView;
using graphic::GfxNetwork;

// The inputs of the emulated PLC, written through the engine the driver
// has loaded (the same library, so the same PLC).
class PlcInputs
{
public:
    bool set(int byte, uint8_t value)
    {
        if (!m_bound) {
            m_bound = m_library.load(emulator::kQuorlLibrary) == platform::DynamicLibrary::Status::Loaded
                && m_api.bind(m_library);
            if (!m_bound)
                return false;
        }
        EmulatorHandle h = m_api.QuorlGetCPU ? m_api.QuorlGetCPU() : nullptr;
        return h && m_api.QuorlWrB(h, 'E', byte, value) == 1;
    }

private:
    platform::DynamicLibrary m_library;
    emulator::QuorlApi m_api;
    bool m_bound = false;
};

GfxEditorView* activeGraphic(Journey& j)
{
    return dynamic_cast<GfxEditorView*>(j.workspace().activeView());
}

// A block's row of a directory clicked and opened with Enter; the graphic
// editor that came, or null.
GfxEditorView* openGraphic(Journey& j, CS5Doc* doc, const char* shown)
{
    directory::DirectoryView* view = doc ? j.directoryOf(*doc) : nullptr;
    if (!view || !j.front(view))
        return nullptr;
    const int row = test::Person::rowShowing(view->table(), 1, QString::fromLatin1(shown));
    if (row < 0 || !test::Person::clickCell(view->table(), view->model().index(row, 1)))
        return nullptr;
    QTest::keyClick(&view->table(), Qt::Key_Return);
    test::waitUntil([&] { return activeGraphic(j) != nullptr; });
    return activeGraphic(j);
}

// The demo started, LAD chosen from the tool bar, then the PLC's PB 1
// opened from its directory, the PLC running (it runs from its first
// connection on) with stop and fault not pressed; null when a step failed.
GfxEditorView* openPlcBlockInLad(Journey& j, PlcInputs& inputs)
{
    if (!j.start())
        return nullptr;
    shell::CMainFrame& frame = *j.app->mainFrame();
    frame.resize(1100, 760);
    if (!j.person().clickToolButton(*frame.toolBar(), QStringLiteral("Bausteine als KOP")))
        return nullptr;
    CS5Doc* plc = j.openPlcProgram();
    if (!plc || !inputs.set(0, 0x00))
        return nullptr;
    return openGraphic(j, plc, "PB   001");
}

// The cell whose operand reads so.
bool findOperand(const GfxNetwork& n, const std::string& text, int& row, int& column)
{
    for (row = 0; row < n.GetRowCount(); ++row)
        for (column = 0; column < n.GetColumnCount(); ++column)
            if (const graphic::NetCell* cell = n.GetCell(row, column); cell && cell->main.GetText() == text)
                return true;
    return false;
}

int stateAt(const GfxNetwork& n, int row, int column, int point)
{
    return n.StatusAt(n.GetCell(row, column), row, column, point);
}

// The picture of a cell as the window shows it.
QImage cellPicture(GfxEditorView& view, int row, int column)
{
    const GfxNetwork& n = view.editor()->network();
    const graphic::PixelRect r = n.CellRect(row, column);
    const QPoint scroll(view.canvas().horizontalScrollBar()->value(), view.canvas().verticalScrollBar()->value());
    const QRect rect = QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)).translated(-scroll);
    return view.canvas().viewport()->grab(rect).toImage();
}

// The middle of the part of a scroll bar that pages down.
QPoint pageDownPoint(QScrollBar& bar)
{
    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.subControls = QStyle::SC_All;
    return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarAddPage, &bar).center();
}

// Some point of a cell that reaches below a line of the network's pixels
// shows a state.
bool stateBelow(const GfxNetwork& n, int top)
{
    for (int row = 0; row < n.GetRowCount(); ++row)
        for (int column = 0; column < n.GetColumnCount(); ++column)
            if (n.GetCell(row, column) && n.CellRect(row, column).bottom > top)
                for (const int point : { graphic::StatusPointOperand, graphic::StatusPointOutput,
                         graphic::StatusPointLink, graphic::StatusPointInput })
                    if (stateAt(n, row, column, point) != 0)
                        return true;
    return false;
}

TEST(GfxStatusWindow, ScrollingAndResizingRestartTheStatusOnWhatIsInView)
{
    Journey j(0);
    PlcInputs inputs;
    GfxEditorView* lad = openPlcBlockInLad(j, inputs);
    ASSERT_NE(lad, nullptr) << j.failure;
    test::Person person = j.person();
    // A window that shows the first row of the network only.
    j.workspace().activeFrame()->resize(520, 130);
    QTest::qWait(1);
    QScrollBar& bar = *lad->canvas().verticalScrollBar();
    ASSERT_GT(bar.maximum(), 0) << "the network is taller than the window";
    const GfxNetwork& net = lad->editor()->network();

    ASSERT_TRUE(person.choose({ "Test", "Bausteinstatus" })) << person.missing.toStdString();
    graphic::GfxOnlineStatus& status = lad->editor()->onlineStatus();
    ASSERT_TRUE(status.running());
    const size_t firstEntries = status.request().entries.size();
    const S7& record = appContext().Connection();

    // Pressed below the scroll bar's handle: the view pages down and the
    // status stops; while the button is held it does not start again, and
    // the connection stays open without the busy flag.
    QTest::mousePress(&bar, Qt::LeftButton, Qt::NoModifier, pageDownPoint(bar));
    EXPECT_GT(bar.value(), 0);
    EXPECT_FALSE(status.running());
    EXPECT_TRUE(j.waitForPlc([&] { return !status.active(); })) << "the worker ends";
    EXPECT_FALSE(status.running());
    EXPECT_TRUE(record.AGIstInitialisiert);
    EXPECT_FALSE(appContext().IsBusy());
    QTest::mouseRelease(&bar, Qt::LeftButton, Qt::NoModifier, pageDownPoint(bar));
    ASSERT_TRUE(status.running()) << "let go: the status runs again";
    EXPECT_TRUE(appContext().IsBusy());
    // It covers what is now in view: fewer statements, and what is in view
    // shows its state.
    EXPECT_LT(status.request().entries.size(), firstEntries);
    EXPECT_TRUE(j.waitForPlc([&] { return stateBelow(net, bar.value()); }));
    QCoreApplication::processEvents();
    Journey::screenshotOf(*j.workspace().activeFrame(), "gfx-status-lad-scrolled");

    // The mouse wheel does not scroll while the status runs.
    const int scrolled = bar.value();
    QWheelEvent wheel(QPointF(20, 20), lad->canvas().mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(lad->canvas().viewport(), &wheel);
    EXPECT_EQ(bar.value(), scrolled);
    EXPECT_TRUE(status.running());

    // The window made larger: the status starts again once the worker has
    // ended, on the larger view.
    j.workspace().activeFrame()->resize(760, 420);
    EXPECT_TRUE(j.waitForPlc([&] { return status.running() && status.active(); }));
    EXPECT_TRUE(j.waitForPlc([&] { return stateBelow(net, bar.value()); }));

    ASSERT_TRUE(person.choose({ "Test", "Status beenden" })) << person.missing.toStdString();
    EXPECT_TRUE(j.waitForPlc([&] { return !status.active(); }));
    EXPECT_FALSE(appContext().IsBusy());
    EXPECT_TRUE(j.closeWindow(lad));
}

TEST(GfxStatusWindow, TheFaultContactOfTheRunningPlcShowsItsInputInLadAndFbd)
{
    Journey j(0);
    PlcInputs inputs;
    GfxEditorView* lad = openPlcBlockInLad(j, inputs);
    ASSERT_NE(lad, nullptr) << j.failure;
    test::Person person = j.person();
    ASSERT_TRUE(lad->editor()->network().IsKop());
    j.workspace().activeFrame()->resize(760, 420);
    QTest::qWait(1);
    const GfxNetwork& net = lad->editor()->network();
    int row = 0;
    int column = 0;
    // UN E 0.2: the fault contact, normally closed.
    ASSERT_TRUE(findOperand(net, "E 0.2", row, column));
    const QImage idle = cellPicture(*lad, row, column);

    ASSERT_TRUE(person.choose({ "Test", "Bausteinstatus" })) << person.missing.toStdString();
    graphic::GfxOnlineStatus& status = lad->editor()->onlineStatus();
    ASSERT_TRUE(status.running());
    EXPECT_EQ(j.app->IsStatusRunning(), 1);
    // No fault: the input is 0 and the contact passes the signal on.
    EXPECT_TRUE(j.waitForPlc([&] {
        return stateAt(net, row, column, graphic::StatusPointOperand) == 1
            && stateAt(net, row, column, graphic::StatusPointOutput) == 2;
    })) << stateAt(net, row, column, graphic::StatusPointOperand) << " "
        << stateAt(net, row, column, graphic::StatusPointOutput) << " " << [&] {
               std::string out = "pair " + std::to_string(net.GetCell(row, column)->statusIndices);
               for (const StatusOperand& e : status.results().entries)
                   out += " [" + std::to_string(e.kind) + " " + std::to_string(e.statusS5) + " "
                       + std::to_string(e.statementAddress) + "]";
               for (const stl::TextLine* l : status.request().lines)
                   out += l ? " @" + std::to_string(l->address) : std::string(" -");
               return out;
           }();
    QCoreApplication::processEvents();
    const QImage passing = cellPicture(*lad, row, column);
    EXPECT_NE(passing, idle) << "the contact is drawn with its signal";
    Journey::screenshotOf(*j.workspace().activeFrame(), "gfx-status-lad-passing");

    // The fault: the input is 1, the contact opens.
    ASSERT_TRUE(inputs.set(0, 0x04));
    EXPECT_TRUE(j.waitForPlc([&] {
        return stateAt(net, row, column, graphic::StatusPointOperand) == 2
            && stateAt(net, row, column, graphic::StatusPointOutput) == 1;
    }));
    QCoreApplication::processEvents();
    const QImage open = cellPicture(*lad, row, column);
    EXPECT_NE(open, passing) << "the contact's look follows the input";
    Journey::screenshotOf(*j.workspace().activeFrame(), "gfx-status-lad-fault");

    // Esc ends the status, as in the statement list: no status colours, the
    // connection given back, the window still open (Esc closed it).
    person.press(Qt::Key_Escape);
    EXPECT_EQ(activeGraphic(j), lad);
    EXPECT_FALSE(status.running());
    EXPECT_EQ(j.app->IsStatusRunning(), 0);
    EXPECT_TRUE(j.waitForPlc([&] { return !status.active(); })) << "the worker ends";
    EXPECT_FALSE(appContext().IsBusy());
    EXPECT_EQ(stateAt(net, row, column, graphic::StatusPointOperand), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(cellPicture(*lad, row, column), idle);

    // The same network in FBD (View, Block as FBD), its status started
    // and stopped there.
    ASSERT_TRUE(inputs.set(0, 0x00));
    ASSERT_TRUE(person.choose({ "Ansicht", "Baustein als FUP" })) << person.missing.toStdString();
    test::waitUntil([&] { return activeGraphic(j) && activeGraphic(j) != lad; });
    GfxEditorView* fbd = activeGraphic(j);
    ASSERT_NE(fbd, nullptr);
    ASSERT_TRUE(fbd->editor()->network().IsFbd());
    const GfxNetwork& fnet = fbd->editor()->network();
    ASSERT_TRUE(findOperand(fnet, "E 0.2", row, column));
    ASSERT_TRUE(person.choose({ "Test", "Bausteinstatus" })) << person.missing.toStdString();
    ASSERT_TRUE(fbd->editor()->onlineStatus().running());
    EXPECT_TRUE(j.waitForPlc([&] { return stateAt(fnet, row, column, graphic::StatusPointOperand) == 1; }));
    ASSERT_TRUE(inputs.set(0, 0x04));
    EXPECT_TRUE(j.waitForPlc([&] { return stateAt(fnet, row, column, graphic::StatusPointOperand) == 2; }));
    QCoreApplication::processEvents();
    Journey::screenshotOf(*j.workspace().activeFrame(), "gfx-status-fbd-fault");
    ASSERT_TRUE(inputs.set(0, 0x00));
    EXPECT_TRUE(j.waitForPlc([&] { return stateAt(fnet, row, column, graphic::StatusPointOperand) == 1; }));
    Journey::screenshotOf(*j.workspace().activeFrame(), "gfx-status-fbd-passing");

    // Esc in FBD too; then the status again, and the window closed by its
    // close button while the status runs: the run ends with it.
    person.press(Qt::Key_Escape);
    EXPECT_EQ(activeGraphic(j), fbd);
    EXPECT_FALSE(fbd->editor()->onlineStatus().running());
    EXPECT_TRUE(j.waitForPlc([&] { return !fbd->editor()->onlineStatus().active(); }));
    ASSERT_TRUE(person.choose({ "Test", "Bausteinstatus" })) << person.missing.toStdString();
    ASSERT_TRUE(fbd->editor()->onlineStatus().running());
    EXPECT_TRUE(j.closeWindow(fbd));
    EXPECT_EQ(j.app->IsStatusRunning(), 0);
    EXPECT_FALSE(appContext().IsBusy());
}

} // namespace
} // namespace tarlon::journey
