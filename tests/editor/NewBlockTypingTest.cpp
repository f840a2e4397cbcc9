// Statements typed one after the other in front of a block end: a
// character typed at the start of the block end in insert mode starts a
// statement line in front of it, and Enter on a statement in front of the
// block end gives the next one a line of its own. Overwrite mode types
// over the block end as before.

#include "../stl/S7TestSupport.h"
#include "EditorFixture.h"

#include "blockdoc/TxtDoc.h"
#include "editor/core/StlEditor.h"
#include "stl/FrontDoor.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace tarlon;
using namespace tarlon::editor;
using namespace tarlon::editor::test;

namespace {

// A block that ends with its block end in an editor: an S5 PB of the block
// end alone, or a new S7 FC.
struct BlockEndEditor
{
    std::optional<S5Program> s5;
    std::optional<stl::test::S7Engine> s7engine;
    stl::test::S7Program s7program;
    TxtDoc doc;
    std::unique_ptr<StlEditor> ed;
    int errors = 0;

    explicit BlockEndEditor(bool s7)
    {
        if (s7) {
            s7engine.emplace();
            BlockKey key = keyOf(244, 5);
            doc.SetTextLines(stl::NewBlockToLines(key, &s7program));
        } else {
            s5.emplace();
            const BlockKey key = keyOf(4, 5);
            putCode(s5->program, key, { 0x65, 0x00 });
            shell::EditorKey editorKey;
            shell::MakeEditorKey(&s5->program, key, editorKey, false);
            doc.SetEditorKey(editorKey);
            BlockKey listed = key;
            doc.SetTextLines(stl::BlockToLines(listed, &s5->program, false));
        }
        UndoList::instance().Clear();
        ed = std::make_unique<StlEditor>(doc);
        ed->setClientSize(20, 100);
        ed->setErrorSignal([this](bool, bool) { ++errors; });
        ed->OnInitialUpdate();
        ed->setInsertMode(true);
        const int last = doc.GetLineCount() - 1;
        ed->GotoPos(last, stl::GetCaretStartCol(doc.GetLineAt(last)->lineType) + ed->prefixWidth());
    }
    ~BlockEndEditor() { UndoList::instance().Clear(); }

    int last() const { return doc.GetLineCount() - 1; }
};

TEST(NewBlockTyping, StatementAfterStatementInFrontOfTheBlockEnd)
{
    for (const bool s7 : { false, true }) {
        SCOPED_TRACE(s7 ? "new S7 FC" : "S5 PB of BE");
        BlockEndEditor e(s7);
        const std::vector<std::string> before = squeezedStatements(e.doc);
        ASSERT_EQ(before.back(), "BE");
        const int at = e.last();
        type(*e.ed, "U E 0.0");
        EXPECT_EQ(e.ed->caretLine(), at);
        EXPECT_EQ(e.last(), at + 1) << "the block end moved down";
        e.ed->keyDown(GridKey::Enter);
        EXPECT_EQ(e.ed->caretLine(), at + 1);
        EXPECT_EQ(e.last(), at + 2) << "Enter opened a line in front of the block end";
        EXPECT_EQ(e.ed->caretColumn(), stl::GetCaretStartCol(e.ed->editBuffer().lineType) + e.ed->prefixWidth());
        type(*e.ed, "= A 4.0");
        e.ed->keyDown(GridKey::Down);
        EXPECT_EQ(e.errors, 0);
        std::vector<std::string> typed = before;
        typed.insert(typed.end() - 1, { "U E 0.0", "= A 4.0" });
        EXPECT_EQ(squeezedStatements(e.doc), typed);
        EXPECT_EQ(e.ed->caretLine(), e.last());

        // Undo takes the lines back out, step by step, to the block as it
        // was.
        for (int step = 0; step < 8 && e.ed->CanUndo(); ++step)
            e.ed->CmdUndo();
        EXPECT_EQ(squeezedStatements(e.doc), before);
    }
}

// Enter on the block end, a character typed elsewhere on it and overwrite
// mode keep the block end's line as they found it.
TEST(NewBlockTyping, OtherKeysOnTheBlockEndKeepTheirWays)
{
    for (const bool s7 : { false, true }) {
        SCOPED_TRACE(s7 ? "new S7 FC" : "S5 PB of BE");
        {
            BlockEndEditor e(s7);
            const int lines = e.doc.GetLineCount();
            e.ed->setInsertMode(false);
            type(*e.ed, "N");
            EXPECT_EQ(e.doc.GetLineCount(), lines);
            EXPECT_EQ(squeezed(statementOf(e.ed->editBuffer())), "NE") << "typed over";
        }
        {
            BlockEndEditor e(s7);
            const int lines = e.doc.GetLineCount();
            e.ed->keyDown(GridKey::End);
            type(*e.ed, "X");
            EXPECT_EQ(e.doc.GetLineCount(), lines);
            EXPECT_EQ(squeezed(statementOf(e.ed->editBuffer())), "BE X") << "typed into the operand";
        }
    }
}

} // namespace
