// The file commands of Quorl32's one document: a new sheet or a file in its
// place only once a changed sheet was saved or given up, and the recent
// files.

#include "emulator/frontend/app/core/QuorlAppCore.h"
#include "emulator/frontend/app/core/QuorlCommands.h"
#include "emulator/frontend/app/core/SheetCommands.h"

#include "framework/CommandIds.h"
#include "framework/Document.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace tarlon::quorl::test {
namespace {

// A document whose new sheet (dialog 106) is answered by the test and whose
// files are any that exist.
class SheetDocument : public framework::Document
{
public:
    bool newAnswer = true;
    int news = 0;
    int opens = 0;
    bool OnNewDocument() override
    {
        ++news;
        // A false newAnswer skips the base call, so the document keeps its state, but the attempt
        // is still counted.
        return newAnswer && Document::OnNewDocument();
    }
    bool OnOpenDocument(const std::string& path) override
    {
        ++opens;
        return std::filesystem::exists(path) && Document::OnOpenDocument(path);
    }
    bool OnSaveDocument(const std::string& path) override
    {
        // Puts a real file at the path, so that a later OnOpenDocument finds it.
        tarlon::test::writeFile(path, "sheet");
        return Document::OnSaveDocument(path);
    }
};

class Host : public framework::DocumentHost
{
public:
    int answer = 1; // 2 save, 1 discard, 0 cancel
    std::optional<std::string> saveAs;
    int questions = 0;
    int askSaveChanges(const framework::Document&) override
    {
        ++questions;
        return answer;
    }
    std::optional<std::string> choosePathToSave(const framework::Document&) override { return saveAs; }
    void reportFileError(const framework::Document&, const std::string&, bool, const std::string&) override { }
};

// The host is registered globally but lives in the fixture, so TearDown must unregister it before
// the members are destroyed. commands is declared after app and kind, which it is built from.
class Sheets : public testing::Test
{
protected:
    void SetUp() override
    {
        framework::setDocumentHost(&host);
        // The cast holds because the factory in kind makes nothing but SheetDocument.
        document = static_cast<SheetDocument*>(kind.CreateNewDocument());
        commands.setDocument(document);
    }
    void TearDown() override { framework::setDocumentHost(nullptr); }
    std::string file(const std::string& name)
    {
        const std::string path = (folder / name).string();
        tarlon::test::writeFile(path, "sheet");
        return path;
    }

    tarlon::test::TempDir folder;
    Host host;
    QuorlAppCore app;
    framework::DocKind kind { kFrameResource, [] { return std::make_unique<SheetDocument>(); } };
    SheetDocument* document = nullptr;
    SheetCommands commands { app, kind };
};

TEST_F(Sheets, ANewSheetOrAFileReplacesAChangedSheetOnlyWhenTheUserLetsIt)
{
    document->SetModifiedFlag(true);
    host.answer = 0;
    EXPECT_FALSE(commands.OnFileNew());
    EXPECT_FALSE(commands.OpenSheet(file("a.sim")));
    // A sum of 0 shows that the refusal came before either handler of the document was called, not
    // from within one.
    EXPECT_EQ(document->news + document->opens, 0) << "the changed sheet stays";

    host.answer = 1;
    EXPECT_TRUE(commands.OnFileNew());
    // The cancelled attempt above used up no number: the first new sheet that succeeds is still
    // the first untitled one.
    EXPECT_EQ(document->GetTitle(), "Untitled1");
    EXPECT_FALSE(document->IsModified());

    // Dialog 106 cancelled: the sheet keeps its title.
    document->newAnswer = false;
    // The sheet is unmodified by now, so the host's answer plays no part; the refusal comes from
    // newAnswer alone.
    EXPECT_FALSE(commands.OnFileNew());
    EXPECT_EQ(document->GetTitle(), "Untitled1");
}

TEST_F(Sheets, OpenedAndSavedFilesLeadTheRecentListAndAMissingOneLeavesIt)
{
    const std::string a = file("a.sim");
    ASSERT_TRUE(commands.OpenSheet(a));
    EXPECT_EQ(document->GetPathName(), a);

    // Saving under a second name puts b.sim ahead of a.sim, which gives the next steps a list of
    // two with a known order.
    host.saveAs = (folder / "b.sim").string();
    commands.OnFileSaveAs();
    EXPECT_EQ(document->GetPathName(), *host.saveAs);
    EXPECT_EQ(app.recentFiles(), (std::vector<std::string> { *host.saveAs, a }));
    // The menu text numbers entries from 1, with the ampersand marking the digit as the shortcut
    // key.
    EXPECT_EQ(commands.recentTexts().front(), "&1 " + *host.saveAs);

    std::filesystem::remove(a);
    // Entry 0 is b.sim and entry 1 is a.sim, the file just removed. The command still returns
    // true, since it was handled even though nothing could be opened.
    EXPECT_TRUE(commands.commands().onCommand(command::kFileMruFirst + 1));
    EXPECT_EQ(document->GetPathName(), *host.saveAs) << "the missing file opened nothing";
    EXPECT_EQ(app.recentFiles(), std::vector<std::string> { *host.saveAs });
}

TEST(SheetsWithoutDocument, FileCommandsAreDisabled)
{
    QuorlAppCore app;
    framework::DocKind kind { kFrameResource, [] { return std::make_unique<SheetDocument>(); } };
    SheetCommands commands(app, kind);
    // setDocument is not called here, unlike in the fixture. Each command must still be known, so
    // that its update handler answers and sets it to disabled.
    for (int id : { framework::command::kFileNew, framework::command::kFileOpen, framework::command::kFileSave,
             command::kFileMruFirst }) {
        framework::CommandState state;
        ASSERT_TRUE(commands.commands().onUpdateCommand(id, state));
        EXPECT_FALSE(state.enabled) << id;
    }
    EXPECT_FALSE(commands.OnFileNew());
}

} // namespace
} // namespace tarlon::quorl::test
