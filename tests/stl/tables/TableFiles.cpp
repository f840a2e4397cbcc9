/*
 * Loads the instruction tables out of the resource packs and makes machine code from their records
 * for the table tests. LoadTableFile keeps the source line of each record under the record's own
 * index, which the marker checks and failure messages rely on. CodeSamples collects the operand
 * letters of a record's bit pattern, picks values the operand descriptions accept and packs them
 * into bytes with encode. OperandValue and MatchesFixedBits read such bytes back against the same
 * pattern.
 */
#include "TableFiles.h"

#include "platform/ResourcePack.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>

namespace tarlon::stl::test {

// The list is built on the first call and lives until the program ends, so the reference may be
// kept. The French packs carry "en", so tests that choose by language expect the international
// statements from them.
const std::vector<TableFile>& AllTableFiles()
{
    static const std::vector<TableFile> files = {
        { "tarlonger", InstructionSet::S5, "de" },
        { "tarloneng", InstructionSet::S5, "en" },
        { "tarlonfra", InstructionSet::S5, "en" },
        { "tarlons7g", InstructionSet::S7, "de" },
        { "tarlons7e", InstructionSet::S7, "en" },
        { "tarlons7f", InstructionSet::S7, "en" },
    };
    return files;
}

// Failures are not thrown but described in the error member, which stays empty on success. Callers
// must check it before they use the table or the lines.
LoadedTable LoadTableFile(const TableFile& file)
{
    LoadedTable loaded;
    loaded.file = file;
    platform::ResourcePack pack;
    if (pack.load(std::string(file.pack) + ".dll") != platform::ResourcePack::Status::Loaded) {
        loaded.error = "pack " + std::string(file.pack) + ": " + pack.error();
        return loaded;
    }
    const auto text = pack.text("ADEF.TXT");
    if (!text) {
        loaded.error = "no ADEF.TXT in " + std::string(file.pack) + ": " + pack.textError("ADEF.TXT");
        return loaded;
    }
    // The loader returns 0 for success.
    if (loaded.table.loadText(*text) != 0) {
        loaded.error = std::string(file.pack) + " ADEF.TXT " + loaded.table.lastError();
        return loaded;
    }
    // The same pieces the loader reads, so that record n is data line n.
    for (std::string piece : SplitResourceLines(*text)) {
        // The comment is stripped from a copy only; the stored line keeps it, because the markers
        // that tests look for stand in the comment.
        std::string data = piece;
        StripLineComment(data);
        // A piece that is blank or holds only a comment makes no record. Storing it would shift
        // the index of every line after it.
        if (data.find_first_not_of(" \t") == std::string::npos)
            continue;
        while (!piece.empty() && (piece.back() == '\n' || piece.back() == '\r'))
            piece.pop_back();
        loaded.lines.push_back(piece);
    }
    return loaded;
}

// The words count only behind the semicolon, not in the data part. A record index past the end
// throws, since at() is used.
bool IsDecodeOnly(const LoadedTable& table, size_t record)
{
    const std::string& line = table.lines.at(record);
    const size_t comment = line.find(';');
    return comment != std::string::npos && line.find("decode only", comment) != std::string::npos;
}

// Works like IsDecodeOnly with another marker; a line without a comment is not marked.
bool IsListedOnly(const LoadedTable& table, size_t record)
{
    const std::string& line = table.lines.at(record);
    const size_t comment = line.find(';');
    return comment != std::string::npos && line.find("listed only", comment) != std::string::npos;
}

namespace {

// Counts the positions of the bit pattern that belong to one operand letter, which is the
// operand's width in bits. They need not be adjacent, and a letter that does not occur gives 0.
int letterBits(const InstrDef& def, uint8_t letter)
{
    int n = 0;
    for (int i = 0; i < def.codeLength * 8; ++i)
        n += def.bits[i] == letter;
    return n;
}

// These kinds are held to the ranges of their operand description. KindTimeOfDay is missing
// because acceptable() compares it separately, at full width.
bool rangeChecked(uint8_t kind)
{
    switch (kind) {
    case KindHex4:
    case KindHex2:
    case KindHex3:
    case KindSigned8:
    case KindSigned16:
    case KindDecimal16:
    case KindSigned32:
    case KindDecimal32:
    case KindBinary16:
    case KindBinary32:
    case KindChars2:
    case KindUnsigned8:
        return true;
    default:
        return false;
    }
}

// Bounds are inclusive, and a description without ranges accepts nothing. The 8-bit kinds compare
// the low byte of value and bounds, so 0x0105 counts as 0x05. KindChars2 compares the whole value,
// the others its low 16 bits: 0xFFFFFFFB is looked up as 0xFFFB.
bool inRanges(const OperandDesc& desc, uint32_t value)
{
    const bool low8 = desc.kind == KindSigned8 || desc.kind == KindUnsigned8;
    const uint32_t v = desc.kind == KindChars2 ? value : low8 ? (value & 0xFF) : (value & 0xFFFF);
    for (int r = 0; r < desc.rangeCount; ++r) {
        const uint32_t from = low8 ? (desc.ranges[r].from & 0xFF) : desc.ranges[r].from;
        const uint32_t to = low8 ? (desc.ranges[r].to & 0xFF) : desc.ranges[r].to;
        if (from <= v && v <= to)
            return true;
    }
    return false;
}

// Whether the assembler takes the value at all (the kinds' own checks).
bool acceptable(const InstrDef& def, uint8_t letter, uint32_t value)
{
    // Letters are numbered from 1 and operands from 0. A letter without an operand description has
    // nothing to be checked against.
    if (letter < 1 || letter > kMaxOperands)
        return true;
    const OperandDesc& desc = def.operands[letter - 1];
    if (desc.kind == KindNone)
        return true;
    if (rangeChecked(desc.kind) && !inRanges(desc, value))
        return false;
    // The last millisecond of a day, 86399999, does not fit into 16 bits, so the cut made in
    // inRanges() would spoil this comparison.
    if (desc.kind == KindTimeOfDay)
        return desc.rangeCount > 0 && desc.ranges[0].from <= value && value <= desc.ranges[0].to;
    return true;
}

// Hand-picked values for kinds where range ends would tell little. An empty list makes
// letterValues() choose from the ranges or the bit width instead.
std::vector<uint32_t> kindValues(const OperandDesc& desc)
{
    switch (desc.kind) {
    case KindFloat: return { 0x3FC00000, 0xC0000000, 0x44800000, 0x3E200000 };
    case KindKG: return { 0x01400000, 0x00800000, 0x07640000, 0x80000000, 0x00400000 };
    case KindS5Time: return { 0x0001, 0x0150, 0x1150, 0x2100, 0x3999 };
    // 90061001 ms is one day, one hour, one minute, one second and one millisecond, so every unit
    // shows up.
    case KindTime: return { 1500, 150000, 90061001 };
    // Counted from 1990-01-01, day 1095 is 1992-12-31 and 1096 is 1993-01-01: the turn of the year
    // after a leap year.
    case KindDate: return { 0, 1095, 1096, 12000 };
    case KindTimeOfDay: return { 0, 45296789, 86399999 };
    case KindChars2: return { 0x4142, 0x5A39 };
    case KindChars4: return { 0x41424344, 0x30313233 };
    case KindHex8: return { 0, 0xDEADBEEF, 0xFFFFFFFF };
    case KindHex5: return { 0, 0x12345, 0xFFFFF };
    case KindSigned32: return { 5, 0xFFFFFFFB, 0x7FFFFFFF, 0x80000000 };
    case KindBinary32: return { 0, 0xFFFFFFFF, 0x12345678 };
    case KindBlockType: return { 1, 4, 11 };
    default: return {};
    }
}

// The set sorts the values and drops duplicates. The result can be empty when nothing passes the
// checks. The seed is passed on from letter to letter, so each continues the same number sequence.
std::vector<uint32_t> letterValues(const InstrDef& def, uint8_t letter, uint32_t& seed)
{
    const int width = letterBits(def, letter);
    // Computed in 64 bits, with widths from 32 up handled apart; 8 bits give 255.
    const uint64_t maximum = width >= 32 ? 0xFFFFFFFFull : (1ull << width) - 1;
    std::set<uint32_t> values;
    // The one gate for candidates: whatever does not fit the letter's bits or is refused by
    // acceptable() is dropped silently, so the branches below need not check.
    auto add = [&](uint64_t v) {
        if (v <= maximum && acceptable(def, letter, uint32_t(v)))
            values.insert(uint32_t(v));
    };
    const OperandDesc* desc = letter <= kMaxOperands ? &def.operands[letter - 1] : nullptr;
    if (desc && desc->kind != KindNone && !kindValues(*desc).empty()) {
        for (uint32_t v : kindValues(*desc))
            add(v);
    } else if (desc && desc->kind != KindNone && rangeChecked(desc->kind)) {
        for (int r = 0; r < desc->rangeCount; ++r) {
            const uint64_t from = desc->ranges[r].from;
            // The cap can fall below the start: a range from 300 on in an 8-bit letter ends at
            // 255. Then add() refuses 300 and the middle 277, and the loop condition keeps the
            // remainder below from being taken of a wrapped-around difference.
            const uint64_t to = std::min<uint64_t>(desc->ranges[r].to, maximum);
            add(from);
            add(to);
            add((from + to) / 2);
            for (int k = 0; k < 3 && to >= from; ++k) {
                // The unsigned arithmetic wraps, which is well defined, so each run tests the same
                // values. The lowest bits of such a generator repeat quickly, hence the shift.
                seed = seed * 1664525u + 1013904223u;
                add(from + (seed >> 8) % (to - from + 1));
            }
        }
    } else {
        add(0);
        add(maximum);
        // A third of the maximum gives alternating bits for even widths: 255 / 3 = 85, or
        // 01010101. That shows up swapped or lost bits which all zeros or all ones would hide.
        add(maximum / 3);
    }
    return { values.begin(), values.end() };
}

// Fills the pattern from its last bit to its first, taking the lowest bit of a letter's value each
// time. The value 5 in a three-bit letter thus reads 1, 0, 1 from the front, even if other bits
// lie between. The values are indexed by letter number.
std::vector<uint8_t> encode(const InstrDef& def, const uint32_t values[27])
{
    std::vector<uint8_t> code(def.codeLength, 0);
    uint32_t v[27];
    std::copy(values, values + 27, v);
    for (int i = def.codeLength * 8 - 1; i >= 0; --i) {
        const uint8_t e = def.bits[i];
        bool bit = false;
        if (e == kBitOne) {
            bit = true;
        } else if (e != kBitZero && e < 27) {
            bit = v[e] & 1;
            v[e] >>= 1;
        }
        // Bit 0 is the highest bit of the first byte; bit 10 is 0x20 in the second.
        if (bit)
            code[size_t(i / 8)] |= uint8_t(0x80 >> (i % 8));
    }
    return code;
}

} // namespace

// Up to 8 operand bits are tried exhaustively; beyond that a bounded selection is taken. The
// result is empty if some letter has no acceptable value, so callers must not assume a first
// sample.
std::vector<std::vector<uint8_t>> CodeSamples(const InstrDef& def)
{
    std::vector<uint8_t> letters;
    int operandBits = 0;
    for (int i = 0; i < def.codeLength * 8; ++i) {
        const uint8_t e = def.bits[i];
        if (e == kBitZero || e == kBitOne)
            continue;
        ++operandBits;
        // Letters are kept in order of first appearance, and the value lists follow the same
        // order, so index k means the same letter in both.
        if (std::find(letters.begin(), letters.end(), e) == letters.end())
            letters.push_back(e);
    }
    std::vector<std::vector<uint32_t>> lists;
    // A fixed start makes the samples the same in every run.
    uint32_t seed = 0x5EED0000u + def.codeLength;
    if (operandBits <= 8) {
        // Every combination, as far as the assembler takes it.
        for (uint8_t letter : letters) {
            std::vector<uint32_t> all;
            for (uint32_t v = 0; v < (1u << letterBits(def, letter)); ++v)
                if (acceptable(def, letter, v))
                    all.push_back(v);
            lists.push_back(all);
        }
    } else {
        for (uint8_t letter : letters)
            lists.push_back(letterValues(def, letter, seed));
    }
    std::vector<std::vector<uint8_t>> samples;
    // Without a value for one letter there is no valid code. The return also keeps empty lists
    // away from the indexing and the remainder further down.
    for (const auto& l : lists)
        if (l.empty())
            return samples;
    size_t product = 1;
    for (const auto& l : lists)
        product *= l.size();
    const size_t limit = operandBits <= 8 ? product : std::min<size_t>(product, 64);
    // One position per letter, counted like an odometer: lists of 2 and 3 values give (0,0),
    // (0,1), (0,2), (1,0) and so on.
    std::vector<size_t> index(lists.size(), 0);
    for (size_t n = 0; n < limit; ++n) {
        uint32_t values[27] = {};
        for (size_t k = 0; k < lists.size(); ++k)
            values[letters[k]] = lists[k][index[k]];
        samples.push_back(encode(def, values));
        // Count through the combinations with the last letter fastest.
        for (size_t k = lists.size(); k-- > 0;) {
            if (++index[k] < lists[k].size())
                break;
            // This letter has run through its list; it starts again and the carry goes to the
            // letter before it.
            index[k] = 0;
        }
    }
    if (limit < product) {
        // The capped product leaves the first letters near their first
        // values: add the diagonal, every list stepped together.
        size_t longest = 0;
        // Running to the longest list uses every value of every letter at least once; shorter
        // lists start over. With 5 and 3 values, step 3 takes entries 3 and 0.
        for (const auto& l : lists)
            longest = std::max(longest, l.size());
        for (size_t n = 0; n < longest; ++n) {
            uint32_t values[27] = {};
            for (size_t k = 0; k < lists.size(); ++k)
                values[letters[k]] = lists[k][n % lists[k].size()];
            samples.push_back(encode(def, values));
        }
    }
    if (letters.empty())
        samples.push_back(encode(def, std::array<uint32_t, 27> {}.data()));
    return samples;
}

// Undoes encode() for one letter: its bits are gathered from the front, highest first. Code that
// is too short yields only the bits present, and a letter that is not in the pattern yields 0.
uint32_t OperandValue(const InstrDef& def, const std::vector<uint8_t>& code, uint8_t letter)
{
    uint32_t value = 0;
    for (int i = 0; i < def.codeLength * 8 && size_t(i / 8) < code.size(); ++i) {
        if (def.bits[i] != letter)
            continue;
        value = (value << 1) | ((code[size_t(i / 8)] >> (7 - i % 8)) & 1);
    }
    return value;
}

// Operand bits are not looked at, and bytes beyond the record's length are ignored; code shorter
// than the record never matches.
bool MatchesFixedBits(const InstrDef& def, const std::vector<uint8_t>& code)
{
    if (code.size() < def.codeLength)
        return false;
    for (int i = 0; i < def.codeLength * 8; ++i) {
        const uint8_t e = def.bits[i];
        const bool bit = (code[size_t(i / 8)] >> (7 - i % 8)) & 1;
        if ((e == kBitZero && bit) || (e == kBitOne && !bit))
            return false;
    }
    return true;
}

std::string RecordText(const InstrTable& oneLine, const std::vector<uint8_t>& code)
{
    std::string text;
    uint16_t flags = 0;
    uint32_t cls = 0;
    // A return of 0 means that nothing matched. The marker makes this visible in a comparison of
    // texts, where an empty string could be overlooked.
    if (oneLine.disassemble(code, text, flags, cls) == 0)
        return "<no match>";
    return text;
}

// GoogleTest wants parameter names unique within a suite and made of letters, digits and
// underscores, so a suite should list a pack only once.
std::string PackName(const ::testing::TestParamInfo<TableFile>& param)
{
    return param.param.pack;
}

std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string s;
    // Room for two digits, the blank and the terminating null.
    char buf[4];
    for (uint8_t b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        s += buf;
    }
    // Removes the last blank, so C1 and 00 give "C1 00"; pop_back on an empty string would be
    // undefined.
    if (!s.empty())
        s.pop_back();
    return s;
}

} // namespace tarlon::stl::test
