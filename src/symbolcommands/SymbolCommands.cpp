/*
 * Opens, creates, loads and saves the symbol table of a document or, when the document is null,
 * the application-wide one. The table is edited as a list of lines in an editor reached through
 * the command host, and saving turns those lines back into records before they are checked or
 * written. Creating and loading first pass through QueryCloseSymbolEditor, then replace the table
 * and its name and show the editor again. The int results are 1 to go on and 0 to stop; 1 does not
 * always mean that something was written.
 */
#include "symbolcommands/SymbolCommands.h"

#include "document/CS5Doc.h"
#include "services/AppCore.h"
#include "services/ProjectPaths.h"
#include "stl/LineTypes.h"
#include "stl/SymbolTableLines.h"

#include "blocks/step7/StoreMessage.h"
#include "platform/StoredPath.h"
#include "platform/TextFormat.h"

namespace tarlon::shell {

namespace {

// The readers and writers report through the command host; a duplicate
// puts the caret of the open symbol editor on the earlier record.
class EditorFileHost : public symbols::SymbolFileHost
{
public:
    EditorFileHost(SymbolCommandHost& host, const EditorKey& key)
        : m_host(host)
        , m_key(key)
    {
    }
    void showProgress(uint32_t id) override { m_host.showProgress(id); }
    void endProgress() override { m_host.endProgress(); }
    void reportText(const std::string& text) override { m_host.reportText(text); }
    void reportMessage(uint32_t id) override { m_host.reportMessage(id); }
    std::string text(uint32_t id) override { return m_host.text(id); }
    void showDuplicate(size_t earlierPosition, symbols::DuplicateField field) override
    {
        const int column = field == symbols::DuplicateField::Operand ? stl::GetLabelCol(stl::LtSymbol)
                                                                     : stl::GetColonCol(stl::LtSymbol);
        m_host.placeCaret(m_key, int(earlierPosition), column);
    }

private:
    SymbolCommandHost& m_host;
    EditorKey m_key;
};

// Ends the progress display on every way out.
class ProgressScope
{
public:
    ProgressScope(SymbolCommandHost& host, uint32_t id)
        : m_host(host)
    {
        m_host.showProgress(id);
    }
    ~ProgressScope() { m_host.endProgress(); }
    // Not copyable, since a second destructor would end the progress display twice.
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

private:
    SymbolCommandHost& m_host;
};

} // namespace

void SymbolCommands::MakeSymbolEditorKey(EditorKey& key, CS5Doc* document) const
{
    // The commands find an open editor again by this key alone, so it has to be built the same way
    // each time. The S7 mode goes into it as well.
    BlockKey block;
    MarkSymbolTableKey(block);
    MakeEditorKey(document, block, key, m_host.s7Mode());
}

bool SymbolCommands::IsSymbolEditorKey(const EditorKey& key)
{
    return IsSymbolTableKey(key.block);
}

// The document's table comes first, then the application's, then the member for when there is no
// application object. fileNameOf and setFileName choose in the same order; if they differed, a
// name would be paired with the wrong table.
symbols::SymbolTable& SymbolCommands::tableOf(CS5Doc* document)
{
    if (document)
        return document->GetSymbolTable();
    if (TarlonAppCore* app = tarlonApp())
        return app->m_globalSymbols;
    return m_global;
}

std::string SymbolCommands::fileNameOf(CS5Doc* document) const
{
    if (document)
        return document->GetSymbolFileName();
    if (const TarlonAppCore* app = tarlonApp())
        return app->m_globalSymbolFile;
    return m_globalName;
}

void SymbolCommands::setFileName(CS5Doc* document, const std::string& name)
{
    if (document)
        document->SetSymbolFileName(name);
    else if (TarlonAppCore* app = tarlonApp())
        app->m_globalSymbolFile = name;
    else
        m_globalName = name;
}

EditorKey SymbolCommands::editorKeyOf(CS5Doc* document) const
{
    EditorKey key;
    MakeSymbolEditorKey(key, document);
    return key;
}

// Gives 1 whatever ShowSymbolEditor returns: the callers have already replaced the table by then,
// so their command counts as done.
int SymbolCommands::showAndRefresh(CS5Doc* document)
{
    ShowSymbolEditor(document);
    m_host.refreshEditors(document);
    return 1;
}

bool SymbolCommands::isUnnamed(const std::string& name) const
{
    // The placeholder for an unnamed table counts as no name too, so it is not used as a file name
    // when saving.
    return name.empty() || name == m_host.text(symbol_text::kUnnamed);
}

int SymbolCommands::ShowSymbolEditor(CS5Doc* document)
{
    ProgressScope progress(m_host, symbol_text::kOpeningEditor);
    const EditorKey key = editorKeyOf(document);
    // An open editor is only brought to the front; rebuilding its lines from the table would lose
    // edits not yet saved.
    if (m_host.isEditorOpen(key)) {
        m_host.activateEditor(key);
        return 1;
    }
    stl::LineListPtr lines = stl::SymbolsToLines(tableOf(document).list);
    if (!lines)
        return 0;
    // The editor takes over the line list. Edits made there reach the table only when
    // SaveSymbolFile converts the lines back.
    if (!m_host.openEditor(key, std::move(lines), m_host.editorTitle(document, key.block)))
        return 0;
    // The caret starts on the first record (line 0 is the header).
    m_host.placeCaret(key, 1, 1);
    return 1;
}

// Must run before the table is replaced, as it is the last chance to save the old contents. An
// open editor is saved and closed; without one, the document's change flag decides. The
// application-wide table has no such flag, so it passes without a question.
int SymbolCommands::QueryCloseSymbolEditor(CS5Doc* document)
{
    const EditorKey key = editorKeyOf(document);
    if (m_host.isEditorOpen(key)) {
        if (!m_host.saveModifiedEditor(key))
            return 0;
        m_host.closeEditor(key);
        return 1;
    }
    // Declining the question gives 0 and stops the calling command, whereas SaveChangedSymbols
    // gives 1 in that case.
    if (document && document->symbolsChanged)
        return agreesToWrite(document) && SaveSymbolFile(document, false) == 1 ? 1 : 0;
    return 1;
}

int SymbolCommands::SaveChangedSymbols(CS5Doc* document)
{
    // While the editor is open nothing is written here and the result is 1.
    if (!document || !document->symbolsChanged || m_host.isEditorOpen(editorKeyOf(document)))
        return 1;
    if (!agreesToWrite(document))
        return 1;
    // A result of 1 is not enough, because SaveSymbolFile also returns it when the file dialog is
    // cancelled. The flag, still set in that case, tells the two apart.
    return SaveSymbolFile(document, false) == 1 && !document->symbolsChanged ? 1 : 0;
}

bool SymbolCommands::agreesToWrite(CS5Doc* document)
{
    // In S7 mode saving writes no symbol file, only marks the document for the project store, so
    // there is nothing to ask.
    if (m_host.s7Mode())
        return true;
    const std::string question = platform::formatWithString(
        m_host.text(symbol_text::kSaveChangesQuestion), m_host.docTitle(GetSymbolFileName(document)));
    return m_host.askYesNo(question) == 2;
}

int SymbolCommands::NewSymbolTable(CS5Doc* document)
{
    // Comes before the clearing and the renaming, because it may still write the old table under
    // its old name.
    if (QueryCloseSymbolEditor(document) == 0)
        return 0;
    tableOf(document).clear();
    // The new table is the program's table, under no name yet: its title
    // says so ("Symboltabelle Unbenannt") until it is saved.
    if (document) {
        document->symbolsChanged = false;
        document->symbolsLoaded = true;
    }
    setFileName(document, {});
    if (document)
        document->TellSymbolFileChanged();
    return showAndRefresh(document);
}

int SymbolCommands::ChooseSymbolFile(CS5Doc* document)
{
    const EditorKey key = editorKeyOf(document);
    // Edits are saved before the file dialog, but the editor stays open, so cancelling the dialog
    // leaves it on screen. LoadSymbolFile closes it later.
    if (m_host.isEditorOpen(key) && !m_host.saveModifiedEditor(key))
        return 0;
    const std::optional<std::string> path = m_host.chooseFileToOpen();
    if (!path)
        return 0;
    return LoadSymbolFile(document, *path);
}

int SymbolCommands::LoadSymbolFile(CS5Doc* document, const std::string& path)
{
    if (QueryCloseSymbolEditor(document) == 0)
        return 0;
    // Read into a table of its own: a file that cannot be read or is no
    // symbol file leaves the table, its name and its state as they were.
    symbols::SymbolTable fresh;
    const EditorKey key = editorKeyOf(document);
    EditorFileHost fileHost(m_host, key);
    // An empty path is handed on as it is, without being resolved as a stored path.
    const symbols::ReadOutcome read = symbols::ReadSymbolFile(
        path.empty() ? std::filesystem::path() : platform::resolveStoredPath(path), fresh, m_host.rules(), fileHost);
    if (read.result == symbols::ReadResult::FileError) {
        m_host.reportFileError(path, false, read.error);
        return 0;
    }
    if (read.result == symbols::ReadResult::FormatError) {
        // A damaged file is told with what is wrong.
        if (read.damage)
            m_host.reportFileError(path, false, read.error);
        else
            m_host.reportMessage(symbols::MsgSymbolFormat);
        return 0;
    }
    // From here on the load can no longer fail, so table, name and flags change together.
    tableOf(document) = std::move(fresh);
    // Read, missing (an empty table under the chosen name) or no name.
    setFileName(document, path);
    if (document) {
        document->symbolsLoaded = true;
        document->symbolsChanged = false;
        m_host.updateAllViews(document);
        m_host.addRecentSymbolFile(path);
    }
    return showAndRefresh(document);
}

int SymbolCommands::OpenSymbolTable(CS5Doc* document)
{
    const EditorKey key = editorKeyOf(document);
    // A table that is being edited or already has a name is simply shown; only an unnamed one
    // leads to the file dialog.
    if (m_host.isEditorOpen(key) || !isUnnamed(fileNameOf(document)))
        return ShowSymbolEditor(document);
    // Cancelling the dialog and failing to load both give 0, so the offer of a new table follows
    // either.
    if (ChooseSymbolFile(document) == 1)
        return 1;
    if (m_host.askOkCancel(symbol_text::kNewTableQuestion) == 2)
        return NewSymbolTable(document);
    return 0;
}

int SymbolCommands::SaveSymbolFile(CS5Doc* document, bool alwaysAsk)
{
    symbols::SymbolTable& table = tableOf(document);
    std::string name = fileNameOf(document);
    const EditorKey key = editorKeyOf(document);
    const bool editorOpen = m_host.isEditorOpen(key);
    // The records and both indexes are rebuilt together from the editor's lines. This happens
    // before any check or dialog, so the table holds the edits even when the save then fails or is
    // cancelled.
    if (editorOpen)
        if (stl::LineList* lines = m_host.editorLines(key))
            stl::LinesToSymbols(*lines, table.list, &table.byOperand, &table.byName);
    // The editor counts as saved once its table is written (in S7 mode: is
    // in the program, which the project store writes); a save that fails
    // leaves its mark as it was.
    auto saved = [&] {
        if (editorOpen)
            m_host.setEditorModified(key, false);
        m_host.refreshEditors(document);
        if (document)
            document->symbolsChanged = false;
        // The title is built again because the save may have given the table a new name.
        if (editorOpen)
            m_host.retitleEditor(key, m_host.editorTitle(document, key.block));
        return 1;
    };
    EditorFileHost fileHost(m_host, key);

    if (m_host.s7Mode()) {
        // The project store writes the table with the project.
        if (symbols::CheckSymbolTable(table, m_host.rules(), fileHost)) {
            // The check found a fault, but the table has already taken over the editor's lines, so
            // the document still counts as modified.
            if (document)
                m_host.setDocumentModified(document);
            return 0;
        }
        saved();
        // saved() clears the symbol flag and the editor's mark; the change is now carried by the
        // document's own mark, so that the project store writes it.
        if (document)
            m_host.setDocumentModified(document);
        return 1;
    }

    if (alwaysAsk || isUnnamed(name)) {
        const std::optional<std::string> chosen = m_host.chooseFileToSave();
        // Cancelled: done, and the table stays unsaved.
        if (!chosen) {
            // Keeps the editor marked as modified, since its contents have not reached a file.
            if (editorOpen)
                m_host.setEditorModified(key, true);
            return 1;
        }
        name = m_host.symbolFileName(*chosen);
    }
    std::string backup = name;
    // The backup has the same path as the symbol file, with .SBK as its extension.
    ReplaceExtension(backup, ".SBK");
    const symbols::WriteOutcome written = symbols::WriteSymbolFile(platform::resolveStoredPath(name), table,
        m_host.rules(), fileHost, platform::resolveStoredPath(backup));
    // Only a written file changes the name and the marks; the other outcomes return 0 and leave
    // them as they were.
    switch (written.result) {
    case symbols::WriteResult::Written:
        // The name is set before saved() runs, because saved() asks for the new editor title.
        setFileName(document, name);
        m_host.addRecentSymbolFile(name);
        return saved();
    // No message is added here, because the writer reports through fileHost, which also places the
    // caret on the earlier record.
    case symbols::WriteResult::Duplicate:
        return 0;
    case symbols::WriteResult::BackupReadOnly:
        m_host.reportText(step7::fillMessage(m_host.text(symbol_text::kBackupReadOnly), { backup }));
        return 0;
    case symbols::WriteResult::FileError:
        m_host.reportText(step7::fillMessage(m_host.text(symbol_text::kNotWritten), { name, written.error }));
        return 0;
    // Leaves the switch for the general failure message below it.
    case symbols::WriteResult::NoName:
        break;
    }
    m_host.reportMessage(symbols::MsgSymbolSaveFailed);
    return 0;
}

} // namespace tarlon::shell
