#pragma once

// The main program's command line, taken argument by argument: the known
// switches are taken out, and what is left is the path of a document to
// open. A path may hold blanks and even a switch's letters; a switch never
// becomes part of a path.
//
//   -WAIT              the second single-instance test is skipped
//   -TESSIK path       a project handed back by the hardware configuration
//   -DATALOG file      the data logger opens with that status table file
//   -DIAGNOSE, -PRJEDIT, -NOGFXCHECK, -NOPARAM, -NOS7CALL   options
//
// A switch's value is the next argument, or the rest of the same argument
// after one separator ("-TESSIK:C:\P\X.S7P"); surrounding blanks and double
// quotes are removed.
//
// The programs this one starts at exit (itself after a language change,
// Tessik, the EPROM programmer Galdric) get their arguments the same way,
// as separate arguments and never through a shell.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarlon::shell {

struct CommandLine
{
    bool wait = false;
    bool tessik = false;
    std::string tessikPath;
    bool dataLog = false;
    std::string dataLogFile;
    bool diagnose = false;
    bool projectEdit = false;
    bool noGfxCheck = false;
    bool noParam = false;
    bool noS7Call = false;
    // The document to open: the arguments that are no switch, joined by
    // blanks; empty when there are none.
    std::string documentPath;
    // Any argument at all was given.
    bool any = false;
};

// args: the arguments after the program's name.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// Restart kinds requested by commands that end the program.
namespace restart_kind {
inline constexpr int kSelf = 1;
inline constexpr int kTessik = 2;
inline constexpr int kGaldric = 3;
} // namespace restart_kind

struct RestartCommand
{
    std::string program;
    std::vector<std::string> arguments; // without the program itself
    bool maximized = false;
};

// The hardware configuration program: "Tessik-Pfad" when it names a file
// (a bare name is looked for in the program folder), else "tessik" in the
// program folder when it is there; empty when there is none.
std::string FindHardwareConfiguration(const std::string& configured, const std::filesystem::path& programFolder);

// The program and arguments a restart of that kind starts; nothing for
// another kind or a missing program path. selfProgram: this program's own
// executable.
std::optional<RestartCommand> MakeRestartCommand(int kind, const std::string& argument,
    const std::string& selfProgram, const std::string& tessikPath, const std::string& galdricPath);

} // namespace tarlon::shell
