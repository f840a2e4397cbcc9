#pragma once

// The order of the block directory: eleven groups of block types, each at
// one of eleven positions. The settings "BUCH0" to "BUCH10" hold per
// position the mask of the groups listed there (the program file lists
// its keys in that order), "BUCHSortFlags" whether comment and pre-header
// blocks stand beside their blocks (1) or in groups of their own (0).
//
// The order dialog shows the positions as a matrix, one check box per
// group and position. A click places that group at that position alone:
// the group loses its other position and the group that stood there loses
// its place until it is placed again. Words with several groups at one
// position (written by hand) are shown as they are.

#include <array>
#include <cstdint>

namespace tarlon::directory {

class ProgramDoc;

namespace cmd {
inline constexpr int kBlockOrder = 40002;
} // namespace cmd

class BlockOrderMatrix
{
public:
    static constexpr int kGroups = 11; // bits 0x001 .. 0x400
    static constexpr int kPositions = 11; // 1 .. 11

    // The control id of the check box of a group (its bit index 0-10) at a
    // position (1-11).
    static int CellId(int group, int position);
    // The group and position of a check box id; false for another id.
    static bool CellOfId(int id, int& group, int& position);

    // Positions 1 to 11 from the words 0 to 10 (words beyond are not shown).
    void Load(const std::array<uint16_t, 16>& words);
    // Words 0 to 10 from the positions; words 11 to 15 stay.
    void Store(std::array<uint16_t, 16>& words) const;

    bool IsSet(int group, int position) const;
    void ClearPosition(int position);
    void ClearGroup(int group);
    void SetPositionGroup(int group, int position);
    // The bits of the groups at a position.
    uint16_t GetPositionMask(int position) const;
    // A click on the box of a group at a position.
    void Click(int group, int position);

    // The radio group of the sorting: 0 by groups, 1 beside the blocks;
    // -1 none chosen.
    int sortChoice = -1;

private:
    static bool valid(int group, int position);
    std::array<std::array<bool, kPositions>, kGroups> m_cells {};
};

// What command 40002 asks of the windows: the dialog over the matrix;
// false for Cancel.
class BlockOrderHost
{
public:
    virtual ~BlockOrderHost() = default;
    virtual bool runOrderDialog(BlockOrderMatrix& matrix) = 0;
};

// Command 40002: the dialog filled from the settings; OK stores the order
// and the sorting into the settings and lists the program again in its
// views. False when the dialog was cancelled (nothing changes then).
bool RunBlockOrderCommand(ProgramDoc& document, BlockOrderHost& host);

} // namespace tarlon::directory
