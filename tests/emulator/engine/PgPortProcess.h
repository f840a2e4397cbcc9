#pragma once

// quorl-pgport of the program folder as a test starts it: the emulated PLC
// with a program image, its programming-device port on a pseudo-terminal
// whose slave it names once it is READY, ended by SIGTERM.

#include "platform/Folders.h"

#include <csignal>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace tarlon::test {

class PgPortProcess
{
public:
    PgPortProcess(const std::filesystem::path& data, const std::filesystem::path& image, const std::string& shm)
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        const std::string program = (platform::programFolder() / "quorl-pgport").string();
        const std::string dataPath = data.string();
        const std::string imagePath = image.string();
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::execl(program.c_str(), program.c_str(), "--pty", "--data", dataPath.c_str(), "--image",
                imagePath.c_str(), "--shm", shm.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(out[1]);
        m_out = out[0];
        const std::string first = readLine();
        if (first.rfind("PTY ", 0) == 0 && readLine() == "READY")
            m_pty = first.substr(4);
        else
            m_said = first;
    }

    ~PgPortProcess()
    {
        stop();
        if (m_out >= 0)
            ::close(m_out);
    }

    PgPortProcess(const PgPortProcess&) = delete;
    PgPortProcess& operator=(const PgPortProcess&) = delete;

    // The slave to connect to; empty when the host did not come up (said()
    // tells its first line).
    const std::string& pty() const { return m_pty; }
    const std::string& said() const { return m_said; }
    // SIGTERM, waited for: the wait status; -1 when it runs no more.
    int stop()
    {
        if (m_pid <= 0)
            return -1;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        const pid_t ended = ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return ended > 0 ? status : -1;
    }

private:
    std::string readLine()
    {
        std::string text;
        char c = 0;
        pollfd pfd { m_out, POLLIN, 0 };
        while (::poll(&pfd, 1, 10000) == 1 && ::read(m_out, &c, 1) == 1 && c != '\n')
            text.push_back(c);
        return text;
    }

    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_pty;
    std::string m_said;
};

} // namespace tarlon::test
