// The footer editors as a user works them: keys typed into the fields, the
// page-number zone refused, Save on a new footer asking for its name, and
// the two pages of 132 columns keeping every edit across a switch.

#include "printing/FooterEditors.h"

#include "settings/ProfileSettings.h"
#include "settings/SettingsHost.h"
#include "stl/StlTestSupport.h"
#include "support/FileDialogAnswer.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"
#include "support/fakeplc/FakeAppContext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>

using namespace tarlon;
using namespace tarlon::lists;
using namespace tarlon::test;

namespace {

// Runs the steps, one per modal window as it comes up.
void whenModal(std::vector<std::function<void(QWidget*)>> steps)
{
    // The editors do not return while their window is open, so the steps are handed over
    // beforehand and a timer runs them from inside the window's own event loop.
    auto* timer = new QTimer;
    // The position and the last window are shared pointers because the timer's callback needs them
    // long after this function has returned.
    auto index = std::make_shared<size_t>(0);
    auto last = std::make_shared<QWidget*>(nullptr);
    QObject::connect(timer, &QTimer::timeout, [timer, index, last, steps] {
        QWidget* modal = QApplication::activeModalWidget();
        // The same window is met again every 5 ms while it stays open. Comparing it with the last
        // one gives each window a single step.
        if (!modal || modal == *last)
            return;
        if (*index >= steps.size()) {
            timer->deleteLater();
            return;
        }
        *last = modal;
        steps[(*index)++](modal);
    });
    timer->start(5);
}

// The object name of a field is its control number in decimal. The result is null if the dialog
// has no such field, which the 132-column test uses to tell the two pages apart.
CFooterLineEdit* editOf(QWidget* dialog, int control)
{
    return dialog->findChild<CFooterLineEdit*>(QString::number(control));
}

// Does nothing if the dialog has no button with this number.
void click(QWidget* dialog, int id)
{
    if (auto* button = dialog->findChild<QAbstractButton*>(QString::number(id)))
        button->click();
}

// Gives each test a settings host, fresh global settings and an empty directory. TearDown
// withdraws the host because it is a member, and the global pointer would otherwise outlast it.
struct EditorFixture : testing::Test
{
    stl::test::S5Engine engine;
    FakeAppContext app;
    shell::BasicSettingsHost host;
    TempDir dir;

    void SetUp() override
    {
        // Qt needs its application object before the first widget is made.
        qtApp();
        shell::setSettingsHost(&host);
        shell::theSettings = shell::ProfileSettings();
        shell::theSettings.conformingFileNames = 1;
    }
    void TearDown() override { shell::setSettingsHost(nullptr); }
};

} // namespace

TEST_F(EditorFixture, ANewFooterIsTypedInAndSavedUnderItsProjectName)
{
    // Its name typed into Qt's save dialog, under the pack's type.
    FileDialogSeen seen;
    DialogClicker files({}, answerFileDialog(dir / "abc.ini", FileDialogWay::TypeName, &seen));
    // Sets up the shared footer that Edit80 then shows. The answers for the file dialog and for
    // the editor must both be in place before Edit80 is called.
    NewFooter(80);
    whenModal({ [&](QWidget* dialog) {
        CFooterLineEdit* first = editOf(dialog, 1020);
        ASSERT_NE(first, nullptr);
        first->setFocus();
        QTest::keyClicks(first, "ACME");
        CFooterLineEdit* last = editOf(dialog, 1023);
        last->setFocus();
        QTest::keyClick(last, Qt::Key_Down);
        QTest::keyClick(last, Qt::Key_Down);
        // Two rows down and 36 columns to the right put the cursor into the page-number zone,
        // where the typed 9 must have no effect.
        for (int i = 0; i < 36; ++i)
            QTest::keyClick(last, Qt::Key_Right);
        QTest::keyClicks(last, "9");
        EXPECT_TRUE(last->toPlainText().endsWith(QStringLiteral("0000"))) << "the page-number zone stays";
        dialog->grab().save(QStringLiteral("footer-editor-80.png"));
        click(dialog, footer_cmd::kSave80);
        click(dialog, 2);
    } });
    Edit80(nullptr);
    EXPECT_TRUE(seen.accepted);
    // value(0) gives an empty string for an empty list, so a dialog that never came up fails the
    // check instead of crashing it.
    EXPECT_EQ(seen.types.value(0), QStringLiteral("Schriftfußdateien (*.ini)"));
    const std::string saved = readFile(dir / "ABC@@@F1.INI");
    // The file is 8 rows of 80 characters without line ends, so a position is row * 80 + column.
    // ACME at 81 is row 1, column 1, just inside the frame.
    ASSERT_EQ(saved.size(), 640u);
    EXPECT_EQ(saved.substr(81, 4), "ACME");
    // The zone that the editor shows as 0000 is four blanks in the file.
    EXPECT_EQ(saved.substr(6 * 80 + 75, 4), "    ");
    // The typed name abc.ini has become upper case, been filled up with @ to six characters and
    // been given F1.
    EXPECT_EQ(editingFooter().fileName, (dir / "ABC@@@F1.INI").string());
}

