// The statement-list editor without a window: the edit line, the checks
// when a line is left, lines and networks inserted and deleted, undo and
// redo of every edit kind, the clipboard text and paste.

#include "EditorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace tarlon;
using namespace tarlon::editor;
using namespace tarlon::editor::test;

namespace {

struct Editor
{
    S5Program p;
    std::unique_ptr<TxtDoc> doc;
    std::unique_ptr<StlEditor> ed;
    int errors = 0;

    explicit Editor(const std::vector<uint8_t>& code = ob1Code())
    {
        putCode(p.program, keyOf(16, 1), code);
        doc = p.open(keyOf(16, 1));
        ed = std::make_unique<StlEditor>(*doc);
        ed->setClientSize(20, 100);
        ed->setErrorSignal([this](bool, bool) { ++errors; });
        ed->OnInitialUpdate();
    }
};

} // namespace


namespace {

const std::vector<std::string> kOb1 { "U E 1.0", "= A 2.0", "***", "U E 2.0", "= A 3.0", "BE" };

} // namespace

// A block opens with the caret on its first statement, at the operation;
// a statement typed into a new line is assembled and shown in the
// engine's form when the caret leaves the line.
TEST(StlEditor, TypedStatementIsCheckedAndWrittenBackWhenTheLineIsLeft)
{
    Editor e;
    EXPECT_EQ(squeezedStatements(*e.doc), kOb1);
    EXPECT_EQ(e.ed->caretLine(), 1);
    EXPECT_EQ(e.ed->caretColumn(), stl::GetOpCol(stl::LtObStatement));
    e.ed->setInsertMode(true);
    // The new line takes the caret's line number; the line moves down.
    e.ed->CmdInsertLine();
    EXPECT_EQ(e.ed->caretLine(), 1);
    clearStatement(*e.ed);
    type(*e.ed, "o m 10.3");
    // Only the buffer holds the typing.
    EXPECT_NE(squeezed(statementOf(*e.doc->GetLineAt(1))), "O M 10.3");
    e.ed->keyDown(GridKey::Down);
    EXPECT_EQ(e.ed->caretLine(), 2);
    EXPECT_EQ(squeezed(statementOf(*e.doc->GetLineAt(1))), "O M 10.3");
    EXPECT_EQ(squeezed(statementOf(*e.doc->GetLineAt(2))), "U E 1.0");
    EXPECT_EQ(e.doc->GetLineAt(1)->codeLength, 1);
    EXPECT_TRUE(e.doc->IsModified());
    EXPECT_TRUE(e.p.program.IsContentChanged());
}

// A statement the assembler refuses keeps the caret in its line, on the
// error column, for every way of leaving it; Esc brings the stored line
// back and the caret may go again.
TEST(StlEditor, WrongStatementCannotBeLeftUntilRestored)
{
    Editor e;
    e.ed->setInsertMode(false);
    type(*e.ed, "XQ");
    const int column = e.ed->caretColumn();
    for (GridKey key : { GridKey::Down, GridKey::Up, GridKey::Enter, GridKey::PageDown }) {
        e.ed->keyDown(key);
        EXPECT_EQ(e.ed->caretLine(), 1) << int(key);
        EXPECT_LT(e.ed->errorColumn(), 0) << int(key);
        EXPECT_FALSE(e.ed->fieldValid());
    }
    EXPECT_GE(e.ed->caretColumn(), stl::GetOpCol(stl::LtObStatement));
    EXPECT_LE(e.ed->caretColumn(), column);
    e.ed->mousePress(5, 8);
    e.ed->mouseRelease(5, 8);
    EXPECT_EQ(e.ed->caretLine(), 1);
    e.ed->keyDown(GridKey::Escape);
    EXPECT_EQ(squeezed(statementOf(e.ed->editBuffer())), "U E 1.0");
    e.ed->keyDown(GridKey::Down);
    EXPECT_EQ(e.ed->caretLine(), 2);
    EXPECT_EQ(squeezedStatements(*e.doc), kOb1);
}

