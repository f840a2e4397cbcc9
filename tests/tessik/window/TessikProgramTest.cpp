// Tessik as a person uses it: a new station built from the catalogue by
// double clicks and the space bar, the refusals, delete, copy and paste,
// the address overview, save, close and open again; the station loaded
// into the scripted S7 CPU and back; stations of real projects, chosen
// among a project's stations, and damaged ones; the windows in German,
// English and French as pictures.

#include "tessik/window/TessikApp.h"

#include "tessik/app/TessikDoc.h"
#include "tessik/app/TessikIds.h"
#include "tessik/window/AboutDlg.h"
#include "tessik/window/AddressOverviewDlg.h"
#include "tessik/window/CpuSelectionDlg.h"
#include "tessik/window/CatalogueBar.h"
#include "tessik/window/RackModel.h"
#include "tessik/window/StationView.h"
#include "tessik/window/TessikMainFrame.h"

#include "framework/CommandIds.h"
#include "framework/FrozenColumnsView.h"
#include "framework/Workspace.h"
#include "platform/Folders.h"
#include "platform/LogoBitmap.h"
#include "platform/StoredPath.h"
#include "tessik/model/KatalogTree.h"

#include "support/CataloguePick.h"
#include "support/DialogClicker.h"
#include "support/Logo.h"
#include "support/FileDialogAnswer.h"
#include "support/PrintDialogAnswer.h"
#include "support/ModuleCodes.h"
#include "support/RealStations.h"
#include "support/ScriptedS7Cpu.h"
#include "support/Person.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"

#include <QCursor>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QToolBar>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>

namespace tarlon::tessik {
namespace {

namespace fs = std::filesystem;
using test::DialogClicker;
using test::Person;

using namespace test_codes;
constexpr uint32_t kPs407 = 0x0014103A;
constexpr uint32_t kAi2 = 0x001410EA; // not supported
constexpr int kOk = 1;
constexpr int kYes = 6;
constexpr int kCancel = 2;

void screenshot(QWidget& widget, const QString& name)
{
    widget.grab().save(QStringLiteral(TESSIK_SCREENSHOTS "/") + name + QStringLiteral(".png"));
}

class TessikProgram : public testing::Test
{
protected:
    void SetUp() override { test::qtApp(); }
    void TearDown() override
    {
        fs::remove_all(TessikAppCore::settingsFolder());
        fs::remove_all(TessikAppCore::ownSettingsFile().parent_path());
    }

    // Tarlon's settings name the language; Tessik speaks it.
    TessikMainFrame* start(TessikApp& app, int language, const std::vector<std::string>& arguments = {},
        const std::string& caller = {}, const std::string& more = {})
    {
        fs::create_directories(TessikAppCore::settingsFolder());
        std::ofstream(TessikAppCore::tarlonIni()) << "[Einstellungen]\nSprache=" << language << "\nMorvik-Pfad=" << caller
                                                   << "\n" << more;
        app.setLogoFile(test::tessikSandboxLogo());
        EXPECT_TRUE(app.InitInstance(arguments));
        TessikMainFrame* frame = app.mainFrame();
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
        return frame;
    }

    static StationView* station(TessikMainFrame* frame) { return frame->activeStation(); }
    static QTableView* rack(TessikMainFrame* frame) { return station(frame)->table(station(frame)->activeRack()); }
    static QString cell(TessikMainFrame* frame, int slot, int column = 0)
    {
        QAbstractItemModel* model = rack(frame)->model();
        return model->index(slot - 1, column).data().toString();
    }
    static std::vector<QString> column(TessikMainFrame* frame, int column)
    {
        std::vector<QString> texts;
        for (int slot = 1; slot <= rack(frame)->model()->rowCount(); ++slot)
            texts.push_back(cell(frame, slot, column));
        return texts;
    }

    // Projects the File menu offers among its recent files.
    static void recentFiles(const std::vector<fs::path>& projects)
    {
        fs::create_directories(TessikAppCore::ownSettingsFile().parent_path());
        std::ofstream ini(TessikAppCore::ownSettingsFile());
        ini << "[Recent File List]\n";
        for (size_t n = 0; n < projects.size(); ++n)
            ini << "File" << n + 1 << "=" << projects[n].string() << "\n";
    }

