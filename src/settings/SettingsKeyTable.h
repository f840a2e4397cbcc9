#pragma once

// Key tables of the settings sections: one row per key with its field, its
// kind and its default, read and written in the row order. Keys are
// Windows-1252 (umlauts as \x escapes). Internal to the settings record.

#include "settings/ProfileSettings.h"

#include <span>
#include <variant>

namespace tarlon::platform {
class IniFile;
}

namespace tarlon::shell::settings {

enum class Kind {
    Int, // integer read and written as a decimal number
    UInt16, // integer kept in its low 16 bits, written unsigned
    UInt8, // integer kept in its low 8 bits, written unsigned
    Text, // string
    LongText, // int32 stored as text, read with "%ld" (unchanged when it does not scan)
    ULongText, // uint32 stored as text, read and written with "%lu"
    HexText, // uint32 stored as text, read with "%lX", written "%08lX"
    FloatText, // float32 stored as text, read with "%f", written with "%5.<precision>f"
};

using Field = std::variant<int32_t ProfileSettings::*, uint32_t ProfileSettings::*, uint16_t ProfileSettings::*,
    uint8_t ProfileSettings::*, float ProfileSettings::*, std::string ProfileSettings::*>;

enum Access : uint8_t {
    ReadWrite = 0,
    ReadOnly = 1, // read, never written (another program writes it)
};

struct Key
{
    const char* key;
    Kind kind;
    Field field;
    long long defaultValue = 0; // integer kinds
    const char* defaultText = ""; // Text and the kinds stored as text
    int precision = 2; // FloatText
    Access access = ReadWrite;
};

void readKeys(const platform::IniFile& ini, std::string_view section, std::span<const Key> keys,
    ProfileSettings& settings);
void writeKeys(platform::IniFile& ini, std::string_view section, std::span<const Key> keys,
    const ProfileSettings& settings);

// Single values in the forms of the table kinds.
long long readInt(const platform::IniFile& ini, std::string_view section, std::string_view key, long long def);
void writeInt(platform::IniFile& ini, std::string_view section, std::string_view key, long long value);
void writeUnsigned(platform::IniFile& ini, std::string_view section, std::string_view key, unsigned long long value);
std::string readText(const platform::IniFile& ini, std::string_view section, std::string_view key,
    std::string_view def);
void writeText(platform::IniFile& ini, std::string_view section, std::string_view key, std::string_view value);

// A key name with a number (and a letter) put in: "Sort" 3 -> "Sort3".
std::string numberedKey(std::string_view stem, int n, char letter = 0);
// The same appended to out, and made in a buffer the caller keeps: a list
// of hundreds of entries then makes its keys without an allocation each.
void appendNumberedKey(std::string& out, std::string_view stem, int n, char letter = 0);
std::string_view numberedKey(std::string& buffer, std::string_view stem, int n, char letter = 0);

} // namespace tarlon::shell::settings
