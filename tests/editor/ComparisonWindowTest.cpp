// A program compared with another as a person compares it: the block's row
// chosen in the directory, Block, Compare with, Program file, the file
// chosen, the detail of the block opened from the result window.
//
// These broke: a statement put into the other program's block marked every
// later row of the detail as different (the rows were paired by their
// place), and the status line kept the listing's progress bar at about
// 80 % once the detail had come up.

#include "EditorFixture.h"
#include "EditorWindowFixture.h"

#include "directory/DirectoryView.h"
#include "framework/FileDialogs.h"
#include "lists/compare/dialogs/CompareWindows.h"
#include "shell/frame/ProgressPane.h"
#include "support/DialogClicker.h"

#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::editor;
using namespace tarlon::editor::test;

namespace {

// U E 0.0, U E 0.1, = A 4.0, U E 0.2, = A 4.1, BE; the other program has
// O E 0.5 after the first statement.
const std::vector<uint8_t> kSource { 0xC0, 0x00, 0xC1, 0x00, 0xD8, 0x84, 0xC2, 0x00, 0xD9, 0x84, 0x65, 0x00 };
const std::vector<uint8_t> kWithInsertion { 0xC0, 0x00, 0xCD, 0x00, 0xC1, 0x00, 0xD8, 0x84, 0xC2, 0x00, 0xD9, 0x84,
    0x65, 0x00 };

void writePb1(const std::filesystem::path& path, const std::vector<uint8_t>& code)
{
    ProgramFile program;
    program.SetPath(path.string());
    putCode(program, keyOf(4, 1), code);
    ASSERT_EQ(program.Save(), 1);
}

QDialog* resultWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == QStringLiteral("compareResult"))
            return d;
    return nullptr;
}

} // namespace

TEST(ComparisonWindow, AStatementPutInMarksOnlyItselfAndTheProgressEnds)
{
    StartedProgram started("ANLAGE.S5D", [](const std::filesystem::path& at) { writePb1(at, kSource); });
    ASSERT_TRUE(started.started);
    const std::filesystem::path other = started.dir / "ZIEL.S5D";
    writePb1(other, kWithInsertion);
    shell::CTarlonApp& app = *started.app;
    shell::CMainFrame& frame = *app.mainFrame();
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    ASSERT_NE(app.OpenDocumentFile(started.path.string()), nullptr);
    auto* directory = findView<directory::DirectoryView>(*app.workspace());
    ASSERT_NE(directory, nullptr);
    const int row = tarlon::test::Person::rowShowing(directory->table(), 1, QStringLiteral("PB   001"));
    ASSERT_GE(row, 0);
    ASSERT_TRUE(tarlon::test::Person::clickCell(directory->table(), directory->model().index(row, 1)));

    framework::ScopedFileDialogAnswerer files([&](const framework::FileDialogRequest&) { return other.string(); });
    tarlon::test::Person person(frame);
    ASSERT_TRUE(person.choose({ "Baustein", "Vergleichen mit", "Programmdatei..." }))
        << person.missing.toStdString() << started.boxes.last();
    ASSERT_TRUE(tarlon::test::waitUntil([] { return resultWindow() != nullptr; })) << started.boxes.last();
    QDialog* result = resultWindow();
    auto* detailButton = result->findChild<QPushButton*>(QString::number(compare::control::kOpenDetail));
    ASSERT_NE(detailButton, nullptr);

    QStringList shown;
    std::vector<bool> marks;
    tarlon::test::DialogClicker clicker({ [&](QWidget& modal) {
        auto* detail = qobject_cast<compare::CompareDetailDialog*>(&modal);
        if (!detail)
            return false;
        QListWidget& list = detail->list();
        for (int i = 0; i < list.count(); ++i) {
            shown << list.item(i)->text();
            marks.push_back(list.item(i)->data(Qt::UserRole).toBool());
        }
        keepScreenshot(modal, "compare-detail-insertion.png");
        // The listings' progress has ended while the detail is up.
        EXPECT_FALSE(frame.progressPane()->barShown());
        return tarlon::test::clickButton(modal.findChild<QAbstractButton*>(QStringLiteral("1")));
    } });
    tarlon::test::clickButton(detailButton);
    ASSERT_TRUE(clicker.done());
    EXPECT_FALSE(frame.progressPane()->barShown());

    // The inserted statement stands alone and marked; every row after it
    // pairs equal lines again, unmarked.
    qsizetype inserted = -1;
    for (qsizetype i = 0; i < shown.size() && inserted < 0; ++i)
        if (shown[i].mid(1, 39).simplified().isEmpty() && shown[i].mid(40).simplified() == QStringLiteral(":O E 0.5"))
            inserted = i;
    ASSERT_GE(inserted, 0) << shown.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(marks[size_t(inserted)]);
    ASSERT_GT(shown.size(), inserted + 4);
    for (qsizetype i = inserted + 1; i < shown.size(); ++i) {
        EXPECT_FALSE(marks[size_t(i)]) << shown[i].toStdString();
        const QString left = shown[i].mid(1, 39).simplified();
        EXPECT_EQ(left, shown[i].mid(40).simplified()) << shown[i].toStdString();
    }
    result->close();
    app.ExitInstance();
    started.started = false;
}
