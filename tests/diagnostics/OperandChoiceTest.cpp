// The operand dialog's list and fields, and the sampling of the operand in
// the PLC, without a display.

#include "diagnostics/OperandChoiceRules.h"
#include "support/fakeplc/FakePlc.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tarlon;
using namespace tarlon::diagnostics;

namespace {

std::unique_ptr<symbols::SymbolEntry> entry(const char* operand, const char* symbol, const char* comment)
{
    auto e = std::make_unique<symbols::SymbolEntry>();
    std::memset(e.get(), ' ', sizeof *e);
    std::memcpy(e->operand, operand, std::min(std::strlen(operand), sizeof e->operand));
    std::memcpy(e->symbol, symbol, std::min(std::strlen(symbol), sizeof e->symbol));
    std::memcpy(e->comment, comment, std::min(std::strlen(comment), sizeof e->comment));
    return e;
}

symbols::SymbolList symbolList()
{
    symbols::SymbolList list;
    list.push_back(entry("E1.0", "START", "start button"));
    list.push_back(entry("E1.1", "HIDDEN", ";not offered"));
    list.push_back(entry("FB5", "VALVES", "a function block"));
    list.push_back(entry("F 2.0", "FLAG", "a flag"));
    list.push_back(entry("T5", "DELAY", "a timer"));
    list.push_back(entry("A4.0", "MOTOR", "motor on, see E 1.0"));
    list.push_back(nullptr);
    list.push_back(entry("Q3.1", "LAMP", "lamp"));
    return list;
}

std::vector<std::string> operandsOf(const OperandChoiceRules& rules)
{
    std::vector<std::string> out;
    for (const auto& item : rules.items())
        out.push_back(item.text.substr(0, item.text.find_first_of(" \t")));
    return out;
}

} // namespace

TEST(OperandChoice, TheListOffersTraceableEntriesOnly)
{
    const symbols::SymbolList list = symbolList();
    OperandChoiceRules rules(&list, "");
    // A comment starting with ";", a function block, a timer and a missing
    // record are left out; a flag written "F" and a blank is offered.
    EXPECT_EQ(operandsOf(rules), (std::vector<std::string> { "E1.0", "F", "A4.0", "Q3.1" }));
    EXPECT_EQ(rules.items().front().text.size(), 11u + 1 + 24 + 1 + 40);
    EXPECT_TRUE(rules.shownOperand().empty());

    // Typing narrows to the records that hold the text anywhere, shown as
    // operand and symbol; the first one is shown in the fields.
    rules.operandChanged("1.0");
    EXPECT_EQ(operandsOf(rules), (std::vector<std::string> { "E1.0", "A4.0" }));
    EXPECT_EQ(rules.items().front().text.size(), 11u + 1 + 24);
    EXPECT_EQ(rules.shownSymbol(), "START");
    // Lower case finds the upper-case record too.
    rules.operandChanged("motor");
    EXPECT_EQ(operandsOf(rules), (std::vector<std::string> { "A4.0" }));
    // Leaving the edit takes the shown entry's operand.
    rules.operandLeft();
    EXPECT_EQ(rules.operandText(), "A4.0       ");
    rules.itemChosen(0);
    EXPECT_EQ(rules.choice().shownOperand, "A4.0");
    EXPECT_EQ(rules.choice().comment, "motor on, see E 1.0");
    rules.itemChosen(7); // outside the list: nothing changes
    EXPECT_EQ(rules.choice().symbol, "MOTOR");
}

TEST(OperandChoice, PresetTextAndTheListStateOfTheProgramRun)
{
    // The editor's operand column: blanks between letter and number go.
    EXPECT_EQ(OperandChoiceRules::InitialOperandText("E   1.0"), "E1.0");
    EXPECT_EQ(OperandChoiceRules::InitialOperandText("E      1.0   "), "E1.0       ");
    // Only the first 11 characters count.
    EXPECT_EQ(OperandChoiceRules::InitialOperandText("M 100.7 M 100.6"), "M100.7M1   ");

    const symbols::SymbolList list = symbolList();
    OperandChoiceRules::ShowListSetting() = false;
    {
        OperandChoiceRules first(&list, "");
        EXPECT_FALSE(first.listShown());
        first.toggleList();
        EXPECT_TRUE(first.listShown());
    }
    OperandChoiceRules second(&list, "");
    EXPECT_TRUE(second.listShown());
    // Without symbols the list stays hidden; typing still works.
    OperandChoiceRules none(nullptr, "E 2.0");
    EXPECT_FALSE(none.listShown());
    EXPECT_EQ(none.operandText(), "E2.0");
    none.operandChanged("E3.0");
    EXPECT_EQ(none.choice().operandText, "E3.0");
    EXPECT_TRUE(none.choice().shownOperand.empty());
    OperandChoiceRules::ShowListSetting() = false;
}

TEST(OperandChoice, SamplesPreselectTheWantedState)
{
    tarlon::test::FakePlc plc;
    DriverApi api;
    plc.bind(api);
    S7 ag {};
    ag.Code = kCallerCode;
    ASSERT_EQ(api.S5Init(&ag, 0), 1);
    auto& inputs = plc.area(tarlon::test::FakePlc::Area::Inputs);
    auto& flags = plc.area(tarlon::test::FakePlc::Area::Flags);

    inputs[4] = 0x02;
    const std::optional<Samples> set = SampleOperand(api, ag, "E4.1");
    ASSERT_TRUE(set);
    EXPECT_EQ(std::count(set->begin(), set->end(), 0x02), 16);
    EXPECT_EQ(PreselectedChoice(set), 0);
    // Odd bytes are the low byte of the word at the byte before.
    flags[5] = 0x80;
    flags[4] = 0x00;
    EXPECT_EQ(PreselectedChoice(SampleOperand(api, ag, "M5.7")), 0);
    EXPECT_EQ(PreselectedChoice(SampleOperand(api, ag, "M4.7")), 1);
    EXPECT_EQ(plc.callCount("S5RdMW"), 32);
    // Timers and counters are not sampled: no preselection.
    EXPECT_FALSE(SampleOperand(api, ag, "T5"));
    EXPECT_EQ(PreselectedChoice(SampleOperand(api, ag, "T5")), -1);

    // The counts at the limits: 3 set preselect 1, 13 set 0, 8 none.
    Samples samples {};
    for (int i = 0; i < 3; ++i)
        samples[size_t(i)] = 1;
    EXPECT_EQ(PreselectedChoice(samples), 1);
    for (int i = 0; i < 13; ++i)
        samples[size_t(i)] = 1;
    EXPECT_EQ(PreselectedChoice(samples), 0);
    samples = {};
    for (int i = 0; i < 8; ++i)
        samples[size_t(i)] = 1;
    EXPECT_EQ(PreselectedChoice(samples), -1);
    samples = {};
    for (int i = 0; i < 4; ++i)
        samples[size_t(i)] = 1;
    EXPECT_EQ(PreselectedChoice(samples), -1);
}
