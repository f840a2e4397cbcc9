#pragma once

// The definitions the graphic editors draw with: the box library of each
// editor mode (FDEF.TXT for FBD, KDEF.TXT for LAD) and the graphic keywords,
// read from the current resource pack when first needed and again when the
// pack or the S5/S7 mode changed since (a mode or language switch). A
// library that cannot be read is reported once with its message (5513 FBD,
// 5514 LAD) and the editor does not open.

#include "graphic/model/BoxLibrary.h"

namespace tarlon::graphic {

// The library of editor mode 1 (FBD) or 2 (LAD); null when it could not be
// read.
const BoxLibrary* GfxBoxLibrary(int editorMode);

// Forgets what was read: the next use reads the pack again.
void ForgetGfxDefinitions();

} // namespace tarlon::graphic
