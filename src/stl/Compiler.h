#pragma once

// The block compiler of S5 code blocks: an edited line list back into the
// images of the block. The lines carry their machine code already (it was
// made when a line was entered or listed); the compiler concatenates the
// code words, adds what lives outside the statements (an FB's jump over its
// parameter part, its name and parameter entries), collects jump labels
// into the FB's label block and comments into the comment block, and stores
// each image in the program.
//
//   block    code image   label block   comment block
//   OB (16)  16           -             81
//   PB (4)   4            -             49
//   SB (2)   2            -             33
//   FB (8)   8            13            65
//   FX (5)   5            10            90

#include "stl/TextLine.h"

#include "common/SharedTypes.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tarlon::stl {

class BlockSource;

// Compile an OB, PB or SB: 1 done, 0 when the code image cannot be made.
int LinesToCodeBlock(LineList& list, BlockSource* document, const BlockKey& key);
// Compile an FB or FX.
int LinesToFbBlock(LineList& list, BlockSource* document, const BlockKey& key);

// The images, with zero-filled headers (the program writes them); the key's
// length field receives the image length. Nothing when the image would not
// fit the 16-bit lengths of a block.
std::optional<std::vector<uint8_t>> BuildCodeImage(const LineList& list, BlockKey& key);
std::optional<std::vector<uint8_t>> BuildCommentImage(const LineList& list, BlockKey& key, bool fb);
std::optional<std::vector<uint8_t>> BuildFbCodeImage(const LineList& list, BlockKey& key);
std::optional<std::vector<uint8_t>> BuildFbLabelImage(const LineList& list, BlockKey& key);

// The library number and flags of the list's first line into the key.
void TakeLibraryNumber(const LineList& list, BlockKey& key);

// A comment record (statement comment or network title; text of at most
// 127 characters) at the end of a comment block image.
void AppendCommentRecord(std::vector<uint8_t>& image, unsigned key, bool statement, std::string_view text);
// Stores an image as the block of the key, with the image's length.
bool StoreBlockImage(BlockSource* document, BlockKey key, std::vector<uint8_t> image);

} // namespace tarlon::stl
