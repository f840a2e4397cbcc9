#pragma once

// The path functions the whole main program shares:
//
// - MakeProjectFileName turns a path the user chose into the name a file
//   kind asks for: the kind's extension, the STEP 5 names of six characters
//   and a two-letter kind suffix, and the STEP 7 rule that a project lives in
//   a folder of its own (with its subfolder "HRS");
// - MakeDocTitle shortens a document path for captions and shows the PLC and
//   the emulated PLC (by its name in the language) with the station number;
// - CheckFileAccess tests a file for existence, folder and write access;
// - ReportSaveLoadError turns a failed load or save into its message;
// - ReplaceExtension changes the extension of a path.
//
// Paths are kept as the program holds them (a stored Windows path or a host
// path; both separators count); the file system is asked through the
// case-insensitive resolution of stored paths. Texts are Windows-1252.

#include <cstdint>
#include <string>
#include <string_view>

namespace tarlon::shell {

// File-kind codes of MakeProjectFileName.
namespace file_kind {
inline constexpr char kStatusTable = '0'; // ".BLT"
inline constexpr char kFooterFirst = '1'; // ".INI", "F1"
inline constexpr char kFooterSecond = '2'; // ".INI", "F2"
inline constexpr char kSymbolFile = '3'; // ".SEQ", "Z0"
inline constexpr char kLoggerOutput = '4'; // ".LOG"
inline constexpr char kS5Program = '5'; // ".S5D", "ST"
inline constexpr char kLoggerSettings = '6'; // ".DLG"
inline constexpr char kS7Project = '7'; // ".S7P"
inline constexpr char kS7Library = '8'; // ".S7L"
inline constexpr char kStep5ProjectSettings = '@'; // ".INI", "PJ"
inline constexpr char kStep5Project = 'A'; // ".INI", "AP"
inline constexpr char kInterface = 'I'; // ".INI"
} // namespace file_kind

// What the file-name convention depends on.
struct FileNameRules
{
    bool s7Mode = false;
    bool conforming = false; // "konforme Dateinamen"
    // The S7 project rule may create the project's folder; a name built only
    // to compare paths creates nothing.
    bool createFolders = true;

    // The rules of the running program: its mode and "konforme Dateinamen".
    static FileNameRules current();
};

std::string MakeProjectFileName(std::string_view path, char code, const FileNameRules& rules);
std::string MakeProjectFileName(std::string_view path, char code);

// The name of a file that belongs to a program (its symbol file, code '3';
// its interface settings, code 'I'): MakeProjectFileName, but never the
// program's own path, which the conventions give back unchanged when the
// conforming names are off; then the program's name with the kind's
// extension (".SEQ", ".INI").
std::string CompanionFileName(std::string_view programPath, char code);

// The symbol file of an S5 program as the program looks for it: the name
// of the program's own rule (CS5Doc::MatchingSymbolFileName, NAMEST.S5D
// gives NAMEZ0.SEQ); when no file has that name but one has the name that
// was proposed for the program until now (CompanionFileName with code '3':
// DEMOST.S5D gave DEMOSTZ0.SEQ), that one, so that symbols kept under it
// stay readable.
std::string ProgramSymbolFile(std::string_view programPath);

// The caption form of a document path.
struct DocTitleRules
{
    bool s7Mode = false;
    bool l1BusAccess = false; // "L1-Bus-Zugriff"
    int32_t slaveNumber = 0; // "AG-Slave-Nummer"

    static DocTitleRules current();
};
std::string MakeDocTitle(std::string_view path, const DocTitleRules& rules);
std::string MakeDocTitle(std::string_view path);
// The name of the emulated PLC in the language shown, where a person reads
// its target "SIMUL"; the fallback without a language pack.
std::string EmulatedPlcName(std::string_view fallback);

// Test modes of CheckFileAccess.
namespace access_test {
inline constexpr int kExists = 0;
inline constexpr int kFile = 1;
inline constexpr int kWritableFile = 2;
inline constexpr int kMayWrite = 3; // a path that does not exist passes
inline constexpr int kWritableFileNoSystem = 4;
} // namespace access_test

// 1 when the test passes. Unless quiet, a read-only file (message 5569) and
// a folder (message 5568) are reported with the path through the central
// error display.
int CheckFileAccess(std::string_view path, int mode, bool quiet);

// The message of a failed load or save: the file error's cause (one of
// file_cause, or -1 when the failure was no file error) decides, else the
// default id (61697 load, 61698 save, or the program-file messages 0xF101
// and 0xF102). The message's "%1" is the path; a reason, when given, follows
// on lines of its own.
uint32_t SaveLoadErrorMessage(int cause, bool saving, uint32_t defaultId);
void ReportSaveLoadError(std::string_view path, int cause, bool saving, uint32_t defaultId,
    std::string_view reason = {});

// The path with its extension replaced (a missing leading dot is added).
void ReplaceExtension(std::string& path, std::string_view extension);

} // namespace tarlon::shell
