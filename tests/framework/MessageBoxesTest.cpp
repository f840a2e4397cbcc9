/*
 * Checks the message box helpers and the two question dialogs, with and without real windows.
 * Where a ScopedMessageBoxAnswerer is set, it receives the MessageBoxRequest and returns a button
 * id in place of a box, so that text, style, captions and answer code can be compared. The other
 * tests open real Qt boxes, and a timer set beforehand clicks a button or sends Esc; it has to be
 * set first, because the call that opens a box returns only when the box is answered. MessagePack
 * supplies the texts and keeps its pack current as long as it lives.
 */
#include "framework/CommandIds.h"
#include "framework/MessageBoxes.h"
#include "framework/QuestionDlg.h"
#include "framework/YesNoCancelDlg.h"
#include "platform/ResourcePack.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tarlon::framework;
using tarlon::platform::ResourcePack;
using tarlon::platform::ScopedResourcePack;

namespace {

// A pack with the texts these tests show.
class MessagePack
{
public:
    MessagePack()
    {
        // Each line is an id, a tab and the text. String 101 holds %1 twice to show that both
        // places are filled, and 102 holds %d and %s to show that a number fills only the first.
        tarlon::test::writeFile(m_dir / "strings.txt",
            "100\tPLC stops?\n101\tFile %1 is missing (%1).\n102\tBlock %d of %s\n"
            "103\tKeep it?\n104\t&Keep\n105\t&Drop\n21500\t&Ja\n21501\t&Nein\n21502\tAbbrechen\n");
        // Here a line starts with the dialog's id and the control's id: "200 26" captions button
        // 26 of dialog 200.
        tarlon::test::writeFile(m_dir / "dialogs.txt", "200 26\tJa, alle\n200 2556\tJa\n200 27\tNein, alle\n200 7\tNein\n");
        // A fatal ASSERT cannot be used in a constructor, so a failed load is reported and the
        // constructor goes on.
        EXPECT_EQ(m_pack.loadFolder(m_dir.path()), ResourcePack::Status::Loaded) << m_pack.error();
        m_current.emplace(&m_pack);
    }

private:
    tarlon::test::TempDir m_dir;
    ResourcePack m_pack;
    // Optional, because the pack may become current only after it is loaded in the constructor's
    // body. Declared last, it is destroyed first, so the pack stops being current before it and
    // its folder go.
    std::optional<ScopedResourcePack> m_current;
};

// Clicks the child of the active modal window named by the id, once the
// window is up.
void clickLater(int id)
{
    // The zero timer fires in the event loop that the modal box runs, when the box is already
    // active. Buttons are found by object name, which is their id in decimal. A failed ASSERT
    // leaves only this lambda, not the test.
    QTimer::singleShot(0, [id] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        auto* button = modal->findChild<QPushButton*>(QString::number(id));
        ASSERT_NE(button, nullptr) << id;
        button->click();
    });
}

void pressEscLater()
{
    QTimer::singleShot(0, [] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Sent straight to the modal window, so it does not depend on which widget has the focus.
        QApplication::sendEvent(modal, &esc);
    });
}

} // namespace

// OK (1) and Yes (6) become 2, No (7) becomes 1 and anything else 0. Button 26 of the question
// dialog becomes 0 too, which is why that dialog's answers are used unmapped.
TEST(MessageBoxes, MapMsgBoxResult)
{
    const std::pair<int, int> table[] = { { 1, 2 }, { 6, 2 }, { 7, 1 }, { 2, 0 }, { 3, 0 }, { 4, 0 }, { 5, 0 },
        { 0, 0 }, { -1, 0 }, { 26, 0 } };
    for (const auto& [result, code] : table)
        EXPECT_EQ(MapMsgBoxResult(result), code) << result;
}

