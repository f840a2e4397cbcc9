// The dialler against the simulated Hayes modem on a pseudo-terminal: each
// way a dial can end gives its result within a bound, and a hang-up counts
// only when the modem confirmed it.

#include "HayesModem.h"

#include "common/PelvarApi.h"
#include "pelvar/core/Dialler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace tarlon::pelvar {
namespace {

using test::HayesModem;
using Clock = std::chrono::steady_clock;

// The modem's guard time shortened for speed; the dialler keeps a little
// more, as it keeps 1.1 s against the usual 1 s.
constexpr int kModemGuardMs = 100;

DialTimings quickTimings()
{
    DialTimings t;
    t.guardMs = 150;
    t.pollPauseMs = 10;
    t.readTimeoutMs = 200;
    t.dialPolls = 8;
    return t;
}

bool contains(const std::vector<std::string>& lines, const std::string& text)
{
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

template <typename F>
bool waitUntil(F condition, int ms = 3000)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (Clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

class DialThroughModem : public testing::Test
{
protected:
    DialThroughModem()
    {
        modem.setGuardMs(kModemGuardMs);
        modem.setSplitPauseMs(60);
    }

    int32_t dial(const char* number = "0891234567")
    {
        const auto start = Clock::now();
        const int32_t result = dialler.Dial(number, stop);
        elapsedMs = int(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
        return result;
    }

    HayesModem modem;
    FdModemPort port { modem.terminalFd() };
    Dialler dialler { port, quickTimings() };
    std::atomic<bool> stop { false };
    int elapsedMs = 0;
};

TEST_F(DialThroughModem, EveryAnswerOfTheModemGivesItsResult)
{
    using A = HayesModem::Answer;
    const struct
    {
        const char* name;
        A answer;
        bool echo;
        int32_t expected;
    } cases[] = {
        { "connect", A::Connect, false, modem_result::kConnected },
        { "connect with echo on", A::Connect, true, modem_result::kConnected },
        // The answer came in two pieces, "CONN" and "ECT 9600"; judged on
        // the first piece it was an "other answer".
        { "connect split in two", A::SplitConnect, true, modem_result::kConnected },
        { "busy", A::Busy, true, modem_result::kBusy },
        { "no carrier", A::NoCarrier, false, modem_result::kNoCarrier },
        { "no dial tone", A::NoDialtone, false, modem_result::kOtherAnswer },
        { "no answer", A::NoAnswer, false, modem_result::kOtherAnswer },
        { "error", A::Error, false, modem_result::kOtherAnswer },
        { "nothing after ATD", A::Silence, false, modem_result::kOtherAnswer },
    };
    for (const auto& c : cases) {
        HayesModem own;
        own.setGuardMs(kModemGuardMs);
        own.setSplitPauseMs(60);
        own.setEcho(c.echo);
        own.setDefault({ c.answer, "9600", 50 });
        FdModemPort line(own.terminalFd());
        Dialler d(line, quickTimings());
        const auto start = Clock::now();
        EXPECT_EQ(d.Dial("T0891234567", stop), c.expected) << c.name;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        EXPECT_LT(ms, 5000) << c.name;
        EXPECT_EQ(own.dialled(), std::vector<std::string> { "T0891234567" }) << c.name;
        EXPECT_EQ(own.connected(), c.expected == modem_result::kConnected) << c.name;
    }
}

TEST_F(DialThroughModem, ASilentModemIsReportedAndNothingIsDialled)
{
    modem.setDead(true);
    EXPECT_EQ(dial(), modem_result::kModemSilent);
    EXPECT_LT(elapsedMs, 3000);
    EXPECT_TRUE(modem.dialled().empty());
}

TEST_F(DialThroughModem, ANumberWithCommandTextIsNeverSent)
{
    for (const char* number : { "", "0891\rATH", "089;", "089\nAT&F" }) {
        EXPECT_EQ(dial(number), modem_result::kOtherAnswer) << number;
    }
    EXPECT_TRUE(modem.commands().empty());
}

TEST_F(DialThroughModem, StopBeforeTheDialSendsNoNumberAndNoHangup)
{
    stop = true;
    EXPECT_EQ(dial(), modem_result::kStopped);
    EXPECT_TRUE(modem.dialled().empty());
    EXPECT_FALSE(contains(modem.commands(), "ATH"));
}

TEST_F(DialThroughModem, StopWhileTheModemDialsAbortsTheCallAndHangsUp)
{
    modem.setDefault({ HayesModem::Answer::Silence });
    std::thread person([&] {
        waitUntil([&] { return !modem.dialled().empty(); });
        stop = true;
    });
    EXPECT_EQ(dial(), modem_result::kStopped);
    person.join();
    EXPECT_TRUE(contains(modem.commands(), "ATH"));
    EXPECT_FALSE(modem.offHook());
    EXPECT_LT(elapsedMs, 5000);
}

TEST_F(DialThroughModem, HangupAfterAConnectionIsConfirmedByTheModem)
{
    ASSERT_EQ(dial(), modem_result::kConnected);
    EXPECT_EQ(dialler.Hangup(), modem_result::kHungUp);
    EXPECT_EQ(modem.escapes(), 1);
    EXPECT_FALSE(modem.offHook());
    EXPECT_TRUE(contains(modem.commands(), "ATH"));
}

// The escape went out with 100 and 50 ms between its pieces and nothing
// after it; a modem in data mode wants its guard time of silence before and
// after "+++", so it stayed connected while the hang-up went on.
TEST_F(DialThroughModem, AnEscapeWithoutTheGuardTimeIsNotTakenSoTheHangupFails)
{
    ASSERT_EQ(dial(), modem_result::kConnected);
    DialTimings hasty = quickTimings();
    hasty.guardMs = 0;
    Dialler quick(port, hasty);
    EXPECT_EQ(quick.Hangup(), modem_result::kHangupFailed);
    EXPECT_TRUE(modem.connected());
    EXPECT_FALSE(contains(modem.commands(), "ATH"));
}

TEST_F(DialThroughModem, HangupFailsWhenTheModemStaysSilent)
{
    modem.setDead(true);
    EXPECT_EQ(dialler.Hangup(), modem_result::kHangupFailed);
    EXPECT_TRUE(modem.commands().empty());
}

// The escape's "OK" was still in the buffer when the answer to "ATH" was
// judged, so a modem that said nothing to "ATH" counted as hung up.
TEST_F(DialThroughModem, AnOkToTheEscapeAloneIsNoHangup)
{
    ASSERT_EQ(dial(), modem_result::kConnected);
    std::thread deafAfterEscape([&] {
        waitUntil([&] { return modem.escapes() > 0; });
        modem.setDead(true);
    });
    EXPECT_EQ(dialler.Hangup(), modem_result::kHangupFailed);
    deafAfterEscape.join();
}

} // namespace
} // namespace tarlon::pelvar
