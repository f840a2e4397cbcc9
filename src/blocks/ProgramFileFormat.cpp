// S5 and S7 program files: one format of 128-byte sectors for both kinds.
//
//   sectors 0 .. D-1   file directory: the file header (66 bytes) and one
//                      19-byte type entry per type area;
//                      D = max(2, ceil((66 + 19 N) / 128))
//   sectors D ..       the type areas in the order of the type entries,
//                      without gaps; each holds its type header (66 bytes)
//                      and 15-byte entries (19-byte for named objects) in
//                      at least 2 sectors, then the block images, each on
//                      sectors of its own (at least one)
//
// Directory integers are 16-bit little-endian; block images are stored as
// they are held (PLC byte order); everything is padded to whole sectors.

#include "blocks/AppContext.h"
#include "blocks/BlockNames.h"
#include "blocks/BlockTypes.h"
#include "blocks/Buffers.h"
#include "blocks/Messages.h"
#include "blocks/ProgramDocument.h"
#include "blocks/ProgramFile.h"
#include "blocks/SectorIo.h"
#include "platform/AtomicFile.h"
#include "platform/ByteOrder.h"
#include "platform/StoredPath.h"

#include <algorithm>
#include <cstring>

namespace tarlon {

namespace {

constexpr size_t kTypeEntrySize = 19;
constexpr uint16_t kNoLink = 0xFFFF;
constexpr uint32_t kMaxSectorNumber = 0xFFFF;

struct S7ProjectHandlers
{
    ImportS7ProjectFn importProject;
    WriteS7ProjectFn writeProject;
};

S7ProjectHandlers& projectHandlers()
{
    static S7ProjectHandlers handlers;
    return handlers;
}

uint32_t fileDirectorySectors(size_t entries)
{
    const size_t bytes = FileHeader::Size + kTypeEntrySize * entries;
    return std::max<uint32_t>(2, uint32_t((bytes + kSectorSize - 1) / kSectorSize));
}

// The names of the blocks whose numbers do not fit the one-byte number of a
// directory entry.
// The names of the blocks of numbered entries for which `beyond` holds.
template <typename F>
std::string blocksBeyond(const ProgramFile& program, F beyond)
{
    std::string names;
    for (const auto& list : program.typeLists()) {
        if (!BlockList::HasNumberedEntries(list->typeCode()))
            continue;
        for (const auto& block : list->blocks()) {
            if (!beyond(*block))
                continue;
            if (!names.empty())
                names += ", ";
            BlockKey key;
            key.type = list->typeCode();
            key.number = block->number;
            names += FormatBlockName(key, false);
        }
    }
    return names;
}

} // namespace

void SetS7ProjectHandlers(ImportS7ProjectFn importProject, WriteS7ProjectFn writeProject)
{
    projectHandlers() = { std::move(importProject), std::move(writeProject) };
}

HeaderForm ProgramFile::fileHeaderForm() const
{
    // The MC7 form writes only where an image has no header yet, so it
    // leaves S5 images as they are; the S5 form would write over an MC7
    // header.
    if (m_kind == ProgramKind::S7File || appContext().IsS7Mode())
        return HeaderForm::S7;
    return HeaderForm::S5;
}

int ProgramFile::Load(ProgramDocument* document)
{
    if (m_kind == ProgramKind::S7Project) {
        if (!projectHandlers().importProject) {
            appContext().ShowMessageId(msg::kNoProjectSupport);
            return 0;
        }
        return projectHandlers().importProject(m_path, *this);
    }
    SetSectorIoContext(m_path, document);
    std::string bytes;
    if (!platform::readWholeFile(platform::resolveStoredPath(m_path), bytes)) {
        SectorFile unreadable;
        unreadable.fail(false, "the file cannot be opened");
        return 0;
    }
    return LoadImage(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

int ProgramFile::Save(ProgramDocument* document)
{
    if (m_kind == ProgramKind::S7Project) {
        if (!projectHandlers().writeProject) {
            appContext().ShowMessageId(msg::kNoProjectSupport);
            return 0;
        }
        return projectHandlers().writeProject(m_path, *this, document);
    }
    SetSectorIoContext(m_path, document);
    std::vector<uint8_t> bytes;
    if (!SaveImage(bytes))
        return 0;
    const platform::WriteResult written = platform::writeFileAtomically(platform::resolveStoredPath(m_path), bytes);
    if (!written) {
        SectorFile unwritable;
        unwritable.fail(true, written.error);
        return 0;
    }
    return 1;
}

bool ProgramFile::CheckFileHeader()
{
    const uint8_t* h = fileHeader.data();
    const bool zeros = std::all_of(h + 2, h + 8, [](uint8_t b) { return b == 0; });
    const bool blanks = std::all_of(h + 2, h + 8, [](uint8_t b) { return b == ' '; });
    if ((zeros || blanks) && loadLe16(h + FileHeader::Version) == 0)
        return true;
    return appContext().AskYesNoId(msg::kAcceptFileHeader) == 2;
}

bool ProgramFile::ReadFileDirectory(SectorFile& file, std::vector<uint8_t>& directory)
{
    file.seek(0);
    if (!ReadBytesChecked(fileHeader, file))
        return false;
    if (!CheckFileHeader())
        return false;
    const uint32_t sectors = loadLe16(fileHeader.data() + FileHeader::DirectorySectors);
    if (sectors == 0 || size_t(sectors) * kSectorSize > file.size()) {
        file.fail(false, "the file directory runs past the end of the file");
        return false;
    }
    directory = AllocSectors(sectors);
    return ReadSectors(directory, 0, file) != 0;
}

int ProgramFile::LoadImage(std::span<const uint8_t> bytes)
{
    SectorFile file(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    std::vector<uint8_t> directory;
    if (!ReadFileDirectory(file, directory))
        return 0;
    size_t count = loadLe16(fileHeader.data() + FileHeader::EntryCount);
    const size_t room = (directory.size() - FileHeader::Size) / kTypeEntrySize;
    if (count > room) {
        file.fail(false, "the file directory holds fewer type entries than it counts");
        count = room;
    }
    std::string unknown;
    for (size_t i = 0; i < count && !file.overclaimed(); ++i) {
        const uint8_t* entry = directory.data() + FileHeader::Size + i * kTypeEntrySize;
        auto list = std::make_unique<BlockList>();
        list->Load(file, loadLe16(entry + 17));
        // An area of a type the program cannot hold is told, by its code.
        if (StoredKindOf(list->typeCode()) == StoredKind::None
            && loadLe16(list->typeHeader.data() + TypeHeader::EntryCount) > 0)
            unknown += (unknown.empty() ? "type codes " : ", ") + std::to_string(list->typeCode());
        if (!list->isEmpty())
            AddTypeList(std::move(list));
    }
    if (!unknown.empty())
        appContext().ShowMessageIdStr(msg::kUnknownTypeAreas, m_path + " (" + unknown + ")");
    return file.failed() ? 0 : 1;
}

int ProgramFile::SaveImage(std::vector<uint8_t>& bytes)
{
    // An entry keeps a block's number in one byte and its length in two.
    const std::string beyond = blocksBeyond(*this, [](const Block& b) { return b.number > 255; });
    if (!beyond.empty()) {
        appContext().ShowMessageIdStr(msg::kNumberTooHighForFile, beyond);
        return 0;
    }
    const std::string longer = blocksBeyond(*this, [](const Block& b) { return b.image().size() > 0xFFFF; });
    if (!longer.empty()) {
        appContext().ShowMessageIdStr(msg::kTooLongForFile, longer);
        return 0;
    }

    // The file header: the first 8 characters of the base name.
    fileHeader.fill(0);
    storeLe16(fileHeader.data(), 1);
    const std::string baseName = platform::splitStoredPathParts(m_path).name;
    std::memcpy(fileHeader.data() + FileHeader::Name, baseName.data(), std::min<size_t>(baseName.size(), 8));
    const size_t count = m_typeLists.size();
    const uint32_t directorySectors = fileDirectorySectors(count);
    if (directorySectors > kMaxSectorNumber) {
        appContext().ShowMessageId(msg::kFileTooLarge);
        return 0;
    }
    storeLe16(fileHeader.data() + FileHeader::DirectorySectors, uint16_t(directorySectors));
    storeLe16(fileHeader.data() + FileHeader::EntryCount, uint16_t(count));
    std::vector<uint8_t> directory = AllocSectors(directorySectors);

    const HeaderForm form = fileHeaderForm();
    SectorFile file;
    uint32_t next = directorySectors;
    bool error = false;
    for (size_t i = 0; i < count && !error; ++i) {
        BlockList& list = *m_typeLists[i];
        // Every sector number of the file must fit its 16-bit fields.
        if (next + list.AreaSectors() > kMaxSectorNumber) {
            appContext().ShowMessageId(msg::kFileTooLarge);
            return 0;
        }
        uint8_t* entry = directory.data() + FileHeader::Size + i * kTypeEntrySize;
        storeLe16(entry + 0, i == 0 ? kNoLink : uint16_t(i - 1));
        storeLe16(entry + 2, uint16_t(i + 1));
        storeLe16(entry + 4, kNoLink);
        entry[6] = 1;
        entry[7] = list.typeCode();
        std::memset(entry + 8, ' ', 7);
        storeLe16(entry + 17, uint16_t(next));
        uint32_t written = 0;
        if (!list.Save(file, fileHeader.data() + FileHeader::Name, next, form, &written)) {
            error = true;
            break;
        }
        // The area takes what its writer wrote: a PLC block uploaded while
        // its header was built may have changed its length.
        if (next + written > kMaxSectorNumber) {
            appContext().ShowMessageId(msg::kFileTooLarge);
            return 0;
        }
        storeLe16(entry + 15, uint16_t(written));
        next += written;
    }
    if (error) {
        if (!file.failed())
            file.fail(true, "a type area could not be written");
        return 0;
    }
    if (count > 0)
        storeLe16(directory.data() + FileHeader::Size + (count - 1) * kTypeEntrySize + 2, kNoLink);
    storeLe16(fileHeader.data() + FileHeader::TotalSectors, uint16_t(next));
    std::memcpy(directory.data(), fileHeader.data(), FileHeader::Size);
    if (!WriteSectorsPumped(directory, 0, file))
        return 0;
    file.setLength(size_t(next) * kSectorSize);
    bytes = file.takeBytes();
    return 1;
}

} // namespace tarlon