// What the keys do at the edges of fields: Backspace in text column 0 and
// any key in a column that cannot be typed in signal an error and change
// nothing; insert mode drops the character that falls off the field's end;
// Delete pulls the rest of the field left and blanks its last column.
TEST(StlEditor, EditingAtTheEdgesOfFields)
{
    Editor e;
    const stl::TextLine before = e.ed->editBuffer();
    e.ed->setCaretColumn(0);
    e.ed->keyDown(GridKey::Backspace);
    e.ed->typeChar('X');
    EXPECT_EQ(e.errors, 2);
    EXPECT_EQ(std::memcmp(&before, &e.ed->editBuffer(), sizeof before), 0);

    // The statement field of an OB line ends at the statement end column.
    const int start = stl::GetOpCol(stl::LtObStatement);
    const int last = stl::GetLineTabStops(e.ed->editBuffer())[3] - 1;
    e.ed->setInsertMode(true);
    e.ed->setCaretColumn(start);
    type(*e.ed, "ABC");
    const stl::TextLine& buffer = e.ed->editBuffer();
    EXPECT_EQ(std::string(buffer.text + start, 3), "ABC");
    EXPECT_EQ(buffer.text[last], ' ') << "the field's last column is blank after the shift";
    e.ed->setCaretColumn(start);
    e.ed->keyDown(GridKey::Delete);
    EXPECT_EQ(std::string(buffer.text + start, 2), "BC");
    EXPECT_EQ(buffer.text[last], ' ');
    EXPECT_EQ(buffer.text[last + 1], before.text[last + 1]) << "the next field stays";
}

// Undo writes back what every kind of edit changed, and redo does it
// again; the network deletion is one step.
TEST(StlEditor, UndoAndRedoEveryEditKind)
{
    struct Case
    {
        const char* name;
        std::function<void(Editor&)> edit;
        std::vector<std::string> after;
        int steps = 1; // undo entries the edit wrote
    };
    const std::vector<Case> cases {
        { "change",
            [](Editor& e) {
                e.ed->setInsertMode(false);
                type(*e.ed, "O ");
                e.ed->keyDown(GridKey::Down);
            },
            { "O E 1.0", "= A 2.0", "***", "U E 2.0", "= A 3.0", "BE" } },
        { "insert",
            [](Editor& e) {
                e.ed->CmdInsertLine();
                clearStatement(*e.ed);
                type(*e.ed, "UN M 1.1");
                e.ed->keyDown(GridKey::Down);
            },
            { "UN M 1.1", "U E 1.0", "= A 2.0", "***", "U E 2.0", "= A 3.0", "BE" }, 2 },
        { "delete line", [](Editor& e) { e.ed->CmdDeleteLine(); },
            { "= A 2.0", "***", "U E 2.0", "= A 3.0", "BE" } },
        // The network end goes in front of the caret line, which begins
        // the new network behind its header (the header had been missing
        // until the block was listed again).
        { "insert network",
            [](Editor& e) {
                e.ed->GotoPos(2, 6);
                ASSERT_TRUE(e.ed->InsertNetwork());
                EXPECT_EQ(e.doc->GetLineAt(3)->lineType, stl::LtObNetwork);
                EXPECT_EQ(e.ed->caretLine(), 3);
            },
            { "U E 1.0", "***", "= A 2.0", "***", "U E 2.0", "= A 3.0", "BE" }, 2 },
        { "delete first network", [](Editor& e) { ASSERT_TRUE(e.ed->DeleteNetwork()); },
            { "U E 2.0", "= A 3.0", "BE" } },
        { "delete last network",
            [](Editor& e) {
                e.ed->GotoPos(5, 6);
                ASSERT_TRUE(e.ed->DeleteNetwork());
            },
            { "U E 1.0", "= A 2.0", "BE" } },
    };
    for (const Case& c : cases) {
        Editor e;
        c.edit(e);
        EXPECT_EQ(squeezedStatements(*e.doc), c.after) << c.name;
        EXPECT_EQ(UndoList::instance().undoCount(), size_t(c.steps)) << c.name;
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < c.steps; ++i) {
                ASSERT_TRUE(e.ed->CanUndo()) << c.name;
                e.ed->CmdUndo();
            }
            EXPECT_EQ(squeezedStatements(*e.doc), kOb1) << c.name;
            EXPECT_EQ(e.doc->GetLineAt(4)->lineType, stl::LtObNetwork) << c.name;
            if (round == 1)
                break;
            for (int i = 0; i < c.steps; ++i) {
                ASSERT_TRUE(e.ed->CanRedo()) << c.name;
                e.ed->CmdRedo();
            }
            EXPECT_EQ(squeezedStatements(*e.doc), c.after) << c.name;
        }
    }
}

