/*
 * Checks how the shell tells blocks and their editors apart and what it shows for them. A block
 * key holds type, number and names; an editor key adds the document and the S5 or S7 mode, and the
 * view kind is chosen from it. Captions and symbol file names are built from the document, or from
 * the application where no document is given, so those tests set up a ShellTestApp first. The last
 * test covers lists of block keys, whose selection flags decide what is copied, restored and
 * summed.
 */
#include "ShellTestApp.h"
#include "blocks/BlockNames.h"
#include "document/CS5Doc.h"
#include "services/BlockKeyList.h"
#include "services/EditorKey.h"
#include "settings/ProfileSettings.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tarlon;
using namespace tarlon::shell;

namespace {

BlockKey key(uint8_t type, uint16_t number, const char* name = "", uint16_t length = 0, uint8_t selected = 0)
{
    BlockKey k;
    k.type = type;
    k.number = number;
    k.length = length;
    k.selected = selected;
    std::strncpy(k.name, name, sizeof k.name - 1);
    return k;
}

// The symbol table has no block type of its own: its key has type 1 and number 0 and is told from
// DB 0 by the second name "SYMBOL".
BlockKey symbolKey()
{
    BlockKey k;
    MarkSymbolTableKey(k);
    return k;
}

// The fields are padded with blanks and carry no terminating zero, which is why blanks turn up in
// the caption test.
stl::SymbolEntry symbol(const char* operand, const char* name)
{
    stl::SymbolEntry e;
    std::memset(&e, ' ', sizeof e);
    std::memcpy(e.operand, operand, std::strlen(operand));
    std::memcpy(e.symbol, name, std::strlen(name));
    return e;
}

} // namespace

TEST(BlockKeyEquals, Rules)
{
    // Named blocks compare their 8 name characters, other blocks their
    // numbers; only the first key decides which.
    EXPECT_TRUE(BlockKeyEquals(key(32, 1, "TEXTFILE"), key(32, 2, "TEXTFILE")));
    EXPECT_FALSE(BlockKeyEquals(key(32, 1, "TEXTFILE"), key(32, 1, "TEXTFILF")));
    EXPECT_TRUE(BlockKeyEquals(key(1, 5, "DB   005"), key(1, 5, "anything")));
    EXPECT_FALSE(BlockKeyEquals(key(1, 5), key(12, 5)));
    const BlockKey db0 = key(1, 0, "DB   000");
    // The order of the arguments matters. With the symbol key first, the other must be a symbol
    // key too; with DB 0 first, only type and number count, and those agree.
    EXPECT_FALSE(BlockKeyEquals(symbolKey(), db0));
    EXPECT_TRUE(BlockKeyEquals(db0, symbolKey()));
    EXPECT_TRUE(BlockKeyEquals(symbolKey(), symbolKey()));

    // The second name must be exactly "SYMBOL".
    BlockKey longer = key(1, 0);
    std::strcpy(longer.secondName, "SYMBOLS");
    EXPECT_FALSE(IsSymbolTableKey(longer));
    EXPECT_TRUE(IsSymbolTableKey(symbolKey()));
}

TEST(EditorKeyEquals, ModeDocumentAndBlock)
{
    CS5Doc a;
    CS5Doc b;
    const BlockKey db5 = key(1, 5);
    EditorKey s5;
    EditorKey s7;
    EditorKey other;
    EditorKey none;
    MakeEditorKey(&a, db5, s5, false);
    MakeEditorKey(&a, db5, s7, true);
    MakeEditorKey(&b, db5, other, false);
    EXPECT_EQ(EditorKeyEquals(s5, s5), 1);
    EXPECT_EQ(EditorKeyEquals(s5, s7), 0);
    EXPECT_EQ(EditorKeyEquals(s5, other), 0);
    // A null document is a valid part of a key and equals another null.
    MakeEditorKey(nullptr, db5, none, false);
    EXPECT_EQ(EditorKeyEquals(none, none), 1);
    // A key not made by MakeEditorKey never equals anything.
    EditorKey unmade;
    unmade.block = db5;
    EXPECT_EQ(EditorKeyEquals(unmade, unmade), 0);
}

