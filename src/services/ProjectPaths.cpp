/*
 * Derives file names, captions, access results and error messages from stored paths. A name is
 * split into drive, folder, name and extension, changed by the rules for its file kind and the
 * current mode, then joined again; the overloads without rules read them from the settings host
 * and theSettings on each call. Companion names build on the same conversion but are kept
 * different from the program's own path. The file system is asked through resolveStoredPath, while
 * the returned names stay in stored form. In S7 mode, building a project name may also create its
 * folder.
 */
#include "services/ProjectPaths.h"

#include "document/CS5Doc.h"
#include "platform/Codepage.h"
#include "platform/ResourceStrings.h"
#include "platform/StoredPath.h"
#include "services/AppCore.h"
#include "services/ErrorDisplay.h"
#include "settings/ProfileSettings.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

namespace tarlon::shell {

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxPath = 259;

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Expects the extension in upper case and with its dot.
bool isProgramExtension(std::string_view upperExt)
{
    return upperExt == ".S5D" || upperExt == ".S7D" || upperExt == ".S7P" || upperExt == ".S7L";
}

// The extension a kind sets while "konforme Dateinamen" is on; empty: the
// extension stays.
std::string_view extensionOf(char code)
{
    // The S7 project kind falls to the default, because MakeProjectFileName settles its extension
    // by mode.
    switch (code) {
    case file_kind::kStatusTable:
        return ".BLT";
    case file_kind::kFooterFirst:
    case file_kind::kFooterSecond:
    case file_kind::kStep5ProjectSettings:
    case file_kind::kStep5Project:
    case file_kind::kInterface:
        return ".INI";
    case file_kind::kSymbolFile:
        return ".SEQ";
    case file_kind::kLoggerOutput:
        return ".LOG";
    case file_kind::kS5Program:
        return ".S5D";
    case file_kind::kLoggerSettings:
        return ".DLG";
    case file_kind::kS7Library:
        return ".S7L";
    default:
        return {};
    }
}

// The two-letter kind suffix of a STEP 5 name; empty: none.
std::string_view suffixOf(std::string_view upperExt, char code)
{
    // The extension decides first, and the code only tells the ".INI" kinds apart. An interface
    // file gets no suffix, so it keeps the full program name.
    if (upperExt == ".S5D")
        return "ST";
    if (upperExt == ".SEQ")
        return "Z0";
    if (upperExt != ".INI")
        return {};
    switch (code) {
    case file_kind::kStep5Project:
        return "AP";
    case file_kind::kStep5ProjectSettings:
        return "PJ";
    case file_kind::kFooterFirst:
        return "F1";
    case file_kind::kFooterSecond:
        return "F2";
    default:
        return {};
    }
}

// A companion file derived from a program's path must never name the
// program itself: the interface file always gets ".INI", a symbol file
// derived from a program file ".SEQ".
void applyCompanionExtension(platform::StoredPathParts& parts, char code)
{
    // Compared in upper case, so an extension typed as ".ini" or ".seq" keeps its spelling.
    const std::string ext = platform::cp1252ToUpper(parts.ext);
    if (code == file_kind::kInterface && ext != ".INI")
        parts.ext = ".INI";
    else if (code == file_kind::kSymbolFile && isProgramExtension(ext))
        parts.ext = ".SEQ";
}

// True when the last folder of dir is name, spelled in the same letter case. For "\X\DEMO\" and
// "DEMO" the four characters from position 3 are compared, leaving out the closing separator.
bool endsWithFolder(std::string_view dir, std::string_view name)
{
    if (dir.size() < name.size() + 1 || !isSeparator(dir.back()))
        return false;
    return dir.substr(dir.size() - 1 - name.size(), name.size()) == name;
}

// An added folder follows the separator style of the path: the one that ends its folder part, else
// a backslash when there is a drive or a backslash anywhere, else a slash.
char separatorFor(const platform::StoredPathParts& parts, std::string_view path)
{
    if (!parts.dir.empty())
        return parts.dir.back();
    if (!parts.drive.empty() || path.find('\\') != std::string_view::npos)
        return '\\';
    return '/';
}

bool exists(std::string_view storedPath)
{
    std::error_code ec;
    return fs::exists(platform::resolveStoredPath(storedPath), ec);
}

// The STEP 7 rule: a project or library lives in a folder named after it,
// with the subfolder "HRS".
void applyProjectFolder(platform::StoredPathParts& parts, std::string_view path, bool create)
{
    // A folder part shorter than the name cannot end with it, so the length test settles that case
    // first. "/prog/demo.s7p", when no such file exists, becomes "/prog/demo/demo.s7p"; an
    // existing file in "/prog/" keeps its place.
    const bool applies
        = parts.dir.size() < parts.name.size() || (!endsWithFolder(parts.dir, parts.name) && !exists(path));
    if (!applies)
        return;
    const char sep = separatorFor(parts, path);
    parts.dir += parts.name;
    parts.dir.push_back(sep);
    if (!create)
        return;
    // The path is already changed at this point; createFolders decides only whether the disk is
    // touched.
    const std::string folder = parts.drive + parts.dir;
    if (exists(folder))
        return;
    // A failure shows later, when the caller opens or writes the project.
    std::error_code ec;
    const fs::path host = platform::resolveStoredPath(folder);
    // Creates a single level, so the parent folder must exist.
    fs::create_directory(host, ec);
    fs::create_directory(host / "HRS", ec);
}

// Cuts or fills the name to six characters before the suffix: "DEMO" with "ST" gives "DEMO@@ST",
// "MACHINE1" gives "MACHINST". A name that already has the form comes out unchanged, so the
// conversion can be repeated.
void applySuffix(std::string& name, std::string_view suffix)
{
    if (name.size() < 6)
        name.append(6 - name.size(), '@');
    name.resize(6);
    name += suffix;
}

// The cut falls on the end of the path, so an overlong one loses its extension first.
std::string joined(const platform::StoredPathParts& parts)
{
    std::string out = platform::makeStoredPath(parts);
    if (out.size() > kMaxPath)
        out.resize(kMaxPath);
    return out;
}

} // namespace

