/*
 * Keeps the blocks of one type in sorted order and turns that list into a type area of a program
 * file and back. The area starts with a directory, which is the 66-byte type header followed by
 * fixed-size entries, and every entry gives the sector of its block's image relative to the start
 * of the area. Loading reads the directory, settles type code and entry form, then inserts the
 * blocks; saving writes the images first and the directory last. The type code inside the type
 * header steers search, entry form and the DB 0 rule, so it must be set before blocks are inserted
 * or saved.
 */
#include "blocks/BlockList.h"

#include "blocks/AppContext.h"
#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "blocks/Buffers.h"
#include "blocks/ProgramFile.h"
#include "blocks/SectorIo.h"
#include "common/Mc7Header.h"
#include "platform/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace tarlon {

namespace {

// Both entry forms begin with three link words and byte 6. The 15-byte form has flags at 7, length
// at 11 and relative sector at 13; the 19-byte form has eight name bytes from 7 on, which moves
// length to 15 and sector to 17.
constexpr size_t kEntrySize = 15;
constexpr size_t kNamedEntrySize = 19;
constexpr uint16_t kNoLink = 0xFFFF;

// Block and Comment share the 15-byte entry but fill bytes 8 to 10 differently; Named uses 19
// bytes. None stands for type codes without a stored form, for which Load and Save return 0.
enum class EntryForm { None, Block, Comment, Named };

EntryForm entryFormOf(uint8_t code)
{
    switch (StoredKindOf(code)) {
    case StoredKind::Block:
    case StoredKind::PreHeader:
    case StoredKind::SystemData:
        return EntryForm::Block;
    case StoredKind::Comment:
        return EntryForm::Comment;
    case StoredKind::Named:
        return EntryForm::Named;
    case StoredKind::None:
        break;
    }
    return EntryForm::None;
}

// The PLC block types in either mode: the ones whose images carry an S5
// header worth checking when they come from a file.
bool isPlcTypeAnyMode(uint8_t code)
{
    return IsPlcBlockType(code, true);
}

// A directory takes two sectors even for an empty list. That covers up to 12 block entries (66 +
// 12 * 15 = 246 bytes) or 10 named ones (66 + 10 * 19 = 256 bytes); larger counts are rounded up
// to whole sectors.
uint32_t directorySectors(uint32_t entries, size_t entrySize)
{
    const uint32_t minimum = entrySize == kNamedEntrySize ? 11 : 13;
    if (entries < minimum)
        return 2;
    return uint32_t((TypeHeader::Size + entrySize * entries + kSectorSize - 1) / kSectorSize);
}

// Counts the sectors of an image about to be read; a file whose blocks
// would take more sectors than it has is damaged, and reading stops.
bool claimImage(SectorFile& file, uint16_t length)
{
    if (file.claimSectors(SectorsFor(length)))
        return true;
    file.fail(false, "the directories name the same sectors for several blocks");
    return false;
}

// Chains an entry to its neighbours by index: entry 0 gets 0xFFFF and 1, entry 1 gets 0 and 2. The
// forward link is written for the last entry too, so SaveEntries has to end the chain after its
// loop.
void writeLinks(uint8_t* entry, size_t index)
{
    storeLe16(entry + 0, index == 0 ? kNoLink : uint16_t(index - 1));
    storeLe16(entry + 2, uint16_t(index + 1));
    storeLe16(entry + 4, kNoLink);
}

} // namespace

BlockList::BlockList() = default;

BlockList::BlockList(uint8_t code)
{
    setTypeCode(code);
}

Block* BlockList::Find(uint16_t number) const
{
    // Numbered blocks stand in the order of their numbers (InsertSorted);
    // named ones in the order of their names.
    if (IsNamedBlockType(typeCode())) {
        for (const auto& block : m_blocks)
            if (block->number == number)
                return block.get();
        return nullptr;
    }
    // The search lands on the first block whose number is not smaller, so the second test tells a
    // hit from a gap, and of equal numbers the first is returned. Changing the number of a block
    // while it is in the list would break this order.
    const auto at = std::lower_bound(m_blocks.begin(), m_blocks.end(), number,
        [](const std::unique_ptr<Block>& b, uint16_t n) { return b->number < n; });
    return at != m_blocks.end() && (*at)->number == number ? at->get() : nullptr;
}

