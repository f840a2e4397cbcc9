#pragma once

// The text of the S7 diagnostic buffer: each 20-byte entry (event id,
// ten bytes of details, the time stamp in BCD) becomes a time-stamp line,
// the lines of its event class from the text resource "DIAGDEF.TXT" with
// the entry's fields filled in, and an empty line.
//
// A line of "DIAGDEF.TXT": the class key (4 upper-case hexadecimal digits,
// the event id with its second nibble cleared), two separator characters,
// then the template. In the template "\n" starts a new output line, "\t"
// is a tab, and "%wlhkk" (5 hexadecimal digits) is a field: bits l to h of
// the entry's word w, shown by kind kk (texts of the language pack, a
// number, a bit list). Everything from the first ';' is a comment.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarlon::shell {

class DiagnosticTemplates
{
public:
    static constexpr size_t kEntrySize = 20;

    // Reads "DIAGDEF.TXT" of the current resource pack; false when it is
    // missing (only the time-stamp lines are shown then).
    bool load();
    // The lines of a text, for tests and other packs.
    void setLines(std::vector<std::string> lines) { m_lines = std::move(lines); }

    // The template of the event class of an event id; empty when none.
    std::string find(uint16_t eventId) const;

    // The output lines of a template filled from one entry. A field that
    // lies outside the entry shows nothing; a '%' that does not start a
    // whole field stays as it is.
    static std::vector<std::string> expand(const std::string& templ, const uint8_t* entry);

    // Every line of the buffer's answer (the list's header first: bytes 2-3
    // the length after the first four bytes, entries from byte 12; at most
    // ten entries, and never past the answer's end).
    std::vector<std::string> bufferLines(const uint8_t* answer, size_t size) const;

    // The time-stamp line of an entry.
    static std::string stampLine(const uint8_t* entry);

private:
    std::vector<std::string> m_lines;
};

} // namespace tarlon::shell
