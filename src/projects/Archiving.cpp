/*
 * Packs a program or its project with an outside packer and restores an archive with the unpacker
 * of the same entry. PackProject and UnpackProject run the steps in order: choose, check that the
 * programs exist, build a PackerCommand, run it through the host, report. A cancelled choice or
 * failed check ends them with false before anything is started. The position of an entry in the
 * packer list matters throughout, since the first entry gets another option order, working folder
 * and exit code handling than the others.
 */
#include "projects/Archiving.h"

#include "projects/PackerSettings.h"

#include "blocks/AppContext.h"
#include "document/CS5Doc.h"
#include "platform/Process.h"
#include "platform/StoredPath.h"
#include "services/ProjectPaths.h"

#include <algorithm>
#include <cerrno>
#include <fnmatch.h>
#include <system_error>

namespace tarlon::projects {

namespace fs = std::filesystem;

namespace {

// The texts of the exit codes and start errors, by code: the packs hold
// them under these ids.
struct CodeText
{
    int code;
    uint32_t id;
};

// These codes are errno values from a failed start, not exit codes of a packer, so they have a
// table of their own.
constexpr CodeText kStartErrors[] = {
    { ENOENT, 21310 },
    { E2BIG, 21311 },
    { ENOEXEC, 21312 },
    { ENOMEM, 21313 },
    { EINVAL, 21314 },
};

// Codes without an entry, such as 1 and 17, lead to the general message with the number.
constexpr CodeText kPackExits[] = {
    { 2, 21320 }, { 3, 21321 }, { 4, 21322 }, { 5, 21323 }, { 6, 21324 }, { 7, 21325 }, { 8, 21326 },
    { 9, 21327 }, { 10, 21328 }, { 11, 21329 }, { 12, 21330 }, { 13, 21331 }, { 14, 21332 }, { 15, 21333 },
    { 16, 21334 }, { 18, 21335 },
};

constexpr CodeText kRestoreExits[] = {
    { 1, 21340 }, { 2, 21341 }, { 3, 21342 }, { 4, 21343 }, { 5, 21344 }, { 6, 21345 }, { 7, 21346 },
    { 9, 21347 }, { 10, 21348 }, { 11, 21349 }, { 50, 21350 }, { 51, 21351 }, { 80, 21352 }, { 81, 21353 },
    { 82, 21354 },
};

// A restore with another entry than the first reports every failure as
// this code.
constexpr int kOtherUnpackerFailure = 65535;

// Taking the array by reference keeps its length, so one search serves all three tables. Code 12
// in kPackExits gives 21330; a code that is not listed gives 0, which callers read as "no text".
template <size_t N>
uint32_t textOf(const CodeText (&table)[N], int code)
{
    for (const CodeText& entry : table)
        if (entry.code == code)
            return entry.id;
    return 0;
}

bool containsNoCase(std::string_view text, std::string_view part)
{
    // Only the letters a to z are folded; all other characters, umlauts included, must match
    // exactly.
    auto upper = [](std::string_view s) {
        std::string out(s);
        for (char& c : out)
            if (c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
        return out;
    };
    return upper(text).find(upper(part)) != std::string::npos;
}

void appendParameter(std::string& parameters, const std::string& more)
{
    // An empty option adds no blank, and a blank left at the front by empty pack parameters is
    // dropped later by SplitParameters.
    if (more.empty())
        return;
    parameters += ' ';
    parameters += more;
}

// A name a packer takes as a file, never as an option.
std::string fileArgument(const fs::path& name)
{
    std::string text = name.string();
    // A file "-x.S5D" is passed as "./-x.S5D"; absolute paths start with a slash and stay
    // unchanged.
    if (!text.empty() && text.front() == '-')
        text = "./" + text;
    return text;
}

bool isArchive(const fs::path& file, const fs::path& archive)
{
    if (archive.empty())
        return false;
    std::error_code error;
    // This compares the files themselves, not the spelling of their paths, so the archive is
    // recognised through a link too. An archive that does not exist yet gives an error and thus
    // false.
    return fs::equivalent(file, archive, error);
}

// "%1" to "%9" of a pack text replaced by the arguments.
std::string fillPlaceholders(std::string_view text, const std::vector<std::string>& arguments)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // "%2" takes arguments[1], and a number beyond the list vanishes from the text. Only one
        // digit is read, so "%12" is "%1" followed by a 2. Inserted text is not searched for
        // placeholders again.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const size_t n = size_t(text[i + 1] - '1');
            if (n < arguments.size())
                out += arguments[n];
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

std::string quoted(const std::string& text)
{
    // An empty text stays empty instead of becoming a pair of quotes, as with the folder of a pack
    // command for any packer but the first.
    return text.empty() ? std::string() : "\"" + text + "\"";
}

void showFailureBox(int32_t box, const PackerCommand& command, bool withFiles)
{
    AppContext& app = appContext();
    const std::optional<std::string> format = app.LoadString(uint32_t(box));
    if (!format)
        return;
    // The order is fixed by the pack text: "%1" program, "%2" parameters, "%3" folder, "%4"
    // archive and, when packing, "%5" files.
    std::vector<std::string> parts = { command.program, command.parameters, quoted(command.folder),
        quoted(command.archive) };
    if (withFiles)
        parts.push_back(command.files);
    app.ShowMessageText(fillPlaceholders(*format, parts));
}

// The message of a failed start or exit code: its text, or the general
// message with the number.
void reportFailure(const PackerRun& run, int exitCode, uint32_t exitText, int32_t general)
{
    AppContext& app = appContext();
    // If the program never started there is no exit code, so both the number and the text come
    // from the start error and the passed exit text is ignored.
    const int number = run.started ? exitCode : run.error;
    const uint32_t id = run.started ? exitText : StartErrorTextId(run.error);
    const std::optional<std::string> text = id ? app.LoadString(id) : std::nullopt;
    if (text)
        app.ShowMessageText(*text);
    else
        app.ShowMessageIdNum(general, number);
}

// The question when no packer can do the job: on Yes the packer settings.
void offerPackerSettings(ArchiveHost& host)
{
    if (appContext().AskYesNoId(archive_msg::kPackerMissing) == 2)
        host.postFrameCommand(kPackerSettingsCommand);
}

bool packerReady(const PackerEntry& entry, bool packing, ArchiveHost& host)
{
    // Packing needs both programs of the entry. Restoring needs the unpacker, and the packer may
    // be left empty, but one that is named must exist.
    const bool ready = packing ? ProgramExists(entry.packer) && ProgramExists(entry.unpacker)
                               : (entry.packer.empty() || ProgramExists(entry.packer)) && ProgramExists(entry.unpacker);
    if (!ready)
        offerPackerSettings(host);
    return ready;
}

// The packer the user chooses for the job; -1 when there is none to offer
// (the question is asked) or none was chosen.
int choosePacker(const std::vector<PackerEntry>& packers, PackerMode mode, ArchiveHost& host)
{
    // An empty choice means that no entry fits this mode, so the settings are offered instead of
    // an empty list.
    if (PackerChoice(packers, mode).names.empty()) {
        offerPackerSettings(host);
        return -1;
    }
    const int chosen = host.choosePacker(packers, mode);
    // The result is an index into the full packer list, not into the offered names, and callers
    // pass it on to tell the first packer from the others.
    return chosen >= 0 && size_t(chosen) < packers.size() ? chosen : -1;
}

} // namespace

PackerRun ArchiveHost::run(const PackerCommand& command)
{
    // The call returns only after the program has ended. The error is set only when the start
    // failed, the exit code only when it succeeded.
    PackerRun result;
    const platform::SpawnResult started = platform::startProgram(command.program, command.arguments, command.workingFolder);
    if (!started.ok) {
        result.error = started.errorNumber;
        return result;
    }
    result.started = true;
    result.exitCode = platform::waitForProgram(started.pid);
    return result;
}

std::vector<std::string> SplitParameters(std::string_view parameters)
{
    std::vector<std::string> out;
    std::string current;
    for (char c : parameters) {
        // Runs of blanks and tabs count as one separator, so " -r  -9 " gives "-r" and "-9".
        // Quotes have no meaning here and stay part of the text.
        if (c == ' ' || c == '\t') {
            if (!current.empty())
                out.push_back(std::move(current));
            // After the move the string's content is unspecified, so it is cleared before the next
            // parameter is gathered.
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        out.push_back(std::move(current));
    return out;
}

std::string DefaultArchiveName(std::string_view programPath, std::string_view filter)
{
    const size_t star = filter.find('*');
    // The extension is what follows the star: program "/p/AB.S5D" with filter "*.zip" gives
    // "/p/AB.zip". A filter without a star is appended whole.
    const std::string_view extension = star == std::string_view::npos ? filter : filter.substr(star + 1);
    const fs::path path { std::string(programPath) };
    return (path.parent_path() / path.stem()).string() + std::string(extension);
}

std::string Step5ProjectPattern(std::string_view programPath)
{
    const std::string name = fs::path(std::string(programPath)).filename().string();
    // The pattern leaves exactly two characters free between the stem and the dot, and any
    // extension after it.
    return CS5Doc::OwnFilesStem(name) + "??.*";
}

fs::path Step5ProjectProgramFile(const fs::path& program)
{
    const std::string name = program.filename().string();
    // The length includes the extension: "AB.S5D" has six characters and stands for itself, while
    // longer names lead to the file ending in "ST.S5D".
    if (name.size() <= 6)
        return program;
    return program.parent_path() / (CS5Doc::OwnFilesStem(name) + "ST.S5D");
}

uint16_t PackTypeFor(const PackerEntry& entry, bool s7Path)
{
    return s7Path ? entry.s7PackType : entry.s5PackType;
}

std::string PackParameters(const PackerEntry& entry, size_t index, uint16_t packType)
{
    std::string parameters;
    if (packType == kFolderRecursive)
        parameters = index == 0 ? entry.recursiveParams + " " + entry.packParams
                                : entry.packParams + " " + entry.recursiveParams;
    else
        parameters = entry.packParams;
    appendParameter(parameters, entry.splitParams);
    appendParameter(parameters, entry.incrementalParams);
    appendParameter(parameters, entry.archiveBitParams);
    return parameters;
}

std::vector<fs::path> PackedFiles(const fs::path& program, uint16_t packType, const fs::path& archive)
{
    std::vector<fs::path> files;
    // A bare file name has an empty parent path, which cannot be iterated, so the current folder
    // is used.
    const fs::path folder = program.parent_path().empty() ? fs::path(".") : program.parent_path();
    std::error_code error;
    // The lambda has its own error code, so one unreadable entry is skipped without ending the
    // loops, which stop on the outer one. The archive is left out because it may lie in the folder
    // being packed and must not be packed into itself.
    auto take = [&](const fs::directory_entry& entry) {
        std::error_code e;
        if (entry.is_regular_file(e) && !isArchive(entry.path(), archive))
            files.push_back(entry.path());
    };
    switch (packType) {
    case kFolderRecursive:
        // The iterator is advanced with increment(error) because the plain ++ would throw on a
        // folder error.
        for (auto it = fs::recursive_directory_iterator(folder, fs::directory_options::skip_permission_denied, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error))
            take(*it);
        break;
    case kFolderFiles:
        for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
             it.increment(error))
            take(*it);
        break;
    case kStep5Project:
        // A program without ".S5D" in its name has no project files to gather and falls through to
        // being packed alone.
        if (containsNoCase(program.filename().string(), ".S5D")) {
            // The program's own files, and the program itself where its
            // name is too short to follow the rule (AB.S5D).
            const std::string pattern = Step5ProjectPattern(program.string());
            for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
                 it.increment(error))
                if (::fnmatch(pattern.c_str(), it->path().filename().c_str(), FNM_CASEFOLD) == 0
                    || it->path().filename() == program.filename())
                    take(*it);
            break;
        }
        [[fallthrough]];
    default:
        files.push_back(program);
        break;
    }
    // Directory order is unspecified; sorting makes the command the same for the same set of
    // files.
    std::sort(files.begin(), files.end());
    return files;
}

PackerCommand BuildPackCommand(
    const PackerEntry& entry, size_t index, const fs::path& program, const fs::path& archive, bool s7Path)
{
    const uint16_t packType = PackTypeFor(entry, s7Path);
    PackerCommand command;
    command.program = entry.packer;
    command.parameters = PackParameters(entry, index, packType);
    // The parameters are kept twice: as one text for the failure box and split up for the start.
    // The arguments must follow the order options, archive, files.
    command.arguments = SplitParameters(command.parameters);
    command.archive = archive.string();
    command.arguments.push_back(command.archive);
    const fs::path folder = program.parent_path();
    // The first packer stores the names relative to the program's folder,
    // so it runs there; the others get whole paths.
    if (index == 0) {
        command.folder = folder.string();
        command.workingFolder = folder;
    }
    const std::vector<fs::path> files = PackedFiles(program, packType, archive);
    for (const fs::path& file : files) {
        // For program "/p/AB.S5D" the file "/p/sub/X.S5D" is passed as "sub/X.S5D" to the first
        // packer and with its whole path to the others.
        const fs::path name = index == 0 ? file.lexically_relative(folder) : file;
        command.arguments.push_back(fileArgument(name));
    }
    // This text is only for the failure box; the files really packed are already in the arguments.
    // Its cases must match those of PackedFiles, or the box would name other files than were
    // passed.
    switch (packType) {
    case kFolderRecursive:
    case kFolderFiles:
        command.files = (folder / "*.*").string();
        break;
    case kStep5Project:
        if (containsNoCase(program.filename().string(), ".S5D")) {
            command.files = (folder / Step5ProjectPattern(program.string())).string();
            break;
        }
        [[fallthrough]];
    default:
        command.files = program.string();
        break;
    }
    return command;
}

PackerCommand BuildUnpackCommand(const PackerEntry& entry, size_t index, const std::string& archive, const std::string& folder)
{
    PackerCommand command;
    command.program = entry.unpacker;
    command.parameters = entry.unpackParams;
    command.arguments = SplitParameters(entry.unpackParams);
    command.archive = archive;
    command.arguments.push_back(fileArgument(archive));
    command.folder = folder;
    // Only the first entry's unpacker gets "-d" before the target folder; the others take the
    // folder as the plain last argument.
    if (index == 0)
        command.arguments.push_back("-d");
    command.arguments.push_back(fileArgument(folder));
    return command;
}

uint32_t PackExitTextId(int code)
{
    return textOf(kPackExits, code);
}

uint32_t RestoreExitTextId(int code)
{
    return textOf(kRestoreExits, code);
}

uint32_t StartErrorTextId(int error)
{
    return textOf(kStartErrors, error);
}

bool ProgramExists(const std::string& program)
{
    // An entry with no program set counts as missing and is not resolved as a path.
    if (program.empty())
        return false;
    std::error_code error;
    return fs::is_regular_file(platform::resolveStoredPath(program), error);
}

bool PackProject(std::vector<PackerEntry>& packers, ArchiveHost& host, const std::optional<std::string>& given)
{
    AppContext& app = appContext();
    std::optional<std::string> path = given;
    // A given path skips the program choice but goes through all the checks that follow.
    if (!path)
        path = host.chooseProgram(host.s7Mode());
    if (!path)
        return false;
    if (IsOnlinePath(*path)) {
        app.ShowMessageId(archive_msg::kOnlinePath);
        return false;
    }
    const int chosen = choosePacker(packers, PackerMode::Pack, host);
    if (chosen < 0)
        return false;
    const size_t index = size_t(chosen);
    // The entry is copied, so it stays as chosen even if the list changes during the later calls
    // to the host.
    const PackerEntry entry = packers[index];
    if (!packerReady(entry, true, host))
        return false;

    const fs::path program = platform::resolveStoredPath(*path);
    // The kind is judged from the path as given, not the resolved one, and decides which of the
    // entry's two pack types applies.
    const bool s7Path = IsS7Path(*path, host.s7Mode());
    if (PackTypeFor(entry, s7Path) == kStep5Project && containsNoCase(program.filename().string(), ".S5D")) {
        std::error_code error;
        // The check comes before the archive is asked for, so the user does not choose a name in
        // vain when the project's program file is missing.
        if (!fs::exists(Step5ProjectProgramFile(program), error)) {
            app.ShowMessageIdStr(archive_msg::kNoProjectFile, *path);
            return false;
        }
    }
    const std::optional<std::string> archive
        = host.chooseArchive(entry, DefaultArchiveName(program.string(), entry.filter), true);
    if (!archive)
        return false;

    // The archive path is made absolute because the first packer runs in the program's folder and
    // would look for a relative path there.
    const PackerCommand command = BuildPackCommand(entry, index, program, fs::absolute(*archive), s7Path);
    const PackerRun run = host.run(command);
    if (run.started && run.exitCode == 0) {
        app.ShowMessageId(archive_msg::kPacked);
        return true;
    }
    // Two messages follow a failure: first the reason, then the command with its parameters,
    // folder, archive and files.
    reportFailure(run, run.exitCode, PackExitTextId(run.exitCode), archive_msg::kPackFailed);
    showFailureBox(archive_msg::kFailureBox, command, true);
    return false;
}

bool UnpackProject(std::vector<PackerEntry>& packers, ArchiveHost& host)
{
    AppContext& app = appContext();
    const int chosen = choosePacker(packers, PackerMode::Restore, host);
    if (chosen < 0)
        return false;
    const size_t index = size_t(chosen);
    const PackerEntry entry = packers[index];
    if (!packerReady(entry, false, host))
        return false;
    const std::optional<std::string> archive = host.chooseArchive(entry, entry.filter, false);
    if (!archive)
        return false;
    if (IsOnlinePath(*archive)) {
        app.ShowMessageId(archive_msg::kOnlinePath);
        return false;
    }
    const std::optional<std::string> folder = host.chooseFolder();
    if (!folder)
        return false;

    // Both paths are made absolute before they go to the unpacker, so they do not depend on the
    // folder it runs in.
    const PackerCommand command
        = BuildUnpackCommand(entry, index, fs::absolute(*archive).string(), fs::absolute(*folder).string());
    const PackerRun run = host.run(command);
    if (run.started && run.exitCode == 0) {
        app.ShowMessageId(archive_msg::kRestored);
        // The host gets the folder as the user chose it, and only after exit code 0.
        host.openRestoredProgram(*folder);
        return true;
    }
    // The texts in kRestoreExits are used only for the first entry. For the others 65535 has no
    // text there, so the general message appears with that number. After a failed start the code
    // is not used at all.
    const int code = run.started && index != 0 ? kOtherUnpackerFailure : run.exitCode;
    reportFailure(run, code, RestoreExitTextId(code), archive_msg::kRestoreFailed);
    showFailureBox(archive_msg::kRestoreFailureBox, command, false);
    return false;
}

} // namespace tarlon::projects
