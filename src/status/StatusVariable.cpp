/*
 * Turns the operand, format and value of a status row into text and back, and checks typed text
 * before it is stored. Operand text loses its blanks, then parseArea finds the keyword and sets
 * the area code, and parseNumbers reads the numbers this area calls for. The type packs the area
 * into its low byte and the display format into bits 12 to 15, and together they decide how the
 * value is read and written. The Check methods leave the row alone and the Set methods do not test
 * ranges by area, so a check belongs before a set.
 */
#include "status/StatusVariable.h"

#include "platform/Codepage.h"
#include "platform/TextFormat.h"
#include "status/StatusTexts.h"
#include "stl/ConstantFormats.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace tarlon::status {

namespace {

// Per area code: the keyword index (-1: none).
constexpr std::array<int8_t, 26> kKeywordOfArea = {
    -1, 1, 2, 3, 5, 6, 7, 9, 10, 11, 23, 24, 17, 21, 18, 22, 19, 0, 4, 8, 16, 12, 13, 14, 15, 20,
};

// Per keyword index: the area code it sets.
constexpr std::array<int8_t, kKeywordCount> kAreaOfKeyword = {
    17, 1, 2, 3, 18, 4, 5, 6, 19, 7, 8, 9, 21, 22, 23, 24, 20, 12, 14, 16, 25, 13, 15, 10, 11,
};

// Both ends are inclusive. An area without bits has the bit range 0 to 0, so an operand without a
// bit passes with bit 0.
struct Range
{
    uint16_t low;
    uint16_t high;
    uint16_t bitLow;
    uint16_t bitHigh;
};

// Number and bit ranges by area code, S5 and S7.
constexpr std::array<Range, 26> kS5Ranges = { {
    { 0, 0, 0, 0 }, { 0, 126, 0, 0 }, { 0, 127, 0, 0 }, { 0, 127, 0, 7 }, { 0, 126, 0, 0 }, { 0, 127, 0, 0 },
    { 0, 127, 0, 7 }, { 0, 254, 0, 0 }, { 0, 255, 0, 0 }, { 0, 255, 0, 7 }, { 0, 255, 0, 0 }, { 0, 255, 0, 0 },
    { 0, 4094, 0, 0 }, { 0, 4095, 0, 0 }, { 0, 4095, 0, 0 }, { 0, 4095, 0, 15 }, { 0, 255, 0, 0 },
    { 0, 124, 0, 0 }, { 0, 124, 0, 0 }, { 0, 252, 0, 0 }, { 0, 4092, 0, 0 }, { 0, 4092, 0, 0 },
    { 0, 4094, 0, 0 }, { 0, 4095, 0, 0 }, { 0, 4095, 0, 7 }, { 0, 255, 0, 0 },
} };
// The S7 data byte of area 14 is the form "DBB n" and takes every byte
// address; the S5-only operands (left data byte, S flags, DX) take 0 only.
constexpr std::array<Range, 26> kS7Ranges = { {
    { 0, 0, 0, 0 }, { 0, 65534, 0, 0 }, { 0, 65535, 0, 0 }, { 0, 65535, 0, 7 }, { 0, 65534, 0, 0 },
    { 0, 65535, 0, 0 }, { 0, 65535, 0, 7 }, { 0, 65534, 0, 0 }, { 0, 65535, 0, 0 }, { 0, 65535, 0, 7 },
    { 0, 65535, 0, 0 }, { 0, 65535, 0, 0 }, { 0, 65535, 0, 0 }, { 0, 0, 0, 0 }, { 0, 65535, 0, 0 },
    { 0, 65535, 0, 15 }, { 0, 65535, 0, 0 }, { 0, 65532, 0, 0 }, { 0, 65532, 0, 0 }, { 0, 65532, 0, 0 },
    { 0, 65532, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 7 }, { 0, 0, 0, 0 },
} };

// Format code to the index of its name in the format-name list.
constexpr std::array<int8_t, 11> kNameOfFormat = { -1, 8, 5, 6, 0, 1, 3, 4, 2, 7, 9 };
// Name index to format code.
constexpr std::array<int8_t, kFormatNameCount> kFormatOfName = { 4, 5, 8, 6, 7, 2, 3, 9, 1, 10 };

// A number too large for any range; parsed numbers saturate there.
constexpr int32_t kTooLarge = 0x7FFFFF;

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    // An empty prefix matches nothing; otherwise an empty keyword in the loaded texts would match
    // whatever was typed.
    if (prefix.empty() || text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (platform::cp1252ToUpper(text[i]) != platform::cp1252ToUpper(prefix[i]))
            return false;
    }
    return true;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal number at the start of the text; nullopt without a digit.
std::optional<int32_t> leadingNumber(std::string_view text)
{
    if (text.empty() || !isDigit(text[0]))
        return std::nullopt;
    int32_t n = 0;
    for (char c : text) {
        if (!isDigit(c))
            break;
        // The limit is applied at each digit, so the product cannot overflow: for "99999999" the
        // seventh digit gives 9999999, which is cut to 8388607, and the eighth gives 83886079,
        // which is cut again.
        n = std::min(kTooLarge, n * 10 + (c - '0'));
    }
    return n;
}

// The parse looks at fixed positions such as the third character, so "DB 10" has to become "DB10"
// first.
std::string compressed(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c != ' ' && c != '\t')
            out += c;
    }
    return out;
}

