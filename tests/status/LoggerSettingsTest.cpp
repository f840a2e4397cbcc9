// The data logger's settings file: a round trip, the shorter form with 16
// channels, and hostile files that are cut and clamped.

#include "status/LoggerSettings.h"

#include <gtest/gtest.h>

namespace tarlon::status::test {
namespace {

// Settings that a lost field would betray: chartScrollCount 7, oneLine 1 and showTableValues 0
// differ from the defaults 5, 0 and 1, which the shorter form test relies on.
LoggerSettings sample()
{
    LoggerSettings s;
    s.appendCr = 1;
    s.intervalIndex = 10;
    s.customIntervalMs = 250;
    s.logFilePath = "/tmp/LOG.LOG";
    s.columnText = ";";
    s.useColumnText = 1;
    s.chartDirection = 3;
    s.chartScrollCount = 7;
    s.chartFixItem = 0;
    s.oneLine = 1;
    s.showTableValues = 0;
    for (int c = 0; c < kLoggerChannels; ++c) {
        s.channels[size_t(c)].label = "MW " + std::to_string(2 * c);
        s.channels[size_t(c)].upperLimit = std::to_string(c);
    }
    // An empty text must survive as well; in the file it is its end byte alone.
    s.channels[3].colour = "";
    return s;
}

TEST(LoggerSettingsFile, RoundTripsWithEveryChannel)
{
    const LoggerSettings s = sample();
    const std::vector<uint8_t> bytes = s.Serialize();
    LoggerSettings back;
    back.Deserialize(bytes);
    EXPECT_EQ(back, s);
    // The scroll count takes two bytes, every other number four.
    const size_t texts = s.logFilePath.size() + s.chartBackground.size() + s.chartBorderColour.size()
        + s.columnText.size() + s.lineText.size() + 5;
    size_t channelTexts = 0;
    for (const LoggerChannel& c : s.channels)
        channelTexts += c.label.size() + c.style.size() + c.colour.size() + c.gridStep.size() + c.upperLimit.size()
            + c.lowerLimit.size() + 6;
    // First come 16 numbers of four bytes. The 5 and 6 added to the text sizes count one end byte
    // per text. The last five terms are leadingZeros and the 14 bytes of the tail.
    EXPECT_EQ(bytes.size(), 16 * 4 + texts + channelTexts + 4 + 4 + 4 + 2 + 4);
}

TEST(LoggerSettingsFile, TheShorterFormLoadsSixteenChannels)
{
    const LoggerSettings s = sample();
    std::vector<uint8_t> bytes = s.Serialize();
    // Cut after leadingZeros: the 24 texts of channels 17-20 and the tail.
    size_t tail = 4 + 4 + 2 + 4;
    for (int c = 16; c < 20; ++c) {
        const LoggerChannel& ch = s.channels[size_t(c)];
        tail += ch.label.size() + ch.style.size() + ch.colour.size() + ch.gridStep.size() + ch.upperLimit.size()
            + ch.lowerLimit.size() + 6;
    }
    bytes.resize(bytes.size() - tail);
    LoggerSettings back;
    // Set beforehand to show that channels missing from the file are left alone, not reset.
    back.channels[17].label = "kept";
    back.Deserialize(bytes);
    EXPECT_EQ(back.channels[15], s.channels[15]);
    EXPECT_EQ(back.channels[17].label, "kept");
    // The tail was cut off too, so these three show the defaults, not the 0, 7 and 1 of the
    // sample.
    EXPECT_EQ(back.showTableValues, 1);
    EXPECT_EQ(back.chartScrollCount, 5);
    EXPECT_EQ(back.oneLine, 0);
}

TEST(LoggerSettingsFile, HostileFilesAreBounded)
{
    // The 64 bytes are the 16 leading numbers, low byte first: appendCr at 0, the direction at 56
    // and the custom interval at 60, where four 0xFF bytes read as -1 and are raised to 0.
    std::vector<uint8_t> bytes(64, 0);
    // Flags of 7, direction 9, a negative interval of choice.
    bytes[0] = 7;
    bytes[56] = 9;
    bytes[60] = 0xFF;
    bytes[61] = 0xFF;
    bytes[62] = 0xFF;
    bytes[63] = 0xFF;
    // A path of 1000 characters without its end.
    bytes.insert(bytes.end(), 1000, 'x');
    LoggerSettings back;
    back.Deserialize(bytes);
    EXPECT_EQ(back.appendCr, 1);
    EXPECT_EQ(back.chartDirection, 3);
    EXPECT_EQ(back.customIntervalMs, 0);
    // A text without its end byte stops at the length limit, and the texts after it find no data
    // left.
    EXPECT_EQ(back.logFilePath.size(), kLogPathLength);
    EXPECT_EQ(back.chartBackground, "Wei\xDF") << "texts the file does not reach keep their values";

    LoggerSettings zero = sample();
    std::vector<uint8_t> all = zero.Serialize();
    // The scroll count is the two bytes before the last four-byte number; 0x00 0x10 reads as 4096
    // and is cut to 256.
    all[all.size() - 6] = 0;
    all[all.size() - 5] = 0x10; // scroll count 4096
    LoggerSettings clamped;
    clamped.Deserialize(all);
    EXPECT_EQ(clamped.chartScrollCount, 256);

    LoggerSettings empty;
    // No bytes at all is valid input and changes nothing.
    empty.Deserialize({});
    EXPECT_EQ(empty, LoggerSettings {});
}

} // namespace
} // namespace tarlon::status::test
