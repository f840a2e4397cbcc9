#pragma once

// Statement by statement decoding of a block's code: a plain statement
// becomes one line; a block call becomes the call, its name line and one
// parameter line per formal parameter of the called FB (S5), or one CALL
// line with its parameter lines for the whole instruction sequence of an S7
// CALL.

#include "stl/TextLine.h"

#include "common/SharedTypes.h"

#include <span>
#include <string>
#include <vector>

namespace tarlon::stl {

class BlockSource;

// Names of called blocks that the program lacks, collected during one
// listing (one entry per name).
using MissingBlocks = std::vector<std::string>;

// Fills the line at `position` from the code (the bytes from the statement
// to the end of the block's code, never more) and appends the lines a call
// needs behind it. The result is the number of code words consumed, 0 on
// failure.
int DecodeStatementAt(std::span<const uint8_t> code, LineList& list, LinePos position, BlockSource* document,
    MissingBlocks& missing);

// The block that a call line calls; the key's name field holds its name.
BlockKey GetCalledBlockKey(const TextLine& line);

// One S5 parameter line from the FB's parameter entries (6 bytes each: kind,
// type, 4 name characters) and the call's actual parameter words; the
// result is the number of words the line takes (2 for a KG data parameter).
int BuildParamLineFromEntry(TextLine& line, std::span<const uint8_t> entries, std::span<const uint8_t> words, int index);

// The S7 data type classes of the call recognition.
bool IsValidS7TypeCode(int code);
bool IsS7CompoundType(int code);

} // namespace tarlon::stl
