// The assignment plan and the program structure of the demo program in the
// running program, as a person goes: chosen in the block directory's Block
// menu, the structure's start blocks answered in their dialog, the plan's
// jump keys, the copy through the Edit menu, the windows closed by their
// close buttons (the list files written beside the program) and opened
// again from the files; the printed pages read back from PDF.

#include "core/PlanFixture.h"

#include "framework/CommandIds.h"
#include "framework/MessageBoxes.h"
#include "framework/Workspace.h"
#include "lists/plans/PlanWindows.h"
#include "platform/AtomicFile.h"
#include "platform/Folders.h"
#include "platform/Process.h"
#include "settings/ProfileSettings.h"
#include "shell/MainFrame.h"
#include "shell/TarlonApp.h"
#include "stl/StlTestSupport.h"
#include "support/DialogClicker.h"
#include "support/Person.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QPrinter>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace tarlon;
using namespace tarlon::lists;
using namespace tarlon::test;

namespace fs = std::filesystem;

namespace {

void preparedStart()
{
    qtApp();
    const fs::path folder = platform::appDataFolder() / "Tarlon";
    fs::remove_all(folder);
    fs::create_directories(folder);
    writeFile(folder / "Tarlon.ini", "[Einstellungen]\r\nShowInterface=0\r\nSprache=0\r\nVersion=1536\r\n");
    writeFile(folder / "ZqContrl.ini", "");
    writeFile(folder / "Pelvar.ini", "");
    shell::theSettings = shell::ProfileSettings();
    shell::theSavedSettings = shell::ProfileSettings();
}

bool printInto(PlanListView& view, const fs::path& pdf)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    return view.PrintTo(printer, false);
}

void keepScreenshot(QWidget& widget, const fs::path& file)
{
    widget.grab().save(QString::fromStdString(file.string()));
    if (const char* folder = std::getenv("TARLON_SCREENSHOTS"))
        widget.grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QString::fromStdString(file.filename().string()));
}

struct DemoInTarlon
{
    TempDir dir;
    fs::path path;
    std::unique_ptr<shell::CTarlonApp> app;
    std::vector<std::string> messages;
    framework::ScopedMessageBoxAnswerer boxes { [this](const framework::MessageBoxRequest& r) {
        messages.push_back(r.text);
        return framework::answer::kOk;
    } };
    bool started = false;

    DemoInTarlon()
    {
        preparedStart();
        path = dir / "DEMOST.S5D";
        {
            stl::test::S5Engine engine;
            CS5Doc program;
            compileDemo(program);
            program.GetProgramFile().SetPath(path.string());
            EXPECT_EQ(program.GetProgramFile().Save(), 1);
        }
        app = std::make_unique<shell::CTarlonApp>();
        started = app->InitInstance({ path.string() }) == 1;
        if (started) {
            app->mainFrame()->activateWindow();
            started = QTest::qWaitForWindowActive(app->mainFrame(), 5000);
        }
    }
    ~DemoInTarlon()
    {
        if (started)
            app->ExitInstance();
    }

    Person person() { return Person(*app->mainFrame()); }
    template <typename View>
    View* view()
    {
        for (framework::ChildFrame* frame : app->workspace()->frames())
            if (auto* v = dynamic_cast<View*>(frame->view()))
                return v;
        return nullptr;
    }
    static QMdiSubWindow* windowOf(QWidget* view)
    {
        for (QWidget* w = view; w; w = w->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w))
                return sub;
        return nullptr;
    }
    bool closeByBox(QWidget* view)
    {
        QPointer<QWidget> alive(view);
        return clickCloseButton(windowOf(view)) && waitUntil([&] { return alive.isNull(); });
    }
    std::vector<std::string> lines(PlanListView& view)
    {
        std::vector<std::string> out;
        for (size_t i = 0; i < view.core().lineCount(); ++i) {
            std::string line = view.core().lineText(i);
            line.erase(line.find_last_not_of(' ') + 1);
            out.push_back(line);
        }
        return out;
    }
};

