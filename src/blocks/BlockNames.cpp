/*
 * Translates between type codes, type names and the printable form of block keys. For output,
 * BlockTypeIndex turns a code into a position, which picks the name from a list taken from the
 * language pack or from the built-in text, and the number is added behind it. For input, the
 * longest matching prefix gives a position, and kPrefixes gives the type code for it. Both
 * directions work by position, so the constant tables and the name lists must keep the same order.
 */
#include "blocks/BlockNames.h"

#include "blocks/AppContext.h"
#include "blocks/BlockTypes.h"
#include "blocks/Messages.h"
#include "platform/Codepage.h"
#include "platform/ResourcePack.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <vector>

namespace tarlon {

namespace {

// The positions of string 20401: the type code of each and the length of
// its prefix, which the reading of typed names relies on.
struct PrefixEntry
{
    uint8_t type;
    uint8_t length;
};

// Position of the entry with type 32, whose built-in prefix is the single character #.
constexpr int kNamedPosition = 31;
// Type 100 occurs twice in kPrefixes, as TX and UD in the built-in list. A plain table search
// would always stop at 33, so BlockTypeIndex picks the position by mode.
constexpr int kFurtherS5Position = 33;
constexpr int kFurtherS7Position = 34;

// Each row describes the entry at the same position of the prefix list, and length must equal the
// length of that entry. Position 14, for example, is type 1 with two characters, which is DB in
// the built-in list.
constexpr PrefixEntry kPrefixes[48] = {
    { 251, 4 }, { 252, 4 }, { 254, 4 }, { 255, 4 }, { 249, 4 }, { 248, 4 }, { 250, 3 }, { 253, 3 },
    { 246, 3 }, { 245, 3 }, { 10, 3 }, { 90, 3 }, { 17, 3 }, { 92, 3 }, { 1, 2 }, { 12, 2 }, { 8, 2 },
    { 5, 2 }, { 16, 2 }, { 4, 2 }, { 2, 2 }, { 91, 2 }, { 65, 2 }, { 81, 2 }, { 49, 2 }, { 33, 2 },
    { 6, 2 }, { 13, 2 }, { 244, 2 }, { 247, 3 }, { 243, 2 }, { 32, 1 }, { 242, 2 }, { 100, 2 },
    { 100, 2 }, { 225, 2 }, { 226, 2 }, { 227, 2 }, { 228, 2 }, { 229, 2 }, { 230, 2 }, { 231, 2 },
    { 232, 2 }, { 233, 2 }, { 234, 2 }, { 235, 2 }, { 236, 2 }, { 237, 2 },
};

// The order of string 20400.
constexpr uint8_t kPlcTypeOrder[11] = { 1, 2, 4, 8, 16, 5, 12, 244, 247, 250, 253 };

// The names used when no language pack is current (tools and tests that
// run without one).
constexpr const char* kBuiltInPlcNames = "DB\nSB\nPB\nFB\nOB\nFX\nDX\nFC\nSDB\nSFC\nSFB";
// Holds 48 entries in the order of kPrefixes. There is no line feed after the last one, since
// splitLines would turn it into one more, empty entry.
constexpr const char* kBuiltInPrefixes = "SFCK\nSFCV\nSFBK\nSFBV\nSDBK\nSDBV\nSFC\nSFB\nFCK\nFCV\nFXV\nFXK\nDXV\nDXK\n"
                                         "DB\nDX\nFB\nFX\nOB\nPB\nSB\nDK\nFK\nOK\nPK\nSK\nDV\nFV\nFC\nSDB\nOV\n#\n"
                                         "XT\nTX\nUD\nYA\nYB\nYC\nYD\nYE\nYF\nYG\nYH\nYI\nYK\nYL\nYM\nYN";

// Keeps the split entries together with the text they came from, so a change of language shows up
// as a different source.
struct NameListCache
{
    std::string source;
    std::vector<std::string> entries;
};

// Empty lines are kept as empty entries, because dropping one would shift the position of
// everything after it.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> entries;
    size_t start = 0;
    while (true) {
        const size_t end = text.find('\n', start);
        entries.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return entries;
}

// The entries of a type-name list, cached while its text stays the same.
const std::vector<std::string>& nameList(uint32_t id)
{
    // Each thread has its own caches, so no lock is needed. The returned reference holds until a
    // later call on the same thread finds a changed text for the same list.
    thread_local NameListCache plcNames;
    thread_local NameListCache prefixes;
    NameListCache& cache = id == msg::kPlcTypeNames ? plcNames : prefixes;
    std::optional<std::string> text = appContext().LoadString(id);
    if (!text) {
        // When a language pack is current but lacks the string, the list becomes empty; the
        // built-in names are used only without a pack.
        if (platform::currentResourcePack())
            text = std::string();
        else
            text = id == msg::kPlcTypeNames ? kBuiltInPlcNames : kBuiltInPrefixes;
    }
    if (cache.entries.empty() || cache.source != *text) {
        cache.source = *text;
        cache.entries = text->empty() ? std::vector<std::string>() : splitLines(*text);
    }
    return cache.entries;
}

// Accepts the -1 of BlockTypeIndex and positions behind a short list and gives an empty string for
// both, so callers can pass the index on unchecked.
std::string entryOf(uint32_t id, int position)
{
    if (position < 0)
        return {};
    const std::vector<std::string>& entries = nameList(id);
    if (size_t(position) >= entries.size())
        return {};
    return entries[size_t(position)];
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (prefix.size() > text.size())
        return false;
    return platform::equalsNoCase(text.substr(0, prefix.size()), prefix);
}

// The number after a prefix as the C runtime's "%hd" reads it: sign and
// digits, the value taken modulo 2^16; 0 when no digit follows.
int16_t readShort(std::string_view text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    bool any = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        any = true;
        // Further digits are read but no longer added once the value reaches 2^40, which keeps the
        // multiplication from overflowing.
        if (value < (int64_t(1) << 40))
            value = value * 10 + (text[i] - '0');
    }
    if (!any)
        return 0;
    if (value >= (int64_t(1) << 40))
        value = INT64_MAX; // the runtime saturates on overflow
    // Keeps the low 16 bits: 70000 becomes 4464, and -1 becomes 65535 once ParseBlockName converts
    // it back to unsigned.
    return int16_t(uint16_t(uint64_t(negative ? -value : value)));
}

// Three is the least width, not a limit: 7 gives 007, or two blanks and 7 when padded, while 1234
// keeps its four digits.
std::string threeDigits(unsigned number, bool padded)
{
    char digits[8];
    auto result = std::to_chars(digits, digits + sizeof digits, number);
    std::string text(digits, result.ptr);
    if (text.size() < 3)
        text.insert(0, 3 - text.size(), padded ? ' ' : '0');
    return text;
}

} // namespace

