/*
 * Holds writes back as runs in a map keyed by first byte, lays them over the file's bytes on
 * reading, and puts them to the file in flush(). write() keeps the runs sorted, disjoint and never
 * touching; size(), read() and the count in m_held rest on that. read() gets file bytes through
 * readFromFile(), which keeps the last piece it read. That piece mirrors the file alone, so a
 * write need not touch it. reset() or preload() sets the file size that reads are measured
 * against, and flush() raises it as runs reach the file.
 */
#include "blocks/step7/DBASEDateiBuffer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <unistd.h>

namespace tarlon::step7 {

namespace {

// The whole range by position, over reads cut short by a signal.
bool readFully(int fd, uint64_t offset, uint8_t* out, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::pread(fd, out, size, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        out += n;
        offset += uint64_t(n);
        size -= size_t(n);
    }
    return true;
}

bool writeFully(int fd, uint64_t offset, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::pwrite(fd, data, size, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // A pwrite that takes nothing sets no errno, so flush() would report a stale one, and
        // trying again might never end.
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        data += n;
        offset += uint64_t(n);
        size -= size_t(n);
    }
    return true;
}

} // namespace

void WriteBuffer::reset(uint64_t fileSize)
{
    m_runs.clear();
    m_fileSize = fileSize;
    m_held = 0;
    m_piece.clear();
}

void WriteBuffer::preload(std::vector<uint8_t> bytes)
{
    // Must come first: it needs the size before the move empties the vector, and it clears
    // m_piece.
    reset(bytes.size());
    m_piece = std::move(bytes);
    m_pieceStart = 0;
}

bool WriteBuffer::readFromFile(std::FILE* file, uint64_t offset, uint8_t* out, size_t size) const
{
    if (offset >= m_pieceStart && offset + size <= m_pieceStart + m_piece.size()) {
        std::memcpy(out, m_piece.data() + (offset - m_pieceStart), size);
        return true;
    }
    if (!file)
        return false;
    const int fd = ::fileno(file);
    // Up to 32768 bytes go through the piece: its start moves back by at most 4095, and 4095 +
    // 32768 is still below 65536. Longer ranges go straight to the caller and leave the kept piece
    // alone.
    if (size > kPieceLength / 2)
        return readFully(fd, offset, out, size);
    // A piece from the 4 KB page that holds the first byte: it holds the
    // whole range.
    m_pieceStart = offset & ~uint64_t(4095);
    // read() asks only for offsets below m_fileSize, so the difference cannot wrap.
    m_piece.resize(size_t(std::min<uint64_t>(kPieceLength, m_fileSize - m_pieceStart)));
    if (!readFully(fd, m_pieceStart, m_piece.data(), m_piece.size())) {
        // A half-filled piece must not serve a later read.
        m_piece.clear();
        return false;
    }
    std::memcpy(out, m_piece.data() + (offset - m_pieceStart), size);
    return true;
}

uint64_t WriteBuffer::size() const
{
    if (m_runs.empty())
        return m_fileSize;
    // Runs do not overlap, so the last one also ends last.
    const auto& [start, bytes] = *m_runs.rbegin();
    return std::max(m_fileSize, start + bytes.size());
}

void WriteBuffer::write(uint64_t offset, const void* data, size_t size)
{
    if (size == 0)
        return;
    const uint64_t end = offset + size;
    // The run that holds the first byte or ends right before it grows; else
    // a new run begins.
    auto run = m_runs.upper_bound(offset);
    // With 20 bytes held at 100, a write at 120 extends that run, while one at 121 begins its own.
    if (run != m_runs.begin() && std::prev(run)->first + std::prev(run)->second.size() >= offset)
        --run;
    else
        run = m_runs.emplace_hint(run, offset, std::vector<uint8_t>());
    std::vector<uint8_t>& bytes = run->second;
    const size_t before = bytes.size();
    const size_t at = size_t(offset - run->first);
    if (at + size > bytes.size())
        bytes.resize(at + size);
    std::memcpy(bytes.data() + at, data, size);
    m_held += bytes.size() - before;
    // Runs that the grown one reaches are taken into it: their bytes behind
    // the new ones stay.
    for (auto next = std::next(run); next != m_runs.end() && next->first <= run->first + bytes.size();) {
        const uint64_t nextEnd = next->first + next->second.size();
        m_held -= next->second.size();
        // Writing 100 to 149 against a run of 30 bytes at 140: nextEnd is 170, so the last 20
        // bytes are kept and m_held falls by 30, then rises by 20.
        if (nextEnd > end) {
            const size_t keep = size_t(nextEnd - std::max(end, next->first));
            bytes.insert(bytes.end(), next->second.end() - std::ptrdiff_t(keep), next->second.end());
            m_held += keep;
        }
        next = m_runs.erase(next);
    }
}

bool WriteBuffer::read(std::FILE* file, uint64_t offset, void* out, size_t size) const
{
    const uint64_t end = offset + size;
    // The first test catches an offset + size that wrapped round.
    if (end < offset || end > this->size())
        return false;
    if (size == 0)
        return true;
    auto* dest = static_cast<uint8_t*>(out);
    auto run = m_runs.upper_bound(offset);
    if (run != m_runs.begin()) {
        const auto held = std::prev(run);
        if (held->first + held->second.size() >= end) {
            // Wholly held: no read of the file.
            std::memcpy(dest, held->second.data() + (offset - held->first), size);
            return true;
        }
        // This run begins at or before the range and may reach into it, so the overlay starts
        // here; if it ends earlier, from < to skips it.
        run = held;
    }
    if (offset < m_fileSize) {
        const size_t fromFile = size_t(std::min(end, m_fileSize) - offset);
        if (!readFromFile(file, offset, dest, fromFile))
            return false;
        std::memset(dest + fromFile, 0, size - fromFile);
    } else {
        std::memset(dest, 0, size);
    }
    for (; run != m_runs.end() && run->first < end; ++run) {
        const uint64_t from = std::max(offset, run->first);
        const uint64_t to = std::min(end, run->first + run->second.size());
        if (from < to)
            std::memcpy(dest + (from - offset), run->second.data() + (from - run->first), size_t(to - from));
    }
    return true;
}

bool WriteBuffer::flush(std::FILE* file)
{
    bool ok = file != nullptr;
    if (!ok)
        errno = EBADF;
    for (const auto& [start, bytes] : m_runs) {
        if (!ok)
            break;
        ok = writeFully(::fileno(file), start, bytes.data(), bytes.size());
        if (ok)
            m_fileSize = std::max<uint64_t>(m_fileSize, start + bytes.size());
    }
    // Letting the buffers go may change errno, which the caller needs from the failed write.
    const int error = errno;
    m_runs.clear();
    m_held = 0;
    m_piece.clear();
    errno = error;
    return ok;
}

} // namespace tarlon::step7