    // The catalogue's node of a module, its folders opened by the space bar
    // as a person opens them, clicked.
    static void pick(TessikMainFrame* frame, Person& person, uint32_t code)
    {
        ASSERT_TRUE(test::pickInCatalogue(frame->catalogueBar(), person, code)) << std::hex << code;
    }
    static void doubleClickInCatalogue(TessikMainFrame* frame, uint32_t code)
    {
        CatalogueBar& bar = frame->catalogueBar();
        QTreeWidgetItem* item = bar.itemOf(*bar.catalogue().FindKatalogHWCode(code));
        ASSERT_TRUE(Person::clickCell(*bar.tree(), bar.tree()->indexFromItem(item), true));
    }
    // A project of a station with a power supply and a CPU (a station
    // without a CPU has no system data to store its modules in).
    static void saveStation(const fs::path& path)
    {
        CHWKatalog catalogue;
        catalogue.BuildHWKatalog();
        CTessikDoc saved(&catalogue);
        saved.BuildFromRecords();
        saved.rack(0)->cptrarrSlotEntries[0] = catalogue.FindKatalogHWCode(kPs307)->Clone();
        saved.rack(0)->cptrarrSlotEntries[1] = catalogue.FindKatalogHWCode(kCpu314)->Clone();
        ASSERT_TRUE(saved.OnSaveDocument(path.string()));
    }
    // The real analog station of a project in the folder, opened from the
    // File menu's recent files.
    TessikMainFrame* openAnalogStation(TessikApp& app, real::Project& analog)
    {
        real::analogStation(analog);
        analog.write();
        recentFiles({ analog.file() });
        TessikMainFrame* frame = start(app, 1);
        Person person(*frame);
        EXPECT_TRUE(person.choose({ "File", QString::fromStdString(analog.file().string()) }))
            << person.missing.toStdString();
        EXPECT_TRUE(test::waitUntil([&] { return station(frame) != nullptr; }));
        return frame;
    }
    // Tessik started in the language, the project opened from the File
    // menu's recent files; null when the station did not open.
    TessikMainFrame* openRecent(TessikApp& app, int language, const char* fileMenu, const fs::path& project)
    {
        recentFiles({ project });
        TessikMainFrame* frame = start(app, language);
        Person person(*frame);
        EXPECT_TRUE(person.choose({ fileMenu, QString::fromStdString(project.string()) })) << person.missing.toStdString();
        return test::waitUntil([&] { return station(frame) != nullptr; }) ? frame : nullptr;
    }
    // Closes the window of a changed station, answering its save question No.
    static void closeAnsweringNo(TessikMainFrame* frame)
    {
        DialogClicker no(std::deque<std::vector<int>> { { 7 } });
        frame->close();
        ASSERT_TRUE(test::waitUntil([&] { return no.done(); }));
    }
    static void clickSlot(TessikMainFrame* frame, int slot, bool twice = false)
    {
        ASSERT_TRUE(Person::clickCell(*rack(frame), rack(frame)->model()->index(slot - 1, 0), twice));
    }
};

TEST_F(TessikProgram, BuildsAStationFromTheCatalogueSavesItAndOpensItAgain)
{
    TessikApp app;
    TessikMainFrame* frame = start(app, 1);
    Person person(*frame);
    ASSERT_TRUE(person.choose({ "File", "New" })) << person.missing.toStdString();
    ASSERT_TRUE(station(frame));
    EXPECT_EQ(station(frame)->tabs()->tabText(0), QStringLiteral("UR")) << "a new station starts on the S7-300 rail";
    EXPECT_EQ(rack(frame)->model()->rowCount(), 11);

    // The power supply: chosen in the catalogue, double-clicked on row 5,
    // it goes to slot 1, the one its mask allows.
    pick(frame, person, kPs307);
    EXPECT_EQ(frame->catalogueBar().description()->text().left(22), QStringLiteral("6ES7 307-1EA00-0AA0: P"));
    clickSlot(frame, 5, true);
    EXPECT_EQ(cell(frame, 1), QStringLiteral("PS 307 5A"));
    // The CPU by the space bar, into the row clicked before.
    clickSlot(frame, 2);
    pick(frame, person, kCpu314);
    person.press(Qt::Key_Space);
    EXPECT_EQ(cell(frame, 2), QStringLiteral("CPU 314 AE04"));
    // Signal modules: a double click in the catalogue fills the row
    // clicked; a double click on an empty row of the rack takes the
    // selection there.
    clickSlot(frame, 4);
    doubleClickInCatalogue(frame, kDi16);
    EXPECT_EQ(cell(frame, 4), QStringLiteral("DI16xDC24V"));
    EXPECT_EQ(cell(frame, 4, 2), QStringLiteral("0 .. 1"));
    pick(frame, person, kDo16);
    clickSlot(frame, 6, true);
    EXPECT_EQ(cell(frame, 6), QStringLiteral("DO 16xDC 24V/0,5A"));
    EXPECT_EQ(cell(frame, 6, 3), QStringLiteral("8 .. 9"));

    // Refused: an S7-400 module on the S7-300 rail, and the power supply
    // into a row its mask does not allow.
    {
        DialogClicker ok(std::deque<std::vector<int>> { { kOk }, { kOk } });
        pick(frame, person, kPs407);
        clickSlot(frame, 7, true);
        clickSlot(frame, 8);
        pick(frame, person, kPs307);
        person.press(Qt::Key_Space);
        ASSERT_TRUE(test::waitUntil([&] { return ok.done(); }));
        ASSERT_EQ(ok.seen.size(), 2U);
        EXPECT_TRUE(ok.seen[0].contains(QStringLiteral("another system family"))) << ok.seen[0].toStdString();
        EXPECT_TRUE(ok.seen[1].contains(QStringLiteral("no free slot"))) << ok.seen[1].toStdString();
    }
    EXPECT_EQ(cell(frame, 7), QString());
    EXPECT_EQ(cell(frame, 8), QString());

    // Delete the output module, copy the input module into its row.
    clickSlot(frame, 6);
    ASSERT_TRUE(person.choose({ "Edit", "Delete module" })) << person.missing.toStdString();
    EXPECT_EQ(cell(frame, 6), QString());
    EXPECT_FALSE(person.choose({ "Edit", "Paste" })) << "nothing copied yet";
    clickSlot(frame, 4);
    ASSERT_TRUE(person.choose({ "Edit", "Copy" }));
    clickSlot(frame, 6);
    ASSERT_TRUE(person.choose({ "Edit", "Paste" }));
    EXPECT_EQ(cell(frame, 6), QStringLiteral("DI16xDC24V"));
    EXPECT_EQ(cell(frame, 6, 2), QStringLiteral("8 .. 9"));

    // The address overview lists every module of the rack.
    {
        QStringList rows;
        QStringList cpus;
        DialogClicker overview(std::deque<DialogClicker::Answer> { [&](QWidget& modal) {
            auto* dialog = qobject_cast<CAdressUebersicht*>(&modal);
            if (!dialog)
                return false;
            for (int r = 0; r < dialog->ioList()->topLevelItemCount(); ++r) {
                const QTreeWidgetItem* item = dialog->ioList()->topLevelItem(r);
                rows << item->text(0) + QLatin1Char(' ') + item->text(1) + QLatin1Char('-') + item->text(2)
                        + QLatin1Char(' ') + item->text(3);
            }
            for (int r = 0; r < dialog->cpuList()->count(); ++r)
                cpus << dialog->cpuList()->item(r)->text();
            screenshot(modal, QStringLiteral("tessik-overview-eng"));
            return test::clickButton(modal.findChild<QAbstractButton*>(QString::number(kOk)));
        } });
        ASSERT_TRUE(person.choose({ "Insert", "Address overview..." })) << person.missing.toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return overview.done(); }));
        EXPECT_EQ(rows, (QStringList { QStringLiteral("I 0-1 DI16xDC24V"), QStringLiteral("I 8-9 DI16xDC24V") }));
        EXPECT_EQ(cpus, QStringList { QStringLiteral("CPU 314 AE04") });
    }

    // Saved as a project, closed by its close box, opened again.
    test::TempDir dir;
    const std::string chosen = (dir / "ANLAGE.S7P").string();
    const std::vector<QString> names = column(frame, 0);
    const std::vector<QString> inputs = column(frame, 2);
    // Through Qt's file dialog, its type the pack's (the filter reached it
    // unconverted, and no project was listed).
    {
        test::FileDialogSeen seen;
        DialogClicker files({ test::answerFileDialog(chosen, test::FileDialogWay::TypeName, &seen) });
        ASSERT_TRUE(person.choose({ "File", "Save as..." })) << person.missing.toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return files.done(); }));
        EXPECT_EQ(seen.types, QStringList { QStringLiteral("S7 projects (*.S7P)") });
        EXPECT_TRUE(seen.accepted);
    }
    const std::string written = (dir.path() / "ANLAGE" / "ANLAGE.S7P").string();
    EXPECT_EQ(station(frame)->station()->GetPathName(), written) << "the project file actually written";
    EXPECT_FALSE(station(frame)->station()->IsModified());
    screenshot(*frame, QStringLiteral("tessik-station-eng"));
    ASSERT_TRUE(test::clickCloseButton(qobject_cast<QMdiSubWindow*>(frame->workspace().activeFrame())));
    ASSERT_TRUE(test::waitUntil([&] { return frame->workspace().documents().empty(); }));

    // No station open: a module cannot be inserted.
    {
        DialogClicker ok(std::deque<std::vector<int>> { { kOk } });
        doubleClickInCatalogue(frame, kDi16);
        ASSERT_TRUE(test::waitUntil([&] { return ok.done(); }));
        EXPECT_TRUE(ok.seen.at(0).contains(QStringLiteral("open station"))) << ok.seen.at(0).toStdString();
    }
    {
        test::FileDialogSeen seen;
        DialogClicker files({ test::answerFileDialog(written, test::FileDialogWay::PickInList, &seen) });
        ASSERT_TRUE(person.choose({ "File", "Open..." })) << person.missing.toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return files.done(); }));
        EXPECT_TRUE(seen.listed.contains(QStringLiteral("ANLAGE.S7P"))) << seen.listed.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(seen.accepted);
    }
    ASSERT_TRUE(test::waitUntil([&] { return station(frame) != nullptr; }));
    EXPECT_EQ(column(frame, 0), names);
    EXPECT_EQ(column(frame, 2), inputs);
    EXPECT_FALSE(station(frame)->station()->IsModified());
}

TEST_F(TessikProgram, PrintsTheRackThroughThePrintDialog)
{
    TessikApp app;
    TessikMainFrame* frame = start(app, 1);
    Person person(*frame);
    ASSERT_TRUE(person.choose({ "File", "New" }));
    for (const uint32_t code : { kPs307, kCpu314, kDi16, kAi2 }) {
        pick(frame, person, code);
        clickSlot(frame, 3, true);
    }
    // The print dialog: the printer is a PDF file, the job printed.
    const fs::path pdf = fs::path(TESSIK_SCREENSHOTS) / "tessik-rack.pdf";
    fs::remove(pdf);
    {
        // The PDF's name through the dialog's file button and Qt's file
        // dialog.
        DialogClicker print(std::deque<DialogClicker::Answer> { test::printToFile(pdf, nullptr, true),
                                test::answerFileDialog(pdf, test::FileDialogWay::TypeName) },
            [](QWidget& modal) {
            ADD_FAILURE() << "unexpected window: " << test::modalText(modal).toStdString() << " "
                          << modal.metaObject()->className();
            modal.close();
            return true;
        });
        ASSERT_TRUE(person.choose({ "File", "Print..." })) << person.missing.toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return print.done(); }));
    }
    ASSERT_TRUE(test::waitUntil([&] { return fs::exists(pdf) && fs::file_size(pdf) > 1000; }));
    // No print file is left behind, in the temporary folder or here.
    for (const auto& file : fs::directory_iterator(fs::temp_directory_path()))
        EXPECT_EQ(file.path().filename().string().rfind("tessik-print-", 0), std::string::npos) << file.path();
    EXPECT_FALSE(fs::exists("PrnFile.tmp"));
    closeAnsweringNo(frame);
}

