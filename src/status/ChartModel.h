#pragma once

// The data logger chart without a display: its configuration taken once
// from the logger settings and the table, the sample buffer (20 channels
// of 1600 positions, scrolled when the time axis is full), and the
// geometry that puts a value of a channel on the value axis and a sample
// position on the time axis, for the four orientations:
//
//   0 time runs right, labels on the right      1 time runs left, labels left
//   2 time runs down, labels at the bottom      3 time runs up, labels on top
//
// Channels share the whole plot area or get a band each.

#include "status/LoggerSettings.h"
#include "status/StatusItems.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tarlon::status {

inline constexpr int kChartPositions = 1600;
inline constexpr int kLabelWidth = 52;
inline constexpr int kLabelHeight = 11;

struct Rgb
{
    uint8_t r;
    uint8_t g;
    uint8_t b;
};
// The 16 colours of the chart, by index.
const std::array<Rgb, 16>& ChartColours();
// The index of a colour or style name (names of the language pack; the
// German names of the defaults in every language); 0 for none.
int ColourIndexOfName(const std::string& name);
int StyleIndexOfName(const std::string& name);
// The names the dialogs offer, in index order.
std::vector<std::string> ColourNames();
std::vector<std::string> StyleNames();

struct DataLogConfig
{
    uint16_t background = 0;
    uint16_t orientation = 0;
    uint16_t commonArea = 0;
    uint16_t border = 0;
    uint16_t step = 5;
    int32_t fixedGrid = 1;
    int32_t shiftCount = 0;
    int32_t channelCount = 0;
    int32_t writePosition = 0;
    std::array<float, kLoggerChannels> lower {};
    std::array<float, kLoggerChannels> upper {};
    std::array<float, kLoggerChannels> gridStep {};
    std::array<uint16_t, kLoggerChannels> colour {};
    std::array<uint16_t, kLoggerChannels> style {};
    std::vector<float> samples = std::vector<float>(size_t(kLoggerChannels) * kChartPositions, 0.0f);
    std::array<std::string, kLoggerChannels> names;

    float& sample(int channel, int position) { return samples[size_t(channel) * kChartPositions + size_t(position)]; }
    float sample(int channel, int position) const
    {
        return samples[size_t(channel) * kChartPositions + size_t(position)];
    }
};

// A band of the value axis: where it starts and how far it reaches.
struct Band
{
    int base = 0;
    int extent = 0;
};

class ChartModel
{
public:
    DataLogConfig config;

    void InitFromStatus(const LoggerSettings& settings, const RowList& rows, bool s7Mode);
    // One sample of the table's present values, for a client of w x h.
    void AddSample(const RowList& rows, int width, int height, bool s7Mode);

    // The time extent and the usable length for a client size.
    int TimeExtent(int width, int height) const;
    // The value axis: its extent, and the band of a channel (inner: the
    // margin curves keep).
    int ValueExtent(int width, int height) const;
    Band BandOf(int channel, int width, int height, bool inner) const;
    // The offset of a value inside a band of extent e.
    int ValueToPixel(double v, int channel, int e) const;
    // The point of sample position p of a channel: x and y in the client.
    std::pair<int, int> PointOf(int channel, int position, int width, int height) const;
    // The coordinate along the time axis of position p.
    int TimeCoordinate(int position, int width, int height) const;

    static float KGToFloat(uint32_t v, bool s7Mode);
    // A sample of a row's present value: nullopt keeps the stored sample.
    static std::optional<float> SampleOf(const StatusVariable& row, bool s7Mode);

private:
    bool horizontal() const { return config.orientation < 2; }
};

} // namespace tarlon::status
