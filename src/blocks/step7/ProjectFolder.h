#pragma once

// The STEP 7 project folder: its tree of folders, the project file, the
// resource and container tables and the link files. The byte writers of the
// project file are shared with the hardware configuration program.

#include "blocks/step7/LinkDatei.h"
#include "blocks/step7/ProjectModel.h"
#include "blocks/step7/ProjectTables.h"
#include "platform/ByteReader.h"

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string_view>

namespace tarlon::step7 {

// Project file writers: a text as one length byte (the length modulo 256)
// and its characters, nothing at all for an empty text; n bytes; a 32-bit
// value, least significant byte first.
void WriteStr(ByteWriter& out, std::string_view text);
void WriteBytes(ByteWriter& out, const uint8_t* bytes, size_t n);
void WriteLong(ByteWriter& out, uint32_t value);

// The project file of the main program (format 3: 105 + n bytes, n the
// length of the project name; format 2: empty).
std::vector<uint8_t> projectFileBytes(std::string_view fileName, uint8_t format);

// A folder below a parent: the existing entry of that name in any letter
// case, else a new folder of the name as given. A failure to create it is
// not reported here (the writers into it fail instead).
std::filesystem::path ensureFolder(const std::filesystem::path& parent, std::string_view name);
// A path below the project folder, each component resolved without regard
// to letter case ("OMBSTX", "ombstx").
std::filesystem::path inProject(const std::filesystem::path& folder, std::initializer_list<std::string_view> parts);

// The project folder of a project file path (below), created or not.
std::filesystem::path projectFolderOf(const std::filesystem::path& projectFile);
// Sets the project folder from the project file path and creates the tree:
// the folder that holds the file when it already holds "HRS", else a new
// folder beside it named like the file in upper case.
void ErzVerzeichnis(ProjectState& state, const std::filesystem::path& projectFile);
// Writes the project file into the project folder (through a temporary
// file); 1, or 0 with the message.
int WriteS7P(const ProjectState& state, const std::filesystem::path& projectFile, StoreMessage& message);
// The three link files and the tables S7RESOFF, S7RESONL and BSTCNTOF;
// failures are reported to the observer and counted. A new page of the
// program in "HRS\LINKHRS.LNK" names the program's symbol-table object
// (type 0x113001): symbolObject, or the container's id when it is 0.
int ErzLinks(const ProjectState& state, const ProjectProgram& program, ProjectObserver& observer,
    uint32_t symbolObject = 0);

// The records of an S7 program in the resource tables as both programs write
// them ("RSRVD4_L": the position of the program's page in LINKHRS.LNK), and
// their writers: the resource writers append a record, the container writer
// fills the current one.
std::vector<FieldValue> S7ResOffRecord(uint32_t id = 1, uint32_t page = 512, std::string_view name = "S7-Programm(1)");
std::vector<FieldValue> S7ResOnlRecord();
int WriteResOffData(CDBASEDatei& table, const std::vector<FieldValue>& record);
int WriteResOnlData(CDBASEDatei& table, const std::vector<FieldValue>& record);
int WriteCntOffData(CDBASEDatei& table, const std::vector<FieldValue>& record);

// Link entries and object types of the project.
constexpr uint32_t kTypeSdbObject = 0x112001;
constexpr uint32_t kTypeOfflineContainer = 0x113001;
constexpr uint32_t kTypeProgram = 0x116001;
constexpr uint32_t kTypeSdbContainer = 0x11610B;
constexpr uint32_t kTypeProjectRoot = 0x119001;
constexpr uint32_t kTypeSymbolTable = 0x144101;
constexpr uint32_t kTypeProgramRoot = 0x144103;
constexpr uint32_t kTypeStation300 = 0x141099;
constexpr uint32_t kTypeStation400 = 0x14109A;
// The id of the program object (type 0x144103) that our program pages name.
constexpr uint32_t kProgramObjectId = 1;
// The id of the project's object of type 0x144101 that the project links
// and a container's links name, and new symbol links have as their target.
constexpr uint32_t kSymbolRootId = 1;

// The page of "HRS\LINKHRS.LNK" that holds a program's entry (type
// 0x116001, the id of its block container), and the symbol-table object
// (type 0x113001) it names for the program: the one of the container's own
// id (the form our writers use), else the only one of a page that holds
// this program alone (STEP 7 gives every program a page of its own).
struct ProgramPage
{
    bool found = false;
    std::optional<uint32_t> symbolObject;
};
ProgramPage programPage(const CLinkDatei& links, uint32_t containerId);
// Opens "HRS\LINKHRS.LNK" when the project has it (as the save in force
// sees it); false without the file or when it cannot be read.
bool openProgramLinks(const std::filesystem::path& projectFolder, CLinkDatei& links);
ProgramPage programPage(const std::filesystem::path& projectFolder, uint32_t containerId);

// The number of a container folder name of 8 hexadecimal digits.
uint32_t containerNumber(std::string_view hexName);

// Total length of an MC7 image (header bytes 8-11), 0 for a shorter image.
uint32_t imageTotalLength(const std::vector<uint8_t>& image);

} // namespace tarlon::step7
