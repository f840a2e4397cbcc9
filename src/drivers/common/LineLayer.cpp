/*
 * Offers one set of character operations over three kinds of line and picks the kind on each call.
 * In the H1 build with a virtual line set, calls go to that line's table; in the TCP/IP build
 * ports 128 to 255 go to the LAN functions; the remaining ports use a PortDevice. All of them
 * share one LineState with the port records and the build, which should be set before ports are
 * opened. A port's ring holds characters put back by ComUngetC, and the single-character reads
 * look there before the line.
 */
#include "drivers/common/LineLayer.h"

#include "drivers/common/DriverSettings.h"
#include "drivers/common/LanTransport.h"
#include "drivers/common/PortDevice.h"
#include "drivers/common/VirtualLine.h"
#include "platform/ComPorts.h"
#include "platform/Ticks.h"

#include <pthread.h>
#include <sched.h>

#include <array>
#include <memory>

namespace tarlon::drivers {

namespace {

// The ring is a first-in, first-out queue: ringCount tells full from empty, since the two indexes
// are equal in both cases. openCount counts the openers sharing the device, which the record owns.
struct ComPort
{
    int32_t open = 0;
    std::unique_ptr<PortDevice> device;
    int32_t openCount = 0;
    LineParams params;
    std::array<uint8_t, kRingSize> ring {};
    uint8_t ringWrite = 0;
    uint8_t ringRead = 0;
    uint8_t ringCount = 0;
};

struct LineState
{
    std::array<ComPort, kPortCount> ports;
    LineBuild build = LineBuild::Serial;
    BreakObserver breakObserver;
    VirtualLine virtualLine;
};

LineState& line()
{
    static LineState s;
    return s;
}

// A record is returned for a closed port too, so callers must check open or device themselves. The
// TCP/IP build has no ports above 255.
ComPort* portRecord(uint16_t p)
{
    if (p >= kPortCount)
        return nullptr;
    if (line().build == LineBuild::TcpIp && p > 255)
        return nullptr;
    return &line().ports[p];
}

// The H1 build: the virtual line carries every port; only the push-back
// ring of port 0 stays here, in front of the line.
bool h1()
{
    // A filled rxC entry stands for the whole table; without one, even the H1 build uses the port
    // records.
    return line().build == LineBuild::H1 && line().virtualLine.rxC != nullptr;
}

ComPort& h1Port()
{
    return line().ports[0];
}

bool tracing()
{
    return (driverSettings().flags & kFlagTrace) != 0;
}

void reportBreak(uint16_t p, uint32_t ms)
{
    if (line().breakObserver)
        line().breakObserver(p, ms);
}

void ComApplyTimeouts(ComPort& port)
{
    if (!port.device)
        return;
    const uint32_t c = driverSettings().charTimeout;
    ReadTimeouts t;
    t.intervalMs = c * platform::kTickMs;
    // Up to 16 ticks the character time-out also counts per character; the S7 start value 16 sets
    // both, while the S5 value 90 sets just the interval.
    t.perCharMs = c <= 16 ? c * platform::kTickMs : 0;
    t.constantMs = 1000;
    port.device->setTimeouts(t);
}

bool ComSetupDcb(ComPort& port)
{
    return port.device && port.device->setLine(port.params);
}

void ComPortClose(ComPort& port)
{
    port.open = 0;
    port.device.reset(); // drops DTR and closes the device
}

bool ComPortOpen(uint16_t p, ComPort& port)
{
    // Ports count from 0 and the device paths from 1, so port 0 asks for number 1. From
    // kFirstTelnetPort on, every port gets the same telnet path.
    const std::string path = p < kFirstTelnetPort ? platform::comDevicePath(p + 1) : platform::telnetDevicePath();
    port.device = portDeviceOpener()(p, path);
    if (!port.device)
        return false;
    port.device->purge();
    ComApplyTimeouts(port);
    // A device that refuses the line parameters is closed again, so no half-opened device stays in
    // the record.
    if (!ComSetupDcb(port)) {
        ComPortClose(port);
        return false;
    }
    port.open = 1;
    return true;
}

// One read from the device, traced; the number of characters read.
int ComRead(ComPort& port, uint8_t* buffer, int n)
{
    if (!port.device)
        return 0;
    const int r = port.device->read(buffer, n);
    // An error and an empty read both become 0, so callers cannot tell them apart.
    if (r <= 0)
        return 0;
    if (tracing()) {
        for (int i = 0; i < r; ++i)
            ComTrace(TraceKind::Received, buffer[i]);
    }
    return r;
}

void clearRing(ComPort& port)
{
    port.ringWrite = 0;
    port.ringRead = 0;
    port.ringCount = 0;
}

void setBreakState(ComPort& port, bool on)
{
    if (port.device)
        port.device->setBreak(on);
}

// Raises the calling thread to real-time priority for the 5 ms break when
// the system allows it; a refusal is harmless.
class TimeCriticalScope
{
public:
    TimeCriticalScope()
    {
        m_thread = pthread_self();
        if (pthread_getschedparam(m_thread, &m_policy, &m_param) != 0)
            return;
        sched_param p {};
        p.sched_priority = sched_get_priority_max(SCHED_FIFO);
        // Remembers whether the raise worked; the destructor restores the old policy and priority
        // just in that case.
        m_raised = pthread_setschedparam(m_thread, SCHED_FIFO, &p) == 0;
    }
    ~TimeCriticalScope()
    {
        if (m_raised)
            pthread_setschedparam(m_thread, m_policy, &m_param);
    }
    TimeCriticalScope(const TimeCriticalScope&) = delete;
    TimeCriticalScope& operator=(const TimeCriticalScope&) = delete;

private:
    pthread_t m_thread {};
    int m_policy = SCHED_OTHER;
    sched_param m_param {};
    bool m_raised = false;
};


// The line operations in the H1 build. Characters are traced as on a
// port; a character put back is read before the virtual line.
int32_t h1TxC(uint8_t c)
{
    const int32_t r = line().virtualLine.txC(0, c);
    if (r == 1 && tracing())
        ComTrace(TraceKind::Sent, c);
    return r;
}

bool h1TakeRing(uint8_t* c)
{
    ComPort& port = h1Port();
    if (port.ringCount == 0)
        return false;
    *c = port.ring[port.ringRead];
    port.ringRead = uint8_t((port.ringRead + 1) % kRingSize);
    // Emptying the ring puts both indexes back to 0.
    if (--port.ringCount == 0)
        clearRing(port);
    return true;
}

int32_t h1Received(int32_t r, const uint8_t* c)
{
    // Traces characters fresh from the virtual line; those taken from the ring bypass this, so
    // they do not appear twice in the trace.
    if (r == 1 && tracing())
        ComTrace(TraceKind::Received, *c);
    return r;
}

int32_t h1RxC(uint8_t* c)
{
    if (h1TakeRing(c))
        return 1;
    return h1Received(line().virtualLine.rxC(0, c), c);
}

int32_t h1WaitC(uint8_t* c, uint32_t ticks)
{
    if (h1TakeRing(c))
        return 1;
    return h1Received(line().virtualLine.waitC(0, c, int32_t(ticks)), c);
}

int32_t h1Clr()
{
    clearRing(h1Port());
    return line().virtualLine.clr(0);
}

} // namespace

void setVirtualLine(const VirtualLine* table)
{
    // The table is copied, so the caller's may go away afterwards. Null leaves an empty table,
    // which makes h1() false.
    line().virtualLine = table ? *table : VirtualLine {};
}

const VirtualLine& virtualLine()
{
    return line().virtualLine;
}

void setLineBuild(LineBuild build)
{
    // Only stores the choice; ports already open are neither closed nor moved to another kind of
    // line.
    line().build = build;
}

LineBuild lineBuild()
{
    return line().build;
}

bool isLanPort(uint16_t port)
{
    return line().build == LineBuild::TcpIp && port >= 128 && port <= 255;
}

int32_t ComOpen(uint16_t p, int32_t baud, uint8_t dataBits, char parity, uint8_t stopBits)
{
    if (h1())
        return line().virtualLine.open(p, baud, dataBits, parity, stopBits);
    ComPort* port = portRecord(p);
    if (!port)
        return 0;
    // A further open just raises the count. Its baud rate and format are ignored, and the line
    // keeps those of the first opener.
    if (port->open) {
        ++port->openCount;
        return 1;
    }
    if (isLanPort(p)) {
        if (!LanOpen(p))
            return 0;
        port->open = 1;
        port->openCount = 1;
        return 1;
    }
    // Rates in the list are taken as they are, 0 means 115200 as in the settings block, and
    // everything else falls back to 9600, so 300 gives 9600 rather than a failure.
    switch (baud) {
    case 1200:
    case 2400:
    case 4800:
    case 19200:
    case 38400:
    case 57600:
        port->params.baud = baud;
        break;
    case 0:
        port->params.baud = 115200;
        break;
    default:
        port->params.baud = 9600;
        break;
    }
    port->params.dataBits = dataBits;
    port->params.parity = (parity == 'E' || parity == 'e') ? 2 : (parity == 'O' || parity == 'o') ? 1 : 0;
    // One stop bit is stored as 0, not as 1; any value but 2 is treated the same way.
    port->params.stopBits = stopBits == 2 ? 2 : 0;
    port->openCount = 0;
    if (!ComPortOpen(p, *port))
        return 0;
    port->open = 1;
    // The line gets 9 ticks to settle, and the clear after it discards whatever came in meanwhile.
    // The order matters, as clearing first would leave those characters in the input.
    ComDelay(9);
    ComClr(p);
    ++port->openCount;
    return 1;
}

int32_t ComClose(uint16_t p)
{
    if (h1()) {
        ComTraceClose();
        return line().virtualLine.close(p);
    }
    ComTraceClose();
    ComPort* port = portRecord(p);
    if (!port || !port->open)
        return 0;
    // Each ComOpen needs its own ComClose: after two opens the first close returns 1 but leaves
    // the line open for the other user.
    if (--port->openCount <= 0) {
        port->open = 0;
        if (isLanPort(p))
            LanClose(p);
        else
            ComPortClose(*port);
    }
    return 1;
}

void ComCloseAll()
{
    if (h1()) {
        ComTraceClose();
        clearRing(h1Port());
        line().virtualLine.closeAll();
        return;
    }
    ComTraceClose();
    // Closes each open port whatever its open count, unlike ComClose.
    for (uint16_t p = 0; p <= 255; ++p) {
        ComPort& port = line().ports[p];
        if (!port.open)
            continue;
        if (isLanPort(p))
            LanClose(p);
        else
            ComPortClose(port);
        port.open = 0;
    }
}

int32_t ComTxC(uint16_t p, uint8_t c)
{
    if (h1())
        return h1TxC(c);
    if (isLanPort(p))
        return LanTxC(p, c);
    ComPort* port = portRecord(p);
    if (!port)
        return 0;
    const bool ok = port->device && port->device->write(&c, 1);
    if (tracing())
        ComTrace(TraceKind::Sent, c);
    return ok ? 1 : 0;
}

int32_t ComTxBlock(uint16_t p, const uint8_t* data, int n)
{
    if (h1()) {
        // The virtual line takes one character at a time; a refusal ends the block with 0, though
        // the characters before it have already gone out.
        for (int i = 0; i < n; ++i)
            if (h1TxC(data[i]) != 1)
                return 0;
        return n >= 0 ? 1 : 0;
    }
    if (isLanPort(p))
        return LanTxBlock(p, data, n);
    ComPort* port = portRecord(p);
    if (!port || !port->device || n < 0 || !port->device->write(data, n))
        return 0;
    if (tracing()) {
        for (int i = 0; i < n; ++i)
            ComTrace(TraceKind::Sent, data[i]);
    }
    return 1;
}

int32_t ComRxC(uint16_t p, uint8_t* c)
{
    if (h1())
        return h1RxC(c);
    ComPort* port = portRecord(p);
    if (!port)
        return 0;
    // Characters put back were traced when first received, so they are handed out here without
    // another trace.
    if (port->ringCount > 0) {
        *c = port->ring[port->ringRead];
        port->ringRead = uint8_t((port->ringRead + 1) % kRingSize);
        if (--port->ringCount == 0)
            clearRing(*port);
        return 1;
    }
    if (isLanPort(p))
        return LanRxC(p, c);
    return ComRead(*port, c, 1) == 1 ? 1 : 0;
}

int32_t ComWaitC(uint16_t p, uint8_t* c, uint32_t ticks)
{
    if (h1())
        return h1WaitC(c, ticks);
    // A character put back comes first, on a LAN port as well.
    ComPort* ringPort = portRecord(p);
    // Input that is already there is fetched through ComRxC, which keeps the ring ahead of the
    // line and spends none of the wait.
    if ((ringPort && ringPort->ringCount > 0) || ComCInQ(p))
        return ComRxC(p, c);
    if (isLanPort(p))
        return LanWaitC(p, c, ticks);
    ComPort* port = portRecord(p);
    if (!port)
        return 0;
    const uint32_t divisor = driverSettings().charTimeout == 0 ? 1 : driverSettings().charTimeout;
    // Turns the wait into a number of reads, on the basis that one read lasts about a character
    // time-out. The S7 values give 136 / 16 = 8 reads; the S5 values give 81 / 90 = 0, which is
    // raised to one read.
    uint32_t attempts = ticks / divisor;
    if (attempts == 0)
        attempts = 1;
    for (uint32_t i = 0; i < attempts; ++i) {
        if (ComRead(*port, c, 1) == 1)
            return 1;
        lineSleepMs(0);
    }
    lineSleepMs(0);
    return 0;
}

int32_t ComCInQ(uint16_t p)
{
    if (h1())
        return h1Port().ringCount > 0 ? 1 : line().virtualLine.cInQ(p);
    // A character put back waits first, on a LAN port as well.
    ComPort* port = portRecord(p);
    // Checked before the line is asked, because the device's count knows nothing of characters put
    // back.
    if (port && port->ringCount > 0)
        return 1;
    if (isLanPort(p))
        return LanCInQ(p);
    if (!port)
        return 0;
    return port->device && port->device->inputCount() > 0 ? 1 : 0;
}

int32_t ComPeekC(uint16_t p, uint8_t* c)
{
    if (h1()) {
        if (!h1RxC(c))
            return 0;
        ComUngetC(p, *c);
        return 1;
    }
    ComPort* port = portRecord(p);
    if (!port)
        return 0;
    if (port->ringCount > 0) {
        *c = port->ring[port->ringRead];
        return 1;
    }
    if (isLanPort(p))
        return LanPeekC(p, c);
    // The ring is empty at this point, so the character read and put back is the next one handed
    // out. The read can wait as long as the device's time-outs allow.
    if (!ComRxC(p, c))
        return 0;
    ComUngetC(p, *c);
    return 1;
}

int32_t ComUngetC(uint16_t p, uint8_t c)
{
    // The H1 build keeps a single ring for all ports, in the record of port 0.
    if (h1())
        p = 0;
    ComPort* port = portRecord(p);
    if (!port || port->ringCount >= kRingSize)
        return 0;
    // Added at the write end, so several characters put back are read again in the order of these
    // calls. A full ring refuses the character with 0.
    port->ring[port->ringWrite] = c;
    port->ringWrite = uint8_t((port->ringWrite + 1) % kRingSize);
    ++port->ringCount;
    return 1;
}

int32_t ComRxBlock(uint16_t p, uint8_t* buffer, int n)
{
    if (h1()) {
        int got = 0;
        // Asking ComCInQ before each read keeps the loop from waiting for characters that have not
        // arrived.
        while (got < n && ComCInQ(p) && h1RxC(buffer + got) == 1)
            ++got;
        return got;
    }
    if (isLanPort(p))
        return LanRead(p, buffer, n);
    ComPort* port = portRecord(p);
    if (!port || n <= 0)
        return 0;
    // A single read, so fewer than n characters may come back.
    return ComRead(*port, buffer, n);
}

int32_t ComClr(uint16_t p)
{
    if (h1())
        return h1Clr();
    if (isLanPort(p))
        return LanClr(p);
    ComPort* port = portRecord(p);
    if (!port)
        return 0;
    // Old input can sit both in the device and in the ring, so both are emptied.
    if (port->device)
        port->device->purge();
    clearRing(*port);
    return 1;
}

int32_t ComTxBreak(uint16_t p, uint32_t ticks)
{
    if (h1()) {
        clearRing(h1Port());
        // The virtual line takes the break length in milliseconds, the caller gives ticks.
        return line().virtualLine.txBreak(p, int32_t(ticks * platform::kTickMs));
    }
    // The observer is told before the port is looked up, so it also hears of breaks on LAN ports
    // and on numbers without a record.
    reportBreak(p, ticks * platform::kTickMs);
    if (isLanPort(p))
        return LanTxBreak(p);
    ComPort* port = portRecord(p);
    if (!port)
        return 0;
    setBreakState(*port, true);
    // The break lasts as long as this delay; the calling thread is held up for all of it.
    ComDelay(ticks);
    setBreakState(*port, false);
    return 1;
}

int32_t ComBreak5MS(uint16_t p, int32_t)
{
    if (h1()) {
        clearRing(h1Port());
        return line().virtualLine.break5ms(p, 0);
    }
    reportBreak(p, 5);
    ComPort* port = portRecord(p);
    if (!port)
        return 0;
    if (isLanPort(p)) {
        lineBusyWaitMs(5); // no line to break, but the time passes
        return 1;
    }
    // Lives until the function returns, so switching the break on, the wait and switching it off
    // all run at the raised priority; losing the processor in between would lengthen the break.
    TimeCriticalScope critical;
    lineSleepMs(0);
    setBreakState(*port, true);
    lineBusyWaitMs(5);
    setBreakState(*port, false);
    return 1;
}

void ComSetTimeOut(int32_t ticks)
{
    if (h1()) {
        line().virtualLine.setTimeOut(ticks);
        return;
    }
    for (uint16_t p = 0; p <= 255; ++p) {
        ComPort& port = line().ports[p];
        // The ticks argument is not used for device ports: they take the character time-out from
        // the settings block, which must hold the new value before this call. Closed ports get it
        // when they are opened.
        if (port.open && !isLanPort(p))
            ComApplyTimeouts(port);
    }
}

int32_t ComIsInit(uint16_t p)
{
    if (h1())
        return line().virtualLine.isInit(p);
    ComPort* port = portRecord(p);
    return port ? port->open : 0;
}

int32_t ComGetHandle(uint16_t p)
{
    if (h1())
        return 0; // no system handle behind the virtual line
    ComPort* port = portRecord(p);
    // An open LAN port has no device in its record and therefore answers 0 as well.
    if (!port || !port->open || !port->device)
        return 0;
    return port->device->handle();
}

void setBreakObserver(BreakObserver observer)
{
    // An empty observer switches the reports off, as reportBreak tests it before each call.
    line().breakObserver = std::move(observer);
}

} // namespace tarlon::drivers
