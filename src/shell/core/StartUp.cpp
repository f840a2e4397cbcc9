#include "shell/core/StartUp.h"

#include "platform/Folders.h"
#include "platform/ResourcePack.h"
#include "shell/core/OwnStrings.h"

#include <fstream>
#include <unistd.h>

namespace tarlon::shell {

namespace fs = std::filesystem;

namespace {

const char* const kMissingFilesGerman =
    "Folgende Dateien wurde nicht gefunden:\r\r%s\rDr\xFC" "cken Sie OK um diese zu erstellen oder Abbrechen um Tarlon\r"
    "zu beenden und die Dateien aus dem Pfad %s von Hand zu kopieren.";
const char* const kMissingFilesEnglish =
    "The following files are missing:\r\r%s\rPress OK to create these files or Abort to close Tarlon and copy them "
    "from %s manually.";

// Fills the two "%s" of a fixed text in turn; the arguments are not read as
// formats themselves.
std::string fillTwo(std::string_view text, const std::string& first, const std::string& second)
{
    std::string out;
    int used = 0;
    size_t pos = 0;
    for (;;) {
        const size_t at = text.find("%s", pos);
        if (at == std::string_view::npos || used == 2)
            break;
        out.append(text.substr(pos, at - pos));
        out.append(used == 0 ? first : second);
        ++used;
        pos = at + 2;
    }
    out.append(text.substr(pos));
    return out;
}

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
    for (int n = 0; n < 3; ++n) {
        if (::access(location.file(n).c_str(), R_OK) == 0)
            location.found |= uint64_t(1) << n;
    }
    return location;
}

std::string missingSettingsFiles(const SettingsLocation& location)
{
    std::string list;
    for (int n = 0; n < 3; ++n) {
        if (!(location.found & (uint64_t(1) << n)))
            list += location.file(n).string() + "\r";
    }
    return list;
}

std::string missingFilesMessage(int language, const std::string& missing, const std::string& windowsFolder)
{
    return fillTwo(language == 0 ? kMissingFilesGerman : kMissingFilesEnglish, missing, windowsFolder);
}

SettingsFilesCheck checkSettingsFiles(const SettingsLocation& location)
{
    if (location.found == SettingsLocation::kAllFound)
        return SettingsFilesCheck::Complete;
    return location.found == 0 ? SettingsFilesCheck::FirstStart : SettingsFilesCheck::Ask;
}

bool createMissingSettingsFiles(const SettingsLocation& location, std::string& failed)
{
    std::error_code ec;
    fs::create_directories(location.folder, ec); // a failure shows at the files
    for (int n = 1; n < 3; ++n) {
        if (location.found & (uint64_t(1) << n))
            continue;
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
    const int n = language >= 0 && language <= 2 ? language : 0;
    message = std::string(ownString(own::kLanguageLibraryError + uint32_t(n)));
    if (pack.status() == platform::ResourcePack::Status::Malformed)
        message += "\n\n" + pack.error();
    return false;
}

} // namespace tarlon::shell
