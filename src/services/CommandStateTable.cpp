/*
 * Keeps one byte per command slot and switches bit 0 of it, for a whole row or a single slot. The
 * constructor and EnableFKeyLevel both finish by clearing the row 0 exceptions, while
 * SetCommandState can still turn such a slot on until row 0 is switched again.
 */
#include "services/CommandStateTable.h"

namespace tarlon::shell {

namespace {
// Row 0 slots that stay off whenever the row is switched.
constexpr int kRowZeroOff[] = { 4, 5, 6, 16 };
} // namespace

CommandStateTable::CommandStateTable()
{
    for (auto& row : m_state)
        row.fill(1);
    clearRowZeroExceptions();
}

void CommandStateTable::clearRowZeroExceptions()
{
    // Clears the whole byte, not just bit 0.
    for (int slot : kRowZeroOff)
        m_state[0][std::size_t(slot)] = 0;
}

uint8_t CommandStateTable::GetFKeyState(int row, int slot) const
{
    if (row < 0 || row >= kRows || slot < 0 || slot >= kSlots)
        return 0;
    return m_state[std::size_t(row)][std::size_t(slot)];
}

bool CommandStateTable::EnableFKeyLevel(int row, int flag)
{
    if (row < 0 || row >= kRows)
        return false;
    // The upper seven bits survive: 3 becomes 2 when switched off and 3 again when switched on.
    for (uint8_t& slot : m_state[std::size_t(row)])
        slot = flag ? uint8_t(slot | 1) : uint8_t(slot & ~1);
    if (row == 0)
        clearRowZeroExceptions();
    return true;
}

bool CommandStateTable::SetCommandState(int row, int slot, int flag)
{
    if (row < 0 || row >= kRows || slot < 0 || slot >= kSlots)
        return false;
    uint8_t& state = m_state[std::size_t(row)][std::size_t(slot)];
    state = flag ? uint8_t(state | 1) : uint8_t(state & ~1);
    return true;
}

} // namespace tarlon::shell
