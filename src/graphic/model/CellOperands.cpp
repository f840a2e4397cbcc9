// Operand slots to and from the operand texts a person reads and types: an
// absolute operand ("IW 12", "DB 5.DBX 10. 3"), a constant ("KH 00FF") or
// a symbol.

#include "graphic/model/Cell.h"
#include "graphic/model/CellTexts.h"

#include "platform/ResourceStrings.h"
#include "platform/TextFormat.h"
#include "stl/ConstantFormats.h"
#include "stl/Engine.h"
#include "stl/Symbols.h"
#include "stl/TimeFormats.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace tarlon::graphic {

namespace {

// Replaces the resource strings as the source of all cell texts while set; null means the resource
// strings. The pointer is borrowed, so its object must live as long as it is set here.
const CellTextSource* g_textSource = nullptr;

// Read anew on each call. Constants are written and read differently in the two modes, so a text
// has to be parsed in the mode it was formatted in.
bool s7Mode()
{
    return stl::engine().settings.s7Mode;
}

std::string number(long value)
{
    return std::to_string(value);
}

// "%2d" and "%1d".
std::string padded(int value, int width)
{
    std::string text = std::to_string(value);
    // Pads on the left but never cuts: 3 at width 2 gives " 3", 12 at width 1 stays "12".
    if (int(text.size()) < width)
        text.insert(0, size_t(width) - text.size(), ' ');
    return text;
}

// Pads with blanks or cuts to exactly the width, so that the value after a prefix starts at a
// fixed column whatever the length of the prefix text.
std::string fixedWidth(std::string text, size_t width)
{
    text.resize(width, ' ');
    return text;
}

std::string constantPrefix(int item)
{
    return CellTextItem(TextConstantPrefixes, item);
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view from(std::string_view text, size_t position)
{
    // substr throws when the position lies beyond the end; an operand that is too short gives an
    // empty text here instead.
    return position < text.size() ? text.substr(position) : std::string_view();
}

// "%ld" from the second character when that is a digit, else from the
// third, else from the fourth.
int32_t operandNumber(std::string_view text)
{
    // Skips prefixes of one to three characters: "T5" reads from position 1, "IW12" from position
    // 2 and "DBX10" from position 3. The last position is tried even without a digit, and a text
    // that does not read there gives 0.
    for (size_t position : { size_t(1), size_t(2), size_t(3) })
        if (position < text.size() && (isDigit(text[position]) || position == 3))
            return platform::scanLong(from(text, position)).value_or(0);
    return 0;
}

// The bit after the first "." (searched from the second character).
uint8_t operandBit(std::string_view text)
{
    const size_t dot = text.find('.', 1);
    if (dot == std::string_view::npos)
        return 0;
    return uint8_t(platform::scanLong(from(text, dot + 1)).value_or(0));
}

// Ignores case, since Parse calls it before the text is upper-cased. It compares just the
// beginning, so text after the keyword does not prevent a match.
bool startsWithKeyword(std::string_view text, uint32_t id)
{
    // An empty keyword never matches (a missing text must not swallow
    // every operand).
    std::string keyword = CellText(id);
    if (keyword.empty() || keyword.size() > text.size())
        return false;
    for (size_t i = 0; i < keyword.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(keyword[i])))
            return false;
    return true;
}

uint32_t words(uint16_t low, uint16_t high)
{
    // Widened before the shift so that a high word of 0x8000 or more cannot overflow int. Low
    // 0x5678 and high 0x1234 give 0x12345678.
    return (uint32_t(high) << 16) | low;
}

// The kind of a prefix index of the operand list; 0 for an index without one.
uint8_t kindOfIndex(int index)
{
    // The index is a position in the TextOperandPrefixes list, so the table and that list must
    // keep the same order. An entry of 0 makes Parse end with an empty slot.
    static constexpr uint8_t kKinds[67] = {
        0x16, 0x15, 0x12, 0x11, 0x26, 0x25, 0x22, 0x21, // 0-7
        0x36, 0x35, 0x32, 0x31, 0x46, 0x45, 0x4E, 0xA8, // 8-15
        0x88, 0xAC, 0x53, 0x54, 0x55, 0x56, 0x8B, 0x8D, // 16-23
        0x51, 0x65, 0x75, 0x8A, 0x00, 0x89, 0x87, 0x8C, // 24-31
        0xA1, 0xA2, 0xA5, 0xA3, 0xAB, 0xA7, 0xA8, 0xA9, // 32-39
        0xAA, 0xBE, 0xB5, 0x31, 0x31, 0x31, 0x31, 0x31, // 40-47
        0x31, 0x31, 0x31, 0x31, 0xAE, 0xC5, 0xD5, 0xD2, // 48-55
        0xA2, 0xAC, 0xA2, 0xA1, 0xA3, 0xA9, 0x41, 0xA7, // 56-63
        0xA7, 0x41, 0xE1, // 64-66
    };
    return index >= 0 && index < 67 ? kKinds[index] : 0;
}

// The value of a constant text of the prefix index; nullopt when the text
// does not read.
std::optional<uint32_t> constantValue(int index, std::string_view text)
{
    const bool s7 = s7Mode();
    uint16_t low = 0;
    uint16_t high = 0;
    // Each index whose kind lies in group 0xA needs a case here. The number of characters skipped
    // must match the prefix widths that FormatConstant writes without their blanks, for example
    // four for an S7 time and two for an S5 one.
    switch (index) {
    case 15:
    case 38: {
        if (s7) {
            const int32_t time = stl::ParseS5Time(from(text, 4));
            return time < 0 ? std::nullopt : std::optional<uint32_t>(uint32_t(time));
        }
        const std::string_view body = from(text, 2);
        unsigned count = 0;
        unsigned base = 0;
        char rest[2] = {};
        // sscanf needs a terminated string, which a view does not promise.
        const std::string copy(body);
        // The count is read as hexadecimal so that its decimal digits stay as typed, one in each
        // four bits. "KT100.2" gives count 0x100 and base 2, hence 2 * 4096 + 0x100 = 0x2100. Both
        // numbers must be present.
        if (std::sscanf(copy.c_str(), "%x.%1u%1c", &count, &base, rest) < 2)
            return std::nullopt;
        base = std::min(base, 3u);
        return base * 4096 + (count & 0xFFF);
    }
    case 17:
    case 57:
        if (!stl::ParseDH(from(text, s7 ? 6 : 2), low, high, 9))
            return std::nullopt;
        return words(low, high);
    case 32:
    case 59:
        if (!stl::ParseKM(from(text, 2), low, 16))
            return std::nullopt;
        return low;
    case 33:
    case 56:
    case 58:
        if (!stl::ParseHex(from(text, s7 ? 5 : 2), low, (!s7 || index == 56) ? 4 : 2))
            return std::nullopt;
        return low;
    case 34: {
        std::string chars;
        uint8_t count = 0;
        stl::ParseKC(from(text, 2), false, chars, count, 4);
        // Fills up to two characters so that both can be indexed below; a single "A" becomes
        // 0x4120, with the blank in the low byte.
        chars.resize(2, ' ');
        return (uint32_t(uint8_t(chars[0])) << 8) | uint8_t(chars[1]);
    }
    case 35:
    case 60:
        if (!stl::ParseKY(from(text, s7 ? 3 : 2), low))
            return std::nullopt;
        return low;
    case 36:
    case 52:
        return uint32_t(platform::scanLong(from(text, 2)).value_or(0));
    case 37:
    case 63:
    case 64:
        if (!stl::ParseKF(from(text, s7 ? 0 : 2), low, 6))
            return std::nullopt;
        return low;
    case 39:
    case 61:
        if (!stl::ParseKZ(from(text, 2), low, 4))
            return std::nullopt;
        return low;
    case 40:
        if (!stl::ParseKG(from(text, 2), low, high, 20, s7))
            return std::nullopt;
        return words(low, high);
    default:
        return std::nullopt;
    }
}

// The S7 forms of a data block operand ("DB5.DBX10.3"): true when the text
// names an item of the operand list behind the block number.
bool parseDataBlockOperand(OperandSlot& slot, std::string_view text)
{
    // The search starts behind the first two characters, so the letters of the block itself cannot
    // match.
    const std::string_view body = from(text, 2);
    static constexpr std::pair<int, uint8_t> kForms[] = { { 24, 0x51 }, { 20, 0x55 }, { 21, 0x56 } };
    for (const auto& [item, kind] : kForms) {
        const std::string name = CellTextItem(TextOperandPrefixes, item);
        if (name.empty())
            continue;
        const size_t found = body.find(name);
        if (found == std::string_view::npos)
            continue;
        slot.kind = kind;
        // For "DB5.DBX10.3" the whole text gives block 5. If the item is found at "DBX10.3", that
        // rest gives value 10 and, for the kind of size 1, bit 3.
        slot.dataBlock = operandNumber(text);
        const std::string_view rest = body.substr(found);
        slot.value = operandNumber(rest);
        if ((kind & 0x0F) == 1)
            slot.bit = operandBit(rest);
        return true;
    }
    // The slot is still untouched here, so Parse can go on and read the text as a plain operand,
    // where "DB5" has the value 5.
    return false;
}

} // namespace

