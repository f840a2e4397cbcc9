// The cross-reference window's rules without the window: where its list
// comes from, what a reference opens, the operand search, the copy and the
// printed pages.

#include "XrefFixture.h"

#include "lists/xref/core/ShowViewCore.h"
#include "platform/ResourceStrings.h"
#include "printing/ListPages.h"
#include "printing/RecordingSurface.h"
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

// Opening a block from the directory marks its row, and the list offered
// after it held that block alone: it covers the program unless the person
// chooses the marked blocks, which stay to be chosen.
TEST_F(ShowViewCoreTest, TheListCoversTheProgramUnlessTheMarkedBlocksAreChosen)
{
    for (BlockKey& key : program.GetKeyList())
        key.selected = key.type == 4;
    struct Offered
    {
        int marked = -1;
        int all = -1;
        bool locked = true;
    } offered;
    bool chooseMarked = false;
    host.setOptions = [&](XrefOptions& o) {
        offered = { o.isOn(option::kScanMarked) ? 1 : 0, o.isOn(option::kScanAll) ? 1 : 0, o.markedLocked };
        if (chooseMarked) {
            o.setValue(option::kScanMarked, 1);
            o.onClicked(option::kScanMarked);
        }
    };
    size_t whole = 0;
    {
        ShowViewCore view(settings, &host);
        view.SetProgramDocument(&program);
        ASSERT_TRUE(view.OnInitialUpdate());
        EXPECT_EQ(offered.marked, 0);
        EXPECT_EQ(offered.all, 1);
        EXPECT_FALSE(offered.locked) << "the marked blocks can be chosen";
        whole = view.lineCount();
        EXPECT_EQ(whole, 14u) << "both blocks, as without marks";
        view.Close();
    }
    chooseMarked = true;
    host.fileChoice = 25; // the list built anew
    ShowViewCore view(settings, &host);
    view.SetProgramDocument(&program);
    ASSERT_TRUE(view.OnInitialUpdate());
    EXPECT_LT(view.lineCount(), whole) << "PB 3 alone";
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
    // An unknown symbol is named as typed; an empty search (OK on the empty
    // dialog) finds nothing and names no empty operand.
    EXPECT_EQ(view.FindOperand("-NIX"), -1);
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[1].second, "-NIX");
    for (const char* nothing : { "", "   " })
        EXPECT_EQ(view.FindOperand(nothing), -1) << '"' << nothing << '"';
    EXPECT_EQ(host.messages.size(), 2u);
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

// The body rows of each printed page of the list (or its lines first to
// last), the page holding rows lines: the text of each row, empty rows
// included.
std::vector<std::vector<std::string>> printedPages(const ShowViewCore& view, int rows,
    std::optional<std::pair<int, int>> marked = std::nullopt)
{
    constexpr int kRowHeight = 600; // a 96-pixel font at 600 dpi
    ListPrintJob job = MakeListPrintJob(nullptr, view.listPath(), view.lineCount(), marked,
        [&view](PrintSurface& dc, size_t& position, size_t end, int row, int count) {
            return view.PrintRows(dc, position, end, row, count);
        });
    job.settings.marginLeft = job.settings.marginRight = job.settings.marginTop = job.settings.marginBottom = 0;
    job.settings.printFooter = false;
    job.settings.printFont = { -96, 0, 400, false, "Mono" };
    lists::test::RecordingSurface dc;
    dc.height = rows * kRowHeight;
    EXPECT_EQ(PrintListPages(dc, job), ListingJobResult::Printed);
    std::vector<std::vector<std::string>> pages;
    for (const auto& page : dc.pages) {
        std::vector<std::string> body(size_t(rows - kListFirstRow));
        for (const auto& text : page.texts)
            if (text.y >= kListFirstRow * kRowHeight)
                body.at(size_t(text.y / kRowHeight - kListFirstRow)) = text.text;
        while (!body.empty() && body.back().empty())
            body.pop_back();
        pages.push_back(body);
    }
    return pages;
}

// Every line of the list is printed once and in order without its last
// character; each area behind a blank row, its title and its header line,
// which never stand at a page's foot without a line of the area below them;
// the top line of every page shows its operand.
TEST_F(ShowViewCoreTest, PrintedPagesHoldEveryLineWithEachAreaBehindItsTitle)
{
    ShowViewCore view(settings, &host);
    view.SetProgramDocument(&program);
    ASSERT_TRUE(view.OnInitialUpdate());
    const XrefList& list = view.list();
    ASSERT_GT(list.recordCount(), 12u);
    ASSERT_TRUE(list.record(list.recordCount() - 1).isEnd());

    for (int rows : { 7, 8, 9, 11, 60 }) {
        SCOPED_TRACE("rows " + std::to_string(rows));
        const auto pages = printedPages(view, rows);
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(pages.size() > 1, rows < 60);
        size_t line = 0;
        for (const auto& page : pages) {
            ASSERT_FALSE(page.empty()) << "no page without lines";
            for (size_t row = 0; row < page.size(); ++row) {
                ASSERT_LT(line, list.recordCount() - 1) << "the end line is not printed";
                const QvlRecord& record = list.record(line);
                if (record.isHeader()) {
                    EXPECT_EQ(page[row], "") << "a blank row before the area";
                    EXPECT_EQ(page.at(row + 1), platform::LoadResString(AreaTitleOf(list.record(line + 1).area())));
                    row += 2;
                    EXPECT_LT(row + 1, page.size()) << "the header of line " << line << " ends its page";
                }
                const std::string expected = list.FormatLine(line, row == 0 ? nullptr : &list.record(line - 1));
                EXPECT_EQ(page.at(row), expected.substr(0, kLineLength - 1)) << "line " << line;
                ++line;
            }
            EXPECT_NE(page.front().substr(0, 2), "  ") << "the top line names its operand";
        }
        EXPECT_EQ(line, list.recordCount() - 1);
    }
    // The inputs' area is titled as such.
    const auto one = printedPages(view, 60).front();
    const auto inputs
        = std::find_if(one.begin(), one.end(), [](const std::string& row) { return row.rfind("E   1.0", 0) == 0; });
    ASSERT_NE(inputs, one.end()) << testing::PrintToString(one);
    EXPECT_EQ(*(inputs - 2), "Eing\xE4nge");
}

// Printing the marked lines starts at the first and ends after the last,
// marked in either direction.
TEST_F(ShowViewCoreTest, PrintingTheMarkedLinesPrintsThemAlone)
{
    ShowViewCore view(settings, &host);
    view.SetProgramDocument(&program);
    ASSERT_TRUE(view.OnInitialUpdate());
    // Lines 1-3: E 1.0 of OB 1 and PB 3, E 1.1.
    for (auto marked : { std::pair { 3, 1 }, std::pair { 1, 3 } }) {
        const auto pages = printedPages(view, 60, marked);
        ASSERT_EQ(pages.size(), 1u);
        ASSERT_EQ(pages[0].size(), 3u) << testing::PrintToString(pages[0]);
        EXPECT_EQ(pages[0][0].substr(0, 7), "E   1.0");
        EXPECT_EQ(pages[0][1].substr(0, 7), "       ") << "E 1.0 again";
        EXPECT_EQ(pages[0][2].substr(0, 7), "E   1.1");
    }
}

} // namespace
