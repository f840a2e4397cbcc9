// The reference program of an online program: read when the PLC opens,
// written after blocks went into the PLC.

#include "program/ReferenceProgram.h"

#include "directory/core/DirectoryCommands.h"
#include "program/ProgramDoc.h"
#include "document/CS5Doc.h"
#include "stl/Engine.h"
#include "stl/StlTestSupport.h"
#include "support/TestEnvironment.h"
#include "support/fakeplc/FakeAppContext.h"

#include "ProgramFixture.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tarlon;
using namespace tarlon::directory;
using namespace tarlon::test;

namespace {

struct Host : ReferenceHost
{
    ReferenceSettings settings;
    std::optional<std::string> choice;
    int choices = 0;
    bool stopped = false;
    ReferenceSettings referenceSettings() override { return settings; }
    std::optional<std::string> chooseReferenceFile() override
    {
        ++choices;
        return choice;
    }
    void stopUsingReference() override { stopped = true; }
};

struct ReferenceFixture : testing::Test
{
    stl::test::S5Engine engine;
    FakeAppContext app;
    TempDir dir;
    CS5Doc doc;
    Host host;
    std::string file;

    void SetUp() override
    {
        doc.SetPathName("AG");
        file = (dir / "REFERENZ.S5D").string();
        ProgramFile program;
        program.SetPath(file);
        putBlock(program, keyOf(81, 1), 30); // OB 1's comment block
        program.BuildKeyList();
        ASSERT_EQ(program.Save(), 1);
    }
};

} // namespace

TEST_F(ReferenceFixture, ReadWhenUsedAndWrittenBack)
{
    EXPECT_EQ(LoadReferenceProgram(doc, host), 1); // not used: nothing read
    EXPECT_FALSE(doc.GetReferenceContainer().FindBlock(keyOf(81, 1)));

    host.settings.use = true;
    host.settings.file = file;
    ASSERT_EQ(LoadReferenceProgram(doc, host), 1);
    ASSERT_TRUE(doc.GetReferenceContainer().FindBlock(keyOf(81, 1)));

    // A new comment block goes back into the file.
    putBlock(doc.GetReferenceContainer(), keyOf(81, 2), 24);
    ASSERT_EQ(SaveReferenceFile(doc, host, false), 1);
    ProgramFile written;
    written.SetPath(file);
    ASSERT_EQ(written.Load(), 1);
    EXPECT_TRUE(written.FindBlock(keyOf(81, 2)));

    // With the question on, No leaves the file.
    host.settings.askBeforeWriting = true;
    putBlock(doc.GetReferenceContainer(), keyOf(81, 3), 24);
    app.answer(msg::kWriteReferenceQuestion, 1);
    EXPECT_EQ(SaveReferenceFile(doc, host, true), 1);
    ProgramFile again;
    again.SetPath(file);
    ASSERT_EQ(again.Load(), 1);
    EXPECT_FALSE(again.FindBlock(keyOf(81, 3)));
}

TEST_F(ReferenceFixture, AMissingNameIsAskedForOrSaid)
{
    host.settings.use = true;
    // Saving without questions: said, nothing written.
    EXPECT_EQ(SaveReferenceFile(doc, host, false), 1);
    EXPECT_EQ(app.asked(msg::kNoReferenceToWrite), 1);

    // Opening: the choice is offered; OK with a chosen file reads it.
    app.answer(msg::kNoReferenceFile, 2);
    host.choice = file;
    EXPECT_EQ(LoadReferenceProgram(doc, host), 1);
    EXPECT_EQ(host.choices, 1);
    EXPECT_TRUE(doc.GetReferenceContainer().FindBlock(keyOf(81, 1)));

    // Cancel switches the reference off; the load fails.
    app.answer(msg::kNoReferenceFile, 0);
    EXPECT_EQ(LoadReferenceProgram(doc, host), 0);
    EXPECT_TRUE(host.stopped);

    // A file that cannot be read.
    host.settings.file = (dir / "FEHLT.S5D").string();
    EXPECT_EQ(LoadReferenceProgram(doc, host), 0);
}

