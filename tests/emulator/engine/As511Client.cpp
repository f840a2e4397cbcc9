/*
 * Plays the programming device's half of an AS511 exchange over a descriptor. A job runs in fixed
 * order: start handshake and acceptance, parameters, answer telegram, end telegram; the first step
 * that fails ends it. Everything received passes through readRaw, so its time-out applies to each
 * byte, not to a whole telegram.
 */
#include "As511Client.h"

#include "emulator/engine/PgLink.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace tarlon::emulator::test {

using namespace as511;

Bytes word(uint16_t w)
{
    return { uint8_t(w >> 8), uint8_t(w) };
}

As511Client::As511Client(int fd, int timeoutMs)
    : m_fd(fd)
    , m_timeoutMs(timeoutMs)
{
}

void As511Client::sendRaw(const Bytes& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, bytes.size() - done);
        // A short write continues with the rest, and EINTR or EAGAIN tries again. Other errors
        // return silently; the caller notices only when the expected answer fails to come.
        if (n > 0)
            done += size_t(n);
        else if (n < 0 && errno != EINTR && errno != EAGAIN)
            return;
    }
}

int As511Client::readRaw()
{
    pollfd pfd { m_fd, POLLIN, 0 };
    if (::poll(&pfd, 1, m_timeoutMs) <= 0)
        return -1;
    uint8_t c = 0;
    if (::read(m_fd, &c, 1) != 1)
        return -1;
    m_received.push_back(c);
    return c;
}

bool As511Client::expectRaw(const Bytes& bytes)
{
    // The -1 of a time-out equals no byte value, so it counts as a difference.
    for (uint8_t b : bytes)
        if (readRaw() != b)
            return false;
    return true;
}

bool As511Client::readTelegram(Bytes* data)
{
    if (!expectRaw({ STX }))
        return false;
    sendRaw({ DLE, ACK });
    data->clear();
    for (;;) {
        const int c = readRaw();
        if (c < 0)
            return false;
        // DLE DLE stands for one data byte, DLE ETX ends the telegram, and DLE before anything
        // else is a failure.
        if (c == DLE) {
            const int d = readRaw();
            if (d == DLE) {
                data->push_back(DLE);
                continue;
            }
            if (d != ETX)
                return false;
            sendRaw({ DLE, ACK });
            return true;
        }
        data->push_back(uint8_t(c));
    }
}

bool As511Client::jobEnd()
{
    Bytes t;
    return readTelegram(&t) && t == Bytes { 0x12 };
}

bool As511Client::startJob(uint8_t code, uint8_t* answerByte)
{
    sendRaw({ STX });
    if (!expectRaw({ DLE, ACK }))
        return false;
    sendRaw({ code });
    Bytes t;
    if (!readTelegram(&t) || t.empty())
        return false;
    if (answerByte)
        *answerByte = t[0];
    if (t == Bytes { SYN })
        return true;
    // A refusal: DLE EOT from us, DLE ACK and the end telegram from the PLC.
    sendRaw({ DLE, 0x04 });
    // Takes the end telegram off the line, so the next job does not read it as its answer.
    if (expectRaw({ DLE, ACK }))
        jobEnd();
    return false;
}

bool As511Client::sendData(const Bytes& data, uint8_t end)
{
    Bytes line;
    for (uint8_t b : data) {
        line.push_back(b);
        if (b == DLE)
            line.push_back(DLE);
    }
    line.push_back(DLE);
    line.push_back(end);
    sendRaw(line);
    return expectRaw({ DLE, ACK });
}

// An empty answer telegram also returns empty, so callers cannot tell it from a failure.
Bytes As511Client::job(uint8_t code, const Bytes& parameters, uint8_t end)
{
    Bytes t;
    if (!startJob(code) || !sendData(parameters, end) || !readTelegram(&t) || !jobEnd())
        return {};
    return t;
}

} // namespace tarlon::emulator::test
