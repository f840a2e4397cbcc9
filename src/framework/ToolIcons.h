#pragma once

// The pictures of the programs' tool bars, drawn for this system: each
// image index of a tool-bar layout (Tarlon's main tool bar, Tessik's) is
// painted as a vector picture at the screen's pixel ratio, so that it is
// crisp at 1x and at 2x.

#include <QIcon>

namespace tarlon::framework {

// Image indices that more than one tool bar shows.
namespace tool_image {
constexpr int kNew = 0;
constexpr int kOpen = 1;
constexpr int kSave = 2;
constexpr int kCut = 3;
constexpr int kCopy = 4;
constexpr int kPaste = 5;
constexpr int kPrint = 6;
constexpr int kHelp = 16;
constexpr int kContextHelp = 17; // the next click asks for help
// A station's system data from the PLC into the programming device, and
// into the PLC's module.
constexpr int kFromPlc = 46;
constexpr int kIntoPlc = 47;
} // namespace tool_image

// The icon of a tool-bar image index; an empty frame for an unknown one.
QIcon toolBarIcon(int image);
// The picture alone at a size and pixel ratio (what the icon draws).
QPixmap toolBarPixmap(int image, int size, qreal ratio);

} // namespace tarlon::framework
