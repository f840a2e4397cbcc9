/*
 * Keeps up to eight serial lines open for this process and moves single characters over them.
 * Opening turns a port index into a device name, gets a descriptor, sets it up as a raw line and
 * notes the settings in the shared section when one is attached. The send, test, read and
 * line-state calls then find the descriptor in a per-process table and answer 0 while the port is
 * closed. Opens are counted, so the device is released with the last close.
 */
#include "emulator/engine/ComPort.h"

#include "emulator/engine/EngineProcess.h"

#include "platform/ComPorts.h"
#include "platform/LineClock.h"
#include "platform/Ticks.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace tarlon::emulator {

namespace {

// The default values describe a closed port; EmuComClose returns to them by assigning a fresh
// PortState.
struct PortState
{
    int fd = -1;
    int openCount = 0;
    serial_icounter_struct counters {};
    bool haveCounters = false;
};

std::array<PortState, kComPorts>& ports()
{
    static std::array<PortState, kComPorts> p;
    return p;
}

PortState* openPort(unsigned port)
{
    if (port >= kComPorts)
        return nullptr;
    PortState& p = ports()[port];
    return p.fd >= 0 ? &p : nullptr;
}

int openDevice(const std::string& name)
{
    // The adopted descriptor is duplicated, so the ::close in EmuComClose ends the copy and the
    // host's own stays open. "fd:7" gives a copy of 7; "fd:" and "fd:-1" fail with -1.
    if (name.rfind("fd:", 0) == 0) {
        int fd = -1;
        const char* first = name.data() + 3;
        const auto r = std::from_chars(first, name.data() + name.size(), fd);
        if (r.ec != std::errc() || fd < 0)
            return -1;
        return ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    }
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the line from
    // becoming the controlling terminal of the process.
    return ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

speed_t speedFor(uint32_t baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    default: return B9600;
    }
}

void configure(int fd, uint32_t baud, int dataBits, int parity, int stopBits)
{
    ::ioctl(fd, TIOCEXCL);
    termios t {};
    if (::tcgetattr(fd, &t) != 0)
        return; // not a terminal (a socket in a test): nothing to set
    ::cfmakeraw(&t);
    // The character size is a field, not separate flags: without clearing CSIZE, the CS8 left by
    // cfmakeraw would swallow a CS7 ORed in below.
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    switch (dataBits) {
    case 5: t.c_cflag |= CS5; break;
    case 6: t.c_cflag |= CS6; break;
    case 7: t.c_cflag |= CS7; break;
    default: t.c_cflag |= CS8; break;
    }
    if (parity == 'E' || parity == 'e')
        t.c_cflag |= PARENB;
    else if (parity == 'O' || parity == 'o')
        t.c_cflag |= PARENB | PARODD;
    if (t.c_cflag & PARENB)
        t.c_iflag |= INPCK;
    else
        t.c_iflag &= ~tcflag_t(INPCK);
    if (stopBits == 2)
        t.c_cflag |= CSTOPB;
    // CLOCAL ignores the modem status lines; without CREAD nothing would be received.
    t.c_cflag |= CLOCAL | CREAD;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With VMIN and VTIME both 0 a read returns at once, even when nothing has arrived.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    ::cfsetispeed(&t, speedFor(baud));
    ::cfsetospeed(&t, speedFor(baud));
    ::tcsetattr(fd, TCSANOW, &t);
    ::tcflush(fd, TCIOFLUSH);
    // TIOCMBIC clears the bits it is given, so DTR and RTS are switched off here.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIC, &lines);
}

void recordSettings(unsigned port, bool open, int count, uint32_t baud, int dataBits, int parity, int stopBits)
{
    EngineShared* e = engineProcess().shared;
    if (!e || port >= kComPortCount)
        return;
    EmuComPortRecord& r = e->ports[port];
    r.open = open;
    r.ownerPid = open ? int32_t(::getpid()) : 0;
    r.openCount = count;
    r.baud = baud;
    r.dataBits = uint8_t(dataBits);
    r.parity = uint8_t((parity == 'E' || parity == 'e') ? 2 : (parity == 'O' || parity == 'o') ? 1 : 0);
    r.stopBits = uint8_t(stopBits == 2 ? 2 : 0);
}

} // namespace

std::string comDeviceName(unsigned port)
{
    return platform::comDevicePath(int(port) + 1);
}

int comDescriptor(unsigned port)
{
    const PortState* p = openPort(port);
    return p ? p->fd : -1;
}

