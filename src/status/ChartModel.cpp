/*
 * Holds the chart's data and arithmetic, with no drawing. InitFromStatus must run first: it resets
 * the configuration, fixes the channel count and reads the limits in the format of each channel's
 * row. AddSample then stores one value per charted row at the write position and scrolls the
 * buffer when the time axis is full. PointOf joins the value axis (BandOf, ValueToPixel) and the
 * time axis (TimeCoordinate) into a window coordinate.
 */
#include "status/ChartModel.h"

#include "platform/Codepage.h"
#include "platform/ResourceStrings.h"
#include "status/DataLogger.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

namespace tarlon::status {

namespace {

// The names of the dialogs' lists, in the chart's index order.
constexpr uint32_t kColourIds[16] = { 10155, 10159, 10160, 10161, 10162, 10163, 10164, 10165, 10166, 10167, 10168,
    10169, 10170, 10171, 10172, 10156 };
// The position in this list is the style number the view switches on: 0 steps, 1 points, 2 filled.
// Reordering the list changes how curves are drawn.
constexpr uint32_t kStyleIds[3] = { 10154, 10158, 10157 };
// The defaults of the program's settings are German names; every language
// knows them.
constexpr const char* kGermanDefaults[][2] = { { "Wei\xDF", "15" }, { "Hellgrau", "8" }, { "Schwarz", "0" } };

// The rows charted, as the logger counts them.
std::vector<const StatusVariable*> chartRows(const RowList& rows)
{
    // The index in this list is the channel number, so a skipped row takes up no channel. The
    // pointers are borrowed from the rows and hold only as long as those rows exist.
    std::vector<const StatusVariable*> out;
    for (const auto& row : rows) {
        if (out.size() == size_t(kLoggerChannels))
            break;
        const int code = row->Area();
        if (code == area::kNone || code == area::kDbSelect || code == area::kDxSelect)
            continue;
        out.push_back(row.get());
    }
    return out;
}

// Used for limits and grid steps. Unlike SampleOf it yields a number for every format, reading the
// formats it does not list as signed 32-bit values.
float valueByFormat(const StatusVariable& row, uint32_t v, bool s7Mode)
{
    switch (row.Format()) {
    case format::kKG:
        return ChartModel::KGToFloat(v, s7Mode);
    case format::kKF:
        return float(int16_t(uint16_t(v)));
    default:
        return float(int32_t(v));
    }
}

} // namespace

const std::array<Rgb, 16>& ChartColours()
{
    static constexpr std::array<Rgb, 16> kColours = { {
        { 0, 0, 0 }, { 0, 0, 127 }, { 0, 127, 0 }, { 0, 127, 127 }, { 127, 0, 0 }, { 127, 0, 127 },
        { 127, 127, 0 }, { 127, 127, 127 }, { 192, 192, 192 }, { 0, 0, 255 }, { 0, 255, 0 }, { 0, 255, 255 },
        { 255, 0, 0 }, { 255, 0, 255 }, { 255, 255, 0 }, { 255, 255, 255 },
    } };
    return kColours;
}

std::vector<std::string> ColourNames()
{
    std::vector<std::string> out;
    for (uint32_t id : kColourIds)
        out.push_back(platform::LoadResString(id));
    return out;
}

std::vector<std::string> StyleNames()
{
    std::vector<std::string> out;
    for (uint32_t id : kStyleIds)
        out.push_back(platform::LoadResString(id));
    return out;
}

int ColourIndexOfName(const std::string& name)
{
    // The names of the current language are tried before the German defaults. Names that came back
    // empty are passed over so that they cannot match.
    const std::vector<std::string> names = ColourNames();
    for (size_t i = 0; i < names.size(); ++i) {
        if (!names[i].empty() && names[i] == name)
            return int(i);
    }
    for (const auto& alias : kGermanDefaults) {
        if (name == alias[0])
            return std::atoi(alias[1]);
    }
    return 0;
}

int StyleIndexOfName(const std::string& name)
{
    const std::vector<std::string> names = StyleNames();
    for (size_t i = 0; i < names.size(); ++i) {
        if (!names[i].empty() && names[i] == name)
            return int(i);
    }
    return 0;
}

float ChartModel::KGToFloat(uint32_t v, bool s7Mode)
{
    if (s7Mode)
        return std::bit_cast<float>(v);
    // The top byte is a signed exponent, the low 24 bits a two's complement fraction of 2^23.
    // 0x01400000 gives 0.5 * 2 = 1.0; 0x01C00000 has the sign bit set, its magnitude is 0x1000000
    // - 0xC00000 = 0x400000, and the result is -1.0.
    const int exponent = int8_t(uint8_t(v >> 24));
    const uint32_t m = v & 0xFFFFFF;
    const bool negative = (m & 0x800000) != 0;
    const double magnitude = negative ? double(0x1000000 - m) : double(m & 0x7FFFFF);
    double x = magnitude / 8388608.0 * std::ldexp(1.0, exponent);
    if (negative)
        x = -x;
    // 2^-126 is the smallest normal float. The exponent byte reaches down to -128, so smaller
    // results do occur.
    const double tiny = std::ldexp(1.0, -126);
    // A value too small for a float keeps its sign.
    if (x != 0 && std::fabs(x) < tiny)
        x = x < 0 ? -tiny : tiny;
    return float(x);
}

void ChartModel::InitFromStatus(const LoggerSettings& s, const RowList& rows, bool s7Mode)
{
    // A fresh configuration also clears the samples, the write position and the shift count, so a
    // restarted run begins with an empty chart.
    config = DataLogConfig {};
    config.background = uint16_t(ColourIndexOfName(s.chartBackground));
    config.border = uint16_t(ColourIndexOfName(s.chartBorderColour));
    config.orientation = uint16_t(std::clamp(s.chartDirection, 0, 3));
    config.commonArea = s.chartArrangement ? 1 : 0;
    config.step = s.chartScrollCount;
    config.fixedGrid = s.chartFixItem;
    const std::vector<const StatusVariable*> charted = chartRows(rows);
    for (int k = 0; k < kLoggerChannels; ++k) {
        const LoggerChannel& c = s.channels[size_t(k)];
        config.colour[size_t(k)] = uint16_t(ColourIndexOfName(c.colour));
        config.style[size_t(k)] = uint16_t(StyleIndexOfName(c.style));
        config.names[size_t(k)] = c.label;
        if (charted.empty())
            continue;
        // Channels beyond the charted rows borrow the last row's format: with 3 rows, channel 3
        // and up use row 2. With no row at all the limits stay 0.
        const StatusVariable& row = *charted[std::min(size_t(k), charted.size() - 1)];
        auto parse = [&](const std::string& text) {
            // The text is parsed into a copy, so the table's own value stays untouched.
            StatusVariable scratch(row);
            scratch.SetValueText(text);
            return valueByFormat(row, scratch.value, s7Mode);
        };
        config.lower[size_t(k)] = parse(c.lowerLimit);
        config.upper[size_t(k)] = parse(c.upperLimit);
        config.gridStep[size_t(k)] = parse(c.gridStep);
    }
    config.channelCount = int32_t(charted.size());
}

std::optional<float> ChartModel::SampleOf(const StatusVariable& row, bool s7Mode)
{
    const uint32_t v = row.value;
    // KF is signed, KZ and KT keep the low 12 bits (0x1123 charts as 0x123 = 291), and KY and KC
    // chart as a flat 0. The plain number formats are cut to the operand's width; an operand that
    // is neither word, byte nor bit gives no sample.
    switch (row.Format()) {
    case format::kKF:
        return float(int16_t(uint16_t(v)));
    case format::kKG:
        return KGToFloat(v, s7Mode);
    case format::kKY:
    case format::kKC:
        return 0.0f;
    case format::kKZ:
    case format::kKT:
        return float(v & 0xFFF);
    case format::kDecimalByte:
    case format::kKH:
    case format::kKM:
    case format::kDecimalDoubleWord:
        if (row.IsWord())
            return float(v & 0xFFFF);
        if (row.IsByte())
            return float(v & 0xFF);
        if (row.IsBit())
            return float(v & 1);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

int ChartModel::TimeExtent(int width, int height) const
{
    return horizontal() ? width - kLabelWidth : height - kLabelHeight;
}

int ChartModel::ValueExtent(int width, int height) const
{
    return horizontal() ? height : width;
}

void ChartModel::AddSample(const RowList& rows, int width, int height, bool s7Mode)
{
    // The cap keeps the time axis inside the sample buffer, however large the window is.
    const int length = std::min(TimeExtent(width, height), kChartPositions - 1);
    const std::vector<const StatusVariable*> charted = chartRows(rows);
    const int position = std::clamp(config.writePosition, 0, kChartPositions - 1);
    for (size_t c = 0; c < charted.size(); ++c) {
        if (const std::optional<float> v = SampleOf(*charted[c], s7Mode))
            config.sample(int(c), position) = *v;
    }
    // Samples lie step positions apart, one pixel per position. With a step of 0 the position
    // stays put and each sample overwrites the last.
    config.writePosition += config.step;
    if (config.writePosition >= length - 1 && config.step > 0) {
        // The write position goes back one step and the samples move down by the same amount, so
        // the next sample lands at the same place. With length 100 and step 5, the sample written
        // at 95 moves to 90 and the next one goes to 95 again.
        config.writePosition = std::max(0, config.writePosition - config.step);
        const int shift = std::min<int>(config.step, kChartPositions);
        for (int c = 0; c < config.channelCount; ++c) {
            float* row = &config.sample(c, 0);
            std::move(row + shift, row + kChartPositions, row);
            std::fill(row + kChartPositions - shift, row + kChartPositions, 0.0f);
        }
        // The view uses this count to move the time grid along with the curves.
        ++config.shiftCount;
    }
    config.writePosition = std::clamp(config.writePosition, 0, kChartPositions - 1);
}

Band ChartModel::BandOf(int channel, int width, int height, bool inner) const
{
    const int v = ValueExtent(width, height);
    Band b;
    if (config.commonArea || config.channelCount <= 0) {
        b = { 0, v };
    } else {
        // Whole pixels only: 300 pixels for 4 channels give 75 each, and channel 2 starts at 150.
        // Its inner band is 152 with extent 71. A shared area has no inner margin.
        const int extent = v / config.channelCount;
        b = { channel * extent, extent };
    }
    if (inner && !config.commonArea)
        b = { b.base + 2, b.extent - 4 };
    return b;
}

int ChartModel::ValueToPixel(double v, int c, int e) const
{
    // Offset 0 is the upper limit and e the lower one, so 25 in a range of 0 to 100 over 200
    // pixels gives 200 - 50 = 150. Values outside the range stick to the nearer edge.
    const double lo = config.lower[size_t(c)];
    const double hi = config.upper[size_t(c)];
    double r = 0;
    if (lo <= hi) {
        if (v > hi)
            return 0;
        if (v < lo)
            return e;
        // Equal limits would divide by zero. Only the limit itself gets this far: it lands at 0
        // when it is not zero, and at e when it is.
        if (hi != lo)
            r = e - std::trunc(e * (v - lo) / (hi - lo));
        else if (lo != 0)
            r = e - std::trunc(e * v / lo);
        else
            r = e - std::trunc(v);
    } else {
        // A range that wraps through 65535.
        if (v > hi && v < lo)
            return v <= 32767 ? 0 : e;
        // Counts from lo up to 65535 and on from 0 to hi: lo 65435 and hi 100 give 200. Values in
        // the gap between hi and lo were handled above, split at 32767.
        const double span = hi + 65535 - lo;
        const double h = span != 0 ? hi * e / span : 0;
        if (v < hi)
            r = hi == 0 ? e : e - std::trunc(std::trunc((e - h) * v / hi) + h);
        else
            r = (lo == 0 || lo == 65535) ? e : e - std::trunc(h - std::trunc((65535 - v) * h / (65535 - lo)));
    }
    // An inner band loses 4 pixels and can turn negative in a small window; the max keeps the
    // bounds of clamp in order.
    return int(std::clamp(r, 0.0, double(std::max(e, 0))));
}

int ChartModel::TimeCoordinate(int p, int width, int height) const
{
    // Orientations 1 and 3 measure from the far edge: at width 640, position 5 lies at 635 in
    // orientation 1.
    switch (config.orientation) {
    case 0:
        return p;
    case 1:
        return width - p;
    case 2:
        return p;
    default:
        return height - p;
    }
}

std::pair<int, int> ChartModel::PointOf(int channel, int position, int width, int height) const
{
    const Band b = BandOf(channel, width, height, true);
    const int v = b.base + ValueToPixel(config.sample(channel, position), channel, b.extent);
    const int t = TimeCoordinate(position, width, height);
    // The value offset becomes y when time runs horizontally and x when it runs vertically.
    return horizontal() ? std::pair { t, v } : std::pair { v, t };
}

} // namespace tarlon::status
