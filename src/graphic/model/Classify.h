#pragma once

// What a statement means graphically. ClassifyStatementLine writes the
// element class of a statement line (the line's class field; 0 for a
// statement that no element shows) from its operation and operand and the
// graphic keywords; GetElementCode turns a line's class and mark into the
// code of the element that shows it. The predicates below group classes and
// element codes the way the conversions ask for them.
//
// Element classes (signed 32-bit values, stored in TextLine::instrClass
// while a graphic editor mode is on):

#include "stl/TextLine.h"

#include <cstdint>
#include <string_view>

namespace tarlon::graphic {

class GfxKeywords;

enum ElementClass : uint32_t {
    ClsAndBracket = 1,
    ClsOrBracket = 2,
    ClsXorBracket = 3,
    ClsAnd = 4,
    ClsOr = 8,
    ClsXor = 9,
    ClsAndNot = 16,
    ClsOrNot = 32,
    ClsXorNot = 33,
    ClsAssign = 64,
    ClsReset = 128,
    ClsSet = 256,
    ClsCloseBracket = 512,
    ClsPlaceholder = 1024,
    ClsCallFb = 2048, // 2049, 2050, 2051: jumps to an OB, SB, PB
    ClsCallFbIf = 4096, // 4097, 4098, 4099: the conditional ones
    ClsCallFx = 8192,
    ClsCallFxIf = 0x4000,
    ClsLayout = 0x8000,
    ClsOffDelayTimer = 0x10000,
    ClsOnDelayTimer = 0x20000,
    ClsPulseTimer = 0x40000,
    ClsRetentiveTimer = 0x80000,
    ClsExtendedPulseTimer = 0x100000,
    ClsCountUp = 0x200000,
    ClsCountDown = 0x400000,
    // compares: the relation bit plus 1 (fixed point), 2 (double), 3 (floating point)
    ClsCompareGreater = 0x800000,
    ClsCompareLess = 0x1000000,
    ClsCompareGreaterEqual = 0x2000000,
    ClsCompareLessEqual = 0x4000000,
    ClsCompareEqual = 0x8000000,
    ClsCompareNotEqual = 0x10000000,
    ClsBlockEnd = 0x20000000, // +1 unconditional, +2 conditional, +3..+6 data block operations
    ClsUnshowable = 0x40000000, // +1.. arithmetic, word, statement boxes
    ClsLoadTransfer = 0x80000000, // +1 load, +2 transfer
};

// Classifies one statement line (lines of other types are left as they
// are). The class starts from 0: the instruction table's own class bits,
// which the decoder leaves in the field, are no element classes.
void ClassifyStatementLine(stl::TextLine& line, const GfxKeywords& keywords);
void ClassifyStatementLine(stl::TextLine& line);
// Installs ClassifyStatementLine (with the program-wide keywords) as the
// statement engine's classifier of the graphic editor modes.
void InstallGraphicClassifier();

// The element code of a line by its class and element mark; 0 for none.
int GetElementCode(const stl::TextLine& line);
int ElementCodeOfClass(uint32_t cls, uint8_t mark);

// Fields of a box template's statement patterns.
int DecodeTemplateDigit(const char* text, int width);
// The length of a pattern's statement text (from its sixth character).
int GetParamNameLength(const char* pattern);

// Predicates on the class of a line.
int GetLogicFamily(uint32_t cls); // 16 AND, 8 OR, 32 XOR, 0 otherwise
bool IsBracketOpenLine(const stl::TextLine* line);
bool IsBracketCloseLine(const stl::TextLine& line);
bool IsAndLine(const stl::TextLine& line);
bool IsOrLine(const stl::TextLine& line);
bool IsXorLine(const stl::TextLine& line);
bool IsContinuationLine(const stl::TextLine& line);
bool IsCoilLine(const stl::TextLine& line);
bool IsAssignLine(const stl::TextLine& line);
bool IsResetLine(const stl::TextLine& line);
bool IsSetLine(const stl::TextLine& line);
bool IsPlaceholderLine(const stl::TextLine& line);
bool IsLayoutLine(const stl::TextLine& line);
bool IsTimerLine(const stl::TextLine& line);
bool IsCounterLine(const stl::TextLine& line);
bool IsCompareLine(const stl::TextLine& line);
bool IsBlockCallLine(const stl::TextLine& line);
bool IsUnconditionalCallLine(const stl::TextLine& line);
bool IsFxCallLine(const stl::TextLine& line);
bool IsBlockEndLine(const stl::TextLine& line);
bool IsSimpleBoxLine(const stl::TextLine& line);
bool IsStatementBoxClass(uint32_t cls);
bool IsUnshowableLine(const stl::TextLine& line);
bool IsLoadTransferLine(const stl::TextLine& line);
bool IsBoxMarked(const stl::TextLine& line);
bool IsJumpLabelOperand(const stl::TextLine& line);
bool HasGraphicElement(const stl::TextLine& line);
bool IsPlainStatement(const stl::TextLine& line);

// Predicates on element codes.
int GetContactFamily(int code); // 16 AND, 8 OR, 0 otherwise
bool IsNegatingLogicCode(int code);
bool IsCoilCode(int code);
bool IsMidlineCode(int code);
bool IsFlipFlopCode(int code);
bool IsTimerCode(int code);
bool IsCounterCode(int code);
bool IsTimerCounterVariant(int code);
bool IsCompareCode(int code);
bool IsBlockCallCode(int code);
bool IsUnconditionalCallCode(int code);
bool IsConditionalCallCode(int code);
bool IsArithmeticCode(int code);
bool IsWordOpCode(int code);
bool IsStatementBoxCode(int code);
bool IsCoilFormCode(int code);
bool IsBoxWithoutLogicInput(int code);
bool IsSamePinDirection(int a, int b);

// The operation and operand texts of a statement line, from their columns
// to the end of the line.
std::string_view OperationText(const stl::TextLine& line);
std::string_view OperandText(const stl::TextLine& line);

} // namespace tarlon::graphic
