// The module information command against the scripted PLC: for every
// family a stopped PLC's interrupt stack, scripted from its record layout,
// shows each level with the block its return address lies in, the distance
// into it and the data block that was open; more levels than the buffers
// hold are cut with 5598; the failures end the command with their messages.

#include "moduleinfo/ModuleInfoReader.h"
#include "support/fakeplc/FakePlc.h"

#include "ShellTestApp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>

using namespace tarlon;
using namespace tarlon::moduleinfo;
using test::FakePlc;

namespace {

struct RecordingHost : ModuleInfoHost {
    std::vector<ModuleDialog> shown;
    std::deque<bool> answers; // then OK
    bool ShowModuleDialog(const ModuleDialog& dialog) override
    {
        shown.push_back(dialog);
        if (answers.empty())
            return true;
        const bool ok = answers.front();
        answers.pop_front();
        return ok;
    }
    std::vector<int> ids() const
    {
        std::vector<int> v;
        for (const ModuleDialog& d : shown)
            v.push_back(d.id);
        return v;
    }
};

struct ConnectedApp {
    FakePlc plc;
    test::FakePlcAccess access;
    test::ShellTestApp app;
    RecordingHost host;

    ConnectedApp(uint16_t cpu, uint16_t header, FakePlc::Family family = FakePlc::Family::S5)
        : plc(family)
    {
        plc.systemData().ZweiteCPUKennung = cpu;
        plc.systemData().BstKopfLaenge = header;
        for (uint16_t& length : plc.systemData().LaengeDerBstListe)
            length = 512;
        plc.systemData().LaengeDerBstListe[5] = 0; // no FX list: read by nobody
        plc.bind(access.api);
        access.bound = true;
        app.setPlcAccess(&access);
        app.AG.Code = kCallerCode;
        EXPECT_EQ(access.api.S5Init(&app.AG, 0), 1);
        plc.systemWords()[5] = 0x8001;
    }
    void run() { OnModuleInfo(app, host); }
    std::string text(size_t dialog, int control) const
    {
        if (dialog >= host.shown.size())
            return "(not shown)";
        const TextField* t = host.shown[dialog].text(control);
        return t ? t->text : "(no field)";
    }
};

std::vector<uint16_t> blockList(size_t number, uint16_t start)
{
    std::vector<uint16_t> list(number + 1, 0);
    list[number] = start;
    return list;
}

struct FamilyRow {
    const char* name;
    uint16_t cpu;
    uint16_t header;
    int statusDialog;
    int levelDialog;
    int levelWords;
    size_t dbOffset;
    size_t returnOffset;
    bool wide;
    bool leadWord; // the stream begins with a word apart from the levels
    int levelControl, typeControl, numberControl, distanceControl, dbControl;
};

const FamilyRow kFamilies[] = {
    { "Ex27", 0x0102, 10, 174, 177, 27, 46, 44, false, true, 2298, 2305, 2306, 2291, 2263 },
    { "Ex27N9", 0x0109, 10, 168, 169, 27, 46, 44, false, true, 2298, 2305, 2306, 2291, 2263 },
    // The first word of the stream is word +0 of level 0.
    { "D10A", 0xD10A, 5, 30726, 30727, 36, 66, 16, true, false, 3040, 3045, 3046, 3047, 3050 },
    { "Ex36", 0x0108, 10, 175, 176, 36, 66, 16, true, false, 2238, 2246, 2247, 2229, 2209 },
    { "Ex10", 0x00FF, 10, 172, 173, 10, 8, 12, false, true, 2004, 2006, 2007, 1995, 1989 },
};

// The word stream of `levels` levels: level i returns into PB 3 at distance
// 4 + i with DB 12 open.
std::vector<uint16_t> stackOf(const FamilyRow& f, int levels, uint16_t pbStart, uint16_t dbStart)
{
    std::vector<uint16_t> words;
    if (f.leadWord)
        words.push_back(0x0777);
    for (int i = 0; i < levels; ++i) {
        std::vector<uint16_t> level(size_t(f.levelWords), 0);
        level[0] = uint16_t(0x8000 >> i);
        level[f.dbOffset / 2] = dbStart;
        const uint32_t address = (f.wide ? uint32_t(pbStart) * 16 : pbStart) + 4 + uint32_t(i);
        level[f.returnOffset / 2] = uint16_t(address);
        if (f.wide)
            level[f.returnOffset / 2 + 1] = uint16_t(address >> 16);
        words.insert(words.end(), level.begin(), level.end());
    }
    return words;
}

} // namespace

