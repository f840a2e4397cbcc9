// The order of the block directory and its dialog's matrix.

#include "directory/core/BlockOrder.h"

#include "program/ProgramDoc.h"
#include "settings/ProfileSettings.h"

namespace tarlon::directory {

namespace {

// The control id of position 1 of each group, by the group's bit index.
constexpr int kRowIds[BlockOrderMatrix::kGroups] = { 3720, 3740, 3760, 3660, 3640, 3680, 3620, 3700, 3780, 3800, 3600 };

} // namespace

// Groups count from 0 and positions from 1: (0, 1) and (10, 11) are valid, (0, 0) and (11, 1) are
// not.
bool BlockOrderMatrix::valid(int group, int position)
{
    return group >= 0 && group < kGroups && position >= 1 && position <= kPositions;
}

// Ids rise by one per position within a group's row: group 3 at position 5 is 3660 + 5 - 1 = 3664.
// A pair outside the matrix gives 0.
int BlockOrderMatrix::CellId(int group, int position)
{
    return valid(group, position) ? kRowIds[group] + position - 1 : 0;
}

// The inverse of CellId: 3664 falls into the row from 3660, so group 3, position 5. The rows start
// 20 apart and use 11 ids, so no id fits two rows. On false both outputs stay unchanged.
bool BlockOrderMatrix::CellOfId(int id, int& group, int& position)
{
    for (int g = 0; g < kGroups; ++g) {
        if (id >= kRowIds[g] && id < kRowIds[g] + kPositions) {
            group = g;
            position = id - kRowIds[g] + 1;
            return true;
        }
    }
    return false;
}

// Sets the cells without going through Click, so several groups at one position are kept. A word
// 0x005 at index 2 puts groups 0 and 2 at position 3; bits above 0x400 are ignored.
void BlockOrderMatrix::Load(const std::array<uint16_t, 16>& words)
{
    for (int p = 1; p <= kPositions; ++p) {
        ClearPosition(p);
        for (int g = 0; g < kGroups; ++g)
            if (words[size_t(p - 1)] & (1u << g))
                SetPositionGroup(g, p);
    }
}

// Each of these words is built anew from the cells, so bits above 0x400 that it held before are
// lost.
void BlockOrderMatrix::Store(std::array<uint16_t, 16>& words) const
{
    for (int p = 1; p <= kPositions; ++p)
        words[size_t(p - 1)] = GetPositionMask(p);
}

bool BlockOrderMatrix::IsSet(int group, int position) const
{
    return valid(group, position) && m_cells[size_t(group)][size_t(position - 1)];
}

void BlockOrderMatrix::ClearPosition(int position)
{
    for (int g = 0; g < kGroups; ++g)
        if (valid(g, position))
            m_cells[size_t(g)][size_t(position - 1)] = false;
}

void BlockOrderMatrix::ClearGroup(int group)
{
    for (int p = 1; p <= kPositions; ++p)
        if (valid(group, p))
            m_cells[size_t(group)][size_t(p - 1)] = false;
}

void BlockOrderMatrix::SetPositionGroup(int group, int position)
{
    if (valid(group, position))
        m_cells[size_t(group)][size_t(position - 1)] = true;
}

uint16_t BlockOrderMatrix::GetPositionMask(int position) const
{
    // Groups 0 and 2 at this position give 0x001 | 0x004 = 0x005; a position without groups gives
    // 0.
    uint16_t mask = 0;
    for (int g = 0; g < kGroups; ++g)
        if (IsSet(g, position))
            mask = uint16_t(mask | (1u << g));
    return mask;
}

// Both clearings must come before the set, or they would erase the new mark. A click on a box
// already set leaves it set.
void BlockOrderMatrix::Click(int group, int position)
{
    if (!valid(group, position))
        return;
    ClearPosition(position);
    ClearGroup(group);
    SetPositionGroup(group, position);
}

bool RunBlockOrderCommand(ProgramDoc& document, BlockOrderHost& host)
{
    shell::ProfileSettings& settings = shell::theSettings;
    // The dialog works on this local matrix, so Cancel has nothing to undo in the settings.
    BlockOrderMatrix matrix;
    matrix.Load(settings.blockDirOrder);
    matrix.sortChoice = settings.blockDirSortFlags;
    if (!host.runOrderDialog(matrix))
        return false;
    matrix.Store(settings.blockDirOrder);
    // No choice in the radio group keeps the sorting as it was.
    if (matrix.sortChoice >= 0)
        settings.blockDirSortFlags = uint16_t(matrix.sortChoice);
    // The program is listed again as it is; a PLC is not read for it.
    document.program().SetLocalRefresh(true);
    // The local refresh flag covers just this update; it is taken back right after, so later
    // refreshes are not affected.
    document.UpdateAllViews(nullptr);
    document.program().SetLocalRefresh(false);
    return true;
}

} // namespace tarlon::directory
