/*
 * Turns the present state of the application, its open programs and the editor into answers about
 * which commands are allowed. CurrentRuleState gathers that state once; the rule functions then
 * read only it and the editor, so several questions put to one state get matching answers. The
 * lock is the exception: it is held as a function and asks the application anew on each call.
 */
#include "editor/core/EditorRules.h"

#include "document/CS5Doc.h"
#include "editor/core/StlEditor.h"
#include "framework/FunctionKeys.h"
#include "services/AppCore.h"
#include "services/ListWindows.h"
#include "settings/ProfileSettings.h"

namespace tarlon::editor {

namespace {

// Access classes of the lock: 1 files and transfers, 2 the PLC, 4 the
// settings.
constexpr int kFiles = 1;
constexpr int kPlc = 2;
constexpr int kSettings = 4;

namespace id {
constexpr int kMemoryReset = 15004;
constexpr int kCompress = 15008;
constexpr int kRamToRom = 40030;
constexpr int kSwitchToS7 = 40009;
constexpr int kChooseReference = 15096;
constexpr int kUseReference = 40011;
constexpr int kNewSymbolTable = 15193;
} // namespace id

// Row 0, slot 2 of the command-state table: saving.
constexpr int kSaveSlot = 2;

framework::CommandState enabledIf(bool on)
{
    framework::CommandState s;
    s.enabled = on;
    return s;
}

} // namespace

EditorRuleState CurrentRuleState(const StlEditor& editor)
{
    EditorRuleState state;
    if (const CS5Doc* program = const_cast<StlEditor&>(editor).document().GetEditorKey().document)
        state.crossReferenceOpen = shell::listWindows() && shell::listWindows()->IsShowWindowOpen(*program);
    // Only the lowest bit of the slot's state counts here.
    state.saveSlot = (framework::functionKeyBar().GetFKeyState(0, kSaveSlot) & 1) != 0;
    state.useReference = shell::theSettings.useReferenceFile != 0;
    shell::TarlonAppCore* app = shell::tarlonApp();
    // Without an application the fields below keep their defaults: not busy, nothing locked and no
    // online program.
    if (!app)
        return state;
    state.s7 = app->IsS7Mode() != 0;
    state.busy = app->IsBusy() != 0;
    state.statusRunning = app->IsStatusRunning() != 0;
    // The function keeps the plain application pointer, so the state must not be used after the
    // application is gone.
    state.locked = [app](int accessClass) { return app->IsAccessLocked(accessClass) != 0; };
    // Programs of both kinds are looked through; a single online one is enough.
    for (bool s7Kind : { false, true })
        for (const CS5Doc* program : app->ProgramDocuments(s7Kind))
            state.onlineProgramOpen = state.onlineProgramOpen || program->IsOnline();
    for (StlEditor* open : StlEditor::all()) {
        const CS5Doc* program = open->document().GetEditorKey().document;
        state.onlineEditorOpen = state.onlineEditorOpen || (program && program->IsOnline());
    }
    return state;
}

bool CanSaveBlockTo(const StlEditor& editor, const EditorRuleState& state)
{
    // Two status flags are asked: the editor's own and the application's. Either one refuses the
    // save.
    return !editor.statusRunning() && !state.statusRunning && !state.crossReferenceOpen && !state.busy
        && !state.isLocked(kFiles);
}

bool CanSaveBlock(const StlEditor& editor, const EditorRuleState& state)
{
    return state.saveSlot && CanSaveBlockTo(editor, state);
}

bool CanTransferToPlc(const StlEditor& editor, const EditorRuleState& state)
{
    TxtDoc& doc = const_cast<StlEditor&>(editor).document();
    const CS5Doc* program = doc.GetEditorKey().document;
    // Starts from the save rule and then refuses a block with unsaved changes, so an edited block
    // has to be saved before it can go.
    return CanSaveBlock(editor, state) && program && !program->IsOnline() && !doc.IsSymbolTable() && !doc.IsModified();
}

bool CanOpenDocumentation(const StlEditor& editor, const EditorRuleState& state)
{
    TxtDoc& doc = const_cast<StlEditor&>(editor).document();
    return !state.s7 && !doc.IsSymbolTable() && doc.GetEditorKey().document && !editor.statusRunning();
}

bool CanConvertMnemonics(const StlEditor& editor, const EditorRuleState& state)
{
    return const_cast<StlEditor&>(editor).document().IsSymbolTable() && !editor.readOnly() && !state.isLocked(8);
}

std::optional<framework::CommandState> EditorFrameCommandState(
    int command, const StlEditor& editor, const EditorRuleState& state)
{
    // With an online program open but none of its blocks in an editor this is true; opening one
    // such editor makes it false.
    const bool reference = state.onlineProgramOpen && !state.onlineEditorOpen && !state.isLocked(kSettings);
    switch (command) {
    case id::kMemoryReset:
    case id::kCompress: return enabledIf(!state.isLocked(kPlc) && !state.busy);
    case id::kRamToRom: return enabledIf(!state.isLocked(kPlc) && state.s7 && !state.busy);
    case id::kSwitchToS7: {
        // Only the check mark is set; the enabled state stays at the structure's default.
        framework::CommandState s;
        s.checked = state.s7;
        return s;
    }
    case id::kChooseReference: return enabledIf(reference);
    case id::kUseReference: {
        framework::CommandState s = enabledIf(reference);
        s.checked = state.useReference;
        return s;
    }
    case id::kNewSymbolTable: return enabledIf(!editor.readOnly() && !state.s7);
    // No value means that the editor does not decide the command, which is different from a
    // disabled one.
    default: return std::nullopt;
    }
}

const std::vector<int>& EditorFrameCommands()
{
    // These ids must match the cases of the switch above: a new case needs its entry here too.
    static const std::vector<int> ids { id::kMemoryReset, id::kCompress, id::kRamToRom, id::kSwitchToS7,
        id::kChooseReference, id::kUseReference, id::kNewSymbolTable };
    return ids;
}

} // namespace tarlon::editor
