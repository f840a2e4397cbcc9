#pragma once

// The graphic keywords: the statement mnemonics and operand texts of the
// current instruction set by which the graphic editors tell statements apart
// (ClassifyStatementLine), write statements back and name operands. They
// are strings of the instruction-set pack of the current mode (in S5 mode the
// language pack itself), loaded once at start and again after every switch
// of mode or mnemonic language.
//
// A keyword is compared over its full length as a prefix of the text at a
// statement's operation (or operand) column; the texts carry the blank that
// ends an operation, so that "U " never matches "UN". A keyword the
// instruction set has no statement for is an empty text, and an empty
// keyword never matches: a missing text must not turn every statement into
// one kind and so lose the lines of a stored network. The editors refuse to
// start unless the catalogue is complete (isComplete).

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon::graphic {

// Text ids of the keywords, by role.
enum KeywordId : uint32_t {
    KwAssign = 19000,
    KwAnd = 19001,
    KwBlockEnd = 19002,
    KwJumpAlways = 19003,
    KwJumpIf = 19004,
    KwCallFxAlways = 19005,
    KwCallFxIf = 19006,
    KwOr = 19007,
    KwPlaceholder = 19008,
    KwOrBracket = 19009,
    KwAndBracket = 19010,
    KwCloseBracket = 19011,
    KwAndNot = 19012,
    KwOrNot = 19013,
    KwPulseTimer = 19014,
    KwOffDelayTimer = 19015,
    KwOnDelayTimer = 19016,
    KwRetentiveTimer = 19017,
    KwExtendedPulseTimer = 19018,
    KwCompareEqual = 19019, // 19019..19024: ==, !=, >=, <=, >, < (fixed point)
    KwSet = 19025,
    KwReset = 19026,
    KwCountUp = 19027,
    KwCountDown = 19028,
    KwFxPrefix = 19029,
    KwFbPrefix = 19030,
    KwUnshowable = 19031,
    KwBlockEndAlways = 19032,
    KwBlockEndIf = 19033,
    KwLoad = 19034,
    KwLoadSecond = 19035,
    KwTransfer = 19036,
    KwBlockEndSecond = 19037,
    KwOpenDb = 19038,
    KwOpenDx = 19039,
    KwCreateDb = 19040,
    KwCreateDx = 19041,
    KwAccu1 = 19042,
    KwAreaNames = 19043,
    KwSizeNames = 19044,
    KwEmptyOperand = 19045,
    KwLayout = 19046,
    KwStatementBoxes = 19047, // 19047..19052
    KwAccu2 = 19097,
    KwDisplay = 19100,
    KwXor = 19101,
    KwXorBracket = 19102,
    KwXorNot = 19103,
    KwSetRlo = 19104,
    KwClearRlo = 19105,
    KwObPrefix = 19106,
    KwPbPrefix = 19107,
    KwSbPrefix = 19108,
    KwSwapDb = 19109,
    KwConstantPrefixes = 20353,
    KwOperandTokens = 20365,
    KwSymbolMarker = 20367,
    KwOperandPrefixes = 20406,
};

constexpr size_t kKeywordCount = 114;

// The head word of a layer's text form: not a keyword of the instruction set,
// the same text in every language.
constexpr uint32_t kLayerTextHead = 10304;

class GfxKeywords
{
public:
    // The ids of the catalogue: 19000 to 19109, 20353, 20365, 20367, 20406.
    static const std::array<uint32_t, kKeywordCount>& ids();
    // The keywords every instruction set has: without them no network can be
    // read or written.
    static bool isRequired(uint32_t id);

    // Loads every keyword from the current resource pack. A text the pack
    // lacks is noted as missing and stays empty.
    void load();
    // Sets one text (tests and tools).
    void set(uint32_t id, std::string text);
    void clear();

    // The text of a keyword; empty for an unknown id.
    const std::string& text(uint32_t id) const;
    // True when the keyword is not empty and `text` begins with it.
    bool matches(uint32_t id, std::string_view text) const;
    // Item n (from 0) of a keyword that holds a list separated by line feeds.
    std::string item(uint32_t id, int n) const;

    // Every id present, and every required keyword not empty.
    bool isComplete() const { return problems().empty(); }
    // The ids that are missing, or required and empty.
    std::vector<uint32_t> problems() const;

private:
    static int indexOf(uint32_t id);

    std::array<std::string, kKeywordCount> m_texts {};
    std::array<bool, kKeywordCount> m_present {};
};

// The keywords of the current mode, program-wide.
GfxKeywords& gfxKeywords();
// Loads them from the current resource pack (start, and every mode switch).
void LoadGfxKeywords();

} // namespace tarlon::graphic
