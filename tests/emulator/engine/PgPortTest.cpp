// quorl-pgport end to end: the host starts the engine with a program image
// in a folder of the test's own, serves a pseudo-terminal, and a scripted
// programming device talks AS511 to the emulated PLC on the slave side.

#include "As511Client.h"
#include "PgPortProcess.h"

#include "platform/Folders.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace tarlon::emulator::test {
namespace {

// A program image with OB 1 at the start of user memory: the PLC words of
// the block as little-endian values, the rest zero.
std::string imageWithOb1(std::initializer_list<uint16_t> body)
{
    std::vector<uint16_t> words { 0x7070, 0x5001, 0x0000, 0x0000, uint16_t(body.size() + 5) };
    words.insert(words.end(), body);
    std::string image(22528, '\0');
    for (size_t i = 0; i < words.size(); ++i) {
        image[2 * i] = char(words[i] & 0xFF);
        image[2 * i + 1] = char(words[i] >> 8);
    }
    return image;
}

class PgPortHost : public testing::Test
{
protected:
    void SetUp() override
    {
        tarlon::test::writeFile(dir / "image.bin", imageWithOb1({ 0x2801, 0x1200, 0x7900, 0x1300, 0x6500 }));
        m_host = std::make_unique<tarlon::test::PgPortProcess>(dir / "data", dir / "image.bin", m_shm);
        ASSERT_FALSE(m_host->pty().empty()) << m_host->said();
        m_fd = ::open(m_host->pty().c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(m_fd, 0);
        termios t {};
        ::tcgetattr(m_fd, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(m_fd, TCSANOW, &t);
        pg = As511Client(m_fd);
    }

    void TearDown() override
    {
        if (m_host) {
            const int status = m_host->stop();
            EXPECT_TRUE(status == -1 || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << "the host did not end cleanly";
        }
        if (m_fd >= 0)
            ::close(m_fd);
        ::shm_unlink(m_shm.c_str());
    }

    uint16_t flagWord0()
    {
        const Bytes b = pg.job(0x04, { 0xEE, 0x00, 0xEE, 0x01 });
        return b.size() == 7 ? uint16_t((b[5] << 8) | b[6]) : 0xFFFF;
    }

    tarlon::test::TempDir dir;
    std::string m_shm = "/tarlon-pgport-test-" + std::to_string(::getpid());
    std::unique_ptr<tarlon::test::PgPortProcess> m_host;
    int m_fd = -1;
    As511Client pg { -1 };
};

// Under a file-size limit below the image the host says the file is too
// large (not "Input/output error") and leaves the image that was there.
TEST(PgPortImage, ACopyRefusedByTheFileSizeLimitSaysSoAndKeepsTheOldImage)
{
    tarlon::test::TempDir dir;
    std::filesystem::create_directories(dir / "data");
    tarlon::test::writeFile(dir / "data" / "S5PROG.BIN", "old image");
    tarlon::test::writeFile(dir / "image.bin", imageWithOb1({ 0x6500 }));
    int err[2];
    ASSERT_EQ(::pipe(err), 0);
    const std::string program = (platform::programFolder() / "quorl-pgport").string();
    const std::string data = (dir / "data").string();
    const std::string image = (dir / "image.bin").string();
    const std::string shm = "/tarlon-pgport-limit-" + std::to_string(::getpid());
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(err[1], 2);
        ::close(err[0]);
        const rlimit limit { 4096, 4096 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::execl(program.c_str(), program.c_str(), "--pty", "--data", data.c_str(), "--image", image.c_str(), "--shm",
            shm.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(err[1]);
    std::string message;
    char c = 0;
    while (::read(err[0], &c, 1) == 1)
        message.push_back(c);
    ::close(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::shm_unlink(shm.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_NE(message.find("File too large"), std::string::npos) << message;
    EXPECT_EQ(tarlon::test::readFile(dir / "data" / "S5PROG.BIN"), "old image");
}

// The host left the PLC's shared-memory object behind after SIGTERM.
TEST_F(PgPortHost, theHostRemovesTheSharedObjectWhenItEnds)
{
    const int before = ::shm_open(m_shm.c_str(), O_RDONLY, 0);
    ASSERT_GE(before, 0);
    ::close(before);
    const int status = m_host->stop();
    ASSERT_NE(status, -1);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_LT(::shm_open(m_shm.c_str(), O_RDONLY, 0), 0);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(PgPortHost, aProgrammingDeviceReadsWritesStopsAndStartsThePlc)
{
    // The system data and the directory of the loaded program.
    const Bytes sys = pg.job(0x18, {});
    ASSERT_EQ(sys.size(), 45u);
    const Bytes ob = pg.job(0x1B, { 0x10 });
    ASSERT_EQ(ob.size(), 97u);
    EXPECT_EQ(Bytes(ob.begin() + 3, ob.begin() + 5), word(0x800A)) << "OB 1 from the image";

    // The engine's own clock runs the program while only the device is
    // attached: the cycle counter in MW 0 moves.
    const uint16_t first = flagWord0();
    ::usleep(200000);
    const uint16_t later = flagWord0();
    EXPECT_GT(uint16_t(later - first), 0);

    // Stop through system data word 6, as the S5 driver does it.
    const Bytes bs6 = pg.job(0x04, { 0xEA, 0x0C, 0xEA, 0x0D });
    ASSERT_EQ(bs6.size(), 7u);
    ASSERT_TRUE(pg.startJob(0x03));
    ASSERT_TRUE(pg.sendData({ 0xEA, 0x0C, uint8_t(bs6[5] | 0x80), bs6[6] }));
    ASSERT_TRUE(pg.jobEnd());
    const uint16_t stopped = flagWord0();
    ::usleep(150000);
    EXPECT_EQ(flagWord0(), stopped) << "the PLC runs on in STOP";
    EXPECT_EQ(pg.job(0x1C, {}), (Bytes { 0x00 })) << "the block stack is served in STOP";

    // A block in with job 8 and back out with job 6.
    ASSERT_TRUE(pg.startJob(0x08));
    ASSERT_TRUE(pg.sendData({ 0x01, 0x05, 0x00, 0x07 }, 0x03));
    Bytes answer;
    ASSERT_TRUE(pg.readTelegram(&answer));
    ASSERT_EQ(answer, Bytes { 9 });
    pg.sendRaw({ 0x02 });
    ASSERT_TRUE(pg.expectRaw({ 0x10, 0x06 }));
    pg.sendRaw({ 0x00, 0x70, 0x70, 0x01, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07, 0x12, 0x34, 0xAB, 0xCD, 0x10,
        0x04 });
    ASSERT_TRUE(pg.expectRaw({ 0x10, 0x06 }));
    ASSERT_TRUE(pg.jobEnd());
    EXPECT_EQ(pg.job(0x06, { 0x01, 0x05 }),
        (Bytes { 0x00, 0x70, 0x70, 0x41, 0x05, 0, 0, 0, 0, 0x00, 0x07, 0x12, 0x34, 0xAB, 0xCD }));

    // Start: the cold restart clears the flags (MB 100, which the program
    // does not touch), and the program runs again.
    ASSERT_TRUE(pg.startJob(0x03));
    ASSERT_TRUE(pg.sendData({ 0xEE, 0x64, 0x55 }));
    ASSERT_TRUE(pg.jobEnd());
    ASSERT_TRUE(pg.startJob(0x03));
    ASSERT_TRUE(pg.sendData({ 0xEA, 0x0C, uint8_t(bs6[5] & 0x7F), bs6[6] }));
    ASSERT_TRUE(pg.jobEnd());
    ::usleep(150000);
    EXPECT_EQ(pg.job(0x04, { 0xEE, 0x64, 0xEE, 0x64 }), (Bytes { 0, 0, 0, 0, 0, 0x00 })) << "no cold restart";
    EXPECT_GT(flagWord0(), 0);

    // The new block is in the program image of the data folder.
    const std::string saved = tarlon::test::readFile(dir / "data" / "S5PROG.BIN");
    ASSERT_EQ(saved.size(), 22528u);
    EXPECT_NE(saved.find(std::string("\x70\x70\x05\x41", 4)), std::string::npos);
}

} // namespace
} // namespace tarlon::emulator::test
