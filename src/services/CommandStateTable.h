#pragma once

// The main frame's command-state table: one row per tool-bar mode (rows
// 0-4), 32 slots of one byte each, whose bit 0 the update handlers of the
// frame and the views consult to enable commands. The rows are not the
// function-key levels of the function-key table.

#include <array>
#include <cstddef>
#include <cstdint>

namespace tarlon::shell {

class CommandStateTable
{
public:
    static constexpr int kRows = 5;
    static constexpr int kSlots = 32;

    // Every slot set, but row 0 slots 4, 5, 6 and 16.
    CommandStateTable();

    // The slot's byte; 0 for a row or slot out of range.
    uint8_t GetFKeyState(int row, int slot) const;
    // Sets (flag not 0) or clears bit 0 of all slots of the row; row 0
    // slots 4, 5, 6 and 16 are cleared again. A row out of range is left
    // alone; false then.
    bool EnableFKeyLevel(int row, int flag);
    // The same for one slot, without the row-0 exception; false out of
    // range.
    bool SetCommandState(int row, int slot, int flag);

private:
    void clearRowZeroExceptions();

    std::array<std::array<uint8_t, kSlots>, kRows> m_state {};
};

} // namespace tarlon::shell