// Without a settings host the S5 rules apply. createFolders keeps its default of true, so a caller
// that only compares paths has to pass its own rules.
FileNameRules FileNameRules::current()
{
    FileNameRules rules;
    rules.s7Mode = settingsHost() && settingsHost()->isS7Mode();
    rules.conforming = theSettings.conformingFileNames != 0;
    return rules;
}

// With S5 mode and conforming names off, the path comes back as typed except for the two companion
// kinds. Otherwise the name and extension are put in upper case, the S7 folder rule is applied,
// the kind sets the extension, and last the STEP 5 suffix is added.
std::string MakeProjectFileName(std::string_view path, char code, const FileNameRules& rules)
{
    if (!rules.s7Mode && !rules.conforming) {
        if (code != file_kind::kInterface && code != file_kind::kSymbolFile)
            return std::string(path);
        platform::StoredPathParts parts = platform::splitStoredPathParts(path);
        applyCompanionExtension(parts, code);
        return joined(parts);
    }

    platform::StoredPathParts parts = platform::splitStoredPathParts(path);
    parts.name = platform::cp1252ToUpper(parts.name);
    parts.ext = platform::cp1252ToUpper(parts.ext);

    if (rules.s7Mode && (parts.ext == ".S7P" || parts.ext == ".S7L")) {
        // Split afresh to get back the typed letter case, since the folder and the file in it must
        // be spelled alike and applyProjectFolder compares them exactly.
        parts = platform::splitStoredPathParts(path);
        applyProjectFolder(parts, path, rules.createFolders);
    }

    if (rules.conforming) {
        if (code == file_kind::kS7Project) {
            // The extension may be in typed case again after the fresh split. In S7 mode a library
            // keeps ".S7L", and any other foreign extension stays as it is.
            const std::string ext = platform::cp1252ToUpper(parts.ext);
            if (!rules.s7Mode)
                parts.ext = ".S7P";
            else if (ext == ".S7P" || ext == ".S7L")
                parts.ext = ext;
        } else if (const std::string_view ext = extensionOf(code); !ext.empty()) {
            parts.ext = std::string(ext);
        }
    } else {
        applyCompanionExtension(parts, code);
    }

    if (!rules.s7Mode && rules.conforming) {
        // Must follow the extension step, because the suffix is picked by the new extension:
        // "DEMO.S5D" as a symbol file is first given ".SEQ", then becomes "DEMO@@Z0.SEQ".
        const std::string_view suffix = suffixOf(parts.ext, code);
        if (!suffix.empty())
            applySuffix(parts.name, suffix);
    }
    return joined(parts);
}

std::string MakeProjectFileName(std::string_view path, char code)
{
    return MakeProjectFileName(path, code, FileNameRules::current());
}

DocTitleRules DocTitleRules::current()
{
    DocTitleRules rules;
    rules.s7Mode = settingsHost() && settingsHost()->isS7Mode();
    rules.l1BusAccess = theSettings.l1BusAccess != 0;
    rules.slaveNumber = theSettings.slaveNumber;
    return rules;
}

// An online path shows its name, with the station number in brackets for L1 bus access or S7 mode,
// such as "AG[3]". Other paths are shortened in the middle once they have four separators.
std::string MakeDocTitle(std::string_view path, const DocTitleRules& rules)
{
    if (IsOnlinePath(path)) {
        const platform::StoredPathParts parts = platform::splitStoredPathParts(path);
        std::string title = IsSimulatorPath(path) ? EmulatedPlcName(parts.name + parts.ext) : parts.name + parts.ext;
        if (rules.l1BusAccess || rules.s7Mode)
            title += "[" + std::to_string(rules.slaveNumber) + "]";
        return title;
    }
    std::vector<size_t> separators;
    for (size_t i = 0; i < path.size(); ++i) {
        if (isSeparator(path[i]))
            separators.push_back(i);
    }
    std::string title;
    if (separators.size() < 4) {
        title = std::string(path);
    } else {
        // Keeps the start up to the second separator and the end from the last but one:
        // "C:\A\B\C\D.S5D" becomes "C:\A\...\C\D.S5D".
        title = std::string(path.substr(0, separators[1] + 1));
        title += "...";
        title += path.substr(separators[separators.size() - 2]);
    }
    // The path as it is written: on a file system where letter case
    // matters, the upper-cased path named no file.
    return title;
}

