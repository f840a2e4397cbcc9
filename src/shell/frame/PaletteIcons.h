#pragma once

// The pictures of the element palette, drawn for this program: each
// element of the graphic editor as a vector picture (an FBD box with its
// symbol, a LAD contact or coil, the line and editing tools) at the
// screen's pixel ratio, so that it is crisp at 1x and at 2x. A box's
// symbol is the second line of the element's text ("tip\nsymbol") in the
// instruction set's pack (the box names of its mnemonics), or in the
// interface's pack where the set has none. Pictures are kept once made, per
// size and ratio.

#include <QPixmap>

#include <cstdint>

namespace tarlon::shell {

// The picture of an element command in the LAD or FBD drawing, in colour
// or in one colour, size x size logical pixels at a pixel ratio.
QPixmap elementPixmap(uint32_t command, bool lad, bool plain, int size, qreal ratio);
// The picture a palette bitmap holds at an image index (see
// CPaletteBar::PictureOf); an empty picture for none.
QPixmap palettePixmap(int bitmapId, int imageIndex, int size, qreal ratio);
// The tip of an element: the first line of its text.
QString elementTip(uint32_t command);
// Forgets the pictures made (after a change of language).
void clearPalettePixmaps();

} // namespace tarlon::shell
