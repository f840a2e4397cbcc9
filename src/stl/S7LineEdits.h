#pragma once

// Inserting, deleting and committing the lines of an S7 block's list
// (declaration lines, statement lines, comment lines). Each keeps the list
// consistent after the change: declaration addresses are recomputed, the
// bracket depth of the following statements follows a changed bracket,
// block-call lines get or lose their parameter lines, network headers come
// and go with the network-end flag, and a block end cuts off what follows.
//
// Results as the editor reads them: 2 the caret moves to the next line, 5
// the list is redrawn, 1 nothing further, 0 failed (line not found).

#include "stl/Formatter.h"
#include "stl/TextLine.h"

#include <cstddef>

namespace tarlon::stl {

// What an edit reports beyond the list: a network header removed because
// its network end went away (the editor records it for undo; the
// project-control add-on hears of it as a change of the block).
class S7EditObserver
{
public:
    virtual ~S7EditObserver() = default;
    virtual void networkHeaderRemoved(const TextLine& header, size_t index) { (void)header, (void)index; }
};

int InsertDeclarationLine(const FormatContext& context, LineList& list, TextLine& line, TextLine* buffer,
    bool useBuffer);
int RemoveDeclarationLine(const FormatContext& context, LineList& list, TextLine& line);
int DeleteDeclarationLine(const FormatContext& context, LineList& list, TextLine& line);
int UpdateDeclarationLine(const FormatContext& context, LineList& list, TextLine& old, TextLine& edited, int key,
    S7EditObserver* observer = nullptr);
// 5 when the line is a declaration or declaration head line, else 0.
int ReaddressDeclarations(const FormatContext& context, LineList& list, const TextLine* line);

// The parameter lines of a block call from the called block's interface:
// one line per input, output, in/out parameter and return value, without
// actual operand. 1 made, 0 when the block or its interface is missing.
int BuildS7CallParamLines(const FormatContext& context, LineList& list, LinePos call);

} // namespace tarlon::stl
