// A driver library that loads but refuses to start, as an outside driver
// whose hardware is absent does.

#include "common/DriverApi.h"

TARLON_DRIVER_EXPORT int32_t S5OpenAll()
{
    return 0;
}

TARLON_DRIVER_EXPORT int32_t S5CloseAll()
{
    return 1;
}
