/*
 * Keeps the bytes of a program file in memory and moves them in and out at sector positions. The
 * routines that take a sector seek to sector x 128 and hand over to the checked read or write,
 * which turns a refused move into a call of fail. fail reports through the file name and document
 * in a static context, so SetSectorIoContext must run first for a failure to be told under the
 * right name.
 */
#include "blocks/SectorIo.h"

#include "blocks/AppContext.h"
#include "blocks/Messages.h"
#include "blocks/ProgramDocument.h"
#include "platform/ByteReader.h"

#include <algorithm>
#include <cstring>

namespace tarlon {

namespace {

struct SectorIoContext
{
    std::string fileName;
    ProgramDocument* document = nullptr;
};

SectorIoContext& context()
{
    static SectorIoContext c;
    return c;
}

std::string offsetText(size_t offset)
{
    // %u prints the low 32 bits, room enough for offsets within 65536 sectors of 128 bytes.
    return FormatText("%u", { (unsigned long)offset });
}

} // namespace

void ProgramDocument::ReportSaveLoadError(
    const std::string& fileName, bool saving, int32_t defaultMessageId, const std::string& reason)
{
    appContext().ReportSaveLoadError(fileName, saving, defaultMessageId, reason);
}

void SetSectorIoContext(const std::string& fileName, ProgramDocument* document)
{
    context().fileName = fileName.substr(0, 259);
    context().document = document;
}

bool SectorFile::seek(size_t offset)
{
    // Takes an offset beyond the end too: read then refuses, while write fills the gap with zeros.
    // That lets SaveImage write the type areas first and the directory at sector 0 last.
    m_position = offset;
    return true;
}

bool SectorFile::read(std::span<uint8_t> buffer)
{
    ByteReader r(m_bytes);
    if (!r.seek(m_position) || !r.require(buffer.size()))
        return false;
    r.bytes(buffer.data(), buffer.size());
    m_position = r.position();
    return true;
}

bool SectorFile::write(std::span<const uint8_t> buffer)
{
    const size_t end = m_position + buffer.size();
    // The limit is 8388608 bytes; a write beyond it is refused before anything has changed.
    if (end > size_t(kMaxSectors) * kSectorSize)
        return false;
    if (end > m_bytes.size())
        m_bytes.resize(end, 0);
    if (!buffer.empty())
        std::memcpy(m_bytes.data() + m_position, buffer.data(), buffer.size());
    m_position = end;
    return true;
}

void SectorFile::setLength(size_t length)
{
    m_bytes.resize(length, 0);
    if (m_position > length)
        m_position = length;
}

bool SectorFile::claimSectors(uint32_t sectors)
{
    if (m_overclaimed)
        return false;
    const size_t fileSectors = (m_bytes.size() + kSectorSize - 1) / kSectorSize;
    // min keeps the subtraction from wrapping below zero. A file of 1000 bytes has 8 sectors, the
    // last one partial; after a claim of 5, a claim of 4 exceeds the 3 left.
    if (sectors > fileSectors - std::min(m_claimedSectors, fileSectors)) {
        m_overclaimed = true;
        return false;
    }
    m_claimedSectors += sectors;
    return true;
}

void SectorFile::fail(bool saving, const std::string& reason)
{
    if (m_failed)
        return;
    // Set before the report, so that a failure met while reporting stays silent.
    m_failed = true;
    const int32_t id = saving ? msg::kFileSaveError : msg::kFileLoadError;
    if (ProgramDocument* document = context().document)
        document->ReportSaveLoadError(context().fileName, saving, id, reason);
    else
        appContext().ReportSaveLoadError(context().fileName, saving, id, reason);
}

int ReadBytesChecked(std::span<uint8_t> buffer, SectorFile& file)
{
    const size_t at = file.position();
    if (file.read(buffer))
        return 1;
    file.fail(false, "the file ends before offset " + offsetText(at + buffer.size()));
    return 0;
}

int WriteBytesChecked(std::span<const uint8_t> buffer, SectorFile& file)
{
    if (file.write(buffer))
        return 1;
    file.fail(true, "the file would grow beyond 65536 sectors");
    return 0;
}

int ReadBytesAtSector(std::span<uint8_t> buffer, uint32_t sector, SectorFile& file)
{
    file.seek(size_t(sector) * kSectorSize);
    return ReadBytesChecked(buffer, file);
}

int WriteBytesAtSector(std::span<const uint8_t> buffer, uint32_t sector, SectorFile& file)
{
    file.seek(size_t(sector) * kSectorSize);
    return WriteBytesChecked(buffer, file);
}

int ReadSectors(std::span<uint8_t> buffer, uint32_t sector, SectorFile& file)
{
    return ReadBytesAtSector(buffer, sector, file);
}

int WriteSectorsPumped(std::span<const uint8_t> buffer, uint32_t sector, SectorFile& file)
{
    appContext().PumpMessages();
    return WriteBytesAtSector(buffer, sector, file);
}

} // namespace tarlon
