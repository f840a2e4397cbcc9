#pragma once

// Two commands of the main frame without its window: the version history
// (40028), the file "VERSION.TXT" of the program folder shown by the
// desktop's viewer, or by a terminal's pager when no viewer starts; and the
// frame's own undo and redo (57643, 57644) while no editor or directory
// takes them: the place of the newest change is opened, a symbol table's
// file loaded or a block's program opened, so that the editor that then
// comes forward undoes it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarlon::shell {

inline constexpr const char* kVersionFile = "VERSION.TXT";
inline constexpr uint32_t kVersionFileMissing = 5689;

class VersionFileHost
{
public:
    virtual ~VersionFileHost() = default;
    virtual bool fileExists(const std::filesystem::path& path) = 0;
    // Starts a program on its own; false when it could not be started.
    virtual bool start(const std::string& program, const std::vector<std::string>& arguments) = 0;
    virtual void showMessage(uint32_t id) = 0;
};

// The programs tried in turn with the file's path.
struct FileViewer
{
    const char* program;
    std::vector<std::string> argumentsBefore;
};
std::vector<FileViewer> VersionFileViewers();

void ShowVersionFile(const std::filesystem::path& programFolder, VersionFileHost& host);

// The newest change of the editors' undo or redo list.
struct FrameChange
{
    char kind = 'A'; // 'S' a symbol table, 'A', '1', '2' a block of a program
    std::string file; // the symbol file or the program's path
};

class FrameChangeHost
{
public:
    virtual ~FrameChangeHost() = default;
    virtual std::optional<FrameChange> newestChange(bool redo) = 0;
    virtual void loadSymbolFile(const std::string& file) = 0;
    virtual void openProgram(const std::string& path) = 0;
};

// The access lock's class that keeps the frame's undo and redo from
// running; the one that disables them.
inline constexpr int kUndoRunLock = 136;
inline constexpr int kUndoEnableLock = 8;

// Opens the place of the newest change; the entry stays in its list.
void OpenNewestChange(bool redo, FrameChangeHost& host);

} // namespace tarlon::shell
