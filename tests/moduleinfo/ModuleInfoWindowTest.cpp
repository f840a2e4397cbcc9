// The module information and the memory windows in the program, as a
// person reaches them through the PLC menu, against the emulated PLC after
// a run-time stop: OB 1 loads a data word with no data block open.

#include "editor/EditorWindowFixture.h"

#include "framework/MessageBoxes.h"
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

void startIn(int language)
{
    tarlon::test::qtApp();
    const std::filesystem::path folder = platform::appDataFolder() / "Tarlon";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    tarlon::test::writeFile(
        folder / "Tarlon.ini", "[Einstellungen]\r\nShowInterface=0\r\nSprache=" + std::to_string(language) + "\r\nVersion=1536\r\n");
    tarlon::test::writeFile(folder / "ZqContrl.ini", "");
    tarlon::test::writeFile(folder / "Pelvar.ini", "");
    shell::theSettings = shell::ProfileSettings();
    shell::theSavedSettings = shell::ProfileSettings();
}

void shoot(QWidget& window, const std::string& name)
{
    window.grab().save(QString::fromStdString((std::filesystem::temp_directory_path() / name).string()));
}

QString fieldText(QWidget& modal, int control)
{
    auto* edit = modal.findChild<QLineEdit*>(QString::number(control));
    return edit ? edit->text() : QStringLiteral("(none)");
}

struct Texts {
    const char* plc;
    const char* moduleInfo;
    const char* memoryAreas;
    const char* memoryContents;
    const char* tag;
};
const Texts kTexts[] = {
    { "AG", "Baugruppenzustand...", "Speicherbereiche...", "Speicherinhalt...", "de" },
    { "PLC", "Module information...", "Memory areas...", "Memory contents...", "en" },
};

// The emulated PLC has stopped: its interrupt stack can be read.
bool waitForStop(shell::CTarlonApp& app)
{
    return tarlon::test::waitUntil(
        [&] {
            S7& ag = app.AG;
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

TEST(ModuleInfoWindow, TheStoppedEmulatedPlcThroughThePlcMenu)
{
    for (int language : { 0, 1 }) {
        const Texts& t = kTexts[language];
        SCOPED_TRACE(t.tag);
        startIn(language);
        AnsweredBoxes boxes;
        tarlon::test::TempDir dir;
        tarlon::test::TempDir plc;
        tarlon::test::ScopedEnvironment shm(
            "TARLON_EMULATOR_SHM", "/tarlon-test-moduleinfo-" + std::to_string(::getpid()) + t.tag);
        tarlon::test::ScopedEnvironment image("TARLON_EMULATOR_DIR", plc.path().string());
        const std::filesystem::path path = dir / "ANLAGE.S5D";
        // L DW 1, BE: no data block is open, the PLC stops.
        writeProgram(path, { 0x32, 0x01, 0x65, 0x00 });

        shell::CTarlonApp app;
        ASSERT_EQ(app.InitInstance({}), 1);
        editor::StlEditorView* view = openOb1(app, path);
        ASSERT_NE(view, nullptr);
        shell::theSettings.interfaceType = 2;
        app.SelectDriver(0, 0);
        ASSERT_TRUE(app.SaveEditorBlockAs(view->txtDoc().GetEditorKey(), 0, shell::app_command::kSourcePlc))
            << boxes.last();
        ASSERT_TRUE(waitForStop(app));
        app.mainFrame()->activateWindow();

        // The module information: the BS words, then the one level with the
        // block it stopped in. A click on a box and the space bar change
        // nothing.
        QString levelBlock;
        QString levelNumber;
        int clickedBefore = -1;
        int clickedAfter = -2;
        DialogClicker moduleInfo({
            [&](QWidget& modal) {
                EXPECT_EQ(modal.objectName(), QStringLiteral("166"));
                shoot(modal, std::string("tarlon-moduleinfo-166-") + t.tag + ".png");
                return tarlon::test::clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("1")));
            },
            [&](QWidget& modal) {
                EXPECT_EQ(modal.objectName(), QStringLiteral("167"));
                levelBlock = fieldText(modal, 2325);
                levelNumber = fieldText(modal, 2369);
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
        ASSERT_TRUE(tarlon::test::waitUntil([&] { return moduleInfo.done(); })) << boxes.last();
        EXPECT_EQ(levelBlock, QStringLiteral("OB"));
        EXPECT_EQ(levelNumber, QStringLiteral("1"));
        EXPECT_EQ(clickedBefore, clickedAfter);
        EXPECT_FALSE(appContext().IsBusy());

        // The memory areas.
        QStringList areaLines;
        DialogClicker areas({ [&](QWidget& modal) {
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
        DialogClicker contents({
            [&](QWidget& modal) {
                EXPECT_EQ(modal.objectName(), QStringLiteral("126"));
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
        EXPECT_EQ(
            firstAddresses, (QStringList { QStringLiteral("EA00"), QStringLiteral("EB00"), QStringLiteral("EA00") }));
        EXPECT_EQ(shell::theSettings.memRight, 3) << "the options are kept";
        EXPECT_FALSE(appContext().IsBusy());
        app.ExitInstance();
    }
}

} // namespace
} // namespace tarlon::moduleinfo::test
