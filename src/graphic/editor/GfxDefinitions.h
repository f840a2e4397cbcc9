#pragma once

// The definitions the graphic editors draw with: the box library of each
// editor mode (FDEF.TXT for FBD, KDEF.TXT for LAD) and the graphic keywords,
// read from the instruction-set pack of the mode (in S5 mode the language
// pack of the mnemonics, in S7 mode one of the S7 packs), whatever language
// the menus speak. They are read when the instruction set is loaded (at the
// start and at every switch of the mode or the mnemonics) and, where no set
// was loaded yet, when first needed. A library that cannot be read is
// reported with its message (5513 FBD, 5514 LAD) and the editor of that mode
// does not open.

#include "graphic/model/BoxLibrary.h"

#include <memory>

namespace tarlon::graphic {

// The library of editor mode 1 (FBD) or 2 (LAD); null when it could not be
// read. An editor keeps the library it opened with through a later reload.
std::shared_ptr<const BoxLibrary> GfxBoxLibrary(int editorMode);

// Reads the keywords and both libraries of the current instruction set
// anew and tells what could not be read.
void LoadGfxDefinitions();

// Forgets what was read: the next use reads the pack again.
void ForgetGfxDefinitions();

} // namespace tarlon::graphic