TEST(PlanWindows, TheDemoPlanOpensFromTheBlockMenuJumpsCopiesAndIsKeptInItsFile)
{
    DemoInTarlon t;
    ASSERT_TRUE(t.started);
    Person person = t.person();
    ASSERT_TRUE(person.choose({ QStringLiteral("Baustein"), QStringLiteral("Belegungsplan") }))
        << person.missing.toStdString();
    CBelgView* view = t.view<CBelgView>();
    ASSERT_TRUE(view);
    EXPECT_EQ(t.windowOf(view)->windowTitle().contains(QStringLiteral("Belegungsplan")), true);
    const std::vector<std::string> built = t.lines(*view);
    ASSERT_GT(built.size(), 5u);
    EXPECT_NE(built[0].find("Eing"), std::string::npos) << built[0];
    EXPECT_EQ(built.back().substr(25, 18), "ENDE_BELEGUNGSPLAN");
    // E 0.1, E 0.2 and E 0.3 of the demo on the line of input bytes 0 and 1.
    EXPECT_EQ(built[1].substr(0, 28), " BYTE 000 | - - - - X X X - ");
    t.windowOf(view)->showMaximized();
    QTest::qWait(30);
    keepScreenshot(view->gridWidget(), t.dir / "plan.png");

    // M jumps to the flags, T to the timers; Shift+Down marks two lines and
    // Edit, Copy puts them on the clipboard.
    giveActivation(*t.app->mainFrame());
    view->gridWidget().setFocus();
    QTest::keyClick(&view->gridWidget(), Qt::Key_M);
    EXPECT_EQ(view->grid().caretLine(), view->belg().plan().jumpLine(kFlags));
    QTest::keyClick(&view->gridWidget(), Qt::Key_T);
    const int timers = view->belg().plan().jumpLine(kTimers);
    EXPECT_EQ(view->grid().caretLine(), timers);
    QTest::keyClick(&view->gridWidget(), Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_TRUE(person.choose({ QStringLiteral("Bearbeiten"), QStringLiteral("Kopieren") }))
        << person.missing.toStdString();
    const QString copied = QApplication::clipboard()->text();
    EXPECT_EQ(copied.size(), 2 * 83);
    EXPECT_TRUE(copied.startsWith(QStringLiteral(" WORT 000 |")));

    // Printed: the header, each area on a page of its own.
    const fs::path pdf = t.dir / "plan.pdf";
    ASSERT_TRUE(printInto(*view, pdf));
    const std::string text = pdfLayoutText(pdf);
    if (!text.empty()) {
        EXPECT_NE(text.find("DEMOST.BLG"), std::string::npos) << text;
        EXPECT_NE(text.find("BYTE 000"), std::string::npos);
        EXPECT_EQ(text.find("ENDE_BELEGUNGSPLAN"), std::string::npos) << "the end line ends the printing";
        // Inputs, outputs, flags (on two pages), timers, counters.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 6);
    }

    // Closed by its close button: the plan file is beside the program; the
    // next opening offers it and Load shows the same lines.
    ASSERT_TRUE(t.closeByBox(view));
    const fs::path blg = t.dir / "DEMOST.BLG";
    ASSERT_TRUE(fs::exists(blg));
    EXPECT_EQ(fs::file_size(blg), built.size() * BlgRecord::kSize);
    {
        DialogClicker load(std::deque<std::vector<int>> { { 1 } });
        ASSERT_TRUE(person.choose({ QStringLiteral("Baustein"), QStringLiteral("Belegungsplan") }));
        EXPECT_TRUE(load.done());
    }
    view = t.view<CBelgView>();
    ASSERT_TRUE(view);
    EXPECT_EQ(t.lines(*view), built);
    ASSERT_TRUE(t.closeByBox(view));
    // Cancel in the choice closes the window again, the file as it was.
    {
        DialogClicker cancel(std::deque<std::vector<int>> { { 2 } });
        ASSERT_TRUE(person.choose({ QStringLiteral("Baustein"), QStringLiteral("Belegungsplan") }));
        EXPECT_TRUE(cancel.done());
    }
    EXPECT_TRUE(waitUntil([&] { return t.view<CBelgView>() == nullptr; }));
    EXPECT_EQ(fs::file_size(blg), built.size() * BlgRecord::kSize);
    EXPECT_TRUE(t.messages.empty()) << t.messages.front();
}

TEST(PlanWindows, TheDemoStructureStartsAtTheTickedBlocksAndIsKeptInItsFile)
{
    DemoInTarlon t;
    ASSERT_TRUE(t.started);
    Person person = t.person();
    // The start blocks as they come (OB 1, 13, 21, 22): OK.
    {
        DialogClicker options(std::deque<std::vector<int>> { { 1 } });
        ASSERT_TRUE(person.choose({ QStringLiteral("Baustein"), QStringLiteral("Programmstruktur") }))
            << person.missing.toStdString();
        EXPECT_TRUE(options.done());
    }
    CPapView* view = t.view<CPapView>();
    ASSERT_TRUE(view);
    const std::vector<std::string> built = t.lines(*view);
    EXPECT_EQ(built,
        std::vector<std::string>({ "+-OB001( )+-PB001( )", "          +-FB010( )", "          +-PB002( )",
            "          +-PB003( )+-DB010( )", "", "" }));
    t.windowOf(view)->showMaximized();
    QTest::qWait(30);
    keepScreenshot(view->gridWidget(), t.dir / "structure.png");

    const fs::path pdf = t.dir / "structure.pdf";
    ASSERT_TRUE(printInto(*view, pdf));
    const std::string text = pdfLayoutText(pdf);
    if (!text.empty()) {
        EXPECT_NE(text.find("DEMOST.PAP"), std::string::npos) << text;
        EXPECT_NE(text.find("+-OB001( )+-PB001( )"), std::string::npos) << text;
    }
    ASSERT_TRUE(t.closeByBox(view));
    EXPECT_EQ(fs::file_size(t.dir / "DEMOST.PAP"), built.size() * 81);

    // Built anew with OB 1 off and PB 3 named: the tree starts at PB 3.
    {
        DialogClicker anew(std::deque<DialogClicker::Answer> {
            [](QWidget& modal) { return clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("25"))); },
            [](QWidget& modal) {
                clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("1624")));
                clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("1826")));
                auto* name = modal.findChild<QLineEdit*>(QStringLiteral("1827"));
                if (!name || !name->isVisible())
                    return false;
                name->setFocus();
                QTest::keyClicks(name, QStringLiteral("PB 3"));
                return clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("1")));
            } });
        ASSERT_TRUE(person.choose({ QStringLiteral("Baustein"), QStringLiteral("Programmstruktur") }));
        EXPECT_TRUE(anew.done());
    }
    view = t.view<CPapView>();
    ASSERT_TRUE(view);
    EXPECT_EQ(t.lines(*view), std::vector<std::string>({ "+-PB003( )+-DB010( )", "", "" }));
    ASSERT_TRUE(t.closeByBox(view));
    EXPECT_EQ(fs::file_size(t.dir / "DEMOST.PAP"), 3 * 81u);
    EXPECT_TRUE(t.messages.empty()) << t.messages.front();
}

