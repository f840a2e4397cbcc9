// SDB 0 edited in its dialog, or handed to the hardware configuration.

#include "directory/core/SystemDataCommand.h"

#include "blocks/BlockNames.h"
#include "directory/core/DirectoryCommands.h"
#include "directory/core/ProgramDoc.h"
#include "directory/core/ProgramTransfers.h"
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
    bool ok = true;
    std::string tool;
    std::vector<std::string> restarts;
    std::vector<uint8_t> shown;
    bool editSdb0(std::vector<uint8_t>& bytes, ProgramDoc&) override
    {
        shown = bytes;
        bytes[12] = 0xAB;
        bytes.push_back(0xFF); // the dialog cannot make the block longer
        return ok;
    }
    std::string hardwareConfigurationProgram() override { return tool; }
    void restartIntoHardwareConfiguration(const std::string& path) override { restarts.push_back(path); }
};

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

TEST_F(Sdb0Fixture, TheDialogEditsACopyAndOkReplacesTheBlock)
{
    BlockKey key = keyOf(247, 0);
    SetFormattedKeyName(key);
    putBlock(doc.program().GetProgramFile(), key, 20);
    doc.program().RebuildKeyLists();
    const std::vector<uint8_t> before = imageOf(doc.program().GetProgramFile(), key);

    host.ok = false;
    EXPECT_FALSE(RunSdb0Command(doc, host));
    EXPECT_EQ(imageOf(doc.program().GetProgramFile(), key), before);
    EXPECT_FALSE(doc.IsModified());

    host.ok = true;
    EXPECT_TRUE(RunSdb0Command(doc, host));
    std::vector<uint8_t> expected = before;
    expected[12] = 0xAB;
    EXPECT_EQ(imageOf(doc.program().GetProgramFile(), key), expected);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_TRUE(doc.program().IsContentChanged());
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
    directoryEnvironment().accessLocked = [&](int) { return locked; };
    EXPECT_FALSE(RunSdb0Command(doc, host));
    directoryEnvironment().accessLocked = nullptr;
    EXPECT_EQ(host.restarts.size(), 1u);
}
