/*
 * Plays a Hayes modem on the master end of a pseudo terminal, driven by one worker thread. Bytes
 * from the terminal are handled by mode: as AT commands, as a reason to abandon a dial in
 * progress, or as data for the far line. A dial command looks up its scripted outcome and a timer
 * in the loop delivers it; a connected call then relays bytes both ways until an escape, or until
 * the far end drops. The thread holds the mutex while it handles events, so the functions it calls
 * rely on that lock and must not take it again.
 */
#include "HayesModem.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace tarlon::pelvar::test {

namespace {

int msSince(std::chrono::steady_clock::time_point t)
{
    return int(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count());
}

} // namespace

HayesModem::HayesModem()
{
    if (!m_pty.ok())
        return;
    m_master = m_pty.master();
    m_slavePath = m_pty.slavePath();
    // The modem keeps a slave end open itself, so the master does not report a hangup whenever the
    // program under test closes the line.
    m_slave = ::open(m_slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (::pipe(m_wake) != 0)
        m_wake[0] = m_wake[1] = -1;
    m_lastData = Clock::now();
    m_thread = std::thread([this] { run(); });
}

HayesModem::~HayesModem()
{
    // The flag must be set before the wake byte, so the thread sees it once poll returns. The
    // descriptors are closed only after the join, because the thread still polls them until then;
    // the far line is left to its owner.
    m_quit = true;
    if (m_wake[1] >= 0)
        (void)!::write(m_wake[1], "x", 1);
    if (m_thread.joinable())
        m_thread.join();
    for (int fd : { m_slave, m_wake[0], m_wake[1] })
        if (fd >= 0)
            ::close(fd);
}

void HayesModem::script(const std::string& number, Call call)
{
    std::lock_guard lock(m_mutex);
    m_script[number] = call;
}

void HayesModem::setDefault(Call call)
{
    std::lock_guard lock(m_mutex);
    m_default = call;
}

std::vector<std::string> HayesModem::commands() const
{
    std::lock_guard lock(m_mutex);
    return m_commands;
}

std::vector<std::string> HayesModem::dialled() const
{
    std::lock_guard lock(m_mutex);
    return m_dialled;
}

void HayesModem::run()
{
    char buffer[512];
    while (!m_quit) {
        pollfd fds[3] = { { m_master, POLLIN, 0 }, { m_wake[0], POLLIN, 0 }, { -1, POLLIN, 0 } };
        {
            // The far line is polled only in data mode; poll skips a descriptor of -1. After an
            // escape its bytes therefore wait unread until ATO.
            std::lock_guard lock(m_mutex);
            if (m_mode == Mode::Data && m_far >= 0)
                fds[2].fd = m_far;
        }
        // The 10 ms timeout lets the dial timer and the escape's closing pause run out without any
        // input.
        if (::poll(fds, 3, 10) < 0 && errno != EINTR)
            return;
        std::lock_guard lock(m_mutex);
        if (fds[0].revents & POLLIN) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            for (ssize_t i = 0; i < n; ++i)
                fromTerminal(buffer[i]);
        }
        if (fds[2].fd >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
            const ssize_t n = ::read(m_far, buffer, sizeof buffer);
            if (n > 0 && m_mode == Mode::Data) {
                send(std::string(buffer, size_t(n)));
            } else if (n <= 0) {
                // The far end dropped the line: the carrier is gone.
                hangUp();
                m_mode = Mode::Command;
                result("NO CARRIER", 3);
            }
        }
        // This comes after the terminal's bytes, so a character read in the same pass still
        // abandons the call before it can connect.
        if (m_mode == Mode::Dialling && Clock::now() >= m_dialDone)
            finishDial();
        pollEscape();
    }
}

void HayesModem::fromTerminal(char c)
{
    if (m_dead)
        return;
    switch (m_mode) {
    case Mode::Command:
        commandChar(c);
        break;
    case Mode::Dialling:
        // Any character from the terminal abandons the call attempt.
        hangUp();
        m_mode = Mode::Command;
        result("NO CARRIER", 3);
        break;
    case Mode::Data: {
        // Measured before m_lastData is renewed below. With a guard of 200 ms, the first plus
        // needs 200 ms of silence before it and the next two must each follow within 200 ms. A
        // fourth plus, or any other character, resets the count.
        const bool quietBefore = msSince(m_lastData) >= m_guardMs;
        if (c == '+' && m_plus == 0 && quietBefore) {
            m_plus = 1;
        } else if (c == '+' && m_plus > 0 && m_plus < 3 && msSince(m_plusAt) < m_guardMs) {
            ++m_plus;
        } else {
            m_plus = 0;
        }
        m_plusAt = m_lastData = Clock::now();
        // Pluses are passed on as well, since it is not yet known whether they will form an
        // escape.
        if (m_far >= 0)
            (void)!::write(m_far, &c, 1);
        break;
    }
    }
}

void HayesModem::pollEscape()
{
    // Three pluses count only once the guard time has passed after the last one. Only the mode
    // changes then: the call stays up, so ATO can resume it and ATH can end it.
    if (m_mode != Mode::Data || m_plus != 3 || msSince(m_plusAt) < m_guardMs)
        return;
    m_plus = 0;
    m_mode = Mode::Command;
    ++m_escapes;
    result("OK", 0);
}