// The rack's printout in the print preview from the File menu, page by
// page; the printer's page set up beforehand from File, Print setup,
// answered through Qt's own dialog.
TEST_F(TessikProgram, ShowsTheRackInThePrintPreview)
{
    TessikApp app;
    TessikMainFrame* frame = start(app, 1);
    Person person(*frame);
    ASSERT_TRUE(person.choose({ "File", "New" }));
    for (const uint32_t code : { kPs307, kCpu314, kDi16, kDo16 }) {
        pick(frame, person, code);
        clickSlot(frame, 3, true);
    }
    {
        DialogClicker setup(std::deque<DialogClicker::Answer> { [](QWidget& modal) {
            EXPECT_EQ(modal.objectName(), QStringLiteral("PrintSetup"));
            screenshot(modal, QStringLiteral("tessik-print-setup"));
            auto* box = modal.findChild<QDialogButtonBox*>();
            return box && test::clickButton(box->button(QDialogButtonBox::Ok));
        } });
        ASSERT_TRUE(person.choose({ "File", "Print setup..." })) << person.missing.toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return setup.done(); }));
    }
    // The preview shows two pages at once: a last page alone gets one with
    // its header and footer beside it.
    const auto previewPages = [&](const QString& picture) {
        int pages = 0;
        DialogClicker preview(std::deque<DialogClicker::Answer> { [&](QWidget& modal) {
            auto* view = modal.findChild<QPrintPreviewWidget*>();
            if (!view || !test::waitUntil([&] { return view->pageCount() > 0; }))
                return false;
            pages = view->pageCount();
            EXPECT_EQ(view->viewMode(), QPrintPreviewWidget::AllPagesView);
            modal.resize(900, 700);
            QApplication::processEvents();
            screenshot(modal, picture);
            QTest::keyClick(&modal, Qt::Key_Escape);
            return true;
        } });
        EXPECT_TRUE(person.choose({ "File", "Print preview" })) << person.missing.toStdString();
        EXPECT_TRUE(test::waitUntil([&] { return preview.done(); }));
        EXPECT_FALSE(QApplication::activeModalWidget());
        return pages;
    };
    const int pages = previewPages(QStringLiteral("tessik-print-preview"));
    EXPECT_GE(pages, 2) << "the CPU's parameters take more than a page";
    EXPECT_EQ(pages % 2, 0);

    // A rack whose text fits one page, in a second station.
    ASSERT_TRUE(person.choose({ "File", "New" }));
    pick(frame, person, kPs307);
    clickSlot(frame, 1, true);
    EXPECT_EQ(previewPages(QStringLiteral("tessik-print-preview-one-page")), 2);
    DialogClicker no(std::deque<std::vector<int>> { { 7 }, { 7 } });
    frame->close();
    ASSERT_TRUE(test::waitUntil([&] { return no.done(); }));
}

// The About box from the Help menu: the program's name, closed with OK; with
// a logo in the program's folder it stands at (80, 35).
TEST_F(TessikProgram, HelpShowsTheAboutBox)
{
    TessikApp app;
    TessikMainFrame* frame = start(app, 1);
    Person person(*frame);
    QString text;
    DialogClicker about(std::deque<DialogClicker::Answer> { [&](QWidget& modal) {
        text = test::modalText(modal);
        screenshot(modal, QStringLiteral("tessik-about"));
        return test::clickButton(modal.findChild<QAbstractButton*>(QString::number(kOk)));
    } });
    ASSERT_TRUE(person.choose({ "Help", "About Tessik..." })) << person.missing.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return about.done(); }));
    EXPECT_TRUE(text.startsWith(QStringLiteral("About Tessik | Tessik | Hardware configuration"))) << text.toStdString();

    // A logo of 16 colours, 190 x 102: stripes of its colours.
    test::TempDir dir;
    test::writeTessikLogo(dir / "OEM.BMP");
    platform::LogoBitmap logo;
    ASSERT_EQ(logo.Load(dir / "OEM.BMP"), 0u);
    CAboutDlg box(logo, frame);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const QImage shown = box.grab().toImage();
    screenshot(box, QStringLiteral("tessik-about-logo"));
    EXPECT_EQ(shown.pixel(CAboutDlg::kLogoX + 2, CAboutDlg::kLogoY + 2) & 0xFFFFFF, logo.colour(logo.pixel(2, 2)));
    box.close();
    frame->close();
}

// The tool bar's buttons show what they do: each its own picture and its
// tip (cut had shown a waste bin, paste a check mark); the PLC's upload and
// download and the About box are on it.
TEST_F(TessikProgram, ToolBarButtonsShowWhatTheyDo)
{
    TessikApp app;
    TessikMainFrame* frame = start(app, 1);
    Person person(*frame);
    ASSERT_TRUE(person.choose({ "File", "New" }));
    pick(frame, person, kPs307);
    clickSlot(frame, 1, true);
    clickSlot(frame, 1);
    ASSERT_TRUE(person.choose({ "Edit", "Copy" })) << person.missing.toStdString();
    QToolBar* bar = frame->toolBar();
    std::vector<QString> tips;
    std::vector<QImage> pictures;
    for (QAction* action : bar->actions()) {
        if (action->isSeparator())
            continue;
        tips.push_back(action->toolTip());
        pictures.push_back(action->icon().pixmap(16, 16).toImage());
        EXPECT_FALSE(action->icon().isNull()) << tips.back().toStdString();
    }
    EXPECT_EQ(tips, (std::vector<QString> { QStringLiteral("New"), QStringLiteral("Open"), QStringLiteral("Save"),
                        QStringLiteral("Cut"), QStringLiteral("Copy"), QStringLiteral("Paste"), QStringLiteral("Print"),
                        QStringLiteral("Upload to PG"), QStringLiteral("Download to module"), QStringLiteral("About"),
                        QStringLiteral("What's this?") }));
    for (size_t a = 0; a < pictures.size(); ++a) {
        for (size_t b = a + 1; b < pictures.size(); ++b)
            EXPECT_NE(pictures[a], pictures[b]) << tips[a].toStdString() << " " << tips[b].toStdString();
    }
    bar->setIconSize(QSize(32, 32));
    QApplication::processEvents();
    screenshot(*bar, QStringLiteral("tessik-toolbar"));
    closeAnsweringNo(frame);
}

// Object properties on an empty slot edit the rack's own properties.
TEST_F(TessikProgram, ObjectPropertiesOfAnEmptySlotAreTheRacks)
{
    TessikApp app;
    TessikMainFrame* frame = start(app, 1);
    Person person(*frame);
    ASSERT_TRUE(person.choose({ "File", "New" }));
    clickSlot(frame, 7);
    QString caption;
    DialogClicker sheet(std::deque<DialogClicker::Answer> { [&](QWidget& modal) {
        caption = modal.windowTitle();
        screenshot(modal, QStringLiteral("tessik-rack-properties"));
        return test::clickButton(modal.findChild<QAbstractButton*>(QString::number(kOk)));
    } });
    ASSERT_TRUE(person.choose({ "Edit", "Object properties..." })) << person.missing.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return sheet.done(); }));
    const CZQDB& rail = station(frame)->station()->rack(0)->pEntry->m_zqdbEntry;
    EXPECT_EQ(caption.toStdString(), rail.m_cstrName + " - " + rail.m_cstrBeschreibung);
    EXPECT_EQ(cell(frame, 7), QString()) << "the slot stays empty";
    closeAnsweringNo(frame);
}

// A comment typed into the properties of a module whose project has no
// comment record for it: File, Save names the slot and the comment and asks
// before it writes; Cancel keeps the project as it was and the station
// changed.
TEST_F(TessikProgram, ASaveAsksBeforeItLosesAComment)
{
    test::TempDir dir;
    real::Project analog(dir / "Analog");
    TessikApp app;
    TessikMainFrame* frame = openAnalogStation(app, analog);
    ASSERT_TRUE(station(frame));
    Person person(*frame);
    {
        DialogClicker sheet(std::deque<DialogClicker::Answer> { [](QWidget& modal) {
            auto* comment = modal.findChild<QLineEdit*>(QStringLiteral("1005"));
            if (!comment)
                return false;
            comment->selectAll();
            QTest::keyClicks(comment, QStringLiteral("links"));
            return test::clickButton(modal.findChild<QAbstractButton*>(QString::number(kOk)));
        } });
        clickSlot(frame, 8, true);
        ASSERT_TRUE(test::waitUntil([&] { return sheet.done(); }));
    }
    ASSERT_TRUE(station(frame)->station()->IsModified());
    const auto before = test::filesBelow(dir.path());
    DialogClicker question(std::deque<DialogClicker::Answer> { [](QWidget& modal) {
        screenshot(modal, QStringLiteral("tessik-save-loses-eng"));
        return test::clickButton(modal.findChild<QAbstractButton*>(QString::number(kCancel)));
    } });
    ASSERT_TRUE(person.choose({ "File", "Save" })) << person.missing.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return question.done(); }));
    ASSERT_EQ(question.seen.size(), 1U);
    EXPECT_TRUE(question.seen[0].contains(QStringLiteral("Slot 8 (DO16xDC24V/0.5A): the comment \"links\"")))
        << question.seen[0].toStdString();
    EXPECT_TRUE(test::filesBelow(dir.path()) == before);
    EXPECT_TRUE(station(frame)->station()->IsModified());
    closeAnsweringNo(frame);
}

