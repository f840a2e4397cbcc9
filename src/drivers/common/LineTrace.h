#pragma once

// The line trace: while the trace flag (value 4) of the driver settings is
// set, every character sent and received goes to "RS232DMP.TXT" in the
// current folder, as two hex digits and a blank, a new line at every change
// of direction ("T:" sent, "R:" received) and the gap in milliseconds
// ("[0050] ") before a character that follows the previous one after more
// than 30 ms. The file is created readable by its owner only. Characters
// of a secret (a password job) are written as "** ", never as their value.

#include <cstdint>
#include <filesystem>

namespace tarlon::drivers {

enum class TraceKind : uint8_t
{
    Other = 0,
    Sent = 1,
    Received = 2,
};

void ComTrace(TraceKind kind, uint8_t c);
// Writes the separator and closes the file; the last direction and time
// stay remembered.
void ComTraceClose();

// While set, traced characters are masked.
void setTraceMasked(bool masked);

// Masks the trace for the lifetime of the object (around the bytes of a
// secret).
class TraceMask
{
public:
    TraceMask() { setTraceMasked(true); }
    ~TraceMask() { setTraceMasked(false); }
    TraceMask(const TraceMask&) = delete;
    TraceMask& operator=(const TraceMask&) = delete;
};

// Tests: the folder of the trace file (empty: the current folder) and a
// fresh trace state.
void setTraceFolder(const std::filesystem::path& folder);
void resetTraceState();

} // namespace tarlon::drivers
