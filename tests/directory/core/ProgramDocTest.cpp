// Opening, storing and closing a program document.

#include "program/ProgramDoc.h"

#include "platform/AtomicFile.h"
#include "services/ProjectPaths.h"
#include "settings/ProfileSettings.h"
#include "support/TestEnvironment.h"
#include "support/fakeplc/FakeAppContext.h"

#include "ProgramFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace tarlon;
using namespace tarlon::directory;
using namespace tarlon::test;
namespace fs = std::filesystem;

namespace {

std::string fileText(const fs::path& path)
{
    std::string text;
    platform::readWholeFile(path, text);
    return text;
}

class ChosenPath : public framework::DocumentHost
{
public:
    std::optional<std::string> path;
    int asked = 0;
    int askSaveChanges(const framework::Document&) override { return 0; }
    std::optional<std::string> choosePathToSave(const framework::Document&) override
    {
        ++asked;
        return path;
    }
    void reportFileError(const framework::Document&, const std::string&, bool, const std::string&) override { }
};

// Editors whose line check fails, or which are still modified.
class ScriptedEditors : public ProgramEditors
{
public:
    bool checkFails = false;
    bool refuseOwnQuestion = false;
    int compiled = 0;
    bool saveModifiedEditors(ProgramDoc&) override { return !refuseOwnQuestion; }
    bool compileEditors(ProgramDoc&, bool) override
    {
        ++compiled;
        return !checkFails;
    }
};

struct ProgramDocFixture : testing::Test
{
    GermanPack pack;
    FakeAppContext app;
    TempDir dir;
    ChosenPath host;
    ScriptedEditors editors;

    void SetUp() override
    {
        framework::setDocumentHost(&host);
        setProgramEditors(&editors);
    }
    void TearDown() override
    {
        setProgramEditors(nullptr);
        framework::setDocumentHost(nullptr);
    }

    std::string path(const char* name) const { return (dir / name).string(); }

    // A changed document with three blocks under a path.
    void fill(ProgramDoc& doc, const std::string& where, uint8_t fill = 0x11)
    {
        doc.SetPathName(where);
        putBlock(doc.program().GetProgramFile(), keyOf(8, 1), 40, fill);
        putBlock(doc.program().GetProgramFile(), keyOf(1, 2), 24, fill);
        putBlock(doc.program().GetProgramFile(), keyOf(2, 3), 16, fill);
        doc.program().RebuildKeyLists();
        doc.SetContentChanged();
    }
};

} // namespace

TEST_F(ProgramDocFixture, SaveReopenAndKeepTheOldFileAsBackup)
{
    const std::string file = path("PROG.S5D");
    ProgramDoc doc;
    fill(doc, file);
    ASSERT_EQ(doc.DoFileSave(), framework::SaveResult::Saved);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.program().IsContentChanged());
    EXPECT_FALSE(fs::exists(path("PROG.BAK")));
    const std::string first = fileText(file);

    putBlock(doc.program().GetProgramFile(), keyOf(8, 1), 60, 0x40);
    doc.SetContentChanged();
    ASSERT_EQ(doc.DoFileSave(), framework::SaveResult::Saved);
    EXPECT_EQ(fileText(path("PROG.BAK")), first);
    EXPECT_NE(fileText(file), first);
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_TRUE(entry.path().filename() == "PROG.S5D" || entry.path().filename() == "PROG.BAK")
            << entry.path();

    ProgramDoc again;
    ASSERT_TRUE(again.OnOpenDocument("\"" + file + "\""));
    EXPECT_EQ(again.GetPathName(), file);
    EXPECT_EQ(again.program().GetKeyCount(), 3u);
    EXPECT_EQ(imageOf(again.program().GetProgramFile(), keyOf(8, 1)),
        imageOf(doc.program().GetProgramFile(), keyOf(8, 1)));
    EXPECT_FALSE(again.IsModified());
}

// The backup used to be made by renaming the program file before the new
// one was written: a failed write then left no program file. Now the new
// file is complete before anything is renamed.
TEST_F(ProgramDocFixture, FailedWriteLeavesTheOldFileAndItsBackup)
{
    const std::string file = path("PROG.S5D");
    {
        std::ofstream(file) << "old program";
        std::ofstream(path("PROG.BAK")) << "old backup";
    }
    ProgramDoc doc;
    fill(doc, file);
    // The new file's place is taken by a folder: the write fails.
    fs::create_directory(file + ".new~");
    EXPECT_EQ(doc.DoFileSave(), framework::SaveResult::NotSaved);
    EXPECT_EQ(fileText(file), "old program");
    EXPECT_EQ(fileText(path("PROG.BAK")), "old backup");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.program().IsContentChanged());
    EXPECT_FALSE(app.fileErrors.empty());
}

