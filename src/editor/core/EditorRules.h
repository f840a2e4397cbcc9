#pragma once

// What decides the state of the editor's commands besides the editor
// itself: the mode, the busy connection, a running online status, the
// access lock, the main window's command-state slot of saving, the online
// programs and editors. The rules are pure functions of that state, so a
// test sets the state and reads the answers; the window fills the state from
// the application (CurrentRuleState) each time it asks.
//
// While an editor is active it also decides some commands of the main
// window (the PLC's memory commands, the mode switch, the reference
// program, a new symbol table): EditorFrameCommandState answers them.

#include "framework/CommandTable.h"

#include <functional>
#include <optional>
#include <vector>

namespace tarlon::editor {

class StlEditor;

struct EditorRuleState
{
    bool s7 = false;
    bool busy = false; // a job holds the PLC connection
    bool statusRunning = false; // an online status job runs in the program
    bool saveSlot = true; // row 0 slot 2 of the main window's command-state table
    bool onlineProgramOpen = false; // a program of the PLC or the emulated PLC is open
    bool onlineEditorOpen = false; // an editor of such a program is open
    bool useReference = false; // "Referenzdatei verwenden"
    bool crossReferenceOpen = false; // the cross-reference window of the editor's program is open
    std::function<bool(int accessClass)> locked; // the access lock refuses the class

    bool isLocked(int accessClass) const { return locked && locked(accessClass); }
};

// The state as the application has it now, for an editor.
EditorRuleState CurrentRuleState(const StlEditor& editor);

// Saving the block (57603) and the save to a target (15460-15464): no
// online status, no cross-reference window of the program, the access
// class of files, not busy; saving also needs its slot.
bool CanSaveBlock(const StlEditor& editor, const EditorRuleState& state);
bool CanSaveBlockTo(const StlEditor& editor, const EditorRuleState& state);
// The block into the PLC (15481): as saving, for a program that is neither
// the PLC nor the emulated PLC and an editor without unsaved changes.
bool CanTransferToPlc(const StlEditor& editor, const EditorRuleState& state);
// The block's documentation file at the caret's network (15047): not in S7
// mode, not for a symbol table.
bool CanOpenDocumentation(const StlEditor& editor, const EditorRuleState& state);
// The operand identifiers of a symbol table converted between the two
// mnemonic languages (40029).
bool CanConvertMnemonics(const StlEditor& editor, const EditorRuleState& state);

// The main window's commands whose state the active editor decides;
// nothing for the others.
std::optional<framework::CommandState> EditorFrameCommandState(
    int id, const StlEditor& editor, const EditorRuleState& state);
// Their ids.
const std::vector<int>& EditorFrameCommands();

} // namespace tarlon::editor