// The PLC holds no symbols: they come with the reference program, from the
// symbol file that belongs to it or, with the bus path choice, from the
// reference symbol file; only while symbols are shown for a named file.
TEST_F(ReferenceFixture, TheSymbolsComeWithTheReferenceProgram)
{
    stl::ScopedSwitch<bool> shown(stl::engine().settings.symbolicDisplay, true);
    host.settings.use = true;
    host.settings.file = file;
    host.settings.matchingSymbolFile = true;
    // REFERENZ.S5D: its symbol file REFEZ0.SEQ is missing; said, and read.
    const std::string matching = CS5Doc::MatchingSymbolFileName(file);
    ASSERT_EQ(LoadReferenceProgram(doc, host), 1);
    ASSERT_EQ(app.asked(msg::kSymbolFileMissing), 1);
    EXPECT_EQ(app.messages.back().text, matching);
    std::ofstream(matching, std::ios::binary) << "\tE 0.0\tSTART\tStartknopf\r\n\x1a";
    ASSERT_EQ(LoadReferenceProgram(doc, host), 1);
    EXPECT_EQ(doc.Symbols().size(), 1u);
    EXPECT_EQ(doc.GetSymbolFileName(), matching);
    EXPECT_TRUE(doc.symbolsLoaded);

    // The reference symbol file of the bus path choice, in a format that is
    // none: 5539, nothing loaded.
    const std::string other = (dir / "ANDERE.SEQ").string();
    std::ofstream(other, std::ios::binary) << "kein Symbol";
    host.settings.takeReferenceFiles = true;
    host.settings.symbols = other;
    host.settings.footer = (dir / "FUSS.TXT").string();
    std::string footer;
    struct FooterHost : Host
    {
        std::string* footer = nullptr;
        void loadFooter(const std::string& name) override { *footer = name; }
    } withFooter;
    withFooter.settings = host.settings;
    withFooter.footer = &footer;
    ASSERT_EQ(LoadReferenceProgram(doc, withFooter), 1);
    EXPECT_EQ(doc.GetSymbolFileName(), other);
    EXPECT_EQ(app.asked(msg::kNotASymbolFile), 1);
    EXPECT_FALSE(doc.symbolsLoaded);
    EXPECT_EQ(footer, host.settings.footer);

    // Symbols not shown: a named file is not read.
    stl::engine().settings.symbolicDisplay = false;
    ASSERT_EQ(LoadReferenceProgram(doc, withFooter), 1);
    EXPECT_FALSE(doc.symbolsLoaded);
    EXPECT_EQ(app.asked(msg::kNotASymbolFile), 1);
}

// "Referenzdatei verwenden" switched on reads the reference program of the
// open PLC program; it is refused beside the reference file open as a
// program or an editor of the PLC program; switched off it asks nothing.
TEST_F(ReferenceFixture, UseReferenceIsSwitchedOverAndRefusedWhereItWouldClash)
{
    struct Switch : Host
    {
        bool on = false;
        bool usingReference() override { return on; }
        void setUsingReference(bool use) override { on = use; }
    } host;
    host.settings.use = true;
    host.settings.file = file;
    ProgramDoc online;
    online.SetPathName("AG");
    ToggleUseReference(host);
    EXPECT_TRUE(host.on);
    EXPECT_TRUE(online.program().GetReferenceContainer().FindBlock(keyOf(81, 1)));
    ToggleUseReference(host);
    EXPECT_FALSE(host.on);
    EXPECT_TRUE(app.messages.empty());
    {
        ProgramDoc asProgram;
        asProgram.SetPathName(file);
        ToggleUseReference(host);
        EXPECT_FALSE(host.on);
        EXPECT_EQ(app.asked(msg::kReferenceOpenAsProgram), 1);
    }
    struct Editors : ProgramEditors
    {
        bool hasEditors(const ProgramDoc&) override { return true; }
    } editors;
    setProgramEditors(&editors);
    ToggleUseReference(host);
    setProgramEditors(nullptr);
    EXPECT_FALSE(host.on);
    EXPECT_EQ(app.asked(msg::kReferenceEditorsOpen), 1);
    bool locked = true;
    programEnvironment().accessLocked = [&](int) { return locked; };
    ToggleUseReference(host);
    programEnvironment().accessLocked = nullptr;
    EXPECT_FALSE(host.on); // the lock: nothing
}

// The reference file and the PLC's program never open at once: the file
// does not open as a program beside the PLC's (5588), the PLC's program not
// beside the file (5587); without the reference program both open.
TEST_F(ReferenceFixture, TheReferenceFileAndThePlcProgramDoNotOpenTogether)
{
    host.settings.use = true;
    host.settings.file = file;
    programEnvironment().referenceHost = [this]() -> ReferenceHost* { return &host; };
    {
        ProgramDoc online;
        online.SetPathName("AG");
        ProgramDoc reference;
        EXPECT_FALSE(reference.OnOpenDocument(file));
        EXPECT_EQ(app.asked(msg::kReferenceWhileOnline), 1);
        EXPECT_EQ(ReferenceClash((dir / "ANDERE.S5D").string(), host.settings), 0);
    }
    {
        ProgramDoc reference;
        reference.SetPathName(file);
        EXPECT_EQ(ReferenceClash("AG", host.settings), msg::kReferenceOpenAsProgram);
        ProgramDoc online;
        EXPECT_FALSE(online.OnOpenDocument("AG"));
        EXPECT_EQ(app.asked(msg::kReferenceOpenAsProgram), 1);
        host.settings.use = false;
        EXPECT_EQ(ReferenceClash("AG", host.settings), 0);
    }
    programEnvironment().referenceHost = nullptr;
}
