// The dialogs of the directory's parameter commands, filled and read as a
// user does.

#include "directory/DirectoryDialogs.h"
#include "directory/core/BlockSearch.h"
#include "framework/FindReplaceDlg.h"

#include "support/QtTestApp.h"

#include "core/ProgramFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

using namespace tarlon;
using namespace tarlon::directory;
using namespace tarlon::test;

namespace {

// Finds the button by object name, "1", anywhere below the dialog. findChild gives null when no
// such child exists, so a test should assert on it before clicking.
QPushButton* okButton(QDialog& dialog)
{
    return dialog.findChild<QPushButton*>(QStringLiteral("1"));
}

} // namespace

// The DX 0 fields were labelled "Gruppe 02, Wort 1000" and a selection the
// block's word stands for no number of greyed OK out without a word: each
// field says what it writes, and the refused selection says why and what
// it takes; OK keeps the dialog open until it is chosen.
TEST(DirectoryDialogs, Dx0FieldsSayWhatTheySetAndARefusedSelectionSaysWhy)
{
    qtApp();
    GermanPack pack;
    // The fields are keyed by control number: the 2544 overwritten next is the same number that
    // dialog.control() takes further down.
    Dx0Fields fields = Dx0Defaults(Dx0Dialog::First);
    fields[2544] = 0; // read from 0x1206: no number the dialog takes
    Dx0ParameterDialog dialog(Dx0Dialog::First, fields);
    dialog.show();
    ASSERT_TRUE(okButton(dialog));
    // Only the start of the message is compared. The list jumps from 4 to 10 because 5 to 9 have
    // no word, which the findText check below confirms for 5.
    EXPECT_TRUE(dialog.refusal()->text().startsWith(QStringLiteral("Gruppe 06: Auswahl 1, 2, 3, 4, 10,")))
        << dialog.refusal()->text().toStdString();
    QTest::mouseClick(okButton(dialog), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    auto* selection = qobject_cast<QComboBox*>(dialog.control(2544));
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->findText(QStringLiteral("5")), -1); // no word for 5 to 9
    // findText gives -1 for a missing entry, which would clear the selection instead of choosing
    // 12. The empty refusal and the 12 read back at the end both depend on the entry being there.
    selection->setCurrentIndex(selection->findText(QStringLiteral("12")));
    EXPECT_TRUE(dialog.refusal()->text().isEmpty());

    auto* check = qobject_cast<QCheckBox*>(dialog.control(2635));
    ASSERT_TRUE(check);
    EXPECT_EQ(check->text(), QStringLiteral("Gruppe 02: angekreuzt Wort 6001, sonst 0000"));
    // Checked stands for the lower word here, 4000, and unchecked for 4001, so a label cannot be
    // derived from the rule that checked means the larger word.
    EXPECT_EQ(qobject_cast<QCheckBox*>(dialog.control(2631))->text(),
        QStringLiteral("Gruppe 04: angekreuzt Wort 4000, sonst 4001"));
    // A QCheckBox reacts only on its indicator and label, not across its whole width. The point 4
    // pixels from the left at half height hits the indicator however wide the layout makes the
    // box.
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(4, check->height() / 2));
    auto* cycle = qobject_cast<QSpinBox*>(dialog.control(2545));
    ASSERT_TRUE(cycle);
    cycle->selectAll();
    // selectAll lets the typed digits replace the old value. Only the upper bound is checked
    // afterwards, so the test does not depend on which number the spin box settles on after the
    // digit that goes too far.
    QTest::keyClicks(cycle, QStringLiteral("700")); // beyond 600
    const Dx0Fields edited = dialog.fields();
    EXPECT_EQ(edited.at(2635), 1);
    EXPECT_EQ(edited.at(2544), 12);
    EXPECT_LE(edited.at(2545), 600);
    // The dialog must hand back as many fields as it was given, so that reading it neither drops
    // an entry nor adds one.
    EXPECT_EQ(edited.size(), Dx0Defaults(Dx0Dialog::First).size());
    QTest::mouseClick(okButton(dialog), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // The three states of the second dialog's check 2628.
    Dx0Fields second = Dx0Defaults(Dx0Dialog::Second);
    // Field value 2 is the half-checked state, word 1002. Qt numbers its states differently,
    // PartiallyChecked being 1 and Checked 2, so a plain cast between field and check state would
    // swap the two.
    second[2628] = 2;
    Dx0ParameterDialog other(Dx0Dialog::Second, second);
    auto* three = qobject_cast<QCheckBox*>(other.control(2628));
    ASSERT_TRUE(three);
    EXPECT_EQ(three->checkState(), Qt::PartiallyChecked);
    EXPECT_EQ(three->text(), QStringLiteral("Gruppe 02: angekreuzt Wort 1001, halb angekreuzt 1002, sonst 1000"));
    EXPECT_EQ(other.fields().at(2628), 2);
}

