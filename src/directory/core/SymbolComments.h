#pragma once

// The symbol comments of the operands made the statement comments of the
// program: every PLC block listed with symbol comments shown, the shown
// symbol comment (its first 32 characters) kept as each statement's own
// comment, and the block compiled back. A statement whose operand has no
// symbol comment keeps its own comment.

#include <cstdint>

namespace tarlon::directory {

class ProgramDoc;

namespace cmd {
inline constexpr int kSymbolCommentsIntoBlocks = 15097;
} // namespace cmd

namespace msg {
inline constexpr int32_t kSymbolCommentsQuestion = 10150;
} // namespace msg

// True when every block went through. With ask, question 10150 comes first.
// A block that cannot be listed ends the command; the blocks before it
// keep their new comments. The program counts as changed afterwards, so
// that closing it asks before the new comments are lost.
bool CopySymbolCommentsIntoBlocks(ProgramDoc& document, bool ask = true);

} // namespace tarlon::directory
