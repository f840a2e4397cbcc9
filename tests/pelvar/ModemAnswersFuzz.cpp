// What a modem, a line fault or a hostile peer may answer during the dial
// and the hang-up, in any pieces: the dialler sends only its own command
// lines and the number it was given, ends with one of its results within
// its polls, and the answer of each command is read as a whole line.
//
// Input: byte 0 chooses the job (bit 0: hang up, else dial), and after how
// many reads the stop flag is set (bits 1-4, 0: never); then the reads, each
// a length byte and that many bytes (a length of 0: a read that times out).

#include "common/PelvarApi.h"
#include "pelvar/core/Dialler.h"
#include "pelvar/core/ModemAnswer.h"
#include "support/FuzzTarget.h"

#include <atomic>
#include <cstdlib>
#include <deque>

using namespace tarlon::pelvar;
namespace modem_result = tarlon::modem_result;

namespace {

class ScriptedModemPort final : public ModemPort
{
public:
    ScriptedModemPort(const uint8_t* data, size_t size, int stopAfter, std::atomic<bool>& stop)
        : m_stopAfter(stopAfter)
        , m_stop(stop)
    {
        while (size > 0) {
            const size_t n = std::min<size_t>(data[0], size - 1);
            m_reads.emplace_back(reinterpret_cast<const char*>(data + 1), n);
            data += 1 + n;
            size -= 1 + n;
        }
    }
    bool write(std::string_view bytes) override
    {
        written += bytes;
        return true;
    }
    std::string read(size_t max, int) override
    {
        if (++m_readCount == m_stopAfter)
            m_stop = true;
        if (m_reads.empty())
            return {};
        std::string got = m_reads.front().substr(0, max);
        m_reads.front().erase(0, got.size());
        if (m_reads.front().empty())
            m_reads.pop_front();
        return got;
    }
    void pause(int) override { }

    std::string written;

private:
    std::deque<std::string> m_reads;
    int m_readCount = 0;
    int m_stopAfter;
    std::atomic<bool>& m_stop;
};

// The dialler's writes are its command lines and the escape, nothing else.
bool onlyOwnCommands(std::string_view written, std::string_view number)
{
    const std::string dial = "ATD" + std::string(number) + "\r";
    while (!written.empty()) {
        bool known = false;
        for (std::string_view own : { std::string_view("+"), std::string_view("\r"), std::string_view("ATE0\r"),
                 std::string_view("ATV1\r"), std::string_view("ATX3\r"), std::string_view("ATH\r"),
                 std::string_view(dial) }) {
            if (written.substr(0, own.size()) == own) {
                written.remove_prefix(own.size());
                known = true;
                break;
            }
        }
        if (!known)
            return false;
    }
    return true;
}

} // namespace

TARLON_FUZZ_TARGET(modem_answers)(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const bool hangup = data[0] & 1;
    const int stopAfter = (data[0] >> 1) & 15;
    std::atomic<bool> stop { false };
    ScriptedModemPort port(data + 1, size - 1, stopAfter, stop);
    DialTimings timings;
    timings.dialPolls = 8;
    Dialler dialler(port, timings);
    const std::string_view number = "T0,0301234567";
    const int32_t result = hangup ? dialler.Hangup() : dialler.Dial(number, stop);
    const bool known = hangup ? (result == modem_result::kHungUp || result == modem_result::kHangupFailed)
                              : (result >= modem_result::kConnected && result <= modem_result::kOtherAnswer);
    if (!known || !onlyOwnCommands(port.written, number))
        std::abort();

    // The whole script as one answer: the final result and its line agree.
    ModemAnswer answer;
    answer.add(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    const std::optional<FinalResult> final = answer.final();
    const std::string line = answer.finalLine();
    if (final.has_value() == line.empty() || ModemAnswer::classify(line) != final)
        std::abort();
    return 0;
}
