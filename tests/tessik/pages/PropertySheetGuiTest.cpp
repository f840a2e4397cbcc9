// The object-properties sheet as a person uses it, offscreen: a double
// click on a module in the rack opens it, a value is edited on a page, OK
// keeps it and the sheet shows it when opened again, Cancel keeps every
// record, and the values reach SDB 0 and the rack's printout; each page
// kind as a picture in German and English.

#include "tessik/window/TessikApp.h"

#include "tessik/app/RackPrint.h"
#include "tessik/app/TessikDoc.h"
#include "tessik/model/RecordMapping.h"
#include "tessik/model/SdbImage.h"
#include "tessik/model/CpuPages.h"
#include "tessik/pages/CpuParameterPages.h"
#include "tessik/pages/NetworkSheets.h"
#include "tessik/pages/PropertySheetDialog.h"
#include "tessik/pages/SignalPages.h"
#include "tessik/window/CatalogueBar.h"
#include "tessik/window/StationView.h"
#include "tessik/window/TessikMainFrame.h"

#include "tessik/model/KatalogTree.h"

#include "support/DialogClicker.h"
#include "tessik/support/CataloguePick.h"
#include "tessik/support/Logo.h"
#include "support/Person.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <fstream>

namespace tarlon::tessik {
namespace {

namespace fs = std::filesystem;
using test::DialogClicker;
using test::Person;

// Catalogue codes of the station's modules. pickInCatalogue chooses a module by its code and
// slotOf later finds it in the rack by comparing the same code with m_zqdbEntry.m_ulHardwareCode,
// so one constant serves both building and lookup.
constexpr uint32_t kPs307 = 0x00141001;
constexpr uint32_t kCpu314 = 0x00141380;
constexpr uint32_t kDo4Ex = 0x00141017;
constexpr uint32_t kAi8 = 0x00111114;
constexpr uint32_t kAo4Ex = 0x00141022;
constexpr uint32_t kDi16Alarm = 0x0014100D;
constexpr uint32_t kAi8x16 = 0x0014133E;
// Dialog buttons are looked up by object name, and the name is the button's number as text:
// click(modal, kOk) searches for a button named "1".
constexpr int kOk = 1;
constexpr int kCancel = 2;

// TESSIK_SCREENSHOTS has to be a string literal, because QStringLiteral joins it with the "/" at
// compile time.
void screenshot(QWidget& widget, const QString& name)
{
    QCoreApplication::processEvents(); // the layout of the last change
    widget.grab().save(QStringLiteral(TESSIK_SCREENSHOTS "/") + name + QStringLiteral(".png"));
}

// Shared steps of the tests. A test starts the application on a fresh settings folder, queues its
// answers in a DialogClicker before the click or menu command that opens a dialog, then waits for
// done() before it looks at the records. The answers write to locals of the test by reference, so
// these locals must outlive the clicker's work.
class PropertySheetGui : public testing::Test
{
protected:
    // A QApplication must exist before the first widget is made; TessikApp and its frame are
    // created in the test bodies, which run after this.
    void SetUp() override { test::qtApp(); }
    // Runs after a failed ASSERT too, so the language and settings of one test do not reach the
    // next. A folder that was never created is no error for remove_all. Tests that loop over
    // languages get no cleaning between their passes; there the ini file is simply written anew.
    void TearDown() override
    {
        fs::remove_all(TessikAppCore::settingsFolder());
        fs::remove_all(TessikAppCore::ownSettingsFile().parent_path());
    }

    // A station of a power supply, a CPU, digital and analog modules,
    // built through the catalogue.
    TessikMainFrame* start(TessikApp& app, int language)
    {
        // An ofstream does not create missing folders, so without this the ini file below would
        // silently not be written.
        fs::create_directories(TessikAppCore::settingsFolder());
        // The stream is a temporary: it is closed at the end of the statement, so the file is
        // complete before InitInstance runs. Language 0 is used for the German pictures, 1 for the
        // English ones.
        std::ofstream(TessikAppCore::tarlonIni()) << "[Einstellungen]\nSprache=" << language << "\n";
        app.setLogoFile(test::tessikSandboxLogo());
        // EXPECT instead of ASSERT, because the fatal macros return without a value and do not
        // compile in a function that returns a pointer.
        EXPECT_TRUE(app.InitInstance({}));
        TessikMainFrame* frame = app.mainFrame();
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
        Person person(*frame);
        // The first action of the tool bar makes the new station. The click goes to the widget the
        // tool bar made for the action, and the wait below holds back the catalogue picks until
        // there is a rack to put modules in.
        QTest::mouseClick(frame->toolBar()->widgetForAction(frame->toolBar()->actions().at(0)), Qt::LeftButton);
        EXPECT_TRUE(test::waitUntil([&] { return frame->activeStation() != nullptr; }));
        // The double click is made on slot 3 for each module, yet a module need not land there:
        // the CPU is later expected in slot 2. Tests therefore ask slotOf for the place instead of
        // counting the picks.
        for (const uint32_t code : { kPs307, kCpu314, kDo4Ex, kAi8, kAo4Ex, kDi16Alarm, kAi8x16 }) {
            EXPECT_TRUE(test::pickInCatalogue(frame->catalogueBar(), person, code)) << code;
            clickSlot(frame, 3, true);
        }
        return frame;
    }
    // Asked for anew at each use, so it follows the active station and its active rack. There must
    // be an active station.
    static QTableView* rack(TessikMainFrame* frame)
    {
        StationView* view = frame->activeStation();
        return view->table(view->activeRack());
    }
    // Slots count from 1 and table rows from 0, so slot 2 is row 1. A failed ASSERT in here leaves
    // only this helper; the test goes on and usually shows it by a wait that does not end in time.
    static void clickSlot(TessikMainFrame* frame, int slot, bool twice = false)
    {
        ASSERT_TRUE(Person::clickCell(*rack(frame), rack(frame)->model()->index(slot - 1, 0), twice));
    }
    // Looks at rack 0 of the station, whichever rack is active in the view. The result can be
    // null, which slotOf checks for.
    static CHWKatalogEntry* module(TessikMainFrame* frame, int slot)
    {
        return ModuleCovering(*frame->activeStation()->station()->rack(0), slot);
    }
    // Returns the lowest slot whose module has the code, or 0 when there is none. As real slots
    // start at 1, a test can check the result with ASSERT_GT(slot, 0) before it clicks.
    static int slotOf(TessikMainFrame* frame, uint32_t code)
    {
        for (int slot = 1; slot <= 11; ++slot) {
            const CHWKatalogEntry* m = module(frame, slot);
            if (m && m->m_zqdbEntry.m_ulHardwareCode == code)
                return slot;
        }
        return 0;
    }