std::string EmulatedPlcName(std::string_view fallback)
{
    static constexpr uint32_t kEmulatedPlcName = 21410;
    const std::string name = platform::LoadResString(kEmulatedPlcName);
    return name.empty() ? std::string(fallback) : name;
}

std::string MakeDocTitle(std::string_view path)
{
    return MakeDocTitle(path, DocTitleRules::current());
}

int CheckFileAccess(std::string_view path, int mode, bool quiet)
{
    struct stat st {};
    const fs::path host = platform::resolveStoredPath(path);
    // An empty path counts as absent without asking the file system.
    const bool present = !path.empty() && ::stat(host.c_str(), &st) == 0;
    const bool folder = present && S_ISDIR(st.st_mode);
    // A file counts as read-only when its owner may not write it.
    const bool readOnly = present && (st.st_mode & S_IWUSR) == 0;
    // The messages do not depend on the mode: even a plain test for existence reports a read-only
    // file or a folder unless quiet is set, and a read-only folder gives both.
    if (!quiet) {
        TarlonAppCore* app = tarlonApp();
        if (app && readOnly)
            app->ReportError(5569, ReportArg::forText(std::string(path)));
        if (app && folder)
            app->ReportError(5568, ReportArg::forText(std::string(path)));
    }
    switch (mode) {
    case access_test::kExists:
        return present ? 1 : 0;
    case access_test::kFile:
        return present && !folder ? 1 : 0;
    case access_test::kWritableFile:
    case access_test::kWritableFileNoSystem:
        // The host has no system files.
        return present && !readOnly && !folder ? 1 : 0;
    case access_test::kMayWrite:
        // An absent path is neither read-only nor a folder, so it passes; whether its folder can
        // be written to is not tested.
        return !readOnly && !folder ? 1 : 0;
    default:
        return 1;
    }
}

// Only the generic group and a denied access differ between saving and loading; a missing file, a
// bad path and a full disk have one message for both.
uint32_t SaveLoadErrorMessage(int cause, bool saving, uint32_t defaultId)
{
    switch (cause) {
    case file_cause::kGeneric:
    case file_cause::kTooManyOpenFiles:
    case file_cause::kInvalidFile:
    case file_cause::kDirectoryFull:
    case file_cause::kBadSeek:
    case file_cause::kHardIo:
        return saving ? 61734 : 61733;
    case file_cause::kFileNotFound:
    case file_cause::kBadPath:
        return 61729;
    case file_cause::kAccessDenied:
        return saving ? 61732 : 61731;
    case file_cause::kDiskFull:
        return 61730;
    default:
        return defaultId;
    }
}

void ReportSaveLoadError(std::string_view path, int cause, bool saving, uint32_t defaultId, std::string_view reason)
{
    TarlonAppCore* app = tarlonApp();
    if (!app)
        return;
    std::string text = platform::FormatString1(platform::LoadResString(SaveLoadErrorMessage(cause, saving, defaultId)), path);
    // Added after the path was filled in, so a "%1" inside the reason stays as it is.
    if (!reason.empty()) {
        text += "\n\n";
        text += reason;
    }
    app->ShowBox({ BoxRequest::Kind::ShowMessageText, 0, std::move(text), 0, 0 });
}

void ReplaceExtension(std::string& path, std::string_view extension)
{
    path = platform::replaceExtension(path, extension);
}

std::string CompanionFileName(std::string_view programPath, char code)
{
    std::string name = MakeProjectFileName(programPath, code);
    // Letter case is ignored because stored paths are resolved without regard to it, so two
    // spellings could name the same file.
    if (!platform::equalsNoCase(name, programPath))
        return name;
    name = std::string(programPath);
    ReplaceExtension(name, code == file_kind::kInterface ? "INI" : "SEQ");
    // Reached when the program already has the companion's extension: "demo.seq" turns into
    // "demo.SEQ", still the same file, and so ends as "demo.SEQ.SEQ".
    if (platform::equalsNoCase(name, programPath))
        name += code == file_kind::kInterface ? ".INI" : ".SEQ";
    return name;
}

std::string ProgramSymbolFile(std::string_view programPath)
{
    const std::string name = CS5Doc::MatchingSymbolFileName(std::string(programPath));
    std::error_code error;
    // When neither file exists the name by the program's own rule is returned, so the result need
    // not exist.
    if (fs::exists(platform::resolveStoredPath(name), error))
        return name;
    const std::string earlier = CompanionFileName(programPath, file_kind::kSymbolFile);
    return fs::is_regular_file(platform::resolveStoredPath(earlier), error) ? earlier : name;
}

} // namespace tarlon::shell