// Compares all eight bytes, so name8 must point to eight readable bytes, and case and padding
// count: a name filled up with blanks does not match the same name filled up with zeros.
Block* BlockList::FindByName(const char* name8) const
{
    for (const auto& block : m_blocks)
        if (std::memcmp(block->name, name8, 8) == 0)
            return block.get();
    return nullptr;
}

Block* BlockList::GetOrCreate(uint16_t number)
{
    if (Block* block = Find(number))
        return block;
    return InsertSorted(std::make_unique<Block>(number));
}

Block* BlockList::GetOrCreateByName(const char* name8)
{
    if (Block* block = FindByName(name8))
        return block;
    // strnlen keeps the view inside the eight bytes, since name8 need not end with a zero.
    return InsertSortedByName(std::make_unique<Block>(std::string_view(name8, strnlen(name8, 8))));
}

// Takes ownership of a block that must not be null. Duplicates are not refused: inserting 3 into
// 1, 3, 7 puts it behind the existing 3, and Find goes on returning the earlier one.
Block* BlockList::InsertSorted(std::unique_ptr<Block> block)
{
    // The parameter owns the block, so a dropped DB 0 is destroyed on return and the caller must
    // not use an older pointer to it.
    if (typeCode() == BlockType::DB && block->number == 0)
        return nullptr;
    auto at = std::upper_bound(m_blocks.begin(), m_blocks.end(), block->number,
        [](uint16_t n, const std::unique_ptr<Block>& b) { return n < b->number; });
    // Growing the vector moves only the owning pointers, so Block addresses handed out earlier
    // stay valid until their block is removed.
    return m_blocks.insert(at, std::move(block))->get();
}

// A linear scan in plain byte order, the same order memcmp gives; a block with an equal name goes
// behind those already present.
Block* BlockList::InsertSortedByName(std::unique_ptr<Block> block)
{
    auto at = std::find_if(m_blocks.begin(), m_blocks.end(), [&](const std::unique_ptr<Block>& b) {
        return std::memcmp(b->name, block->name, 8) > 0;
    });
    return m_blocks.insert(at, std::move(block))->get();
}

// Takes out only the first block with this number. For an unknown number Find gives null, which
// RemoveBlock ignores.
void BlockList::Remove(uint16_t number)
{
    RemoveBlock(Find(number));
}

void BlockList::RemoveByName(const char* name8)
{
    RemoveBlock(FindByName(name8));
}

// Matches by address, not by number or name, so a pointer that belongs to another list changes
// nothing. A match is destroyed, and all pointers to it become invalid.
void BlockList::RemoveBlock(const Block* block)
{
    if (!block)
        return;
    auto at = std::find_if(
        m_blocks.begin(), m_blocks.end(), [&](const std::unique_ptr<Block>& b) { return b.get() == block; });
    if (at != m_blocks.end())
        m_blocks.erase(at);
}

void BlockList::RemoveAll()
{
    m_blocks.clear();
}

bool BlockList::HasNumberedEntries(uint8_t code)
{
    const EntryForm form = entryFormOf(code);
    return form == EntryForm::Block || form == EntryForm::Comment;
}

// Adds up the lengths as they stand now, without building headers. SaveEntries reads the lengths
// again after building them and reports the sectors it really used through writtenSectors.
uint32_t BlockList::AreaSectors() const
{
    const size_t entrySize = typeCode() == BlockType::Named ? kNamedEntrySize : kEntrySize;
    uint32_t sectors = directorySectors(uint32_t(m_blocks.size()), entrySize);
    for (const auto& block : m_blocks)
        sectors += SectorsFor(block->length);
    return sectors;
}

