#pragma once

// What a later start sends the running program through the local socket of
// SingleInstance: one line, "ACTIVATE" (bring the main window to the front).
// The running program reads it as the bytes come, in as many chunks as the
// socket hands them over. A line of anything else, or more bytes than a
// message has before its line end, is refused and the connection closed.

#include <cstddef>
#include <string>
#include <string_view>

namespace tarlon::shell {

inline constexpr std::string_view kActivateMessage = "ACTIVATE\n";

class InstanceMessageReader
{
public:
    enum class Result { Incomplete, Activate, Refused };

    // The bytes that came. Once the result is no longer Incomplete it stays
    // as it is, and what comes after the line is not read.
    Result take(std::string_view bytes);
    Result result() const { return m_result; }

    static constexpr size_t kMaxLine = 64;

private:
    std::string m_line;
    Result m_result = Result::Incomplete;
};

} // namespace tarlon::shell
