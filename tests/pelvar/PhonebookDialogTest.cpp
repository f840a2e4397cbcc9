// The phone-book window's rules without a display: what a closing answers,
// the save question before a book is replaced, the last book and the
// language at opening, the entry check, the dial's start and Stop.

#include "pelvar/core/PhonebookDialog.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <deque>

namespace tarlon::pelvar {
namespace {

using Ending = PhonebookDialog::Ending;

struct ScriptedUi : PhonebookUi
{
    std::deque<bool> answers; // then No
    std::deque<std::optional<std::filesystem::path>> files; // then cancelled
    std::deque<std::optional<PhonebookRecord>> entries; // then cancelled
    std::vector<uint32_t> questions;
    std::vector<uint32_t> messages;

    bool AskYesNo(uint32_t text, uint32_t) override
    {
        questions.push_back(text);
        const bool yes = !answers.empty() && answers.front();
        if (!answers.empty())
            answers.pop_front();
        return yes;
    }
    void ShowMessage(uint32_t text, uint32_t, const std::string&) override { messages.push_back(text); }
    std::optional<std::filesystem::path> ChooseFile(FileChoice) override
    {
        if (files.empty())
            return std::nullopt;
        auto f = files.front();
        files.pop_front();
        return f;
    }
    std::optional<PhonebookRecord> EditEntry(const PhonebookRecord&) override
    {
        if (entries.empty())
            return std::nullopt;
        auto e = entries.front();
        entries.pop_front();
        return e;
    }
};

class PhonebookRules : public testing::Test
{
protected:
    tarlon::test::TempDir dir;
    std::filesystem::path ini = dir / "Tarlon" / "Pelvar.ini";
    PhonebookDialog dialog { ini };
    ScriptedUi ui;

