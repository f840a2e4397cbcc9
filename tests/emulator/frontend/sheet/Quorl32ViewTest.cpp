// The status sheet's window offscreen: cells edited in place with the mouse
// and keys, the Insert and Delete keys, the messages of a wrong entry, and
// a look at the window with the PLC's values.

#include "emulator/frontend/sheet/Quorl32View.h"
#include "emulator/frontend/sheet/StatusSheetModel.h"

#include "../core/QuorlTestEngine.h"
#include "emulator/frontend/core/SheetTexts.h"
#include "framework/MessageBoxes.h"
#include "platform/ResourceStrings.h"
#include "support/QtTestApp.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>

namespace tarlon::quorl::test {
namespace {

// Drives the sheet's window with real mouse and key events and compares its cells with the
// document and the emulated PLC. This host replaces the dialog for a new sheet with a fixed choice
// and passes messages on to the framework, where a test can catch them. The fixture links the
// document to the engine, makes a sheet of flag bytes and shows a view on it. Typed entries go
// through the cell's edit field, or straight to the document with EndCellEdit. Values set directly
// in the PLC appear after OnRefresh.
class ChoiceHost : public Quorl32DocHost
{
public:
    std::optional<NewSheetChoice> askNewSheet() override { return choice; }
    void showMessage(uint32_t id) override { framework::ShowMessageId(id); }
    NewSheetChoice choice;
};

class Quorl32ViewTest : public QuorlEngineTest
{
protected:
    void SetUp() override
    {
        tarlon::test::qtApp();
        QuorlEngineTest::SetUp();
        q().QuorlSetStatus(h, 2);
        // Only the flags are ticked, so in each test rows 0 to 31 start as MB 0 to MB 31.
        host.choice.ticked[NewSheetChoice::Flags] = true;
        doc.setHost(&host);
        doc.setEngine(link());
        // The host must be set by now, because the document asks it which areas the new sheet
        // gets.
        ASSERT_TRUE(doc.OnNewDocument());
        view = std::make_unique<CQuorl32View>(&doc);
        view->resize(900, 420);
        view->OnInitialUpdate();
        view->show();
        // Mouse positions are taken from the cells' rectangles, so the window has to be up and
        // laid out first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override
    {
        // The view works on the document and goes before the engine behind it is taken down.
        view.reset();
        QuorlEngineTest::TearDown();
    }

    CListEditView& list() { return *view->list(); }
    // Column 0 is the operand, 1 to 3 are KF, KH and KM, 4 is the comment and 5 is blank.
    QString cell(int row, int column) { return view->model()->cellText(row, column); }
    QPoint centreOf(int row, int column) { return list().visualRect(list().model()->index(row, column)).center(); }
    // A double click as the window system delivers it: press, release,
    // then the double click and its release.
    void doubleClick(int row, int column)
    {
        QWidget* viewport = list().viewport();
        const QPoint at = centreOf(row, column);
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        const QPointF global = viewport->mapToGlobal(QPointF(at));
        QMouseEvent press(QEvent::MouseButtonDblClick, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, {});
        // sendEvent delivers at once, so the double click has been handled before the release
        // follows.
        QApplication::sendEvent(viewport, &press);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, at);
    }
    // Null while no cell is being edited, so tests check it before they type.
    QLineEdit* editor() { return list().cellEditor(); }
    // Return ends the edit once the events queued by it are handled.
    void pressReturn()
    {
        QTest::keyClick(editor(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    ChoiceHost host;
    CQuorl32Doc doc;
    std::unique_ptr<CQuorl32View> view;
};

TEST_F(Quorl32ViewTest, aDoubleClickEditsTheCellUnderTheMouse)
{
    q().QuorlWrB(h, 'M', 0, 0x12);
    // The byte was written behind the sheet's back and shows only after a refresh: 0x12 as 12 in
    // KH and 00010010 in KM.
    ASSERT_TRUE(doc.OnRefresh());
    EXPECT_EQ(cell(0, 0), QStringLiteral("MB 0"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("12"));
    EXPECT_EQ(cell(0, 3), QStringLiteral("00010010"));

    doubleClick(0, 2);
    ASSERT_TRUE(editor());
    // Four hexadecimal digits are a full word.
    EXPECT_EQ(editor()->maxLength(), 4);
    EXPECT_EQ(editor()->text(), QStringLiteral("12"));
    EXPECT_TRUE(list().visualRect(list().model()->index(0, 2)).contains(editor()->geometry().center()));
    QTest::keyClicks(editor(), QStringLiteral("ff"));
    pressReturn();
    EXPECT_FALSE(editor());

    uint8_t byte = 0;
    ASSERT_EQ(q().QuorlRdB(h, 'M', 0, &byte), 1);
    EXPECT_EQ(byte, 0xFF);
    // The entry reaches all value columns of the row, as they show the same number: FF is 255.
    EXPECT_EQ(cell(0, 2), QStringLiteral("FF"));
    EXPECT_EQ(cell(0, 1), QStringLiteral("255"));

    // The blank last column edits nothing.
    doubleClick(0, 5);
    EXPECT_FALSE(editor());
}

TEST_F(Quorl32ViewTest, escapeAndRefusedOperandsLeaveTheSheet)
{
    doubleClick(1, 0);
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->maxLength(), 10);
    // Typing then replaces the old operand instead of adding to it.
    editor()->selectAll();
    QTest::keyClicks(editor(), QStringLiteral("MW 5"));
    QTest::keyClick(editor(), Qt::Key_Escape);
    EXPECT_FALSE(editor());
    EXPECT_EQ(cell(1, 0), QStringLiteral("MB 1"));
    // Opening a cell and leaving it with Escape does not count as a change; only the accepted
    // operand further down marks the document.
    EXPECT_FALSE(doc.IsModified());

    doubleClick(1, 0);
    ASSERT_TRUE(editor());
    editor()->selectAll();
    QTest::keyClicks(editor(), QStringLiteral("M10")); // a bit without '.'
    pressReturn();
    EXPECT_EQ(cell(1, 0), QStringLiteral("MB 1"));

    doubleClick(1, 0);
    ASSERT_TRUE(editor());
    editor()->selectAll();
    QTest::keyClicks(editor(), QStringLiteral("db 3 dw 7"));
    pressReturn();
    EXPECT_EQ(cell(1, 0), QStringLiteral("DB 3 DW 7"));
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(Quorl32ViewTest, aWrongCharacterInAValueIsTold)
{
    std::vector<std::string> shown;
    // The answerer takes the message instead of a box on the screen, which would wait for a user,
    // and keeps its text for the checks below.
    framework::ScopedMessageBoxAnswerer answerer([&](const framework::MessageBoxRequest& request) {
        shown.push_back(request.text);
        return 1;
    });
    doubleClick(2, 1);
    ASSERT_TRUE(editor());
    // Six characters are enough for the longest value, -32768.
    EXPECT_EQ(editor()->maxLength(), 6);
    editor()->selectAll();
    QTest::keyClicks(editor(), QStringLiteral("12a"));
    pressReturn();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], platform::LoadResString(text::BadCharacter));
    // The digits before the wrong character are not taken either: the value is still 0, not 12.
    EXPECT_EQ(cell(2, 1), QStringLiteral("0"));
}

TEST_F(Quorl32ViewTest, insertAndDeleteKeysOnTheSelectedRow)
{
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, centreOf(3, 0));
    ASSERT_EQ(list().currentIndex().row(), 3);
    // Insert opens an empty row at the selected one and moves the rest down, so MB 31 goes from
    // row 31 to 32.
    QTest::keyClick(&list(), Qt::Key_Insert);
    EXPECT_EQ(cell(3, 0), QString());
    EXPECT_EQ(cell(4, 0), QStringLiteral("MB 3"));
    EXPECT_EQ(cell(32, 0), QStringLiteral("MB 31"));

    QTest::keyClick(&list(), Qt::Key_Delete);
    EXPECT_EQ(cell(3, 0), QStringLiteral("MB 3"));
    // The insert added one row and the delete took one off, so 255 is also the count before both.
    // With 256 rows the insert would have changed nothing.
    EXPECT_EQ(doc.sheet().rowCount(), 255);

    // While a cell is edited the keys belong to the edit field.
    doubleClick(5, 4);
    ASSERT_TRUE(editor());
    QTest::keyClick(editor(), Qt::Key_Delete);
    QTest::keyClick(editor(), Qt::Key_Escape);
    // Had the list taken the Delete key, row 5 would now hold MB 6.
    EXPECT_EQ(cell(5, 0), QStringLiteral("MB 5"));
}

TEST_F(Quorl32ViewTest, columnsFollowTheirHeadersAndLongTextsEndInDots)
{
    EXPECT_EQ(list().model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Adresse "));
    EXPECT_GT(list().columnWidth(3), list().columnWidth(1)); // "KM" and 30 blanks, "KF" and 12
    EXPECT_GT(list().columnWidth(4), list().columnWidth(3));
    // The widest operand and value texts stay whole.
    const QString widest[] = { QStringLiteral("DB 255 DW 255"), QStringLiteral("-32768"), QStringLiteral("FFFF"),
        QStringLiteral("00000000 00000000") };
    for (int column = 0; column < 4; ++column)
        EXPECT_EQ(list().fittedText(widest[column], list().textWidth(column)), widest[column]);

    const QString comment = QStringLiteral("Drehzahl Sollwert 12");
    // The width is exactly that of the shortened text, so five letters and the dots just fit.
    const int narrow = list().fontMetrics().horizontalAdvance(QStringLiteral("Drehz..."));
    EXPECT_EQ(list().fittedText(comment, narrow), QStringLiteral("Drehz..."));
    // Even without room for it, the first letter stays in front of the dots.
    EXPECT_EQ(list().fittedText(comment, 1), QStringLiteral("D..."));
    EXPECT_EQ(list().fittedText(comment, 1000), comment);

    doubleClick(0, 4);
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->maxLength(), 20); // what the sheet keeps of a comment
    QTest::keyClick(editor(), Qt::Key_Escape);
}

TEST_F(Quorl32ViewTest, theSheetWithLiveValues)
{
    // Values the program would have set, and a few typed rows.
    q().QuorlWrB(h, 'M', 0, 0x81);
    q().QuorlWrB(h, 'M', 1, 0x7F);
    q().QuorlWrB(h, 'M', 5, 0x0A);
    ASSERT_TRUE(createDataBlock(1, 10, { 0x1234, 0x8000 }));
    // EndCellEdit takes the text without an edit field, so the field's limit of 10 characters does
    // not apply to the 13 of "DB 255 DW 255" below.
    doc.EndCellEdit(2, 0, "DB10DW1");
    doc.EndCellEdit(2, 4, "Sollwert Drehzahl");
    doc.EndCellEdit(3, 0, "T5");
    doc.EndCellEdit(4, 0, "M0.7");
    doc.EndCellEdit(6, 0, "DB 255 DW 255");
    doc.EndCellEdit(0, 4, "Betriebsarten");
    ASSERT_TRUE(doc.OnRefresh());
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, centreOf(5, 0));
    EXPECT_EQ(cell(2, 0), QStringLiteral("DB 10 DW 1"));
    // DW 1 is the second word of the block, 0x8000, so only the top bit is set.
    EXPECT_EQ(cell(2, 3), QStringLiteral("10000000 00000000"));
    // M 0.7 is the top bit of flag byte 0, which is set in 0x81.
    EXPECT_EQ(cell(4, 1), QStringLiteral("1"));

    const QImage shot = view->grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // The picture is written only if the variable names a folder; otherwise the test leaves no
    // file behind.
    if (const char* folder = std::getenv("QUORL_SCREENSHOT_DIR")) {
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(folder) + QStringLiteral("/status-sheet.png")));
    }
}

} // namespace
} // namespace tarlon::quorl::test