// The parse into fields wide enough to see an overflow; `valid` is false
// where a keyword has no number behind it.
struct Parsed
{
    uint16_t type = 0;
    uint32_t dxFlag = 0;
    int32_t number = 0;
    int32_t bit = 0;
    int32_t dbNumber = 0;
    bool matched = false;
    bool valid = true;
};

// The keyword length of the area just parsed: 3 for the S7 data forms.
int keywordIndexMatching(std::string_view text)
{
    const StatusTexts& texts = statusTexts();
    // The first match wins, so the order of the keywords in the language text is part of the
    // parse.
    for (int i = 0; i < kKeywordCount; ++i) {
        if (startsWithNoCase(text, texts.keywords[size_t(i)]))
            return i;
    }
    return -1;
}

// Step 3 of the parse: the area (and the keyword's length).
int parseArea(std::string_view text, Parsed& p, bool s7Mode)
{
    // The old area is cleared and the format kept. If no keyword matches, the type stays without
    // an area and matched stays as it was.
    p.type = uint16_t(p.type & 0xFF00);
    const int k = keywordIndexMatching(text);
    if (k < 0)
        return 0;
    p.matched = true;
    const int length = int(statusTexts().keywords[size_t(k)].size());
    if (k == keyword::kDxBlock) {
        p.type = area::kDxSelect;
        p.dxFlag = 1;
        return length;
    }
    if (k == keyword::kDataBlock) {
        // The third character separates a block selection from an S7 data operand: "DB10" selects
        // a block, "DBW10" in S7 mode is a data word. In S5 mode this keyword is a selection
        // whatever follows, and "DB" alone is one too, which then fails for want of a number.
        const bool digitNext = text.size() > 2 && isDigit(text[2]);
        if (!s7Mode || digitNext || text.size() <= 2) {
            p.type = area::kDbSelect;
            p.dxFlag = 0;
            return length;
        }
        const char c = char(platform::cp1252ToUpper(text[2]));
        p.type = uint16_t(p.type & 0xF000);
        if (c == 'B')
            p.type |= area::kDataLowByte;
        else if (c == 'D')
            p.type |= area::kDataDoubleWord;
        else if (c == 'I' || c == 'X')
            p.type = uint16_t(area::kDataBit | (format::kKM << 12));
        else
            p.type |= area::kDataWord;
        return 3;
    }
    // This table is the inverse of kKeywordOfArea and the two must be changed together: keyword 4
    // gives area 18, and area 18 gives keyword 4.
    const int code = kAreaOfKeyword[size_t(k)];
    // A bit area is forced to the KM format; other areas keep the format the row had.
    if (IsBitArea(code))
        p.type = uint16_t(code | (format::kKM << 12));
    else
        p.type = uint16_t(p.type | code);
    return length;
}

