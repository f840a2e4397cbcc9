#pragma once

// Sentok, the H1 link library: transport connections to communication
// processors on Industrial Ethernet, the one PG connection ("S5PGCONN")
// through which the S5 driver DornakH1 reaches a PLC behind a processor, and
// the virtual serial line that the driver's AS511 procedure runs on. These
// are the library's entries, exported by name with C linkage.

#include "drivers/h1/IsoTransport.h"

#include <cstdint>

#define TARLON_SENTOK_EXPORT __attribute__((visibility("default")))

extern "C" {

// Connections.
TARLON_SENTOK_EXPORT int32_t H1Init(tarlon::h1::H1Connection* c, const uint8_t* station, const uint8_t* callingTsap,
    const uint8_t* calledTsap);
TARLON_SENTOK_EXPORT int32_t H1Exit(tarlon::h1::H1Connection* c);
TARLON_SENTOK_EXPORT int32_t H1ExitAll();
TARLON_SENTOK_EXPORT int32_t H1InitPGCon(const uint8_t* station, const char* name);
TARLON_SENTOK_EXPORT int32_t H1ExitPGCon();
TARLON_SENTOK_EXPORT int32_t H1SetAdapterName(const char* name);
// The index-th Ethernet adapter with its description (the interface name
// on this system); 0 past the last.
TARLON_SENTOK_EXPORT int32_t H1GetAdapterName(int32_t index, char* name, char* description);

// The virtual line; port, speed and framing arguments are ignored.
TARLON_SENTOK_EXPORT int32_t H1ComOpen(int32_t port, int32_t baud, int32_t dataBits, int32_t parity, int32_t stopBits);
TARLON_SENTOK_EXPORT int32_t H1ComClose(int32_t port);
TARLON_SENTOK_EXPORT int32_t H1ComCloseAll();
TARLON_SENTOK_EXPORT int32_t H1ComTxC(int32_t port, uint8_t c);
TARLON_SENTOK_EXPORT int32_t H1ComRxC(int32_t port, uint8_t* c);
TARLON_SENTOK_EXPORT int32_t H1ComWaitC(int32_t port, uint8_t* c, int32_t ticks);
TARLON_SENTOK_EXPORT int32_t H1ComCInQ(int32_t port);
TARLON_SENTOK_EXPORT int32_t H1ComClr(int32_t port);
TARLON_SENTOK_EXPORT int32_t H1ComTxBreak(int32_t port, int32_t ms);
TARLON_SENTOK_EXPORT int32_t H1ComBreak5MS(int32_t port, int32_t station);
TARLON_SENTOK_EXPORT int32_t H1ComDelay(int32_t ticks);
TARLON_SENTOK_EXPORT int32_t H1DelayMS(int32_t ms);
TARLON_SENTOK_EXPORT int32_t H1ComClock();
TARLON_SENTOK_EXPORT int32_t H1ComSetTimeOut(int32_t ticks);
TARLON_SENTOK_EXPORT int32_t H1ComIsInit(int32_t port);
}

namespace tarlon::h1 {

// Ends the library's life in this process: the PG line's worker stops and
// every connection closes (at unload; tests between cases). The next entry
// starts it again.
void shutdownSentok();

// What the PG line knows of its line, for tests.
int32_t virtualLineOpenCount();
int32_t lineTimeOutMs();

} // namespace tarlon::h1
