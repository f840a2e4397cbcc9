/*
 * Turns the visible part of a network into a list of status entries for the PLC and ties the grid
 * cells to those entries. The two collect functions find the first statement with a visible cell,
 * index the block's lines and hand the range to the S5 or S7 builder; LinkStatusCells then looks
 * up the statements of the cells in the finished request. Lines are matched by address, so a
 * request and its links hold only while the block's lines stay as they are. ClearStatusCells takes
 * the marks away again.
 */
#include "graphic/status/StatusCollect.h"

#include "graphic/model/Classify.h"
#include "graphic/model/StatusState.h"

#include "blockstatus/BlockStatus.h"
#include "blockstatus/StatusFormats.h"
#include "stl/LineTypes.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace tarlon::graphic {

namespace {

bool isContactCode(int code) { return code >= 1 && code <= 4; }
bool isOutputCode(int code) { return code >= 10 && code <= 12; }

// The block's lines in order, as the request builders index them.
std::vector<const stl::TextLine*> blockLines(const stl::LineList& list)
{
    // The builders count in this vector, while cells are matched by the address of the line. The
    // pointers lead into the list and stay valid only as long as its lines do.
    std::vector<const stl::TextLine*> lines;
    lines.reserve(list.size());
    for (const stl::TextLine& line : list)
        lines.push_back(&line);
    return lines;
}

int indexOf(const std::vector<const stl::TextLine*>& lines, const stl::TextLine* line)
{
    const auto it = std::find(lines.begin(), lines.end(), line);
    return it == lines.end() ? -1 : int(it - lines.begin());
}

// Where the request ends: the next network's first line, or the block's
// last line when the shown network is the last.
int requestEnd(const GfxNetwork& network, const std::vector<const stl::TextLine*>& lines)
{
    // A line missing from the vector gives -1, which the end <= first test in collect turns into
    // an empty request.
    if (const auto next = network.FindNetworkStart(network.GetNetworkNo() + 1))
        return indexOf(lines, &**next);
    return std::max(0, int(lines.size()) - 1);
}

template <typename Build>
GfxStatusRequest collect(const GfxNetwork& network, int x, int y, bool s7, Build build)
{
    GfxStatusRequest request;
    request.s7 = s7;
    const stl::LineList* list = network.GetLineList();
    const auto start = FindStatusStartLine(network, x, y);
    if (!list || !start)
        return request;
    const std::vector<const stl::TextLine*> lines = blockLines(*list);
    const int first = indexOf(lines, &**start);
    const int end = requestEnd(network, lines);
    // An early return leaves the entries empty and only s7 set; GfxStatusRun::Start refuses such a
    // request.
    if (first < 0 || end <= first)
        return request;
    const editor::StatusRequest r = build(lines, first, end);
    request.entries = r.items;
    request.startAddress = r.startAddress;
    request.lines.reserve(r.lines.size());
    // Null elements are kept so that lines[i] goes with entries[i]. A line number outside the
    // vector, such as -1, becomes null instead of being read out of bounds.
    for (int line : r.lines)
        request.lines.push_back(line >= 0 && size_t(line) < lines.size() ? lines[size_t(line)] : nullptr);
    return request;
}

// A box packs two indices into one value, so each has to fit a byte. An index too large for that
// is stored as no entry rather than cut to a wrong one.
uint8_t entryByte(uint16_t index)
{
    return index == kNoStatusLine || index >= kNoStatusEntry ? kNoStatusEntry : uint8_t(index);
}

bool isLogicClass(uint32_t cls)
{
    switch (cls) {
    case ClsAndBracket:
    case ClsOrBracket:
    case ClsXorBracket:
    case ClsAnd:
    case ClsOr:
    case ClsXor:
    case ClsAndNot:
    case ClsOrNot:
    case ClsXorNot: return true;
    default: return false;
    }
}

// The character after the operation's first letter decides: with the operation at column 5,
// text[6] is tested. Other operations may have an N there too, so the callers also ask
// isLogicClass.
bool negatesOperand(const stl::TextLine& line)
{
    const int column = stl::GetOpCol(line.lineType);
    return column >= 0 && column + 1 < int(stl::kLineWidth) && line.text[column + 1] == 'N';
}

// A box's entries: its last statement (passing placeholders and layout
// statements back), and the one after it.
void linkBox(const GfxNetwork& network, NetCell& cell, int row, int column, const GfxStatusRequest& request)
{
    // Needs lastSource and the line list; LinkStatusCells checks both before the call.
    const stl::LineList& list = *network.GetLineList();
    stl::LinePos position = *cell.lastSource;
    const NetCell* right = network.GetCell(row, column + 1);
    // The step forward is made only when a statement follows, so position never becomes the list's
    // end, which the code below would dereference.
    if (cell.outputMark == kOutputMark && isContactCode(cell.elementCode) && right
        && isOutputCode(right->elementCode) && std::next(position) != list.end())
        ++position;
    bool walked = false;
    while (position != list.begin()
        && (position->instrClass == ClsPlaceholder || position->instrClass == ClsLayout)) {
        --position;
        walked = true;
    }
    const uint16_t own = FindStatusLineIndex(request, &*position);
    if (isLogicClass(position->instrClass) && negatesOperand(*position))
        cell.flags |= FlagStatusNegated;
    // After walking back, the following statement is one of those passed over, so the second index
    // repeats the own one. Otherwise it is the next statement's, or none at the end of the list.
    uint16_t second = own;
    if (!walked) {
        const auto next = std::next(position);
        second = next == list.end() ? kNoStatusLine : FindStatusLineIndex(request, &*next);
    }
    // The low byte is the box's own entry, the next byte the second: entries 3 and 4 give 0x0403.
    cell.statusIndices = int32_t(entryByte(own)) | int32_t(entryByte(second)) << 8;
}

} // namespace

