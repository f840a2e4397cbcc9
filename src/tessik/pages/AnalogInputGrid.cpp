/*
 * Keeps the channel table of an analog input module as list positions and translates between these
 * and the values of the parameter record. Open must come first, as it sets the HW code by which
 * the lists are chosen and builds the rows; Store turns the positions back into record values. In
 * between, Edit and EditText ask StartEditing for leave, write the cell and let the dependent
 * cells follow. A position means nothing without its list, so the grid also remembers per row
 * which coefficient list applies and which type the first channel of a pair has.
 */
#include "tessik/pages/AnalogInputGrid.h"

#include "tessik/model/SignalRecords.h"
#include "tessik/pages/ChoiceList.h"
#include "tessik/pages/PropertyPage.h"

#include <algorithm>

#include <charconv>

namespace tarlon::tessik {

// The callback may be empty; a refused edit is then turned down without a message.
AnalogInputGrid::AnalogInputGrid(std::function<void(uint32_t)> refuse)
    : m_refuse(std::move(refuse))
{
}

AnalogInputGrid::CellKind AnalogInputGrid::kindOf(int column)
{
    // Columns not named here count as choices, so a new label, flag or number column has to be
    // added to this switch.
    switch (column) {
    case Channel:
    case KeyPosition: return CellKind::Label;
    case WireBreak:
    case EndOfCycle: return CellKind::Flag;
    case UpperLimit:
    case LowerLimit: return CellKind::Number;
    default: return CellKind::Choice;
    }
}

uint32_t AnalogInputGrid::headerText(int column)
{
    // The entries stand in column order and must be kept in step with the column enumeration. Too
    // few entries would still compile and leave 0 for the last columns.
    static constexpr std::array<uint32_t, ColumnCount> kHeaders = { 62026, 6020, 6021, 62025, 6012, 6023, 6022, 6025,
        6024, 62023, 6027, 6028, 62024 };
    return column >= 0 && column < ColumnCount ? kHeaders[size_t(column)] : 0;
}

const AnalogInputGrid::Cell& AnalogInputGrid::cell(int row, int column) const
{
    // Rows count from 1 and columns from 0. A row of 0 wraps to a huge index, so it throws
    // std::out_of_range just as a row past the end does.
    return m_rows.at(size_t(row - 1)).at(size_t(column));
}

AnalogInputGrid::Cell& AnalogInputGrid::at(int row, int column)
{
    return m_rows.at(size_t(row - 1)).at(size_t(column));
}

// Replaces the list alone; the cell's value stays, so callers set a fitting position themselves
// where the old one no longer applies.
void AnalogInputGrid::setChoices(int row, int column, const std::string& list)
{
    at(row, column).choices = ChoiceItems(list);
}

int AnalogInputGrid::pairFirstType(int row) const
{
    return m_pairFirst.at(size_t(row - 1));
}

// The same position can stand for different types in the full list and in the shortened list of a
// paired second channel. The first channel's type therefore decides which conversion is used, and
// 0 selects the full list.
int AnalogInputGrid::storedType(int row) const
{
    const int position = cell(row, MeasuringType).value;
    const int first = pairFirstType(row);
    return first ? AnalogInputLists::ConvertSpecialMessart(m_code, first, position)
                 : AnalogInputLists::ConvertMessart(m_code, position);
}

void AnalogInputGrid::Open(const CEinstAIEingaenge2& record, const CEinstAIEingaenge* inputs)
{
    m_code = record.m_ulHWCode;
    m_hasInputs = inputs != nullptr;
    // Without an input record the group types are not touched, and StartEditing goes by
    // m_hasInputs before it reads them.
    if (inputs)
        m_groupTypes = inputs->m_iMessart;
    const int rows = AnalogInputLists::RowCount(record.m_iDisplayEingaenge);
    m_rows.assign(size_t(rows), {});
    m_pairFirst.assign(size_t(rows), 0);
    m_coefficient.assign(size_t(rows), AiList::CoefficientLow);

    m_units = AnalogInputLists::TemperatureUnits(m_code);
    m_unit = record.m_iTempeinheit;
    m_modes = ChoiceItems(AnalogInputLists::GetProperChoicelist(m_code, 0, AiList::OperatingMode));
    // The lookup counts from 1 and the mode from 0: position 3 becomes 2. A mode that is not found
    // gives -1, which the limit turns into 0, the first mode.
    m_mode = std::max(0, AnalogInputLists::InitChoicelist(m_code, record.m_iBetriebsart, 0, AiList::OperatingMode) - 1);
    m_reference = record.m_cstrRefTemp;

    // All rows get their full lists before any value is set. In a single loop, the short list that
    // a first channel gives its partner would be overwritten when the partner's own turn came.
    for (int r = 1; r <= rows; ++r) {
        at(r, Channel).text = std::to_string(r - 1);
        setChoices(r, MeasuringType, AnalogInputLists::GetProperMessartChoicelist(m_code));
        setChoices(r, IntegrationTime, AnalogInputLists::GetProperChoicelist(m_code, 0, AiList::IntegrationTime));
        setChoices(r, InterferenceFrequency,
            AnalogInputLists::GetProperChoicelist(m_code, 0, AiList::InterferenceFrequency));
        setChoices(r, Comparison, AnalogInputLists::GetProperChoicelist(m_code, 0, AiList::Comparison));
        setChoices(r, Smoothing, AnalogInputLists::GetProperChoicelist(m_code, 0, AiList::Smoothing));
    }
    // Must run upward, since a second channel's type can be read only after its first channel has
    // left its type in m_pairFirst.
    for (int r = 1; r <= rows; ++r) {
        const size_t i = size_t(r - 1);
        const int type = record.m_iMessart[i];
        const int range = AnalogInputLists::InitChoicelist(m_code, record.m_iMessbereich[i], type, AiList::Range);
        // A paired second channel shows the list its first channel leaves
        // and is read against that same list.
        const int first = pairFirstType(r);
        at(r, MeasuringType).value = first ? AnalogInputLists::InitSpecialMessart(m_code, first, type)
                                           : AnalogInputLists::InitMessart(m_code, type);
        // Builds the lists that depend on the type and resets the range to 1, which is why the
        // range from the record is written only afterwards.
        OnModifyCell(r, MeasuringType);
        at(r, Range).value = range;
        // Run again with the real range, so that m_coefficient names the right list before the
        // coefficient is looked up below. A range at position 6, for example, switches to the high
        // list.
        OnModifyCell(r, Range);
        const int time = AnalogInputLists::InitChoicelist(m_code, record.m_iIntegrationszeit[i], 0, AiList::IntegrationTime);
        // A time that is not in the list keeps its raw record value. The time and the frequency
        // are set directly, because OnModifyCell would clear one when the other is set.
        at(r, IntegrationTime).value = time == -1 ? record.m_iIntegrationszeit[i] : time;
        at(r, InterferenceFrequency).value
            = AnalogInputLists::InitChoicelist(m_code, record.m_iStoerfrequenz[i], 0, AiList::InterferenceFrequency);
        at(r, Comparison).value = AnalogInputLists::InitChoicelist(m_code, record.m_iVergleich[i], 0, AiList::Comparison);
        at(r, Smoothing).value = AnalogInputLists::InitChoicelist(m_code, record.m_iGlaettung[i], 0, AiList::Smoothing);
        at(r, Coefficient).value
            = AnalogInputLists::InitChoicelist(m_code, record.m_iTempkoeff[i], 0, m_coefficient[i]);
        at(r, WireBreak).value = record.m_bDrahtbruchprf[i];
        at(r, EndOfCycle).value = record.m_bZyklusEnde[i];
        at(r, UpperLimit).text = record.m_cstrObergrenze[i];
        at(r, LowerLimit).text = record.m_cstrUntergrenze[i];
    }
}

// Brings the dependent cells in line after a cell has changed; the new value must already be in
// the cell. A new measuring type also runs the range case, as it resets the range.
void AnalogInputGrid::OnModifyCell(int row, int column)
{
    switch (column) {
    case Range: {
        const int p = cell(row, Range).value;
        at(row, KeyPosition).text = AnalogInputLists::GetPositionOfModule(storedType(row));
        const size_t i = size_t(row - 1);
        // Range positions up to 4, including 0 and -1, take the low coefficient list and start at
        // its first entry; from 5 on the high list applies.
        if (p <= 4) {
            m_coefficient[i] = AiList::CoefficientLow;
            setChoices(row, Coefficient, AnalogInputLists::GetProperChoicelist(m_code, 0, AiList::CoefficientLow));
            at(row, Coefficient).value = 1;
        } else {
            m_coefficient[i] = AiList::CoefficientHigh;
            setChoices(row, Coefficient, AnalogInputLists::GetProperChoicelist(m_code, 0, AiList::CoefficientHigh));
        }
        // Position 1 is the deactivated type, which has no coefficient. This has to follow the
        // block above, which may just have set 1.
        if (cell(row, MeasuringType).value == 1)
            at(row, Coefficient).value = -1;
        break;
    }
    case MeasuringType: {
        const int type = storedType(row);
        // Rows 1, 3, 5 and 7 are channels 0, 2, 4 and 6. The row check below keeps a last row
        // without a partner from writing past the end.
        const bool firstOfPair = row == 1 || row == 3 || row == 5 || row == 7;
        if (firstOfPair && AnalogInputLists::PairsChannels(m_code) && row < rowCount()) {
            // The index counts from 0, so `row` already means the partner: row 3 writes entry 3,
            // which pairFirstType(4) reads.
            m_pairFirst[size_t(row)] = type;
            setChoices(row + 1, MeasuringType, AnalogInputLists::GetProperSpecialMessartChoicelist(m_code, type));
        }
        setChoices(row, Range, AnalogInputLists::GetProperChoicelist(m_code, type, AiList::Range));
        at(row, Range).value = 1;
        // A deactivated channel offers no integration times; choosing another type brings the list
        // back.
        if (cell(row, MeasuringType).value == 1)
            at(row, IntegrationTime).choices.clear();
        else
            setChoices(row, IntegrationTime, AnalogInputLists::GetProperChoicelist(m_code, 0, AiList::IntegrationTime));
        OnModifyCell(row, Range);
        break;
    }
    // Integration time and interference frequency exclude each other: choosing one sets the other
    // to 0, no choice. The value is written directly, so the two cases do not call each other.
    case IntegrationTime: at(row, InterferenceFrequency).value = 0; break;
    case InterferenceFrequency: at(row, IntegrationTime).value = 0; break;
    default: break;
    }
}

// A limit typed with a trailing point gets its zero.
void AnalogInputGrid::OnEndEditing(int row, int column)
{
    if (column != UpperLimit && column != LowerLimit)
        return;
    std::string& text = at(row, column).text;
    // "12." becomes "12.0". A lone point stays as it is, and so does a text with an earlier point.
    if (text.size() > 1 && text.back() == '.' && text.find('.') == text.size() - 1)
        text += '0';
}

bool AnalogInputGrid::StartEditing(int row, int column)
{
    if (row < 1 || row > rowCount() || column < 0 || column >= ColumnCount)
        return false;
    // The measuring type must stay open on a deactivated channel, or the channel could never be
    // activated.
    if (column == Channel || column == MeasuringType)
        return true;
    bool active;
    // For these modules the type is set per pair of channels elsewhere: rows 1 and 2 use group 0,
    // rows 7 and 8 group 3, and row 9 starts again at group 0. Without an input record every
    // channel counts as deactivated.
    if (AnalogInputLists::TypesFromInputPage(m_code)) {
        // The analog input record counts its types from 0, deactivated.
        const int type = m_hasInputs ? m_groupTypes[size_t((row - 1) / 2 % 4)] : 0;
        active = type > 0;
    } else {
        active = cell(row, MeasuringType).value > 1;
    }
    if (!active && m_refuse)
        m_refuse(aitext::kMeasuringTypeMissing);
    return active;
}

bool AnalogInputGrid::Edit(int row, int column, int value)
{
    // The kind is tested first, so a wrong call for a label or number cell fails without raising
    // the refusal message.
    if (kindOf(column) == CellKind::Label || kindOf(column) == CellKind::Number || !StartEditing(row, column))
        return false;
    // An empty list admits no value at all, since the lowest position is 1.
    if (kindOf(column) == CellKind::Choice && (value < 1 || value > int(cell(row, column).choices.size())))
        return false;
    at(row, column).value = kindOf(column) == CellKind::Flag ? (value ? 1 : 0) : value;
    OnModifyCell(row, column);
    return true;
}

bool AnalogInputGrid::EditText(int row, int column, const std::string& text)
{
    if (kindOf(column) != CellKind::Number || !StartEditing(row, column))
        return false;
    // A comma is the decimal point too; anything else but a number is
    // refused (a paste included).
    std::string number = text;
    std::replace(number.begin(), number.end(), ',', '.');
    if (!IsNumberText(number))
        return false;
    // The text is stored with a decimal point, so "12,5" is kept as "12.5". OnEndEditing works on
    // the stored text and therefore has to come after this.
    at(row, column).text = number;
    OnEndEditing(row, column);
    return true;
}

void AnalogInputGrid::Store(CEinstAIEingaenge2& record) const
{
    for (int r = 1; r <= rowCount(); ++r) {
        const size_t i = size_t(r - 1);
        // Resolved first because the range position is converted against the list of this type,
        // the same one the cell showed.
        const int type = storedType(r);
        record.m_iMessart[i] = type;
        record.m_iMessbereich[i] = AnalogInputLists::ConvertIndex(m_code, cell(r, Range).value, type, AiList::Range);
        // Positions in the low and high lists stand for different coefficients, so the list
        // remembered for this row has to be used here.
        record.m_iTempkoeff[i] = AnalogInputLists::ConvertIndex(m_code, cell(r, Coefficient).value, 0, m_coefficient[i]);
        record.m_iIntegrationszeit[i]
            = AnalogInputLists::ConvertIndex(m_code, cell(r, IntegrationTime).value, 0, AiList::IntegrationTime);
        record.m_iStoerfrequenz[i]
            = AnalogInputLists::ConvertIndex(m_code, cell(r, InterferenceFrequency).value, 0, AiList::InterferenceFrequency);
        record.m_iGlaettung[i] = AnalogInputLists::ConvertIndex(m_code, cell(r, Smoothing).value, 0, AiList::Smoothing);
        record.m_iVergleich[i] = AnalogInputLists::ConvertIndex(m_code, cell(r, Comparison).value, 0, AiList::Comparison);
        record.m_bZyklusEnde[i] = cell(r, EndOfCycle).value;
        record.m_bDrahtbruchprf[i] = cell(r, WireBreak).value;
        record.m_cstrObergrenze[i] = cell(r, UpperLimit).text;
        record.m_cstrUntergrenze[i] = cell(r, LowerLimit).text;
    }
    record.m_iTempeinheit = m_unit;
    // Converts the mode back to a position from 1. A module without operating modes has an empty
    // list and stores -1.
    const bool chosen = m_mode >= 0 && m_mode < int(m_modes.size());
    record.m_iBetriebsart = chosen ? AnalogInputLists::ConvertIndex(m_code, m_mode + 1, 0, AiList::OperatingMode) : -1;
    record.m_cstrRefTemp = m_reference;
}

// Arrow keys arrive as 37 to 40, Enter as 13 and Tab as 9. This filters keys pressed on the table
// itself; an open editor receives its own, so a decimal point can still be typed there.
bool AnalogInputGrid::ProcessKeys(int key)
{
    return (key >= '0' && key <= '9') || (key >= 37 && key <= 40) || key == 13 || key == 9 || key == '-';
}

} // namespace tarlon::tessik
