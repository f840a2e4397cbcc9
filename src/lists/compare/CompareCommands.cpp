// The directory's comparison and rewiring commands.

#include "lists/compare/CompareCommands.h"

#include "blocks/AppContext.h"
#include "program/ProgramEnvironment.h"
#include "program/ProgramDoc.h"
#include "program/ProgramTransfers.h"

#include <algorithm>

namespace tarlon::compare {

namespace {

constexpr int kProgramsLock = 16;
constexpr int kProgramsAccess = 144;
constexpr int32_t kNothingSelected = 5110;

// Looks only at the source program's key list and stops at the first key with a selection mark; an
// empty list counts as nothing selected.
bool anySelected(directory::ProgramDoc& document)
{
    const std::vector<BlockKey>& keys = document.program().GetKeyList();
    return std::any_of(keys.begin(), keys.end(), [](const BlockKey& key) { return key.selected != 0; });
}

bool compare(directory::ProgramDoc& source, int id, directory::TransferHost& transfers, CompareCommandHost& host)
{
    directory::SecondProgram second;
    second.create = false;
    second.quickOpen = true;
    // Moves the command id into the range of the transfer targets: 15491 becomes 15451.
    second.target = id - 40;
    // Set inside the callback, because the callback's return value of 0 says nothing about whether
    // a result was handed to the host.
    bool shown = false;
    directory::RunWithSecondProgram(
        source, second, transfers, [&](directory::ProgramDoc& from, directory::ProgramDoc& to) {
            std::optional<CompareResult> result = ComparePrograms(from.program(), to.program(), CurrentCompareSettings());
            if (result) {
                host.showResult(from, std::move(*result));
                shown = true;
            }
            // The comparison writes nothing into the target.
            return 0;
        });
    return shown;
}

bool rewire(directory::ProgramDoc& source, int id, directory::TransferHost& transfers, CompareCommandHost& host)
{
    if (directory::AccessLocked(kProgramsAccess))
        return false;
    if (!anySelected(source)) {
        appContext().ShowMessageId(kNothingSelected);
        return false;
    }
    // Only rewire ids get here, so one comparison is enough to split the operand-table commands
    // from the symbol-file ones.
    const bool bySymbols = id >= cmd::kRewireBySymbolsIntoFile;
    RewireDialogCore dialog;
    if (!bySymbols && !host.runRewireDialog(dialog))
        return false;
    directory::SecondProgram second;
    second.create = true;
    // Both id groups land on the same targets: 15501 - 50 and 15511 - 60 are both 15451.
    second.target = id - (bySymbols ? 60 : 50);
    // Cleared only after the lock, selection and dialog checks, so a cancelled command leaves the
    // previous log as it was.
    RewireLog().clear();
    const int result = directory::RunWithSecondProgram(
        source, second, transfers, [&](directory::ProgramDoc& from, directory::ProgramDoc& to) {
            AppContext& app = appContext();
            app.ShowProgress(rewire_text::kRunning, 100, 0);
            const int done = bySymbols ? RewireProgramWithSymbols(from.program(), to.program(), host)
                                       : RewireProgram(from.program(), to.program(), dialog.table);
            // The progress display is ended before the result goes back to RunWithSecondProgram,
            // whether the rewiring succeeded or not.
            app.EndProgress();
            return done;
        });
    // Shown for a failed run too; only a result of exactly 1 is reported as success.
    host.showRewireLog();
    return result == 1;
}

} // namespace

bool CompareCommandEnabled(int id)
{
    if (appContext().IsBusy())
        return false;
    // Comparing stays enabled under the program lock, since only the rewire ids are tested against
    // it.
    return !IsRewireCommand(id) || !directory::AccessLocked(kProgramsLock);
}

bool RunCompareCommand(
    directory::ProgramDoc& source, int id, directory::TransferHost& transfers, CompareCommandHost& host)
{
    if (IsCompareCommand(id))
        return compare(source, id, transfers, host);
    if (IsRewireCommand(id))
        return rewire(source, id, transfers, host);
    return false;
}

} // namespace tarlon::compare
