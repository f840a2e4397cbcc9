// The logger chart without a display: its channels, the scrolling sample
// buffer, the bands and the value positions, wrapped ranges and ranges
// without width included.

#include "StatusTestSupport.h"

#include "status/ChartModel.h"

#include <gtest/gtest.h>

namespace tarlon::status::test {
namespace {

// Each test adds rows to the shared table, has InitFromStatus take the channels and settings from
// them, then checks the public config or the pixels computed from it. S7 mode is switched off
// before any row is entered, and pack is declared first so that it is built before the table and
// destroyed after it.
class ChartModelTest : public testing::Test
{
protected:
    ChartModelTest() { table.SetS7Mode(false); }
    PackScope pack;
    StatusTable table;
    LoggerSettings settings;
    ChartModel chart;
};

TEST_F(ChartModelTest, ChannelsSkipSelectAndEmptyRows)
{
    // With no rows there are no channels, yet the chart's own colours must already be set.
    chart.InitFromStatus(settings, table.rows, false);
    EXPECT_EQ(chart.config.channelCount, 0);
    EXPECT_EQ(chart.config.background, 15) << "the German default names a colour in every language";
    EXPECT_EQ(chart.config.border, 8);

    addRows(table, { { "DB 2" }, { "" }, { "MW 4", "KF" }, { "DX 1" }, { "M 1.0" } });
    for (int i = 0; i < 25; ++i)
        addRows(table, { { ("MB " + std::to_string(i)).c_str(), "KH" } });
    settings.channels[0].lowerLimit = "-100";
    settings.channels[0].upperLimit = "100";
    settings.channels[0].colour = "Rot";
    settings.channels[0].style = "Balken";
    chart.InitFromStatus(settings, table.rows, false);
    // MW 4, M 1.0 and the 25 flag bytes make 27 candidates; the chart stops at 20.
    // settings.channels[0] belongs to the first charted row, MW 4, not to the table's first row.
    EXPECT_EQ(chart.config.channelCount, 20);
    EXPECT_FLOAT_EQ(chart.config.lower[0], -100.0f) << "bounds read in the channel's own format";
    EXPECT_FLOAT_EQ(chart.config.upper[0], 100.0f);
    EXPECT_EQ(chart.config.colour[0], 12);
    EXPECT_EQ(chart.config.style[0], 2);
}

TEST_F(ChartModelTest, SamplesScrollWhenTheTimeAxisIsFull)
{
    addRows(table, { { "MW 4", "KF", "-7" }, { "MB 1", "KY", "3" } });
    settings.chartScrollCount = 10;
    chart.InitFromStatus(settings, table.rows, false);
    const int width = 52 + 40; // a time extent of 40 pixels
    for (int i = 0; i < 3; ++i)
        chart.AddSample(table.rows, width, 100, false);
    // Each sample advances the position by the scroll count, 3 * 10 = 30, so the newest one starts
    // at 20.
    EXPECT_EQ(chart.config.writePosition, 30);
    EXPECT_FLOAT_EQ(chart.config.sample(0, 20), -7.0f);
    EXPECT_FLOAT_EQ(chart.config.sample(1, 20), 0.0f) << "byte pairs chart as 0";
    // A new value tells the fourth sample from the older ones: after the shift 5 stands at 20, and
    // a -7 has moved down to 10.
    table.Row(0).SetValueText("5");
    chart.AddSample(table.rows, width, 100, false);
    EXPECT_EQ(chart.config.writePosition, 30) << "40 - 1 reached: one step back";
    EXPECT_EQ(chart.config.shiftCount, 1);
    EXPECT_FLOAT_EQ(chart.config.sample(0, 20), 5.0f);
    EXPECT_FLOAT_EQ(chart.config.sample(0, 10), -7.0f);

    ChartModel still;
    settings.chartScrollCount = 0;
    still.InitFromStatus(settings, table.rows, false);
    // With a step of 0 the position must stay put however many samples arrive.
    still.config.step = 0;
    for (int i = 0; i < 5; ++i)
        still.AddSample(table.rows, 2000, 100, false);
    EXPECT_EQ(still.config.writePosition, 0);
    // A wide window still scrolls within the buffer's 1599 positions.
    ChartModel wide;
    wide.InitFromStatus(settings, table.rows, false);
    // The step is set after InitFromStatus because that call takes it from the settings, where the
    // scroll count is still 0.
    wide.config.step = 1;
    for (int i = 0; i < 1700; ++i)
        wide.AddSample(table.rows, 4000, 100, false);
    // The same rule as above with the buffer as the limit: 1599 - 1 = 1598 is reached, and one
    // step back gives 1597.
    EXPECT_EQ(wide.config.writePosition, 1597);
}

TEST_F(ChartModelTest, BandsAndValuePositions)
{
    addRows(table, { { "MW 1" }, { "MW 2" }, { "MW 3" } });
    chart.InitFromStatus(settings, table.rows, false);
    // Three channels share the height: 100 / 3 = 33, so channel 1 starts at 33. The inner band
    // leaves 2 pixels free on both sides: 33 + 2 = 35 and 33 - 4 = 29.
    const Band outer = chart.BandOf(1, 200, 100, false);
    const Band inner = chart.BandOf(1, 200, 100, true);
    EXPECT_EQ(outer.base, 33);
    EXPECT_EQ(outer.extent, 33);
    EXPECT_EQ(inner.base, 35);
    EXPECT_EQ(inner.extent, 29);

    chart.config.lower[0] = 0;
    chart.config.upper[0] = 100;
    EXPECT_EQ(chart.ValueToPixel(150, 0, 29), 0) << "above the upper bound: the near edge";
    EXPECT_EQ(chart.ValueToPixel(-5, 0, 29), 29) << "below the lower bound: the far edge";
    EXPECT_EQ(chart.ValueToPixel(50, 0, 100), 50);

    // A range wrapped through 65535.
    chart.config.lower[1] = 60000;
    chart.config.upper[1] = 1000;
    // 65535 and 0 are neighbours inside this range and must share a pixel; 30000 lies in the gap
    // between 1000 and 60000 and goes to the near edge.
    EXPECT_EQ(chart.ValueToPixel(65535, 1, 100), chart.ValueToPixel(0, 1, 100));
    EXPECT_EQ(chart.ValueToPixel(30000, 1, 100), 0);

    // Ranges without width stay on the band.
    for (auto [lo, hi] : { std::pair { 65535.0f, 0.0f }, std::pair { 0.0f, 0.0f }, std::pair { 7.0f, 7.0f } }) {
        chart.config.lower[2] = lo;
        chart.config.upper[2] = hi;
        // Equal bounds leave a span of 0 to divide by, and 1e12 is far beyond an int, so the
        // result has to be bounded whatever the division gives.
        for (double v : { 0.0, 7.0, 65535.0, 1e12, -1e12 }) {
            const int p = chart.ValueToPixel(v, 2, 29);
            EXPECT_GE(p, 0);
            EXPECT_LE(p, 29);
        }
    }
}

TEST(ChartKg, S5FloatsConvertWithTheirSign)
{
    // +0.5 x 2^1: exponent 1, mantissa 0x400000.
    EXPECT_FLOAT_EQ(ChartModel::KGToFloat(0x01400000, false), 1.0f);
    EXPECT_FLOAT_EQ(ChartModel::KGToFloat(0x01C00000, false), -1.0f);
    // Exponent -128 and mantissa -1 make -2^-151, less than the smallest float step of 2^-149.
    // Plain rounding would give zero, which is not below 0, so the result must stay a nonzero
    // negative.
    EXPECT_LT(ChartModel::KGToFloat(0x80FFFFFF, false), 0.0f) << "a tiny negative value keeps its sign";
    // With true the word is read as an IEEE 754 float instead, where 0x3FC00000 is 1.5.
    EXPECT_FLOAT_EQ(ChartModel::KGToFloat(0x3FC00000, true), 1.5f);
}

} // namespace
} // namespace tarlon::status::test
