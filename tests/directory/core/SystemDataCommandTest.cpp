// SDB 0 edited in its dialog, or handed to the hardware configuration.

#include "directory/core/SystemDataCommand.h"

#include "blocks/BlockNames.h"
#include "directory/core/DirectoryCommands.h"
#include "directory/core/ParameterBlocks.h"
#include "program/ProgramDoc.h"
#include "program/ProgramTransfers.h"
#include "platform/ResourcePack.h"
#include "support/TestEnvironment.h"
#include "support/fakeplc/FakeAppContext.h"

#include "ProgramFixture.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace tarlon;
using namespace tarlon::directory;
using namespace tarlon::test;

namespace {

struct Host : SystemDataHost
{
    Answer answer = Answer::Ok;
    Sdb0Numbers typed { 5, 63 };
    std::string tool;
    std::vector<std::string> restarts;
    std::optional<Sdb0Numbers> shown;
    Answer editSdb0(Sdb0Numbers& numbers, ProgramDoc&) override
    {
        shown = numbers;
        numbers = typed;
        return answer;
    }
    std::string hardwareConfigurationProgram() override { return tool; }
    void restartIntoHardwareConfiguration(const std::string& path) override { restarts.push_back(path); }
};

// An SDB 0 in the short form (0x7070): a record of kind 1 at byte 36, then
// the bus record of kind 3 (highest address 31, CPU address 2).
std::vector<uint8_t> sdb0Image()
{
    std::vector<uint8_t> image(36, 0);
    image[0] = 0x70;
    image[1] = 0x70;
    const std::vector<uint8_t> other { 4, 1, 0xAA, 0xBB };
    image.insert(image.end(), other.begin(), other.end());
    std::vector<uint8_t> bus(30, 0);
    bus[0] = 30;
    bus[1] = 3;
    bus[8] = 31;
    bus[9] = 2;
    bus[27] = 39;
    image.insert(image.end(), bus.begin(), bus.end());
    image.push_back(0); // the end of the records
    return image;
}

// A block of exactly these bytes (an MC7 image keeps its own header).
void putRaw(ProgramFile& program, BlockKey key, const std::vector<uint8_t>& image)
{
    SetFormattedKeyName(key);
    key.length = uint16_t(image.size());
    Block* block = program.GetOrCreateBlock(key);
    ASSERT_TRUE(block);
    block->SetData(image, key);
}

struct Sdb0Fixture : testing::Test
{
    GermanPack pack;
    FakeAppContext app;
    ProgramDoc doc;
    Host host;
    TempDir dir;
    void SetUp() override
    {
        app.s7Mode = true;
        doc.program().s7Mode = true;
        doc.SetPathName((dir / "ANLAGE.S7D").string());
    }
};

} // namespace

TEST(Sdb0Records, TheBusRecordIsFoundOnlyWholeInsideTheImage)
{
    const std::vector<uint8_t> image = sdb0Image();
    EXPECT_EQ(FindSdb0Record(image), std::optional<size_t>(40));
    ASSERT_TRUE(ReadSdb0Numbers(image));
    EXPECT_EQ(*ReadSdb0Numbers(image), (Sdb0Numbers { 2, 31 }));
    // The long form starts its records at byte 78.
    std::vector<uint8_t> longForm(78, 0);
    longForm.insert(longForm.end(), image.begin() + 36, image.end());
    EXPECT_EQ(FindSdb0Record(longForm), std::optional<size_t>(82));

    struct Case
    {
        const char* name;
        std::vector<uint8_t> image;
    };
    std::vector<uint8_t> cut = image;
    cut.resize(40 + 20); // the bus record reaches beyond the block
    std::vector<uint8_t> shortRecord = image;
    shortRecord[40] = 20; // kind 3, but too short for byte 27
    std::vector<uint8_t> endsFirst = image;
    endsFirst[36] = 0; // the list ends before it
    std::vector<uint8_t> lyingLength = image;
    lyingLength[36] = 250; // the first record claims more than there is
    const Case cases[] = {
        { "empty", {} },
        { "header only", std::vector<uint8_t>(image.begin(), image.begin() + 36) },
        { "cut", cut },
        { "short record", shortRecord },
        { "ends first", endsFirst },
        { "lying length", lyingLength },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(FindSdb0Record(c.image));
        EXPECT_EQ(ReadSdb0Numbers(c.image).message(), (Sdb0Refusal { msg::kNoDb254, 0 }));
        std::vector<uint8_t> unchanged = c.image;
        EXPECT_FALSE(WriteSdb0Numbers(unchanged, { 3, 15 }));
        EXPECT_EQ(unchanged, c.image);
    }

    std::vector<uint8_t> written = image;
    ASSERT_TRUE(WriteSdb0Numbers(written, { 7, 126 }));
    EXPECT_EQ(written[48], 126);
    EXPECT_EQ(written[49], 7);
    EXPECT_EQ(written[67], 134); // highest + 8
    EXPECT_FALSE(WriteSdb0Numbers(written, { 0, 15 })); // the CPU address starts at 1
    EXPECT_FALSE(WriteSdb0Numbers(written, { 127, 15 }));
    EXPECT_FALSE(WriteSdb0Numbers(written, { 2, 248 })); // byte 27 would overflow
}

