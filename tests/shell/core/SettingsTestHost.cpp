/*
 * Installs itself as the process-wide settings host for as long as the object lives, with the
 * settings file in its own temporary folder. Settings code then gets its colour words from a fixed
 * table and its first-start answers from members the test fills, while counters record how often
 * it asked. The global settings records are reset at both ends, so no values pass from one test to
 * the next.
 */
#include "SettingsTestHost.h"

namespace tarlon::test {

namespace {

// Colour-key words of the three languages: the names of the text colours,
// the format of the graphic colours and the three component names.
const std::map<uint32_t, std::array<const char*, 3>> kWords = {
    { 10044, { "Markierung", "Selection", "S\xE9lection" } },
    { 10052, { "Hintergrund", "Background", "Arri\xE8re-plan" } },
    { 10053, { "Hervorhebung", "Highlight", "Mise en \xE9vidence" } },
    { 10054, { "Feld 1", "Field 1", "Champ 1" } },
    { 10055, { "Feld 2", "Field 2", "Champ 2" } },
    { 10056, { "Feld 3", "Field 3", "Champ 3" } },
    { 10057, { "Feld 4", "Field 4", "Champ 4" } },
    { 10058, { "Feld 5", "Field 5", "Champ 5" } },
    { 10059, { "Feld 6", "Field 6", "Champ 6" } },
    { 10060, { "Feld 7", "Field 7", "Champ 7" } },
    { 10118, { "Grafikfarbe %d", "Graphic colour %d", "Couleur graphique %d" } },
    { 10119, { "Rot", "Red", "Rouge" } },
    { 10120, { "Gr\xFCn", "Green", "Vert" } },
    { 10121, { "Blau", "Blue", "Bleu" } },
};

} // namespace

SettingsTestHost::SettingsTestHost()
    : m_file(m_dir / "Tarlon.ini")
    , m_previous(shell::settingsHost())
{
    setSettingsFile(m_file);
    shell::setSettingsHost(this);
    resetSettings();
}

// The earlier host goes back in before this object dies, so nested hosts must end in the reverse
// order of their creation.
SettingsTestHost::~SettingsTestHost()
{
    shell::setSettingsHost(m_previous);
    resetSettings();
}

std::optional<std::string> SettingsTestHost::languageString(int language, uint32_t id) const
{
    // A negative language stands for the current one: with currentLanguage 1, a call with -1 and
    // id 10119 gives "Red".
    const int l = language < 0 ? currentLanguage : language;
    if (!otherLanguages && l != currentLanguage)
        return std::nullopt;
    const auto it = kWords.find(id);
    // The range check guards the array index below, as currentLanguage is public and a test may
    // set it to any value.
    if (it == kWords.end() || l < 0 || l > 2)
        return std::nullopt;
    return std::string(it->second[size_t(l)]);
}

bool SettingsTestHost::chooseLanguage(int& uiLanguage, int& mnemonicLanguage)
{
    ++languageQuestions;
    // Both values must arrive as -1, meaning not chosen yet; a cancelled question leaves them so.
    EXPECT_EQ(uiLanguage, -1);
    EXPECT_EQ(mnemonicLanguage, -1);
    if (!languageAnswer)
        return false;
    uiLanguage = languageAnswer->first;
    mnemonicLanguage = languageAnswer->second;
    return true;
}

void SettingsTestHost::chooseDefaultSet(shell::ProfileSettings& settings)
{
    ++defaultSetQuestions;
    if (defaultSetAnswer)
        settings.SetDefaults(defaultSetAnswer);
}

void resetSettings()
{
    shell::theSettings = shell::ProfileSettings();
    shell::theSavedSettings = shell::ProfileSettings();
    shell::theSettingsSnapshot = shell::ApplicationSnapshot();
}

} // namespace tarlon::test