TEST(ViewTypeForKey, ByKeyAndEditorMode)
{
    auto kind = [](const BlockKey& block, int editorMode) {
        EditorKey k;
        MakeEditorKey(nullptr, block, k, false);
        return ViewTypeForKey(k, editorMode, false);
    };
    // Editor mode 2 gives a ladder view only for blocks that can have one: FB 5 does, while DB 5
    // stays a statement list. Modes 0 and 7 also fall back to the list.
    EXPECT_EQ(kind(key(1, 5), 2), view_kind::kStl);
    EXPECT_EQ(kind(key(8, 5), 2), view_kind::kLad);
    EXPECT_EQ(kind(key(8, 5), 1), view_kind::kFbd);
    EXPECT_EQ(kind(key(8, 5), 0), view_kind::kStl);
    EXPECT_EQ(kind(key(8, 5), 7), view_kind::kStl);
    EXPECT_EQ(kind(key(12, 5), 1), view_kind::kStl);
    // Named objects count with the documentation-only types.
    EXPECT_EQ(kind(key(32, 0, "DOKU"), 2), view_kind::kText);
    EXPECT_EQ(kind(symbolKey(), 2), view_kind::kText);
    for (int mode = 0; mode < 3; ++mode)
        EXPECT_EQ(kind(key(65, 5), mode), view_kind::kText); // an FB comment block
}

TEST(MakeEditorTitle, Captions)
{
    test::ShellTestApp app;
    CS5Doc doc;
    doc.SetPathName("C:\\PROJ\\S5\\TEST\\PROG.S5D");
    const BlockKey fb = key(8, 12, "FB   012");
    EditorTitleRules rules;
    // The path is shortened in the middle: the folder S5 gives way to "...", while the drive, the
    // first and last folders and the file name stay.
    EXPECT_EQ(MakeEditorTitle(&doc, fb, rules), "FB   012 - C:\\PROJ\\...\\TEST\\PROG.S5D");
    rules.oldTitles = true;
    EXPECT_EQ(MakeEditorTitle(&doc, fb, rules), "C:\\PROJ\\...\\TEST\\PROG.S5D - FB   012");
    EXPECT_EQ(MakeEditorTitle(nullptr, fb, rules), "FB   012");
    rules.oldTitles = false;

    // Symbolic display in S5 mode appends the block's symbol as stored.
    doc.SetSymbols({ symbol("FB  12", "MOTOR") });
    rules.symbolicDisplay = true;
    // The symbol field is 24 characters wide, so "MOTOR" brings 19 blanks along.
    EXPECT_EQ(MakeEditorTitle(&doc, fb, rules),
        "FB   012 - C:\\PROJ\\...\\TEST\\PROG.S5D-MOTOR" + std::string(19, ' '));
    // S7 mode drops the symbol although symbolicDisplay is still on.
    rules.s7Mode = true;
    EXPECT_EQ(MakeEditorTitle(&doc, fb, rules), "FB   012 - C:\\PROJ\\...\\TEST\\PROG.S5D");

    // The symbol table: in S5 mode with the symbol file's title.
    rules = {};
    doc.SetSymbolFileName("c:\\x\\motor.seq");
    EXPECT_EQ(MakeEditorTitle(&doc, symbolKey(), rules), "Symboltabelle c:\\x\\motor.seq - C:\\PROJ\\...\\TEST\\PROG.S5D");
    rules.s7Mode = true;
    // In S7 mode the file name is left out but the blanks around it remain, hence the two before
    // the dash.
    EXPECT_EQ(MakeEditorTitle(&doc, symbolKey(), rules), "Symboltabelle  - C:\\PROJ\\...\\TEST\\PROG.S5D");

    // A document without a path shows its title; a long caption is cut.
    CS5Doc untitled;
    untitled.SetTitle(std::string(300, 'T'));
    // Uncut, the caption would have 8 + 3 + 300 = 311 characters.
    EXPECT_EQ(MakeEditorTitle(&untitled, fb, {}).size(), 258u);
}