// Reads in two steps: the header alone, to learn the number of directory sectors, then the whole
// directory from the same sector, so the result again begins with the header and its entries start
// at offset 66. The first step overwrites typeHeader, including a type code set earlier, even if a
// later check fails.
std::vector<uint8_t> BlockList::ReadTypeDirectory(SectorFile& file, uint32_t firstSector, bool& ok)
{
    ok = false;
    file.seek(size_t(firstSector) * kSectorSize);
    if (!ReadBytesChecked(typeHeader, file))
        return {};
    const uint32_t sectors = loadLe16(typeHeader.data() + TypeHeader::DirectorySectors);
    // The directory must lie inside the file before anything is allocated
    // for it.
    if (sectors == 0 || (size_t(firstSector) + sectors) * kSectorSize > file.size()) {
        file.fail(false, "a type directory runs past the end of the file");
        return {};
    }
    std::vector<uint8_t> directory = AllocSectors(sectors);
    if (!ReadSectors(directory, firstSector, file))
        return {};
    ok = true;
    return directory;
}

// Returns 0 when the directory cannot be read or the type code has no stored form. An image whose
// sectors cannot be claimed ends the entry loop but still gives 1; that failure is recorded in the
// file object.
int BlockList::Load(SectorFile& file, uint32_t firstSector)
{
    bool ok = false;
    const std::vector<uint8_t> directory = ReadTypeDirectory(file, firstSector, ok);
    if (!ok)
        return 0;
    const bool namedForm = loadLe16(typeHeader.data() + TypeHeader::EntryForm) == TypeHeader::NamedForm;
    const size_t directoryRoom = directory.size() - TypeHeader::Size;
    const uint16_t counted = loadLe16(typeHeader.data() + TypeHeader::EntryCount);

    uint8_t code = typeCode();
    // Without a type code in the header, the named form settles it at once; otherwise the third
    // byte of the first image with a non-zero length does. The search stops at that entry whether
    // or not the byte could be read.
    if (code == 0) {
        if (namedForm) {
            code = BlockType::Named;
        } else {
            // The stored count has not been checked yet, so the probe is limited to the entries
            // that fit into the directory buffer.
            const size_t probeCount = std::min<size_t>(counted, directoryRoom / kEntrySize);
            for (size_t i = 0; i < probeCount; ++i) {
                const std::span<const uint8_t> entry(
                    directory.data() + TypeHeader::Size + i * kEntrySize, kEntrySize);
                const uint16_t length = loadLe16(entry.data() + 11);
                if (length == 0)
                    continue;
                // Only the type byte of the image is wanted: directories
                // that name such an area many times cost no more than that.
                uint8_t head[3] = {};
                if (length > 2 && ReadBytesAtSector(head, firstSector + loadLe16(entry.data() + 13), file))
                    code = head[2];
                break;
            }
        }
        setTypeCode(code);
    }

    // Either sign is enough for the named form, and the entry size must be settled before the
    // count can be checked against the room.
    const bool named = code == BlockType::Named || namedForm;
    const size_t entrySize = named ? kNamedEntrySize : kEntrySize;
    uint16_t count = counted;
    // Cutting the count keeps the span below inside the buffer. With 190 bytes of room and 15-byte
    // entries, a stored count of 40 becomes 12, and those 12 are still loaded.
    if (count > directoryRoom / entrySize) {
        file.fail(false, "a type directory holds fewer entries than it counts");
        count = uint16_t(directoryRoom / entrySize);
    }
    const std::span<const uint8_t> entries(directory.data() + TypeHeader::Size, size_t(count) * entrySize);

    // The form is judged by the code found so far, before a named header replaces that code with
    // Named.
    const EntryForm form = entryFormOf(code);
    if (form == EntryForm::None)
        return 0;
    if (named) {
        setTypeCode(BlockType::Named);
        LoadNamedEntries(file, firstSector, entries, count);
    } else {
        LoadEntries(file, firstSector, entries, isPlcTypeAnyMode(code), code, count);
    }
    return 1;
}

