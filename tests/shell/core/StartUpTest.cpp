#include "platform/Folders.h"
#include "platform/ResourcePack.h"
#include "shell/core/KeptLibraries.h"
#include "shell/core/StartUp.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>


using namespace tarlon::shell;
using tarlon::platform::ResourcePack;
using tarlon::test::TempDir;
using tarlon::test::writeFile;


// A missing pack and a damaged one give the program's own message of the
// language; a damaged one also says what is wrong, with file and line.
TEST(StartUp, LanguagePackMissingOrDamaged)
{
    ResourcePack pack;
    std::string message;
    ASSERT_TRUE(LoadLanguageLibrary(1, pack, message)) << message;
    EXPECT_EQ(tarlon::platform::currentResourcePack(), &pack);
    EXPECT_TRUE(pack.hasString(10119));
    tarlon::platform::setCurrentResourcePack(nullptr);

    TempDir dir;
    tarlon::test::ScopedEnvironment folder("TARLON_PROGRAM_DIR", dir.path().string());
    ResourcePack missing;
    EXPECT_FALSE(LoadLanguageLibrary(0, missing, message));
    EXPECT_EQ(message.rfind("Fehler beim Laden der Programmkomponente f\xFCr die deutsche Sprache.\n", 0), 0u);
    EXPECT_EQ(LoadLanguageLibrary(2, missing, message), false);
    EXPECT_EQ(message, "Erreur language. Pas de TarlonFRA.DLL ici.\n start pas possible.");

    std::filesystem::create_directories(dir / "tarloneng.pack");
    writeFile(dir.path() / "tarloneng.pack" / "strings-shell.txt", "2\tTarlon\nzwei Tarlon\n");
    ResourcePack damaged;
    EXPECT_FALSE(LoadLanguageLibrary(1, damaged, message));
    EXPECT_EQ(message.rfind("Error loading TarlonENG.DLL.\nCannot start program.\n\n", 0), 0u) << message;
    EXPECT_NE(message.find("strings-shell.txt:2: expected an id"), std::string::npos) << message;
    EXPECT_EQ(tarlon::platform::currentResourcePack(), nullptr);
}

TEST(StartUp, SettingsFiles)
{
    SettingsLocation location = SetProfileLocation();
    EXPECT_EQ(location.folder, tarlon::platform::appDataFolder() / "Tarlon");
    EXPECT_EQ(location.profile, location.folder / "Tarlon.ini");
    std::filesystem::remove_all(location.folder);
    location = SetProfileLocation();
    EXPECT_EQ(checkSettingsFiles(location), SettingsFilesCheck::FirstStart);

    // A new installation gets the two files the settings code does not
    // write, so that the next start finds all three.
    std::string failed;
    ASSERT_TRUE(createMissingSettingsFiles(location, failed)) << failed;
    // A settings file that names no language was put there before the
    // first start, which is still to come; one a start wrote completes the
    // three.
    writeFile(location.profile, "[Einstellungen]\r\nSymbolik=1\r\n");
    location = SetProfileLocation();
    EXPECT_TRUE(location.prepared);
    EXPECT_EQ(checkSettingsFiles(location), SettingsFilesCheck::FirstStart);
    writeFile(location.profile, "[Einstellungen]\r\nSprache=1\r\n");
    EXPECT_EQ(checkSettingsFiles(SetProfileLocation()), SettingsFilesCheck::Complete);

    std::filesystem::remove(location.file(2));
    location = SetProfileLocation();
    EXPECT_EQ(location.found, 3u);
    EXPECT_EQ(checkSettingsFiles(location), SettingsFilesCheck::Ask);
    const std::string list = missingSettingsFiles(location);
    EXPECT_EQ(list, location.file(2).string() + "\n");
    ASSERT_TRUE(createMissingSettingsFiles(location, failed));
    EXPECT_TRUE(std::filesystem::exists(location.file(2)));
}

// The question of the missing files read "Folgende Dateien wurde nicht
// gefunden" and advised copying them from the Windows folder by hand: it
// reads right in each language, lists the files and says what OK and
// Cancel do, and nothing more; a path holding "%2" or "%1" stays as it is.
TEST(StartUp, MissingFilesQuestionInEachLanguage)
{
    struct Row
    {
        int language;
        const char* opening;
        const char* ending;
        const char* copy;
    };
    const Row rows[] = {
        { 0, "Folgende Einstellungsdateien wurden nicht gefunden:\n\n",
            "Dr\xFC" "cken Sie OK, um sie mit den Standardeinstellungen anzulegen, oder Abbrechen, um Tarlon zu beenden.",
            "kopier" },
        { 1, "The following settings files are missing:\n\n",
            "Press OK to create them with the default settings, or Cancel to close Tarlon.", "copy" },
        { 2, "Les fichiers de param\xE8tres suivants sont introuvables\xA0:\n\n",
            "Cliquez sur OK pour les cr\xE9" "er avec les param\xE8tres par d\xE9" "faut, ou sur Annuler pour quitter Tarlon.",
            "copi" },
    };
    const std::string list = "/a%2/Pelvar.ini\n/b%1/ZqContrl.ini\n";
    for (const Row& row : rows) {
        ResourcePack pack;
        std::string message;
        ASSERT_TRUE(LoadLanguageLibrary(row.language, pack, message)) << message;
        const std::string text = missingFilesMessage(list);
        EXPECT_EQ(text, std::string(row.opening) + list + "\n" + row.ending);
        EXPECT_EQ(text.find(row.copy), std::string::npos) << text;
        EXPECT_NE(settingsFileNotCreated("Pelvar.ini").find("Pelvar.ini"), std::string::npos);
        tarlon::platform::setCurrentResourcePack(nullptr);
    }
}

// The kept libraries: each slot whose file is in the program folder, the
// rest (missing or damaged) skipped without a word, all freed at the end.
TEST(StartUp, KeptLibrariesLoadWhatIsThere)
{
    const std::filesystem::path module = tarlon::platform::programFolder() / "platformtestmodule.so";
    TempDir dir;
    tarlon::test::ScopedEnvironment folder("TARLON_PROGRAM_DIR", dir.path().string());
    std::filesystem::create_directories(dir / "tarlonger.pack");
    writeFile(dir / "tarlonger.pack" / "strings-shell.txt", "2\tTarlon\n");
    std::filesystem::create_directories(dir / "tarloneng.pack");
    writeFile(dir / "tarloneng.pack" / "strings-shell.txt", "zwei Tarlon\n");
    std::filesystem::copy_file(module, dir / "dornake.so");
    std::filesystem::copy_file(module, dir / "sentok.so");

    EXPECT_EQ(KeptLibraries::slotName(8), "dornake.dll");
    EXPECT_EQ(KeptLibraries::slotName(12), "");
    KeptLibraries kept;
    EXPECT_EQ(kept.load(), 3);
    for (int slot = 0; slot < KeptLibraries::kSlots; ++slot)
        EXPECT_EQ(kept.isLoaded(slot), slot == 0 || slot == 8 || slot == 10) << slot;
    kept.release();
    for (int slot = 0; slot < KeptLibraries::kSlots; ++slot)
        EXPECT_FALSE(kept.isLoaded(slot)) << slot;
}
