#pragma once

// One bounds-checked reader for bytes from files, block images and the wire.
// A read past the end sets a sticky error and yields zero; the caller checks
// ok() once after a run of reads, and atEnd() where a record must be consumed
// exactly. failedAt() says where in the input the first failed read began,
// counted from the start of the whole input also in a sub-reader, so that a
// reader's error can name the byte offset.

#include "platform/ByteOrder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace tarlon {

class ByteReader
{
public:
    ByteReader() = default;
    ByteReader(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    explicit ByteReader(std::span<const uint8_t> bytes)
        : ByteReader(bytes.data(), bytes.size())
    {
    }

    bool ok() const { return !m_failed; }
    bool atEnd() const { return m_pos == m_size; }
    size_t position() const { return m_pos; }
    size_t size() const { return m_size; }
    size_t remaining() const { return m_size - m_pos; }
    // The position counted from the start of the whole input (a sub-reader
    // adds the offset it was cut at).
    size_t offset() const { return m_base + m_pos; }
    // Where the first failed read or seek began, in the whole input; the
    // position of the failure for a sub-reader cut short.
    size_t failedAt() const { return m_failedAt; }
    const uint8_t* current() const { return m_data + m_pos; }

    // True when n more bytes can be read; otherwise marks the reader failed.
    bool require(size_t n)
    {
        if (m_failed || n > remaining()) {
            fail(offset());
            return false;
        }
        return true;
    }

    bool seek(size_t pos)
    {
        if (m_failed || pos > m_size) {
            fail(m_base + pos);
            return false;
        }
        m_pos = pos;
        return true;
    }

    bool skip(size_t n)
    {
        if (!require(n))
            return false;
        m_pos += n;
        return true;
    }

    uint8_t u8()
    {
        if (!require(1))
            return 0;
        return m_data[m_pos++];
    }

    uint16_t be16() { return read<2>(loadBe16); }
    uint32_t be32() { return read<4>(loadBe32); }
    uint16_t le16() { return read<2>(loadLe16); }
    uint32_t le32() { return read<4>(loadLe32); }

    // Nothing is copied for n == 0, so an empty buffer may have no storage.
    bool bytes(void* out, size_t n)
    {
        if (!require(n)) {
            if (n)
                std::memset(out, 0, n);
            return false;
        }
        if (n)
            std::memcpy(out, m_data + m_pos, n);
        m_pos += n;
        return true;
    }

    std::vector<uint8_t> take(size_t n)
    {
        if (!require(n))
            return {};
        std::vector<uint8_t> v(m_data + m_pos, m_data + m_pos + n);
        m_pos += n;
        return v;
    }

    // A reader over the next n bytes; this reader moves past them. When fewer
    // remain, both readers fail.
    ByteReader sub(size_t n)
    {
        if (!require(n)) {
            ByteReader failed;
            failed.fail(m_failedAt);
            return failed;
        }
        ByteReader r(m_data + m_pos, n);
        r.m_base = offset();
        m_pos += n;
        return r;
    }

    // A fixed-width text field, cut at its first NUL.
    std::string text(size_t width)
    {
        if (!require(width))
            return {};
        const char* p = reinterpret_cast<const char*>(m_data + m_pos);
        m_pos += width;
        return std::string(p, strnlen(p, width));
    }

private:
    void fail(size_t at)
    {
        if (!m_failed)
            m_failedAt = at;
        m_failed = true;
    }

    template <size_t N, typename F>
    auto read(F load) -> decltype(load(nullptr))
    {
        if (!require(N))
            return 0;
        auto v = load(m_data + m_pos);
        m_pos += N;
        return v;
    }

    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    size_t m_pos = 0;
    size_t m_base = 0;
    size_t m_failedAt = 0;
    bool m_failed = false;
};

// The writing side: appends to a growing buffer in explicit byte order.
class ByteWriter
{
public:
    void u8(uint8_t v) { m_bytes.push_back(v); }
    void be16(uint16_t v) { u8(uint8_t(v >> 8)), u8(uint8_t(v)); }
    void be32(uint32_t v) { be16(uint16_t(v >> 16)), be16(uint16_t(v)); }
    void le16(uint16_t v) { u8(uint8_t(v)), u8(uint8_t(v >> 8)); }
    void le32(uint32_t v) { le16(uint16_t(v)), le16(uint16_t(v >> 16)); }
    void bytes(const void* p, size_t n)
    {
        const auto* b = static_cast<const uint8_t*>(p);
        m_bytes.insert(m_bytes.end(), b, b + n);
    }
    void fill(uint8_t v, size_t n) { m_bytes.insert(m_bytes.end(), n, v); }
    // A fixed-width text field, cut or padded with the given byte.
    void text(const std::string& s, size_t width, uint8_t pad = 0)
    {
        const size_t n = s.size() < width ? s.size() : width;
        bytes(s.data(), n);
        fill(pad, width - n);
    }

    size_t size() const { return m_bytes.size(); }
    std::vector<uint8_t>& buffer() { return m_bytes; }
    const std::vector<uint8_t>& buffer() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

} // namespace tarlon
