// The module information and the memory windows in the program, as a
// person reaches them through the PLC menu, against the emulated PLC after
// a run-time stop: OB 1 loads a data word with no data block open.

#include "editor/EditorWindowFixture.h"

#include "framework/MessageBoxes.h"
#include "framework/Texts.h"
#include "moduleinfo/dialogs/ReadOnlyCheck.h"
#include "shell/MainFrame.h"
#include "shell/core/AppCommands.h"
#include "support/DialogClicker.h"
#include "support/Person.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <unistd.h>

namespace tarlon::moduleinfo::test {
namespace {

using namespace tarlon::editor::test;
using tarlon::test::DialogClicker;
using tarlon::test::Person;

// Drives the PLC menu of the main window in three languages and checks what the dialogs it opens
// show. Each round calls startIn first, because that deletes the settings folder and replaces the
// global settings, and then builds a PlcWithOb1, which starts the application and saves OB 1 into
// an emulated PLC. A DialogClicker with one handler per expected dialog is set up before the menu
// entry is chosen. The handlers copy what they see into locals, which are checked after the
// clicker is done. Widgets are found by control number as object name, so the lookup is the same
// in each language.
void startIn(int language)
{
    tarlon::test::qtApp();
    const std::filesystem::path folder = platform::appDataFolder() / "Tarlon";
    // Drops whatever an earlier round left behind, so each language starts from the same three
    // files.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The number written as Sprache is also the index into kTexts and the other text tables, so
    // their order must follow it.
    tarlon::test::writeFile(
        folder / "Tarlon.ini", "[Einstellungen]\r\nShowInterface=0\r\nSprache=" + std::to_string(language) + "\r\nVersion=1536\r\n");
    tarlon::test::writeFile(folder / "ZqContrl.ini", "");
    tarlon::test::writeFile(folder / "Pelvar.ini", "");
    // These globals outlive the application object of one round. Without the reset, memRight would
    // still be 3 from the round before, and the later check that the option was kept would prove
    // nothing.
    shell::theSettings = shell::ProfileSettings();
    shell::theSavedSettings = shell::ProfileSettings();
}

void shoot(QWidget& window, const std::string& name)
{
    window.grab().save(QString::fromStdString((std::filesystem::temp_directory_path() / name).string()));
}

// A missing widget gives "(none)" instead of a null access, so the comparison fails with a
// readable text and differs from a field that is there but empty.
QString fieldText(QWidget& modal, int control)
{
    auto* edit = modal.findChild<QLineEdit*>(QString::number(control));
    return edit ? edit->text() : QStringLiteral("(none)");
}

// Menu captions as they must appear in one language; the tag also goes into the trace, the picture
// names and the name of the emulator's shared memory.
struct Texts {
    const char* plc;
    const char* moduleInfo;
    const char* memoryAreas;
    const char* memoryContents;
    const char* tag;
};
// Row n belongs to language n: 0 is German, 1 English, 2 French.
const Texts kTexts[] = {
    { "AG", "Baugruppenzustand...", "Speicherbereiche...", "Speicherinhalt...", "de" },
    { "PLC", "Module information...", "Memory areas...", "Memory contents...", "en" },
    { "Automate", "Informations sur le module...", "Zones mémoire...", "Contenu mémoire...", "fr" },
};

QString checkText(QWidget& modal, int control)
{
    auto* box = modal.findChild<QCheckBox*>(QString::number(control));
    return box ? box->text() : QStringLiteral("(none)");
}

// The expected texts hold characters outside ASCII, such as the dash and the accented letters, so
// they are decoded as UTF-8.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}
const char* const kStopState[] = { "Bit 15: STOP-Zustand", "Bit 15: STOP state", "Bit 15 : état STOP" };
const char* const kBit14OfTheCpu[]
    = { "Bit 14 (Bedeutung je nach CPU)", "Bit 14 (meaning depends on the CPU)", "Bit 14 (signification selon la CPU)" };
const char* const kFirstCheck[]
    = { "Bit 0: ERAB – Erstabfrage", "Bit 0: FC – first check", "Bit 0 : ERAB – première interrogation" };

// The emulated PLC has stopped: its interrupt stack can be read.
bool waitForStop(shell::CTarlonApp& app)
{
    // Polls for up to 5 seconds. Each try opens and closes its own connection, so none stays open
    // when the menu command is chosen afterwards.
    return tarlon::test::waitUntil(
        [&] {
            S7& ag = app.AG;
            // A connection that cannot be opened counts as "not stopped yet" and is tried again
            // until the time runs out.
            if (!app.OpenPlcConnection(ag, true))
                return false;
            uint8_t record[320] = {};
            uint16_t count = 8;
            const bool stopped = app.Driver().S5Ustack(&ag, record, &count) == 1;
            app.ClosePlcConnection(ag);
            return stopped;
        },
        5000);
}

// The program started in a language with an emulated PLC of its own, and
// OB 1 of a program file saved into it.
struct PlcWithOb1
{
    // The member order matters: plc comes before image, which takes its path, and both environment
    // variables are set before app is constructed. Destruction runs backwards, so app goes first,
    // while the variables and folders still exist.
    AnsweredBoxes boxes;
    tarlon::test::TempDir dir;
    tarlon::test::TempDir plc;
    tarlon::test::ScopedEnvironment shm;
    tarlon::test::ScopedEnvironment image { "TARLON_EMULATOR_DIR", plc.path().string() };
    shell::CTarlonApp app;
    bool started = false;
    // Stays false unless each step of the constructor succeeded, so a test needs to assert only
    // this one flag.
    bool saved = false;

