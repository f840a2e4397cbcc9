// The general settings and the reference program commands: what OK takes
// over and what follows from it (library, look, password, function-key
// bar), when the reference program may be switched on, and the choice of
// its file.

#include "ShellTestApp.h"

#include "services/AccessLock.h"
#include "shell/core/AppCommands.h"
#include "settings/ProfileSettings.h"
#include "shell/frame/core/SettingsCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace tarlon;
using namespace tarlon::shell;
namespace settingsMsg = tarlon::shell::settings_message;

namespace {

class FakeSettingsHost : public SettingsCommandHost
{
public:
    bool onlineDoc = false;
    bool onlineEditor = false;
    std::set<std::string> openPrograms;
    int reloads = 0;
    // What the user does in the dialog, each time it is shown.
    std::vector<std::function<bool(SettingsDialogData&)>> dialogs;
    std::vector<SettingsDialogData> shown;
    std::optional<std::string> chosenReference;
    std::set<std::string> files;
    std::vector<std::string> created;
    bool barVisible = false;
    std::vector<bool> barShown;
    std::vector<int> posted;
    bool libraryLoads = true;
    int libraryLoadCount = 0;
    int libraryClears = 0;
    int lookApplied = 0;
    std::vector<std::string> passwordAnswers;

    bool onlineDocumentOpen() override { return onlineDoc; }
    bool onlineEditorOpen() override { return onlineEditor; }
    bool programOpen(const std::string& path) override { return openPrograms.count(path) != 0; }
    void reloadOnlineProjectFiles() override { ++reloads; }
    bool runSettingsDialog(SettingsDialogData& data) override
    {
        shown.push_back(data);
        if (dialogs.empty())
            return false;
        auto step = dialogs.front();
        dialogs.erase(dialogs.begin());
        return step(data);
    }
    std::optional<std::string> chooseReferenceFile(bool, const std::string&) override { return chosenReference; }
    bool fileExists(const std::string& path) override { return files.count(path) != 0; }
    bool createEmptyProgram(const std::string& path) override
    {
        created.push_back(path);
        files.insert(path);
        return true;
    }
    bool fkeyBarVisible() override { return barVisible; }
    void showFKeyBar(bool show) override
    {
        barShown.push_back(show);
        barVisible = show;
    }
    void postCommand(int id) override { posted.push_back(id); }
    bool loadLibrary() override
    {
        ++libraryLoadCount;
        return libraryLoads;
    }
    void clearLibrary() override { ++libraryClears; }
    void applyLook() override { ++lookApplied; }
    bool askPassword(std::string& entered) override
    {
        if (passwordAnswers.empty())
            return false;
        entered = passwordAnswers.front();
        passwordAnswers.erase(passwordAnswers.begin());
        return true;
    }
};

class SettingsCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        theSettings.library = 1;
        theSettings.toolbarSize = 28;
    }
    // The dialog shown once, changed by edit, and confirmed.
    void runOnce(std::function<void(SettingsDialogData&)> edit)
    {
        host.dialogs = { [edit](SettingsDialogData& d) {
            edit(d);
            return true;
        } };
        commands.OnSettings();
    }
    test::ShellTestApp app;
    FakeSettingsHost host;
    SettingsCommands commands { app, host };
};

// "zugehoerige SEQ laden" and the other options go into the live settings
// on OK and not on Cancel; the working folder loses its trailing
// backslashes; only a changed look redraws the palette and editors.
TEST_F(SettingsCommandsTest, OkTakesTheOptionsCancelNothing)
{
    theSettings.loadMatchingSeq = 0;
    host.dialogs = { [](SettingsDialogData& d) {
        d.values.loadMatchingSeq = 1;
        return false;
    } };
    commands.OnSettings();
    EXPECT_EQ(theSettings.loadMatchingSeq, 0);

    runOnce([](SettingsDialogData& d) {
        d.values.loadMatchingSeq = 1;
        d.values.confirmExit = 0;
        d.values.workFolder = "C:\\S5\\\\";
    });
    EXPECT_EQ(theSettings.loadMatchingSeq, 1);
    EXPECT_EQ(theSettings.confirmExit, 0);
    EXPECT_EQ(theSettings.workFolder, "C:\\S5");
    EXPECT_EQ(host.lookApplied, 0);

    runOnce([](SettingsDialogData& d) { d.values.workFolder = "\\"; });
    EXPECT_EQ(theSettings.workFolder, "\\");

    runOnce([](SettingsDialogData& d) { d.values.fillKD = d.values.fillKD ? 0 : 1; });
    EXPECT_EQ(host.lookApplied, 1);
}