TEST_F(ProgramDocFixture, WriteProtectedFileOrFolderIsNotTouched)
{
    const std::string file = path("PROG.S5D");
    std::ofstream(file) << "old program";
    ::chmod(file.c_str(), 0444);
    ProgramDoc doc;
    fill(doc, file);
    EXPECT_EQ(doc.DoFileSave(), framework::SaveResult::NotSaved);
    EXPECT_EQ(app.asked(msg::kBackupReadOnly), 1);
    EXPECT_EQ(fileText(file), "old program");
    EXPECT_FALSE(fs::exists(path("PROG.BAK")));

    ProgramDoc folder;
    fs::create_directory(path("DIR.S5D"));
    fill(folder, path("DIR.S5D"));
    EXPECT_EQ(folder.DoFileSave(), framework::SaveResult::NotSaved);
    EXPECT_EQ(app.asked(msg::kBackupFolder), 1);
    EXPECT_TRUE(folder.IsModified());
}

// The close question used to let the document close whatever its save did.
// Only a save that happened closes it now; Cancel, a failed line check and
// a failed write keep it open and changed.
TEST_F(ProgramDocFixture, CloseQuestionKeepsTheDocumentUnlessSaved)
{
    ProgramDoc doc;
    fill(doc, path("PROG.S5D"));

    app.answer(msg::kSaveFileChanges, 0); // Cancel
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_TRUE(doc.IsModified());

    editors.checkFails = true;
    app.answer(msg::kSaveFileChanges, 2); // Yes, but a block's lines are wrong
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(fs::exists(path("PROG.S5D")));
    editors.checkFails = false;

    editors.refuseOwnQuestion = true; // an editor's own question cancelled
    EXPECT_FALSE(doc.SaveModified());
    editors.refuseOwnQuestion = false;

    app.answer(msg::kSaveFileChanges, 2);
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(fs::exists(path("PROG.S5D")));
    EXPECT_FALSE(doc.IsModified());

    // Unchanged: no question.
    const int questions = app.asked(msg::kSaveFileChanges);
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(app.asked(msg::kSaveFileChanges), questions);

    ProgramDoc other;
    fill(other, path("OTHER.S5D"));
    app.answer(msg::kSaveFileChanges, 1); // No: closes, nothing written
    EXPECT_TRUE(other.SaveModified());
    EXPECT_FALSE(fs::exists(path("OTHER.S5D")));
}

TEST_F(ProgramDocFixture, UntitledDocumentAsksForAPath)
{
    ProgramDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    doc.SetTitle("Programm1");
    putBlock(doc.program().GetProgramFile(), keyOf(8, 1), 40);
    doc.SetContentChanged();
    app.answer(msg::kSaveFileChanges, 2);
    EXPECT_FALSE(doc.SaveModified()); // the path dialog cancelled
    EXPECT_EQ(host.asked, 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(app.messages.back().text, "Programm1");

    host.path = path("NEU.S5D");
    app.answer(msg::kSaveFileChanges, 2);
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(doc.GetPathName(), path("NEU.S5D"));
    EXPECT_TRUE(fs::exists(path("NEU.S5D")));
}

TEST_F(ProgramDocFixture, RunningJobHoldsTheDocumentOpen)
{
    ProgramDoc doc;
    fill(doc, path("PROG.S5D"));
    doc.SetModifiedFlag(false);
    doc.program().SetContentChanged(false);
    {
        ProgramDoc::JobGuard job(doc);
        EXPECT_FALSE(doc.SaveModified());
        EXPECT_EQ(doc.DoFileSave(), framework::SaveResult::NotSaved);
    }
    EXPECT_TRUE(doc.SaveModified());
}

TEST_F(ProgramDocFixture, DamagedOrMissingFileOpensNothing)
{
    ProgramDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(path("MISSING.S5D")));
    EXPECT_EQ(doc.program().GetKeyCount(), 0u);

    std::ofstream(path("BAD.S5D")) << std::string(70, '\x7F');
    EXPECT_FALSE(doc.OnOpenDocument(path("BAD.S5D")));
    EXPECT_EQ(doc.program().GetKeyCount(), 0u);
}

