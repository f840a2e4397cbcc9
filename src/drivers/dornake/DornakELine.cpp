// The line of DornakE, the PLC test, the settings entries and the bus path
// entries, which the emulated CPU on its direct line refuses.

#include "common/DriverEntries.h"
#include "common/SettingRanges.h"
#include "drivers/dornake/DornakE.h"

#include <cstring>

using namespace tarlon::dornake;

namespace tarlon::dornake {

DriverSettings& driverSettings()
{
    static DriverSettings settings;
    return settings;
}

namespace {

// Status words that the PLC itself gave: they leave the line as it was.
bool isPlcRefusal(uint16_t word)
{
    return word == 0 || word == status::JobRefused || word == status::BlockRefused || word == status::BadItem
        || word == status::BeyondBlock || word == status::ErrorTelegram;
}

} // namespace

bool testPlc(S7& ag)
{
    if (!link().lineOpen()) {
        setStatus(ag, status::SendFailed);
        return false;
    }
    if (ag.Code != kCallerCode)
        return false;
    ag.Sys = link().systemData();
    if (ag.Sys.BstKopfLaenge == 0)
        ag.Sys.BstKopfLaenge = 10;
    ag.Fehler = 0;
    ag.FehlerZeichen = 0;
    return true;
}

bool startJob(S7& ag)
{
    if (!link().lineOpen()) {
        setStatus(ag, status::SendFailed);
        return false;
    }
    if (!isPlcRefusal(ag.Fehler) && !testPlc(ag))
        return false;
    if (ag.Code != kCallerCode)
        return false;
    ag.Fehler = 0;
    ag.FehlerZeichen = 0;
    return true;
}

} // namespace tarlon::dornake

// ---- line, PLC test ----

int32_t S5Init(S7* ag, int32_t mode)
{
    if (!ag)
        return 0;
    ag->Fehler = 0;
    int32_t result = 0;
    if (mode == 2) {
        // The line is open already; the emulated CPU answers its test at
        // once or not at all, so one test decides.
        result = testPlc(*ag) ? 1 : 0;
        if (!result)
            link().closeLine();
    } else if (!link().openLine()) {
        setStatus(*ag, status::InitOpenFailed);
    } else if (mode == 1) {
        result = 1;
    } else {
        result = testPlc(*ag) ? 1 : 0;
        if (!result)
            link().closeLine();
    }
    ag->AGIstInitialisiert = result;
    return result;
}

int32_t S5AGTest(S7* ag)
{
    return ag && testPlc(*ag) ? 1 : 0;
}

int32_t S5InitPGBus(S7* ag)
{
    if (!ag)
        return 0;
    if (!link().openLine()) {
        setStatus(*ag, status::PgBusOpenFailed);
        ag->AGIstInitialisiert = 0;
        return 0;
    }
    // The emulated CPU hangs on a line of its own: only "no bus" selects it;
    // a station number gets no echo.
    if (ag->PGNr != 0) {
        setStatus(*ag, status::BusSilent);
        link().closeLine();
        ag->AGIstInitialisiert = 0;
        return 0;
    }
    ag->AGIstInitialisiert = 1;
    return 1;
}

int32_t S5Exit(S7* ag, int32_t)
{
    if (!ag || !ag->AGIstInitialisiert)
        return 0;
    link().closeLine();
    ag->AGIstInitialisiert = 0;
    return 1;
}

int32_t S5FlushCom(S7* ag)
{
    return ag && ag->AGIstInitialisiert ? 1 : 0;
}

// ---- library and settings ----

int32_t S5OpenAll()
{
    // Without the engine there is no emulated PLC: the driver refuses.
    return link().bindEngine() ? 1 : 0;
}

int32_t S5CloseAll()
{
    link().detach();
    return 1;
}

int32_t WEP(int32_t)
{
    link().detach();
    return 1;
}

namespace {

int32_t exchange(int32_t& setting, int32_t value, int32_t high)
{
    const int32_t previous = setting;
    if (value != -1)
        setting = tarlon::HeldTo(value, high);
    return previous;
}

} // namespace