std::optional<stl::LinePos> FindStatusStartLine(const GfxNetwork& network, int x, int y)
{
    if (!network.GetLineList())
        return std::nullopt;
    int row = 0;
    int column = 0;
    network.PointToCell(row, column, x, y);
    // A point above or left of the grid counts from the first row or column.
    row = std::max(row, 0);
    column = std::max(column, 0);
    // Cells come in grid order, statements in list order. The set lets the walk below find the
    // earliest statement whichever cell it belongs to: with cells made from the 7th and the 4th
    // line, the 4th is returned.
    std::set<const stl::TextLine*> made;
    for (int r = row; r < network.GetRowCount(); ++r)
        for (int c = column; c < network.GetColumnCount(); ++c)
            if (const NetCell* cell = network.GetCell(r, c); cell && cell->firstSource && cell->lastSource)
                made.insert(&**cell->firstSource);
    const auto start = network.FindNetworkStart(network.GetNetworkNo());
    if (!start || made.empty())
        return std::nullopt;
    const auto next = network.FindNetworkStart(network.GetNetworkNo() + 1);
    const stl::LinePos end = next ? *next : network.GetLineList()->end();
    for (stl::LinePos p = *start; p != end; ++p)
        if (made.count(&*p))
            return p;
    return std::nullopt;
}

GfxStatusRequest CollectStatusOperandsS5(const GfxNetwork& network, const S7& record, int x, int y)
{
    return collect(network, x, y, false, [&](const std::vector<const stl::TextLine*>& lines, int first, int end) {
        return editor::BuildStatusListS5(lines, network.GetProgramDoc(), first, end, record);
    });
}

GfxStatusRequest CollectStatusOperandsS7(const GfxNetwork& network, int x, int y)
{
    return collect(network, x, y, true, [](const std::vector<const stl::TextLine*>& lines, int first, int end) {
        return editor::BuildStatusListS7(lines, first, end);
    });
}

