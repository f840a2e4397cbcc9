/*
 * Keeps the language word, the recent files and the help path, and moves them between memory and
 * the settings file. loadSettings fills the state, the setters and the recent file methods change
 * it, and saveSettings writes it back. Whether a language was chosen here or merely taken over
 * from Tarlon is remembered apart from the word itself, because only a chosen one is stored.
 * LoadLanguageLibrary needs the language word, so the settings are loaded before it; its error
 * texts come from the string table in this file.
 */
#include "emulator/frontend/app/core/QuorlAppCore.h"

#include "platform/Folders.h"
#include "platform/Profile.h"
#include "platform/ResourcePack.h"

#include <algorithm>
#include <map>
#include <system_error>

namespace tarlon::quorl {

namespace {

// The settings as the program stores them.
constexpr const char* kSettingsFolder = "Quorl32Bit";
constexpr const char* kSettingsFileName = "Quorl32.ini";
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kLanguageKey = "Language";
constexpr const char* kRecentSection = "Recent File List";
constexpr const char* kRecentKey = "File"; // File1 to File10
constexpr const char* kLogoFile = "OEM.BMP";
// Tarlon's settings file and its language key.
constexpr const char* kTarlonFolder = "Tarlon";
constexpr const char* kTarlonFileName = "Tarlon.ini";
constexpr const char* kTarlonSection = "Einstellungen";
constexpr const char* kTarlonLanguageKey = "Sprache";

// Built at the first call and kept until the program ends, so views of its texts stay valid. A key
// is a base id plus the language word: 40 + 2 is the French load error. A hex escape takes in
// every hex digit that follows it, so a letter from a to f right after one needs a split literal.
const std::map<uint32_t, std::string_view>& ownTable()
{
    static const std::map<uint32_t, std::string_view> table = {
        { own::kLanguageLibraryError + kGerman,
            "Die Sprachkomponente in der Datei \"Quorl32GER.DLL\" konnte nicht geladen werden.\n"
            "Das Programm kann nicht gestartet werden." },
        { own::kLanguageLibraryError + kEnglish,
            "The language component in the file \"Quorl32ENG.DLL\" could not be loaded.\n"
            "The program cannot be started." },
        { own::kLanguageLibraryError + kFrench,
            "Le composant de langue du fichier \"Quorl32FRA.DLL\" n'a pas pu \xEAtre charg\xE9.\n"
            "Le programme ne peut pas d\xE9marrer." },
        { own::kLanguageLibrary + kGerman, "Quorl32GER.DLL" },
        { own::kLanguageLibrary + kEnglish, "Quorl32ENG.DLL" },
        { own::kLanguageLibrary + kFrench, "Quorl32FRA.DLL" },
        { own::kHelpFile + kGerman, "Quorl32GER.HLP" },
        { own::kHelpFile + kEnglish, "Quorl32ENG.HLP" },
        { own::kHelpFile + kFrench, "Quorl32FRA.HLP" },
        { own::kProgramName, "Quorl32" },
    };
    return table;
}

} // namespace

std::string_view ownString(uint32_t id)
{
    const auto it = ownTable().find(id);
    return it == ownTable().end() ? std::string_view() : it->second;
}

std::filesystem::path QuorlAppCore::settingsFile()
{
    return platform::appDataFolder() / kSettingsFolder / kSettingsFileName;
}

std::filesystem::path QuorlAppCore::ProgramFolderPath(std::string_view fileName)
{
    return platform::programFolder() / std::string(fileName);
}

void QuorlAppCore::loadSettings()
{
    platform::IniFile ini;
    ini.load(settingsFile());
    // An empty entry means that no language was chosen here. The word is then set directly, not
    // through setLanguage, which would mark it as chosen and cut the tie to Tarlon's settings at
    // the next save. A stored 7 goes through setLanguage, becomes German and is saved as 0.
    if (!ini.getString(kSettingsSection, kLanguageKey).empty()) {
        setLanguage(int(ini.getInt(kSettingsSection, kLanguageKey, kGerman)));
    } else {
        m_language = tarlonLanguage();
        m_languageChosen = false;
    }
    m_recent.clear();
    // Gaps are skipped and a repeated path keeps its first, most recent place. With File1 = a,
    // File2 empty, File3 = a and File4 = b the list is a, b, and the next save numbers them 1 and
    // 2.
    for (int n = 1; n <= kRecentFileCount; ++n) {
        const std::string path = ini.getString(kRecentSection, kRecentKey + std::to_string(n));
        if (!path.empty() && std::find(m_recent.begin(), m_recent.end(), path) == m_recent.end())
            m_recent.push_back(path);
    }
}

bool QuorlAppCore::saveSettings(std::string* error) const
{
    const std::filesystem::path file = settingsFile();
    std::error_code ec;
    // The error code keeps a failure from throwing; the result of the save below decides what the
    // caller hears.
    std::filesystem::create_directories(file.parent_path(), ec);
    platform::IniFile ini;
    // The file is read first so that entries this class does not manage survive the rewrite.
    ini.load(file);
    ini.setPath(file);
    if (m_languageChosen)
        ini.setInt(kSettingsSection, kLanguageKey, m_language);
    // Without this, a list that has shrunk from five files to three would leave the old File4 and
    // File5 behind, and they would come back at the next start.
    ini.removeSection(kRecentSection);
    for (size_t n = 0; n < m_recent.size(); ++n)
        ini.setString(kRecentSection, kRecentKey + std::to_string(n + 1), m_recent[n]);
    const platform::WriteResult written = ini.save();
    if (!written && error)
        *error = written.error;
    return bool(written);
}

int QuorlAppCore::tarlonLanguage()
{
    platform::IniFile ini;
    ini.load(platform::appDataFolder() / kTarlonFolder / kTarlonFileName);
    const int language = int(ini.getInt(kTarlonSection, kTarlonLanguageKey, kGerman));
    return known(language) ? language : kGerman;
}

// The word picks the file name: 1 gives id 51, "Quorl32ENG.DLL". On success the global source of
// texts points to the caller's pack, which must therefore live as long as texts are fetched. On
// failure that source and the help path stay as they were; a damaged pack adds its own reason to
// the message, a missing one does not.
bool QuorlAppCore::LoadLanguageLibrary(int language, platform::ResourcePack& pack, std::string& message)
{
    message.clear();
    const int n = known(language) ? language : kGerman;
    const std::string_view library = ownString(own::kLanguageLibrary + uint32_t(n));
    if (pack.load(library) == platform::ResourcePack::Status::Loaded) {
        platform::setCurrentResourcePack(&pack);
        m_helpPath = ProgramFolderPath(ownString(own::kHelpFile + uint32_t(n)));
        return true;
    }
    message = std::string(ownString(own::kLanguageLibraryError + uint32_t(n)));
    if (pack.status() == platform::ResourcePack::Status::Malformed)
        message += "\n\n" + pack.error();
    return false;
}

// The ids handed over are texts of the language pack, so a pack must be current before the caller
// can show the one returned.
uint32_t QuorlAppCore::LoadLogo(platform::LogoBitmap& logo)
{
    platform::LogoMessages messages;
    messages.open = text::kLogoOpen;
    messages.fileHeader = text::kLogoFileHeader;
    messages.infoHeader = text::kLogoInfoHeader;
    messages.planes = text::kLogoPlanes;
    messages.bitCount = text::kLogoBitCount;
    messages.compression = text::kLogoCompressed;
    return logo.Load(ProgramFolderPath(kLogoFile), messages);
}

// Removing first turns a repeated path into a move to the front: a, b, c with c added becomes c,
// a, b. An eleventh path pushes the oldest out. Paths are compared as text, so two spellings of
// one file count as two.
void QuorlAppCore::addRecentFile(const std::string& path)
{
    removeRecentFile(path);
    m_recent.insert(m_recent.begin(), path);
    if (m_recent.size() > size_t(kRecentFileCount))
        m_recent.resize(size_t(kRecentFileCount));
}

void QuorlAppCore::removeRecentFile(const std::string& path)
{
    m_recent.erase(std::remove(m_recent.begin(), m_recent.end(), path), m_recent.end());
}

} // namespace tarlon::quorl
