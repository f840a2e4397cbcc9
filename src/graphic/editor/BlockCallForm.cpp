/*
 * Holds the parameters of one call box as two editable columns, inputs and outputs, shown a page
 * at a time. Init() reads them from the network, the row methods show and change the texts,
 * Parse() turns the texts into operands and WriteBack() stores these. Parameters are matched to
 * slots purely by the order of the walk, so the box must keep its slots and their directions
 * between Init() and WriteBack().
 */
#include "graphic/editor/BlockCallForm.h"

#include "graphic/model/Classify.h"
#include "graphic/model/Keywords.h"
#include "graphic/model/Network.h"

#include "stl/LineTypes.h"

#include <algorithm>

namespace tarlon::graphic {

namespace {

std::string fieldOf(const stl::TextLine& line, int column, int width)
{
    // A negative column gives an empty text; otherwise only trailing blanks are cut.
    if (column < 0)
        return std::string();
    std::string text(stl::LineText(line, column, width));
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

const stl::TextLine* lineAt(const stl::LineList& lines, size_t position)
{
    if (lines.empty())
        return nullptr;
    auto it = lines.begin();
    // A position past the end gives the last line: with 3 lines, position 5 is cut to 2.
    std::advance(it, std::min(position, lines.size() - 1));
    return &*it;
}

bool isCallCode(int code)
{
    return code >= 60 && code <= 63;
}

// Walks the parameter slots in use of the box's cells in box order.
template <typename Network, typename Visit>
void forEachParameter(Network& network, int top, int bottom, int column, Visit visit)
{
    for (int row = top; row <= bottom; ++row) {
        auto* cell = network.GetCell(row, column);
        if (!cell)
            continue;
        const int used = cell->UsedSlotCount();
        for (int i = 0; i < used; ++i)
            visit(cell->params[i]);
    }
}

} // namespace

CallRowControls CallRowIds(int pageRow)
{
    if (pageRow <= 0)
        return { 1538, 1693, 1087, 1677 };
    if (pageRow >= 9)
        return { 1539, 1694, 1088, 1678 };
    const auto r = uint16_t(pageRow);
    // The rows between the first and the last have running ids: row 3 gives 1542, 1701, 1091 and
    // 1685.
    return { uint16_t(1539 + r), uint16_t(1698 + r), uint16_t(1088 + r), uint16_t(1682 + r) };
}

bool BlockCallForm::Init(GfxNetwork& network, int top, int bottom, int column)
{
    const NetCell* head = network.GetCell(top, column);
    // Checked before any member is set, so a refused box leaves the form as it was.
    if (!head || !head->IsBox() || !isCallCode(head->elementCode))
        return false;
    // Parse() reaches the symbols through this pointer, so the network must live at least until
    // then.
    m_network = &network;
    m_top = top;
    m_bottom = bottom;
    m_column = column;
    m_blockText = head->main.GetDisplayText(network.GetProgramDoc()).substr(0, 32);
    m_blockName.clear();
    const stl::LineList* lines = head->callLines.get();
    // The size is checked here because lineAt() would otherwise give an earlier line as the name.
    const stl::TextLine* nameLine = lines && lines->size() > 2 ? lineAt(*lines, 2) : nullptr;
    if (nameLine)
        m_blockName = fieldOf(*nameLine, stl::GetOpCol(nameLine->lineType), 8);
    // The labels stand one line further down behind an unconditional call.
    const stl::TextLine* second = lines && lines->size() > 1 ? lineAt(*lines, 1) : nullptr;
    // A slot with pin 3 takes its label from line index 3, or from 4 with the shift.
    const size_t shift = second && IsUnconditionalCallLine(*second) ? 1 : 0;
    m_inputs.clear();
    m_outputs.clear();
    stl::BlockSource* symbols = network.GetProgramDoc();
    forEachParameter(network, top, bottom, column, [&](const OperandSlot& slot) {
        CallParameter parameter;
        parameter.slot = slot;
        parameter.text = slot.GetDisplayText(symbols).substr(0, 32);
        if (lines)
            if (const stl::TextLine* line = lineAt(*lines, size_t(slot.pin) + shift))
                parameter.label = fieldOf(*line, stl::GetLabelCol(line->lineType), 4);
        (slot.direction == kPinDirectionOutput ? m_outputs : m_inputs).push_back(std::move(parameter));
    });
    m_pageStart = 0;
    return true;
}

int BlockCallForm::scrollMaximum() const
{
    // Both columns scroll together, so the longer one sets the range; it is 0 when both fit on one
    // page.
    const int longest = int(std::max(m_inputs.size(), m_outputs.size()));
    return std::max(0, longest - kCallPageRows);
}

void BlockCallForm::ScrollTo(int position)
{
    m_pageStart = std::clamp(position, 0, scrollMaximum());
}

bool BlockCallForm::rowShown(bool output, int pageRow) const
{
    // The shorter column runs out first, so the end is checked per column before the row methods
    // index into it.
    const int i = m_pageStart + pageRow;
    return pageRow >= 0 && pageRow < kCallPageRows && i < int(column(output).size());
}

std::string BlockCallForm::rowLabel(bool output, int pageRow) const
{
    return rowShown(output, pageRow) ? column(output)[size_t(m_pageStart + pageRow)].label : std::string();
}

std::string BlockCallForm::rowText(bool output, int pageRow) const
{
    return rowShown(output, pageRow) ? column(output)[size_t(m_pageStart + pageRow)].text : std::string();
}

void BlockCallForm::SetRowText(bool output, int pageRow, const std::string& text)
{
    if (rowShown(output, pageRow))
        column(output)[size_t(m_pageStart + pageRow)].text = text.substr(0, 32);
}

uint16_t BlockCallForm::FocusControl() const
{
    // Each row has two focus values, even for the output and odd for the input: 5 is the input of
    // row 5 / 2 = 2. Negative values count as 0, and rows beyond the page wrap round to its start.
    const int value = std::max(focus, 0);
    const bool input = value % 2 == 1;
    const CallRowControls ids = CallRowIds((value / 2) % kCallPageRows);
    return input ? ids.inputField : ids.outputField;
}

bool BlockCallForm::Parse(std::string& unreadable)
{
    stl::BlockSource* symbols = m_network ? m_network->GetProgramDoc() : nullptr;
    for (bool output : { false, true })
        for (CallParameter& parameter : column(output)) {
            // Parsed into a copy, so a text that fails leaves its own slot unchanged; the slots
            // before it already hold their new operands.
            OperandSlot parsed = parameter.slot;
            parsed.Parse(symbols, parameter.text);
            const bool blank
                = std::all_of(parameter.text.begin(), parameter.text.end(), [](char c) { return c == ' '; });
            // An empty result is accepted when the text is blank or the keyword for an empty
            // operand; any other text that yields nothing is handed back as unreadable.
            if (parsed.IsEmpty() && !blank && !gfxKeywords().matches(KwEmptyOperand, parameter.text)) {
                unreadable = parameter.text;
                return false;
            }
            parameter.slot = parsed;
        }
    return true;
}

void BlockCallForm::WriteBack(GfxNetwork& network) const
{
    size_t input = 0;
    size_t output = 0;
    forEachParameter(network, m_top, m_bottom, m_column, [&](OperandSlot& slot) {
        const bool isOutput = slot.direction == kPinDirectionOutput;
        const std::vector<CallParameter>& list = isOutput ? m_outputs : m_inputs;
        size_t& next = isOutput ? output : input;
        if (next < list.size()) {
            // The slot's own line pointer is kept aside and set again after the assignment, so
            // that the slot stays tied to its line whatever the form's copy holds.
            stl::TextLine* line = slot.GetLine();
            OperandSlot::Assign(slot, list[next++].slot);
            slot.SetLine(line);
        }
    });
}

} // namespace tarlon::graphic
