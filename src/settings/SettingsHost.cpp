/*
 * Keeps an unowned pointer to the settings host, null until one is set, and lets the basic host
 * answer text requests from packs cached per language.
 */
#include "settings/SettingsHost.h"

#include "platform/ResourcePack.h"
#include "settings/OwnStrings.h"

#include <climits>
#include <unistd.h>

namespace tarlon::shell {

namespace {
SettingsHost* g_host = nullptr;
} // namespace

SettingsHost* settingsHost()
{
    return g_host;
}

void setSettingsHost(SettingsHost* host)
{
    g_host = host;
}

// The header only forward-declares ResourcePack; the unique_ptr cache needs the complete type here
// to be destroyed.
BasicSettingsHost::BasicSettingsHost() = default;
BasicSettingsHost::~BasicSettingsHost() = default;

std::string BasicSettingsHost::executablePath() const
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    // readlink returns -1 on failure and adds no terminating zero, so the string is built from the
    // count.
    if (n <= 0)
        return {};
    return std::string(buffer, size_t(n));
}

std::optional<std::string> BasicSettingsHost::languageString(int language, uint32_t id) const
{
    if (language < 0) {
        const platform::ResourcePack* pack = platform::currentResourcePack();
        return pack ? pack->string(id) : std::nullopt;
    }
    if (language > 2)
        return std::nullopt;
    auto& pack = m_packs[size_t(language)];
    // Loaded once per language: the pack stays in its slot whatever load returned, and later
    // requests go straight to it.
    if (!pack) {
        pack = std::make_unique<platform::ResourcePack>();
        pack->load(languageLibraryName(language));
    }
    return pack->string(id);
}

void BasicSettingsHost::reportMessage(uint32_t)
{
}

bool BasicSettingsHost::chooseLanguage(int&, int&)
{
    return false;
}

void BasicSettingsHost::chooseDefaultSet(ProfileSettings&)
{
}

} // namespace tarlon::shell
