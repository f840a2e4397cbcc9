// The directory's archive command and its calls of the project-control
// add-on (against the recording stand-in library).

#include "directory/core/AddOnCommands.h"
#include "directory/core/DirectoryCommands.h"
#include "directory/core/ProgramArchive.h"
#include "program/ProgramDoc.h"
#include "program/ProgramTransfers.h"
#include "platform/DynamicLibrary.h"
#include "services/ControlBinding.h"
#include "stl/FrontDoor.h"
#include "stl/StlTestSupport.h"
#include "ProgramFixture.h"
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

namespace {

// The statement texts of a block's listing, one per line.
std::vector<std::string> listing(CS5Doc& program, BlockKey key)
{
    std::vector<std::string> texts;
    stl::LineListPtr lines = stl::BlockToLines(key, &program, false);
    if (lines)
        for (const stl::TextLine& line : *lines)
            texts.push_back(stl::test::field(line, 0, 40));
    return texts;
}

} // namespace

// The add-on's line requests undo what the editor reported: a changed line
// is put back, an inserted one taken out (the line before the position, the
// first for position 0 and 1 alike), a deleted one put back after the line
// before the position (at the head for 0, at the end beyond it).
TEST_F(ArchiveCommand, LineRequestsEditTheBlockAndStoreItAgain)
{
    stl::test::S5Engine engine;
    ProgramDoc doc;
    doc.SetPathName("/p/ANLAGEST.S5D");
    const BlockKey pb1 = test::keyOf(4, 1);
    std::vector<uint8_t> image(10, 0);
    for (uint8_t byte : { 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x65, 0x00 })
        image.push_back(byte);
    test::putImage(doc.program().GetProgramFile(), pb1, image);
    doc.program().RebuildKeyLists();
    BlockKey listed = pb1;
    stl::LineListPtr lines = stl::BlockToLines(listed, &doc.program(), false);
    ASSERT_TRUE(lines);
    ASSERT_EQ(listing(doc.program(), pb1),
        (std::vector<std::string> { "Netzwerk 1 von 1", "     :NOP 0", "     :NOP 1", "     :NOP 0", "     :BE" }));
    const stl::TextLine nop0 = *std::next(lines->begin());
    struct Row
    {
        const char* what;
        int32_t code;
        int32_t position;
        std::vector<std::string> after; // the statements after the header
    };
    const Row rows[] = {
        { "an inserted line taken out", 4203, 2, { ":NOP 1", ":NOP 0", ":BE" } },
        { "a deleted line put back", 4204, 1, { ":NOP 0", ":NOP 1", ":NOP 0", ":BE" } },
        { "a changed line put back", 4200, 2, { ":NOP 0", ":NOP 0", ":NOP 0", ":BE" } },
        { "a change beyond the end changes nothing", 4200, 99, { ":NOP 0", ":NOP 0", ":NOP 0", ":BE" } },
        { "a removal beyond the end removes nothing", 4203, 99, { ":NOP 0", ":NOP 0", ":NOP 0", ":BE" } },
    };
    for (const Row& row : rows) {
        doc.SetModifiedFlag(false);
        EXPECT_TRUE(CarryOutLineRequest(doc, row.code, pb1, row.position, nop0)) << row.what;
        std::vector<std::string> after = listing(doc.program(), pb1);
        ASSERT_FALSE(after.empty()) << row.what;
        after.erase(after.begin());
        for (std::string& text : after)
            text = text.substr(text.find(':'));
        EXPECT_EQ(after, row.after) << row.what;
        EXPECT_TRUE(doc.IsModified()) << row.what;
    }
    // A block that cannot be listed is left alone.
    EXPECT_FALSE(CarryOutLineRequest(doc, 4200, test::keyOf(4, 2), 1, nop0));
}
