#pragma once

// One row of a status table: a PLC operand (input, output, flag, S-flag,
// timer, counter or data operand) or a data-block select row, its display
// format, its 32-bit value and a comment.
//
// The operand text is what the user types and what the grid shows; the
// keywords come from the language pack (status/StatusTexts.h). The value
// is kept as the PLC holds it: a double word has the byte at the lowest
// address as its most significant byte, a word the byte at the lower
// address as its high byte, a byte lies in bits 0-7 and a bit in bit 0; a
// timer or counter in the time or counter format holds the PLC's own word,
// other operands the BCD form. In S7 mode the floating-point format holds
// the bits of an IEEE single.
//
// Texts are Windows-1252 bytes.

#include <cstdint>
#include <string>
#include <string_view>

namespace tarlon::status {

// Area codes (the low byte of `type`).
namespace area {
inline constexpr int kNone = 0;
inline constexpr int kInputWord = 1;
inline constexpr int kInputByte = 2;
inline constexpr int kInputBit = 3;
inline constexpr int kOutputWord = 4;
inline constexpr int kOutputByte = 5;
inline constexpr int kOutputBit = 6;
inline constexpr int kFlagWord = 7;
inline constexpr int kFlagByte = 8;
inline constexpr int kFlagBit = 9;
inline constexpr int kTimer = 10;
inline constexpr int kCounter = 11;
inline constexpr int kDataWord = 12;
inline constexpr int kDataHighByte = 13;
inline constexpr int kDataLowByte = 14;
inline constexpr int kDataBit = 15;
inline constexpr int kDbSelect = 16;
inline constexpr int kInputDoubleWord = 17;
inline constexpr int kOutputDoubleWord = 18;
inline constexpr int kFlagDoubleWord = 19;
inline constexpr int kDataDoubleWord = 20;
inline constexpr int kSFlagDoubleWord = 21;
inline constexpr int kSFlagWord = 22;
inline constexpr int kSFlagByte = 23;
inline constexpr int kSFlagBit = 24;
inline constexpr int kDxSelect = 25;
inline constexpr int kLast = 25;
} // namespace area

// Display format codes (bits 12-15 of `type`).
namespace format {
inline constexpr int kNone = 0;
inline constexpr int kDecimalByte = 1;
inline constexpr int kKF = 2;
inline constexpr int kKG = 3;
inline constexpr int kKH = 4;
inline constexpr int kKM = 5;
inline constexpr int kKY = 6;
inline constexpr int kKZ = 7;
inline constexpr int kKC = 8;
inline constexpr int kKT = 9;
inline constexpr int kDecimalDoubleWord = 10;
} // namespace format

// Table kinds.
namespace kind {
inline constexpr int kLogger = 1; // data logger table: every operand
inline constexpr int kForce = 2; // output force table: output words, bytes and double words
} // namespace kind

// What a row asks of the table it belongs to.
class StatusRowOwner
{
public:
    virtual ~StatusRowOwner() = default;
    virtual int GetKind() const = 0;
    virtual bool IsS7Mode() const = 0;
};

inline constexpr int kCommentLength = 80;

class StatusVariable
{
public:
    explicit StatusVariable(const StatusRowOwner* owner = nullptr);
    virtual ~StatusVariable() = default;
    StatusVariable(const StatusVariable&) = default;
    StatusVariable& operator=(const StatusVariable&) = default;

    uint16_t type = 0;
    uint16_t dbNumber = 0;
    uint32_t dxFlag = 0;
    uint16_t number = 0;
    uint8_t bit = 0;
    uint32_t value = 0;
    std::string comment; // 80 characters
    int16_t redrawMask = 31;
    int32_t changed = 0;
    const StatusRowOwner* document = nullptr;
    int16_t itemIndex = -1;

    int Area() const { return type & 0xFF; }
    int Format() const { return (type >> 12) & 0xF; }
    void SetFormat(int code) { type = uint16_t((type & 0x0FFF) | ((code & 0xF) << 12)); }
    int Kind() const;
    bool S7() const;

    void SetOperandText(std::string_view text);
    void SetFormatText(std::string_view text);
    void SetValueText(std::string_view text);
    // The value in the row's display format; empty where the format gives
    // no text.
    std::string ValueToText();
    int CheckOperandText(std::string_view text) const;
    int CheckConstant(std::string_view text) const;
    int IsValid(std::string_view) const { return 1; }
    float ParseValueAsFloat(std::string_view text) const;
    std::string FormatFloatValue(double x) const;

    int IsBit() const;
    int IsByte() const;
    int IsWord() const;
    int IsDoubleWord() const;
    int IsDataOperand() const;
    bool IsSelectRow() const { return Area() == area::kDbSelect || Area() == area::kDxSelect; }
    int GetColumnTextLength(int column) const;

    // The operand text of the row (FormatOperandText of its fields).
    std::string OperandText() const;
};

// The width classes of an area code.
bool IsBitArea(int code);
bool IsByteArea(int code);
bool IsWordArea(int code);
bool IsDoubleWordArea(int code);
bool IsDataArea(int code);

// The two steps of the operand parse, on a text without blanks.
void ParseOperandArea(std::string_view text, uint16_t& type, uint32_t& dxFlag, bool s7Mode);
void ParseOperandNumbers(
    std::string_view text, uint16_t& type, uint16_t& number, uint8_t& bit, uint16_t& dbNumber, bool s7Mode);
// The table kind's area restriction and the number range of the family.
int CheckOperandRange(const StatusVariable& row, int areaCode, int number);
int CheckOperandBit(int areaCode, int bit, bool s7Mode);
std::string FormatOperandText(uint16_t type, uint16_t number, uint8_t bit, uint16_t dbNumber, bool s7Mode);

// The format code of a format name (first match of the names over their
// length, without regard to case); 0 for none.
int FormatCodeOfName(std::string_view text);
// The name shown for a format code; empty for 0 and codes above 10.
std::string FormatNameOfCode(int code);

} // namespace tarlon::status
