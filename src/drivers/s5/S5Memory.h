#pragma once

// Internal services of the memory entries that the block, status and stack
// entries share.

#include "common/SharedTypes.h"

#include <cstdint>

namespace tarlon::s5 {

// Reads the answer of a refused or oversized telegram up to its end, so
// that the link stays in step: data up to DLE ETX, DLE ACK, the end
// telegram.
void drainAnswer(S7& ag);

} // namespace tarlon::s5
