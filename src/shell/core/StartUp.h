#pragma once

// The start-up steps of the main program that need no window: where the
// settings files live and which of them exist, the text of the missing-files
// question, and the loading of the user-interface language pack.

#include <cstdint>
#include <filesystem>
#include <string>

namespace tarlon::platform {
class ResourcePack;
}

namespace tarlon::shell {

struct SettingsLocation
{
    static constexpr const char* kFiles[3] = { "Tarlon.ini", "ZqContrl.ini", "Pelvar.ini" };
    static constexpr uint64_t kAllFound = 7;

    std::filesystem::path folder; // "Tarlon" below the "appdata" folder
    std::filesystem::path profile; // the settings file, "Tarlon.ini" there
    uint64_t found = 0; // bit n: kFiles[n] exists (the settings file: written by a start)
    bool prepared = false; // the settings file is there, put before the first start

    std::filesystem::path file(int n) const { return folder / kFiles[n]; }
};

// The settings folder and the files found in it; on generations without an
// "appdata" folder the profile is "tarlon.ini" in the Windows folder and no
// file counts as found.
SettingsLocation SetProfileLocation();

// The desktop's language (the locale of LC_ALL, LC_MESSAGES or LANG, the
// first one set) as a language of the program: 0 German, 1 English, 2
// French; -1 for any other.
int desktopLanguage();

// The missing files, each as a full path on a line of its own.
std::string missingSettingsFiles(const SettingsLocation& location);
// The question asked when some but not all of the files exist, in the
// language of the current pack: the files missing, and what OK and Cancel
// do.
std::string missingFilesMessage(const std::string& missing);
// The notice that a settings file could not be created.
std::string settingsFileNotCreated(const std::string& name);

// What the missing-files check has to do.
enum class SettingsFilesCheck {
    Complete, // all three are there
    FirstStart, // none is there, or only a prepared settings file: the files
                // of a new installation are created
    Ask, // some are missing: ask, then create them or end
};
SettingsFilesCheck checkSettingsFiles(const SettingsLocation& location);

// Creates the settings folder and, empty, the missing files other than the
// settings file (which the settings code writes); false with the name of
// the first one that could not be created.
bool createMissingSettingsFiles(const SettingsLocation& location, std::string& failed);

// Loads the user-interface pack of the language; on failure the message to
// show: the program's own text for that language, and what was wrong with a
// damaged pack.
bool LoadLanguageLibrary(int language, platform::ResourcePack& pack, std::string& message);

} // namespace tarlon::shell
