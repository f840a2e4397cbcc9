/*
 * Finds the settings files and records them as bits of SettingsLocation::found, which the later
 * steps read instead of looking at the disk again. SetProfileLocation() comes first;
 * checkSettingsFiles() then decides from its result, and the message and creation functions work
 * on the bits that are clear. The language functions stand apart and share only the numbering 0 to
 * 2.
 */
#include "shell/core/StartUp.h"

#include "platform/Folders.h"
#include "platform/ResourcePack.h"
#include "platform/ResourceStrings.h"
#include "settings/OwnStrings.h"
#include "settings/ProfileSettings.h"

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace tarlon::shell {

namespace fs = std::filesystem;

int desktopLanguage()
{
    // An empty variable counts as unset. The first one with a value decides alone: LC_ALL "es_ES"
    // gives -1 even when LANG is "de_DE".
    const char* locale = nullptr;
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG" })
        if (const char* value = std::getenv(name); value && *value) {
            locale = value;
            break;
        }
    if (!locale)
        return -1;
    const std::string_view code = std::string_view(locale).substr(0, 2);
    // The order of this list is the language number: "en_GB.UTF-8" is cut to "en" and gives 1.
    for (int n = 0; const char* known : { "de", "en", "fr" }) {
        if (code == known)
            return n;
        ++n;
    }
    return -1;
}

namespace {

// The question of the missing settings files ("%1" the list, "%2" the
// settings folder) and the notice of a file that could not be made.
constexpr uint32_t kMissingFilesText = 5704;
constexpr uint32_t kNotCreatedText = 61740;

} // namespace

SettingsLocation SetProfileLocation()
{
    SettingsLocation location;
    const int generation = platform::osGeneration();
    if (generation != 2 && generation != 3) {
        location.folder = platform::windowsFolder();
        location.profile = location.folder / "tarlon.ini";
        return location;
    }
    location.folder = platform::appDataFolder() / "Tarlon";
    location.profile = location.file(0);
    // A settings file prepared before the first start does not count: the
    // first start is still to come.
    if (IsWrittenSettingsFile(location.file(0)))
        location.found |= 1;
    else
        location.prepared = ::access(location.file(0).c_str(), R_OK) == 0;
    // The other two files need only be readable. With the second one missing, found is 1 + 4 = 5.
    for (int n = 1; n < 3; ++n) {
        if (::access(location.file(n).c_str(), R_OK) == 0)
            location.found |= uint64_t(1) << n;
    }
    return location;
}

std::string missingSettingsFiles(const SettingsLocation& location)
{
    std::string list;
    for (int n = 0; n < 3; ++n) {
        // A prepared settings file is listed too, since its bit stays clear.
        if (!(location.found & (uint64_t(1) << n)))
            list += location.file(n).string() + "\n";
    }
    return list;
}

std::string missingFilesMessage(const std::string& missing)
{
    return platform::FormatString1(platform::LoadResString(kMissingFilesText), missing);
}

std::string settingsFileNotCreated(const std::string& name)
{
    return platform::FormatString1(platform::LoadResString(kNotCreatedText), name);
}

SettingsFilesCheck checkSettingsFiles(const SettingsLocation& location)
{
    if (location.found == SettingsLocation::kAllFound)
        return SettingsFilesCheck::Complete;
    // A prepared file outweighs the other bits: found 6 is FirstStart with it and Ask without it.
    return location.found == 0 || location.prepared ? SettingsFilesCheck::FirstStart : SettingsFilesCheck::Ask;
}

bool createMissingSettingsFiles(const SettingsLocation& location, std::string& failed)
{
    std::error_code ec;
    fs::create_directories(location.folder, ec); // a failure shows at the files
    for (int n = 1; n < 3; ++n) {
        if (location.found & (uint64_t(1) << n))
            continue;
        // Append mode creates a missing file but does not truncate one that exists and merely
        // failed the read test.
        std::ofstream out(location.file(n), std::ios::binary | std::ios::app);
        if (!out) {
            failed = SettingsLocation::kFiles[n];
            return false;
        }
    }
    return true;
}

bool LoadLanguageLibrary(int language, platform::ResourcePack& pack, std::string& message)
{
    message.clear();
    const std::string name = languageLibraryName(language);
    if (!name.empty() && pack.load(name) == platform::ResourcePack::Status::Loaded) {
        platform::setCurrentResourcePack(&pack);
        return true;
    }
    // A language outside 0 to 2 takes the text of language 0, so the offset stays within the three
    // texts.
    const int n = language >= 0 && language <= 2 ? language : 0;
    message = std::string(ownString(own::kLanguageLibraryError + uint32_t(n)));
    if (pack.status() == platform::ResourcePack::Status::Malformed)
        message += "\n\n" + pack.error();
    return false;
}

} // namespace tarlon::shell