    // Null when the open dialog is of another kind, such as a message box; the answers use this to
    // give up with false instead of working on the wrong window.
    static PropertySheetDialog* sheetOf(QWidget& modal) { return qobject_cast<PropertySheetDialog*>(&modal); }
    // The position in the list is the index of the tab, so a test can find a page by its caption
    // with indexOf and hand the result to clickTab.
    static QStringList tabTexts(PropertySheetDialog& sheet)
    {
        QStringList texts;
        for (int i = 0; i < sheet.tabs()->count(); ++i)
            texts << sheet.tabs()->tabText(i);
        return texts;
    }
    // Uses a real mouse click and not setCurrentIndex, so the sheet gets the chance to refuse the
    // change, as it does for a value out of range. A caller must not take for granted that the
    // clicked tab is now the current one.
    static void clickTab(PropertySheetDialog& sheet, int index)
    {
        QTabBar* bar = sheet.tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
        QCoreApplication::processEvents();
    }
    // Clicks through the tabs up to the one that shows the page of that
    // dialog template (its widgets are made when its tab is first shown).
    static QWidget* showPageOf(QWidget& modal, uint32_t dialogTemplate)
    {
        // Null for any other dialog; the loop condition tests it, so the function then ends with
        // nullptr.
        PropertySheetDialog* sheet = sheetOf(modal);
        // A page widget carries the number of its dialog template in its object name, "Page"
        // followed by the decimal number.
        const QString name = QStringLiteral("Page%1").arg(dialogTemplate);
        for (int i = 0; sheet && i < sheet->tabs()->count(); ++i) {
            clickTab(*sheet, i);
            // The search is repeated after each click because the page does not exist before its
            // tab is shown. Being found is not enough either: a page made earlier stays a child of
            // the sheet while another tab covers it. On success the page's tab is left as the
            // current one.
            if (QWidget* page = modal.findChild<QWidget*>(name); page && page->isVisible())
                return page;
        }
        return nullptr;
    }
    // The field is searched in the whole window, so the sheet itself can be passed as well as one
    // of its pages. Its page must have been shown before, or the field does not exist yet.
    static void typeInto(QWidget& page, int control, const QString& text)
    {
        auto* edit = page.window()->findChild<QLineEdit*>(QString::number(control));
        ASSERT_TRUE(edit);
        QTest::mouseClick(edit, Qt::LeftButton);
        // With everything selected the first key replaces the old text; without it the digits
        // would be inserted into the value already there.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static QString textOf(QWidget& window, int control)
    {
        auto* edit = window.findChild<QLineEdit*>(QString::number(control));
        return edit ? edit->text() : QStringLiteral("<none>");
    }
    // Returns what clickButton reports, which lets an answer end with the click and pass its
    // success on as its own result.
    static bool click(QWidget& window, int id)
    {
        return test::clickButton(window.findChild<QAbstractButton*>(QString::number(id)));
    }
    // A choice cell of the grid: double click, the arrow down `steps`
    // times, Return.
    static void chooseInCell(QTableView& table, int row, int column, int steps)
    {
        // The double click opens the cell's editor, which takes the keyboard focus. That is why
        // the combo box is fetched as the focus widget and not by a name.
        ASSERT_TRUE(Person::clickCell(table, table.model()->index(row, column), true));
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(qobject_cast<QComboBox*>(editor));
        // The steps count from the cell's present choice, not from the top of the list.
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(editor, Qt::Key_Down);
        // Return takes the choice over and closes the editor. Events are then processed so that
        // this is finished before the next cell is opened, which matters where one cell's choices
        // depend on another.
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
};

// Follows one value, 300, through its whole way: typed on a page and kept by OK, shown on
// reopening, untouched by a later Cancel, written to SDB 0 and decoded again, and printed with the
// rack. The interface address takes the side path through the nested network sheet.
TEST_F(PropertySheetGui, EditsTheCpuThroughItsSheetAndTheValuesReachSdb0AndThePrintout)
{
    TessikApp app;
    TessikMainFrame* frame = start(app, 1);
    const int cpuSlot = slotOf(frame, kCpu314);
    ASSERT_EQ(cpuSlot, 2);
    QStringList tabs;
    QString addressShown;
    // Two answers for two dialogs that are open at the same time: the first answer presses the
    // interface button, and the network sheet this opens is handled by the second answer while the
    // first is still running.
    DialogClicker clicker(std::deque<DialogClicker::Answer> {
        [&](QWidget& modal) {
            PropertySheetDialog* sheet = sheetOf(modal);
            if (!sheet)
                return false;
            tabs = tabTexts(*sheet);
            // The interface's properties: the network sheet, address 4.
            click(modal, control::kCpuInterfaceButton);
            // The click on the interface button returns only when the network sheet has been
            // closed, so the field already shows the address chosen there.
            addressShown = textOf(modal, control::kCpuInterfaceAddress);
            // The page must be shown before typing, because its fields are made only then.
            clickTab(*sheet, tabs.indexOf(QStringLiteral("Cycle/Clock Memory")));
            typeInto(modal, 1007, QStringLiteral("300"));
            return click(modal, kOk);
        },
        [&](QWidget& modal) {
            // Finding the address box also proves that the dialog is the network sheet; any other
            // dialog gives false.
            auto* combo = modal.findChild<QComboBox*>(QString::number(control::kNetAddress));
            if (!combo)
                return false;
            // The arrow keys go to the widget with the focus's role of choosing: two presses move
            // the address two entries on, and the CPU's sheet is expected to show 4 afterwards.
            combo->setFocus();
            QTest::keyClick(combo, Qt::Key_Down);
            QTest::keyClick(combo, Qt::Key_Down);
            return click(modal, kOk);
        } });
    clickSlot(frame, cpuSlot, true);
    // The records are read only after both dialogs are answered; before that OK may not have
    // stored anything.
    ASSERT_TRUE(test::waitUntil([&] { return clicker.done(); }));
    // The captions are compared in English, which holds because the station was started with
    // language 1. The order matters as well, since it is the order of the tabs.
    EXPECT_EQ(tabs,
        (QStringList { "General", "Start-up", "Cycle/Clock Memory", "Retentive Memory", "Interrupts",
            "Time-of-Day Interrupts", "Cyclic Interrupts", "Diagnostics/Clock", "Protection" }));
    EXPECT_EQ(addressShown, QStringLiteral("4"));
    CHWKatalogEntry* cpu = module(frame, cpuSlot);
    EXPECT_EQ(cpu->m_Properties.m_peinstZyklus->m_iUeberwachungszeit, 300);
    // The address was chosen in the network sheet, but it reaches the CPU's record through the OK
    // of both sheets.
    EXPECT_EQ(cpu->m_Properties.m_peinstAllgemeinCPU->m_iSchnittstellenAdresse, 4);
    EXPECT_TRUE(frame->activeStation()->station()->IsModified());

    // Opened again: the page shows 300; a change left with Cancel is lost.
    QString shown;
    // Changes two pages before Cancel: 999 on a page that is then left by a tab change, and 64 on
    // the page still open. Both ways a value can wait in the sheet must be dropped.
    DialogClicker cancel(std::deque<DialogClicker::Answer> { [&](QWidget& modal) {
        PropertySheetDialog* sheet = sheetOf(modal);
        if (!sheet)
            return false;
        clickTab(*sheet, tabTexts(*sheet).indexOf(QStringLiteral("Cycle/Clock Memory")));
        shown = textOf(modal, 1007);
        typeInto(modal, 1007, QStringLiteral("999"));
        clickTab(*sheet, tabTexts(*sheet).indexOf(QStringLiteral("Retentive Memory")));
        typeInto(modal, 1008, QStringLiteral("64"));
        return click(modal, kCancel);
    } });
    // A single click only selects the module. The sheet is then opened by the menu command, which
    // works on the selection, so this is the second way in besides the double click.
    clickSlot(frame, cpuSlot);
    Person person(*frame);
    ASSERT_TRUE(person.choose({ "Edit", "Object properties..." })) << person.missing.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return cancel.done(); }));
    EXPECT_EQ(shown, QStringLiteral("300"));
    // 999 was typed and given up, so the 300 of the first round must still stand.
    EXPECT_EQ(cpu->m_Properties.m_peinstZyklus->m_iUeberwachungszeit, 300);
    // 16 is what the record held before; the 64 typed ahead of Cancel must not have arrived.
    EXPECT_EQ(cpu->m_Properties.m_peinstRemanenz->m_iMerkerBytes, 16);

