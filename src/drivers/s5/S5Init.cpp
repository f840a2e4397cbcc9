// Opening and closing the line of an S5 driver, the PLC test that reads
// the system data, and the settings entries.

#include "common/DriverEntries.h"
#include "drivers/common/DriverSettings.h"
#include "drivers/common/LanTransport.h"
#include "drivers/common/LineLayer.h"
#include "drivers/common/VirtualLine.h"
#include "drivers/s5/As511.h"

#include <algorithm>
#include <cstring>

using namespace tarlon::s5;
namespace line = tarlon::drivers;

namespace {

constexpr int kSysWords = 22;

int32_t attempts()
{
    return std::max(1, line::driverSettings().attempts);
}

bool inRange(uint16_t w, uint16_t low, uint16_t high)
{
    return w >= low && w <= high;
}

// A refusal of the PLC leaves the line as it is: no recovery before the test.
bool isPlcRefusal(uint16_t word)
{
    if (h1Build())
        return inRange(word, 0x0041, 0x0045) || inRange(word, 0x0101, 0x0102) || inRange(word, 0x0021, 0x0023)
            || inRange(word, 0x4001, 0x4005);
    return word == status::BlockRefused || word == status::BadItem || word == status::BeyondBlock
        || word == status::ErrorTelegram;
}

// Up to the repeat count PLC tests, 1.1 s apart; the line is closed again
// when none succeeds.
int32_t testRepeatedly(S7* ag)
{
    for (int32_t i = 0; i < attempts(); ++i) {
        if (S5AGTest(ag))
            return 1;
        line::ComDelay(20);
    }
    line::ComClose(linePort(*ag));
    return 0;
}

} // namespace

int32_t S5Init(S7* ag, int32_t mode)
{
    if (!ag)
        return 0;
    ag->Fehler = 0;
    AsEndAnswerDeadline();
    const uint16_t port = linePort(*ag);
    int32_t result = 0;
    if (mode == 1) {
        // The modem line: opened without a PLC test.
        if (line::ComOpen(port, 9600, 8, 'n', 1)) {
            line::ComClr(port);
            result = 1;
        } else {
            setStatus(*ag, status::InitOpenFailed);
        }
    } else if (mode == 2) {
        result = testRepeatedly(ag);
    } else if (!line::ComOpen(port, 9600, 8, 'e', 2)) {
        setStatus(*ag, status::InitOpenFailed);
    } else {
        line::ComClr(port);
        result = testRepeatedly(ag);
    }
    ag->AGIstInitialisiert = result;
    return result;
}

int32_t S5AGTest(S7* ag)
{
    if (!ag)
        return 0;
    S7& r = *ag;
    const uint16_t port = linePort(r);
    if (r.Fehler != 0 && !isPlcRefusal(r.Fehler)) {
        // The first failing test after an error only purges the line; the
        // next one also sends a long break and selects the station anew.
        if (r.bD2 == 0xFF) {
            linkState().lastStation = -1;
            line::ComTxBreak(port, 9);
            line::ComDelay(9);
            r.bD2 = 0;
        } else {
            r.bD2 = 0xFF;
        }
        line::ComClr(port);
    }
    if (!AsStartJob(r, 0x18))
        return 0;
    if (!AsTxDle(r, EOT)) {
        AsRecover(r);
        return 0;
    }
    if (!AsWaitDleAck(r) || !AsAcceptAnswer(r))
        return 0;
    uint16_t words[kSysWords] = {};
    if (!AsExpectChar(r, 0x00) || !AsRxData(r, words, 2, kSysWords)) {
        AsRecover(r);
        return 0;
    }
    if (!AsCloseAnswer(r) || !AsJobEnd(r))
        return 0;
    static_assert(sizeof(words) == sizeof(S7SYSDATEN));
    std::memcpy(&r.Sys, words, sizeof words);
    if (r.Sys.BstKopfLaenge == 0 && !h1Build())
        r.Sys.BstKopfLaenge = 10;
    r.Fehler = 0;
    r.FehlerZeichen = 0;
    return 1;
}

int32_t S5InitPGBus(S7* ag)
{
    if (!ag)
        return 0;
    const uint16_t port = linePort(*ag);
    if (!line::ComOpen(port, 9600, 8, 'e', 2)) {
        setStatus(*ag, status::PgBusOpenFailed);
        ag->AGIstInitialisiert = 0;
        return 0;
    }
    line::ComClr(port);
    for (int32_t i = 0; i < attempts(); ++i) {
        if (AsSelectStation(*ag)) {
            ag->AGIstInitialisiert = 1;
            return 1;
        }
        for (int k = 0; k < 110; ++k)
            line::ComWaitMS(5);
    }
    line::ComClose(port);
    ag->AGIstInitialisiert = 0;
    return 0;
}

int32_t S5Exit(S7* ag, int32_t)
{
    if (!ag || !ag->AGIstInitialisiert)
        return 0;
    AsEndAnswerDeadline();
    line::ComClose(linePort(*ag));
    ag->AGIstInitialisiert = 0;
    return 1;
}

int32_t S5FlushCom(S7* ag)
{
    if (!ag || !ag->AGIstInitialisiert)
        return 0;
    line::ComClr(linePort(*ag));
    return 1;
}

int32_t S5SetTimeOut(int32_t ticks)
{
    return line::setAnswerTimeout(ticks);
}

int32_t S5SetBlockPause(int32_t pause)
{
    return line::setBlockPause(pause);
}

int32_t S5SetRepeat(int32_t count)
{
    return line::setRepeat(count);
}

int32_t S5SetFlags(int32_t flags)
{
    // New flags make the next job select its PG-bus station again.
    if (flags != -1)
        linkState().lastStation = -1;
    return line::setFlags(flags);
}

int32_t S5OpenAll()
{
    return 1;
}

int32_t S5CloseAll()
{
    return 1;
}

int32_t WEP(int32_t)
{
    line::ComCloseAll();
    line::LanReleaseAll();
    return 1;
}

// The S5 drivers run their line at 9600 baud and offer no other rate.
int32_t S5GetBaudrate(S7*)
{
    return 0x200;
}

int32_t S5SetBaudrate(S7*, int32_t mask)
{
    return (mask & 0x100) ? 1 : 0;
}

int32_t S5SetAdapterName(const char* name)
{
    if (!h1Build())
        return 0;
    // Over H1 the name chooses the network adapter of the H1 link.
    if (!name || !*name)
        return 1;
    const line::VirtualLine& v = line::virtualLine();
    return v.setAdapterName ? v.setAdapterName(name) : 0;
}

int32_t S5GetAdapterName(int32_t index, char* text, int32_t)
{
    if (h1Build()) {
        const line::VirtualLine& v = line::virtualLine();
        char description[256] = {};
        return v.adapterName && text ? v.adapterName(index, text, description) : 0;
    }
    return line::copyNetworkAdapterName(index, text);
}

int32_t ComGetHandle(int32_t port)
{
    return line::ComGetHandle(uint16_t(port));
}

int32_t NewZorbetCom(const char* address, int32_t recvTimeout, int32_t sendTimeout, int32_t connectTimeout,
    int32_t protocol, uint32_t localAddress, uint32_t localMask)
{
    if (h1Build())
        return -3; // no LAN ports over H1
    return line::NewZorbetCom(address, recvTimeout, sendTimeout, connectTimeout, protocol, localAddress, localMask);
}
