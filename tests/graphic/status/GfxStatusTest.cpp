// The online status of a ladder network: the entries of its statements and
// the cells linked to them, and runs of the worker against the emulated PLC
// through DornakE (S5) and against the scripted PLC in S7 mode: a contact
// follows its input as the PLC runs, results hand over one wake at a time,
// a silent PLC makes the results invalid, and a stop ends the worker.

#include "graphic/status/StatusCollect.h"
#include "graphic/status/StatusRun.h"

#include "graphic/model/BoxLibrary.h"
#include "graphic/model/Classify.h"
#include "graphic/model/Keywords.h"
#include "graphic/model/StatusState.h"

#include "EmulatorTestSupport.h"
#include "S7TestSupport.h"
#include "graphic/model/GraphicTestLines.h"
#include "graphic/model/RecordingPainter.h"
#include "blocks/BlockNames.h"
#include "blockstatus/BlockStatus.h"
#include "platform/ResourcePack.h"
#include "stl/Engine.h"
#include "stl/InstrTable.h"
#include "stl/LineAssembly.h"
#include "stl/LineTypes.h"
#include "stl/Networks.h"
#include "support/fakeplc/FakePlc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <thread>
#include <vector>

namespace tarlon::graphic {
namespace {

using namespace std::chrono_literals;

// A block of statements in the language of a pack, in networks, with the
// word addresses the PLC gives them, shown as a ladder network.
class LadderBlock
{
public:
    LadderBlock(const char* pack, bool s7, int lineType, std::initializer_list<const char*> statements)
        : m_scope(m_context)
    {
        EXPECT_EQ(m_pack.load(pack), platform::ResourcePack::Status::Loaded) << m_pack.error();
        m_packScope = std::make_unique<platform::ScopedResourcePack>(&m_pack);
        m_context.settings.s7Mode = s7;
        if (s7) {
            m_context.texts.LoadListingTexts();
            m_context.suppressListingQuestions = true;
            stl::InstallS7Engine(m_context.hooks);
        }
        m_context.settings.editorMode = 2;
        EXPECT_EQ(stl::LoadInstrTable("ADEF.TXT"), 0);
        LoadGfxKeywords();
        InstallGraphicClassifier();
        EXPECT_EQ(m_library.Load(2, "KDEF.TXT"), BoxLoadDone);
        m_lines = test::AssembledLines(lineType, statements);
        for (stl::TextLine& line : m_lines) {
            stl::PutText(line, stl::GetColonCol(lineType), ":");
            // The statement flags of the instruction table, as a block's
            // decoded lines carry them (the status class among them).
            std::string text;
            uint32_t instrClass = 0;
            stl::DisassembleInstruction({ line.code, size_t(line.codeLength) * 2 }, text, line.stmtFlags, instrClass);
        }
        uint16_t address = 0;
        for (stl::TextLine& line : m_lines) {
            line.address = address;
            address = uint16_t(address + line.codeLength);
            for (int i = 0; i < line.codeLength; ++i)
                m_words.push_back(uint16_t(line.code[2 * i] << 8 | line.code[2 * i + 1]));
        }
        EXPECT_EQ(stl::SplitIntoNetworks(lineType, m_lines), 1);
        m_key.type = 16; // OB 1
        m_key.number = 1;
        if (s7) {
            // The operand check of an S7 network reads the block's listing
            // from its program: OB 1 there with one network, up to the BE.
            std::vector<uint8_t> code;
            for (const uint16_t word : m_words) {
                code.push_back(uint8_t(word >> 8));
                code.push_back(uint8_t(word));
            }
            const uint16_t networkLength = uint16_t(code.size() - 2 * m_lines.back().codeLength);
            m_program.put(m_key.type, m_key.number,
                stl::test::mc7Image(m_key.type, m_key.number, code, {}, {}, { networkLength }, {}, 0));
            network.SetProgramDoc(&m_program);
        }
        network.SetBoxLibrary(&m_library);
        network.SetLineList(&m_lines);
        network.SetBlock(m_key);
        network.LoadNetwork(1);
        EXPECT_EQ(network.GetStateFlags(), 0);
    }

    const std::vector<uint16_t>& words() const { return m_words; }
    const BlockKey& key() const { return m_key; }

