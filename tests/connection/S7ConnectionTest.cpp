// Tarlon in S7 mode as it reaches a CPU behind a PC adapter: the binding
// chooses Tivrel by mode and interface type, the connection opens it on the
// serial port (a pseudo terminal with the scripted adapter on its far end),
// checks the station and its protection, and the block store reads the
// CPU's directory and uploads a block through the application context.

#include "ConnectionTestSupport.h"

#include "LineTestSupport.h"
#include "PtyPair.h"
#include "support/PcAdapterPeer.h"

#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "blocks/ProgramFile.h"
#include "connection/DriverBinding.h"
#include "connection/PlcConnection.h"
#include "connection/PlcConnectionContext.h"
#include "platform/DynamicLibrary.h"

#include <gtest/gtest.h>

namespace tarlon::connection::test {
namespace {

using tarlon::test::Bytes;

class S7TestContext : public PlcConnectionContext
{
public:
    using PlcConnectionContext::PlcConnectionContext;
    bool IsS7Mode() const override { return true; }
};

BlockKey s7KeyOf(uint8_t type, uint16_t number)
{
    BlockKey k;
    k.type = type;
    k.number = number;
    SetFormattedKeyName(k);
    return k;
}

class S7Connection : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.ok());
        tarlon::test::bindComPort(0, pty.slavePath());
        host.s7Mode = true;
        host.settings.interfaceType = 0; // the serial PC adapter
        host.settings.dynamicAccessS7 = 1;
        host.settings.slaveNumber = 2;
        peer.addBlock(0x08, 1, Bytes(20, 0x70));
        peer.addBlock(0x0C, 5, Bytes(150, 0x10));
        peer.addBlock(0x0A, 2, Bytes(8, 0x01));
        peer.start();
    }
    void TearDown() override { peer.stop(); }

    tarlon::test::PtyPair pty;
    tarlon::test::PcAdapterPeer peer { pty.master(), [this] { pty.hangUp(); } };
    ScriptedHost host;
    DriverBinding binding { host };
    PlcConnection connection { host, binding };
    S7TestContext context { connection };
};

TEST_F(S7Connection, TarlonReadsTheDirectoryAndABlock)
{
    ASSERT_EQ(binding.LoadDefaultDriver(), 1);
    EXPECT_EQ(binding.DriverPath(), platform::DynamicLibrary::locate("Tivrel.DLL").string());
    ScopedAppContext installed(&context);
    S7& record = context.Connection();
    record.Code = kCallerCode;
    record.Com = 0;
    record.PGNr = 2;
    // The driver runs on the wall clock here: the pseudo terminal is fast.
    ASSERT_EQ(connection.OpenPlcConnection(record, 0), 1) << std::hex << record.Fehler;
    EXPECT_EQ(record.AGIstInitialisiert, 1);

    ProgramFile plc;
    plc.SetPath("PLC");
    ASSERT_EQ(plc.ReadPlcDirectory(), 1) << std::hex << record.Fehler;
    EXPECT_NE(plc.FindBlock(s7KeyOf(BlockType::OB, 1)), nullptr);
    EXPECT_NE(plc.FindBlock(s7KeyOf(BlockType::DB, 2)), nullptr);
    Block* fc = plc.FindBlock(s7KeyOf(BlockType::FC, 5));
    ASSERT_NE(fc, nullptr);
    const auto image = fc->GetData();
    ASSERT_TRUE(image);
    ASSERT_EQ(image->size(), 150u + 72u);
    EXPECT_EQ((*image)[36], 0x10);
    EXPECT_EQ((*image)[5], 0x0C);

    host.settings.dynamicAccessS7 = 0;
    EXPECT_EQ(connection.ClosePlcConnection(record), 1);
    EXPECT_EQ(record.AGIstInitialisiert, 0);
    EXPECT_TRUE(host.reports.empty());
}

} // namespace
} // namespace tarlon::connection::test
