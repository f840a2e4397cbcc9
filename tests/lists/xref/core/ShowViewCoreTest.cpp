// The cross-reference window's rules without the window: where its list
// comes from, what a reference opens, the operand search and the copy.

#include "XrefFixture.h"

#include "lists/xref/core/ShowViewCore.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tarlon;
using namespace tarlon::lists;
using namespace tarlon::test;

namespace {

// The user of the window: the answers to the two dialogs, the messages.
struct ScriptedHost : ShowHost
{
    int fileChoice = 1;
    bool optionsOk = true;
    std::function<void(XrefOptions&)> setOptions;
    int fileQuestions = 0;
    int optionQuestions = 0;
    std::vector<std::pair<uint32_t, std::string>> messages;

    int askFileChoice() override
    {
        ++fileQuestions;
        return fileChoice;
    }
    bool askOptions(XrefOptions& options) override
    {
        ++optionQuestions;
        if (setOptions)
            setOptions(options);
        return optionsOk;
    }
    void message(uint32_t id, const std::string& argument) override { messages.emplace_back(id, argument); }
};

class ShowViewCoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        putSmallProgram(program);
        program.SetPathName((dir / "ANLAGEST.S5D").string());
        settings.compact = false;
    }
    std::filesystem::path listFile() const { return dir / "ANLAGEST.QVL"; }

    stl::test::S5Engine engine;
    TempDir dir;
    CS5Doc program;
    XrefSettings settings;
    ScriptedHost host;
};

TEST_F(ShowViewCoreTest, ANewListIsBuiltSavedAndLaterLoadedFromItsFile)
{
    {
        ShowViewCore view(settings, &host);
        view.SetProgramDocument(&program);
        program.listInPreparation = true;
        ASSERT_TRUE(view.OnInitialUpdate());
        EXPECT_FALSE(program.listInPreparation);
        EXPECT_EQ(host.fileQuestions, 0) << "no file yet: built without asking";
        EXPECT_EQ(host.optionQuestions, 1);
        EXPECT_EQ(view.lineCount(), 14u);
        EXPECT_TRUE(std::filesystem::exists(listFile()));
        view.Close();
    }
    // The program changes; the list loaded from the file is the old one and
    // is not written back.
    putCode(program, 16, 2, { 0xC0, 0x05, 0x65, 0x00 });
    program.RebuildKeyLists();
    const auto written = std::filesystem::last_write_time(listFile());
    {
        ShowViewCore view(settings, &host);
        view.SetProgramDocument(&program);
        ASSERT_TRUE(view.OnInitialUpdate());
        EXPECT_EQ(host.fileQuestions, 1);
        EXPECT_EQ(view.lineCount(), 14u);
        EXPECT_TRUE(view.noSave());
        view.Close();
    }
    EXPECT_EQ(std::filesystem::last_write_time(listFile()), written);
    // Built anew on request.
    host.fileChoice = 25;
    ShowViewCore view(settings, &host);
    view.SetProgramDocument(&program);
    ASSERT_TRUE(view.OnInitialUpdate());
    EXPECT_EQ(view.lineCount(), 15u);
}

TEST_F(ShowViewCoreTest, CancellingTheOptionsOrTheFileChoiceClosesTheWindow)
{
    host.optionsOk = false;
    program.listInPreparation = true;
    ShowViewCore view(settings, &host);
    view.SetProgramDocument(&program);
    EXPECT_FALSE(view.OnInitialUpdate());
    EXPECT_FALSE(program.listInPreparation);
    EXPECT_FALSE(std::filesystem::exists(listFile()));

    // A search text that is empty closes it as well.
    host.optionsOk = true;
    host.setOptions = [](XrefOptions& o) { o.setValue(option::kSearch, 1); };
    ShowViewCore searching(settings, &host);
    searching.SetProgramDocument(&program);
    EXPECT_FALSE(searching.OnInitialUpdate());
}

