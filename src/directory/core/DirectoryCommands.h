#pragma once

// The commands of the block directory and what they do to its rows, without
// a window: the filter toggles, the selection commands and the block
// opening that the window forwards.

#include "directory/core/DirectoryRows.h"
#include "program/ProgramEnvironment.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tarlon::directory {

class ChangeJumpHost;
class ReferenceHost;
class TransferHost;

namespace cmd {
inline constexpr int kRebuildRows = 9002;
inline constexpr int kOpenBlock = 15022;
inline constexpr int kToggleRow = 15041;
inline constexpr int kDeselectAll = 15045;
inline constexpr int kSelectAll = 15085;
inline constexpr int kSelectRowType = 15084;
inline constexpr int kDeselectComments = 15137;
inline constexpr int kSelectComments = 15142;
inline constexpr int kDeselectPlcTypes = 15138;
inline constexpr int kSelectPlcTypes = 15143;
inline constexpr int kSwapSelection = 15141;
inline constexpr int kShowActualValues = 40023;
} // namespace cmd

// The filter bit a toggle command flips; none for other commands.
std::optional<int> FilterBitOfCommand(int id);
// Every filter toggle command.
const std::vector<int>& FilterCommands();

// What the directory needs of the application: the stored filter
// ("Bausteine im Buchhalter"), the cell options of the settings, and the
// opening of a block in an editor.
struct DirectoryEnvironment
{
    std::function<uint32_t()> loadFilter;
    std::function<void(uint32_t)> storeFilter;
    std::function<DirectoryOptions(const CS5Doc&)> options;
    // The application's answers to the transfers (open programs, the
    // emulator's driver, the EPROM programmer); the windows' own without.
    std::function<TransferHost*()> transferHost;
    // The application's driver binding for a job on the emulated PLC: its
    // driver in place of the configured one (1 bound, 0 failed and said
    // so, -1 its files are missing), and the configured one again after.
    // Without them the emulated PLC is refused.
    std::function<int()> loadEmulatorDriver;
    std::function<bool()> loadDefaultDriver;
    // Archives a program with a packer (none: asks for the program).
    std::function<void(const std::optional<std::string>& path)> packProject;
    // The main frame's choice of the reference file (as command 15096
    // makes it, without reading the online programs again): the file
    // chosen, none when cancelled or refused. Without one a program
    // without a named reference file is not asked for one.
    std::function<std::optional<std::string>()> chooseReferenceFile;
    // The editors' undo and redo lists and the opening of their places;
    // without one the directory's undo and redo rest.
    std::function<ChangeJumpHost*()> changeHost;
};
DirectoryEnvironment& directoryEnvironment();

// The selection commands on the rows; current is the current row (none
// when the directory is empty). The selection before each command is kept
// for the swap.
class DirectorySelection
{
public:
    explicit DirectorySelection(DirectoryRows& rows)
        : m_rows(rows)
    {
    }
    // True when the command is a selection command (and was carried out).
    bool run(int id, std::optional<size_t> current);
    // A command on the selected blocks with none selected takes the
    // current row's block: it is selected. False when nothing is selected
    // afterwards.
    bool selectCurrentWhenNone(std::optional<size_t> current);

private:
    void remember();
    template <class Pred> void setWhere(Pred pred, bool selected);

    DirectoryRows& m_rows;
    std::vector<BlockKey> m_saved;
};

} // namespace tarlon::directory
