// Quorl32's start-up without windows: its settings, its language pack and
// the recent files.

#include "emulator/frontend/app/core/QuorlAppCore.h"

#include "platform/Folders.h"
#include "platform/Profile.h"
#include "platform/ResourcePack.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace tarlon::quorl::test {
namespace {

// Checks how the front end's settings, language choice, language pack and recent files behave with
// no window open. Cases write or save an ini file, then load it into a QuorlAppCore and compare
// what comes out, often in a second object so that the value must have passed through the file.
// The settings file and the current resource pack are shared by the whole process, so the fixture
// clears both after each case. Loading a language pack also makes it the current one, which ties
// that global to a local variable of the test.
class AppCore : public testing::Test
{
protected:
    void TearDown() override
    {
        std::filesystem::remove_all(QuorlAppCore::settingsFile().parent_path());
        // The current pack is a plain pointer to a pack in the test body, which is gone by now;
        // the next case must not find it.
        platform::setCurrentResourcePack(nullptr);
    }
    void writeLanguage(const std::string& value)
    {
        // The folder may not exist yet, as the teardown of an earlier case removes it whole.
        std::filesystem::create_directories(QuorlAppCore::settingsFile().parent_path());
        tarlon::test::writeFile(QuorlAppCore::settingsFile(), "[Settings]\nLanguage=" + value + "\n");
    }
};

TEST_F(AppCore, KeepsItsSettingsInTheAppdataFolderAndStoresTheLanguageWord)
{
    EXPECT_EQ(QuorlAppCore::settingsFile(), platform::appDataFolder() / "Quorl32Bit" / "Quorl32.ini");
    QuorlAppCore app;
    app.loadSettings();
    EXPECT_EQ(app.language(), kGerman) << "no settings yet";
    app.setLanguage(kEnglish);
    app.addRecentFile("/sheets/a.sim");
    ASSERT_TRUE(app.saveSettings());
    EXPECT_EQ(platform::profileInt(QuorlAppCore::settingsFile(), "Settings", "Language", -1), 1);

    QuorlAppCore next;
    next.loadSettings();
    EXPECT_EQ(next.language(), kEnglish);
    EXPECT_EQ(next.recentFiles(), std::vector<std::string> { "/sheets/a.sim" });
}

// Quorl32 opened in German beside a French Tarlon: until a language is
// chosen in Quorl32, it speaks the language of Tarlon's settings, and its
// own settings keep no language word of their own.
TEST_F(AppCore, SpeaksTarlonsLanguageUntilOneIsChosenHere)
{
    const std::filesystem::path tarlonIni = platform::appDataFolder() / "Tarlon" / "Tarlon.ini";
    std::filesystem::create_directories(tarlonIni.parent_path());
    tarlon::test::writeFile(tarlonIni, "[Einstellungen]\r\nSprache=2\r\n");
    QuorlAppCore app;
    app.loadSettings();
    EXPECT_EQ(app.language(), kFrench);
    app.addRecentFile("/sheets/a.sim");
    ASSERT_TRUE(app.saveSettings());
    // The default -1 comes back because saving left out the language word: French was only taken
    // over, not chosen.
    EXPECT_EQ(platform::profileInt(QuorlAppCore::settingsFile(), "Settings", "Language", -1), -1);

    tarlon::test::writeFile(tarlonIni, "[Einstellungen]\r\nSprache=1\r\n");
    app.loadSettings();
    EXPECT_EQ(app.language(), kEnglish) << "Tarlon's language changed";
    // Tarlon's file still says 1 (English), so German in the next object can only come from the
    // word saved here.
    app.setLanguage(kGerman);
    ASSERT_TRUE(app.saveSettings());
    QuorlAppCore next;
    next.loadSettings();
    EXPECT_EQ(next.language(), kGerman) << "chosen here";
    // The teardown removes only Quorl32's folder; a Tarlon.ini left behind would set the language
    // of later cases that expect German.
    std::filesystem::remove_all(tarlonIni.parent_path());
}

// A language word of no language the program has ended the start; the
// program now starts in German.
TEST_F(AppCore, ALanguageWordOfNoLanguageSelectsGerman)
{
    struct Row
    {
        const char* stored;
        int language;
    };
    // The rows take the three valid words, the neighbours on both sides (-1 and 3) and a word that
    // is no number.
    for (const Row& row : { Row { "0", kGerman }, Row { "1", kEnglish }, Row { "2", kFrench }, Row { "3", kGerman },
             Row { "-1", kGerman }, Row { "x", kGerman } }) {
        writeLanguage(row.stored);
        QuorlAppCore app;
        app.loadSettings();
        EXPECT_EQ(app.language(), row.language) << row.stored;
    }
}

TEST_F(AppCore, LoadsTheLanguagePackOfTheWordAndNamesItsHelpFile)
{
    for (int language : { kGerman, kEnglish, kFrench }) {
        QuorlAppCore app;
        platform::ResourcePack pack;
        std::string message;
        ASSERT_TRUE(app.LoadLanguageLibrary(language, pack, message)) << message;
        EXPECT_EQ(platform::currentResourcePack(), &pack);
        EXPECT_TRUE(pack.string(128).has_value());
        // The pack dies at the end of this pass, so the global pointer is cleared first.
        platform::setCurrentResourcePack(nullptr);
    }
    QuorlAppCore app;
    platform::ResourcePack pack;
    std::string message;
    ASSERT_TRUE(app.LoadLanguageLibrary(kEnglish, pack, message));
    EXPECT_EQ(app.helpPath().filename(), "Quorl32ENG.HLP");
    EXPECT_EQ(pack.string(1013), "Restart the program for this setting to take effect");
}

TEST_F(AppCore, WithoutItsLanguagePackTheProgramCannotStart)
{
    tarlon::test::TempDir empty;
    // The variable must be set before the load and stays set until the end of the case, so the
    // pack is looked for in an empty folder.
    tarlon::test::ScopedEnvironment programs("TARLON_PROGRAM_DIR", empty.path().string());
    QuorlAppCore app;
    platform::ResourcePack pack;
    std::string message;
    EXPECT_FALSE(app.LoadLanguageLibrary(kEnglish, pack, message));
    EXPECT_NE(message.find("Quorl32ENG.DLL"), std::string::npos) << message;
    EXPECT_EQ(platform::currentResourcePack(), nullptr);
}

TEST_F(AppCore, RecentFilesKeepTheLatestTenOnceEach)
{
    QuorlAppCore app;
    for (int n = 0; n < 12; ++n)
        app.addRecentFile("/s/" + std::to_string(n) + ".sim");
    // After twelve additions the list holds 11 down to 2. Adding 5 again moves it to the front
    // instead of adding an entry, so 2 stays last and the size stays ten.
    app.addRecentFile("/s/5.sim");
    ASSERT_EQ(app.recentFiles().size(), 10u);
    EXPECT_EQ(app.recentFiles().front(), "/s/5.sim");
    EXPECT_EQ(app.recentFiles()[1], "/s/11.sim");
    EXPECT_EQ(app.recentFiles().back(), "/s/2.sim");
    app.removeRecentFile("/s/5.sim");
    EXPECT_EQ(app.recentFiles().front(), "/s/11.sim");
}

} // namespace
} // namespace tarlon::quorl::test