TEST(ProgramPaths, BackupNameAndQuotes)
{
    EXPECT_EQ(BackupPathOf("/w/PROG.S5D"), "/w/PROG.BAK");
    EXPECT_EQ(BackupPathOf("/w.d/PROG"), "/w.d/PROG.BAK");
    EXPECT_EQ(BackupPathOf("C:\\S5\\ANL1ST.S5D"), "C:\\S5\\ANL1ST.BAK");
    EXPECT_EQ(StripPathQuotes("\"/w/a b.S5D\""), "/w/a b.S5D");
    EXPECT_EQ(StripPathQuotes("\"\""), "\"\"");
    EXPECT_EQ(StripPathQuotes("/w/x.S5D"), "/w/x.S5D");
}

// An S5 program brings its own symbol file (NAMEST.S5D, NAMEZ0.SEQ) when
// "zugehoerige SEQ laden" is on; a missing one is told with its name and
// the program opens all the same; off, nothing is read.
TEST_F(ProgramDocFixture, TheMatchingSymbolFileComesWithTheProgramWhenTheSettingSaysSo)
{
    const std::string file = path("DEMOST.S5D");
    {
        ProgramDoc doc;
        fill(doc, file);
        ASSERT_EQ(doc.DoFileSave(), framework::SaveResult::Saved);
    }
    EXPECT_EQ(CS5Doc::MatchingSymbolFileName(file), path("DEMOZ0.SEQ"));
    std::ofstream(path("DEMOZ0.SEQ"), std::ios::binary) << "\tE 0.0\tSTART\tStartknopf\r\n\tA 4.0\tBAND\tBandmotor\r\n\x1a";
    const int32_t before = shell::theSettings.loadMatchingSeq;
    shell::theSettings.loadMatchingSeq = 1;
    {
        ProgramDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(file));
        EXPECT_TRUE(doc.program().symbolsLoaded);
        EXPECT_EQ(doc.program().GetSymbolFileName(), path("DEMOZ0.SEQ"));
        EXPECT_EQ(doc.program().Symbols().size(), 2u);
    }
    fs::remove(path("DEMOZ0.SEQ"));
    app.messages.clear();
    {
        ProgramDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(file));
        ASSERT_EQ(app.messages.size(), 1u);
        EXPECT_EQ(app.messages[0].id, 5199u);
        EXPECT_EQ(app.messages[0].text, path("DEMOZ0.SEQ"));
    }
    shell::theSettings.loadMatchingSeq = 0;
    app.messages.clear();
    {
        ProgramDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(file));
        EXPECT_TRUE(app.messages.empty());
        EXPECT_TRUE(doc.program().Symbols().empty());
    }
    shell::theSettings.loadMatchingSeq = before;
}

// The symbol file's name is made within the file name: a short name once
// lost its folder ("/w/X.S5D" gave "/wZ0.SEQ").
TEST(ProgramPaths, MatchingSymbolFileNameStaysInItsFolder)
{
    const std::pair<const char*, const char*> cases[] = {
        { "/w/NAMEST.S5D", "/w/NAMEZ0.SEQ" },
        { "/w/ANLAGEST.S5D", "/w/ANLAGEZ0.SEQ" },
        { "/w/X.S5D", "/w/XZ0.SEQ" },
        { "/w/AB.S5D", "/w/ABZ0.SEQ" },
        { "X", "XZ0.SEQ" },
        { "", "Z0.SEQ" },
    };
    for (const auto& [program, symbols] : cases)
        EXPECT_EQ(CS5Doc::MatchingSymbolFileName(program), symbols) << program;
}

// A program's title names what it is shown with: a PLC its reference
// program, and any program the symbol file it has, from the moment the file
// is named (the title had named the program alone).
TEST_F(ProgramDocFixture, TheTitleNamesTheReferenceProgramAndTheSymbolFile)
{
    const shell::ProfileSettings saved = shell::theSettings;
    shell::theSettings.useReferenceFile = 1;
    shell::theSettings.referenceFile = path("REF.S5D");
    ProgramDoc plc;
    plc.SetPathName("AG");
    const std::string shown = shell::MakeDocTitle("AG") + " : " + shell::MakeDocTitle(path("REF.S5D"));
    EXPECT_EQ(plc.GetTitle(), shown);
    plc.program().SetSymbolFileName(path("REFZ0.SEQ"));
    EXPECT_EQ(plc.GetTitle(), shown + " - Symboltabelle " + shell::MakeDocTitle(path("REFZ0.SEQ")));
    plc.program().SetSymbolFileName("");
    EXPECT_EQ(plc.GetTitle(), shown);

    shell::theSettings.useReferenceFile = 0;
    ProgramDoc file;
    file.SetPathName(path("DEMOST.S5D"));
    EXPECT_EQ(file.GetTitle(), shell::MakeDocTitle(path("DEMOST.S5D")));
    shell::theSettings = saved;
}