TEST_F(EditorFixture, ThePagesOf132ColumnsKeepTheirEditsAndCancelWritesNothing)
{
    NewFooter(132);
    QString kept;
    // Each page is a modal window of its own, so going right and back again takes three steps.
    whenModal({
        [&](QWidget* left) {
            CFooterLineEdit* edit = editOf(left, 1004);
            ASSERT_NE(edit, nullptr);
            edit->setFocus();
            QTest::keyClicks(edit, "NORD");
            click(left, footer_cmd::kToRight);
        },
        [&](QWidget* right) {
            ASSERT_NE(editOf(right, 1009), nullptr);
            EXPECT_EQ(editOf(right, 1004), nullptr);
            right->grab().save(QStringLiteral("footer-editor-132.png"));
            click(right, footer_cmd::kToLeft);
        },
        [&](QWidget* left) {
            // The text is copied out here because the field must not be used after its window has
            // closed.
            kept = editOf(left, 1004)->toPlainText();
            click(left, 2);
        },
    });
    Edit132(nullptr);
    EXPECT_TRUE(kept.startsWith(QStringLiteral("NORD")));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

// A footer saved onto a full disk: the message names the file and the
// cause, the file stays as it was, and the editor stays open with the
// edit, which a save with room writes.
TEST_F(EditorFixture, AFailedSaveNamesItsCauseAndKeepsTheEditorWithTheEdit)
{
    const std::filesystem::path file = dir / "ANLAGEF1.INI";
    NewFooter(80);
    ASSERT_EQ(CPrintFooter::Save(file.string(), editingFooter().text.data(), 80, false, false), 1);
    const std::string before = readFile(file);
    // Opening the file ties the footer to its name, so Save writes there and no file dialog has to
    // be answered.
    ASSERT_EQ(OpenFooterFile(file.string(), false, {}), 1);
    whenModal({ [&](QWidget* dialog) {
        CFooterLineEdit* first = editOf(dialog, 1020);
        first->setFocus();
        QTest::keyClicks(first, "ACME");
        {
            // The limit of 16 bytes is far below the 640 of a footer, so the write fails with
            // EFBIG. The braces lift the limit before the file is read back and saved again.
            FileSizeLimit full(16);
            click(dialog, footer_cmd::kSave80);
        }
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(first->toPlainText().startsWith(QStringLiteral("ACME")));
        EXPECT_TRUE(readFile(file) == before) << "the file as it was";
        click(dialog, footer_cmd::kSave80);
        click(dialog, 2);
    } });
    Edit80(nullptr);
    // A single message means that the second save reported nothing.
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0].id, uint32_t(footer_msg::kCannotWrite));
    EXPECT_NE(app.messages[0].text.find(file.string() + ": " + std::strerror(EFBIG)), std::string::npos)
        << app.messages[0].text;
    // Nothing was typed between the two saves, so ACME in the file proves that the editor had kept
    // the edit.
    EXPECT_EQ(readFile(file).substr(81, 4), "ACME");
}