int32_t S5SetTimeOut(int32_t ticks)
{
    return exchange(driverSettings().answerTimeout, ticks, tarlon::kMaxAnswerTicks);
}

int32_t S5SetBlockPause(int32_t pause)
{
    return exchange(driverSettings().blockPause, pause, tarlon::kMaxBlockPause);
}

int32_t S5SetRepeat(int32_t count)
{
    int32_t& attempts = driverSettings().attempts;
    const int32_t previous = attempts - 1;
    if (count != -1)
        attempts = tarlon::HeldTo(count, tarlon::kMaxRepeats) + 1;
    return previous;
}

int32_t S5SetFlags(int32_t flags)
{
    // Option bits: every value is one.
    int32_t& setting = driverSettings().flags;
    const int32_t previous = setting;
    if (flags != -1)
        setting = flags;
    return previous;
}

int32_t S5GetBaudrate(S7*)
{
    return 0x200;
}

int32_t S5SetBaudrate(S7*, int32_t mask)
{
    return (mask & 0x100) ? 1 : 0;
}

int32_t S5SetAdapterName(const char*)
{
    return 0;
}

int32_t S5GetAdapterName(int32_t, char*, int32_t)
{
    return 0;
}

int32_t ComGetHandle(int32_t)
{
    // No serial line: nothing a modem could dial over.
    return 0;
}

int32_t NewZorbetCom(const char*, int32_t, int32_t, int32_t, int32_t, uint32_t, uint32_t)
{
    return -3;
}

// ---- bus paths ----
//
// The emulated CPU is no communication processor: a routing job gets no
// routing answer, so every hop fails as on a line without a processor.

int32_t S5InitForPath(S7* ag)
{
    if (!ag)
        return 0;
    if (!link().openLine()) {
        setStatus(*ag, status::PathOpenFailed);
        ag->AGIstInitialisiert = 0;
        return 0;
    }
    ag->AGIstInitialisiert = 1;
    return 1;
}

namespace {

int32_t refuseHop(S7* ag)
{
    if (ag)
        setStatus(*ag, status::NoCharacter);
    return 0;
}

int32_t deleteHop(S7* ag)
{
    if (!ag)
        return 0;
    if (!ag->AGIstInitialisiert) {
        setStatus(*ag, status::PathNotConnected);
        return 1;
    }
    return refuseHop(ag);
}

} // namespace

int32_t S5ConnectH1CP(S7* ag, const uint8_t*, const char*)
{
    return refuseHop(ag);
}

int32_t S5ConnectL2CP(S7* ag, int32_t)
{
    return refuseHop(ag);
}

int32_t S5ConnectL1CP(S7* ag, int32_t)
{
    return refuseHop(ag);
}

int32_t S5ConnectS5OnH1CP(S7* ag, int32_t)
{
    return refuseHop(ag);
}

int32_t S5ConnectS5OnL2CP(S7* ag, int32_t)
{
    return refuseHop(ag);
}

int32_t S5ConnectS5OnL1CP(S7* ag, int32_t)
{
    return refuseHop(ag);
}

int32_t S5ConnectKORMUXOnH1CP(S7* ag, int32_t)
{
    return refuseHop(ag);
}

int32_t S5ConnectKORMUXOnL2CP(S7* ag, int32_t)
{
    return refuseHop(ag);
}

int32_t S5ConnectKORMUX(S7* ag, int32_t)
{
    // A multiplexer channel is selected like a PG-bus station: no echo.
    if (ag)
        setStatus(*ag, status::BusSilent);
    return 0;
}

int32_t S5DeleteS5OnH1Path(S7* ag)
{
    return deleteHop(ag);
}

int32_t S5DeleteKORMUXOnH1Path(S7* ag)
{
    return deleteHop(ag);
}

int32_t S5DeleteCPPath(S7* ag)
{
    if (ag && !ag->AGIstInitialisiert)
        setStatus(*ag, status::PathNotConnected);
    else
        link().closeLine();
    return 1;
}
