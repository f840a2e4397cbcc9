#pragma once

// The block compiler of S7 blocks: an edited line list back into the code
// block (MC7 code or data area with its interface and network table), the
// declaration block (the declaration source text) and the comment block.
//
// MC7 form (a STEP 7 project, or the PLC in S7 mode): the code block is the
// 36-byte MC7 header, the code, the interface (entries and start values)
// and the network table; the comment block holds the network titles, the
// statement comments and the jump-label names. Program-file form (an S7
// program file): a 10-byte header, one 128-byte record per declaration and
// the code; the comments in the record format of S5 comment blocks.
//
// CALL lines are expanded into the instruction sequences that perform the
// call before the code is built, and shown as CALL lines again afterwards.

#include "stl/TextLine.h"

#include "common/SharedTypes.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tarlon::stl {

class BlockSource;

// 1 done; 0 when the code image cannot be built (too long, a system data
// block), or when the comment image is missing and the program is no STEP 7
// project.
int LinesToS7Block(LineList& list, BlockSource* document, const BlockKey& key);

// A CALL whose statements do not all compile: the CALL line's place in the
// list (from 1, as the editor counts the block's lines) and the first
// statement of its sequence that does not assemble.
struct CallCompileFailure
{
    size_t line = 0;
    std::string statement;
};

// The images with the header fields this compiler owns; the program writes
// the rest of the header. Nothing when the image would pass the 16-bit
// lengths of a block, or when a call does not compile (told in `failure`;
// the calls are left partly expanded, RecogniseExpandedCalls shows them
// again); for declarations and comments also when there is nothing to
// write.
struct ExpandedCall;
std::optional<std::vector<uint8_t>> BuildS7CodeImage(LineList& list, BlockSource* document, BlockKey& key,
    std::vector<ExpandedCall>* expanded = nullptr, CallCompileFailure* failure = nullptr);
std::optional<std::vector<uint8_t>> BuildS7DeclarationImage(const LineList& list, BlockSource* document);
std::optional<std::vector<uint8_t>> BuildS7CommentImage(const LineList& list, BlockSource* document, const BlockKey& key);

// A CALL line with its parameter lines as they stood before the call was
// expanded, and the first statement put in their place.
struct ExpandedCall
{
    const TextLine* opening = nullptr;
    std::vector<TextLine> lines;
};

// Replaces every CALL line and its parameter lines by the statements that
// perform the call; the result is the local data the calls need (bytes).
// With `expanded`, each call's lines are kept there. A call that does not
// compile ends the expansion: it stays a CALL line, the result is -1 and
// `failure` tells where.
int ExpandS7Calls(LineList& list, BlockSource* document, std::vector<ExpandedCall>* expanded = nullptr,
    CallCompileFailure* failure = nullptr);
// The expanded call sequences of a list back into CALL lines; those of
// `expanded` take back the comments their lines had.
void RecogniseExpandedCalls(LineList& list, BlockSource* document, const std::vector<ExpandedCall>& expanded = {});
// Whether the CALL line at `call` with its parameter lines behind it, in a
// block with the declarations of `list`, expands into exactly `code`. A
// call sequence that does not is no CALL: its statements stay as they are.
bool S7CallExpandsTo(const LineList& list, LinePos call, BlockSource* document, std::span<const uint8_t> code);

// Creates the instance data block of an FB call (mode 1) or copies a
// called block from the default program (mode 0); 1 done.
int CreateCalledBlock(BlockSource* document, TextLine& line, int mode);

} // namespace tarlon::stl
