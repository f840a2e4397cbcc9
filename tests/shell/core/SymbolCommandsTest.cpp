/*
 * Runs the symbol commands against real files in a temporary folder, with windows and dialogs
 * replaced by a scripted host. A load hands the editor lines to the host; the tests change those
 * lines directly, and a save fetches them back through editorLines and writes the file. Checks
 * compare whole files byte for byte and look at what the host recorded, so they cover both what
 * was written and what the user was told. Answers must be queued before the command that asks for
 * them.
 */
#include "document/CS5Doc.h"
#include "symbolcommands/SymbolCommands.h"
#include "stl/LineTypes.h"
#include "stl/SymbolTableLines.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <deque>

using namespace tarlon;
using namespace tarlon::shell;
namespace fs = std::filesystem;

namespace {

// The windows of the symbol commands, scripted: one symbol editor at most,
// file dialogs and questions answered from queues.
class ScriptedHost : public SymbolCommandHost
{
public:
    // Tests also set this directly to pretend that an editor was opened or closed; the lines in
    // editor stay as they are when it turns false.
    bool editorOpen = false;
    bool editorModified = false;
    stl::LineList editor;
    std::vector<std::pair<int, int>> carets;
    // In both file queues nullopt is a cancelled dialog, and each dialog uses up one entry.
    std::deque<std::optional<std::string>> openChoices;
    std::deque<std::optional<std::string>> saveChoices;
    // One queue serves both kinds of question: 0 is Cancel, 1 is No and 2 is Yes or OK.
    std::deque<int> answers;
    std::vector<std::string> questions;
    std::vector<uint32_t> okCancel;
    std::vector<std::string> texts;
    std::vector<uint32_t> messages;
    std::vector<std::string> fileErrors;
    // Runs parallel to fileErrors: the reason at an index belongs to the path at the same index.
    std::vector<std::string> fileErrorReasons;
    std::vector<std::string> recent;
    int refreshes = 0;
    int documentModified = 0;
    int opened = 0;
    bool s7 = false;

    bool isEditorOpen(const EditorKey&) override { return editorOpen; }
    void activateEditor(const EditorKey&) override {}
    bool openEditor(const EditorKey&, stl::LineListPtr lines, const std::string&) override
    {
        // The host takes over the lines by moving them out, so lines must not be null, and
        // whatever the editor held before is replaced.
        editor = std::move(*lines);
        editorOpen = true;
        ++opened;
        return true;
    }
    // Hands out the host's own list, not a copy, so a change a test makes through
    // Fixture::editorLine is what the next save reads.
    stl::LineList* editorLines(const EditorKey&) override { return editorOpen ? &editor : nullptr; }
    void setEditorModified(const EditorKey&, bool modified) override { editorModified = modified; }
    bool saveModifiedEditor(const EditorKey&) override { return true; }
    void closeEditor(const EditorKey&) override { editorOpen = false; }
    void retitleEditor(const EditorKey&, const std::string&) override {}
    void placeCaret(const EditorKey&, int line, int column) override { carets.emplace_back(line, column); }
    std::optional<std::string> chooseFileToOpen() override { return take(openChoices); }
    std::optional<std::string> chooseFileToSave() override { return take(saveChoices); }
    int askYesNo(const std::string& text) override
    {
        questions.push_back(text);
        return answer();
    }
    int askOkCancel(uint32_t id) override
    {
        okCancel.push_back(id);
        return answer();
    }
    void reportFileError(const std::string& path, bool, const std::string& reason) override
    {
        fileErrors.push_back(path);
        fileErrorReasons.push_back(reason);
    }
    void refreshEditors(CS5Doc*) override { ++refreshes; }
    void addRecentSymbolFile(const std::string& path) override { recent.push_back(path); }
    void updateAllViews(CS5Doc*) override {}
    void setDocumentModified(CS5Doc*) override { ++documentModified; }
    bool s7Mode() const override { return s7; }
    symbols::SymbolRules rules() const override { return {}; }
    std::string docTitle(const std::string& path) const override { return path; }
    std::string editorTitle(CS5Doc*, const BlockKey&) const override { return "Symbole"; }
    std::string symbolFileName(const std::string& chosen) const override { return chosen; }
    void reportText(const std::string& text) override { texts.push_back(text); }
    void reportMessage(uint32_t id) override { messages.push_back(id); }
    std::string text(uint32_t id) override
    {
        // Only the two texts that tests check have words here, each with a %1 so that the inserted
        // path or line number shows up in the result; any other id gives an empty text.
        return id == 27300 ? "read-only %1" : id == symbols::MsgEndByteInside ? "end byte in line %1" : std::string();
    }

private:
    static std::optional<std::string> take(std::deque<std::optional<std::string>>& queue)
    {
        // A dialog nobody scripted counts as cancelled, so a test that expects a cancel may simply
        // leave the queue empty.
        if (queue.empty())
            return std::nullopt;
        auto v = queue.front();
        queue.pop_front();
        return v;
    }
    int answer()
    {
        // An unscripted question is answered with Cancel.
        if (answers.empty())
            return 0;
        const int a = answers.front();
        answers.pop_front();
        return a;
    }
};

struct Fixture
{
    // Members are built in this order: commands needs the host, and both paths need the folder.
    // The folder is destroyed last of all.
    test::TempDir dir;
    ScriptedHost host;
    SymbolCommands commands { host };
    CS5Doc document;
    std::string seq = (dir / "PROG.SEQ").string();
    std::string sbk = (dir / "PROG.SBK").string();