// The lines of a document as the editor shows them, blanks squeezed.
std::vector<std::string> shownLines(const TxtDoc& doc, int width = 60)
{
    std::vector<std::string> out;
    for (int i = 0; i < doc.GetLineCount(); ++i)
        out.push_back(squeezed(std::string(stl::LineText(*doc.GetLineAt(i), 0, width))));
    return out;
}

// Delete network on the first network of an S5 FB, whether more follow or
// not, keeps the FB's name and parameters behind the first header, and the
// block's library number on its first line (they went with the network: the
// FB lost its interface once it was saved, the block its library number);
// saved and listed again, the FB has both; undo brings the network back.
TEST(StlEditor, DeletingTheFirstNetworkOfAnFbKeepsItsNameParametersAndLibraryNumber)
{
    const std::vector<std::string> head { "NAME :ZEIT", "BEZ :TAKT E/A/D/B/T/Z: E BI/BY/W/D: BI",
        "BEZ :SPUL E/A/D/B/T/Z: A BI/BY/W/D: BI" };
    for (const bool two : { true, false }) {
        SCOPED_TRACE(two ? "two networks" : "one network");
        S5Program p;
        putCode(p.program, keyOf(8, 7), fb7Code(two));
        std::unique_ptr<TxtDoc> doc = p.open(keyOf(8, 7));
        StlEditor ed(*doc);
        ed.setClientSize(20, 100);
        ed.OnInitialUpdate();
        stl::TextLine& first = *doc->GetLineAt(0);
        first.libFlags |= 0x02;
        first.libNumber[0] = 0x00;
        first.libNumber[1] = 0x30;
        first.libNumber[2] = 0x39;
        const std::vector<std::string> before = shownLines(*doc);
        ASSERT_EQ(std::vector<std::string>(before.begin() + 1, before.begin() + 4), head);

        ASSERT_TRUE(ed.GotoPos(two ? 5 : 4, 6));
        ASSERT_TRUE(ed.DeleteNetwork());
        std::vector<std::string> after { "Netzwerk 1 von 1" };
        after.insert(after.end(), head.begin(), head.end());
        if (two)
            after.insert(after.end(), { ":U E 2.0", ":= A 3.0" });
        after.push_back(":BE");
        EXPECT_EQ(shownLines(*doc), after);
        auto libraryNumber = [](const TxtDoc& d) {
            const stl::TextLine& l = *d.GetLineAt(0);
            return (l.libFlags & 0x02) ? l.libNumber[0] << 16 | l.libNumber[1] << 8 | l.libNumber[2] : -1;
        };
        EXPECT_EQ(libraryNumber(*doc), 12345);

        BlockKey key = keyOf(8, 7);
        ASSERT_EQ(stl::LinesToBlock(*doc->GetLineList(), &p.program, key), 1);
        std::unique_ptr<TxtDoc> relisted = p.open(keyOf(8, 7));
        EXPECT_EQ(shownLines(*relisted), after);
        EXPECT_EQ(libraryNumber(*relisted), 12345);

        ed.CmdUndo();
        EXPECT_EQ(shownLines(*doc), before);
    }
}

namespace {

// The first statement's operation typed over in overwrite mode ("O " over
// "U "), the line left downwards: one change.
void changeFirstOperation(Editor& e)
{
    e.ed->setInsertMode(false);
    e.ed->GotoPos(1, 6);
    type(*e.ed, "O ");
    e.ed->keyDown(GridKey::Down);
}

} // namespace

