#pragma once

// The pictures of the main tool bar, drawn for this program: each image
// index of the tool-bar layout is painted as a vector picture at the
// screen's pixel ratio, so that it is crisp at 1x and at 2x.

#include <QIcon>

namespace tarlon::shell {

// The icon of a tool-bar image index; an empty frame for an unknown one.
QIcon toolBarIcon(int image);
// The picture alone at a size and pixel ratio (what the icon draws).
QPixmap toolBarPixmap(int image, int size, qreal ratio);

} // namespace tarlon::shell
