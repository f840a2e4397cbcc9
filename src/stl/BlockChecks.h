#pragma once

// The checks of a whole block before it is compiled and stored: the block
// ends with a block end, brackets are closed at every network end, block
// parameters are complete, jump labels resolve (the jump distances are
// written on the way), labelled statements take their labels, and the block
// and its comments fit the lengths of a block. The sequence depends on the
// block kind and stops at the first failure.

#include "stl/TextLine.h"

#include "common/SharedTypes.h"

#include <cstdint>

namespace tarlon::stl {

class BlockSource;
struct FormatContext;

// Line index x 65536 + column of a failure.
constexpr uint32_t MakeErrorPosition(size_t line, int column)
{
    return uint32_t(line) << 16 | uint32_t(column & 0xFFFF);
}

// 1 when the block passes, 0 otherwise with the error position. Unless
// quiet, a failing check shows its message with the block's name; the
// jump-label check always shows its message. With a format context the
// labelled statements of FBs are checked too.
int CheckBlockLines(LineList& list, const BlockKey& key, bool quiet, uint32_t& errorPosition,
    const FormatContext* context = nullptr, BlockSource* document = nullptr);

} // namespace tarlon::stl