    void openBookWith(std::vector<PhonebookRecord> records)
    {
        ASSERT_TRUE(writePhonebook(dir / "plant.tel", records));
        ASSERT_TRUE(saveSettings(ini, (dir / "plant.tel").string(), "1", 0));
        dialog.Open(5, 1, ui);
    }
};

// Closing the window without a dial answered the result of the last dial
// of this load, so Tarlon took a window closed after a finished call for a
// new connection.
TEST_F(PhonebookRules, AClosingWithoutADialAnswersNoEarlierResult)
{
    openBookWith({ { "Pumpwerk", "", "+49 (30)", "123" } });
    dialog.SelectRow(0);
    ASSERT_EQ(dialog.StartDial(ui), std::optional<std::string>("T030123"));
    EXPECT_EQ(dialog.Back(ui), Ending::None) << "no closing while a dial runs";
    EXPECT_EQ(dialog.CloseBox(ui), Ending::None);
    EXPECT_EQ(dialog.Escape(ui), Ending::None);
    EXPECT_FALSE(dialog.dialEnabled());
    dialog.Stop();
    EXPECT_TRUE(dialog.stopFlag());
    EXPECT_EQ(dialog.status(), PhonebookDialog::Status::Stopping);
    EXPECT_EQ(dialog.DialEnded(1, ui), Ending::Ok);
    EXPECT_EQ(dialog.result(), 1);

    dialog.Open(5, 1, ui);
    EXPECT_EQ(dialog.CloseBox(ui), Ending::Ok);
    EXPECT_EQ(dialog.result(), 0);
}

TEST_F(PhonebookRules, ANumberThatCannotBeTranslatedIsNotDialled)
{
    openBookWith({ { "Werk", "", "+49 (30)", "12\rATH" }, { "Zentrale", "", "", "" } });
    for (int row : { 0, 1 }) {
        dialog.SelectRow(row);
        EXPECT_EQ(dialog.StartDial(ui), std::nullopt);
        EXPECT_FALSE(dialog.dialling());
    }
    EXPECT_EQ(ui.messages, (std::vector<uint32_t> { 1703, 1703 }));
}

TEST_F(PhonebookRules, TheLastBookAndTheLanguageAtOpening)
{
    const struct
    {
        int caller;
        const char* saved;
        const char* expected;
    } cases[] = { { 2, "", "2" }, { 1, "3", "1" }, { 0, "3", "3" }, { 0, "", "1" }, { 7, "x", "1" } };
    for (const auto& c : cases) {
        ASSERT_TRUE(saveSettings(ini, "", c.saved, 0));
        dialog.Open(5, c.caller, ui);
        EXPECT_EQ(dialog.language(), c.expected) << c.caller << " " << c.saved;
    }

    ui.entries = { PhonebookRecord { "Kl\xE4rwerk", "", "+43 (1)", "55" } };
    ui.files = { dir / "north.tel" };
    dialog.AddEntry(ui);
    dialog.SaveBook(ui); // no book yet: the save-as choice
    EXPECT_EQ(dialog.CloseBox(ui), Ending::Ok);
    EXPECT_TRUE(ui.questions.empty());
    dialog.Open(5, 1, ui);
    ASSERT_EQ(dialog.book().rowCount(), 1) << "the last book reopens";
    EXPECT_EQ(dialog.book().row(0).name, "Kl\xE4rwerk");

    std::filesystem::remove(dir / "north.tel");
    dialog.Open(5, 2, ui);
    EXPECT_EQ(ui.messages, std::vector<uint32_t> { 1599 }) << "the open error in the caller's language";
    dialog.CloseBox(ui);
    EXPECT_EQ(loadSettings(ini).last, "");
}

// "New" emptied a chosen book at once and "New" and "Open" dropped unsaved
// entries without the save question.
TEST_F(PhonebookRules, NewAndOpenAskToSaveTheChangesFirst)
{
    openBookWith({ { "Alt", "", "", "1" } });
    ui.entries = { PhonebookRecord { "Neu", "", "", "2" } };
    dialog.AddEntry(ui);
    ui.answers = { true };
    ui.files = { dir / "empty.tel" };
    dialog.NewBook(ui);
    EXPECT_EQ(ui.questions, std::vector<uint32_t> { 1589 });
    EXPECT_EQ(parsePhonebook(tarlon::test::readFile(dir / "plant.tel")).size(), 2u) << "saved before the new book";
    EXPECT_EQ(dialog.book().rowCount(), 0);
    EXPECT_EQ(dialog.lastPath(), dir / "empty.tel");

    ui.entries = { PhonebookRecord { "Drittes", "", "", "3" } };
    dialog.AddEntry(ui);
    ui.answers = { false };
    ui.files = { dir / "plant.tel" };
    dialog.OpenBook(ui);
    EXPECT_EQ(ui.questions.size(), 2u);
    EXPECT_EQ(dialog.book().rowCount(), 2);
    EXPECT_FALSE(dialog.changed());

    ui.files = { dir / "no-such-folder" / "x.tel" };
    dialog.SaveBookAs(ui);
    EXPECT_EQ(ui.messages, std::vector<uint32_t> { 1601 });
    EXPECT_TRUE(dialog.lastPath().empty());
}

// A save question answered Yes whose save failed went on: "New" and "Open"
// replaced the book and its unsaved entry. Now they stop, and the book,
// its path and its changed flag stay.
TEST_F(PhonebookRules, ABookThatCouldNotBeSavedIsNotReplaced)
{
    openBookWith({ { "Alt", "", "", "1" } });
    ui.entries = { PhonebookRecord { "Neu", "", "", "2" } };
    dialog.AddEntry(ui);
    tarlon::test::FileSizeLimit full(16);
    for (auto command : { &PhonebookDialog::NewBook, &PhonebookDialog::OpenBook }) {
        ui.answers = { true };
        ui.files = { std::nullopt, dir / "other.tel" }; // the save-as choice cancelled, then the replacing book
        (dialog.*command)(ui);
        EXPECT_EQ(ui.files.size(), 1u) << "no book chosen to replace it";
        EXPECT_EQ(dialog.book().rowCount(), 2);
        EXPECT_TRUE(dialog.changed());
        EXPECT_EQ(dialog.lastPath(), dir / "plant.tel");
    }
    EXPECT_EQ(ui.messages, (std::vector<uint32_t> { 1601, 1601 }));
    EXPECT_EQ(parsePhonebook(tarlon::test::readFile(dir / "plant.tel")).size(), 1u);
}

// Esc ended the window without the save question, and a dial's end closed
// it after a save that failed: the changed book was gone either way. Now
// both ask, a book that was to be saved and was not keeps the window open,
// and once a dial has ended the window answers its result however it is
// closed (Back and Esc had answered "cancelled", and Tarlon took the
// connected line for none).
TEST_F(PhonebookRules, EscAndTheDialsEndAskAndKeepABookThatCouldNotBeSaved)
{
    openBookWith({ { "Pumpwerk", "", "+49 (30)", "123" } });
    ui.entries = { PhonebookRecord { "Neu", "", "", "2" } };
    dialog.AddEntry(ui);
    {
        tarlon::test::FileSizeLimit full(16);
        ui.answers = { true };
        EXPECT_EQ(dialog.Escape(ui), Ending::None) << "the save failed and its save-as choice was cancelled";
        dialog.SelectRow(1);
        ASSERT_TRUE(dialog.StartDial(ui).has_value());
        ui.answers = { true };
        EXPECT_EQ(dialog.DialEnded(modem_result::kConnected, ui), Ending::None);
    }
    EXPECT_EQ(ui.questions.size(), 2u);
    EXPECT_EQ(ui.messages, (std::vector<uint32_t> { 1601, 1601 }));
    EXPECT_TRUE(dialog.changed());
    EXPECT_EQ(dialog.book().rowCount(), 2);
    EXPECT_EQ(dialog.Escape(ui), Ending::Ok) << "the question answered No";
    EXPECT_EQ(dialog.result(), modem_result::kConnected);

    // Without a dial, Esc of a changed book answered No ends with Cancel.
    dialog.Open(5, 1, ui);
    dialog.AddEntry(ui);
    ui.questions.clear();
    EXPECT_EQ(dialog.Escape(ui), Ending::Cancel);
    EXPECT_EQ(ui.questions.size(), 1u);
}

// A window that a dial's end left open (its book could not be saved) took
// a second call over the line the first had connected. Only a free line
// takes one: after a call that did not connect, Call works again.
TEST_F(PhonebookRules, OnlyAFreeLineTakesACall)
{
    for (const int32_t result : { modem_result::kConnected, modem_result::kBusy, modem_result::kStopped }) {
        SCOPED_TRACE(result);
        openBookWith({ { "Pumpwerk", "", "+49 (30)", "123" } });
        dialog.AddEntry(ui);
        dialog.SelectRow(0);
        ASSERT_TRUE(dialog.StartDial(ui).has_value());
        tarlon::test::FileSizeLimit full(16);
        ui.answers = { true };
        ASSERT_EQ(dialog.DialEnded(result, ui), Ending::None);
        const bool free = result != modem_result::kConnected;
        EXPECT_EQ(dialog.lineConnected(), !free);
        EXPECT_EQ(dialog.dialEnabled(), free);
        EXPECT_EQ(dialog.StartDial(ui).has_value(), free);
        EXPECT_EQ(dialog.dialling(), free);
    }
}

TEST(PhonebookEntry, TheFieldsOfAnEntryAreChecked)
{
    const std::string fiftyOne(51, 'x');
    const struct
    {
        PhonebookRecord entry;
        EntryProblem expected;
    } cases[] = {
        { { "Werk", "", "+49 (89)", "1" }, EntryProblem::None },
        { { "Werk", "", "", "1" }, EntryProblem::None },
        { { "Werk", "", "+", "1" }, EntryProblem::None },
        { { "Werk", "", "089", "1" }, EntryProblem::AreaFormat },
        // An entry without a name was shown but left out of the saved file.
        { { "", "Firma", "+49 (89)", "1" }, EntryProblem::EmptyName },
        { { "Werk", fiftyOne, "", "1" }, EntryProblem::TooLong },
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkEntry(c.entry), c.expected) << c.entry.name << "/" << c.entry.areaCode;
    EXPECT_EQ(toFieldText("M\xC3\xBCller \xE2\x82\xAC"), "M\xFCller \x80");
    EXPECT_EQ(toFieldText("\xCE\xA9hm"), std::nullopt) << "Windows-1252 has no Omega";
}

} // namespace
} // namespace tarlon::pelvar