    // SDB 0 of the station and the rack's printout carry the new value.
    std::array<const CHWKatalogEntry*, StationSlots> modules {};
    // The array counts from 0 and the slots from 1: the CPU in slot 2 goes to index 1. The array
    // starts out with null pointers, and a slot without a module leaves null in its place.
    for (int slot = 1; slot <= 11; ++slot)
        modules[size_t(slot - 1)] = module(frame, slot);
    CToolBoxReadAndSave records;
    CopyData(records, modules);
    TessikCPU back;
    // Encodes the CPU's data as SDB 0 and decodes it at once. Both calls must name the same form,
    // SdbForm::File, for the bytes to be read the way they were written.
    ASSERT_TRUE(HWSDBGetCPUInfo(HWSDB0Define(records.m_sTessikCPU, records.m_ulHWCode, SdbForm::File), back, SdbForm::File));
    CHWObjectProperties decoded;
    // Fresh records, so the 300 found in them can come only from the decoded block and not from
    // the module that was edited.
    decoded.m_peinstZyklus = std::make_unique<CEinstZyklus>();
    decoded.m_peinstNetzParam = std::make_unique<CEinstNetzParam>();
    DecodeCpuPages(back, decoded);
    EXPECT_EQ(decoded.m_peinstZyklus->m_iUeberwachungszeit, 300);
    const std::string printout = RackPrintText(*frame->activeStation()->station()->rack(0));
    // The text is the English label followed by a tab, so it depends on language 1 like the
    // captions above. The whole printout is added to a failure message.
    EXPECT_NE(printout.find("Scan cycle monitoring time [ms]:\t300"), std::string::npos) << printout;

