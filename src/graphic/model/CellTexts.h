#pragma once

// The keyword texts that cells and layers read by id: the operand names and
// lists, the constant prefixes, the symbol marker, the layer text's header
// and the mnemonics of block calls. They are the graphic keyword catalogue
// of the editor mode; until one is installed they come from the current
// resource pack. Lists hold their items separated by line feeds, from 0.

#include <cstdint>
#include <string>
#include <string_view>

namespace tarlon::graphic {

enum CellTextId : uint32_t {
    TextLayerHeader = 10304,
    TextCallEnd = 19002, // the statement that ends a block call
    TextCallFb = 19003, // element 60
    TextCallFbConditional = 19004, // element 62
    TextCallFx = 19005, // element 61
    TextCallFxConditional = 19006, // element 63
    TextMarkA = 19042,
    TextAreaNames = 19043,
    TextSizeNames = 19044,
    TextNoOperand = 19045,
    TextMarkB = 19097,
    TextConstantPrefixes = 20353,
    // The operand prefixes in the order of the parser's kind table (67
    // items); the cross-reference list orders its own operand list (20365).
    TextOperandPrefixes = 20408,
    TextSymbolMarker = 20367,
};

class CellTextSource
{
public:
    virtual ~CellTextSource() = default;
    // The text of the id; empty when there is none.
    virtual std::string cellText(uint32_t id) const = 0;
};

// Installs the source of the texts (null: the current resource pack) and
// answers the one it replaced.
const CellTextSource* SetCellTextSource(const CellTextSource* source);

std::string CellText(uint32_t id);
// Item n of a list text; empty when the list has no item n.
std::string CellTextItem(uint32_t id, int n);

} // namespace tarlon::graphic