// The lists keep 100 entries; a change after an undo empties the redo
// list; an undo step never lands on lines the change did not touch.
TEST(StlEditor, UndoListKeepsAHundredStepsAndDropsRedoOnANewChange)
{
    Editor e;
    e.ed->setInsertMode(false);
    for (int i = 0; i < 101; ++i) {
        e.ed->GotoPos(1, 6);
        type(*e.ed, i % 2 ? "U " : "O ");
        e.ed->keyDown(GridKey::Down);
    }
    EXPECT_EQ(UndoList::instance().undoCount(), 100u);
    int steps = 0;
    while (e.ed->CanUndo()) {
        e.ed->CmdUndo();
        ++steps;
    }
    EXPECT_EQ(steps, 100);
    EXPECT_EQ(UndoList::instance().redoCount(), 100u);
    e.ed->CmdRedo();
    e.ed->GotoPos(5, 6);
    type(*e.ed, "O ");
    e.ed->keyDown(GridKey::Down);
    EXPECT_TRUE(UndoList::instance().IsRedoEmpty());
}

// The status line never said that the undo list was being worked on: each
// change recorded, undone or redone shows text 5065 with an empty bar and
// ends it again, unless a longer job shows its own progress, which stays.
TEST(StlEditor, RecordingUndoingAndRedoingSayTheUndoListIsWorkedOn)
{
    struct ProgressLog : AppContext
    {
        std::vector<int32_t> shown;
        int ends = 0;
        bool outer = false;
        void ShowProgress(int32_t id, int, int) override { shown.push_back(id); }
        void EndProgress() override { ++ends; }
        bool IsShowingProgress() const override { return outer; }
    } log;
    const ScopedAppContext installed(&log);
    Editor e;
    changeFirstOperation(e);
    ASSERT_EQ(UndoList::instance().undoCount(), 1u);
    e.ed->CmdUndo();
    e.ed->CmdRedo();
    EXPECT_EQ(log.shown, std::vector<int32_t>(3, 5065));
    EXPECT_EQ(log.ends, 3);
    // Inside a job with a progress bar of its own.
    log.shown.clear();
    log.ends = 0;
    log.outer = true;
    e.ed->CmdUndo();
    EXPECT_TRUE(log.shown.empty());
    EXPECT_EQ(log.ends, 0);
}

// The developer's dump of the undo list: empty, a line change (one old and
// one new line: 65537, the two lines' 702 bytes sixteen to a line) and a
// grid of the LAD editor (its text and the end zero).
TEST(StlEditor, UndoListDumpNamesEachEntryAndShowsItsBytes)
{
    UndoList::instance().Clear();
    EXPECT_EQ(UndoList::instance().DumpText(), "UNDO-Liste ist Leer\n");
    Editor e;
    changeFirstOperation(e);
    ASSERT_EQ(UndoList::instance().undoCount(), 1u);
    UndoList::instance().AddGraphicChange(shell::EditorKey {}, 2, 1, "AB");
    const std::string dump = UndoList::instance().DumpText();
    const std::string head = "--------------------\nAWL-EDITOR    :ÄNDERN\nLänge: 65537\n";
    ASSERT_EQ(dump.substr(0, head.size()), head);
    const std::string tail = "--------------------\nKOP-EDITOR    :G\nLänge: 3\n\n41 42 00 ";
    const size_t grid = dump.find(tail);
    ASSERT_NE(grid, std::string::npos) << dump.substr(dump.size() - 80);
    EXPECT_EQ(grid + tail.size(), dump.size());
    // 702 bytes: 44 lines of sixteen bytes (the last of 14), each after a
    // line break.
    const std::string bytes = dump.substr(head.size(), grid - head.size());
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 44);
    EXPECT_EQ(bytes.size(), 44u + 702u * 3u);
    UndoList::instance().Clear();
}

