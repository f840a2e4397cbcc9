// Opening the line, the PLC test and closing.

#include "DriverFixture.h"

#include <cstring>

using tarlon::test::S5Driver;
namespace status = tarlon::s5::status;
namespace line = tarlon::drivers;

namespace {

TEST_F(S5Driver, InitReadsTheSystemData)
{
    plc->start();
    // A stale error is planted to show that a successful S5Init clears it.
    ag.Fehler = status::BlockRefused; // left from an earlier job
    ASSERT_EQ(S5Init(&ag, 0), 1);
    EXPECT_EQ(ag.AGIstInitialisiert, 1);
    EXPECT_EQ(ag.Fehler, 0);
    // The whole structure must match byte for byte, which holds only while the PLC's header length
    // isn't 0, as that value is replaced on reading.
    EXPECT_EQ(std::memcmp(&ag.Sys, &plc->sys, sizeof ag.Sys), 0);
    EXPECT_EQ(ag.Sys.AdrM, 0xEE00);
    EXPECT_EQ(line::ComIsInit(kPort), 1);
    EXPECT_EQ(S5Exit(&ag, 0), 1);
    EXPECT_EQ(ag.AGIstInitialisiert, 0);
    EXPECT_EQ(line::ComIsInit(kPort), 0);
    // The second exit finds nothing initialised and returns 0.
    EXPECT_EQ(S5Exit(&ag, 0), 0);
}

TEST_F(S5Driver, HeaderLengthZeroIsStoredAsTen)
{
    plc->sys.BstKopfLaenge = 0;
    plc->start();
    ASSERT_EQ(S5Init(&ag, 0), 1);
    EXPECT_EQ(ag.Sys.BstKopfLaenge, 10);
}

TEST_F(S5Driver, SilentPlcIsTestedThreeTimesThenTheLineCloses)
{
    plc->silent = true;
    plc->start();
    const uint32_t start = line::lineTickMs();
    EXPECT_EQ(S5Init(&ag, 0), 0);
    const uint32_t spent = line::lineTickMs() - start;
    EXPECT_EQ(ag.AGIstInitialisiert, 0);
    EXPECT_EQ(line::ComIsInit(kPort), 0);
    // Three tests of about a second each, 1.1 s apart, and the opening.
    EXPECT_GE(spent, 3u * 1100);
    // Three tests of a second and two pauses of 1.1 s make about 5.2 s, so both limits leave room
    // for a slow machine.
    EXPECT_LT(spent, 10000u);
    ASSERT_TRUE(plc->waitIdle());
    const auto r = plc->received();
    // A job opens with STX (0x02), and without an answer the driver gets no further, so counting
    // STX counts the tests.
    EXPECT_EQ(std::count(r.begin(), r.end(), uint8_t(0x02)), 3);
}

TEST_F(S5Driver, LineOnlyModeAndTestOnAnOpenLine)
{
    plc->start();
    ASSERT_EQ(S5Init(&ag, 1), 1); // no PLC test
    ASSERT_TRUE(plc->waitIdle());
    EXPECT_TRUE(plc->received().empty());
    ASSERT_EQ(S5Init(&ag, 2), 1); // the test on the open line
    EXPECT_EQ(plc->jobCodes(), (std::vector<uint8_t> { 0x18 }));
    plc->silent = true;
    // A failed test closes the line even in mode 2, which did not open it.
    EXPECT_EQ(S5Init(&ag, 2), 0);
    EXPECT_EQ(line::ComIsInit(kPort), 0);
}

TEST_F(S5Driver, LineThatDoesNotOpen)
{
    // The port is bound to a path that can't be opened; each of the three ways to open a line must
    // then report its own status.
    tarlon::test::bindComPort(kPort, "/nonexistent/tty");
    EXPECT_EQ(S5Init(&ag, 0), 0);
    EXPECT_EQ(ag.Fehler, status::InitOpenFailed);
    EXPECT_EQ(S5InitPGBus(&ag), 0);
    EXPECT_EQ(ag.Fehler, status::PgBusOpenFailed);
    EXPECT_EQ(S5InitForPath(&ag), 0);
    EXPECT_EQ(ag.Fehler, status::PathOpenFailed);
}

TEST_F(S5Driver, SecondFailingTestSendsTheLongBreak)
{
    tarlon::test::BreakRecorder breaks;
    connect();
    plc->silent = true;
    // A remembered station is planted so that its reset to -1 after the break can be seen.
    tarlon::s5::linkState().lastStation = 7;
    ag.Fehler = status::NoCharacter;
    EXPECT_EQ(S5AGTest(&ag), 0);
    EXPECT_EQ(ag.bD2, 0xFF); // only purged
    EXPECT_TRUE(breaks.breaks().empty());
    // Fehler is set to the same value before both calls, so the different outcome comes from what
    // the first failure left behind: bD2 goes to 0xFF, then back to 0 with the break.
    ag.Fehler = status::NoCharacter;
    EXPECT_EQ(S5AGTest(&ag), 0);
    EXPECT_EQ(ag.bD2, 0);
    EXPECT_EQ(breaks.breaks(), (std::vector<std::pair<uint16_t, uint32_t>> { { 0, 495 } }));
    EXPECT_EQ(tarlon::s5::linkState().lastStation, -1); // the station is selected anew
}

TEST_F(S5Driver, SettingsEntries)
{
    // Passing -1 asks for the current value without changing it. These settings belong to the
    // driver and not to ag, so a test that changes one must set it back.
    EXPECT_EQ(S5SetRepeat(-1), 2);
    EXPECT_EQ(S5SetTimeOut(-1), 81);
    EXPECT_EQ(S5SetBlockPause(-1), 5);
    EXPECT_EQ(S5SetFlags(-1), 2);
    EXPECT_EQ(S5GetBaudrate(nullptr), 0x200);
    EXPECT_EQ(S5SetBaudrate(&ag, 0x100), 1);
    EXPECT_EQ(S5SetBaudrate(&ag, 0x200), 0);
    EXPECT_EQ(S5SetAdapterName("eth0"), 0);
    EXPECT_EQ(S5OpenAll(), 1);
    EXPECT_EQ(S5CloseAll(), 1);
    EXPECT_EQ(NewZorbetCom("10.0.0.1", 2000, 2000, 5000, 1, 0, 0), -3); // Dornak has no LAN ports
    char name[256] = {};
    EXPECT_EQ(S5GetAdapterName(999, name, 0), 0);
}

TEST_F(S5Driver, FlushTouchesOnlyAConnectedLine)
{
    EXPECT_EQ(S5FlushCom(&ag), 0);
    connect();
    EXPECT_EQ(S5FlushCom(&ag), 1);
    EXPECT_GT(ComGetHandle(kPort), 0);
    // WEP closes a line that is still open, with no S5Exit before it, and the port's handle reads
    // 0 again.
    EXPECT_EQ(WEP(0), 1);
    EXPECT_EQ(line::ComIsInit(kPort), 0);
    EXPECT_EQ(ComGetHandle(kPort), 0);
}

} // namespace