// A module deleted from a real station and one put into an empty slot:
// File, Save names the slot whose module reaches the system data alone and
// asks; after OK the station opened again shows what was saved (the
// deleted module had come back from the project's tables).
TEST_F(TessikProgram, ARealStationOpensAgainAsItWasSaved)
{
    test::TempDir dir;
    real::Project analog(dir / "Analog");
    TessikApp app;
    TessikMainFrame* frame = openAnalogStation(app, analog);
    ASSERT_TRUE(station(frame));
    Person person(*frame);
    const QString project = QString::fromStdString(analog.file().string());
    ASSERT_EQ(cell(frame, 9), QStringLiteral("DO16xDC24V/0.5A"));
    clickSlot(frame, 9);
    ASSERT_TRUE(person.choose({ "Edit", "Delete module" })) << person.missing.toStdString();
    clickSlot(frame, 10);
    doubleClickInCatalogue(frame, kDi16);
    ASSERT_EQ(cell(frame, 10), QStringLiteral("DI16xDC24V"));
    DialogClicker question(std::deque<DialogClicker::Answer> { [](QWidget& modal) {
        screenshot(modal, QStringLiteral("tessik-save-outside-tables-eng"));
        return test::clickButton(modal.findChild<QAbstractButton*>(QString::number(kOk)));
    } });
    ASSERT_TRUE(person.choose({ "File", "Save" })) << person.missing.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return question.done(); }));
    ASSERT_EQ(question.seen.size(), 1U);
    EXPECT_TRUE(question.seen[0].contains(
        QStringLiteral("Slot 10 (DI16xDC24V): the module's place in the project's hardware tables")))
        << question.seen[0].toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return !station(frame)->station()->IsModified(); })) << "saved";
    const std::vector<QString> names = column(frame, 0);
    const std::vector<QString> inputs = column(frame, 2);
    const std::vector<QString> outputs = column(frame, 3);
    ASSERT_TRUE(test::clickCloseButton(qobject_cast<QMdiSubWindow*>(frame->workspace().activeFrame())));
    ASSERT_TRUE(test::waitUntil([&] { return frame->workspace().documents().empty(); }));

    ASSERT_TRUE(person.choose({ "File", project })) << person.missing.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return station(frame) != nullptr; }));
    EXPECT_EQ(column(frame, 0), names);
    EXPECT_EQ(column(frame, 2), inputs);
    EXPECT_EQ(column(frame, 3), outputs);
    EXPECT_EQ(cell(frame, 9), QString());
    EXPECT_EQ(cell(frame, 10, 2), QStringLiteral("24 .. 25"));
    screenshot(*frame, QStringLiteral("tessik-real-station-saved-eng"));
    frame->close();
    app.ExitInstance(0);
}

// The module and its MPI address stay at the left edge when a narrow rack
// is scrolled sideways with its scroll bar; a double click on a slot drawn
// there acts on that slot: an empty one takes the catalogue's selection, a
// module opens its properties.
TEST_F(TessikProgram, ModuleAndMpiAddressStayInViewWhenTheRackScrollsSideways)
{
    TessikApp app;
    TessikMainFrame* frame = start(app, 1);
    Person person(*frame);
    ASSERT_TRUE(person.choose({ "File", "New" }));
    pick(frame, person, kCpu314);
    clickSlot(frame, 2, true);
    ASSERT_EQ(cell(frame, 2), QStringLiteral("CPU 314 AE04"));
    ASSERT_EQ(cell(frame, 2, 1), QStringLiteral("2"));
    auto* window = qobject_cast<QMdiSubWindow*>(frame->workspace().activeFrame());
    ASSERT_NE(window, nullptr);
    window->showNormal();
    window->resize(330, 420);
    QCoreApplication::processEvents();
    auto& table = dynamic_cast<framework::FrozenColumnsView&>(*rack(frame));
    QTableView& frozen = table.frozenStrip();
    ASSERT_TRUE(frozen.isVisible());
    EXPECT_EQ(frozen.width(), table.columnWidth(0) + table.columnWidth(1));
    const QRect strip(table.viewport()->pos(), QSize(frozen.width(), table.viewport()->height()));
    const QImage before = table.grab(strip).toImage();

    ASSERT_TRUE(Person::clickScrollArrowToEnd(*table.horizontalScrollBar()));
    const QModelIndex cpu = table.model()->index(1, 0);
    EXPECT_LT(table.visualRect(cpu).left(), 0) << "the table's own module column went out at the left";
    EXPECT_EQ(frozen.visualRect(cpu).left(), 0);
    EXPECT_EQ(table.indexAt(frozen.visualRect(cpu).center()), cpu);
    EXPECT_EQ(table.grab(strip).toImage(), before) << "module and MPI address are drawn at the left as before";
    screenshot(*frame, QStringLiteral("tessik-rack-scrolled"));

    pick(frame, person, kPs307);
    const QPoint firstSlot = frozen.visualRect(table.model()->index(0, 0)).center();
    EXPECT_EQ(Person::clickShown(*table.viewport(), firstSlot, true), frozen.viewport());
    EXPECT_EQ(cell(frame, 1), QStringLiteral("PS 307 5A"));
    DialogClicker cancel(std::deque<std::vector<int>> { { 2 } });
    const QPoint cpuAddress = frozen.visualRect(table.model()->index(1, 1)).center();
    EXPECT_EQ(Person::clickShown(*table.viewport(), cpuAddress, true), frozen.viewport());
    ASSERT_TRUE(test::waitUntil([&] { return cancel.done(); }));
    EXPECT_TRUE(cancel.seen.at(0).contains(QStringLiteral("CPU 314 AE04"))) << cancel.seen.at(0).toStdString();
    closeAnsweringNo(frame);
}

// Tarlon hands a project over with "-MORVIK"; at the end Tessik starts its
// caller again with "-TESSIK" and the project, as separate arguments.
TEST_F(TessikProgram, OpensTheHandedOverProjectAndHandsItBack)
{
    test::TempDir dir;
    const fs::path caller = dir / "caller";
    const fs::path heard = dir / "heard";
    std::ofstream(caller) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << heard.string() << ".part'\nmv '"
                          << heard.string() << ".part' '" << heard.string() << "'\n";
    fs::permissions(caller, fs::perms::owner_all);
    saveStation(dir / "My Plant.S7P");
    const std::string project = (dir.path() / "MY PLANT" / "My Plant.S7P").string();
    ASSERT_TRUE(fs::exists(project));

    TessikApp app;
    TessikMainFrame* frame = start(app, 1, { "-MORVIK", project }, caller.string());
    ASSERT_TRUE(station(frame));
    EXPECT_EQ(cell(frame, 1), QStringLiteral("PS 307 5A"));
    frame->close();
    app.ExitInstance(0);
    ASSERT_TRUE(test::waitUntil([&] { return fs::exists(heard); }, 5000));
    std::ifstream in(heard);
    const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(said, "-TESSIK\n" + project + "\n");
}

// A module added to a saved station, saved onto a full disk: the message
// names the cause (it had no reason at all), the project stays as it was,
// and the station stays changed: its close box asks whether to save it.
// With room again, File, Save writes it and the window closes without a
// question.
TEST_F(TessikProgram, AFailedSaveNamesItsCauseAndKeepsTheChange)
{
    test::TempDir dir;
    saveStation(dir / "ANLAGE.S7P");
    const fs::path project = dir.path() / "ANLAGE" / "ANLAGE.S7P";

    TessikApp app;
    TessikMainFrame* frame = start(app, 1);
    Person person(*frame);
    {
        DialogClicker files({ test::answerFileDialog(project) });
        ASSERT_TRUE(person.choose({ "File", "Open..." })) << person.missing.toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return files.done() && station(frame); }));
    }
    clickSlot(frame, 4);
    doubleClickInCatalogue(frame, kDi16);
    ASSERT_EQ(cell(frame, 4), QStringLiteral("DI16xDC24V"));
    ASSERT_TRUE(station(frame)->station()->IsModified());
    const auto before = test::filesBelow(dir.path());
    {
        // The disk has room again once the message shows (for its picture).
        std::optional<test::FileSizeLimit> full;
        DialogClicker ok(std::deque<DialogClicker::Answer> { [&full](QWidget& modal) {
            full.reset();
            screenshot(modal, QStringLiteral("tessik-save-failed-eng"));
            return test::clickButton(modal.findChild<QAbstractButton*>(QString::number(kOk)));
        } });
        full.emplace(16);
        ASSERT_TRUE(person.choose({ "File", "Save" })) << person.missing.toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return ok.done(); }));
        ASSERT_EQ(ok.seen.size(), 1U);
        EXPECT_TRUE(ok.seen[0].contains(QStringLiteral("could not be saved"))) << ok.seen[0].toStdString();
        EXPECT_TRUE(ok.seen[0].contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << ok.seen[0].toStdString();
    }
    EXPECT_TRUE(test::filesBelow(dir.path()) == before);
    EXPECT_TRUE(station(frame)->station()->IsModified());
    {
        DialogClicker cancel(std::deque<std::vector<int>> { { kCancel } });
        ASSERT_TRUE(test::clickCloseButton(qobject_cast<QMdiSubWindow*>(frame->workspace().activeFrame())));
        ASSERT_TRUE(test::waitUntil([&] { return cancel.done(); }));
        EXPECT_TRUE(cancel.seen.at(0).contains(QStringLiteral("Save the changes"))) << cancel.seen[0].toStdString();
    }
    ASSERT_TRUE(station(frame));
    ASSERT_TRUE(person.choose({ "File", "Save" })) << person.missing.toStdString();
    EXPECT_FALSE(test::filesBelow(dir.path()) == before);
    EXPECT_FALSE(station(frame)->station()->IsModified());
    ASSERT_TRUE(test::clickCloseButton(qobject_cast<QMdiSubWindow*>(frame->workspace().activeFrame())));
    ASSERT_TRUE(test::waitUntil([&] { return frame->workspace().documents().empty(); }));
}

