/*
 * Takes stored paths apart, puts them together and maps them to entries of the host file system
 * without regard to letter case. The splitting and joining functions work on text alone;
 * resolveStoredPath walks the components and asks resolveComponent for each name until one is
 * missing. The lookups share a per-thread cache of folder listings that exists only while a
 * FolderNamesOnce lives; without it, or for a folder that could not be listed, they go to the file
 * system.
 */
#include "platform/StoredPath.h"

#include "platform/Codepage.h"

#include <map>
#include <set>
#include <system_error>

namespace tarlon::platform {

namespace fs = std::filesystem;

static bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::vector<std::string> splitStoredPath(std::string_view path)
{
    std::vector<std::string> parts;
    std::string current;
    for (char c : path) {
        if (isSeparator(c)) {
            // Empty components vanish, so "\A\\B" gives "A" and "B". A leading separator leaves no
            // trace in the parts, which is why resolveStoredPath looks at the first character of
            // the path itself.
            if (!current.empty())
                parts.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    if (!current.empty())
        parts.push_back(current);
    return parts;
}

std::string joinStoredPath(const std::vector<std::string>& parts)
{
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out.push_back('\\');
        out += parts[i];
    }
    return out;
}

StoredPathParts splitStoredPathParts(std::string_view path)
{
    StoredPathParts p;
    std::string_view rest = path;
    if (rest.size() >= 2 && rest[1] == ':') {
        p.drive = std::string(rest.substr(0, 2));
        rest.remove_prefix(2);
    }
    size_t lastSep = std::string_view::npos;
    for (size_t i = 0; i < rest.size(); ++i) {
        if (isSeparator(rest[i]))
            lastSep = i;
    }
    std::string_view file = rest;
    if (lastSep != std::string_view::npos) {
        p.dir = std::string(rest.substr(0, lastSep + 1));
        file = rest.substr(lastSep + 1);
    }
    // Only the file part is searched, so a dot in a folder name starts no extension.
    // "C:\A.B\X.S5D" splits into "C:", "\A.B\", "X" and ".S5D".
    const size_t dot = file.rfind('.');
    if (dot == std::string_view::npos) {
        p.name = std::string(file);
    } else {
        p.name = std::string(file.substr(0, dot));
        p.ext = std::string(file.substr(dot));
    }
    return p;
}

std::string makeStoredPath(const StoredPathParts& parts)
{
    std::string out = parts.drive;
    out += parts.dir;
    if (!parts.dir.empty() && !isSeparator(parts.dir.back()))
        out.push_back('\\');
    out += parts.name;
    // A missing dot is supplied, so replaceExtension takes "INI" as well as ".INI"; an empty
    // extension adds no dot.
    if (!parts.ext.empty() && parts.ext.front() != '.')
        out.push_back('.');
    out += parts.ext;
    return out;
}

std::string replaceExtension(std::string_view path, std::string_view ext)
{
    StoredPathParts p = splitStoredPathParts(path);
    p.ext = std::string(ext);
    return makeStoredPath(p);
}

namespace {

// The names of one folder as read once: by their exact form and by their
// upper-case form (the first entry of a form in the listing).
struct FolderNames
{
    // The folder was listed or is not there; a folder that cannot be read
    // is looked into as without the names read once.
    bool known = false;
    std::set<std::string, std::less<>> exact;
    std::map<std::string, std::string, std::less<>> byUpper;
};

using FolderNamesCache = std::map<std::string, FolderNames, std::less<>>;
// Owned by the outermost FolderNamesOnce of this thread; null means that no names are kept.
thread_local FolderNamesCache* t_folderNames = nullptr;

const FolderNames& folderNames(FolderNamesCache& cache, const fs::path& folder)
{
    // The key is the folder as spelled. Map nodes stay in place when others are added, so the
    // returned reference holds until the cache is deleted.
    const auto [at, fresh] = cache.try_emplace(folder.string());
    if (fresh) {
        std::error_code ec;
        fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
        // A folder that is not there counts as known with no names, which answers later lookups
        // without the disk; another error leaves known false and sends the callers to the file
        // system.
        at->second.known = !ec || ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory;
        for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
            const std::string entry = it->path().filename().string();
            at->second.exact.insert(entry);
            at->second.byUpper.try_emplace(cp1252ToUpper(entry), entry);
        }
    }
    return at->second;
}

} // namespace

FolderNamesOnce::FolderNamesOnce()
    : m_outermost(t_folderNames == nullptr)
{
    // Only the outermost object creates and deletes the cache, so it must outlive the inner ones
    // and end in the thread it began in.
    if (m_outermost)
        t_folderNames = new FolderNamesCache;
}

FolderNamesOnce::~FolderNamesOnce()
{
    if (m_outermost) {
        delete t_folderNames;
        t_folderNames = nullptr;
    }
}

std::optional<bool> knownEntry(const fs::path& path)
{
    if (!t_folderNames)
        return std::nullopt;
    const FolderNames& names = folderNames(*t_folderNames, path.parent_path());
    if (!names.known)
        return std::nullopt;
    return names.exact.count(path.filename().string()) > 0;
}

bool entryExists(const fs::path& path)
{
    // The condition tests whether there is an answer, not the answer itself: a known false is
    // returned too.
    if (const std::optional<bool> known = knownEntry(path))
        return *known;
    std::error_code ec;
    return fs::exists(path, ec);
}

fs::path resolveComponent(const fs::path& folder, std::string_view name)
{
    if (const FolderNames* names = t_folderNames ? &folderNames(*t_folderNames, folder) : nullptr; names && names->known) {
        // The exact name goes first, so that with both "Data" and "DATA" in the folder each finds
        // itself.
        if (names->exact.count(name))
            return folder / std::string(name);
        const auto at = names->byUpper.find(cp1252ToUpper(name));
        return folder / (at != names->byUpper.end() ? at->second : std::string(name));
    }
    fs::path direct = folder / std::string(name);
    std::error_code ec;
    if (fs::exists(direct, ec))
        return direct;
    const fs::path dir = folder.empty() ? fs::path(".") : folder;
    // A listing that fails ends the loop, and the name is returned as written.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (equalsNoCase(entry, name))
            return folder / entry;
    }
    return direct;
}

fs::path resolveStoredPath(std::string_view path, const fs::path& base)
{
    std::vector<std::string> parts = splitStoredPath(path);
    const bool hasDrive = !parts.empty() && parts.front().size() == 2 && parts.front()[1] == ':';
    bool absolute = !path.empty() && isSeparator(path.front());
    if (hasDrive) {
        parts.erase(parts.begin());
        absolute = true;
    }
    fs::path current = absolute ? fs::path("/") : base;
    bool resolving = true;
    for (const std::string& part : parts) {
        if (part == ".")
            continue;
        if (part == "..") {
            // The step up is taken on the text of the path, without following links; at the root
            // it stays at the root.
            current = current.parent_path();
            continue;
        }
        if (resolving) {
            fs::path next = resolveComponent(current, part);
            std::error_code ec;
            // Below a missing component nothing can exist, so the rest is appended without
            // lookups.
            resolving = fs::exists(next, ec);
            current = next;
        } else {
            current /= part;
        }
    }
    return current;
}

std::string toStoredPath(const fs::path& path)
{
    std::string s = path.string();
    for (char& c : s) {
        if (c == '/')
            c = '\\';
    }
    return s;
}

} // namespace tarlon::platform