const CellTextSource* SetCellTextSource(const CellTextSource* source)
{
    // The caller gets the earlier source back and can restore it with a second call.
    const CellTextSource* previous = g_textSource;
    g_textSource = source;
    return previous;
}

std::string CellText(uint32_t id)
{
    return g_textSource ? g_textSource->cellText(id) : platform::LoadResString(id);
}

std::string CellTextItem(uint32_t id, int n)
{
    // One text holds a whole list, its items separated by line feeds. The item numbers used in
    // this code are places in those lists, so inserting an item shifts every number behind it.
    return platform::ExtractSubString(CellText(id), n, '\n');
}

std::string OperandSlot::FormatConstant() const
{
    const bool s7 = s7Mode();
    // Converted to unsigned first, so a negative value is split as plain bits: 0x12345678 gives
    // low 0x5678 and high 0x1234. Most formats use the low word alone.
    const uint16_t low = uint16_t(uint32_t(value) & 0xFFFF);
    const uint16_t high = uint16_t(uint32_t(value) >> 16);
    // S5: the two-character prefix, a blank, the value from the fourth
    // character on.
    auto s5 = [](int item, const std::string& text) { return fixedWidth(constantPrefix(item), 2) + " " + text; };
    switch (kind) {
    case 0xA1:
        return s7 ? fixedWidth(constantPrefix(13), 2) + " " + stl::FormatKM(low) : s5(4, stl::FormatKM(low));
    case 0xA0:
    case 0xA2:
    case 0xAF:
        return s7 ? fixedWidth(constantPrefix(10), 5) + stl::FormatKH(low) : s5(3, stl::FormatKH(low));
    case 0xA3:
    case 0xA4:
        return s7 ? fixedWidth(constantPrefix(14), 2) + "(" + stl::FormatKY(low) + ")" : s5(5, stl::FormatKY(low));
    case 0xA5:
    case 0xA6: {
        // The high byte is the first character, the reverse of how constantValue packs them.
        const char chars[2] = { char(low >> 8), char(low & 0xFF) };
        return s5(7, stl::FormatKC(std::string_view(chars, 2), 1, false)) + " ";
    }
    case 0xA7:
        return s7 ? stl::FormatKF(low) : s5(1, stl::FormatKF(low));
    case 0xA8:
        return s7 ? fixedWidth(constantPrefix(16), 4) + stl::FormatS5Time(low) : s5(8, stl::FormatKT(low));
    case 0xA9:
        return s7 ? fixedWidth(constantPrefix(15), 2) + " " + stl::FormatKZ(low) : s5(6, stl::FormatKZ(low));
    case 0xAA:
        return s5(2, stl::FormatKG(low, high, s7));
    case 0xAB:
        return s5(0, number(value));
    case 0xAC:
        return s7 ? fixedWidth(constantPrefix(11), 6) + stl::FormatDH(low, high) : s5(9, stl::FormatDH(low, high));
    case 0xAD:
        return number(value);
    case 0xAE:
        return "BF " + number(value & 0xFF);
    default:
        return std::string();
    }
}