// The station into the scripted S7 CPU and back, through the PLC menu: the
// configured address does not answer, so the CPU is chosen on the bus; the
// stop and start questions answered Yes; the window's path is the PLC's
// after the download; the upload shows the same station; an Esc pressed
// while the PLC is reached ends the exchange.
TEST_F(TessikProgram, LoadsTheStationIntoThePlcAndBack)
{
    test::ScriptedS7Cpu cpu;
    {
        auto lock = cpu.peer->lock();
        cpu.peer->stations = { 0, 2, 12 };
    }
    cpu.peer->start();
    TessikApp app;
    TessikMainFrame* frame = start(app, 1, {}, {},
        "[Schnittstelle]\nAG-SchnittstelleS7=0\nAG-Slave-Nummer=5\nS7Timeout=1000\nWiederholungen=2\n");
    Person person(*frame);
    ASSERT_TRUE(person.choose({ "File", "New" }));
    for (const uint32_t code : { kPs307, kCpu315, kDi16 }) {
        pick(frame, person, code);
        clickSlot(frame, 3, true);
    }
    const std::vector<QString> names = column(frame, 0);
    ASSERT_EQ(names.at(1).left(7), QStringLiteral("CPU 315"));

    QStringList offered;
    std::vector<QString> statuses;
    QObject::connect(frame->statusBar(), &QStatusBar::messageChanged, frame,
        [&](const QString& text) { statuses.push_back(text); });
    {
        DialogClicker answers(std::deque<DialogClicker::Answer> {
            [&](QWidget& modal) {
                auto* dialog = qobject_cast<CCPUAuswahl*>(&modal);
                if (!dialog)
                    return false;
                for (int r = 0; r < dialog->list()->count(); ++r)
                    offered << dialog->list()->item(r)->text();
                screenshot(modal, QStringLiteral("tessik-cpu-selection-eng"));
                QListWidget* list = dialog->list();
                return Person::clickCell(*list, list->model()->index(0, 0), true);
            },
            [](QWidget& modal) { return test::clickButton(modal.findChild<QAbstractButton*>(QString::number(kYes))); },
            [](QWidget& modal) { return test::clickButton(modal.findChild<QAbstractButton*>(QString::number(kYes))); },
        });
        ASSERT_TRUE(person.choose({ "PLC", "Download to module" })) << person.missing.toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return answers.done(); }));
        ASSERT_EQ(answers.seen.size(), 3U);
        EXPECT_TRUE(answers.seen[1].contains(QStringLiteral("STOP before the download"))) << answers.seen[1].toStdString();
        EXPECT_TRUE(answers.seen[2].contains(QStringLiteral("Start the PLC"))) << answers.seen[2].toStdString();
    }
    EXPECT_EQ(offered, (QStringList { QStringLiteral("002"), QStringLiteral("012") }));
    EXPECT_EQ(cpu.peer->inserted(), (std::vector<std::pair<uint8_t, uint16_t>> { { 0x0B, 0 } }));
    EXPECT_TRUE(std::find(statuses.begin(), statuses.end(), QStringLiteral("Writing SDB 0...")) != statuses.end());
    EXPECT_EQ(fs::path(station(frame)->station()->GetPathName()).filename(), "AG");
    EXPECT_EQ(station(frame)->station()->GetTitle(), "AG");
    EXPECT_FALSE(station(frame)->station()->IsModified());
    EXPECT_EQ(app.core().settings().m_nSlaveNr, 2) << "the CPU chosen";
    ASSERT_TRUE(test::clickCloseButton(qobject_cast<QMdiSubWindow*>(frame->workspace().activeFrame())));
    ASSERT_TRUE(test::waitUntil([&] { return frame->workspace().documents().empty(); }));

    {
        DialogClicker done(std::deque<std::vector<int>> { { kOk } });
        ASSERT_TRUE(person.choose({ "PLC", "Upload to PG" })) << person.missing.toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return done.done(); }));
        EXPECT_TRUE(done.seen.at(0).contains(QStringLiteral("uploaded from the PLC"))) << done.seen.at(0).toStdString();
    }
    ASSERT_TRUE(test::waitUntil([&] { return station(frame) != nullptr; }));
    EXPECT_EQ(column(frame, 0), names);
    screenshot(*frame, QStringLiteral("tessik-uploaded-eng"));

    // Esc while the connection is set up: nothing is asked or written.
    bool pressed = false;
    QObject::connect(frame->statusBar(), &QStatusBar::messageChanged, frame, [&](const QString& text) {
        if (pressed || text.isEmpty())
            return;
        pressed = true;
        QCoreApplication::postEvent(frame, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(frame, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    });
    {
        DialogClicker cancelled(std::deque<std::vector<int>> { { kOk } });
        ASSERT_TRUE(person.choose({ "PLC", "Download to module" })) << person.missing.toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return cancelled.done(); }));
        EXPECT_TRUE(cancelled.seen.at(0).contains(QStringLiteral("cancelled with Esc"))) << cancelled.seen.at(0).toStdString();
    }
    EXPECT_EQ(cpu.peer->inserted().size(), 1U);
    frame->close();
    app.ExitInstance(0);
}

// The CPU selection lists the stations as three digits; OK takes the
// selection (the first unless another is chosen), a double click the row
// clicked, and with no station OK gives -1.
TEST_F(TessikProgram, TheCpuSelectionTakesTheStationChosen)
{
    struct Row
    {
        const char* name;
        std::vector<int> addresses;
        int doubleClicked; // -1: OK
        int chosen;
    };
    const Row rows[] = {
        { "OK on the first", { 2, 12 }, -1, 2 },
        { "double click on the second", { 2, 12 }, 1, 12 },
        { "no station", {}, -1, -1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CCPUAuswahl dialog(row.addresses);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        if (!row.addresses.empty()) {
            EXPECT_EQ(dialog.list()->item(0)->text(), QStringLiteral("%1").arg(row.addresses[0], 3, 10, QLatin1Char('0')));
        }
        if (row.doubleClicked >= 0)
            ASSERT_TRUE(Person::clickCell(*dialog.list(), dialog.list()->model()->index(row.doubleClicked, 0), true));
        else
            ASSERT_TRUE(test::clickButton(dialog.findChild<QAbstractButton*>(QString::number(kOk))));
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.m_nSlaveNr, row.chosen);
    }
}