int EmuComOpen(unsigned port, uint32_t baud, int dataBits, int parity, int stopBits)
{
    if (port >= kComPorts)
        return 0;
    PortState& p = ports()[port];
    // A port already open only has its count raised; the settings of the first open stay in force
    // and the new arguments are ignored.
    if (p.fd >= 0) {
        ++p.openCount;
        return 1;
    }
    const int fd = openDevice(comDeviceName(port));
    if (fd < 0)
        return 0;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // Settled before configure and recordSettings see it, so the recorded rate is the one speedFor
    // sets: 4800 becomes 9600 in both.
    if (baud != 1200 && baud != 2400)
        baud = 9600;
    configure(fd, baud, dataBits, parity, stopBits);
    p.fd = fd;
    p.openCount = 1;
    // Baseline for EmuComLineState, so that errors from before the open are not reported. If the
    // device has no such counters, the line state reads as 0.
    p.haveCounters = ::ioctl(fd, TIOCGICOUNT, &p.counters) == 0;
    recordSettings(port, true, 1, baud, dataBits, parity, stopBits);
    return 1;
}

int EmuComClose(unsigned port)
{
    PortState* p = openPort(port);
    if (!p)
        return 0;
    if (--p->openCount > 0)
        return 1;
    ::close(p->fd);
    *p = PortState {};
    recordSettings(port, false, 0, 0, 0, 0, 0);
    return 1;
}

int EmuComLineState(unsigned port)
{
    PortState* p = openPort(port);
    if (!p || !p->haveCounters)
        return 0;
    serial_icounter_struct now {};
    if (::ioctl(p->fd, TIOCGICOUNT, &now) != 0)
        return 0;
    // The counts are cumulative, so an error shows as a difference from the last reading. Storing
    // the new counts before comparing reports a change once. A break outranks the rest: brk going
    // from 3 to 4 and frame from 1 to 2 gives -3, and the framing error is not reported later.
    const serial_icounter_struct before = p->counters;
    p->counters = now;
    if (now.brk != before.brk)
        return -3;
    if (now.frame != before.frame || now.parity != before.parity || now.overrun != before.overrun
        || now.buf_overrun != before.buf_overrun)
        return -2;
    return 0;
}

int EmuComTxC(unsigned port, uint8_t character)
{
    PortState* p = openPort(port);
    if (!p)
        return 0;
    uint32_t start = platform::ComClock();
    for (;;) {
        const ssize_t n = ::write(p->fd, &character, 1);
        if (n == 1)
            return 1;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            break;
        const uint32_t now = platform::ComClock();
        if (now < start)
            start = now; // the tick count went backwards: measure again
        // With start at 100 the write is still retried at 104 and given up at 105.
        if (now - start > 4)
            break;
        // Sleeps until the line takes output, but for one tick at most, so the limit above is
        // checked again even if it stays blocked.
        pollfd pfd { p->fd, POLLOUT, 0 };
        ::poll(&pfd, 1, int(platform::kTickMs));
    }
    EmuComLineState(port);
    return 0;
}

int EmuComCInQ(unsigned port)
{
    PortState* p = openPort(port);
    if (!p)
        return 0;
    int waiting = 0;
    if (::ioctl(p->fd, FIONREAD, &waiting) == 0)
        return waiting > 0 ? 1 : 0;
    // Fallback for a descriptor that does not answer FIONREAD: a poll with time-out 0 tests
    // without waiting.
    pollfd pfd { p->fd, POLLIN, 0 };
    return ::poll(&pfd, 1, 0) == 1 && (pfd.revents & POLLIN) ? 1 : 0;
}

int EmuComRxC(unsigned port, uint8_t* character)
{
    PortState* p = openPort(port);
    if (!p || !character)
        return 0;
    const ssize_t n = ::read(p->fd, character, 1);
    if (n == 1)
        return 1;
    EmuComLineState(port);
    return 0;
}

bool comWaitInput(unsigned port, int timeoutMs)
{
    PortState* p = openPort(port);
    if (!p)
        return false;
    if (EmuComCInQ(port))
        return true;
    pollfd pfd { p->fd, POLLIN, 0 };
    const int r = ::poll(&pfd, 1, timeoutMs);
    if (r <= 0)
        return false;
    // Tested before the hang-up case, so characters that arrived before the other side closed are
    // still announced.
    if (pfd.revents & POLLIN)
        return true;
    // Hang-up or error without data (the other side closed): no
    // character will come; let the caller's time-out run its course.
    if (timeoutMs > 0)
        ::usleep(useconds_t(std::min(timeoutMs, 20)) * 1000);
    return false;
}

} // namespace tarlon::emulator
