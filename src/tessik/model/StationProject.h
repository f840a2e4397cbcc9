#pragma once

// A station in a STEP 7 project folder. The writer stores what a project
// needs to hold the station: the project file, one S7 program with its
// resource tables, an offline block container with one empty OB 1, a
// system-data container with the station's SDB 0 (file form) and the link
// files tying them together; existing tables are reused, their records
// matched or appended.
//
// The readers take a station back from the hardware tables under
// "HOMSAVE7" and from the stored system data blocks. STEP 7 keeps a
// project's stations in "S7HSTATX\HOBJECT1.DBF" and each module in the
// "HOBJECT1.DBF" of the folder of its kind, whose record names its rack
// (UNITID and UNITTYP: the rack's object and code), its slot (MODULN,
// SUBMODN) and, for a module of a DP slave, the slave (SUBSTATN, DPSUBSN);
// a rack's record names its station the same way. The module's texts and
// parameters are records of its object (field 0) in the same folder. The
// station's system data are those of the S7 program its CPU holds: the
// CPU's relation 16 in "HRELATI1.DBF" names the program's resource, whose
// page of "HRS\LINKHRS.LNK" names the program. A project of this program's
// own writer has no such tables: its one station is the system data of
// program 1, read as the per-slot readers below read it.

#include "tessik/model/ConfigRecords.h"

#include "platform/AtomicFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarlon::tessik {

// The whole writer, as one save of the project store (its files are put in
// place together). Into a folder that holds no S7 program yet (a new
// project): the project file, one S7 program with its resource tables, an
// offline block container with one empty OB 1, the station's system data
// and the link files. Into a project that has programs: the station's system
// data alone, in the container of the program that holds them
// (m_ulProgram), so that the project's blocks, containers, symbols, other
// programs and stations stay as they were; the project file is written only
// where the path names none. No step reports a failure; a part that cannot
// be written is skipped. `stored` is the station as the project holds it
// (read from it or last saved into it): a system data block the records
// give as `stored` gives it is not written, so that a station saved
// unchanged leaves every file of its project as it was. Not ok, with the
// first failure's file and the system's text, when the save could not be
// put in place (the project is then as it was), or, with nothing written,
// when the records name no program the project holds (kProgramNotFound).
platform::WriteResult HWWriteS7P(const std::filesystem::path& path, const CToolBoxReadAndSave& records,
    const CToolBoxReadAndSave* stored = nullptr);
// The same for a station of a CPU record, slot codes and I/O ranges alone.
platform::WriteResult HWWriteS7P(const std::filesystem::path& path, const TessikCPU& cpu,
    std::span<const uint32_t, StationSlots> codes, const HWEADefTable& definitions = {});

// Whether the project folder holds S7 programs (its resource table).
bool HoldsPrograms(const std::filesystem::path& folder);
// The S7 programs the project's links name (the numbers of their block
// containers), in the order of the links.
std::vector<uint32_t> ProjectPrograms(const std::filesystem::path& folder);

// A text of a slot's module that a save cannot keep.
struct LostText
{
    size_t slot = 0;      // 1 to 18
    bool comment = false; // else the designation
    std::string text;     // without trailing blanks
    bool operator==(const LostText&) const = default;
};
// The texts a save of the records into a project cannot keep, slot by slot:
// a module the project's hardware tables hold keeps what fits their fields,
// a comment only where the tables have a comment record for it; any other
// keeps neither a comment nor a designation but its catalogue name (the
// system data blocks hold no texts). Trailing blanks do not count. The
// station editor asks before it saves such a station.
std::vector<LostText> SaveLosesTexts(const CToolBoxReadAndSave& records);

// The slots (index 0 to 17) whose module a save into the station's own
// project takes out of the project's hardware tables: the module read there
// from the tables no longer stands in its slot (it is empty or holds
// another module). Its records go, as dBASE deletes records.
std::vector<size_t> RemovedModules(const CToolBoxReadAndSave& records);
// The slot (index) of a removed module to which the project links the
// station's S7 program: its records cannot go without the link, so a save
// into the station's own project refuses (kProgramHolderRemoved).
std::optional<size_t> RemovedProgramHolder(const CToolBoxReadAndSave& records);
// The slots whose module a save into the station's own project puts into
// the system data alone, not into the project's hardware tables that hold
// the station: a module placed since `before` (the station as read or last
// saved) of which the tables have no object. The next open reads it from
// SDB 1's rack entries. The tables' records of a module hold more than the
// fields known here (its version, status, time stamps and owner, its
// parameters, its relations), and one built without them would give the
// project's own tools an object they may not read; the station editor asks
// before it saves such a station.
std::vector<size_t> ModulesOutsideTables(const CToolBoxReadAndSave& before, const CToolBoxReadAndSave& records);