    // The place of the first cell of an element code.
    bool find(int code, int& row, int& column) const
    {
        for (row = 0; row < network.GetRowCount(); ++row)
            for (column = 0; column < network.GetColumnCount(); ++column)
                if (const NetCell* cell = network.GetCell(row, column); cell && cell->elementCode == code)
                    return true;
        return false;
    }
    // The state of a point of the first cell of an element code.
    int state(int code, int point) const
    {
        int row = 0;
        int column = 0;
        if (!find(code, row, column))
            return -1;
        return network.StatusAt(network.GetCell(row, column), row, column, point);
    }

    GfxNetwork network;

private:
    stl::EngineContext m_context;
    stl::ScopedEngineContext m_scope;
    platform::ResourcePack m_pack;
    std::unique_ptr<platform::ScopedResourcePack> m_packScope;
    BoxLibrary m_library;
    stl::test::S7Program m_program;
    stl::LineList m_lines;
    std::vector<uint16_t> m_words;
    BlockKey m_key {};
};

constexpr int kContact = 1;
constexpr int kCoil = 10;

// Takes what the worker hands over until the condition holds, at most the
// time.
bool takeUntil(GfxStatusRun& run, GfxStatusResults& results, const std::function<bool()>& holds,
    std::chrono::milliseconds limit = 8000ms, std::vector<GfxStatusResult>* codes = nullptr)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        run.WaitForWake(50ms);
        const GfxStatusRun::Taken taken = run.Take(results);
        if (codes && taken.code != GfxStatusResult::Shown)
            codes->push_back(taken.code);
        if (holds())
            return true;
    }
    return false;
}

