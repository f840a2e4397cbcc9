// Parses arbitrary bytes as an INI file and checks the promises the rewriter
// makes: text that was not changed comes out byte for byte, and a key set in
// any of its sections, one by one or together, reads back.
#include "platform/Profile.h"
#include "support/FuzzTarget.h"

#include <cstdint>
#include <cstdlib>
#include <string>

TARLON_FUZZ_TARGET(profile_parser)(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    tarlon::platform::IniFile ini;
    ini.parse(text);
    if (ini.text() != text)
        std::abort();
    for (const auto& section : ini.sectionNames()) {
        for (const auto& kv : ini.section(section))
            (void)ini.getInt(section, kv.first, 0);
    }
    ini.setString("Fuzz", "Key", "Value");
    if (ini.getString("fuzz", "key") != "Value")
        std::abort();
    for (const auto& section : ini.sectionNames()) {
        ini.setString(section, "FuzzOne", "1");
        ini.setStrings(section, { { "FuzzTwo", "2" }, { "FuzzThree", "3" }, { "fuzztwo", "22" } });
        if (ini.getString(section, "fuzzone") != "1" || ini.getString(section, "FUZZTWO") != "22"
            || ini.getString(section, "FuzzThree") != "3")
            std::abort();
    }
    return 0;
}
