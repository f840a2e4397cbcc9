/*
 * Keeps a program's blocks in lists ordered by type code and number, holds one state per project
 * file for the whole process, and translates sub-block types to store codes and back. Insertions
 * pass through getOrCreate, so the order survives without a later sort. Both translations read one
 * table, so a change there affects both.
 */
#include "blocks/step7/ProjectModel.h"

#include "platform/Codepage.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>

namespace tarlon::step7 {

const ProjectBlockList* ProjectProgram::find(uint8_t type) const
{
    for (const ProjectBlockList& l : lists) {
        if (l.type == type)
            return &l;
    }
    return nullptr;
}

ProjectBlockList& ProjectProgram::getOrCreate(uint8_t type)
{
    // Stops at the match or at the place to insert: with lists 1, 8 and 244, asking for 13 stops
    // at 244 and the new list goes before it. The returned reference holds only until another list
    // is inserted.
    auto it = std::find_if(lists.begin(), lists.end(), [type](const ProjectBlockList& l) { return l.type >= type; });
    if (it != lists.end() && it->type == type)
        return *it;
    return *lists.insert(it, ProjectBlockList { type, {} });
}

void ProjectProgram::insertSorted(uint8_t type, ProjectBlock block)
{
    auto& blocks = getOrCreate(type).blocks;
    // Equal numbers stay in order of arrival: a second block 10 put into 5, 10, 20 lands between
    // 10 and 20.
    const auto it = std::upper_bound(blocks.begin(), blocks.end(), block.number,
        [](uint16_t number, const ProjectBlock& b) { return number < b.number; });
    blocks.insert(it, std::move(block));
}

namespace {
std::map<std::string, ProjectState>& states()
{
    static std::map<std::string, ProjectState> s;
    return s;
}

constexpr std::array<uint8_t, 256> makeSubBlockMap()
{
    std::array<uint8_t, 256> m {};
    m[1] = 225;
    m[3] = 243;
    m[4] = 13;
    m[5] = 245;
    m[6] = 6;
    m[7] = 252;
    m[8] = 16;
    m[9] = 255;
    m[10] = 1;
    m[11] = 247;
    m[12] = 244;
    m[13] = 250;
    m[14] = 8;
    m[15] = 253;
    m[17] = 81;
    m[18] = 65;
    m[19] = 246;
    m[20] = 91;
    m[21] = 254;
    m[22] = 251;
    m[25] = 228;
    m[26] = 229;
    m[27] = 242;
    m[38] = 100;
    m[39] = 230;
    m[64] = 231;
    m[65] = 232;
    m[66] = 233;
    m[67] = 234;
    m[69] = 235;
    m[70] = 236;
    m[71] = 237;
    return m;
}
constexpr std::array<uint8_t, 256> kSubBlockMap = makeSubBlockMap();
} // namespace

ProjectState& projectStateFor(const std::filesystem::path& projectFile)
{
    // Paths that differ only in case or in parts like "./" share one state, made with defaults on
    // first use. The reference stays valid until forgetProjectStates().
    return states()[platform::cp1252ToUpper(projectFile.lexically_normal().string())];
}

void forgetProjectStates()
{
    states().clear();
}

uint8_t SubBlockTypeMap(unsigned subBlockType)
{
    return subBlockType < 256 ? kSubBlockMap[subBlockType] : 0;
}

unsigned SubBlockTypeOf(uint8_t typeCode)
{
    // Searches the table backwards: code 8 gives sub-block type 14.
    for (unsigned s = 0; s < 256; ++s) {
        if (typeCode != 0 && kSubBlockMap[s] == typeCode)
            return s;
    }
    return 0;
}

bool IsBausteinType(unsigned subBlockType)
{
    // Sub-block type 8 maps to 16 and counts; type 4 maps to 13 and does not.
    switch (SubBlockTypeMap(subBlockType)) {
    case 1:
    case 8:
    case 16:
    case 242:
    case 244:
    case 247:
    case 250:
    case 253:
        return true;
    default:
        return false;
    }
}

bool IsParamBlockType(uint8_t typeCode)
{
    switch (typeCode) {
    case 5:
    case 8:
    case 244:
    case 250:
    case 253:
        return true;
    default:
        return false;
    }
}

std::string projectBlockName(uint8_t type, uint16_t number)
{
    static const std::map<uint8_t, const char*> names = {
        { 1, "DB" }, { 6, "DB" }, { 91, "DB" }, { 8, "FB" }, { 13, "FB" }, { 65, "FB" }, { 16, "OB" },
        { 243, "OB" }, { 81, "OB" }, { 244, "FC" }, { 245, "FC" }, { 246, "FC" }, { 247, "SDB" },
        { 250, "SFC" }, { 251, "SFC" }, { 252, "SFC" }, { 253, "SFB" }, { 254, "SFB" }, { 255, "SFB" },
        { 242, "VAT" },
    };
    // A code without a name still gives usable text, such as "? 5".
    const auto it = names.find(type);
    return std::string(it != names.end() ? it->second : "?") + " " + std::to_string(number);
}

} // namespace tarlon::step7
