// Find and replace across the selected blocks of a program.

#include "directory/core/BlockSearch.h"

#include "blocks/BlockNames.h"
#include "directory/core/DirectoryCommands.h"
#include "program/ProgramDoc.h"
#include "stl/Formatter.h"
#include "stl/FrontDoor.h"
#include "stl/LineEdits.h"
#include "stl/LineSearch.h"
#include "stl/LineTypes.h"
#include "stl/StlTestSupport.h"
#include "support/fakeplc/FakeAppContext.h"

#include "ProgramFixture.h"

#include <gtest/gtest.h>

#include <map>

using namespace tarlon;
using namespace tarlon::directory;
using namespace tarlon::test;

namespace {

// An editor window as the fake registry keeps it.
struct EditorWindow
{
    BlockKey key;
    stl::LineListPtr lines;
    bool statementList = true;
    bool open = true;
    bool openedBySearch = false;
    int activations = 0;
    std::vector<std::pair<int, int>> shown; // line, column of each match shown
};

// A block's editor as the search sees it: replacing checks and applies the
// line as the statement-list editor commits it.
class FakeSearchedEditor : public SearchedEditor
{
public:
    FakeSearchedEditor(EditorWindow& window, CS5Doc& program)
        : m_window(window)
        , m_program(program)
    {
    }
    stl::LineList* lines() override { return m_window.lines.get(); }
    bool isStatementList() const override { return m_window.statementList; }
    bool commitCaretLine() override { return true; }
    int caretLine() const override { return 0; }
    void activate() override { ++m_window.activations; }
    void showMatch(int line, int column, int) override { m_window.shown.emplace_back(line, column); }
    void hideMatch() override { }
    bool replaceMatch(int line, int column, int length, std::string_view text) override
    {
        stl::LineList& list = *m_window.lines;
        auto stored = std::next(list.begin(), line);
        stl::TextLine edited = *stored;
        if (!stl::ReplaceFoundText(edited, column, length, text))
            return false;
        if (stl::CheckLine(&m_program, list, edited, *stored, 0) <= 0)
            return false;
        const stl::FormatContext context = stl::MakeFormatContext(&m_program, m_window.key);
        return stl::ApplyLineEdit(context, list, edited, *stored, 0, column) != 0;
    }
    void close() override { m_window.open = false; }

private:
    EditorWindow& m_window;
    CS5Doc& m_program;
};

class FakeEditors : public ProgramEditors
{
public:
    FakeEditors() { setProgramEditors(this); }
    ~FakeEditors() override { setProgramEditors(nullptr); }

    std::map<uint16_t, EditorWindow> windows; // by block number: the test's blocks differ by number

    std::unique_ptr<SearchedEditor> findSearchEditor(ProgramDoc& doc, const BlockKey& key) override
    {
        auto it = windows.find(key.number);
        if (it == windows.end() || !it->second.open)
            return nullptr;
        return std::make_unique<FakeSearchedEditor>(it->second, doc.program());
    }
    std::unique_ptr<SearchedEditor> openSearchEditor(
        ProgramDoc& doc, const BlockKey& key, stl::LineListPtr lines) override
    {
        EditorWindow& window = windows[key.number];
        window = EditorWindow {};
        window.key = key;
        window.lines = std::move(lines);
        window.openedBySearch = true;
        return std::make_unique<FakeSearchedEditor>(window, doc.program());
    }
    // An editor of a block opened by the user before the search.
    void openByUser(ProgramDoc& doc, BlockKey key, bool statementList = true)
    {
        EditorWindow& window = windows[key.number];
        window.key = key;
        window.lines = stl::BlockToLines(key, &doc.program(), false);
        window.statementList = statementList;
    }
};

// The dialog's OK with the values as loaded, and scripted answers at the
// matches (2 Yes, 1 No, 0 Cancel; Yes once the script is done).
struct Host : BlockSearchHost
{
    std::optional<FindDialogValues> shown;
    std::function<void(FindDialogValues&)> type;
    bool ok = true;
    std::vector<int> answers;
    std::vector<int32_t> asked;
    bool runFindDialog(FindDialogValues& values) override
    {
        shown = values;
        if (type)
            type(values);
        return ok;
    }
    int askAtMatch(int32_t textId, const std::string&, uint32_t, uint32_t) override
    {
        asked.push_back(textId);
        if (asked.size() > answers.size())
            return 2;
        return answers[asked.size() - 1];
    }
};

// OB 1, PB 3 and PB 2: U E 0.0 / = A 4.0 / BE, U E 0.1 / = A 4.1 / BE,
// U E 0.0 / U E 0.0 / = A 4.2 / BE.
const std::vector<uint8_t> kOb1 { 0xC0, 0x00, 0xC8, 0x04, 0x65, 0x00 };
const std::vector<uint8_t> kPb1 { 0xC1, 0x00, 0xC9, 0x04, 0x65, 0x00 };
const std::vector<uint8_t> kPb2 { 0xC0, 0x00, 0xC0, 0x00, 0xCA, 0x04, 0x65, 0x00 };

class BlockSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        doc.SetPathName("/w/ANLAGEST.S5D");
        doc.program().SetSymbols({ symbols::MakeSymbolEntry("E0.0", "TASTER", "Taster vorne"),
            symbols::MakeSymbolEntry("E0.7", "STOPP", "Stopp hinten") });
        ob1 = store(16, 1, kOb1);
        pb1 = store(4, 3, kPb1);
        pb2 = store(4, 2, kPb2);
        doc.program().RebuildKeyLists();
        for (BlockKey& key : doc.program().GetKeyList())
            key.selected = 1;
        stl::searchState() = stl::SearchState {};
    }
    void TearDown() override
    {
        stl::engine().settings.symbolicDisplay = false;
        stl::searchState() = stl::SearchState {};
    }
    BlockKey store(uint8_t type, uint16_t number, const std::vector<uint8_t>& body)
    {
        BlockKey key = keyOf(type, number);
        SetFormattedKeyName(key);
        std::vector<uint8_t> image(10, 0);
        image.insert(image.end(), body.begin(), body.end());
        doc.program().storeBlock(key, image);
        return key;
    }
    void search(const std::string& text, const std::string& replacement = {})
    {
        host.type = [text, replacement](FindDialogValues& values) {
            values.searchText = text;
            values.replaceText = replacement;
        };
        if (replacement.empty())
            RunFindInBlocks(doc, host);
        else
            RunReplaceInBlocks(doc, host);
    }
    // The body of a block after its editor's lines were compiled back.
    std::vector<uint8_t> compiledBody(const BlockKey& key)
    {
        EditorWindow& window = editors.windows.at(key.number);
        EXPECT_EQ(stl::LinesToBlock(*window.lines, &doc.program(), key), 1);
        const std::vector<uint8_t> image = imageOf(doc.program().GetProgramFile(), key);
        EXPECT_GE(image.size(), 10u);
        if (image.size() < 10)
            return {};
        return std::vector<uint8_t>(image.begin() + 10, image.end());
    }

    stl::test::S5Engine engine;
    FakeAppContext app;
    FakeEditors editors;
    ProgramDoc doc;
    Host host;
    BlockKey ob1;
    BlockKey pb1;
    BlockKey pb2;
};

} // namespace

