/*
 * Moves settings between a section of an IniFile and a ProfileSettings record, driven by rows of
 * Key. The kind of a row picks the stored form and its member pointer picks the field, so readKeys
 * and writeKeys need no code per setting. The integer kinds reach their field through std::visit
 * and fit any integer width, while the other kinds need the exact field type. The key builders
 * make the names of numbered entries.
 */
#include "settings/SettingsKeyTable.h"

#include "platform/Profile.h"
#include "platform/TextFormat.h"

#include <charconv>

namespace tarlon::shell::settings {

using platform::IniFile;

long long readInt(const IniFile& ini, std::string_view section, std::string_view key, long long def)
{
    return ini.getInt(section, key, def);
}

void writeInt(IniFile& ini, std::string_view section, std::string_view key, long long value)
{
    ini.setInt(section, key, value);
}

// Goes through decimal text because the upper half of the unsigned range does not fit the long
// long that writeInt passes on.
void writeUnsigned(IniFile& ini, std::string_view section, std::string_view key, unsigned long long value)
{
    ini.setString(section, key, std::to_string(value));
}

std::string readText(const IniFile& ini, std::string_view section, std::string_view key, std::string_view def)
{
    return ini.getString(section, key, def);
}

void writeText(IniFile& ini, std::string_view section, std::string_view key, std::string_view value)
{
    ini.setString(section, key, value);
}

// Appends without clearing out, so a caller can put a prefix first. A letter of 0 means none:
// "Sort", 3, 'a' gives "Sort3a", and "Sort", 3, 0 gives "Sort3".
void appendNumberedKey(std::string& out, std::string_view stem, int n, char letter)
{
    char digits[16];
    // An int takes at most 11 characters ("-2147483648"), so the 16 always suffice and the error
    // code needs no check.
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out += stem;
    out.append(digits, end);
    if (letter)
        out.push_back(letter);
}

std::string numberedKey(std::string_view stem, int n, char letter)
{
    // Made with one allocation: a settings file reads and writes thousands.
    std::string key;
    // 12 is the longest number, 11 characters with its sign, plus the optional letter.
    key.reserve(stem.size() + 12);
    appendNumberedKey(key, stem, n, letter);
    return key;
}

// The view points into buffer: it holds only until the buffer is next changed or destroyed, so two
// keys needed at once need two buffers.
std::string_view numberedKey(std::string& buffer, std::string_view stem, int n, char letter)
{
    buffer.clear();
    appendNumberedKey(buffer, stem, n, letter);
    return buffer;
}

namespace {

// std::get throws bad_variant_access when the field of a row is not exactly a T member, so a
// LongText row must name an int32_t field and a HexText row a uint32_t one.
template <typename T>
T& fieldOf(ProfileSettings& settings, const Field& field)
{
    return settings.*std::get<T ProfileSettings::*>(field);
}

template <typename T>
const T& fieldOf(const ProfileSettings& settings, const Field& field)
{
    return settings.*std::get<T ProfileSettings::*>(field);
}

// An integer field of any width, as a number.
long long integerValue(const ProfileSettings& settings, const Field& field)
{
    // The lambda is compiled for each alternative of Field, hence the constexpr test. A float or
    // string field under an integer kind reads as 0, and setIntegerValue leaves it alone.
    return std::visit(
        [&settings](auto member) -> long long {
            using T = std::remove_cvref_t<decltype(settings.*member)>;
            if constexpr (std::is_integral_v<T>)
                return static_cast<long long>(settings.*member);
            else
                return 0;
        },
        field);
}

// The cast cuts the value to the width of the field: 300 put into a uint8_t field becomes 44.
void setIntegerValue(ProfileSettings& settings, const Field& field, long long value)
{
    std::visit(
        [&settings, value](auto member) {
            using T = std::remove_cvref_t<decltype(settings.*member)>;
            if constexpr (std::is_integral_v<T>)
                settings.*member = static_cast<T>(value);
        },
        field);
}

} // namespace

// The integer kinds always assign, with the default when the key is missing. The scanned kinds
// assign only when the text scans; otherwise the field keeps the value it had before the call, so
// the record should hold sensible values beforehand. A stored -1 read as UInt16 becomes 65535, as
// UInt8 255.
void readKeys(const IniFile& ini, std::string_view section, std::span<const Key> keys, ProfileSettings& settings)
{
    for (const Key& k : keys) {
        switch (k.kind) {
        case Kind::Int:
            setIntegerValue(settings, k.field, readInt(ini, section, k.key, k.defaultValue));
            break;
        case Kind::UInt16:
            // Narrow values keep the low bits of the stored number, also in a
            // wider field.
            setIntegerValue(settings, k.field, readInt(ini, section, k.key, k.defaultValue) & 0xFFFF);
            break;
        case Kind::UInt8:
            setIntegerValue(settings, k.field, readInt(ini, section, k.key, k.defaultValue) & 0xFF);
            break;
        case Kind::Text:
            fieldOf<std::string>(settings, k.field) = readText(ini, section, k.key, k.defaultText);
            break;
        case Kind::LongText:
            if (auto v = platform::scanLong(readText(ini, section, k.key, k.defaultText)))
                fieldOf<int32_t>(settings, k.field) = *v;
            break;
        case Kind::ULongText:
            if (auto v = platform::scanULong(readText(ini, section, k.key, k.defaultText)))
                fieldOf<uint32_t>(settings, k.field) = *v;
            break;
        case Kind::HexText:
            if (auto v = platform::scanHex(readText(ini, section, k.key, k.defaultText)))
                fieldOf<uint32_t>(settings, k.field) = *v;
            break;
        case Kind::FloatText:
            if (auto v = platform::scanFloat(readText(ini, section, k.key, k.defaultText)))
                fieldOf<float>(settings, k.field) = *v;
            break;
        }
    }
}

// Writes in row order and takes each value from the field as it is now.
void writeKeys(IniFile& ini, std::string_view section, std::span<const Key> keys, const ProfileSettings& settings)
{
    for (const Key& k : keys) {
        // Such a key belongs to another program; writing it back could overwrite a newer value
        // with the one read earlier.
        if (k.access == ReadOnly)
            continue;
        switch (k.kind) {
        case Kind::Int:
            writeInt(ini, section, k.key, integerValue(settings, k.field));
            break;
        case Kind::UInt16:
            // Cut again on writing, since a wider field may have been given a larger value since
            // the read: 65537 is written as "1".
            writeUnsigned(ini, section, k.key, uint16_t(integerValue(settings, k.field)));
            break;
        case Kind::UInt8:
            writeUnsigned(ini, section, k.key, uint8_t(integerValue(settings, k.field)));
            break;
        case Kind::Text:
            writeText(ini, section, k.key, fieldOf<std::string>(settings, k.field));
            break;
        case Kind::LongText:
            writeInt(ini, section, k.key, fieldOf<int32_t>(settings, k.field));
            break;
        case Kind::ULongText:
            writeUnsigned(ini, section, k.key, fieldOf<uint32_t>(settings, k.field));
            break;
        case Kind::HexText:
            writeText(ini, section, k.key, platform::formatHex(fieldOf<uint32_t>(settings, k.field), 8));
            break;
        case Kind::FloatText:
            // The 5 is the least width, not the number of digits: 1.5 with precision 2 is written
            // as " 1.50", with a leading blank.
            writeText(ini, section, k.key, platform::formatFixed(fieldOf<float>(settings, k.field), 5, k.precision));
            break;
        }
    }
}

} // namespace tarlon::shell::settings