uint16_t FindStatusLineIndex(const GfxStatusRequest& request, const stl::TextLine* line)
{
    // Entries that stand for no line hold null, so a null line would otherwise match the first of
    // them.
    if (!line)
        return kNoStatusLine;
    const auto it = std::find(request.lines.begin(), request.lines.end(), line);
    return it == request.lines.end() ? kNoStatusLine : uint16_t(it - request.lines.begin());
}

void LinkStatusCells(GfxNetwork& network, const GfxStatusRequest& request)
{
    for (int row = 0; row < network.GetRowCount(); ++row)
        for (int column = 0; column < network.GetColumnCount(); ++column) {
            NetCell* cell = network.GetCell(row, column);
            if (!cell)
                continue;
            // The links of an earlier run go first; a cell without a statement would otherwise
            // keep an index into the entries of an old request.
            cell->statusValue = 0;
            cell->statusIndices = kNoStatusPair;
            cell->flags &= uint16_t(~(FlagStatusShown | FlagStatusNegated));
            if (cell->HasLinkDown() || cell->IsLine())
                cell->flags |= FlagStatusShown;
            if (!cell->firstSource || !cell->lastSource || !network.GetLineList())
                continue;
            // A contact or coil is a box one cell high, with head and foot in the same cell.
            // Outside KOP it is linked like any other box.
            const bool element = cell->IsBox() && (isContactCode(cell->elementCode) || isOutputCode(cell->elementCode))
                && cell->IsBoxHead() && cell->IsBoxFoot();
            if (cell->IsOperand() || (element && network.IsKop())) {
                // A contact, a coil or an operand: its own statement; a
                // normally closed contact shows its operand turned.
                const stl::TextLine& own = **cell->firstSource;
                // The value is one whole index here, not two packed bytes as for a box, so a
                // reader has to know the kind of cell.
                const uint16_t index = FindStatusLineIndex(request, &own);
                cell->statusIndices = index == kNoStatusLine ? 0xFFFF : index;
                if (isLogicClass(own.instrClass) && negatesOperand(own))
                    cell->flags |= FlagStatusNegated;
            } else if (cell->IsBox()) {
                linkBox(network, *cell, row, column, request);
            } else {
                continue;
            }
            cell->flags |= FlagStatusShown;
        }
}

// Only the two marks go; statusValue and statusIndices stay until the next LinkStatusCells.
void ClearStatusCells(GfxNetwork& network)
{
    for (int row = 0; row < network.GetRowCount(); ++row)
        for (int column = 0; column < network.GetColumnCount(); ++column)
            if (NetCell* cell = network.GetCell(row, column))
                cell->flags &= uint16_t(~(FlagStatusShown | FlagStatusNegated));
}

void StatusTimerTexts(bool s7, const StatusOperand& entry, bool counter, std::string& value, std::string& flags)
{
    // The formatters write into a buffer from the given column on, so both texts start as 12
    // blanks and the unused ones are cut off at the end.
    constexpr size_t kWidth = 12;
    value.assign(kWidth, ' ');
    flags.assign(kWidth, ' ');
    if (s7) {
        // The S7 item of a timer or counter operand as the CPU answers it.
        StatusOperand item = entry;
        // Only the value is formatted from the changed copy; the flags come from the entry as it
        // was passed in.
        item.kind = 0;
        item.area = counter ? 4 : 5;
        editor::FormatTimerCounterValue(item, value, 0);
        editor::FormatTimerFlagsS7(entry, flags, 0);
    } else if (counter) {
        editor::FormatCount10(entry, value, 0);
        editor::FormatTimerFlagsS7(entry, flags, 0);
    } else {
        editor::FormatTimerCountBase(entry, value, 0);
        editor::FormatTimerFlagsS5(entry, flags, 0);
    }
    // A text left all blank becomes empty: find_last_not_of gives npos, and npos + 1 is 0.
    for (std::string* text : { &value, &flags })
        text->erase(text->find_last_not_of(' ') + 1);
}

} // namespace tarlon::graphic
