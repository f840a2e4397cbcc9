#pragma once

// The texts of answered status items: the column formatters, each writing
// its text into a line buffer at a column without a terminating zero, and
// the two line layouts of block status (S5 by the line type and the status
// class of the statement, S7 in fixed columns). "1" and "0" are the
// characters one and zero; bits count from 0; a code byte is a byte of the
// code of the item's statement line.

#include "common/SharedTypes.h"
#include "stl/TextLine.h"

#include <string>

namespace tarlon::editor {

// A blank line buffer of block status.
constexpr size_t kStatusLineWidth = 255;

void FormatStatusBit(const StatusOperand& item, std::string& out, size_t column);
void FormatStatusBits8(const StatusOperand& item, std::string& out, size_t column);
void FormatStatusBitN(const StatusOperand& item, int bit, std::string& out, size_t column);
void FormatStatusBitsGrouped(const StatusOperand& item, std::string& out, size_t column);
void FormatStatusHexAt11(const StatusOperand& item, std::string& out, size_t column);
void FormatTimerCountBase(const StatusOperand& item, std::string& out, size_t column);
void FormatCount10(const StatusOperand& item, std::string& out, size_t column);
void FormatTimerFlagsS5(const StatusOperand& item, std::string& out, size_t column);
void FormatTimerFlagsS7(const StatusOperand& item, std::string& out, size_t column);
void FormatStatusHex2(const StatusOperand& item, std::string& out, size_t column);
void FormatStatusHex4(const StatusOperand& item, std::string& out, size_t column);
void FormatStatusHex8(const StatusOperand& item, std::string& out, size_t column);
void FormatValueBit0(const StatusOperand& item, const stl::TextLine& line, std::string& out, size_t column);
void FormatValueBit2Low(const StatusOperand& item, const stl::TextLine& line, std::string& out, size_t column);
void FormatValueBit2High(const StatusOperand& item, const stl::TextLine& line, std::string& out, size_t column);
void FormatValueBit2Nibble(const StatusOperand& item, const stl::TextLine& line, std::string& out, size_t column);
// accumulator: 1 or 2.
void FormatAccuKG(const StatusOperand& item, int accumulator, std::string& out, size_t column);
void FormatAccuDec(const StatusOperand& item, int accumulator, std::string& out, size_t column);
void FormatTimerCounterValue(const StatusOperand& item, std::string& out, size_t column);
void FormatAccu1Low(const StatusOperand& item, std::string& out, size_t column);
void FormatAccu2High(const StatusOperand& item, std::string& out, size_t column);
void FormatAccu2Low(const StatusOperand& item, std::string& out, size_t column);
void FormatAR1(const StatusOperand& item, std::string& out, size_t column);
void FormatAR2(const StatusOperand& item, std::string& out, size_t column);
void FormatDBNumber(const StatusOperand& item, std::string& out, size_t column);
void FormatDINumber(const StatusOperand& item, std::string& out, size_t column);
void FormatAR1OrDashes(const StatusOperand& item, std::string& out, size_t column);

// The status class of a statement: bits 12 to 15 of its statement flags;
// where they are 0 the class follows from the operation (bit logic 5, block
// ends, jumps and network ends 0, every other statement 6).
int StatusClassOf(const stl::TextLine& line);

// The status text of one item for its statement line, in a buffer of 255
// blanks. longAnswer: the CPU answers four words (bit value 1 of bD1).
std::string FormatStatusLineS5(const StatusOperand& item, const stl::TextLine& line, bool longAnswer);
std::string FormatStatusLineS7(const StatusOperand& item);

} // namespace tarlon::editor