TEST(ModuleInfo, EveryFamilyShowsEachLevelWithItsBlocks)
{
    for (const FamilyRow& f : kFamilies) {
        SCOPED_TRACE(f.name);
        ConnectedApp c(f.cpu, f.header);
        c.plc.setRunning(false);
        c.plc.setInterruptStack(stackOf(f, 5, 0x1200, 0x4000));
        c.plc.setDirectory(2, blockList(3, 0x1200));
        c.plc.setDirectory(0, blockList(12, 0x4000));
        c.plc.setDirectory(4, blockList(1, 0x1100)); // further away
        c.run();
        const std::vector<int> want { f.statusDialog, f.levelDialog, f.levelDialog, f.levelDialog, f.levelDialog,
            f.levelDialog };
        ASSERT_EQ(c.host.ids(), want);
        for (int i = 0; i < 5; ++i) {
            const size_t d = size_t(i) + 1;
            EXPECT_EQ(c.text(d, f.levelControl), std::to_string(i + 1));
            EXPECT_EQ(c.text(d, f.typeControl), "PB");
            EXPECT_EQ(c.text(d, f.numberControl), "3");
            char distance[8];
            std::snprintf(distance, sizeof distance, f.wide ? "%5.5X" : "%4.4X", 4 + i);
            EXPECT_EQ(c.text(d, f.distanceControl), distance);
            EXPECT_EQ(c.text(d, f.dbControl), "12");
        }
        EXPECT_EQ(c.host.shown[1].check(c.host.shown[1].checks[0].control)->value != 0, true);
        EXPECT_TRUE(c.app.boxes.empty()) << c.app.shownIds()[0];
        EXPECT_EQ(c.app.IsBusy(), 0);
        EXPECT_EQ(c.access.closes, 1);
        // The FX list has no length: it is never asked for.
        for (const auto& call : c.plc.calls())
            EXPECT_FALSE(call.entry == "S5RdDir" && call.type == 5);
    }
}

// More levels than the 13 of the buffers: message 5598 with the count,
// then the 13 held, the driver told the buffer's capacity.
TEST(ModuleInfo, MoreThanThirteenLevelsAreCut)
{
    for (const FamilyRow& f : kFamilies) {
        SCOPED_TRACE(f.name);
        ConnectedApp c(f.cpu, f.header);
        c.plc.setInterruptStack(stackOf(f, 15, 0x1200, 0x4000));
        c.run();
        ASSERT_EQ(c.app.shownIds(), std::vector<uint32_t> { info_message::kTooManyLevels });
        EXPECT_EQ(c.app.boxes[0].number, 15);
        ASSERT_EQ(c.host.shown.size(), 14u);
        EXPECT_EQ(c.text(13, f.levelControl), "13");
    }
}

// Cancel in a level dialog ends the walk; in the status words, before the
// stack is read. The connection is closed either way.
TEST(ModuleInfo, CancelEndsTheWalk)
{
    const FamilyRow& f = kFamilies[0];
    ConnectedApp c(f.cpu, f.header);
    c.plc.setInterruptStack(stackOf(f, 5, 0x1200, 0x4000));
    c.host.answers = { true, true, false };
    c.run();
    EXPECT_EQ(c.host.ids(), (std::vector<int> { 174, 177, 177 }));
    EXPECT_EQ(c.access.closes, 1);

    ConnectedApp early(f.cpu, f.header);
    early.host.answers = { false };
    early.run();
    EXPECT_EQ(early.host.ids(), std::vector<int> { 174 });
    EXPECT_EQ(early.plc.callCount("S5UstackEx"), 0);
    EXPECT_EQ(early.access.closes, 1);
}

// The messages of a failed stack job by status word, of a family without
// levels, of a block list that cannot be read.
TEST(ModuleInfo, FailuresEndWithTheirMessages)
{
    struct Row {
        const char* name;
        int family;
        const char* entry;
        uint16_t status;
        uint32_t message;
        std::vector<int> dialogs;
    } rows[] = {
        { "refused", 0, "S5UstackEx", 0x4003, info_message::kStackRefused, { 174 } },
        { "area missing", 0, "S5UstackEx", 0x0210, info_message::kAreaMissing, { 174 } },
        { "other", 0, "S5UstackEx", 0x0001, info_message::kDriverError, { 174 } },
        { "status words", 0, "S5RdBSW", 0x0001, info_message::kDriverError, {} },
        { "block list", 0, "S5RdDir", 0x0001, info_message::kListFailed, { 174 } },
        { "no levels Ex36", 3, "", 0, info_message::kNoLevels, { 175 } },
        { "no levels Ex10", 4, "", 0, info_message::kNoLevels, { 172 } },
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const FamilyRow& f = kFamilies[r.family];
        ConnectedApp c(f.cpu, f.header);
        c.plc.setInterruptStack(*r.entry ? stackOf(f, 2, 0x1200, 0x4000) : std::vector<uint16_t> { 0x0777 });
        if (*r.entry)
            c.plc.failNext(r.entry, r.status);
        c.run();
        EXPECT_EQ(c.app.shownIds(), std::vector<uint32_t> { r.message });
        EXPECT_EQ(c.host.ids(), r.dialogs);
        EXPECT_EQ(c.access.closes, 1);
        EXPECT_EQ(c.app.IsBusy(), 0);
    }
}

