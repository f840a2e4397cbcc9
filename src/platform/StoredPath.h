#pragma once

// Paths as files and settings store them: Windows form with backslashes and
// perhaps a drive letter ("C:\S7PROJ\ANLAGE\ombstx\YDBs"). They are split and
// joined here only, and turned into a host path by resolving each component
// case-insensitively, because real project folders mix letter case.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon::platform {

// The components of a stored path, split at '\' and '/'; empty components
// are dropped, a drive ("C:") stays as the first component.
std::vector<std::string> splitStoredPath(std::string_view path);

// Components joined with backslashes.
std::string joinStoredPath(const std::vector<std::string>& parts);

// Drive, folder, base name and extension of a stored path, as the C
// runtime's path splitter gives them: the folder keeps its trailing
// separator, the extension its dot.
struct StoredPathParts
{
    std::string drive;
    std::string dir;
    std::string name;
    std::string ext;
};
StoredPathParts splitStoredPathParts(std::string_view path);
std::string makeStoredPath(const StoredPathParts& parts);

// The stored path with its extension replaced ("X.S5D", ".INI" -> "X.INI").
std::string replaceExtension(std::string_view path, std::string_view ext);

// A host path for a stored path: a relative path is taken below base; a
// drive letter is dropped (the host has one tree). Each component that
// exists under another letter case resolves to that entry; the first one
// that does not exist is kept as written, with all that follows.
std::filesystem::path resolveStoredPath(std::string_view path, const std::filesystem::path& base = {});

// One component looked up case-insensitively in a folder: the existing
// entry's path, or folder / name when nothing matches.
std::filesystem::path resolveComponent(const std::filesystem::path& folder, std::string_view name);

// Whether a file or folder of exactly this path exists.
bool entryExists(const std::filesystem::path& path);
// The same by the names a FolderNamesOnce in force has read; nothing
// without one.
std::optional<bool> knownEntry(const std::filesystem::path& path);

// While one lives (in its thread), every folder that resolveComponent and
// entryExists look into is read once, and later lookups in it take the
// names read then: finding the files of a project without regard to letter
// case lists each folder once per open, not again for every file. Only for
// work that creates, renames and removes nothing in the folders it looks
// into. An inner one keeps the names the outer one read.
class FolderNamesOnce
{
public:
    FolderNamesOnce();
    ~FolderNamesOnce();
    FolderNamesOnce(const FolderNamesOnce&) = delete;
    FolderNamesOnce& operator=(const FolderNamesOnce&) = delete;

private:
    bool m_outermost;
};

// A host path in the stored form (separators become backslashes).
std::string toStoredPath(const std::filesystem::path& path);

} // namespace tarlon::platform