TEST_F(BlockSearchTest, FindOpensOnlyTheBlocksThatHoldTheTextAndStepsThroughEveryMatch)
{
    for (bool symbols : { false, true }) {
        SCOPED_TRACE(symbols ? "symbols shown" : "absolute operands");
        stl::engine().settings.symbolicDisplay = symbols;
        editors.windows.clear();
        host.asked.clear();
        app.messages.clear();
        app.answer(msg::kKeepSearchEditor, 1, 2); // No: both editors stay open
        // The operand search ignores blanks: "E0.0" finds "E 0.0"; with
        // symbols shown the lines show the symbol instead.
        search(symbols ? "TASTER" : "E0.0");
        ASSERT_EQ(editors.windows.count(pb1.number), 0u); // never opened
        ASSERT_EQ(editors.windows.count(ob1.number), 1u);
        ASSERT_EQ(editors.windows.count(pb2.number), 1u);
        EXPECT_EQ(editors.windows[ob1.number].shown.size(), 1u);
        // Two matches in PB 2: Yes at the first shows the second.
        const auto& shown = editors.windows[pb2.number].shown;
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_LT(shown[0].first, shown[1].first);
        EXPECT_EQ(host.asked, std::vector<int32_t>(3, msg::kMatchQuestion));
        EXPECT_EQ(app.asked(msg::kKeepSearchEditor), 2);
        EXPECT_TRUE(editors.windows[ob1.number].open);
        EXPECT_EQ(app.asked(msg::kFindEnded), 1);
        // The other display finds nothing in the lines: no block is opened.
        editors.windows.clear();
        search(symbols ? "E0.0" : "TASTER");
        EXPECT_TRUE(editors.windows.empty());
        EXPECT_EQ(app.asked(msg::kFindEnded), 2);
    }
}

TEST_F(BlockSearchTest, TwoMatchesOnOneLineAreShownOneAfterTheOther)
{
    // "0" twice in "E 0.0": at the bit and at the byte.
    search("0.0");
    host.asked.clear();
    editors.windows.clear();
    stl::searchState().option2 = 0;
    host.type = [](FindDialogValues& values) {
        values.searchText = "0";
        values.options[1] = 0;
    };
    RunFindInBlocks(doc, host);
    const auto& shown = editors.windows.at(ob1.number).shown;
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0].first, shown[1].first); // the same line
    EXPECT_LT(shown[0].second, shown[1].second);
}