// Step 4: the numbers, by the area now set.
void parseNumbers(std::string_view text, Parsed& p, int keywordLength, bool s7Mode)
{
    const int code = p.type & 0xFF;
    if (code == area::kNone)
        return;
    if (code == area::kDbSelect || code == area::kDxSelect) {
        // The select keywords are two characters long, so the block number starts at the third. It
        // goes to dbNumber, and number is left as it was.
        const std::optional<int32_t> n = text.size() > 2 ? leadingNumber(text.substr(2)) : std::nullopt;
        p.valid = p.valid && n.has_value();
        p.dbNumber = n.value_or(0);
        // In S7 mode a point introduces an operand inside the block: "DB10.DBW4" sets dbNumber to
        // 10, then the part "DBW4" sets the area to data word and the number to 4. The type is
        // cleared first, so the earlier format is dropped.
        const size_t point = text.find('.');
        if (s7Mode && point != std::string_view::npos) {
            p.type = 0;
            const std::string_view rest = text.substr(point + 1);
            const int length = parseArea(rest, p, s7Mode);
            const int inner = p.type & 0xFF;
            // matched is still set from the outer keyword, so the test for a data area is what
            // refuses an unknown inner part.
            p.valid = p.valid && p.matched && IsDataArea(inner);
            // A second selection is not parsed further; the recursion ends and dbNumber keeps the
            // outer block.
            if (inner != area::kDbSelect && inner != area::kDxSelect)
                parseNumbers(rest, p, length, s7Mode);
        }
        return;
    }
    size_t at = size_t(keywordLength);
    // For other than bit areas and the three-letter S7 forms, the second character decides: it is
    // a digit in "T5", so the number starts there, and a letter in "MW10", so it starts after it.
    if (keywordLength < 3 && !IsBitArea(code) && text.size() > 1)
        at = isDigit(text[1]) ? 1 : 2;
    const std::optional<int32_t> n = at < text.size() ? leadingNumber(text.substr(at)) : std::nullopt;
    p.valid = p.valid && n.has_value();
    p.number = n.value_or(0);
    // A bit operand without a point means bit 0, while a point without a digit behind it makes the
    // text invalid.
    p.bit = 0;
    if (IsBitArea(code)) {
        const size_t point = text.find('.', at);
        if (point != std::string_view::npos) {
            const std::optional<int32_t> b = leadingNumber(text.substr(point + 1));
            p.valid = p.valid && b.has_value();
            p.bit = b.value_or(0);
        }
    }
}

Parsed parseOperand(std::string_view text, bool s7Mode)
{
    Parsed p;
    const std::string t = compressed(text);
    const int length = parseArea(t, p, s7Mode);
    parseNumbers(t, p, length, s7Mode);
    return p;
}

// A code outside the table falls back to entry 0, which accepts number 0 and bit 0 alone. In S5
// mode area 6 takes 0 to 127 with bits 0 to 7, so 127.7 is in range and 128.0 and 5.8 are not.
const Range& rangeOf(int code, bool s7Mode)
{
    const auto& table = s7Mode ? kS7Ranges : kS5Ranges;
    return table[size_t(code >= 0 && code <= area::kLast ? code : 0)];
}

std::string keywordOf(int index)
{
    if (index < 0 || index >= kKeywordCount)
        return {};
    return statusTexts().keywords[size_t(index)];
}

std::string printf3d(int n)
{
    return platform::formatWithInt("%3d", n);
}

// Bit 7 is copied upwards: 0xC8 becomes 0xFFFFFFC8, which is -56, while 0x7F stays 127.
uint32_t signExtendByte(uint32_t v)
{
    return uint32_t(int32_t(int8_t(uint8_t(v))));
}

// "%03.3u" of a number.
std::string threeDigits(uint32_t v)
{
    return platform::formatWithInt("%03u", (long long)v);
}

// "%3hu": at most three digits, not range-checked.
std::optional<uint32_t> scanThreeDigits(std::string_view text)
{
    // Blanks and one plus sign may lead. "1234" gives 123, as reading stops after three digits;
    // without a digit there is no result and the callers keep the old value.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    if (i < text.size() && text[i] == '+')
        ++i;
    uint32_t v = 0;
    int digits = 0;
    while (i < text.size() && digits < 3 && isDigit(text[i])) {
        v = v * 10 + uint32_t(text[i] - '0');
        ++i;
        ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    return v;
}

// 0x123 becomes 3 + 20 + 100 = 123. Bits above the third digit are ignored, so callers have to
// carry a time base over themselves.
uint32_t bcdToBinary(uint32_t bcd)
{
    return (bcd & 0xF) + 10 * ((bcd >> 4) & 0xF) + 100 * ((bcd >> 8) & 0xF);
}

// Checks the lowest hex digits one by one: 0x123 passes, and 0x1A3 fails at its second digit.
bool allDecimalDigits(uint32_t v, int digits)
{
    for (int i = 0; i < digits; ++i) {
        if (((v >> (4 * i)) & 0xF) > 9)
            return false;
    }
    return true;
}

} // namespace