// Each helper: its buttons, its text, its help context and the answer codes
// of the buttons.
TEST(MessageBoxes, HelpersAskWithTheirButtonsAndMapTheAnswers)
{
    MessagePack pack;
    struct Case
    {
        const char* name;
        std::function<int()> ask;
        uint32_t style;
        std::string text;
        // The string's id when a pack string is shown as it stands, even a missing one; 0 when the
        // text is passed in or has a value filled in.
        int helpContext;
    };
    const Case cases[] = {
        { "ShowMessageId", [] { return ShowMessageId(100); }, style::kOk, "PLC stops?", 100 },
        { "ShowMessageText", [] { return ShowMessageText("Fertig"); }, style::kOk, "Fertig", 0 },
        { "ShowMessageIdStr", [] { return ShowMessageIdStr(101, "A.S5D"); }, style::kOk,
            "File A.S5D is missing (A.S5D).", 0 },
        { "ShowMessageIdNum", [] { return ShowMessageIdNum(102, 7); }, style::kOk, "Block 7 of %s", 0 },
        { "AskYesNoId", [] { return AskYesNoId(100); }, style::kYesNo, "PLC stops?", 100 },
        { "AskYesNoText", [] { return AskYesNoText("Ja?"); }, style::kYesNo, "Ja?", 0 },
        { "AskYesNoIdStr", [] { return AskYesNoIdStr(101, "B"); }, style::kYesNo, "File B is missing (B).", 0 },
        { "AskOkCancelId", [] { return AskOkCancelId(100); }, style::kOkCancel, "PLC stops?", 100 },
        { "AskOkCancelIdFlags", [] { return AskOkCancelIdFlags(100, style::kDefaultButton2); },
            style::kOkCancel | style::kDefaultButton2, "PLC stops?", 100 },
        { "AskOkCancelText", [] { return AskOkCancelText("OK?"); }, style::kOkCancel, "OK?", 0 },
        { "AskOkCancelIdStr", [] { return AskOkCancelIdStr(101, "C"); }, style::kOkCancel, "File C is missing (C).", 0 },
        { "AskOkCancelIdNum", [] { return AskOkCancelIdNum(102, -3); }, style::kOkCancel, "Block -3 of %s", 0 },
        { "AskYesNoCancelId", [] { return AskYesNoCancelId(100); }, style::kYesNoCancel, "PLC stops?", 100 },
        { "AskYesNoCancelText", [] { return AskYesNoCancelText("?"); }, style::kYesNoCancel, "?", 0 },
        { "AskYesNoCancelIdStr", [] { return AskYesNoCancelIdStr(101, "D"); }, style::kYesNoCancel,
            "File D is missing (D).", 0 },
        // A string the pack lacks is shown as the program's notice.
        { "missing id", [] { return ShowMessageId(999); }, style::kOk, "LoadString ID=999 fehlerhaft", 999 },
    };
    for (const Case& c : cases) {
        // Every answer is tried on every helper, even for a button its box does not have, as the
        // mapping does not depend on the style: kNo gives 1 from ShowMessageId too.
        for (int button : { answer::kOk, answer::kCancel, answer::kYes, answer::kNo, answer::kNone }) {
            // Fresh for each round, so a request left from the round before cannot satisfy the
            // checks.
            MessageBoxRequest asked;
            ScopedMessageBoxAnswerer answerer([&](const MessageBoxRequest& r) {
                asked = r;
                return button;
            });
            EXPECT_EQ(c.ask(), MapMsgBoxResult(button)) << c.name;
            EXPECT_EQ(asked.kind, MessageBoxRequest::Kind::MessageBox);
            EXPECT_EQ(asked.style, c.style) << c.name;
            EXPECT_EQ(asked.text, c.text) << c.name;
            EXPECT_EQ(asked.helpContext, c.helpContext) << c.name;
        }
    }
}

TEST(MessageBoxes, ThreeCaptionQuestionKeepsTheCancelCaption)
{
    MessagePack pack;
    MessageBoxRequest asked;
    ScopedMessageBoxAnswerer answerer([&](const MessageBoxRequest& r) {
        asked = r;
        return answer::kNo;
    });
    // The arguments are the string ids of the question and of the first two buttons. The third
    // caption is not the caller's: it comes from string 21502 of the pack. The answer is mapped as
    // for the other helpers, so kNo gives 1.
    EXPECT_EQ(AskYesNoCancel3Id(103, 104, 105), 1);
    EXPECT_EQ(asked.kind, MessageBoxRequest::Kind::YesNoCancel);
    EXPECT_EQ(asked.text, "Keep it?");
    EXPECT_EQ(asked.buttons, (std::vector<std::string> { "&Keep", "&Drop", "Abbrechen" }));
    EXPECT_EQ(AskYesNoCancel3Text("x", "A", "B"), 1);
    EXPECT_EQ(asked.buttons[2], "Abbrechen");
}