// The plain family: the driver's record, its BS words first, then every
// level whatever button ended the one before; a refused job still shows
// the BS words.
TEST(ModuleInfo, PlainFamilyShowsTheDriversRecord)
{
    std::vector<uint8_t> record(320, 0);
    const auto put = [&](size_t at, uint16_t w) { std::memcpy(record.data() + at, &w, 2); };
    put(0, 0x4000); // BS 5 bit 14: box 2348
    put(24, 0x1234); // level 0 at the offsets of the record
    put(36, 2);
    put(38, 0x0034);
    record[34] = 3;
    put(40 + 36, 4);
    ConnectedApp c(0xEF04, 10);
    c.plc.setUstackRecord(record, 2);
    c.host.answers = { true, false, true };
    c.run();
    ASSERT_EQ(c.host.ids(), (std::vector<int> { 166, 167, 167 }));
    EXPECT_EQ(c.host.shown[0].check(2348)->value != 0, true);
    EXPECT_EQ(c.text(1, 2325), "PB");
    EXPECT_EQ(c.text(1, 2332), "0003");
    EXPECT_EQ(c.text(1, 2354), "0034");
    EXPECT_EQ(c.text(2, 2325), "OB");
    EXPECT_EQ(c.access.closes, 1) << "closed before the dialogs";

    ConnectedApp refused(0xEF04, 10);
    refused.plc.failNext("S5Ustack", 0x4003);
    refused.run();
    EXPECT_EQ(refused.host.ids(), std::vector<int> { 166 });
    EXPECT_EQ(refused.app.shownIds(), std::vector<uint32_t> { info_message::kStackRefused });
}

// The CPU 945 form: its own search (DX over DB, no distance limit) and a
// refused job that still shows page 1.
TEST(ModuleInfo, Cpu945FormFindsItsBlocks)
{
    std::vector<uint8_t> record(80, 0);
    const auto put = [&](size_t at, uint16_t w) { std::memcpy(record.data() + at, &w, 2); };
    put(24, 0x2345);
    put(26, 0x0001);
    put(74, 0x0400);
    put(76, 0x00AB);
    ConnectedApp c(0x0105, 10);
    c.plc.setUstack945(record);
    c.plc.setDirectory(0, blockList(9, 0x0400));
    c.plc.setDirectory(6, blockList(2, 0x0400));
    c.plc.setDirectory(2, blockList(2, 0x1230));
    c.run();
    ASSERT_EQ(c.host.ids(), (std::vector<int> { 170, 171 }));
    EXPECT_EQ(c.text(1, 15231), "2");
    EXPECT_EQ(c.text(1, 15254), "PB");
    EXPECT_EQ(c.text(1, 15255), "2");
    EXPECT_EQ(c.text(1, 15243), "00045");
    EXPECT_EQ(c.text(1, 15230), "04000");
    EXPECT_EQ(c.text(1, 15226), "E00AB");

    ConnectedApp refused(0x0105, 10);
    refused.plc.failNext("S5Ustack945", 0x4001);
    refused.run();
    EXPECT_EQ(refused.host.ids(), std::vector<int> { 170 });
    EXPECT_EQ(refused.app.shownIds(), std::vector<uint32_t> { info_message::kStackRefused });
}

// S7: the CPU's state list decides (byte 16 = 0: no stack), then the stack
// answer shows in dialog 214.
TEST(ModuleInfo, S7CpuShowsItsStackAnswer)
{
    for (uint8_t state : { uint8_t(1), uint8_t(0) }) {
        ConnectedApp c(0, 10, FakePlc::Family::S7);
        c.app.setModeWord(4);
        std::vector<uint8_t> list(32, 0);
        list[16] = state;
        c.plc.setSystemStatusList(0x0424, 0, list);
        c.plc.setSystemStatusList(0x0124, 0, std::vector<uint8_t>(32, 0));
        std::vector<uint8_t> record(88, 0);
        record[19] = 0x0A;
        record[23] = 5;
        c.plc.setUstackRecord(record, 1);
        c.run();
        if (state) {
            ASSERT_EQ(c.host.ids(), std::vector<int> { 214 });
            EXPECT_NE(c.text(0, 2317), "");
        } else {
            EXPECT_TRUE(c.host.shown.empty());
            EXPECT_EQ(c.app.shownIds(), std::vector<uint32_t> { info_message::kNoStack });
        }
        EXPECT_EQ(c.access.closes, 1);
    }
}

TEST(ModuleInfo, ABusyConnectionIsLeftAlone)
{
    ConnectedApp c(0x0102, 10);
    ASSERT_EQ(c.app.TryEnterBusy(), 0);
    c.run();
    EXPECT_TRUE(c.host.shown.empty());
    EXPECT_TRUE(c.plc.calls().size() <= 1);
    EXPECT_NE(c.app.IsBusy(), 0) << "still the other job's";
}
