#include "drivers/common/SerialDevice.h"

#include "drivers/common/LineClock.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace tarlon::drivers {

namespace {

constexpr uint32_t kDrainLimitMs = 250;

speed_t speedCode(int32_t baud)
{
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 0:
    case 115200:
        return B115200;
    default:
        return B9600;
    }
}

// Waits up to ms line milliseconds for the descriptor; true when it is ready.
bool waitFor(int fd, short events, uint32_t ms)
{
    pollfd p { fd, events, 0 };
    for (;;) {
        const int r = ::poll(&p, 1, lineRealWaitMs(ms));
        if (r > 0)
            return true;
        if (r == 0) {
            lineWaitPassed(ms);
            return false;
        }
        if (errno != EINTR)
            return false;
    }
}

PortDeviceOpener g_opener;

} // namespace

void setPortDeviceOpener(PortDeviceOpener opener)
{
    g_opener = std::move(opener);
}

const PortDeviceOpener& portDeviceOpener()
{
    static const PortDeviceOpener terminal = [](uint16_t, const std::string& path) -> std::unique_ptr<PortDevice> {
        return SerialDevice::open(path);
    };
    return g_opener ? g_opener : terminal;
}

std::unique_ptr<SerialDevice> SerialDevice::open(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // Not shared: a second open of the same line is refused.
    if (::ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY) {
        ::close(fd);
        return nullptr;
    }
    termios t {};
    if (::tcgetattr(fd, &t) != 0) {
        ::close(fd);
        return nullptr;
    }
    auto device = std::unique_ptr<SerialDevice>(new SerialDevice(fd));
    struct stat st {};
    device->m_pseudoTerminal = ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136
        && major(st.st_rdev) <= 143;
    return device;
}

SerialDevice::~SerialDevice()
{
    if (m_fd < 0)
        return;
    int dtr = TIOCM_DTR;
    ::ioctl(m_fd, TIOCMBIC, &dtr);
    ::ioctl(m_fd, TIOCNXCL); // the next open of the line may take it again
    ::close(m_fd);
}

bool SerialDevice::setLine(const LineParams& params)
{
    termios t {};
    if (::tcgetattr(m_fd, &t) != 0)
        return false;
    ::cfmakeraw(&t);
    t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    switch (params.dataBits) {
    case 5:
        t.c_cflag |= CS5;
        break;
    case 6:
        t.c_cflag |= CS6;
        break;
    case 7:
        t.c_cflag |= CS7;
        break;
    default:
        t.c_cflag |= CS8;
        break;
    }
    // A pseudo terminal carries bytes without framing: parity means nothing
    // there, and it refuses it.
    if (!m_pseudoTerminal) {
        if (params.parity == 1)
            t.c_cflag |= PARENB | PARODD;
        else if (params.parity == 2)
            t.c_cflag |= PARENB;
        if (params.parity != 0)
            t.c_iflag |= INPCK;
    }
    if (params.stopBits == 2)
        t.c_cflag |= CSTOPB;
    t.c_cflag |= CLOCAL | CREAD;
    t.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    const speed_t speed = speedCode(params.baud);
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
    if (::tcsetattr(m_fd, TCSANOW, &t) != 0)
        return false;
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(m_fd, TIOCMBIS, &lines); // a pseudo terminal has no modem lines
    return true;
}

void SerialDevice::setTimeouts(const ReadTimeouts& timeouts)
{
    m_timeouts = timeouts;
}

int SerialDevice::read(uint8_t* buffer, int n)
{
    if (n <= 0)
        return 0;
    uint32_t total = m_timeouts.perCharMs * uint32_t(n) + m_timeouts.constantMs;
    const uint32_t start = lineTickMs();
    int got = 0;
    while (got < n) {
        const uint32_t spent = lineTickMs() - start;
        if (spent >= total)
            break;
        uint32_t wait = total - spent;
        if (got > 0 && m_timeouts.intervalMs != 0 && m_timeouts.intervalMs < wait)
            wait = m_timeouts.intervalMs;
        if (!waitFor(m_fd, POLLIN, wait)) {
            if (got > 0 || lineVirtualTime())
                break;
            continue;
        }
        const ssize_t r = ::read(m_fd, buffer + got, size_t(n - got));
        if (r > 0) {
            got += int(r);
            continue;
        }
        if (r < 0 && (errno == EAGAIN || errno == EINTR))
            continue;
        // End of file or an error: the line is gone (a pseudo terminal whose
        // other side closed answers EIO).
        return got > 0 ? got : -1;
    }
    return got;
}

bool SerialDevice::write(const uint8_t* data, int n)
{
    const uint32_t total = 100 * uint32_t(n) + 100;
    const uint32_t start = lineTickMs();
    int sent = 0;
    while (sent < n) {
        const ssize_t r = ::write(m_fd, data + sent, size_t(n - sent));
        if (r > 0) {
            sent += int(r);
            continue;
        }
        if (r < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        const uint32_t spent = lineTickMs() - start;
        if (spent >= total || !waitFor(m_fd, POLLOUT, total - spent))
            return false;
    }
    return true;
}

int SerialDevice::inputCount()
{
    int n = 0;
    if (::ioctl(m_fd, FIONREAD, &n) != 0)
        return 0;
    return n;
}

void SerialDevice::purge()
{
    // What the link procedure sent last (often the acknowledgement that ends
    // a job) goes out first: discarding it would leave the PLC waiting for
    // it. Only output that does not drain in time is dropped.
    const uint32_t start = lineTickMs();
    int pending = 0;
    while (::ioctl(m_fd, TIOCOUTQ, &pending) == 0 && pending > 0 && lineTickMs() - start < kDrainLimitMs)
        lineSleepMs(1);
    ::tcflush(m_fd, pending > 0 ? TCIOFLUSH : TCIFLUSH);
}

bool SerialDevice::setBreak(bool on)
{
    return ::ioctl(m_fd, on ? TIOCSBRK : TIOCCBRK) == 0;
}

} // namespace tarlon::drivers
