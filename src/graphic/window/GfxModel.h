#pragma once

// The graphic editor's core as the windows include it.

#include "graphic/editor/GfxDefinitions.h"
#include "graphic/editor/GfxEditor.h"
