/*
 * Turns the text of the instruction table into records and builds the lookups over them. The text
 * is split into runs, stripped of comments and parsed line by line; each record gets its fixed
 * bits before it joins the chain. Once all lines are read, the maps are built from record
 * positions in the chain, so file order decides which form is found first. One bad line empties
 * the whole table, so a partly loaded table is never left in use. The free functions at the end
 * work on the engine's own table.
 */
#include "stl/InstrTable.h"

#include "stl/Engine.h"

#include "platform/ResourcePack.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tarlon::stl {

namespace {

// Case matters: 'b' is a 16-bit binary operand and 'B' a 32-bit one. An unknown character gives
// KindNone, which ParseInstrDef skips without an error.
uint8_t kindOfChar(char c)
{
    switch (c) {
    case 'h': return KindHex4;
    case '2': return KindHex2;
    case '3': return KindHex3;
    case 'i': return KindHex5;
    case 'w': return KindHex8;
    case 'e': return KindSigned8;
    case 'v': return KindSigned16;
    case 'd': return KindDecimal16;
    case 'V': return KindSigned32;
    case 'D': return KindDecimal32;
    case 'b': return KindBinary16;
    case 'B': return KindBinary32;
    case 'a': return KindChars2;
    case 'A': return KindChars4;
    case 'f': return KindFloat;
    case 'g': return KindKG;
    case 't': return KindS5Time;
    case 'T': return KindTime;
    case 'x': return KindDate;
    case 'X': return KindTimeOfDay;
    case 's': return KindBlockType;
    case 'c': return KindUnsigned8;
    default: return KindNone;
    }
}

// Where field n (1-based) starts, or npos when the line has fewer fields.
size_t fieldStart(std::string_view line, int n)
{
    size_t pos = 0;
    for (int i = 1; i < n; ++i) {
        const size_t bar = line.find('|', pos);
        if (bar == std::string_view::npos)
            return std::string_view::npos;
        pos = bar + 1;
    }
    // The result can equal the line length: field 3 of "AB|CD|" starts at 6, where the text ends.
    // Such a field exists but is empty, which callers must tell apart from npos.
    return pos;
}

// Returns false so that a bool parser can report and leave in one statement; reason may be null.
bool fail(std::string* reason, const char* why)
{
    if (reason)
        *reason = why;
    return false;
}

// The value ranges of field 3, read as a small state machine.
bool parseRanges(std::string_view field, InstrDef& def, std::string* reason)
{
    // Start waits for a digit, Number reads a lower bound or single value, Upper reads the bound
    // after '-'. For "0-15,20 5 " the first operand gets the ranges 0 to 15 and 20 to 20, the
    // second 5 to 5. Characters a state does not expect are ignored.
    enum State { Start, Number, Upper } state = Start;
    int operand = 0;
    int range = 0;
    auto current = [&]() -> ValueRange& { return def.operands[operand].ranges[range]; };
    for (char c : field) {
        const bool digit = c >= '0' && c <= '9';
        switch (state) {
        case Start:
            if (digit) {
                // The operand index may reach four after the fourth list; only a further digit
                // makes that an error, so extra trailing blanks do no harm.
                if (operand >= kMaxOperands)
                    return fail(reason, "ranges for more than four operands");
                current().from = uint32_t(c - '0');
                state = Number;
            }
            break;
        case Number:
            if (digit) {
                current().from = current().from * 10 + uint32_t(c - '0');
            } else if (c == ',') {
                // A single value is stored as a range with equal bounds. The state stays Number,
                // and the next value builds on the zero its range was initialised with.
                current().to = current().from;
                if (++range >= 4)
                    return fail(reason, "more than four ranges for one operand");
            } else if (c == '-') {
                current().to = 0;
                state = Upper;
            } else if (c == ' ') {
                current().to = current().from;
                // Only the blank commits the count, so it has to be set before range is reset and
                // the next operand begins.
                def.operands[operand].rangeCount = uint8_t(range + 1);
                range = 0;
                ++operand;
                state = Start;
            }
            break;
        case Upper:
            if (digit) {
                current().to = current().to * 10 + uint32_t(c - '0');
            } else if (c == ',') {
                if (++range >= 4)
                    return fail(reason, "more than four ranges for one operand");
                state = Start;
            } else if (c == ' ') {
                def.operands[operand].rangeCount = uint8_t(range + 1);
                range = 0;
                ++operand;
                state = Start;
            }
            break;
        }
    }
    return true;
}

// "%hx" / "%lx": leading blanks, an optional "0x", hexadecimal digits; a
// field without digits reads as 0, as the scan left the zeroed record alone.
uint32_t parseHexField(std::string_view field)
{
    size_t p = 0;
    while (p < field.size() && (field[p] == ' ' || field[p] == '\t'))
        ++p;
    // The prefix is skipped only when both characters are there, so a lone "0" is still read as a
    // digit.
    if (p + 1 < field.size() && field[p] == '0' && (field[p + 1] == 'x' || field[p + 1] == 'X'))
        p += 2;
    uint32_t v = 0;
    for (; p < field.size(); ++p) {
        const char c = field[p];
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        // The first other character ends the number, so blanks left in front of a removed comment
        // do not matter: "12 " reads as 18.
        if (d < 0)
            break;
        v = v * 16 + uint32_t(d);
    }
    return v;
}

} // namespace

