#pragma once

// The operations behind the symbol-table commands: open the table in the
// symbol editor, load a symbol file, choose one, start a new table, save the
// table (the old file kept as ".SBK"), and the question before a changed
// table is replaced. They work on the table of a program document, or, with
// no document, on the application's own table. What needs a window (the
// symbol editor, the file dialogs, the questions, the other editors) comes
// through SymbolCommandHost, which the application implements and tests
// script.
//
// The commands that call them: 15092 show the table, 15101 choose and load
// a file, 15193 a new table, 16101-16110 a recently used file.

#include "services/EditorKey.h"

#include "stl/CodeListing.h"
#include "symbols/SymbolFile.h"

#include <cstdint>
#include <optional>
#include <string>

namespace tarlon::shell {

namespace symbol_command {
inline constexpr int kShowSymbolTable = 15092;
inline constexpr int kLoadSymbolFile = 15101;
inline constexpr int kNewSymbolTable = 15193;
inline constexpr int kRecentSymbolFirst = 16101;
inline constexpr int kRecentSymbolLast = 16110;
inline constexpr int kPlaceCaret = 9005; // the pending command that puts an editor's caret on a line
} // namespace symbol_command

// Texts of the symbol commands (language packs, "strings-symbols.txt").
namespace symbol_text {
inline constexpr uint32_t kNewTableQuestion = 5166; // no symbol file: a new table?
inline constexpr uint32_t kSaveChangesQuestion = 5175; // %s the symbol file
inline constexpr uint32_t kFileFilter = 10122;
inline constexpr uint32_t kOpeningEditor = 20192;
inline constexpr uint32_t kUnnamed = 20191;
inline constexpr uint32_t kBackupReadOnly = 27300; // %1 the backup
inline constexpr uint32_t kNotRead = 27301; // %1 the file, %2 why
inline constexpr uint32_t kNotWritten = 27302; // %1 the file, %2 why
} // namespace symbol_text

class SymbolCommandHost : public symbols::SymbolFileHost
{
public:
    // The symbol editor of a key: open, brought forward, its lines, its
    // modified mark, the framework's save question (true when the user
    // agrees to go on), closed, retitled.
    virtual bool isEditorOpen(const EditorKey& key) = 0;
    virtual void activateEditor(const EditorKey& key) = 0;
    // False when the editor could not be opened (the lines are then freed).
    virtual bool openEditor(const EditorKey& key, stl::LineListPtr lines, const std::string& title) = 0;
    virtual stl::LineList* editorLines(const EditorKey& key) = 0;
    virtual void setEditorModified(const EditorKey& key, bool modified) = 0;
    virtual bool saveModifiedEditor(const EditorKey& key) = 0;
    virtual void closeEditor(const EditorKey& key) = 0;
    virtual void retitleEditor(const EditorKey& key, const std::string& title) = 0;
    // Posts command 9005: the editor of the key puts its caret on a line
    // (1-based) and column.
    virtual void placeCaret(const EditorKey& key, int line, int column) = 0;

    // The file dialogs (filter text 10122, extension "SEQ", starting in the
    // work folder): the chosen path, nothing when cancelled.
    virtual std::optional<std::string> chooseFileToOpen() = 0;
    virtual std::optional<std::string> chooseFileToSave() = 0;
    // 2 Yes (OK), 1 No, 0 Cancel.
    virtual int askYesNo(const std::string& text) = 0;
    virtual int askOkCancel(uint32_t id) = 0;
    // A symbol file that exists but cannot be read: its message (the load
    // error of the program files, 0xF101).
    virtual void reportFileError(const std::string& path, bool saving, const std::string& reason) = 0;

    // Every editor of the document formats its lines again with the new
    // symbols (ForAllEditors code 1 with the symbol-refresh flag).
    virtual void refreshEditors(CS5Doc* document) = 0;
    virtual void addRecentSymbolFile(const std::string& path) = 0;
    virtual void updateAllViews(CS5Doc* document) = 0;
    // The document's own modified mark (its symbols go with the project).
    virtual void setDocumentModified(CS5Doc* document) = 0;

    virtual bool s7Mode() const = 0;
    virtual symbols::SymbolRules rules() const = 0;
    // The caption form of a path (MakeDocTitle), the editor's title.
    virtual std::string docTitle(const std::string& path) const = 0;
    virtual std::string editorTitle(CS5Doc* document, const BlockKey& key) const = 0;
    // The name of the symbol file of a chosen path (MakeProjectFileName
    // with code '3').
    virtual std::string symbolFileName(const std::string& chosen) const = 0;
};

class SymbolCommands
{
public:
    explicit SymbolCommands(SymbolCommandHost& host)
        : m_host(host)
    {
    }

    void MakeSymbolEditorKey(EditorKey& key, CS5Doc* document) const;
    static bool IsSymbolEditorKey(const EditorKey& key);

    int ShowSymbolEditor(CS5Doc* document);
    int QueryCloseSymbolEditor(CS5Doc* document);
    // Before the document closes: a table changed with no editor open is
    // written, in S5 mode after the question whether to (No goes on
    // without it). 0 when the write failed or its file dialog was
    // cancelled: the table stays changed and the document open.
    int SaveChangedSymbols(CS5Doc* document);
    int NewSymbolTable(CS5Doc* document);
    int ChooseSymbolFile(CS5Doc* document);
    int LoadSymbolFile(CS5Doc* document, const std::string& path);
    int OpenSymbolTable(CS5Doc* document);
    // 1 saved or the file dialog cancelled, 0 not saved (the editor is
    // marked changed again; the old symbol file is as it was).
    int SaveSymbolFile(CS5Doc* document, bool alwaysAsk);

private:
    symbols::SymbolTable& tableOf(CS5Doc* document);
    std::string fileNameOf(CS5Doc* document) const;
    void setFileName(CS5Doc* document, const std::string& name);
    bool isUnnamed(const std::string& name) const;
    // The document's changed table is to be written: asked in S5 mode.
    bool agreesToWrite(CS5Doc* document);
    EditorKey editorKeyOf(CS5Doc* document) const;
    // The symbol editor shown and every editor of the document refreshed; 1.
    int showAndRefresh(CS5Doc* document);

    SymbolCommandHost& m_host;
    // The table without a document while no application is there (tests).
    symbols::SymbolTable m_global;
    std::string m_globalName;
};

} // namespace tarlon::shell
