#pragma once

// The status entries of the network a graphic editor shows, and the cells
// linked to them. The entries are the block status items of the statement
// editor (blockstatus/BlockStatus.h) for the network's lines from the first
// statement of a cell at or below and right of a point of the view, up to
// the next network; each entry keeps the line it stands for, and each cell
// the index of its statement's entry, so that the results the PLC writes
// into the entries colour the cells (graphic/model/StatusState.h).

#include "graphic/model/Network.h"

#include "common/SharedTypes.h"
#include "stl/TextLine.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tarlon::graphic {

struct GfxStatusRequest
{
    std::vector<StatusOperand> entries;
    std::vector<const stl::TextLine*> lines; // per entry; null where it stands for no line
    uint16_t startAddress = 0; // the address the PLC starts its trace at
    bool s7 = false;
};

constexpr uint16_t kNoStatusLine = 0xFFFF;

// The first line of the shown network that a cell at or below and right of
// the point (logical pixels of the view) was made from; nullopt when no
// such cell has one.
std::optional<stl::LinePos> FindStatusStartLine(const GfxNetwork& network, int x, int y);

// The entries from that line on; empty when there is none. S5 follows the
// CPU facts of the connection record (entries per request, address scale).
GfxStatusRequest CollectStatusOperandsS5(const GfxNetwork& network, const S7& record, int x, int y);
GfxStatusRequest CollectStatusOperandsS7(const GfxNetwork& network, int x, int y);

// The index of the first entry of the line; kNoStatusLine for none.
uint16_t FindStatusLineIndex(const GfxStatusRequest& request, const stl::TextLine* line);

// Every cell of the used part gets its status: lines and vertical links are
// shown, contacts, coils and operands take their statement's entry, a box
// its last statement's (the statement after it for an AND or OR box that
// feeds a coil), placeholders and layout statements passed over, and the
// entry after it as its second.
void LinkStatusCells(GfxNetwork& network, const GfxStatusRequest& request);
// The status marks of every cell cleared.
void ClearStatusCells(GfxNetwork& network);

// The texts beside a timer or counter box for its entry, as the statement
// list's block status shows them: S5 timers the time value with its base
// and the letters of bits 15, 14, 11 and 10, counters the count and the
// letters of bits 15, 13, 12 and 11; S7 timers the time, counters the
// count, both with the S7 letters.
void StatusTimerTexts(bool s7, const StatusOperand& entry, bool counter, std::string& value, std::string& flags);

} // namespace tarlon::graphic
