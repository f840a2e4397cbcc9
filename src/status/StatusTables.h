#pragma once

// The status tables and the logger charts of the main program: the
// windows wired to the application core (its status flag, access locks,
// settings and commands), and the application commands that open a new
// data logger table (15015) or output force table (15013). The program
// documents are found through the function the application gives.

#include "program/ProgramDoc.h"
#include "status/StatusHost.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarlon::framework {
class Workspace;
}

namespace tarlon::shell {
class TarlonAppCore;
}

namespace tarlon::status {

class StatusWindows;

class StatusTables : public StatusHost, public directory::ProgramEditors
{
public:
    // The program document showing a program; null for none.
    using ProgramDocOf = std::function<directory::ProgramDoc*(const CS5Doc&)>;
    // dataLogFile: the file the command line names for the data logger.
    StatusTables(shell::TarlonAppCore& app, framework::Workspace& workspace, ProgramDocOf programDocOf,
        std::optional<std::string> dataLogFile);
    ~StatusTables() override;

    StatusWindows& windows() { return *m_windows; }
    // Commands 15015 and 15013: a new table of that kind.
    void OnNewTable(int kind);
    // A data logger table bound to a block of type 100 of a program.
    void OpenBoundTable(CS5Doc& program, const BlockKey& key);

    // ---- the program's editors: blocks of type 100 open as bound tables
    // in S5 mode, the program's tables close with it; the rest goes to the
    // editors installed before ----
    bool saveModifiedEditors(directory::ProgramDoc& doc) override;
    bool saveChangedSymbols(directory::ProgramDoc& doc) override;
    bool compileEditors(directory::ProgramDoc& doc, bool markSaved) override;
    void restoreEditorMarks(directory::ProgramDoc& doc) override;
    std::vector<BlockKey> changedBlocks(const directory::ProgramDoc& doc) override;
    bool anyEditorModified(const directory::ProgramDoc& doc) override;
    bool hasEditors(const directory::ProgramDoc& doc) override;
    void closeEditors(directory::ProgramDoc& doc) override;
    void editBlock(directory::ProgramDoc& doc, const BlockKey& key) override;
    bool showsBlock(const directory::ProgramDoc& doc, const BlockKey& key) override;
    bool newBlock(directory::ProgramDoc& doc, const BlockKey& key) override;
    bool closeBlockEditor(directory::ProgramDoc& doc, const BlockKey& key) override;
    std::unique_ptr<directory::SearchedEditor> findSearchEditor(
        directory::ProgramDoc& doc, const BlockKey& key) override;
    std::unique_ptr<directory::SearchedEditor> openSearchEditor(
        directory::ProgramDoc& doc, const BlockKey& key, stl::LineListPtr lines) override;

    int32_t IsStatusRunning() const override;
    void SetStatusRunning(int32_t on) override;
    int IsAccessLocked(int accessClass) const override;
    bool AskBeforeModify() const override;
    bool IsSymbolicDisplay() const override;
    void PostCommand(int id) override;
    void MarkProgramModified(CS5Doc* program) override;
    int SaveProgram(CS5Doc* program) override;

private:
    shell::TarlonAppCore& m_app;
    ProgramDocOf m_programDocOf;
    framework::Workspace& m_workspace;
    std::unique_ptr<StatusWindows> m_windows;
    directory::ProgramEditors* m_editors;
};

} // namespace tarlon::status
