/*
 * Sends and receives characters through the line layer over an in-memory line and checks the text
 * the trace leaves in RS232DMP.TXT. Each test opens port 0, sets the flags, moves some bytes,
 * closes, and then looks at the file's text, its mode or its absence. The trace state, the trace
 * folder and the virtual clock are set through free functions and outlive a test object, so SetUp
 * sets them and TearDown puts them back.
 */
#include "MemoryLine.h"
#include "support/TestEnvironment.h"

#include "drivers/common/DriverSettings.h"
#include "drivers/common/LineLayer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tarlon::drivers;

namespace {

class LineTrace : public testing::Test
{
protected:
    void SetUp() override
    {
        useS5Settings();
        setLineBuild(LineBuild::Serial);
        setLineVirtualTime(true);
        resetTraceState();
        setTraceFolder(m_dir.path());
    }
    void TearDown() override
    {
        // The ports are closed while the trace still points at the temporary folder, which exists
        // until m_dir is destroyed after TearDown. With the folder reset first, closing text could
        // land outside it.
        ComCloseAll();
        resetTraceState();
        setTraceFolder({});
        setLineVirtualTime(false);
    }
    std::string trace() const { return tarlon::test::readFile(m_dir / "RS232DMP.TXT"); }

    tarlon::test::TempDir m_dir;
};

TEST_F(LineTrace, WritesDirectionsGapsAndHexDigits)
{
    tarlon::test::MemoryLine line;
    ASSERT_EQ(ComOpen(0, 9600, 8, 'e', 2), 1);
    setFlags(kFlagTrace);
    ComTxC(0, 0x02);
    line.feed({ 0x10 });
    uint8_t c = 0;
    ASSERT_EQ(ComRxC(0, &c), 1);
    // Time is virtual here, so this moves the clock by 50 ms however slow the machine is, and the
    // gap can be compared as the exact text [0050].
    lineSleepMs(50);
    const uint8_t block[] = { 0x16, 0x03, 0x7A };
    ComTxBlock(0, block, 3);
    ComClose(0);
    EXPECT_EQ(trace(),
        "\r\nT:02 \r\nR:10 \r\nT:[0050] 16 03 7A \r\n"
        "------------------------------------------------------\r\n");
}

TEST_F(LineTrace, NothingIsTracedWithoutTheFlag)
{
    tarlon::test::MemoryLine line;
    ASSERT_EQ(ComOpen(0, 9600, 8, 'e', 2), 1);
    setFlags(2);
    ComTxC(0, 0x02);
    ComClose(0);
    EXPECT_FALSE(std::filesystem::exists(m_dir / "RS232DMP.TXT"));
}

TEST_F(LineTrace, FileIsPrivateAndSecretsAreMasked)
{
    tarlon::test::MemoryLine line;
    ASSERT_EQ(ComOpen(0, 9600, 8, 'e', 2), 1);
    setFlags(kFlagTrace);
    ComTxC(0, 0x45);
    {
        TraceMask mask;
        const uint8_t password[] = { 'G', 'E', 'H', 'E', 'I', 'M', '4', '2' };
        ComTxBlock(0, password, 8);
    }
    ComTxC(0, 0x03);
    ComCloseAll();
    const std::string text = trace();
    EXPECT_EQ(text.find("47"), std::string::npos); // 'G'
    // Eight pairs of stars stand for the eight masked bytes, so their number still shows, while
    // 0x45 before the mask's scope and 0x03 after it stay readable.
    EXPECT_NE(text.find("T:45 ** ** ** ** ** ** ** ** 03 "), std::string::npos) << text;
    struct stat st {};
    ASSERT_EQ(::stat((m_dir / "RS232DMP.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The trace followed a symbolic link planted under its name (the line's
// characters went wherever it pointed) and kept the mode of a file that was
// there, readable by everyone.
TEST_F(LineTrace, PlantedLinkIsNotFollowedAndAnOldFileBecomesPrivate)
{
    const std::filesystem::path target = m_dir / "elsewhere.txt";
    tarlon::test::writeFile(target, "");
    std::filesystem::create_symlink(target, m_dir / "RS232DMP.TXT");
    {
        tarlon::test::MemoryLine line;
        ASSERT_EQ(ComOpen(0, 9600, 8, 'e', 2), 1);
        setFlags(kFlagTrace);
        ComTxC(0, 0x45);
        ComCloseAll();
    }
    EXPECT_EQ(tarlon::test::readFile(target), "");

    resetTraceState();
    // remove() takes away the link itself and not its target, so the file written next is a plain
    // one in the trace folder.
    std::filesystem::remove(m_dir / "RS232DMP.TXT");
    tarlon::test::writeFile(m_dir / "RS232DMP.TXT", "old\r\n");
    ::chmod((m_dir / "RS232DMP.TXT").c_str(), 0644);
    {
        tarlon::test::MemoryLine line;
        ASSERT_EQ(ComOpen(0, 9600, 8, 'e', 2), 1);
        setFlags(kFlagTrace);
        ComTxC(0, 0x45);
        ComCloseAll();
    }
    EXPECT_NE(trace().find("T:45 "), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat((m_dir / "RS232DMP.TXT").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LineTrace, CloseOfAPortThatIsNotOpenStillClosesTheTrace)
{
    tarlon::test::MemoryLine line;
    ASSERT_EQ(ComOpen(0, 9600, 8, 'e', 2), 1);
    setFlags(kFlagTrace);
    ComTxC(0, 0x02);
    // Port 9 was not opened, so the call returns 0, yet the line of dashes is expected in the
    // file. Port 0 stays open and sends again below.
    EXPECT_EQ(ComClose(9), 0);
    EXPECT_NE(trace().find("-----\r\n"), std::string::npos);
    // The next piece continues without a new direction line.
    ComTxC(0, 0x03);
    ComClose(0);
    EXPECT_EQ(trace(),
        "\r\nT:02 \r\n------------------------------------------------------\r\n03 \r\n"
        "------------------------------------------------------\r\n");
}

} // namespace
