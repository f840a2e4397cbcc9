// The analog inputs' channel grid without a display: a module's columns,
// the cascades of a change, the refusal of a deactivated channel, and the
// stored codes that reopen as the same choices.

#include "tessik/pages/AnalogInputGrid.h"
#include "tessik/pages/ChoiceList.h"

#include "tessik/model/KatalogTree.h"
#include "tessik/model/SignalRecords.h"

#include "platform/ResourcePack.h"

#include "tessik/pages/PropertyPage.h"

#include <gtest/gtest.h>

#include <optional>

namespace tarlon::tessik {
namespace {

using G = AnalogInputGrid;

// Gives each test a loaded English text pack, a freshly built catalogue and a list of the message
// ids the grid sends on a refusal. The choices are texts from the pack, so the scope has to be in
// place before a grid is opened or a list loaded.
class Grid : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(m_pack.load("tessikeng.dll"), platform::ResourcePack::Status::Loaded);
        // The scope is entered only after the pack has loaded, which is why it is an optional and
        // not a plain member.
        m_scope.emplace(&m_pack);
        m_catalogue.BuildHWKatalog();
    }

    // The module's grid record as its template makes it.
    CEinstAIEingaenge2 record(uint32_t code)
    {
        const CHWKatalogEntry* entry = m_catalogue.FindKatalogHWCode(code);
        // An ASSERT macro returns without a value and cannot be used in a function that returns a
        // record.
        EXPECT_TRUE(entry && entry->m_Properties.m_peinstAIEingaenge2);
        CEinstAIEingaenge2 r;
        r.Copy(entry->m_Properties.m_peinstAIEingaenge2.get());
        return r;
    }

    // Gives the 1-based position in the list this cell shows at the moment. That is the number
    // Edit takes, and it can differ from the position in the full list.
    static int position(const G& grid, int row, int column, const std::string& text)
    {
        return FindChoice(grid.cell(row, column).choices, text);
    }

    // The grid's callback holds the fixture's address, so refusals from several grids in one test
    // end up in the same m_refused list.
    G open(const CEinstAIEingaenge2& r, const CEinstAIEingaenge* inputs = nullptr)
    {
        G grid([this](uint32_t id) { m_refused.push_back(id); });
        grid.Open(r, inputs);
        return grid;
    }

    platform::ResourcePack m_pack;
    // Declared after m_pack and so destroyed before it, which ends the scope while the pack still
    // exists.
    std::optional<platform::ScopedResourcePack> m_scope;
    CHWKatalog m_catalogue;
    std::vector<uint32_t> m_refused;
};

// Text of a measuring type by its 1-based position in the full list. It reads the current pack, so
// it works only while the fixture's scope is in place.
std::string type(int position)
{
    return ChoiceAt(LoadChoiceItems(aitext::kMeasuringTypes), position);
}

TEST_F(Grid, ShowsTheModulesColumnsAndRows)
{
    struct Row
    {
        uint32_t code;
        int rows;
        std::vector<int> shown;
    };
    const Row rows[] = {
        { 0x14104C, 8, { 1, 2, 3, 4, 5, 6, 7, 8, 9 } },
        { 0x141161, 8, { 1, 2, 8, 10, 11, 12 } },
        { 0x14104E, 16, { 1, 2, 3, 5, 6, 7, 8, 9, 10, 11 } },
    };
    for (const Row& row : rows) {
        const G grid = open(record(row.code));
        EXPECT_EQ(grid.rowCount(), row.rows) << row.code;
        std::vector<int> shown;
        // Starts at 1, so the expected lists say nothing about column 0.
        for (int c = 1; c < G::ColumnCount; ++c) {
            if (grid.columnShown(c))
                shown.push_back(c);
        }
        EXPECT_EQ(shown, row.shown) << row.code;
    }
}

TEST_F(Grid, TheFirstChannelOfAPairLimitsTheSecondsTypes)
{
    G grid = open(record(0x14104C));
    ASSERT_TRUE(grid.Edit(1, G::MeasuringType, position(grid, 1, G::MeasuringType, type(2))));
    const std::vector<std::string> second = grid.cell(2, G::MeasuringType).choices;
    // The full list has 17 types, but after type 2 in row 1 the second channel offers just these
    // three.
    EXPECT_EQ(second, (std::vector<std::string> { type(1), type(2), type(12) }));
    // The second channel's choice is read against the list it shows.
    ASSERT_TRUE(grid.Edit(2, G::MeasuringType, 3));
    CEinstAIEingaenge2 r = record(0x14104C);
    grid.Store(r);
    // Position 3 of the shortened list is type 12, and that is what gets stored; read against the
    // full list it would have been type 3. Grid rows count from 1 and the record's arrays from 0,
    // so row 2 is element 1.
    EXPECT_EQ(r.m_iMessart[1], 12);
    // Rows 9 to 16 do not pair on a 16-channel module.
    G wide = open(record(0x14104E));
    const std::vector<std::string> before = wide.cell(10, G::MeasuringType).choices;
    ASSERT_TRUE(wide.Edit(9, G::MeasuringType, position(wide, 9, G::MeasuringType, type(2))));
    EXPECT_EQ(wide.cell(10, G::MeasuringType).choices, before);
}

