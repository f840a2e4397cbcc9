#pragma once

// The entries of a driver library, declared with C linkage and default
// visibility from the one list in DriverApi.h. A driver that includes this
// header and defines an entry must give it exactly the listed signature.

#include "common/DriverApi.h"

#define TARLON_DRIVER_DECLARE(name, result, params) TARLON_DRIVER_EXPORT result name params;
TARLON_DRIVER_ENTRIES(TARLON_DRIVER_DECLARE)
TARLON_DRIVER_EXTRA_ENTRIES(TARLON_DRIVER_DECLARE)
#undef TARLON_DRIVER_DECLARE
