// Hostile text for the readers of resource packs and for the formats they
// hand out: strings and dialogs files, and a text used as a format with one
// number or one text.
#include "platform/ResourcePack.h"
#include "platform/TextFormat.h"
#include "support/FuzzTarget.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

TARLON_FUZZ_TARGET(pack_text)(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::map<uint32_t, std::string> strings;
    std::map<uint64_t, std::string> dialogs;
    std::string error;
    tarlon::platform::ResourcePack::parseStrings(text, strings, error);
    tarlon::platform::ResourcePack::parseDialogTexts(text, dialogs, error);
    const std::string a = tarlon::platform::formatWithInt(text, -123456789);
    const std::string b = tarlon::platform::formatWithString(text, text.substr(0, 64));
    if (a.size() > 255 || b.size() > 1023)
        __builtin_trap();
    tarlon::platform::scanLong(text);
    tarlon::platform::scanHex(text);
    tarlon::platform::scanFloat(text);
    return 0;
}