// Codes 0, 16 and 25 belong to none of the four size classes, so code that tests the classes needs
// a result for an operand without a size.
bool IsBitArea(int code)
{
    return code == 3 || code == 6 || code == 9 || code == 15 || code == 24;
}

bool IsByteArea(int code)
{
    return code == 2 || code == 5 || code == 8 || code == 13 || code == 14 || code == 23;
}

bool IsWordArea(int code)
{
    return code == 1 || code == 4 || code == 7 || code == 10 || code == 11 || code == 12 || code == 22;
}

bool IsDoubleWordArea(int code)
{
    return code >= 17 && code <= 21;
}

bool IsDataArea(int code)
{
    return (code >= 12 && code <= 15) || code == 20;
}

// The comment starts as blanks at its full width. The row keeps a pointer to its owner and asks it
// for kind and mode at each use, so the owner must outlive the row.
StatusVariable::StatusVariable(const StatusRowOwner* owner)
    : comment(size_t(kCommentLength), ' ')
    , document(owner)
{
}

int StatusVariable::Kind() const
{
    // A row without an owner behaves like a row of a logger table, and S7 gives S5 mode for it.
    return document ? document->GetKind() : kind::kLogger;
}

bool StatusVariable::S7() const
{
    return document && document->IsS7Mode();
}

int StatusVariable::IsBit() const
{
    return IsBitArea(Area()) ? 1 : 0;
}

int StatusVariable::IsByte() const
{
    return IsByteArea(Area()) ? 1 : 0;
}

int StatusVariable::IsWord() const
{
    return IsWordArea(Area()) ? 1 : 0;
}

int StatusVariable::IsDoubleWord() const
{
    return IsDoubleWordArea(Area()) ? 1 : 0;
}

int StatusVariable::IsDataOperand() const
{
    return IsDataArea(Area()) ? 1 : 0;
}

// The text must come without blanks, as positions are fixed. The flag passed in stays as it is
// unless a DB or DX selection is recognised.
void ParseOperandArea(std::string_view text, uint16_t& type, uint32_t& dxFlag, bool s7Mode)
{
    Parsed p;
    p.type = type;
    p.dxFlag = dxFlag;
    parseArea(text, p, s7Mode);
    type = p.type;
    dxFlag = p.dxFlag;
}

void ParseOperandNumbers(
    std::string_view text, uint16_t& type, uint16_t& number, uint8_t& bit, uint16_t& dbNumber, bool s7Mode)
{
    Parsed p;
    p.type = type;
    p.number = number;
    p.bit = bit;
    p.dbNumber = dbNumber;
    // The keyword's length decides where the number starts.
    Parsed scratch;
    // The area is parsed into a scratch result to learn the keyword length; the type given by the
    // caller stays in charge of how the numbers are read.
    const int length = parseArea(text, scratch, s7Mode);
    parseNumbers(text, p, length, s7Mode);
    type = p.type;
    number = uint16_t(p.number);
    bit = uint8_t(p.bit);
    dbNumber = uint16_t(p.dbNumber);
}

int CheckOperandRange(const StatusVariable& row, int areaCode, int number)
{
    // A force table accepts outputs by word, byte and double word; other areas fail here whatever
    // their number.
    if (row.Kind() == kind::kForce && areaCode != area::kOutputWord && areaCode != area::kOutputByte
        && areaCode != area::kOutputDoubleWord)
        return 0;
    const Range& r = rangeOf(areaCode, row.S7());
    return number >= r.low && number <= r.high ? 1 : 0;
}

int CheckOperandBit(int areaCode, int bit, bool s7Mode)
{
    const Range& r = rangeOf(areaCode, s7Mode);
    return bit >= r.bitLow && bit <= r.bitHigh ? 1 : 0;
}