// The start blocks stood in the order of their control ids, which is the
// order of their names as text (OB 1, OB 10 .. OB 19, OB 2), and the title
// of the choice was clipped ("Programm... - Tarlon"): the organisation
// blocks stand by their numbers, column by column, and each dialog is as
// wide as its title with the program's name beside it.
TEST(PlanWindows, TheStartBlocksStandByTheirNumbersAndTheTitlesFit)
{
    DemoInTarlon t;
    ASSERT_TRUE(t.started);
    Person person = t.person();
    auto titleFits = [](QWidget& dialog) {
        QFont font = QApplication::font("QMdiSubWindowTitleBar");
        font.setBold(true);
        const QString shown = dialog.windowTitle() + QStringLiteral(" \u2014 Tarlon");
        // With the title bar's icon and buttons beside it.
        return dialog.width() >= QFontMetrics(font).horizontalAdvance(shown) + 100;
    };
    std::vector<int> numbers;
    bool fits = false;
    {
        DialogClicker options(std::deque<DialogClicker::Answer> { [&](QWidget& modal) {
            // The boxes as they stand on the screen: column by column, each
            // from the top.
            std::vector<QCheckBox*> boxes;
            for (int id = 1624; id <= 1658; ++id)
                if (auto* box = modal.findChild<QCheckBox*>(QString::number(id)))
                    boxes.push_back(box);
            std::sort(boxes.begin(), boxes.end(), [](QCheckBox* a, QCheckBox* b) {
                return std::pair(a->x(), a->y()) < std::pair(b->x(), b->y());
            });
            for (QCheckBox* box : boxes)
                numbers.push_back(box->text().section(QLatin1Char(' '), -1).toInt());
            fits = titleFits(modal);
            keepScreenshot(modal, t.dir / "structure-start-blocks.png");
            return clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("1")));
        } });
        ASSERT_TRUE(person.choose({ QStringLiteral("Baustein"), QStringLiteral("Programmstruktur") }))
            << person.missing.toStdString();
        EXPECT_TRUE(options.done());
    }
    ASSERT_EQ(numbers.size(), 35u);
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end())) << testing::PrintToString(numbers);
    EXPECT_EQ(numbers.front(), 1);
    EXPECT_EQ(numbers[1], 2);
    EXPECT_TRUE(fits);
    CPapView* view = t.view<CPapView>();
    ASSERT_TRUE(view);
    ASSERT_TRUE(t.closeByBox(view));

    // The structure kept in its file: the question whether to load it.
    {
        DialogClicker choice(std::deque<DialogClicker::Answer> {
            [&](QWidget& modal) {
                fits = titleFits(modal);
                keepScreenshot(modal, t.dir / "structure-file-choice.png");
                return clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("2")));
            } });
        ASSERT_TRUE(person.choose({ QStringLiteral("Baustein"), QStringLiteral("Programmstruktur") }));
        EXPECT_TRUE(choice.done());
    }
    EXPECT_TRUE(fits);
}