// A real project of two stations opened through File, Open and Qt's file
// dialog: the project's stations are offered, the second is chosen by a
// double click, its rack shows the modules the project holds for it; a
// real S7-300 with analog modules, opened from the recent files, shows
// them, red where the catalogue lacks or does not support them.
TEST_F(TessikProgram, OpensTheStationChosenOfARealProject)
{
    test::TempDir dir;
    real::Project two(dir / "Werk");
    real::twoStations(two);
    two.write();
    real::Project analog(dir / "Analog");
    real::analogStation(analog);
    analog.write();
    recentFiles({analog.file()});
    TessikApp app;
    TessikMainFrame* frame = start(app, 1);
    Person person(*frame);
    QStringList offered;
    {
        test::FileDialogSeen seen;
        DialogClicker answers(std::deque<DialogClicker::Answer> {
            test::answerFileDialog(two.file(), test::FileDialogWay::PickInList, &seen),
            [&](QWidget& modal) {
                auto* dialog = qobject_cast<CStationAuswahl*>(&modal);
                if (!dialog)
                    return false;
                for (int r = 0; r < dialog->list()->count(); ++r)
                    offered << dialog->list()->item(r)->text();
                screenshot(modal, QStringLiteral("tessik-station-choice-eng"));
                return Person::clickCell(*dialog->list(), dialog->list()->model()->index(1, 0), true);
            } });
        ASSERT_TRUE(person.choose({ "File", "Open..." })) << person.missing.toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return answers.done(); }));
        EXPECT_TRUE(seen.accepted);
    }
    EXPECT_EQ(offered, (QStringList { QStringLiteral("Presse"), QStringLiteral("Halle 2") }));
    ASSERT_TRUE(station(frame));
    EXPECT_EQ(cell(frame, 2), QStringLiteral("CPU 314 AE04"));
    EXPECT_EQ(cell(frame, 2, 1), QStringLiteral("4"));
    EXPECT_EQ(cell(frame, 4), QStringLiteral("DO16xDC24V/0.5A"));
    EXPECT_EQ(cell(frame, 5, 3), QStringLiteral("4 .. 5"));
    screenshot(*frame, QStringLiteral("tessik-real-station-eng"));

    ASSERT_TRUE(person.choose({ "File", QString::fromStdString(analog.file().string()) })) << person.missing.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return frame->workspace().documents().size() == 2; }));
    EXPECT_EQ(cell(frame, 4), QStringLiteral("AI8x12Bit"));
    EXPECT_EQ(cell(frame, 4, 2), QStringLiteral("256 .. 271"));
    EXPECT_EQ(cell(frame, 7), QStringLiteral("DI16xDC24V"));
    EXPECT_EQ(cell(frame, 7, 2), QStringLiteral("12 .. 13"));
    EXPECT_EQ(cell(frame, 7, 4), QStringLiteral("Digital input, not in the catalogue"));
    EXPECT_EQ(cell(frame, 9, 3), QStringLiteral("20 .. 21"));
    for (const int slot : { 4, 5, 7 })
        EXPECT_EQ(rack(frame)->model()->index(slot - 1, 0).data(Qt::BackgroundRole).value<QColor>(),
            RackModel::unsupportedColour()) << slot;
    EXPECT_FALSE(rack(frame)->model()->index(5, 0).data(Qt::BackgroundRole).isValid());
    screenshot(*frame, QStringLiteral("tessik-real-analog-eng"));
    // The module the catalogue lacks shows what the project says of it,
    // with nothing to change.
    {
        bool disabled = false;
        DialogClicker sheet(std::deque<DialogClicker::Answer> { [&](QWidget& modal) {
            auto* tabs = modal.findChild<QTabWidget*>();
            disabled = tabs && tabs->count() > 0 && tabs->currentWidget()
                && !tabs->currentWidget()->findChildren<QWidget*>().isEmpty();
            for (QLineEdit* edit : modal.findChildren<QLineEdit*>())
                disabled = disabled && !edit->isEnabled();
            screenshot(modal, QStringLiteral("tessik-real-unknown-module-eng"));
            return test::clickButton(modal.findChild<QAbstractButton*>(QString::number(kOk)));
        } });
        clickSlot(frame, 7, true);
        ASSERT_TRUE(test::waitUntil([&] { return sheet.done(); }));
        EXPECT_TRUE(disabled);
    }
    EXPECT_FALSE(station(frame)->station()->IsModified());
    frame->close();
    app.ExitInstance(0);
}

// A module of a real station that only the system data name, with a code
// the catalogue lacks, opened from the recent files in each language: it
// was named "Hardware-Katalog", the catalogue's own name, in every
// language; now its name says it is unknown and gives its code, in the
// person's language, beside its description and its inputs.
TEST_F(TessikProgram, AModuleTheCatalogueLacksIsNamedUnknownInThePersonsLanguage)
{
    const struct
    {
        int number;
        const char* file;
        const char* name;
        const char* description;
    } languages[] = {
        { 0, "Datei", "Unbekannte Baugruppe 0x00141497", "Nicht im Katalog" },
        { 1, "File", "Unknown module 0x00141497", "Not in the catalogue" },
        { 2, "Fichier", "Module inconnu 0x00141497", "Absent du catalogue" },
    };
    test::TempDir dir;
    real::Project project(dir / "Anlage");
    real::systemDataOnlyModuleStation(project);
    project.write();
    for (const auto& language : languages) {
        SCOPED_TRACE(language.file);
        TessikApp app;
        TessikMainFrame* frame = openRecent(app, language.number, language.file, project.file());
        ASSERT_TRUE(frame);
        EXPECT_EQ(cell(frame, 4), QString::fromUtf8(language.name));
        EXPECT_EQ(cell(frame, 4, 2), QStringLiteral("0 .. 1"));
        EXPECT_EQ(cell(frame, 4, 4), QString::fromUtf8(language.description));
        screenshot(*frame, QStringLiteral("tessik-unknown-module-") + QString::number(language.number));
        frame->close();
        app.ExitInstance(0);
    }
}

// Damaged station files opened from the File menu: one whose only record
// of the station is a damaged SDB 0 is refused with the file named; a real
// station whose SDB 0 is halved opens from its tables and says what could
// not be read.
TEST_F(TessikProgram, TellsWhatADamagedStationFileLacks)
{
    test::TempDir dir;
    real::Project own(dir / "Eigen");
    own.program(1, "S7-Programm(1)", 1);
    own.systemData(1, 1, { { 0, real::Bytes() } });
    own.write();
    real::writeBytes(own.folder() / "SDB" / "00000001" / "00000001.PG", real::Bytes());
    real::Project halved(dir / "Halb");
    real::analogStation(halved);
    halved.write();
    const fs::path sdb0 = halved.folder() / "SDB" / "00000001" / "00000001.PG";
    fs::resize_file(sdb0, fs::file_size(sdb0) / 2);
    recentFiles({own.file(), halved.file()});
    TessikApp app;
    TessikMainFrame* frame = start(app, 1);
    Person person(*frame);
    {
        DialogClicker ok(std::deque<DialogClicker::Answer> { [&](QWidget& modal) {
            screenshot(modal, QStringLiteral("tessik-damaged-refused-eng"));
            return test::clickButton(modal.findChild<QAbstractButton*>(QString::number(kOk)));
        } });
        ASSERT_TRUE(person.choose({ "File", QString::fromStdString(own.file().string()) })) << person.missing.toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return ok.done(); }));
        const QString said = ok.seen.at(0);
        EXPECT_TRUE(said.contains(QStringLiteral("could not be opened"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromStdString(platform::toStoredPath(own.folder() / "SDB" / "00000001" / "00000001.PG"))))
            << said.toStdString();
    }
    EXPECT_TRUE(frame->workspace().documents().empty());
    {
        DialogClicker ok(std::deque<DialogClicker::Answer> { [&](QWidget& modal) {
            screenshot(modal, QStringLiteral("tessik-damaged-opened-eng"));
            return test::clickButton(modal.findChild<QAbstractButton*>(QString::number(kOk)));
        } });
        ASSERT_TRUE(person.choose({ "File", QString::fromStdString(halved.file().string()) })) << person.missing.toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return ok.done(); }));
        const QString said = ok.seen.at(0);
        EXPECT_TRUE(said.contains(QStringLiteral("not all of it could be read"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromStdString(platform::toStoredPath(sdb0)))) << said.toStdString();
    }
    ASSERT_TRUE(station(frame));
    EXPECT_EQ(cell(frame, 2), QStringLiteral("CPU 315 2 DP AF03 V1.0")) << "the CPU from the tables";
    frame->close();
    app.ExitInstance(0);
}

