#pragma once

// Line reader over a named text resource of the current resource pack
// ("ADEF.TXT", "FKTDEF.TXT", "DIAGDEF.TXT", ...). The readers of the
// definition tables open it by name, take it line by line like a small text
// file, and close it:
//
//   ResourceTextFile file;
//   if (file.Open("FKTDEF.TXT")) {
//       char line[256];
//       while (file.ReadLine(line, 255)) { ... }
//       file.Close();
//   }
//
// The text is handed out byte by byte as the pack holds it (Windows-1252); a
// line ends with its line feed, which stays in the buffer together with a
// carriage return before it. The tables rely on one more rule: a last line
// without a line feed is not handed out.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tarlon::shell {

class ResourceTextFile
{
public:
    ResourceTextFile() = default;
    ~ResourceTextFile() = default;
    ResourceTextFile(const ResourceTextFile&) = delete;
    ResourceTextFile& operator=(const ResourceTextFile&) = delete;

    // 1 when the current resource pack has the text, it is not empty and it
    // could be read; 0 otherwise (errorText() then says why).
    int Open(std::string_view name);
    // The next byte (0 to 255), or -1 when nothing is open or the end is
    // reached.
    int GetChar();
    // Moves the read position to pos when it lies inside the text: 1; else 0
    // and the position stays.
    int Seek(uint32_t pos);
    // Up to count bytes of the next line into buffer, which must hold count
    // + 1 bytes: the bytes up to and with the line feed, or count bytes of a
    // longer line, then a terminating NUL. The result points at the NUL, or
    // is null at the end, when nothing is open, or when the text ends before
    // a line feed (those bytes are lost).
    char* ReadLine(char* buffer, size_t count);
    // Releases the text; 1.
    int Close();

    bool isOpen() const { return m_open; }
    uint32_t position() const { return m_position; }
    uint32_t size() const { return uint32_t(m_data.size()); }
    // Why the last Open failed: no pack, no such text, an empty or an
    // unreadable one.
    const std::string& errorText() const { return m_error; }

private:
    uint32_t m_position = 0;
    std::string m_data;
    bool m_open = false;
    std::string m_error;
};

} // namespace tarlon::shell
