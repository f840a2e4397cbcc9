/*
 * Turns the status values answered for one statement into a fixed-width line of text.
 * FormatStatusLineS5 picks the columns by line type, then by parameter kind or status class, while
 * FormatStatusLineS7 writes one set of columns for every item. Both start from a buffer of blanks
 * and hand it to the small formatters, which write through put, so the buffer keeps its length and
 * a later text overwrites an earlier one where they overlap. No state is kept between calls.
 */
#include "blockstatus/StatusFormats.h"

#include "stl/ConstantFormats.h"
#include "stl/LineTypes.h"
#include "stl/TimeFormats.h"

#include <cstdio>
#include <initializer_list>

namespace tarlon::editor {

namespace {

// Overwrites in place and never lengthens the buffer: a text that reaches past the end is cut, one
// that starts past it is dropped. In 255 characters, eight digits at column 250 leave five.
void put(std::string& out, size_t column, const std::string& text)
{
    if (column >= out.size())
        return;
    out.replace(column, std::min(text.size(), out.size() - column), text.substr(0, out.size() - column));
}

// The conversions the texts use: "%02X", "%04X", "%08X", "%03u",
// "%04u", "%3.3u".
enum class Form { Hex2, Hex4, Hex8, Dec3, Dec4, Pad3 };

// The widths are minimums: Dec3 gives "007" for 7 but "1234" for 1234. A caller that needs a fixed
// width has to limit the value first.
std::string printed(Form form, unsigned value)
{
    char text[32];
    switch (form) {
    case Form::Hex2: std::snprintf(text, sizeof text, "%02X", value); break;
    case Form::Hex4: std::snprintf(text, sizeof text, "%04X", value); break;
    case Form::Hex8: std::snprintf(text, sizeof text, "%08X", value); break;
    case Form::Dec3: std::snprintf(text, sizeof text, "%03u", value); break;
    case Form::Dec4: std::snprintf(text, sizeof text, "%04u", value); break;
    case Form::Pad3: std::snprintf(text, sizeof text, "%3.3u", value); break;
    }
    return text;
}

char bitChar(unsigned value, int bit)
{
    return ((value >> bit) & 1u) ? '1' : '0';
}

// Joins two words into a signed number: 0xFFFF and 0xFFFE give 0xFFFFFFFE, which is -2. The words
// are widened to uint32_t before the shift, so a high word with its top bit set does not overflow
// an int. A which other than 2 means accumulator 1.
int32_t accumulator(const StatusOperand& item, int which)
{
    const uint32_t high = which == 2 ? item.accu2High : item.accu1High;
    const uint32_t low = which == 2 ? item.accu2Low : item.accu1Low;
    return int32_t(high << 16 | low);
}

} // namespace

void FormatStatusBit(const StatusOperand& item, std::string& out, size_t column)
{
    put(out, column, std::string(1, bitChar(item.statusS5, 1)));
}

// Bit 7 comes first, so 0x82 reads "10000010".
void FormatStatusBits8(const StatusOperand& item, std::string& out, size_t column)
{
    std::string bits;
    for (int bit = 7; bit >= 0; --bit)
        bits.push_back(bitChar(item.statusS5, bit));
    put(out, column, bits);
}

void FormatStatusBitN(const StatusOperand& item, int bit, std::string& out, size_t column)
{
    put(out, column, std::string(1, bitChar(item.statusS7, bit)));
}

// Eleven characters from two sources: bit 0 of statusS5, then bits 7 to 4 and 3 to 0 of statusS7.
// With 0x01 and 0x62 the text is "1_0110_0010".
void FormatStatusBitsGrouped(const StatusOperand& item, std::string& out, size_t column)
{
    std::string text(1, bitChar(item.statusS5, 0));
    text.push_back('_');
    for (int bit = 7; bit >= 4; --bit)
        text.push_back(bitChar(item.statusS7, bit));
    text.push_back('_');
    for (int bit = 3; bit >= 0; --bit)
        text.push_back(bitChar(item.statusS7, bit));
    put(out, column, text);
}

void FormatStatusHexAt11(const StatusOperand& item, std::string& out, size_t column)
{
    put(out, column, printed(Form::Hex4, item.statementAddress));
}

// The low ten bits are the count, bits 12 and 13 the base behind the point: 0x2127 gives 0x127,
// which is 295, and base 2, so "295.2". A count above 999 takes a fourth digit.
void FormatTimerCountBase(const StatusOperand& item, std::string& out, size_t column)
{
    char text[32];
    std::snprintf(text, sizeof text, "%3.3u.%1.1u", unsigned(item.value & 0x3FF), unsigned((item.value >> 12) & 3));
    put(out, column, text);
}

void FormatCount10(const StatusOperand& item, std::string& out, size_t column)
{
    put(out, column, printed(Form::Pad3, item.value & 0x3FFu));
}

namespace {

struct FlagLetter
{
    int bit;
    size_t at;
    char letter;
};

// The letters of the set bits at their places, blanks for the others.
std::string flagLetters(uint16_t value, size_t width, std::initializer_list<FlagLetter> letters)
{
    // The whole width is written, so places without a set bit blank out what the buffer held
    // there. Each at must be below width, as the index is not checked.
    std::string text(width, ' ');
    for (const FlagLetter& f : letters) {
        if ((value >> f.bit) & 1u)
            text[f.at] = f.letter;
    }
    return text;
}

} // namespace

// 0xC800 has bits 15, 14 and 11 set and gives "L AS ". The second place belongs to no bit and
// stays blank.
void FormatTimerFlagsS5(const StatusOperand& item, std::string& out, size_t column)
{
    put(out, column, flagLetters(item.value, 5, { { 15, 0, 'L' }, { 14, 2, 'A' }, { 11, 3, 'S' }, { 10, 4, 'F' } }));
}

// 0xB000 has bits 15, 13 and 12 set and gives "LV   R". The places do not follow the bit order: R,
// from bit 12, stands behind S, from bit 11.
void FormatTimerFlagsS7(const StatusOperand& item, std::string& out, size_t column)
{
    put(out, column, flagLetters(item.value, 6, { { 15, 0, 'L' }, { 13, 1, 'V' }, { 11, 3, 'S' }, { 12, 5, 'R' } }));
}

void FormatStatusHex2(const StatusOperand& item, std::string& out, size_t column)
{
    put(out, column, printed(Form::Hex2, item.value & 0xFFu));
}

void FormatStatusHex4(const StatusOperand& item, std::string& out, size_t column)
{
    put(out, column, printed(Form::Hex4, item.value));
}

// value2 is printed as the high half: 0x0012 with value 0x34AB gives "0012 34AB". The column
// between the halves is not written, so the buffer must already hold a blank there.
void FormatStatusHex8(const StatusOperand& item, std::string& out, size_t column)
{
    put(out, column, printed(Form::Hex4, item.value2));
    put(out, column + 5, printed(Form::Hex4, item.value));
}

// The statement's own code names the bit to show, here the low three bits of its first byte.
void FormatValueBit0(const StatusOperand& item, const stl::TextLine& line, std::string& out, size_t column)
{
    put(out, column, std::string(1, bitChar(item.value, line.code[0] & 7)));
}

// Three formatters read the same code byte differently. For 0xAB this one shows bit 3 of the
// value, FormatValueBit2High bit 10 and FormatValueBit2Nibble bit 11; only those two can reach
// bits 8 to 15.
void FormatValueBit2Low(const StatusOperand& item, const stl::TextLine& line, std::string& out, size_t column)
{
    put(out, column, std::string(1, bitChar(item.value, line.code[2] & 7)));
}

void FormatValueBit2High(const StatusOperand& item, const stl::TextLine& line, std::string& out, size_t column)
{
    put(out, column, std::string(1, bitChar(item.value, (line.code[2] / 16) & 15)));
}

void FormatValueBit2Nibble(const StatusOperand& item, const stl::TextLine& line, std::string& out, size_t column)
{
    put(out, column, std::string(1, bitChar(item.value, line.code[2] & 15)));
}

void FormatAccuKG(const StatusOperand& item, int which, std::string& out, size_t column)
{
    const uint16_t high = which == 2 ? item.accu2High : item.accu1High;
    const uint16_t low = which == 2 ? item.accu2Low : item.accu1Low;
    // The low word is passed before the high one, the reverse of the order in which the other
    // accumulator texts show them.
    put(out, column, stl::FormatKG(low, high, false));
}

void FormatAccuDec(const StatusOperand& item, int which, std::string& out, size_t column)
{
    char text[32];
    // The sign is always printed, so zero reads "+0". The longest text, "-2147483648", has eleven
    // characters and fits between columns 4 and 17, where class 15 puts the two accumulators.
    std::snprintf(text, sizeof text, "%+ld", long(accumulator(item, which)));
    put(out, column, text);
}

// Fills the first value field, whose content depends on the item: a time for kind 0 with area 5, a
// decimal number for kind 0 with area 4, otherwise the high word of accumulator 1.
void FormatTimerCounterValue(const StatusOperand& item, std::string& out, size_t column)
{
    if (item.kind == 0 && item.area == 5) {
        static constexpr uint32_t kBase[4] = { 10, 100, 1000, 10000 };
        // The base selects the factor: 0x2127 is 295 times 1000, so FormatTime gets 295000. The
        // largest product, 1023 times 10000, fits in 32 bits.
        put(out, column, stl::FormatTime(uint32_t(item.value & 0x3FF) * kBase[(item.value >> 12) & 3]));
        return;
    }
    if (item.kind == 0 && item.area == 4) {
        // Twelve bits reach at most 4095, so the number keeps to four digits.
        put(out, column, printed(Form::Dec4, item.value & 0xFFFu));
        return;
    }
    put(out, column, printed(Form::Hex4, item.accu1High));
}

// Kind 0 leaves these columns alone, which keeps a time text from FormatTimerCounterValue whole
// when it runs past its first four columns.
void FormatAccu1Low(const StatusOperand& item, std::string& out, size_t column)
{
    if (item.kind != 0)
        put(out, column, printed(Form::Hex4, item.accu1Low));
}

void FormatAccu2High(const StatusOperand& item, std::string& out, size_t column)
{
    put(out, column, printed(Form::Hex4, item.accu2High));
}

void FormatAccu2Low(const StatusOperand& item, std::string& out, size_t column)
{
    put(out, column, printed(Form::Hex4, item.accu2Low));
}

void FormatAR1(const StatusOperand& item, std::string& out, size_t column)
{
    put(out, column, printed(Form::Hex8, item.ar1));
}

void FormatAR2(const StatusOperand& item, std::string& out, size_t column)
{
    put(out, column, printed(Form::Hex8, item.ar2));
}

// A number from 1000 on takes a fourth column, which in the S7 layout is the gap before the next
// field.
void FormatDBNumber(const StatusOperand& item, std::string& out, size_t column)
{
    put(out, column, item.dbOpen ? printed(Form::Dec3, item.dbOpenNumber) : std::string("---"));
}

void FormatDINumber(const StatusOperand& item, std::string& out, size_t column)
{
    put(out, column, item.diOpen ? printed(Form::Dec3, item.diOpenNumber) : std::string("---"));
}

void FormatAR1OrDashes(const StatusOperand& item, std::string& out, size_t column)
{
    put(out, column, item.ar1 ? printed(Form::Hex8, item.ar1) : std::string("--------"));
}

namespace {

// The class of a statement whose instruction table gives none, from its
// operation: bit logic shows the result and the status byte (5), block
// ends, jumps and network ends nothing (0), every other statement the
// registers (6).
int derivedStatusClass(const stl::TextLine& line)
{
    if (line.codeLength == 0)
        return 0;
    const int from = stl::GetOpCol(line.lineType);
    const int to = stl::GetStatementEndCol(line.lineType);
    // This has to come before the copy: the width is converted to size_t, and a negative one would
    // ask for a huge string.
    if (to <= from)
        return 0;
    std::string op(line.text + from, size_t(to - from));
    const size_t end = op.find(' ');
    // Where no blank follows the operation, end is npos and substr keeps the whole field.
    op = op.substr(0, end);
    // Whole words are compared, case included, so "U(" needs an entry beside "U". A name in
    // neither list, such as "L", ends at class 6.
    static const char* const kLogic[] = { "U", "UN", "O", "ON", "A", "AN", "=", "S", "R", "U(", "UN(", "O(", "ON(",
        "A(", "AN(", ")", "ET", "ETN", "OU", "OUN", "ET(", "ETN(", "OU(", "OUN(" };
    static const char* const kNone[] = { "BE", "BEA", "BEB", "***", "SPA", "SPB", "JU", "JC", "SA", "SS", "BLD",
        "NOP", "BEU", "BEC", "SPZ", "SPN", "SPP", "SPM", "SPO", "JZ", "JN", "JP", "JM", "JO", "SAUT", "SAUTC" };
    for (const char* name : kLogic) {
        if (op == name)
            return 5;
    }
    for (const char* name : kNone) {
        if (op == name)
            return 0;
    }
    return 6;
}

} // namespace

// A 0 in the flags starts the derivation, so an instruction table cannot use it to ask for an
// empty line; class 7 does that.
int StatusClassOf(const stl::TextLine& line)
{
    const int statusClass = (line.stmtFlags >> 12) & 0xF;
    return statusClass != 0 ? statusClass : derivedStatusClass(line);
}

std::string FormatStatusLineS5(const StatusOperand& item, const stl::TextLine& line, bool longAnswer)
{
    std::string out(kStatusLineWidth, ' ');
    const int type = line.lineType;
    if (type == 5) {
        FormatStatusBit(item, out, 1);
        return out;
    }
    if (type == 11 || type == 18 || type == 23 || type == 28) {
        switch (line.kind) {
        case 2:
        case 8:
            // The value texts of these lines end in column 12: Hex8 fills 4 to 12, Hex4 9 to 12,
            // Hex2 11 and 12, a single bit 12. A three-digit timer count with its base from column
            // 8 and a three-digit counter from column 10 end there too.
            switch (line.paramType) {
            case 16: FormatStatusHex8(item, out, 4); break;
            case 32: FormatStatusHex4(item, out, 9); break;
            case 64: FormatStatusHex2(item, out, 11); break;
            case 128: FormatValueBit0(item, line, out, 12); break;
            default: break;
            }
            break;
        case 4:
        case 7:
            FormatStatusBit(item, out, 1);
            FormatStatusBits8(item, out, 29);
            break;
        case 5:
            FormatTimerCountBase(item, out, 8);
            FormatTimerFlagsS5(item, out, 17);
            break;
        case 6:
            FormatCount10(item, out, 10);
            FormatTimerFlagsS7(item, out, 17);
            break;
        default: break;
        }
        return out;
    }
    if (type == 9 || type == 16 || type == 21 || type == 26)
        return out;
    if (type == 10 || type == 17 || type == 22 || type == 27) {
        FormatStatusBit(item, out, 1);
        FormatStatusBits8(item, out, 29);
        return out;
    }
    // Cases that break, class 0 among them, go on to the status byte at 29 and the statement
    // address at 38. Classes 7 and 9 return before that.
    const int statusClass = StatusClassOf(line);
    switch (statusClass) {
    case 0: break;
    case 1:
        FormatStatusBit(item, out, 1);
        FormatValueBit2Low(item, line, out, 12);
        break;
    case 2:
        FormatStatusBit(item, out, 1);
        FormatTimerCountBase(item, out, 4);
        FormatTimerFlagsS5(item, out, 17);
        break;
    case 3:
        FormatStatusBit(item, out, 1);
        FormatCount10(item, out, 4);
        FormatTimerFlagsS7(item, out, 17);
        break;
    case 4:
    case 8:
        FormatStatusBit(item, out, 1);
        FormatValueBit2Nibble(item, line, out, 12);
        break;
    case 5: FormatStatusBit(item, out, 1); break;
    case 6:
        FormatStatusBit(item, out, 1);
        FormatTimerCounterValue(item, out, 4);
        // A short answer leaves out both low words; the high word of accumulator 2 keeps its
        // column either way.
        if (longAnswer) {
            FormatAccu1Low(item, out, 9);
            FormatAccu2High(item, out, 17);
            FormatAccu2Low(item, out, 22);
        } else {
            FormatAccu2High(item, out, 17);
        }
        break;
    case 7: return out;
    case 9:
        FormatStatusBit(item, out, 1);
        FormatStatusBits8(item, out, 29);
        return out;
    case 13:
        FormatStatusBit(item, out, 1);
        FormatValueBit2High(item, line, out, 12);
        break;
    case 14:
        FormatStatusBit(item, out, 1);
        FormatAccuKG(item, 1, out, 4);
        FormatAccuKG(item, 2, out, 17);
        break;
    case 15:
        FormatStatusBit(item, out, 1);
        FormatAccuDec(item, 1, out, 4);
        FormatAccuDec(item, 2, out, 17);
        break;
    default: // 10 to 12
        FormatStatusBit(item, out, 1);
        FormatValueBit0(item, line, out, 12);
        break;
    }
    FormatStatusBits8(item, out, 29);
    FormatStatusHexAt11(item, out, 38);
    return out;
}

// The halves of accumulator 1 stand at 4 and 8 and those of accumulator 2 at 13 and 17, so each
// pair reads as one eight-digit number. A time text has columns 4 to 12 before the high word of
// accumulator 2 overwrites it, so the order of these calls matters.
std::string FormatStatusLineS7(const StatusOperand& item)
{
    std::string out(kStatusLineWidth, ' ');
    FormatStatusBitN(item, 1, out, 0);
    FormatStatusBitN(item, 2, out, 2);
    FormatTimerCounterValue(item, out, 4);
    FormatAccu1Low(item, out, 8);
    FormatAccu2High(item, out, 13);
    FormatAccu2Low(item, out, 17);
    FormatAR1(item, out, 22);
    FormatAR2(item, out, 31);
    FormatDBNumber(item, out, 40);
    FormatDINumber(item, out, 44);
    FormatAR1OrDashes(item, out, 48);
    FormatStatusBitsGrouped(item, out, 57);
    return out;
}

} // namespace tarlon::editor