std::string OperandSlot::GetText() const
{
    std::string text;
    const int group = kind >> 4;
    const int size = kind & 0x0F;
    const bool s7 = s7Mode();
    if (kind == 0) {
        text = CellText(TextNoOperand);
    } else if (kind == 0x95) {
        text = CellText(TextMarkA);
    } else if (kind == 0x96) {
        text = CellText(TextMarkB);
    } else if (group == 0x8) {
        text = CellTextItem(TextSizeNames, size) + " " + number(value);
    } else if (group == 0xA) {
        text = FormatConstant();
    } else if (group == 0xE) {
        text = "P#" + number(value) + "." + padded(bit, 2);
    } else {
        const std::string area = CellTextItem(TextAreaNames, group - 1);
        // Kind 0x32 takes item 15 in place of the name its size 2 would give.
        const std::string sizeName = CellTextItem(TextSizeNames, kind == 0x32 ? 15 : size);
        text = area;
        if (group != 6 && group != 7 && group != 0xC)
            text += sizeName;
        if (s7 && kind == 0x51)
            text += "X";
        // A known block number starts the text over, with the block in front. Kind 0x51 with block
        // 5, value 10 and bit 3 ends up as "DB 5.DBX 10. 3"; with block -1 the short form built
        // above stays.
        if (s7 && (kind == 0x51 || kind == 0x55 || kind == 0x56) && dataBlock != -1) {
            text = CellTextItem(TextSizeNames, 11) + " " + number(dataBlock) + "." + area;
            if (kind == 0x51)
                text += "X";
            text += sizeName;
        }
        text += " " + number(value);
        // Group 5 pads the bit to two places, so bits 3 and 12 take the same width.
        if (size == 1)
            text += "." + padded(bit, group == 5 ? 2 : 1);
    }
    if (text.size() > kOperandTextSize - 1)
        text.resize(kOperandTextSize - 1);
    return text;
}

