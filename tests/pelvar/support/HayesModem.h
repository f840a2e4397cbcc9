#pragma once

// A Hayes modem of our own on a pseudo-terminal, for the dialler's tests:
// the program under test opens linePath() as its serial line, the modem
// works the master side on a thread.
//
// Command mode: "AT" command lines ended by CR, echo (E0/E1), verbose or
// numeric results (V1/V0, ITU-T V.250), X, Z, &F, H, O, S12=n; anything else
// is ERROR. "ATD<number>" answers as the number's script says: CONNECT with
// a rate (whole or split into two pieces), BUSY, NO CARRIER, NO DIALTONE,
// NO ANSWER, ERROR or silence, after a delay during which any character
// from the terminal aborts the call (NO CARRIER). Connected, every byte
// goes through to the far line (setFarLine) and back; "+++" with the guard
// time S12 of silence before and after returns to command mode with OK.
// A modem set dead answers nothing at all.

#include "PtyPair.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarlon::pelvar::test {

class HayesModem
{
public:
    enum class Answer { Connect, SplitConnect, Busy, NoCarrier, NoDialtone, NoAnswer, Error, Silence };

    struct Call
    {
        Answer answer = Answer::Connect;
        std::string rate = "9600";
        int delayMs = 50; // from the CR of ATD to the answer
    };

    HayesModem();
    ~HayesModem();
    HayesModem(const HayesModem&) = delete;
    HayesModem& operator=(const HayesModem&) = delete;

    bool ok() const { return m_master >= 0; }
    const std::string& linePath() const { return m_slavePath; }
    // A descriptor of the terminal side, open as a driver would lend it.
    int terminalFd() const { return m_slave; }

    // Before the first use: what a number answers (others get the default),
    // the guard time, echo at power-on, a modem that never answers.
    void script(const std::string& number, Call call);
    void setDefault(Call call);
    void setGuardMs(int ms) { locked(m_guardMs, ms); }
    void setEcho(bool on) { locked(m_echo, on); }
    void setDead(bool dead) { locked(m_dead, dead); }
    void setSplitPauseMs(int ms) { locked(m_splitPauseMs, ms); }
    // Where the call leads once connected; the modem neither opens nor
    // closes it.
    void setFarLine(int fd) { locked(m_far, fd); }

    // What the modem saw: every command line (without CR), the numbers
    // dialled, and its state now.
    std::vector<std::string> commands() const;
    std::vector<std::string> dialled() const;
    bool connected() const { return m_connected; }
    bool offHook() const { return m_offHook; }
    int escapes() const { return m_escapes; }

private:
    using Clock = std::chrono::steady_clock;
    enum class Mode { Command, Dialling, Data };

    template <typename T>
    void locked(T& member, T value)
    {
        std::lock_guard lock(m_mutex);
        member = value;
    }
    void run();
    void fromTerminal(char c);
    void commandChar(char c);
    void commandLine(const std::string& line);
    bool executeCommands(const std::string& body);
    void startDial(const std::string& number);
    void finishDial();
    void result(const char* verbose, int numeric);
    void send(const std::string& bytes);
    void hangUp();
    void pollEscape();

    tarlon::test::PtyPair m_pty;
    int m_master = -1;
    int m_slave = -1;
    std::string m_slavePath;
    int m_far = -1;
    int m_wake[2] = { -1, -1 };
    std::thread m_thread;
    std::atomic<bool> m_quit { false };

    std::map<std::string, Call> m_script;
    Call m_default;
    int m_guardMs = 1000;
    int m_splitPauseMs = 150;
    bool m_echo = true;
    bool m_verbose = true;
    bool m_dead = false;

    Mode m_mode = Mode::Command;
    std::string m_line;
    Call m_call;
    Clock::time_point m_dialDone;
    Clock::time_point m_lastData;
    int m_plus = 0;
    Clock::time_point m_plusAt;

    mutable std::mutex m_mutex;
    std::vector<std::string> m_commands;
    std::vector<std::string> m_dialled;
    std::atomic<bool> m_connected { false };
    std::atomic<bool> m_offHook { false };
    std::atomic<int> m_escapes { 0 };
};

} // namespace tarlon::pelvar::test