bool has(const std::vector<GfxStatusResult>& codes, GfxStatusResult code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

TEST(GfxStatusCollect, EveryStatementOfTheNetworkHasItsEntryAndItsCell)
{
    LadderBlock block("tarlonger.dll", false, stl::LtObStatement, { "U E 0.0", "UN E 0.1", "= A 4.0", "BE" });
    S7 record {};
    record.Sys.ZweiteCPUKennung = 0xEF04;
    record.Sys.BstKopfLaenge = 10;
    const GfxStatusRequest request = CollectStatusOperandsS5(block.network, record, 0, 0);
    // The three statements; the block end stands after the last network.
    ASSERT_EQ(request.entries.size(), 3u);
    ASSERT_EQ(request.lines.size(), 3u);
    EXPECT_EQ(request.startAddress, editor::ScaleAddressForCpu(record, request.lines[0]->address));
    EXPECT_EQ(request.lines[0]->address, 0);

    LinkStatusCells(block.network, request);
    int row = 0;
    int column = 0;
    ASSERT_TRUE(block.find(kContact, row, column));
    const NetCell& first = *block.network.GetCell(row, column);
    EXPECT_TRUE(first.IsStatusShown());
    EXPECT_EQ(first.statusIndices, 0);
    EXPECT_EQ(request.lines[size_t(first.statusIndices)], &**first.firstSource);
    ASSERT_TRUE(block.find(kCoil, row, column));
    EXPECT_EQ(block.network.GetCell(row, column)->statusIndices, 2);
    // Every line cell is shown; ClearStatusCells takes it all back.
    ClearStatusCells(block.network);
    for (int r = 0; r < block.network.GetRowCount(); ++r) {
        for (int c = 0; c < block.network.GetColumnCount(); ++c) {
            if (const NetCell* cell = block.network.GetCell(r, c)) {
                EXPECT_FALSE(cell->IsStatusShown()) << r << "," << c;
            }
        }
    }

    // A point right of and below every cell: nothing to ask.
    EXPECT_FALSE(FindStatusStartLine(block.network, 5000, 5000));
    EXPECT_TRUE(CollectStatusOperandsS5(block.network, record, 5000, 5000).entries.empty());
    EXPECT_EQ(FindStatusLineIndex(request, nullptr), kNoStatusLine);
}

TEST(GfxStatusCollect, TimersAndCountersShowTheirValueAndFlagLetters)
{
    struct Case
    {
        bool s7;
        bool counter;
        uint16_t value;
        const char* text;
        const char* flags;
    };
    const Case cases[] = {
        { false, false, 0xC810, "016.0", "L AS" }, // bits 15, 14, 11; count 16, base 0
        { false, false, 0x2405, "005.2", "    F" },
        { false, true, 0xA012, "018", "LV" }, // bits 15 and 13
        { false, true, 0x1807, "007", "   S R" },
        { true, false, 0x1032, " 5S", "     R" }, // 50 x 100 ms; bit 12
        { true, true, 0x2012, "0018", " V" },
    };
    for (const Case& c : cases) {
        StatusOperand entry {};
        entry.value = c.value;
        std::string text;
        std::string flags;
        StatusTimerTexts(c.s7, entry, c.counter, text, flags);
        EXPECT_EQ(text, c.text) << std::hex << c.value;
        EXPECT_EQ(flags, c.flags) << std::hex << c.value;
    }
}

// Under status a ladder timer shows its value and flag letters beside its
// box; without valid results it shows none.
TEST(GfxStatusCollect, ATimerBoxShowsItsResultBesideIt)
{
    LadderBlock block("tarlonger.dll", false, stl::LtObStatement,
        { "U E 0.0", "L KT 010.2", "SI T 1", "U T 1", "= A 4.0", "BE" });
    const GfxStatusRequest request = CollectStatusOperandsS5(block.network, S7 {}, 0, 0);
    LinkStatusCells(block.network, request);
    int row = 0;
    int column = 0;
    const NetCell* timer = nullptr;
    for (row = 0; row < block.network.GetRowCount() && !timer; ++row)
        for (column = 0; column < block.network.GetColumnCount() && !timer; ++column)
            if (const NetCell* cell = block.network.GetCell(row, column); cell && (cell->main.kind >> 4) == 6)
                timer = cell;
    ASSERT_NE(timer, nullptr);
    --row;
    --column;
    const size_t entry = size_t(timer->statusIndices & 0xFF);
    ASSERT_LT(entry, request.entries.size());
    GfxStatusResults results;
    results.entries = request.entries;
    results.entries[entry].value = 0xC810;
    results.invalid = false;
    results.timerTexts = [](const StatusOperand& e, bool counter, std::string& value, std::string& flags) {
        StatusTimerTexts(false, e, counter, value, flags);
    };
    block.network.SetStatusResults(&results);
    auto drawn = [&] {
        test::RecordingPainter painter(false, 320, 240);
        block.network.Draw(painter);
        if (const char* folder = std::getenv("TARLON_GRAPHIC_PICTURES")) {
            EXPECT_TRUE(painter.writePpm(std::string(folder) + "/ladder-timer-status.ppm"));
        }
        std::string calls;
        for (const std::string& call : painter.calls)
            calls += call + "\n";
        return calls;
    };
    const std::string live = drawn();
    EXPECT_NE(live.find("'016.0'"), std::string::npos) << live;
    EXPECT_NE(live.find("'L AS'"), std::string::npos) << live;
    results.invalid = true;
    EXPECT_EQ(drawn().find("'016.0'"), std::string::npos);
    block.network.SetStatusResults(nullptr);
}

TEST(GfxStatusRun, TheTimeOutLimitFollowsTheSetting)
{
    EXPECT_EQ(GfxStatusRun::LimitOf(0), 4500u);
    EXPECT_EQ(GfxStatusRun::LimitOf(2500), 3750u);
    EXPECT_EQ(GfxStatusRun::LimitOf(1), 1u);
}

// ---- the emulated PLC ----

class GfxStatusOnTheEmulatedPlc : public connection::test::EmulatedPlc
{
};

TEST_F(GfxStatusOnTheEmulatedPlc, TheContactAndTheCoilFollowTheInputAsThePlcRuns)
{
    LadderBlock block("tarlonger.dll", false, stl::LtObStatement, { "U E 0.0", "= A 4.0", "BE" });
    ASSERT_TRUE(create(connection::test::code::OB, 1, block.words()));
    ASSERT_EQ(d().S5Init(&ag, 0), 1);
    const GfxStatusRequest request = CollectStatusOperandsS5(block.network, ag, 0, 0);
    ASSERT_EQ(request.entries.size(), 2u);
    LinkStatusCells(block.network, request);
    std::atomic<int> wakes { 0 };
    GfxStatusRun run(ag, d(), GfxStatusRun::LimitOf(0), [&] { ++wakes; });
    ASSERT_TRUE(run.Start(request, block.key())) << std::hex << ag.Fehler;
    GfxStatusResults results;
    block.network.SetStatusResults(&results);
    // Before the first data: no state anywhere.
    EXPECT_EQ(block.state(kContact, StatusPointOperand), 0);

    for (const int input : { 1, 0, 1 }) {
        ASSERT_EQ(q().QuorlWrB(h, 'E', 0, input), 1);
        const int want = input ? 2 : 1;
        EXPECT_TRUE(takeUntil(run, results, [&] {
            return block.state(kContact, StatusPointOperand) == want && block.state(kCoil, StatusPointOutput) == want;
        })) << "input " << input << ": contact " << block.state(kContact, StatusPointOperand) << ", coil "
            << block.state(kCoil, StatusPointOutput) << " value " << results.entries[0].value << " status "
            << int(results.entries[0].statusS5) << " kind " << int(request.entries[0].kind) << " address "
            << request.entries[0].address << " value1 " << results.entries[1].value;
        // The wire into the contact comes from the rail.
        EXPECT_EQ(block.state(kContact, StatusPointInput), 2);
    }
    EXPECT_GT(wakes.load(), 0);

    run.Stop();
    EXPECT_TRUE(takeUntil(run, results, [&] { return run.ended(); }));
    // The job was ended in the PLC: it takes a new one.
    EXPECT_EQ(d().S5StatusBstInit(&ag, const_cast<StatusOperand*>(request.entries.data()),
                  int32_t(request.entries.size()), BlockTypeSlot(16), 1, 0),
        1);
    EXPECT_EQ(d().S5StatusExit(&ag, 0), 1);
}

// ---- the scripted PLC in S7 mode ----

class StatusPlc;
StatusPlc* g_plc = nullptr;

// The scripted PLC with block status: each read answers every entry with
// the result of logic the script sets, at once or never.
class StatusPlc : public tarlon::test::FakePlc
{
public:
    StatusPlc() : FakePlc(Family::S7) { }
    ~StatusPlc() override { g_plc = nullptr; }

    void bindStatus(DriverApi& api)
    {
        bind(api);
        g_plc = this;
        api.S5StatusBstInit = [](S7*, StatusOperand*, int32_t count, int32_t, int32_t, int32_t) {
            ++g_plc->inits;
            return count > 0 ? 1 : 0;
        };
        api.S5StatusBstRequestData = [](S7*) {
            ++g_plc->requests;
            return g_plc->refuseRequests ? 0 : 1;
        };
        api.S5StatusBstData = [](S7*, StatusOperand* items, int32_t count, uint16_t*) {
            if (g_plc->silent)
                return 0;
            ++g_plc->reads;
            for (int32_t i = 0; i < count; ++i)
                items[i].statusS7 = g_plc->signal ? 0x06 : 0x00;
            return 1;
        };
        api.S5StatusExit = [](S7*, int32_t) {
            ++g_plc->exits;
            return 1;
        };
    }

    std::atomic<bool> signal { false };
    std::atomic<bool> silent { false };
    std::atomic<bool> refuseRequests { false };
    std::atomic<int> inits { 0 };
    std::atomic<int> requests { 0 };
    std::atomic<int> reads { 0 };
    std::atomic<int> exits { 0 };
};

class GfxStatusOnTheScriptedS7Plc : public testing::Test
{
protected:
    GfxStatusOnTheScriptedS7Plc() { plc.bindStatus(api); }

    GfxStatusRequest collect() { return CollectStatusOperandsS7(block.network, 0, 0); }

    LadderBlock block { "tarlons7g.dll", true, stl::LtS7Statement, { "U E 0.0", "= A 4.0", "BE" } };
    StatusPlc plc;
    DriverApi api {};
    S7 record {};
};

TEST_F(GfxStatusOnTheScriptedS7Plc, TheContactShowsTheResultOfLogicTheCpuSends)
{
    const GfxStatusRequest request = collect();
    ASSERT_GE(request.entries.size(), 2u);
    EXPECT_TRUE(request.s7);
    LinkStatusCells(block.network, request);
    GfxStatusRun run(record, api, 3000, [] {});
    ASSERT_TRUE(run.Start(request, block.key()));
    GfxStatusResults results;
    results.s7 = true;
    block.network.SetStatusResults(&results);
    for (const bool on : { true, false, true }) {
        plc.signal = on;
        const int want = on ? 2 : 1;
        EXPECT_TRUE(takeUntil(run, results, [&] {
            return block.state(kContact, StatusPointOperand) == want && block.state(kContact, StatusPointOutput) == want;
        })) << on;
    }
    run.Stop();
    EXPECT_TRUE(takeUntil(run, results, [&] { return run.ended(); }));
    EXPECT_EQ(plc.inits.load(), 1);
    // Stopped after a read: the job is ended in the PLC.
    EXPECT_EQ(plc.exits.load(), 1);
}

// The worker reads as fast as the PLC answers, but wakes the window once
// until it has taken the results; what it takes is the newest.
TEST_F(GfxStatusOnTheScriptedS7Plc, ResultsHandOverOneWakeAtATime)
{
    std::atomic<int> wakes { 0 };
    GfxStatusRun run(record, api, 3000, [&] { ++wakes; });
    ASSERT_TRUE(run.Start(collect(), block.key()));
    while (plc.reads.load() < 20)
        std::this_thread::sleep_for(1ms);
    EXPECT_EQ(wakes.load(), 1);
    GfxStatusResults results;
    plc.signal = true;
    const int before = plc.reads.load();
    while (plc.reads.load() < before + 3)
        std::this_thread::sleep_for(1ms);
    const GfxStatusRun::Taken taken = run.Take(results);
    EXPECT_TRUE(taken.fresh);
    EXPECT_FALSE(results.invalid);
    ASSERT_FALSE(results.entries.empty());
    EXPECT_EQ(results.entries[0].statusS7, 0x06) << "the newest result";
    EXPECT_TRUE(takeUntil(run, results, [&] { return wakes.load() >= 2; }, 2000ms));
    run.Stop();
}

TEST_F(GfxStatusOnTheScriptedS7Plc, ASilentPlcMakesTheResultsInvalidAndAStopEndsTheWorker)
{
    const GfxStatusRequest request = collect();
    LinkStatusCells(block.network, request);
    GfxStatusRun run(record, api, 40, [] {});
    ASSERT_TRUE(run.Start(request, block.key()));
    GfxStatusResults results;
    results.s7 = true;
    block.network.SetStatusResults(&results);
    plc.signal = true;
    ASSERT_TRUE(takeUntil(run, results, [&] { return block.state(kContact, StatusPointOperand) == 2; }));
    plc.silent = true;
    std::vector<GfxStatusResult> codes;
    EXPECT_TRUE(takeUntil(run, results, [&] { return results.invalid; }, 8000ms, &codes));
    EXPECT_TRUE(has(codes, GfxStatusResult::NoData));
    // Cells that showed a state before have none while the PLC is silent.
    EXPECT_EQ(block.state(kContact, StatusPointOperand), 0);
    EXPECT_EQ(block.state(kCoil, StatusPointOutput), 0);
    // A stop while the reads fail ends the worker at once, the job ended.
    const auto stopped = std::chrono::steady_clock::now();
    run.Stop();
    EXPECT_TRUE(takeUntil(run, results, [&] { return run.ended(); }, 2000ms));
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 1000ms);
    EXPECT_EQ(plc.exits.load(), 1);
}