    // The station has been changed, so closing the frame brings up one more dialog, answered here
    // with button 7. The clicker must exist before close() is called. The other tests end in the
    // same way.
    DialogClicker no(std::deque<std::vector<int>> { { 7 } });
    frame->close();
    ASSERT_TRUE(test::waitUntil([&] { return no.done(); }));
    app.ExitInstance(0);
}

// Works on the grid of channels, where a row is a channel and its range depends on its measuring
// type. One channel gets both values; the next, left deactivated, must answer a try at its range
// with a message and stay as it is.
TEST_F(PropertySheetGui, TheAnalogGridStoresItsChoicesAndRefusesADeactivatedChannel)
{
    TessikApp app;
    TessikMainFrame* frame = start(app, 1);
    const int aiSlot = slotOf(frame, kAi8);
    ASSERT_GT(aiSlot, 0);
    QStringList tabs;
    // The second answer is for the message box. It appears while the first answer is still
    // running, at the double click on the range of channel 1.
    DialogClicker clicker(
        std::deque<DialogClicker::Answer> {
            [&](QWidget& modal) {
                PropertySheetDialog* sheet = sheetOf(modal);
                if (!sheet)
                    return false;
                tabs = tabTexts(*sheet);
                // Tab 2 is "Channels", as the comparison of the captions below confirms.
                clickTab(*sheet, 2);
                auto* grid = modal.findChild<QTableView*>(QString::number(control::kAiGrid));
                if (!grid)
                    return false;
                // The type has to be set before the range: as long as a channel is deactivated its
                // range cell opens no list, which is just what channel 1 shows.
                chooseInCell(*grid, 0, AnalogInputGrid::MeasuringType, 1); // voltage
                chooseInCell(*grid, 0, AnalogInputGrid::Range, 1);         // its second range
                // Channel 1 is deactivated: its range refuses with 62002.
                Person::clickCell(*grid, grid->model()->index(1, AnalogInputGrid::Range), true);
                return click(modal, kOk);
            },
            [&](QWidget& box) { return click(box, kOk); },
        });
    clickSlot(frame, aiSlot, true);
    ASSERT_TRUE(test::waitUntil([&] { return clicker.done(); }));
    // One entry for each dialog met: the sheet first, then the message box, whose text is checked
    // next.
    ASSERT_EQ(clicker.seen.size(), 2u);
    EXPECT_TRUE(clicker.seen[1].contains(QStringLiteral("measuring type"))) << clicker.seen[1].toStdString();
    EXPECT_EQ(tabs, (QStringList { "General", "Addresses", "Channels" }));
    const CEinstAIEingaenge2& record = *module(frame, aiSlot)->m_Properties.m_peinstAIEingaenge2;
    // Channel 1 still holds 1 for deactivated; channel 0 was moved one step down from there and so
    // holds 2, voltage.
    EXPECT_EQ(record.m_iMessart[0], 2);
    // The cell was moved by a single step, yet the record holds 5: what is stored is the place in
    // the complete range list and not the place among the choices offered in the cell.
    EXPECT_EQ(record.m_iMessbereich[0], 5); // "± 500 mV" of the range list
    EXPECT_EQ(record.m_iMessart[1], 1);

    // Opened again: the same choices.
    QString type;
    QString range;
    // Reads the texts the grid displays, not the record, so this checks the way back from the
    // stored numbers 2 and 5 to their names.
    DialogClicker again(std::deque<DialogClicker::Answer> { [&](QWidget& modal) {
        PropertySheetDialog* sheet = sheetOf(modal);
        if (!sheet)
            return false;
        clickTab(*sheet, 2);
        auto* grid = modal.findChild<QTableView*>(QString::number(control::kAiGrid));
        type = grid->model()->index(0, AnalogInputGrid::MeasuringType).data().toString();
        range = grid->model()->index(0, AnalogInputGrid::Range).data().toString();
        return click(modal, kCancel);
    } });
    clickSlot(frame, aiSlot, true);
    ASSERT_TRUE(test::waitUntil([&] { return again.done(); }));
    EXPECT_EQ(type, QStringLiteral("Voltage"));
    EXPECT_EQ(range, QString::fromUtf8("± 500 mV"));

    DialogClicker no(std::deque<std::vector<int>> { { 7 } });
    frame->close();
    ASSERT_TRUE(test::waitUntil([&] { return no.done(); }));
    app.ExitInstance(0);
}

// Sets the same flag twice, once left with Cancel and once with OK, and then opens the sheet a
// third time to see that the table shows what was kept.
TEST_F(PropertySheetGui, TheDigitalOutputsTableKeepsItsFlagsAndCancelKeepsTheRecord)
{
    TessikApp app;
    TessikMainFrame* frame = start(app, 1);
    const int doSlot = slotOf(frame, kDo4Ex);
    ASSERT_GT(doSlot, 0);
    // The check box sits at the left edge of its cell, so the click goes 10 pixels in from the
    // left and not to the middle. visualItemRect gives viewport coordinates, hence the click on
    // the viewport and not on the table.
    auto toggle = [](QWidget& modal, int row, int column) {
        auto* table = modal.findChild<QTableWidget*>(QString::number(control::kDoTable));
        ASSERT_TRUE(table);
        const QRect cell = table->visualItemRect(table->item(row, column));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
    };
    // Cancel has to come first. The flag starts at 0: the first round ticks it and drops it, the
    // second ticks it and stores 1. Had Cancel kept the flag, the second click would clear it
    // again, so both checks would notice.
    for (const int button : { kCancel, kOk }) {
        QStringList tabs;
        DialogClicker clicker(std::deque<DialogClicker::Answer> { [&](QWidget& modal) {
            PropertySheetDialog* sheet = sheetOf(modal);
            if (!sheet)
                return false;
            tabs = tabTexts(*sheet);
            clickTab(*sheet, 2);
            // Row 4 is the output with index 4 in the record, column 2 the flag stored in
            // m_bKurzschlussNachM.
            toggle(modal, 4, 2);
            return click(modal, button);
        } });
        clickSlot(frame, doSlot, true);
        ASSERT_TRUE(test::waitUntil([&] { return clicker.done(); }));
        EXPECT_EQ(tabs, (QStringList { "General", "Addresses", "Outputs" }));
        EXPECT_EQ(module(frame, doSlot)->m_Properties.m_peinstDOAusgaenge->m_bKurzschlussNachM[4], button == kOk ? 1 : 0);
    }
    // Opened again, the table shows the flag kept.
    bool checked = false;
    DialogClicker again(std::deque<DialogClicker::Answer> { [&](QWidget& modal) {
        PropertySheetDialog* sheet = sheetOf(modal);
        if (!sheet)
            return false;
        clickTab(*sheet, 2);
        auto* table = modal.findChild<QTableWidget*>(QString::number(control::kDoTable));
        // If the table is not found the value stays false, so a missing table fails the test as
        // well.
        checked = table && table->item(4, 2)->checkState() == Qt::Checked;
        return click(modal, kCancel);
    } });
    clickSlot(frame, doSlot, true);
    ASSERT_TRUE(test::waitUntil([&] { return again.done(); }));
    EXPECT_TRUE(checked);
    DialogClicker no(std::deque<std::vector<int>> { { 7 } });
    frame->close();
    ASSERT_TRUE(test::waitUntil([&] { return no.done(); }));
    app.ExitInstance(0);
}

// A value the system data cannot hold: the tab does not change, the
// message says why, and the corrected value is kept.
TEST_F(PropertySheetGui, ARefusedValueKeepsItsPageAndSaysWhy)
{
    TessikApp app;
    TessikMainFrame* frame = start(app, 1);
    const int cpuSlot = slotOf(frame, kCpu314);
    QString stayedOn;
    DialogClicker clicker(std::deque<DialogClicker::Answer> {
        [&](QWidget& modal) {
            PropertySheetDialog* sheet = sheetOf(modal);
            if (!sheet)
                return false;
            const QStringList tabs = tabTexts(*sheet);
            clickTab(*sheet, tabs.indexOf(QStringLiteral("Start-up")));
            // 656 is the smallest whole number past the limit of 655 that the message names.
            typeInto(modal, 1006, QStringLiteral("656"));
            // This click is refused. The message box opens during it and is closed by the second
            // answer, so the next line already sees the tab the sheet stayed on.
            clickTab(*sheet, tabs.indexOf(QStringLiteral("Cycle/Clock Memory")));
            stayedOn = sheet->tabs()->tabText(sheet->tabs()->currentIndex());
            // The same field is still in view, so the value can be corrected without another tab
            // change; 600 lies inside 0 to 655 and OK goes through.
            typeInto(modal, 1006, QStringLiteral("600"));
            return click(modal, kOk);
        },
        [&](QWidget& box) { return click(box, kOk); },
    });
    clickSlot(frame, cpuSlot, true);
    ASSERT_TRUE(test::waitUntil([&] { return clicker.done(); }));
    ASSERT_EQ(clicker.seen.size(), 2u);
    // The message must name the permitted range, not merely appear.
    EXPECT_TRUE(clicker.seen[1].contains(QStringLiteral("from 0 to 655"))) << clicker.seen[1].toStdString();
    EXPECT_EQ(stayedOn, QStringLiteral("Start-up"));
    EXPECT_EQ(module(frame, cpuSlot)->m_Properties.m_peinstAnlauf->m_iFertigMeldung, 600);
    DialogClicker no(std::deque<std::vector<int>> { { 7 } });
    frame->close();
    ASSERT_TRUE(test::waitUntil([&] { return no.done(); }));
    app.ExitInstance(0);
}

// The analog input page as a person uses it: the limit interrupt on, a
// measuring type for group 1, its limit typed beside the unit; OK, opened
// again, the same. The digital inputs' table shows every column at once.
TEST_F(PropertySheetGui, TheAnalogInputPageKeepsItsLimitsBesideTheirUnit)
{
    auto labelOf = [](QWidget& page, int control) {
        auto* label = page.findChild<QLabel*>(QString::number(control));
        return label ? label->text() : QStringLiteral("<none>");
    };
    // Each pass runs an application of its own, because the language is written to the ini file
    // before InitInstance. The suffix keeps the pictures of the two passes apart.
    for (const auto& [language, suffix] : { std::pair { 0, "ger" }, std::pair { 1, "eng" } }) {
        TessikApp app;
        TessikMainFrame* frame = start(app, language);
        const int aiSlot = slotOf(frame, kAi8x16);
        ASSERT_GT(aiSlot, 0);
        QString unit;
        // The suffix comes from a structured binding, which a lambda could not capture directly
        // before C++20; the copy under the same name gets round that.
        DialogClicker clicker(std::deque<DialogClicker::Answer> { [&, suffix = suffix](QWidget& modal) {
            QWidget* page = showPageOf(modal, page::kAIEingaenge);
            if (!page)
                return false;
            click(modal, 1179);
            auto* type = page->findChild<QComboBox*>(QStringLiteral("1113"));
            if (!type)
                return false;
            // The combo box needs the focus for the key to act as it does for a person. One step
            // down leaves the first entry for voltage.
            type->setFocus();
            QTest::keyClick(type, Qt::Key_Down); // voltage
            typeInto(modal, 1182, QStringLiteral("9.5"));
            // Read while the sheet is open and after the type is chosen, since the unit follows
            // from the measuring type.
            unit = labelOf(*page, 1207);
            screenshot(modal, QStringLiteral("tessik-ai-limits-%1").arg(QLatin1String(suffix)));
            return click(modal, kOk);
        } });
        clickSlot(frame, aiSlot, true);
        ASSERT_TRUE(test::waitUntil([&] { return clicker.done(); }));
        EXPECT_EQ(unit, QStringLiteral("V"));
        const CEinstAIEingaenge& record = *module(frame, aiSlot)->m_Properties.m_peinstAIEingaenge;
        // This record counts the measuring types differently from the grid's record: voltage is 1
        // here, whereas m_peinstAIEingaenge2 holds 2 for it.
        EXPECT_EQ(record.m_iMessart[0], 1);
        // The limit is kept as text, so it is compared character by character: "9.5" must not come
        // back as "9.50" or "9,5", in the German pass either.
        EXPECT_EQ(record.m_cstrGWNullUpper, "9.5");

        QString limit;
        QString unitAgain;
        DialogClicker again(std::deque<DialogClicker::Answer> { [&](QWidget& modal) {
            QWidget* page = showPageOf(modal, page::kAIEingaenge);
            if (!page)
                return false;
            limit = textOf(modal, 1182);
            unitAgain = labelOf(*page, 1207);
            return click(modal, kCancel);
        } });
        clickSlot(frame, aiSlot, true);
        ASSERT_TRUE(test::waitUntil([&] { return again.done(); }));
        EXPECT_EQ(limit, QStringLiteral("9.5"));
        EXPECT_EQ(unitAgain, QStringLiteral("V"));

        // -1 means the table was never measured; only a real 0 from the scroll bar satisfies the
        // check below.
        int hidden = -1;
        DialogClicker digital(std::deque<DialogClicker::Answer> { [&](QWidget& modal) {
            QWidget* page = showPageOf(modal, page::kDIEingaenge);
            auto* table = page ? page->findChild<QTableWidget*>(QString::number(control::kDiTable)) : nullptr;
            if (!table)
                return false;
            QCoreApplication::processEvents();
            // A maximum of 0 means there is nothing to scroll to, so the columns all fit. The
            // events processed before it let the layout settle; the value could be out of date
            // otherwise.
            hidden = table->horizontalScrollBar()->maximum();
            return click(modal, kCancel);
        } });
        clickSlot(frame, slotOf(frame, kDi16Alarm), true);
        ASSERT_TRUE(test::waitUntil([&] { return digital.done(); }));
        EXPECT_EQ(hidden, 0) << "a column of the table is out of sight";

        DialogClicker no(std::deque<std::vector<int>> { { 7 } });
        frame->close();
        ASSERT_TRUE(test::waitUntil([&] { return no.done(); }));
        app.ExitInstance(0);
    }
}

// A longer measuring range does not widen the analog input page: the page
// opens as wide as its widest choices and the sheet never needs a
// horizontal scroll bar, whatever type and range group 1 is given.
TEST_F(PropertySheetGui, TheAnalogInputPageKeepsItsWidthWhateverTheRange)
{
    for (const auto& [language, suffix] : { std::pair { 0, "ger" }, std::pair { 1, "eng" } }) {
        TessikApp app;
        TessikMainFrame* frame = start(app, language);
        // Collects each combination that breaks the rule instead of stopping at the first, so one
        // run names them all in the failure message.
        QStringList widened;
        int choices = 0;
        DialogClicker clicker(std::deque<DialogClicker::Answer> { [&, suffix = suffix](QWidget& modal) {
            QWidget* page = showPageOf(modal, page::kAIEingaenge);
            auto* type = page ? page->findChild<QComboBox*>(QStringLiteral("1113")) : nullptr;
            auto* range = page ? page->findChild<QComboBox*>(QStringLiteral("1117")) : nullptr;
            if (!type || !range)
                return false;
            // Climbs from the page to the scroll area around it, however many widgets lie between.
            // Without a scroll area there is nothing to measure and the answer gives up.
            QWidget* holder = page->parentWidget();
            while (holder && !qobject_cast<QScrollArea*>(holder))
                holder = holder->parentWidget();
            auto* area = qobject_cast<QScrollArea*>(holder);
            if (!area)
                return false;
            screenshot(modal, QStringLiteral("tessik-ai-width-open-%1").arg(QLatin1String(suffix)));
            // The width to hold is taken before any choice is made; each later choice is compared
            // with this first value.
            const int width = page->sizeHint().width();
            QString longest;
            int longestType = 0;
            for (int t = 0; t < type->count(); ++t) {
                type->setFocus();
                // Home and then t steps down reach entry t whatever was chosen before. For t = 2
                // the keys lead to 0, 1 and 2.
                QTest::keyClick(type, Qt::Key_Home);
                for (int i = 0; i < t; ++i)
                    QTest::keyClick(type, Qt::Key_Down);
                range->setFocus();
                // The number of ranges is asked for again in each round, after the type was set,
                // because the type decides which ranges are offered. The counter of choices runs
                // on over all the types.
                for (int r = 0; r < range->count(); ++r, ++choices) {
                    // The first round goes to the top of the list, each further one a single step
                    // down, so every range is visited once.
                    QTest::keyClick(range, r == 0 ? Qt::Key_Home : Qt::Key_Down);
                    QCoreApplication::processEvents();
                    // Two signs of a page that is too wide: its wish for space has changed, or the
                    // scroll area has something to scroll sideways.
                    if (page->sizeHint().width() != width || area->horizontalScrollBar()->maximum() > 0)
                        widened << type->currentText() + QStringLiteral(": ") + range->currentText();
                    // Length is counted in characters. With the strict comparison the first of
                    // several equally long texts is kept.
                    if (range->currentText().size() > longest.size()) {
                        longest = range->currentText();
                        longestType = t;
                    }
                }
            }
            // The longest range as a picture.
            type->setFocus();
            // The loops have ended on the last type, so the longest combination is set again from
            // the top: first its type, which brings back its list of ranges, then the range.
            QTest::keyClick(type, Qt::Key_Home);
            for (int i = 0; i < longestType; ++i)
                QTest::keyClick(type, Qt::Key_Down);
            range->setFocus();
            QTest::keyClick(range, Qt::Key_Home);
            // Steps down until the text matches; the second condition ends the loop at the last
            // entry, where another key would change nothing.
            while (range->currentText() != longest && range->currentIndex() + 1 < range->count())
                QTest::keyClick(range, Qt::Key_Down);
            screenshot(modal, QStringLiteral("tessik-ai-width-longest-%1").arg(QLatin1String(suffix)));
            return click(modal, kCancel);
        } });
        clickSlot(frame, slotOf(frame, kAi8x16), true);
        // Allows a longer wait than the other tests, since one answer walks through every type and
        // range and processes events at each step.
        ASSERT_TRUE(test::waitUntil([&] { return clicker.done(); }, 20000));
        // Keeps the next check meaningful: with empty lists the loops would do nothing and no
        // widening could be found.
        EXPECT_GE(choices, 6); // every type of the module and each of its ranges
        EXPECT_TRUE(widened.isEmpty()) << widened.join(QStringLiteral("; ")).toStdString();

        DialogClicker no(std::deque<std::vector<int>> { { 7 } });
        frame->close();
        ASSERT_TRUE(test::waitUntil([&] { return no.done(); }));
        app.ExitInstance(0);
    }
}

// A value edited on the digital input, analog output and universal input
// pages is kept on OK and shown when the sheet is opened again.
TEST_F(PropertySheetGui, TheInputAndOutputPagesKeepAnEditedValue)
{
    constexpr uint32_t kC7Unit = 0x14106C; // a C7 with analog and universal inputs
    // Clicks at the left edge of the cell, where the check box is. If the table is missing nothing
    // happens, and the check of the record fails later.
    auto toggle = [](QWidget& page, int row, int column) {
        auto* table = page.findChild<QTableWidget*>(QString::number(control::kDiTable));
        if (!table)
            return;
        const QRect cell = table->visualItemRect(table->item(row, column));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
    };
    // A missing table also reads as "unchecked", which differs from the expected "checked" and so
    // fails the comparison.
    auto checkedText = [](QWidget& page, int row, int column) {
        auto* table = page.findChild<QTableWidget*>(QString::number(control::kDiTable));
        return table && table->item(row, column)->checkState() == Qt::Checked ? QStringLiteral("checked")
                                                                              : QStringLiteral("unchecked");
    };
    // One row of the table of cases. The edit runs in the open sheet before OK, kept then looks at
    // the module's record, and shown reads the page after reopening and is compared with the
    // expected text. A new page kind needs just another row.
    struct Case
    {
        const char* what;
        uint32_t rack; // 0: the S7-300 station of the fixture
        // Finds the slot when the fixture's station is used; 0 where the module is found by its
        // record instead.
        uint32_t module;
        uint32_t page;
        std::function<void(QWidget& modal, QWidget& page)> edit;
        std::function<QString(QWidget& modal, QWidget& page)> shown;
        std::function<bool(const CHWObjectProperties&)> kept;
        QString expected;
    };
    const Case cases[] = {
        { "digital inputs: a rising edge", 0, kDi16Alarm, page::kDIEingaenge,
            [&](QWidget&, QWidget& page) { toggle(page, 3, 1); },
            [&](QWidget&, QWidget& page) { return checkedText(page, 3, 1); },
            [](const CHWObjectProperties& p) { return p.m_peinstDIEingaenge->m_bSteigendeFlanke[3] == 1; },
            QStringLiteral("checked") },
        { "analog outputs: a substitute value", 0, kAo4Ex, page::kAOAusgaenge,
            [](QWidget& modal, QWidget& page) {
                // The control numbers are arrays with one entry for each channel; index 0 goes
                // with index 0 of the arrays in the record.
                auto* reaction = page.findChild<QComboBox*>(QString::number(control::kAoReaction[0]));
                if (!reaction)
                    return;
                reaction->setFocus();
                // Home and one step down give entry 1, the value that the check of
                // m_iReaktionCPU[0] asks for. Home makes this independent of the preset. The
                // reaction is chosen before the substitute value is typed, as that value belongs
                // to it.
                QTest::keyClick(reaction, Qt::Key_Home);
                QTest::keyClick(reaction, Qt::Key_Down); // substitute value
                typeInto(modal, control::kAoSubstitute[0], QStringLiteral("12.5"));
            },
            [](QWidget& modal, QWidget&) { return textOf(modal, control::kAoSubstitute[0]); },
            [](const CHWObjectProperties& p) {
                return p.m_peinstAOAusgaenge->m_iReaktionCPU[0] == 1 && p.m_peinstAOAusgaenge->m_cstrErsatzwert[0] == "12.5";
            },
            QStringLiteral("12.5") },
        { "universal inputs: a measuring time", kC7Unit, 0, page::kUniversalEingaenge,
            [](QWidget& modal, QWidget&) { typeInto(modal, 1137, QStringLiteral("250")); },
            [](QWidget& modal, QWidget&) { return textOf(modal, 1137); },
            [](const CHWObjectProperties& p) { return p.m_peinstUniversalEingaenge->m_cstrMesszeit[0] == "250"; },
            QStringLiteral("250") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TessikApp app;
        TessikMainFrame* frame = nullptr;
        int slot = 0;
        if (c.rack == 0) {
            frame = start(app, 1);
            slot = slotOf(frame, c.module);
        } else {
            // The same beginning as start(), but without its modules, because this case needs
            // another station.
            fs::create_directories(TessikAppCore::settingsFolder());
            std::ofstream(TessikAppCore::tarlonIni()) << "[Einstellungen]\nSprache=1\n";
            app.setLogoFile(test::tessikSandboxLogo());
            ASSERT_TRUE(app.InitInstance({}));
            frame = app.mainFrame();
            frame->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
            Person person(*frame);
            // The unit is picked before the tool bar button is pressed, whereas start() presses it
            // without a pick: the station is to be made from this unit.
            ASSERT_TRUE(test::pickInCatalogue(frame->catalogueBar(), person, c.rack));
            QTest::mouseClick(frame->toolBar()->widgetForAction(frame->toolBar()->actions().at(0)), Qt::LeftButton);
            ASSERT_TRUE(test::waitUntil([&] { return frame->activeStation() != nullptr; }));
            // The unit brings its modules with it, so none is added. The one wanted is recognised
            // by having a record for universal inputs; the loop ends at the first such slot, and
            // slot stays 0 if there is none.
            for (int s = 1; s <= 11 && !slot; ++s) {
                if (const CHWKatalogEntry* m = module(frame, s); m && m->m_Properties.m_peinstUniversalEingaenge)
                    slot = s;
            }
        }
        ASSERT_GT(slot, 0);
        // Tells a page that was never reached from an edit that was not kept.
        bool edited = false;
        DialogClicker clicker(std::deque<DialogClicker::Answer> { [&](QWidget& modal) {
            QWidget* page = showPageOf(modal, c.page);
            if (!page)
                return false;
            c.edit(modal, *page);
            edited = true;
            return click(modal, kOk);
        } });
        clickSlot(frame, slot, true);
        ASSERT_TRUE(test::waitUntil([&] { return clicker.done(); }));
        ASSERT_TRUE(edited);
        // The module is looked up again after OK, so the record checked is the one the rack holds
        // now.
        EXPECT_TRUE(c.kept(module(frame, slot)->m_Properties));

        QString shown;
        DialogClicker again(std::deque<DialogClicker::Answer> { [&](QWidget& modal) {
            QWidget* page = showPageOf(modal, c.page);
            if (!page)
                return false;
            shown = c.shown(modal, *page);
            return click(modal, kCancel);
        } });
        clickSlot(frame, slot, true);
        ASSERT_TRUE(test::waitUntil([&] { return again.done(); }));
        EXPECT_EQ(shown, c.expected);

        DialogClicker no(std::deque<std::vector<int>> { { 7 } });
        frame->close();
        ASSERT_TRUE(test::waitUntil([&] { return no.done(); }));
        app.ExitInstance(0);
    }
}

// Edit > Project properties: the station's project data, kept on OK and
// shown again; Cancel keeps them.
TEST_F(PropertySheetGui, TheProjectPropertiesKeepTheAuthor)
{
    TessikApp app;
    TessikMainFrame* frame = start(app, 1);
    Person person(*frame);
    QString caption;
    // OK comes first here, so that there is a value for Cancel to leave alone: "Mia" is stored,
    // then "Jan" is typed over it and dropped. "Jan" in the record afterwards would mean that
    // Cancel had stored it.
    for (const int button : { kOk, kCancel }) {
        DialogClicker clicker(std::deque<DialogClicker::Answer> { [&](QWidget& modal) {
            if (!sheetOf(modal))
                return false;
            caption = modal.windowTitle();
            // No tab is clicked first, so the author's field must be on the page the sheet opens
            // with.
            typeInto(modal, 1061, button == kOk ? QStringLiteral("Mia") : QStringLiteral("Jan"));
            return click(modal, button);
        } });
        ASSERT_TRUE(person.choose({ "Edit", "Project properties..." })) << person.missing.toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return clicker.done(); }));
    }
    EXPECT_EQ(caption, QStringLiteral("Project properties"));
    // Project data belong to the station's configuration and not to a module, so no slot is
    // involved.
    EXPECT_EQ(frame->activeStation()->station()->m_ActualConfig.m_peinstAllgemeinProjekt->m_cstrAutor, "Mia");
    QString shown;
    DialogClicker again(std::deque<DialogClicker::Answer> { [&](QWidget& modal) {
        if (!sheetOf(modal))
            return false;
        shown = textOf(modal, 1061);
        return click(modal, kCancel);
    } });
    ASSERT_TRUE(person.choose({ "Edit", "Project properties..." }));
    ASSERT_TRUE(test::waitUntil([&] { return again.done(); }));
    EXPECT_EQ(shown, QStringLiteral("Mia"));

    DialogClicker no(std::deque<std::vector<int>> { { 7 } });
    frame->close();
    ASSERT_TRUE(test::waitUntil([&] { return no.done(); }));
    app.ExitInstance(0);
}

