#pragma once

// The line layer's clock: the platform's line clock (platform/LineClock.h)
// under the names the drivers call it by.

#include "platform/LineClock.h"

namespace tarlon::drivers {

using platform::ComClock;
using platform::ComDelay;
using platform::ComWaitMS;
using platform::DelayMS;
using platform::lineBusyWaitMs;
using platform::lineRealWaitMs;
using platform::lineSleepMs;
using platform::lineTickMs;
using platform::lineVirtualTime;
using platform::lineWaitPassed;
using platform::setLineTimeDivisor;
using platform::setLineVirtualTime;

} // namespace tarlon::drivers