// The dialog never shows the stored password; with the comparison with
// comments on, the binary one is shown off.
TEST_F(SettingsCommandsTest, WhatTheDialogShows)
{
    theSettings.password = PasswortSecure("geheim");
    app.passwordAnswer = "geheim";
    theSettings.compareComments = 1;
    theSettings.compareBinary = 1;
    host.barVisible = true;
    commands.OnSettings();
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_TRUE(host.shown[0].password.empty());
    EXPECT_EQ(host.shown[0].values.compareBinary, 0);
    EXPECT_TRUE(host.shown[0].fkeyBar);
}

TEST_F(SettingsCommandsTest, DefaultLibrary)
{
    runOnce([](SettingsDialogData& d) { d.values.library = 0; });
    EXPECT_EQ(theSettings.library, 0);
    EXPECT_EQ(host.libraryClears, 1);

    host.libraryLoads = false;
    runOnce([](SettingsDialogData& d) { d.values.library = 1; });
    EXPECT_EQ(host.libraryLoadCount, 1);
    EXPECT_EQ(theSettings.library, 0); // the file is missing

    // In S7 mode the library stays on whatever the dialog says.
    app.setModeWord(4);
    theSettings.library = 1;
    runOnce([](SettingsDialogData& d) { d.values.library = 0; });
    EXPECT_EQ(host.shown.back().values.library, 1);
    EXPECT_EQ(theSettings.library, 1);
}

// Switching the password on takes the new one only when it is confirmed;
// switching it off asks for the current one, and a wrong answer keeps it.
TEST_F(SettingsCommandsTest, AccessPassword)
{
    host.passwordAnswers = { "vertipper" };
    runOnce([](SettingsDialogData& d) {
        d.values.usePassword = 1;
        d.password = "geheim";
    });
    EXPECT_EQ(theSettings.usePassword, 0);
    EXPECT_TRUE(theSettings.password.empty()); // not stored unconfirmed

    host.passwordAnswers = { "geheim" };
    runOnce([](SettingsDialogData& d) {
        d.values.usePassword = 1;
        d.password = "geheim";
    });
    EXPECT_EQ(theSettings.usePassword, 1);
    EXPECT_TRUE(PasswordMatches("geheim", theSettings.password));

    // The dialog itself now needs the password.
    app.passwordAnswer = "geheim";
    host.passwordAnswers = { "falsch" };
    runOnce([](SettingsDialogData& d) { d.values.usePassword = 0; });
    EXPECT_EQ(theSettings.usePassword, 1);

    host.passwordAnswers = { "geheim" };
    runOnce([](SettingsDialogData& d) { d.values.usePassword = 0; });
    EXPECT_EQ(theSettings.usePassword, 0);
    EXPECT_TRUE(theSettings.password.empty());

    // Without a password typed, protection is not switched on.
    runOnce([](SettingsDialogData& d) { d.values.usePassword = 1; });
    EXPECT_EQ(theSettings.usePassword, 0);
}

TEST_F(SettingsCommandsTest, FunctionKeyBarAndTheStartDialog)
{
    runOnce([](SettingsDialogData& d) { d.fkeyBar = true; });
    EXPECT_EQ(host.barShown, std::vector<bool> { true });
    EXPECT_EQ(host.posted, std::vector<int> { app_command::kStartDialog });
    runOnce([](SettingsDialogData& d) { d.fkeyBar = false; });
    EXPECT_EQ(host.barShown, (std::vector<bool> { true, false }));
    EXPECT_EQ(host.posted.size(), 1u);
}

// Switching the reference on in the dialog is refused while an online
// document has it open (5587) or an online editor is open (5102): the
// choice goes off and the dialog comes again.
TEST_F(SettingsCommandsTest, ReferenceSwitchedOnInTheDialog)
{
    theSettings.referenceFile = "/p/REF.S5D";
    theSettings.useReferenceFile = 0;
    host.onlineDoc = true;
    host.openPrograms = { "/p/REF.S5D" };
    host.dialogs = {
        [](SettingsDialogData& d) {
            d.values.useReferenceFile = 1;
            return true;
        },
        [](SettingsDialogData& d) { return d.values.useReferenceFile == 0; },
    };
    commands.OnSettings();
    EXPECT_EQ(host.shown.size(), 2u);
    EXPECT_EQ(app.shownIds(), std::vector<uint32_t> { settingsMsg::kReferenceInUse });
    EXPECT_EQ(theSettings.useReferenceFile, 0);

    host.openPrograms.clear();
    runOnce([](SettingsDialogData& d) { d.values.useReferenceFile = 1; });
    EXPECT_EQ(theSettings.useReferenceFile, 1);
    EXPECT_EQ(host.reloads, 1);
}

