// The emulator as the main program reaches it: DornakE bound, the
// connection opened, and the block store's program "SIMUL" reading the
// emulated PLC's directory, uploading a block and downloading one through
// the application context, until the connection is closed.

#include "EmulatorTestSupport.h"

#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "blocks/ProgramFile.h"
#include "connection/PlcConnection.h"
#include "connection/PlcConnectionContext.h"
#include "platform/ByteOrder.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tarlon::connection::test {
namespace {

class TestContext : public PlcConnectionContext
{
public:
    using PlcConnectionContext::PlcConnectionContext;
    BlockStoreSettings settings;
    BlockStoreSettings Settings() const override { return settings; }
};

BlockKey keyOf(uint8_t type, uint16_t number)
{
    BlockKey k;
    k.type = type;
    k.number = number;
    SetFormattedKeyName(k);
    return k;
}

std::vector<uint8_t> s5Image(uint8_t type, uint8_t number, std::vector<uint8_t> body)
{
    std::vector<uint8_t> image = { 0x70, 0x70, type, number, 0x00, 0, 0, 0, 0, 0 };
    image.insert(image.end(), body.begin(), body.end());
    storeBe16(image.data() + 8, uint16_t(image.size() / 2));
    return image;
}

class EmulatorConnection : public EmulatedPlc
{
protected:
    void SetUp() override
    {
        EmulatedPlc::SetUp();
        host.settings.interfaceType = 2;
        host.settings.dynamicAccess = 1; // one connection for the jobs
    }

    PlcConnection connection { host, binding };
    TestContext context { connection };
};

TEST_F(EmulatorConnection, TheProgramSimulReadsUploadsAndDownloads)
{
    ASSERT_TRUE(create(code::OB, 1, { 0x6500 }));
    ASSERT_TRUE(create(code::PB, 3, { 0x3000, 0x0007, 0x6500 }));
    ASSERT_TRUE(create(code::DB, 2, { 0x0001, 0x0002 }));
    ScopedAppContext installed(&context);
    S7& record = context.Connection();
    record.Code = kCallerCode;

    ASSERT_EQ(connection.OpenPlcConnection(record, 1), 1);
    EXPECT_EQ(record.Sys.ZweiteCPUKennung, 0xEF04);
    EXPECT_EQ(record.SysErw.AdrS, 0xE400);

    // The directory, the blocks left in the PLC.
    context.settings.singleAccess = true;
    ProgramFile simul;
    simul.SetPath("SIMUL");
    ASSERT_EQ(simul.ReadPlcDirectory(), 1);
    Block* pb = simul.FindBlock(keyOf(BlockType::PB, 3));
    ASSERT_NE(pb, nullptr);
    EXPECT_TRUE(pb->inPlc);
    EXPECT_NE(simul.FindBlock(keyOf(BlockType::OB, 1)), nullptr);
    EXPECT_NE(simul.FindBlock(keyOf(BlockType::DB, 2)), nullptr);
    EXPECT_EQ(simul.FindBlock(keyOf(BlockType::FB, 12)), nullptr);
    EXPECT_TRUE(record.AGIstInitialisiert) << "kept open between the jobs";

    // The first use uploads the block.
    const auto image = pb->GetData();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->size(), 16u);
    EXPECT_EQ(std::vector<uint8_t>(image->begin() + 10, image->end()),
        (std::vector<uint8_t> { 0x30, 0x00, 0x00, 0x07, 0x65, 0x00 }));
    EXPECT_EQ((*image)[3], 3);

    // A new block goes down into the PLC.
    ProgramFile file;
    file.SetPath("SIMUL");
    const std::vector<uint8_t> fb = s5Image(BlockType::FB, 12, { 0x70, 0x0B, 0x00, 0x00, 0x65, 0x00 });
    BlockKey key = keyOf(BlockType::FB, 12);
    key.length = uint16_t(fb.size());
    key.libFlags = 0x00;
    Block* block = file.GetOrCreateBlock(key);
    ASSERT_NE(block, nullptr);
    block->SetData(fb, key);
    file.BuildKeyList();
    ASSERT_EQ(file.DownloadAll(), 1);
    const std::vector<uint16_t> words = blockWords(code::FB, 12);
    ASSERT_EQ(words.size(), 8u);
    EXPECT_EQ(words[5], 0x700B);
    EXPECT_EQ(words[7], 0x6500);

    // Read again, the directory has it.
    ProgramFile again;
    again.SetPath("SIMUL");
    ASSERT_EQ(again.ReadPlcDirectory(), 1);
    EXPECT_NE(again.FindBlock(keyOf(BlockType::FB, 12)), nullptr);

    host.settings.dynamicAccess = 0;
    EXPECT_EQ(connection.ClosePlcConnection(record), 1);
    EXPECT_FALSE(record.AGIstInitialisiert);
    EXPECT_TRUE(binding.IsEmulatorDriverBound()) << "the configured emulator keeps its driver";
    EXPECT_TRUE(host.reports.empty());
}

// An emulator document while another interface is configured: DornakE for
// the job, the configured driver back after it.
TEST_F(EmulatorConnection, AnEmulatorDocumentBorrowsTheDriver)
{
    ASSERT_TRUE(create(code::OB, 1, { 0x6500 }));
    host.settings.interfaceType = 0;
    host.settings.dynamicAccess = 0;
    host.activeDocSimulator = true;
    ASSERT_EQ(binding.LoadDefaultDriver(), 1);
    ScopedAppContext installed(&context);
    S7& record = context.Connection();
    record.Code = kCallerCode;

    ProgramFile simul;
    simul.SetPath("SIMUL");
    ASSERT_EQ(simul.ReadPlcDirectory(), 1);
    EXPECT_NE(simul.FindBlock(keyOf(BlockType::OB, 1)), nullptr);
    EXPECT_TRUE(binding.IsEngineLoaded());
    EXPECT_FALSE(binding.IsEmulatorDriverBound());
    EXPECT_EQ(binding.DriverPath(), platform::DynamicLibrary::locate("Dornak.DLL").string());
}

} // namespace
} // namespace tarlon::connection::test
