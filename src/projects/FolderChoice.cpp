/*
 * Strips the path picked in the folder browser and creates one folder directly below a parent,
 * giving nullopt for a refused name or a failed creation.
 */
#include "projects/FolderChoice.h"

#include <system_error>

namespace tarlon::projects {

std::string ChosenFolderPath(const std::string& path)
{
    std::string out = path;
    while (out.size() > 1 && out.back() == '/')
        out.pop_back();
    return out;
}

std::optional<std::filesystem::path> CreateSubfolder(const std::filesystem::path& parent, const std::string& name)
{
    if (name.empty() || name.size() > kMaxFolderName || name == "." || name == ".."
        || name.find('/') != std::string::npos || name.find('\\') != std::string::npos)
        return std::nullopt;
    const std::filesystem::path folder = parent / name;
    std::error_code error;
    std::filesystem::create_directory(folder, error);
    // Decides instead of create_directory's result, which is false for a folder that was there
    // already.
    if (!std::filesystem::is_directory(folder, error))
        return std::nullopt;
    return folder;
}

} // namespace tarlon::projects
