#pragma once

// The operand of a statement line as the cross-reference window lists its
// uses (command 15187 of the editors): the text from the operand column to
// the statement's end; a symbol shown in its place stands for its operand.

#include "stl/TextLine.h"

#include <string>

namespace tarlon::stl {
class BlockSource;
}

namespace tarlon::editor {

// Empty when the line holds no operand to list (the command does nothing).
std::string CrossReferenceOperand(const stl::TextLine& line, stl::BlockSource* document);

} // namespace tarlon::editor
