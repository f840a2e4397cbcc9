#pragma once

// The commands that set a program against another one, as the block
// directory offers them: compare with a program file, the PLC or the
// emulated PLC (15490-15492), rewire operands into one (15500-15502) or by a
// second symbol file into one (15510-15512). The comparison installs the
// command at the application's start, so that the directory needs nothing
// of it; while nothing is installed the commands are disabled.

#include <functional>

class QWidget;

namespace tarlon::directory {
class ProgramDoc;
class TransferHost;
}

namespace tarlon::compare {

namespace cmd {
inline constexpr int kCompareWithFile = 15490; // the target of id - 40
inline constexpr int kCompareWithEmulator = 15492;
inline constexpr int kRewireIntoFile = 15500; // the target of id - 50
inline constexpr int kRewireIntoEmulator = 15502;
inline constexpr int kRewireBySymbolsIntoFile = 15510; // the target of id - 60
inline constexpr int kRewireBySymbolsIntoEmulator = 15512;
} // namespace cmd

bool IsCompareCommand(int id);
// Both rewiring commands.
bool IsRewireCommand(int id);

struct CompareCommand
{
    std::function<bool(int id)> enabled;
    // One command on a program, its windows over parent; false when it did
    // nothing.
    std::function<bool(directory::ProgramDoc&, int id, directory::TransferHost&, QWidget* parent)> run;
};
CompareCommand& compareCommand();

// False while nothing is installed.
bool IsCompareCommandAvailable(int id);
bool RunInstalledCompareCommand(
    directory::ProgramDoc& source, int id, directory::TransferHost& transfers, QWidget* parent);

} // namespace tarlon::compare
