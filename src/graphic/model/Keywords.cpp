/*
 * Holds the keyword texts in two parallel arrays, one for the text and one for whether it was
 * found, both addressed through indexOf. Loading fills them from the resource strings; lookups
 * then read only the arrays, and problems() compares both against the catalogue. References
 * returned by text() point into the arrays, so a later load, set or clear changes what they show.
 */
#include "graphic/model/Keywords.h"

#include "platform/ResourceStrings.h"

#include <algorithm>

namespace tarlon::graphic {

namespace {

// The order written here has to match indexOf: 110 consecutive ids take places 0 to 109, and the
// four single ones take 110 to 113.
constexpr std::array<uint32_t, kKeywordCount> makeIds()
{
    std::array<uint32_t, kKeywordCount> ids {};
    size_t n = 0;
    for (uint32_t id = 19000; id <= 19109; ++id)
        ids[n++] = id;
    ids[n++] = KwConstantPrefixes;
    ids[n++] = KwOperandTokens;
    ids[n++] = KwSymbolMarker;
    ids[n++] = KwOperandPrefixes;
    return ids;
}

constexpr std::array<uint32_t, kKeywordCount> kIds = makeIds();
// Fails to compile if fewer ids are written than kKeywordCount, as the last place would then hold
// 0.
static_assert(kIds[kKeywordCount - 1] == KwOperandPrefixes);

// The statements and operand texts that every instruction set has.
constexpr uint32_t kRequired[] = {
    KwAssign, KwAnd, KwBlockEnd, KwJumpAlways, KwJumpIf, KwOr, KwPlaceholder, KwOrBracket, KwAndBracket,
    KwCloseBracket, KwAndNot, KwOrNot, KwPulseTimer, KwOffDelayTimer, KwOnDelayTimer, KwRetentiveTimer,
    KwExtendedPulseTimer, KwSet, KwReset, KwCountUp, KwCountDown, KwFbPrefix, KwLoad, KwTransfer, KwOpenDb,
    KwAccu1, KwAreaNames, KwSizeNames, KwEmptyOperand, KwAccu2, KwDisplay, KwConstantPrefixes,
    KwOperandTokens, KwSymbolMarker,
};

// text() returns a reference, so an unknown id needs a string that outlives the call.
const std::string kNone;

} // namespace

const std::array<uint32_t, kKeywordCount>& GfxKeywords::ids()
{
    return kIds;
}

bool GfxKeywords::isRequired(uint32_t id)
{
    return std::find(std::begin(kRequired), std::end(kRequired), id) != std::end(kRequired);
}

int GfxKeywords::indexOf(uint32_t id)
{
    if (id >= 19000 && id <= 19109)
        return int(id - 19000);
    switch (id) {
    case KwConstantPrefixes:
        return 110;
    case KwOperandTokens:
        return 111;
    case KwSymbolMarker:
        return 112;
    case KwOperandPrefixes:
        return 113;
    default:
        return -1;
    }
}

void GfxKeywords::load()
{
    clear();
    for (uint32_t id : kIds) {
        const size_t i = size_t(indexOf(id));
        std::optional<std::string> text = platform::FindResString(id);
        // A text that is there but empty still counts as present; problems() reports it only when
        // the keyword is required.
        m_present[i] = text.has_value();
        m_texts[i] = text.value_or(std::string());
    }
}

void GfxKeywords::set(uint32_t id, std::string text)
{
    const int i = indexOf(id);
    if (i < 0)
        return;
    m_texts[size_t(i)] = std::move(text);
    m_present[size_t(i)] = true;
}

void GfxKeywords::clear()
{
    m_texts.fill(std::string());
    m_present.fill(false);
}

const std::string& GfxKeywords::text(uint32_t id) const
{
    const int i = indexOf(id);
    return i < 0 ? kNone : m_texts[size_t(i)];
}

bool GfxKeywords::matches(uint32_t id, std::string_view text) const
{
    const std::string& keyword = this->text(id);
    return !keyword.empty() && text.substr(0, keyword.size()) == keyword;
}

std::string GfxKeywords::item(uint32_t id, int n) const
{
    return platform::ExtractSubString(text(id), n, '\n');
}

std::vector<uint32_t> GfxKeywords::problems() const
{
    std::vector<uint32_t> out;
    for (uint32_t id : kIds) {
        const size_t i = size_t(indexOf(id));
        if (!m_present[i] || (m_texts[i].empty() && isRequired(id)))
            out.push_back(id);
    }
    return out;
}

GfxKeywords& gfxKeywords()
{
    static GfxKeywords keywords;
    return keywords;
}

void LoadGfxKeywords()
{
    gfxKeywords().load();
}

} // namespace tarlon::graphic
