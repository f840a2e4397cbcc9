// The directory's archive command and its calls of the project-control
// add-on (against the recording stand-in library).

#include "directory/core/AddOnCommands.h"
#include "directory/core/DirectoryCommands.h"
#include "directory/core/ProgramArchive.h"
#include "program/ProgramDoc.h"
#include "program/ProgramTransfers.h"
#include "platform/DynamicLibrary.h"
#include "services/ControlBinding.h"
#include "support/fakeplc/FakeAppContext.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::directory;
using namespace tarlon::test;

namespace {

struct Editors : ProgramEditors
{
    bool modified = false;
    bool anyEditorModified(const ProgramDoc&) override { return modified; }
};

class ArchiveCommand : public testing::Test
{
protected:
    void SetUp() override
    {
        setProgramEditors(&editors);
        DirectoryEnvironment& environment = directoryEnvironment();
        programEnvironment().accessLocked = [this](int accessClass) { return accessClass == lockedClass; };
        environment.packProject = [this](const std::optional<std::string>& path) {
            packed.push_back(path.value_or("(ask)"));
        };
    }
    void TearDown() override
    {
        setProgramEditors(nullptr);
        programEnvironment().accessLocked = nullptr;
        directoryEnvironment().packProject = nullptr;
    }

    FakeAppContext app;
    Editors editors;
    int lockedClass = 0;
    std::vector<std::string> packed;
};

} // namespace

TEST_F(ArchiveCommand, ArchivesTheProgramsFileOnly)
{
    ProgramDoc doc;
    ArchiveProgram(doc); // no path yet: the packing asks for one
    doc.SetPathName("/p/ANLAGEST.S5D");
    ArchiveProgram(doc);
    EXPECT_EQ(packed, (std::vector<std::string> { "(ask)", "/p/ANLAGEST.S5D" }));

    doc.SetPathName("AG");
    ArchiveProgram(doc);
    EXPECT_EQ(app.asked(kArchiveOnlinePath), 1);

    doc.SetPathName("/p/ANLAGEST.S5D");
    editors.modified = true;
    ArchiveProgram(doc);
    EXPECT_EQ(app.asked(msg::kEditorsChanged), 1);
    editors.modified = false;
    lockedClass = 129;
    ArchiveProgram(doc);
    EXPECT_EQ(packed.size(), 2u);
    EXPECT_EQ(app.messages.size(), 2u);
}

TEST_F(ArchiveCommand, AddOnCallsForTheProgramsProject)
{
    EXPECT_FALSE(AddOnCommandEnabled());
    platform::DynamicLibrary standIn;
    ASSERT_EQ(standIn.load("testcontrol.dll"), platform::DynamicLibrary::Status::Loaded);
    auto reset = standIn.entry<void (*)(int32_t, int32_t, int32_t)>("testReset");
    auto log = standIn.entry<const char* (*)()>("testLog");
    reset(con_code::kDone, con_code::kNotAvailable, 7);
    ASSERT_EQ(shell::LoadControlDll("testcontrol.dll", 0), 1);
    EXPECT_TRUE(AddOnCommandEnabled());
    reset(con_code::kDone, con_code::kNotAvailable, 7);

    ProgramDoc doc;
    for (int id : addon_command::kAll)
        RunAddOnCommand(doc, id); // not under the add-on's control: nothing
    EXPECT_STREQ(log(), "");

    doc.program().addOnProject = 7;
    for (int id : addon_command::kAll)
        RunAddOnCommand(doc, id);
    EXPECT_STREQ(log(), "conDatenEintrag 7 - - 0 0 0 -1 0 4508 0 0 0 0\n"
                        "conArchiviereVersion 7\nconLetzterFehler\n"
                        "conProjektEigenschaften 7\nconZeigeHistorie 7\n");
    // The refused version shows the add-on's error text.
    ASSERT_EQ(app.reports.size(), 1u);
    EXPECT_EQ(app.reports[0].id, 3);
    EXPECT_EQ(app.reports[0].text.value_or(""), "the version store is full");

    shell::UnloadControlDll();
    EXPECT_FALSE(AddOnCommandEnabled());
}
