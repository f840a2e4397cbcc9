#pragma once

// Reading a STEP 7 project: which table generation it uses, which of its S7
// programs the user wants (with a display path of station, CPU, program and
// container for each), and the blocks of that program's offline container
// (from "SUBBLK.DBF", or from the STEP 7 V3 "BAUSTEIN.DBF") and the system
// data blocks of its ".PG" files. Nothing is written.

#include "blocks/step7/DBASEDatei.h"
#include "blocks/step7/ProjectModel.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tarlon::step7 {

// The display path of one S7 program and the "ID" text of its container.
struct ProgramChoice
{
    std::string path;
    std::string idText; // 11 characters as stored
};

// Every container of the project, in the order of the container table;
// none when that table cannot be opened.
std::vector<ProgramChoice> GetS7ProgramPaths(const std::filesystem::path& projectFile);
// The n-th container of the project (from 0); false when the container
// table cannot be opened or has no such record.
bool GetS7ProgramPath(const std::filesystem::path& projectFile, uint32_t n, ProgramChoice& out);
// The line of a program in the choice: its path, a tab and its container's
// id in parentheses, without the blanks the id is stored with.
std::string ProgramChoiceLine(const ProgramChoice& choice);
// The names of the station and the CPU module that hold a container, from
// the hardware tables of the project; false when the chain of tables breaks.
bool FindStationName(const std::filesystem::path& projectFolder, std::string_view containerIdText, std::string& out);
bool FindModuleName(const std::filesystem::path& projectFolder, std::string_view containerIdText, std::string& out);

// Imports the chosen program into `program`; 1 when a program was chosen and
// read, 0 when the choice was cancelled or the project has no S7 program.
int ImportS7Project(const std::filesystem::path& projectFile, ProjectProgram& program, ProjectObserver& observer);

void ImportS7Blocks(ProjectState& state, const std::filesystem::path& projectFolder, ProjectProgram& program,
    ProjectObserver& observer);
void ImportS7Sdbs(ProjectState& state, const std::filesystem::path& projectFolder, ProjectProgram& program,
    ProjectObserver& observer);

// The system-data container of a program: the one of "SDB\S0112001.DBF"
// whose link table names the program's block container (TOI).
struct SdbContainerSearch
{
    bool tableRead = false; // "S0112001.DBF" could be read
    std::string name; // 8 hexadecimal digits; empty when none is linked
    uint32_t highest = 0; // the highest container id of the table
};
SdbContainerSearch findSdbContainer(const std::filesystem::path& projectFolder, uint32_t containerId);

// The block of the current record of "SUBBLK.DBF" (format 3) or of the V3
// "BAUSTEIN.DBF" (format 2); nothing, with the message, when its lengths do
// not make an image or a memo cannot be read.
std::optional<ProjectBlock> ReadFromSubblk(CDBASEDatei& table, uint8_t format, StoreMessage& message);

// The table generation from the first four bytes of the project file.
uint8_t projectFormatOf(const std::filesystem::path& projectFile);

} // namespace tarlon::step7
