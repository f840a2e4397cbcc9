// The station's exchange with the scripted S7 CPU through the linked S7
// driver: a download and an upload that give the same station back, the
// stop and start questions, the question for another CPU, the CPU chosen on
// the bus, the MPI address the CPU takes from the download, an empty PLC,
// Esc during the exchange, a refused download and the memory reset.

#include "tessik/app/PlcExchange.h"
#include "tessik/app/TessikIds.h"

#include "tessik/model/Catalogue.h"
#include "tessik/model/PrintFile.h"
#include "tessik/model/RecordMapping.h"
#include "tessik/model/SdbImage.h"

#include "support/ModuleCodes.h"
#include "support/ScriptedS7Cpu.h"

#include <gtest/gtest.h>

#include <deque>

namespace tarlon::tessik {
namespace {

using test::PcAdapterPeer;
using test::S7Answer;
using test::S7Job;

using namespace test_codes;
const std::pair<uint8_t, uint16_t> kSdb0 { PcAdapterPeer::kSdbType, 0 };

// The time-out the driver was given last.
int32_t timeoutGiven = -1;

// The linked driver, with the time-out it is given kept.
const DriverApi& watchedTivrel()
{
    static const DriverApi api = [] {
        DriverApi a = LinkedTivrel();
        a.S5SetTimeOut = [](int32_t ticks) {
            timeoutGiven = ticks;
            return ::S5SetTimeOut(ticks);
        };
        return a;
    }();
    return api;
}

// Answers as a person would and keeps what was shown.
struct ScriptedPlcUi : PlcExchangeUi
{
    std::vector<uint32_t> statuses;
    std::vector<uint32_t> messages;
    std::vector<uint32_t> asked;
    std::deque<bool> answers; // Yes when none left
    std::vector<int> offered;
    std::optional<int> choice; // nothing: the selection is cancelled
    int goOnsBeforeEsc = -1; // -1: no Esc
    int goOns = 0;

    void status(uint32_t id) override { statuses.push_back(id); }
    void message(uint32_t id) override { messages.push_back(id); }
    bool askYesNo(uint32_t id) override
    {
        asked.push_back(id);
        if (answers.empty())
            return true;
        const bool a = answers.front();
        answers.pop_front();
        return a;
    }
    std::optional<int> chooseCpu(const std::vector<int>& addresses) override
    {
        offered = addresses;
        return choice;
    }
    bool goOn() override { return goOnsBeforeEsc < 0 || goOns++ < goOnsBeforeEsc; }
};

class PlcExchange : public testing::Test
{
protected:
    PlcExchange()
    {
        station.m_ulHWCode[0] = kPs307;
        station.m_ulHWCode[1] = kCpu315;
        station.m_ulHWCode[3] = kDi16;
        station.m_ulHWCode[4] = kDo16;
        // A maximum cycle time of 200 ms, not the default.
        station.m_sTessikCPU.setBe16(cpu::ZyklusMax, 200);
    }
    void start() { cpu.peer->start(); }
    int download() { return plc.SerializeAG(station, 1); }
    bool running()
    {
        auto lock = cpu.peer->lock();
        return cpu.peer->running;
    }
    size_t blockCount()
    {
        auto lock = cpu.peer->lock();
        return cpu.peer->blocks.size();
    }