TEST_F(TessikProgram, ShowsItsWindowsInEachLanguage)
{
    struct Language
    {
        int number;
        const char* suffix;
        const char* insertMenu;
        const char* overview;
        const char* title; // the catalogue bar's
        const char* helpMenu;
        const char* about;
        const char* marks; // of the overview's rows: input, output, input
        const char* date; // the CPU's first time-of-day interrupt's start
    };
    // The catalogue's root and the marks of the overview's rows had been
    // German in every language ("Hardware-Katalog", "E" and "A"), and a
    // date named its month in the desktop's language ("1 Jan 1994").
    const Language languages[] = {
        { 0, "ger", "Einfügen", "Adressübersicht...", "Hardware-Katalog", "Hilfe", "Info über Tessik...", "EAE",
            "01.01.1994" },
        { 1, "eng", "Insert", "Address overview...", "Hardware catalogue", "Help", "About Tessik...", "IQI",
            "01/01/1994" },
        { 2, "fra", "Insertion", "Vue d'ensemble des adresses...", "Catalogue du matériel", "Aide", "À propos de Tessik...",
            "ESE", "01/01/1994" },
    };
    for (const Language& language : languages) {
        SCOPED_TRACE(language.suffix);
        TessikApp app;
        TessikMainFrame* frame = start(app, language.number);
        EXPECT_EQ(frame->catalogueBar().windowTitle(), QString::fromUtf8(language.title));
        EXPECT_EQ(frame->catalogueBar().tree()->topLevelItem(0)->text(0), QString::fromUtf8(language.title));
        Person person(*frame);
        ASSERT_TRUE(frame->toolBar());
        // A new station from the tool bar's first button: a power supply, a
        // CPU, signal modules and an unsupported (red) analog module.
        QTest::mouseClick(frame->toolBar()->widgetForAction(frame->toolBar()->actions().at(0)), Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([&] { return station(frame) != nullptr; }));
        // Row 3 takes none of them: each goes where it fits.
        for (const uint32_t code : { kPs307, kCpu314, kDi16, kDo16, kAi2 }) {
            pick(frame, person, code);
            clickSlot(frame, 3, true);
        }
        EXPECT_EQ(cell(frame, 5), QStringLiteral("DO 16xDC 24V/0,5A"));
        EXPECT_EQ(cell(frame, 6), QStringLiteral("AI2x12Bit"));
        EXPECT_EQ(rack(frame)->model()->index(5, 0).data(Qt::BackgroundRole).value<QColor>(),
            RackModel::unsupportedColour());
        EXPECT_FALSE(rack(frame)->model()->index(4, 0).data(Qt::BackgroundRole).isValid());
        screenshot(*frame, QStringLiteral("tessik-station-") + QLatin1String(language.suffix));
        QString marks;
        DialogClicker overview(std::deque<DialogClicker::Answer> { [&](QWidget& modal) {
            screenshot(modal, QStringLiteral("tessik-overview-") + QLatin1String(language.suffix));
            if (auto* dialog = qobject_cast<CAdressUebersicht*>(&modal))
                for (int r = 0; r < dialog->ioList()->topLevelItemCount(); ++r)
                    marks += dialog->ioList()->topLevelItem(r)->text(0);
            return test::clickButton(modal.findChild<QAbstractButton*>(QString::number(kOk)));
        } });
        ASSERT_TRUE(person.choose({ language.insertMenu, language.overview })) << person.missing.toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return overview.done(); }));
        EXPECT_EQ(marks, QLatin1String(language.marks));
        // The CPU's properties, their pages gone through from the first
        // tab by the arrow key up to the first date.
        QString date;
        DialogClicker properties(std::deque<DialogClicker::Answer> { [&](QWidget& sheet) {
            auto* pages = sheet.findChild<QTabWidget*>();
            if (!pages)
                return false;
            QTabBar* tabs = pages->tabBar();
            QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
            for (int page = 0; page < pages->count() && date.isEmpty(); ++page) {
                for (QDateEdit* edit : pages->currentWidget()->findChildren<QDateEdit*>())
                    if (date.isEmpty() && edit->isVisible())
                        date = edit->text();
                if (date.isEmpty())
                    QTest::keyClick(tabs, Qt::Key_Right);
            }
            screenshot(sheet, QStringLiteral("tessik-date-") + QLatin1String(language.suffix));
            return test::clickButton(sheet.findChild<QAbstractButton*>(QString::number(kCancel)));
        } });
        clickSlot(frame, 2);
        person.press(Qt::Key_Return, Qt::AltModifier);
        ASSERT_TRUE(test::waitUntil([&] { return properties.done(); }));
        EXPECT_EQ(date, QLatin1String(language.date));
        DialogClicker about(std::deque<std::vector<int>> { { kOk } });
        ASSERT_TRUE(person.choose({ QString::fromUtf8(language.helpMenu), QString::fromUtf8(language.about) }))
            << person.missing.toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return about.done(); }));
        EXPECT_TRUE(about.seen.at(0).contains(QStringLiteral("Tessik"))) << about.seen[0].toStdString();
        // Closed without saving: the question answered No.
        DialogClicker no(std::deque<std::vector<int>> { { 7 } });
        frame->close();
        ASSERT_TRUE(test::waitUntil([&] { return no.done(); }));
        app.ExitInstance(0);
    }
}


// Help as a person asks for it, in each language, where no help file is
// installed: F1 in the main frame, in a station's window and in a dialog,
// and the Help menu's index, each with its help id; each says which help
// file is missing.
TEST_F(TessikProgram, HelpNamesTheMissingHelpFileForF1AndTheHelpMenu)
{
    const struct
    {
        int number;
        const char* help;
        const char* index;
        const char* file;
        const char* missing;
    } languages[] = {
        { 0, "Hilfe", "Hilfe-Index", "TessikGer.chm", "ist nicht vorhanden" },
        { 1, "Help", "Help index", "TessikEng.chm", "is not there" },
        { 2, "Aide", "Index de l'aide", "TessikFra.chm", "est introuvable" },
    };
    const auto asked = [](TessikApp& app, std::optional<uint32_t> context) {
        return app.lastHelp() && app.lastHelp()->context == context;
    };
    for (const auto& language : languages) {
        SCOPED_TRACE(language.file);
        TessikApp app;
        TessikMainFrame* frame = start(app, language.number);
        Person person(*frame);
        const QString file = QString::fromStdString((platform::programFolder() / language.file).string());
        const auto answered = [&](const std::function<void()>& ask, const QString& picture) {
            DialogClicker ok(std::deque<DialogClicker::Answer> { [&](QWidget& modal) {
                if (!picture.isEmpty())
                    screenshot(modal, picture);
                return test::clickButton(modal.findChild<QAbstractButton*>(QString::number(kOk)));
            } });
            ask();
            EXPECT_TRUE(test::waitUntil([&] { return ok.done(); }));
            return ok.seen.empty() ? QString() : ok.seen.front();
        };
        QString said = answered([&] { QTest::keyClick(frame, Qt::Key_F1); },
            QStringLiteral("tessik-help-missing-") + QString::number(language.number));
        EXPECT_TRUE(said.contains(file)) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(language.missing))) << said.toStdString();
        EXPECT_TRUE(asked(app, help::resource(kMainFrameResource)));

        ASSERT_TRUE(person.choose({ language.number == 0 ? "Datei" : language.number == 1 ? "File" : "Fichier",
            language.number == 0 ? "Neu" : language.number == 1 ? "New" : "Nouveau" }))
            << person.missing.toStdString();
        ASSERT_TRUE(test::waitUntil([&] { return station(frame) != nullptr; }));
        said = answered([&] { QTest::keyClick(rack(frame), Qt::Key_F1); }, {});
        EXPECT_TRUE(said.contains(file)) << said.toStdString();
        EXPECT_TRUE(asked(app, help::resource(kStationResource)));

        said = answered([&] {
            EXPECT_TRUE(person.choose({ language.help, language.index })) << person.missing.toStdString();
        }, {});
        EXPECT_TRUE(said.contains(file)) << said.toStdString();
        EXPECT_TRUE(asked(app, std::nullopt)) << "the default topic";
        closeAnsweringNo(frame);
        app.ExitInstance(0);
    }

    // F1 in the address overview asks for the dialog's help.
    TessikApp app;
    TessikMainFrame* frame = start(app, 1);
    Person person(*frame);
    ASSERT_TRUE(person.choose({ "File", "New" }));
    ASSERT_TRUE(test::waitUntil([&] { return station(frame) != nullptr; }));
    QString said;
    DialogClicker overview(std::deque<DialogClicker::Answer> {
        [&](QWidget& modal) {
            if (!qobject_cast<CAdressUebersicht*>(&modal))
                return false;
            QTest::keyClick(&modal, Qt::Key_F1);
            return test::clickButton(modal.findChild<QAbstractButton*>(QString::number(kOk)));
        },
        [&](QWidget& modal) {
            said = test::modalText(modal);
            return test::clickButton(modal.findChild<QAbstractButton*>(QString::number(kOk)));
        } });
    ASSERT_TRUE(person.choose({ "Insert", "Address overview..." })) << person.missing.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return overview.done(); }));
    EXPECT_TRUE(said.contains(QStringLiteral("TessikEng.chm"))) << said.toStdString();
    EXPECT_TRUE(asked(app, help::resource(CAdressUebersicht::kDialog)));
    EXPECT_EQ(help::resource(CAdressUebersicht::kDialog), 131213u);
    closeAnsweringNo(frame);
    app.ExitInstance(0);
}

