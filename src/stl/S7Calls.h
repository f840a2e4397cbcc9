#pragma once

// The S7 side of the statement decoding: the instruction sequences that an
// S7 CALL compiles into are shown again as one CALL line with its parameter
// lines, and the fifteen words of a multi-instance call as one line.

#include "stl/Decoder.h"

namespace tarlon::stl {

// Steps of the decoding that follow the first statement in S7 mode; words
// is what the first statement took. The result is the number of words the
// whole sequence takes.
int DecodeS7Sequence(std::span<const uint8_t> code, LineList& list, LinePos position, BlockSource* document,
    MissingBlocks& missing, int words);

} // namespace tarlon::stl
