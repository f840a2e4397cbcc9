#pragma once

// The writes of a table, memo or index file held back and put to the file
// in few calls: adjacent and overlapping writes gather into one run, and
// each run goes to the file with one positioned write when the table is
// closed (or when the held bytes grow beyond a bound). Reads see the file
// as it will be: the held runs lie over the bytes read from the file, and
// bytes between the end of the file and a run beyond it read as zeros, as
// the file will hold them. The file is read in pieces of 64 KB kept until
// the next flush, so that reading record after record does not go to the
// file for each one.
//
// A table saved record by record thus costs a few writes per file instead
// of a seek and a write per record (each seek of a stdio file flushes its
// buffer). The file is read and written by position on its descriptor
// (pread, pwrite): the stdio file only holds it open.

#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

namespace tarlon::step7 {

class WriteBuffer
{
public:
    // The bytes held before flushNeeded() asks for a flush.
    static constexpr size_t kHeldBound = size_t(8) << 20;

    static constexpr size_t kPieceLength = size_t(64) << 10;

    // A file of this size, nothing held.
    void reset(uint64_t fileSize);
    // A file whose bytes are all here (a table held in memory): every read
    // is served from them, none goes to a file.
    void preload(std::vector<uint8_t> bytes);

    void write(uint64_t offset, const void* data, size_t size);
    // Reads from the file through the held runs; false when the range
    // reaches beyond the file as it will be, or the file cannot be read.
    bool read(std::FILE* file, uint64_t offset, void* out, size_t size) const;
    // The size of the file as it will be.
    uint64_t size() const;
    bool empty() const { return m_runs.empty(); }
    size_t runCount() const { return m_runs.size(); }
    bool flushNeeded() const { return m_held > kHeldBound; }

    // Writes every run to the file; false with errno set when a write
    // fails. The runs are let go either way: a file that failed is not
    // written again.
    bool flush(std::FILE* file);

private:
    bool readFromFile(std::FILE* file, uint64_t offset, uint8_t* out, size_t size) const;

    std::map<uint64_t, std::vector<uint8_t>> m_runs; // first byte -> bytes
    uint64_t m_fileSize = 0;
    size_t m_held = 0;
    // The piece of the file read last.
    mutable std::vector<uint8_t> m_piece;
    mutable uint64_t m_pieceStart = 0;
};

} // namespace tarlon::step7
