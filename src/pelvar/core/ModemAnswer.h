#pragma once

// What a Hayes modem answers to one command line, read as ITU-T V.250
// verbose result lines (CR LF text CR LF). The bytes of one command are
// gathered until a final result line is complete: a result split over
// several reads ("CONN", "ECT 9600") counts once it is whole, the echo of
// the command line is passed over, and nothing of an earlier command is
// searched.

#include <optional>
#include <string>
#include <string_view>

namespace tarlon::pelvar {

enum class FinalResult {
    Ok,
    Connect,
    Busy,
    NoCarrier,
    NoDialtone,
    NoAnswer,
    Error,
};

class ModemAnswer
{
public:
    void add(std::string_view bytes) { m_bytes.append(bytes); }
    const std::string& bytes() const { return m_bytes; }
    bool empty() const { return m_bytes.empty(); }

    // The first final result among the complete lines, if one came.
    std::optional<FinalResult> final() const;
    // The text of that line ("CONNECT 9600").
    std::string finalLine() const;

    // The result a complete line stands for; none for an echo, an
    // intermediate result such as RING, or other text.
    static std::optional<FinalResult> classify(std::string_view line);

private:
    std::string m_bytes;
};

} // namespace tarlon::pelvar
