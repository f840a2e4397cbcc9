#pragma once

// The Hayes dialogue on a lent modem line: the dial (escape to command
// mode, echo off, verbose results, extended results, "ATD" with the number)
// and the hang-up (escape, "ATH"), each answering with a ModemResult.
//
// Every command's answer is gathered on its own (ModemAnswer) until a final
// result line is whole or the polls of that command run out. The escape
// keeps the guard time of V.250 (register S12, 1 s by default) of silence
// before and after the three "+", so that a modem in data mode takes it.
// Stop is a flag another thread sets; it is seen after every read. A stop
// once "ATD" went out aborts the call and hangs up.

#include "pelvar/core/ModemAnswer.h"
#include "pelvar/core/ModemPort.h"

#include <atomic>
#include <cstdint>
#include <string_view>

namespace tarlon::pelvar {

struct DialTimings
{
    int guardMs = 1100; // silence before and after the escape
    int plusGapMs = 50; // between the three "+"
    int pollPauseMs = 100; // before each read of a poll
    int readTimeoutMs = 1000; // one read waits this long for its first byte
    int commandPolls = 2; // for the answers to the escape, ATE0, ATV1, ATX3
    int dialPolls = 60; // for the answer to ATD
    int hangupPolls = 10; // for the answer to ATH
};

class Dialler
{
public:
    explicit Dialler(ModemPort& port, DialTimings timings = {})
        : m_port(port)
        , m_timings(timings)
    {
    }

    // Dials a number that isDialable accepts; another gives kOtherAnswer
    // with nothing sent.
    int32_t Dial(std::string_view number, const std::atomic<bool>& stop);
    // 7 only when the modem confirmed both the escape and "ATH" with OK.
    int32_t Hangup();

private:
    enum class Step { Escape, EchoOff, Verbose, ExtendedResults, Dial, Done };

    struct Collected
    {
        ModemAnswer answer;
        bool stopped = false;
    };

    // Writes a command line (with its CR) after dropping what is left of
    // earlier answers.
    void command(std::string_view text);
    void escape();
    void drain();
    Collected collect(size_t maxRead, int polls, const std::atomic<bool>* stop);
    int32_t abortCall();
    int32_t confirmHangup();

    ModemPort& m_port;
    DialTimings m_timings;
};

} // namespace tarlon::pelvar
