#pragma once

// The S7 driver Tivrel as this program links it: the entries the station's
// exchange with the PLC calls, bound into a driver table, with the driver
// set to its state at load the first time the table is asked for.

#include "common/DriverApi.h"

namespace tarlon::tessik {

const DriverApi& LinkedTivrel();

} // namespace tarlon::tessik