std::string OperandSlot::GetDisplayText(stl::BlockSource* symbols) const
{
    std::string text = GetText();
    const auto& settings = stl::engine().settings;
    // An empty slot and the two marks name no address that a symbol could stand for.
    if (kind == 0 || kind == 0x95 || kind == 0x96 || !settings.symbolicDisplay || settings.symbolAbsOperand)
        return text;
    // The lookup key has no blanks and is upper-case: "IW 12" is searched as "IW12". An operand
    // without a symbol is shown as its absolute text.
    const std::string key = TrimOperand(text, kOperandTextSize);
    if (key.empty())
        return text;
    const stl::SymbolEntry* entry = stl::SearchSymLstAbs(symbols, key.data(), key.size());
    if (!entry)
        return text;
    const std::string marker = CellText(TextSymbolMarker);
    // Taken by the size of the field, not up to a terminator, so a symbol that fills the field is
    // not read past its end; the filling is dropped below.
    std::string symbol(entry->symbol, std::min<size_t>(22, sizeof(entry->symbol)));
    while (!symbol.empty() && (symbol.back() == ' ' || symbol.back() == '\0'))
        symbol.pop_back();
    // Parse recognises a symbol by this same first character of the marker text.
    return (marker.empty() ? std::string(1, stl::SymbolPrefixChar()) : marker.substr(0, 1)) + symbol;
}

void OperandSlot::Parse(stl::BlockSource* symbols, std::string_view input)
{
    // Set first, so each early return below leaves an empty slot or a mark. Pin, direction and
    // line are not touched at all, and the other fields keep their old values until an operand is
    // read.
    kind = 0;
    std::string text(input.substr(0, std::min<size_t>(input.size(), 255)));
    if (startsWithKeyword(text, TextMarkA)) {
        kind = 0x95;
        return;
    }
    if (startsWithKeyword(text, TextMarkB)) {
        kind = 0x96;
        return;
    }
    if (startsWithKeyword(text, TextNoOperand))
        return;

    const auto& settings = stl::engine().settings;
    const std::string marker = CellText(TextSymbolMarker);
    // A symbol is replaced by its absolute operand and then read as if that had been typed. When
    // the symbol is unknown, the text goes on unchanged, marker included.
    if (settings.symbolicDisplay && !settings.symbolAbsOperand && !marker.empty() && !text.empty()
        && text[0] == marker[0]) {
        std::string symbol = text.substr(1);
        while (!symbol.empty() && symbol.back() == ' ')
            symbol.pop_back();
        if (const stl::SymbolEntry* entry = stl::SearchSymLstSym(symbols, symbol))
            text.assign(entry->operand, strnlen(entry->operand, 10));
    }

    // The limit of 20 counts the blanks that are removed, since the text is cut before they go.
    text = TrimOperand(text, 20);
    if (text.empty())
        return;
    bit = 0;
    value = 0;
    dataBlock = -1;
    if (isDigit(text[0])) {
        kind = 0xAD;
        // A bare number keeps its low 16 bits: 70000 becomes 4464.
        value = platform::scanLong(text).value_or(0) & 0xFFFF;
        return;
    }
    // Prefixes can begin alike, so the longest match decides; a shorter one would leave part of
    // the prefix in front of the number.
    const int index = platform::FindLongestPrefix(CellText(TextOperandPrefixes), text, '\n');
    kind = kindOfIndex(index);
    if (kind == 0)
        return;
    if ((kind >> 4) == 0xA) {
        // A constant that does not read keeps its kind and gets the value 0, so the slot does not
        // count as empty.
        value = int32_t(constantValue(index, text).value_or(0));
        return;
    }
    if (index == 22 && s7Mode() && parseDataBlockOperand(*this, text))
        return;
    value = operandNumber(text);
    // The bit is read just for kinds of size 1, where "M10.3" gives value 10 and bit 3; for other
    // sizes it stays 0.
    if ((kind & 0x0F) == 1)
        bit = operandBit(text);
}

} // namespace tarlon::graphic
