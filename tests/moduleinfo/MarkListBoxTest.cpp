// The marking list box and the read-only check box of the information
// dialogs, used with the mouse and the keys: lines marked one at a time,
// the space bar ignored, the caret moved by the arrows; the check box kept
// as its value says while Tab still moves onto it and off it; the edit
// field of dialog 175, typed into as every dialog field is.

#include "moduleinfo/dialogs/MarkListBox.h"
#include "moduleinfo/dialogs/ModuleInfoWindows.h"
#include "moduleinfo/dialogs/ReadOnlyCheck.h"
#include "moduleinfo/ModuleDialogs.h"
#include "settings/ProfileSettings.h"
#include "settings/widgets/OverwriteEdit.h"

#include "support/QtTestApp.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cstring>

namespace tarlon::moduleinfo::test {
namespace {

// The application comes before the first window.
struct WithApplication
{
    WithApplication() { tarlon::test::qtApp(); }
};

struct Shown : WithApplication
{
    QDialog dialog;
    QLineEdit* before = new QLineEdit(&dialog);
    MarkListBox* list = new MarkListBox(&dialog);
    ReadOnlyCheck* check = new ReadOnlyCheck(QStringLiteral("BS 5 bit 3"), &dialog);
    QLineEdit* after = new QLineEdit(&dialog);

    Shown()
    {
        auto* layout = new QVBoxLayout(&dialog);
        for (QWidget* w : std::initializer_list<QWidget*> { before, list, check, after })
            layout->addWidget(w);
        for (const char* line : { "OB 1", "PB 2", "FB 10", "DB 10" })
            list->addItem(QString::fromLatin1(line));
        dialog.show();
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    }
    void click(int row)
    {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    }
};

TEST(MarkListBox, ClicksMarkLinesOneAtATimeAndTheKeysMarkNothing)
{
    Shown s;
    s.click(1);
    s.click(3);
    EXPECT_EQ(s.list->markedRows(), (std::vector<int> { 1, 3 }));
    s.click(1); // flipped back, line 3 stays
    EXPECT_EQ(s.list->markedRows(), std::vector<int> { 3 });
    s.click(0);
    EXPECT_EQ(s.list->markedRows(), (std::vector<int> { 0, 3 }));

    s.list->setFocus();
    s.list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
    QTest::keyClick(s.list, Qt::Key_Down);
    QTest::keyClick(s.list, Qt::Key_Down);
    EXPECT_EQ(s.list->currentRow(), 2);
    QTest::keyClick(s.list, Qt::Key_Space);
    EXPECT_EQ(s.list->markedRows(), (std::vector<int> { 0, 3 }));
}

TEST(ReadOnlyCheck, KeepsItsValueAndTabPassesOverIt)
{
    Shown s;
    for (const int value : { 0, 1, 2, 7 }) {
        s.check->setCheckValue(value);
        const Qt::CheckState shown = s.check->checkState();
        EXPECT_EQ(shown, CheckStateOf(value)) << value;
        QTest::mouseClick(s.check, Qt::LeftButton);
        QTest::mouseDClick(s.check, Qt::LeftButton);
        s.check->setFocus();
        QTest::keyClick(s.check, Qt::Key_Space);
        EXPECT_EQ(s.check->checkState(), shown) << value;
    }
    EXPECT_EQ(CheckStateOf(7), Qt::Unchecked);
    EXPECT_TRUE(s.check->isEnabled());
    s.list->setFocus();
    QTest::keyClick(s.list, Qt::Key_Tab);
    EXPECT_TRUE(s.check->hasFocus());
    QTest::keyClick(s.check, Qt::Key_Tab);
    EXPECT_TRUE(s.after->hasFocus());
}

// Dialog 175 shows BS 75..78 in the dialogs' edit field only while BS 7
// bit 10 is set; the field takes the keys as every dialog field does (here
// in overwrite mode), and nothing typed there goes anywhere.
TEST(Ex36StatusWords, TheHexFieldIsTheDialogsEditFieldShownOnlyWithItsBit)
{
    WithApplication app;
    const auto bytes = [](size_t size, std::initializer_list<std::pair<size_t, uint16_t>> words) {
        std::vector<uint8_t> b(size, 0);
        for (auto [at, w] : words)
            std::memcpy(b.data() + at, &w, 2);
        return b;
    };
    std::vector<std::vector<uint8_t>> blocks { bytes(16, { { 10, 0x0400 } }), bytes(10, {}),
        bytes(10, { { 0, 0x0001 }, { 2, 0x00AB }, { 4, 0x1234 }, { 6, 0xFFFF } }) };
    const int inputMode = shell::theSettings.inputMode;
    shell::theSettings.inputMode = 0;
    {
        ModuleInfoDialog dialog(StatusWordsDialog(StackFamily::Ex36, blocks));
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        auto* field = qobject_cast<shell::COverwriteEdit*>(dialog.findChild<QLineEdit*>(QStringLiteral("2095")));
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(field->isVisible());
        EXPECT_FALSE(field->isReadOnly());
        EXPECT_EQ(field->text(), QStringLiteral("0001 00AB 1234 FFFF"));
        dialog.grab().save(QDir::temp().filePath(QStringLiteral("moduleinfo-175.png")));
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(2, field->height() / 2));
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClicks(field, QStringLiteral("9"));
        EXPECT_EQ(field->text(), QStringLiteral("9001 00AB 1234 FFFF")) << "overwrite mode";
    }
    blocks[0] = bytes(16, {});
    ModuleInfoDialog dialog(StatusWordsDialog(StackFamily::Ex36, blocks));
    dialog.show();
    auto* hidden = dialog.findChild<QLineEdit*>(QStringLiteral("2095"));
    ASSERT_NE(hidden, nullptr);
    EXPECT_FALSE(hidden->isVisible());
    EXPECT_EQ(hidden->text(), QString());
    shell::theSettings.inputMode = inputMode;
}

} // namespace
} // namespace tarlon::moduleinfo::test
