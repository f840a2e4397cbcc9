// A damaged or hostile settings file: every section is read into the record
// and written back.
#include "platform/Profile.h"
#include "settings/ProfileSettings.h"
#include "support/FuzzTarget.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

TARLON_FUZZ_TARGET(settings_reader)(const uint8_t* data, size_t size)
{
    tarlon::platform::IniFile ini;
    ini.parse(std::string_view(reinterpret_cast<const char*>(data), size));
    tarlon::shell::ProfileSettings settings;
    settings.ReadAllSections(ini);
    tarlon::shell::WindowPlacement placement;
    tarlon::shell::ProfileSettings::ReadWindowPlacement(ini, placement);
    tarlon::shell::RecentFileLists recent;
    tarlon::shell::ProfileSettings::ReadRecentFiles(ini, "Recent File List", recent);
    settings.WriteAllSections(ini);
    return 0;
}
