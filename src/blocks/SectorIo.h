#pragma once

// Sector I/O of program files. A program file is a sequence of 128-byte
// sectors; sector n starts at byte n x 128. The file is read whole into
// memory and written whole (through a temporary file and a rename), so that
// a failed save leaves the old file as it was; in between, these routines
// move bytes at sector positions with every range checked.
//
// Every routine reports its first failure through the document (or, without
// one, the application context) named by SetSectorIoContext, with the
// default message 0xF101 for reads and 0xF102 for writes, and then answers
// 0. A read that runs past the end of the file is such a failure: the file
// is damaged.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tarlon {

class ProgramDocument;

inline constexpr size_t kSectorSize = 128;
inline constexpr uint32_t kMaxSectors = 65536; // sector numbers are 16-bit

// Names the file and the document that receive the reports of the routines
// below, until the next call.
void SetSectorIoContext(const std::string& fileName, ProgramDocument* document);

// The bytes of an open program file and the current position.
class SectorFile
{
public:
    SectorFile() = default;
    explicit SectorFile(std::vector<uint8_t> bytes)
        : m_bytes(std::move(bytes))
    {
    }

    const std::vector<uint8_t>& bytes() const { return m_bytes; }
    std::vector<uint8_t> takeBytes() { return std::move(m_bytes); }
    size_t size() const { return m_bytes.size(); }
    size_t position() const { return m_position; }

    bool seek(size_t offset);
    // false when fewer than buffer.size() bytes remain (nothing is read).
    bool read(std::span<uint8_t> buffer);
    bool write(std::span<const uint8_t> buffer);
    void setLength(size_t length);

    // The sectors of the block images read so far. In a sound file every
    // image lies in sectors of its own, so together they take no more
    // sectors than the file has: false (for this and every later claim)
    // when a claim would go beyond that, which only directories that name
    // the same sectors again and again can make happen.
    bool claimSectors(uint32_t sectors);
    bool overclaimed() const { return m_overclaimed; }

    // True once a routine failed on this file.
    bool failed() const { return m_failed; }
    // Reports a failure of this file through the context, once per file.
    void fail(bool saving, const std::string& reason);

private:
    std::vector<uint8_t> m_bytes;
    size_t m_position = 0;
    size_t m_claimedSectors = 0;
    bool m_overclaimed = false;
    bool m_failed = false;
};

int ReadBytesChecked(std::span<uint8_t> buffer, SectorFile& file);
int WriteBytesChecked(std::span<const uint8_t> buffer, SectorFile& file);
int ReadBytesAtSector(std::span<uint8_t> buffer, uint32_t sector, SectorFile& file);
int WriteBytesAtSector(std::span<const uint8_t> buffer, uint32_t sector, SectorFile& file);
// The buffer holds whole sectors.
int ReadSectors(std::span<uint8_t> buffer, uint32_t sector, SectorFile& file);
// First lets the application dispatch its pending messages.
int WriteSectorsPumped(std::span<const uint8_t> buffer, uint32_t sector, SectorFile& file);

// Sectors for a length: at least one.
inline uint32_t SectorsFor(uint32_t length)
{
    return length == 0 ? 1 : (length + kSectorSize - 1) / kSectorSize;
}

} // namespace tarlon
