#pragma once

// The checks before a block of a program opens in an editor, and the
// messages of a listing that fails: a block and its comment block are
// never open at once (the listing of the block holds its comments); an
// online program opens nothing while a status job runs with single access
// to the PLC; a listing that fails says why; a new OB from 40 on asks
// first in S5 mode when "PruefOB" is on.

#include "common/SharedTypes.h"

#include <cstdint>
#include <optional>

namespace tarlon::directory {

class ProgramDoc;

namespace open_message {
inline constexpr int32_t kCompanionOpen = 5638;
inline constexpr int32_t kSingleAccessStatus = 5185;
inline constexpr int32_t kListingNoMemory = 5510;
inline constexpr int32_t kListingUnknownFormat = 5691;
inline constexpr int32_t kListingUndecodable = 5712;
inline constexpr int32_t kNewInterruptOb = 5190;
inline constexpr int32_t kOpening = 5021; // progress text, the block's name follows
inline constexpr int32_t kCreating = 5022;
} // namespace open_message

// The block whose editor keeps this one from opening: the comment block of
// a PLC type, the block a comment block or named block documents, the
// block itself for type 100; none for the other types.
std::optional<BlockKey> CompanionOf(const BlockKey& key, bool s7);

// Whether the block may open in an editor (or come forward in its own):
// false without a message for DB 0 and, in S7 mode, SFCs and SFBs; false
// after message 5185 while a status job runs with "AG-Einzelzugriff" on
// (the block status of the program's editors is stopped) and after 5638
// while its companion is open.
bool MayOpenBlock(ProgramDoc& document, const BlockKey& key);

// After the listing of a block: false after its message when no lines
// came (5510, or 5691 for an unknown pre-header format); true when the
// editor opens, after 5712 when code could not be decoded.
bool ListingOpens(bool listed, int listingStatus);

// Whether a new block may be made: a new OB from 40 on in S5 mode with
// "PruefOB" on asks 5190 first, and only Yes makes it.
bool MayCreateBlock(const ProgramDoc& document, const BlockKey& key);

} // namespace tarlon::directory
