#pragma once

// The values of one field over the live records of a table.

#include "blocks/step7/ProjectTables.h"

#include <filesystem>
#include <string>
#include <vector>

namespace tarlon::test {

inline std::vector<std::string> column(const std::filesystem::path& table, const char* field)
{
    step7::CDBASEDatei t;
    std::vector<std::string> out;
    if (!t.DBASEOpen(table))
        return out;
    for (uint32_t r = 0; r < t.GetAnzDS(); ++r) {
        if (!t.isDeleted(r))
            out.push_back(t.fieldOf(r, step7::fieldNumber(t, field)));
    }
    return out;
}

} // namespace tarlon::test