    // Section and process id keep the shared memory apart from other rounds and other test
    // processes: "de" in process 4711 gives "/tarlon-test-moduleinfo-de4711".
    PlcWithOb1(const std::string& section, const std::vector<uint8_t>& ob1)
        : shm("TARLON_EMULATOR_SHM", "/tarlon-test-moduleinfo-" + section + std::to_string(::getpid()))
    {
        const std::filesystem::path path = dir / "ANLAGE.S5D";
        writeProgram(path, ob1);
        started = app.InitInstance({}) == 1;
        // A constructor cannot use the fatal assertions of GoogleTest, so a failed step just
        // returns and leaves saved false for the test to report.
        if (!started)
            return;
        editor::StlEditorView* view = openOb1(app, path);
        if (!view)
            return;
        shell::theSettings.interfaceType = 2;
        app.SelectDriver(0, 0);
        saved = app.SaveEditorBlockAs(view->txtDoc().GetEditorKey(), 0, shell::app_command::kSourcePlc);
    }
    ~PlcWithOb1()
    {
        // Runs only after a successful InitInstance, and before the members are destroyed, so the
        // emulator's environment is still in place.
        if (started)
            app.ExitInstance();
    }
};

TEST(ModuleInfoWindow, TheStoppedEmulatedPlcThroughThePlcMenu)
{
    for (int language : { 0, 1, 2 }) {
        const Texts& t = kTexts[language];
        SCOPED_TRACE(t.tag);
        startIn(language);
        // L DW 1, BE: no data block is open, the PLC stops.
        PlcWithOb1 run(t.tag, { 0x32, 0x01, 0x65, 0x00 });
        ASSERT_TRUE(run.saved) << run.boxes.last();
        shell::CTarlonApp& app = run.app;
        AnsweredBoxes& boxes = run.boxes;
        // A saved block has not necessarily run yet. The stack can be read only once the PLC has
        // stopped, and the second dialog below depends on it.
        ASSERT_TRUE(waitForStop(app));
        app.mainFrame()->activateWindow();

        // The module information: the BS words, then the one level with the
        // block it stopped in. A click on a box and the space bar change
        // nothing.
        QString levelBlock;
        QString levelNumber;
        // The two start values differ on purpose: if the box is not found, neither is overwritten
        // and the comparison below fails.
        int clickedBefore = -1;
        int clickedAfter = -2;
        // One handler per dialog in the order they appear: 166 with the status words, then 167
        // with the level, reached through button 1 of the first.
        DialogClicker moduleInfo({
            [&](QWidget& modal) {
                EXPECT_EQ(modal.objectName(), QStringLiteral("166"));
                // Each bit says what it stands for: BS 6 bit 15 the STOP
                // state, a bit each CPU names its own way says so.
                EXPECT_EQ(checkText(modal, 2362), q(kStopState[language]));
                EXPECT_EQ(checkText(modal, 2348), q(kBit14OfTheCpu[language]));
                shoot(modal, std::string("tarlon-moduleinfo-166-") + t.tag + ".png");
                return tarlon::test::clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("1")));
            },
            [&](QWidget& modal) {
                EXPECT_EQ(modal.objectName(), QStringLiteral("167"));
                EXPECT_EQ(checkText(modal, 2331), q(kFirstCheck[language]));
                levelBlock = fieldText(modal, 2325);
                levelNumber = fieldText(modal, 2369);
                // The lookup also asks for the type, so an ordinary check box with this number
                // would not be found.
                auto* box = modal.findChild<ReadOnlyCheck*>(QStringLiteral("2314"));
                if (box) {
                    clickedBefore = box->checkState();
                    tarlon::test::clickButton(box);
                    box->setFocus();
                    QTest::keyClick(box, Qt::Key_Space);
                    clickedAfter = box->checkState();
                }
                shoot(modal, std::string("tarlon-moduleinfo-167-") + t.tag + ".png");
                return tarlon::test::clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("1")));
            },
        });
        Person person(*app.mainFrame());
        ASSERT_TRUE(person.choose({ t.plc, t.moduleInfo })) << person.missing.toStdString();
        // The locals are filled by the handlers, so they may be read only after the clicker is
        // done.
        ASSERT_TRUE(tarlon::test::waitUntil([&] { return moduleInfo.done(); })) << boxes.last();
        EXPECT_EQ(levelBlock, QStringLiteral("OB"));
        EXPECT_EQ(levelNumber, QStringLiteral("1"));
        EXPECT_EQ(clickedBefore, clickedAfter);
        EXPECT_FALSE(appContext().IsBusy());

        // The memory areas.
        QStringList areaLines;
        DialogClicker areas({ [&](QWidget& modal) {
            // Without the list no lines are collected, and the count below fails.
            if (auto* list = modal.findChild<QListWidget*>(QStringLiteral("1558")))
                for (int i = 0; i < list->count(); ++i)
                    areaLines << list->item(i)->text();
            shoot(modal, std::string("tarlon-memory-areas-") + t.tag + ".png");
            return tarlon::test::clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("1")));
        } });
        ASSERT_TRUE(person.choose({ t.plc, t.memoryAreas })) << person.missing.toStdString();
        ASSERT_TRUE(tarlon::test::waitUntil([&] { return areas.done(); }));
        EXPECT_EQ(areaLines.size(), 4);

        // The memory contents: characters in the right column, then one page
        // down and back by the scroll bar's keys.
        QStringList firstAddresses;
        // Two dialogs again: the options in 126, then the contents in 160.
        DialogClicker contents({
            [&](QWidget& modal) {
                EXPECT_EQ(modal.objectName(), QStringLiteral("126"));
                // Chooses characters for the right column; the choice shows up as memRight 3 at
                // the end of the round.
                tarlon::test::clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("3582")));
                shoot(modal, std::string("tarlon-memory-options-") + t.tag + ".png");
                return tarlon::test::clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("1")));
            },
            [&](QWidget& modal) {
                EXPECT_EQ(modal.objectName(), QStringLiteral("160"));
                auto* addresses = modal.findChild<QListWidget*>(QStringLiteral("1830"));
                auto* scroll = modal.findChild<QScrollBar*>(QStringLiteral("1832"));
                if (!addresses || !scroll)
                    return false;
                // Row 0 is read before the keys, after page down and after page up. Its text
                // changes because the rows are filled anew.
                firstAddresses << addresses->item(0)->text();
                shoot(modal, std::string("tarlon-memory-contents-") + t.tag + ".png");
                QTest::keyClick(scroll, Qt::Key_PageDown);
                firstAddresses << addresses->item(0)->text();
                QTest::keyClick(scroll, Qt::Key_PageUp);
                firstAddresses << addresses->item(0)->text();
                return tarlon::test::clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("1")));
            },
        });
        ASSERT_TRUE(person.choose({ t.plc, t.memoryContents })) << person.missing.toStdString();
        ASSERT_TRUE(tarlon::test::waitUntil([&] { return contents.done(); }));
        // One page moves the first address by 100 hex, from EA00 to EB00, and page up brings back
        // the start.
        EXPECT_EQ(
            firstAddresses, (QStringList { QStringLiteral("EA00"), QStringLiteral("EB00"), QStringLiteral("EA00") }));
        EXPECT_EQ(shell::theSettings.memRight, 3) << "the options are kept";
        EXPECT_FALSE(appContext().IsBusy());
    }
}

