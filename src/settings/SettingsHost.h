#pragma once

// What the settings record needs of the application: the three values that
// section "Einstellungen" stores but the application object keeps (the mode
// word, the address-output mode and the symbolic display), the settings
// file, the texts of the language packs that name the colour keys, the
// questions of the first start, the error display and the recent-file
// lists. The main program implements it; tests replace it.

#include "settings/SettingsTypes.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace tarlon::platform {
class ResourcePack;
}

namespace tarlon::shell {

class ProfileSettings;

class SettingsHost
{
public:
    virtual ~SettingsHost() = default;

    // The mode word: bits 0-1 the mnemonic language, bit 2 set in S7 mode.
    virtual uint16_t modeWord() const = 0;
    virtual void setModeWord(uint16_t word) = 0;
    virtual int32_t addressOutput() const = 0;
    virtual void setAddressOutput(int32_t mode) = 0;
    virtual int32_t symbolicDisplay() const = 0;
    virtual void setSymbolicDisplay(int32_t on) = 0;

    bool isS7Mode() const { return (modeWord() & 0xFC) == 4; }

    // The settings file ("Tarlon.ini" in the settings folder).
    virtual std::filesystem::path settingsFile() const = 0;
    // The full path of the running program, stored as "Morvik-Pfad" for the
    // hardware configuration program, which starts it again.
    virtual std::string executablePath() const = 0;

    // A string of the user-interface language pack (language -1) or of the
    // language pack of language 0, 1 or 2; nullopt when there is none.
    virtual std::optional<std::string> languageString(int language, uint32_t id) const = 0;

    // Shows a message of the language pack through the central error
    // display.
    virtual void reportMessage(uint32_t id) = 0;

    // The language choice of the first start: true when the user confirmed
    // it; the choices are preset to -1 and may come back as -1.
    virtual bool chooseLanguage(int& uiLanguage, int& mnemonicLanguage) = 0;
    // The default-set choice of the first start; it applies the chosen set
    // to the record with ProfileSettings::SetDefaults.
    virtual void chooseDefaultSet(ProfileSettings& settings) = 0;

    // The application's recent-file lists; null when it keeps none.
    virtual RecentFileLists* recentFiles() = 0;
};

// A host that keeps the three application values and the recent-file lists
// itself, reads the language packs from the program folder and asks no
// questions: the language choice is refused and no default set is applied.
// The main program and the tests derive from it.
class BasicSettingsHost : public SettingsHost
{
public:
    BasicSettingsHost();
    ~BasicSettingsHost() override;

    uint16_t modeWord() const override { return m_modeWord; }
    void setModeWord(uint16_t word) override { m_modeWord = word; }
    int32_t addressOutput() const override { return m_addressOutput; }
    void setAddressOutput(int32_t mode) override { m_addressOutput = mode; }
    int32_t symbolicDisplay() const override { return m_symbolicDisplay; }
    void setSymbolicDisplay(int32_t on) override { m_symbolicDisplay = on; }

    std::filesystem::path settingsFile() const override { return m_settingsFile; }
    void setSettingsFile(const std::filesystem::path& file) { m_settingsFile = file; }
    std::string executablePath() const override;

    std::optional<std::string> languageString(int language, uint32_t id) const override;
    void reportMessage(uint32_t id) override;
    bool chooseLanguage(int& uiLanguage, int& mnemonicLanguage) override;
    void chooseDefaultSet(ProfileSettings& settings) override;
    RecentFileLists* recentFiles() override { return &m_recentFiles; }

private:
    uint16_t m_modeWord = 0;
    int32_t m_addressOutput = 0;
    int32_t m_symbolicDisplay = 0;
    std::filesystem::path m_settingsFile;
    RecentFileLists m_recentFiles;
    // The other languages' packs, loaded when first asked for.
    mutable std::array<std::unique_ptr<platform::ResourcePack>, 3> m_packs;
};

// The host the settings code talks to; the main program sets it at start.
SettingsHost* settingsHost();
void setSettingsHost(SettingsHost* host);

} // namespace tarlon::shell
