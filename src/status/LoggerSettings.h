#pragma once

// The data logger's settings, one record per status table window: what is
// written where and how often, and the chart's appearance with its 20
// channels. The record is seeded from and given back to the program's
// settings (section "Datenlogger"); a settings file (".DLG") saves and
// restores it whole:
//
//   sixteen 32-bit numbers (little-endian): appendCr, dateColumn, toPrinter,
//     appendLf, numberColumn, toChart, toFile, useColumnText, columnTab,
//     headerLine, timeColumn, useLineText, chartArrangement, intervalIndex,
//     chartDirection, customIntervalMs
//   zero-terminated texts: logFilePath, chartBackground, chartBorderColour,
//     columnText, lineText
//   96 texts, channels 1-16 column by column (16 labels, 16 styles, 16
//     colours, 16 grid steps, 16 upper limits, 16 lower limits)
//   leadingZeros (32 bits)
//   optional, read only while the file goes on: 24 texts of channels 17-20
//     in the same order, showTableValues and oneLine (32 bits each),
//     chartScrollCount (16 bits), chartFixItem (32 bits)
//
// Reading is bounded: texts are cut at the length their field takes, and
// numbers outside their field's range are brought back into it.

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace tarlon::status {

inline constexpr int kLoggerChannels = 20;
inline constexpr size_t kLogPathLength = 256;
inline constexpr size_t kSeparatorLength = 10;
// Channel texts and colour names: longer than any name or value text.
inline constexpr size_t kChannelTextLength = 80;

struct LoggerChannel
{
    std::string label;
    std::string style;
    std::string colour;
    std::string gridStep;
    std::string upperLimit;
    std::string lowerLimit;

    bool operator==(const LoggerChannel&) const = default;
};

struct LoggerSettings
{
    int32_t appendCr = 0;
    std::string logFilePath = "DATA.LOG";
    int32_t dateColumn = 0;
    int32_t toPrinter = 0;
    int32_t intervalIndex = 2;
    int32_t appendLf = 1;
    int32_t numberColumn = 0;
    int32_t toChart = 1;
    int32_t customIntervalMs = 0;
    std::string columnText;
    int32_t toFile = 1;
    int32_t useColumnText = 0;
    int32_t columnTab = 1;
    int32_t headerLine = 1;
    int32_t timeColumn = 1;
    int32_t useLineText = 0;
    std::string lineText;
    int32_t leadingZeros = 1;
    int32_t showTableValues = 1;
    int32_t oneLine = 0;
    int32_t chartArrangement = 0;
    std::string chartBackground = "Wei\xDF";
    int32_t chartDirection = 1;
    std::string chartBorderColour = "Hellgrau";
    uint16_t chartScrollCount = 5;
    int32_t chartFixItem = 1;
    std::array<LoggerChannel, kLoggerChannels> channels {};

    bool operator==(const LoggerSettings&) const = default;

    std::vector<uint8_t> Serialize() const;
    // Reads a settings file's bytes into the record; items the file does
    // not reach keep their values.
    void Deserialize(std::span<const uint8_t> bytes);
    bool Write(const std::filesystem::path& path, std::string& error) const;
    bool Read(const std::filesystem::path& path, std::string& error);
};

} // namespace tarlon::status
