// The logo "OEM.BMP" as any file of that name may be: read without reading
// past it, and every pixel of the drawn area looked up.

#include "platform/LogoBitmap.h"

#include "support/FuzzFiles.h"
#include "support/FuzzTarget.h"

#include <cstdlib>

using namespace tarlon;

TARLON_FUZZ_TARGET(logo_bitmap)(const uint8_t* data, size_t size)
{
    const std::filesystem::path file = tarlon::test::fuzzFolder() / "OEM.BMP";
    tarlon::test::putFile(file, data, size);
    platform::LogoBitmap logo;
    const uint32_t refused = logo.Load(file);
    if (refused != 0 && logo.loaded())
        std::abort();
    if (!logo.loaded())
        return 0;
    for (int y = -1; y <= platform::LogoBitmap::kDrawHeight; ++y) {
        for (int x = -1; x <= platform::LogoBitmap::kDrawWidth; ++x) {
            const int index = logo.pixel(x, y);
            if (index < -1 || index > 15)
                std::abort();
        }
    }
    return 0;
}