// The real boxes on the offscreen screen, answered by clicking.
TEST(MessageBoxes, RealBoxesAndDialogs)
{
    tarlon::test::qtApp();
    MessagePack pack;

    clickLater(answer::kNo);
    EXPECT_EQ(AskYesNoId(100), 1);
    clickLater(answer::kOk);
    EXPECT_EQ(ShowMessageId(100), 2);
    pressEscLater();
    EXPECT_EQ(AskYesNoCancelId(100), 0);
    clickLater(answer::kCancel);
    EXPECT_EQ(AskOkCancelId(100), 0);

    {
        CYesNoCancelDlg dialog;
        dialog.m_text = "Weiter suchen?";
        clickLater(answer::kYes);
        // The dialog returns the button's own id, where the Ask helpers would return 2 for Yes.
        EXPECT_EQ(dialog.DoModal(), answer::kYes);
        // The controls outlive the closed dialog and are named by their ids, so their texts can
        // still be read.
        EXPECT_EQ(dialog.findChild<QLabel*>("1850")->text(), "Weiter suchen?");
        EXPECT_EQ(dialog.findChild<QPushButton*>("2")->text(), "Abbrechen");
        pressEscLater();
        // The same dialog is opened again; Esc has to give kCancel and not the kYes of the first
        // round.
        EXPECT_EQ(dialog.DoModal(), answer::kCancel);
    }
    {
        CQuestionDlg dialog;
        dialog.m_text = "Baustein ersetzen?";
        clickLater(2556);
        EXPECT_EQ(dialog.DoModal(), 2556);
        EXPECT_EQ(dialog.findChild<QPushButton*>("26")->text(), "Ja, alle");
        pressEscLater();
        // None of the four buttons is a Cancel button, yet Esc still closes the dialog with
        // kCancel.
        EXPECT_EQ(dialog.DoModal(), answer::kCancel);
    }
}

// A plain message told a person something under a warning sign: a box
// with OK alone and no icon of its own shows the information sign; boxes
// that name their icon keep it.
TEST(MessageBoxes, IconByStyle)
{
    tarlon::test::qtApp();
    MessagePack pack;
    struct Row
    {
        uint32_t style;
        QMessageBox::Icon icon;
    };
    const Row rows[] = {
        { style::kOk, QMessageBox::Information },
        { style::kYesNo, QMessageBox::Question },
        { style::kYesNoCancel, QMessageBox::Question },
        { style::kOkCancel, QMessageBox::Warning },
        { style::kOk | style::kIconExclamation, QMessageBox::Warning },
        { style::kOk | style::kIconStop, QMessageBox::Critical },
        { style::kOkCancel | style::kIconInformation, QMessageBox::Information },
    };
    for (const Row& row : rows) {
        // No row expects NoIcon, so a timer that never reached the box fails the comparison.
        QMessageBox::Icon shown = QMessageBox::NoIcon;
        QTimer::singleShot(0, [&shown] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            shown = box->icon();
            // The icon has to be read while the box is up. Any button will do to close it, as the
            // answer is not looked at.
            box->buttons().at(0)->click();
        });
        showMessageBox("Text", row.style);
        EXPECT_EQ(shown, row.icon) << row.style;
    }
}

// placedTop only calculates, so no window is needed. The rectangles are left, top, right, bottom,
// and the last argument is the screen's height.
TEST(MessageBoxes, YesNoCancelDialogKeepsClearOfThePlace)
{
    const tarlon::RectL window { 100, 300, 400, 400 }; // 100 high
    // No place: stays centred.
    EXPECT_EQ(CYesNoCancelDlg::placedTop(window, {}, 768), 300);
    // Room below: its top goes 10 pixels under the place.
    EXPECT_EQ(CYesNoCancelDlg::placedTop(window, { 0, 320, 50, 340 }, 768), 350);
    // Near the bottom: its bottom goes 10 pixels above the place.
    EXPECT_EQ(CYesNoCancelDlg::placedTop(window, { 0, 650, 50, 700 }, 768), 540);
    // Ending exactly at the screen's height is not room: it goes above.
    EXPECT_EQ(CYesNoCancelDlg::placedTop(window, { 0, 600, 50, 658 }, 768), 490);
    // One pixel higher than the row above: 657 + 10 + 100 = 767 is below 768, so the window fits
    // under the place with its top at 667. With 658 the sum is 768, and the top becomes 600 - 10 -
    // 100 = 490.
    EXPECT_EQ(CYesNoCancelDlg::placedTop(window, { 0, 600, 50, 657 }, 768), 667);
}

TEST(MessageBoxes, QuestionDialogAnswersItsRawIds)
{
    tarlon::test::qtApp();
    MessagePack pack;
    MessageBoxRequest asked;
    ScopedMessageBoxAnswerer answerer([&](const MessageBoxRequest& r) {
        asked = r;
        // The id of "Nein, alle"; DoModal has to hand it back unchanged.
        return 27;
    });
    CQuestionDlg dialog;
    dialog.m_text = "Alle?";
    EXPECT_EQ(dialog.DoModal(), 27);
    EXPECT_EQ(asked.kind, MessageBoxRequest::Kind::Question);
    // The captions come from the lines for dialog 200 in dialogs.txt, here in the same order: 26,
    // 2556, 27, 7.
    EXPECT_EQ(asked.buttons, (std::vector<std::string> { "Ja, alle", "Ja", "Nein, alle", "Nein" }));
}