// The project folder of a project file's path, created: the file's own
// folder when that holds "HRS" (an existing project), else a folder named
// like the file (upper case, without ".S7P") beside it; a folder that holds
// no program gets the subfolders of the program the writer makes.
std::filesystem::path ErzVerzeichnis(const std::filesystem::path& path);
// The same folder without creating anything, and the project file a save
// under that path writes (the name with ".S7P" added when it has none).
std::filesystem::path ProjectFolderOf(const std::filesystem::path& path);
std::filesystem::path ProjectFileOf(const std::filesystem::path& path);
// The project file in the folder, named like the saved file (".S7P" added
// when the name has none); false when it cannot be created.
bool WriteS7P(const std::filesystem::path& path, const std::filesystem::path& folder);
void CopyBstS7(const std::filesystem::path& folder);
// The station's system data in the system-data container linked to the
// program: SDB 0 and SDB 1 (file form, built on those the station was read
// from) in the list entries of their numbers, their files and records
// changed only where the blocks did; a new entry numbered above the
// container's last. A program without a container gets one (numbered above
// the project's others) with its link to the program. Entries of other
// numbers stay as they are; a block `stored` gives alike is left as it is
// (see HWWriteS7P). False when the station gives no SDB 0 (no CPU):
// nothing is written then but a new container's tables.
bool CopyBstSDB(const std::filesystem::path& folder, const CToolBoxReadAndSave& records, uint32_t program,
    const CToolBoxReadAndSave* stored = nullptr);
void ErzLinks(const std::filesystem::path& folder);

// The stored SDB images of the system-data container linked to the S7
// program with that number, in list order, those whose file could be read.
std::vector<std::vector<uint8_t>> CopySDBImages(const std::filesystem::path& folder, uint32_t program);
// The first of them; none when there is no such container or no image file
// could be read.
std::optional<std::vector<uint8_t>> CopySDBBst(const std::filesystem::path& folder, uint32_t program);

// The readers of the hardware tables, every module of the tables taken
// (those of DP slaves excepted); slot is the slot number (1 to 18).
uint32_t HWKatGetRackHWCode(const std::filesystem::path& folder, uint8_t slot, uint8_t subSlot);
// The designation at its full field width; the catalogue name when the
// project has none.
std::string HWKatGetBezeichnung(uint32_t code, const std::filesystem::path& folder, uint8_t slot, uint8_t subSlot);
std::string HWKatGetKommentar(uint32_t code, const std::filesystem::path& folder, uint8_t slot, uint8_t subSlot);
// Overwrites the parameter blocks the project holds for the CPU of that
// code (all but the integrated functions).
void HWKatGetCPUInfo(const std::filesystem::path& folder, uint32_t code, TessikCPU& cpu);
// The module's I/O address record; a module the project does not know gets
// two bytes at slot x 4.
void HWKatGetEAInfo(const std::filesystem::path& folder, uint8_t slot, uint8_t subSlot, TessikEA& ea);
// The same two on hardware tables held in memory.
void HWKatGetCPUInfo(const HardwareTableImages& tables, uint32_t code, TessikCPU& cpu);
void HWKatGetEAInfo(const HardwareTableImages& tables, uint8_t slot, uint8_t subSlot, TessikEA& ea);

// A station of a project: its object in the station table.
struct ProjectStation
{
    uint32_t id = 0;
    uint32_t type = 0; // StationS7300 or StationS7400
    std::string name;  // without trailing blanks
    bool operator==(const ProjectStation&) const = default;
};
constexpr uint32_t StationS7300 = 0x141099;
constexpr uint32_t StationS7400 = 0x14109A;
// HW codes of the racks a station without one starts with.
constexpr uint32_t kRailS7300 = 0x0014109E;
constexpr uint32_t kRackS7400 = 0x00141032;

// The S7-300 and S7-400 stations of the project in the folder, in table
// order; none for a project without station table.
std::vector<ProjectStation> ProjectStations(const std::filesystem::path& folder);

// What a load could not read, as a text of this program's language packs
// (the ids below) or of the project store's (the table engine's faults),
// with its arguments; the file it concerns comes first.
struct StationProblem
{
    uint32_t id = 0;
    std::vector<std::string> args;
    bool operator==(const StationProblem&) const = default;
    // The text in the current language pack (the id and the arguments
    // without one).
    std::string text() const;
};
namespace load_text {
constexpr uint32_t kSdbDamaged = 5540;   // %1 file, %2 byte offset
constexpr uint32_t kNoSystemData = 5541; // %1 station
constexpr uint32_t kNoRack = 5542;       // %1 station
constexpr uint32_t kProgramHolderRemoved = 5551; // %1 slot
constexpr uint32_t kProgramNotFound = 5560;      // %1 program number
} // namespace load_text

// The class of a module as the folder of its table record says it (the
// texts of the classes).
namespace module_class {
constexpr uint32_t kPowerSupply = 6182;
constexpr uint32_t kRack = 6183;
constexpr uint32_t kCpu = 6184;
constexpr uint32_t kDigitalInput = 6185;
constexpr uint32_t kDigitalOutput = 6186;
constexpr uint32_t kDigitalInOut = 6187;
constexpr uint32_t kAnalogInput = 6188;
constexpr uint32_t kAnalogOutput = 6189;
constexpr uint32_t kAnalogInOut = 6190;
constexpr uint32_t kCp = 6191;
} // namespace module_class
// The text of the class of the modules of a folder under "HOMSAVE7"
// ("S7HK31AX": CPU); 0 for a folder that names none.
uint32_t FolderClass(std::string_view folder);

struct StationLoad
{
    std::vector<StationProblem> problems;
    // Whether the tables or the system data named any module.
    bool modules = false;
};

// Reads a station of the project in the folder into fresh records: the
// station given, or with none the project's first (for a project without
// station table: every module of its tables and the system data of
// program 1). The one station of a project whose links name no program
// for it has the system data of program 1. A table or file that cannot be
// read is told; the station is read from what remains.
StationLoad ReadStation(CToolBoxReadAndSave& records, const std::filesystem::path& folder,
    const ProjectStation* station = nullptr);

} // namespace tarlon::tessik