// The demo's plan opened through the Block menu and printed as it stands:
// its window, and the text of the pages (empty without pdftotext).
CBelgView* printedPlan(DemoInTarlon& t, Person& person, std::string& text)
{
    if (!person.choose({ QStringLiteral("Baustein"), QStringLiteral("Belegungsplan") }))
        return nullptr;
    CBelgView* view = t.view<CBelgView>();
    const fs::path pdf = t.dir / "before.pdf";
    if (view && printInto(*view, pdf))
        text = pdfLayoutText(pdf);
    return view;
}

// The print format, chosen in the Extras menu, changes the printed plan:
// a zoom outside 1 to 200 is refused, a larger top margin gives more pages,
// the file name left out of the header is not printed.
TEST(PlanWindows, ThePrintFormatsMarginsAndContentsChangeThePrintedPlan)
{
    DemoInTarlon t;
    ASSERT_TRUE(t.started);
    Person person = t.person();
    std::string first;
    CBelgView* view = printedPlan(t, person, first);
    ASSERT_TRUE(view);
    if (first.empty())
        GTEST_SKIP() << "pdftotext is not available";
    const auto pages = [](const std::string& text) { return std::count(text.begin(), text.end(), '\f'); };

    auto typeInto = [](QWidget& modal, const char* id, const char* text) {
        auto* edit = modal.findChild<QLineEdit*>(QString::fromLatin1(id));
        if (!edit)
            return false;
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(text));
        return true;
    };
    bool refused = false;
    {
        DialogClicker format(std::deque<DialogClicker::Answer> { [&](QWidget& modal) {
            // Zoom 250: refused, the dialog stays; 100 and the rest: taken.
            if (!typeInto(modal, "2440", "250"))
                return false;
            clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("1")));
            refused = modal.isVisible();
            typeInto(modal, "2440", "100");
            typeInto(modal, "1623", "9.00");
            clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("1310")));
            return clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("1")));
        } });
        ASSERT_TRUE(person.choose({ QStringLiteral("Extras"), QStringLiteral("Druckformat...") }))
            << person.missing.toStdString();
        EXPECT_TRUE(format.done());
    }
    EXPECT_TRUE(refused);
    ASSERT_FALSE(t.messages.empty());
    EXPECT_NE(t.messages.back().find("200"), std::string::npos) << t.messages.back();
    EXPECT_FLOAT_EQ(shell::theSettings.marginTop, 9.0f);
    EXPECT_EQ(shell::theSettings.printFileName, 0);

    const fs::path after = t.dir / "after.pdf";
    ASSERT_TRUE(printInto(*view, after));
    const std::string second = pdfLayoutText(after);
    EXPECT_NE(first.find("DEMOST.BLG"), std::string::npos);
    EXPECT_EQ(second.find("DEMOST.BLG"), std::string::npos) << second;
    EXPECT_GT(pages(second), pages(first));
    EXPECT_NE(second.find("BYTE 000"), std::string::npos);
    if (const char* folder = std::getenv("TARLON_SCREENSHOTS"))
        platform::runProgram("pdftoppm",
            { "-png", "-r", "50", "-f", "1", "-l", "1", after.string(), (fs::path(folder) / "plan-printed").string() });
}