// Turns the 15-byte entries into blocks. The sectors of each image are claimed before its block is
// created and read, which bounds the total amount read by the size of the file.
void BlockList::LoadEntries(SectorFile& file, uint32_t firstSector, std::span<const uint8_t> directory,
    bool check, uint8_t code, uint16_t count)
{
    // In S7 mode the images are MC7 images: their byte 4 is no PG
    // identification, so the flags stay those the entry keeps.
    const bool flagsFromImage = check && !appContext().IsS7Mode();
    for (size_t i = 0; i < count; ++i) {
        const std::span<const uint8_t> entry = directory.subspan(i * kEntrySize, kEntrySize);
        const uint16_t length = loadLe16(entry.data() + 11);
        // A zero length marks a slot without a block; it is passed over before any sectors are
        // claimed for it.
        if (length == 0)
            continue;
        if (!claimImage(file, length))
            return;
        auto block = std::make_unique<Block>();
        block->type = code;
        block->LoadFromDirEntry(file, entry, firstSector, flagsFromImage);
        // Sorting on insertion makes the list independent of the entry order in the file, which
        // the binary search in Find relies on.
        InsertSorted(std::move(block));
    }
}

// Works like LoadEntries with the length at offset 15, but does not pass over entries of length 0:
// they become blocks of the list too.
void BlockList::LoadNamedEntries(
    SectorFile& file, uint32_t firstSector, std::span<const uint8_t> directory, uint16_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const std::span<const uint8_t> entry = directory.subspan(i * kNamedEntrySize, kNamedEntrySize);
        if (!claimImage(file, loadLe16(entry.data() + 15)))
            return;
        auto block = std::make_unique<Block>();
        block->LoadNamedFromDirEntry(file, entry, firstSector);
        InsertSortedByName(std::move(block));
    }
}

// Brings the member typeHeader up to date and returns an empty directory buffer of matching size.
// The header is not copied into the buffer here, because the area size is known only after the
// images are written.
std::vector<uint8_t> BlockList::PrepareTypeHeader(const uint8_t* fileName8, bool named)
{
    // A block list keeps a name it already carries, for example from loading; a named list takes
    // the file name on every save.
    if (named || typeHeader[0] == 0)
        std::memcpy(typeHeader.data() + TypeHeader::Name, fileName8, 8);
    // Blanks bytes 9 to 15 and so leaves the type code in byte 8 alone.
    std::memset(typeHeader.data() + 9, ' ', 7);
    storeLe16(typeHeader.data() + TypeHeader::EntryForm, named ? TypeHeader::NamedForm : TypeHeader::BlockForm);
    const uint32_t sectors = directorySectors(uint32_t(m_blocks.size()), named ? kNamedEntrySize : kEntrySize);
    storeLe16(typeHeader.data() + TypeHeader::DirectorySectors, uint16_t(sectors));
    storeLe16(typeHeader.data() + TypeHeader::EntryCount, uint16_t(m_blocks.size()));
    storeLe16(typeHeader.data() + 24, 0);
    std::memset(typeHeader.data() + 26, 0, TypeHeader::Size - 26);
    return AllocSectors(sectors);
}

// For a code without a stored form nothing is written and writtenSectors stays unset.
int BlockList::Save(
    SectorFile& file, const uint8_t* fileName8, uint32_t firstSector, HeaderForm form, uint32_t* writtenSectors)
{
    switch (entryFormOf(typeCode())) {
    case EntryForm::Block:
        return SaveEntries(file, fileName8, firstSector, form, false, false, writtenSectors);
    case EntryForm::Comment:
        return SaveEntries(file, fileName8, firstSector, form, true, false, writtenSectors);
    case EntryForm::Named:
        return SaveEntries(file, fileName8, firstSector, form, false, true, writtenSectors);
    case EntryForm::None:
        break;
    }
    return 0;
}