// The channel diagnostics of S7-400 analog inputs in a UR1 rack: the unit
// chosen shows its sign beside the reference temperature, which is kept;
// the page of each kind as a picture in German and English.
TEST_F(PropertySheetGui, TheChannelDiagnosticsShowTheUnitBesideTheReference)
{
    constexpr uint32_t kAi8Thermocouple = 0x141160;
    constexpr uint32_t kAi8Resistance = 0x141161;
    for (const auto& [language, suffix] : { std::pair { 0, "ger" }, std::pair { 1, "eng" } }) {
        TessikApp app;
        fs::create_directories(TessikAppCore::settingsFolder());
        std::ofstream(TessikAppCore::tarlonIni()) << "[Einstellungen]\nSprache=" << language << "\n";
        app.setLogoFile(test::tessikSandboxLogo());
        ASSERT_TRUE(app.InitInstance({}));
        TessikMainFrame* frame = app.mainFrame();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
        Person person(*frame);
        // The rack is picked before the tool bar button, so that the new station gets this S7-400
        // rack and not the one start() works with.
        ASSERT_TRUE(test::pickInCatalogue(frame->catalogueBar(), person, kRackS7400));
        QTest::mouseClick(frame->toolBar()->widgetForAction(frame->toolBar()->actions().at(0)), Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return frame->activeStation() != nullptr; }));
        // Each into an empty slot of its own.
        for (const auto& [code, slot] : { std::pair { kAi8Thermocouple, 4 }, std::pair { kAi8Resistance, 6 } }) {
            ASSERT_TRUE(test::pickInCatalogue(frame->catalogueBar(), person, code)) << code;
            clickSlot(frame, slot, true);
        }
        for (const uint32_t code : { kAi8Thermocouple, kAi8Resistance }) {
            // Found by its code and not taken from the pairs above, which also proves that the
            // module was really placed.
            const int slot = slotOf(frame, code);
            ASSERT_GT(slot, 0) << code;
            QString sign;
            DialogClicker clicker(std::deque<DialogClicker::Answer> { [&, suffix = suffix](QWidget& modal) {
                PropertySheetDialog* sheet = sheetOf(modal);
                if (!sheet)
                    return false;
                // expandedTo takes the larger value for each direction: a hint of 700 by 600 would
                // give 760 by 600. The pictures thus have a minimum size and no sheet is made
                // smaller than it asks for.
                modal.resize(modal.sizeHint().expandedTo(QSize(760, 520)));
                QWidget* page = showPageOf(modal, page::kAIEingaenge1);
                auto* unit = page ? page->findChild<QComboBox*>(QString::number(control::kAiUnit)) : nullptr;
                if (!unit)
                    return false;
                unit->setFocus();
                // The box starts without a choice, so the first step reaches entry 0 and the
                // second entry 1, the value expected in m_iTempeinheit.
                QTest::keyClick(unit, Qt::Key_Down); // Celsius, the first
                QTest::keyClick(unit, Qt::Key_Down); // Fahrenheit
                if (code == kAi8Thermocouple)
                    typeInto(modal, control::kAi1Reference, QStringLiteral("21.5"));
                auto* label = page->findChild<QLabel*>(QString::number(control::kAi1UnitSign));
                // A hidden label counts as no sign. The resistance module may therefore have the
                // label, as long as it does not show it.
                sign = label && label->isVisible() ? label->text() : QString();
                // The code is put into the name in base 16, which gives names such as
                // tessik-ai1-141160-ger.
                screenshot(modal, QStringLiteral("tessik-ai1-%1-%2").arg(code, 0, 16).arg(QLatin1String(suffix)));
                return click(modal, kOk);
            } });
            clickSlot(frame, slot, true);
            ASSERT_TRUE(test::waitUntil([&] { return clicker.done(); }));
            const CEinstAIEingaenge1& record = *module(frame, slot)->m_Properties.m_peinstAIEingaenge1;
            EXPECT_EQ(record.m_iTempeinheit, 1);
            if (code == kAi8Thermocouple) {
                // The literal is split before the F because a hex escape takes in every hex digit
                // that follows: \xB0F would be read as a single character.
                EXPECT_EQ(sign, QString::fromUtf8("\xC2\xB0"
                                                  "F"));
                EXPECT_EQ(record.m_cstrReferenztemp, "21.5");
                // Opened again: the reference and the unit's sign as left.
                QString reference;
                QString signAgain;
                DialogClicker again(std::deque<DialogClicker::Answer> { [&](QWidget& modal) {
                    QWidget* page = showPageOf(modal, page::kAIEingaenge1);
                    if (!page)
                        return false;
                    reference = textOf(modal, control::kAi1Reference);
                    auto* label = page->findChild<QLabel*>(QString::number(control::kAi1UnitSign));
                    signAgain = label ? label->text() : QString();
                    return click(modal, kCancel);
                } });
                clickSlot(frame, slot, true);
                ASSERT_TRUE(test::waitUntil([&] { return again.done(); }));
                EXPECT_EQ(reference, QStringLiteral("21.5"));
                // Compared with the sign seen before OK, so the unit must have been restored along
                // with the reference.
                EXPECT_EQ(signAgain, sign);
            } else {
                EXPECT_EQ(sign, QString()) << "the resistance thermometers have no reference";
            }
        }
        DialogClicker no(std::deque<std::vector<int>> { { 7 } });
        frame->close();
        ASSERT_TRUE(test::waitUntil([&] { return no.done(); }));
        app.ExitInstance(0);
    }
}

