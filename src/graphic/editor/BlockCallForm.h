#pragma once

// The operand dialog of a block call box (template 140) without its window:
// the called block and its name, and the actual operands of the call in two
// columns, inputs and outputs, shown ten rows at a time. Every parameter
// keeps the text the user typed while the page scrolls; OK parses them all
// and refuses the first one that cannot be read, so that a typo never
// becomes an empty operand of the call. The box takes the operands back in
// the order of its cells.

#include "graphic/model/Cell.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tarlon::graphic {

class GfxNetwork;

inline constexpr int kBlockCallDialog = 140;
inline constexpr int kCallPageRows = 10;

// The controls of a page row: the label and the operand field of each column.
struct CallRowControls
{
    uint16_t inputLabel;
    uint16_t inputField;
    uint16_t outputLabel;
    uint16_t outputField;
};
CallRowControls CallRowIds(int pageRow);
inline constexpr uint16_t kCallBlockField = 1553;
inline constexpr uint16_t kCallNameField = 1596;
inline constexpr uint16_t kCallScrollBar = 1554;

struct CallParameter
{
    OperandSlot slot;
    std::string text;
    std::string label;
};

class BlockCallForm
{
public:
    // The box whose cells stand in rows top to bottom of the column: false
    // when the top cell is no box of a call.
    bool Init(GfxNetwork& network, int top, int bottom, int column);

    const std::string& blockText() const { return m_blockText; }
    const std::string& blockName() const { return m_blockName; }
    const std::vector<CallParameter>& inputs() const { return m_inputs; }
    const std::vector<CallParameter>& outputs() const { return m_outputs; }

    // The first parameter row of the page, and the last position the
    // scroll bar can take (the longer column's end on the page's last row).
    int pageStart() const { return m_pageStart; }
    int scrollMaximum() const;
    void ScrollTo(int position);

    // A row of the page: whether it shows a parameter of the column, its
    // label and its text; typing into it.
    bool rowShown(bool output, int pageRow) const;
    std::string rowLabel(bool output, int pageRow) const;
    std::string rowText(bool output, int pageRow) const;
    void SetRowText(bool output, int pageRow, const std::string& text);

    // Focus value: 2 x (clicked row - box top - 1), plus 1 on the input
    // side; the field it selects on the first page.
    int focus = 0;
    uint16_t FocusControl() const;

    // Every parameter's text parsed into its slot: false with the first
    // text that cannot be read (the slots of the box unchanged).
    bool Parse(std::string& unreadable);
    // The parsed slots back into the box cells, in box order.
    void WriteBack(GfxNetwork& network) const;

private:
    const std::vector<CallParameter>& column(bool output) const { return output ? m_outputs : m_inputs; }
    std::vector<CallParameter>& column(bool output) { return output ? m_outputs : m_inputs; }

    GfxNetwork* m_network = nullptr;
    int m_top = 0;
    int m_bottom = 0;
    int m_column = 0;
    int m_pageStart = 0;
    std::string m_blockText;
    std::string m_blockName;
    std::vector<CallParameter> m_inputs;
    std::vector<CallParameter> m_outputs;
};

} // namespace tarlon::graphic