// A request that the PLC does not take: the worker says so past the limit,
// and a stop ends it without ending a job the PLC never went on with.
TEST_F(GfxStatusOnTheScriptedS7Plc, RefusedRequestsAreToldAndAStopLeavesTheJob)
{
    plc.refuseRequests = true;
    GfxStatusRun run(record, api, 40, [] {});
    ASSERT_TRUE(run.Start(collect(), block.key()));
    GfxStatusResults results;
    std::vector<GfxStatusResult> codes;
    EXPECT_TRUE(takeUntil(run, results, [&] { return has(codes, GfxStatusResult::NoRequest); }, 8000ms, &codes));
    EXPECT_TRUE(results.invalid);
    run.Stop();
    EXPECT_TRUE(takeUntil(run, results, [&] { return run.ended(); }, 2000ms));
    EXPECT_EQ(plc.exits.load(), 0);
}

TEST_F(GfxStatusOnTheScriptedS7Plc, NothingStartsWithoutEntriesOrWhenThePlcRefuses)
{
    GfxStatusRun empty(record, api, 40, [] {});
    EXPECT_FALSE(empty.Start(GfxStatusRequest {}, block.key()));
    EXPECT_TRUE(empty.ended());
    api.S5StatusBstInit = [](S7*, StatusOperand*, int32_t, int32_t, int32_t, int32_t) { return 0; };
    GfxStatusRun refused(record, api, 40, [] {});
    EXPECT_FALSE(refused.Start(collect(), block.key()));
    EXPECT_TRUE(refused.ended());
}

} // namespace
} // namespace tarlon::graphic
