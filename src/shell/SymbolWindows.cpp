/*
 * Carries out what the symbol commands need from the windows: finding, opening, saving and closing
 * symbol editors, asking for files and refreshing views. A menu command enters through
 * addCommands, takes the program from the active window and runs in m_commands, which calls back
 * into this object as its host. Editors are looked up in the registry by key on each call, so most
 * editor operations quietly do nothing when the editor is not open. Saving an editor runs the
 * other way, through hooks that lead back into m_commands.
 */
#include "shell/SymbolWindows.h"

#include <QMainWindow>

#include "program/ProgramDoc.h"
#include "editor/StlEditorView.h"
#include "framework/DocTemplate.h"
#include "framework/FileDialogs.h"
#include "framework/MessageBoxes.h"
#include "framework/Workspace.h"
#include "platform/Folders.h"
#include "settings/ProfileSettings.h"
#include "shell/EditorRegistry.h"
#include "services/AppCore.h"
#include "services/PendingCommand.h"
#include "services/ProjectPaths.h"
#include "services/RecentFiles.h"
#include "stl/Engine.h"
#include "stl/SymbolTableLines.h"


namespace tarlon::shell {

namespace {

// Views are found among the document's observers by their type; the first statement-list view
// wins, and null comes back for a null document or one without such a view.
editor::StlEditorView* viewOf(EditorDocument* document)
{
    if (!document)
        return nullptr;
    for (framework::DocumentObserver* observer : document->observers()) {
        if (auto* view = dynamic_cast<editor::StlEditorView*>(observer))
            return view;
    }
    return nullptr;
}

// Compares addresses, not contents: only the document showing this very program object matches. A
// null program matches none, so callers may pass it.
directory::ProgramDoc* programDocOf(framework::Workspace& ws, const CS5Doc* program)
{
    for (framework::Document* doc : ws.documents()) {
        if (auto* shown = dynamic_cast<directory::ProgramDoc*>(doc); shown && &shown->program() == program)
            return shown;
    }
    return nullptr;
}

// Open and save share the extension, filter and work folder, so both dialogs start in the same
// place; only the saving flag differs.
framework::FileDialogRequest symbolFileRequest(bool saving)
{
    framework::FileDialogRequest request;
    request.saving = saving;
    request.defaultExtension = "SEQ";
    request.filter = stl::engine().languageText(symbol_text::kFileFilter);
    request.folder = WorkDirectory().string();
    return request;
}

} // namespace

// m_commands is declared after the two references in the class, so they are already bound when it
// receives this object as its host.
SymbolWindows::SymbolWindows(EditorRegistry& registry, framework::Workspace& workspace)
    : m_registry(registry)
    , m_workspace(workspace)
    , m_commands(*this)
{
}

CS5Doc* SymbolWindows::currentProgram() const
{
    framework::Document* active = m_workspace.activeDocument();
    if (auto* program = dynamic_cast<directory::ProgramDoc*>(active))
        return &program->program();
    // An editor window stands for the program its key names, which can itself be null.
    if (auto* editor = dynamic_cast<EditorDocument*>(active))
        return editor->GetEditorKey().document;
    return nullptr;
}

// The entries capture this, so the object must outlive the table's use of them. The program is
// looked up when a command runs, not when it is added.
void SymbolWindows::addCommands(framework::CommandTable& table)
{
    table.add(symbol_command::kShowSymbolTable, [this] { m_commands.OpenSymbolTable(currentProgram()); });
    table.add(symbol_command::kLoadSymbolFile, [this] { m_commands.ChooseSymbolFile(currentProgram()); });
    // The second function is the command's condition: false only while the application reports
    // access class 1 as locked, and true when there is no application.
    table.add(
        symbol_command::kNewSymbolTable, [this] { m_commands.NewSymbolTable(currentProgram()); },
        [] {
            TarlonAppCore* app = tarlonApp();
            return !(app && app->IsAccessLocked(1));
        });
    // Each entry keeps its own copy of k, so the command at first + 2 loads list entry 2. The
    // numbered menu items below use the same base and count and must stay in step with it.
    const int first = symbol_command::kRecentSymbolFirst;
    for (int k = 0; k < recent_list::kEntries; ++k)
        table.add(first + k, [this, k] { loadRecent(k); });
    m_workspace.setNumberedItems(first, recent_list::kEntries, [] {
        TarlonAppCore* app = tarlonApp();
        if (!app || !app->recentFiles())
            return std::vector<std::string> {};
        return RecentMenuTexts(recentList(*app->recentFiles(), recent_list::kSymbols), {});
    });
}

void SymbolWindows::loadRecent(int index)
{
    TarlonAppCore* app = tarlonApp();
    if (!app || !app->recentFiles())
        return;
    // The index comes from addCommands and lies between 0 and kEntries - 1. The path is copied, so
    // it stays valid when addRecentSymbolFile later changes the list.
    const std::string path = recentList(*app->recentFiles(), recent_list::kSymbols)[size_t(index)];
    if (path.empty())
        return;
    CS5Doc* program = currentProgram();
    // Loading is tried without a program too, but the file goes to the recent list only when it
    // succeeded and a program was active.
    if (m_commands.LoadSymbolFile(program, path) && program)
        addRecentSymbolFile(path);
}

EditorDocument* SymbolWindows::editorOf(const EditorKey& key) const
{
    return m_registry.FindEditorView(key);
}

bool SymbolWindows::isEditorOpen(const EditorKey& key)
{
    return editorOf(key) != nullptr;
}

void SymbolWindows::activateEditor(const EditorKey& key)
{
    if (EditorDocument* editor = editorOf(key))
        m_registry.Activate(editor);
}

bool SymbolWindows::openEditor(const EditorKey& key, stl::LineListPtr lines, const std::string& title)
{
    EditorDocument* editor = m_registry.OpenBlockEditor(key, std::move(lines), title);
    if (!editor)
        return false;
    // The table saves into its symbol file, "save as" into a chosen one.
    CS5Doc* program = key.document;
    // The save command's own result is not used here: the modified flag decides. A save that
    // leaves the flag set, for instance because it was given up, counts as NotSaved. The hook
    // holds plain pointers to the editor and its program.
    auto saveWith = [this, editor, program](bool ask) {
        m_commands.SaveSymbolFile(program, ask);
        return editor->IsModified() ? framework::SaveResult::NotSaved : framework::SaveResult::Saved;
    };
    // The first hook saves without asking for a name, the second is "save as" and asks.
    editor->setSaveHooks([saveWith] { return saveWith(false); }, [saveWith] { return saveWith(true); });
    return true;
}

stl::LineList* SymbolWindows::editorLines(const EditorKey& key)
{
    EditorDocument* editor = editorOf(key);
    return editor ? editor->GetLineList() : nullptr;
}

void SymbolWindows::setEditorModified(const EditorKey& key, bool modified)
{
    if (EditorDocument* editor = editorOf(key))
        editor->SetModifiedFlag(modified);
}

bool SymbolWindows::saveModifiedEditor(const EditorKey& key)
{
    EditorDocument* editor = editorOf(key);
    // An editor that is not open has nothing to save and counts as success; false means that
    // SaveModified did not go through.
    return !editor || editor->SaveModified();
}

void SymbolWindows::closeEditor(const EditorKey& key)
{
    EditorDocument* editor = editorOf(key);
    if (!editor)
        return;
    // Cleared before the frames close, so the document no longer counts as modified by then. A
    // caller that wants to keep the changes must call saveModifiedEditor first.
    editor->SetModifiedFlag(false);
    if (framework::DocTemplate* kind = m_workspace.templateOfDocument(editor)) {
        for (framework::ChildFrame* frame : kind->framesOf(editor))
            frame->close();
    }
}

void SymbolWindows::retitleEditor(const EditorKey& key, const std::string& title)
{
    if (EditorDocument* editor = editorOf(key))
        editor->SetTitle(title);
}

void SymbolWindows::placeCaret(const EditorKey& key, int line, int column)
{
    // The record's column counts the address column too.
    editor::StlEditorView* view = viewOf(editorOf(key));
    PendingCommand record;
    record.editor = &key;
    record.network = line;
    // With a prefix 8 wide, column 3 is posted as 11; without a view nothing is added.
    record.argument = column + (view ? view->editor().prefixWidth() : 0);
    PostPendingCommand(symbol_command::kPlaceCaret, record);
}

// The symbol file dialogs belong to the main window: without a parent the
// dialog was a window of its own, and once it closed a window manager gave
// the main window no focus back (clicks on its windows' titles then
// brought none of them to the front).
std::optional<std::string> SymbolWindows::chooseFileToOpen()
{
    return framework::chooseFile(m_workspace.frame(), symbolFileRequest(false));
}

std::optional<std::string> SymbolWindows::chooseFileToSave()
{
    return framework::chooseFile(m_workspace.frame(), symbolFileRequest(true));
}

int SymbolWindows::askYesNo(const std::string& text)
{
    return framework::AskYesNoText(text);
}

int SymbolWindows::askOkCancel(uint32_t id)
{
    return framework::AskOkCancelId(id);
}

void SymbolWindows::reportFileError(const std::string& path, bool saving, const std::string& reason)
{
    ReportSaveLoadError(path, 0, saving, 0xF101, reason);
}

void SymbolWindows::refreshEditors(CS5Doc* document)
{
    refresh(m_registry.editorsOf(document));
}

void SymbolWindows::refreshAllEditors()
{
    refresh(m_registry.editors());
}

// Shared by refreshEditors, for one document's editors, and refreshAllEditors, for those of the
// whole registry.
void SymbolWindows::refresh(const std::vector<EditorDocument*>& editors)
{
    for (EditorDocument* editor : editors) {
        // Symbol tables are passed over; only the other editors are laid out again.
        if (editor->IsSymbolTable())
            continue;
        // The settings are applied before the views update, so that they show the new layout.
        editor->ApplyDisplaySettings(true);
        editor->UpdateAllViews(nullptr, 1);
    }
}

void SymbolWindows::addRecentSymbolFile(const std::string& path)
{
    TarlonAppCore* app = tarlonApp();
    if (app && app->recentFiles())
        AddToRecentList(*app->recentFiles(), path, recent_list::kSymbols, s7Mode());
}

void SymbolWindows::updateAllViews(CS5Doc* document)
{
    // A program without a directory document in the workspace, or a null one, is skipped;
    // setDocumentModified does the same.
    if (directory::ProgramDoc* shown = programDocOf(m_workspace, document))
        shown->UpdateAllViews(nullptr);
}

void SymbolWindows::setDocumentModified(CS5Doc* document)
{
    if (directory::ProgramDoc* shown = programDocOf(m_workspace, document))
        shown->SetContentChanged();
}

bool SymbolWindows::s7Mode() const
{
    const TarlonAppCore* app = tarlonApp();
    // Without an application the answer is false, so the mode then counts as S5.
    return app && app->isS7Mode();
}

symbols::SymbolRules SymbolWindows::rules() const
{
    return stl::CurrentSymbolRules();
}

std::string SymbolWindows::docTitle(const std::string& path) const
{
    return MakeDocTitle(path);
}

std::string SymbolWindows::editorTitle(CS5Doc* document, const BlockKey& key) const
{
    return MakeEditorTitle(document, key);
}

std::string SymbolWindows::symbolFileName(const std::string& chosen) const
{
    return MakeProjectFileName(chosen, file_kind::kSymbolFile);
}

void SymbolWindows::showProgress(uint32_t textId)
{
    // Starts at position 0 of 100. In CTarlonApp a text id of 0 shows the bar without a text.
    if (TarlonAppCore* app = tarlonApp())
        app->ShowProgress(textId, 100, 0);
}

void SymbolWindows::endProgress()
{
    // CTarlonApp also drops its long job here, and with it an Escape press not yet taken, so call
    // this only when the work is over.
    if (TarlonAppCore* app = tarlonApp())
        app->EndProgress();
}

void SymbolWindows::reportText(const std::string& text)
{
    framework::ShowMessageText(text);
}

void SymbolWindows::reportMessage(uint32_t id)
{
    if (TarlonAppCore* app = tarlonApp())
        app->ReportError(int32_t(id));
}

} // namespace tarlon::shell
