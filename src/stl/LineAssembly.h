#pragma once

// Statement text of a line back into machine code: code bytes, code length,
// statement flags and instruction class, and the line type of a block call
// (whose called block must exist).

#include "stl/TextLine.h"

namespace tarlon::stl {

class BlockSource;

// Copies a called block from the default library into the program (mode
// 0) or creates the instance data block of a call (mode 1); the S7 compiler
// installs it.
using CalledBlockCreator = int (*)(BlockSource* document, TextLine& line, int mode);
void SetCalledBlockCreator(CalledBlockCreator creator);

// 1 assembled; negative: minus the column where the error lies.
int AssembleLine(TextLine& line, BlockSource* document);

// The S7 network separator (BLD 255 with code length 0).
bool IsNetworkSeparatorLine(const TextLine& line);

} // namespace tarlon::stl