// Writes each image as soon as its entry is filled and the directory only at the end, so after an
// error no new directory is written that would point to incomplete images.
int BlockList::SaveEntries(SectorFile& file, const uint8_t* fileName8, uint32_t firstSector, HeaderForm form,
    bool comment, bool named, uint32_t* writtenSectors)
{
    std::vector<uint8_t> directory;
    try {
        directory = PrepareTypeHeader(fileName8, named);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const size_t entrySize = named ? kNamedEntrySize : kEntrySize;
    const uint8_t code = typeCode();
    // The next free sector relative to firstSector. With a directory of 2 sectors the first image
    // goes to 2; if it takes 3 sectors, the second goes to 5.
    uint32_t rel = loadLe16(typeHeader.data() + TypeHeader::DirectorySectors);
    bool error = false;
    // A block that still lives in the PLC is uploaded to build its header.
    // When that fails there is no image to write: the area stays unfinished
    // (so the save fails and leaves the old file) and the block stays in the
    // PLC.
    auto buildHeader = [&](Block& block) {
        block.BuildHeader(code, form);
        if (block.inPlc && !block.loaded)
            return false;
        block.inPlc = 0;
        return true;
    };
    for (size_t i = 0; i < m_blocks.size() && !error; ++i) {
        Block& block = *m_blocks[i];
        uint8_t* entry = directory.data() + TypeHeader::Size + i * entrySize;
        writeLinks(entry, i);
        if (named) {
            // Named objects are written without building a header, so their length can go into the
            // entry straight away.
            block.inPlc = 0;
            entry[6] = 0;
            std::memcpy(entry + 7, block.name, 8);
            storeLe16(entry + 15, block.length);
            storeLe16(entry + 17, uint16_t(rel));
        } else if (comment) {
            // The entry holds only the low 8 bits of the number; HasNumberedEntries tells callers
            // for which types this is so.
            entry[6] = uint8_t(block.number);
            entry[7] = block.libFlags;
            entry[8] = 0;
            // The length is stored in both byte orders: 0x0123 gives 01 23 at offset 9 and 23 01
            // at offset 11.
            storeBe16(entry + 9, block.length);
            storeLe16(entry + 11, block.length);
            storeLe16(entry + 13, uint16_t(rel));
            if (!buildHeader(block)) {
                error = true;
                break;
            }
        } else {
            entry[6] = uint8_t(block.number);
            std::memcpy(entry + 8, block.libNumber, 3);
            storeLe16(entry + 13, uint16_t(rel));
            if (!buildHeader(block)) {
                error = true;
                break;
            }
            // Length and flags are read only after buildHeader, because the build may first have
            // to upload the block from the PLC.
            storeLe16(entry + 11, block.length);
            entry[7] = block.libFlags;
        }
        const uint32_t sectors = SectorsFor(block.length);
        std::vector<uint8_t> buffer;
        try {
            buffer = AllocSectors(sectors);
        } catch (const std::bad_alloc&) {
            error = true;
            break;
        }
        // The buffer is sized for block.length while the image may be shorter or longer, so the
        // copy is limited by both.
        if (const auto image = block.GetData(false))
            CopyBytes(buffer.data(), image->data(), std::min<size_t>(block.length, image->size()));
        if (!WriteSectorsPumped(buffer, firstSector + rel, file))
            error = true;
        rel += sectors;
    }
    // Ends the chain by replacing the forward link that writeLinks gave the last entry.
    if (!m_blocks.empty())
        storeLe16(directory.data() + TypeHeader::Size + (m_blocks.size() - 1) * entrySize + 2, kNoLink);
    // By now rel counts the directory and all images written, so the size can enter the header,
    // which is then copied over the first 66 bytes of the directory.
    storeLe16(typeHeader.data() + TypeHeader::AreaSectors, uint16_t(rel));
    std::memcpy(directory.data(), typeHeader.data(), TypeHeader::Size);
    if (!error && !WriteSectorsPumped(directory, firstSector, file))
        error = true;
    // Also set after an error in the loop, when it only shows how far the run came; it is the area
    // size only if 1 is returned.
    if (writtenSectors)
        *writtenSectors = rel;
    return error ? 0 : 1;
}

// The type comes from the list rather than from the block, so all keys of a list carry the same
// code.
BlockKey MakeBlockKey(const Block& block, uint8_t typeCode)
{
    BlockKey key;
    key.type = typeCode;
    key.number = block.number;
    key.length = block.length;
    key.libFlags = block.libFlags;
    std::memcpy(key.libNumber, block.libNumber, 3);
    // Builds the name from type and number, so both must be filled in first.
    SetFormattedKeyName(key);
    std::memcpy(key.secondName, block.secondName, sizeof key.secondName);
    key.selected = 0;
    return key;
}

// With sort setting 1, keys of types that are not PLC blocks in the current mode go directly
// behind the key of the block they belong to. This works only if the keys of the base type are
// already in the vector; otherwise the key goes to the end.
void BlockList::AppendKeys(std::vector<BlockKey>& keys) const
{
    const uint8_t code = typeCode();
    const bool besideBlock = appContext().Settings().directorySortFlags == 1 && !IsPlcBlockType(code);
    for (const auto& block : m_blocks) {
        BlockKey key = MakeBlockKey(*block, code);
        if (besideBlock) {
            BlockKey base;
            base.type = uint8_t(BaseTypeOf(code));
            // The low byte names the base block: a block numbered 261 is placed beside base number
            // 5.
            base.number = uint16_t(block->number & 0xFF);
            if (const std::optional<size_t> at = ProgramFile::FindKeyPosition(base, keys)) {
                keys.insert(keys.begin() + std::ptrdiff_t(*at + 1), key);
                continue;
            }
        }
        keys.push_back(key);
    }
}

// Works like AppendKeys without the placing, but prefers a second name taken from the block body.
// When the body does not have the expected lead bytes, the name copied by MakeBlockKey stays.
void BlockList::AppendFbKeys(std::vector<BlockKey>& keys) const
{
    const uint8_t code = typeCode();
    for (const auto& block : m_blocks) {
        BlockKey key = MakeBlockKey(*block, code);
        if (!block->inPlc) {
            const std::span<const uint8_t> image = block->image();
            // The name fills image bytes 12 to 19, hence the minimum of 20 bytes. For a block
            // still in the PLC the same bytes come from bodyHead, whose index 0 corresponds to
            // image byte 10.
            if (block->hasData() && image.size() >= 20 && image[10] == 0x2D && image[11] >= 5 && image[11] < 128)
                std::memcpy(key.secondName, image.data() + 12, 8);
        } else if (block->bodyHead[0] == 0x2D && block->bodyHead[1] >= 5) {
            std::memcpy(key.secondName, block->bodyHead.data() + 2, 8);
        }
        keys.push_back(key);
    }
}

// Fills the keys by hand, since a named object has no number to format. The lookup uses the
// finished key itself instead of a base type, and a key without a match goes to the end.
void BlockList::AppendNamedKeys(std::vector<BlockKey>& keys) const
{
    const bool besideBlock = appContext().Settings().directorySortFlags == 1;
    for (const auto& block : m_blocks) {
        BlockKey key;
        key.type = BlockType::Named;
        key.number = 0;
        key.length = block->length;
        key.libFlags = block->libFlags;
        std::memcpy(key.libNumber, block->libNumber, 3);
        std::memcpy(key.name, block->name, 8);
        std::memcpy(key.secondName, block->secondName, sizeof key.secondName);
        if (besideBlock) {
            if (const std::optional<size_t> at = ProgramFile::FindKeyPosition(key, keys)) {
                keys.insert(keys.begin() + std::ptrdiff_t(*at + 1), key);
                continue;
            }
        }
        keys.push_back(key);
    }
}

void BlockList::ForgetPlcData()
{
    for (const auto& block : m_blocks)
        block->ForgetPlcData();
}

void BlockList::SumLengths(int32_t& total, int32_t& codeTotal)
{
    const uint8_t code = typeCode();
    const bool codeType = code == BlockType::DB || code == BlockType::FB || code == BlockType::OB
        || code == BlockType::FC;
    for (const auto& block : m_blocks) {
        const auto image = block->GetData(true);
        const std::optional<uint32_t> length = image ? ReadMc7TotalLength(*image) : std::nullopt;
        // A block without an image or without a readable total length is left out of both sums.
        // The sums are added to, never reset, so the caller sets their starting values.
        if (!length)
            continue;
        const int32_t value = int32_t(*length);
        total += value;
        if (codeType)
            codeTotal += value;
    }
}

// Stops at the first refusal without undoing anything: blocks handed over before it remain as the
// writer left them.
int BlockList::ExportBlocks(const std::function<int(Block&)>& writeToProject)
{
    for (const auto& block : m_blocks)
        if (!block || !writeToProject(*block))
            return 0;
    return 1;
}

int BlockList::ExportSystemData(const std::function<int(Block&, int& firstFlag)>& writeSdbFile)
{
    int firstFlag = 1;
    for (const auto& block : m_blocks)
        if (!block || !writeSdbFile(*block, firstFlag))
            return 0;
    return 1;
}

} // namespace tarlon