    test::ScriptedS7Cpu cpu;
    InterfaceSettings settings = test::ScriptedS7Cpu::settings();
    ScriptedPlcUi ui;
    TessikPlc plc { watchedTivrel(), settings, ui };
    CToolBoxReadAndSave station;
};

TEST_F(PlcExchange, DownloadAndUploadGiveTheSameStation)
{
    start();
    ASSERT_EQ(download(), 1);
    EXPECT_EQ(ui.asked, (std::vector<uint32_t> { text::kAskStop, text::kAskStart })) << "the same CPU: no 5010";
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(cpu.peer->inserted(), (std::vector<std::pair<uint8_t, uint16_t>> { kSdb0 }));
    EXPECT_TRUE(running());
    EXPECT_EQ(plc.AG().AGIstInitialisiert, 0) << "closed at the end";
    EXPECT_EQ(timeoutGiven, 18) << "1000 ms in ticks of 55 ms";
    const std::vector<uint32_t> order { text::kStatusOpening, text::kStatusIdentification, text::kStatusStopping,
        text::kStatusDirectory, text::kStatusWriteSdb0, text::kStatusClosing, text::kStatusOpening,
        text::kStatusStarting, text::kStatusClosing };
    EXPECT_EQ(ui.statuses, order);

    CToolBoxReadAndSave uploaded;
    ui = {};
    ASSERT_EQ(plc.SerializeAG(uploaded, 0), 1);
    EXPECT_EQ(ui.messages, (std::vector<uint32_t> { text::kUploadDone }));
    EXPECT_EQ(uploaded.m_ulHWCode, station.m_ulHWCode);
    EXPECT_EQ(uploaded.m_sTessikCPU, station.m_sTessikCPU);
    EXPECT_EQ(uploaded.m_sTessikBez[1], HWKatGetName(kCpu315));
    EXPECT_TRUE(uploaded.m_sTessikKom[1].empty());
}

// A module whose code the catalogue lacks, uploaded from the PLC, got the
// catalogue's own name "Hardware-Katalog" as its designation; it gets none,
// and its slot shows it as unknown with its code.
TEST_F(PlcExchange, AnUploadedModuleTheCatalogueLacksHasNoDesignation)
{
    constexpr uint32_t kUnknown = 0x141497;
    station.m_ulHWCode[5] = kUnknown;
    start();
    ASSERT_EQ(download(), 1);
    CToolBoxReadAndSave uploaded;
    ASSERT_EQ(plc.SerializeAG(uploaded, 0), 1);
    ASSERT_EQ(uploaded.m_ulHWCode[5], kUnknown);
    EXPECT_TRUE(uploaded.m_sTessikBez[5].empty()) << uploaded.m_sTessikBez[5];
    const EntryPtr module = EntryAsRead(uploaded, 5);
    ASSERT_TRUE(module);
    EXPECT_EQ(module->m_zqdbEntry.m_cstrName, PrintFormat(kUnknownModule, {"0x00141497"}));
}

TEST_F(PlcExchange, StopAndStartAsAnswered)
{
    struct Row
    {
        const char* name;
        bool stop;
        bool start;
        bool runningAfter;
    };
    const Row rows[] = {
        { "stopped and started", true, true, true },
        { "stopped, left stopped", true, false, false },
        { "downloaded while running", false, false, true },
    };
    start();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        {
            auto lock = cpu.peer->lock();
            cpu.peer->running = true;
        }
        ui = {};
        ui.answers = { row.stop, row.start };
        ASSERT_EQ(download(), 1);
        EXPECT_EQ(running(), row.runningAfter);
        const bool stopStatus
            = std::find(ui.statuses.begin(), ui.statuses.end(), text::kStatusStopping) != ui.statuses.end();
        EXPECT_EQ(stopStatus, row.stop);
    }
}

TEST_F(PlcExchange, AnotherCpuInThePlcAsksFirst)
{
    station.m_ulHWCode[1] = kCpu314;
    start();
    // No ends the download before anything is written; Yes writes.
    ui.answers = { true, false };
    EXPECT_EQ(download(), 0);
    EXPECT_EQ(ui.asked, (std::vector<uint32_t> { text::kAskStop, text::kOtherCpu }));
    EXPECT_EQ(blockCount(), 0U);
    EXPECT_EQ(plc.AG().AGIstInitialisiert, 0);

    ui = {};
    EXPECT_EQ(download(), 1);
    EXPECT_EQ(ui.asked, (std::vector<uint32_t> { text::kAskStop, text::kOtherCpu, text::kAskStart }));
    EXPECT_EQ(blockCount(), 1U);
}

TEST_F(PlcExchange, TheCpuOfTheSystemDataCountsWhenTheIdentificationNamesNone)
{
    // A CPU whose identification has no order number we know, with an SDB 1
    // naming a CPU 314 in slot 2: a station with the CPU 315 is asked about.
    cpu.peer->statusLists[0x01110001] = PcAdapterPeer::statusList(0x0111, 1, 28, { { 0x00, 0x01, 'X' } });
    CToolBoxReadAndSave plcStation;
    plcStation.m_ulHWCode[1] = kCpu314;
    std::vector<uint8_t> sdb1 = HWSDB0Define(plcStation.m_sTessikCPU, plcStation.m_ulHWCode, SdbForm::Plc);
    sdb1[7] = 1; // its number
    cpu.peer->blocks[{ PcAdapterPeer::kSdbType, 1 }] = sdb1;
    start();
    ui.answers = { true, false };
    EXPECT_EQ(download(), 0);
    EXPECT_EQ(ui.asked.back(), text::kOtherCpu);
}

TEST_F(PlcExchange, AStationWithoutCpuIsNotDownloaded)
{
    station.m_ulHWCode[1] = 0;
    start();
    EXPECT_EQ(download(), 0);
    EXPECT_EQ(ui.asked, (std::vector<uint32_t> { text::kAskStop })) << "no question for a CPU it lacks";
    EXPECT_EQ(ui.messages, (std::vector<uint32_t> { text::kNoSdb0 }));
    EXPECT_EQ(blockCount(), 0U);
}

TEST_F(PlcExchange, TheNextExchangeReachesTheCpuAtTheAddressItWasGiven)
{
    station.m_sTessikCPU.bytes[cpu::MpiStationsnummer] = 3;
    start();
    ASSERT_EQ(download(), 1);
    EXPECT_EQ(settings.m_nSlaveNr, 3);
    EXPECT_EQ(plc.AG().PGNr, 3);
    // The CPU answers at 3 now: no selection is needed.
    CToolBoxReadAndSave uploaded;
    ui = {};
    ui.choice = std::nullopt;
    EXPECT_EQ(plc.SerializeAG(uploaded, 0), 1);
    EXPECT_TRUE(ui.offered.empty());
    EXPECT_EQ(uploaded.m_sTessikCPU.bytes[cpu::MpiStationsnummer], 3);
}

TEST_F(PlcExchange, ACpuNotOnTheBusIsChosenFromTheStationsThatAre)
{
    settings.m_nSlaveNr = 5;
    {
        auto lock = cpu.peer->lock();
        cpu.peer->stations = { 0, 2, 12 };
    }
    start();
    // Left without OK: nothing happens.
    ui.choice = std::nullopt;
    EXPECT_EQ(download(), 0);
    EXPECT_EQ(ui.offered, (std::vector<int> { 2, 12 }));
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(plc.AG().PGNr, 5) << "the scan gives the partner address back";

    ui = {};
    ui.choice = 2;
    EXPECT_EQ(download(), 1);
    EXPECT_EQ(settings.m_nSlaveNr, 2);
    EXPECT_EQ(blockCount(), 1U);
}

TEST_F(PlcExchange, AnUploadFromAnEmptyPlcKeepsTheSlotsAndResetsTheCpu)
{
    start();
    ASSERT_EQ(plc.SerializeAG(station, 0), 1);
    EXPECT_EQ(station.m_ulHWCode[3], kDi16);
    EXPECT_EQ(station.m_sTessikCPU, sTessikCPUDefault());
    EXPECT_EQ(ui.messages, (std::vector<uint32_t> { text::kUploadDone }));
}

TEST_F(PlcExchange, EscEndsTheExchangeWithTheConnectionClosed)
{
    start();
    for (int goOns = 0; goOns < 4; ++goOns) {
        SCOPED_TRACE(goOns);
        ui = {};
        ui.goOnsBeforeEsc = goOns;
        EXPECT_EQ(download(), 0);
        EXPECT_EQ(ui.messages.back(), text::kExchangeCancelled);
        EXPECT_EQ(plc.AG().AGIstInitialisiert, 0);
        EXPECT_EQ(blockCount(), 0U);
    }
}

TEST_F(PlcExchange, ARefusedDownloadIsSaid)
{
    // The CPU refuses the insert of the downloaded block.
    cpu.peer->onJob([](PcAdapterPeer& p, const S7Job& job) {
        if (job.pduType != 1 || job.function() != 0x28)
            return false;
        S7Answer a;
        a.errorCode = 0xD20E;
        return p.answer(a, job);
    });
    start();
    EXPECT_EQ(download(), 0);
    EXPECT_EQ(ui.messages, (std::vector<uint32_t> { text::kSdb0Refused }));
    EXPECT_EQ(plc.AG().AGIstInitialisiert, 0);
}

TEST_F(PlcExchange, MemoryResetAfterTheQuestion)
{
    cpu.peer->addBlock(0x08, 1, { 0x65, 0x00 });
    start();
    ui.answers = { false };
    EXPECT_EQ(plc.OnZielsystemUrloeschen(), 0);
    EXPECT_EQ(blockCount(), 1U);
    EXPECT_EQ(plc.OnZielsystemUrloeschen(), 1);
    EXPECT_EQ(blockCount(), 0U);
    EXPECT_EQ(ui.messages, (std::vector<uint32_t> { text::kMemoryResetDone }));
    EXPECT_EQ(plc.AG().AGIstInitialisiert, 0);
}

} // namespace
} // namespace tarlon::tessik
