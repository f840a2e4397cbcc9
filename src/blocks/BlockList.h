#pragma once

// The blocks of one block-type code inside a program: ordered by number (or,
// for named objects, by name), with the 66-byte type header under which they
// are stored in a program file. The list finds, creates and removes blocks,
// reads and writes its type area of a program file, hands out the keys of
// the block directory, and passes its blocks to the STEP 7 project writer.

#include "blocks/Block.h"
#include "common/SharedTypes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace tarlon {

class ProgramFile;
class SectorFile;

// Offsets of the type header.
namespace TypeHeader {
inline constexpr size_t Size = 66;
inline constexpr size_t Name = 0; // 8 bytes
inline constexpr size_t TypeCode = 8;
inline constexpr size_t EntryForm = 16; // u16: 257 for 15-byte entries, 1 for 19-byte named entries
inline constexpr size_t DirectorySectors = 18;
inline constexpr size_t AreaSectors = 20;
inline constexpr size_t EntryCount = 22;
inline constexpr uint16_t BlockForm = 257;
inline constexpr uint16_t NamedForm = 1;
} // namespace TypeHeader

class BlockList
{
public:
    BlockList();
    explicit BlockList(uint8_t typeCode);

    std::array<uint8_t, TypeHeader::Size> typeHeader {};

    uint8_t typeCode() const { return typeHeader[TypeHeader::TypeCode]; }
    void setTypeCode(uint8_t code) { typeHeader[TypeHeader::TypeCode] = code; }
    size_t count() const { return m_blocks.size(); }
    bool isEmpty() const { return m_blocks.empty(); }
    const std::vector<std::unique_ptr<Block>>& blocks() const { return m_blocks; }

    // Numbers compare all 16 bits; names their 8 characters.
    Block* Find(uint16_t number) const;
    Block* FindByName(const char* name8) const;
    // None only for DB 0, which a DB list never holds.
    Block* GetOrCreate(uint16_t number);
    Block* GetOrCreateByName(const char* name8);
    // Before the first block with a greater number (equal numbers keep their
    // arrival order); a DB 0 offered to a DB list is dropped. Returns the
    // block as it is held, or none when dropped.
    Block* InsertSorted(std::unique_ptr<Block> block);
    // Before the first block whose 8 name bytes compare greater.
    Block* InsertSortedByName(std::unique_ptr<Block> block);
    void Remove(uint16_t number);
    void RemoveByName(const char* name8);
    void RemoveBlock(const Block* block);
    void RemoveAll();

    // The type area in a program file.
    uint32_t AreaSectors() const;
    int Load(SectorFile& file, uint32_t firstSector);
    // Writes the list as a type area at firstSector in the form its type
    // code prescribes; writtenSectors receives the sectors the area took.
    int Save(SectorFile& file, const uint8_t* fileName8, uint32_t firstSector, HeaderForm form,
        uint32_t* writtenSectors = nullptr);
    // Whether the type area stores the block number in one byte.
    static bool HasNumberedEntries(uint8_t code);

    // Keys of the block directory (see ProgramFile::BuildKeyList).
    void AppendKeys(std::vector<BlockKey>& keys) const;
    void AppendFbKeys(std::vector<BlockKey>& keys) const;
    void AppendNamedKeys(std::vector<BlockKey>& keys) const;

    void ForgetPlcData();
    // Adds the MC7 total length of every block (uploading PLC blocks) to
    // total, and for DB, FB, OB and FC also to codeTotal.
    void SumLengths(int32_t& total, int32_t& codeTotal);

    // Hands every block in order to the project writer; 1 for an empty list,
    // 0 at the first block the writer refuses.
    int ExportBlocks(const std::function<int(Block&)>& writeToProject);
    // The same for system data blocks, with one flag shared by the calls
    // that starts at 1.
    int ExportSystemData(const std::function<int(Block&, int& firstFlag)>& writeSdbFile);

private:
    std::vector<uint8_t> ReadTypeDirectory(SectorFile& file, uint32_t firstSector, bool& ok);
    void LoadEntries(SectorFile& file, uint32_t firstSector, std::span<const uint8_t> directory, bool check,
        uint8_t code, uint16_t count);
    void LoadNamedEntries(
        SectorFile& file, uint32_t firstSector, std::span<const uint8_t> directory, uint16_t count);
    std::vector<uint8_t> PrepareTypeHeader(const uint8_t* fileName8, bool named);
    int SaveEntries(SectorFile& file, const uint8_t* fileName8, uint32_t firstSector, HeaderForm form,
        bool comment, bool named, uint32_t* writtenSectors);

    std::vector<std::unique_ptr<Block>> m_blocks;
};

// The key a list hands out for a block (the name field formatted).
BlockKey MakeBlockKey(const Block& block, uint8_t typeCode);

} // namespace tarlon
