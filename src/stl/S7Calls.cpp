#include "stl/S7Calls.h"

namespace tarlon::stl {

int DecodeS7Sequence(std::span<const uint8_t> code, LineList& list, LinePos position, BlockSource* document,
    MissingBlocks& missing, int words)
{
    // The recognition of CALL sequences is not built yet: every statement of
    // a sequence lists as a plain statement.
    (void)code;
    (void)list;
    (void)position;
    (void)document;
    (void)missing;
    return words;
}

} // namespace tarlon::stl
