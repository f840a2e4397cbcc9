#pragma once

// The symbol-table commands in the program's windows: the symbol editor is
// an editor window of the registry (the statement-list editor over the
// table's lines), the file dialogs and questions are the framework's, and
// the table saves into its symbol file when the editor is saved. The
// commands 15092 (show the table), 15101 (choose and load a file), 15193
// (a new table) and 16101-16110 (a recent symbol file) work on the program
// of the active window, or on the application's own table without one.

#include "symbolcommands/SymbolCommands.h"

#include "framework/CommandTable.h"

namespace tarlon::framework {
class Workspace;
}

namespace tarlon::shell {

class EditorRegistry;
class EditorDocument;

class SymbolWindows : public SymbolCommandHost
{
public:
    SymbolWindows(EditorRegistry& registry, framework::Workspace& workspace);

    SymbolCommands& commands() { return m_commands; }
    // The commands into a table, and the recent symbol files into the
    // menus.
    void addCommands(framework::CommandTable& table);
    // The program of the active window (its directory or one of its
    // editors); null for none.
    CS5Doc* currentProgram() const;

    // SymbolCommandHost
    bool isEditorOpen(const EditorKey& key) override;
    void activateEditor(const EditorKey& key) override;
    bool openEditor(const EditorKey& key, stl::LineListPtr lines, const std::string& title) override;
    stl::LineList* editorLines(const EditorKey& key) override;
    void setEditorModified(const EditorKey& key, bool modified) override;
    bool saveModifiedEditor(const EditorKey& key) override;
    void closeEditor(const EditorKey& key) override;
    void retitleEditor(const EditorKey& key, const std::string& title) override;
    void placeCaret(const EditorKey& key, int line, int column) override;
    std::optional<std::string> chooseFileToOpen() override;
    std::optional<std::string> chooseFileToSave() override;
    int askYesNo(const std::string& text) override;
    int askOkCancel(uint32_t id) override;
    void reportFileError(const std::string& path, bool saving, const std::string& reason) override;
    void refreshEditors(CS5Doc* document) override;
    // Every editor laid out again after a symbol option changed.
    void refreshAllEditors();
    void addRecentSymbolFile(const std::string& path) override;
    void updateAllViews(CS5Doc* document) override;
    void setDocumentModified(CS5Doc* document) override;
    bool s7Mode() const override;
    symbols::SymbolRules rules() const override;
    std::string docTitle(const std::string& path) const override;
    std::string editorTitle(CS5Doc* document, const BlockKey& key) const override;
    std::string symbolFileName(const std::string& chosen) const override;
    // SymbolFileHost
    void showProgress(uint32_t textId) override;
    void endProgress() override;
    void reportText(const std::string& text) override;
    void reportMessage(uint32_t id) override;

private:
    void refresh(const std::vector<EditorDocument*>& editors);
    EditorDocument* editorOf(const EditorKey& key) const;
    void loadRecent(int index);

    EditorRegistry& m_registry;
    framework::Workspace& m_workspace;
    SymbolCommands m_commands;
};

} // namespace tarlon::shell
