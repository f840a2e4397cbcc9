#pragma once

// What the STEP 7 project import and export work on: the blocks of one
// program by block-type code, the shared state of a project between an
// import and a later export, and the observer through which they show
// progress, report messages and let the user choose a program.

#include "blocks/step7/StoreMessage.h"
#include "platform/ByteOrder.h"

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace tarlon::step7 {

// One block: its number, its image (for S7 blocks the MC7 image with its
// 36-byte header, big-endian) and the second name a project gives it.
struct ProjectBlock
{
    uint16_t number = 0;
    std::vector<uint8_t> image;
    std::string secondName; // at most 8 characters
};

// The blocks of one type code, ascending by number.
struct ProjectBlockList
{
    uint8_t type = 0;
    std::vector<ProjectBlock> blocks;
};

// The blocks of a program, one list per type code, ascending by code.
struct ProjectProgram
{
    std::vector<ProjectBlockList> lists;

    const ProjectBlockList* find(uint8_t type) const;
    ProjectBlockList& getOrCreate(uint8_t type);
    // Inserts behind blocks of the same or a lower number.
    void insertSorted(uint8_t type, ProjectBlock block);
};

// The project-wide values that an import sets and a later export of the
// same project reuses.
struct ProjectState
{
    std::filesystem::path ProjectFolder;
    std::string OfflineContainerName; // 8 hexadecimal digits, empty until set
    std::string SdbContainerName; // likewise
    uint8_t ProjectFormat = 3; // 2: STEP 7 V3 form, 3: current form
    uint32_t ContainerId = 1;
    // Records of the container's "SUBBLK.DBF" that the import could not
    // read: the export leaves them as they are (they are not the program's
    // to remove).
    std::set<uint32_t> unreadRecords;
};

// The state of one project, by the path of its project file; every project
// keeps its own (two open projects do not share container names).
ProjectState& projectStateFor(const std::filesystem::path& projectFile);
void forgetProjectStates();

class ProjectObserver
{
public:
    virtual ~ProjectObserver() = default;
    // Progress of a long step: position of maximum.
    virtual void progress(uint32_t maximum, uint32_t position) { (void)maximum, (void)position; }
    // Lets the user interface breathe between blocks.
    virtual void pump() {}
    virtual void report(const StoreMessage& message) { (void)message; }
    // The program choice of a project with several S7 programs: a line per
    // program (ProgramChoiceLine); the chosen index, or -1 when the user
    // cancels.
    virtual int chooseProgram(const std::vector<std::string>& lines) { return lines.empty() ? -1 : 0; }
};

// The sub-block types of STEP 7 ("SUBBLKTYP", the MC7 type byte) as block-type
// codes of the store; 0 for sub-blocks the store does not take.
uint8_t SubBlockTypeMap(unsigned subBlockType);
// The sub-block type a block-type code is written under (the inverse of the
// map); 0 when it has none.
unsigned SubBlockTypeOf(uint8_t typeCode);
// Sub-blocks that also get a record in "BAUSTEIN.DBF": DB, FB, OB, 242, FC,
// SDB, SFC, SFB.
bool IsBausteinType(unsigned subBlockType);

// Block types with a parameter interface and a name: FX (5), FB (8), FC
// (244), SFC (250), SFB (253); the block directory shows their second name.
bool IsParamBlockType(uint8_t typeCode);

// The byte order of a 32-bit value reversed (the big-endian fields of the
// MC7 header).
constexpr uint32_t SwapDword(uint32_t value)
{
    return swap32(value);
}

// A block's name for messages ("FB 10"); companions by their block.
std::string projectBlockName(uint8_t type, uint16_t number);

} // namespace tarlon::step7