std::string FormatOperandText(uint16_t type, uint16_t number, uint8_t bit, uint16_t dbNumber, bool s7Mode)
{
    const int code = type & 0xFF;
    // Guards the keyword table, which has no entry above the last area and holds -1 for area 0.
    if (code == area::kNone || code > area::kLast)
        return {};
    const std::string k = keywordOf(kKeywordOfArea[size_t(code)]);
    // A block number of 0 means that the operand names no block of its own, and the plain keyword
    // form is used. With block 10, data word 4 gives "DB  10.DBW   4".
    const bool s7Form = s7Mode && dbNumber != 0;
    if (s7Form && (code == area::kDataWord || code == area::kDataLowByte || code == area::kDataDoubleWord)) {
        const char* form = code == area::kDataWord ? "DBW" : code == area::kDataLowByte ? "DBB" : "DBD";
        return keywordOf(keyword::kDataBlock) + " " + printf3d(dbNumber) + "." + form + " " + printf3d(number);
    }
    if (s7Form && code == area::kDataBit) {
        return keywordOf(keyword::kDataBlock) + " " + printf3d(dbNumber) + ".DBI " + printf3d(number) + "."
            + std::to_string(bit);
    }
    switch (code) {
    // The keyword of a bit is one character, and the second blank makes the number end where it
    // would behind a two-letter keyword and one blank.
    case area::kInputBit:
    case area::kOutputBit:
    case area::kFlagBit:
        return k + "  " + printf3d(number) + "." + std::to_string(bit);
    case area::kTimer:
    case area::kCounter:
        return k + "  " + printf3d(number);
    case area::kDataBit:
        return k + " " + printf3d(number) + "." + std::to_string(bit);
    // S flag numbers reach 4095 in S5 mode, so they take four places and one blank less.
    case area::kSFlagBit:
        return k + " " + platform::formatWithInt("%4d", number) + "." + std::to_string(bit);
    case area::kDbSelect:
    case area::kDxSelect:
        return k + " " + printf3d(dbNumber);
    default:
        return k + " " + printf3d(number);
    }
}

std::string StatusVariable::OperandText() const
{
    return FormatOperandText(type, number, bit, dbNumber, S7());
}

// Empty text leaves the row untouched. Other text is stored even if it does not parse: without a
// known keyword the area becomes 0 and the old number and bit remain. Block number and DX flag
// start from 0, so an operand that names no block clears the old ones.
void StatusVariable::SetOperandText(std::string_view text)
{
    if (text.empty())
        return;
    const uint16_t oldType = type;
    const uint16_t oldNumber = number;
    const uint16_t oldDb = dbNumber;
    const uint8_t oldBit = bit;
    const uint32_t oldDx = dxFlag;
    const std::string t = compressed(text);
    Parsed p;
    p.type = uint16_t(type & 0xFF00);
    p.number = number;
    p.bit = bit;
    const int length = parseArea(t, p, S7());
    parseNumbers(t, p, length, S7());
    type = p.type;
    // Numbers are limited to the width of their field instead of wrapping: 70000 is stored as
    // 65535.
    number = uint16_t(std::clamp(p.number, 0, 0xFFFF));
    bit = uint8_t(std::clamp(p.bit, 0, 0xFF));
    dbNumber = uint16_t(std::clamp(p.dbNumber, 0, 0xFFFF));
    dxFlag = p.dxFlag;
    // The area is compared without the format bits, so a format that changed along with the
    // operand does not count by itself.
    if ((type & 0xFF) != (oldType & 0xFF) || number != oldNumber || dbNumber != oldDb || bit != oldBit
        || dxFlag != oldDx)
        changed = 1;
}

