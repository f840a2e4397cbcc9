#pragma once

// S5 data blocks (DB, type 1; DX, type 12) as line lists and back. A data
// block is stored as three blocks of the same number: the data image (the
// S5 header and the data words), a format block that records the data
// format of each run of data lines, and a comment block:
//
//   block  data image  format block  comment block
//   DB     1           6             91
//   DX     12          17            92
//
// Format block: the 8-byte pre-header, then 4-byte entries (a zero byte, the
// data format, the word address high byte first); the last entry holds the
// end of the data. Comment block: the header, 16 zero bytes, a network
// record (key 1) with the header line's comment, then statement records
// keyed by the word address of their data line.

#include "stl/CodeListing.h"

#include <optional>
#include <vector>

namespace tarlon::stl {

struct DbBlockKind
{
    uint8_t blockType;
    uint8_t formatType;
    uint8_t commentType;
};
const DbBlockKind* DbBlockKindOf(uint8_t blockType);

// The line list of a DB or DX (null for other kinds, a missing block, a
// cancelled format choice (listing status 2), a format block with an
// invalid entry (status 3)). The key receives the block's library number
// and flags.
LineListPtr S5DbToLines(BlockKey& key, BlockSource* document, bool withoutComments);
// A new data block: the header line and one blank data line.
LineListPtr NewS5DbLines(BlockKey& key, BlockSource* document);

// Compiles the lines of a DB or DX into its three blocks: 1 done, 0 when an
// image cannot be made or stored (the images stored before stay).
int LinesToDbBlock(LineList& list, BlockSource* document, const BlockKey& key);

// The images, with zero-filled headers (the program writes them); the key's
// length field receives the image length. Nothing when the image would not
// fit the lengths of a block.
std::optional<std::vector<uint8_t>> BuildDbDataImage(const LineList& list, BlockKey& key);
std::optional<std::vector<uint8_t>> BuildDbFormatImage(const LineList& list, BlockKey& key);
std::optional<std::vector<uint8_t>> BuildDbCommentImage(const LineList& list, BlockKey& key);

// The number of data words the lines cover: the highest address + word
// count of any data line.
unsigned DbDataWords(const LineList& list);

} // namespace tarlon::stl
