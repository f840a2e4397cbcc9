#pragma once

// The graphic editor's core as the windows include it. The model's cells
// have a member named "slots", a word Qt's keyword macro would rewrite: its
// headers are read here with the macro put aside and put back after.

#pragma push_macro("slots")
#undef slots
#include "graphic/editor/GfxDefinitions.h"
#include "graphic/editor/GfxEditor.h"
#pragma pop_macro("slots")