int StatusVariable::CheckOperandText(std::string_view text) const
{
    if (text.empty())
        return 0;
    const std::string t = compressed(text);
    const Parsed p = parseOperand(t, S7());
    // Blanks alone compress to nothing and are let through with area 0 and number 0. A logger
    // table accepts that, which allows an operand to be emptied; a force table refuses it in the
    // range check.
    if (!t.empty() && !p.matched)
        return 0;
    if (!p.valid)
        return 0;
    const int code = p.type & 0xFF;
    if (!t.empty() && code == area::kNone)
        return 0;
    // A selection keeps its number in dbNumber, so that is the value to hold against the range of
    // its area.
    const int n = (code == area::kDbSelect || code == area::kDxSelect) ? p.dbNumber : p.number;
    if (!CheckOperandRange(*this, code, n))
        return 0;
    // An S7 data operand with its own block number: the block number is in
    // the select row's range.
    if (S7() && IsDataArea(code) && p.dbNumber > 0xFFFF)
        return 0;
    return CheckOperandBit(code, p.bit, S7());
}

// Returns 0 for an unknown name. The name may be followed by more text, as the prefix is what
// counts, and the first match in the list wins.
int FormatCodeOfName(std::string_view text)
{
    if (text.empty() || (text[0] != 'K' && text[0] != 'k'))
        return 0;
    const StatusTexts& texts = statusTexts();
    for (int i = 0; i < kFormatNameCount; ++i) {
        if (startsWithNoCase(text, texts.formatNames[size_t(i)]))
            return kFormatOfName[size_t(i)];
    }
    return 0;
}

std::string FormatNameOfCode(int code)
{
    if (code < 1 || code > 10)
        return {};
    // The two format tables are inverse to each other: code 4 leads to name 0, and name 0 leads
    // back to code 4.
    return statusTexts().formatNames[size_t(kNameOfFormat[size_t(code)])];
}

void StatusVariable::SetFormatText(std::string_view text)
{
    if (IsSelectRow())
        return;
    const uint16_t before = type;
    // The format is cleared first, so an unknown name leaves the row without one, and so does KZ
    // or KT outside a logger table. In these cases the row is not marked as changed.
    SetFormat(format::kNone);
    const int code = FormatCodeOfName(text);
    if (code == 0)
        return;
    if ((code == format::kKZ || code == format::kKT) && Kind() != kind::kLogger)
        return;
    SetFormat(code);
    if (type != before)
        changed = 1;
}

// Judges a format name, not a value: it answers whether the format fits the size of the row's
// operand. KG needs a double word, KF a word or byte, and KM does not fit a double word. A select
// row has no format and accepts the text.
int StatusVariable::CheckConstant(std::string_view text) const
{
    if (IsSelectRow())
        return 1;
    const int code = FormatCodeOfName(text);
    if (code == 0 || Area() == area::kNone)
        return 0;
    const bool b = IsBit();
    const bool y = IsByte();
    const bool w = IsWord();
    const bool d = IsDoubleWord();
    switch (code) {
    case format::kKH:
    case format::kKC:
    case format::kKY:
        return b ? 0 : 1;
    case format::kKM:
        return d ? 0 : 1;
    case format::kKF:
        return w || y ? 1 : 0;
    case format::kKG:
    case format::kDecimalDoubleWord:
        return d ? 1 : 0;
    case format::kDecimalByte:
        return y ? 1 : 0;
    case format::kKZ:
        // KZ and KT exclude each other: a row that stands on one of them does not accept the other
        // directly.
        return w && Kind() == kind::kLogger && Format() != format::kKT ? 1 : 0;
    case format::kKT:
        return w && Kind() == kind::kLogger && Format() != format::kKZ ? 1 : 0;
    default:
        return 0;
    }
}

