#pragma once

// Statement text of a line back into machine code: code bytes, code length,
// statement flags and instruction class, and the line type of a block call
// (whose called block must exist).

#include "stl/TextLine.h"

#include <string>

namespace tarlon::stl {

class BlockSource;

// A called block missing from the program is copied from the default
// library, and the instance data block of a call created, by the context's
// called-block creator (EngineHooks::calledBlockCreator), which the S7
// compiler installs.

// 1 assembled; negative: minus the column where the error lies.
int AssembleLine(TextLine& line, BlockSource* document);

// The message text of a language text id with its %1 (or %s) replaced.
std::string messageWith(uint32_t id, const std::string& argument);

// The S7 network separator (BLD 255 with code length 0).
bool IsNetworkSeparatorLine(const TextLine& line);

// The statement that ends a network, as the current instruction set writes
// it ("***" in the S5 sets, "BLD 255" in the S7 sets): what the editors put
// on a line of their own to insert a network.
std::string NetworkEndStatement();

} // namespace tarlon::stl
