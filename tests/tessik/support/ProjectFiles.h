#pragma once

// Every file of a project folder with its bytes, to tell what a save wrote.

#include "support/TestEnvironment.h"

#include <filesystem>
#include <map>
#include <vector>

namespace tarlon::tessik {

using Files = std::map<std::filesystem::path, std::vector<uint8_t>>;

inline Files filesOf(const std::filesystem::path& folder)
{
    Files files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        if (e.is_regular_file())
            files[e.path()] = test::fileBytes(e.path());
    }
    return files;
}

} // namespace tarlon::tessik
