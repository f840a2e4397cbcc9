// The memory windows without a display: the options and their settings,
// the page read from the scripted PLC (line by line where it refuses parts
// of the range), scrolling, the forms of a word, and the lines of the
// memory information.

#include "moduleinfo/MemoryCommands.h"
#include "moduleinfo/MemoryInfo.h"
#include "platform/ResourceStrings.h"
#include "settings/ProfileSettings.h"
#include "support/fakeplc/FakePlc.h"

#include "ShellTestApp.h"

#include <gtest/gtest.h>

using namespace tarlon;
using namespace tarlon::moduleinfo;
using test::FakePlc;

TEST(MemoryOptions, StartAddressAndWordsPerLine)
{
    struct Row
    {
        const char* text;
        int32_t want;
    } rows[] = {
        { "EA00h", 0xEA00 },
        { "EA00H", 0xEA00 },
        { "EA00", 0xEA00 },
        { "1234d", 1234 },
        { "1234D", 1234 },
        { "ABCD", 0 }, // ends in D: decimal, and no decimal number
        { "ABCDh", 0xABCD },
        { "hello", 0 },
        { "", 0 },
    };
    for (const Row& r : rows)
        EXPECT_EQ(ParseStartAddress(r.text), r.want) << r.text;
    EXPECT_EQ(WordsPerLine(kBinary, kNone), 4);
    EXPECT_EQ(WordsPerLine(kHex, kCharacters), 8);
    EXPECT_EQ(WordsPerLine(kNone, kNone), 0);
    EXPECT_EQ(WordsPerLine(kHex, kHex), 0);
    EXPECT_EQ(WordsPerLine(9, -1), 0) << "out of range counts as none";

    MemoryOptions o;
    o.left = kHex;
    o.right = kNone;
    o.choose(false, kHex);
    EXPECT_EQ(o.right, kHex);
    EXPECT_EQ(o.left, kNone) << "the same form for the right column takes it from the left";
}

// Values only an edited settings file can hold are taken as the defaults.
TEST(MemoryOptions, SettingsOutsideTheirRangeAreTheDefaults)
{
    const shell::ProfileSettings saved = shell::theSettings;
    shell::theSettings.memAddress = 7;
    shell::theSettings.memLeft = -1;
    shell::theSettings.memRight = 3;
    shell::theSettings.memRepresentation = 9;
    shell::theSettings.memStartAddress = "0123456789ABCDEF";
    const MemoryOptions o = MemoryOptions::fromSettings();
    EXPECT_EQ(o.address, 1);
    EXPECT_EQ(o.left, kHex);
    EXPECT_EQ(o.right, kCharacters);
    EXPECT_EQ(o.grouping, 3);
    EXPECT_EQ(o.start, "0123456789");
    shell::theSettings = saved;
}

namespace {

struct MemoryPlc
{
    FakePlc plc;
    DriverApi api {};
    S7 ag {};
    MemoryPlc()
    {
        // A byte-addressed CPU: addresses are bytes, the unit is 2.
        plc.systemData().BstKopfLaenge = 10;
        plc.systemData().ZweiteCPUKennung = 0x0002;
        plc.bind(api);
        ag.Code = kCallerCode;
        EXPECT_EQ(api.S5Init(&ag, 0), 1);
        for (size_t i = 0; i < 0x20000; ++i)
            plc.memory()[i] = uint8_t(i);
    }
};

} // namespace

TEST(MemoryPage, FormsOfAWordAndTheirPlaceholders)
{
    MemoryPlc m;
    m.plc.memory()[0x100] = 0x41; // 'A'
    m.plc.memory()[0x101] = 0x07;
    struct Row
    {
        int32_t left;
        int32_t right;
        int32_t grouping;
        const char* first; // the data line's start
    } rows[] = {
        { kHex, kNone, 3, "4107\t" },
        { kHex, kNone, 2, "41\t07\t" },
        { kHex, kNone, 0, "4\t1\t0\t7\t" },
        { kDecimal, kNone, 3, "16647\t" },
        { kDecimal, kNone, 2, "065\t007\t" },
        { kBinary, kNone, 1, "0100\t0001\t0000\t0111\t" },
        { kCharacters, kNone, 3, "A#\t" },
        { kHex, kNone, 4, "41070203" }, // the word and the next, a tab after odd ones
        { kNone, kHex, 3, "|\t4107\t" },
    };
    for (const Row& r : rows) {
        MemoryOptions o;
        o.left = r.left;
        o.right = r.right;
        o.grouping = r.grouping;
        o.start = "100h";
        MemoryPage page(o, m.ag);
        ASSERT_TRUE(page.ReadPage(m.api, m.ag));
        const std::string data = page.FormatPage()[0].data;
        EXPECT_EQ(data.substr(0, std::string(r.first).size()), r.first) << r.left << " " << r.grouping;
    }
    // An unread page shows the placeholders.
    MemoryOptions o;
    o.start = "100h";
    MemoryPage page(o, m.ag);
    EXPECT_EQ(page.FormatPage()[0].data.substr(0, 5), "XXXX\t");
    EXPECT_EQ(page.FormatPage()[1].address, "0110") << "byte steps: two bytes a word";
}