TEST_F(SettingsCommandsTest, ToggleReference)
{
    theSettings.referenceFile = "/p/REF.S5D";
    theSettings.useReferenceFile = 1;
    host.onlineEditor = true;
    commands.OnToggleReference(); // off without any test
    EXPECT_EQ(theSettings.useReferenceFile, 0);
    EXPECT_TRUE(app.boxes.empty());

    commands.OnToggleReference();
    EXPECT_EQ(theSettings.useReferenceFile, 0);
    EXPECT_EQ(app.shownIds(), std::vector<uint32_t> { settingsMsg::kOnlineEditorOpen });

    app.boxes.clear();
    host.onlineEditor = false;
    host.onlineDoc = true;
    host.openPrograms = { "/p/REF.S5D" };
    commands.OnToggleReference();
    EXPECT_EQ(theSettings.useReferenceFile, 0);
    EXPECT_EQ(app.shownIds(), std::vector<uint32_t> { settingsMsg::kReferenceInUse });

    host.openPrograms.clear();
    commands.OnToggleReference();
    EXPECT_EQ(theSettings.useReferenceFile, 1);
    EXPECT_EQ(host.reloads, 1);
}

// The reference file chosen: a missing one is made on Yes (with its
// interface file beside it), one that a document has open is refused.
TEST_F(SettingsCommandsTest, ChooseReference)
{
    const std::string ref = (app.dir() / "REF.S5D").string();
    host.chosenReference = ref;
    app.answers = { 1 };
    commands.OnChooseReference();
    EXPECT_TRUE(host.created.empty());
    EXPECT_TRUE(theSettings.referenceFile.empty());

    app.answers = { 2 };
    commands.OnChooseReference();
    EXPECT_EQ(host.created, std::vector<std::string> { ref });
    EXPECT_EQ(theSettings.referenceFile, ref);
    EXPECT_EQ(host.reloads, 1);

    const std::string other = (app.dir() / "OTHER.S5D").string();
    host.files.insert(other);
    host.openPrograms = { other };
    host.chosenReference = other;
    app.boxes.clear();
    commands.OnChooseReference();
    EXPECT_EQ(app.shownIds(), std::vector<uint32_t> { settingsMsg::kReferenceInUse });
    EXPECT_EQ(theSettings.referenceFile, ref);

    host.chosenReference.reset();
    commands.OnChooseReference();
    EXPECT_EQ(theSettings.referenceFile, ref);
}

// The choice for an online program that needs its reference file now: the
// program reads the file itself, so no online program is read again (that
// would replace the comment blocks of the program about to be written with
// those of the new file) and its own open editors do not refuse it.
TEST_F(SettingsCommandsTest, ChooseReferenceForAProgramThatNeedsItNow)
{
    const std::string ref = (app.dir() / "REF.S5D").string();
    host.files.insert(ref);
    host.chosenReference = ref;
    host.onlineEditor = true;
    EXPECT_EQ(commands.ChooseReferenceFile(), std::optional<std::string>(ref));
    EXPECT_EQ(theSettings.referenceFile, ref);
    EXPECT_EQ(host.reloads, 0);
    EXPECT_TRUE(app.shownIds().empty());

    host.chosenReference.reset();
    EXPECT_EQ(commands.ChooseReferenceFile(), std::nullopt);
    host.openPrograms = { ref };
    host.chosenReference = ref;
    EXPECT_EQ(commands.ChooseReferenceFile(), std::nullopt);
    EXPECT_EQ(app.shownIds(), std::vector<uint32_t> { settingsMsg::kReferenceInUse });
}

TEST(SettingsDialogRules, DefaultsExclusionsAndFolder)
{
    SettingsDialogData data;
    data.values.loadMatchingSeq = 1;
    data.values.workFolder = "/mine";
    settings_dialog::ApplyDefaults(data, settings_control::kDefaultsA);
    EXPECT_EQ(data.values.loadMatchingSeq, 0);
    EXPECT_TRUE(data.fkeyBar);
    EXPECT_EQ(data.values.workFolder, "/mine");

    data.values.compareComments = 1;
    data.values.compareBinary = 0;
    EXPECT_FALSE(settings_dialog::CompareBinaryEnabled(data));
    EXPECT_TRUE(settings_dialog::CompareCommentsEnabled(data));
    data.s7 = true;
    EXPECT_FALSE(settings_dialog::LibraryEnabled(data));
    EXPECT_EQ(settings_dialog::TrimWorkFolder("/data/"), "/data");
    EXPECT_EQ(settings_dialog::TrimWorkFolder("/"), "/");
}

} // namespace