// This can change the row: KH masks the stored value for bits and bytes, and KF extends the sign
// of a byte. Work on a copy where the value must stay as it is. The result is empty where the
// format cannot be shown.
std::string StatusVariable::ValueToText()
{
    const int code = Format();
    if (IsSelectRow() || code == format::kNone || code > 10)
        return {};
    if ((code == format::kKZ || code == format::kKT) && Kind() != kind::kLogger)
        return {};
    const uint16_t low = uint16_t(value);
    const uint16_t high = uint16_t(value >> 16);
    const bool b = IsBit();
    const bool y = IsByte();
    const bool d = IsDoubleWord();
    switch (code) {
    case format::kKH: {
        if (d)
            return stl::FormatDH(low, high);
        if (b)
            value &= 1;
        else if (y)
            value &= 0xFF;
        const std::string t = stl::FormatKH(uint16_t(value));
        // The text has four hex digits, of which a byte shows the last two and a bit the last one:
        // 0x3F gives "003F" and then "3F".
        return b ? t.substr(3) : y ? t.substr(2) : t;
    }
    case format::kKM: {
        const std::string t = stl::FormatKM(low);
        // The text is two groups of eight bits with a separator, so the low byte starts at
        // position 9 and the last bit is at 16.
        return b ? t.substr(16) : y ? t.substr(9) : t;
    }
    case format::kKC: {
        const int bytes = d ? 4 : (y || b) ? 1 : 2;
        std::string t;
        // The highest byte comes first, so 0x4142 reads "AB". A zero byte is shown as a blank to
        // keep the width.
        for (int i = bytes - 1; i >= 0; --i) {
            const char c = char((value >> (8 * i)) & 0xFF);
            t += c == 0 ? ' ' : c;
        }
        return t;
    }
    case format::kKY:
        if (y || b)
            return threeDigits(value & 0xFF);
        if (d)
            return stl::FormatKY(high) + "," + stl::FormatKY(low);
        return stl::FormatKY(low);
    case format::kKZ:
        // A counter holds its count in binary in the low ten bits. Other words hold three BCD
        // digits: 0x0123 can be shown, 0x01A3 cannot and gives question marks.
        if (Area() == area::kCounter)
            return threeDigits(value & 0x3FF);
        if (value < 0x1000 && allDecimalDigits(value, 3))
            return stl::FormatKZ(low);
        return "???";
    case format::kKF:
        // A byte of 0xC8 is shown as -56, since the 16 bits passed on are then 0xFFC8.
        if (y || b)
            value = signExtendByte(value);
        return stl::FormatKF(uint16_t(value));
    case format::kKG:
        // In S7 mode the 32 bits are an IEEE float; in S5 mode the two words go to the KG
        // conversion.
        if (S7()) {
            const float f = std::bit_cast<float>(value);
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "%g", double(f));
            return buffer;
        }
        return stl::FormatKG(low, high, false);
    case format::kKT:
        // A timer holds its count in binary with the time base in bits 12 and 13: 0x2064 gives
        // "100.2". Other words must have BCD digits and a base of at most 3.
        if (Area() == area::kTimer)
            return threeDigits(value & 0x3FF) + "." + std::to_string((value >> 12) & 3);
        if (((value >> 12) & 0xF) <= 3 && allDecimalDigits(value, 3))
            return stl::FormatKT(low);
        return "???.?";
    case format::kDecimalByte:
        return threeDigits(value & 0xFF);
    case format::kDecimalDoubleWord:
        return stl::FormatDecimal32(low, high);
    default:
        return {};
    }
}