TEST_F(BlockSearchTest, AnswersEndTheBlockOrTheWholeSearch)
{
    // No: the next block; Cancel: the search ends, its editor stays open
    // without the question whether it should.
    host.answers = { 1, 0 };
    search("E0.0");
    EXPECT_EQ(editors.windows.at(ob1.number).shown.size(), 1u);
    EXPECT_EQ(editors.windows.at(pb2.number).shown.size(), 1u);
    EXPECT_EQ(app.asked(msg::kKeepSearchEditor), 1); // after OB 1 only
    EXPECT_FALSE(editors.windows.at(ob1.number).open); // the default answer: Yes, closed
    EXPECT_TRUE(editors.windows.at(pb2.number).open);
    EXPECT_EQ(app.asked(msg::kFindEnded), 1);
}

TEST_F(BlockSearchTest, OpenEditorsAreSearchedInPlaceAndNeverClosed)
{
    editors.openByUser(doc, ob1);
    editors.openByUser(doc, pb2, false); // a graphic editor: skipped
    search("E0.0");
    EXPECT_EQ(editors.windows.at(ob1.number).shown.size(), 1u);
    EXPECT_EQ(editors.windows.at(ob1.number).activations, 1);
    EXPECT_TRUE(editors.windows.at(ob1.number).open);
    EXPECT_TRUE(editors.windows.at(pb2.number).shown.empty());
    EXPECT_EQ(app.asked(msg::kKeepSearchEditor), 0);
}

TEST_F(BlockSearchTest, ReplaceChangesEveryMatchOfEveryBlockThroughTheLineCheck)
{
    for (bool symbols : { false, true }) {
        SCOPED_TRACE(symbols ? "symbols shown" : "absolute operands");
        SetUp();
        stl::engine().settings.symbolicDisplay = symbols;
        editors.windows.clear();
        app.answer(msg::kKeepSearchEditor, 1, 2);
        if (symbols)
            search("TASTER", "STOPP");
        else
            search("E0.0", "E 0.7");
        EXPECT_EQ(editors.windows.count(pb1.number), 0u);
        // E 0.7 in place of E 0.0 in both blocks, also with the symbol typed.
        EXPECT_EQ(compiledBody(ob1), (std::vector<uint8_t> { 0xC7, 0x00, 0xC8, 0x04, 0x65, 0x00 }));
        EXPECT_EQ(compiledBody(pb2), (std::vector<uint8_t> { 0xC7, 0x00, 0xC7, 0x00, 0xCA, 0x04, 0x65, 0x00 }));
        EXPECT_EQ(host.asked, std::vector<int32_t>(3, msg::kReplaceQuestion));
        EXPECT_EQ(app.asked(msg::kReplaceEnded), 1);
        EXPECT_EQ(app.asked(msg::kTextNotFound), 0);
        host.asked.clear();
        app.messages.clear();
    }
}

TEST_F(BlockSearchTest, ReplaceAnswersAndARefusedLine)
{
    // No at the first match of OB 1 with replace all: it stays and PB 2 is
    // replaced; Cancel in PB 2's second match ends the search.
    host.answers = { 1, 2, 0 };
    search("E0.0", "E 0.7");
    EXPECT_EQ(compiledBody(ob1), kOb1);
    EXPECT_EQ(compiledBody(pb2), (std::vector<uint8_t> { 0xC7, 0x00, 0xC0, 0x00, 0xCA, 0x04, 0x65, 0x00 }));
    EXPECT_EQ(app.asked(msg::kKeepSearchEditor), 1);
    EXPECT_EQ(app.asked(msg::kReplaceEnded), 1);

    // A replacement the line check refuses leaves the line as it was.
    SetUp();
    editors.windows.clear();
    host.asked.clear();
    host.answers.clear();
    search("E0.0", "X 9.9");
    EXPECT_EQ(compiledBody(ob1), kOb1);
}

TEST_F(BlockSearchTest, TheCommandsDialogsAndTheirRefusals)
{
    // The replace dialog always starts with replace all and confirm set.
    stl::searchState().option4 = 0;
    stl::searchState().option5 = 0;
    stl::searchState().searchText = "E 0.0";
    host.ok = false;
    RunReplaceInBlocks(doc, host);
    ASSERT_TRUE(host.shown);
    EXPECT_EQ(host.shown->scope, kReplaceScope);
    EXPECT_EQ(host.shown->searchText, "E 0.0");
    EXPECT_EQ(host.shown->options[3], 1);
    EXPECT_EQ(host.shown->options[4], 1);
    EXPECT_EQ(stl::searchState().option4, 0); // Cancel stores nothing
    host.shown.reset();
    RunFindInBlocks(doc, host);
    ASSERT_TRUE(host.shown);
    EXPECT_EQ(host.shown->scope, kFindScope);
    EXPECT_FALSE(host.shown->replace);

    // The access lock refuses replace only.
    programEnvironment().accessLocked = [](int) { return true; };
    host.shown.reset();
    RunReplaceInBlocks(doc, host);
    EXPECT_FALSE(host.shown);
    programEnvironment().accessLocked = nullptr;

    // No block selected: 5110 and no dialog.
    for (BlockKey& key : doc.program().GetKeyList())
        key.selected = 0;
    RunFindInBlocks(doc, host);
    EXPECT_FALSE(host.shown);
    EXPECT_EQ(app.asked(5110), 1);
}
