#pragma once

// A settings host for the tests: the settings file in a temporary folder,
// fixed colour-key words per language, a fixed program path, and scripted
// answers to the questions of the first start.

#include "settings/ProfileSettings.h"
#include "settings/SettingsHost.h"
#include "support/TestEnvironment.h"

#include <functional>
#include <map>
#include <vector>

namespace tarlon::test {

class SettingsTestHost : public shell::BasicSettingsHost
{
public:
    SettingsTestHost();
    ~SettingsTestHost() override;

    std::string executablePath() const override { return "/opt/tarlon/bin/tarlon"; }
    std::optional<std::string> languageString(int language, uint32_t id) const override;
    void reportMessage(uint32_t id) override { messages.push_back(id); }
    bool chooseLanguage(int& uiLanguage, int& mnemonicLanguage) override;
    void chooseDefaultSet(shell::ProfileSettings& settings) override;

    // The user-interface language whose words name the colour keys.
    int currentLanguage = 0;
    // Whether the packs of the other languages can be read.
    bool otherLanguages = true;
    std::vector<uint32_t> messages;
    int languageQuestions = 0;
    // The answer of the language question: nullopt cancels it.
    std::optional<std::pair<int, int>> languageAnswer;
    int defaultSetQuestions = 0;
    int defaultSetAnswer = 0; // groups for SetDefaults, 0 = none

    const std::filesystem::path& file() const { return m_file; }

private:
    TempDir m_dir;
    std::filesystem::path m_file;
    shell::SettingsHost* m_previous;
};

// A fresh live and saved record, as at program start.
void resetSettings();

} // namespace tarlon::test
