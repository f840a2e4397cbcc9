#pragma once

// Archiving a program with an outside packer and restoring an archive with
// its unpacker (commands 40037 and 40038). The packers are the entries of
// the settings' section "Packer"; the program is started with an argument
// vector and no shell, so that blanks, quotes and dashes in paths never
// become options or commands. The file names a packer gets are listed here,
// matched without regard to case, and never begin with "-".
//
// The windows (file and folder choice, the packer choice) and the process
// come through ArchiveHost; messages go through the application context.

#include "settings/SettingsTypes.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon::projects {

using shell::PackerEntry;

// Messages and questions of the archiving commands.
namespace archive_msg {
inline constexpr int32_t kPacked = 5221;
inline constexpr int32_t kRestored = 5222;
inline constexpr int32_t kPackerMissing = 5223; // question: set the packers up?
inline constexpr int32_t kPackFailed = 5698; // %d: exit code or error number
inline constexpr int32_t kRestoreFailed = 5699; // %d
inline constexpr int32_t kOnlinePath = 5700;
inline constexpr int32_t kNoProjectFile = 5723; // %1: the program path
inline constexpr int32_t kFailureBox = 21305; // %1 program, %2 parameters, %3 folder, %4 archive, %5 files
inline constexpr int32_t kRestoreFailureBox = 21306; // %1 program, %2 parameters, %3 folder, %4 archive
} // namespace archive_msg

// Filters and names of the dialogs.
namespace archive_text {
inline constexpr uint32_t kS5ProgramFilter = 10096;
inline constexpr uint32_t kS7ProgramFilter = 10099;
inline constexpr uint32_t kProgramFilesFilter = 10101;
inline constexpr uint32_t kPackTypeFirst = 21300; // 21300-21303: the pack types' names
inline constexpr uint32_t kAllFiles = 21304; // "Alle Dateien (*.*)"
} // namespace archive_text

// The commands of the main frame.
inline constexpr int kArchiveCommand = 40037;
inline constexpr int kRestoreCommand = 40038;
inline constexpr int kPackerSettingsCommand = 40039;
// The open-program command a restored archive continues with.
inline constexpr int kOpenProgramFile = 15470;

// What is archived of a program (S5PackType, S7PackType).
enum PackType : uint16_t {
    kFolderRecursive = 0, // every file of the program's folder and below
    kFolderFiles = 1, // every file of the program's folder
    kStep5Project = 2, // the files of the STEP 5 project of the program file
    kProgramFile = 3, // the program file alone (any other value too)
};

enum class PackerMode { Restore = 0, Pack = 1 };

// One start of a packer or unpacker.
struct PackerCommand
{
    std::string program;
    std::vector<std::string> arguments;
    std::filesystem::path workingFolder;
    // The parts named in the failure box.
    std::string parameters;
    std::string folder;
    std::string archive;
    std::string files;
};

// How a start ended: not started (errno), or the exit code (-1: ended by
// a signal).
struct PackerRun
{
    bool started = false;
    int error = 0;
    int exitCode = 0;
};

class ArchiveHost
{
public:
    virtual ~ArchiveHost() = default;
    // The program to archive (an S7 program or project, or an S5 program
    // file), starting in the work folder; nullopt on Cancel.
    virtual std::optional<std::string> chooseProgram(bool s7) = 0;
    // The packer choice: the position in packers, or -1.
    virtual int choosePacker(const std::vector<PackerEntry>& packers, PackerMode mode) = 0;
    // The archive file, titled with the entry's name, offering its filter;
    // packing allows a new name. nullopt on Cancel.
    virtual std::optional<std::string> chooseArchive(const PackerEntry& entry, const std::string& preset, bool packing) = 0;
    // The folder that receives a restored archive; nullopt on Cancel.
    virtual std::optional<std::string> chooseFolder() = 0;
    // Posts a command to the main frame (the packer settings).
    virtual void postFrameCommand(int id) = 0;
    // The open-program command after a restore, in the restored folder.
    virtual void openRestoredProgram(const std::string& folder) = 0;
    // Starts the program and waits for its end.
    virtual PackerRun run(const PackerCommand& command);
    virtual bool s7Mode() const = 0;
};

// ---- the rules, each usable alone ----

// The configured parameters as arguments: split at blanks and tabs.
std::vector<std::string> SplitParameters(std::string_view parameters);
// The proposed archive: the program path's folder and base name with the
// filter's extension (the text after its first "*", or the whole filter).
std::string DefaultArchiveName(std::string_view programPath, std::string_view filter);
// The STEP 5 project's file pattern of a program file: what the names of
// the program's own files share (CS5Doc::OwnFilesStem), then "??.*":
// ANLAGEST.S5D gives "ANLAGE??.*", DEMOST.S5D "DEMO??.*" (DEMOST.S5D,
// DEMOZ0.SEQ, DEMOST.INI), AB.S5D "AB??.*".
std::string Step5ProjectPattern(std::string_view programPath);
// The program file of the STEP 5 project a program file belongs to, by the
// same rule: ANLAGE01.S5D belongs to ANLAGEST.S5D, DEMOST.S5D and a name
// too short for the rule (AB.S5D) to themselves.
std::filesystem::path Step5ProjectProgramFile(const std::filesystem::path& program);
// The pack type of the entry for a path.
uint16_t PackTypeFor(const PackerEntry& entry, bool s7Path);
// The parameters of an entry and pack type as the failure box names them.
std::string PackParameters(const PackerEntry& entry, size_t index, uint16_t packType);
// The files a pack type archives of a program, sorted; archive is left out.
std::vector<std::filesystem::path> PackedFiles(
    const std::filesystem::path& program, uint16_t packType, const std::filesystem::path& archive);

// The start of the packer of entry index for a program; the file names are
// relative to the program's folder for entry 0 (which runs there), whole
// paths for every other entry.
PackerCommand BuildPackCommand(const PackerEntry& entry, size_t index, const std::filesystem::path& program,
    const std::filesystem::path& archive, bool s7Path);
// The start of the unpacker of entry index.
PackerCommand BuildUnpackCommand(
    const PackerEntry& entry, size_t index, const std::string& archive, const std::string& folder);

// The pack text id of an exit code, start error or restore exit code; 0
// when the code has none.
uint32_t PackExitTextId(int code);
uint32_t RestoreExitTextId(int code);
uint32_t StartErrorTextId(int error);

// Whether a configured program names an existing file.
bool ProgramExists(const std::string& program);

// ---- the commands ----

// Archives a program (none: asks for it). True when the packer ended with
// 0.
bool PackProject(std::vector<PackerEntry>& packers, ArchiveHost& host, const std::optional<std::string>& path);
// Restores an archive into a chosen folder. True when the unpacker ended
// with 0.
bool UnpackProject(std::vector<PackerEntry>& packers, ArchiveHost& host);

} // namespace tarlon::projects
