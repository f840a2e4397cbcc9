// The station scan over a host that answers like the connection does, and
// the hexadecimal value check.

#include "connection/StationScan.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace tarlon::connection;

// Plays the connection for the scan: a station answers when its number is in answering, and each
// probe is recorded. The scan's effects can be read back afterwards, among them the driver's
// timeout and repeat count, which it has to restore.
class ScanHost : public StationScanHost
{
public:
    bool s7 = false;
    std::set<int> answering;
    int escapeAfterProbes = -1; // Esc once this many stations were probed
    bool closeFails = false;
    std::vector<int> probed;
    int32_t timeout = 81;
    int32_t repeat = 3;
    int32_t reportedStatus = -1;
    int leaves = 0;

    bool IsS7Mode() const override { return s7; }
    int OpenPlcConnection(S7& r, int) override
    {
        r.AGIstInitialisiert = 1;
        return 1;
    }
    int ReinitPlcConnection(S7& r) override
    {
        probed.push_back(r.PGNr);
        // A silent station leaves the record as it was; only an answering one marks it connected,
        // as something the scan has to close.
        if (!answering.count(r.PGNr))
            return 0;
        r.AGIstInitialisiert = 1;
        return 1;
    }
    int ClosePlcConnection(S7& r) override
    {
        if (closeFails) {
            // The record stays marked as connected and carries a status word, which the scan is
            // expected to report.
            r.Fehler = 0x0001;
            return 0;
        }
        r.AGIstInitialisiert = 0;
        return 1;
    }
    int32_t DriverTimeout(int32_t t) override
    {
        const int32_t before = timeout;
        // Gives back the value before the call; -1 only reads it. DriverRepeat below works the
        // same way.
        if (t != -1)
            timeout = t;
        return before;
    }
    int32_t DriverRepeat(int32_t c) override
    {
        const int32_t before = repeat;
        if (c != -1)
            repeat = c;
        return before;
    }
    bool EscapePressed() override { return escapeAfterProbes >= 0 && int(probed.size()) >= escapeAfterProbes; }
    void ShowProbe(const std::string&) override {}
    void EndProgress() override {}
    void LeaveBusy() override { ++leaves; }
    void ReportError(uint32_t, int32_t number) override { reportedStatus = number; }
    // Shows the id and the number instead of a real text, so a line for station 5 reads "5183:5".
    std::string Text(uint32_t id, int32_t n) const override { return std::to_string(id) + ":" + std::to_string(n); }
};

TEST(StationScan, ProbesTheAddressesOfTheModeAndPutsEverythingBack)
{
    for (bool s7 : { false, true }) {
        ScanHost host;
        host.s7 = s7;
        // 30 is the last address of the S5 range, so a scan that stopped one early would miss it.
        host.answering = { 2, 5, 30 };
        S7 record {};
        record.PGNr = 9;
        const StationScanResult r = runStationScan(host, record);
        // S7 mode probes 126 addresses, S5 mode 30.
        EXPECT_EQ(host.probed.size(), s7 ? 126u : 30u);
        EXPECT_EQ(r.found, std::vector<uint16_t>({ 2, 5, 30 }));
        EXPECT_EQ(r.lines[1], "5183:5");
        EXPECT_EQ(r.answer, 0); // the dialog stays open for a choice
        EXPECT_EQ(record.PGNr, 9);
        EXPECT_EQ(host.timeout, 81);
        EXPECT_EQ(host.repeat, 3);
        EXPECT_EQ(host.leaves, 1);
        // -1 means that no line is selected and takes the first station found; index 2 takes the
        // third, 30.
        EXPECT_EQ(chosenStation(r, -1), 2);
        EXPECT_EQ(chosenStation(r, 2), 30);
    }
}

TEST(StationScan, EscKeepsWhatWasFoundAndAFailedCloseEndsTheScan)
{
    ScanHost host;
    host.answering = { 1, 2, 3 };
    // Esc is seen after stations 1 and 2, so station 3 is not probed although it would answer.
    host.escapeAfterProbes = 2;
    S7 record {};
    StationScanResult r = runStationScan(host, record);
    EXPECT_TRUE(r.interrupted);
    EXPECT_EQ(r.found, std::vector<uint16_t>({ 1, 2 }));
    EXPECT_EQ(r.answer, 0);

    ScanHost none;
    r = runStationScan(none, record);
    // With nothing found the answer is 5 instead of 0, and there is no station to choose, which
    // gives 0xFFFF.
    EXPECT_EQ(r.answer, 5);
    EXPECT_EQ(chosenStation(r, -1), 0xFFFF);

    ScanHost failing;
    failing.answering = { 4 };
    failing.closeFails = true;
    record.PGNr = 7;
    r = runStationScan(failing, record);
    EXPECT_EQ(r.answer, 5);
    EXPECT_EQ(failing.reportedStatus, 0x0001);
    // Station 4 was the last one probed, yet the record gets its own number back, and the timeout
    // is restored as well.
    EXPECT_EQ(record.PGNr, 7);
    EXPECT_EQ(failing.timeout, 81);
}

TEST(HexValue, TakesUpToFourHexDigits)
{
    struct Case
    {
        const char* in;
        const char* out;
        int32_t message;
    };
    // Only a valid value is changed, to capitals. Five digits give 5238 and a wrong digit 5239,
    // both with the text left as typed; an empty text also counts as 5239.
    for (const Case& c : { Case { "1ab", "1AB", 0 }, Case { "FFFF", "FFFF", 0 }, Case { "12345", "12345", 5238 },
             Case { "12G4", "12G4", 5239 }, Case { "", "", 5239 } }) {
        std::string text = c.in;
        EXPECT_EQ(checkHexValue(text), c.message) << c.in;
        EXPECT_EQ(text, c.out) << c.in;
    }
}

} // namespace
