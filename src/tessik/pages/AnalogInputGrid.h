#pragma once

// The channel grid of the analog input modules without a display: one row
// per channel (rows count from 1, channel = row - 1) and 13 columns, each
// cell a choice (its 1-based position in the cell's own list, 0 or -1 for
// none), a flag or a text. Opening fills the cells from the record's stored
// codes, every change runs the grid's cascades (a measuring type sets the
// row's ranges and the paired channel's types, a range its coefficient
// list, an integration time clears the interference frequency and the
// other way round), and leaving stores codes again. The Qt table only shows
// the cells and forwards edits through Edit().

#include "tessik/pages/AnalogInputLists.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tarlon::tessik {

struct CEinstAIEingaenge;
struct CEinstAIEingaenge2;

class AnalogInputGrid
{
public:
    enum Column : int {
        Channel = 0,
        MeasuringType = 1,
        Range = 2,
        KeyPosition = 3,
        WireBreak = 4,
        IntegrationTime = 5,
        InterferenceFrequency = 6,
        Comparison = 7,
        Smoothing = 8,
        EndOfCycle = 9,
        UpperLimit = 10,
        LowerLimit = 11,
        Coefficient = 12,
        ColumnCount = 13,
    };
    enum class CellKind { Label, Choice, Flag, Number };

    struct Cell
    {
        int value = 0;
        std::string text;
        std::vector<std::string> choices;
    };

    // `refuse` shows a message of the pack (62002) when an edit is refused.
    explicit AnalogInputGrid(std::function<void(uint32_t)> refuse = {});

    // Fills the grid and the module-wide boxes from the record (its stored
    // codes) and the linked analog input record (may be null).
    void Open(const CEinstAIEingaenge2& record, const CEinstAIEingaenge* inputs);
    // Stores the cells and boxes back into the record as codes.
    void Store(CEinstAIEingaenge2& record) const;

    int rowCount() const { return int(m_rows.size()); }
    uint32_t code() const { return m_code; }
    static CellKind kindOf(int column);
    static uint32_t headerText(int column);
    bool columnShown(int column) const { return AnalogInputLists::ShowsColumn(m_code, column); }
    const Cell& cell(int row, int column) const;

    // Whether the grid itself takes a key (moving, starting an edit) or
    // leaves it to the cell's control and the page: only digits, '-', the
    // arrow keys (37 to 40), Return (13) and Tab (9).
    static bool ProcessKeys(int key);

    // Whether the row's cell may be edited; a refusal shows 62002.
    bool StartEditing(int row, int column);
    // A person's edit: refused as StartEditing says, else the value (a
    // choice position or a flag) or the text is set and the cascades run.
    bool Edit(int row, int column, int value);
    bool EditText(int row, int column, const std::string& text);

    // The module-wide controls.
    const std::vector<std::string>& operatingModes() const { return m_modes; }
    int operatingMode() const { return m_mode; }
    void setOperatingMode(int index) { m_mode = index; }
    std::string updateTime() const { return AnalogInputLists::UpdateTime(m_code, m_mode); }
    const std::vector<std::string>& temperatureUnits() const { return m_units; }
    int temperatureUnit() const { return m_unit; }
    void setTemperatureUnit(int index) { m_unit = index; }
    const std::string& referenceTemperature() const { return m_reference; }
    void setReferenceTemperature(const std::string& text) { m_reference = text; }

private:
    Cell& at(int row, int column);
    void OnModifyCell(int row, int column);
    void OnEndEditing(int row, int column);
    // The stored measuring type of the row's cell, by the list it shows.
    int storedType(int row) const;
    // The first channel's stored type when the row is a paired second
    // channel; 0 when it is not.
    int pairFirstType(int row) const;
    void setChoices(int row, int column, const std::string& list);

    std::function<void(uint32_t)> m_refuse;
    uint32_t m_code = 0;
    std::array<int, 4> m_groupTypes{}; // the analog input record's types
    bool m_hasInputs = false;
    std::vector<std::array<Cell, ColumnCount>> m_rows;
    std::vector<int> m_pairFirst;      // per row: first channel's type, 0 for none
    std::vector<AiList> m_coefficient; // per row: the coefficient list shown
    std::vector<std::string> m_modes;
    int m_mode = -1;
    std::vector<std::string> m_units;
    int m_unit = -1;
    std::string m_reference;
};

} // namespace tarlon::tessik
