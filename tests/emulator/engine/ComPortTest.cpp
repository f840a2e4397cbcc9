// The engine's serial port layer on a pseudo-terminal: open counts, the
// line settings it chooses, sending and receiving single characters, and
// the port number that is never open.

#include "emulator/engine/ComPort.h"

#include <gtest/gtest.h>

#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace tarlon::emulator::test {
namespace {

class ComPortOnPty : public testing::Test
{
protected:
    void SetUp() override
    {
        termios raw {};
        ::cfmakeraw(&raw);
        ASSERT_EQ(::openpty(&master, &slave, nullptr, &raw, nullptr), 0);
        ::setenv("TARLON_COM5", ("fd:" + std::to_string(master)).c_str(), 1);
    }
    void TearDown() override
    {
        while (EmuComClose(4)) {
        }
        ::close(master);
        ::close(slave);
    }

    termios settings() const
    {
        termios t {};
        ::tcgetattr(comDescriptor(4), &t);
        return t;
    }

    int master = -1;
    int slave = -1;
};

TEST_F(ComPortOnPty, openTwiceCloseTwice)
{
    ASSERT_EQ(EmuComOpen(4, 9600, 8, 'E', 2), 1);
    ASSERT_EQ(EmuComOpen(4, 9600, 8, 'E', 2), 1);
    EXPECT_EQ(EmuComClose(4), 1);
    EXPECT_GE(comDescriptor(4), 0) << "still open for the other opener";
    EXPECT_EQ(EmuComClose(4), 1);
    EXPECT_LT(comDescriptor(4), 0);
    EXPECT_EQ(EmuComClose(4), 0);
}

// A pseudo-terminal keeps the speed and the input flags it is given, not
// the character frame; parity shows as the parity check of the input.
TEST_F(ComPortOnPty, lineSettings)
{
    const struct {
        uint32_t baud;
        int parity;
        speed_t speed;
        bool checked;
    } rows[] = {
        { 19200, 'e', B9600, true }, // anything but 1200 and 2400 opens at 9600
        { 2400, 'N', B2400, false },
        { 1200, 'O', B1200, true },
        { 1200, 0, B1200, false },
    };
    for (const auto& r : rows) {
        ASSERT_EQ(EmuComOpen(4, r.baud, 8, r.parity, 2), 1);
        const termios t = settings();
        EXPECT_EQ(::cfgetospeed(&t), r.speed) << r.baud;
        EXPECT_EQ((t.c_iflag & INPCK) != 0, r.checked) << r.parity;
        EXPECT_FALSE(t.c_iflag & (IXON | IXOFF));
        EmuComClose(4);
    }
}

TEST_F(ComPortOnPty, charactersBothWays)
{
    ASSERT_EQ(EmuComOpen(4, 9600, 8, 'E', 2), 1);
    uint8_t c = 0;
    EXPECT_EQ(EmuComCInQ(4), 0);
    EXPECT_EQ(EmuComRxC(4, &c), 0) << "a read returns at once when nothing waits";
    ASSERT_EQ(::write(slave, "\x10", 1), 1);
    EXPECT_TRUE(comWaitInput(4, 1000));
    EXPECT_EQ(EmuComCInQ(4), 1);
    ASSERT_EQ(EmuComRxC(4, &c), 1);
    EXPECT_EQ(c, 0x10);
    ASSERT_EQ(EmuComTxC(4, 0x42), 1);
    char got = 0;
    ASSERT_EQ(::read(slave, &got, 1), 1);
    EXPECT_EQ(got, 0x42);
    EXPECT_EQ(EmuComLineState(4), 0) << "a pseudo-terminal reports no line errors";
}

TEST(ComPort, portsOutsideTheTableAreNeverOpen)
{
    uint8_t c = 0;
    EXPECT_EQ(EmuComCInQ(65535), 0);
    EXPECT_EQ(EmuComTxC(65535, 0x02), 0);
    EXPECT_EQ(EmuComRxC(65535, &c), 0);
    EXPECT_EQ(EmuComOpen(65535, 9600, 8, 'E', 2), 0);
    EXPECT_EQ(EmuComClose(65535), 0);
    ::setenv("TARLON_COM8", "/nonexistent/tty", 1);
    EXPECT_EQ(EmuComOpen(7, 9600, 8, 'E', 2), 0);
}

} // namespace
} // namespace tarlon::emulator::test