// Text that does not parse in the row's format leaves the value as it was and is not reported
// here, apart from KC, which takes the characters as they come.
void StatusVariable::SetValueText(std::string_view text)
{
    if (IsSelectRow())
        return;
    const uint32_t before = value;
    const bool b = IsBit();
    const bool y = IsByte();
    const bool w = IsWord();
    const bool d = IsDoubleWord();
    uint16_t lo = 0;
    uint16_t hi = 0;
    switch (Format()) {
    case format::kKH:
        if (d) {
            if (stl::ParseDH(compressed(text), lo, hi, 10))
                value = uint32_t(hi) << 16 | lo;
        } else if (stl::ParseHex(text, lo, 10)) {
            // For bits, bytes and words this format replaces the low 16 bits and keeps the upper
            // ones, unlike the other formats, which set the whole value.
            value = (value & 0xFFFF0000u) | lo;
        }
        break;
    case format::kKM:
        if (!d && stl::ParseKM(text, lo, w ? 17 : y ? 8 : 1))
            value = lo;
        break;
    case format::kKC: {
        if (b)
            break;
        const int bytes = d ? 4 : y ? 1 : 2;
        uint32_t v = 0;
        // The first character goes to the highest byte and missing ones count as blanks: "A" in a
        // word gives 0x4120.
        for (int i = 0; i < bytes; ++i)
            v = v << 8 | (size_t(i) < text.size() ? uint8_t(text[size_t(i)]) : uint8_t(' '));
        value = v;
        break;
    }
    case format::kKY:
        if (d) {
            if (stl::ParseKY4(text, lo, hi))
                value = uint32_t(hi) << 16 | lo;
        } else if (w) {
            if (stl::ParseKY(text, lo))
                value = lo;
        } else if (y) {
            if (const std::optional<uint32_t> v = scanThreeDigits(text))
                value = *v;
        }
        break;
    case format::kKZ:
        if (w && Kind() == kind::kLogger && stl::ParseKZ(text, lo, 10))
            value = Area() == area::kCounter ? bcdToBinary(lo) : lo;
        break;
    case format::kKF:
        if ((w || y) && stl::ParseKF(text, lo, 10))
            value = y ? (lo & 0xFFu) : lo;
        break;
    case format::kKG:
        if (!d)
            break;
        if (S7()) {
            std::string t(text);
            char* end = nullptr;
            const double x = std::strtod(t.c_str(), &end);
            // The end pointer moves only if a number was read, which tells text without a number
            // from a typed 0.
            if (end != t.c_str())
                value = std::bit_cast<uint32_t>(float(x));
        } else if (stl::ParseKG(text, lo, hi, 20, false)) {
            value = uint32_t(hi) << 16 | lo;
        }
        break;
    case format::kKT:
        if (w && Kind() == kind::kLogger && stl::ParseKT(text, lo))
            value = Area() == area::kTimer ? (bcdToBinary(lo) | (lo & 0x3000u)) : lo;
        break;
    case format::kDecimalByte:
        if (y) {
            if (const std::optional<uint32_t> v = scanThreeDigits(text))
                value = *v;
        }
        break;
    case format::kDecimalDoubleWord:
        if (d && stl::ParseDecimal32(text, lo, hi, 20))
            value = uint32_t(hi) << 16 | lo;
        break;
    default:
        break;
    }
    if (value != before)
        changed = 1;
}

float StatusVariable::ParseValueAsFloat(std::string_view text) const
{
    // The text is parsed into a copy in the row's own format. If it does not parse, the copy still
    // has the row's current value, and that is what comes back.
    StatusVariable scratch(*this);
    scratch.SetValueText(text);
    return float(int32_t(scratch.value));
}

std::string StatusVariable::FormatFloatValue(double x) const
{
    // Through 64 bits and modulo 2^32: 4294967295 is the limit of a double
    // word and does not fit a signed 32-bit number.
    StatusVariable scratch(*this);
    double t = std::trunc(x);
    // The value must be finite and within 64 bits before the cast, whose result is undefined
    // otherwise. A fraction is dropped towards zero, and -1 ends as 0xFFFFFFFF.
    if (!std::isfinite(t))
        t = 0;
    t = std::clamp(t, -9.2e18, 9.2e18);
    scratch.value = uint32_t(uint64_t(int64_t(t)));
    return scratch.ValueToText();
}

// Columns count from 0 here, as in the model. The length for the value column depends on format
// and operand size and has to cover what ValueToText produces, or a shown value could not be typed
// again.
int StatusVariable::GetColumnTextLength(int column) const
{
    switch (column) {
    case 0:
        return 0;
    case 1:
        return 15;
    case 2:
        return 2;
    case 4:
    case 5:
        return kCommentLength;
    case 3:
        break;
    default:
        return 1;
    }
    const bool b = IsBit();
    const bool y = IsByte();
    const bool w = IsWord();
    const bool d = IsDoubleWord();
    switch (Format()) {
    case format::kKH:
        // A double word takes nine places: eight hex digits and a separator.
        return b ? 1 : y ? 2 : w ? 4 : d ? 9 : 1;
    case format::kKM:
        return b ? 1 : y ? 8 : w ? 17 : 1;
    case format::kKC:
        return y ? 1 : w ? 2 : d ? 4 : 1;
    case format::kKY:
        // Three digits a byte with separators between them: 7 for two bytes, 15 for four.
        return y ? 3 : w ? 7 : d ? 15 : 1;
    case format::kKZ:
    case format::kDecimalByte:
        return 3;
    case format::kKF:
        return 6;
    case format::kKG:
    case format::kDecimalDoubleWord:
        // Eleven places hold the longest signed 32-bit number, "-2147483648".
        return 11;
    case format::kKT:
        return 5;
    default:
        return 1;
    }
}

} // namespace tarlon::status