TEST_F(Grid, ARangeIsStoredByItsCodeAndReopensAsTheSameChoice)
{
    CEinstAIEingaenge2 r = record(0x14104C);
    G grid = open(r);
    ASSERT_TRUE(grid.Edit(3, G::MeasuringType, position(grid, 3, G::MeasuringType, type(2))));
    const std::vector<std::string> ranges = grid.cell(3, G::Range).choices;
    // 431-1KF10 offers voltage ranges 3, 5-11 of its range text.
    EXPECT_EQ(ranges, (std::vector<std::string> { ChoiceAt(LoadChoiceItems(61990), 3), ChoiceAt(LoadChoiceItems(61990), 5),
                          ChoiceAt(LoadChoiceItems(61990), 6), ChoiceAt(LoadChoiceItems(61990), 7),
                          ChoiceAt(LoadChoiceItems(61990), 8), ChoiceAt(LoadChoiceItems(61990), 9),
                          ChoiceAt(LoadChoiceItems(61990), 10), ChoiceAt(LoadChoiceItems(61990), 11) }));
    // The fourth choice is ranges[3], which is entry 7 of the type's range text because entry 4 is
    // not offered.
    ASSERT_TRUE(grid.Edit(3, G::Range, 4));
    grid.Store(r);
    EXPECT_EQ(r.m_iMessart[2], 2);
    // The record holds the position in the full range list, not the 4 chosen in the cell, so the
    // comparison goes through the text.
    EXPECT_EQ(ChoiceAt(LoadChoiceItems(aitext::kRanges), r.m_iMessbereich[2]), ranges[3]);
    // A second grid knows the choices only from the record, which makes this a true round trip.
    const G again = open(r);
    EXPECT_EQ(again.cell(3, G::MeasuringType).value, position(again, 3, G::MeasuringType, type(2)));
    EXPECT_EQ(again.cell(3, G::Range).value, 4);
    EXPECT_EQ(again.cell(3, G::KeyPosition).text, "[ A ]");
}

TEST_F(Grid, ADeactivatedChannelRefusesEdits)
{
    // On 431-7KF10 the row's own type decides.
    G grid = open(record(0x141161));
    // Position 1 is type 1 on this module, the deactivated channel. Choosing a type is itself
    // allowed; the two edits after it are refused with the same message.
    ASSERT_TRUE(grid.Edit(1, G::MeasuringType, 1));
    EXPECT_FALSE(grid.Edit(1, G::Smoothing, 1));
    EXPECT_FALSE(grid.EditText(1, G::UpperLimit, "5"));
    EXPECT_EQ(m_refused, (std::vector<uint32_t> { aitext::kMeasuringTypeMissing, aitext::kMeasuringTypeMissing }));
    // On 331-7PF00 the analog input page's group type decides.
    CEinstAIEingaenge inputs;
    // One element stands for a pair of rows: row 2 falls under the first element, 0, and is
    // refused, while row 3 falls under the second, 6, and is accepted.
    inputs.m_iMessart = { 0, 6, 0, 0 };
    m_refused.clear();
    G rtd = open(record(0x111116), &inputs);
    EXPECT_FALSE(rtd.Edit(2, G::InterferenceFrequency, 1));
    EXPECT_TRUE(rtd.Edit(3, G::InterferenceFrequency, 1));
    EXPECT_EQ(m_refused.size(), 1u);
}

TEST_F(Grid, IntegrationTimeAndInterferenceFrequencyClearEachOther)
{
    G grid = open(record(0x14104C));
    ASSERT_TRUE(grid.Edit(1, G::MeasuringType, position(grid, 1, G::MeasuringType, type(2))));
    ASSERT_TRUE(grid.Edit(1, G::InterferenceFrequency, 1));
    ASSERT_TRUE(grid.Edit(1, G::IntegrationTime, 1));
    // Value 0 means that the cell has no choice; the entries count from 1.
    EXPECT_EQ(grid.cell(1, G::InterferenceFrequency).value, 0);
    ASSERT_TRUE(grid.Edit(1, G::InterferenceFrequency, 2));
    EXPECT_EQ(grid.cell(1, G::IntegrationTime).value, 0);
    CEinstAIEingaenge2 r = record(0x14104C);
    grid.Store(r);
    // The emptied cell is stored as -1, not as the 0 the grid shows.
    EXPECT_EQ(r.m_iIntegrationszeit[0], -1);
    EXPECT_GT(r.m_iStoerfrequenz[0], 0);
}

