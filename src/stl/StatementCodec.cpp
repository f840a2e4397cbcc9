// Translation of one statement between machine code and text, driven by
// the instruction table alone.

#include "stl/ConstantFormats.h"
#include "stl/Engine.h"
#include "stl/InstrTable.h"
#include "stl/Messages.h"
#include "stl/TextScan.h"
#include "stl/TimeFormats.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace tarlon::stl {

namespace {

// A descriptor without ranges accepts nothing. With low8 the bounds are cut to their low byte, and
// the caller passes the value cut the same way: a range FF80..FFFF hex becomes 80..FF, so -1,
// passed as FF, lies inside. A range from -128 to 127 in one piece would become 80..7F and match
// nothing, so it takes two ranges.
bool inRanges(const OperandDesc& desc, uint32_t value, bool low8)
{
    for (int i = 0; i < desc.rangeCount; ++i) {
        uint32_t from = desc.ranges[i].from;
        uint32_t to = desc.ranges[i].to;
        if (low8) {
            from &= 0xFF;
            to &= 0xFF;
        }
        if (from <= value && value <= to)
            return true;
    }
    return false;
}

// The block-type names of text 20400, one per line.
std::vector<std::string> blockTypeNames()
{
    // Empty lines are kept, because the place of a name in the list is its number in the code: the
    // first line is type 1. The text is fetched anew on each call, so the names follow the
    // language texts.
    std::vector<std::string> names;
    const std::string all = engine().languageText(20400);
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string::npos)
            end = all.size();
        names.push_back(all.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

std::string padLeft(std::string text, size_t width)
{
    if (text.size() < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

// The casts to int8_t and int16_t bring back the sign that the raw bits lost: the byte FF hex
// prints as -1. A kind without a case of its own is shown as a plain decimal. Keep each case in
// step with the encoder of the same kind, or a listed statement no longer assembles to its own
// code.
std::string formatOperand(uint8_t kind, uint64_t raw)
{
    const uint32_t value = uint32_t(raw);
    const bool s7 = engine().settings.s7Mode;
    switch (kind) {
    case KindHex4: return formatHex(value, 4);
    case KindHex2: return formatHex(value, 2);
    case KindHex3: return formatHex(value, 3);
    case KindHex5: return formatHex(value, 5);
    case KindHex8: return formatHex(value, 8);
    case KindSigned8: return formatDecimal(int8_t(value & 0xFF));
    case KindSigned16: return formatDecimal(int16_t(value & 0xFFFF), true);
    case KindDecimal16: return formatDecimal(int16_t(value & 0xFFFF), false, 1, 3);
    case KindSigned32: return formatDecimal(int32_t(value), true);
    case KindDecimal32: return formatDecimal(int32_t(value), false, 1, 5);
    case KindBinary16: return FormatKM(uint16_t(value));
    case KindBinary32: return FormatKM(uint16_t(value >> 16)) + " " + FormatKM(uint16_t(value));
    case KindChars2: return std::string { char(value >> 8), char(value & 0xFF) };
    case KindChars4: return std::string { char(value >> 24), char(value >> 16), char(value >> 8), char(value) };
    case KindFloat: return FormatS7Real(std::bit_cast<float>(value));
    case KindKG: return FormatKG(uint16_t(value), uint16_t(value >> 16), s7);
    case KindS5Time: return FormatS5Time(uint16_t(value));
    case KindTime: return FormatTime(value);
    case KindDate: return FormatDate(value & 0xFFFF);
    case KindTimeOfDay: return FormatTimeOfDay(value);
    case KindBlockType: {
        // The number counts from 1; 0 or a number past the list gives three blanks instead of
        // reading outside the list.
        const auto names = blockTypeNames();
        const std::string name = value >= 1 && value <= names.size() ? names[value - 1] : std::string();
        return padLeft(name, 3);
    }
    case KindUnsigned8: return formatDecimal(value & 0xFF, false, 1, 3);
    default: return formatDecimal(value);
    }
}

// An exponent marks a REAL: encodeFloat demands the E and encodeDecimal refuses it, so a number
// fits just one of the two forms. The capital is enough here, since assemble upper-cases the text
// first.
bool isDecimalText(std::string_view t)
{
    return t.find('E') == std::string_view::npos;
}

// A number operand is the number and nothing else: "1.0" is no integer and
// "5 Q" no byte number, so that such a text cannot pass as another form.
bool onlyBlanksLeft(const TextScanner& scan)
{
    for (char c : scan.rest())
        if (!isBlank(c))
            return false;
    return true;
}

} // namespace

// Condenses the template, which has one entry per bit, into a mask and a value per byte, so that
// disassemble can test a whole byte at once. Entry 0 is the bit 80 hex. A byte of the entries 0,
// 1, 1 and five operand bits gives mask E0 and value 60. It has to run before disassemble uses the
// definition.
void InstrDef::computeFixedBits()
{
    for (int b = 0; b < codeLength && b < int(sizeof fixedMask); ++b) {
        uint8_t mask = 0;
        uint8_t value = 0;
        for (int n = 0; n < 8; ++n) {
            const uint8_t e = bits[b * 8 + n];
            const uint8_t bit = uint8_t(0x80 >> n);
            if (e == kBitZero || e == kBitOne)
                mask |= bit;
            if (e == kBitOne)
                value |= bit;
        }
        fixedMask[b] = mask;
        fixedValue[b] = value;
    }
}

// The bytes that can influence the result: no more than the longest instruction with this first
// byte, and fewer at the end of the code. The code must not be empty, as its first byte is read.
std::span<const uint8_t> InstrTable::recentKey(std::span<const uint8_t> code) const
{
    return code.first(std::min<size_t>(code.size(), m_longestOfByte[code[0]]));
}

// An FNV-1a hash over the bytes, with the length mixed into the start value. The last
// multiplication spreads the hash into the high bits, and the shift keeps kRecentSlotBits of them
// as the index into m_recent.
size_t InstrTable::recentSlot(std::span<const uint8_t> key)
{
    uint32_t h = 2166136261u ^ uint32_t(key.size());
    for (const uint8_t b : key)
        h = (h ^ b) * 16777619u;
    return (h * 2654435769u) >> (32 - kRecentSlotBits);
}

// Remembers a finished translation. There is one entry per slot and a newer one replaces the
// older; that is harmless, because disassemble compares the whole key and translates again when it
// differs. The definition is held by pointer and has to stay in place as long as the entry.
void InstrTable::keepRecent(std::span<const uint8_t> key, const InstrDef& def, const std::string& text) const
{
    // Block-type names come from the language texts, so a remembered text could outlast a change
    // of language.
    for (int i = 0; i < def.operandCount && i < kMaxOperands; ++i)
        if (def.operands[i].kind == KindBlockType)
            return;
    if (key.size() > kMaxCodeBytes)
        return;
    if (m_recent.empty())
        m_recent.resize(kRecentSlots);
    Recent& r = m_recent[recentSlot(key)];
    r.def = &def;
    // The mode belongs to the entry because the text of a KG constant depends on it.
    r.s7Mode = engine().settings.s7Mode;
    r.length = uint8_t(key.size());
    std::memcpy(r.bytes, key.data(), key.size());
    r.text = text;
}

// Translates the instruction at the start of the code and returns its length in bytes, or 0 if the
// code is empty or no definition fits. With 0, text, flags and class stay as they were. A recent
// result is reused; otherwise the longest fitting definition is searched and its pattern filled
// with the operand values.
int InstrTable::disassemble(std::span<const uint8_t> code, std::string& text, uint16_t& flags, uint32_t& instrClass) const
{
    if (code.empty())
        return 0;
    const std::span<const uint8_t> key = recentKey(code);
    if (!m_recent.empty()) {
        const Recent& r = m_recent[recentSlot(key)];
        if (r.def && r.length == key.size() && r.s7Mode == engine().settings.s7Mode
            && std::memcmp(r.bytes, key.data(), key.size()) == 0) {
            text = r.text;
            flags = r.def->flags;
            instrClass = r.def->instrClass;
            return r.def->codeLength;
        }
    }
    const int first = m_byteMap[code[0]];
    if (first < 0)
        return 0;
    const InstrDef& head = *m_chain[size_t(first)];
    const InstrDef* best = nullptr;
    // The chain has to keep definitions with the same first eight template entries side by side:
    // the walk starts at the first one for this byte and ends where those entries change.
    for (size_t i = size_t(first); i < m_chain.size(); ++i) {
        const InstrDef& def = *m_chain[i];
        if (i != size_t(first) && std::memcmp(def.bits, head.bits, 8) != 0)
            break;
        // A definition that needs more bytes than are left must be skipped before its bytes are
        // compared, or the comparison would read past the code.
        if (def.codeLength > code.size())
            continue;
        bool match = true;
        for (int b = 0; b < def.codeLength && match; ++b)
            match = (code[size_t(b)] & def.fixedMask[b]) == def.fixedValue[b];
        // The fixed bits of a short instruction can also fit the start of a longer one, so the
        // longer wins. Among equal lengths the first in the chain stays, which makes the order of
        // the chain matter.
        if (match && (!best || def.codeLength > best->codeLength))
            best = &def;
    }
    if (!best)
        return 0;

    text.clear();
    const std::string_view pattern = best->patternText();
    const int bitCount = best->codeLength * 8;
    for (size_t p = 0; p < pattern.size(); ++p) {
        if (pattern[p] != '@') {
            text += pattern[p];
            continue;
        }
        // The letter after '@' names the operand: A is 1, B is 2. The template marks the bits of
        // that operand with the same number, and operands[letter - 1] describes it.
        const uint8_t letter = p + 1 < pattern.size() ? uint8_t(pattern[p + 1] - 'A' + 1) : 0;
        const size_t close = pattern.find(']', p + 1);
        p = close == std::string_view::npos ? pattern.size() : close;
        uint64_t value = 0;
        // Collects the operand's bits from the highest to the lowest. They need not lie side by
        // side: whatever stands between them is passed over, and 1, 0, 1 gives 5.
        for (int n = 0; n < bitCount; ++n) {
            if (best->bits[n] != letter)
                continue;
            const uint8_t byte = code[size_t(n / 8)];
            value = (value << 1) | ((byte >> (7 - n % 8)) & 1);
        }
        const uint8_t kind = letter >= 1 && letter <= kMaxOperands ? best->operands[letter - 1].kind : uint8_t(KindDecimal16);
        text += formatOperand(kind, value);
    }
    // Cut before it is remembered, so that a repeated call returns the same text as the first.
    if (text.size() > 255)
        text.resize(255);
    keepRecent(key, *best, text);
    // Also remembered under the instruction's own bytes, so that a caller who passes just these
    // finds it. The result is the same there, since longer definitions drop out for lack of bytes.
    if (key.size() > best->codeLength)
        keepRecent(key.first(best->codeLength), *best, text);
    flags = best->flags;
    instrClass = best->instrClass;
    return best->codeLength;
}

// Returns -1 when a definition fits; text then holds the normalised statement and code its bytes.
// Another result is a position of 0 or more where the last definition tried stopped fitting; code,
// flags and class are then untouched, but text stays upper-cased.
int InstrTable::assemble(std::string& text, std::vector<uint8_t>& code, uint16_t& flags, uint32_t& instrClass)
{
    m_errorId = 0;
    // Character constants keep their case; everything else is upper-cased.
    const std::string original = text;
    // Points to a local string, so it has to be reset on every way out of this function.
    m_originalText = &original;
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    // The key is looked up without blanks, so "L MW 5" and "LMW5" reach the same definitions.
    std::string compact;
    for (char c : text)
        if (c != ' ')
            compact += c;
    // A statement of blanks alone still needs a key; it is looked up under blanks.
    if (compact.empty())
        compact = "        ";

    bool anyKey = false;
    int lastResult = 0;
    // Tries the longest key first: for "LMW5" these are LMW5, LMW, LM and L. A longer key whose
    // definitions all fail does not end the search, the shorter ones still get their turn. Names
    // of more than 16 characters would not be found.
    for (size_t n = std::min<size_t>(compact.size(), 16); n >= 1; --n) {
        const auto it = m_nameMap.find(compact.substr(0, n));
        if (it == m_nameMap.end())
            continue;
        anyKey = true;
        for (size_t index : it->second) {
            const InstrDef& def = *m_chain[index];
            std::string normalised;
            uint8_t bits[kMaxTemplateBits];
            const int r = tryInstrDef(def, text, normalised, bits);
            if (r == -1) {
                m_originalText = nullptr;
                m_errorId = 0;
                text = normalised;
                code.assign(def.codeLength, 0);
                // By now the operand letters in the template have been replaced by ones and zeros,
                // and bit 0 goes to the highest bit of the first byte.
                for (int b = 0; b < def.codeLength * 8; ++b)
                    if (bits[b] == kBitOne)
                        code[size_t(b / 8)] |= uint8_t(0x80 >> (b % 8));
                flags = def.flags;
                instrClass = def.instrClass;
                return -1;
            }
            lastResult = r;
        }
    }
    m_originalText = nullptr;
    if (!anyKey) {
        m_errorId = MsgUnknownStatement;
        return 0;
    }
    return lastResult;
}

int InstrTable::tryInstrDef(const InstrDef& def, const std::string& text, std::string& normalised,
    uint8_t bits[kMaxTemplateBits])
{
    // Works on a copy, so that a failed attempt leaves the definition as it was. The size is taken
    // from the member because the parameter is just a pointer.
    std::memcpy(bits, def.bits, sizeof def.bits);
    normalised.clear();
    return matchStatementPattern(def, text, normalised, bits);
}

// Walks text and pattern side by side and builds the normalised statement from the pattern. Blanks
// are free outside character constants: "LMW5" and "L  MW 5" both come out as "L MW 5" with a
// pattern of that form. The result is -1 for a full match, otherwise a position.
int InstrTable::matchStatementPattern(const InstrDef& def, const std::string& text, std::string& normalised,
    uint8_t bits[kMaxTemplateBits])
{
    const std::string_view pattern = def.patternText();
    size_t t = 0;
    size_t p = 0;
    int k = 0;

    // The operand that starts at pattern position p ('@'); the text runs up
    // to the first stop character (the pattern character after ']').
    auto matchOperand = [&]() -> int {
        const uint8_t letter = p + 1 < pattern.size() ? uint8_t(pattern[p + 1] - 'A' + 1) : 0;
        const size_t close = pattern.find(']', p + 1);
        p = close == std::string_view::npos ? pattern.size() : close + 1;
        const char stop = p < pattern.size() ? pattern[p] : '\0';
        const size_t start = t;
        size_t end = stop ? text.find(stop, t) : std::string::npos;
        if (end == std::string::npos)
            end = text.size();
        // The stop character itself stays in the text; the main loop matches it against the
        // pattern next.
        t = end;
        if (k >= kMaxOperands) {
            normalised += text.substr(start);
            return int(start);
        }
        // The descriptor is taken by order of appearance, while disassemble takes it by letter. A
        // pattern therefore has to use its letters in the order A, B and so on, or the two
        // directions would treat the operands differently.
        const OperandDesc& desc = def.operands[k];
        ++k;
        std::string_view source = text;
        // Upper-casing keeps the length, so a position in the upper-cased text is also right in
        // the original one.
        if ((desc.kind == KindChars2 || desc.kind == KindChars4) && m_originalText
            && m_originalText->size() == text.size())
            source = *m_originalText;
        std::string operand;
        if (encodeOperand(def, desc, source.substr(start, end - start), operand, letter, bits)) {
            normalised += operand;
            return -1;
        }
        normalised += text.substr(start);
        return int(start);
    };

    for (;;) {
        // The text has ended: blanks of the pattern may still follow, anything else is missing.
        // "L" against a pattern "L MW" gives "L ?" and the position 2.
        if (t >= text.size()) {
            if (p >= pattern.size())
                return -1;
            if (pattern[p] == ' ') {
                normalised += ' ';
                ++p;
                continue;
            }
            // Two blanks at the end of the text are a two-character constant
            // of blanks.
            if (pattern[p] == '@' && k < kMaxOperands && def.operands[k].kind == KindChars2 && text.size() >= 2
                && text[text.size() - 1] == ' ' && text[text.size() - 2] == ' ') {
                t = text.size() - 2;
                return matchOperand();
            }
            m_errorId = MsgStatementIncomplete;
            const int at = int(normalised.size());
            normalised += '?';
            return at;
        }
        // The pattern is used up: blanks at the end of the text are passed over, any other
        // character means that this definition does not fit.
        if (p >= pattern.size()) {
            if (text[t] == ' ') {
                ++t;
                continue;
            }
            return int(normalised.size());
        }
        // A character constant takes its characters as they stand, blanks
        // included: the one blank of the pattern in front of it stands for
        // one blank of the text.
        const bool charsNext = k < kMaxOperands
            && (def.operands[k].kind == KindChars2 || def.operands[k].kind == KindChars4);
        if (charsNext && pattern[p] == '@') {
            const int r = matchOperand();
            if (r != -1)
                return r;
            continue;
        }
        // Has to come before the general blank rule, which would swallow the leading blanks of the
        // constant. With "KC" followed by two blanks and an A, the first blank separates and the
        // constant is a blank and A.
        if (charsNext && text[t] == ' ' && pattern[p] == ' ' && p + 1 < pattern.size() && pattern[p + 1] == '@') {
            normalised += ' ';
            ++t;
            ++p;
            continue;
        }
        if (text[t] == ' ') {
            ++t;
            continue;
        }
        if (pattern[p] == ' ') {
            normalised += ' ';
            ++p;
            continue;
        }
        // The comparison ignores the case of the pattern, but the normalised statement takes the
        // letter as the pattern has it.
        const char pc = (pattern[p] >= 'a' && pattern[p] <= 'z') ? char(pattern[p] - 'a' + 'A') : pattern[p];
        if (pattern[p] != '@' && text[t] == pc) {
            normalised += pattern[p];
            ++t;
            ++p;
            continue;
        }
        if (pattern[p] == '@') {
            const int r = matchOperand();
            if (r != -1)
                return r;
            continue;
        }
        const int at = int(normalised.size());
        normalised += text.substr(t);
        return at;
    }
}

namespace {

// An operand text on its way to its value: the value and the normalised
// text it gets, or the message of why it is refused (0: refused without a
// message of its own, the last one stands).
struct OperandText
{
    // The members refer to objects of encodeOperand's caller, so an OperandText must not outlive
    // that call.
    const OperandDesc& desc;
    std::string_view operand;
    std::string& normalised;
    uint64_t value = 0;
    uint32_t errorId = 0;

    // Returns false so that an encoder can set the message and leave in one statement.
    bool refuse(uint32_t messageId)
    {
        errorId = messageId;
        return false;
    }
};

// One encoder per operand kind (hexadecimal, decimal, binary, characters,
// REAL, the constant formats, block types).
bool encodeHex(OperandText& o)
{
    TextScanner scan(o.operand);
    int64_t number = 0;
    if (!scan.hexadecimal(number) || !onlyBlanksLeft(scan))
        return o.refuse(MsgOperandUnreadable);
    // A fifth digit would be dropped with the high bits: "KH 12345" is
    // no 2345.
    if (number < 0 || number > 0xFFFF)
        return o.refuse(MsgOperandRange);
    const uint32_t low = uint32_t(number) & 0xFFFF;
    if (!inRanges(o.desc, low, false))
        return o.refuse(MsgOperandRange);
    // The limit above is the same for the three kinds. For two and three digits the ranges of the
    // descriptor have to set the tighter one, as the bits that do not fit are dropped when the
    // value is placed.
    o.normalised = formatHex(low, o.desc.kind == KindHex4 ? 4 : o.desc.kind == KindHex2 ? 2 : 3);
    o.value = low;
    return true;
}

// Has no look at the descriptor's ranges; five digits are the whole limit.
bool encodeHex5(OperandText& o)
{
    TextScanner scan(o.operand);
    int64_t number = 0;
    if (!scan.hexadecimal(number) || !onlyBlanksLeft(scan))
        return o.refuse(MsgOperandUnreadable);
    if (number < 0 || number > 0xFFFFF)
        return o.refuse(MsgOperandRange);
    o.normalised = formatHex(uint64_t(number), 5);
    o.value = uint64_t(number);
    return true;
}

bool encodeHex8(OperandText& o)
{
    TextScanner scan(o.operand);
    int64_t number = 0;
    if (!scan.hexadecimal(number) || !onlyBlanksLeft(scan))
        return o.refuse(MsgOperandUnreadable);
    if (number < 0 || number > 0xFFFFFFFFLL)
        return o.refuse(MsgOperandRange);
    o.value = uint32_t(number);
    o.normalised = formatHex(o.value, 8);
    return true;
}

bool encodeByte(OperandText& o)
{
    TextScanner scan(o.operand);
    int64_t number = 0;
    if (!scan.decimal(number) || !onlyBlanksLeft(scan))
        return o.refuse(MsgOperandUnreadable);
    // Must come before the value is cut to its low byte: 256 would turn into 0 and pass.
    if (number > 255 || number < (o.desc.kind == KindSigned8 ? -128 : 0))
        return o.refuse(MsgOperandRange);
    if (!inRanges(o.desc, uint32_t(number) & 0xFF, true))
        return o.refuse(MsgOperandRange);
    o.normalised = o.desc.kind == KindSigned8 ? formatDecimal(int16_t(number & 0xFFFF)) : formatDecimal(number & 0xFFFF);
    o.value = uint64_t(number) & 0xFF;
    return true;
}

bool encodeDecimal(OperandText& o)
{
    TextScanner scan(o.operand);
    int64_t number = 0;
    if (!isDecimalText(o.operand))
        return o.refuse(MsgOperandRange);
    if (!scan.decimal(number) || !onlyBlanksLeft(scan))
        return o.refuse(MsgOperandUnreadable);
    // Sixteen-bit decimals may be written signed or unsigned: 40000 and -25536 are both 9C40 hex
    // in the low word. KindSigned16 alone stops at 32767.
    const int64_t low = o.desc.kind == KindSigned16 || o.desc.kind == KindDecimal16 ? -32768 : -2147483648LL;
    const int64_t high = o.desc.kind == KindSigned16 ? 32767 : o.desc.kind == KindDecimal16 ? 65535 : 4294967295LL;
    if (number < low || number > high)
        return o.refuse(MsgOperandRange);
    if (!inRanges(o.desc, uint32_t(number) & 0xFFFF, false))
        return o.refuse(MsgOperandRange);
    // A 32-bit number is shown as the signed value of its bits: 4294967295 comes back as -1.
    const int64_t shown = o.desc.kind == KindSigned32 || o.desc.kind == KindDecimal32 ? int64_t(int32_t(uint32_t(number))) : number;
    o.normalised = formatDecimal(shown, false, 1, 3);
    o.value = uint32_t(number);
    return true;
}

bool encodeBinary(OperandText& o)
{
    bool digits = false;
    int count = 0;
    for (char c : o.operand) {
        if (c == ' ')
            continue;
        if (c != '0' && c != '1')
            return o.refuse(MsgOperandUnreadable);
        // The shift may run over with too many digits; the count afterwards refuses such a text
        // before the value is used.
        o.value = (o.value << 1) | uint64_t(c - '0');
        digits = true;
        ++count;
    }
    // More digits than the word holds would lose the leading ones.
    if (count > (o.desc.kind == KindBinary16 ? 16 : 32))
        return o.refuse(MsgOperandRange);
    // An empty operand, in contrast, is refused as unreadable.
    if (!digits && o.operand.find_first_not_of(' ') == std::string_view::npos && !o.operand.empty())
        digits = true; // a text of blanks reads as 0
    if (!digits)
        return o.refuse(MsgOperandUnreadable);
    if (!inRanges(o.desc, uint32_t(o.value) & 0xFFFF, false))
        return o.refuse(MsgOperandRange);
    // Two words are written as two groups, the high word first, as formatOperand lists them.
    if (o.desc.kind == KindBinary16) {
        o.normalised = FormatKM(uint16_t(o.value));
    } else {
        const std::string high = FormatKM(uint16_t(o.value >> 16));
        const std::string lowText = FormatKM(uint16_t(o.value));
        o.normalised = high + " " + lowText;
    }
    return true;
}

bool encodeChars(OperandText& o)
{
    const size_t n = o.desc.kind == KindChars2 ? 2 : 4;
    // More characters than the constant holds are refused rather than
    // cut, and four characters must be four: 'ABCD' and 'AB' each find
    // their own form of a key that has both.
    if (o.operand.size() > n || (o.desc.kind == KindChars4 && o.operand.size() != n))
        return o.refuse(0);
    std::string chars(o.operand.substr(0, std::min(n, o.operand.size())));
    // A single character is filled up with a blank: "A" becomes 4120 hex, "AB" is 4142.
    chars.resize(n, ' ');
    // The cast keeps a character above 127 from being widened with its sign, which would set the
    // bits of the characters before it.
    for (char c : chars)
        o.value = (o.value << 8) | uint8_t(c);
    if (o.desc.kind == KindChars2 && !inRanges(o.desc, uint32_t(o.value), false))
        return o.refuse(MsgOperandRange);
    o.normalised = chars;
    return true;
}

bool encodeFloat(OperandText& o)
{
    if (o.operand.find('E') == std::string_view::npos)
        return o.refuse(MsgOperandUnreadable);
    double v = 0;
    size_t used = 0;
    // The number may be followed by blanks or tabs, nothing else.
    if (!parseDouble(o.operand, v, &used) || o.operand.substr(used).find_first_not_of(" \t") != std::string_view::npos)
        return o.refuse(MsgOperandUnreadable);
    const std::optional<float> f = S7RealOf(v);
    if (!f)
        return o.refuse(MsgOperandRange);
    o.value = std::bit_cast<uint32_t>(*f);
    // Written from the stored float rather than from the typed text, so the user sees the value
    // after rounding.
    o.normalised = FormatS7Real(*f);
    return true;
}

bool encodeKG(OperandText& o)
{
    uint16_t low = 0;
    uint16_t high = 0;
    // Read once, so that reading and writing the constant follow the same mode. The low word goes
    // into the lower 16 bits, as formatOperand expects it.
    const bool s7 = engine().settings.s7Mode;
    if (!ParseKG(o.operand, low, high, o.operand.size(), s7))
        return o.refuse(MsgOperandUnreadable);
    o.value = (uint32_t(high) << 16) | low;
    o.normalised = FormatKG(low, high, s7);
    return true;
}

bool encodeS5Time(OperandText& o)
{
    // The time readers pass over characters they do not know; a minus
    // sign would be dropped and give the positive time instead.
    if (o.operand.find('-') != std::string_view::npos)
        return o.refuse(MsgOperandUnreadable);
    const int32_t word = ParseS5Time(o.operand);
    if (word < 0)
        return o.refuse(MsgOperandUnreadable);
    o.value = uint32_t(word);
    o.normalised = FormatS5Time(uint16_t(word));
    return true;
}

bool encodeTime(OperandText& o)
{
    if (o.operand.find('-') != std::string_view::npos)
        return o.refuse(MsgOperandUnreadable);
    const uint32_t ms = ParseTime(o.operand);
    // This value is the reader's sign of failure, so it cannot be entered as a time.
    if (ms == 0xFFFFFFFFu)
        return o.refuse(MsgOperandUnreadable);
    o.value = ms;
    o.normalised = FormatTime(ms);
    return true;
}

bool encodeDate(OperandText& o)
{
    // A negative result means failure and is tested before the cast, which would turn it into a
    // large day number.
    const int32_t day = ParseDate(o.operand);
    if (day < 0)
        return o.refuse(MsgOperandUnreadable);
    o.value = uint32_t(day);
    o.normalised = FormatDate(uint32_t(day));
    return true;
}

bool encodeTimeOfDay(OperandText& o)
{
    const int64_t ms = ParseTimeOfDay(o.operand);
    if (ms < 0)
        return o.refuse(MsgOperandUnreadable);
    // The first range alone sets the limits. Its presence is tested first, so a descriptor without
    // ranges refuses the operand.
    if (o.desc.rangeCount == 0 || uint64_t(ms) < o.desc.ranges[0].from || uint64_t(ms) > o.desc.ranges[0].to)
        return o.refuse(MsgOperandUnreadable);
    o.value = uint64_t(ms);
    o.normalised = FormatTimeOfDay(uint32_t(ms));
    return true;
}

bool encodeBlockType(OperandText& o)
{
    std::string upper(o.operand);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    const auto names = blockTypeNames();
    size_t best = 0;
    size_t bestLength = 0;
    // Looks for the longest name the operand begins with: if one name starts with another, the
    // longer is taken whatever their order. Empty lines are passed over but still count, which
    // keeps the numbers in step with formatOperand.
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        if (name.empty() || name.size() <= bestLength || upper.size() < name.size())
            continue;
        bool prefix = true;
        for (size_t c = 0; c < name.size() && prefix; ++c) {
            char a = upper[c];
            char b = name[c];
            if (b >= 'a' && b <= 'z')
                b = char(b - 'a' + 'A');
            prefix = a == b;
        }
        if (prefix) {
            best = i + 1;
            bestLength = name.size();
        }
    }
    // 0 means that no name fitted; a line past the eleventh is no block type here, even if the
    // language text has one.
    if (best < 1 || best > 11)
        return o.refuse(MsgOperandUnreadable);
    o.value = best;
    o.normalised = padLeft(names[best - 1], 3);
    return true;
}

// The value's bits into the template bits of the operand's letter, lowest
// bit into the last.
void placeOperandBits(int count, uint8_t letter, uint64_t value, uint8_t bits[kMaxTemplateBits])
{
    // The reverse of the collecting loop in disassemble: 5 in three bits gives 1, 0, 1. Higher
    // bits than the letter has places for are dropped without notice, so ranges must be checked
    // before. For -1 in 16 places this dropping is what gives FFFF hex.
    for (int n = count - 1; n >= 0; --n) {
        if (bits[n] != letter)
            continue;
        bits[n] = (value & 1) ? kBitOne : kBitZero;
        value >>= 1;
    }
}

} // namespace

// Picks the encoder by kind and puts its value into the template copy. The bits change only on
// success, after the checks.
bool InstrTable::encodeOperand(const InstrDef& def, const OperandDesc& desc, std::string_view operand,
    std::string& normalised, uint8_t letter, uint8_t bits[kMaxTemplateBits])
{
    OperandText o { desc, operand, normalised };
    bool encoded = false;
    switch (desc.kind) {
    case KindHex4:
    case KindHex2:
    case KindHex3:
        encoded = encodeHex(o);
        break;
    case KindHex5:
        encoded = encodeHex5(o);
        break;
    case KindHex8:
        encoded = encodeHex8(o);
        break;
    case KindSigned8:
    case KindUnsigned8:
        encoded = encodeByte(o);
        break;
    case KindSigned16:
    case KindDecimal16:
    case KindSigned32:
    case KindDecimal32:
        encoded = encodeDecimal(o);
        break;
    case KindBinary16:
    case KindBinary32:
        encoded = encodeBinary(o);
        break;
    case KindChars2:
    case KindChars4:
        encoded = encodeChars(o);
        break;
    case KindFloat:
        encoded = encodeFloat(o);
        break;
    case KindKG:
        encoded = encodeKG(o);
        break;
    case KindS5Time:
        encoded = encodeS5Time(o);
        break;
    case KindTime:
        encoded = encodeTime(o);
        break;
    case KindDate:
        encoded = encodeDate(o);
        break;
    case KindTimeOfDay:
        encoded = encodeTimeOfDay(o);
        break;
    case KindBlockType:
        encoded = encodeBlockType(o);
        break;
    default:
        o.refuse(MsgOperandUnreadable);
        break;
    }
    // An unsigned number checks its ranges by its low 16 bits: one that
    // its bits in the code do not hold (L MW 99999 became L MW 34463, L MW
    // -1 L MW 65535) is out of range.
    if (encoded && desc.kind == KindDecimal32) {
        // Has to count before placeOperandBits overwrites the letters. With 32 places any value
        // fits, and a shift is not needed.
        const int count = int(std::count(bits, bits + def.codeLength * 8, letter));
        if (count < 32 && o.value >> count != 0)
            encoded = o.refuse(MsgOperandRange);
    }
    if (!encoded) {
        // A refusal without a message leaves the id of an earlier attempt in place, since another
        // definition may have given the better reason.
        if (o.errorId)
            m_errorId = o.errorId;
        return false;
    }
    placeOperandBits(def.codeLength * 8, letter, o.value, bits);
    return true;
}

// The result is the number of bytes to step on. A caller that walks through code has to treat 0
// itself, or it would stay at the same place.
int DisassembleInstruction(std::span<const uint8_t> code, std::string& text, uint16_t& flags, uint32_t& instrClass)
{
    return engine().instructions.disassemble(code, text, flags, instrClass);
}

// Success is told by the result -1 alone. The message text is fetched at the moment of the failure
// and kept in the engine for GetAsmErrorText.
int Assemble(std::string& text, std::vector<uint8_t>& code, uint16_t& flags, uint32_t& instrClass)
{
    EngineContext& e = engine();
    const int r = e.instructions.assemble(text, code, flags, instrClass);
    if (r == -1) {
        e.asmErrorText.clear();
        e.asmErrorId = 0;
    } else if (e.instructions.errorId() != 0) {
        e.asmErrorId = e.instructions.errorId();
        e.asmErrorText = e.languageText(e.asmErrorId);
    }
    return r;
}

// Refers to the engine's own string, which a later Assemble can change; copy it to keep it.
const std::string& GetAsmErrorText()
{
    return engine().asmErrorText;
}

} // namespace tarlon::stl
