// The whole remote path: Tarlon's connection opens the modem line through
// Dornak, dials through "pelvar.so" (a person picks the plant in the phone
// book and clicks Call), the simulated modem connects the line through to
// the emulated PLC's programming-device port (quorl-pgport), the driver
// reads the PLC's block list over it, and Tarlon hangs up.

#include "ConnectionTestSupport.h"
#include "HayesModem.h"
#include "PgPortProcess.h"
#include "PelvarModule.h"

#include "connection/DriverBinding.h"
#include "connection/PlcConnection.h"
#include "pelvar/core/PelvarSettings.h"
#include "pelvar/core/PhonebookFile.h"
#include "platform/Folders.h"
#include "support/QtTestApp.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <termios.h>

namespace tarlon::pelvar::test {
namespace {

// The emulated PLC behind its programming-device port, with OB 1 in its
// program image, and the far end of the modem's call open on that port.
class PlcOnItsPort
{
public:
    explicit PlcOnItsPort(const std::filesystem::path& folder)
        : m_host(folder / "data", writeImage(folder), m_shm)
    {
        if (m_host.pty().empty())
            return;
        m_fd = ::open(m_host.pty().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios t {};
        ::tcgetattr(m_fd, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(m_fd, TCSANOW, &t);
    }

    ~PlcOnItsPort()
    {
        m_host.stop();
        if (m_fd >= 0)
            ::close(m_fd);
        ::shm_unlink(m_shm.c_str());
    }

    int farLine() const { return m_fd; }

private:
    // The image holds PLC words little-endian: OB 1 with its header (length
    // 6 words) and BE.
    static std::filesystem::path writeImage(const std::filesystem::path& folder)
    {
        const uint16_t words[] = { 0x7070, 0x5001, 0x0000, 0x0000, 0x0006, 0x6500 };
        std::string image(22528, '\0');
        for (size_t i = 0; i < std::size(words); ++i) {
            image[2 * i] = char(words[i] & 0xFF);
            image[2 * i + 1] = char(words[i] >> 8);
        }
        tarlon::test::writeFile(folder / "image.bin", image);
        return folder / "image.bin";
    }

    std::string m_shm = "/tarlon-pelvar-remote-" + std::to_string(::getpid());
    tarlon::test::PgPortProcess m_host;
    int m_fd = -1;
};

// Tarlon's side: the phone book is the one of "pelvar.so".
class DiallingHost : public connection::test::ScriptedHost
{
public:
    explicit DiallingHost(PelvarModule& pelvar)
        : m_pelvar(pelvar)
    {
    }

    int32_t ShowPhonebook(int32_t lineHandle, int32_t language) override
    {
        phonebookCalls.push_back({ lineHandle, language });
        return m_pelvar.showPhonebook(lineHandle, language);
    }

private:
    PelvarModule& m_pelvar;
};

TEST(RemotePath, TarlonDialsReadsTheBlockListOverTheModemAndHangsUp)
{
    tarlon::test::qtApp();
    tarlon::test::TempDir dir;
    PlcOnItsPort plc(dir.path());
    ASSERT_GE(plc.farLine(), 0) << "quorl-pgport did not start";
    HayesModem modem;
    modem.setGuardMs(200);
    modem.setFarLine(plc.farLine());
    tarlon::test::ScopedEnvironment com1("TARLON_COM1", modem.linePath());

    const auto ini = platform::appDataFolder() / "Tarlon" / "Pelvar.ini";
    ASSERT_TRUE(writePhonebook(dir / "plants.tel", { { "Kl\xE4rwerk Nord", "Stadtwerke", "+49 (30)", "555 0100" } }));
    ASSERT_TRUE(saveSettings(ini, (dir / "plants.tel").string(), "2", 0));
    ASSERT_TRUE(saveLineConfiguration(ini, 1, { 300 }));

    PelvarModule& pelvar = PelvarModule::loaded();
    ASSERT_NE(pelvar.showPhonebook, nullptr) << pelvar.library.error();
    DiallingHost host(pelvar);
    host.modemOption = 1;
    host.settings.language = 1; // English
    connection::DriverBinding binding(host);
    ASSERT_EQ(binding.LoadDriver("Dornak.DLL"), 1);
    connection::PlcConnection connection(host, binding);

    tarlon::test::DialogClicker person({ [&](QWidget& window) {
        clickRow(window, 1005, 0);
        return clickId(window, 1024);
    } });
    S7 record {};
    record.Code = kCallerCode;
    record.Com = 0; // COM1
    ASSERT_EQ(connection.OpenPlcConnection(record, 1), 1) << std::hex << record.Fehler;
    EXPECT_TRUE(person.done());
    ASSERT_EQ(host.phonebookCalls.size(), 1u);
    EXPECT_GE(host.phonebookCalls[0].first, 0) << "the driver lent its open line";
    EXPECT_EQ(host.phonebookCalls[0].second, 2);
    EXPECT_EQ(modem.dialled(), std::vector<std::string> { "T0305550100" });
    EXPECT_TRUE(host.modemConnected);
    EXPECT_TRUE(record.AGIstInitialisiert);

    // The block list of the PLC, read over the modem line.
    std::vector<uint16_t> obs(1024, 0);
    ASSERT_EQ(binding.Api().S5RdDir(&record, 4, obs.data(), nullptr), 1) << std::hex << record.Fehler;
    EXPECT_NE(obs[1], 0) << "OB 1 is in the PLC";
    EXPECT_EQ(obs[2], 0);

    // Tarlon's hang-up at the end of the remote session.
    const int32_t line = binding.Api().ComGetHandle(record.Com);
    EXPECT_EQ(pelvar.hangup(line), modem_result::kHungUp);
    EXPECT_FALSE(modem.offHook());
    EXPECT_EQ(modem.escapes(), 1);
    EXPECT_EQ(connection.ClosePlcConnection(record), 1);
}

} // namespace
} // namespace tarlon::pelvar::test
