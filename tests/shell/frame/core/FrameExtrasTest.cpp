// The version history's viewers and the frame's undo and redo, and the
// add-on's user switch text.

#include "shell/frame/core/ControlCommands.h"
#include "shell/frame/core/FrameExtras.h"
#include "platform/DynamicLibrary.h"
#include "services/ControlBinding.h"

#include <gtest/gtest.h>

#include <optional>

using namespace tarlon::shell;

namespace {

// A desktop that writes every request into one list, so a test checks the order across file
// checks, program starts and messages as well as their content.
struct Desktop : VersionFileHost
{
    bool exists = true;
    int viewersThatFail = 0;
    std::vector<std::string> calls;
    bool fileExists(const std::filesystem::path& path) override
    {
        // Only the file name is recorded here, while start records the full path it is given.
        calls.push_back("exists " + path.filename().string());
        return exists;
    }
    bool start(const std::string& program, const std::vector<std::string>& arguments) override
    {
        std::string call = program;
        for (const std::string& a : arguments)
            call += " " + a;
        calls.push_back(call);
        // The count is compared before it is lowered: with 1, the first start sees 1 and fails,
        // the second sees 0 and succeeds. With 0 the first one succeeds already.
        return viewersThatFail-- <= 0;
    }
    void showMessage(uint32_t id) override { calls.push_back("message " + std::to_string(id)); }
};

} // namespace

TEST(VersionFile, TheDesktopsViewerThenThePager)
{
    struct Row
    {
        const char* what;
        bool exists;
        int failing;
        std::vector<std::string> calls;
    };
    // A missing file gives the message and no start. The pager is tried only after the first
    // viewer fails, and when both fail no message follows, so the last two rows expect the same
    // calls.
    const Row rows[] = {
        { "missing", false, 0, { "exists VERSION.TXT", "message 5689" } },
        { "shown", true, 0, { "exists VERSION.TXT", "xdg-open /p/VERSION.TXT" } },
        { "the viewer does not start", true, 1,
            { "exists VERSION.TXT", "xdg-open /p/VERSION.TXT", "x-terminal-emulator -e less /p/VERSION.TXT" } },
        { "neither starts: nothing more", true, 2,
            { "exists VERSION.TXT", "xdg-open /p/VERSION.TXT", "x-terminal-emulator -e less /p/VERSION.TXT" } },
    };
    for (const Row& row : rows) {
        Desktop desktop;
        desktop.exists = row.exists;
        desktop.viewersThatFail = row.failing;
        ShowVersionFile("/p", desktop);
        EXPECT_EQ(desktop.calls, row.calls) << row.what;
    }
}

namespace {

struct Changes : FrameChangeHost
{
    // Empty means that there is no change to go to.
    std::optional<FrameChange> newest;
    std::vector<std::string> calls;
    std::optional<FrameChange> newestChange(bool redo) override
    {
        // Both lists give the same answer, so the recorded text is what shows which one was asked.
        calls.push_back(redo ? "redo list" : "undo list");
        return newest;
    }
    void loadSymbolFile(const std::string& file) override { calls.push_back("symbols " + file); }
    void openProgram(const std::string& path) override { calls.push_back("program " + path); }
};

} // namespace

TEST(FrameUndo, OpensThePlaceOfTheNewestChange)
{
    struct Row
    {
        std::optional<FrameChange> newest;
        bool redo;
        std::vector<std::string> calls;
    };
    // Kind 'S' goes to the symbol file, 'A' and '2' to a program. A change with an empty path is
    // still looked up, but then opens nothing.
    const Row rows[] = {
        { std::nullopt, false, { "undo list" } },
        { FrameChange { 'S', "/p/ANLAGEZ0.SEQ" }, false, { "undo list", "symbols /p/ANLAGEZ0.SEQ" } },
        { FrameChange { 'A', "/p/ANLAGEST.S5D" }, true, { "redo list", "program /p/ANLAGEST.S5D" } },
        { FrameChange { '2', "/p/ZWEIST.S5D" }, false, { "undo list", "program /p/ZWEIST.S5D" } },
        { FrameChange { 'A', "" }, false, { "undo list" } },
    };
    for (const Row& row : rows) {
        Changes changes;
        changes.newest = row.newest;
        OpenNewestChange(row.redo, changes);
        EXPECT_EQ(changes.calls, row.calls);
    }
}

TEST(ControlUserText, TheUserBetweenBlanks)
{
    // The name replaces %s with a blank on each side. Without a name a single blank remains, and
    // "(Gast)" counts as no name, just like null and the empty text.
    EXPECT_EQ(ControlUserMenuText("Benutzer%s&wechseln...", "Meier"), "Benutzer Meier &wechseln...");
    EXPECT_EQ(ControlUserMenuText("Benutzer%s&wechseln...", nullptr), "Benutzer &wechseln...");
    EXPECT_EQ(ControlUserMenuText("Benutzer%s&wechseln...", ""), "Benutzer &wechseln...");
    EXPECT_EQ(ControlUserMenuText("Benutzer%s&wechseln...", "(Gast)"), "Benutzer &wechseln...");
    // The modes do not follow the order of the ids: 32780 is mode 2 and 32776 mode 3. An id that
    // is no mode command gives 0.
    EXPECT_EQ(ControlModeOf(32774), 1);
    EXPECT_EQ(ControlModeOf(32780), 2);
    EXPECT_EQ(ControlModeOf(32776), 3);
    EXPECT_EQ(ControlModeOf(32778), 0);
}

// The frame's add-on commands call the add-on's entries; the check mark
// follows the mode the add-on answers.
TEST(ControlCommands, ModesUserAndSettingsReachTheAddOn)
{
    // Loaded a second time by the test itself to reach testLog and testReset. This relies on both
    // loads sharing one copy of the library, since the commands go through LoadControlDll.
    tarlon::platform::DynamicLibrary standIn;
    ASSERT_EQ(standIn.load("testcontrol.dll"), tarlon::platform::DynamicLibrary::Status::Loaded);
    auto log = standIn.entry<const char* (*)()>("testLog");
    auto reset = standIn.entry<void (*)(int32_t, int32_t, int32_t)>("testReset");
    ASSERT_EQ(LoadControlDll("testcontrol.dll", 0), 1);
    reset(tarlon::con_code::kDone, tarlon::con_code::kDone, 7);
    // The order of kFrameCommands decides the order of the five recorded calls: three modes, then
    // the user, then the settings.
    for (int id : control_command::kFrameCommands)
        RunControlCommand(id);
    EXPECT_STREQ(log(), "conWechsleModus 1\nconWechsleModus 2\nconWechsleModus 3\nconWechsleBenutzer\n"
                        "conProgrammEinstellungen\n");
    // Mode 3 was the last one switched to, and the user and settings calls after it leave it
    // alone.
    EXPECT_TRUE(IsControlCommandChecked(32776));
    EXPECT_FALSE(IsControlCommandChecked(32774));
    RunControlCommand(32774);
    EXPECT_TRUE(IsControlCommandChecked(32774));
    EXPECT_FALSE(IsControlCommandChecked(32778));
    UnloadControlDll();
    EXPECT_FALSE(IsControlCommandChecked(32774)); // the stand-by answers 0
}
