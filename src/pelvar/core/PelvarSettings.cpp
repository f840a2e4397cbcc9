/*
 * Keeps the phone book's choices, the dialling location and the guard time of each modem in an INI
 * file. No state is held between calls: each one opens the file anew through open. The save
 * functions load what is there, set only their own keys and write the file back, so the groups can
 * be saved independently.
 */
#include "pelvar/core/PelvarSettings.h"

#include "platform/Folders.h"
#include "platform/Profile.h"

#include <algorithm>

namespace tarlon::pelvar {

namespace {

platform::IniFile open(const std::filesystem::path& path)
{
    platform::IniFile file;
    // The outcome of load is not looked at, so a file that does not exist yet is no failure here.
    // The path is set separately because save is called without one.
    file.load(path);
    file.setPath(path);
    return file;
}

std::string modemSection(int com)
{
    // Keyed by COM number and not by place in the modem list, so a device that appears or vanishes
    // does not shift the guard times of the others.
    return ini::kModemSectionPrefix + std::to_string(com);
}

} // namespace

std::filesystem::path settingsPath()
{
    return platform::appDataFolder() / "Tarlon" / ini::kFile;
}

PelvarSettings loadSettings(const std::filesystem::path& path)
{
    const platform::IniFile file = open(path);
    PelvarSettings s;
    s.last = file.getString(ini::kSection, ini::kLast);
    s.language = file.getString(ini::kSection, ini::kLanguage);
    // Without the key the member keeps its initial value, so a stored 0 stays distinct from no
    // choice at all.
    if (file.hasKey(ini::kSection, ini::kModem))
        s.modem = file.getInt(ini::kSection, ini::kModem, 0);
    DiallingLocation& l = s.location;
    // A fresh location supplies the fallbacks, so a missing country reads as "49" and a missing
    // trunk prefix as "0". The values are not validated here; translateAddress does that before it
    // uses them.
    const DiallingLocation d;
    l.countryCode = file.getString(ini::kLocationSection, ini::kCountry, d.countryCode);
    l.areaCode = file.getString(ini::kLocationSection, ini::kArea, d.areaCode);
    l.outsideLine = file.getString(ini::kLocationSection, ini::kOutsideLine, d.outsideLine);
    l.trunkPrefix = file.getString(ini::kLocationSection, ini::kTrunkPrefix, d.trunkPrefix);
    l.internationalPrefix = file.getString(ini::kLocationSection, ini::kInternationalPrefix, d.internationalPrefix);
    l.cancelCallWaiting = file.getString(ini::kLocationSection, ini::kCallWaiting, d.cancelCallWaiting);
    l.pulse = file.getInt(ini::kLocationSection, ini::kPulse, 0) != 0;
    return s;
}

bool saveSettings(const std::filesystem::path& path, const std::string& last, const std::string& language,
    long long modem)
{
    platform::IniFile file = open(path);
    file.setString(ini::kSection, ini::kLast, last);
    file.setString(ini::kSection, ini::kLanguage, language);
    file.setInt(ini::kSection, ini::kModem, modem);
    // With an error code create_directories does not throw; its failure is not reported by itself,
    // and the return value is that of save alone.
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    return file.save(true).ok;
}

bool saveLocation(const std::filesystem::path& path, const DiallingLocation& l)
{
    platform::IniFile file = open(path);
    file.setString(ini::kLocationSection, ini::kCountry, l.countryCode);
    file.setString(ini::kLocationSection, ini::kArea, l.areaCode);
    file.setString(ini::kLocationSection, ini::kOutsideLine, l.outsideLine);
    file.setString(ini::kLocationSection, ini::kTrunkPrefix, l.trunkPrefix);
    file.setString(ini::kLocationSection, ini::kInternationalPrefix, l.internationalPrefix);
    file.setString(ini::kLocationSection, ini::kCallWaiting, l.cancelCallWaiting);
    // Stored as 1 or 0; loadSettings takes any non-zero number as pulse.
    file.setInt(ini::kLocationSection, ini::kPulse, l.pulse ? 1 : 0);
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    return file.save(true).ok;
}

LineConfiguration loadLineConfiguration(const std::filesystem::path& path, int com)
{
    const platform::IniFile file = open(path);
    LineConfiguration c;
    const long long guard = file.getInt(modemSection(com), ini::kGuardTime, kDefaultGuardMs);
    // Clamped while still a long long, so that a huge number in the file ends at kMaxGuardMs
    // instead of being cut down to some other int.
    c.guardMs = int(std::clamp<long long>(guard, kMinGuardMs, kMaxGuardMs));
    return c;
}

bool saveLineConfiguration(const std::filesystem::path& path, int com, const LineConfiguration& configuration)
{
    platform::IniFile file = open(path);
    // Clamped on writing as well, so this function stores no value that loadLineConfiguration
    // would have to change.
    file.setInt(modemSection(com), ini::kGuardTime, std::clamp(configuration.guardMs, kMinGuardMs, kMaxGuardMs));
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    return file.save(true).ok;
}

} // namespace tarlon::pelvar
