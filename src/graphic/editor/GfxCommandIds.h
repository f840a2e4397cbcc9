#pragma once

// The command ids of the graphic editor (LAD and FBD): zoom, fonts and
// colours, the editor modes, network navigation, and the tools. Menus, the
// element palette, the function keys and tests use these numbers.

#include <cstdint>

namespace tarlon::graphic::command {

// Zoom: the cell font as chosen, three quarters, a half, a quarter, by a
// percent, fit to the window.
inline constexpr int kZoomFull = 15077;
inline constexpr int kZoomThreeQuarters = 15073;
inline constexpr int kZoomHalf = 15072;
inline constexpr int kZoomQuarter = 15071;
inline constexpr int kZoomPercent = 15074;
inline constexpr int kZoomFit = 15075;

// Fonts and colours.
inline constexpr int kTitleFont = 15156;
inline constexpr int kCellFont = 15157;
inline constexpr int kColours = 15158;
inline constexpr int kCellFont2 = 15159;

// The element palette shown or hidden.
inline constexpr int kPalette = 15257;

// The editor modes: the block shown as statement list, FBD, LAD.
inline constexpr int kShowStl = 15020;
inline constexpr int kShowFbd = 15057;
inline constexpr int kShowLad = 15080;

// Networks.
inline constexpr int kNextNetwork = 15065;
inline constexpr int kPreviousNetwork = 15066;
inline constexpr int kGotoNetwork = 15064;
// The block's documentation at the shown network.
inline constexpr int kOpenDocumentation = 15047;

// The online status of the shown network: start and stop.
inline constexpr int kStatusStart = 15200;
inline constexpr int kStatusStop = 15201;

// Tool codes that place no element.
inline constexpr uint8_t kToolBranch = 248; // LAD only
inline constexpr uint8_t kToolLine = 249; // LAD only
inline constexpr uint8_t kToolEdit = 250;
inline constexpr uint8_t kToolDelete = 253;
inline constexpr uint8_t kToolNegate = 254;

// How a tool command is enabled.
enum class ToolRule : uint8_t { Standard, LadOnly, Never };

struct ToolCommand
{
    int id;
    uint8_t code; // element code, or one of the tool codes above
    ToolRule rule;
};

// Every tool command of the menus, the palette and the function keys.
inline constexpr ToolCommand kToolCommands[] = {
    { 18069, 1, ToolRule::Standard }, { 18070, 1, ToolRule::Standard }, { 18046, 2, ToolRule::Standard },
    { 18347, 2, ToolRule::Standard }, { 18071, 3, ToolRule::Standard }, { 18087, 5, ToolRule::Standard },
    { 18088, 6, ToolRule::Standard }, { 18040, 10, ToolRule::Standard }, { 18085, 11, ToolRule::Standard },
    { 18084, 12, ToolRule::Standard }, { 18028, 14, ToolRule::Standard }, { 18052, 20, ToolRule::Standard },
    { 18051, 21, ToolRule::Standard }, { 18050, 22, ToolRule::Standard }, { 18067, 23, ToolRule::Standard },
    { 18066, 24, ToolRule::Standard }, { 18068, 30, ToolRule::Never }, { 18083, 35, ToolRule::Standard },
    { 18086, 36, ToolRule::Standard }, { 18072, 40, ToolRule::Standard }, { 18077, 41, ToolRule::Standard },
    { 18073, 42, ToolRule::Standard }, { 18074, 43, ToolRule::Standard }, { 18075, 44, ToolRule::Standard },
    { 18076, 45, ToolRule::Standard }, { 18065, 58, ToolRule::Standard }, { 18049, 59, ToolRule::Standard },
    { 18061, 60, ToolRule::Standard }, { 18062, 61, ToolRule::Standard }, { 18063, 62, ToolRule::Standard },
    { 18064, 63, ToolRule::Standard }, { 18017, 71, ToolRule::Never }, { 18018, 72, ToolRule::Never },
    { 18082, 77, ToolRule::Standard }, { 18013, 90, ToolRule::Standard }, { 18015, 91, ToolRule::Standard },
    { 18014, 92, ToolRule::Standard }, { 18016, 93, ToolRule::Standard }, { 18056, 94, ToolRule::Never },
    { 18055, 95, ToolRule::Standard }, { 18054, 100, ToolRule::Standard }, { 18053, 101, ToolRule::Standard },
    { 18059, 102, ToolRule::Never }, { 18058, 103, ToolRule::Never }, { 18060, 104, ToolRule::Standard },
    { 18057, 105, ToolRule::Standard }, { 18033, 106, ToolRule::Standard }, { 18032, 107, ToolRule::Standard },
    { 18034, 108, ToolRule::Standard }, { 18030, 109, ToolRule::Standard }, { 18031, 110, ToolRule::Standard },
    { 18036, 111, ToolRule::Standard }, { 18035, 112, ToolRule::Standard }, { 18025, 113, ToolRule::Standard },
    { 18027, 114, ToolRule::Standard }, { 18026, 115, ToolRule::Standard }, { 18020, 116, ToolRule::Standard },
    { 18022, 117, ToolRule::Standard }, { 18019, 118, ToolRule::Standard }, { 18021, 119, ToolRule::Standard },
    { 18023, 120, ToolRule::Standard }, { 18024, 121, ToolRule::Standard }, { 18000, 124, ToolRule::Standard },
    { 18002, 125, ToolRule::Standard }, { 18001, 126, ToolRule::Standard }, { 18011, 127, ToolRule::Standard },
    { 18010, 128, ToolRule::Standard }, { 18012, 129, ToolRule::Standard }, { 18008, 130, ToolRule::Standard },
    { 18007, 131, ToolRule::Standard }, { 18009, 132, ToolRule::Standard }, { 18005, 133, ToolRule::Standard },
    { 18006, 134, ToolRule::Standard }, { 18003, 135, ToolRule::Standard }, { 18004, 136, ToolRule::Standard },
    { 18038, 137, ToolRule::Standard }, { 18029, 138, ToolRule::Standard }, { 18039, 139, ToolRule::Standard },
    { 18080, 140, ToolRule::Never }, { 18078, 141, ToolRule::Never }, { 18081, 142, ToolRule::Never },
    { 18079, 143, ToolRule::Never }, { 18042, kToolBranch, ToolRule::LadOnly },
    { 18041, kToolLine, ToolRule::LadOnly }, { 18048, kToolEdit, ToolRule::Standard },
    { 18043, kToolDelete, ToolRule::Standard }, { 18044, kToolNegate, ToolRule::Standard },
    { 18345, kToolNegate, ToolRule::Standard },
};

} // namespace tarlon::graphic::command