// Both columns none: a page of addresses only, nothing read.
TEST(MemoryPage, NoDataColumnsReadsNothing)
{
    MemoryPlc m;
    MemoryOptions o;
    o.left = kNone;
    o.right = kNone;
    MemoryPage page(o, m.ag);
    EXPECT_EQ(page.pageBytes(), 0);
    m.plc.clearCalls();
    EXPECT_TRUE(page.ReadPage(m.api, m.ag));
    EXPECT_TRUE(page.OnScroll(MemoryPage::Scroll::LineDown, 0, m.api, m.ag));
    EXPECT_EQ(m.plc.callCount("S5RdAdr"), 0);
    EXPECT_EQ(page.FormatPage()[0].data, "");
}

// A page the PLC refuses with 0x40 is read line by line; the lines it
// refuses show placeholders. Any other failure is for the caller to report.
TEST(MemoryPage, RefusedRangeReadLineByLine)
{
    MemoryPlc m;
    MemoryOptions o;
    o.start = "100h";
    MemoryPage page(o, m.ag);
    m.plc.failNext("S5RdAdr", 0x0040, 0, 2); // the page and its first line
    ASSERT_TRUE(page.ReadPage(m.api, m.ag));
    EXPECT_FALSE(page.lineValid(0));
    EXPECT_TRUE(page.lineValid(1));
    EXPECT_EQ(page.FormatPage()[0].data.substr(0, 5), "XXXX\t");
    m.plc.failNext("S5RdAdr", 0x0001);
    EXPECT_FALSE(page.ReadPage(m.api, m.ag));
}

TEST(MemoryPage, ScrollingThroughTheAddressSpace)
{
    MemoryPlc m;
    MemoryOptions o; // 8 words a line, 256 bytes a page
    o.right = kCharacters;
    o.start = "1000h";
    MemoryPage page(o, m.ag);
    using S = MemoryPage::Scroll;
    struct Row
    {
        S code;
        int thumb;
        int32_t from;
        int32_t want;
    } rows[] = {
        { S::LineDown, 0, 0x1000, 0x1010 },
        { S::LineUp, 0, 0x1000, 0x0FF0 },
        { S::LineUp, 0, 512, 0 },
        { S::PageDown, 0, 0x1000, 0x1100 },
        { S::PageUp, 0, 0x1000, 0x0F00 },
        { S::PageUp, 0, 300, 0 },
        { S::Thumb, 0x10, 0, 0x100 },
        { S::Thumb, 4095, 0, 0x10000 - 256 },
        { S::Top, 0, 0x1000, 0 },
        { S::Bottom, 0, 0, 0x10000 - 256 },
        { S::LineDown, 0, 0xFE00, 0x10000 - 256 },
    };
    for (const Row& r : rows) {
        page.setAddress(r.from);
        ASSERT_TRUE(page.ReadPage(m.api, m.ag));
        page.OnScroll(r.code, r.thumb, m.api, m.ag);
        EXPECT_EQ(page.address(), r.want) << int(r.code) << " from " << r.from;
    }
    // A line down reads only the new last line, and the others move up.
    page.setAddress(0x1000);
    ASSERT_TRUE(page.ReadPage(m.api, m.ag));
    const std::string second = page.FormatPage()[1].data;
    m.plc.clearCalls();
    page.OnScroll(S::LineDown, 0, m.api, m.ag);
    EXPECT_EQ(m.plc.callCount("S5RdAdr"), 1);
    EXPECT_EQ(page.FormatPage()[0].data, second);
}