TEST_F(Grid, TheRangeChoosesTheCoefficientList)
{
    G grid = open(record(0x141161));
    // Position 2 is type 10 here, whose ranges are entries 5, 6, 7, 8, 14 and 18 of its text.
    // Positions 5 and 6 below thus mean entries 14 and 18, and position 2 means entry 6.
    ASSERT_TRUE(grid.Edit(1, G::MeasuringType, 2));
    ASSERT_TRUE(grid.Edit(1, G::Range, 5));
    EXPECT_EQ(grid.cell(1, G::Coefficient).choices, LoadChoiceItems(aitext::kCoefficientsHigh));
    ASSERT_TRUE(grid.Edit(1, G::Coefficient, 2));
    ASSERT_TRUE(grid.Edit(1, G::Range, 6));
    // Both ranges use the high list, so the coefficient survives the change. Going to a range with
    // the low list sets it back to 1.
    EXPECT_EQ(grid.cell(1, G::Coefficient).value, 2);
    ASSERT_TRUE(grid.Edit(1, G::Range, 2));
    EXPECT_EQ(grid.cell(1, G::Coefficient).choices, LoadChoiceItems(aitext::kCoefficientsLow));
    EXPECT_EQ(grid.cell(1, G::Coefficient).value, 1);
    // Stored by the list the cell shows, so it reopens as shown.
    ASSERT_TRUE(grid.Edit(1, G::Range, 6));
    ASSERT_TRUE(grid.Edit(1, G::Coefficient, 3));
    CEinstAIEingaenge2 r = record(0x141161);
    grid.Store(r);
    // The code refers to the full coefficient list, so position 3 of the high list is compared by
    // its text and not by its number.
    EXPECT_EQ(ChoiceAt(LoadChoiceItems(aitext::kCoefficients), r.m_iTempkoeff[0]),
        ChoiceAt(LoadChoiceItems(aitext::kCoefficientsHigh), 3));
    EXPECT_EQ(open(r).cell(1, G::Coefficient).value, 3);
}

TEST_F(Grid, OperatingModeShowsItsUpdateTimeAndStoresItsCode)
{
    CEinstAIEingaenge2 r = record(0x111116);
    G grid = open(r);
    EXPECT_EQ(grid.operatingModes().size(), 3u);
    grid.setOperatingMode(1);
    EXPECT_EQ(grid.updateTime(), "200ms");
    grid.setOperatingMode(0);
    grid.Store(r);
    // Modes are set by a position counted from 0, but the record takes a code from the full list:
    // this module's first mode is 3.
    EXPECT_EQ(r.m_iBetriebsart, 3);
    EXPECT_EQ(grid.temperatureUnits().size(), LoadChoiceItems(aitext::kTemperatureUnits).size() - 1);
}

TEST_F(Grid, ALimitWithATrailingPointGetsItsZero)
{
    G grid = open(record(0x141161));
    // The channel needs an active type first, as a deactivated one refuses text as well.
    ASSERT_TRUE(grid.Edit(1, G::MeasuringType, 2));
    ASSERT_TRUE(grid.EditText(1, G::UpperLimit, "12."));
    EXPECT_EQ(grid.cell(1, G::UpperLimit).text, "12.0");
    // A limit is a number: a comma counts as the point, the rest is
    // refused whole (a pasted text too).
    EXPECT_FALSE(grid.EditText(1, G::LowerLimit, "."));
    EXPECT_FALSE(grid.EditText(1, G::LowerLimit, "1e3"));
    ASSERT_TRUE(grid.EditText(1, G::LowerLimit, "-3,5"));
    EXPECT_EQ(grid.cell(1, G::LowerLimit).text, "-3.5");
}

// Unfinished input such as an empty text, a lone minus or a trailing point has to pass, or a
// number could not be typed character by character. A point with no digit before it does not pass.
TEST(NumberText, TakesASignedDecimalAsTypedSoFar)
{
    struct Row
    {
        const char* text;
        bool number;
    };
    const Row rows[] = { { "", true }, { "-", true }, { "12.", true }, { "-0.25", true }, { ".5", false },
        { "1.2.3", false }, { "--1", false }, { "1-", false }, { "12a", false }, { " 1", false } };
    for (const Row& row : rows)
        EXPECT_EQ(IsNumberText(row.text), row.number) << row.text;
}

} // namespace
} // namespace tarlon::tessik

namespace tarlon::tessik {
namespace {

// The grid takes digits, '-', the arrows, Return and Tab; every other key
// is left to the cell's control and the page.
TEST(GridKeys, OnlyDigitsMinusArrowsReturnAndTabAreTheGrids)
{
    // The refused keys include the direct neighbours of the accepted ranges: '/' and ':' around
    // the digits, 36 and 41 around the arrows 37 to 40. A limit that is off by one shows up here.
    const struct
    {
        int key;
        bool taken;
    } rows[] = {
        { '0', true }, { '9', true }, { '-', true }, { 37, true }, { 40, true }, { 13, true }, { 9, true },
        { '/', false }, { ':', false }, { 36, false }, { 41, false }, { 'a', false }, { '.', false }, { 27, false },
        { ' ', false }, { 0, false },
    };
    for (const auto& row : rows)
        EXPECT_EQ(AnalogInputGrid::ProcessKeys(row.key), row.taken) << row.key;
}

} // namespace
} // namespace tarlon::tessik