TEST_F(Sdb0Fixture, TheDialogEditsTheNumbersAndOkReplacesTheBlock)
{
    BlockKey key = keyOf(247, 0);
    putRaw(doc.program().GetProgramFile(), key, sdb0Image());
    doc.program().RebuildKeyLists();
    const std::vector<uint8_t> before = imageOf(doc.program().GetProgramFile(), key);

    host.answer = SystemDataHost::Answer::Cancel;
    EXPECT_FALSE(RunSdb0Command(doc, host));
    EXPECT_EQ(host.shown, (Sdb0Numbers { 2, 31 }));
    EXPECT_EQ(imageOf(doc.program().GetProgramFile(), key), before);
    EXPECT_FALSE(doc.IsModified());

    host.answer = SystemDataHost::Answer::Ok;
    EXPECT_TRUE(RunSdb0Command(doc, host));
    std::vector<uint8_t> expected = before;
    expected[48] = 63;
    expected[49] = 5;
    expected[67] = 71;
    EXPECT_EQ(imageOf(doc.program().GetProgramFile(), key), expected);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.program().IsContentChanged());

    // The dialog's own hand-over goes the command's way.
    host.answer = SystemDataHost::Answer::HardwareConfiguration;
    host.tool = (dir / "hwkonfig").string();
    std::ofstream(host.tool) << "#";
    EXPECT_TRUE(RunSdb0Command(doc, host));
    EXPECT_EQ(host.restarts.size(), 1u);
}

TEST_F(Sdb0Fixture, AnSdb0WithoutAWholeBusRecordIsRefused)
{
    // The block ends inside the bus record: message 5692, no dialog.
    BlockKey key = keyOf(247, 0);
    std::vector<uint8_t> image = sdb0Image();
    image.resize(60);
    putRaw(doc.program().GetProgramFile(), key, image);
    doc.program().RebuildKeyLists();
    EXPECT_FALSE(RunSdb0Command(doc, host));
    EXPECT_FALSE(host.shown);
    EXPECT_EQ(app.asked(msg::kNoDb254), 1);
    EXPECT_FALSE(doc.IsModified());
}

// A foreign SDB 0 gave the CPU address 237: the dialog showed it and its
// OK could not save it, so the edit went nowhere. Numbers outside the
// dialog's ranges are refused when read, with a message naming the number,
// and the block stays as it was.
TEST_F(Sdb0Fixture, NumbersOutsideTheirRangesAreRefusedWhenReadAndTheBlockStays)
{
    struct Case
    {
        const char* name;
        size_t at; // in sdb0Image()
        uint8_t value;
        int32_t message;
    };
    const Case cases[] = {
        { "CPU address 237", 49, 237, msg::kSdb0CpuAddressOutOfRange },
        { "CPU address 0", 49, 0, msg::kSdb0CpuAddressOutOfRange },
        { "highest address 248", 48, 248, msg::kSdb0HighestAddressOutOfRange },
    };
    BlockKey key = keyOf(247, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> image = sdb0Image();
        image[c.at] = c.value;
        const auto read = ReadSdb0Numbers(image);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.message(), (Sdb0Refusal { c.message, c.value }));
        EXPECT_EQ(read.where().offset, std::optional<uint64_t>(c.at));

        putRaw(doc.program().GetProgramFile(), key, image);
        doc.program().RebuildKeyLists();
        host.shown.reset();
        app.messages.clear();
        EXPECT_FALSE(RunSdb0Command(doc, host));
        EXPECT_FALSE(host.shown) << "no dialog";
        ASSERT_EQ(app.messages.size(), 1u);
        EXPECT_EQ(app.messages[0].id, uint32_t(c.message));
        EXPECT_EQ(app.messages[0].number, c.value);
        EXPECT_EQ(imageOf(doc.program().GetProgramFile(), key), image);
        EXPECT_FALSE(doc.IsModified());
    }
    // The messages name the number and the range, in each language.
    for (const char* library : { "tarlonger.dll", "tarloneng.dll", "tarlonfra.dll" }) {
        platform::ResourcePack other;
        ASSERT_EQ(other.load(library), platform::ResourcePack::Status::Loaded) << other.error();
        const platform::ScopedResourcePack current(&other);
        const std::string cpu = app.FormatString(uint32_t(msg::kSdb0CpuAddressOutOfRange), { 237 });
        const std::string highest = app.FormatString(uint32_t(msg::kSdb0HighestAddressOutOfRange), { 250 });
        EXPECT_TRUE(cpu.find("237") != std::string::npos && cpu.find("126") != std::string::npos) << cpu;
        EXPECT_TRUE(highest.find("250") != std::string::npos && highest.find("247") != std::string::npos) << highest;
    }
}

TEST_F(Sdb0Fixture, AMissingBlockGoesToTheHardwareConfiguration)
{
    host.tool = (dir / "fehlt").string();
    EXPECT_FALSE(RunSdb0Command(doc, host));
    EXPECT_EQ(app.asked(msg::kNoHardwareConfiguration), 1);
    EXPECT_TRUE(host.restarts.empty());

    host.tool = (dir / "hwkonfig").string();
    std::ofstream(host.tool) << "#";
    EXPECT_TRUE(RunSdb0Command(doc, host));
    EXPECT_EQ(host.restarts, (std::vector<std::string> { doc.GetPathName() }));

    bool locked = true;
    programEnvironment().accessLocked = [&](int) { return locked; };
    EXPECT_FALSE(RunSdb0Command(doc, host));
    programEnvironment().accessLocked = nullptr;
    EXPECT_EQ(host.restarts.size(), 1u);
}
