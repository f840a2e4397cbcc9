// Reads "ports.ini" as the line layer does when it opens a port (the text
// parsed in memory: a file written and read eleven times a run made the
// target slow), and hands
// the drivers' settings entries the values an interface settings section
// may hold. Input: the text of "ports.ini", a NUL, then the settings as
// 32-bit little-endian values (answer time-out, block pause, repeats,
// flags, line-rate mask, adapter index).
#include "drivers/common/DriverSettings.h"
#include "platform/ComPorts.h"
#include "platform/Profile.h"

#include "support/FuzzFiles.h"
#include "support/FuzzTarget.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

TARLON_FUZZ_TARGET(port_settings)(const uint8_t* data, size_t size)
{
    using namespace tarlon;
    static const bool folder = ::setenv("APPDATA", tarlon::test::fuzzFolder().c_str(), 1) == 0;
    if (!folder)
        return 0;
    ::unsetenv("TARLON_TELNET");
    const auto* end = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t textLength = end ? size_t(end - data) : size;
    platform::IniFile ports;
    ports.parse(std::string_view(reinterpret_cast<const char*>(data), textLength));
    for (int n = 0; n <= 9; ++n) {
        ::unsetenv(("TARLON_COM" + std::to_string(n)).c_str());
        if (platform::comDevicePath(n, ports).size() > 4096)
            __builtin_trap();
    }
    platform::telnetDevicePath(ports);

    int32_t values[6] = {};
    if (end)
        std::memcpy(values, end + 1, std::min(sizeof values, size - textLength - 1));
    drivers::useS5Settings();
    drivers::setAnswerTimeout(values[0]);
    drivers::setBlockPause(values[1]);
    drivers::setRepeat(values[2]);
    drivers::setFlags(values[3]);
    drivers::setLineRateFromMask(values[4]);
    drivers::lineRateReportMask();
    char name[260] = {};
    drivers::copyNetworkAdapterName(values[5] & 0xFF, name);
    drivers::useS7Settings();
    return 0;
}