// Context help as a person asks for it: the tool bar's question button,
// then a click on the Save button, asks for the help of the save command;
// Shift+F1 and a click on the rack for the station window's help; Esc
// ends the mode, and the next click is a click again.
TEST_F(TessikProgram, ContextHelpAsksForTheHelpOfWhatTheNextClickHits)
{
    TessikApp app;
    TessikMainFrame* frame = start(app, 1);
    Person person(*frame);
    ASSERT_TRUE(person.choose({ "File", "New" }));
    ASSERT_TRUE(test::waitUntil([&] { return station(frame) != nullptr; }));
    QToolBar* bar = frame->toolBar();
    const auto button = [&](int command) {
        for (QAction* action : bar->actions()) {
            if (action->objectName() == QString::number(command))
                return bar->widgetForAction(action);
        }
        return static_cast<QWidget*>(nullptr);
    };
    ASSERT_TRUE(button(command::kContextHelp));
    const auto clickAnswered = [&](QWidget* target, QPoint at) {
        DialogClicker ok(std::deque<std::vector<int>> { { kOk } });
        QTest::mouseClick(target, Qt::LeftButton, {}, at);
        EXPECT_TRUE(test::waitUntil([&] { return ok.done(); }));
        // The main window is the active one again once the box is gone.
        frame->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(frame));
        return ok.seen.empty() ? QString() : ok.seen.front();
    };
    QTest::mouseClick(button(command::kContextHelp), Qt::LeftButton);
    EXPECT_EQ(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor,
        Qt::WhatsThisCursor);
    screenshot(*frame, QStringLiteral("tessik-context-help-eng"));
    const QString said = clickAnswered(button(framework::command::kFileSave), button(framework::command::kFileSave)->rect().center());
    EXPECT_TRUE(said.contains(QStringLiteral("TessikEng.chm"))) << said.toStdString();
    ASSERT_TRUE(app.lastHelp());
    EXPECT_EQ(app.lastHelp()->context, std::optional<uint32_t>(131072 + framework::command::kFileSave));
    EXPECT_FALSE(QApplication::overrideCursor());
    EXPECT_TRUE(station(frame)->station()->GetPathName().empty()) << "the click asked for help, it did not save";

    QWidget* cells = rack(frame)->viewport();
    const QPoint slot3 = rack(frame)->visualRect(rack(frame)->model()->index(2, 0)).center();
    QTest::keyClick(rack(frame), Qt::Key_F1, Qt::ShiftModifier);
    clickAnswered(cells, slot3);
    EXPECT_EQ(app.lastHelp()->context, std::optional<uint32_t>(help::resource(kStationResource)));

    QTest::keyClick(rack(frame), Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_TRUE(QApplication::overrideCursor());
    QTest::keyClick(rack(frame), Qt::Key_Escape);
    EXPECT_FALSE(QApplication::overrideCursor());
    QTest::mouseClick(cells, Qt::LeftButton, {}, slot3);
    EXPECT_EQ(rack(frame)->currentIndex().row(), 2) << "a click again";
    EXPECT_FALSE(QApplication::activeModalWidget());
    closeAnsweringNo(frame);
}

// Ctrl+S saves the station and the status line says what was saved and
// where (nothing had shown).
TEST_F(TessikProgram, CtrlSSaysInTheStatusLineWhatItSavedAndWhere)
{
    test::TempDir dir;
    saveStation(dir / "ANLAGE.S7P");
    const fs::path project = dir.path() / "ANLAGE" / "ANLAGE.S7P";
    real::Project named(dir / "Werk");
    real::catalogueLacksStation(named);
    named.write();
    recentFiles({ project, named.file() });
    TessikApp app;
    TessikMainFrame* frame = start(app, 1);
    Person person(*frame);
    ASSERT_TRUE(person.choose({ "File", QString::fromStdString(project.string()) })) << person.missing.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return station(frame) != nullptr; }));
    clickSlot(frame, 4);
    doubleClickInCatalogue(frame, kDi16);
    ASSERT_TRUE(station(frame)->station()->IsModified());
    EXPECT_TRUE(frame->statusBar()->currentMessage().isEmpty());
    QTest::keyClick(rack(frame), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(test::waitUntil([&] { return !station(frame)->station()->IsModified(); }));
    EXPECT_EQ(frame->statusBar()->currentMessage(),
        QStringLiteral("Saved: station ANLAGE.S7P in ") + QString::fromStdString(project.string()) + QLatin1Char('.'));
    screenshot(*frame, QStringLiteral("tessik-saved-status-eng"));
    ASSERT_TRUE(test::clickCloseButton(qobject_cast<QMdiSubWindow*>(frame->workspace().activeFrame())));
    ASSERT_TRUE(test::waitUntil([&] { return frame->workspace().documents().empty(); }));

    // A station of a real project is named as the project names it.
    ASSERT_TRUE(person.choose({ "File", QString::fromStdString(named.file().string()) })) << person.missing.toStdString();
    ASSERT_TRUE(test::waitUntil([&] { return station(frame) != nullptr; }));
    station(frame)->station()->SetModifiedFlag(true);
    QTest::keyClick(rack(frame), Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(test::waitUntil([&] { return !station(frame)->station()->IsModified(); }));
    EXPECT_EQ(frame->statusBar()->currentMessage(),
        QStringLiteral("Saved: station Anlage in ") + QString::fromStdString(named.file().string()) + QLatin1Char('.'));
    frame->close();
    app.ExitInstance(0);
}

// A station of modules the catalogue lacks, opened from the recent files
// in each language: each named as the project's tables name it, with the
// class of its folder in the person's language, red.
TEST_F(TessikProgram, ModulesTheCatalogueLacksShowWhatTheProjectSaysOfThem)
{
    const struct
    {
        int number;
        const char* file;
        const char* cpu;
        const char* input;
        const char* cp;
        const char* other;
    } languages[] = {
        { 0, "Datei", "CPU, nicht im Katalog", "Digitaleingabe, nicht im Katalog", "CP, nicht im Katalog", "Nicht im Katalog" },
        { 1, "File", "CPU, not in the catalogue", "Digital input, not in the catalogue", "CP, not in the catalogue",
            "Not in the catalogue" },
        { 2, "Fichier", "CPU, absent du catalogue", "Entrées TOR, absent du catalogue", "CP, absent du catalogue",
            "Absent du catalogue" },
    };
    test::TempDir dir;
    real::Project project(dir / "Werk");
    real::catalogueLacksStation(project);
    project.write();
    for (const auto& language : languages) {
        SCOPED_TRACE(language.file);
        TessikApp app;
        TessikMainFrame* frame = openRecent(app, language.number, language.file, project.file());
        ASSERT_TRUE(frame);
        EXPECT_EQ(column(frame, 0),
            (std::vector<QString> { QStringLiteral("PS 307 10A"), QStringLiteral("CPU 315-2 DP"), QString(),
                QStringLiteral("DI16xDC24V"), QStringLiteral("CP 342-5"), QStringLiteral("AO2x12Bit"),
                QStringLiteral("FM 350-1"), QString(), QString(), QString(), QString() }));
        EXPECT_EQ(cell(frame, 2, 4), QString::fromUtf8(language.cpu));
        EXPECT_EQ(cell(frame, 4, 4), QString::fromUtf8(language.input));
        EXPECT_EQ(cell(frame, 5, 4), QString::fromUtf8(language.cp));
        EXPECT_EQ(cell(frame, 7, 4), QString::fromUtf8(language.other));
        for (const int slot : { 1, 2, 4, 5, 6, 7 })
            EXPECT_EQ(rack(frame)->model()->index(slot - 1, 0).data(Qt::BackgroundRole).value<QColor>(),
                RackModel::unsupportedColour()) << slot;
        frame->resize(1300, 560);
        QApplication::processEvents();
        screenshot(*frame, QStringLiteral("tessik-catalogue-lacks-") + QString::number(language.number));
        frame->close();
        app.ExitInstance(0);
    }
}

// A missing logo "OEM.BMP" is told at the start, and Tessik starts.
TEST_F(TessikProgram, AMissingLogoIsToldAtTheStart)
{
    test::TempDir dir;
    fs::create_directories(TessikAppCore::settingsFolder());
    std::ofstream(TessikAppCore::tarlonIni()) << "[Einstellungen]\nSprache=1\n";
    TessikApp app;
    app.setLogoFile(dir / "OEM.BMP");
    DialogClicker ok(std::deque<DialogClicker::Answer> { [](QWidget& modal) {
        screenshot(modal, QStringLiteral("tessik-logo-missing-eng"));
        return test::clickButton(modal.findChild<QAbstractButton*>(QString::number(kOk)));
    } });
    ASSERT_TRUE(app.InitInstance({}));
    ASSERT_TRUE(test::waitUntil([&] { return ok.done(); }));
    EXPECT_TRUE(ok.seen.at(0).contains(QStringLiteral("The file \"OEM.BMP\" cannot be loaded"))) << ok.seen[0].toStdString();
    ASSERT_TRUE(app.mainFrame());
    EXPECT_TRUE(app.mainFrame()->isVisible());
    app.mainFrame()->close();
    app.ExitInstance(0);
}

} // namespace
} // namespace tarlon::tessik
