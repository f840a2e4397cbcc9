// Log-on to the adapter, the station list, the PLC connection and the
// request core, over the pseudo terminal and over TCP.

#include "S7Fixture.h"

using tarlon::test::Bytes;
using tarlon::test::PcAdapterPeer;
using tarlon::test::S7Driver;
using tarlon::test::S7Line;
using namespace tarlon::s7;

namespace {

class S7Core : public S7Driver
{
};

TEST_P(S7Core, LogOnReadsTheStationListAndSetsTheSystemData)
{
    peer->start();
    ASSERT_EQ(S5Init(&ag, 0), 1) << std::hex << ag.Fehler;
    EXPECT_EQ(ag.AGIstInitialisiert, 1);
    EXPECT_EQ(ag.Fehler, 0);
    EXPECT_EQ(ag.Sys.LaengeDerBstListe[3], 256);
    EXPECT_EQ(ag.Sys.BstKopfLaenge, 10);
    EXPECT_EQ(ag.Sys.AdrM, 0);
    EXPECT_EQ(S5InitPGBus(&ag), 1);
    ag.PGNr = 5;
    EXPECT_EQ(S5InitPGBus(&ag), 0);
    ag.PGNr = 127;
    EXPECT_EQ(S5InitPGBus(&ag), 0);
    // Bus parameters with the own address, the highest address and baud
    // index 2 for 0; query; station list.
    const auto t = peer->telegrams();
    ASSERT_GE(t.size(), 3u);
    EXPECT_EQ(t[0].size(), 23u);
    EXPECT_EQ(t[0][15], 0x02);
    EXPECT_EQ(t[0][17], 126);
    EXPECT_EQ(t[1], (Bytes { 0x01, 0x08, 0x02 }));
    EXPECT_EQ(t[2], (Bytes { 0x01, 0x07, 0x02 }));
    ag.PGNr = 2;
    EXPECT_EQ(S5Exit(&ag, 0), 1);
    EXPECT_EQ(ag.AGIstInitialisiert, 0);
}

TEST_P(S7Core, WrongCallerCodeFailsAfterTheWholeLogOn)
{
    peer->start();
    ag.Code = 0x1234;
    EXPECT_EQ(S5Init(&ag, 0), 0);
    EXPECT_EQ(ag.Fehler, status::LineFailed);
    EXPECT_EQ(ag.AGIstInitialisiert, 0);
    EXPECT_EQ(peer->telegrams().size(), 3u);
    // The line only: no telegram, no caller test.
    peer->clearLogs();
    rebindLanPort();
    EXPECT_EQ(S5Init(&ag, 1), 1);
    EXPECT_EQ(ag.AGIstInitialisiert, 1);
    EXPECT_TRUE(peer->telegrams().empty());
    EXPECT_EQ(S5Exit(&ag, 2), 1);
}

TEST_P(S7Core, RecoverableRefusalOpensTheAdapterTheSecondWay)
{
    peer->refuseRecoverable = true;
    peer->start();
    ASSERT_EQ(S5Init(&ag, 0), 1) << std::hex << ag.Fehler;
    const auto t = peer->telegrams();
    ASSERT_GE(t.size(), 2u);
    EXPECT_EQ(t[1], (Bytes { 0x01, 0x0C, 0x02 }));
}

TEST_P(S7Core, SilentAdapterFailsTheLogOn)
{
    peer->silent = true;
    S5SetRepeat(0); // one attempt of each step
    peer->start();
    EXPECT_EQ(S5Init(&ag, 0), 0);
    EXPECT_EQ(ag.Fehler, status::LineFailed);
}

TEST_P(S7Core, FirstJobConnectsToThePlcAndStopStartsIt)
{
    connect();
    ASSERT_EQ(S5AGStop(&ag), 1) << std::hex << ag.Fehler;
    EXPECT_FALSE(peer->running);
    // Connection request, data-link opening and communication set-up came
    // before the stop job; the second job goes at once.
    auto jobs = peer->jobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].function(), 0xF0);
    EXPECT_EQ(jobs[1].function(), 0x29);
    const auto t = peer->telegrams();
    EXPECT_EQ(t[0][lan() ? 1 : 3], 0x0D);
    peer->clearLogs();
    ASSERT_EQ(S5AGStartStopEx(&ag, 1), 1) << std::hex << ag.Fehler;
    EXPECT_TRUE(peer->running);
    jobs = peer->jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].function(), 0x28);
    peer->clearLogs();
    EXPECT_EQ(S5AGStartStopEx(&ag, 3), 0);
    EXPECT_TRUE(peer->jobs().empty());
    EXPECT_EQ(S5Exit(&ag, 0), 1);
    // Release of the PLC connection, then the log-off.
    const auto last = peer->telegrams();
    ASSERT_GE(last.size(), 2u);
    EXPECT_EQ(last[last.size() - 1], (Bytes { 0x01, 0x04, 0x02 }));
}

TEST_P(S7Core, ConnectionRequestAnsweredWronglyFailsTheFirstJob)
{
    peer->connectAnswerLength = 12;
    connect();
    EXPECT_EQ(S5AGStop(&ag), 0);
    EXPECT_EQ(ag.Fehler, status::PartnerFailed);
    EXPECT_TRUE(peer->jobs().empty());
}

INSTANTIATE_TEST_SUITE_P(Lines, S7Core, testing::Values(S7Line::Pty, S7Line::Tcp), tarlon::test::lineName);

} // namespace
