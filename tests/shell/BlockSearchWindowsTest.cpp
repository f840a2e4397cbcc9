// Find and replace across the marked blocks of a program in the
// application's own editor windows.

#include "blocks/BlockNames.h"
#include "blocks/ProgramFile.h"
#include "directory/core/BlockSearch.h"
#include "program/ProgramDoc.h"
#include "framework/CommandIds.h"
#include "framework/MessageBoxes.h"
#include "platform/Folders.h"
#include "shell/EditorRegistry.h"
#include "shell/TarlonApp.h"
#include "services/EditorKey.h"
#include "settings/ProfileSettings.h"
#include "stl/FrontDoor.h"
#include "stl/SearchState.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tarlon;
using namespace tarlon::shell;

namespace {

std::filesystem::path settingsFolder()
{
    return platform::appDataFolder() / "Tarlon";
}

// Stands in for the user during a search: accepts the find dialog without changing its values,
// counts the matches it is asked about, and answers 2, with which the replacement goes ahead.
struct Answers : directory::BlockSearchHost
{
    int asked = 0;
    bool runFindDialog(directory::FindDialogValues&) override { return true; }
    int askAtMatch(int32_t, const std::string&, uint32_t, uint32_t) override
    {
        ++asked;
        return 2;
    }
};

} // namespace

// A block that holds the text opens in the statement-list editor; the
// replacement goes through the editor's line check and leaves the editor
// changed; the block compiled from its lines holds the new operand.
TEST(TarlonBlockSearch, ReplaceAcrossTheMarkedBlocksInTheirEditors)
{
    test::qtApp();
    std::filesystem::remove_all(settingsFolder());
    std::filesystem::create_directories(settingsFolder());
    // The settings files are put in place before the application starts, so the run does not
    // depend on what an earlier one left in the folder.
    test::writeFile(settingsFolder() / "Tarlon.ini", "[Einstellungen]\r\nShowInterface=0\r\nSprache=0\r\nVersion=1536\r\n");
    test::writeFile(settingsFolder() / "ZqContrl.ini", "");
    test::writeFile(settingsFolder() / "Pelvar.ini", "");
    // Both settings objects are global and may hold values from an earlier test in the same
    // process.
    theSettings = ProfileSettings();
    theSavedSettings = ProfileSettings();
    std::vector<std::string> boxes;
    // Answers No to message boxes for as long as this object lives, so it has to stay in scope
    // through both searches.
    framework::ScopedMessageBoxAnswerer answerer([&](const framework::MessageBoxRequest& request) {
        boxes.push_back(request.text);
        return framework::answer::kNo;
    });
    test::TempDir dir;
    const std::string path = (dir / "suchenst.s5d").string();
    BlockKey ob1;
    ob1.type = 16;
    ob1.number = 1;
    SetFormattedKeyName(ob1);
    {
        // Kept in its own scope so that this ProgramFile is gone before the application opens the
        // saved file.
        ProgramFile file;
        file.SetPath(path);
        // U E 0.0 / = A 4.0 / BE
        std::vector<uint8_t> image(10, 0);
        // The six code bytes follow ten bytes reserved for the header that BuildHeader fills in.
        // The image is thus 16 bytes long and its first instruction sits at offsets 10 and 11,
        // where the final checks look.
        for (uint8_t b : { 0xC0, 0x00, 0xC8, 0x04, 0x65, 0x00 })
            image.push_back(b);
        BlockKey sized = ob1;
        sized.length = uint16_t(image.size());
        Block* block = file.GetOrCreateBlock(sized);
        ASSERT_TRUE(block);
        block->SetData(image, sized);
        block->BuildHeader(ob1.type, HeaderForm::S5);
        file.BuildKeyList();
        ASSERT_EQ(file.Save(), 1);
    }
    CTarlonApp app;
    ASSERT_EQ(app.InitInstance({}), 1);
    CS5Doc* program = app.OpenDocumentFile(path);
    ASSERT_TRUE(program);
    directory::ProgramDoc* doc = app.ProgramDocOf(*program);
    ASSERT_TRUE(doc);
    // The search visits the marked blocks, so the keys are marked in the program's own list, hence
    // the reference.
    for (BlockKey& key : program->GetKeyList())
        key.selected = 1;
    stl::SearchState& state = stl::searchState();
    // The search state is shared by the whole process; it is cleared here and again at the end so
    // that no option carries over.
    state = stl::SearchState {};
    // Written without a space while the replacement has one; the second search finds the replaced
    // operand as "E0.7" in the same way.
    state.searchText = "E0.0";
    state.replaceText = "E 0.7";
    state.replaceMode = 1;
    state.option4 = 1;
    state.option5 = 1;
    Answers answers;
    directory::SearchSelectedBlocks(*doc, answers);
    EXPECT_EQ(answers.asked, 1);
    EditorKey key;
    MakeEditorKey(program, ob1, key);
    EditorDocument* editor = app.editorRegistry()->FindEditorView(key);
    ASSERT_TRUE(editor); // No to "close its editor?"
    EXPECT_TRUE(editor->IsModified());
    ASSERT_TRUE(editor->GetLineList());
    // The replacement has changed the editor's lines; compiling them puts it into the program's
    // block, which is read next.
    ASSERT_EQ(stl::LinesToBlock(*editor->GetLineList(), program, ob1), 1);
    const Block* block = program->GetProgramFile().FindBlock(ob1);
    ASSERT_TRUE(block && block->hasData());
    const std::vector<uint8_t> image(block->image().begin(), block->image().end());
    ASSERT_GE(image.size(), 12u);
    // The low three bits of the first byte hold the bit number and the second byte the byte
    // address: 0xC0 0x00 is E 0.0, 0xC7 0x00 is E 0.7.
    EXPECT_EQ(image[10], 0xC7); // U E 0.7
    EXPECT_EQ(image[11], 0x00);

    // Found again in the open editor: searched in place, not opened anew.
    state.replaceText = "E 0.0";
    state.searchText = "E0.7";
    directory::SearchSelectedBlocks(*doc, answers);
    // The counter runs on from the first search, so 2 means one more match.
    EXPECT_EQ(answers.asked, 2);
    EXPECT_EQ(app.editorRegistry()->FindEditorView(key), editor);
    state = stl::SearchState {};
    // Clears the change mark so that the application is not closed with a modified editor.
    editor->SetModifiedFlag(false);
    app.ExitInstance();
}
