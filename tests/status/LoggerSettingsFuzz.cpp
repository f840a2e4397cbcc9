// Data logger settings (".DLG") as a damaged disk or another program may
// leave them: any bytes read without reading past them, and the settings
// read write bytes that read back to the same settings.

#include "status/LoggerSettings.h"
#include "support/FuzzTarget.h"

#include <cstdlib>

using namespace tarlon::status;

TARLON_FUZZ_TARGET(logger_settings)(const uint8_t* data, size_t size)
{
    LoggerSettings settings;
    settings.Deserialize(std::span<const uint8_t>(data, size));
    const std::vector<uint8_t> written = settings.Serialize();
    LoggerSettings back;
    back.Deserialize(written);
    if (!(back == settings))
        std::abort();
    return 0;
}
