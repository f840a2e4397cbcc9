#pragma once

// The line layer: the character transport under every link procedure of
// the drivers. A port is opened by number, carries characters and blocks
// with time-outs counted in 55 ms ticks, keeps a small push-back ring,
// produces line breaks and traces every character while the trace flag is
// set.
//
// Port numbers: 0 to 256 are the serial ports COM1 to COM257, 257 and up
// the network redirector's virtual port "TELNET". In the TCP/IP build of a
// driver, 128 to 255 are LAN ports bound to LAN adapters by NewZorbetCom
// (LanTransport.h), and only 0 to 127 are serial ports.

#include "drivers/common/LineClock.h"
#include "drivers/common/LineTrace.h"

#include <cstdint>
#include <functional>

namespace tarlon::drivers {

enum class LineBuild
{
    Serial, // every port is a serial device
    TcpIp, // ports 128 to 255 are LAN ports
    H1, // every port is the one virtual line of the H1 link (VirtualLine.h)
};

void setLineBuild(LineBuild build);
LineBuild lineBuild();
bool isLanPort(uint16_t port);

constexpr uint16_t kFirstTelnetPort = 257;
constexpr uint16_t kPortCount = 1024; // the COM ports, then TELNET numbers up to 1023
constexpr int kRingSize = 16;

int32_t ComOpen(uint16_t port, int32_t baud, uint8_t dataBits, char parity, uint8_t stopBits);
int32_t ComClose(uint16_t port);
void ComCloseAll();
int32_t ComTxC(uint16_t port, uint8_t c);
int32_t ComTxBlock(uint16_t port, const uint8_t* data, int n);
int32_t ComRxC(uint16_t port, uint8_t* c);
int32_t ComWaitC(uint16_t port, uint8_t* c, uint32_t ticks);
int32_t ComCInQ(uint16_t port);
int32_t ComPeekC(uint16_t port, uint8_t* c);
// Puts a character back for the next read; 0 when the ring is full (it
// holds 16 characters), so that nothing already in it is lost.
int32_t ComUngetC(uint16_t port, uint8_t c);
int32_t ComRxBlock(uint16_t port, uint8_t* buffer, int n);
int32_t ComClr(uint16_t port);
// In the H1 build the length is given to the virtual line in milliseconds.
int32_t ComTxBreak(uint16_t port, uint32_t ticks);
int32_t ComBreak5MS(uint16_t port, int32_t ignored);
// A serial port takes its time-outs from the settings and ignores ticks.
void ComSetTimeOut(int32_t ticks);
int32_t ComIsInit(uint16_t port);
int32_t ComGetHandle(uint16_t port);

// Tests: every break held on a port is reported here (a pseudo terminal
// carries no break), with its length in line milliseconds.
using BreakObserver = std::function<void(uint16_t port, uint32_t ms)>;
void setBreakObserver(BreakObserver observer);

} // namespace tarlon::drivers
