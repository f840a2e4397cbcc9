// Canonical numbers translated for the user's location, the modem list by
// the drivers' port numbers, and the settings file.

#include "HayesModem.h"

#include "pelvar/core/ModemList.h"
#include "pelvar/core/NumberTranslation.h"
#include "pelvar/core/PelvarSettings.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>

namespace tarlon::pelvar {
namespace {

TEST(NumberTranslation, NumbersAreDialledFromTheUsersLocation)
{
    DiallingLocation munich;
    munich.countryCode = "49";
    munich.areaCode = "89";
    DiallingLocation office = munich;
    office.outsideLine = "0";
    office.cancelCallWaiting = "*43#";
    office.pulse = true;
    const struct
    {
        const char* address;
        const DiallingLocation& location;
        std::optional<std::string> expected;
    } cases[] = {
        { "+49 (89)1234567", munich, "T1234567" },
        { "+49 (89) 123-45 67", munich, "T1234567" },
        { "+49 (30)1234567", munich, "T0301234567" },
        { "+43 (1)5556677", munich, "T004315556677" },
        { "+1 (212)555 0100", munich, "T0012125550100" },
        { "+49 1234567", munich, "T1234567" },
        { "1234567", munich, "T1234567" },
        { "*31#1234567", munich, "T*31#1234567" },
        { "+49 (30)1234567", office, "P*43#,0,0301234567" },
        { "", munich, std::nullopt },
        { "+", munich, std::nullopt },
        { "+49 (89", munich, std::nullopt },
        { "+49 (8a)123", munich, std::nullopt },
        { "+1234 (1)2", munich, std::nullopt },
        { "+49 (89)", munich, std::nullopt },
        { "12;ATH", munich, std::nullopt },
        { "12\rATZ", munich, std::nullopt },
        { "+49 (89)1234567890123456789012345678901234567890", munich, std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(translateAddress(c.address, c.location), c.expected) << c.address;
    // The location's own strings end up in the dial command too, so a carriage return there must
    // be refused as well: it would end the command line, and the modem would take ATH as the next
    // one.
    DiallingLocation bad = munich;
    bad.outsideLine = "0\rATH";
    EXPECT_EQ(translateAddress("1234567", bad), std::nullopt);
}

// The entries of the list were positions, and the device behind a position
// shifted when a port before it was left out; each entry now keeps its port.
TEST(ModemList, EntriesKeepTheirPortNumbers)
{
    tarlon::test::TempDir dir;
    tarlon::test::writeFile(dir / "plain-file", "x");
    pelvar::test::HayesModem modem;
    // The variables must stay set until listModems has run, so this vector keeps their owners
    // alive. COM1 and COM3 name a path that does not exist and drop out of the list.
    std::vector<std::unique_ptr<tarlon::test::ScopedEnvironment>> ports;
    for (int com = 1; com <= 4; ++com) {
        const std::string path = com == 2 ? (dir / "plain-file").string() : com == 4 ? modem.linePath() : (dir / "none").string();
        ports.push_back(std::make_unique<tarlon::test::ScopedEnvironment>(("TARLON_COM" + std::to_string(com)).c_str(), path));
    }
    const std::vector<ModemDevice> modems = listModems(4);
    ASSERT_EQ(modems.size(), 2u);
    EXPECT_EQ(modems[0].com, 2);
    EXPECT_FALSE(modems[0].usable) << "not a character device";
    EXPECT_EQ(modems[1].com, 4);
    EXPECT_TRUE(modems[1].usable);
    EXPECT_EQ(modems[1].name(), "COM4 (" + modem.linePath() + ")");
    // The default is a position in the list, not a port: 1 here stands for COM4. With no usable
    // entry it falls back to position 0, and an empty list gives -1.
    EXPECT_EQ(defaultModem(modems), 1);
    EXPECT_EQ(defaultModem({ modems[0] }), 0);
    EXPECT_EQ(defaultModem({}), -1);
}

TEST(PelvarSettings, KeysRoundTripAndEachModemKeepsItsOwnConfiguration)
{
    tarlon::test::TempDir dir;
    const auto path = dir / "Tarlon" / "Pelvar.ini";
    // The file does not exist yet, so modem must be empty; that keeps a key never written apart
    // from the -1 stored below.
    EXPECT_FALSE(loadSettings(path).modem.has_value()) << "a missing Modem key";
    ASSERT_TRUE(saveSettings(path, "/plant/books/north.tel", "2", -1));
    DiallingLocation vienna;
    vienna.countryCode = "43";
    vienna.areaCode = "1";
    vienna.pulse = true;
    // The saves share one file, and each must leave the keys written by the others in place for
    // the checks below to hold.
    ASSERT_TRUE(saveLocation(path, vienna));
    ASSERT_TRUE(saveLineConfiguration(path, 3, { 2000 }));
    const PelvarSettings s = loadSettings(path);
    EXPECT_EQ(s.last, "/plant/books/north.tel");
    EXPECT_EQ(s.language, "2");
    EXPECT_EQ(s.modem, -1);
    EXPECT_EQ(s.location, vienna);
    EXPECT_EQ(loadLineConfiguration(path, 3).guardMs, 2000);
    EXPECT_EQ(loadLineConfiguration(path, 1).guardMs, kDefaultGuardMs);
    const std::string text = tarlon::test::readFile(path);
    EXPECT_NE(text.find("[Pelvar Settings]"), std::string::npos) << text;
    EXPECT_NE(text.find("Last=/plant/books/north.tel"), std::string::npos) << text;
}

} // namespace
} // namespace tarlon::pelvar
