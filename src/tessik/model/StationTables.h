#pragma once

// What the project writer and the station readers share: where a stored
// path of a project lies, and a number field's value.

#include "blocks/step7/ProjectTables.h"
#include "platform/StoredPath.h"

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace tarlon::tessik::project {

// A path as a project stores it ("SDB\00000001\00000001.PG"), under the
// project folder, each component found without regard to letter case.
inline std::filesystem::path under(const std::filesystem::path& folder, std::string_view stored)
{
    return platform::resolveStoredPath(stored, folder);
}

inline uint32_t valueOf(std::string_view text)
{
    return uint32_t(step7::AtoL(text));
}

} // namespace tarlon::tessik::project
