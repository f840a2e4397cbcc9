#pragma once

// The engine's front door for the rest of the system: a stored block into
// the line list of an editor, the lines of a block that does not exist yet,
// and an edited line list compiled back into the block. The front door only
// chooses, by block type and program mode, which listing or compiler does
// the work; the listing status tells the caller why a listing failed:
//
//   0 no failure, 1 the listing failed (no memory, block data missing),
//   2 cancelled by the user, 3 a pre-header entry of an unknown format,
//   4 an unknown S7 data type declined, 5 an undecodable code word was met
//   (the list is still made).

#include "stl/CodeListing.h"

namespace tarlon::stl {

LineListPtr BlockToLines(BlockKey& key, BlockSource* document, bool withoutComments);
LineListPtr NewBlockToLines(BlockKey& key, BlockSource* document);
int LinesToBlock(LineList& list, BlockSource* document, const BlockKey& key);

int GetListingStatus();
void SetListingStatus(int status);

// The listings and compilers of the block kinds that other parts of the
// engine own come from the context's hooks (EngineHooks::setBlockListing); a
// kind without one gives no list and compiles nothing.

} // namespace tarlon::stl
