#pragma once

// Paths as files and settings store them: Windows form with backslashes and
// perhaps a drive letter ("C:\S7PROJ\ANLAGE\ombstx\YDBs"). They are split and
// joined here only, and turned into a host path by resolving each component
// case-insensitively, because real project folders mix letter case.

#include <filesystem>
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

// A host path in the stored form (separators become backslashes).
std::string toStoredPath(const std::filesystem::path& path);

} // namespace tarlon::platform
