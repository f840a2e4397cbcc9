#pragma once

// The line checks of S7 lines (check codes 29 to 33 of the line-type
// table): a statement typed as a comment, the jump label of a statement, a
// declaration line (section, data type, start value) and the actual operand
// of a block-call parameter line. Each fills the edited line's data and
// answers 1 when the line is valid, or minus the column of the faulty field
// (-1 for a faulty label).

#include "stl/TextLine.h"

#include <cstdint>
#include <string_view>

namespace tarlon::stl {

class BlockSource;
class EngineHooks;

bool IsCommentedStatement(const TextLine& line);
void MakeFreeCommentLine(TextLine& line, const TextLine& stored);

int CheckLabelField(LineList& list, TextLine& edited, const TextLine& stored);
// blockIsDb: the line belongs to a data block (else an OB for layout 39).
// The size of an FB or SFB instance comes from the block's interface in the
// document.
// `stored` is the line as the list holds it: an instance entry of six bytes
// of the same block keeps its form and size.
int CheckDeclarationLine(
    TextLine& edited, bool blockIsDb, BlockSource* document = nullptr, const TextLine* stored = nullptr);
// The start value text at the value column into the code bytes, for the
// line's type; false when it does not fit.
bool ParseDeclStartValue(TextLine& line);
// The pointer of a parameter whose actual operand is copied through the
// caller's local data (a constant, TRUE or FALSE, an operand that is no
// area pointer); the compiler gives it its slot.
constexpr uint32_t kCopySlotPointer = 0x87FFFFF8u;
// With the list given, "#name" of a temporary variable points at it.
int CheckS7CallParamLine(BlockSource* document, TextLine& edited, const LineList* list = nullptr);
// An area pointer from an operand text for a parameter type; false when the
// operand does not fit. areaOperand, when given, tells whether the text is
// an operand of the memory areas (inputs, outputs, bit memory, data blocks)
// at all.
bool ParseAreaPointer(std::string_view operand, int type, uint32_t& pointer, bool* areaOperand = nullptr);

void InstallS7LineChecks(EngineHooks& hooks);

} // namespace tarlon::stl