// Every page kind of the station's modules as a picture, in German and in
// English (the sheets are left with Cancel).
TEST_F(PropertySheetGui, ShowsEachPageKindInGermanAndEnglish)
{
    for (const auto& [language, suffix] : { std::pair { 0, "ger" }, std::pair { 1, "eng" } }) {
        TessikApp app;
        TessikMainFrame* frame = start(app, language);
        for (const uint32_t code : { kCpu314, kDo4Ex, kAi8, kAo4Ex, kDi16Alarm, kAi8x16 }) {
            // Makes an answer for a given name. The inner lambda copies the name and the suffix,
            // because it runs long after this call has returned and the parameter is gone.
            auto pictures = [&, suffix = suffix](const QString& name) {
                return [&, name, suffix](QWidget& modal) {
                    PropertySheetDialog* sheet = sheetOf(modal);
                    if (!sheet)
                        return false;
                    modal.resize(modal.sizeHint().expandedTo(QSize(760, 520)));
                    // Clicking through the tabs also makes the pages, since a page gets its
                    // widgets when its tab is first shown.
                    for (int i = 0; i < sheet->tabs()->count(); ++i) {
                        clickTab(*sheet, i);
                        screenshot(modal, QStringLiteral("tessik-%1-%2-%3").arg(name).arg(i).arg(QLatin1String(suffix)));
                    }
                    // The CPU's interface: its network sheet, pictured too.
                    if (sheet->tabs()->tabBar()->tabText(0) != QString() && modal.findChild<QAbstractButton*>(
                            QString::number(control::kCpuInterfaceButton))) {
                        // The loop has ended on the last tab, so the first one, which holds the
                        // button, is brought back before the click.
                        clickTab(*sheet, 0);
                        // The network sheet opens inside this click and is answered by the second
                        // step, which takes its pictures and cancels it. Only then does this
                        // answer go on to its own Cancel.
                        click(modal, control::kCpuInterfaceButton);
                    }
                    return click(modal, kCancel);
                };
            };
            // The name holds the code in base 16, so the CPU's first page in German becomes
            // tessik-page-141380-0-ger.
            std::deque<DialogClicker::Answer> steps { pictures(QStringLiteral("page-%1").arg(code, 0, 16)) };
            // Only the CPU opens a second dialog. For another module a second step would never be
            // used and the wait for done() would fail.
            if (code == kCpu314)
                steps.push_back(pictures(QStringLiteral("network")));
            DialogClicker clicker(std::move(steps));
            clickSlot(frame, slotOf(frame, code), true);
            ASSERT_TRUE(test::waitUntil([&] { return clicker.done(); }, 10000));
        }
        DialogClicker no(std::deque<std::vector<int>> { { 7 } });
        frame->close();
        ASSERT_TRUE(test::waitUntil([&] { return no.done(); }));
        app.ExitInstance(0);
    }
}

} // namespace
} // namespace tarlon::tessik
