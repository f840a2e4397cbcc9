/*
 * Runs the dial and the hang-up as exchanges of command and answer over the lent port. Dial walks
 * through its steps in order; each command drops stale input before it is written, and collect
 * then polls for its answer. A stop after "ATD" goes to abortCall, which chooses between a plain
 * "ATH" and a full Hangup by the answer it gathers.
 */
#include "pelvar/core/Dialler.h"

#include "common/PelvarApi.h"
#include "pelvar/core/DialString.h"

#include <string>

namespace tarlon::pelvar {

namespace {

constexpr size_t kCommandRead = 50;
constexpr size_t kDialRead = 512;
// Bounds drain, so that a line that keeps sending cannot hold it for ever: at most 64 reads of 512
// bytes, 32768 bytes in all.
constexpr int kDrainReads = 64;

int32_t dialResult(const ModemAnswer& answer)
{
    // An answer without a final result counts as Error, so running out of polls ends in
    // kOtherAnswer, as NO ANSWER and NO DIALTONE do.
    switch (answer.final().value_or(FinalResult::Error)) {
    case FinalResult::Connect:
        return modem_result::kConnected;
    case FinalResult::Busy:
        return modem_result::kBusy;
    case FinalResult::NoCarrier:
        return modem_result::kNoCarrier;
    default:
        return modem_result::kOtherAnswer;
    }
}

bool isOk(const ModemAnswer& answer)
{
    return answer.final() == FinalResult::Ok;
}

} // namespace

void Dialler::drain()
{
    for (int i = 0; i < kDrainReads && !m_port.read(kDialRead, 0).empty(); ++i) {
    }
}

void Dialler::command(std::string_view text)
{
    drain();
    std::string line(text);
    line.push_back('\r');
    m_port.write(line);
}

void Dialler::escape()
{
    drain();
    // With the default timings the pauses add up to 1100 + 2 * 50 + 1100 = 2300 ms.
    m_port.pause(m_timings.guardMs);
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            m_port.pause(m_timings.plusGapMs);
        m_port.write("+");
    }
    m_port.pause(m_timings.guardMs);
}

Dialler::Collected Dialler::collect(size_t maxRead, int polls, const std::atomic<bool>* stop)
{
    Collected got;
    // The final result is tested before each poll, so a whole answer ends the wait at once. With
    // the default timings, 60 silent polls of 100 + 1000 ms make about 66 s for "ATD".
    for (int i = 0; i < polls && !got.answer.final(); ++i) {
        m_port.pause(m_timings.pollPauseMs);
        got.answer.add(m_port.read(maxRead, m_timings.readTimeoutMs));
        if (stop && stop->load()) {
            got.stopped = true;
            break;
        }
    }
    return got;
}

int32_t Dialler::Dial(std::string_view number, const std::atomic<bool>& stop)
{
    if (!isDialable(number))
        return modem_result::kOtherAnswer;
    Step step = Step::Escape;
    int32_t result = modem_result::kOtherAnswer;
    while (step != Step::Done) {
        switch (step) {
        case Step::Escape:
            escape();
            // The reply to the escape is not examined on this path; what has arrived by then is
            // dropped by the drain in command.
            step = Step::EchoOff;
            break;
        case Step::EchoOff: {
            command("ATE0");
            const Collected got = collect(kCommandRead, m_timings.commandPolls, &stop);
            // Tested before the stop: when no byte came at all, the modem is reported silent even
            // if the flag is set. Any byte is enough to go on, since echo may still be on.
            if (got.answer.empty()) {
                result = modem_result::kModemSilent;
                step = Step::Done;
            } else if (got.stopped) {
                result = modem_result::kStopped;
                step = Step::Done;
            } else {
                step = Step::Verbose;
            }
            break;
        }
        case Step::Verbose:
        case Step::ExtendedResults: {
            // The two steps share their code but not their condition: the answer to "ATV1" is
            // awaited without being judged, while "ATX3" must bring OK before the number goes out.
            const bool verbose = step == Step::Verbose;
            command(verbose ? "ATV1" : "ATX3");
            const Collected got = collect(kCommandRead, m_timings.commandPolls, &stop);
            if (got.stopped) {
                result = modem_result::kStopped;
                step = Step::Done;
            } else if (verbose) {
                step = Step::ExtendedResults;
            } else if (!isOk(got.answer)) {
                result = modem_result::kOtherAnswer;
                step = Step::Done;
            } else {
                step = Step::Dial;
            }
            break;
        }
        case Step::Dial: {
            command("ATD" + std::string(number));
            const Collected got = collect(kDialRead, m_timings.dialPolls, &stop);
            result = got.stopped ? abortCall() : dialResult(got.answer);
            step = Step::Done;
            break;
        }
        case Step::Done:
            break;
        }
    }
    return result;
}

// A character during the dial ends the call attempt; the modem then goes
// on hook, and "ATH" makes sure of it. When CONNECT came first, the line is
// in data mode and needs the escape.
int32_t Dialler::abortCall()
{
    // Written straight to the port, because command would first drain the line and lose a CONNECT
    // that has already arrived.
    m_port.write("\r");
    // No stop flag is passed: it is already set and would end this wait after the first read.
    const Collected got = collect(kCommandRead, m_timings.commandPolls, nullptr);
    if (got.answer.final() == FinalResult::Connect)
        Hangup();
    else
        confirmHangup();
    return modem_result::kStopped;
}

int32_t Dialler::confirmHangup()
{
    command("ATH");
    const Collected got = collect(kCommandRead, m_timings.hangupPolls, nullptr);
    return isOk(got.answer) ? modem_result::kHungUp : modem_result::kHangupFailed;
}

int32_t Dialler::Hangup()
{
    escape();
    const Collected got = collect(kCommandRead, m_timings.commandPolls, nullptr);
    // "ATH" goes out only after the escape was confirmed, since a modem still in data mode would
    // send it to the far end as data.
    if (!isOk(got.answer))
        return modem_result::kHangupFailed;
    return confirmHangup();
}

} // namespace tarlon::pelvar
