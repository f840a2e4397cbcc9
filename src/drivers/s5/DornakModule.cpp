// The library's own start and end: Dornak runs its line on serial ports,
// DornakIP also on LAN adapters (TARLON_DORNAK_LAN).

#include "common/DriverEntries.h"
#include "drivers/common/LanTransport.h"
#include "drivers/s5/As511.h"

namespace {

struct DriverLifetime
{
    DriverLifetime()
    {
        // The LAN port table exists before this object, so that it is
        // still there when the clean-up at unload releases its ports.
        tarlon::drivers::LanReleaseAll();
#if TARLON_DORNAK_LAN
        tarlon::s5::initDriver(tarlon::s5::DriverBuild::DornakIP);
#else
        tarlon::s5::initDriver(tarlon::s5::DriverBuild::Dornak);
#endif
    }
    ~DriverLifetime() { WEP(0); }
};

const DriverLifetime g_lifetime;

} // namespace
