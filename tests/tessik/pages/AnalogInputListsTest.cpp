// The analog inputs' choice lists: the module tables checked against the
// catalogue and the texts of every pack, the offered entries of the
// modules, and each offered entry's code round trip.

#include "tessik/pages/AnalogInputLists.h"
#include "tessik/pages/ChoiceList.h"

#include "tessik/model/Catalogue.h"
#include "tessik/model/KatalogTree.h"

#include "platform/ResourcePack.h"
#include "platform/ResourceStrings.h"

#include <gtest/gtest.h>

#include <optional>

namespace tarlon::tessik {
namespace {

class AnalogLists : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_pack.load(GetParam()), platform::ResourcePack::Status::Loaded);
        m_scope.emplace(&m_pack);
    }
    platform::ResourcePack m_pack;
    std::optional<platform::ScopedResourcePack> m_scope;
};

std::vector<std::string> items(const std::string& text)
{
    return ChoiceItems(text);
}

std::vector<std::string> at(uint32_t list, std::initializer_list<int> positions)
{
    const std::vector<std::string> all = LoadChoiceItems(list);
    std::vector<std::string> out;
    for (int p : positions)
        out.push_back(ChoiceAt(all, p));
    return out;
}

constexpr AiList kKinds[] = { AiList::Range, AiList::IntegrationTime, AiList::InterferenceFrequency, AiList::Smoothing,
    AiList::Comparison, AiList::CoefficientLow, AiList::CoefficientHigh, AiList::OperatingMode };

// Every module of the tables is a catalogue module whose template gives it
// the grid page; the master lists are long enough for every row; every
// offered entry is spelled as in its master list, and no entry of a list
// begins with another (the search by text would hit the wrong one).
TEST_P(AnalogLists, TablesAgreeWithTheCatalogueAndTheTexts)
{
    CHWKatalog catalogue;
    catalogue.BuildHWKatalog();
    for (uint32_t code : AnalogInputLists::Modules()) {
        SCOPED_TRACE(code);
        EXPECT_NE(HWKatGetHWKat(code), nullptr);
        const CHWKatalogEntry* entry = catalogue.FindKatalogHWCode(code);
        ASSERT_NE(entry, nullptr);
        ASSERT_TRUE(entry->m_Properties.m_peinstAIEingaenge2);
        EXPECT_EQ(entry->m_Properties.m_peinstAIEingaenge2->m_ulHWCode, code);
    }
    EXPECT_EQ(LoadChoiceItems(aitext::kMeasuringTypes).size(), 17u);
    EXPECT_GE(LoadChoiceItems(aitext::kRanges).size(), 57u);
    EXPECT_GE(LoadChoiceItems(aitext::kIntegrationTimes).size(), 6u);
    EXPECT_GE(LoadChoiceItems(aitext::kInterferenceFrequencies).size(), 6u);
    EXPECT_GE(LoadChoiceItems(aitext::kOperatingModes).size(), 5u);
    EXPECT_GE(LoadChoiceItems(aitext::kTemperatureUnits).size(), 4u);
    for (int type = 2; type <= 17; ++type)
        EXPECT_GE(LoadChoiceItems(AnalogInputLists::RangeText(type)).size(), 1u) << type;
    for (int type : { 10, 11 })
        EXPECT_GE(LoadChoiceItems(AnalogInputLists::RangeText(type)).size(), 20u) << type;

    auto checkList = [](const std::vector<std::string>& offered, uint32_t master, const std::string& what) {
        const std::vector<std::string> all = LoadChoiceItems(master);
        for (size_t i = 0; i < offered.size(); ++i) {
            EXPECT_NE(std::find(all.begin(), all.end(), offered[i]), all.end()) << what << ": " << offered[i];
            for (size_t j = 0; j < offered.size(); ++j) {
                if (i != j) {
                    EXPECT_NE(offered[j].rfind(offered[i], 0), 0u) << what << ": " << offered[i] << " / " << offered[j];
                }
            }
        }
    };
    checkList(LoadChoiceItems(aitext::kRanges), aitext::kRanges, "range master");
    checkList(LoadChoiceItems(aitext::kMeasuringTypes), aitext::kMeasuringTypes, "types");
    for (uint32_t code : AnalogInputLists::Modules()) {
        checkList(items(AnalogInputLists::GetProperMessartChoicelist(code)), aitext::kMeasuringTypes, "types");
        for (int type = 1; type <= 17; ++type)
            checkList(items(AnalogInputLists::GetProperChoicelist(code, type, AiList::Range)), aitext::kRanges, "ranges");
        for (AiList kind : kKinds) {
            if (kind != AiList::Range)
                checkList(items(AnalogInputLists::GetProperChoicelist(code, 0, kind)), AnalogInputLists::MasterList(kind),
                    "kind " + std::to_string(int(kind)));
        }
    }
}

