/*
 * Keeps a program's blocks in memory as one BlockList per type code and derives from them a flat
 * list of keys, the directory. Lookups go from a BlockKey to the list of its type and then to the
 * block by name or number; the creating calls add whatever is missing on the way. Adding or
 * removing blocks or lists here does not update the key list, so BuildKeyList has to run again
 * before its keys or positions are used.
 */
#include "blocks/ProgramFile.h"

#include "blocks/AppContext.h"
#include "blocks/BlockTypes.h"
#include "platform/Codepage.h"

#include <algorithm>
#include <cstring>

namespace tarlon {

ProgramFile::ProgramFile() = default;

ProgramFile::~ProgramFile() = default;

void ProgramFile::SetPath(std::string_view path)
{
    // Cut to 259 characters first, so the kind comes from the ending of the shortened path.
    m_path = std::string(path.substr(0, 259));
    m_kind = ProgramKind::S5File;
    // A path too short for an ending keeps its case and stays S5File, as does one with an
    // unrecognised ending; "demo.s7d" becomes "demo.S7D" and S7File.
    if (m_path.size() < 4)
        return;
    for (size_t i = m_path.size() - 4; i < m_path.size(); ++i)
        m_path[i] = platform::cp1252ToUpper(m_path[i]);
    const std::string_view ending = std::string_view(m_path).substr(m_path.size() - 4);
    if (ending == ".S7D")
        m_kind = ProgramKind::S7File;
    else if (ending == ".S7P" || ending == ".S7L")
        m_kind = ProgramKind::S7Project;
}

// Destroys the lists, so BlockList pointers handed out earlier dangle; path, kind and file header
// stay.
void ProgramFile::Clear()
{
    m_typeLists.clear();
    ClearKeyList();
}

BlockList* ProgramFile::FindTypeList(uint8_t type) const
{
    for (const auto& list : m_typeLists)
        if (list->typeCode() == type)
            return list.get();
    return nullptr;
}

BlockList* ProgramFile::GetOrCreateTypeList(uint8_t type)
{
    if (BlockList* list = FindTypeList(type))
        return list;
    return AddTypeList(std::make_unique<BlockList>(type));
}

BlockList* ProgramFile::AddTypeList(std::unique_ptr<BlockList> list)
{
    // Read before the move below empties the pointer.
    const uint8_t code = list->typeCode();
    // Stopping only at a greater code keeps the order ascending: 4 goes between 2 and 8. A second
    // list of an equal code lands behind the first, and FindTypeList then returns the first.
    auto at = std::find_if(m_typeLists.begin(), m_typeLists.end(),
        [&](const std::unique_ptr<BlockList>& l) { return l->typeCode() > code; });
    return m_typeLists.insert(at, std::move(list))->get();
}

void ProgramFile::RemoveTypeList(const BlockList* list)
{
    auto at = std::find_if(m_typeLists.begin(), m_typeLists.end(),
        [&](const std::unique_ptr<BlockList>& l) { return l.get() == list; });
    if (at != m_typeLists.end())
        m_typeLists.erase(at);
}

void ProgramFile::RemoveTypeListByType(uint8_t type)
{
    // A type without a list gives null, which matches no entry, so nothing is removed.
    RemoveTypeList(FindTypeList(type));
}

Block* ProgramFile::FindBlock(const BlockKey& key) const
{
    const BlockList* list = FindTypeList(key.type);
    if (!list)
        return nullptr;
    if (IsNamedBlockType(list->typeCode()))
        return list->FindByName(key.name);
    return list->Find(key.number);
}

Block* ProgramFile::GetOrCreateBlock(const BlockKey& key)
{
    if (Block* block = FindBlock(key))
        return block;
    BlockList* list = GetOrCreateTypeList(key.type);
    if (key.type == BlockType::Named)
        return list->GetOrCreateByName(key.name);
    return list->GetOrCreate(key.number);
}

void ProgramFile::RemoveBlock(const BlockKey& key)
{
    // A block found here proves that its type list exists, which is why the second lookup below
    // goes unchecked.
    const Block* block = FindBlock(key);
    if (!block)
        return;
    // An emptied list stays: it is written as an empty type area and
    // dropped by the next load.
    FindTypeList(key.type)->RemoveBlock(block);
}

void ProgramFile::ForgetFbFxPlcData()
{
    if (BlockList* list = FindTypeList(BlockType::FB))
        list->ForgetPlcData();
    if (BlockList* list = FindTypeList(BlockType::FX))
        list->ForgetPlcData();
}

namespace {

enum class Append { Keys, FbKeys, NamedKeys };

struct DirectoryGroup
{
    std::vector<uint8_t> always;
    std::vector<uint8_t> unsorted; // only while "BUCHSortFlags" is 0
};

// The groups of the block directory by bit of the order words.
const DirectoryGroup kGroups[11] = {
    { { 16 }, { 243, 81 } },
    { { 4, 244 }, { 49, 245, 246 } },
    { { 2, 250 }, { 33, 252, 251 } },
    { { 8 }, { 13, 65 } },
    { { 1 }, { 6, 91 } },
    { { 5, 253 }, { 10, 90, 255, 254 } },
    { { 12, 247 }, { 17, 92, 248, 249 } },
    { { 32 }, {} },
    { {}, {} }, // bit 8: the comment types, gathered by the order words
    { {}, {} }, // bit 9: the pre-header types, likewise
    { { 242, 100, 225, 226, 227, 228, 229, 230, 231, 232, 233, 234, 235, 236, 237 }, {} },
};

// Comment and pre-header types by bit of the order words 0 to 9, for the
// gathered groups of bits 8 and 9.
const std::vector<uint8_t> kCommentsByBit[7]
    = { { 81 }, { 49, 246 }, { 33, 251 }, { 65 }, { 91 }, { 90, 254 }, { 92, 249 } };
// Together with kCommentsByBit this holds the same codes as the unsorted part of the kGroups entry
// for that bit; a code added to one side only would show in one sort mode and be lacking in the
// other.
const std::vector<uint8_t> kPreHeadersByBit[7]
    = { { 243 }, { 245 }, { 252 }, { 13 }, { 6 }, { 10, 255 }, { 17, 248 } };

} // namespace

// Returns the member list itself, so the next rebuild changes what the caller holds.
std::vector<BlockKey>& ProgramFile::BuildKeyList()
{
    ClearKeyList();
    const BlockStoreSettings settings = appContext().Settings();
    const bool sorted = settings.directorySortFlags != 0;

    auto appendType = [&](uint8_t code) {
        const BlockList* list = FindTypeList(code);
        if (!list)
            return;
        if (code == BlockType::FB || code == BlockType::FX)
            list->AppendFbKeys(m_keyList);
        else if (code == BlockType::Named)
            list->AppendNamedKeys(m_keyList);
        else
            list->AppendKeys(m_keyList);
    };
    // Follows the configured order of the main types: with word 0 = 4 and word 1 = 1, the comment
    // types come out as 33, 251, then 81.
    auto appendGathered = [&](const std::vector<uint8_t> (&byBit)[7]) {
        for (int word = 0; word < 10; ++word)
            for (int bit = 0; bit < 7; ++bit)
                if (settings.directoryOrder[size_t(word)] & (1u << bit))
                    for (uint8_t code : byBit[bit])
                        appendType(code);
    };

    // The word index gives the place in the directory, the set bits the groups put there. With
    // word 0 = 5 (bits 0 and 2), types 16, 2, 250 are appended when sorted, and 16, 243, 81, 2,
    // 250, 33, 252, 251 when not. A bit set in two words lists its group twice.
    for (int position = 0; position <= 10; ++position) {
        const uint16_t word = settings.directoryOrder[size_t(position)];
        for (int bit = 0; bit <= 10; ++bit) {
            if (!(word & (1u << bit)))
                continue;
            // Unsorted, these types already follow their main types, so gathering them as well
            // would duplicate keys.
            if (bit == 8 || bit == 9) {
                if (sorted)
                    appendGathered(bit == 8 ? kCommentsByBit : kPreHeadersByBit);
                continue;
            }
            for (uint8_t code : kGroups[bit].always)
                appendType(code);
            if (!sorted)
                for (uint8_t code : kGroups[bit].unsorted)
                    appendType(code);
        }
    }
    return m_keyList;
}

std::optional<size_t> ProgramFile::FindKeyPosition(const BlockKey& key, const std::vector<BlockKey>& keys)
{
    for (size_t i = 0; i < keys.size(); ++i) {
        const BlockKey& candidate = keys[i];
        // A Named key is matched to the PLC block whose documentation name it bears, not to a
        // Named entry in the list. The whole name field is compared, so bytes behind the end of
        // the text must agree too.
        if (key.type == BlockType::Named) {
            if (!IsPlcBlockType(candidate.type))
                continue;
            BlockKey docKey;
            if (MakeDocFileKey(candidate, docKey) && std::memcmp(docKey.name, key.name, sizeof key.name) == 0)
                return i;
        } else if (candidate.type == key.type && candidate.number == key.number) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace tarlon
