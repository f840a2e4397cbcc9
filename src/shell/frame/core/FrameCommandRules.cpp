/*
 * Decides whether a command of the main frame may run, by looking its id up in a fixed table and
 * testing the conditions found there against a snapshot of the program's state. A caller gets the
 * rule from FindFrameCommandRule, which may return null, and hands it with a FrameRuleState to
 * IsFrameCommandEnabled. Apart from the diagnosis condition, which settles the answer alone, each
 * test can only veto. Nothing here keeps state, so the answer is only as fresh as the snapshot
 * passed in.
 */
#include "shell/frame/core/FrameCommandRules.h"

#include "framework/CommandIds.h"
#include "shell/core/AppCommands.h"
#include "shell/frame/core/FrameCommandIds.h"

namespace tarlon::shell {

namespace {

namespace fw = framework::command;
namespace app = app_command;
namespace fc = frame_command;
using namespace frame_rule;

// Either a running status job or a busy connection disables a rule with this value. A rule with
// kNotWhileBusy alone stays enabled during a status job as long as busy is false.
constexpr uint32_t kOnline = kNotWhileRunning | kNotWhileBusy;

// Access classes of the password lock: 1 files, 2 the PLC, 4 settings,
// 8 editing.
constexpr FrameCommandRule kRules[] = {
    { fw::kFileNew, fw::kFileNew, 0, kOnline, 1 },
    { fw::kFileOpen, fw::kFileOpen, 1, kOnline, 0 },
    { app::kOpenFromFirst, app::kOpenFromLast - 1, 1, kOnline, 0 },
    { app::kOpenFromLast, app::kOpenFromLast, 1, kOnline | kNotInS7, 0 },
    { fw::kFileSave, fw::kFileSave, -1, kNever, 0 },
    { fc::kEditCut, fc::kEditCut, 4, 0, 8 },
    { fc::kEditPaste, fc::kEditPaste, 6, 0, 8 },
    { fc::kEditCopy, fc::kEditCopy, 5, 0, 0 },
    { fw::kFilePrint, fw::kFilePrint, 8, 0, 0 },
    { app::kPlcStart, app::kPlcStart, 10, kOnline, 2 },
    { app::kPlcStop, app::kPlcStop, 11, kOnline, 2 },
    { app::kMemoryReset, app::kMemoryReset, -1, kNotWhileBusy, 2 },
    { app::kCompress, app::kCompress, -1, kNotWhileBusy, 2 },
    { app::kRamToRom, app::kRamToRom, -1, kNotWhileBusy | kS7Only, 2 },
    { fc::kReloadBlock, fc::kReloadBlock, 16, kNotInS7, 0 },
    { app::kSaveToFirst, app::kSaveToLast, -1, kOnline, 1 },
    { app::kLoadSymbolFile, app::kLoadSymbolFile, -1, kNotInS7, 4 },
    { app::kNewSymbolTable, app::kNewSymbolTable, -1, kNotInS7, 4 },
    { fc::kContextHelp, fc::kContextHelp, 18, 0, 0 },
    { fc::kProgramHelp, fc::kProgramHelp, -1, 0, 0 },
    { fc::kSFlagAddress, fc::kSFlagAddress, -1, kOnline, 4 },
    { fc::kPrintFormat, fc::kPrintFormat, -1, 0, 4 },
    { fc::kEditFooter, fc::kOpenFooterFile, -1, kNotInS7, 4 },
    { fc::kShowVersionFile, fc::kShowVersionFile, -1, 0, 0 },
    // Archiving runs the programs the packer settings name: both are
    // guarded like the files and the settings they touch.
    { fc::kArchiveProject, fc::kRestoreProject, -1, 0, 1 },
    { fc::kPackerSettings, fc::kPackerSettings, -1, 0, 4 },
    { fc::kHangUp, fc::kHangUp, -1, kOnline | kModemOnly, 0 },
    { fc::kDiagnosis, fc::kDiagnosis, -1, kDiagnoseOnly, 0 },
    // The project-control add-on: its modes, user switch and settings; its
    // calls on a program (archive, history, properties, report) belong to
    // the block directory.
    { 32771, 32773, -1, kNever, 0 },
    { 32774, 32774, -1, kAddOnOnly, 4 },
    { 32775, 32775, -1, kNever, 0 },
    { 32776, 32776, -1, kAddOnOnly, 4 },
    { 32777, 32777, -1, kNever, 0 },
    { 32778, 32780, -1, kAddOnOnly, 4 },
};

} // namespace

bool AsksBeforeClosing(int confirmExit, int exitForRestart)
{
    // Both values are compared exactly: a confirmExit of 2 asks nothing, and neither does any
    // nonzero exitForRestart.
    return confirmExit == 1 && exitForRestart == 0;
}

std::span<const FrameCommandRule> FrameCommandRules()
{
    return kRules;
}

const FrameCommandRule* FindFrameCommandRule(int id)
{
    // The first range that holds the id wins, both ends included, so the table order would settle
    // an overlap. Ids 15171 and 15172 both find the one footer rule.
    for (const FrameCommandRule& rule : kRules)
        if (id >= rule.first && id <= rule.last)
            return &rule;
    return nullptr;
}

bool IsFrameCommandEnabled(const FrameCommandRule& rule, const FrameRuleState& state)
{
    const uint32_t c = rule.conditions;
    if (c & kNever)
        return false;
    // This bit returns at once, so a rule that carries it ignores its slot, its lock class and the
    // conditions tested below.
    if (c & kDiagnoseOnly)
        return state.diagnose;
    if ((c & kNotWhileRunning) && state.statusRunning)
        return false;
    if ((c & kNotWhileBusy) && state.busy)
        return false;
    if ((c & kNotInS7) && state.s7)
        return false;
    if ((c & kS7Only) && !state.s7)
        return false;
    if ((c & kModemOnly) && !state.modemOpen)
        return false;
    if ((c & kAddOnOnly) && !state.addOnLoaded)
        return false;
    // Bit 0 of the slot's state must be set: 3 passes, 2 does not. An empty slotState disables
    // every rule that has a slot, while an empty locked in the next test lets the command through.
    if (rule.slot >= 0 && !(state.slotState && (state.slotState(rule.slot) & 1)))
        return false;
    if (rule.lockClass && state.locked && state.locked(rule.lockClass))
        return false;
    return true;
}

} // namespace tarlon::shell