// Copy gives the selected lines as text; a cut whose deletion fails leaves
// the clipboard as it was; pasted lines are checked like typed ones.
TEST(StlEditor, ClipboardCopyCutAndPaste)
{
    Editor e;
    std::string clipboard = "old";
    e.ed->setClipboard([&](const std::string& t) { clipboard = t; }, [&] { return clipboard; });
    e.ed->setSelection({ 1, 0 }, { 2, 255 });
    e.ed->CmdCopy();
    ASSERT_EQ(clipboard.size(), 2u * 257u);
    EXPECT_EQ(squeezed(clipboard.substr(0, 255)), ":U E 1.0");
    EXPECT_EQ(clipboard.substr(255, 2), "\r\n");

    // A selection inside the operation field that reaches into a column
    // that cannot be typed in is not deleted.
    clipboard = "old";
    e.ed->setSelection({ 1, 2 }, { 1, 8 });
    e.ed->CmdCut();
    EXPECT_EQ(clipboard, "old");
    EXPECT_EQ(squeezedStatements(*e.doc), kOb1);

    // Paste two lines at the caret line, which moves down.
    e.ed->ClearSelection();
    e.ed->GotoPos(2, 6);
    clipboard = "     :L KF +7\r\n     :T MW 4\r\n";
    e.ed->CmdPaste();
    EXPECT_EQ(squeezedStatements(*e.doc),
        (std::vector<std::string> { "U E 1.0", "L KF +7", "T MW 4", "= A 2.0", "***", "U E 2.0", "= A 3.0", "BE" }));
    // A pasted line that does not assemble stops the paste on it.
    clipboard = "     :QQQ\r\n     :L KF +8\r\n";
    e.ed->CmdPaste();
    EXPECT_FALSE(e.ed->fieldValid());
    EXPECT_EQ(e.ed->caretLine(), 4);
    EXPECT_EQ(squeezed(statementOf(e.ed->editBuffer())), "QQQ");
    EXPECT_EQ(squeezedStatements(*e.doc).size(), 9u) << "the line of the failed paste waits to be mended";
}

// A typed call of an FB gets the FB's name line and a line per parameter;
// undo takes the call with its lines back in one step.
TEST(StlEditor, TypedFbCallExpandsItsParameters)
{
    S5Program p;
    // FB 5 "TESTFB": EIN1 (E BI), WERT (D KG), AUS1 (A BY); U =EIN1, BE.
    std::vector<uint8_t> fb { 0x2D, uint8_t(3 * 3 + 5) };
    for (char c : std::string("TESTFB  "))
        fb.push_back(uint8_t(c));
    const struct
    {
        uint8_t kind;
        uint8_t type;
        const char* name;
    } params[] = { { 2, 0x80, "EIN1" }, { 4, 0x08, "WERT" }, { 8, 0x40, "AUS1" } };
    for (const auto& param : params) {
        fb.push_back(param.kind);
        fb.push_back(param.type);
        for (int i = 0; i < 4; ++i)
            fb.push_back(uint8_t(param.name[i]));
    }
    fb.insert(fb.end(), { 0x07, 0x01, 0x65, 0x00 });
    putCode(p.program, keyOf(8, 5), fb);
    putCode(p.program, keyOf(16, 1), ob1Code());
    std::unique_ptr<TxtDoc> doc = p.open(keyOf(16, 1));
    StlEditor ed(*doc);
    ed.setClientSize(20, 100);
    ed.OnInitialUpdate();
    ed.setInsertMode(true);
    const int before = doc->GetLineCount();
    ed.GotoPos(5, 6); // U E 2.0
    ed.CmdInsertLine();
    clearStatement(ed);
    type(ed, "SPA FB 5");
    ed.keyDown(GridKey::Down);
    ASSERT_EQ(doc->GetLineCount(), before + 1 + 4);
    EXPECT_TRUE(stl::IsCallLineType(doc->GetLineAt(5)->lineType));
    EXPECT_TRUE(stl::IsCallNameLineType(doc->GetLineAt(6)->lineType));
    for (int i = 7; i < 10; ++i)
        EXPECT_TRUE(stl::IsCallParamLineType(doc->GetLineAt(i)->lineType)) << i;
    EXPECT_EQ(squeezed(statementOf(*doc->GetLineAt(10))), "U E 2.0");
    // The call's change and its insertion: two steps back to the block.
    ed.CmdUndo();
    ed.CmdUndo();
    EXPECT_EQ(doc->GetLineCount(), before);
    EXPECT_EQ(squeezedStatements(*doc), kOb1);
}
