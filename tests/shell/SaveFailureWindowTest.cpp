// What a save that fails leaves, where the program window holds what was
// saved: a status table bound to a block of the program, saved onto a full
// disk; a new program saved onto a full disk.

#include "editor/EditorWindowFixture.h"

#include "blocks/BlockTypes.h"
#include "settings/SettingsHost.h"
#include "status/StatusBlock.h"
#include "status/StatusView.h"
#include "support/DialogClicker.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace tarlon;
using namespace tarlon::editor::test;

namespace {

// A program file with OB 1 and the status table block of type 100 number 1.
void writeProgramWithTable(const std::filesystem::path& path)
{
    ProgramFile program;
    program.SetPath(path.string());
    putCode(program, keyOf(16, 1), ob1Code());
    BlockKey key = keyOf(BlockType::Further, 1);
    key.length = uint16_t(status::kStatusBlockSize);
    program.GetOrCreateBlock(key)->SetData(status::NewStatusBlock(), key);
    ASSERT_EQ(program.Save(), 1);
}

} // namespace

// The table's rows went into the block, the program's save failed, and the
// program counted as unchanged: its close asked nothing, and the rows were
// lost. Now the program keeps the change: its window's close button asks
// whether to save it.
TEST(SaveFailureWindow, ABoundStatusTableSavedOntoAFullDiskLeavesItsProgramChanged)
{
    StartedProgram program("ANLAGE.S5D", writeProgramWithTable);
    ASSERT_TRUE(program.started);
    shell::CTarlonApp& app = *program.app;
    // The further blocks shown by the directory's button, the table opened.
    ASSERT_NE(app.OpenDocumentFile(program.path.string()), nullptr);
    auto* directory = findView<directory::DirectoryView>(*app.workspace());
    ASSERT_NE(directory, nullptr);
    auto* further = directory->bar().findChild<QToolButton*>(QStringLiteral("40021"));
    ASSERT_NE(further, nullptr);
    QTest::mouseClick(further, Qt::LeftButton);
    openBlock(app, program.path, BlockType::Further, 1);
    auto* table = findView<status::StatusView>(*app.workspace());
    ASSERT_NE(table, nullptr);
    QTableView& grid = table->grid();
    ASSERT_TRUE(tarlon::test::Person::clickCell(grid, table->model().index(0, 1)));
    for (const char c : std::string("MW 4"))
        QTest::keyClick(QApplication::focusWidget(), c);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(table->model().index(0, 1).data().toString().simplified(), QStringLiteral("MW 4"));

    tarlon::test::Person person(*app.mainFrame());
    const auto before = tarlon::test::filesBelow(program.dir.path());
    program.boxes.texts.clear();
    {
        tarlon::test::FileSizeLimit full(16);
        ASSERT_TRUE(person.choose({ "Datei", "Speichern" })) << person.missing.toStdString();
    }
    ASSERT_FALSE(program.boxes.texts.empty());
    EXPECT_NE(program.boxes.last().find(std::strerror(EFBIG)), std::string::npos) << program.boxes.last();
    EXPECT_TRUE(tarlon::test::filesBelow(program.dir.path()) == before);
    keepScreenshot(*app.mainFrame(), "status-bound-failed-save.png");

    // The table closes without a question (its rows are in the block);
    // the program asks.
    QPointer<QWidget> shown = table;
    program.boxes.texts.clear();
    ASSERT_TRUE(tarlon::test::clickCloseButton(subWindowOf(table)));
    ASSERT_TRUE(tarlon::test::waitUntil([&] { return shown.isNull(); }));
    EXPECT_TRUE(program.boxes.texts.empty()) << program.boxes.last();
    program.boxes.reply = framework::answer::kCancel;
    ASSERT_TRUE(tarlon::test::clickCloseButton(subWindowOf(directory)));
    EXPECT_EQ(program.boxes.texts,
        std::vector<std::string> { platform::FormatString1(platform::LoadResString(5547), program.path.string()) });
    EXPECT_TRUE(directory->isVisible());
}

// A new program saved onto a full disk had taken the name chosen for it (its
// window's title, the recent programs), and the next save wrote there
// without a choice. Now it stays new: its title stays, and the next File,
// Save asks for its target again.
TEST(SaveFailureWindow, ANewProgramSavedOntoAFullDiskStaysNew)
{
    StartedProgram program;
    ASSERT_TRUE(program.started);
    shell::CTarlonApp& app = *program.app;
    tarlon::test::Person person(*app.mainFrame());
    ASSERT_TRUE(person.choose({ "Datei", "Neu" })) << person.missing.toStdString();
    auto* directory = findView<directory::DirectoryView>(*app.workspace());
    ASSERT_NE(directory, nullptr);
    const QString title = subWindowOf(directory)->windowTitle();
    const shell::RecentFileLists recent = *shell::settingsHost()->recentFiles();
    const std::filesystem::path chosen = program.dir / "NEUANLST.S5D";
    auto saveWithChoice = [&] {
        tarlon::test::DialogClicker choices({ [](QWidget& sources) {
                                                  return tarlon::test::clickButton(
                                                      sources.findChild<QAbstractButton*>(QStringLiteral("15450")));
                                              },
            [&](QWidget& files) {
                // The path typed into the name box of the save dialog.
                auto* name = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (!name)
                    return false;
                QTest::keyClicks(name, QString::fromStdString(chosen.string()));
                QTest::keyClick(name, Qt::Key_Return);
                return true;
            } });
        ASSERT_TRUE(person.choose({ "Datei", "Speichern" })) << person.missing.toStdString();
        EXPECT_TRUE(tarlon::test::waitUntil([&] { return choices.done(); }));
    };
    program.boxes.texts.clear();
    {
        tarlon::test::FileSizeLimit full(16);
        saveWithChoice();
    }
    ASSERT_FALSE(program.boxes.texts.empty());
    EXPECT_NE(program.boxes.last().find(std::strerror(EFBIG)), std::string::npos) << program.boxes.last();
    EXPECT_FALSE(std::filesystem::exists(chosen));
    EXPECT_EQ(subWindowOf(directory)->windowTitle().toStdString(), title.toStdString());
    EXPECT_TRUE(*shell::settingsHost()->recentFiles() == recent);
    keepScreenshot(*app.mainFrame(), "new-program-failed-save.png");

    saveWithChoice();
    EXPECT_TRUE(std::filesystem::exists(chosen));
    EXPECT_NE(subWindowOf(directory)->windowTitle().toStdString(), title.toStdString());
}
