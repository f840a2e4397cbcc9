#pragma once

// The block directory's commands that set its program against another one:
// compare with a program file, the PLC or the emulated PLC (15490-15492),
// and rewire operands into one (15500-15502). The second program is found
// or opened by the directory's engine, and rewire by a second symbol file
// into one (15510-15512). The second program is found
// or opened by the directory's engine (RunWithSecondProgram); a target
// program file that the command opened is written, with its backup, only
// when the whole run succeeded.

#include "lists/compare/ProgramCompare.h"
#include "program/CompareCommand.h"
#include "lists/compare/Rewire.h"
#include "lists/compare/SymbolRewire.h"

namespace tarlon::directory {
class ProgramDoc;
class TransferHost;
}

namespace tarlon::compare {

// What the commands ask of the windows.
class CompareCommandHost : public SymbolRewireHost
{
public:
    virtual ~CompareCommandHost() = default;
    // The result window of a comparison (modeless; it owns the result).
    virtual void showResult(directory::ProgramDoc& source, CompareResult result) = 0;
    // The operand table; true for OK.
    virtual bool runRewireDialog(RewireDialogCore& core) = 0;
    // The log of the run just ended.
    virtual void showRewireLog() = 0;
};

// Enabled: not busy; the rewiring also not while programs are locked.
bool CompareCommandEnabled(int id);

// The command; false when it did nothing (locked, nothing selected,
// cancelled, failed).
bool RunCompareCommand(
    directory::ProgramDoc& source, int id, directory::TransferHost& transfers, CompareCommandHost& host);

} // namespace tarlon::compare
