#include "stl/ListingTexts.h"

#include "platform/ResourcePack.h"

namespace tarlon::stl {

namespace {

// The 80 listing texts, in groups of consecutive ids.
constexpr uint32_t kIds[] = {
    20225, 20226, 20227, 20228, 20229, 20230, 20231, 20232, 20233, 20234, // test mnemonics
    20240, 20241, 20242, // section and numbered lines
    20245, 20246, 20247, 20248, 20249, 20250, 20251, 20252, 20253, 20254, // data format keywords
    20255, 20256, 20257, 20258, 20259, 20260, 20261, 20262, 20263, 20264, 20265, // operand skeletons
    20280, // network header
    20320, // online block status
    20330, 20331, 20332, 20333, 20334, 20335, 20336, 20337, 20338, 20339, 20340, 20341, 20342, 20343, 20344,
    20345, 20346, 20347, 20348, 20349, 20350, 20351, 20352, // FB declarations and parameter types
    20353, 20354, 20359, // status tables and S7 operand display
    20355, 20356, 20357, 20358, // allowed letters
    20360, 20361, 20362, // search, operand areas, list views
    20364, 20366, 20446, // loaded, not used by the engine
    20365, // the operands of the cross-reference list
    20368, 20369, // S7 sections and types
    20431, 20432, 20433, // symbol editor
    20444, 20445, // S7 head lines
};
static_assert(sizeof kIds / sizeof kIds[0] == 80);

const std::string kEmpty;

} // namespace

const uint32_t* ListingTexts::ids(size_t& count)
{
    count = sizeof kIds / sizeof kIds[0];
    return kIds;
}

void ListingTexts::LoadListingTexts()
{
    m_texts.clear();
    const platform::ResourcePack* pack = platform::currentResourcePack();
    for (uint32_t id : kIds) {
        std::string text;
        if (pack)
            text = pack->string(id).value_or(std::string());
        m_texts[id] = std::move(text);
    }
}

const std::string& ListingTexts::text(uint32_t id) const
{
    const auto it = m_texts.find(id);
    return it == m_texts.end() ? kEmpty : it->second;
}

} // namespace tarlon::stl