TEST(SymbolFileName, DocumentOrApplication)
{
    test::ShellTestApp app;
    CS5Doc doc;
    EXPECT_EQ(GetSymbolFileName(&doc), "Unbenannt");
    SetSymbolFileName(&doc, "A.SEQ");
    EXPECT_EQ(GetSymbolFileName(&doc), "A.SEQ");
    SetSymbolFileName(nullptr, "G.SEQ");
    EXPECT_EQ(app.m_globalSymbolFile, "G.SEQ");
    EXPECT_EQ(GetSymbolFileName(nullptr), "G.SEQ");
    app.m_globalSymbols.list.push_back(std::make_unique<stl::SymbolEntry>(symbol("E 1.0", "START")));
    EXPECT_EQ(GetSymbolList(nullptr).size(), 1u);
    // A document without symbols does not fall back on the application's list, which has one entry
    // by now.
    EXPECT_TRUE(GetSymbolList(&doc).empty());

    // Without string 20191 the program says so and names the file itself.
    platform::ResourcePack empty;
    platform::ScopedResourcePack scope(&empty);
    // A fresh document is needed, since the first one already has the name "A.SEQ".
    CS5Doc bare;
    EXPECT_EQ(GetSymbolFileName(&bare), "Unbennant");
    ASSERT_EQ(app.boxes.size(), 1u);
    EXPECT_EQ(app.boxes[0].text, "LoadString ID=20191 fehlerhaft");
}

TEST(BlockKeyList, CopyRestoreSelectSum)
{
    const BlockKeyList source = { key(8, 1, "", 10, 1), key(8, 2, "", 7, 0), key(32, 0, "TEXT", 7, 1) };
    BlockKeyList target = { key(1, 9) };
    // With false only the selected keys are copied, with true all three; either way the old
    // contents of the target are replaced, so DB 9 is gone.
    CopyBlockKeyList(source, target, false);
    ASSERT_EQ(target.size(), 2u);
    EXPECT_EQ(target[1].type, 32);
    CopyBlockKeyList(source, target, true);
    EXPECT_EQ(target.size(), 3u);

    // The selection comes back while both lists keep their order.
    BlockKeyList keys = { key(8, 1, "", 0, 0), key(8, 2, "", 0, 1), key(32, 0, "TEXT", 0, 0) };
    BlockKeyList saved;
    CopyBlockKeyList(source, saved, false);
    // FB 2 was selected but is missing from the saved list, so it loses its flag; an empty saved
    // list clears them all.
    RestoreKeySelection(saved, keys);
    EXPECT_EQ(keys[0].selected, 1);
    EXPECT_EQ(keys[1].selected, 0);
    EXPECT_EQ(keys[2].selected, 1);
    RestoreKeySelection({}, keys);
    EXPECT_EQ(keys[0].selected + keys[1].selected + keys[2].selected, 0);

    // Two keys of length 7, one an FB (rounded up to 8), one named (as it is).
    const BlockKeyList two = { key(8, 1, "", 7, 0), key(32, 0, "T", 7, 1) };
    // 8 + 7 = 15 for both, 7 for the selected named key and 8 for the FB alone; the unknown
    // selector 3 gives 0.
    EXPECT_EQ(SumBlockKeyLengths(two, key_sum::kAll, false), 15);
    EXPECT_EQ(SumBlockKeyLengths(two, key_sum::kSelected, false), 7);
    EXPECT_EQ(SumBlockKeyLengths(two, key_sum::kPlcBlocks, false), 8);
    EXPECT_EQ(SumBlockKeyLengths(two, 3, false), 0);

    BlockKeyList mixed = { key(8, 1), key(65, 1), key(16, 1) };
    SelectPlcBlockKeys(mixed, 1, false);
    // Types 8 and 16 are selected, the comment block 65 is not; the next call adds it.
    EXPECT_EQ(mixed[0].selected + mixed[1].selected + mixed[2].selected, 2);
    SelectCommentBlockKeys(mixed, 1, false);
    EXPECT_EQ(mixed[1].selected, 1);
    EXPECT_EQ(FindBlockTypeIndex(mixed, 16), 2);
    EXPECT_EQ(FindBlockTypeIndex(mixed, 1), -1);
    FreeBlockKeyList(mixed);
    EXPECT_TRUE(mixed.empty());
}
