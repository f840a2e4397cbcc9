// The library's own start and end: Tivrel runs its line on serial ports,
// TivrelIP also on LAN adapters (TARLON_TIVREL_LAN). The fixed ordinals of
// the entries, which the hardware configuration program binds, are
// exported as a table of names indexed by ordinal.

#include "common/DriverEntries.h"
#include "drivers/common/LanTransport.h"
#include "drivers/s7/S7Link.h"

TARLON_DRIVER_EXPORT const char* const DriverOrdinalTable[107] = {
    nullptr, "WEP", "S5AGTest", "S5RdAdr", "S5WrAdr", "S5WrBst", "S5RdBst", nullptr, nullptr, "S5CreateBst",
    "S5RdDir", nullptr, nullptr, "S5Init", "S5Exit", "S5WrDB", "S5RdDB", nullptr, nullptr, nullptr, nullptr,
    "S5WrSB", "S5RdSB", "S5WrPB", "S5RdPB", "S5WrFB", "S5RdFB", "S5WrOB", "S5RdOB", "S5WrFX", "S5RdFX", "S5WrMW",
    "S5RdMW", "S5WrEW", "S5RdEW", "S5WrAW", "S5RdAW", "S5WrTW", "S5RdTW", "S5WrZW", "S5RdZW", "S5WrBSW", "S5RdBSW",
    "S5WrASW", "S5RdASW", "S5WrDX", "S5RdDX", "S5WrPEW", "S5RdPEW", "S5WrPAW", "S5RdPAW", "S5Compress", "S5AGStop",
    "S5AGStart", "S5SetAB", "S5Ustack", "S5BstInfo", "S5StatusInit", "S5StatusVarData", "S5StatusExit", "S5DelBst",
    "S5ClearAll", "S5StatusBstInit", "S5StatusBstRequestData", "S5StatusBstData", "S5SetTimeOut", "S5SPAus",
    "S5UstackEx", "S5AGStartStopEx", "S5BStack", "S5WrSW", "S5RdSW", "S5WrMB", "S5WrSY", "S5WrEB", "S5WrAB",
    "S5Ustack945", "S5SetRepeat", "S5CloseAll", "S5OpenAll", "S5SetBlockPause", "S5SetFlags", "S5InitPGBus",
    "S5InitForPath", "S5ConnectH1CP", "S5ConnectS5OnH1CP", "S5ConnectL2CP", "S5ConnectS5OnL2CP", "S5ConnectL1CP",
    "S5ConnectS5OnL1CP", "S5DeleteCPPath", "S5ConnectKORMUXOnH1CP", "S5ConnectKORMUXOnL2CP", "S5ConnectKORMUX",
    "S5DeleteS5OnH1Path", "S5DeleteKORMUXOnH1Path", "S5SetBaudrate", "S5GetBaudrate", "S5SetAdapterName",
    "S5GetAdapterName", "S7GetCPUName", "S5FlushCom", "S7RamnachRom", "S7ToggleRead", "ComGetHandle",
    "S7DoPassword", "NewZorbetCom"
};

namespace {

struct DriverLifetime
{
    DriverLifetime()
    {
        // The LAN port table exists before this object, so that it is
        // still there when the clean-up at unload releases its ports.
        tarlon::drivers::LanReleaseAll();
#if TARLON_TIVREL_LAN
        tarlon::s7::initDriver(tarlon::s7::DriverBuild::TivrelIP);
#else
        tarlon::s7::initDriver(tarlon::s7::DriverBuild::Tivrel);
#endif
    }
    ~DriverLifetime() { WEP(0); }
};

const DriverLifetime g_lifetime;

} // namespace