void HayesModem::commandChar(char c)
{
    // The echo precedes the command, so the carriage return of ATE0 is still echoed.
    if (m_echo)
        send(std::string(1, c));
    if (c == '\r') {
        const std::string line = m_line;
        m_line.clear();
        commandLine(line);
    } else if (c == '\b') {
        if (!m_line.empty())
            m_line.pop_back();
    } else if (c != '\n') {
        m_line.push_back(c);
    }
}

void HayesModem::commandLine(const std::string& line)
{
    m_commands.push_back(line);
    size_t at = std::string::npos;
    // AT may stand anywhere in the line, so noise before it does no harm. A line without AT is
    // recorded but gets no answer, while a bare AT gets OK.
    for (size_t i = 0; i + 1 < line.size(); ++i)
        if (std::toupper(uint8_t(line[i])) == 'A' && std::toupper(uint8_t(line[i + 1])) == 'T') {
            at = i;
            break;
        }
    if (at == std::string::npos)
        return;
    if (executeCommands(line.substr(at + 2)))
        result("OK", 0);
}

// Runs the commands of one line; false when the line answered already (a
// dial, ERROR, CONNECT).
bool HayesModem::executeCommands(const std::string& body)
{
    size_t i = 0;
    // Missing digits read as 0, so E means E0.
    auto number = [&]() {
        int value = 0;
        while (i < body.size() && std::isdigit(uint8_t(body[i])))
            value = value * 10 + (body[i++] - '0');
        return value;
    };
    while (i < body.size()) {
        const char c = char(std::toupper(uint8_t(body[i++])));
        switch (c) {
        case ' ':
            break;
        case 'E':
            m_echo = number() != 0;
            break;
        case 'V':
            m_verbose = number() != 0;
            break;
        case 'Q':
            number();
            break;
        case 'X':
            if (number() > 4) {
                result("ERROR", 4);
                return false;
            }
            break;
        case 'H':
            number();
            hangUp();
            break;
        case 'Z':
            number();
            m_echo = m_verbose = true;
            break;
        case 'O':
            number();
            if (!m_connected) {
                result("ERROR", 4);
                return false;
            }
            m_mode = Mode::Data;
            result(("CONNECT " + m_call.rate).c_str(), 1);
            return false;
        case '&':
            // The letter is skipped here, so the D in &D2 does not start a dial.
            if (i < body.size())
                ++i;
            number();
            break;
        case 'S': {
            const int reg = number();
            if (i >= body.size() || body[i] != '=') {
                result("ERROR", 4);
                return false;
            }
            ++i;
            const int value = number();
            // The register counts in fiftieths of a second: S12=50 gives a guard of 1000 ms.
            if (reg == 12)
                m_guardMs = value * 20;
            break;
        }
        case 'D':
            // The rest of the line is the number, with its T or P: ATDT123 looks up T123 in the
            // script.
            startDial(body.substr(i));
            return false;
        default:
            result("ERROR", 4);
            return false;
        }
    }
    return true;
}

void HayesModem::startDial(const std::string& number)
{
    m_dialled.push_back(number);
    auto found = m_script.find(number);
    m_call = found != m_script.end() ? found->second : m_default;
    m_offHook = true;
    m_mode = Mode::Dialling;
    // Silence is a dial that takes a day, so in practice only a character from the terminal ends
    // it.
    m_dialDone = Clock::now() + std::chrono::milliseconds(m_call.answer == Answer::Silence ? 24 * 3600 * 1000 : m_call.delayMs);
}

void HayesModem::finishDial()
{
    m_mode = Mode::Command;
    switch (m_call.answer) {
    case Answer::Connect:
        result(("CONNECT " + m_call.rate).c_str(), 1);
        break;
    case Answer::SplitConnect:
        // The word is cut in two with a pause between, so a reader must join the pieces before it
        // can recognise CONNECT.
        send("\r\nCONN");
        ::usleep(useconds_t(m_splitPauseMs) * 1000);
        send("ECT " + m_call.rate + "\r\n");
        break;
    case Answer::Busy:
        hangUp();
        result("BUSY", 7);
        return;
    case Answer::NoCarrier:
        hangUp();
        result("NO CARRIER", 3);
        return;
    case Answer::NoDialtone:
        hangUp();
        result("NO DIALTONE", 6);
        return;
    case Answer::NoAnswer:
        hangUp();
        result("NO ANSWER", 8);
        return;
    case Answer::Error:
        hangUp();
        result("ERROR", 4);
        return;
    case Answer::Silence:
        return;
    }
    m_connected = true;
    m_mode = Mode::Data;
    m_plus = 0;
    // The guard time starts at the connection, so pluses sent right after CONNECT are plain data.
    m_lastData = Clock::now();
}

void HayesModem::result(const char* verbose, int numeric)
{
    if (m_verbose)
        send(std::string("\r\n") + verbose + "\r\n");
    else
        send(std::to_string(numeric) + "\r");
}

void HayesModem::send(const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_master, bytes.data() + done, bytes.size() - done);
        // A write may take only part of the bytes, hence the loop. An interrupted write is
        // retried; after any other failure the rest is dropped.
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            return;
        }
        done += size_t(n);
    }
}

void HayesModem::hangUp()
{
    // Only the flags change here; callers set the mode and send the result themselves.
    m_connected = false;
    m_offHook = false;
}

} // namespace tarlon::pelvar::test
