#pragma once

// Operations on the statement lines of a block that the conversions and the
// editing tools of the graphic editors share: copying lines and line lists,
// finding the first statement of an element, removing the old lines of a
// network before it is written back, and the symbol lookup of the element
// dialogs.

#include "stl/TextLine.h"

#include <string>
#include <string_view>

namespace tarlon::stl {
class BlockSource;
}

namespace tarlon::graphic {

class GfxKeywords;

// The bytes of a statement line that a copy takes: text, line type,
// address, code and code length, flags, network number, element mark and the
// first 24 characters of the saved comment. The element class is not taken:
// a copy is classified anew.
constexpr size_t kCopiedLineBytes = 339;

void CopyLineText(stl::TextLine& destination, const stl::TextLine& source);
// New lines, each a copy of one line of the list, stamped with the network
// number and classified anew.
stl::LineList CopyLineList(const stl::LineList& list, int network, const GfxKeywords& keywords);

// The first statement of an element from its main statement: the loads that
// feed compares, arithmetic, word operations, coil forms, timers and data
// block operations belong to them.
stl::LinePos FindElementStart(stl::LineList& list, stl::LinePos main, int code, const GfxKeywords& keywords);

// Removes the statements of network n, except flagged block ends and the
// network's last line, in front of which the new lines go. The count removed.
int RemoveNetworkLines(stl::LineList& list, int network);
// The last line of network n (the one RemoveNetworkLines keeps), or end().
stl::LinePos NetworkLastLine(stl::LineList& list, int network);

// Looks up an operand, or with bySymbol a symbol name, in the symbol table of
// the program: 1 found, with the outputs filled from the record; 0 with the
// outputs emptied as far as they were not given.
int GetSymbolInfo(std::string_view text, stl::BlockSource* document, std::string& operand, std::string& symbol,
    std::string& comment, bool bySymbol);

} // namespace tarlon::graphic