    // The editor's symbol line of a record (line 0 is the header).
    stl::TextLine& editorLine(size_t index) { return *std::next(host.editor.begin(), long(index)); }
};

TEST(SymbolCommands, LoadEditAndSaveKeepTheOldFileAsBackup)
{
    Fixture f;
    // A record is three fields, each led by a tab, and ends in CR LF; the byte 0x1A closes the
    // file. The second record has an empty last field, which must survive the round trip.
    test::writeFile(f.seq, "\tE 1.0\tStart\tTaster\r\n\tE 1.1\tStopp\t\r\n\x1a");
    ASSERT_EQ(f.commands.LoadSymbolFile(&f.document, f.seq), 1);
    EXPECT_TRUE(f.document.symbolsLoaded);
    EXPECT_EQ(f.document.GetSymbolFileName(), f.seq);
    EXPECT_EQ(f.host.recent, std::vector<std::string>({ f.seq }));
    ASSERT_TRUE(f.host.editorOpen);
    EXPECT_EQ(f.host.editor.size(), 3u);
    EXPECT_EQ(f.host.carets.back(), std::make_pair(1, 1)) << "the caret starts on the first record";

    // An edit in the symbol editor, then two saves.
    stl::PutText(f.editorLine(2), 12, "Halt ");
    // Writing into the line goes past the host, so the test sets the flag an editor would set. The
    // blank at the end of "Halt " must not reach the file, as the bytes expected below show.
    f.host.editorModified = true;
    ASSERT_EQ(f.commands.SaveSymbolFile(&f.document, false), 1);
    EXPECT_FALSE(f.host.editorModified);
    EXPECT_EQ(test::readFile(f.seq), "\tE 1.0\tStart\tTaster\r\n\tE 1.1\tHalt\t\r\n\x1a");
    EXPECT_EQ(test::readFile(f.sbk), "\tE 1.0\tStart\tTaster\r\n\tE 1.1\tStopp\t\r\n\x1a");
    stl::PutText(f.editorLine(1), 37, "Taster S1");
    // The first save cleared editorModified and nothing set it again, yet this save must still
    // write: an explicit save does not depend on the flag.
    ASSERT_EQ(f.commands.SaveSymbolFile(&f.document, false), 1);
    EXPECT_EQ(test::readFile(f.sbk), "\tE 1.0\tStart\tTaster\r\n\tE 1.1\tHalt\t\r\n\x1a")
        << "saving twice keeps the first save as the backup";
    EXPECT_FALSE(f.document.symbolsChanged);
}

// Regression: a duplicate used to stop a save written in place and rename
// the older backup over the symbol file.
TEST(SymbolCommands, DuplicateStopsTheSaveAndLeavesTheFile)
{
    Fixture f;
    test::writeFile(f.seq, "\tE 1.0\tStart\t\r\n\tE 1.1\tStopp\t\r\n\x1a");
    test::writeFile(f.sbk, "older");
    ASSERT_EQ(f.commands.LoadSymbolFile(&f.document, f.seq), 1);
    // Typed without the blank, "E1.0" must still clash with the "E 1.0" of the first record, so
    // the comparison cannot go by the raw text.
    stl::PutText(f.editorLine(2), 1, "E1.0");
    f.host.editorModified = true;
    EXPECT_EQ(f.commands.SaveSymbolFile(&f.document, false), 0);
    EXPECT_EQ(test::readFile(f.seq), "\tE 1.0\tStart\t\r\n\tE 1.1\tStopp\t\r\n\x1a");
    // The old backup must be untouched too, so the duplicate has to be found before any file is
    // renamed or written.
    EXPECT_EQ(test::readFile(f.sbk), "older");
    EXPECT_TRUE(f.host.editorModified);
    EXPECT_EQ(f.host.carets.back(), std::make_pair(1, stl::GetLabelCol(stl::LtSymbol))) << "on the earlier record";
    EXPECT_TRUE(f.host.messages.empty()) << "no 5540 beside the duplicate's own message";
    ASSERT_EQ(f.host.texts.size(), 1u);

    // A read-only backup: nothing written, the old file kept, and said so.
    stl::PutText(f.editorLine(2), 1, "E1.2");
    // Only the backup is read-only. The symbol file itself could be written, so the save has to
    // stop because of the backup before it touches the symbol file.
    fs::permissions(f.sbk, fs::perms::owner_read);
    EXPECT_EQ(f.commands.SaveSymbolFile(&f.document, false), 0);
    EXPECT_EQ(test::readFile(f.seq), "\tE 1.0\tStart\t\r\n\tE 1.1\tStopp\t\r\n\x1a");
    EXPECT_EQ(f.host.texts.back(), "read-only " + f.sbk);
    EXPECT_TRUE(f.host.editorModified);
}

TEST(SymbolCommands, UnnamedTableAsksForAName)
{
    Fixture f;
    ASSERT_EQ(f.commands.NewSymbolTable(&f.document), 1);
    EXPECT_TRUE(f.host.editorOpen);
    f.host.saveChoices.push_back(std::nullopt);
    EXPECT_EQ(f.commands.SaveSymbolFile(&f.document, false), 1) << "a cancelled dialog counts as done";
    // The test never sets this flag itself, so it comes from the commands: a new table counts as
    // modified from the start.
    EXPECT_TRUE(f.host.editorModified) << "but the edits stay unsaved";
    EXPECT_TRUE(fs::is_empty(f.dir.path()));
    stl::PutText(f.editorLine(1), 1, "A4.0");
    stl::PutText(f.editorLine(1), 12, "Lampe");
    f.host.saveChoices.push_back(f.seq);
    EXPECT_EQ(f.commands.SaveSymbolFile(&f.document, false), 1);
    // The address typed as "A4.0" is written as "A 4.0", with the blank the file format uses.
    EXPECT_EQ(test::readFile(f.seq), "\tA 4.0\tLampe\t\r\n\x1a");
    EXPECT_EQ(f.document.GetSymbolFileName(), f.seq);
}

TEST(SymbolCommands, LoadingMissingAndDamagedFiles)
{
    Fixture f;
    const std::string missing = (f.dir / "NEU.SEQ").string();
    // A path that does not exist is a success, not an error: the user gets an empty table that a
    // later save can write there.
    EXPECT_EQ(f.commands.LoadSymbolFile(&f.document, missing), 1);
    EXPECT_TRUE(f.document.GetSymbolTable().empty());
    EXPECT_EQ(f.document.GetSymbolFileName(), missing) << "an empty table under the chosen name";

    f.host.editorOpen = false;
    // Two good records come before the bad line. The file must be refused as a whole, so neither
    // of them may appear in the table.
    test::writeFile(f.seq, "\tE 1.0\tA\t\r\n\tE 1.1\tB\t\r\nkaputt\r\n\x1a");
    EXPECT_EQ(f.commands.LoadSymbolFile(&f.document, f.seq), 0);
    EXPECT_EQ(f.host.messages, std::vector<uint32_t>({ symbols::MsgSymbolFormat }));
    EXPECT_TRUE(f.document.GetSymbolTable().empty());
    EXPECT_EQ(f.document.GetSymbolFileName(), missing);

    // A folder under the chosen name exists but cannot be read as a file. That goes to
    // reportFileError with its path, whereas wrong content goes to reportMessage.
    fs::create_directory(f.dir / "DIR.SEQ");
    EXPECT_EQ(f.commands.LoadSymbolFile(&f.document, (f.dir / "DIR.SEQ").string()), 0);
    EXPECT_EQ(f.host.fileErrors.size(), 1u);
}

// A symbol file with an end byte inside it and entries behind it is told
// as a file that cannot be read, with the line and what is wrong; the
// table loaded before stays, and the damaged file is left as it is.
TEST(SymbolCommands, AFileDamagedInsideIsToldWithItsLine)
{
    Fixture f;
    test::writeFile(f.seq, "\tE 1.0\tStart\t\r\n\x1a");
    ASSERT_EQ(f.commands.LoadSymbolFile(&f.document, f.seq), 1);
    const std::string damaged = (f.dir / "KAPUTT.SEQ").string();
    const std::string bytes = "\tE 1.0\tA\t\r\n\tE 1.1\tB\t\r\n\x1a\tE 1.2\tC\t\r\n\x1a";
    test::writeFile(damaged, bytes);
    EXPECT_EQ(f.commands.LoadSymbolFile(&f.document, damaged), 0);
    EXPECT_TRUE(f.host.messages.empty());
    EXPECT_EQ(f.host.fileErrors, std::vector<std::string>({ damaged }));
    EXPECT_EQ(f.host.fileErrorReasons, std::vector<std::string>({ "end byte in line 3" }));
    EXPECT_EQ(f.document.GetSymbolFileName(), f.seq);
    // The single record is the "E 1.0" of the first file; the damaged one has two before its end
    // byte, so a partly replaced table would show here.
    EXPECT_EQ(f.document.GetSymbolTable().size(), 1u);
    EXPECT_EQ(test::readFile(damaged), bytes);
}

// A file that is no symbol file, or cannot be read, leaves the table loaded
// before, its name and its state as they were: showing and saving the table
// afterwards writes the good file as it was.
TEST(SymbolCommands, ARefusedFileKeepsTheTableLoadedBefore)
{
    // The same steps run on a document's table and, with a null document, on the application's
    // own. The fixture is made anew in each pass, so the recorded messages start empty.
    for (const bool withDocument : { true, false }) {
        SCOPED_TRACE(withDocument ? "document" : "application");
        Fixture f;
        CS5Doc* document = withDocument ? &f.document : nullptr;
        const std::string good = (f.dir / "NAMEZ0.SEQ").string();
        const std::string goodBytes = "\tE 1.0\tStart\tTaster\r\n\tE 1.1\tStopp\t\r\n\x1a";
        test::writeFile(good, goodBytes);
        ASSERT_EQ(f.commands.LoadSymbolFile(document, good), 1);
        f.host.editorOpen = false;

        const std::string damaged = (f.dir / "KAPUTT.SEQ").string();
        // Zero bytes hold neither tabs nor line ends, so this input has no record at all and must
        // get the same format message as a bad line.
        test::writeFile(damaged, std::string(3000, '\0'));
        EXPECT_EQ(f.commands.LoadSymbolFile(document, damaged), 0);
        EXPECT_EQ(f.host.messages, std::vector<uint32_t>({ symbols::MsgSymbolFormat }));
        fs::create_directory(f.dir / "DIR.SEQ");
        EXPECT_EQ(f.commands.LoadSymbolFile(document, (f.dir / "DIR.SEQ").string()), 0);
        EXPECT_EQ(f.host.fileErrors.size(), 1u);

        // The application's table has no getters here; for it, the editor lines and the saved
        // bytes below carry the proof.
        if (document) {
            EXPECT_EQ(f.document.GetSymbolFileName(), good);
            EXPECT_TRUE(f.document.symbolsLoaded);
            EXPECT_EQ(f.document.GetSymbolTable().size(), 2u);
        }
        ASSERT_EQ(f.commands.ShowSymbolEditor(document), 1);
        EXPECT_EQ(f.host.editor.size(), 3u) << "the header and both records";
        // Queued in both passes, so that a save which asks for a name gets the good file.
        f.host.saveChoices.push_back(good);
        EXPECT_EQ(f.commands.SaveSymbolFile(document, false), 1);
        EXPECT_EQ(test::readFile(good), goodBytes);
    }
}

TEST(SymbolCommands, ChangedTableBeforeItIsReplaced)
{
    Fixture f;
    // The table is put straight into the document, so the change exists without an open editor.
    f.document.SetSymbols({ symbols::MakeSymbolEntry("E1.0", "A", "") });
    f.document.SetSymbolFileName(f.seq);
    f.document.symbolsChanged = true;
    f.host.answers.push_back(1); // No
    // No gives 0 and must leave the table marked as changed, since the next call has to ask again
    // and write the file.
    EXPECT_EQ(f.commands.QueryCloseSymbolEditor(&f.document), 0);
    ASSERT_EQ(f.host.questions.size(), 1u);
    f.host.answers.push_back(2); // Yes
    EXPECT_EQ(f.commands.QueryCloseSymbolEditor(&f.document), 1);
    EXPECT_EQ(test::readFile(f.seq), "\tE 1.0\tA\t\r\n\x1a");
    EXPECT_FALSE(f.document.symbolsChanged);

    // In S7 mode nothing is asked: the table is checked and the document
    // (whose project holds the table) marked changed.
    f.host.s7 = true;
    f.document.symbolsChanged = true;
    EXPECT_EQ(f.commands.QueryCloseSymbolEditor(&f.document), 1);
    // Still the two questions from before, so S7 mode added none, although the table was marked as
    // changed again.
    EXPECT_EQ(f.host.questions.size(), 2u);
    EXPECT_EQ(f.host.documentModified, 1);
    EXPECT_FALSE(f.document.symbolsChanged);
}

// Before its program closes, a table changed with no editor open: No
// closes without the file, Yes writes it, and a cancelled file dialog of
// an unnamed table keeps the program open with the table changed.
TEST(SymbolCommands, ChangedTableBeforeTheProgramCloses)
{
    Fixture f;
    f.document.SetSymbols({ symbols::MakeSymbolEntry("E1.0", "A", "") });
    f.document.symbolsChanged = true;
    f.host.answers.push_back(2); // Yes
    // The save queue is empty, which the host treats as a cancel. SaveSymbolFile returns 1 for a
    // cancelled dialog, but here it must be 0, or the program would close and lose the table.
    EXPECT_EQ(f.commands.SaveChangedSymbols(&f.document), 0) << "the dialog of the unnamed table cancelled";
    EXPECT_TRUE(f.document.symbolsChanged);

    f.document.SetSymbolFileName(f.seq);
    f.host.answers.push_back(1); // No
    // Unlike QueryCloseSymbolEditor, No gives 1 here, because closing may go on without the file.
    // The flag has to stay set, as the following call asks once more and then writes.
    EXPECT_EQ(f.commands.SaveChangedSymbols(&f.document), 1);
    EXPECT_FALSE(fs::exists(f.seq));
    f.host.answers.push_back(2); // Yes
    EXPECT_EQ(f.commands.SaveChangedSymbols(&f.document), 1);
    EXPECT_EQ(test::readFile(f.seq), "\tE 1.0\tA\t\r\n\x1a");
    EXPECT_FALSE(f.document.symbolsChanged);
    EXPECT_EQ(f.host.questions.size(), 3u);

    // An open editor asks its own question; nothing else is asked.
    f.document.symbolsChanged = true;
    f.host.editorOpen = true;
    // The result is 1 even though the table is marked as changed, and the file dialog and question
    // queues are not needed.
    EXPECT_EQ(f.commands.SaveChangedSymbols(&f.document), 1);
    EXPECT_EQ(f.host.questions.size(), 3u);
}

TEST(SymbolCommands, OpenWithoutSymbolFile)
{
    Fixture f;
    // Cancelling the file dialog is not the end: the command then offers a new table, and only a
    // cancel of that second question gives 0 and opens nothing.
    f.host.openChoices.push_back(std::nullopt);
    f.host.answers.push_back(0); // Cancel
    EXPECT_EQ(f.commands.OpenSymbolTable(&f.document), 0);
    EXPECT_EQ(f.host.okCancel, std::vector<uint32_t>({ symbol_text::kNewTableQuestion }));
    EXPECT_FALSE(f.host.editorOpen);

    f.host.openChoices.push_back(std::nullopt);
    f.host.answers.push_back(2); // OK: a new table
    EXPECT_EQ(f.commands.OpenSymbolTable(&f.document), 1);
    EXPECT_TRUE(f.host.editorOpen);

    // Without a document the commands work on the application's table.
    test::writeFile(f.seq, "\tM 1.0\tMerker\t\r\n\x1a");
    // Closed by hand, so that the two lines counted below, the header and one record, come from
    // this load and not from the new table.
    f.host.editorOpen = false;
    EXPECT_EQ(f.commands.LoadSymbolFile(nullptr, f.seq), 1);
    EXPECT_EQ(f.host.editor.size(), 2u);
    EXPECT_EQ(f.host.recent.size(), 0u) << "only a document's files go to the recent list";
}

} // namespace
