/*
 * Sorts an argument list into switches and a document path, finds the hardware configuration
 * program on disk, and builds the program and arguments of a restart. ParseCommandLine tests an
 * argument against the switches in turn and gathers what matches none, so a path may be spread
 * over several arguments with switches between them. MakeRestartCommand uses the same "-WAIT"
 * constant that ParseCommandLine looks for, so a restarted instance recognizes what this one
 * passed on. Nothing is kept between calls.
 */
#include "services/CommandLine.h"

#include "platform/Codepage.h"

#include <string_view>

namespace tarlon::shell {

namespace {

const char* const kWait = "-WAIT";
const char* const kTessik = "-TESSIK";
const char* const kDataLog = "-DATALOG";
const char* const kDiagnose = "-DIAGNOSE";
const char* const kProjectEdit = "-PRJEDIT";
const char* const kNoGfxCheck = "-NOGFXCHECK";
const char* const kNoParam = "-NOPARAM";
const char* const kNoS7Call = "-NOS7CALL";
const char* const kMorvik = "-MORVIK";

// Blanks, then double quotes, skipped at the start; the text ends at the
// next double quote.
std::string unquoted(std::string_view text)
{
    size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos)
        return {};
    text.remove_prefix(start);
    start = text.find_first_not_of('"');
    if (start == std::string_view::npos)
        return {};
    text.remove_prefix(start);
    // Without a closing quote find gives npos, and substr then takes the whole remainder.
    const size_t end = text.find('"');
    std::string out(text.substr(0, end));
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

bool isSwitch(std::string_view arg, const char* name)
{
    return platform::equalsNoCase(arg, name);
}

// A switch that takes a value: the argument itself, or the switch followed
// by one separator and the value.
bool takeValueSwitch(const std::vector<std::string>& args, size_t& i, const char* name, std::string& value)
{
    const std::string& arg = args[i];
    const size_t n = std::string_view(name).size();
    if (isSwitch(arg, name)) {
        // Advancing i, which is the caller's loop index, keeps the value from being parsed again
        // as an argument of its own. As the last argument the switch still counts, and value stays
        // as it was.
        if (i + 1 < args.size())
            value = unquoted(args[++i]);
        return true;
    }
    // At least one character must follow the separator, and whichever character stands at index n
    // is taken as the separator. For "-TESSIK:C:\P\X.S7P" n is 7 and the value starts at index 8;
    // a bare "-TESSIK:" has 8 characters, fails the test and ends up among the path parts.
    if (arg.size() > n + 1 && platform::equalsNoCase(std::string_view(arg).substr(0, n), name)) {
        value = unquoted(std::string_view(arg).substr(n + 1));
        return true;
    }
    return false;
}

} // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args)
{
    CommandLine line;
    line.any = !args.empty();
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (isSwitch(arg, kWait)) {
            line.wait = true;
        } else if (takeValueSwitch(args, i, kTessik, line.tessikPath)) {
            line.tessik = true;
        } else if (takeValueSwitch(args, i, kDataLog, line.dataLogFile)) {
            line.dataLog = true;
        } else if (isSwitch(arg, kDiagnose)) {
            line.diagnose = true;
        } else if (isSwitch(arg, kProjectEdit)) {
            line.projectEdit = true;
        } else if (isSwitch(arg, kNoGfxCheck)) {
            line.noGfxCheck = true;
        } else if (isSwitch(arg, kNoParam)) {
            line.noParam = true;
        } else if (isSwitch(arg, kNoS7Call)) {
            line.noS7Call = true;
        } else {
            rest.push_back(arg);
        }
    }
    // Joined first and unquoted afterwards, so a quote may open in one argument and close in a
    // later one.
    std::string path;
    for (const std::string& part : rest) {
        if (!path.empty())
            path += ' ';
        path += part;
    }
    line.documentPath = unquoted(path);
    return line;
}

std::string FindHardwareConfiguration(const std::string& configured, const std::filesystem::path& programFolder)
{
    namespace fs = std::filesystem;
    // The overload with an error code makes a failed file query count as "no file" instead of
    // throwing.
    std::error_code error;
    const auto isFile = [&error](const fs::path& path) { return fs::is_regular_file(path, error); };
    if (!configured.empty()) {
        const fs::path path(configured);
        if (isFile(path) && path.has_parent_path())
            return configured;
        // A bare name is accepted from the program folder only, even if the current directory
        // holds such a file.
        if (!path.has_parent_path() && isFile(programFolder / path))
            return (programFolder / path).string();
    }
    const fs::path own = programFolder / "tessik";
    return isFile(own) ? own.string() : std::string();
}

std::optional<RestartCommand> MakeRestartCommand(int kind, const std::string& argument,
    const std::string& selfProgram, const std::string& tessikPath, const std::string& galdricPath)
{
    RestartCommand command;
    switch (kind) {
    case restart_kind::kSelf:
        command.program = selfProgram;
        command.arguments.push_back(kWait);
        command.maximized = true;
        break;
    case restart_kind::kTessik:
        command.program = tessikPath;
        command.arguments.push_back(kMorvik);
        break;
    case restart_kind::kGaldric:
        command.program = galdricPath;
        command.arguments.push_back(kMorvik);
        break;
    default:
        return std::nullopt;
    }
    // An empty path, such as FindHardwareConfiguration returns when it finds nothing, gives no
    // command.
    if (command.program.empty())
        return std::nullopt;
    if (!argument.empty())
        command.arguments.push_back(argument);
    return command;
}

} // namespace tarlon::shell