TEST_F(ShowViewCoreTest, AnOperandsListShowsItsUsesAndIsNeverSaved)
{
    ShowViewCore view(settings, &host);
    view.SetProgramDocument(&program);
    view.SetSearchOperand("MW 20");
    ASSERT_TRUE(view.OnInitialUpdate());
    EXPECT_EQ(host.optionQuestions, 0);
    // Header, the two uses, the end line.
    ASSERT_EQ(view.lineCount(), 4u);
    EXPECT_EQ(view.list().record(1).area(), 10);
    view.Close();
    EXPECT_FALSE(std::filesystem::exists(listFile()));
}

TEST_F(ShowViewCoreTest, TheOperandsListOfASavedListKeepsItsUsesOnly)
{
    {
        ShowViewCore view(settings, &host);
        view.SetProgramDocument(&program);
        ASSERT_TRUE(view.OnInitialUpdate());
    }
    ShowViewCore view(settings, &host);
    view.SetProgramDocument(&program);
    view.SetSearchOperand("A 2.0");
    ASSERT_TRUE(view.OnInitialUpdate());
    ASSERT_EQ(view.lineCount(), 2u);
    EXPECT_EQ(view.lineText(0, false).substr(0, 7), "A   2.0");
}

TEST_F(ShowViewCoreTest, AReferenceOpensTheChosenUseOfItsRecord)
{
    // OB 2 reads E 1.0 nine times: lines 2-8 in one compact record.
    putRepeatedReads(program, 2, 9);
    settings.compact = true;
    ShowViewCore view(settings, &host);
    view.SetProgramDocument(&program);
    ASSERT_TRUE(view.OnInitialUpdate());
    ASSERT_TRUE(view.list().record(2).refCount == 7);
    struct Case
    {
        int column;
        int line;
    };
    // The block name columns open the first use, beyond the last the last.
    for (const Case c : { Case { 0, 2 }, Case { 47, 2 }, Case { 54, 3 }, Case { 62, 4 }, Case { 100, 8 } }) {
        const auto ref = view.ReferenceAt(2, c.column);
        ASSERT_TRUE(ref) << c.column;
        EXPECT_EQ(ref->key.type, 16);
        EXPECT_EQ(ref->key.number, 2);
        EXPECT_EQ(ref->line, c.line) << c.column;
    }
    EXPECT_FALSE(view.ReferenceAt(0, 0)) << "a header opens nothing";
    EXPECT_FALSE(view.ReferenceAt(999, 0));
    program.GetProgramFile().RemoveBlock(xrefKey(16, 2));
    program.RebuildKeyLists();
    EXPECT_FALSE(view.ReferenceAt(2, 0)) << "the block is gone";
}

TEST_F(ShowViewCoreTest, FindingAnOperandPutsTheCaretOnItsFirstUse)
{
    program.SetSymbols({ symbols::MakeSymbolEntry("MW20", "SOLLWERT", "") });
    settings.symbolicDisplay = true;
    ShowViewCore view(settings, &host);
    view.SetProgramDocument(&program);
    ASSERT_TRUE(view.OnInitialUpdate());
    EXPECT_EQ(view.FindOperand("a 2.0"), 5);
    EXPECT_EQ(view.FindOperand("MW"), 9);
    EXPECT_EQ(view.FindOperand("-SOLLWERT"), 9);
    EXPECT_EQ(view.FindOperand("Z 1"), -1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0], std::make_pair(uint32_t(show_text::kOperandNotFound), std::string("Z1")));
}

TEST_F(ShowViewCoreTest, CopiedLinesAre116BytesEachWithRepeatsLeftBlank)
{
    ShowViewCore view(settings, &host);
    view.SetProgramDocument(&program);
    ASSERT_TRUE(view.OnInitialUpdate());
    const std::string one = view.CopyText(1, 1);
    EXPECT_EQ(one.size(), 116u);
    EXPECT_EQ(one.substr(113), " \r\n");
    const std::string two = view.CopyText(2, 1);
    ASSERT_EQ(two.size(), 232u);
    EXPECT_EQ(two.substr(116, 15), std::string(15, ' ')) << "the second E 1.0 follows the first";
    EXPECT_EQ(view.areaOfKey('A'), 6);
    EXPECT_EQ(view.areaOfKey('e'), 7);
    EXPECT_EQ(view.areaOfKey('?'), 0);
}

} // namespace