// A DB 1 list with a value above 255 greyed OK out without a word: the
// dialog names the list, the value and what a list takes, and OK keeps it
// open until the list is mended.
TEST(DirectoryDialogs, Db1ListsAreTypedAsBytesAndARefusedListSaysWhy)
{
    qtApp();
    GermanPack pack;
    Db1Parameters parameters;
    // Only the first slot is filled, and the edit then shows just "9": the unused slots behind it
    // must not appear in the text.
    parameters.lists[size_t(Db1List::CE00)][0] = 9;
    Db1Dialog dialog(parameters);
    dialog.show();
    EXPECT_EQ(dialog.listEdit(Db1List::CE00)->text(), QStringLiteral("9"));
    QLineEdit* de = dialog.listEdit(Db1List::DE00);
    // The text stays acceptable up to "1 2 30"; only the last 0 turns the third number into 300
    // and brings the refusal.
    QTest::keyClicks(de, QStringLiteral("1 2 300"));
    EXPECT_EQ(dialog.refusal()->text(),
        QStringLiteral("Liste DE00: 300 ist größer als 255. Eine Liste nimmt bis zu 64 Byteadressen von 0 bis 255, "
                       "durch Leerzeichen getrennt."));
    QTest::mouseClick(okButton(dialog), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    // The first Backspace leaves "1 2 30", already within 255; the second makes the third number
    // the 3 that is expected in slot 2 below.
    QTest::keyClick(de, Qt::Key_Backspace);
    QTest::keyClick(de, Qt::Key_Backspace);
    EXPECT_TRUE(dialog.refusal()->text().isEmpty()); // "1 2 3"
    const std::optional<Db1Parameters> typed = dialog.parameters();
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->lists[size_t(Db1List::DE00)][2], 3);
    // Three numbers fill slots 0 to 2, so slot 3 must hold kNoEntry, which is how a list shorter
    // than 64 shows where it ends.
    EXPECT_EQ(typed->lists[size_t(Db1List::DE00)][3], kNoEntry);
    EXPECT_EQ(typed->lists[size_t(Db1List::CE00)][0], 9);
    EXPECT_EQ(typed->bb, 256);
    QTest::mouseClick(okButton(dialog), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The two dialogs with a refused entry in each language, as pictures.
TEST(DirectoryDialogs, ParameterDialogsInEachLanguage)
{
    qtApp();
    for (const char* language : { "ger", "eng", "fra" }) {
        // Gives "tarlonger.dll" in the first round. The pack is declared before the dialogs, so it
        // is destroyed after them and its language is there for as long as they exist.
        LanguagePack pack((std::string("tarlon") + language + ".dll").c_str());
        // The braces matter: with parentheses around Db1Parameters() this line would declare a
        // function instead of a dialog.
        Db1Dialog db1 { Db1Parameters() };
        db1.show();
        QTest::keyClicks(db1.listEdit(Db1List::DA00), QStringLiteral("4 5 x6"));
        EXPECT_FALSE(db1.refusal()->text().isEmpty()) << language;
        // The sentence around it differs by language, so only the refused word itself is looked
        // for.
        EXPECT_TRUE(db1.refusal()->text().contains(QStringLiteral("x6"))) << language;
        Dx0Fields fields = Dx0Defaults(Dx0Dialog::First);
        fields[2544] = 0;
        Dx0ParameterDialog dx0(Dx0Dialog::First, fields);
        dx0.show();
        EXPECT_FALSE(dx0.refusal()->text().isEmpty()) << language;
        // Left at its defaults, this dialog is here for the picture of its labels; no refusal is
        // expected or checked.
        Dx0ParameterDialog second(Dx0Dialog::Second, Dx0Defaults(Dx0Dialog::Second));
        second.show();
        // The first element spells out the pair type, with QDialog* as the common base, because
        // the type cannot be deduced from the bare braces of the other two.
        for (auto [dialog, name] : { std::pair<QDialog*, const char*> { &db1, "db1" }, { &dx0, "dx0" }, { &second, "dx0-second" } }) {
            // One picture for each dialog and language, such as "db1-dialog-ger.png". Saving does
            // not create folders, so the shots folder must exist beforehand or the check fails.
            const std::string shot = std::string(TARLON_DIRECTORY_SHOTS "/") + name + "-dialog-" + language + ".png";
            EXPECT_TRUE(dialog->grab().save(QString::fromStdString(shot)));
        }
    }
}

// Sets one flag out of eighteen and expects the mark with the same index to be checked, then
// clicks another mark to prove that the viewer does not let it change.
TEST(DirectoryDialogs, Db254ViewerShowsEveryMarkReadOnly)
{
    qtApp();
    GermanPack pack;
    Db254Values values;
    values.flags.assign(18, 0);
    values.flags[3] = 1;
    values.selection = 2;
    values.dw1 = 0x1234;
    Db254Viewer viewer(cmd::kDb254Restart, values);
    viewer.show();
    ASSERT_EQ(viewer.marks().size(), 18u);
    EXPECT_TRUE(viewer.marks()[3]->isChecked());
    EXPECT_EQ(viewer.marks()[3]->text(), QStringLiteral("DW 37.14"));
    // Flag 0 is clear, so a click that got through would check this mark.
    QTest::mouseClick(viewer.marks()[0], Qt::LeftButton);
    EXPECT_FALSE(viewer.marks()[0]->isChecked());
    const QString shot = QStringLiteral(TARLON_DIRECTORY_SHOTS "/db254-viewer.png");
    EXPECT_TRUE(viewer.grab().save(shot));
}

// The restart viewer's event entry: it opens on the entry written last,
// and the Previous and Next buttons step through the table as far as the
// entry position allows.
TEST(DirectoryDialogs, Db254ViewerStepsThroughTheEventEntries)
{
    qtApp();
    GermanPack pack;
    Db254Values values;
    values.flags.assign(18, 0);
    values.selection = 1;
    values.dw1 = 7;
    // Two entries count as written, 0 and 1, so the viewer opens on entry 1, one below the
    // position. The other fourteen of the sixteen stay zeroed.
    values.position = 2;
    values.entries.assign(16, Db254Entry {});
    values.entries[0][1] = 3;
    values.entries[1][1] = 4;
    // The date bytes are read by their hex digits: 0x31 and 0x12 appear as "31.12", not as the
    // decimal values 49 and 18.
    values.entries[1][12] = 0x31;
    values.entries[1][13] = 0x12;
    Db254Viewer viewer(cmd::kDb254Restart, values);
    viewer.show();
    auto* index = viewer.findChild<QLineEdit*>(QStringLiteral("1505"));
    auto* event = viewer.findChild<QLineEdit*>(QStringLiteral("2968"));
    auto* date = viewer.findChild<QLineEdit*>(QStringLiteral("1469"));
    ASSERT_TRUE(index && event && date);
    EXPECT_EQ(index->text(), QStringLiteral("1"));
    // Byte 1 of the entry, 4, is shown padded to three digits. Nothing follows the colon for this
    // number.
    EXPECT_EQ(event->text(), QStringLiteral("004: "));
    EXPECT_EQ(date->text(), QStringLiteral("31.12"));
    const QString shot = QStringLiteral(TARLON_DIRECTORY_SHOTS "/db254-entries.png");
    EXPECT_TRUE(viewer.grab().save(shot));
    QTest::mouseClick(viewer.findChild<QPushButton*>(QStringLiteral("2964")), Qt::LeftButton);
    EXPECT_EQ(index->text(), QStringLiteral("0"));
    EXPECT_EQ(event->text(), QStringLiteral("003: "));
    QTest::mouseClick(viewer.findChild<QPushButton*>(QStringLiteral("2964")), Qt::LeftButton);
    EXPECT_EQ(index->text(), QStringLiteral("0")) << "no entry below 0";
    // From entry 0 the first click reaches 1 and the second must stay there: entry 2 exists in the
    // table but is not below the position, 2.
    QTest::mouseClick(viewer.findChild<QPushButton*>(QStringLiteral("2965")), Qt::LeftButton);
    QTest::mouseClick(viewer.findChild<QPushButton*>(QStringLiteral("2965")), Qt::LeftButton);
    EXPECT_EQ(index->text(), QStringLiteral("1")) << "nothing beyond the entry position";
}

// Types a refused and then an accepted number into the dialog, checking that OK follows the text
// at each stage, and finally leaves through the hand-over button instead of OK.
TEST(DirectoryDialogs, Sdb0DialogTakesOnlyAddressesInTheirRanges)
{
    qtApp();
    GermanPack pack;
    Sdb0Dialog dialog({ 2, 31 });
    dialog.show();
    EXPECT_EQ(dialog.cpuEdit()->value(), 2);
    EXPECT_EQ(dialog.highestEdit()->currentText(), QStringLiteral("31"));
    dialog.cpuEdit()->selectAll();
    QTest::keyClicks(dialog.cpuEdit(), QStringLiteral("7"));
    QLineEdit* highest = dialog.highestEdit()->lineEdit();
    highest->selectAll();
    QTest::keyClicks(highest, QStringLiteral("250")); // byte 27 would overflow
    EXPECT_FALSE(okButton(dialog)->isEnabled());
    // "250" shrinks to "25" and then "2", and the 6 makes it 26, the number expected below.
    QTest::keyClick(highest, Qt::Key_Backspace);
    QTest::keyClick(highest, Qt::Key_Backspace);
    QTest::keyClicks(highest, QStringLiteral("6"));
    EXPECT_TRUE(okButton(dialog)->isEnabled());
    EXPECT_EQ(dialog.numbers(), (Sdb0Numbers { 7, 26 }));
    const QString shot = QStringLiteral(TARLON_DIRECTORY_SHOTS "/sdb0-dialog.png");
    EXPECT_TRUE(dialog.grab().save(shot));
    // The hand-over button ends the dialog with its own answer.
    auto* handOver = dialog.findChild<QPushButton*>(QString::number(cmd::kHandOverToHardwareConfiguration));
    ASSERT_TRUE(handOver);
    QTest::mouseClick(handOver, Qt::LeftButton);
    EXPECT_EQ(dialog.answer(), SystemDataHost::Answer::HardwareConfiguration);
}

// Opens the same dialog class twice, with 0 for finding and 1 for replacing, and checks which
// controls each scope leaves usable. The second is then filled in and accepted, and its members
// are read back.
TEST(DirectoryDialogs, FindDialogOfTheDirectoryOffersWhatItsScopeLeaves)
{
    qtApp();
    GermanPack pack;
    framework::CFindReplaceDlg find(nullptr, 0);
    find.m_searchText = "E 0.0";
    find.m_options = { 0, 1, 0, 1, 1 };
    find.m_direction = 0;
    find.SetScope(kFindScope);
    find.show();
    // isVisible is false for every child of a hidden dialog, so this check means something only
    // after show().
    EXPECT_FALSE(find.control(framework::CFindReplaceDlg::kReplaceEdit)->isVisible());
    EXPECT_FALSE(find.control(1777)->isEnabled()); // forwards only
    EXPECT_TRUE(find.control(1785)->isEnabled());
    find.hide();

    framework::CFindReplaceDlg replace(nullptr, 1);
    replace.m_searchText = "E 0.0";
    replace.m_options = { 0, 1, 0, 1, 1 };
    replace.m_direction = 0;
    replace.SetScope(kReplaceScope);
    replace.show();
    auto* with = qobject_cast<QLineEdit*>(replace.control(framework::CFindReplaceDlg::kReplaceEdit));
    ASSERT_TRUE(with);
    EXPECT_TRUE(with->isVisible());
    EXPECT_FALSE(replace.control(1367)->isEnabled()); // replace all stays on
    EXPECT_TRUE(replace.control(1408)->isEnabled());
    QTest::keyClicks(with, QStringLiteral("E 0.7"));
    auto* confirm = qobject_cast<QCheckBox*>(replace.control(1408));
    // The box stands for the last of the five options: the click turns it from 1 to 0, while the
    // other four must come back unchanged.
    QTest::mouseClick(confirm, Qt::LeftButton, {}, QPoint(4, confirm->height() / 2));
    const QString shot = QStringLiteral(TARLON_DIRECTORY_SHOTS "/replace-dialog.png");
    EXPECT_TRUE(replace.grab().save(shot));
    QTest::mouseClick(qobject_cast<QPushButton*>(replace.control(1)), Qt::LeftButton);
    EXPECT_EQ(replace.result(), QDialog::Accepted);
    EXPECT_EQ(replace.m_replaceText, "E 0.7");
    EXPECT_EQ(replace.m_searchText, "E 0.0");
    EXPECT_EQ(replace.m_options, (std::array<int, 5> { 0, 1, 0, 1, 0 }));
    EXPECT_EQ(replace.m_direction, 0);
}

// The order dialog as a user clicks it: a box places its group alone at
// its position; the radio buttons choose the sorting.
TEST(DirectoryDialogs, OrderDialogPlacesEachGroupAlone)
{
    qtApp();
    GermanPack pack;
    BlockOrderMatrix matrix;
    std::array<uint16_t, 16> words {};
    for (int n = 0; n < 16; ++n)
        words[size_t(n)] = uint16_t(1u << n);
    // Word n holds only bit n and belongs to position n + 1, as positions count from 1. So
    // words[4], 0x010, puts group 4 at position 5, which is why cell(4, 5) starts out checked.
    matrix.Load(words);
    matrix.sortChoice = 0;
    BlockOrderDialog dialog(matrix);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Reihenfolge im Bausteinverzeichnis"));
    EXPECT_TRUE(dialog.cell(4, 5)->isChecked());
    EXPECT_TRUE(dialog.sortButton(0)->isChecked());
    QCheckBox* box = dialog.findChild<QCheckBox*>(QStringLiteral("3640")); // 0x010 at position 1
    ASSERT_EQ(box, dialog.cell(4, 1));
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    EXPECT_TRUE(dialog.cell(4, 1)->isChecked());
    // The click clears two boxes: group 0 loses position 1 to the newcomer, and group 4 gives up
    // its old position 5.
    EXPECT_FALSE(dialog.cell(0, 1)->isChecked());
    EXPECT_FALSE(dialog.cell(4, 5)->isChecked());
    // A click on a checked box keeps it checked.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    // A QCheckBox would uncheck itself on a second click, so the dialog has to restore the mark.
    EXPECT_TRUE(dialog.cell(4, 1)->isChecked());
    QTest::mouseClick(dialog.sortButton(1), Qt::LeftButton, {}, QPoint(4, dialog.sortButton(1)->height() / 2));
    EXPECT_EQ(dialog.matrix().GetPositionMask(1), 0x010);
    // Nothing moves up into the place group 4 left, so position 5 stays empty with mask 0.
    EXPECT_EQ(dialog.matrix().GetPositionMask(5), 0);
    EXPECT_EQ(dialog.matrix().sortChoice, 1);
    const QString shot = QStringLiteral(TARLON_DIRECTORY_SHOTS "/order-dialog.png");
    EXPECT_TRUE(dialog.grab().save(shot));
}