std::string_view InstrDef::keyText() const
{
    // A key of exactly 16 characters has no zero byte, so the length must be bounded by the array
    // size.
    return std::string_view(key, strnlen(key, sizeof key));
}

std::string_view InstrDef::patternText() const
{
    return std::string_view(pattern, strnlen(pattern, sizeof pattern));
}

// Packs the first eight template entries, highest bit first. Letters count as A=1, B=2, C=3, D=4,
// so A and C give 1, B and D give 0: "0111AAAA" packs to 0x7F and "0111BBBB" to 0x70.
uint8_t InstrDef::keyByte() const
{
    uint8_t byte = 0;
    for (int i = 0; i < 8; ++i) {
        const uint8_t e = bits[i];
        uint8_t bit = 0;
        if (e == kBitOne)
            bit = 1;
        else if (e == kBitZero)
            bit = 0;
        else
            bit = e & 1;
        byte = uint8_t((byte << 1) | bit);
    }
    return byte;
}

void StripLineComment(std::string& line)
{
    const size_t semicolon = line.find(';');
    if (semicolon != std::string::npos)
        line.erase(semicolon);
    // Without a comment the line end is still there and may be CR and LF, so both are removed in a
    // loop.
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
}

std::string GetInstrField(std::string_view line, int n)
{
    const size_t start = fieldStart(line, n);
    if (start == std::string_view::npos)
        return {};
    const size_t end = line.find('|', start);
    return std::string(line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

std::unique_ptr<InstrDef> ParseInstrDef(std::string_view line, std::string* reason)
{
    // Fields 2 to 6 must exist, and none may be an empty field at the very
    // end of the line.
    for (int n = 2; n <= 6; ++n) {
        // Empty fields between two bars pass this check; an empty flags field, for instance, later
        // reads as 0.
        const size_t start = fieldStart(line, n);
        if (start == std::string_view::npos) {
            fail(reason, "fewer than six fields");
            return nullptr;
        }
        if (start >= line.size()) {
            fail(reason, "empty field at the end of the line");
            return nullptr;
        }
    }
    auto def = std::make_unique<InstrDef>();

    const std::string key = GetInstrField(line, 1);
    if (key.size() > 16) {
        fail(reason, "key longer than 16 characters");
        return nullptr;
    }
    std::memset(def->key, ' ', sizeof def->key);
    std::memcpy(def->key, key.data(), key.size());
    // The zero byte goes in after the blanks and the key text; it is left out when the key fills
    // the array.
    if (key.size() < 16)
        def->key[key.size()] = '\0';

    const std::string pattern = GetInstrField(line, 2);
    if (pattern.size() > 32) {
        fail(reason, "pattern longer than 32 characters");
        return nullptr;
    }
    std::memcpy(def->pattern, pattern.data(), pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '@')
            continue;
        if (def->operandCount >= kMaxOperands) {
            fail(reason, "more than four placeholders");
            return nullptr;
        }
        // Counts placeholders, not distinct letters: a pattern that names A twice counts two but
        // fills one descriptor.
        ++def->operandCount;
        const char letter = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (letter < 'A' || letter > 'D') {
            fail(reason, "placeholder without an operand letter A..D");
            return nullptr;
        }
        // The letter selects the descriptor, not the position in the text, so "@B[h]" sets operand
        // 1 even when it comes first. This keeps operands in step with the ranges, which are in
        // letter order.
        OperandDesc& desc = def->operands[letter - 'A'];
        desc.kind = KindDecimal16;
        size_t p = i + 2;
        if (p < pattern.size() && pattern[p] == '[') {
            for (++p; p < pattern.size() && pattern[p] != ']'; ++p) {
                const uint8_t kind = kindOfChar(pattern[p]);
                // The last known character in the brackets wins; with none, the decimal default
                // stays.
                if (kind != KindNone)
                    desc.kind = kind;
            }
        }
    }

    const std::string ranges = GetInstrField(line, 3);
    if (!parseRanges(ranges, *def, reason))
        return nullptr;

    const std::string bits = GetInstrField(line, 4);
    int count = 0;
    for (char c : bits) {
        uint8_t entry = 0;
        if (c == '0')
            entry = kBitZero;
        else if (c == '1')
            entry = kBitOne;
        else if (c >= 'A' && c <= 'Z')
            entry = uint8_t(c - 'A' + 1);
        else
            continue;
        // Capitals beyond D are converted first and refused here, so that they do not pass as
        // separators: 'E' becomes 5, above the limit of 4. kBitOne is exempt because its value
        // 0xFF would exceed the limit too.
        if (entry != kBitZero && entry != kBitOne && entry > kMaxOperands) {
            fail(reason, "template letter beyond D");
            return nullptr;
        }
        if (count >= kMaxTemplateBits) {
            fail(reason, "template of more than 80 bits");
            return nullptr;
        }
        def->bits[count++] = entry;
    }
    // An empty template is refused as well, so a parsed record has at least one code byte and
    // keyByte always reads real entries.
    if (count == 0 || count % 8 != 0) {
        fail(reason, "template is not a whole number of bytes");
        return nullptr;
    }
    def->codeLength = uint8_t(count / 8);

    // Only the low 16 bits of the flags are kept, while the class keeps 32.
    def->flags = uint16_t(parseHexField(GetInstrField(line, 5)));
    def->instrClass = parseHexField(GetInstrField(line, 6));
    return def;
}

std::vector<std::string> SplitResourceLines(std::string_view text, size_t n)
{
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t take = 0;
        bool complete = false;
        while (pos + take < text.size() && take < n) {
            const char c = text[pos + take];
            ++take;
            if (c == '\n') {
                complete = true;
                break;
            }
        }
        // A run of full length is handed out even without a line feed. With n = 255, a line of 300
        // bytes including its line feed gives runs of 255 and 45.
        if (!complete && take < n)
            break; // the data ended before a line feed: those bytes are lost
        lines.emplace_back(text.substr(pos, take));
        pos += take;
    }
    return lines;
}