int BlockTypeIndex(int type, int scheme, bool s7Mode)
{
    const uint8_t t = uint8_t(type);
    if (scheme == 0) {
        for (int i = 0; i < 11; ++i)
            if (kPlcTypeOrder[i] == t)
                return i;
        return -1;
    }
    // Must come before the table search, which would find only the first of the two rows for type
    // 100.
    if (t == BlockType::Further)
        return s7Mode ? kFurtherS7Position : kFurtherS5Position;
    if (t == BlockType::Named || t == 0)
        return -1;
    for (int i = 0; i < 48; ++i)
        if (kPrefixes[i].type == t)
            return i;
    return -1;
}

int BlockTypeIndex(int type, int scheme)
{
    return BlockTypeIndex(type, scheme, appContext().IsS7Mode());
}

std::string BlockTypeName(int type, bool s7Mode)
{
    return entryOf(msg::kTypePrefixes, BlockTypeIndex(type, 1, s7Mode));
}

std::string BlockTypeName(int type)
{
    return BlockTypeName(type, appContext().IsS7Mode());
}

std::string PlcBlockTypeName(int type)
{
    // The mode argument has no effect for scheme 0, so any value would do.
    return entryOf(msg::kPlcTypeNames, BlockTypeIndex(type, 0, false));
}

// S5 and S7 types share slots, SB and SDB for example, so a slot alone cannot be turned back into
// a type code.
uint8_t BlockTypeSlot(int type)
{
    switch (uint8_t(type)) {
    case BlockType::DB:
        return 0;
    case BlockType::SB:
    case BlockType::SDB:
        return 1;
    case BlockType::PB:
    case BlockType::SFC:
        return 2;
    case BlockType::FB:
        return 3;
    case BlockType::OB:
        return 4;
    case BlockType::FX:
    case BlockType::FC:
        return 5;
    case BlockType::DX:
    case BlockType::SFB:
        return 6;
    default:
        return 255;
    }
}

