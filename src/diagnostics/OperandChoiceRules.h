#pragma once

// The rules of the operand dialog and the sampling dialog of the online
// diagnosis, without windows.
//
// The operand dialog offers the traceable entries of a symbol list (inputs,
// outputs and flags), narrows them while the user types, and shows the
// operand, symbol and comment of the entry in question. The sampling dialog
// reads the chosen operand sixteen times in the running PLC and preselects
// the state the user most likely wants.

#include "common/DriverApi.h"
#include "common/SharedTypes.h"
#include "diagnostics/DiagnosisHost.h"
#include "stl/TextLine.h"
#include "symbols/SymbolTable.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon::diagnostics {

// Texts of the operand dialog's list button.
namespace operand_text {
inline constexpr uint32_t kShowList = 29000;
inline constexpr uint32_t kHideList = 29001;
} // namespace operand_text

class OperandChoiceRules
{
public:
    // A line of the list and the entry it stands for.
    struct Item
    {
        std::string text;
        const symbols::SymbolEntry* entry = nullptr;
    };

    // Over a symbol list (none: no list), preset with an operand text.
    OperandChoiceRules(const symbols::SymbolList* symbols, std::string_view initialText);

    static bool IsTraceableOperand(const symbols::SymbolEntry& entry);
    // The edit text a preset text gives: its first 11 characters without
    // blanks, blank-filled to 11 when the preset was that long.
    static std::string InitialOperandText(std::string_view initialText);

    // Whether the list is shown; kept for the next dialog of the program.
    bool listShown() const { return m_showList; }
    void toggleList();
    static bool& ShowListSetting();

    const std::vector<Item>& items() const { return m_items; }
    const std::string& operandText() const { return m_operand; }
    const std::string& shownOperand() const { return m_shownOperand; }
    const std::string& shownSymbol() const { return m_shownSymbol; }
    const std::string& shownComment() const { return m_shownComment; }

    // Every traceable entry, in list order; the display fields empty.
    void fillList();
    // The edit text changed: the entries that hold it, as operand and
    // symbol; the first of them shown.
    void operandChanged(std::string text);
    // The edit lost the focus: a shown entry's operand becomes the text.
    void operandLeft();
    // An item of the list was chosen.
    void itemChosen(int index);
    // What OK gives.
    OperandChoice choice() const;

private:
    void show(const symbols::SymbolEntry* entry);
    bool passes(const symbols::SymbolEntry& entry) const;

    const symbols::SymbolList* m_symbols;
    bool m_showList;
    std::vector<Item> m_items;
    std::string m_operand;
    std::string m_shownOperand;
    std::string m_shownSymbol;
    std::string m_shownComment;
};

inline constexpr int kSampleCount = 16;
using Samples = std::array<uint8_t, kSampleCount>;

// Sixteen reads of the operand's bit, one directly after the other; none
// for an operand whose area the PLC is not sampled in (timers, counters).
std::optional<Samples> SampleOperand(const DriverApi& driver, S7& record, std::string_view operandText);
// The preselected wanted state: 1 (the second button) when fewer than four
// samples were set, 0 when more than twelve, else -1 (none).
int PreselectedChoice(const std::optional<Samples>& samples);

} // namespace tarlon::diagnostics