// The printer font, chosen from the print format without a printer of the
// system (the PDF printer stands in): a 24-point font is too wide for the
// line and 5604 asks; "No" offers the font dialog again; 16 points are too
// wide as well, and "Yes" takes them anyway. The plan then prints on more
// pages than in the default font.
TEST(PlanWindows, ThePrinterFontOfThePrintFormatPrintsThePlan)
{
    DemoInTarlon t;
    ASSERT_TRUE(t.started);
    Person person = t.person();
    std::string first;
    CBelgView* view = printedPlan(t, person, first);
    ASSERT_TRUE(view);
    if (first.empty())
        GTEST_SKIP() << "pdftotext is not available";

    int asked = 0;
    framework::ScopedMessageBoxAnswerer boxes([&](const framework::MessageBoxRequest& r) {
        t.messages.push_back(r.text);
        return asked++ == 0 ? framework::answer::kNo : framework::answer::kYes;
    });
    // The font dialog as a person fills it: the family clicked in its list,
    // the size typed, OK.
    auto chooseFont = [](const QString& family, const char* size) {
        return [family, size](QWidget& modal) {
            const auto lists = modal.findChildren<QListView*>();
            const auto edits = modal.findChildren<QLineEdit*>();
            if (lists.size() < 3 || edits.size() < 3)
                return false;
            QListView* families = lists.front();
            const QModelIndexList found = families->model()->match(
                families->model()->index(0, 0), Qt::DisplayRole, family, 1, Qt::MatchExactly);
            if (found.isEmpty())
                return false;
            families->scrollTo(found.front());
            QTest::mouseClick(families->viewport(), Qt::LeftButton, {}, families->visualRect(found.front()).center());
            // The size field is the one that takes numbers only.
            const auto sized = std::find_if(edits.begin(), edits.end(), [](QLineEdit* e) { return e->validator(); });
            if (sized == edits.end())
                return false;
            QLineEdit* sizeEdit = *sized;
            sizeEdit->setFocus();
            sizeEdit->selectAll();
            QTest::keyClicks(sizeEdit, QString::fromLatin1(size));
            auto* box = modal.findChild<QDialogButtonBox*>();
            return box && clickButton(box->button(QDialogButtonBox::Ok));
        };
    };
    const QString mono = QStringLiteral("DejaVu Sans Mono");
    // The windows as they come: the print format (the font button, and OK
    // once both fonts were chosen), the font dialog twice. One answer for
    // all, as the font dialogs follow each other from the button's loop.
    int fonts = 0;
    bool opened = false;
    bool closed = false;
    {
        DialogClicker format(std::deque<DialogClicker::Answer> {}, [&](QWidget& modal) {
            if (qobject_cast<QFontDialog*>(&modal))
                return chooseFont(mono, fonts++ == 0 ? "24" : "16")(modal);
            if (!opened) {
                opened = true;
                return clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("1740")));
            }
            if (fonts < 2 || closed)
                return false;
            closed = true;
            return clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("1")));
        });
        ASSERT_TRUE(person.choose({ QStringLiteral("Extras"), QStringLiteral("Druckformat...") }))
            << person.missing.toStdString();
    }
    EXPECT_EQ(fonts, 2);
    EXPECT_TRUE(closed);
    ASSERT_EQ(asked, 2);
    EXPECT_NE(t.messages.back().find("Zeile"), std::string::npos) << t.messages.back();
    EXPECT_EQ(shell::theSettings.prtFont.face(), mono.toStdString());
    EXPECT_EQ(shell::theSettings.prtFont.height, -16);

    const fs::path after = t.dir / "after.pdf";
    ASSERT_TRUE(printInto(*view, after));
    const std::string second = pdfLayoutText(after);
    const auto pages = [](const std::string& text) { return std::count(text.begin(), text.end(), '\f'); };
    EXPECT_GT(pages(second), pages(first));
    EXPECT_NE(second.find("BYTE 000"), std::string::npos);
    if (const char* folder = std::getenv("TARLON_SCREENSHOTS"))
        platform::runProgram("pdftoppm",
            { "-png", "-r", "50", "-f", "1", "-l", "1", after.string(), (fs::path(folder) / "plan-printer-font").string() });
}

} // namespace
