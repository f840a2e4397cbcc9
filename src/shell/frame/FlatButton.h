#pragma once

// The painting of one flat button as CFlatToolbar::LookOf says: the face,
// a raised edge while the mouse is over it, a sunken one while it is
// pressed or checked, the checkerboard of a checked face, and the glyph in
// its colours or, disabled, embossed in the highlight and shadow colours.

#include "shell/frame/core/FlatToolbar.h"

#include <QColor>

class QPainter;
class QPalette;
class QPixmap;
class QRect;
class QSize;

namespace tarlon::shell {

struct FlatColours
{
    QColor face;
    QColor shadow;
    QColor highlight;
    QColor frame;
    // The colours of the system's palette.
    static FlatColours of(const QPalette& palette);
};

// The button at rect with its glyph (image size in logical pixels).
void drawFlatButton(QPainter& painter, const QRect& rect, const QPixmap& glyph, const QSize& imageSize,
    const ButtonLook& look, const FlatColours& colours);

} // namespace tarlon::shell
