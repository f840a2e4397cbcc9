#pragma once

// Quorl32's application object without windows: where its settings live,
// the language word and the language pack it selects, the engine told the
// language of its messages, the recent files, the logo and the program's own
// string table (the texts it needs before, or without, a language pack).
// Texts are Windows-1252.

#include "platform/LogoBitmap.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon::platform {
class ResourcePack;
}

namespace tarlon::quorl {

// Languages of the user interface: the language word.
constexpr int kGerman = 0;
constexpr int kEnglish = 1;
constexpr int kFrench = 2;
constexpr int kLanguageCount = 3;

// Ids of the program's own strings.
namespace own {
constexpr uint32_t kLanguageLibraryError = 40; // + language
constexpr uint32_t kLanguageLibrary = 50; // + language
constexpr uint32_t kHelpFile = 60; // + language
constexpr uint32_t kProgramName = 57344;
} // namespace own

// The string, empty when the table has none of that id.
std::string_view ownString(uint32_t id);

// Ids of the frame's texts in the language packs.
namespace text {
constexpr uint32_t kLogoOpen = 1002;
constexpr uint32_t kLogoFileHeader = 1003;
constexpr uint32_t kLogoInfoHeader = 1004;
constexpr uint32_t kLogoPlanes = 1005;
constexpr uint32_t kLogoBitCount = 1006;
constexpr uint32_t kLogoCompressed = 1007;
constexpr uint32_t kRestartForLanguage = 1013;
} // namespace text

class QuorlAppCore
{
public:
    static constexpr int kRecentFileCount = 10;

    // The settings file: "Quorl32.ini" in the folder "Quorl32Bit" of the
    // "appdata" folder.
    static std::filesystem::path settingsFile();
    // A file of the program folder.
    static std::filesystem::path ProgramFolderPath(std::string_view fileName);

    // Reads the language word and the recent files. A word of no language
    // the program has selects German, so that the program still starts.
    // Until a language is chosen in this program, it speaks the language
    // of Tarlon's settings beside it.
    void loadSettings();
    // Writes them back (the language word once one was chosen here); false
    // with the reason when the file cannot be written.
    bool saveSettings(std::string* error = nullptr) const;

    int language() const { return m_language; }
    // The language chosen for this program.
    void setLanguage(int language)
    {
        m_language = known(language) ? language : kGerman;
        m_languageChosen = true;
    }
    // The user-interface language of Tarlon's settings; German when they
    // name none.
    static int tarlonLanguage();
    // The engine knows German (0) and English (1): every other language
    // gets its messages in English.
    static int engineLanguage(int language) { return language == kGerman ? 0 : 1; }

    // Loads the language pack of the language and makes it the source of
    // every text from now on; false with the message to show (the program
    // cannot start) when it is missing or damaged.
    bool LoadLanguageLibrary(int language, platform::ResourcePack& pack, std::string& message);
    // The help file of the language loaded last.
    const std::filesystem::path& helpPath() const { return m_helpPath; }

    // The customer logo "OEM.BMP" of the program folder; 0 when it was
    // loaded or there is none, else the id of the message that says why it
    // was refused.
    static uint32_t LoadLogo(platform::LogoBitmap& logo);

    // The recent files, the latest first.
    const std::vector<std::string>& recentFiles() const { return m_recent; }
    void addRecentFile(const std::string& path);
    void removeRecentFile(const std::string& path);

private:
    static bool known(int language) { return language >= 0 && language < kLanguageCount; }

    int m_language = kGerman;
    bool m_languageChosen = false;
    std::vector<std::string> m_recent;
    std::filesystem::path m_helpPath;
};

} // namespace tarlon::quorl
