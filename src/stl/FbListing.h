#pragma once

// Listing of S5 function blocks (FB, type 8) and extended function blocks
// (FX, type 5): the code starts with a jump over the block's name and
// parameter part; jump labels live in a label block and statement comments
// in a comment block of the same number. The jump-label machinery (targets
// of jump displacements, labels "M%03u", dropping unused labels) serves the
// S7 listing as well.

#include "stl/CodeListing.h"

#include <unordered_map>

namespace tarlon::stl {

struct FbBlockKind
{
    uint8_t blockType;
    uint8_t labelType;
    uint8_t commentType;
};
const FbBlockKind* FbBlockKindOf(uint8_t blockType);

LineListPtr FbBlockToLines(BlockKey& key, BlockSource* document, bool withoutComments);
LineListPtr NewFbLines(BlockKey& key, BlockSource* document);

// The name line and the parameter declaration lines of an FB image.
int FbParamsToLines(std::span<const uint8_t> image, LineList& list);
int MergeFbComments(BlockImage image, LineList& list);
void MarkParameterOperandLines(LineList& list);
void ApplyLabelTable(BlockImage image, LineList& list);
void ResolveJumps(LineList& list);
void GenerateLabels(LineList& list, unsigned network);
void DropUnusedLabels(LineList& list);

// The target of a jump line, or end() when there is none; the cached
// forms give the target a label when it has none.
LinePos FindJumpTargetForward(LineList& list, LinePos jump);
LinePos FindJumpTargetBackward(LineList& list, LinePos jump);
LinePos LookUpJumpTargetForward(LineList& list, LinePos jump);
LinePos LookUpJumpTargetBackward(LineList& list, LinePos jump);

// The targets of S7 jumps found through one index of the lines by their
// address, made once for a list whose lines stay where they are (the code
// lines stand in the order of their addresses): the same lines as
// FindJumpTargetForward and FindJumpTargetBackward give, without a walk
// over the lines between a jump and its target.
class S7JumpTargets
{
public:
    explicit S7JumpTargets(LineList& list);
    // The target of the jump in its direction, end() when there is none.
    LinePos find(LinePos jump) const;

private:
    LineList& m_list;
    std::unordered_map<int, LinePos> m_first; // the first line at an address
    std::unordered_map<int, LinePos> m_last; // the last one
};
// The signed displacement of a jump line in words.
int JumpDisplacement(const TextLine& line);
// The reverse in S7 mode: the displacement (target address minus the
// jump's, in words) into the jump's code.
void SetS7JumpDisplacement(TextLine& line, int displacement);

} // namespace tarlon::stl