TEST(MemoryInfo, RangeLinesAndTheirEdges)
{
    test::ShellTestApp app; // the German pack
    S7 r {};
    r.Sys.BstKopfLaenge = 10;
    r.Sys.ZweiteCPUKennung = 0x0002;
    r.Sys.AdrProgEnd = 0x8000;
    // first above second: the start becomes 1.
    EXPECT_EQ(RangeOf(r.Sys, 0x9000, 0x4000).start, 1u);
    const std::vector<std::string> nothing = RangeLines({ 0x4000, 0x4000, 0x8000 }, r);
    ASSERT_EQ(nothing.size(), 4u);
    EXPECT_EQ(nothing[1], platform::LoadResString(10126));
    EXPECT_EQ(nothing[2], "");
    EXPECT_NE(nothing[3].find("8192"), std::string::npos) << "0x4001 bytes in words: " << nothing[3];
    const std::vector<std::string> full = RangeLines({ 0x4000, 0x8001, 0x8000 }, r);
    EXPECT_EQ(full[3], platform::LoadResString(10128));
    // A header length below 5 would divide by zero: it counts as 10.
    r.Sys.BstKopfLaenge = 2;
    EXPECT_NE(RangeLines({ 0x4000, 0x4000, 0x8000 }, r)[3].find("8192"), std::string::npos);
}

namespace {

struct RecordingMemoryHost : MemoryHost
{
    std::vector<std::string> info;
    bool optionsOk = true;
    int options = 0;
    std::vector<std::string> firstLines;
    void ShowMemoryInfo(const std::vector<std::string>& lines) override { info = lines; }
    bool AskMemoryOptions(MemoryOptions& o) override
    {
        ++options;
        o.right = kCharacters;
        return optionsOk;
    }
    void ShowMemoryDisplay(PlcMemoryView& view) override
    {
        view.Open();
        firstLines.push_back(view.page().FormatPage()[0].address);
        view.Scroll(MemoryPage::Scroll::PageDown);
        firstLines.push_back(view.page().FormatPage()[0].address);
    }
};

} // namespace

// The commands: the busy flag and the connection for the whole command,
// the options kept even when cancelled, the six-slot module list.
TEST(MemoryCommands, AreasAndContentsAgainstTheScriptedPlc)
{
    FakePlc plc;
    plc.systemData().BstKopfLaenge = 10;
    plc.systemData().ZweiteCPUKennung = 0x0108; // six module slots
    test::FakePlcAccess access;
    test::ShellTestApp app;
    plc.bind(access.api);
    access.bound = true;
    app.setPlcAccess(&access);
    app.AG.Code = kCallerCode;
    ASSERT_EQ(access.api.S5Init(&app.AG, 0), 1);
    app.AG.AGIstInitialisiert = 0;
    plc.setMemoryUse({ { 0x0108, 0x1000 }, { 0, 0 }, { 0x0204, 0x2000 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, { 1, 2 },
        { 0, 5 } });
    RecordingMemoryHost host;
    OnMemoryAreas(app, host);
    ASSERT_EQ(host.info.size(), 10u); // heading, own memory, six slots, two totals
    EXPECT_NE(host.info[2].find("10000"), std::string::npos) << host.info[2];
    EXPECT_NE(host.info[2].find("64 K"), std::string::npos) << host.info[2];
    EXPECT_EQ(host.info[8].find("65538") != std::string::npos, true) << host.info[8];
    EXPECT_EQ(access.opens, 1);
    EXPECT_EQ(access.closes, 1);
    EXPECT_EQ(app.IsBusy(), 0);

    host.optionsOk = false;
    OnMemoryContents(app, host);
    EXPECT_TRUE(host.firstLines.empty());
    EXPECT_EQ(shell::theSettings.memRight, kCharacters) << "kept as the dialog set it";
    host.optionsOk = true;
    shell::theSettings.memStartAddress = "1000h";
    shell::theSettings.memLeft = kHex;
    shell::theSettings.memAddress = 1;
    OnMemoryContents(app, host);
    EXPECT_EQ(host.firstLines, (std::vector<std::string> { "01000", "01100" }));
    EXPECT_EQ(app.IsBusy(), 0);
    EXPECT_EQ(access.closes, 2);
}
