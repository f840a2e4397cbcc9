#pragma once

// The checks of S5 lines that the line-type table names by code: the
// library number (2), the data block fields (4, 5, 6), and the character
// checks of the data format and value fields (4, 5). The dispatch of the
// line-type table runs them for codes that no part of the engine installed
// a check for in the context's hooks.

#include "stl/TextLine.h"

namespace tarlon::stl {

class BlockSource;

// A line check by code; `handled` is false for codes these checks do not
// know (the caller then keeps its result).
int S5LineCheck(int code, BlockSource* document, LineList& list, TextLine& edited, TextLine& stored, int key,
    bool& handled);
// A character check by code: 1 accepted, 0 refused.
int S5CharacterCheck(int code, TextLine& line, int field, int character, bool& handled);

} // namespace tarlon::stl