std::string FormatBlockName(const BlockKey& key, bool padded)
{
    if (key.type == BlockType::Named) {
        // A name that fills all eight characters may have no zero behind it, hence strnlen;
        // shorter names are filled up with blanks to exactly eight.
        std::string text(key.name, strnlen(key.name, 8));
        text.resize(8, ' ');
        return text;
    }
    // The type name and three blanks, then the number written from the
    // sixth character on over whatever stands there; a number that would
    // start behind the end of the text stays invisible.
    std::string text = BlockTypeName(key.type) + "   ";
    if (text.size() < 5)
        return text;
    // Cutting to five characters puts the number in a fixed column: FB 7 gives FB, three blanks
    // and 007, while a four-letter name keeps just one blank.
    text.resize(5);
    text += threeDigits(key.number, padded);
    return text;
}

char* FormatBlockName(const BlockKey& key, char* out, size_t outSize, bool padded)
{
    if (!out || outSize == 0)
        return out;
    const std::string text = FormatBlockName(key, padded);
    const size_t n = std::min(text.size(), outSize - 1);
    std::memcpy(out, text.data(), n);
    out[n] = 0;
    return out;
}

void SetFormattedKeyName(BlockKey& key)
{
    std::string text = FormatBlockName(key, false);
    if (text.size() > 8 && key.type != BlockType::Named) {
        const std::string typeName = BlockTypeName(key.type);
        const std::string digits = threeDigits(key.number, false);
        // DB 1234 would take nine characters with three blanks; with two it fits into eight. If
        // name and digits alone need more than eight, the text stays as it was and is cut below.
        if (typeName.size() + digits.size() <= 8)
            text = typeName + std::string(8 - typeName.size() - digits.size(), ' ') + digits;
    }
    // Clearing the whole field and copying at most eight characters leaves a zero at the end of
    // the 9-byte name.
    std::memset(key.name, 0, sizeof key.name);
    std::memcpy(key.name, text.data(), std::min<size_t>(text.size(), 8));
}

bool IsValidBlockNumber(int number, bool s7Mode)
{
    return s7Mode || (number >= 0 && number <= 255);
}

bool IsValidBlockNumber(int number)
{
    return IsValidBlockNumber(number, appContext().IsS7Mode());
}

int ParseBlockName(std::string_view input, BlockKey& key, bool s7Mode)
{
    std::string text;
    // Blanks are dropped inside the text as well, so "fb 1 2" is read as FB12.
    for (char c : input.substr(0, 255))
        if (c != ' ')
            text += platform::cp1252ToUpper(c);

    // The longest entry of the prefix list that begins the text; of equal
    // lengths the first position wins.
    const std::vector<std::string>& entries = nameList(msg::kTypePrefixes);
    int found = -1;
    size_t foundLength = 0;
    // The limit of 48 keeps the position valid for kPrefixes even if the loaded list is longer.
    for (size_t i = 0; i < entries.size() && i < 48; ++i) {
        const std::string& entry = entries[i];
        if (entry.empty() || !startsWithNoCase(text, entry))
            continue;
        // FCK3 matches both FCK and FC; the longer entry wins, otherwise K3 would be left over as
        // the number.
        if (found < 0 || entry.size() > foundLength) {
            found = int(i);
            foundLength = entry.size();
        }
    }
    if (found < 0)
        return 0;

    // A named object takes up to eight characters after the prefix, already in upper case and
    // without blanks, and fills the rest with blanks; "#ab c" gives ABC and five blanks.
    if (found == kNamedPosition) {
        std::memset(key.name, ' ', 8);
        const std::string_view rest = std::string_view(text).substr(std::min<size_t>(1, text.size()));
        std::memcpy(key.name, rest.data(), std::min<size_t>(rest.size(), 8));
        key.name[8] = 0;
        key.type = BlockType::Named;
        key.number = 0;
        return 1;
    }

    const size_t prefixLength = kPrefixes[found].length;
    // The prefix length comes from kPrefixes, not from the matched entry. The size test keeps
    // substr from throwing when the text is shorter than that; the number is then 0.
    const uint16_t number
        = uint16_t(readShort(prefixLength <= text.size() ? std::string_view(text).substr(prefixLength) : ""));
    // Type and number are set even when the number is then refused: DB300 in S5 mode returns 0
    // with the key already changed. The name field is left alone for numbered blocks.
    key.type = kPrefixes[found].type;
    key.number = number;
    return IsValidBlockNumber(number, s7Mode) ? 1 : 0;
}

int ParseBlockName(std::string_view text, BlockKey& key)
{
    return ParseBlockName(text, key, appContext().IsS7Mode());
}

} // namespace tarlon