InstrTable::InstrTable()
{
    // Unused entries are -1 because 0 is a valid record position.
    m_byteMap.fill(-1);
}

// The remembered statements point into the records of the chain, so they must go whenever the
// chain does. The error text is kept, which lets loadText set it before calling this.
void InstrTable::FreeInstrTable()
{
    m_chain.clear();
    m_recent.clear();
    m_nameMap.clear();
    m_byteMap.fill(-1);
}

int InstrTable::loadText(std::string_view text)
{
    FreeInstrTable();
    m_error.clear();
    int lineNo = 0;
    for (std::string line : SplitResourceLines(text)) {
        // Counts blank and comment lines too, so the number in the error text matches the resource
        // as long as no line is split into several runs.
        ++lineNo;
        StripLineComment(line);
        if (line.find_first_not_of(" \t") == std::string::npos)
            continue;
        std::string reason;
        auto def = ParseInstrDef(line, &reason);
        if (!def) {
            m_error = "line " + std::to_string(lineNo) + ": " + reason;
            FreeInstrTable();
            return -1;
        }
        // Must happen before the record is used for decoding, as parsing alone leaves the masks at
        // zero.
        def->computeFixedBits();
        m_chain.push_back(std::move(def));
    }
    if (m_chain.empty()) {
        m_error = "no statement forms";
        return -1;
    }
    BuildInstrMaps();
    return 0;
}

// Rebuilds everything derived from the chain. Both maps hold positions, so any change to the order
// or number of records calls for a new run.
void InstrTable::BuildInstrMaps()
{
    m_nameMap.clear();
    m_recent.clear();
    m_byteMap.fill(-1);
    for (size_t i = 0; i < m_chain.size(); ++i) {
        const InstrDef& def = *m_chain[i];
        m_nameMap[std::string(def.keyText())].push_back(i);
        const uint8_t byte = def.keyByte();
        // The first record of a key byte wins; later ones are reached by walking on from it.
        if (m_byteMap[byte] < 0)
            m_byteMap[byte] = int(i);
    }
    // The forms the disassembler tries for a first byte: from its first
    // record on, while the template's first byte stays the same.
    m_longestOfByte.fill(0);
    for (size_t byte = 0; byte < m_byteMap.size(); ++byte) {
        if (m_byteMap[byte] < 0)
            continue;
        const size_t first = size_t(m_byteMap[byte]);
        // The walk compares the template entries, not the packed byte, because an operand bit and
        // a fixed bit can pack alike. Neighbouring forms of 2, 4 and 2 bytes with equal first-byte
        // entries give 4; a form standing apart from its group is not counted.
        for (size_t i = first; i < m_chain.size() && (i == first || std::memcmp(m_chain[i]->bits, m_chain[first]->bits, 8) == 0); ++i)
            m_longestOfByte[byte] = std::max(m_longestOfByte[byte], m_chain[i]->codeLength);
    }
}

// The old table is freed before the resource is looked up, so a missing pack or text leaves the
// engine with an empty table, not with the forms of the previous mode.
int LoadInstrTable(std::string_view resourceName)
{
    InstrTable& table = engine().instructions;
    table.FreeInstrTable();
    const platform::ResourcePack* pack = platform::currentResourcePack();
    if (!pack)
        return -1;
    const auto text = pack->text(resourceName);
    if (!text || text->empty())
        return -1;
    return table.loadText(*text);
}

void FreeInstrTable()
{
    engine().instructions.FreeInstrTable();
}

} // namespace tarlon::stl