// Each entry a module offers is stored by its master code and found again.
TEST_P(AnalogLists, EveryOfferedChoiceComesBackFromItsCode)
{
    for (uint32_t code : AnalogInputLists::Modules()) {
        const size_t types = items(AnalogInputLists::GetProperMessartChoicelist(code)).size();
        for (int p = 1; p <= int(types); ++p) {
            const int stored = AnalogInputLists::ConvertMessart(code, p);
            ASSERT_GT(stored, 0);
            EXPECT_EQ(AnalogInputLists::InitMessart(code, stored), p);
            for (AiList kind : kKinds) {
                const size_t n = items(AnalogInputLists::GetProperChoicelist(code, stored, kind)).size();
                for (int q = 1; q <= int(n); ++q)
                    EXPECT_EQ(AnalogInputLists::InitChoicelist(code, AnalogInputLists::ConvertIndex(code, q, stored, kind),
                                  stored, kind), q);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, AnalogLists, testing::Values("tessikeng.dll", "tessikger.dll", "tessikfra.dll"));

class ModuleLists : public AnalogLists
{
};

TEST_P(ModuleLists, ModulesOfferTheirOwnEntries)
{
    constexpr uint32_t types = aitext::kMeasuringTypes;
    // 6ES7 431-7KF10: types 1, 10, 11; type 10's ranges 5-8, 14 and 18.
    EXPECT_EQ(items(AnalogInputLists::GetProperMessartChoicelist(0x141161)), at(types, { 1, 10, 11 }));
    EXPECT_EQ(items(AnalogInputLists::GetProperChoicelist(0x141161, 10, AiList::Range)),
        at(61999, { 5, 6, 7, 8, 14, 18 }));
    // 6ES7 331-7PF00: types 7, 8, 10, 11, 12, texts intact.
    EXPECT_EQ(items(AnalogInputLists::GetProperMessartChoicelist(0x111116)), at(types, { 7, 8, 10, 11, 12 }));
    // Operating modes: 331-7NF10 without 3 to 5; 331-1KF00 none at all, so
    // any stored mode converts to -1.
    EXPECT_EQ(items(AnalogInputLists::GetProperChoicelist(0x14133E, 0, AiList::OperatingMode)),
        at(aitext::kOperatingModes, { 1, 2 }));
    EXPECT_TRUE(AnalogInputLists::GetProperChoicelist(0x111114, 0, AiList::OperatingMode).empty());
    EXPECT_EQ(AnalogInputLists::InitChoicelist(0x111114, 1, 0, AiList::OperatingMode), -1);
    // A paired second channel: 431-1KF10 after type 2 offers 1, 2 and 12.
    EXPECT_EQ(items(AnalogInputLists::GetProperSpecialMessartChoicelist(0x14104C, 2)), at(types, { 1, 2, 12 }));
    // A module outside the tables offers every type; type 1 has no ranges.
    EXPECT_EQ(items(AnalogInputLists::GetProperMessartChoicelist(0x999999)).size(), 17u);
    EXPECT_TRUE(AnalogInputLists::GetProperChoicelist(0x14104C, 1, AiList::Range).empty());
    // A stored range that the type does not offer gives no choice.
    EXPECT_EQ(AnalogInputLists::InitChoicelist(0x14104C, 1, 2, AiList::Range), -1);
}

INSTANTIATE_TEST_SUITE_P(English, ModuleLists, testing::Values("tessikeng.dll"));

TEST(ChoiceLists, DeleteCountsInTheTextPassedInAndMatchesWholeTextsFirst)
{
    EXPECT_EQ(DeleteItemsFromList({ 1, 3, 3, 9 }, "a\nb\nc\nd\ntail"), "b\nd\n");
    const std::vector<std::string> list = { "Pt 1000", "Pt 100", "± 10 V" };
    EXPECT_EQ(FindChoice(list, "Pt 100"), 2);  // not the longer entry before it
    EXPECT_EQ(FindChoice(list, "pt 10"), 1);   // else the first it begins
    EXPECT_EQ(FindChoice(list, ""), -1);
    EXPECT_EQ(ChoiceAt(list, 0), "");
    EXPECT_EQ(ChoiceAt(list, 4), "");
}

} // namespace
} // namespace tarlon::tessik
