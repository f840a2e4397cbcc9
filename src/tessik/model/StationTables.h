#pragma once

// What the project writer and the station readers share: where a stored
// path of a project lies, a number field's value, the container of a
// program's system data and its images.

#include "blocks/step7/ProjectTables.h"
#include "platform/StoredPath.h"
#include "tessik/model/StationProject.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon::step7 {
class CDBASEDatei;
}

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

// A text field's text: without the blanks and zero bytes that fill it.
inline std::string_view fieldText(std::string_view field)
{
    const size_t end = field.find_last_not_of(std::string_view(" \0", 2));
    return end == std::string_view::npos ? std::string_view() : field.substr(0, end + 1);
}

// The designations and comments of the station's modules into the records
// of their objects in the hardware tables, where they changed and fit the
// fields (a comment only where its object has a comment record); a module
// whose slot now holds another does not count.
void WriteModuleTexts(const std::filesystem::path& folder, const CToolBoxReadAndSave& records);

// The records of the modules the station no longer holds (RemovedModules)
// marked deleted in the hardware tables, the sub-modules of their slots
// with them: the object's record, the attribute, memo and relation records
// of its folder that are its own (field 0 names it) and the relations of
// other objects to it; nothing else of the tables changes.
void RemoveModuleRecords(const std::filesystem::path& folder, const CToolBoxReadAndSave& records);

// A container's id as its folder and tables are named ("0000000A").
std::string hex8(uint32_t id);

// The system-data container linked to the S7 program: the first that
// "SDB\S0112001.DBF" lists whose link table names the program (field 5,
// "TOI"); its id, none when no container is linked to it. A table that is
// there and cannot be read is told.
std::optional<uint32_t> linkedSdbContainer(const std::filesystem::path& folder, uint32_t program,
    std::vector<StationProblem>& problems);

// Whether a record of a container's list (field 2 "NUMBER", 3 "TYPE", 6
// "ATTRIBUTE") stands for a stored image: attribute 1, 2 or 3, or attribute
// 0 with the type equal to the number.
bool isImageEntry(const step7::CDBASEDatei& list, uint32_t record);

} // namespace tarlon::tessik::project
