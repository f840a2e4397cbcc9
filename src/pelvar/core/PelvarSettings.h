#pragma once

// Pelvar's settings file "Pelvar.ini" in the folder "Tarlon" of the
// "appdata" folder (the folder the main program keeps its own settings
// in): the phone book in use, the language and the chosen modem in section
// "Pelvar Settings"; the dialling location; and per modem, by its COM
// number, its line configuration (the guard time of its escape).

#include "pelvar/core/NumberTranslation.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tarlon::pelvar {

namespace ini {
inline constexpr const char* kFile = "Pelvar.ini";
inline constexpr const char* kSection = "Pelvar Settings";
inline constexpr const char* kLast = "Last";
inline constexpr const char* kLanguage = "Language";
inline constexpr const char* kModem = "Modem";
inline constexpr const char* kLocationSection = "Dialling Location";
inline constexpr const char* kCountry = "Country";
inline constexpr const char* kArea = "Area";
inline constexpr const char* kOutsideLine = "OutsideLine";
inline constexpr const char* kTrunkPrefix = "TrunkPrefix";
inline constexpr const char* kInternationalPrefix = "InternationalPrefix";
inline constexpr const char* kCallWaiting = "CancelCallWaiting";
inline constexpr const char* kPulse = "Pulse";
inline constexpr const char* kModemSectionPrefix = "Modem COM";
inline constexpr const char* kGuardTime = "GuardTime";
} // namespace ini

inline constexpr int kDefaultGuardMs = 1100;
inline constexpr int kMinGuardMs = 100;
inline constexpr int kMaxGuardMs = 5000;

struct LineConfiguration
{
    int guardMs = kDefaultGuardMs;
    bool operator==(const LineConfiguration&) const = default;
};

struct PelvarSettings
{
    std::string last; // full path of the phone book, empty for none
    std::string language; // "1", "2", "3", or what the file held
    std::optional<long long> modem; // entry index; -1 for none
    DiallingLocation location;
};

std::filesystem::path settingsPath();

PelvarSettings loadSettings(const std::filesystem::path& path);
// The three keys of "Pelvar Settings"; false when the file cannot be
// written (the old file stays).
bool saveSettings(const std::filesystem::path& path, const std::string& last, const std::string& language,
    long long modem);
bool saveLocation(const std::filesystem::path& path, const DiallingLocation& location);

LineConfiguration loadLineConfiguration(const std::filesystem::path& path, int com);
bool saveLineConfiguration(const std::filesystem::path& path, int com, const LineConfiguration& configuration);

} // namespace tarlon::pelvar
