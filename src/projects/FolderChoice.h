#pragma once

// The rules of the folder browser (222): the path a chosen folder yields
// and the creation of a new folder below it.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace tarlon::projects {

// A new folder's name takes at most 32 characters.
inline constexpr size_t kMaxFolderName = 32;

// The chosen path of a folder: without a trailing separator, except for
// the root itself.
std::string ChosenFolderPath(const std::string& path);

// Creates the folder name below parent; the new folder's path when it is
// there afterwards (made now or before). A name that is empty, too long,
// "." or "..", or holds a separator is refused.
std::optional<std::filesystem::path> CreateSubfolder(const std::filesystem::path& parent, const std::string& name);

} // namespace tarlon::projects
