#pragma once

// A program as a document of the main program: the program document
// (CS5Doc) inside the framework's document machinery. It opens a program
// file, the PLC ("AG") or the emulator ("SIMUL"), stores the program into
// its file (keeping the previous file as ".BAK") or into the PLC, makes its
// title, and decides what happens before it closes.
//
// A save that did not happen (a failed line check, a failed transfer or
// write, Cancel) answers NotSaved: the document stays open and modified.
// While a long job works on the document (a copy, a list, a transfer), it
// cannot be closed: the job holds it with a JobGuard.
//
// The editor windows of the program are reached through ProgramEditors,
// which the application installs; without one the program has no editors.

#include "program/SearchedEditor.h"
#include "document/CS5Doc.h"
#include "framework/Document.h"
#include "stl/CodeListing.h"

#include <memory>
#include <string>
#include <vector>
#include <string_view>

namespace tarlon::directory {

class ProgramDoc;

// The editor windows of a program, as its document needs them.
class ProgramEditors
{
public:
    virtual ~ProgramEditors() = default;
    // Each changed editor of the program asks its own question; false when
    // one was cancelled.
    virtual bool saveModifiedEditors(ProgramDoc&) { return true; }
    // The program's symbol table changed with no editor of it open: its
    // question whether to write it; false when the write did not happen.
    virtual bool saveChangedSymbols(ProgramDoc&) { return true; }
    // Checks the lines of the program's editors and compiles them into the
    // program; false when a check failed (that editor shows the place). An
    // online program's blocks go into the PLC on the way. With markSaved
    // each compiled editor counts as saved from then on, so that an edit
    // made while the program is written marks it again.
    virtual bool compileEditors(ProgramDoc&, bool /*markSaved*/) { return true; }
    // The save that followed the last compile with markSaved did not
    // happen (a later check, the write, the reference file failed): the
    // editors it counted as saved whose blocks did not reach the PLC count
    // as changed again.
    virtual void restoreEditorMarks(ProgramDoc&) { }
    virtual bool anyEditorModified(const ProgramDoc&) { return false; }
    // The blocks of the program's changed editors (the symbol table's
    // not), in the order of the editors.
    virtual std::vector<BlockKey> changedBlocks(const ProgramDoc&) { return {}; }
    // An editor window of the program is open.
    virtual bool hasEditors(const ProgramDoc&) { return false; }
    virtual void closeEditors(ProgramDoc&) { }
    // Opens the block in an editor, or brings its editor forward.
    virtual void editBlock(ProgramDoc&, const BlockKey&) { }
    // An editor of the program shows the block.
    virtual bool showsBlock(const ProgramDoc&, const BlockKey&) { return false; }
    // Stops the block status of the program's editors.
    virtual void stopBlockStatus(ProgramDoc&) { }
    // Creates the block new (its lines from the default program or a
    // skeleton) and opens it in an editor; false when nothing was opened.
    virtual bool newBlock(ProgramDoc&, const BlockKey&) { return false; }
    // Closes the editor of the block after its own save question; false
    // when that question was cancelled.
    virtual bool closeBlockEditor(ProgramDoc&, const BlockKey&) { return true; }
    // The open editor of the block for a search across blocks; none when
    // no editor shows it.
    virtual std::unique_ptr<SearchedEditor> findSearchEditor(ProgramDoc&, const BlockKey&) { return nullptr; }
    // A new statement-list editor on the block's lines for the search; none
    // when it could not be opened.
    virtual std::unique_ptr<SearchedEditor> openSearchEditor(ProgramDoc&, const BlockKey&, stl::LineListPtr)
    {
        return nullptr;
    }
};
ProgramEditors& programEditors();
void setProgramEditors(ProgramEditors* editors);

// Message ids of the document.
namespace msg {
inline constexpr int32_t kBackupFolder = 5568; // the program path names a folder
inline constexpr int32_t kBackupReadOnly = 5569; // the program file is write-protected
inline constexpr int32_t kSaveOnlineChanges = 5586;
inline constexpr int32_t kSaveFileChanges = 5547;
// What a save did, for the status line: the blocks into the PLC ("%1"),
// into the emulated PLC, into the program file ("%s" the file, "%s" the
// blocks), the program into its file ("%s").
inline constexpr int32_t kSavedToPlc = 5760;
inline constexpr int32_t kSavedToEmulator = 5761;
inline constexpr int32_t kBlocksSavedToFile = 5765;
inline constexpr int32_t kProgramSavedToFile = 5766;
} // namespace msg

// The backup of a program path: its extension replaced by ".BAK".
std::string BackupPathOf(std::string_view path);

// Writes the program to its path and keeps the file that was there as the
// backup: the new file is complete in a temporary file before the old one
// becomes the backup, so a failed write leaves the old file and the old
// backup. A write-protected file (message 5569) or a folder (5568) is not
// touched. True when the new file is in place.
bool SaveProgramWithBackup(ProgramFile& program, ProgramDocument* document);

// The quote rule of paths: "name" loses its quotes.
std::string StripPathQuotes(std::string_view path);

class ProgramDoc : public framework::Document
{
public:
    ProgramDoc();
    ~ProgramDoc() override;

    CS5Doc& program() { return m_program; }
    const CS5Doc& program() const { return m_program; }

    bool OnNewDocument() override;
    bool OnOpenDocument(const std::string& path) override;
    bool OnSaveDocument(const std::string& path) override;
    void SetPathName(std::string_view path) override;
    framework::SaveResult DoFileSave() override;
    bool SaveModified() override;
    void OnCloseDocument() override;
    void DeleteContents();

    // Saves the program's editors and, with writeFile, the program: into
    // the PLC for an online document, else into its file.
    framework::SaveResult SaveBlock(bool writeFile);

    // The program changed (a block was compiled, copied or removed).
    void SetContentChanged();

    // Holds the document open while a long job works on it.
    class JobGuard
    {
    public:
        explicit JobGuard(ProgramDoc& document);
        ~JobGuard();
        JobGuard(const JobGuard&) = delete;
        JobGuard& operator=(const JobGuard&) = delete;

    private:
        ProgramDoc& m_document;
    };
    bool IsJobRunning() const { return m_jobs > 0; }

    // The program documents that exist now, oldest first.
    static const std::vector<ProgramDoc*>& openDocuments();

private:
    framework::SaveResult SaveToFile(bool writeFile);
    framework::SaveResult SaveToPlc();
    void AfterSave();
    void ShowTitle();
    // The status line says what the save put where.
    void tellSaved(const std::vector<BlockKey>& blocks);

    CS5Doc m_program;
    int m_jobs = 0;
};

} // namespace tarlon::directory