// The module information of a running PLC said only "The PLC does not give
// out its interrupt stack.": it says why (the stack is read in STOP) and
// what to do, and shows the status words it could read.
TEST(ModuleInfoWindow, ARunningPlcSaysItsStackNeedsStop)
{
    // The menu path the message must name, by language number.
    const char* const stopWords[] = { "AG, Stop", "PLC, Stop", "Automate, Arrêter" };
    for (int language : { 0, 1, 2 }) {
        const Texts& t = kTexts[language];
        SCOPED_TRACE(t.tag);
        startIn(language);
        // The "run-" prefix keeps the shared memory name apart from that of the first test, which
        // has the same tags and may run in the same process.
        PlcWithOb1 run(std::string("run-") + t.tag, { 0x65, 0x00 }); // BE: the PLC runs
        ASSERT_TRUE(run.saved) << run.boxes.last();
        shell::CTarlonApp& app = run.app;
        AnsweredBoxes& boxes = run.boxes;
        app.mainFrame()->activateWindow();
        // Forgets boxes answered during start and saving, so the count of one below covers only
        // the menu command.
        boxes.texts.clear();
        // Starts as true, so the check below can pass only if the handler has read the box.
        bool stopShown = true;
        // A single handler, since a running PLC gives only the status words and no level dialog.
        DialogClicker words({ [&](QWidget& modal) {
            EXPECT_EQ(modal.objectName(), QStringLiteral("166"));
            stopShown = modal.findChild<QCheckBox*>(QStringLiteral("2362"))->isChecked();
            return tarlon::test::clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("1")));
        } });
        Person person(*app.mainFrame());
        ASSERT_TRUE(person.choose({ t.plc, t.moduleInfo })) << person.missing.toStdString();
        ASSERT_TRUE(tarlon::test::waitUntil([&] { return words.done(); })) << boxes.last();
        // Fatal, because the next lines read the first text.
        ASSERT_EQ(boxes.texts.size(), 1u);
        const QString said = framework::toQString(boxes.texts[0]);
        // The comparison is case-sensitive, so the menu words "Stop" and "Arrêter" do not satisfy
        // it; the reason itself must be in the message.
        EXPECT_TRUE(said.contains(QStringLiteral("STOP")) || said.contains(QStringLiteral("arrêt"))) << boxes.texts[0];
        EXPECT_TRUE(said.contains(q(stopWords[language]))) << boxes.texts[0];
        EXPECT_FALSE(stopShown) << "the PLC runs";
        EXPECT_FALSE(appContext().IsBusy());
    }
}

} // namespace
} // namespace tarlon::moduleinfo::test
