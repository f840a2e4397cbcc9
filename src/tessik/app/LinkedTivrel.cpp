/*
 * Binds the global entry functions of the linked S7 driver into one table that callers share by
 * reference.
 */
#include "tessik/app/LinkedTivrel.h"

#include "common/DriverEntries.h"
#include "drivers/s7/S7Link.h"

namespace tarlon::tessik {

const DriverApi& LinkedTivrel()
{
    // The initialiser of a local static runs once, even when threads call together, so later calls
    // return the same table and do not run initDriver again, which would disturb a driver in use.
    static const DriverApi api = [] {
        s7::initDriver(s7::DriverBuild::Tivrel);
        DriverApi a {};
        a.S5Init = &::S5Init;
        a.S5Exit = &::S5Exit;
        a.S5InitPGBus = &::S5InitPGBus;
        a.S5RdBst = &::S5RdBst;
        a.S5CreateBst = &::S5CreateBst;
        a.S5RdDir = &::S5RdDir;
        a.S5AGStop = &::S5AGStop;
        a.S5AGStart = &::S5AGStart;
        a.S5BstInfo = &::S5BstInfo;
        a.S5ClearAll = &::S5ClearAll;
        a.S5SetTimeOut = &::S5SetTimeOut;
        a.S5SetRepeat = &::S5SetRepeat;
        a.S5SetBlockPause = &::S5SetBlockPause;
        a.S5SetFlags = &::S5SetFlags;
        a.S5SetBaudrate = &::S5SetBaudrate;
        a.S7GetCPUName = &::S7GetCPUName;
        return a;
    }();
    return api;
}

} // namespace tarlon::tessik
